/*
 * Turns requests into framed wire bytes, cuts reply bytes back into fields, and answers questions
 * about a purchase reply. Bytes go through SplitMessage into a TMonRecord, whose fields are then
 * read by position. For a purchase reply a table maps a named field to its position on the current
 * model, so most queries are written once for both models. The queries keep no state of their own:
 * they read the stored texts afresh, many of them through MonerisNumber. The model has to be set
 * before a reply is read, because changing it empties the record.
 */
#include "register/devices/moneris_messages.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <initializer_list>

#include "platform/text/cp1252.h"
#include "platform/text/strings.h"

namespace reg {

namespace {

// Field returns a reference, so the empty answer needs an object that outlives the call.
const std::string kMonEmpty;

bool mon_in(std::int64_t value, std::initializer_list<std::int64_t> set) {
    return std::find(set.begin(), set.end(), value) != set.end();
}

// Positions of the purchase reply's named fields, by model (0: not sent by that model).
struct MonFieldPositions {
    MonPurchaseField field;
    std::size_t vx810;
    std::size_t ipp320;
};

// A position of 0 makes Field return the empty text, so a query may ask for a field its model
// lacks. The card number, for example, is field 5 on the Vx810 and field 19 on the iPP320. An enum
// value without a row here would read as empty too.
constexpr std::array<MonFieldPositions, 27> kMonPositions{{
    {MonPurchaseField::ConditionCode, 1, 1},
    {MonPurchaseField::DateTime, 3, 8},
    {MonPurchaseField::Amount, 4, 9},
    {MonPurchaseField::CardNumber, 5, 19},
    {MonPurchaseField::Expiry, 6, 0},
    {MonPurchaseField::IsoCode, 7, 6},
    {MonPurchaseField::ResponseCode, 8, 5},
    {MonPurchaseField::AuthNumber, 9, 28},
    {MonPurchaseField::SlipDetail1, 12, 3},
    {MonPurchaseField::SlipDetail2, 10, 29},
    {MonPurchaseField::LanguageCode, 11, 7},
    {MonPurchaseField::EntryMode, 13, 0},
    {MonPurchaseField::CardKind, 14, 22},
    {MonPurchaseField::CardName, 15, 21},
    {MonPurchaseField::CvmIndicator, 16, 25},
    {MonPurchaseField::EmvAid, 17, 34},
    {MonPurchaseField::AppLabel, 18, 35},
    {MonPurchaseField::AppName, 19, 36},
    {MonPurchaseField::Tvr, 21, 38},
    {MonPurchaseField::Balance, 0, 11},
    {MonPurchaseField::Tip, 0, 12},
    {MonPurchaseField::Cashback, 0, 13},
    {MonPurchaseField::Surcharge, 0, 14},
    {MonPurchaseField::CardTypeCode, 0, 20},
    {MonPurchaseField::EntryIndicator, 0, 23},
    {MonPurchaseField::FfDt, 0, 24},
    {MonPurchaseField::Tsi, 0, 41},
}};

constexpr std::size_t kVx810ReplyFields = 23;
constexpr std::size_t kIpp320ReplyFields = 45;

std::size_t mon_reply_length(MonerisModel model) {
    return model == MonerisModel::Ipp320 ? kIpp320ReplyFields : kVx810ReplyFields;
}

} // namespace

std::string BuildMessage(const std::vector<std::string>& fields) {
    std::string wire;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // The check runs on the converted bytes, because those are what the framing has to
        // survive. {"65", "C"} goes out as 65, 0x1C, C, 0x04.
        const std::string bytes = platform::utf8_to_cp1252(fields[i]);
        if (bytes.find(kMonFieldEnd) != std::string::npos || bytes.find(kMonMessageEnd) != std::string::npos)
            throw MonerisMessageError("pinpad request field " + std::to_string(i + 1) +
                                      " holds a message framing byte");
        wire += bytes;
        wire += i + 1 == fields.size() ? kMonMessageEnd : kMonFieldEnd;
    }
    return wire;
}

