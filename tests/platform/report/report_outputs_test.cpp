// End-to-end tests of a report's page outputs: a small report (a title label and three
// detail rows over in-memory rows) prepared and sent to PDF, a printer, the printer set-up
// dialog and the preview; a report without pages produces none of them.
#include <QFileInfo>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

#include <gtest/gtest.h>

#include "platform/report/preview.h"
#include "platform/report/preview_window.h"
#include "platform/report/report.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "report_fixture.h"
#include "report_test_support.h"
#include "temp_dir.h"

namespace platform::report {
namespace {

using ui::ModalResult;

struct OutputsReport {
    std::unique_ptr<data::DataSet> rows =
        reporttest::named_rows({{"Apples", 1.5}, {"Bread", 2.25}, {"Cheese", 7}});
    Report report{"DailySales"};

    OutputsReport() {
        report.title = "Daily Sales";
        report.set_data_set(rows.get());
        Band& title = report.add_band(BandKind::Title, "Title");
        title.height = 40;
        title.add<Label>("TitleLabel").caption = "Daily Sales Report";
        Band& detail = report.add_band(BandKind::Detail, "Detail");
        detail.height = 20;
        detail.add<DataText>("Name").field = "NAME";
    }
    // No pages at all: the report's before-print handler cancels it.
    void cancel() {
        report.before_print = [](Report&, bool& print) { print = false; };
    }
};

// The one page's text holds the title and the rows in order.
void outputs_expect_page_text(const std::string& text) {
    std::size_t at = 0;
    for (const char* expected : {"Daily Sales Report", "Apples", "Bread", "Cheese"}) {
        const std::size_t found = text.find(expected, at);
        EXPECT_NE(found, std::string::npos) << expected << " missing or out of order in:\n" << text;
        if (found != std::string::npos) at = found;
    }
}

class OutputsRegistryGuard {
public:
    ~OutputsRegistryGuard() { register_preview_interface(nullptr); }
};

class OutputsPreviewRecorder final : public PreviewInterface {
public:
    ui::Form* Show(std::shared_ptr<const PreparedReport> p) override {
        shown.push_back(std::move(p));
        return nullptr;
    }
    ModalResult ShowModal(std::shared_ptr<const PreparedReport> p, ui::UiService&) override {
        modal.push_back(std::move(p));
        return ModalResult::OK;
    }
    std::vector<std::shared_ptr<const PreparedReport>> shown, modal;
};

TEST(ReportOutputsTest, ExportPdfWritesThePreparedPages) {
    testsupport::TempDir dir;
    OutputsReport r;
    r.report.export_pdf(dir.file("daily.pdf"));
    const report_test::PdfInfo info = report_test::pdf_info(dir.file("daily.pdf"));
    EXPECT_EQ(info.pages, 1);
    EXPECT_EQ(info.title, "Daily Sales");
    const auto pages = report_test::pdf_page_texts(dir.file("daily.pdf"));
    ASSERT_EQ(pages.size(), 1u);
    outputs_expect_page_text(pages[0]);

    EXPECT_THROW(r.report.export_pdf(dir.file("missing/daily.pdf")), ReportError);

    r.cancel();
    r.report.export_pdf(dir.file("none.pdf"));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(dir.file("none.pdf"))));
}

TEST(ReportOutputsTest, PrintsOnTheGivenPrinterOrNamesTheMissingOne) {
    testsupport::TempDir dir;
    OutputsReport r;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(dir.file("printed.pdf")));
    r.report.print_on(printer);
    EXPECT_EQ(report_test::pdf_info(dir.file("printed.pdf")).pages, 1);
    const auto pages = report_test::pdf_page_texts(dir.file("printed.pdf"));
    ASSERT_EQ(pages.size(), 1u);
    outputs_expect_page_text(pages[0]);

    r.report.printer.name = "Office Printer That Is Not There";
    try {
        r.report.print();
        ADD_FAILURE() << "printed on a printer that is not installed";
    } catch (const ReportError& e) {
        EXPECT_STREQ(e.what(), "Printer 'Office Printer That Is Not There' is not installed");
    }

    r.cancel();
    QPrinter none(QPrinter::HighResolution);
    none.setOutputFormat(QPrinter::PdfFormat);
    none.setOutputFileName(QString::fromStdString(dir.file("none.pdf")));
    r.report.print_on(none);
    r.report.print(); // no pages: the missing printer is not even looked for
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(dir.file("none.pdf"))));
}

TEST(ReportOutputsTest, PrinterSetUpKeepsTheChoiceOnlyWhenConfirmed) {
    OutputsReport r;
    ui::ScriptedUi scripted;
    scripted.expect_dialog([](QDialog& dialog) {
        auto* print = dynamic_cast<QPrintDialog*>(&dialog);
        EXPECT_NE(print, nullptr);
        if (!print) return ModalResult::Cancel;
        print->printer()->setCopyCount(3);
        return ModalResult::OK;
    });
    EXPECT_TRUE(r.report.printer_setup(scripted));
    EXPECT_EQ(r.report.printer.copies, 3);
    EXPECT_EQ(scripted.calls_of(ui::CallKind::Dialog).at(0).text, "PrinterSetupDialog");

    scripted.expect_dialog([](QDialog& dialog) {
        static_cast<QPrintDialog&>(dialog).printer()->setCopyCount(7);
        return ModalResult::Cancel;
    });
    EXPECT_FALSE(r.report.printer_setup(scripted));
    EXPECT_EQ(r.report.printer.copies, 3);
}

TEST(ReportOutputsTest, PreviewShowsThePreparedPagesInTheRegisteredWindow) {
    OutputsRegistryGuard guard;
    OutputsReport r;

    // The kit's own window.
    QPointer<ui::Form> window = r.report.preview();
    ASSERT_FALSE(window.isNull());
    auto* kit = dynamic_cast<ReportPreviewWindow*>(window.data());
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(kit->Caption(), "Daily Sales");
    EXPECT_EQ(ui::shown_text(*kit->statusLabel), "Page 1 of 1");
    EXPECT_EQ(kit->pages(), r.report.prepared());
    kit->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());

    // A registered window, shown and modal.
    auto recorder = std::make_shared<OutputsPreviewRecorder>();
    register_preview_interface(recorder);
    ui::ScriptedUi scripted;
    EXPECT_EQ(r.report.preview(), nullptr);
    EXPECT_EQ(r.report.preview_modal(scripted), ModalResult::OK);
    ASSERT_EQ(recorder->shown.size(), 1u);
    ASSERT_EQ(recorder->modal.size(), 1u);
    EXPECT_EQ(reporttest::texts_of(*recorder->shown[0]),
              (std::vector<std::string>{"Daily Sales Report", "Apples", "Bread", "Cheese"}));
    EXPECT_EQ(recorder->modal[0], r.report.prepared());

    // No pages: no window.
    r.cancel();
    EXPECT_EQ(r.report.preview(), nullptr);
    EXPECT_EQ(r.report.preview_modal(scripted), ModalResult::None);
    EXPECT_EQ(recorder->shown.size(), 1u);
    EXPECT_EQ(recorder->modal.size(), 1u);
}

} // namespace
} // namespace platform::report
