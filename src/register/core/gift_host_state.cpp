// Gift-card host state: the library result record's layout and the pending-line reset.
#include "register/core/gift_host_state.h"

#include "register/core/register_context.h"

namespace reg {

namespace {

using platform::FieldKind;

const platform::BinaryField& field(std::string_view name) {
    return gift_result_layout().field(name);
}

} // namespace

const platform::BinaryLayout& gift_result_layout() {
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

int GiftResultRecord::resultCode() const {
    return static_cast<int>(platform::read_int(bytes_, field("result_code")));
}
std::int32_t GiftResultRecord::balanceCents() const {
    return static_cast<std::int32_t>(platform::read_int(bytes_, field("balance_cents")));
}
std::int32_t GiftResultRecord::points() const {
    return static_cast<std::int32_t>(platform::read_int(bytes_, field("points")));
}
std::string GiftResultRecord::expiry() const {
    return platform::read_text(bytes_, field("expiry"));
}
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
    for (std::size_t i = 0; i < f.width; ++i)
        bytes_[f.offset + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0;
}
void GiftResultRecord::setHostMessage(std::string_view text) {
    platform::write_text(bytes_, field("host_message"), text);
}
void GiftResultRecord::setRedeemedCents(std::int32_t cents) {
    platform::write_int(bytes_, field("redeemed_cents"), cents);
}

void ClearGiftReceiptLines(RegisterContext& context) {
    GiftHostState& state = context.GiftHost;
    if (state.GiftHostBound && state.GiftReceiptLines) state.GiftReceiptLines->clear();
}

} // namespace reg
