// A page printer for tests: it keeps every report it was asked to print, prepared, with the
// printer that was selected for it, among a fixed list of installed printers.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/report/report.h"
#include "register/print/summary_page_report.h"

namespace testsupport {

class RecordingPagePrinter : public reg::PageReportPrinter {
public:
    struct Job {
        std::string printer;
        std::shared_ptr<const platform::report::PreparedReport> pages;
    };

    RecordingPagePrinter(std::vector<std::string> installed_printers, std::string selected_printer)
        : installed(std::move(installed_printers)), selected(std::move(selected_printer)) {}

    std::vector<std::string> installed;
    std::string selected;
    std::vector<Job> jobs;

    std::vector<std::string> InstalledPrinters() override { return installed; }
    void SelectPrinter(std::string_view name) override { selected = std::string(name); }
    std::string SelectedPrinter() const override { return selected; }
    void Print(platform::report::Report& r) override { jobs.push_back({selected, r.prepare()}); }
    void SelectDefaultPrinter() override { selected.clear(); }
};

} // namespace testsupport
