// Kitchen copies on printer slots: the new items of the sale merged by item code on the remote
// printer (print_kitchen_copy), or sorted by the print location the item file gives each item,
// one ticket per printer (print_remote_by_location); the double-width colour line and the code
// template (an item's barcode) they print; and the choice between them that the receipt, the
// hold of a sale and a saved special order make.
//
// What is new: lines after the sale's last send marker (a line of kind 4 to 8 whose tag begins
// with "S") that are not yet sent. A line's sent mark is byte 139 ("senior2"); the location
// print sets it on every line it takes, print_kitchen_copy only for the Quillan edition.
// Lines voided after they were sent (context.Sale.voidedLines) print as voids, and the list is
// cleared once printed.
//
// Print locations (the item's location field): 0 slot 0, 1 the primary, 2 the secondary,
// 3 the remote, 4 the fourth printer, any other value the remote printer; "default_loc" as the
// field name sends every item to location 3.
#pragma once

#include <cstdio>
#include <string_view>

namespace reg {

class RegisterContext;

inline constexpr const char* kDefaultLocationField = "default_loc";
inline constexpr const char* kSaleLocationField = "SaPrintLoc";
inline constexpr const char* kSpecialOrderLocationField = "SoPrintLoc";

// On the remote slot: logs "print kitchen copy START" (and "print kitchen copy LP" per item
// line). With the terminal's kitchen_video on the sale goes to SendToKitchen instead. Nothing is
// printed when no new line has a quantity and no void is pending. Otherwise the remote header and
// a CR/LF; with remote_details each new item once, its quantities added up by code:
// "%-3.0f %-*.*s" double width (remote_details_dw, at the double-width line width) or in 39
// columns and two CR/LF, followed for [remote_printer] directive "bixolon" by the lines
// "bcodebegin", the code and "bcodeend", for "epson" by the code through BARCODE.PRN; then, for
// the Quillan edition, a CR/LF and each void ("***Void***" and the line with its quantity
// negated); then feed and cut. 0.
int print_kitchen_copy(RegisterContext& context);

// One ticket per printer slot of the new items' locations (by the item field named), in the
// order the slots are first used by new items and then by the voids. Each: the remote header,
// a CR/LF, with remote_details its lines ("MOD" and "MMO" lines go with their item, the item's
// PLU_DESC replaces the description, modifiers and memo lines indented, the FOR_HERE and TO_GO
// texts left out), the voids of its location, the receipt barcode (BARCODE.PRN) and feed and
// cut. A slot with nothing new and no void of its own gets no ticket; the next slot is printed
// all the same. A failure shows the slot number, ": " and the error and ends the print; the void
// list is cleared after the last slot.
void print_remote_by_location(RegisterContext& context, std::string_view location_field);

// One double-width line in the second colour: on slot 0 the text in 40 columns and CR/LF; on
// another slot codes 2, 5 and 16, the text in the double-width line width, codes 17 and 6,
// CR/LF and, with the receipt printer's casual_init, the pitch set-up. 0.
int print_double_width_colour_line(RegisterContext& context, std::string_view text);

// The code template (found with data_path) written to the stream with its line ends, "[LENGTH]"
// and "[DATA]" giving the code. 0, or -1 when the template is missing or cannot be read.
int print_code_template(RegisterContext& context, std::FILE* stream, std::string_view template_name,
                        std::string_view code);

// TForm1::SaleHasRemoteItems on the register's own item file (its record layer): some line
// of the sale is an item that is on file and not marked noremote (remote_items.h).
bool RemotePrintNeeded(RegisterContext& context);

// The kitchen copies of a finished or held sale by the terminal's remote_printer: buffered (1)
// print_kitchen_copy when RemotePrintNeeded; buffered-2 (4)
// print_remote_by_location by "SaPrintLoc" when the item file has that field; other types nothing.
void PrintKitchenCopies(RegisterContext& context);

// The kitchen copy of a saved special order: by "default_loc" for the Quillan edition, by
// "SoPrintLoc" when the item file has it, else print_kitchen_copy.
void PrintSpecialOrderKitchenCopy(RegisterContext& context);

} // namespace reg