std::vector<std::string> SplitMessage(std::string_view wire) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t i = 0; i < wire.size(); ++i) {
        if (wire[i] == kMonFieldEnd || wire[i] == kMonMessageEnd) {
            // Two terminators in a row give an empty field, which keeps the later fields at their
            // positions.
            fields.push_back(platform::cp1252_to_utf8(wire.substr(start, i - start)));
            start = i + 1;
        }
    }
    // A reply trimmed by AwaitReply has lost its closing 0x04, so its last field is picked up
    // here.
    if (start < wire.size()) fields.push_back(platform::cp1252_to_utf8(wire.substr(start)));
    return fields;
}

const std::string& TMonRecord::Field(std::size_t position) const {
    if (position == 0 || position > fields_.size()) return kMonEmpty;
    return fields_[position - 1];
}

void TMonRecord::SetField(std::size_t position, std::string_view text) {
    if (position == 0 || position > fields_.size()) return;
    fields_[position - 1] = text;
}

void TMonRecord::Clear() {
    for (std::string& field : fields_) field.clear();
}

void TMonRecord::Resize(std::size_t count) {
    fields_.assign(count, std::string());
}

void ResponseToMembers(TMonRecord& record, std::string_view reply) {
    // A reply shorter than the record leaves the remaining positions empty, and an empty reply
    // just clears the record, so no text of an earlier exchange survives.
    const std::vector<std::string> fields = SplitMessage(reply);
    record.Clear();
    const std::size_t count = std::min(fields.size(), record.Count());
    for (std::size_t i = 0; i < count; ++i) record.SetField(i + 1, fields[i]);
}

void TMonPurchaseRequest::Build(MonerisModel model, bool refund, std::int64_t amount_cents) {
    // Resize also empties the fields. Those not set below stay empty but are still sent with their
    // terminators, so the message keeps the model's length.
    Resize(model == MonerisModel::Ipp320 ? 11 : 7);
    SetField(1, refund ? "04" : "00");
    // The sign travels in the request code and not in the amount: -1234 as a refund gives "04" and
    // "1234".
    SetField(2, std::to_string(amount_cents < 0 ? -amount_cents : amount_cents));
    if (model == MonerisModel::Ipp320) SetField(3, "0");
}

void TMonDisplayMessageRequest::SetLines(std::string_view line1, std::string_view line2, std::string_view line3,
                                         std::string_view line4) {
    // Cut first, then padded: a text of 20 loses its last 4, a text of 5 gains 11 blanks.
    const auto sixteen = [](std::string_view text) {
        std::string line(text.substr(0, std::min<std::size_t>(text.size(), 16)));
        line.resize(16, ' ');
        return line;
    };
    SetField(1, "42");
    SetField(2, "99");
    SetField(3, sixteen(line1));
    SetField(4, sixteen(line2));
    SetField(5, sixteen(line3));
    SetField(6, sixteen(line4));
}

std::vector<std::string> InitializationRequest(std::string_view terminal_id, std::string_view merchant_id) {
    // The two empty fields at the end are sent as well, so the message has five fields.
    return {"90", std::string(terminal_id), std::string(merchant_id), "", ""};
}

std::vector<std::string> ConfigurationRequest(const std::vector<std::string>& texts) {
    return texts;
}

std::vector<std::string> BatchCloseRequest(MonerisModel model) {
    // The two models differ in layout: the Vx810 form has an empty field between the code and the
    // "C".
    if (model == MonerisModel::Ipp320) return {"65", "C"};
    return {"65", "", "C"};
}

std::vector<std::string> CardTotalsRequest(std::string_view card_plan) {
    return {"62", std::string(card_plan)};
}

std::vector<std::string> AbortRequest() {
    return {"97"};
}

// The base is built before model_, so the record's length must come from the parameter and not
// from the member.
TMonPurchaseResponse::TMonPurchaseResponse(MonerisModel model)
    : TMonRecord(mon_reply_length(model)), model_(model) {}

void TMonPurchaseResponse::SetModel(MonerisModel model) {
    // Resizing drops texts stored under the old model's layout, which would otherwise be read at
    // the wrong positions.
    model_ = model;
    Resize(mon_reply_length(model));
}

std::size_t TMonPurchaseResponse::PositionOf(MonPurchaseField field) const {
    for (const MonFieldPositions& p : kMonPositions)
        if (p.field == field) return model_ == MonerisModel::Ipp320 ? p.ipp320 : p.vx810;
    return 0;
}

