// The page printer the label dialogs print on: one print job on an installed printer, begun,
// ended or aborted by the dialog, with the label canvas its QPainter draws through. A page is
// started only when something is drawn on it, so a page break after the last label leaves
// no blank sheet; the job counts the pages that were drawn on. The QPrinter implementation
// serves the program's printers (CUPS) and the PDF printers of tests alike.
#pragma once

#include <functional>
#include <memory>
#include <string>

class QPrinter;

namespace platform::report {
class TPrinter;
}

namespace bo {

class LabelCanvas;

class LabelPagePrinter {
public:
    virtual ~LabelPagePrinter() = default;

    // Starts the job (its first page waits for the first drawing); platform::Error when the
    // printer refuses it.
    virtual void begin_job() = 0;
    virtual bool printing() const = 0;
    // The canvas of the job (valid while printing).
    virtual LabelCanvas& canvas() = 0;
    // Pages something was drawn on so far.
    virtual int drawn_pages() const = 0;
    // Ends the job: the drawn pages go to the printer.
    virtual void end_job() = 0;
    // Throws the job away.
    virtual void abort_job() = 0;
};

// A job on a QPrinter (owned).
std::unique_ptr<LabelPagePrinter> make_qt_label_page_printer(std::unique_ptr<QPrinter> printer);

// The end of a label dialog's job as it closes: a job with drawn pages is ended; an empty one
// is ended when `end_empty` (the "enddoc" setting), else aborted. Nothing when not printing.
void close_label_job(LabelPagePrinter& job, bool end_empty);
// The label settings file's [Handle_end_print] Terminate is "enddoc" (any case; default
// "abort"): the file `settings_file` of `data_dir`, read through TSysFile.
bool EndPrintSetting(const std::string& data_dir, const std::string& settings_file);

// Makes the installed page printer that a label dialog's printer text names the program's
// current printer: the text as TPrinter::choose takes it, or the queue of a CUPS target
// "cups:QUEUE" (the README's form) by its queue name. False, the choice unchanged, when no
// installed printer has that name.
bool choose_label_printer(platform::report::TPrinter& printer, const std::string& name);

// Opens the page printer of the program's current printer; the seam a test replaces.
using LabelPagePrinterFactory = std::function<std::unique_ptr<LabelPagePrinter>(platform::report::TPrinter&)>;

// The default factory: a QPrinter job on the current printer (TPrinter::open).
LabelPagePrinterFactory qt_label_page_printers();

} // namespace bo
