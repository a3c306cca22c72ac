// The program's printer object and its installed-printer lists (see printer.h).
#include "platform/report/printer.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QString>

#include <algorithm>
#include <cctype>

#include "platform/report/report.h"
#include "platform/text/strings.h"

namespace platform::report {

namespace {

class SystemPrinters final : public InstalledPrinters {
public:
    std::vector<std::string> names() override {
        std::vector<std::string> out;
        for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
            out.push_back(info.printerName().toStdString());
        return out;
    }
    std::string default_name() override { return QPrinterInfo::defaultPrinterName().toStdString(); }
    std::unique_ptr<QPrinter> open(const std::string& name) override {
        const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(name));
        if (info.isNull()) throw ReportError("Printer '" + name + "' is not installed");
        return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
};

ReportError no_printer_number(int index, std::size_t installed) {
    return ReportError("Printer number " + std::to_string(index) + " is not installed (" +
                       std::to_string(installed) + " printers are installed, numbered from 0)");
}

} // namespace

std::shared_ptr<InstalledPrinters> make_system_printers() {
    return std::make_shared<SystemPrinters>();
}

FakeInstalledPrinters::FakeInstalledPrinters(std::vector<std::string> names, std::string default_name,
                                             std::string pdf_directory)
    : names_(std::move(names)), default_(std::move(default_name)), directory_(std::move(pdf_directory)) {}

std::string FakeInstalledPrinters::pdf_file(std::string_view name) const {
    std::string file;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        file += (std::isalnum(u) || c == ' ' || c == '-' || c == '.') ? c : '_';
    }
    return directory_ + "/" + file + ".pdf";
}

std::unique_ptr<QPrinter> FakeInstalledPrinters::open(const std::string& name) {
    if (std::find(names_.begin(), names_.end(), name) == names_.end())
        throw ReportError("Printer '" + name + "' is not installed");
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(pdf_file(name)));
    return printer;
}

TPrinter::TPrinter(std::shared_ptr<InstalledPrinters> installed) : installed_(std::move(installed)) {}

std::vector<std::string> TPrinter::Printers() const {
    return installed_->names();
}

int TPrinter::PrinterIndex() const {
    if (chosen_.empty()) return -1;
    const std::vector<std::string> names = Printers();
    const auto at = std::find(names.begin(), names.end(), chosen_);
    return at == names.end() ? -1 : static_cast<int>(at - names.begin());
}

void TPrinter::SetPrinterIndex(int index) {
    if (index == -1) {
        chosen_.clear();
        return;
    }
    const std::vector<std::string> names = Printers();
    if (index < 0 || index >= static_cast<int>(names.size())) throw no_printer_number(index, names.size());
    chosen_ = names[static_cast<std::size_t>(index)];
}

std::string TPrinter::PrinterName() const {
    const std::vector<std::string> names = Printers();
    if (names.empty()) return {};
    if (PrinterIndex() >= 0) return chosen_;
    const std::string fallback = installed_->default_name();
    if (!fallback.empty() && std::find(names.begin(), names.end(), fallback) != names.end()) return fallback;
    return names.front();
}

std::string page_printer_name(std::string_view setting) {
    std::string name = trim(setting);
    if (name.size() >= 5 && same_text(std::string_view(name).substr(0, 5), "cups:"))
        name = trim(name.substr(5));
    return name;
}

std::optional<std::size_t> TPrinter::find(std::string_view setting) const {
    const std::string wanted = page_printer_name(setting);
    const std::string_view name = wanted;
    if (name.empty()) return std::nullopt;
    const std::vector<std::string> names = Printers();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return i;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (same_text(names[i], name)) return i;
    return std::nullopt;
}

bool TPrinter::choose(std::string_view name) {
    std::optional<std::size_t> at = find(name);
    if (!at) {
        const std::size_t on = name.find(" on ");
        if (on != std::string_view::npos) at = find(name.substr(0, on));
    }
    if (!at) return false;
    chosen_ = Printers()[*at];
    return true;
}

std::unique_ptr<QPrinter> TPrinter::open(int copies) const {
    const std::string name = PrinterName();
    if (name.empty()) throw ReportError("No printer is installed");
    std::unique_ptr<QPrinter> printer = installed_->open(name);
    printer->setCopyCount(std::max(1, copies));
    return printer;
}

std::unique_ptr<QPrinter> TPrinter::open(const PrinterChoice& choice) const {
    std::string name;
    if (!choice.name.empty()) {
        const std::optional<std::size_t> at = find(choice.name);
        if (!at) throw ReportError("Printer '" + choice.name + "' is not installed");
        name = Printers()[*at];
    } else if (choice.index >= 0) {
        const std::vector<std::string> names = Printers();
        if (names.empty()) throw ReportError("No printer is installed");
        if (choice.index >= static_cast<int>(names.size()))
            throw no_printer_number(choice.index, names.size());
        name = names[static_cast<std::size_t>(choice.index)];
    } else {
        return open(choice.copies);
    }
    std::unique_ptr<QPrinter> printer = installed_->open(name);
    printer->setCopyCount(std::max(1, choice.copies));
    return printer;
}

PrinterChoiceScope::PrinterChoiceScope(TPrinter& printer)
    : printer_(printer), index_(printer.PrinterIndex()), name_(index_ >= 0 ? printer.PrinterName() : "") {}

PrinterChoiceScope::~PrinterChoiceScope() {
    try {
        if (index_ < 0)
            printer_.SetPrinterIndex(-1);
        else if (!printer_.choose(name_))
            printer_.SetPrinterIndex(-1); // the kept printer is gone: the desktop's default
    } catch (...) {
        // The choice stays as the scope left it.
    }
}

} // namespace platform::report
