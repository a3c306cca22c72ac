// The gift-card result records' layouts and accessors.
#include "register/core/gift_response_records.h"

#include <algorithm>
#include <span>

namespace reg {

namespace {

using platform::FieldKind;

// Offsets of the fields both Mercury records share.
#define REG_MERCURY_COMMON_FIELDS                                                                            \
    {"return_code", 0, 80, FieldKind::Text}, {"account_number", 80, 80, FieldKind::Text},                    \
        {"balance", 160, 8, FieldKind::Double}, {"invoice_number", 256, 88, FieldKind::Text},                \
        {"cmd_status", 344, 80, FieldKind::Text}, {"text_response", 424, 80, FieldKind::Text},               \
        {"authorized", 504, 8, FieldKind::Double}, {"ref_no", 512, 80, FieldKind::Text}, {                   \
        "auth_code", 592, 81, FieldKind::Text                                                                \
    }

// A text field written whole: the text, its zero byte and zeros to the field's end, so that
// nothing of an earlier, longer text stays behind it.
template <std::size_t Size>
void write_whole_text(std::array<std::uint8_t, Size>& bytes, const platform::BinaryField& f,
                      std::string_view value) {
    // The fill has to come before the write, since the other way round it would wipe the new text.
    // It covers exactly the bytes of this field, so neighbouring fields keep their values. An
    // empty value leaves the field all zeros, which matters to empty() below.
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(f.offset), f.width, std::uint8_t{0});
    platform::write_text(bytes, f, value);
}

} // namespace

// The shared fields leave a hole between balance, which ends at 168, and invoice_number at 256.
// Here "area" takes all 88 bytes of it. auth_code ends at 592 + 81 = 673, where the one-byte
// new_issue follows, so the last field ends at 674.
const platform::BinaryLayout& mercury_prepaid_response_layout() {
    static const platform::BinaryLayout layout("MercuryPrepaidResponse", kMercuryPrepaidResponseBytes,
                                               {
                                                   REG_MERCURY_COMMON_FIELDS,
                                                   {"area", 168, 88, FieldKind::Bytes},
                                                   {"new_issue", 673, 1, FieldKind::UInt8},
                                               });
    return layout;
}

// The same 88-byte hole is split here into "requested" (168 to 175) and an 80-byte "area" (176 to
// 255). Byte 673 starts an 8-byte double instead of the prepaid flag, so an image of one record
// must not be read through the layout of the other.
const platform::BinaryLayout& mercury_loyalty_response_layout() {
    static const platform::BinaryLayout layout("MercuryLoyaltyResponse", kMercuryLoyaltyResponseBytes,
                                               {
                                                   REG_MERCURY_COMMON_FIELDS,
                                                   {"requested", 168, 8, FieldKind::Double},
                                                   {"area", 176, 80, FieldKind::Bytes},
                                                   {"total_points", 673, 8, FieldKind::Double},
                                               });
    return layout;
}

#undef REG_MERCURY_COMMON_FIELDS

// Packed without gaps: the one-byte flag puts the doubles at 1, 9, 17 and 25, message runs from 33
// to 113, and the two dates end at 130. None of these doubles is 8-byte aligned, which is why the
// accessors go through read_real and write_real rather than a struct laid over the bytes.
const platform::BinaryLayout& house_result_layout() {
    static const platform::BinaryLayout layout("HouseResult", kHouseResultBytes,
                                               {
                                                   {"success", 0, 1, FieldKind::UInt8},
                                                   {"previous_balance", 1, 8, FieldKind::Double},
                                                   {"balance", 9, 8, FieldKind::Double},
                                                   {"applied", 17, 8, FieldKind::Double},
                                                   {"redeemed", 25, 8, FieldKind::Double},
                                                   {"message", 33, 81, FieldKind::Text},
                                                   {"activation_date", 114, 8, FieldKind::Double},
                                                   {"effective_date", 122, 8, FieldKind::Double},
                                               });
    return layout;
}

// ---- Mercury records ----