const std::string& TMonPurchaseResponse::Get(MonPurchaseField field) const {
    return Field(PositionOf(field));
}

bool TMonPurchaseResponse::IsCompleted() const {
    // Compared as numbers, so "007" and "7" are the same code. An unreadable code reads 0, which
    // is not in the set.
    return mon_in(MonerisNumber(Get(MonPurchaseField::ConditionCode)), {6, 7, 51, 52, 99});
}

// Three things must hold together: an authorization number that is not blank, a completed
// condition code, and a response code from 0 to 49.
bool TMonPurchaseResponse::IsApproved() const {
    if (platform::trim(Get(MonPurchaseField::AuthNumber)).empty() || !IsCompleted()) return false;
    // The fallback of -1 matters: with the default 0, an empty or unreadable response code would
    // fall inside the approved range.
    const std::int64_t response = MonerisNumber(Get(MonPurchaseField::ResponseCode), -1);
    return response >= 0 && response <= 49;
}

bool TMonPurchaseResponse::IsPinpadTimedOut() const {
    // An exact text comparison, unlike the numeric code sets: "0400" would not match.
    return Get(MonPurchaseField::ConditionCode) == "400";
}

bool TMonPurchaseResponse::IsUserCancelled() const {
    return Get(MonPurchaseField::ConditionCode) == "401";
}

bool TMonPurchaseResponse::IsCardRemoved() const {
    return Get(MonPurchaseField::ResponseCode) == "991" || Get(MonPurchaseField::ConditionCode) == "607";
}

bool TMonPurchaseResponse::IsDeclinedByCard() const {
    return Get(MonPurchaseField::ResponseCode) == "990" || Get(MonPurchaseField::ConditionCode) == "608";
}

bool TMonPurchaseResponse::IsConditionNotCompleted() const {
    return mon_in(MonerisNumber(Get(MonPurchaseField::ConditionCode)),
                  {304, 306, 307, 310, 402, 540, 607, 608, 616, 640});
}

bool TMonPurchaseResponse::IsResponseNotCompleted() const {
    // 8, 18 and 32 also lie in the range IsApproved accepts, so one reply can satisfy both queries
    // and the caller's order of asking decides.
    return mon_in(MonerisNumber(Get(MonPurchaseField::ResponseCode)),
                  {8, 18, 32, 60, 62, 63, 68, 69, 71, 73, 74, 78, 88, 100, 101, 102, 104, 108, 113, 115, 118, 128,
                   821, 898});
}

bool TMonPurchaseResponse::IsIsoNotApproved() const {
    return mon_in(MonerisNumber(Get(MonPurchaseField::IsoCode)), {5, 51, 54, 55, 57, 58, 61, 62, 65, 75, 82, 92});
}

bool TMonPurchaseResponse::IsCreditCard() const {
    return MonerisNumber(Get(MonPurchaseField::CardKind)) == 4;
}

bool TMonPurchaseResponse::IsDebitCard() const {
    // An empty or unreadable kind reads 0 and so counts as debit. Kind 3 is neither debit nor
    // credit.
    const std::int64_t kind = MonerisNumber(Get(MonPurchaseField::CardKind));
    return kind >= 0 && kind <= 2;
}

bool TMonPurchaseResponse::IsReplyEnglish() const {
    // This query and IsReplyFrench can both be false, for example on an empty code; the terminal's
    // language descriptor then decides.
    return mon_in(MonerisNumber(Get(MonPurchaseField::LanguageCode)), {3, 6});
}

bool TMonPurchaseResponse::IsReplyFrench() const {
    return mon_in(MonerisNumber(Get(MonPurchaseField::LanguageCode)), {4, 5});
}

bool TMonPurchaseResponse::IsHostInitRequested() const {
    // Compared as text, leading zero included. Read as the number 52, the same code is also in the
    // completed set.
    return Get(MonPurchaseField::ConditionCode) == "052";
}

bool TMonPurchaseResponse::IsCvmSignature() const {
    return Get(MonPurchaseField::CvmIndicator) == "S";
}

bool TMonPurchaseResponse::IsCvmPin() const {
    return Get(MonPurchaseField::CvmIndicator) == "P";
}

bool TMonPurchaseResponse::IsCvmBoth() const {
    return Get(MonPurchaseField::CvmIndicator) == "B";
}

