// The order prints' services that need no window: the name of a purchase order's PDF copy
// and its exclusive reservation, the report printer matched to a chosen printer, the error of
// an unknown print layout, and the line sort numbers (NEXT_REC_) that order the lines on
// screen and paper.
#pragma once

#include <string>
#include <vector>

#include "platform/time/datetime.h"

namespace platform::data {
class Table;
}
namespace platform::report {
class Report;
}

namespace orderdesk {

// "PO_" + PONUM + ("_" + VENDOR when the vendor is not blank) + "_" + yyyymmdd of `today` +
// "_" + n + ".PDF" in `pdf_dir`, n the first number from 1 for which no such file exists.
// The order number and vendor are trimmed; a character that cannot stand in a file name
// ('/', '\\', NUL) becomes '_'.
std::string POExportFileName(const std::string& pdf_dir, const std::string& ponum, const std::string& vendor,
                             platform::TDateTime today);

// The same name, its file created empty and exclusively so that no other program takes the
// same n (the next free n is taken when one does). platform::FileError when the folder cannot
// be written.
std::string ReservePOExportFile(const std::string& pdf_dir, const std::string& ponum, const std::string& vendor,
                                platform::TDateTime today);

// Writes the report's prepared pages (prepared again when none are kept) as a PDF over the
// reserved file `path`.
void WritePOExportFile(platform::report::Report& report, const std::string& path);

// The first of `report_printers` whose name equals the beginning of `chosen` (compared over
// the report printer name's length); -1 when none does.
int MatchReportPrinter(const std::vector<std::string>& report_printers, const std::string& chosen);

// The refusal of a POFORMAT outside 0 to 3.
std::string UnknownPrintFormatText(int poformat);

// The columns the line grid sorts by from its title row.
bool SortableLineColumn(const std::string& field);

// Sorts the working lines by `field` (CODE, DESC or VEND_CODE; any other answers false and
// changes nothing): each line's text + 0xBA + its bookmark, sorted as text without regard to
// case; NEXT_REC_ becomes twice the position (0, 2, 4, ...) on the working line and on every
// line of `lines` of order `ponum` with the same CODE. Errors end the sort quietly (false).
bool SortWorkingLines(platform::data::Table& working, platform::data::Table& lines, const std::string& ponum,
                      const std::string& field);

// Empties NEXT_REC_ of the working lines from the last one back while it is not empty, then
// goes to the first line with the code that was current.
void ClearWorkingLineSort(platform::data::Table& working);

} // namespace orderdesk
