// The receiving program's label dialog, driven offscreen with the scripted UI over a real
// receipt table, item file and settings file: the lines of one code or of all, the two
// quantities by receipt kind, the settings file's language copy and the keys it keeps, the
// language file's captions and text-printer name, and the receiving values of two tokens.
#include "receivedesk/forms/receipt_label_dlg.h"

#include <QPrinter>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "orderdesk/helpers/forms/label_field_values.h"
#include "platform/data/dataset.h"
#include "platform/fs/files.h"
#include "platform/report/printer.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "recording_label_page_printer.h"
#include "shared/settings/storetag.h"
#include "shared/tables/item_fields.h"
#include "table_classes_fixture.h"

namespace receivedesk {
namespace {

namespace pui = platform::ui;
using pui::ModalResult;
using Row = std::map<std::string, std::string>;

// Fixture for the dialog tests. SetUp lays out the store in a temporary directory, a test writes
// the settings file it needs, run() shows the dialog and clicks OK, and labels() reads back what
// the text output wrote to the target file. Labels that go to a printer job leave their trace in
// `jobs` instead.
class ReceiptLabelTest : public bo_test::TablesTest {
protected:
    // The base fixture has to come first, because the directory, setup and clock used from here on
    // are its members.
    void SetUp() override {
        TablesTest::SetUp();
        make_tables({"RECDET", "PLU", "DEPT"});
        shared::TStoreTag store(dir.path(), "STORETAG.DAT");
        store.writeDefault_uom(1); // pounds
        ASSERT_TRUE(store.Post());
        for (const char* code : {"A1", "B2", "C3"})
            add("PLU.DBF", {{"CODE", code}, {"DESC", "Widget"}});
        // Three lines of one receipt: sent, received and unposted quantities.
        add_line("A1", 3, 5, 1);
        add_line("B2", 1, 0, 2);
        add_line("C3", 2, 0, 4);
        // The file's name matches the label type TEXT that write_settings() declares. The "L:" in
        // the template is the marker labels() searches for, so a test that replaces the template
        // has to keep it.
        testsupport::write_text_file(dir.file("TEXT.PT1"), "L:[PRODCODE] Q=[QTY]\n");
        // Only the path is set here. The file does not exist until a run prints to it, and
        // labels() takes a missing file as no labels.
        target = dir.file("labels.prn");
        installed = std::make_shared<platform::report::FakeInstalledPrinters>(
            std::vector<std::string>{"Laser", "Label1"}, "Laser", dir.path());
        printer = std::make_unique<platform::report::TPrinter>(installed);
    }

    // Adds one row through a table object of its own. A misspelt field name fails the test and
    // leaves this helper before Post, but ASSERT_NE returns from the helper only, so the calling
    // test goes on without the row.
    void add(const std::string& table, const Row& row) {
        bo::TOrvantaTable t(setup, clock);
        t.SetTableName(table);
        t.Open();
        t.Append();
        // Row is a std::map, so the fields are set in the alphabetical order of their names and
        // not in the order the caller wrote them.
        for (const auto& [name, value] : row) {
            platform::data::Field* f = t.FindField(name);
            ASSERT_NE(f, nullptr) << table << " has no " << name;
            f->SetAsString(value);
        }
        t.Post();
    }
    // SetUp's quantities for A1 (3, 5, 1) give a different count under each on-hand rule: sent
    // plus unposted is 4, received plus unposted is 6, and unposted alone is 1.
    void add_line(const char* code, int xfer, int received, int unposted) {
        add("RECDET.DBF", {{"IDNUM", "000001"},
                           {"CODE", code},
                           {"XFER_QTY", std::to_string(xfer)},
                           {"RECEIVED", std::to_string(received)},
                           {"UNP_RCPT", std::to_string(unposted)}});
    }
    // The common settings file: one text label type, output to the plain file.
    void write_settings(const std::string& extra = "") {
        // Replaces the whole file on each call. `extra` is appended behind the last key, so its
        // lines fall in the same section and need their own line ends.
        testsupport::write_text_file(dir.file("QPOSBAR.INI"), "[QPOSBAR]\r\nLabelTypeCount=1\r\n"
                                                              "LabelType1=TEXT,Text Label\r\n"
                                                              "TEXTOUTPUT=1\r\nPRINTER=" +
                                                                  target + "\r\n" + extra);
    }
    void write_language(const std::string& elements) {
        testsupport::write_text_file(dir.file("Language/Stock Receipts And Transfers.ENG"),
                                     "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Configuration><Language>" +
                                         elements + "</Language></Configuration>\n");
    }

