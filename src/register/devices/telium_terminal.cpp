#include "register/devices/telium_terminal.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <utility>

#include "platform/binary/record_image.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/ui/event_pump.h"
#include "platform/ui/ui_service.h"
#include "register/core/card_auth_blocks.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/core/terminal_kinds.h"
#include "register/core/text_routines_core.h"
#include "register/data/rounding.h"
#include "register/devices/device_host.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

constexpr int kCreditFunction = 33;
constexpr int kDebitFunction = 37;
constexpr int kPayTypes = 12;
constexpr std::string_view kCardNumberTag = "302";

// The whole decimal number of a text (blanks around it allowed); fallback otherwise.
int telium_number(std::string_view text, int fallback) {
    const std::string trimmed = platform::trim(text);
    if (trimmed.empty()) return fallback;
    std::string_view digits = trimmed;
    if (digits.front() == '+') digits.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return fallback;
    return value;
}

// Two decimal digits at text[at]; -1 when either is no digit.
int two_digits(std::string_view text, std::size_t at) {
    const char a = text[at];
    const char b = text[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
    return (a - '0') * 10 + (b - '0');
}

std::string telium_format(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// The text of a code by its table; empty for a code outside it.
template <std::size_t N>
std::string table_text(const std::pair<int, std::string_view> (&table)[N], int code) {
    for (const auto& [key, text] : table)
        if (key == code) return platform::upper_text(text);
    return {};
}

constexpr std::pair<int, std::string_view> kStatusTexts[] = {
    {0, "Approved"},
    {1, "Partial Approved"},
    {10, "Declined By Accquirer"},
    {11, "Communication Error"},
    {12, "Cancelled By User"},
    {13, "Timed Out On User Input"},
    {14, "Transaction Not Completed"},
    {15, "Batch Empty"},
    {16, "Declined By Merchant"},
    {30, "Invalid ECR Parameter"},
};

constexpr std::pair<int, std::string_view> kEntryModeTexts[] = {
    {0, "Swiped"},
    {1, "Chip"},
    {2, "Contactless"},
    {3, "Manual"},
    {4, "Chip Fallback Swipe"},
    {5, "Chip Fallback Manual"},
    {6, "Card Not Present Manual"},
};

constexpr std::pair<int, std::string_view> kVerificationTexts[] = {
    {0, "No Verification"},
    {1, "Verified by PIN"},
    {2, "Signature Required"},
    {3, "PIN & Signature"},
};

// The receipt line groups: first and last tag of each list.
constexpr std::pair<int, int> kReceiptGroups[] = {{700, 706}, {707, 713}, {714, 718}, {719, 725}};

} // namespace

TTelium::TTelium(RegisterContext& context) : context_(context) {}

TTelium::~TTelium() {
    if (context_.TeliumSlip == this) context_.TeliumSlip = nullptr;
}

void TTelium::Log(std::string_view text) const {
    context_.LogDiagnostic(text);
}

void TTelium::Pause(int ms) {
    platform::ui::wait_until(
        context_.clock(), ms, [] { return false; }, 50, context_.ui());
}

// ---- Transport operations: nothing here ----

void TTelium::SendText(std::string_view) {}

std::string TTelium::AwaitFrame(int) {
    return {};
}

bool TTelium::DetectTerminal() {
    return false;
}

bool TTelium::Connect() {
    return false;
}

std::string TTelium::WaitResponse(int) {
    return {};
}

// ---- Messages ----

std::string TTelium::BuildMessage(const std::vector<std::string>& items) {
    std::string message;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) message += kTeliumFs;
        message += items[i];
    }
    return message;
}

// The first two characters are the status code, the third the flag character (both replace
// those of an earlier response). From the fourth character on, fields end at each FS and at
// the end of the text; a field of more than three characters is a tag and its value. A tag
// not yet held is appended; a tag held from an earlier response takes the new value; a tag
// repeated inside this message keeps its first value.
void TTelium::ParseMessage(std::string_view text) {
    if (text.size() <= 2) return;
    const std::string status(text.substr(0, 2));
    const std::string flag(text.substr(2, 1));
    TagCodes.resize(std::max<std::size_t>(TagCodes.size(), 2));
    TagValues.resize(TagCodes.size());
    TagCodes[0] = status;
    TagCodes[1] = flag;
    TagValues[0].clear();
    TagValues[1].clear();

    std::vector<std::string> thisMessage;
    std::string field;
    auto endField = [&] {
        if (field.size() > 3) {
            std::string tag = FieldTag(field);
            std::string value = FieldValue(field);
            const auto held = std::find(TagCodes.begin() + 2, TagCodes.end(), tag);
            if (held == TagCodes.end()) {
                TagCodes.push_back(tag);
                TagValues.push_back(std::move(value));
                thisMessage.push_back(std::move(tag));
            } else if (std::find(thisMessage.begin(), thisMessage.end(), tag) == thisMessage.end()) {
                TagValues[static_cast<std::size_t>(held - TagCodes.begin())] = std::move(value);
                thisMessage.push_back(std::move(tag));
            }
        }
        field.clear();
    };
    for (std::size_t i = 3; i < text.size(); ++i) {
        if (text[i] == kTeliumFs)
            endField();
        else
            field += text[i];
    }
    endField();
}

