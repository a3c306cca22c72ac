// Tests of the item label printing dialog, driven through item maintenance's entry
// (ShowPluPrintLabel) with the scripted UI over a data directory with the suite's tables:
// quantities, the first label position, text or driver mode by printer, the raw target,
// Add to Batch, the failures it reports, the settings it keeps and the end of its print job.
#include "backoffice/labels/form_plu_print_labels.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/labels/driver_label_printer.h"
#include "backoffice/labels/label_page_printer.h"
#include "backoffice/labels/text_label_printer.h"
#include "platform/fs/files.h"
#include "platform/report/printer.h"
#include "platform/report/printer_setup_dialog.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "recording_label_page_printer.h"
#include "shared/settings/storetag.h"
#include "table_classes_fixture.h"

#include <QListWidget>

namespace bo {
namespace {

using platform::ui::CallKind;
using platform::ui::ModalResult;

using JobLog = testsupport::LabelJobLog;

class LabelDialogTest : public bo_test::TablesTest {
protected:
    // The base class runs first because the tables and directories below build on it. The current
    // directory is a folder apart from the data directory, so files looked up in one are not found
    // in the other by accident.
    void SetUp() override {
        bo_test::TablesTest::SetUp();
        testsupport::make_dirs(dir.file("run"));
        setup.current_directory = dir.file("run");
        make_tables({"DEPT", "STYLE", "VENDOR", "CATEGORY", "FAMILY", "SUBDEPT", "SIZE", "COLOUR", "WIDTH"});
        // Text labels: the item number and the quantity; sheet labels: two columns, three rows.
        testsupport::write_text_file(dir.file("SHELF.PT1"), "LABEL [PLUNUM] QTY=[QTY]\n");
        // At most three rows and two columns, so a position maps to a cell row by row: position 3
        // is row 1, column 0.
        testsupport::write_text_file(dir.file("SHEET.PT0"), ";;H 0,300,3,0\n;;W 0,300,2,0\n");
        testsupport::write_text_file(dir.file("SHEET.PT1"), "A 10,10,0,10,-,-,1,\"ITEM [PLUNUM] [DESC]\"\n");
        testsupport::write_text_file(dir.file("EMPTY.PT1"), "");
    }

    // The item table, with or without the unposted receipts field.
    void make_items(bool with_unposted) {
        // The layout comes from the schema file, so the test table follows changes made there. The
        // optional field is added at the end, and the CODE index is the one that run opens the
        // table with.
        shared::LayoutResult layout = shared::read_layout(build_paths::schema_dir() + "/PLU.DEF");
        ASSERT_TRUE(layout.ok());
        std::vector<platform::xbase::FieldSpec> fields;
        for (const shared::TableField& f : layout.layout().table_fields)
            fields.push_back({f.name, f.type, f.width, f.decimals});
        if (with_unposted) fields.push_back({"UNP_RCPT", 'N', 11, 3});
        make_custom_table("PLU", fields, {{"CODE", "CODE"}});
    }
    // The number is the code with an N in front, so "NA1" in the output proves that the label
    // shows PLU_NUM and not the code.
    void add_item(const std::string& code, double on_hand, double unposted = 0) {
        auto t = open("PLU", "");
        t->Append();
        t->FieldByName("CODE").SetAsString(code);
        t->FieldByName("PLU_NUM").SetAsString("N" + code);
        t->FieldByName("DESC").SetAsString("Blue Widget");
        t->FieldByName("PRICE").SetAsFloat(2.5);
        t->FieldByName("OH_QTY").SetAsFloat(on_hand);
        // FindField returns null when the table was made without the field, and the unposted value
        // is then simply dropped.
        if (platform::data::Field* f = t->FindField("UNP_RCPT")) f->SetAsFloat(unposted);
        t->Post();
    }

    // Replaces the whole file on each call. The types have the indexes 0 SHELF, 1 SHEET and 2
    // EMPTY, the numbers used by C2 and ComboBox1. `extra` follows the [QPOSBAR] keys, so its
    // lines belong to that section until it opens another.
    void write_settings(const std::string& extra) {
        testsupport::write_text_file(dir.file("QPOSBAR.ENG"), "[QPOSBAR]\r\nLabelTypeCount=3\r\n"
                                                              "LabelType1=SHELF,Shelf Label\r\n"
                                                              "LabelType2=SHEET,Sheet Label\r\n"
                                                              "LabelType3=EMPTY,Nothing\r\n" +
                                                                  extra);
    }

