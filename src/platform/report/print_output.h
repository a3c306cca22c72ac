// Printing prepared pages on a QPrinter: choosing the installed printer a report names, and
// drawing a range of pages on it in full-page mode.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/report/page_image.h"

class QPrinter;

namespace platform::report {

struct PrinterChoice;

// The printer of a choice: the installed printer of that name (exact, any case), else (no
// name) the one at that index of installed_printer_names(), else the default printer (the
// first installed one when none is marked default); its copy count set from the choice.
// ReportError "Printer 'NAME' is not installed", "Printer number N is not installed (...)"
// or "No printer is installed".
std::unique_ptr<QPrinter> make_printer(const PrinterChoice& choice);

// Names of the installed printers, in the system's order.
std::vector<std::string> installed_printer_names();

// Prints pages from_page..to_page (1-based; to_page 0 = the last; out-of-range ends are
// clamped, an empty range prints nothing) in one job: full-page mode, the paper and
// orientation of the set-up. Copies follow the printer's copy count; when the printer cannot
// make copies itself they are printed here (collated or not, as the printer says).
// ReportError naming the printer (or the output file) when the job cannot start.
void print_pages(const PreparedReport& report, QPrinter& printer, int from_page = 1, int to_page = 0);

} // namespace platform::report
