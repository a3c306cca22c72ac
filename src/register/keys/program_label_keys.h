// The register functions that reach outside the sale: the system details window (197), an
// outside program named on the entry line (202), the touch main menu (203), the graphic invoice
// on the barcode printer (206) and the shelf label of the selected sale line (229).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace reg {

class RegisterContext;
struct FunctionCall;

// The files of the shelf label: the list the label program reads (working directory) and the
// program itself (program directory).
inline constexpr const char* kLabelListFile = "ITEM.LST";
inline constexpr const char* kLabelProgram = "LABELS.BAT";

// The entry line of PROGRAM as a program and its arguments: the words between blanks, the first
// the program. Empty for a blank entry.
std::vector<std::string> ProgramEntryWords(std::string_view entry);

// The 11-digit label code of a code shorter than 6 characters: "20000000000" with the code
// ending at position 6 and the amount in cents ending at position 11 when it has fewer than 6
// digits. Empty for a code of 6 or more characters.
std::string LabelCode(std::string_view code, double amount);

// DISPLAY_SYSTEM_SPECS: the system details window, modally.
void SystemSpecsKey(RegisterContext& context, FunctionCall& call);
// PROGRAM: the program named by the entry line's first word, with the other words as its
// arguments, through the process launcher (a bare name from the program directory), waited for.
// No shell sees the text; a blank entry starts nothing.
void ProgramKey(RegisterContext& context, FunctionCall& call);
// FRONT_SCREEN: the touch main menu panel.
void FrontScreenKey(RegisterContext& context, FunctionCall& call);
// REPRINT_BARCODE_PRINTER: the sale as a graphic invoice on the extended printer slot.
void BarcodeReprintKey(RegisterContext& context, FunctionCall& call);
// PRINT_LABEL_CURRENT: for the selected line (nothing without lines or on the empty row),
// ITEM.LST with the label header and "<code>,1,,,1.00"; the item's freight, c_price and plu_num5
// in the store's item table set to the label's quantity, amount and label code under the record
// lock while LABELS.BAT runs, then put back as they were.
void PrintLabelKey(RegisterContext& context, FunctionCall& call);

} // namespace reg
