// Tests of the purchase-order label printing dialog, driven offscreen with the scripted UI
// over real tables and the test printers (their pages go to PDF files, their jobs are
// recorded): the settings it reads and keeps, the lines and label counts of the walk into a
// text file, driver mode on a printer and in the preview, and the failures it reports.
#include "orderdesk/helpers/forms/label_printing_dlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "backoffice/labels/driver_label_printer.h"
#include "backoffice/labels/label_preview.h"
#include "order_label_fixture.h"
#include "orderdesk/helpers/forms/label_field_values.h"
#include "platform/core/error.h"
#include "platform/data/dataset.h"
#include "platform/fs/files.h"
#include "platform/io/raw_output.h"
#include "platform/report/printer.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"
#include "recording_label_page_printer.h"

namespace orderdesk {
namespace {

using platform::ui::CallKind;
using platform::ui::ModalResult;

// A printer that refuses every job.
class RefusingPagePrinter final : public bo::LabelPagePrinter {
public:
    // Fails at the start of a job, before a label can be drawn; the message must reach the user
    // through the dialog.
    void begin_job() override { throw platform::Error("the printer is offline"); }
    bool printing() const override { return false; }
    // A reference has to be returned and there is no canvas to refer to, so a call without a job
    // throws as well.
    bo::LabelCanvas& canvas() override { throw platform::Error("no job"); }
    int drawn_pages() const override { return 0; }
    // Ending or aborting does nothing, so that clearing up after the refused job raises no second
    // error.
    void end_job() override {}
    void abort_job() override {}
};

// Base of the dialog tests: an order of three lines, text and sheet label layouts, and fake
// printers. A test writes the settings file, then calls run, which builds the dialog, plays the
// user and lets the dialog go out of scope. Labels, errors, printer jobs and saved settings are
// checked afterwards through the members and helpers.
class LabelDialogTest : public orderdesk_test::OrderLabelTest {
protected:
    // The item table must exist before its rows are added, and all rows are written before run
    // opens the tables.
    void SetUp() override {
        OrderLabelTest::SetUp();
        make_items();
        write_store();
        for (const char* code : {"A1", "B2", "C3"})
            add("PLU.DBF", {{"CODE", code}, {"PLU_NUM", std::string("N") + code}, {"DESC", "Widget"}});
        add("PORDERS.DBF", {{"PONUM", "PO-1"}, {"STATUS", "1"}});
        // A1 is the one line with a received quantity and has neither change flag, so it alone is
        // labelled by received quantity and it is left out of the changed lines.
        add("PDETAILS.DBF", {{"PONUM", "PO-1"},
                             {"CODE", "A1"},
                             {"ORDERED", "3"},
                             {"RECEIVED", "5"},
                             {"UNP_RCPT", "1"},
                             {"LABELTYPE", "1"}});
        // B2 carries the price flag and C3 the cost flag. Their half quantities show how a count
        // is rounded.
        add("PDETAILS.DBF", {{"PONUM", "PO-1"},
                             {"CODE", "B2"},
                             {"ORDERED", "1"},
                             {"UNP_RCPT", "2.5"},
                             {"PRICECHANG", "T"},
                             {"LABELTYPE", "2"}});
        add("PDETAILS.DBF", {{"PONUM", "PO-1"},
                             {"CODE", "C3"},
                             {"ORDERED", "2"},
                             {"UNP_RCPT", "3.5"},
                             {"COSTCHANGE", "T"},
                             {"LABELTYPE", "2"}});
        // Text labels: the code and the count; sheet labels: two columns, three rows.
        testsupport::write_text_file(dir.file("TEXT.PT1"), "L:[PRODCODE] Q=[QTY]\n");
        testsupport::write_text_file(dir.file("TEXT2.PT1"), "L:[PRODCODE] Q=[QTY]\n");
        testsupport::write_text_file(dir.file("SHEET.PT0"), ";;H 0,300,3,0\n;;W 0,300,2,0\n");
        testsupport::write_text_file(dir.file("SHEET.PT1"), "A 10,10,0,10,-,-,1,\"ITEM [PLUNUM]\"\n");
        target = dir.file("labels.prn");
        install_printers({"Laser", "Label1"});
    }

