/*
 * Talks to a SoftPay card terminal over a serial port in frames of caret-separated tag and value
 * items, and turns the answer into the result of a card authorization. GetAuthorize clears the tag
 * texts, sets the request's and calls AuthorizeWithTags, which sends the frame, lets RunAttempts
 * collect an answer, parses it and fills the CardAuthBlock. The request and response texts are
 * shared by these steps, so they must be cleared before a new request or old answers would be read
 * as new ones. An abort travels through AbortRequested: it ends the wait in AwaitResponse, and
 * RunAttempts resets it. CreateSoftPayTerminal picks the class for the terminal kind and attempts
 * a reset before handing the object out.
 */
#include "register/devices/softpay_terminal.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <exception>
#include <utility>

#include "platform/binary/record_image.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/ui/event_pump.h"
#include "platform/ui/ui_service.h"
#include "register/core/card_auth_blocks.h"
#include "register/core/register_context.h"
#include "register/core/terminal_kinds.h"
#include "register/core/text_routines_core.h"
#include "register/devices/paymentech_softpay.h"
#include "register/devices/serial_devices.h"
#include "register/tables/orvanta_utilities.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

// Tags of the terminal's answer; ParseResponse stores their values and FillTransStruct, IsApproved
// and the account tests read them back through TagText.
constexpr int kCardNumberTag = 11001;
constexpr int kExpiryTag = 11002;
constexpr int kAmountTag = 11003;
constexpr int kAuthorizationTag = 11004;
constexpr int kDeclineTag = 11005;
constexpr int kAccountTypeTag = 11006;
constexpr int kResultCodeTag = 11010;
constexpr int kApprovalFlagTag = 11011;

constexpr int kCreditFunction = 33;
constexpr int kDebitFunction = 37;
constexpr int kRefundApplication = 1;
constexpr int kSaleType = 1;
constexpr int kRefundType = 16;
// The same code that TransactionCode gives for a sale (type 1).
constexpr int kTestTransactionCode = 65613;
// Compared as text with the result code tag, so the answer has to be exactly these three
// characters.
constexpr std::string_view kTestAnswer = "103";

// The pointer must not be null and must cover kTerminalRecordBytes; both callers test it for null
// first.
std::span<const std::uint8_t> terminal_record(const std::uint8_t* record) {
    return {record, kTerminalRecordBytes};
}

// Position of the tag in the table, or -1 when the table does not hold it; the tag tables and the
// text arrays run in parallel, so the position also finds the text.
template <std::size_t N> int index_of(const std::array<int, N>& tags, int tag) {
    const auto it = std::find(tags.begin(), tags.end(), tag);
    return it == tags.end() ? -1 : static_cast<int>(it - tags.begin());
}

// Only the text is lowered, so the part must be given in lower case or it cannot match.
bool contains_lower(std::string_view text, std::string_view part) {
    return platform::lower_text(text).find(part) != std::string::npos;
}

} // namespace

TGlobalSoftPay::TGlobalSoftPay(RegisterContext& context)
    : TOvSerial(context.TerminalSettings), context_(context) {
    UsePinpadPort();
}

TGlobalSoftPay::~TGlobalSoftPay() = default;

// ---- Tag texts ----

std::string TGlobalSoftPay::TagText(int tag) const {
    // The request table is searched first, so a tag held by both tables would answer with the
    // request's text; an unknown tag gives an empty text.
    if (const int i = index_of(kRequestTags, tag); i >= 0) return RequestTexts[static_cast<std::size_t>(i)];
    if (const int i = index_of(kResponseTags, tag); i >= 0) return ResponseTexts[static_cast<std::size_t>(i)];
    return {};
}

// Both tables are tried, and a tag found in neither is dropped without notice.
void TGlobalSoftPay::SetTagText(int tag, std::string_view value) {
    if (const int i = index_of(kRequestTags, tag); i >= 0) RequestTexts[static_cast<std::size_t>(i)] = value;
    if (const int i = index_of(kResponseTags, tag); i >= 0)
        ResponseTexts[static_cast<std::size_t>(i)] = value;
}