template <std::size_t Size, const platform::BinaryLayout& (*Layout)()>
bool MercuryResponseImage<Size, Layout>::empty() const {
    // Empty means that every byte is zero, not that a flag is unset. A record whose texts were all
    // set back to "" and whose numbers are 0.0 counts as empty again, while a single nonzero byte,
    // even inside "area", makes it non-empty.
    return std::all_of(bytes_.begin(), bytes_.end(), [](std::uint8_t b) { return b == 0; });
}
// Layout is a template argument, so the name is looked up in the table of the record's own type:
// "total_points" belongs to the loyalty record only. The kind of the field is not checked here, so
// the caller has to name a Text field.
template <std::size_t Size, const platform::BinaryLayout& (*Layout)()>
std::string MercuryResponseImage<Size, Layout>::text(std::string_view name) const {
    return platform::read_text(bytes_, Layout().field(name));
}
template <std::size_t Size, const platform::BinaryLayout& (*Layout)()>
double MercuryResponseImage<Size, Layout>::real(std::string_view name) const {
    return platform::read_real(bytes_, Layout().field(name));
}
// Goes through write_whole_text, so replacing a long text_response with a short one leaves only
// zeros after the new text.
template <std::size_t Size, const platform::BinaryLayout& (*Layout)()>
void MercuryResponseImage<Size, Layout>::setText(std::string_view name, std::string_view value) {
    write_whole_text(bytes_, Layout().field(name), value);
}
// Needs no clearing first, as a double overwrites all 8 bytes of its field.
template <std::size_t Size, const platform::BinaryLayout& (*Layout)()>
void MercuryResponseImage<Size, Layout>::setReal(std::string_view name, double value) {
    platform::write_real(bytes_, Layout().field(name), value);
}

// The member templates are defined in this source file, so other files can only link to the
// instances made here. These lines must stay below the definitions, and another record type built
// on the template needs its own line.
template class MercuryResponseImage<kMercuryPrepaidResponseBytes, &mercury_prepaid_response_layout>;
template class MercuryResponseImage<kMercuryLoyaltyResponseBytes, &mercury_loyalty_response_layout>;

// Stands outside the shared template because only the prepaid layout has a new_issue field. Any
// nonzero byte reads as true.
bool MercuryPrepaidResponse::newIssue() const {
    return platform::read_int(bytes_, mercury_prepaid_response_layout().field("new_issue")) != 0;
}
void MercuryPrepaidResponse::setNewIssue(bool issued) {
    platform::write_int(bytes_, mercury_prepaid_response_layout().field("new_issue"), issued ? 1 : 0);
}

// ---- House result ----

namespace {
// Keeps the accessors below on the house layout. The field names overlap with other records:
// "balance" lies at 9 here but at 160 in the Mercury records.
const platform::BinaryField& house(std::string_view name) {
    return house_result_layout().field(name);
}
} // namespace

// Zeroed bytes read as false, so a cleared record looks like a failed operation rather than a
// third state.
bool HouseResultRecord::success() const {
    return platform::read_int(bytes_, house("success")) != 0;
}
double HouseResultRecord::previousBalance() const {
    return platform::read_real(bytes_, house("previous_balance"));
}
double HouseResultRecord::balance() const {
    return platform::read_real(bytes_, house("balance"));
}
double HouseResultRecord::appliedAmount() const {
    return platform::read_real(bytes_, house("applied"));
}
double HouseResultRecord::redeemedAmount() const {
    return platform::read_real(bytes_, house("redeemed"));
}
std::string HouseResultRecord::message() const {
    return platform::read_text(bytes_, house("message"));
}
// The date is stored as a plain double and has no separate "not set" mark: a zeroed record gives
// the date value 0.0, which a caller must tell apart from a real date itself.
platform::TDateTime HouseResultRecord::activationDate() const {
    return platform::read_real(bytes_, house("activation_date"));
}
platform::TDateTime HouseResultRecord::effectiveDate() const {
    return platform::read_real(bytes_, house("effective_date"));
}

// Normalizes to 1 or 0, although success() accepts any nonzero byte.
void HouseResultRecord::setSuccess(bool value) {
    platform::write_int(bytes_, house("success"), value ? 1 : 0);
}
void HouseResultRecord::setPreviousBalance(double v) {
    platform::write_real(bytes_, house("previous_balance"), v);
}
void HouseResultRecord::setBalance(double v) {
    platform::write_real(bytes_, house("balance"), v);
}
void HouseResultRecord::setAppliedAmount(double v) {
    platform::write_real(bytes_, house("applied"), v);
}
void HouseResultRecord::setRedeemedAmount(double v) {
    platform::write_real(bytes_, house("redeemed"), v);
}
// Clears all 81 bytes before writing, so a shorter message leaves no remainder of the previous one
// in the image.
void HouseResultRecord::setMessage(std::string_view text) {
    write_whole_text(bytes_, house("message"), text);
}
// Stores the date value unchanged, time of day included, so activationDate() gives back the same
// double.
void HouseResultRecord::setActivationDate(platform::TDateTime d) {
    platform::write_real(bytes_, house("activation_date"), d);
}
void HouseResultRecord::setEffectiveDate(platform::TDateTime d) {
    platform::write_real(bytes_, house("effective_date"), d);
}

} // namespace reg
