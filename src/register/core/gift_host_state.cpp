// Gift-card host state: the library result record's layout and the pending-line reset.
#include "register/core/gift_host_state.h"

#include "register/core/register_context.h"

#include <algorithm>

namespace reg {

namespace {

using platform::FieldKind;

// The returned reference outlives the call because the layout behind it is a function-local static
// that lasts until the program ends.
const platform::BinaryField& field(std::string_view name) {
    return gift_result_layout().field(name);
}

} // namespace

// One table serves both the getters and the setters, so a changed offset moves reads and writes
// together. The entries must stay back to back: each offset is the previous offset plus its width,
// for example 9 + 10 = 19 for host_message, and the last one, 99 + 4, ends exactly at the 103
// bytes of the record.
const platform::BinaryLayout& gift_result_layout() {
    // Built on the first call and shared afterwards. C++ runs this initialization once even when
    // several threads arrive together, and it does not depend on the start-up order of other
    // files' globals.
    static const platform::BinaryLayout layout("GiftResult", kGiftResultBytes,
                                               {
                                                   {"result_code", 0, 1, FieldKind::UInt8},
                                                   {"balance_cents", 1, 4, FieldKind::Int32},
                                                   {"points", 5, 4, FieldKind::Int32},
                                                   {"expiry", 9, 10, FieldKind::Text},
                                                   {"host_message", 19, 80, FieldKind::Text},
                                                   {"redeemed_cents", 99, 4, FieldKind::Int32},
                                               });
    return layout;
}

// The code is a single unsigned byte in the image, so the widened value lies between 0 and 255 and
// is never negative.
int GiftResultRecord::resultCode() const {
    return static_cast<int>(platform::read_int(bytes_, field("result_code")));
}
// Whole cents, so 2550 stands for 25.50. The field is read by its offset because it starts at byte
// 1, where a 4-byte integer is not aligned for a direct pointer read.
std::int32_t GiftResultRecord::balanceCents() const {
    return static_cast<std::int32_t>(platform::read_int(bytes_, field("balance_cents")));
}
std::int32_t GiftResultRecord::points() const {
    return static_cast<std::int32_t>(platform::read_int(bytes_, field("points")));
}
std::string GiftResultRecord::expiry() const {
    return platform::read_text(bytes_, field("expiry"));
}
// Returns the whole message. Cutting out the reference before the first ":" is left to the caller.
std::string GiftResultRecord::hostMessage() const {
    return platform::read_text(bytes_, field("host_message"));
}
std::int32_t GiftResultRecord::redeemedCents() const {
    return static_cast<std::int32_t>(platform::read_int(bytes_, field("redeemed_cents")));
}

void GiftResultRecord::setResultCode(int code) {
    platform::write_int(bytes_, field("result_code"), code);
}
void GiftResultRecord::setBalanceCents(std::int32_t cents) {
    platform::write_int(bytes_, field("balance_cents"), cents);
}
void GiftResultRecord::setPoints(std::int32_t value) {
    platform::write_int(bytes_, field("points"), value);
}
void GiftResultRecord::setExpiry(std::string_view text) {
    // The expiry is a 10-character text that fills its field; no zero byte is kept.
    const platform::BinaryField& f = field("expiry");
    // Runs over the width of the field, not of the text: "12/25" fills bytes 9 to 13 and zeros go
    // into 14 to 18, while an eleventh character is dropped. The neighbouring host_message at byte
    // 19 is therefore never touched, and nothing of an earlier expiry remains.
    for (std::size_t i = 0; i < f.width; ++i)
        bytes_[f.offset + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0;
}
void GiftResultRecord::setHostMessage(std::string_view text) {
    platform::write_text(bytes_, field("host_message"), text);
}
void GiftResultRecord::setRedeemedCents(std::int32_t cents) {
    platform::write_int(bytes_, field("redeemed_cents"), cents);
}

// These fields are packed too: display_message ends at 25 + 97 = 122, where error_code starts, and
// screen_message ends at 636 + 255 = 891. Inserting or resizing a field shifts every offset after
// it as well as kItcResultBytes.
const platform::BinaryLayout& itc_result_layout() {
    static const platform::BinaryLayout layout("ItcResult", kItcResultBytes,
                                               {
                                                   {"approved", 0, 1, FieldKind::UInt8},
                                                   {"available", 1, 8, FieldKind::Double},
                                                   {"increment", 9, 8, FieldKind::Double},
                                                   {"redemption", 17, 8, FieldKind::Double},
                                                   {"display_message", 25, 97, FieldKind::Text},
                                                   {"error_code", 122, 4, FieldKind::Int32},
                                                   {"error_message", 126, 255, FieldKind::Text},
                                                   {"receipt_message", 381, 255, FieldKind::Text},
                                                   {"screen_message", 636, 255, FieldKind::Text},
                                               });
    return layout;
}

namespace {

const platform::BinaryField& itc_field(std::string_view name) {
    return itc_result_layout().field(name);
}

// A text cut so that its field keeps a closing zero byte.
void write_itc_text(std::span<std::uint8_t> image, std::string_view name, std::string_view text) {
    const platform::BinaryField& f = itc_field(name);
    // At most width - 1 characters are passed on: 96 for display_message and 254 for the 255-byte
    // texts. A shorter or empty text passes unchanged. The subtraction is unsigned, so the named
    // field must be at least one byte wide.
    platform::write_text(image, f, text.substr(0, std::min(text.size(), f.width - 1)));
}

} // namespace

// A nonzero byte of whatever value counts as approved, while setApproved writes only 0 or 1. Two
// images can thus agree here and still differ under operator==, which compares the raw bytes.
bool ItcResultRecord::approved() const {
    return platform::read_int(bytes_, itc_field("approved")) != 0;
}
// ITC amounts are doubles in currency units, 25.50 rather than the 2550 of GiftResultRecord, so a
// value moved between the two records has to be converted.
double ItcResultRecord::availableBalance() const {
    return platform::read_real(bytes_, itc_field("available"));
}
double ItcResultRecord::incrementAmount() const {
    return platform::read_real(bytes_, itc_field("increment"));
}
double ItcResultRecord::redemptionAmount() const {
    return platform::read_real(bytes_, itc_field("redemption"));
}
std::string ItcResultRecord::displayMessage() const {
    return platform::read_text(bytes_, itc_field("display_message"));
}
std::int32_t ItcResultRecord::errorCode() const {
    return static_cast<std::int32_t>(platform::read_int(bytes_, itc_field("error_code")));
}
std::string ItcResultRecord::errorMessage() const {
    return platform::read_text(bytes_, itc_field("error_message"));
}
std::string ItcResultRecord::receiptMessage() const {
    return platform::read_text(bytes_, itc_field("receipt_message"));
}
std::string ItcResultRecord::screenMessage() const {
    return platform::read_text(bytes_, itc_field("screen_message"));
}

void ItcResultRecord::setApproved(bool value) {
    platform::write_int(bytes_, itc_field("approved"), value ? 1 : 0);
}
void ItcResultRecord::setAvailableBalance(double amount) {
    platform::write_real(bytes_, itc_field("available"), amount);
}
void ItcResultRecord::setIncrementAmount(double amount) {
    platform::write_real(bytes_, itc_field("increment"), amount);
}
void ItcResultRecord::setRedemptionAmount(double amount) {
    platform::write_real(bytes_, itc_field("redemption"), amount);
}
void ItcResultRecord::setDisplayMessage(std::string_view text) {
    write_itc_text(bytes_, "display_message", text);
}
void ItcResultRecord::setErrorCode(std::int32_t code) {
    platform::write_int(bytes_, itc_field("error_code"), code);
}
void ItcResultRecord::setErrorMessage(std::string_view text) {
    write_itc_text(bytes_, "error_message", text);
}
void ItcResultRecord::setReceiptMessage(std::string_view text) {
    write_itc_text(bytes_, "receipt_message", text);
}
void ItcResultRecord::setScreenMessage(std::string_view text) {
    write_itc_text(bytes_, "screen_message", text);
}

// Does nothing while no host is bound or the list does not exist, and a second call in a row
// changes nothing further.
void ClearGiftReceiptLines(RegisterContext& context) {
    GiftHostState& state = context.GiftHost;
    // The arrow reaches the vector inside the optional, so this clear() removes the lines but
    // leaves the list existing. Resetting the optional instead would make it look as if no list
    // had been made for the bound host.
    if (state.GiftHostBound && state.GiftReceiptLines) state.GiftReceiptLines->clear();
}

} // namespace reg