// Walks the items of the frame (a new STX starts the count again) and masks the item that
// follows a tag item "11001".
std::string TGlobalSoftPay::LoggedFrame(std::string_view frame) {
    std::string masked;
    std::size_t item = 0;
    bool maskNext = false;
    std::size_t i = 0;
    // The bound includes frame.size() so that a frame ending in a caret still yields its last,
    // empty item: for "a^" the second pass starts at 2, takes nothing and leaves at the size test.
    while (i <= frame.size()) {
        std::size_t end = i;
        while (end < frame.size() && frame[end] != kCaret && frame[end] != kEtx)
            ++end;
        std::string_view segment = frame.substr(i, end - i);
        // Whatever stands before the last STX of the segment is copied as it is; the item count
        // restarts behind it, because tags are recognised by their even position in the frame.
        if (const std::size_t stx = segment.rfind(kStx); stx != std::string_view::npos) {
            masked.append(segment.substr(0, stx + 1));
            segment.remove_prefix(stx + 1);
            item = 0;
            maskNext = false;
        }
        if (maskNext)
            masked += MaskCreditCardText(segment);
        else
            masked.append(segment);
        // Items 0, 2, 4 and so on are tags and the odd ones values. In "11001^4111^" item 0 is the
        // tag, so item 1 is masked; a value that happens to read "11001" sits at an odd position
        // and masks nothing.
        maskNext = item % 2 == 0 && segment == std::to_string(kCardNumberTag);
        ++item;
        if (end >= frame.size()) break;
        masked += frame[end];
        // The rest after ETX, which begins with the check byte, is copied whole, since a check
        // byte may have the value of a caret and must not be split.
        if (frame[end] == kEtx) {
            masked.append(frame.substr(end + 1));
            break;
        }
        i = end + 1;
    }
    return TOrvantaUtils::ShowControlChars(masked);
}

// ---- Helpers ----

void TGlobalSoftPay::Log(std::string_view text) {
    context_.LogDiagnostic(text);
}

// Uses the port's own clock while there is a port, so that pauses and deadlines run on the same
// clock as the port's environment; otherwise the register's clock.
platform::Clock& TGlobalSoftPay::WaitClock() const {
    return Port ? Port->Environment().clock : context_.clock();
}

// The condition never holds, so the wait runs its full time; the UI service is passed along to the
// wait.
void TGlobalSoftPay::Pause(int ms) {
    platform::ui::wait_until(
        WaitClock(), ms, [] { return false; }, 50, context_.ui());
}

int TGlobalSoftPay::SaleClerk() const {
    // Without an open sale the clerk is 0, and the request then carries "0" in tag 10010.
    if (!context_.Transaction) return 0;
    return static_cast<int>(std::as_const(*context_.Transaction).header().integer("clerk"));
}

std::string TGlobalSoftPay::TerminalLanguage() const {
    // No terminal settings gives an empty language, which FillTransStruct treats as not French.
    if (!TerminalSettings()) return {};
    return platform::trim(
        platform::read_text(terminal_record(TerminalSettings()),
                            shared::termtag_field(shared::TermTagField::language_descriptor)));
}

// ---- Operations ----

int TGlobalSoftPay::SendRequest() {
    bool attached = false;
    for (int attempt = 0; attempt < kAttachTries; ++attempt) {
        if (Attach() == 0) {
            attached = true;
            break;
        }
        // Pauses between tries but not after the last one, so three tries would make two pauses.
        if (attempt + 1 < kAttachTries) WaitClock().sleep_ms(kAttachPauseMs);
    }
    if (!attached) return 1;
    std::vector<std::string> items;
    // Each request tag is sent, even with an empty text, so tags and values keep alternating and
    // the frame has two items per tag.
    for (std::size_t i = 0; i < kRequestTags.size(); ++i) {
        items.push_back(IntText(kRequestTags[i]));
        items.push_back(RequestTexts[i]);
    }
    const std::string frame = BuildFrame(items);
    // Input left from an earlier exchange is dropped before writing, since AwaitResponse would
    // otherwise take it for the answer to this request.
    ClearInput();
    Purge();
    Log("SoftPay request: " + LoggedFrame(frame));
    WriteText(frame);
    return 0;
}

