// Printing services of the register's options: the printer chosen for packing slips, special
// orders and quotations, packing slips (whole or split by item), ticket templates, the group
// total line of the page invoice's line list and the test for an installed Windows printer.
#pragma once

#include <string>
#include <string_view>

namespace reg {

class RegisterContext;
class PageReportPrinter;

// The ticket template merged and printed, in the alternate data directory.
inline constexpr const char* kTicketOutputFile = "TempTicket.prn";
// The item flags that send an item's packing-slip line to a printer.
inline constexpr const char* kPackingSlipPrimaryFlag = "pslip_prim";
inline constexpr const char* kPackingSlipSecondaryFlag = "pslip_sec";
inline constexpr const char* kPackingSlipRemoteFlag = "pslip_rem";
inline constexpr const char* kPackingSlipBarFlag = "pslip_bar";
// The location of item-based printing, and the slot PrinterByLocation gives for it.
inline constexpr int kItemBasedLocation = 4;
inline constexpr int kItemBasedSlot = -1;

// The slot of a print location: 0 primary, 1 secondary, 2 remote, 3 bar, 4 item-based (-1),
// any other location slot 0.
int PrinterByLocation(const RegisterContext& context, int location);
// The slot a report prints on: "packing slip" by the terminal's packing-slip location;
// otherwise a special order (type 3) by its location, a quotation (type 4) by its location,
// any other sale on the current receipt slot when above 0, else the primary slot.
int PrinterForReport(const RegisterContext& context, std::string_view kind);

// The sale's packing slip: on the packing-slip printer as a graphic invoice titled
// "packing slip", or item-based (PrintItemPackingSlips). The page printer is the context's
// unless one is given.
void PrintPackingSlip(RegisterContext& context);
void PrintPackingSlip(RegisterContext& context, PageReportPrinter& printer);
// For the primary, secondary, remote and bar printer in turn, the lines of the items flagged
// for it (BuildPackingSlipTable) as a graphic invoice titled "packing slip plu based".
void PrintItemPackingSlips(RegisterContext& context);
void PrintItemPackingSlips(RegisterContext& context, PageReportPrinter& printer);
// TempInvoice.dbf made anew (its data and index file deleted) with one row for each sale
// line whose item has the flag field set; lines of text tagged "X" or "C", lines tagged "T"
// and lines whose tag holds a "Z" are left out. The number of rows.
int BuildPackingSlipTable(RegisterContext& context, std::string_view flag_field);

// The number of complete bracketed tags a line can hold: the count of "[" or of "]",
// whichever is smaller.
int CountTicketTags(std::string_view line);
// The ticket template's fields filled (as many per line as CountTicketTags gives) for the
// item code, barcode data and sale line, written to TempTicket.prn of the alternate data
// directory, printed on the current receipt printer and deleted; then four line feeds and,
// with the terminal's auto-cutter on, the cut. A print failure is logged as
// "print Except: " and its message.
void PrintTemplateTicket(RegisterContext& context, std::string_view template_path, std::string_view item_code,
                         std::string_view barcode_data, int line_index);

// The page invoice's column totals of a department group set to 0.
void ClearListTotals(RegisterContext& context);
// The group's total line as printed (without its line end): the unit-size layout, the layout
// without prices (a gift receipt) or the plain layout.
std::string ListTotalLineText(const RegisterContext& context);
// That line written to the current printer stream.
void PrintListTotalLine(RegisterContext& context);

} // namespace reg
