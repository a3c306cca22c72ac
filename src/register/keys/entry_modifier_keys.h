// The entry modifiers and line edits: PRICE_OVERRIDE (56), MANUAL_TAX (60), SKU (76), SCALE
// (89), REPEAT (103), CLEAR (162), SUBTAX_SHIFT_ALL (173), the tax-3 and tax-4 shifts of the
// selected line and of every line (186 to 189), VIMPORT (190), MOD (195), TARE_OVERRIDE (196),
// WIC_FLAG (198), QUANTITY_ADJUST (200), PRICE_ADJUST (220), QTY_6 and QTY_12 (221, 222).
// They prepare the next item entry (a quantity, a weight, a tare, an open item, a repeat, a
// modifier text), import a prepared list of items, or change lines of the open sale.
#pragma once

namespace reg {

class RegisterContext;
struct FunctionCall;

// The import file of VIMPORT in the working directory, and the name it is renamed to after.
inline constexpr const char* kImportFileName = "VIMPORT.DAT";
inline constexpr const char* kImportDoneFileName = "VIMPORT.XXX";
// An import line is cut to this many characters before it is split.
inline constexpr int kImportLineChars = 79;
// The width of a modifier's text line ("%-27.27s").
inline constexpr int kModifierTextChars = 27;
// Scale state after a weighing on the scale and after a typed weight.
inline constexpr int kScaleStateWeighed = 1;
inline constexpr int kScaleStateTyped = 15;

// The quantity of a scale weight in units of 0.0001, rounded to 3 decimals (half away from 0).
double WeightQuantity(long long weight);
// The weight, in units of 0.0001, of a typed amount: the amount x 10000, truncated.
long long TypedWeight(double amount);

void LineEditKey(RegisterContext& context, FunctionCall& call); // 56, 186, 187, 200, 220
void ManualTaxKey(RegisterContext& context, FunctionCall& call);
void SkuKey(RegisterContext& context, FunctionCall& call);
void ScaleKey(RegisterContext& context, FunctionCall& call);
void RepeatKey(RegisterContext& context, FunctionCall& call);
void ClearKey(RegisterContext& context, FunctionCall& call);
void TaxShiftAllKey(RegisterContext& context, FunctionCall& call); // 173, 188, 189
void ImportKey(RegisterContext& context, FunctionCall& call);
void ModifierKey(RegisterContext& context, FunctionCall& call);
void TareOverrideKey(RegisterContext& context, FunctionCall& call);
void WicFlagKey(RegisterContext& context, FunctionCall& call);
void FixedQuantityKey(RegisterContext& context, FunctionCall& call); // 221, 222

} // namespace reg