std::string TGlobalSoftPay::AwaitResponse(int seconds) {
    Log("await Softpay response");
    platform::Clock& clock = WaitClock();
    const std::int64_t deadline = clock.ticks_ms() + static_cast<std::int64_t>(seconds) * 1000;
    bool complete = false;
    // The abort flag is tested here and in the inner loop, so a flag set while events are pumped
    // or bytes are read ends the wait before the deadline.
    while (clock.ticks_ms() <= deadline && !AbortRequested && !complete) {
        // Each pass starts with an empty buffer; bytes of a pass that ended without ETX are not
        // joined to the next one.
        FrameBuffer.fill(0);
        FrameLength = 0;
        const bool portOpen = Port && Port->IsOpen();
        while (FrameLength < kPassBytes && !AbortRequested) {
            const int b = ReadByte();
            if (b < 0) break;
            FrameBuffer[FrameLength++] = static_cast<char>(b);
            if (b == kEtx) {
                // The check byte follows ETX, so one more byte is read. If it does not come, 0xFF
                // is stored, which is -1 as a signed byte, the value CheckByteMatches turns down.
                const int check = ReadByte();
                FrameBuffer[FrameLength++] = static_cast<char>(check < 0 ? 0xFF : check);
                complete = true;
                break;
            }
        }
        // A closed port answers every read at once: the pass waits instead of spinning.
        if (!portOpen && !complete)
            clock.sleep_ms(
                static_cast<int>(std::clamp<std::int64_t>(deadline - clock.ticks_ms() + 1, 1, 100)));
        context_.ui().pump_events(0);
    }
    // The text ends at the first zero byte or at the last byte read, whichever comes first.
    const auto* first = FrameBuffer.data();
    const auto* zero = std::find(first, first + FrameLength, '\0');
    std::string text(first, zero);
    Log("SoftPay response: " + LoggedFrame(text));
    // The flag stays set here on purpose of the caller's test: RunAttempts looks at the flag, not
    // at the text "abort", and clears it.
    if (AbortRequested) {
        ClearInput();
        return "abort";
    }
    return text;
}

// Puts a caret after each item, the last one included, because SplitFields finishes a field at its
// caret. The check byte covers the items, the carets and ETX but not STX: {"10001", "0"} becomes
// STX, "10001^0^", ETX and the check byte of "10001^0^" with ETX.
std::string TGlobalSoftPay::BuildFrame(const std::vector<std::string>& items) {
    std::string body;
    for (const std::string& item : items) {
        body += item;
        body += kCaret;
    }
    body += kEtx;
    std::string frame(1, kStx);
    frame += body;
    frame += static_cast<char>(ComputeCheckByte(body));
    return frame;
}

void TGlobalSoftPay::ParseResponse(std::string_view text) {
    std::vector<std::string> fields;
    SplitFields(text, fields);
    AssignPairs(fields);
}

// True for at least 11 items among which each of kCompleteTags occurs. RunAttempts uses it as a
// last resort for a first response whose check byte did not match.
bool TGlobalSoftPay::IsCompleteResponse(std::string_view text) {
    std::vector<std::string> fields;
    SplitFields(text, fields);
    if (fields.size() <= 10) return false;
    return std::all_of(kCompleteTags.begin(), kCompleteTags.end(), [&](int tag) {
        return std::find(fields.begin(), fields.end(), IntText(tag)) != fields.end();
    });
}

std::string TGlobalSoftPay::IntText(int value) {
    return std::to_string(value);
}

// Skips leading blanks and control characters and one plus sign; the rest must be a whole number.
// " +42" gives 42, while "42x", "42 ", an empty text and a number too large for int give 0.
int TGlobalSoftPay::TextInt(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return 0;
    return value;
}

// Empties both sides and the collected check bytes. A leftover authorization text would make
// IsApproved answer true for the next request.
void TGlobalSoftPay::ClearFields() {
    for (std::string& text : RequestTexts)
        text.clear();
    for (std::string& text : ResponseTexts)
        text.clear();
    TheirCheckBytes.clear();
}

std::int8_t TGlobalSoftPay::TheirCheckByte(std::string_view text) {
    return their_check_byte(text);
}

std::uint8_t TGlobalSoftPay::ComputeCheckByte(std::string_view text) {
    return compute_check_byte(text);
}