    // The main form's hand-over for a receipt of that kind; `script` sets the controls, then
    // OK is clicked.
    ModalResult run(int type, int status, const std::string& single_code,
                    const std::function<void(TOKLabelPrintingDlg&)>& script) {
        // The tables are opened anew on each call, so rows added since SetUp are seen and a second
        // run in the same test does not start where the first one left the cursor.
        lines = open("RECDET.DBF", "IDNUM");
        plu = open("PLU.DBF", "CODE");
        items = std::make_unique<bo::TPLU_Tablefields>(plu.get(), plu.get());
        bo::LabelDialogContext context{setup, clock, ui, *printer, pages, {}};
        // The handler has to be registered before the dialog is shown, since the call that shows
        // it returns only after the dialog is done. The script runs ahead of the click, so OK
        // works on the controls as the script left them. The cast to a reference throws if another
        // dialog turns up.
        ui.expect_dialog([&](QDialog& d) {
            auto& dialog = dynamic_cast<TOKLabelPrintingDlg&>(d);
            if (script) script(dialog);
            pui::click(*dialog.OKBtn);
            return dialog.GetModalResult();
        });
        QWidget owner;
        return static_cast<ModalResult>(
            ShowReceiptLabelPrinting(context, &owner, *lines, *items, type, status, single_code));
    }

    // The labels of the text file: "<code> Q=<count>" each.
    std::vector<std::string> labels() const {
        std::vector<std::string> found;
        if (!platform::fs::file_exists(target)) return found;
        std::istringstream in(testsupport::read_whole_file(target));
        // Lines without the marker are skipped and anything before it is dropped, so "L:B2 Q=2" is
        // returned as "B2 Q=2".
        for (std::string line; std::getline(in, line);)
            if (const std::size_t at = line.find("L:"); at != std::string::npos)
                found.push_back(platform::trim(line.substr(at + 2)));
        return found;
    }

