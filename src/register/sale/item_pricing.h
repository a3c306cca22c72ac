// Item pricing: the unit price of the item whose record the item file holds (loaded by the
// product look-up) at the sale's price level, its sale price, the price prompt of open-price
// items, the three mix-and-match methods, the volume discount and the band price.
//
// The sale keeps two slot lists: the mix-and-match slots (a group, or an item's own breaks,
// with the units sold so far; at most MaxDetails of them) and the volume-discount slots (the
// units, regular amount and discount already given per item or group; the list grows with the
// sale). Slots are only added; a line leaving the sale re-counts its slot with a negative
// quantity. The volume discount a line earns is left pending in Sale.volume for the caller,
// and the regular prices a line replaced in Sale.levelRegularPrice, onSaleRegularPrice and
// stepRegularPrice.
//
// Amounts are rounded half away from zero to cents (round_cents) where a step rounds; dates of
// the item and group files compare in their stored 16-bit form with today's.
#pragma once

#include <string_view>

namespace reg {

class RegisterContext;

// The letters of price levels 11 and above, indexed by level - 11 (K..Z, six fillers, a..z).
inline constexpr std::string_view kPriceLevelLetters = "KLMNOPQRSTUVWXYZzzzzzzabcdefghijklmnopqrstuvwxyz";

// Results of PriceItem.
inline constexpr int kPriceRefused = -1;   // the mix-and-match list is full, or the price prompt escaped
inline constexpr int kPricedByItem = 0;    // price holds the unit price
inline constexpr int kPricedByGroup = 1;   // a mix-and-match method priced the line: total is its amount

// Prices the current item for `quantity` units (negative when a line leaves the sale). price:
// the unit price; for_qty: BASE_QTY of a method-2 group, else 0; total: the line's amount
// when a mix-and-match method priced it (and quantity x price for a serial_ 11 item), else 0.
// Each out value may be null. Clears the pending volume state first.
int PriceItem(RegisterContext& context, double quantity, double* price = nullptr, double* for_qty = nullptr,
              double* total = nullptr);

// Fills mix-and-match slot `slot` (1 for the first) from the row of mixmatch.dbf whose code is
// the slot's group: base quantity, base price, unit price, method, the two tax codes and the
// ten step quantities and prices. 1 when found; 0 leaves the slot as it was.
int LoadMixMatchGroup(RegisterContext& context, int slot);

// The sale's mix-and-match and volume-discount slots emptied (the sale cleared).
void ClearPricingSlots(RegisterContext& context);
// The volume-discount slots emptied (a subtotal discount starts the volume discounts afresh).
void ClearVolumeSlots(RegisterContext& context);

// Prices stored line `line_index` of the transaction again (a stored sale loaded): an item
// line whose code the item file holds is priced with the line's quantity, so that its
// mix-and-match and volume slots count it. True when the item was found; point_value (may be
// null) gets its POINTVAL when the item file has that field, else 0.
bool RepriceLoadedLine(RegisterContext& context, int line_index, double* point_value);

} // namespace reg