// Compares the terminal's check byte with one computed over the bytes up to and including ETX.
// With keepStx false the STX is left out, the same range BuildFrame uses; with it true the range
// starts at the first STX.
bool TGlobalSoftPay::CheckByteMatches(std::string_view text, bool keepStx) {
    const std::int8_t theirs = TheirCheckByte(text);
    if (theirs == -1) return false;
    std::string collected;
    for (const char c : text) {
        // A new STX starts the collection again, so noise or a broken frame before it does not
        // enter the check byte.
        if (c == kStx && !keepStx) {
            collected.clear();
            continue;
        }
        collected += c;
        if (c == kEtx) break;
    }
    const std::int8_t ours = static_cast<std::int8_t>(ComputeCheckByte(StripBeforeStx(collected)));
    Log("our LRC: " + IntText(ours) + "  " + "their LRC: " + IntText(theirs));
    return ours == theirs;
}

// Adds the items to fields until ETX; the check byte behind it is not read. "11004^A1^" followed
// by ETX gives "11004" and "A1", and a text that stops without ETX still gives its last item.
void TGlobalSoftPay::SplitFields(std::string_view text, std::vector<std::string>& fields) {
    std::string field;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == kStx) {
            field.clear();
        } else if (c == kEtx) {
            return;
        } else if (c == kCaret) {
            fields.push_back(std::move(field));
            // The field was moved from and its content is unspecified, so it is cleared before the
            // next item is collected.
            field.clear();
        } else {
            field += c;
            if (i + 1 == text.size()) fields.push_back(std::move(field));
        }
    }
}

// The pause follows whether or not the byte could be written.
void TGlobalSoftPay::SendAck() {
    Log(WriteByte(static_cast<std::uint8_t>(kAck)) == 1 ? "Send ACK" : "Send ACK failed");
    Pause(kAckPauseMs);
}

void TGlobalSoftPay::SendNak() {
    Log(WriteByte(static_cast<std::uint8_t>(kNak)) == 1 ? "Send NAK" : "Send NAK failed");
    Pause(kAckPauseMs);
}

// Sends the first request tag with "0" and waits for no answer. It does not attach the port
// itself, so on a closed port it logs and leaves.
void TGlobalSoftPay::SendReset() {
    if (!Port || !Port->IsOpen()) {
        Log("SoftPay reset skipped: the port is not open");
        return;
    }
    Purge();
    const std::string frame = BuildFrame({IntText(kRequestTags[0]), "0"});
    Log("SoftPay reset: " + LoggedFrame(frame));
    WriteText(frame);
}

// Keeps the text from its first STX on; a text without STX comes back unchanged.
std::string TGlobalSoftPay::StripBeforeStx(std::string_view text) {
    const std::size_t stx = text.find(kStx);
    return std::string(stx == std::string_view::npos ? text : text.substr(stx));
}

// Even items are tags and each next item is its value; with an odd count the last tag gets an
// empty value.
void TGlobalSoftPay::AssignPairs(const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); i += 2)
        AssignField(fields[i], i + 1 < fields.size() ? std::string_view(fields[i + 1]) : std::string_view());
}

// Tags outside kResponseTags are ignored, and when a tag comes twice the later value stays.
void TGlobalSoftPay::AssignField(std::string_view tag, std::string_view value) {
    for (std::size_t i = 0; i < kResponseTags.size(); ++i)
        if (tag == IntText(kResponseTags[i])) ResponseTexts[i] = value;
}

// The code depends on the transaction type alone. GetAuthorize uses types 1 and 16, which give
// 65613 and 65664; a type not listed gives 0.
int TGlobalSoftPay::TransactionCode(int /*applicationCode*/, int transactionType) {
    switch (transactionType) {
    case 1:
        return 65613;
    case 2:
        return 65623;
    case 3:
        return 65626;
    case 4:
        return 65639;
    case 9:
        return 65647;
    case 10:
        return 65648;
    case 12:
        return 65663;
    case 16:
        return 65664;
    default:
        return 0;
    }
}