std::string TTelium::FieldTag(std::string_view field) {
    return field.size() > 2 ? std::string(field.substr(0, 3)) : std::string();
}

std::string TTelium::FieldValue(std::string_view field) {
    return field.size() > 3 ? std::string(field.substr(3)) : std::string();
}

std::string TTelium::CardEntryModeText() const {
    return table_text(kEntryModeTexts, TagNumber(306, -1));
}

std::string TTelium::VerificationText() const {
    return table_text(kVerificationTexts, TagNumber(312, -1));
}

bool TTelium::SignatureRequired() const {
    const int method = TagNumber(312, -1);
    return method == 2 || method == 3;
}

std::string TTelium::StatusText() const {
    return table_text(kStatusTexts, TagNumber(101, -1));
}

void TTelium::LogStatusEntries(std::string_view step) {
    // Reading the entries of a response that never came ends the authorization.
    Log("tillpoint0 : TTELIUM::GetAuthorize-" + std::string(step) + " : [0]=" + TagCodes.at(0) +
        " [1]=" + TagCodes.at(1));
}

// Sends the request and waits for the answer with the receipt grid's painting off. While
// the terminal sends receipt messages (status 99), their lines are kept and each is answered
// "990" after a second's pause; the journal gets the terminal's response while no
// authorization number has come. A response flagged "1" asks for the gift step: a payment of
// tender 11 for the gift amount of tag 104 is started on the sale, then the next response is
// read. The last response fills the record. Anything that fails from the first wait on
// (no answer, no connection, an abort) ends with "Pinpad Unavailable, Please try again".
void TTelium::GetAuthorize(CardAuthBlock& record) {
    const std::int32_t requested = record.Amount();
    const bool refund = requested < 0;
    Log(refund ? "Refund Request" : "Purchase Request");
    const std::string request = std::string(refund ? kRefundCode : kPurchaseCode) + kTeliumFs + "001" +
                                std::to_string(std::abs(static_cast<std::int64_t>(requested)));
    SendText(request);
    Log("Request: " + request);
    refundRequested_ = refund;
    try {
        std::string response;
        context_.form().EnableReceiptPainting(false);
        try {
            response = WaitResponse(kFirstWaitSeconds);
        } catch (const std::exception& e) {
            Log(std::string("WaitResponse except: ") + e.what());
            context_.ui().show_message(e.what());
        }
        context_.form().EnableReceiptPainting(true);
        Log("valid response - A");
        ClearTags();
        ParseResponse(response);
        LogStatusEntries("A");
        while (IsReceiptRequest()) {
            CollectReceiptLines();
            Pause(kReceiptReplyPauseMs);
            SendReceiptReply(true);
            if (!HasAuthNumber()) device_host(context_).PrintTeliumCardRecord();
            response = WaitResponse(kNextWaitSeconds);
            Log("valid response - B");
            // A terminal that stops answering would keep the receipt status for ever.
            if (response.empty()) throw std::runtime_error("no response after a receipt message");
            ParseResponse(response);
            FillTransStruct(record);
            LogStatusEntries("B");
            if (FlagCharacter() == "1") {
                Log("tillpoint0 : TTELIUM::GetAuthorize-BA : TRANSACTION_AMOUNT=" + TagValue(104));
                const int gift = TagNumber(104, 0);
                record.SetGiftAmount(gift);
                const std::string giftText = telium_format("%.2f", round_cents(gift / 100.0));
                const double saleAmount = requested / 100.0;
                Log("tillpoint0 : TTELIUM::GetAuthorize-BB : aAmount=" + telium_format("%.2f", saleAmount) +
                    " aGiftAmount=" + giftText);
                device_host(context_).StartPayment(saleAmount, kGiftTender, giftText, 0, kGiftTenderIndex,
                                                   kGiftFlag);
                response = WaitResponse(kNextWaitSeconds);
                Log("valid response - C");
                ParseResponse(response);
                FillTransStruct(record);
            }
        }
        FillTransStruct(record);
    } catch (const std::exception& e) {
        Log(std::string("GetAuthorize except: ") + e.what());
        record.SetResponseText(kUnavailableMessage);
    }
    refundRequested_ = false;
}

bool TTelium::IsCreditCard() const {
    const int type = TagNumber(300, -1);
    return type >= 1 && type <= 8;
}