    // Rewrites the whole file, so no key of an earlier step survives. The type keys count from 1
    // but the C2 key holds the list index from 0: C2=2 chooses LabelType3, the sheet label.
    void write_settings(const std::string& extra) {
        testsupport::write_text_file(dir.file("QPOSBAR.INI"), "[QPOSBAR]\r\nLabelTypeCount=3\r\n"
                                                              "LabelType1=TEXT,Text Label\r\n"
                                                              "LabelType2=TEXT2,Shelf Label\r\n"
                                                              "LabelType3=SHEET,Sheet Label\r\n" +
                                                                  extra);
    }
    // Text output into the plain file.
    void write_text_settings(const std::string& extra = "") {
        // In text mode the PRINTER key holds the output target, here a file path. The extra keys
        // follow in the same section.
        write_settings("TEXTOUTPUT=1\r\nPRINTER=" + target + "\r\n" + extra);
    }

    void install_printers(std::vector<std::string> names) {
        // Laser is the default printer in every set. Passing an empty list of names stands for a
        // machine without printers.
        installed = std::make_shared<platform::report::FakeInstalledPrinters>(names, "Laser", dir.path());
        printer = std::make_unique<platform::report::TPrinter>(installed);
    }

    // Runs the dialog over order PO-1: `script` sets the controls (the dialog not yet
    // shown), then OK is clicked (or the key pressed when alt_x).
    ModalResult run(const std::function<void(TOKLabelPrintingDlg&)>& script, bool alt_x = false,
                    bool item_selection = true) {
        // Opened anew for each run, since a test may call run several times with changed settings.
        open_all();
        bo::LabelDialogContext context{setup, clock, ui, *printer, pages, {}};
        TOKLabelPrintingDlg dialog(context);
        dialog.OrderFields = order_fields.get();
        dialog.OrderLineFields = line_fields.get();
        dialog.LinesDataSet = lines.get();
        dialog.LineCodeField = lines->FindField("CODE");
        dialog.LineQtyField = lines->FindField("ORDERED");
        dialog.ItemFields = item_fields.get();
        dialog.SelectedCodes = selected;
        if (item_selection) dialog.ShowItemSelection();
        // Runs after the dialog is built and before it is shown: it sees the controls as the
        // settings left them, and what it changes is what OK acts on.
        if (script) script(dialog);
        // Just registers the handler; it is called from inside ShowModal below, while the dialog
        // is still alive.
        ui.expect_dialog([&](QDialog&) {
            if (alt_x)
                platform::ui::press_key(dialog, 'X', platform::ui::shift::Alt);
            else
                platform::ui::click(*dialog.OKBtn);
            // The last point at which a test can look at the label printer, which goes with the
            // dialog when run returns. That is also when a print job is ended or a preview is
            // shown.
            if (after_ok) after_ok(dialog);
            return dialog.GetModalResult();
        });
        return dialog.ShowModal(ui);
    }

    // The labels of the text file: "<code> Q=<count>" each.
    std::vector<std::string> labels() const {
        // Keeps the text after "L:" of each output line that has it and skips the others, so "L:A1
        // Q=2" becomes "A1 Q=2". The order of the labels is kept.
        std::vector<std::string> found;
        std::istringstream in(testsupport::read_whole_file(target));
        std::string line;
        while (std::getline(in, line))
            if (const std::size_t at = line.find("L:"); at != std::string::npos)
                found.push_back(platform::trim(line.substr(at + 2)));
        return found;
    }

    std::vector<std::string> errors() const {
        std::vector<std::string> texts;
        for (const auto& call : ui.calls_of(CallKind::Error))
            texts.push_back(call.text);
        return texts;
    }

    std::string settings_text() const { return testsupport::read_whole_file(dir.file("QPOSBAR.INI")); }