// French from the terminal's language; the result code's text for codes above 100, else the
// approval (tag 11004) or the decline code (tag 11005); the function from the account type;
// the approved amount with the request's sign; swiped; card number and expiry as the terminal
// sent them. Texts are cut to their fields by the block.
void TGlobalSoftPay::FillTransStruct(CardAuthBlock& record) {
    record.SetFrench(TerminalLanguage() == "FR");
    // Set first, so that a result code above 100, a decline and an answer that is neither all
    // leave the result at 0.
    record.SetResult(0);
    const int resultCode = TextInt(TagText(kResultCodeTag));
    // Tested before the approval: with code 102 the text is "Formatting Error" and the result
    // stays 0 even if an authorization text came along.
    if (resultCode > 100) {
        record.SetResponseText(ResultCodeText(resultCode));
    } else if (IsApproved()) {
        record.SetResult(1);
        record.SetApproval(TagText(kAuthorizationTag));
        record.SetResponseText("Approved");
    } else if (!TagText(kDeclineTag).empty()) {
        // The decline code goes into the approval field, so the result must be read to tell it
        // from an approval number.
        record.SetApproval(TagText(kDeclineTag));
        record.SetResponseText("Declined");
    }
    const int accountType = TextInt(TagText(kAccountTypeTag));
    if (accountType == 0 || accountType == 1) {
        record.SetRequestType(kCardRequestType);
        record.SetFunction(accountType == 0 ? kCreditFunction : kDebitFunction);
    }
    const int amount = TextInt(TagText(kAmountTag));
    // The request went out with the absolute amount, so the sign comes from the record: for a
    // refund of -1250 an answer of "1250" is stored as -1250.
    record.SetAmount(record.Amount() < 0 ? -amount : amount);
    record.SetSwiped(true);
    record.SetCardNumber(TagText(kCardNumberTag));
    record.SetExpiry(TagText(kExpiryTag));
}

bool TGlobalSoftPay::IsDebitAccount() {
    return TagText(kAccountTypeTag) == "1";
}

bool TGlobalSoftPay::IsCreditAccount() {
    return TagText(kAccountTypeTag) == "0";
}

bool TGlobalSoftPay::IsGiftCardAccount() {
    return false;
}

// The index is the attempt number, which works because RunAttempts adds exactly one entry per
// failed or silent attempt before the next. Attempt 1 compares entries 1 and 0; attempt 0 has
// nothing before it and answers false.
bool TGlobalSoftPay::SameCheckByteAsBefore(int attempt) {
    if (attempt <= 0 || TheirCheckBytes.size() < 2 ||
        static_cast<std::size_t>(attempt) >= TheirCheckBytes.size())
        return false;
    return TheirCheckBytes[static_cast<std::size_t>(attempt)] ==
           TheirCheckBytes[static_cast<std::size_t>(attempt) - 1];
}

bool TGlobalSoftPay::SameResponseAsBefore(int attempt) {
    if (attempt <= 0 || Responses.size() < 2 || static_cast<std::size_t>(attempt) >= Responses.size())
        return false;
    return Responses[static_cast<std::size_t>(attempt)] == Responses[static_cast<std::size_t>(attempt) - 1];
}

// Texts for codes 101 to 106; another code above 100 gives an empty response text.
std::string TGlobalSoftPay::ResultCodeText(int code) {
    switch (code) {
    case 101:
        return "User Cancelled";
    case 102:
        return "Formatting Error";
    case 103:
        return "Error SoftPay Processing";
    case 104:
        return "Interface Rejects Current Transaction";
    case 105:
        return "Unable to Communicate with Pinpad";
    case 106:
        return "Amount Exceeded In Test Environment";
    default:
        return {};
    }
}

int TGlobalSoftPay::AttemptTimeout(int attempt) {
    return attempt == 0 ? kFirstAttemptSeconds : kLaterAttemptSeconds;
}

void TGlobalSoftPay::SetAuxInfo(std::span<const std::uint8_t> block) {
    AuxInfo = read_aux_info(block);
}

bool TGlobalSoftPay::IsVx570() {
    return contains_lower(AuxInfo[0], "vx570");
}

bool TGlobalSoftPay::IsVx810() {
    return contains_lower(AuxInfo[0], "vx810");
}

bool TGlobalSoftPay::IsVx820() {
    return contains_lower(AuxInfo[0], "vx820");
}

// Control characters and blanks do not count, so a text holding just those is handled as no
// answer.
bool TGlobalSoftPay::IsNonEmpty(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) > ' '; });
}

