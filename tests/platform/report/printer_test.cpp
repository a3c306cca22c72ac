// Tests of the program's printer object over a fake installed-printer list: the start on the
// desktop's default, choosing by name, the keep-and-restore scope, reports sent to the
// current printer (read back from the fake's PDF files) and the printer set-up dialog
// answered by a dialog script. The fake's default printer never changes.
#include "platform/report/printer.h"

#include <QFileInfo>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/report/printer_setup_dialog.h"
#include "platform/report/report.h"
#include "platform/ui/scripted_ui.h"
#include "report_fixture.h"
#include "report_test_support.h"
#include "temp_dir.h"

namespace platform::report {
namespace {

using ui::ModalResult;

const std::vector<std::string> kThreePrinters{"HP LaserJet", "Generic / Text Only", "Zebra LP2844"};

class PrinterTest : public ::testing::Test {
protected:
    PrinterTest()
        : installed(std::make_shared<FakeInstalledPrinters>(kThreePrinters, "HP LaserJet", dir.path())) {}
    ~PrinterTest() override { EXPECT_EQ(installed->default_name(), "HP LaserJet"); }

    // A one-page report of three rows.
    struct SmallReport {
        std::unique_ptr<data::DataSet> rows = reporttest::named_rows({{"Apples", 1.5}, {"Bread", 2.25}});
        Report report{"Small"};
        SmallReport() {
            report.set_data_set(rows.get());
            Band& detail = report.add_band(BandKind::Detail, "Detail");
            detail.height = 20;
            detail.add<DataText>("Name").field = "NAME";
        }
    };
    bool printed_on(const std::string& name) const {
        return QFileInfo::exists(QString::fromStdString(installed->pdf_file(name)));
    }

    testsupport::TempDir dir;
    std::shared_ptr<FakeInstalledPrinters> installed;
};

TEST_F(PrinterTest, StartsOnTheDesktopsDefaultPrinter) {
    TPrinter printer(installed);
    EXPECT_EQ(printer.Printers(), kThreePrinters);
    EXPECT_EQ(printer.PrinterIndex(), -1);
    EXPECT_EQ(printer.PrinterName(), "HP LaserJet");

    // No default marked: the first installed printer; a default no longer installed likewise.
    TPrinter unmarked(std::make_shared<FakeInstalledPrinters>(kThreePrinters, "", dir.path()));
    EXPECT_EQ(unmarked.PrinterName(), "HP LaserJet");
    TPrinter gone(std::make_shared<FakeInstalledPrinters>(kThreePrinters, "Canon", dir.path()));
    EXPECT_EQ(gone.PrinterName(), "HP LaserJet");

    printer.SetPrinterIndex(2);
    EXPECT_EQ(printer.PrinterName(), "Zebra LP2844");
    EXPECT_THROW(printer.SetPrinterIndex(3), ReportError);
    EXPECT_EQ(printer.PrinterIndex(), 2);
    printer.SetPrinterIndex(-1);
    EXPECT_EQ(printer.PrinterName(), "HP LaserJet");
}

struct ChoiceCase {
    const char* name;
    const char* text;
    bool found;
    const char* current; // after choosing, from "Generic / Text Only"
};
void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.name;
}

const ChoiceCase kChoiceCases[] = {
    {"Exact", "Zebra LP2844", true, "Zebra LP2844"},
    {"AnyCase", "zebra lp2844", true, "Zebra LP2844"},
    {"NameOnPort", "zebra lp2844 on USB001", true, "Zebra LP2844"},
    {"NameWithSlashOnPort", "Generic / Text Only on FILE:", true, "Generic / Text Only"},
    {"NotInstalled", "Canon", false, "Generic / Text Only"},
    {"NotInstalledOnPort", "Canon on LPT1:", false, "Generic / Text Only"},
    {"Prefix", "Zebra", false, "Generic / Text Only"},
    {"Empty", "", false, "Generic / Text Only"},
    {"CupsQueue", "cups:Zebra LP2844", true, "Zebra LP2844"},
    {"CupsQueueAnyCaseWithBlanks", " CUPS:zebra lp2844 ", true, "Zebra LP2844"},
    {"CupsQueueNotInstalled", "cups:Canon", false, "Generic / Text Only"},
    {"CupsWithoutQueue", "cups:", false, "Generic / Text Only"},
};

class PrinterChoiceTest : public PrinterTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(PrinterChoiceTest, ChoosesByNameOrLeavesTheChoice) {
    TPrinter printer(installed);
    ASSERT_TRUE(printer.choose("Generic / Text Only"));
    const ChoiceCase& c = GetParam();
    EXPECT_EQ(printer.choose(c.text), c.found);
    EXPECT_EQ(printer.PrinterName(), c.current);
}

INSTANTIATE_TEST_SUITE_P(Names, PrinterChoiceTest, ::testing::ValuesIn(kChoiceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrinterTest, WithNoPrinterInstalledNothingPrintsNowhere) {
    auto none = std::make_shared<FakeInstalledPrinters>(std::vector<std::string>{}, "", dir.path());
    TPrinter printer(none);
    EXPECT_EQ(printer.PrinterName(), "");
    EXPECT_FALSE(printer.choose("HP LaserJet"));
    SmallReport r;
    try {
        r.report.print(printer);
        ADD_FAILURE() << "printed without a printer";
    } catch (const ReportError& e) {
        EXPECT_STREQ(e.what(), "No printer is installed");
    }
}

TEST_F(PrinterTest, AReportWithoutAPrinterNameGoesToTheCurrentPrinter) {
    TPrinter printer(installed);
    ASSERT_TRUE(printer.choose("Zebra LP2844"));
    SmallReport r;
    r.report.print(printer);
    ASSERT_TRUE(printed_on("Zebra LP2844"));
    EXPECT_FALSE(printed_on("HP LaserJet"));
    EXPECT_EQ(report_test::pdf_info(installed->pdf_file("Zebra LP2844")).pages, 1);
    const auto pages = report_test::pdf_page_texts(installed->pdf_file("Zebra LP2844"));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find("Bread"), std::string::npos) << pages[0];

    // A report naming its printer goes there (any case) and leaves the current one alone;
    // a name that is not installed is refused by name.
    r.report.printer.name = "hp laserjet";
    r.report.print(printer);
    EXPECT_EQ(report_test::pdf_info(installed->pdf_file("HP LaserJet")).pages, 1);
    EXPECT_EQ(printer.PrinterName(), "Zebra LP2844");
    r.report.printer.name = "Canon";
    EXPECT_THROW(r.report.print(printer), ReportError);
}

TEST_F(PrinterTest, TheScopePutsTheChoiceBackOnEveryWayOut) {
    TPrinter printer(installed);
    SmallReport r;
    r.report.before_print = [](Report&, bool&) { throw std::runtime_error("paper jam"); };
    try {
        PrinterChoiceScope keep(printer);
        ASSERT_TRUE(printer.choose("Zebra LP2844"));
        r.report.print(printer);
        ADD_FAILURE() << "the print did not throw";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "paper jam");
    }
    EXPECT_EQ(printer.PrinterIndex(), -1); // the desktop's default again, not a copy of its name
    EXPECT_EQ(printer.PrinterName(), "HP LaserJet");

