// Cloth and sticky labels: two reserved item codes turn a sale line into a label order. When
// such a line is added to the sale, the clerk types the label text and the labels print at
// once: cloth labels ("900411") as rows of text on printer slot 3, sticky labels ("900421")
// through the three-column Zebra label form on the page printer that slot 4 names.
//
// The trigger is the register's event hook PrintClothLabels, which the sale, the key handling
// and the tender step raise; only the line-added event does anything.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace reg {

class RegisterContext;

inline constexpr const char* kClothLabelCode = "900411";
inline constexpr const char* kStickyLabelCode = "900421";
inline constexpr int kClothLabelSlot = 3;
inline constexpr int kStickyLabelSlot = 4;
// Cloth labels: the clerk's lines (16 characters each), the cell each line is centred in,
// the cells of a row and the rows of a sheet.
inline constexpr int kClothLabelTextLength = 16;
inline constexpr int kClothCellWidth = 20;
inline constexpr int kClothCellsPerRow = 4;
inline constexpr int kClothSheetRows = 25;
// Sticky labels: the report's width and the copies per unit when none is forced.
inline constexpr double kStickyReportWidth = 327;
inline constexpr int kStickyStandardMultiplier = 27;
inline constexpr int kStickyLabelLines = 2;

// The events of the register's event hook.
namespace register_event {
inline constexpr int LineAdded = 0;      // argument: the line's index
inline constexpr int NewTransaction = 1; // argument: 0
inline constexpr int SaleLogged = 2;     // argument: 0
inline constexpr int KeyData = 3;        // argument: the key-data kind
inline constexpr int IdleKey = 4;        // argument: the key code
inline constexpr int SaleLogging = 5;    // argument: 0
} // namespace register_event

// The register's event hook: for LineAdded the labels of that line (PrintLineLabels); an
// exception is logged as "print cloth labels except: " and the message. Other events do
// nothing. Answers 1.
int PrintClothLabels(RegisterContext& context, int event, int argument);

// The labels of one sale line. Only an item line (type 0) with quantity 1 or more of one of
// the two label codes qualifies; its slot's printer name (printers.dat) must not be empty,
// and a name holding "." is refused with the log line "xx printer name has period, return  "
// and the name. Cloth: the two lines asked, slot 3 opened as the current output ("Couldn't
// open output file." in the register's message box when it cannot be), one sheet printed,
// the slot closed. Sticky: PrintStickyLabels for the lines asked. A cancelled entry prints
// nothing; the sale line stays.
void PrintLineLabels(RegisterContext& context, int line);

// The customer data form as a label-text dialog (the main form's look; label-text mode with
// two lines of `length` characters when its touch keypad was built). 0 with the first two
// text fields' texts after OK, -1 otherwise.
int AskClothLabelText(RegisterContext& context, std::string& first, std::string& second, int length);
// The same for sticky labels, `count` lines shown (2 when not above 0): true after OK with the
// texts of the first three text fields added to lines, false otherwise.
bool AskStickyLabelText(RegisterContext& context, std::vector<std::string>& lines, int count);

// The left and right blanks of two cloth lines of those lengths (each at most the cell width)
// in their 20-character cells: each centred with the odd blank on the right, and lines whose
// lengths differ by one aligned so that both texts start in the same column where they can.
struct ClothPadding {
    int left = 0;
    int right = 0;
    bool operator==(const ClothPadding&) const = default;
};
std::pair<ClothPadding, ClothPadding> ClothLabelPaddings(int first_length, int second_length);
// One row of a line: three full cells and a fourth without its right blanks.
std::string ClothLabelRow(std::string_view text, ClothPadding padding);

// One sheet of cloth labels on the current slot and stream: nothing for an empty first line.
// Each line is cut at 20 characters (cp1252). 25 times: code 3 sent straight to the slot, then
// with one line code 8, its row, codes 8 and 8; with two lines the first row, code 8, the
// second row, codes 8 and 8. Then code 7. Codes 8 and 7 go through reg_printer_control.
void PrintClothLabelSheet(RegisterContext& context, const std::string& first, const std::string& second);

// Prints the lines on the three-column Zebra form on the printer `printer` (an installed page
// printer's exact name; nothing when it is not installed), with [STICKY_LABEL]'s font, column
// edges (Column1Left when not 0, Column2Left and Column3Left when above 0) and multiplier
// (ForcedMultiplier when above 0, else 27). With the graphical-invoice preview option on,
// a preview of the whole quantity's copies; otherwise the whole quantity times the
// multiplier copies are printed. The printer selection is put back afterwards.
void PrintStickyLabels(RegisterContext& context, const std::string& printer, double quantity,
                       const std::vector<std::string>& lines);

} // namespace reg
