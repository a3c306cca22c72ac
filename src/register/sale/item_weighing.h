// The weighing step of item input: for an item found in the item file (not a random-weight
// line) it decides whether the quantity must come from the scale, weighs the item when it
// must, refuses a weight that does not fit the item, takes the item's tare off and sets the
// line's unit of measure. The quantity of a scale item is its net weight.
//
// Item fields read: TYPE (6 = scale item), ENFORCED (weighing at the scale required), PRICE,
// TARE_TYPE (1 tare from the tare table, 2 tare asked for), TARE_TABLE (the tare number) and
// SERIAL? (8 = fuel sold by volume). The tare table is TARE of the register's record files
// (key TARE_NUM, field WEIGHT), opened on first use and kept (RegisterContext::TareTable).
#pragma once

#include <cstddef>
#include <cstdint>

namespace reg {

class RecordView;
class RegisterContext;

// Where the line's quantity came from (item input's weight mode).
inline constexpr int kWeightNone = 0;     // no weight given
inline constexpr int kWeightScaleKey = 1; // read by the scale key
inline constexpr int kWeightKeyed = 15;   // keyed in and the scale key
// Item TYPE of a scale item, and SERIAL? of fuel.
inline constexpr int kScaleItemType = 6;
inline constexpr int kFuelSerialKind = 8;
// The scale prompt's language text, the seconds a sale's reading waits, the tries.
inline constexpr std::size_t kScalePromptText = 3597;
inline constexpr int kSaleScaleSeconds = 2;
inline constexpr int kScaleTries = 3;
// The longest entry of an asked tare.
inline constexpr int kItemTareChars = 8;

// Item input's arguments that the weighing step reads.
struct WeighingInput {
    bool reentry = false;
    bool refund = false;
    bool returnSale = false;
    int weightMode = kWeightNone;
    double quantity = 1.0;
    bool quantityEntered = false; // the main form's quantity-entered flag
    std::uint8_t scaleUom = 0;    // the work line's scale_uom before the step
};

// What the step answers: refused (item input then answers 0; the reason was beeped or shown),
// or the line's quantity and scale_uom byte.
struct WeighingOutcome {
    bool accepted = true;
    double quantity = 0.0;
    std::uint8_t scaleUom = 0;
};

// The step, over the found item's record (a confirmed zero-price prompt writes the price into
// the record's PRICE):
// - Weight mode 0, not a re-entry, an ENFORCED scale item, and no quantity keyed in or not a
//   refund or return: up to 3 tries of the scale (the entry field cleared, the scale prompt in
//   status panel 0, ReadScale); a reading gives the weight rounded to 3 decimals (negative for
//   a refund or return) and command 0 goes to the scale driver. After 3 failures, or a weight
//   of 0, the scale-error box and a refusal.
// - Weight mode 1 or 15: a non-scale item is refused with a beep, and so is an ENFORCED scale
//   item with mode 1.
// - Scale items: the zero-price prompt (store prompt_zero_price_plu), scale_uom = the
//   terminal's scale_uom, and unless a re-entry the tare: the pending tare (asked again with a
//   beep while above the weight; then shown, taken off and reset) or else by TARE_TYPE the
//   table's tare or an asked tare (asked again with a beep while the net would be negative or
//   above the weight; Escape keeps the quantity). Nets are rounded to 3 decimals, never
//   below 0, and keep the quantity's sign.
// - Fuel: scale_uom 3 with the terminal's gas_uom 1, 4 with gas_uom 2.
WeighingOutcome WeighItemInput(RegisterContext& context, RecordView& item, const WeighingInput& input);

// The tare weight of tare number `number` in the tare table; false when not found.
bool FindTableTare(RegisterContext& context, std::int64_t number, double& weight);

} // namespace reg