    ASSERT_TRUE(printer.choose("Generic / Text Only"));
    {
        PrinterChoiceScope keep(printer);
        printer.SetPrinterIndex(-1);
    }
    EXPECT_EQ(printer.PrinterName(), "Generic / Text Only");
}

TEST_F(PrinterTest, TheSetUpDialogMakesThePickedPrinterCurrentOnlyOnOk) {
    TPrinter printer(installed);
    TPrinter* first_form = &printer; // two forms handed the one object
    TPrinter* second_form = &printer;
    ui::ScriptedUi scripted;
    scripted.expect_dialog([](QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>("PrinterList");
        EXPECT_NE(list, nullptr);
        if (!list) return ModalResult::Cancel;
        EXPECT_EQ(list->count(), 3);
        EXPECT_EQ(list->currentItem() ? list->currentItem()->text().toStdString() : "", "HP LaserJet");
        list->setCurrentRow(2);
        return ModalResult::OK;
    });
    EXPECT_TRUE(TPrinterSetupDialog(*first_form).Execute(scripted));
    const auto dialogs = scripted.calls_of(ui::CallKind::Dialog);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].caption, "Print Setup");
    EXPECT_EQ(dialogs[0].text, "PrinterSetupDialog");
    EXPECT_EQ(second_form->PrinterName(), "Zebra LP2844");

    scripted.expect_dialog([](QDialog& dialog) {
        dialog.findChild<QListWidget*>("PrinterList")->setCurrentRow(0);
        return ModalResult::Cancel;
    });
    EXPECT_FALSE(TPrinterSetupDialog(printer).Execute(scripted));
    EXPECT_EQ(printer.PrinterName(), "Zebra LP2844");
    EXPECT_EQ(scripted.pending_answers(), 0u);
}

TEST_F(PrinterTest, ReportPrinterSetUpStartsFromTheCurrentPrinterAndKeepsTheCopies) {
    TPrinter printer(installed);
    ASSERT_TRUE(printer.choose("Zebra LP2844"));
    SmallReport r;
    ui::ScriptedUi scripted;
    scripted.expect_dialog([this](QDialog& dialog) {
        QPrinter* target = static_cast<QPrintDialog&>(dialog).printer();
        EXPECT_EQ(target->outputFileName().toStdString(), installed->pdf_file("Zebra LP2844"));
        target->setCopyCount(2);
        return ModalResult::OK;
    });
    EXPECT_TRUE(r.report.printer_setup(scripted, printer));
    EXPECT_EQ(r.report.printer.copies, 2);
    EXPECT_EQ(printer.PrinterName(), "Zebra LP2844");

    scripted.expect_dialog([](QDialog& dialog) {
        static_cast<QPrintDialog&>(dialog).printer()->setCopyCount(5);
        return ModalResult::Cancel;
    });
    EXPECT_FALSE(r.report.printer_setup(scripted, printer));
    EXPECT_EQ(r.report.printer.copies, 2);
}

} // namespace
} // namespace platform::report
