// Small routines the sale's parts share: the combined tax rate of a tax code, the pending
// volume state and the volume breaks of the current item, serial-kind and scanner tests, the
// item's second description, right alignment, the scale-error box, the customer display of an
// item line, and the manual tax (MANUAL_TAX over every line, and a manual-tax line).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace reg {

class RegisterContext;

// The register function number of MANUAL_TAX (its function limit).
inline constexpr int kManualTaxFunction = 60;
inline constexpr int kManualTaxKind = 7;
// The most rows of the customer display kept in the terminal settings in memory.
inline constexpr int kMaxDisplayRows = 40;

// The sum of the four taxes' normal rates of the code (1 to 12) in the store record, divided by
// 100; 0 for another code.
double CombinedTaxRate(const RegisterContext& context, int code);
// The tax code the sale prices an item with: the item's own code, else its department's
// (ItemTaxCode); an item whose code is still 0 there is priced with code 1.
int SaleItemTaxCode(RegisterContext& context, std::string_view code);

// Clears the sale's pending volume state.
void ClearPendingVolumeState(RegisterContext& context);
// Fills mix-and-match slot `slot` (1 for the first; the list grows to it) from the current
// local item record: base quantity, base price, unit price, method 0, the ten step quantities
// and prices. Its tax-code texts stay.
void StoreVolumeBreaks(RegisterContext& context, int slot);

// Serial kinds 1 to 5: the kinds whose numbers item input collects.
bool IsCollectedSerialKind(int kind);
// The terminal's scanner type is 1 or 2.
bool IsSerialScanner(const RegisterContext& context);
// With print_desc2 on: the item is in the item table and its DESC2, trimmed, is not empty. The
// table goes back to where it was.
bool ItemHasDesc2(RegisterContext& context, std::string_view code);

// The text right-aligned in a field of `width`, blanks on the left; a longer text as it is.
std::string RightAlign(std::string_view text, int width);

// Beeps and shows the scale-error box (language text 3634).
void ShowScaleError(RegisterContext& context);

// The customer display of an item line: "%-*.*s %s" of the trimmed description in ad_width
// minus the amount's length minus 1 and the amount ("%.2f", empty when 0) on the pole display
// (row 1 alone with one row; with more rows, without echo, also the total row on row 2 and the
// third text on row 3; with echo the line on row 2 and the third text on row 3), then the
// UnifiedPOS line displays (cleared, the description at row 0, and the amount as "0.00"
// right-justified at row 1). ad_height above 40 is
// lowered to 40 in the terminal settings in memory.
void ShowItemOnDisplay(RegisterContext& context, std::string_view description, std::string_view second,
                       double amount);

// MANUAL_TAX: once per sale (the context's ManualTax flag, cleared when a sale opens), every
// line that is not a text line gets tax code "2", and the subtotal is recomputed and drawn.
// Answers whether it acted.
bool ManualTaxAllLines(RegisterContext& context);

// Adds a manual-tax line (kind 7, manual_tax_desc, tax code manual_tax_code or "1") of the
// amount: the given text read as a typed amount, or asked for ("%s :" with language text 2537;
// 0 when the prompt is cancelled); negated with either reverse flag. -1 when the function limit
// refuses the amount, else 0.
int AddManualTaxLine(RegisterContext& context, std::string_view amount_text, bool reverse, bool reverse2);

// The register function whose key closes the warning box (CLEAR).
inline constexpr int kWarningCancelFunction = 162;

// What the warning box does with a key it previews.
enum class WarningKeyAction { PassOn, Cancel };
// The warning box's key hook, for the key after the main entry field's key map (which counts
// Caps Lock for the letters): restarts the clerk time-out, and answers Cancel when the key is
// the key of the cancel function in the keyboard settings, else PassOn.
WarningKeyAction WarningBoxKey(RegisterContext& context, std::int32_t mapped_key);

} // namespace reg