    // The first name becomes the default printer, and an empty list leaves no default. The
    // TPrinter is new as well, so a printer chosen earlier in the test is forgotten.
    void install_printers(std::vector<std::string> names) {
        const std::string first = names.empty() ? std::string() : names.front();
        installed = std::make_shared<platform::report::FakeInstalledPrinters>(names, first, dir.path());
        printer = std::make_unique<platform::report::TPrinter>(installed);
    }

    // Runs the dialog for the item: `script` sets the controls, then `button` is clicked.
    int run(const std::string& code, const std::function<void(TFormPluPrintLabel&)>& script,
            const std::string& button = "BitBtnOK", int* batch = nullptr) {
        // Tests that need particular printers call install_printers beforehand; the others get a
        // single one here.
        if (!printer) install_printers({"Label Printer"});
        LabelDialogContext context{setup, clock, ui, *printer, qt_label_page_printers(), {}};
        // Replaces the real page printers with recording ones, so that the begin, end or abort of
        // the print job can be read from jobs.
        context.page_printers = testsupport::recording_label_page_printers(jobs);
        // The script has to be registered before ShowPluPrintLabel, which shows the dialog and
        // returns only when it is over. The script plays the user: set the controls, click, report
        // the modal result.
        ui.expect_dialog([&](QDialog& dialog) {
            auto& form = dynamic_cast<TFormPluPrintLabel&>(dialog);
            if (script) script(form);
            platform::ui::click(platform::ui::control<QAbstractButton>(form, button));
            // Runs when the click has been handled but the dialog has not yet returned, which is
            // the moment when tests can still look at the form's PrinterObject.
            if (after_click) after_click(form);
            return form.GetModalResult();
        });
        auto items = open("PLU", "CODE");
        // Starts at a value that no batch quantity in these tests has, so a quantity that was
        // never handed back is noticed.
        int quantity = -1;
        const int result = ShowPluPrintLabel(context, items.get(), code, quantity);
        if (batch) *batch = quantity;
        return result;
    }

    static void use_on_hand(TFormPluPrintLabel& form) { platform::ui::click(*form.CheckBox1); }

    // Relies on the pdftotext program. An absent file and a failed conversion both give an empty
    // text, so a search for expected words fails, but an empty result alone does not prove that
    // nothing was printed.
    std::string pdf_text(const std::string& printer_name) {
        const std::string pdf = installed->pdf_file(printer_name);
        if (!platform::fs::file_exists(pdf)) return {};
        const std::string out = dir.file("pdf.txt");
        const std::string command = "pdftotext '" + pdf + "' '" + out + "' 2>/dev/null";
        if (std::system(command.c_str()) != 0) return {};
        return testsupport::read_whole_file(out);
    }

    // Informations, warnings and custom messages are collected together with the errors, so an
    // empty list means that none of these four kinds was shown.
    std::vector<std::string> errors() const {
        std::vector<std::string> texts;
        for (const auto& call : ui.calls())
            if (call.kind == CallKind::Error || call.kind == CallKind::Information ||
                call.kind == CallKind::Warning || call.kind == CallKind::Custom)
                texts.push_back(call.text);
        return texts;
    }

