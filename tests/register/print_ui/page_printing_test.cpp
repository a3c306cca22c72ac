// Tests of the register's page printer as a holder of the program's printer object: the
// context's page printer and the summary window hold the one object, holders over one object
// see one current printer (the set-up dialog answered by a script), the selection keeper puts
// the choice back after a print that throws, and a report prints on the current printer of a
// fake installed-printer list (read back from its PDF file).
#include "register/print/page_printing.h"

#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../../platform/report/report_test_support.h"
#include "../print/summary_fixture.h"
#include "platform/report/preview_window.h"
#include "platform/report/printer.h"
#include "platform/report/printer_setup_dialog.h"
#include "platform/ui/form_driver.h"
#include "register/print/summary_window.h"

namespace {

namespace report = platform::report;
using platform::ui::ModalResult;

class pageprint_Test : public summarytest::SummaryTest {
protected:
    // Three installed printers with the first as the desktop's default. The print output goes to
    // files in the test's own directory, where the tests read it back.
    pageprint_Test()
        : installed(std::make_shared<report::FakeInstalledPrinters>(
              std::vector<std::string>{"HP LaserJet", "Generic / Text Only", "Zebra LP2844"}, "HP LaserJet",
              dir.path())),
          printer(std::make_shared<report::TPrinter>(installed)) {}
    // Runs after each test of this fixture: choosing a printer in the program must leave the
    // desktop's default as it was.
    ~pageprint_Test() override { EXPECT_EQ(installed->default_name(), "HP LaserJet"); }

    // A one-page report of a title label.
    static void one_page(report::Report& r) {
        report::Band& title = r.add_band(report::BandKind::Title, "Title");
        title.height = 40;
        title.add<report::Label>("TitleLabel").caption = "Special order";
    }

    // Must stay declared before the printer, because members are initialized in the order of
    // declaration and the printer is built from this list.
    std::shared_ptr<report::FakeInstalledPrinters> installed;
    std::shared_ptr<report::TPrinter> printer;
};

TEST_F(pageprint_Test, TheContextsPagePrinterAndTheSummaryWindowHoldTheOneProgramPrinter) {
    // The context starts without a page printer, so the next call has to make one on demand.
    // Without this check the test could pass on an object that a fixture had put there.
    ASSERT_FALSE(context.PageReports);
    const std::shared_ptr<report::TPrinter> held = reg::page_report_printer(context).ProgramPrinter();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(reg::program_printer(context), held);
    reg::TFormSummary summary(context);
    EXPECT_EQ(summary.PagePrinter->ProgramPrinter(), held);
}

TEST_F(pageprint_Test, HoldersOfOneObjectShareTheCurrentPrinterChosenInTheSetUpDialog) {
    context.PageReports = reg::make_page_report_printer(printer);
    // A second holder over the same object, not stored in the context. It keeps no choice of its
    // own, so what one holder selects the other reports.
    const std::unique_ptr<reg::PageReportPrinter> other_form = reg::make_page_report_printer(printer);
    reg::PageReportPrinter& first_form = reg::page_report_printer(context);
    EXPECT_EQ(first_form.InstalledPrinters(), printer->Printers());
    EXPECT_EQ(first_form.SelectedPrinter(), ""); // the desktop's default
    EXPECT_TRUE(reg::IsInstalledPrinter(first_form, "Zebra LP2844"));
    // Names are compared with regard to case.
    EXPECT_FALSE(reg::IsInstalledPrinter(first_form, "zebra lp2844"));

    // The script is queued before the dialog is opened, since Execute runs the dialog to its end
    // and needs the answer ready.
    fx.ui.expect_dialog([](QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>("PrinterList");
        EXPECT_NE(list, nullptr);
        // The ASSERT macros return without a value and so cannot be used in a function that
        // returns a ModalResult. The null case is therefore checked by EXPECT and left by hand.
        if (!list) return ModalResult::Cancel;
        const auto found = list->findItems("Zebra LP2844", Qt::MatchExactly);
        EXPECT_EQ(found.size(), 1);
        if (!found.isEmpty()) list->setCurrentItem(found.front());
        return ModalResult::OK;
    });
    EXPECT_TRUE(report::TPrinterSetupDialog(*printer).Execute(fx.ui));
    EXPECT_EQ(first_form.SelectedPrinter(), "Zebra LP2844");
    EXPECT_EQ(other_form->SelectedPrinter(), "Zebra LP2844");

    fx.ui.expect_dialog([](QDialog& dialog) {
        // Moves the list to another row and then cancels, so the check below shows that a row
        // takes effect only with OK.
        dialog.findChild<QListWidget*>("PrinterList")->setCurrentRow(0);
        return ModalResult::Cancel;
    });
    EXPECT_FALSE(report::TPrinterSetupDialog(*printer).Execute(fx.ui));
    EXPECT_EQ(other_form->SelectedPrinter(), "Zebra LP2844");

    // Called on one holder and read through the other. The selected name becomes empty, while the
    // printer object itself still resolves to the default, "HP LaserJet".
    other_form->SelectDefaultPrinter();
    EXPECT_EQ(first_form.SelectedPrinter(), "");
    EXPECT_EQ(printer->PrinterName(), "HP LaserJet");
}

TEST_F(pageprint_Test, TheKeeperPutsTheChoiceBackAfterAPrintThatThrows) {
    context.PageReports = reg::make_page_report_printer(printer);
    reg::PageReportPrinter& pages = reg::page_report_printer(context);
    report::Report r("Label");
    one_page(r);
    // The exception starts inside Print, after the other printer has been selected, which is the
    // moment when a choice could be left behind.
    r.before_print = [](report::Report&, bool&) { throw std::runtime_error("label stock out"); };
    try {
        // The keeper lives in the try block, so unwinding destroys it before the handler runs. By
        // the time the handler is entered the earlier selection is already back.
        reg::PrinterSelectionKeeper keep(pages);
        pages.SelectPrinter("Zebra LP2844");
        pages.Print(r);
        ADD_FAILURE() << "the print did not throw";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "label stock out");
    }
    EXPECT_EQ(pages.SelectedPrinter(), "");
    // An index of -1 goes with the empty name: no printer is chosen and the default applies.
    EXPECT_EQ(printer->PrinterIndex(), -1);