    pui::ScriptedUi ui;
    // Declared after `ui`, which it refers to, so it is destroyed first.
    pui::ScopedUi scoped{ui};
    std::shared_ptr<platform::report::FakeInstalledPrinters> installed;
    std::unique_ptr<platform::report::TPrinter> printer;
    testsupport::LabelJobLog jobs;
    // Built from `jobs` by its initializer, so it has to stay declared below it.
    bo::LabelPagePrinterFactory pages = testsupport::recording_label_page_printers(jobs);
    std::unique_ptr<bo::TOrvantaTable> lines, plu;
    // Holds a pointer to the table in `plu`. Being declared later, it is destroyed before that
    // table.
    std::unique_ptr<bo::TPLU_Tablefields> items;
    std::string target;
};

// One walk of the receipt's three lines.
struct WalkCase {
    const char* name;
    // Among the on-hand cases, 2 is a store transfer and 1 a purchase order. For the purchase
    // order the status decides the rule: 1 is posted, 0 is open.
    int type;
    int status;
    std::string single_code;
    bool on_hand; // "Use On Hand Qty's", else Specific 2
    std::vector<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WalkCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const WalkCase& c, std::ostream* os) {
    *os << c.name;
}

// Adds the parameter to the plain fixture, so the TEST_P walks and the TEST_F tests share the same
// store and helpers.
class ReceiptLabelWalkTest : public ReceiptLabelTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(ReceiptLabelWalkTest, LabelsTheLinesWithTheirCounts) {
    const WalkCase& c = GetParam();
    write_settings();
    EXPECT_EQ(run(c.type, c.status, c.single_code,
                  [&](TOKLabelPrintingDlg& d) {
                      if (c.on_hand) {
                          // Choosing the on-hand quantities hides the field for the typed count,
                          // which is why this branch enters no number.
                          pui::click(*d.CheckBox1);
                          EXPECT_TRUE(d.Edit2->isHidden());
                      } else {
                          // The field opens with "1", so a count of 2 on the labels can only come
                          // from what is typed here.
                          d.Edit2->SetText("2");
                      }
                  }),
              ModalResult::OK);
    // This holds for the case without a matching line too: the dialog still ends with OK, reports
    // no error and prints nothing.
    EXPECT_TRUE(ui.calls_of(pui::CallKind::Error).empty()) << ui.transcript();
    EXPECT_EQ(labels(), c.expected);
}

// Only A1 tells the two purchase order rules apart. B2 and C3 have nothing received, so posted
// gives 0+2 and 0+4, the same 2 and 4 as open; A1 gives 5+1=6 when posted and 1 when open. Keep a
// line with a received quantity if the data changes.
const WalkCase kWalkCases[] = {
    {"PrintLabelKeepsToItsCode", 0, 0, "B2", false, {"B2 Q=2"}},
    {"PrintLabelComparesTheCodeExactly", 0, 0, "b2", false, {}},
    {"PrintLabelsLabelsEveryLine", 0, 0, "", false, {"A1 Q=2", "B2 Q=2", "C3 Q=2"}},
    // Sent plus unposted.
    {"StoreTransferOnHand", 2, 0, "", true, {"A1 Q=4", "B2 Q=3", "C3 Q=6"}},
    // Received plus unposted.
    {"PostedPurchaseOrderOnHand", 1, 1, "", true, {"A1 Q=6", "B2 Q=2", "C3 Q=4"}},
    // The unposted quantity is the line quantity itself: counted once.
    {"OpenPurchaseOrderOnHandCountsUnpostedOnce", 1, 0, "", true, {"A1 Q=1", "B2 Q=2", "C3 Q=4"}},
};

// The case names become part of the test names, so they have to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Walks, ReceiptLabelWalkTest, ::testing::ValuesIn(kWalkCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReceiptLabelTest, TheFirstOpeningMakesTheLanguageCopyWhichKeepsFourKeys) {
    // The C3 here is a settings key, not the item code: it holds the state of CheckBoxByType, as
    // the checks on both openings show.
    write_settings("C3=1\r\nSpecific Qty=7\r\nUse Order Qty=1\r\nItem Selection=1\r\n");
    const std::string copy = dir.file("QPOSBAR.ENG");
    ASSERT_FALSE(platform::fs::file_exists(copy));
    run(0, 0, "", [&](TOKLabelPrintingDlg& d) {
        EXPECT_EQ(d.SettingsFileName(), "QPOSBAR.ENG");
        // Checked while the dialog is still open, which shows that the copy is made on opening and
        // not when OK saves.
        EXPECT_TRUE(platform::fs::file_exists(copy));
        // The quantity keys are not read: Specific 1 is chosen; "Item Selection" is All.
        EXPECT_TRUE(d.RadioButton1->isChecked());
        EXPECT_FALSE(d.CheckBox1->isChecked());
        EXPECT_EQ(d.Edit2->Text(), "1");
        EXPECT_TRUE(d.itemSelection->isHidden());
        EXPECT_EQ(d.itemSelection->ItemCount(), 2);
        EXPECT_EQ(d.itemSelection->ItemIndex(), 0);
        EXPECT_TRUE(d.CheckBoxByType->isChecked());
        EXPECT_EQ(d.findChild<QRadioButton*>("useReceivedQty"), nullptr);
        // Filter By Label Type filters nothing here.
        d.CheckBoxByType->setChecked(false);
        d.Edit2->SetText("3");
    });
    EXPECT_EQ(labels(), (std::vector<std::string>{"A1 Q=3", "B2 Q=3", "C3 Q=3"}));
    const std::string saved = testsupport::read_whole_file(copy);
    // C3 was 1 in the common file and is 0 here because the script cleared the box. For PRINTER
    // only the key is looked for, not its value.
    for (const char* line : {"C2=0", "C3=0", "PRINTER=", "TEXTOUTPUT=1"})
        EXPECT_NE(saved.find(line), std::string::npos) << line << "\n" << saved;
    // The quantity keys are kept as the common file had them, never written.
    EXPECT_NE(saved.find("Specific Qty=7"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("Use Received Qty"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("Use Input Qty"), std::string::npos) << saved;
    // The common file stays as it was.
    EXPECT_NE(testsupport::read_whole_file(dir.file("QPOSBAR.INI")).find("C3=1"), std::string::npos);

    // The next opening reads the copy back, whatever the common file says now.
    write_settings("C3=1\r\n");
    // The two files now disagree on C3, 1 in the common file and 0 in the copy, so a cleared box
    // can only come from the copy.
    run(0, 0, "", [&](TOKLabelPrintingDlg& d) {
        EXPECT_EQ(d.SettingsFileName(), "QPOSBAR.ENG");
        EXPECT_FALSE(d.CheckBoxByType->isChecked());
    });
}

TEST_F(ReceiptLabelTest, WithoutACommonFileTheDialogKeepsToItsName) {
    // With no common file there is nothing to copy, so the dialog keeps the .INI name and even OK
    // leaves no .ENG file behind.
    run(0, 0, "", [&](TOKLabelPrintingDlg& d) { EXPECT_EQ(d.SettingsFileName(), "QPOSBAR.INI"); });
    EXPECT_FALSE(platform::fs::file_exists(dir.file("QPOSBAR.ENG")));
}

TEST_F(ReceiptLabelTest, TheLanguageFileRelabelsAndNamesTheTextPrinter) {
    // The element names are the captions with characters that XML names do not allow written as
    // _xHHHH_: _x0020_ is a space, _x0027_ an apostrophe and _x002F_ a slash.
    write_language("<Use_x0020_Order_x0020_Qty_x0027_s>Par commande</Use_x0020_Order_x0020_Qty_x0027_s>"
                   "<Generic_x0020__x002F__x0020_Text>Texte</Generic_x0020__x002F__x0020_Text>"
                   "<Specific>Precis</Specific><Printer_x0020_Setup>Imprimante</Printer_x0020_Setup>");
    // A printer named by the translated text prints in text mode: its labels go to the
    // printer's job as text, not through the label driver.
    installed = std::make_shared<platform::report::FakeInstalledPrinters>(
        std::vector<std::string>{"Laser", "Texte Label"}, "Laser", dir.path());
    // run() hands over whatever `printer` holds at the time of the call, so the replacement has to
    // be in place before it. The list from SetUp has no "Texte Label".
    printer = std::make_unique<platform::report::TPrinter>(installed);
    // Written out instead of using write_settings(), which turns text output on and names a file.
    // Here the output is off, so the text mode has to come from the printer's name.
    testsupport::write_text_file(dir.file("QPOSBAR.INI"), "[QPOSBAR]\r\nLabelTypeCount=1\r\n"
                                                          "LabelType1=TEXT,Text Label\r\n"
                                                          "TEXTOUTPUT=0\r\nPRINTER=Texte Label\r\n");
    bool text_mode = false;
    run(0, 0, "B2", [&](TOKLabelPrintingDlg& d) {
        EXPECT_EQ(d.CheckBox1->text().toStdString(), "Par commande");
        EXPECT_EQ(d.RadioButton1->text().toStdString(), "Precis");
        EXPECT_EQ(d.Button1->text().toStdString(), "Imprimante");
        // The language file has no element for this button, so its caption stays as it was.
        EXPECT_EQ(d.OKBtn->text().toStdString(), "OK");
        // Qt calls slots in the order they were connected, so this one runs after those the dialog
        // connected while it was built. It reads the mode at the click, while the dialog still
        // exists.
        QObject::connect(d.OKBtn, &QPushButton::clicked, &d, [&] { text_mode = d.TextMode(); });
    });
    EXPECT_TRUE(text_mode) << ui.transcript();
    EXPECT_EQ(printer->PrinterName(), "Texte Label");
    // The job is opened and closed with no other step recorded between the two.
    EXPECT_EQ(jobs.steps, (std::vector<std::string>{"begin", "end"}));
}

// Installed printers of which the test can take one away; what is taken away still prints.
class VanishingPrinters final : public platform::report::InstalledPrinters {
public:
    // `inner_` is initialized first because it is declared first, so it copies the names before
    // they are moved into `names_`. Swapping the two members would make it read a moved-from
    // vector. The list must not be empty, since front() is called on it.
    VanishingPrinters(std::vector<std::string> names, const std::string& directory)
        : inner_(names, names.front(), directory), names_(std::move(names)) {}
    std::vector<std::string> names() override { return names_; }
    std::string default_name() override { return names_.empty() ? std::string() : names_.front(); }
    // Goes to `inner_`, which keeps the full list, so a name that was taken away can still be
    // opened.
    std::unique_ptr<QPrinter> open(const std::string& name) override { return inner_.open(name); }
    void take_away(const std::string& name) { std::erase(names_, name); }

private:
    platform::report::FakeInstalledPrinters inner_;
    std::vector<std::string> names_;
};

TEST_F(ReceiptLabelTest, APrinterThatCannotBeSelectedAtOkIsToldAndTheLabelsGoToTheCurrentOne) {
    testsupport::write_text_file(dir.file("SHEET.PT0"), ";;H 0,300,3,0\n;;W 0,300,2,0\n");
    testsupport::write_text_file(dir.file("SHEET.PT1"), "A 10,10,0,10,-,-,1,\"ITEM [PLUNUM]\"\n");
    testsupport::write_text_file(dir.file("QPOSBAR.INI"), "[QPOSBAR]\r\nLabelTypeCount=1\r\n"
                                                          "LabelType1=SHEET,Sheet Label\r\nPRINTER=Label1\r\n");
    // The test keeps its own pointer, so the script can change the list after the printer object
    // has been given it.
    auto vanishing = std::make_shared<VanishingPrinters>(std::vector<std::string>{"Laser", "Label1"}, dir.path());
    printer = std::make_unique<platform::report::TPrinter>(vanishing);
    EXPECT_EQ(run(0, 0, "", [&](TOKLabelPrintingDlg&) {
                  // Opening the dialog has already selected the printer from the settings. It is
                  // taken away only now, so the failure comes when OK selects it again.
                  EXPECT_EQ(printer->PrinterName(), "Label1");
                  vanishing->take_away("Label1");
              }),
              ModalResult::OK);
    std::vector<std::string> told;
    // Searches the calls of every kind by their text, because the message is not of the Error
    // kind, as the check for no errors below confirms.
    for (const auto& call : ui.calls())
        if (call.text.find("could not be selected") != std::string::npos) told.push_back(call.text);
    EXPECT_EQ(told, (std::vector<std::string>{"The printer \"Label1\" could not be selected."})) << ui.transcript();
    EXPECT_TRUE(ui.calls_of(pui::CallKind::Error).empty()) << ui.transcript();
    EXPECT_EQ(jobs.steps, (std::vector<std::string>{"begin", "end"}));
    EXPECT_GE(jobs.drawn_at_end, 1);
    EXPECT_EQ(printer->PrinterName(), "Laser");
}

TEST_F(ReceiptLabelTest, AWeighedItemShowsItsUnitAndNoTaxStatus) {
    // W1 and N1 differ only in code and type, so the unit on W1's label comes from the type and
    // not from the price or the unit description, which N1 has as well.
    add("PLU.DBF", {{"CODE", "W1"}, {"TYPE", "6"}, {"PRICE_AUOM", "3.99"}, {"ALTUOMDESC", "EA"}, {"TAX_CODE", "1"}});
    add("PLU.DBF", {{"CODE", "N1"}, {"TYPE", "0"}, {"PRICE_AUOM", "3.99"}, {"ALTUOMDESC", "EA"}, {"TAX_CODE", "1"}});
    {
        shared::TStoreTag store(dir.path(), "STORETAG.DAT");
        store.writetax_rate(0, 0, 5); // tax code 1 is taxable
        ASSERT_TRUE(store.Post());
    }
    // The closing bar keeps an empty last field visible, since labels() trims the ends of each
    // line.
    testsupport::write_text_file(dir.file("TEXT.PT1"), "L:[PRODCODE]|[PRICE_AUOMDESC]|[TAXSTATUS]|\n");
    write_settings();
    add_line("W1", 1, 0, 0);
    add_line("N1", 1, 0, 0);
    run(0, 0, "", [](TOKLabelPrintingDlg&) {});
    const std::vector<std::string> found = labels();
    // Three labels come from SetUp's lines and two from the lines added here. This has to be an
    // ASSERT, because the checks below index the fourth and fifth label.
    ASSERT_EQ(found.size(), 5u) << testsupport::read_whole_file(target);
    // In the lines' order of code: N1, then W1.
    EXPECT_EQ(found[3], "N1|||");
    EXPECT_EQ(found[4], "W1| / LB||");
}

} // namespace
} // namespace receivedesk