    platform::ui::ScriptedUi ui;
    platform::ui::ScopedUi scoped{ui};
    std::shared_ptr<platform::report::FakeInstalledPrinters> installed;
    std::unique_ptr<platform::report::TPrinter> printer;
    // Declared before the page printer factory, which records its steps in this log.
    testsupport::LabelJobLog jobs;
    // A test can replace the factory before run, for example with one whose printers refuse the
    // job.
    bo::LabelPagePrinterFactory pages = testsupport::recording_label_page_printers(jobs);
    std::vector<std::string> selected;
    std::string target;
    std::function<void(TOKLabelPrintingDlg&)> after_ok;
};

// One walk of the order's three lines into the text file.
struct WalkCase {
    const char* name;
    const char* extra_settings; // more QPOSBAR keys
    std::vector<std::string> selected;
    // May be empty: run then leaves the controls as the settings set them.
    std::function<void(TOKLabelPrintingDlg&)> script;
    std::vector<std::string> expected;
};

void PrintTo(const WalkCase& c, std::ostream* os) {
    *os << c.name;
}

class LabelWalkTest : public LabelDialogTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(LabelWalkTest, LabelsTheChosenLinesWithTheirCounts) {
    const WalkCase& c = GetParam();
    // The settings file has to be written before run, which builds the dialog from it.
    write_text_settings(c.extra_settings);
    selected = c.selected;
    EXPECT_EQ(run(c.script), ModalResult::OK);
    EXPECT_TRUE(errors().empty()) << ui.transcript();
    EXPECT_EQ(labels(), c.expected);
    EXPECT_TRUE(jobs.steps.empty()); // a plain file needs no print job
}

const WalkCase kWalkCases[] = {
    {"SpecificTwo",
     "",
     {},
     [](TOKLabelPrintingDlg& d) { d.specificQty->SetText("2"); },
     {"A1 Q=2", "B2 Q=2", "C3 Q=2"}},
    {"SpecificNotANumberIsOne",
     "",
     {},
     [](TOKLabelPrintingDlg& d) { d.specificQty->SetText("x"); },
     {"A1 Q=1", "B2 Q=1", "C3 Q=1"}},
    {"OrderQtyWithUnpostedReceipts", "Use Order Qty=1\r\n", {}, nullptr, {"A1 Q=4", "B2 Q=4", "C3 Q=6"}},
    {"ReceivedQty", "Use Received Qty=1\r\n", {}, nullptr, {"A1 Q=5"}},
    {"InputQtyRoundsHalvesToEven", "Use Input Qty=1\r\n", {}, nullptr, {"A1 Q=1", "B2 Q=2", "C3 Q=4"}},
    {"PriceChangeOnly", "Specific Qty=1\r\nItem Selection=1\r\n", {}, nullptr, {"B2 Q=1", "C3 Q=1"}},
    {"SelectedWithNoCodesIsAll",
     "Specific Qty=1\r\nItem Selection=2\r\n",
     {},
     nullptr,
     {"A1 Q=1", "B2 Q=1", "C3 Q=1"}},
    {"SelectedCodeInAnyCase", "Specific Qty=1\r\nItem Selection=2\r\n", {"a1"}, nullptr, {"A1 Q=1"}},
    {"FilterByLabelType",
     "Specific Qty=1\r\nC3=1\r\n",
     {},
     [](TOKLabelPrintingDlg& d) { d.ComboBox1->SetItemIndex(1); },
     {"B2 Q=1", "C3 Q=1"}},
};

INSTANTIATE_TEST_SUITE_P(Walks, LabelWalkTest, ::testing::ValuesIn(kWalkCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Three steps that build on each other: the last one reads the settings file that OK wrote in the
// second. Each later step clears the scripted UI so that earlier errors do not count.
TEST_F(LabelDialogTest, SettingsAreReadSavedByOkAndRestored) {
    {
        SCOPED_TRACE("no label type count");
        // A label type is listed but LabelTypeCount is absent, so the list stays empty.
        testsupport::write_text_file(dir.file("QPOSBAR.INI"), "[QPOSBAR]\r\nLabelType1=TEXT,Text Label\r\n");
        // Shows that the script was run; without it the expectations inside could be skipped
        // unnoticed.
        bool checked = false;
        run([&](TOKLabelPrintingDlg& d) {
            EXPECT_EQ(d.ComboBox1->ItemCount(), 0);
            EXPECT_EQ(d.Caption(), "Label Printing");
            checked = true;
        });
        EXPECT_TRUE(checked);
        // OK without a label type refuses and the dialog stays open.
        ASSERT_EQ(errors().size(), 1u) << ui.transcript();
        EXPECT_EQ(errors()[0], kNoLabelType);
    }
    {
        SCOPED_TRACE("the saved printer with its port");
        ui.clear();
        // The saved name differs in case and carries a port. It must still select the installed
        // Label1, while the dialog shows the name as saved, without the port.
        write_settings("PRINTER=label1 on LPT1:\r\nC2=1\r\nC3=1\r\nItem Selection=1\r\n");
        run([&](TOKLabelPrintingDlg& d) {
            EXPECT_EQ(printer->PrinterName(), "Label1");
            EXPECT_EQ(d.Label3->text().toStdString(), "label1");
            EXPECT_TRUE(d.specificQty->Text().empty()); // no "Specific Qty"
            d.ComboBox1->SetItemIndex(0);
            d.CheckBoxByType->setChecked(false);
            // Choosing the received quantity hides the field for a specific one.
            platform::ui::click(*d.useReceivedQty);
            EXPECT_TRUE(d.specificQty->isHidden());
        });
        EXPECT_EQ(installed->default_name(), "Laser"); // the desktop's default stays
        // OK writes back the changed controls, and the printer under its installed name without
        // the port.
        const std::string saved = settings_text();
        // Each entry is searched for as a piece of text, so "Specific Qty=" matches whatever value
        // follows it.
        for (const char* line : {"C2=0", "C3=0", "Item Selection=1", "Specific Qty=", "Use Order Qty=0",
                                 "Use Received Qty=1", "Use Input Qty=0", "PRINTER=Label1", "TEXTOUTPUT=0"})
            EXPECT_NE(saved.find(line), std::string::npos) << line << "\n" << saved;
    }
    {
        SCOPED_TRACE("a reopened dialog");
        ui.clear();
        // A fresh printer object, so the Label1 found below has to come from the settings and not
        // from the previous step.
        install_printers({"Laser", "Label1"});
        run(
            [&](TOKLabelPrintingDlg& d) {
                EXPECT_EQ(d.ComboBox1->ItemIndex(), 0);
                EXPECT_FALSE(d.CheckBoxByType->isChecked());
                EXPECT_EQ(d.itemSelection->ItemIndex(), 1);
                EXPECT_TRUE(d.useReceivedQty->isChecked());
                EXPECT_FALSE(d.CheckBox2->isChecked());
                EXPECT_EQ(printer->PrinterName(), "Label1");
            },
            false);
    }
}

TEST_F(LabelDialogTest, MissingSpecificQuantityPrintsOne) {
    write_text_settings();
    // The settings have no "Specific Qty" key, and the missing value counts as one label for each
    // line.
    EXPECT_EQ(run(nullptr), ModalResult::OK);
    EXPECT_EQ(labels(), (std::vector<std::string>{"A1 Q=1", "B2 Q=1", "C3 Q=1"}));
    // Cancel saves nothing.
    const std::string before = settings_text();
    open_all();
    // Built by hand because run confirms the dialog, while this one has to be cancelled.
    bo::LabelDialogContext context{setup, clock, ui, *printer, pages, {}};
    TOKLabelPrintingDlg dialog(context);
    // A changed value that would show up in the settings file if Cancel saved it.
    dialog.specificQty->SetText("7");
    ui.expect_dialog([&](QDialog&) {
        platform::ui::click(*dialog.CancelBtn);
        return dialog.GetModalResult();
    });
    EXPECT_EQ(dialog.ShowModal(ui), ModalResult::Cancel);
    EXPECT_EQ(settings_text(), before);
}

TEST_F(LabelDialogTest, DriverModePrintsOnTheChosenPrinterAfterTheEmptyCells) {
    // C2=2 chooses the sheet label, whose layout has two columns and three rows.
    write_settings("PRINTER=Label1\r\nC2=2\r\nSpecific Qty=1\r\n");
    // The cell after the last label, counted from the sheet's first, for a first position.
    const auto next_cell = [this](const char* position) {
        // Stays at -1 if the callback does not get as far as reading the position.
        int cell = -1;
        after_ok = [&cell](TOKLabelPrintingDlg& d) {
            // The assertion leaves just this callback when it fails, so the driver is not used
            // when the cast gives null.
            auto* driver = dynamic_cast<bo::TwindrvBarcodePrn*>(d.LabelPrinter());
            ASSERT_NE(driver, nullptr);
            EXPECT_FALSE(d.TextMode());
            // Turns row and column into one running number, so that positions can be subtracted:
            // row 1, column 1 of two columns is 1 x 2 + 1 = 3.
            cell = driver->row() * driver->columns() + driver->column();
        };
        EXPECT_EQ(run([position](TOKLabelPrintingDlg& d) { d.Edit1->SetText(position); }), ModalResult::OK);
        return cell;
    };
    const int from_first = next_cell("1");
    // Starting at the third cell leaves two cells empty, so the end moves by two. Two empty cells
    // and three labels fill five of the six cells, so the sheet does not run over.
    EXPECT_EQ(next_cell("3"), from_first + 2);
    EXPECT_EQ(next_cell("0"), from_first); // below 1 counts as 1
    EXPECT_TRUE(errors().empty()) << ui.transcript();
    // Each job holds the drawn labels and is ended when its dialog goes.
    EXPECT_EQ(jobs.steps, (std::vector<std::string>{"begin", "end", "begin", "end", "begin", "end"}));
    // A job could begin and end without output; this asks for at least one drawn label.
    EXPECT_GE(jobs.drawn_at_end, 1);
    EXPECT_EQ(printer->PrinterName(), "Label1");
    // Printing on Label1 must not change the default printer of the machine.
    EXPECT_EQ(installed->default_name(), "Laser");
}

TEST_F(LabelDialogTest, AltXPreviewsInDriverMode) {
    write_settings("PRINTER=Label1\r\nC2=2\r\nSpecific Qty=1\r\n");
    bool previewed = false;
    // The preview is expected from here, after OK, because it opens later than the main dialog,
    // when run lets that dialog go.
    after_ok = [&](TOKLabelPrintingDlg&) {
        // The preview is shown when the label printer goes with the dialog.
        ui.expect_dialog([&](QDialog& dialog) {
            previewed = dynamic_cast<bo::TFormTxtunit*>(&dialog) != nullptr;
            return ModalResult::OK;
        });
    };
    EXPECT_EQ(run(nullptr, true), ModalResult::OK);
    EXPECT_TRUE(previewed) << ui.transcript();
    // A preview starts no printer job, even with a printer chosen.
    EXPECT_TRUE(jobs.steps.empty());
}

TEST_F(LabelDialogTest, TextModeIgnoresTheFirstPositionAndNeedsNoPrinter) {
    write_text_settings("Specific Qty=1\r\n");
    // No printer is installed at all; the text file must still be written.
    install_printers({});
    after_ok = [](TOKLabelPrintingDlg& d) {
        EXPECT_TRUE(d.TextMode());
        EXPECT_EQ(dynamic_cast<bo::TwindrvBarcodePrn*>(d.LabelPrinter()), nullptr);
    };
    EXPECT_EQ(run([](TOKLabelPrintingDlg& d) {
                  EXPECT_TRUE(d.Edit1->isHidden());
                  // The field is hidden but set all the same. A value of 3 has no effect, and the
                  // labels are those of a start at the first position.
                  d.Edit1->SetText("3");
              }),
              ModalResult::OK);
    EXPECT_EQ(labels(), (std::vector<std::string>{"A1 Q=1", "B2 Q=1", "C3 Q=1"}));
}

TEST_F(LabelDialogTest, ATextTargetThatTakesNothingIsToldOnceWithItsReason) {
    // Both texts must occur in the one error shown: the target as it was set, and a piece of the
    // reason.
    struct Case {
        const char* target;
        const char* reason;
    };
    // Kept in a variable of its own, because the case below holds a bare pointer into this string.
    const std::string missing = dir.file("missing/labels.prn");
    for (const Case& c : {Case{"LPT1", "not supported here"}, Case{"COM7", "serial printer output"},
                          Case{missing.c_str(), "missing"}}) {
        SCOPED_TRACE(c.target);
        ui.clear();
        write_settings(std::string("TEXTOUTPUT=1\r\nSpecific Qty=1\r\nPRINTER=") + c.target + "\r\n");
        // No serial ports are set up here: COM7 cannot be opened.
        const platform::io::SerialSinkFactory none = platform::io::set_serial_sink_factory({});
        // The dialog closes with OK although no label was written; the failure is told through the
        // error.
        EXPECT_EQ(run(nullptr), ModalResult::OK);
        platform::io::set_serial_sink_factory(none);
        // Three lines were to be labelled, yet the failing target is reported once and not for
        // each label.
        ASSERT_EQ(errors().size(), 1u) << ui.transcript();
        EXPECT_NE(errors()[0].find(c.target), std::string::npos) << errors()[0];
        EXPECT_NE(errors()[0].find(c.reason), std::string::npos) << errors()[0];
    }
}

TEST_F(LabelDialogTest, APrinterSavedAsACupsQueueIsThatInstalledPrinter) {
    write_settings("C2=2\r\nTEXTOUTPUT=0\r\nSpecific Qty=1\r\nPRINTER=cups:Label1\r\n");
    after_ok = [](TOKLabelPrintingDlg& d) {
        EXPECT_FALSE(d.TextMode());
        EXPECT_NE(dynamic_cast<bo::TwindrvBarcodePrn*>(d.LabelPrinter()), nullptr);
    };
    // The dialog shows the saved text with its prefix, while the printer chosen is the installed
    // Label1.
    EXPECT_EQ(run([](TOKLabelPrintingDlg& d) { EXPECT_EQ(d.Label3->text().toStdString(), "cups:Label1"); }),
              ModalResult::OK);
    EXPECT_TRUE(errors().empty()) << ui.transcript();
    EXPECT_EQ(printer->PrinterName(), "Label1");
    // The output files show where the job went: one for Label1 and none for the default Laser.
    EXPECT_TRUE(platform::fs::file_exists(installed->pdf_file("Label1")));
    EXPECT_FALSE(platform::fs::file_exists(installed->pdf_file("Laser")));
}

TEST_F(LabelDialogTest, NoPrinterWithoutTextOutputKeepsTheDialogOpen) {
    write_settings("Specific Qty=1\r\n");
    install_printers({});
    // No result has been set after OK, so the dialog stays open and the user can still correct the
    // settings.
    after_ok = [](TOKLabelPrintingDlg& d) { EXPECT_EQ(d.GetModalResult(), ModalResult::None); };
    run(nullptr);
    // Refused with one message before any walk begins; compare the missing label type, which is
    // refused in the same way.
    ASSERT_EQ(errors().size(), 1u) << ui.transcript();
    EXPECT_EQ(errors()[0], kNoPrinter);
}

TEST_F(LabelDialogTest, AFailingWalkShowsItsErrorAndCloses) {
    write_settings("PRINTER=Label1\r\nC2=2\r\nSpecific Qty=1\r\n");
    // Replaces the recording printers with ones that throw as soon as a job begins.
    pages = [](platform::report::TPrinter&) { return std::make_unique<RefusingPagePrinter>(); };
    // A failure during the walk closes the dialog, unlike a missing printer or label type, which
    // keeps it open.
    EXPECT_EQ(run(nullptr), ModalResult::OK);
    ASSERT_EQ(errors().size(), 1u) << ui.transcript();
    EXPECT_NE(errors()[0].find("the printer is offline"), std::string::npos) << errors()[0];
    // The message also names the item at which the walk stopped, the first line's A1.
    EXPECT_NE(errors()[0].find("\"A1\""), std::string::npos) << errors()[0];
    EXPECT_EQ(installed->default_name(), "Laser");
}

TEST_F(LabelDialogTest, CaptionsComeFromTheLanguageSection) {
    // The title comes from the QPOSBAR section and the control captions from LANGTAG. The empty OK
    // entry must leave the button with its built-in caption.
    testsupport::write_text_file(dir.file("QPOSBAR.ENG"),
                                 "[QPOSBAR]\r\nTITLE=Etiquettes\r\n[LANGTAG]\r\nSpecific=Precise\r\nOK=\r\n");
    open_all();
    bo::LabelDialogContext context{setup, clock, ui, *printer, pages, {}};
    TOKLabelPrintingDlg dialog(context);
    EXPECT_EQ(dialog.SettingsFileName(), "QPOSBAR.ENG");
    EXPECT_EQ(dialog.Caption(), "Etiquettes");
    EXPECT_EQ(dialog.useSpecificQty->text().toStdString(), "Precise");
    EXPECT_EQ(dialog.OKBtn->text().toStdString(), "OK");
    EXPECT_TRUE(dialog.itemSelection->isHidden());
    // In Qt the bottom of a rectangle is its last row, y + height - 1. Adding 1 gives the first
    // free row, and 5 is the gap between the groups.
    EXPECT_EQ(dialog.GroupBox1->y(), dialog.GroupBox2->geometry().bottom() + 1 + 5);
    // Showing the item selection puts it in the place of GroupBox1 and moves that box below it,
    // with the same gap.
    dialog.ShowItemSelection();
    EXPECT_EQ(dialog.itemSelection->y(), dialog.GroupBox2->geometry().bottom() + 1 + 5);
    EXPECT_EQ(dialog.GroupBox1->y(), dialog.itemSelection->geometry().bottom() + 1 + 5);
}

} // namespace
} // namespace orderdesk