// Stops at the first test that succeeds; with tries of 0 or less nothing is sent and the answer is
// false.
bool TGlobalSoftPay::DetectTerminal(int tries) {
    for (int i = 0; i < tries; ++i)
        if (SendTest()) return true;
    return false;
}

// The code to send depends on the model named in the first auxiliary text. Other models are not
// tested and count as present at once.
bool TGlobalSoftPay::SendTest() {
    std::string code;
    if (IsVx570())
        code = "99";
    else if (IsVx810() || IsVx820())
        code = "66";
    else
        return true;
    return RunTest(code, kTestAnswer, true);
}

bool TGlobalSoftPay::RunTest(std::string_view code, std::string_view expected, bool purgeFirst) {
    // Must come before the tags are set. It also removes an earlier result code, which could
    // otherwise pass for the expected answer.
    ClearFields();
    SetTagText(10001, code);
    SetTagText(10002, IntText(kSaleType));
    SetTagText(10022, IntText(kTestTransactionCode));
    SetTagText(10007, "1");
    SetTagText(10010, "1");
    if (purgeFirst) Purge();
    SendRequest();
    Log("Send Test");
    std::string text = AwaitResponse(kTestSeconds);
    const auto start =
        std::find_if(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) > ' '; });
    // Drops leading blanks and control characters, STX among them; SplitFields does not need it to
    // find the items.
    text.erase(text.begin(), start);
    const std::int8_t theirs = TheirCheckByte(text);
    Log("our LRC: " + IntText(static_cast<std::int8_t>(ComputeCheckByte(text))) + "  " +
        "their LRC: " + IntText(theirs));
    bool answered = false;
    if (theirs >= 0) {
        ParseResponse(text);
        answered = TagText(kResultCodeTag) == expected;
    }
    ClearInput();
    Purge();
    // The terminal gets its ACK whether or not the answer was the expected one; SendAck pauses
    // too, so kAckPauseMs passes twice here.
    SendAck();
    Pause(kAckPauseMs);
    return answered;
}

// Waits up to Attempts times for an answer to a request already sent. An answer is taken when its
// check byte matches, or when two attempts in a row bring the same text and check byte; otherwise
// a NAK is sent before the next wait.
TGlobalSoftPay::AttemptOutcome TGlobalSoftPay::RunAttempts() {
    TheirCheckBytes.clear();
    Responses.clear();
    std::string text;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        text.clear();
        try {
            text = StripBeforeStx(AwaitResponse(AttemptTimeout(attempt)));
        } catch (const std::exception& e) {
            // The text was cleared at the top of the loop, so an exception leaves it empty and the
            // attempt counts as silent.
            Log(std::string("AwaitResponse except: ") + e.what());
        }
        if (AbortRequested) {
            // Cleared here, or the next request would end as aborted before reading a byte.
            AbortRequested = false;
            ClearInput();
            Purge();
            Log("SoftPay request aborted");
            return {AttemptOutcome::Kind::Aborted, text};
        }
        if (IsNonEmpty(text)) {
            TheirCheckBytes.push_back(IntText(TheirCheckByte(text)));
            Responses.push_back(text);
            std::string_view rule;
            if (CheckByteMatches(text, false))
                rule = "check byte matches";
            else if (SameCheckByteAsBefore(attempt) && SameResponseAsBefore(attempt))
                rule = "same response and check byte twice";
            if (!rule.empty()) {
                Log("SoftPay response accepted: " + std::string(rule));
                SendAck();
                return {AttemptOutcome::Kind::Accepted, text};
            }
        } else {
            // Placeholders keep both lists in step with the attempt number, which the two
            // comparisons use as an index.
            TheirCheckBytes.push_back("-1");
            Responses.emplace_back();
        }
        ClearInput();
        Purge();
        SendNak();
    }
    // After the last attempt the first response is still taken if it holds all the needed tags. A
    // silent first attempt left an empty text here and is passed over.
    if (!Responses.empty() && !Responses.front().empty() && IsCompleteResponse(Responses.front())) {
        Log("SoftPay response accepted: first response complete");
        SendAck();
        return {AttemptOutcome::Kind::Accepted, Responses.front()};
    }
    Log("SoftPay: no response accepted");
    return {AttemptOutcome::Kind::NoResponse, text};
}