// The Vx810 sends no entry indicator, so this query and the two after it are false for that model.
bool TMonPurchaseResponse::IsChipCardSwiped() const {
    return Get(MonPurchaseField::EntryIndicator) == "F";
}

bool TMonPurchaseResponse::IsChipMalfunction() const {
    return Get(MonPurchaseField::EntryIndicator) == "Q";
}

bool TMonPurchaseResponse::IsEntryIndicatorH() const {
    return Get(MonPurchaseField::EntryIndicator) == "H";
}

bool TMonPurchaseResponse::IsSwipedEntry() const {
    // On the iPP320 this is the same test as IsChipMalfunction. On the Vx810 the first letter of
    // the entry mode decides.
    if (model_ == MonerisModel::Ipp320) return Get(MonPurchaseField::EntryIndicator) == "Q";
    const std::string& mode = Get(MonPurchaseField::EntryMode);
    return !mode.empty() && (mode[0] == 'F' || mode[0] == 'S');
}

bool TMonPurchaseResponse::HasChipData() const {
    // The iPP320 is judged by its verification indicator, "P" or "B"; the Vx810 by whether one of
    // its last seven fields, 17 to 23, holds text.
    if (model_ == MonerisModel::Ipp320) return IsCvmPin() || IsCvmBoth();
    for (std::size_t position = 17; position <= 23; ++position)
        if (!Field(position).empty()) return true;
    return false;
}

bool TMonPurchaseResponse::IsEnglishReceipt(std::string_view language_descriptor) const {
    // The reply's own language outranks the terminal's: code 4 gives a French receipt even when
    // the descriptor is "EN".
    return IsReplyEnglish() || (!IsReplyFrench() && IsRegisterEnglish(language_descriptor));
}

bool IsRegisterEnglish(std::string_view language_descriptor) {
    return platform::upper_text(language_descriptor) != "FR";
}

std::int64_t MonerisNumber(std::string_view text, std::int64_t fallback) {
    // Leading blanks and a sign are allowed, as the register's integer reading does.
    std::size_t start = 0;
    while (start < text.size() && text[start] == ' ') ++start;
    // from_chars takes a minus sign itself but accepts neither leading blanks nor a plus.
    if (start < text.size() && text[start] == '+') ++start;
    const char* first = text.data() + start;
    const char* last = text.data() + text.size();
    if (first == last) return fallback;
    std::int64_t value = 0;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    // The whole text must be used up and fit 64 bits: "12A" or "12 " gives the fallback, not 12.
    return ec == std::errc() && ptr == last ? value : fallback;
}

platform::TDateTime DecodePinpadDateTime(std::string_view text) {
    constexpr platform::TDateTime kZero = 0.0;
    // The length test also keeps the substr calls below inside the text.
    if (text.size() != 12) return kZero;
    const auto pair = [&](std::size_t at) { return MonerisNumber(text.substr(at, 2)); };
    // A month or day pair that is not a number reads 0, which is refused as a date just as month
    // 13 is.
    platform::TDateTime date = 0;
    platform::TDateTime time = 0;
    if (!platform::try_encode_date(2000 + static_cast<int>(pair(0)), static_cast<int>(pair(2)),
                                   static_cast<int>(pair(4)), date) ||
        !platform::try_encode_time(static_cast<int>(pair(6)), static_cast<int>(pair(8)),
                                   static_cast<int>(pair(10)), 0, time))
        return kZero;
    return platform::compose_date_time(date, time);
}

std::string FormatCentsAmount(std::string_view text) {
    // The sign is printed apart from the digits, because -5 cents has a whole part of 0 that would
    // lose it; the result is "-0.05".
    const std::int64_t cents = MonerisNumber(text);
    const std::int64_t whole = (cents < 0 ? -cents : cents) / 100;
    const std::int64_t rest = (cents < 0 ? -cents : cents) % 100;
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%s%lld.%02lld", cents < 0 ? "-" : "", static_cast<long long>(whole),
                  static_cast<long long>(rest));
    return buffer;
}

std::string FormatCount(std::string_view text) {
    // Going through a number drops leading zeros: "0012" gives "12".
    return std::to_string(MonerisNumber(text));
}

} // namespace reg
