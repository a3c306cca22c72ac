// The program's printer object (the class library's TPrinter): the installed printers, the
// current one (the desktop's default until the program chooses another), choosing by name,
// a scope that puts the choice back, and page output on the current printer. One per running
// program, owned by its context and handed to whatever prints; the desktop's default printer
// is only read, never changed.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QPrinter;

namespace platform::report {

struct PrinterChoice;

// The printers a TPrinter chooses from.
class InstalledPrinters {
public:
    virtual ~InstalledPrinters() = default;
    // Names in the system's order.
    virtual std::vector<std::string> names() = 0;
    // The desktop's default printer; empty when none is marked.
    virtual std::string default_name() = 0;
    // A page printer on the installed printer `name` (one of names()).
    virtual std::unique_ptr<QPrinter> open(const std::string& name) = 0;
};

// The system's printers through Qt (CUPS).
std::shared_ptr<InstalledPrinters> make_system_printers();

// Printers for tests: the names and the default the test gives; each printer's pages go to
// a PDF file of its own in a directory (pdf_file), replaced by every print.
class FakeInstalledPrinters final : public InstalledPrinters {
public:
    FakeInstalledPrinters(std::vector<std::string> names, std::string default_name,
                          std::string pdf_directory);
    std::vector<std::string> names() override { return names_; }
    std::string default_name() override { return default_; }
    std::unique_ptr<QPrinter> open(const std::string& name) override;
    // The PDF file of printer `name`: its name with every character but letters, digits,
    // blanks, '-' and '.' as '_', plus ".pdf".
    std::string pdf_file(std::string_view name) const;

private:
    std::vector<std::string> names_;
    std::string default_;
    std::string directory_;
};

// The installed printer that a printer setting names: the setting trimmed, and for the
// "cups:QUEUE" form (the prefix in any case) the queue's name.
std::string page_printer_name(std::string_view setting);

class TPrinter {
public:
    explicit TPrinter(std::shared_ptr<InstalledPrinters> installed = make_system_printers());
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    std::vector<std::string> Printers() const;
    // The current printer's position in Printers(); -1 for the desktop's default printer.
    int PrinterIndex() const;
    // -1: the desktop's default again; ReportError when no printer has that position.
    void SetPrinterIndex(int index);
    // The current printer's name: the chosen one, else the desktop's default (the first
    // installed printer when none is marked); empty when no printer is installed.
    std::string PrinterName() const;

    // Makes the installed printer of that name current: the exact name, else the name without
    // regard to case, else the same for the part before " on " of a "<name> on <port>" text;
    // "cups:QUEUE" names the printer QUEUE.
    // No match answers false and leaves the choice as it was.
    bool choose(std::string_view name);

    // A page printer on the current printer with the copies; ReportError "No printer is
    // installed" when there is none.
    std::unique_ptr<QPrinter> open(int copies = 1) const;
    // A page printer for a report's choice: a named printer (exact, any case, "cups:QUEUE"
    // for QUEUE), else the one
    // at the index, else the current printer. The choice of this object is not changed.
    std::unique_ptr<QPrinter> open(const PrinterChoice& choice) const;

    InstalledPrinters& installed() const { return *installed_; }

private:
    std::optional<std::size_t> find(std::string_view name) const;

    std::shared_ptr<InstalledPrinters> installed_;
    std::string chosen_; // empty: the desktop's default
};

// Keeps a printer's choice and puts it back on every way out of the scope (an exception
// included); an error while putting it back is ignored.
class PrinterChoiceScope {
public:
    explicit PrinterChoiceScope(TPrinter& printer);
    ~PrinterChoiceScope();
    PrinterChoiceScope(const PrinterChoiceScope&) = delete;
    PrinterChoiceScope& operator=(const PrinterChoiceScope&) = delete;

private:
    TPrinter& printer_;
    int index_;
    std::string name_;
};

} // namespace platform::report