bool TTelium::IsDebitCard() const {
    return TagNumber(300, -1) == 0;
}

bool TTelium::IsRefund() const {
    return TagNumber(100, -1) == 3;
}

int TTelium::CardCode() const {
    switch (TagNumber(300, -1)) {
    case 0:
        return 12;
    case 2:
        return 1;
    case 3:
        return 3;
    case 4:
        return 6;
    case 5:
        return 4;
    case 9:
        return 9;
    default:
        return 2;
    }
}

int TTelium::TenderIndex() const {
    if (StoreSettings == nullptr) return -1;
    const std::span<const std::uint8_t> store(StoreSettings, shared::kStoreTagSize);
    const platform::BinaryField& field = shared::storetag_field(shared::StoreTagField::network_pay_code);
    const int code = CardCode();
    for (int i = 0; i < kPayTypes; ++i)
        if (telium_number(platform::read_text(store, field, static_cast<std::size_t>(i)), -1) == code)
            return i;
    return -1;
}

bool TTelium::IsValidResponse(std::string_view) {
    return true;
}

void TTelium::ParseResponse(std::string_view text) {
    ParseMessage(text);
}

void TTelium::SendReceiptReply(bool flag) {
    SendText(flag ? "990" : "991");
}

void TTelium::CollectReceiptLines() {
    std::vector<std::string>* lists[] = {&ReceiptLinesA, &ReceiptLinesB, &ReceiptLinesC, &ReceiptLinesD};
    for (std::size_t group = 0; group < std::size(kReceiptGroups); ++group) {
        std::vector<std::string>& lines = *lists[group];
        lines.clear();
        for (int tag = kReceiptGroups[group].first; tag <= kReceiptGroups[group].second; ++tag)
            if (std::string value = TagValue(tag); !value.empty()) lines.push_back(std::move(value));
    }
}

bool TTelium::IsTimedOut() const {
    return StatusCode() == "13";
}

bool TTelium::IsCancelled() const {
    return StatusCode() == "12" || TagValue(101) == "12";
}

bool TTelium::IsApproved() const {
    const int status = telium_number(StatusCode(), -1);
    return (status == 0 || status == 1) && HasAuthNumber();
}

bool TTelium::HasAuthNumber() const {
    return !TagValue(400).empty();
}

bool TTelium::IsSwiped() const {
    return TagNumber(306, 0) == 0;
}

bool TTelium::IsReceiptRequest() const {
    return !TagCodes.empty() && TagCodes[0] == "99";
}

bool TTelium::IsTerminalReady() const {
    return !TagCodes.empty() && telium_number(TagCodes[0], -1) == 30;
}

bool TTelium::IsNotSemiIntegrated() const {
    return !TagCodes.empty() && telium_number(TagCodes[0], -1) == 95;
}

bool TTelium::HasTerminalReceipt() const {
    return !ReceiptLinesB.empty();
}

platform::TDateTime TTelium::TagDate(std::string_view text) const {
    if (text.size() != 6) return 0;
    const int year = two_digits(text, 0);
    const int month = two_digits(text, 2);
    const int day = two_digits(text, 4);
    platform::TDateTime date = 0;
    if (year < 0 || month < 0 || day < 0 || !platform::try_encode_date(2000 + year, month, day, date))
        return 0;
    return date;
}

platform::TDateTime TTelium::TagTime(std::string_view text) const {
    if (text.size() != 6) return 0;
    const int hour = two_digits(text, 0);
    const int minute = two_digits(text, 2);
    const int second = two_digits(text, 4);
    platform::TDateTime time = 0;
    if (hour < 0 || minute < 0 || second < 0 || !platform::try_encode_time(hour, minute, second, 0, time))
        return 0;
    return time;
}

void TTelium::ClearTags() {
    TagCodes.clear();
    TagValues.clear();
}

// ---- Tag reading ----

std::string TTelium::TagValue(int tag) const {
    char code[16];
    std::snprintf(code, sizeof code, "%03d", tag);
    return TagValueOf(code);
}

std::string TTelium::TagValueOf(std::string_view tag) const {
    for (std::size_t i = 0; i < TagCodes.size() && i < TagValues.size(); ++i)
        if (TagCodes[i] == tag) return TagValues[i];
    return {};
}

std::string TTelium::StatusCode() const {
    return TagCodes.empty() ? std::string() : TagCodes[0];
}

std::string TTelium::FlagCharacter() const {
    return TagCodes.size() < 2 ? std::string() : TagCodes[1];
}

int TTelium::TagNumber(int tag, int fallback) const {
    return telium_number(TagValue(tag), fallback);
}

