// Services of weighed items: reading the scale into the scale panel of the main screen,
// entering the tare that the next weighed line subtracts (by tare table number or as a
// weight), and changing the tare of a line already weighed.
//
// The scale panel: the panel "sDrawbox_Scale" with its value label "sDrawbox_Scale_Label2",
// the no-weight text (RegisterContext::NoWeightText), the decimals (WeightDecimals, 2 or 3),
// the terminal's scale_uom (1 and 2 show the unit texts 1 and 2 of the sale's texts, other
// values no unit) and the scale timer (MainFormServices::StartScaleTimer).
// Tares come from TARE.DBF of the register's data directory (fields tare_num, weight).
#pragma once

#include "register/devices/scale.h"

namespace reg {

class RegisterContext;

inline constexpr const char* kScalePanel = "sDrawbox_Scale";
inline constexpr const char* kScaleValueLabel = "sDrawbox_Scale_Label2";
// The longest tare entry of the tare key and of a line's tare change.
inline constexpr int kTareEntryChars = 10;

// Reads the scale (waiting up to the seconds given; a negative weight as 0). When the scale
// panel is visible, marks it changed and shows: for a scale error the no-weight text ("0.00"
// while none is set) and the scale timer is started; for no weight the no-weight text, or
// without one "0.000" or "0.00" (by the decimals) and the unit text; for a weight of 0 with a
// no-weight text that text; otherwise the weight rounded to the decimals and the unit text.
// The scale timer is then started. Answers the reading.
ScaleReading ReadScale(RegisterContext& context, int seconds);

// The tare key's entry: the pending tare becomes 0, then "Tare :" is asked (a number of at
// most 10 characters). An entry with a decimal point is the tare weight; one without is a
// tare number looked up in TARE.DBF. 0 with the pending tare set; -1 on Escape, and after a
// beep for a negative entry, an unknown tare number or a negative tare weight.
int EnterTare(RegisterContext& context);

// Re-tares line `line_index`: its item's tare (TARE_TABLE of the local item file, looked up
// in TARE.DBF) is the tare it was weighed with; a new tare is asked as EnterTare asks it.
// The gross weight is the line's quantity plus the old tare when the quantity is above the
// old tare (else the quantity itself, taken as gross already); net = gross - new tare,
// rounded to hundredths. By the terminal's print_mode: 0 voids the line and adds a copy of it,
// 1 changes it in place, with qty = net, amount = net x price rounded to cents, saleqty,
// discount and disctype 0 and priceover 1; another print mode leaves the line. 0 when
// re-tared (or left by the print mode); -1 for no such line, an item or old tare not found,
// Escape (no beep), and after a beep for an invalid entry or a new tare not below the gross.
int ChangeLineTare(RegisterContext& context, int line_index);

// The tare entry shared by EnterTare and ChangeLineTare: 0 with the tare weight in `tare`;
// 1 on Escape; -1 after a beep for an invalid entry.
int ReadTareEntry(RegisterContext& context, double& tare);

} // namespace reg
