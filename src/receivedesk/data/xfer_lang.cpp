// The receiving program's language record: its row (136 slots of 30 bytes) and its class.
#include "receivedesk/data/xfer_lang.h"

#include <array>
#include <cstdint>

namespace receivedesk {

namespace {

// Slot n starts at 30 * n: slot 1 at 30 and the last, 135, at 4050, which fits 16 bits, so the
// cast loses nothing.
constexpr std::array<std::uint16_t, kXferSlotCount> make_slot_offsets() {
    std::array<std::uint16_t, kXferSlotCount> offsets{};
    for (std::size_t n = 0; n < kXferSlotCount; ++n)
        offsets[n] = static_cast<std::uint16_t>(kXferSlotBytes * n);
    return offsets;
}

// Computed at compile time, so the offsets are ready before kXferMember is initialised from them.
constexpr std::array<std::uint16_t, kXferSlotCount> kSlotOffsets = make_slot_offsets();

const bo::LangMember kXferMember{
    "L_XFER", "TL_XferLangtype", bo::LangBaseKind::StandardTexts, kXferRecordBytes, "", kSlotOffsets};

} // namespace

// Returns the one static description, which the record's constructor below uses too.
const bo::LangMember& xfer_lang_member() {
    return kXferMember;
}

TL_XferLangtype::TL_XferLangtype(shared::SetupContext& ctx, std::string_view directory, std::string_view name)
    : bo::LangStandardRecord(kXferMember, ctx, directory, name) {}

} // namespace receivedesk