std::pair<std::string, std::string> TTelium::DateTimeTexts() const {
    const std::string date = TagValue(102);
    if (date.size() < 6)
        throw std::out_of_range("tag 102 date \"" + date + "\" is shorter than six characters");
    const platform::TDateTime day = TagDate(date);
    if (day == 0) return {};
    const platform::TDateTime value = day + TagTime(TagValue(103));
    return {platform::format_date_time("dd mmm yyyy", value), platform::format_date_time("hh:nn:ss", value)};
}

// Approved 0 and the customer's language first. A timed-out or cancelled response gives only
// its message. Otherwise: approved with the authorization number (tag 400), or declined
// with whatever tag 400 holds; credit (function 33) by the card type, debit (function 37)
// by the account of tag 305 (1 savings: account kind 2; 2 chequing: 1); the amounts of tags
// 104 to 107, negative for a refund; swiped, card number, no expiry, batch number; the date
// and time of tags 102 and 103. Texts are cut to their fields by the block.
void TTelium::FillTransStruct(CardAuthBlock& record) {
    const bool refund = record.Amount() < 0 || refundRequested_;
    record.SetResult(0);
    platform::write_int(record.bytes(), CardAuthBlock::layout().field("french"),
                        std::clamp(TagNumber(303, 0), 0, 255));
    try {
        if (IsTimedOut()) {
            record.SetResponseText("Pinpad Timed Out");
            return;
        }
        if (IsCancelled()) {
            record.SetResponseText("User Cancelled");
            return;
        }
        record.SetApproval(TagValue(400));
        if (IsApproved()) {
            record.SetResult(1);
            record.SetResponseText("Approved");
        } else {
            record.SetResponseText("Declined");
        }
        if (IsCreditCard()) {
            record.SetRequestType(kCardRequestType);
            record.SetFunction(kCreditFunction);
        } else {
            const int account = TagNumber(305, -1);
            if (account == 1 || account == 2) {
                record.SetRequestType(kCardRequestType);
                record.SetFunction(kDebitFunction);
                record.SetAccountKind(account == 1 ? 2 : 1);
            }
        }
        const int sign = refund ? -1 : 1;
        record.SetAmount(sign * TagNumber(104, 0));
        record.SetTip(sign * TagNumber(105, 0));
        record.SetCashback(sign * TagNumber(106, 0));
        record.SetSurcharge(sign * TagNumber(107, 0));
        record.SetSwiped(IsSwiped());
        record.SetCardNumber(TagValue(302));
        record.SetExpiry("");
        record.SetJournalText2(TagValue(500));
        const auto [dateText, timeText] = DateTimeTexts();
        record.SetDateText(dateText);
        record.SetTimeText(timeText);
        Log("filled trans structure");
    } catch (const std::exception& e) {
        Log(std::string("Fill Trans Struct except: ") + e.what());
    }
}

std::string TTelium::MaskedText(std::string_view text) {
    std::string masked;
    masked.reserve(text.size());
    std::size_t start = 0;
    for (;;) {
        const std::size_t fs = text.find(kTeliumFs, start);
        const std::size_t end = fs == std::string_view::npos ? text.size() : fs;
        std::string_view segment = text.substr(start, end - start);
        // The first segment holds the status and flag before its field.
        const std::size_t fieldStart = start == 0 ? std::min<std::size_t>(3, segment.size()) : 0;
        const std::string_view field = segment.substr(fieldStart);
        masked.append(segment.substr(0, fieldStart));
        if (field.size() > 3 && field.substr(0, 3) == kCardNumberTag) {
            masked.append(field.substr(0, 3));
            const std::string_view value = field.substr(3);
            masked +=
                fs == std::string_view::npos ? std::string(value.size(), '*') : MaskCreditCardText(value);
        } else {
            masked.append(field);
        }
        if (fs == std::string_view::npos) break;
        masked += kTeliumFs;
        start = fs + 1;
    }
    return masked;
}

// ---- The card slips' read interface ----

bool TTelium::PrintsSlip() const {
    return IsAuthGlobalTelium(context_) || UsesGlobalTelium(context_);
}

// A cardholder verified by PIN has agreed at the terminal: the slip's disclaimers are left
// out for that answer only.
bool TTelium::DisclaimersWanted() const {
    return TagNumber(312, -1) != 1;
}

std::string TTelium::DateText() const {
    try {
        return DateTimeTexts().first;
    } catch (const std::exception&) {
        return {};
    }
}

std::string TTelium::TimeText() const {
    try {
        return DateTimeTexts().second;
    } catch (const std::exception&) {
        return {};
    }
}

std::vector<std::string> TTelium::ReceiptTexts(int list) const {
    switch (list) {
    case 0:
        return ReceiptLinesA;
    case 1:
        return ReceiptLinesB;
    case 2:
        return ReceiptLinesC;
    case 3:
        return ReceiptLinesD;
    default:
        return {};
    }
}

} // namespace reg
