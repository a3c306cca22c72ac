// The registers' store-settings lines of a save in Setup > Store: linked registers keep their
// own copy of the store record (storetag.dat) and take from their feed the settings they
// price and tax by. Fields separated by byte 0xBA; numbers as the shortest decimal text that
// reads back as the record's single ("0.07", "1.3245"); flags "1" or "0".
//
//   106 10 1 alt_exchange_rate              the exchange rate 1 changed
//   106 10 2 alt_exchange_rate_2            the exchange rate 2 changed
//   106 20 1 NAME1 NAME2 COMPOUND MANUAL_DESC MANUAL_CODE
//                                           a name of tax 1 or 2 (tax_name), compound_taxes,
//                                           manual_tax_desc or manual_tax_code changed
//   106 20 2 T B RATE SHIFT_RATE MINIMUM ITEM RETRO
//                                           bracket B (1 to 10) of tax T (1 or 2) changed:
//                                           tax_rate, shift_tax_rate, tax_min, tax_item1/2,
//                                           tax_retro_tax1/2 of that bracket
//
// A field counts as changed when the save's record differs from the record it began from;
// the values sent are the record as written (other programs' fields merged in).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace platform {
class Clock;
}
namespace platform::ui {
class UiService;
}
namespace shared {
class FeedRecord;
class TStoreTag;
struct SetupContext;
} // namespace shared

namespace bo {

// The lines of a save, in the order above (images of the store record's size or longer).
std::vector<shared::FeedRecord> StoreSettingsFeedRecords(std::span<const std::uint8_t> before,
                                                         std::span<const std::uint8_t> changed,
                                                         std::span<const std::uint8_t> written);

// Outside head-office mode: the lines of the save to every terminal of the written store
// record (UPDATES.PLU), each terminal's feed taken once for all of them. A failure is shown as
// a warning naming the terminals (the settings stay saved). Nothing when no line is due.
void SendStoreSettingsLines(const shared::SetupContext& setup, platform::Clock& clock,
                            platform::ui::UiService& ui, std::span<const std::uint8_t> before,
                            std::span<const std::uint8_t> changed, const shared::TStoreTag& written);

} // namespace bo