    platform::ui::ScriptedUi ui;
    // Declared after ui, to which it refers, and therefore destroyed before it.
    platform::ui::ScopedUi scoped{ui};
    std::shared_ptr<platform::report::FakeInstalledPrinters> installed;
    std::unique_ptr<platform::report::TPrinter> printer;
    JobLog jobs;
    // Stays set for later runs in the same test. It often captures locals by reference, so it must
    // be replaced before another run if those are gone.
    std::function<void(TFormPluPrintLabel&)> after_click;
};

// The quantity printed by a text-mode preview into a plain file.
struct QuantityCase {
    // When use_on_hand is set, `typed` must have no effect. In the first case "1" is typed, but
    // the stock of 5 plus 2 unposted receipts gives 7.
    const char* name;
    bool with_unposted;
    double on_hand;
    double unposted;
    bool use_on_hand;
    const char* typed;    // the Quantity field with "Specific"
    const char* expected; // the file's contents; "" when nothing is printed
};

void PrintTo(const QuantityCase& c, std::ostream* os) {
    *os << c.name;
}

class LabelQuantityTest : public LabelDialogTest, public ::testing::WithParamInterface<QuantityCase> {};

TEST_P(LabelQuantityTest, PrintsTheQuantityOfTheItem) {
    const QuantityCase& c = GetParam();
    make_items(c.with_unposted);
    add_item("A1", c.on_hand, c.unposted);
    const std::string target = dir.file("labels.prn");
    // In text mode PRINTER holds a file path, so the labels end up in a plain file that can be
    // compared directly.
    write_settings("TEXTOUTPUT=1\r\nPRINTER=" + target + "\r\n");
    const int result = run(
        "A1",
        [&](TFormPluPrintLabel& form) {
            // Ticking the box hides the Quantity field, but its text is still set afterwards, to
            // show that the hidden value is ignored.
            if (c.use_on_hand) use_on_hand(form);
            form.Edit2->SetText(c.typed);
        },
        "BitBtnPreview");
    EXPECT_EQ(result, static_cast<int>(ModalResult::OK));
    const std::string out = platform::fs::file_exists(target) ? testsupport::read_whole_file(target) : "";
    // The file may exist even if no label was printed, so the check is for the word LABEL and not
    // for the file.
    if (*c.expected == 0) {
        EXPECT_EQ(out.find("LABEL"), std::string::npos) << out;
    } else {
        EXPECT_NE(out.find(c.expected), std::string::npos) << out;
    }
    EXPECT_TRUE(errors().empty()) << ui.transcript();
}

// A negative stock prints nothing instead of failing, and text that is not a number counts as 1. A
// stock of 2.5 rounds to the even 2; 3.5 would give 4. A typed 4 wins over the stock of 7 because
// the box is not ticked.
const QuantityCase kQuantityCases[] = {
    {"OnHandPlusUnpostedReceipts", true, 5, 2, true, "1", "LABEL NA1 QTY=7"},
    {"NegativeStockWithoutUnpostedField", false, -1, 0, true, "1", ""},
    {"SpecificNotANumberIsOne", false, 5, 0, false, "abc", "LABEL NA1 QTY=1"},
    {"SpecificTyped", true, 5, 2, false, "4", "LABEL NA1 QTY=4"},
    {"OnHandHalfRoundsToEven", false, 2.5, 0, true, "1", "LABEL NA1 QTY=2"},
};

INSTANTIATE_TEST_SUITE_P(Quantities, LabelQuantityTest, ::testing::ValuesIn(kQuantityCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LabelDialogTest, TheFirstLabelPositionSkipsCellsOfTheSheet) {
    make_items(false);
    add_item("A1", 1);
    // C2 is the index of the label type, so 1 selects SHEET with its grid of three rows by two
    // columns.
    write_settings("C2=1\r\n");
    struct Case {
        const char* position;
        int row, column;
    };
    // Position 3 skips two cells, which is the whole first row. Zero, a negative number and text
    // all fall back to the first cell.
    for (const Case& c : {Case{"3", 1, 0}, Case{"0", 0, 0}, Case{"-2", 0, 0}, Case{"x", 0, 0}}) {
        SCOPED_TRACE(c.position);
        // Values no cell can have, so the comparison fails if the hook never ran.
        int row = -1, column = -1;
        after_click = [&](TFormPluPrintLabel& form) {
            auto* driver = dynamic_cast<TwindrvBarcodePrn*>(form.PrinterObject());
            // A failed ASSERT leaves only this lambda, not the test; row and column then keep -1
            // and the checks below fail too.
            ASSERT_NE(driver, nullptr);
            EXPECT_EQ(driver->rows(), 3);
            EXPECT_EQ(driver->columns(), 2);
            // One label has been printed at this point and the printer still stands in that
            // label's cell, not in the following one.
            row = driver->row();
            column = driver->column();
        };
        run("A1", [&](TFormPluPrintLabel& form) { form.Edit1->SetText(c.position); });
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(column, c.column);
    }
}

TEST_F(LabelDialogTest, AnotherPrinterPrintsThroughTheDriverPrinterOntoItsPages) {
    make_items(false);
    add_item("A1", 1);
    write_settings("C2=1\r\n");
    install_printers({"Label Printer"});
    bool driver = false;
    after_click = [&](TFormPluPrintLabel& form) {
        driver = dynamic_cast<TwindrvBarcodePrn*>(form.PrinterObject()) != nullptr;
    };
    // Measured on the clock that is passed to the dialog, the one its wait has to go through.
    const std::int64_t before = clock.ticks_ms();
    EXPECT_EQ(run("A1", nullptr), static_cast<int>(ModalResult::OK));
    EXPECT_TRUE(driver);
    EXPECT_GE(clock.ticks_ms() - before, 500); // the wait before the printer object is freed
    EXPECT_NE(pdf_text("Label Printer").find("ITEM NA1 Blue Widget"), std::string::npos);
    EXPECT_EQ(jobs.steps, (std::vector<std::string>{"begin", "end"}));
    // The page must already carry drawing when the job ends; ending it too early would leave the
    // count at 0.
    EXPECT_EQ(jobs.drawn_at_end, 1);
    EXPECT_EQ(installed->default_name(), "Label Printer");
}

TEST_F(LabelDialogTest, AGenericTextPrinterPrintsInTextModeWithTheBoxUnchecked) {
    make_items(false);
    add_item("A1", 1);
    write_settings("C2=1\r\nTEXTOUTPUT=0\r\n");
    install_printers({"Generic / Text Only"});
    bool text_mode = false;
    after_click = [&](TFormPluPrintLabel& form) {
        // Neither the setting nor the box asks for text output here, so the printer's name alone
        // decides the mode.
        EXPECT_FALSE(form.CheckBox2->isChecked());
        // Both halves are needed: a null PrinterObject would also fail the cast and pass for text
        // mode.
        text_mode = form.PrinterObject() != nullptr &&
                    dynamic_cast<TwindrvBarcodePrn*>(form.PrinterObject()) == nullptr;
    };
    run("A1", nullptr);
    EXPECT_TRUE(text_mode);
    // The sheet format's drawing command printed as text.
    EXPECT_NE(pdf_text("Generic / Text Only").find("ITEM NA1 Blue Widget"), std::string::npos);
}

TEST_F(LabelDialogTest, AddToBatchHandsBackTheQuantityAndPrintsNothing) {
    make_items(false);
    add_item("A1", 1);
    write_settings("C2=1\r\n");
    int batch = -1;
    const int result = run(
        "A1", [](TFormPluPrintLabel& form) { form.Edit2->SetText("4"); }, "BitBtnBatch", &batch);
    // Add to Batch has a result of its own, different from OK, so the caller knows that the
    // quantity it gets back is to be used.
    EXPECT_EQ(result, kAddToBatchResult);
    EXPECT_EQ(batch, 4);
    EXPECT_TRUE(jobs.steps.empty());
    EXPECT_FALSE(platform::fs::file_exists(installed->pdf_file("Label Printer")));
}

// Each failure still closes with OK, so the message is the only sign of it. The blocks share the
// item table but rewrite the settings, and they clear the ui because errors() reads the calls
// collected so far.
TEST_F(LabelDialogTest, FailuresCloseWithOkAfterSayingWhatHappened) {
    make_items(false);
    add_item("A1", 1);
    {
        SCOPED_TRACE("no printer installed");
        write_settings("C2=1\r\n");
        install_printers({});
        EXPECT_EQ(run("A1", nullptr), static_cast<int>(ModalResult::OK));
        ASSERT_EQ(errors().size(), 1u) << ui.transcript();
        EXPECT_NE(errors()[0].find("No printer is installed"), std::string::npos);
        // The absence of a printer is noticed before a job is begun, so there is nothing to end or
        // abort.
        EXPECT_TRUE(jobs.steps.empty());
    }
    {
        SCOPED_TRACE("a target in a missing folder");
        ui.clear();
        install_printers({"Label Printer"});
        // The folder "missing" is never created, so opening the file fails; the message has to
        // contain the full path.
        const std::string target = dir.file("missing/labels.prn");
        write_settings("TEXTOUTPUT=1\r\nPRINTER=" + target + "\r\n");
        EXPECT_EQ(run("A1", nullptr, "BitBtnPreview"), static_cast<int>(ModalResult::OK));
        ASSERT_EQ(errors().size(), 1u) << ui.transcript();
        EXPECT_NE(errors()[0].find(target), std::string::npos);
    }
    {
        SCOPED_TRACE("no label types");
        ui.clear();
        // Written directly because write_settings lists three label types each time.
        testsupport::write_text_file(dir.file("QPOSBAR.ENG"), "[QPOSBAR]\r\nTEXTOUTPUT=1\r\nPRINTER=" +
                                                                  dir.file("none.prn") + "\r\n");
        EXPECT_EQ(run("A1", nullptr), static_cast<int>(ModalResult::OK));
        ASSERT_EQ(errors().size(), 1u) << ui.transcript();
        EXPECT_EQ(errors()[0], "No label type is selected.");
        // The label type is checked before the output is opened, so no empty file is left behind.
        EXPECT_FALSE(platform::fs::file_exists(dir.file("none.prn")));
    }
    {
        SCOPED_TRACE("an unknown item");
        ui.clear();
        write_settings("C2=1\r\n");
        // An unknown code is passed over silently: neither a message nor a job, only the normal
        // OK.
        EXPECT_EQ(run("NOPE", nullptr), static_cast<int>(ModalResult::OK));
        EXPECT_TRUE(errors().empty()) << ui.transcript();
        EXPECT_TRUE(jobs.steps.empty());
    }
}

TEST_F(LabelDialogTest, TheNextOpeningShowsTheSettingsOfTheLastPrint) {
    make_items(false);
    add_item("A1", 1);
    write_settings("");
    install_printers({"Shop Laser", "Label Printer"});
    run("A1", [this](TFormPluPrintLabel& form) {
        form.ComboBox1->SetItemIndex(1);
        form.CheckBoxByType->setChecked(true);
        // Registered while the label dialog's own script is running, since the click on Button1
        // opens the printer setup as a second dialog inside it. Row 1 of the list is "Label
        // Printer".
        ui.expect_dialog([](QDialog& dialog) {
            dynamic_cast<platform::report::TPrinterSetupDialog&>(dialog).PrinterList->setCurrentRow(1);
            return ModalResult::OK;
        });
        platform::ui::click(*form.Button1);
        EXPECT_EQ(form.Label3->text().toStdString(), "Label Printer");
    });
    EXPECT_EQ(printer->PrinterName(), "Label Printer");
    const std::string settings = testsupport::read_whole_file(dir.file("QPOSBAR.ENG"));
    EXPECT_NE(settings.find("PRINTER=Label Printer"), std::string::npos) << settings;

    // A fresh program printer: the stored name chooses it again.
    install_printers({"Shop Laser", "Label Printer"});
    std::string shown;
    int type = -1;
    bool by_type = false;
    run(
        "A1",
        [&](TFormPluPrintLabel& form) {
            shown = form.Label3->text().toStdString();
            type = form.ComboBox1->ItemIndex();
            by_type = form.CheckBoxByType->isChecked();
        },
        "BitBtnCancel");
    EXPECT_EQ(shown, "Label Printer");
    EXPECT_EQ(type, 1);
    EXPECT_TRUE(by_type);
    // The stored printer is applied as soon as the dialog opens, so it stays chosen even though
    // the dialog was cancelled. The default printer is not touched.
    EXPECT_EQ(printer->PrinterName(), "Label Printer");
    EXPECT_EQ(installed->default_name(), "Shop Laser");
}

TEST_F(LabelDialogTest, ClosingEndsAJobWithDrawnPagesAndAbortsAnEmptyOne) {
    make_items(false);
    add_item("A1", 1);
    struct Case {
        const char* name;
        // Index 0 is SHELF, whose format prints a line, and 2 is EMPTY, whose format file has no
        // content. A null `terminate` leaves the whole section out of the settings.
        const char* type_index;
        const char* terminate;
        std::vector<std::string> steps;
    };
    // Text output on the printer: the shelf format draws a line, the empty one nothing.
    const Case cases[] = {
        {"drawn, abort key", "0", "abort", {"begin", "end"}},
        {"drawn, no key", "0", nullptr, {"begin", "end"}},
        {"empty, abort key", "2", "abort", {"begin", "abort"}},
        {"empty, enddoc", "2", "ENDDOC", {"begin", "end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log collects over several runs, so it is emptied for each case.
        jobs = {};
        std::string extra = std::string("TEXTOUTPUT=1\r\nC2=") + c.type_index + "\r\n";
        if (c.terminate) extra += std::string("[Handle_end_print]\r\nTerminate=") + c.terminate + "\r\n";
        write_settings(extra);
        run("A1", nullptr);
        EXPECT_EQ(jobs.steps, c.steps);
    }
}

TEST_F(LabelDialogTest, GenericTextOutputAsksForTheTargetAndHidesTheFirstPosition) {
    make_items(false);
    add_item("A1", 1);
    write_settings("TEXTOUTPUT=1\r\n");
    const std::string target = dir.file("typed.prn");
    run(
        "A1",
        [&](TFormPluPrintLabel& form) {
            // A position typed before the target is chosen must not survive: plain text output has
            // no cells to skip, and the field is expected back at 1 and hidden.
            form.Edit1->SetText("3");
            // With text output switched on, Button1 asks for an output target in a small form and
            // does not open the printer setup.
            ui.expect_dialog([&](QDialog& dialog) {
                auto& blank = dynamic_cast<platform::ui::Form&>(dialog);
                EXPECT_EQ(blank.Caption(), "Output Selection");
                auto& edit = platform::ui::control<platform::ui::Edit>(blank, "EditOutput");
                EXPECT_EQ(edit.geometry(), QRect(13, 32, 289, 21));
                edit.SetText(target);
                return ModalResult::OK;
            });
            platform::ui::click(*form.Button1);
            EXPECT_EQ(form.Label3->text().toStdString(), target);
            EXPECT_TRUE(form.Edit1->isHidden());
            EXPECT_EQ(form.Edit1->Text(), "1");
        },
        "BitBtnPreview");
    EXPECT_NE(testsupport::read_whole_file(target).find("LABEL NA1 QTY=1"), std::string::npos);
}

TEST_F(LabelDialogTest, CaptionsComeFromTheSettingsAndTheXmlTextsOverrideThem) {
    make_items(false);
    add_item("A1", 1);
    // The three keys show the order of precedence. Quantity is only here, so "Anzahl" is used;
    // Specific is also in the XML file, which wins with "Precise"; the blank OK keeps the built-in
    // caption.
    write_settings("TITLE=Etiquettes\r\n[LANGTAG]\r\nQuantity=Anzahl\r\nSpecific=Bestimmt\r\nOK=\r\n");
    testsupport::write_text_file(dir.file("Language/Stock Receipts And Transfers.ENG"),
                                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Configuration><Language>"
                                 "<Specific>Precise</Specific>"
                                 "<Printer_x0020_Setup>Imprimante</Printer_x0020_Setup>"
                                 "</Language></Configuration>\n");
    run(
        "A1",
        [](TFormPluPrintLabel& form) {
            platform::ui::save_picture_if_asked(form);
            EXPECT_EQ(form.Caption(), "Etiquettes");
            EXPECT_EQ(form.LabelQty->text().toStdString(), "Anzahl");
            EXPECT_EQ(form.RadioButton1->text().toStdString(), "Precise");
            EXPECT_EQ(form.Button1->text().toStdString(), "Imprimante");
            EXPECT_EQ(form.BitBtnOK->text().toStdString(), "OK");
            EXPECT_EQ(form.Label3->toolTip().toStdString(), "ALT-X Print Preview");
            // The hidden item selection leaves no gap: the groups are 5 pixels apart.
            EXPECT_TRUE(form.GroupBoxItem->isHidden());
            // In Qt, bottom() is top + height - 1, hence the + 1 before the distance. A group at y
            // 10 with height 50 has bottom() 59, so the next one starts at 65.
            EXPECT_EQ(form.GroupBoxQty->y(), form.GroupBoxPrinter->geometry().bottom() + 1 + 5);
            EXPECT_EQ(form.height(), form.BitBtnOK->geometry().bottom() + 1 + 8);
            // Use Qty On Hand hides the Quantity field.
            EXPECT_FALSE(form.Edit2->isHidden());
            platform::ui::click(*form.CheckBox1);
            EXPECT_TRUE(form.Edit2->isHidden());
            // Taking the quantity from the stock also clears the choice "Specific", so the two
            // cannot be active together.
            EXPECT_FALSE(form.RadioButton1->isChecked());
        },
        "BitBtnCancel");
}

TEST_F(LabelDialogTest, AltXPrintsAsOkDoes) {
    make_items(false);
    add_item("A1", 1);
    write_settings("C2=1\r\n");
    install_printers({"Label Printer"});
    // The dialog is called directly because run always clicks a button, and here the key press
    // alone must print. The recording page printers are not needed, as only the printed page is
    // checked.
    LabelDialogContext context{setup, clock, ui, *printer, qt_label_page_printers(), {}};
    ui.expect_dialog([](QDialog& dialog) {
        auto& form = dynamic_cast<TFormPluPrintLabel&>(dialog);
        platform::ui::press_key(form, 'X', platform::ui::shift::Alt);
        // The key has been handled by now, so the result is already set; no button is clicked.
        return form.GetModalResult();
    });
    auto items = open("PLU", "CODE");
    int quantity = -1;
    EXPECT_EQ(ShowPluPrintLabel(context, items.get(), "A1", quantity), static_cast<int>(ModalResult::OK));
    EXPECT_NE(pdf_text("Label Printer").find("ITEM NA1"), std::string::npos);
}

} // namespace
} // namespace bo