    // The part " on FILE:" is not kept: the name reads back as "Generic / Text Only".
    pages.SelectPrinter("Generic / Text Only on FILE:");
    {
        // The reverse of the first case: here a named printer was chosen before and the default is
        // selected inside the block. The keeper must bring back the name, also when the block ends
        // normally.
        reg::PrinterSelectionKeeper keep(pages);
        pages.SelectDefaultPrinter();
    }
    EXPECT_EQ(pages.SelectedPrinter(), "Generic / Text Only");
}

TEST_F(pageprint_Test, AReportPrintsOnTheCurrentPrinterWithItsCopies) {
    context.PageReports = reg::make_page_report_printer(printer);
    reg::PageReportPrinter& pages = reg::page_report_printer(context);
    ASSERT_TRUE(printer->choose("Zebra LP2844"));
    report::Report r("Label");
    one_page(r);
    r.printer.name = "HP LaserJet"; // the holder prints on its selection, as before
    // One page with two copies must give a file of two pages, each with the title text.
    r.printer.copies = 2;
    pages.Print(r);
    const std::string pdf = installed->pdf_file("Zebra LP2844");
    EXPECT_EQ(report_test::pdf_info(pdf).pages, 2); // a PDF printer makes no copies itself
    const auto texts = report_test::pdf_page_texts(pdf);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find("Special order"), std::string::npos) << texts[0];
    // Print may not leave the report's own copy count changed, or a second print of the same
    // report would come out with another number.
    EXPECT_EQ(r.printer.copies, 2);

    // With no printer installed the print fails instead of printing nowhere.
    auto none = std::make_shared<report::TPrinter>(
        std::make_shared<report::FakeInstalledPrinters>(std::vector<std::string>{}, "", dir.path()));
    // This holder is built over a list with no names and an empty default, so there is nothing to
    // fall back on. The report is the one that printed above, which leaves the missing printer as
    // the only difference.
    const std::unique_ptr<reg::PageReportPrinter> empty = reg::make_page_report_printer(none);
    try {
        empty->Print(r);
        ADD_FAILURE() << "printed without a printer";
    } catch (const report::ReportError& e) {
        EXPECT_STREQ(e.what(), "No printer is installed");
    }
}

TEST_F(pageprint_Test, ThePreviewsPrintStartsFromTheCurrentPrinter) {
    platform::ui::ScopedUi scoped(fx.ui);
    context.PageReports = reg::make_page_report_printer(printer);
    reg::PageReportPrinter& pages = reg::page_report_printer(context);
    ASSERT_TRUE(printer->choose("Zebra LP2844"));
    report::Report r("Label");
    one_page(r);
    // Two dialogs are nested here. The outer script answers the preview, and the print dialog
    // opens while the preview is still running, so its script is queued inside the outer one, just
    // before the click that opens it.
    fx.ui.expect_dialog([&](QDialog& dialog) {
        auto* window = dynamic_cast<report::ReportPreviewWindow*>(&dialog);
        EXPECT_NE(window, nullptr);
        if (!window) return ModalResult::Cancel;
        // The window holds a plain pointer to the shared object, so it sees the same current
        // printer as the page printer does.
        EXPECT_EQ(window->Printer, printer.get());
        fx.ui.expect_dialog([&](QDialog& print) {
            const QPrinter* target = static_cast<QPrintDialog&>(print).printer();
            // Checked before the dialog is accepted: the target already points to the file of the
            // chosen printer, without a choice made in the dialog.
            EXPECT_EQ(target->outputFileName().toStdString(), installed->pdf_file("Zebra LP2844"));
            return ModalResult::OK;
        });
        platform::ui::click(*window->printButton);
        return ModalResult::OK;
    });
    pages.Preview(r, fx.ui);
    // No answer left over means that both dialogs did open. Without this check the expectations
    // inside the scripts could be skipped unnoticed.
    EXPECT_EQ(fx.ui.pending_answers(), 0u);
    EXPECT_EQ(report_test::pdf_info(installed->pdf_file("Zebra LP2844")).pages, 1);
    EXPECT_EQ(pages.SelectedPrinter(), "Zebra LP2844");
}

} // namespace