std::string TGlobalSoftPay::ReceiveResponse() {
    AttemptOutcome outcome = RunAttempts();
    // The returned text alone does not tell success, since a refused answer is returned too;
    // callers have to look at this flag.
    LastResponseAccepted = outcome.kind == AttemptOutcome::Kind::Accepted;
    return std::move(outcome.text);
}

// Tags 10001 and 10002 must be set before the call, because the transaction code is worked out
// from them. The record changes only when the port is unavailable, which sets the message, or when
// an answer was accepted.
void TGlobalSoftPay::AuthorizeWithTags(CardAuthBlock& record) {
    SetTagText(10022, IntText(TransactionCode(TextInt(TagText(10001)), TextInt(TagText(10002)))));
    SetTagText(10007, IntText(std::abs(record.Amount())));
    SetTagText(10010, IntText(SaleClerk()));
    if (SendRequest() == 1) {
        Log("SoftPay: the port is not available");
        record.SetResponseText(kUnavailableMessage);
        return;
    }
    const AttemptOutcome outcome = RunAttempts();
    if (outcome.kind != AttemptOutcome::Kind::Accepted) return;
    ParseResponse(outcome.text);
    FillTransStruct(record);
}

void TGlobalSoftPay::GetAuthorize(CardAuthBlock& record) {
    Log("SoftPay: " + IntText(record.TransactionNumber()));
    ClearFields();
    // A negative amount is a refund: -500 is sent as application 1, type 16 and amount "500",
    // while 500 goes out as type 1 with the terminal's own application number.
    const bool refund = record.Amount() < 0;
    SetTagText(10001, IntText(refund ? kRefundApplication : ApplicationId()));
    SetTagText(10002, IntText(refund ? kRefundType : kSaleType));
    AuthorizeWithTags(record);
}

// This class has no gift-card operations: activating, redeeming and adding value each answer false
// without sending anything.
bool TGlobalSoftPay::ActivateGiftCard(double) {
    return false;
}

bool TGlobalSoftPay::RedeemGiftCard(double) {
    return false;
}

bool TGlobalSoftPay::AddGiftCardValue(double) {
    return false;
}

// Either sign is enough: an authorization text, or the approval flag "A" with blanks around it
// ignored.
bool TGlobalSoftPay::IsApproved() {
    return !TagText(kAuthorizationTag).empty() || platform::trim(TagText(kApprovalFlagTag)) == "A";
}

// Reads the last two of exactly five characters: "00042" gives 42. Another length or a non-digit
// in those two places gives -1; the first three characters are not checked.
int TGlobalSoftPay::ResponseCodeNumber(std::string_view text) {
    if (text.size() != 5) return -1;
    const std::string_view digits = text.substr(3);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return -1;
    return (digits[0] - '0') * 10 + (digits[1] - '0');
}

std::string TGlobalSoftPay::ResponseCodeText(int) {
    return {};
}

std::string TGlobalSoftPay::DeclineText() {
    return {};
}

std::string TGlobalSoftPay::ResponseText(std::string_view) {
    return {};
}

// Returns null when the register uses neither kind of SoftPay terminal, so callers must test the
// pointer.
std::shared_ptr<TGlobalSoftPay> CreateSoftPayTerminal(RegisterContext& context) {
    std::shared_ptr<TGlobalSoftPay> terminal;
    if (IsAuthGlobalSoftPay(context))
        terminal = std::make_shared<TGlobalSoftPayAuthorize>(context);
    else if (IsAuthPaymentechSoftPay(context))
        terminal = std::make_shared<TPaymentechSoftPayAuthorize>(context);
    else
        return nullptr;
    // Without terminal settings the auxiliary texts are not loaded. The model tests depend on
    // them, so they are set before the terminal is handed out.
    if (context.TerminalSettings) {
        const platform::BinaryField& aux = shared::termtag_field(shared::TermTagField::cc_auxinfo);
        terminal->SetAuxInfo(
            terminal_record(context.TerminalSettings).subspan(aux.offset, kAuxInfoTexts * kAuxInfoTextBytes));
    }
    terminal->SendReset();
    return terminal;
}

} // namespace reg
