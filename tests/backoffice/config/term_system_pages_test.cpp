// The terminal form's printer, Local Directories, UnifiedPOS, Kitchen Video and DVR pages:
// records written before the form opens, edits through the controls and the tree, and the
// saved files compared byte for byte.
#include "backoffice/config/term_system_pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QStackedWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "backoffice/config/term_form.h"
#include "platform/binary/record_image.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/ui/controls.h"
#include "shared/settings/printers.h"
#include "shared/settings/systag.h"
#include "term_form_fixture.h"

namespace {

// The paste test at the end writes this terminal as a literal 2, so the two have to be changed
// together.
constexpr int kSysTerminal = term_test::kPageTerminal;

// The string is built from pointer and length, so zero bytes inside the record are kept and the
// result can be compared directly with the contents of a whole file.
std::string bytes_of(const shared::TTess_Conf_readwrite& record) {
    const auto image = record.image();
    return std::string(reinterpret_cast<const char*>(image.data()), image.size());
}

class TermSystemPagesTest : public term_test::TermPagesFixture {
protected:
    std::string dir2() const { return term_dir(kSysTerminal); }
    // Terminal 2 with four printer slots: their entries written by the record's own writers,
    // the bytes that the page does not edit a pattern that shows any stray write.
    void write_printers(const std::string& directory, const std::string& tag) {
        // The order matters: the pattern covers the whole image first and the writers then put
        // their entries on top. The other way round, the entries would be lost under the pattern.
        shared::TPRINTRS p(directory, shared::kPrintrsFileName);
        auto image = p.image();
        for (std::size_t i = 0; i < image.size(); ++i)
            image[i] = static_cast<std::uint8_t>(i * 29 + 3);
        // Each slot gets its own numbers, so a page that shows the wrong slot is noticed: slot 1
        // has 61 lines, 41 characters and 51 text lines. The tag sets the files of two terminals
        // apart, as in "T2OUT0.PRN" and "T5OUT0.PRN".
        for (int s = 0; s < 4; ++s) {
            p.writeOutputTo(s, tag + "OUT" + std::to_string(s) + ".PRN");
            p.writeLinesPerPage(s, static_cast<std::int16_t>(60 + s));
            p.writeCharsPerLine(s, static_cast<std::int16_t>(40 + s));
            p.writeTextLinesPerPage(s, static_cast<std::int16_t>(50 + s));
            // Page breaks are off in slots 0 and 2 and on in slots 1 and 3, so checking the box
            // for slot 2 is a real change.
            p.writePageBreaks(s, static_cast<std::uint8_t>(s % 2));
            p.writePrinterName(s, tag + "Model" + std::to_string(s));
            p.writeIbmCharset(s, false);
        }
        ASSERT_TRUE(p.Post());
    }
    // Appends one row to the PRINTERS table that fills the form's list of names. Call it before
    // open(), as the tests here do, so that the definitions exist when the list is built.
    void add_definition(const char* name, bool ibm, const std::vector<std::pair<int, std::string>>& codes) {
        platform::data::Table t;
        t.SetDatabaseName(data());
        t.SetTableName("PRINTERS");
        t.Open();
        t.Append();
        t.FieldByName("NAME").SetAsString(name);
        t.FieldByName("IBM").SetAsString(ibm ? "Y" : "N");
        // The column names carry two digits: code 2 goes to CODES02 and code 15 to CODES15. Codes
        // that are not passed stay unset in the new row.
        for (const auto& [k, code] : codes)
            t.FieldByName("CODES" + std::string(k < 10 ? "0" : "") + std::to_string(k)).SetAsString(code);
        t.Post();
        t.Close();
    }
    // Selects the current terminal's node with this caption.
    void show(const char* caption) {
        // Looks only at the pages of the terminal now selected, so after a switch to another
        // terminal the same caption leads to that terminal's page. FAIL ends just this helper; the
        // calling test goes on, which is why callers assert shown_page() where it matters.
        for (bo::term::TTermRootData* p : form->Current()->pages())
            if (p->GetCaption() == caption) {
                select(p->Node);
                return;
            }
        FAIL() << caption;
    }
    // Several tree nodes can share one notebook page: all the printers are shown on PrinterP1 and
    // differ only in the caption and the values loaded into it.
    std::string shown_page() const { return form->Notebook1->currentWidget()->objectName().toStdString(); }
};

// --- the printer pages ---

TEST_F(TermSystemPagesTest, APrinterValueSurvivesMovingBetweenPrintersAndTheSelectedPrinterIsSavedFirst) {
    write_record({});
    write_printers(dir2(), "");
    auto& f = open();
    show("Primary Printer");
    ASSERT_EQ(shown_page(), "PrinterP1");
    bo::TermPrinterPage& p = f.PrinterPage;
    EXPECT_EQ(p.PrinterP1Caption->text().toStdString(), "Primary Printer");
    // The captions do not follow the slot order. Secondary is slot 0, Primary slot 1, Remote slot
    // 2 and Barcode slot 3, which is also how the expected file below is edited.
    EXPECT_EQ(p.Edit2->Text(), "61") << "printer index 1";
    EXPECT_EQ(p.Edit1->Text(), "OUT1.PRN");
    EXPECT_TRUE(f.PrintersClean()) << "showing a printer marks nothing";
    // Nothing is saved before the next page is shown. The text has to move from the box into the
    // working record when the printer is left, or loading slot 0 into the same controls would lose
    // it.
    p.Edit2->SetText("55");
    EXPECT_FALSE(f.PrintersClean());
    show("Secondary Printer");
    EXPECT_EQ(p.Edit2->Text(), "60") << "printer index 0";
    EXPECT_EQ(p.PrinterP1Caption->text().toStdString(), "Secondary Printer");
    show("Primary Printer");
    EXPECT_EQ(p.Edit2->Text(), "55") << "kept in the working record";
    // "Re-activate" keeps a typed name that is no definition and marks the printers.
    show("Barcode Printer");
    // Drops only the marks, not the values: the 55 typed for the primary printer stays in the
    // working record and is part of the expected file.
    f.MarkAllClean();
    p.ComboBox1->setEditText(QStringLiteral("Typed 3"));
    // Typing the name may set the mark by itself, so it is cleared once more. The mark checked
    // after the click then comes from the button alone.
    f.MarkAllClean();
    p.Button1->click();
    EXPECT_EQ(p.ComboBox1->currentText().toStdString(), "Typed 3");
    EXPECT_FALSE(f.PrintersClean());
    show("Remote Printer");
    // This printer is still on the page when the save starts, so its values exist only in the
    // controls. SaveTerminal has to collect them before it writes the file.
    p.Edit1->SetText("REMOTE2.PRN");
    p.CheckBox1->setChecked(true);
    f.SaveTerminal();
    EXPECT_TRUE(f.PrintersClean()) << ui.transcript();

    {
        // The same file with only the three edits.
        const std::string other = dir.file("expected");
        // The expected file is made in a directory of its own by the same writer and then changed
        // through the record, so the terminal's real file is not touched.
        testsupport::make_dirs(other);
        write_printers(other, "");
        shared::TPRINTRS e(other, shared::kPrintrsFileName);
        e.writeLinesPerPage(1, 55);
        e.writeOutputTo(2, "REMOTE2.PRN");
        e.writePageBreaks(2, 1);
        // Only the name changes for the typed printer. Its IBM flag and codes keep what
        // write_printers left there, because no definition supplies new ones.
        e.writePrinterName(3, "Typed 3");
        // The comparison covers the whole file, so a patterned byte that the page does not edit
        // fails the test if the save disturbs it.
        EXPECT_EQ(testsupport::read_whole_file(dir2() + "/Printers.dat"), bytes_of(e));
    }
}

// With both choose and typed null the name is left alone, and the case shows what a save does to a
// name that the page merely displayed.
struct PrinterNameCase {
    const char* name;
    std::string stored_name;              // slot 1's definition name on disk
    const char* choose;                   // the definition chosen in the list, or null
    const char* typed;                    // a name typed instead, or null
    std::string shown;                    // the box's text when the page is shown
    int shown_index;                      // the list's selection then
    std::string saved_name;               // slot 1's name after Save
    // Two bytes, the letter and the zero that ends it, so a flag without its terminator is
    // noticed.
    std::string saved_ibm;                // its IBM flag bytes
    std::vector<std::string> saved_codes; // codes 0 to 2, then code 15
};
void PrintTo(const PrinterNameCase& c, std::ostream* os) {
    *os << c.name;
}

class PrinterNames : public TermSystemPagesTest, public ::testing::WithParamInterface<PrinterNameCase> {};

TEST_P(PrinterNames, ShownAndStored) {
    const PrinterNameCase& c = GetParam();
    // Code 1 is given with its length because it contains a zero byte; a plain literal would end
    // before that byte and never bring it into the table.
    add_definition("Epson", true, {{0, "\x1b@"}, {1, std::string("\x1bM\x00", 3)}, {15, "\x1dV\x01"}});
    add_definition("Zebra", false, {{2, "^XA"}});
    write_record({});
    write_printers(dir2(), "");
    {
        shared::TPRINTRS p(dir2(), shared::kPrintrsFileName);
        p.writePrinterName(1, c.stored_name);
        // The codes of a slot lie one after another, so a single fill from code 0 clears all of
        // them. This has to come after write_printers, which leaves pattern bytes there.
        std::memset(p.CodePtr(1, 0), 0, shared::kPrintrsCodeBytes * shared::kPrintrsCodes);
        // Code 2 serves as a marker. A chosen definition replaces it even if it has no code 2 of
        // its own, while a name without a definition leaves the z bytes standing.
        std::memset(p.CodePtr(1, 2), 'z', shared::kPrintrsCodeBytes);
        ASSERT_TRUE(p.Post());
    }
    auto& f = open();
    show("Primary Printer");
    QComboBox& names = *f.PrinterPage.ComboBox1;
    ASSERT_EQ(names.count(), 2);
    EXPECT_EQ(names.currentText().toStdString(), c.shown);
    EXPECT_EQ(names.currentIndex(), c.shown_index);
    if (c.choose) names.setCurrentIndex(names.findText(QString::fromLatin1(c.choose)));
    if (c.typed) names.setEditText(QString::fromLatin1(c.typed));
    // Makes the printers worth saving in the case that does not touch the name as well, so each
    // case goes through the same save.
    f.PrinterPage.Edit2->SetText("70");
    EXPECT_FALSE(f.PrintersClean());
    f.SaveTerminal();
    shared::TPRINTRS saved(dir2(), shared::kPrintrsFileName);
    EXPECT_EQ(saved.readPrinterName(1), c.saved_name);
    // The flag is read from the raw image to see both of its bytes. Slot 1 starts one slot length
    // into the file and the flag lies 129 bytes into the slot.
    const std::uint8_t* slot = saved.image().data() + shared::kPrintrsSlotBytes + 129;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(slot), 2), c.saved_ibm);
    std::vector<std::string> codes;
    // The same order as saved_codes in the cases: codes 0 to 2 and then 15.
    for (int k : {0, 1, 2, 15})
        codes.emplace_back(reinterpret_cast<const char*>(saved.CodePtr(1, k)), shared::kPrintrsCodeBytes);
    EXPECT_EQ(codes, c.saved_codes);
}

// Fills a code up to its full width with zeros. The two bytes of code 0 become eleven, two of text
// and nine zeros, the form in which the codes are compared.
std::string slot_text(const std::string& text) {
    std::string out = text;
    out.resize(shared::kPrintrsCodeBytes, '\0');
    return out;
}

// Only a choice from the list copies a flag and codes. In the last case the slot was named Zebra,
// yet Zebra's own code 2 is never stored: loading the page copies nothing, and the typed name has
// no definition to copy from.
INSTANTIATE_TEST_SUITE_P(
    Printers, PrinterNames,
    ::testing::Values(
        // The IBM flag and thirty codes come with the chosen definition, each a zero-
        // terminated text in its slot (code 1 stops at its zero byte).
        PrinterNameCase{"an_ibm_definition_brings_its_flag_and_codes",
                        "Unknown",
                        "Epson",
                        nullptr,
                        "Unknown",
                        -1,
                        "Epson",
                        std::string("Y\0", 2),
                        {slot_text("\x1b@"), slot_text("\x1bM"), slot_text(""), slot_text("\x1dV\x01")}},
        PrinterNameCase{"a_name_not_among_the_definitions_is_the_box_text",
                        "Star TSP",
                        nullptr,
                        nullptr,
                        "Star TSP",
                        -1,
                        "Star TSP",
                        std::string("N\0", 2),
                        {slot_text(""), slot_text(""), std::string(11, 'z'), slot_text("")}},
        PrinterNameCase{"a_typed_name_is_stored_without_codes",
                        "Zebra",
                        nullptr,
                        "Custom 9",
                        "Zebra",
                        1,
                        "Custom 9",
                        std::string("N\0", 2),
                        {slot_text(""), slot_text(""), std::string(11, 'z'), slot_text("")}}),
    [](const ::testing::TestParamInfo<PrinterNameCase>& info) { return std::string(info.param.name); });

// --- Local Directories ---

TEST_F(TermSystemPagesTest, LocalDirectoriesAreTrimmedIntoBothFieldsAndAnUntouchedMultiUserIsKept) {
    write_record({});
    {
        testsupport::make_dirs(dir2());
        shared::TSysTag s(dir2(), "Systag.dat");
        s.writeprogram_directory("P:\\OLD");
        s.writedata_directory("D:\\DATA");
        // Differs from the data directory on purpose of the check below: each directory box is
        // stored in two fields, so the save replaces this value with D:\DATA although nobody
        // edited that box.
        s.writestandard_data_directory("X:\\STANDARD");
        s.writewindows_program_directory("C:\\WIN");
        s.writealternate_program_directory("C:\\LOCALP");
        s.writealternate_data_directory("C:\\LOCALD");
        // A lower-case letter leaves the box unchecked. Saving the box's state regardless would
        // turn it into "N", so the save has to know whether the box was touched.
        s.writemulti_user("y");
        ASSERT_TRUE(s.Post());
    }
    auto& f = open();
    show("Local Directories");
    ASSERT_EQ(shown_page(), "SystagP1");
    bo::TermLocalDirsPage& p = f.LocalDirsPage;
    EXPECT_EQ(p.SystagP1Caption->text().toStdString(), "Local Directories");
    EXPECT_EQ(p.Boxes[0]->Text(), "P:\\OLD");
    EXPECT_EQ(p.Boxes[4]->Text(), "C:\\LOCALD");
    EXPECT_FALSE(p.CheckBox2->isChecked()) << "only exactly \"Y\" checks the box";
    EXPECT_TRUE(f.SystemClean());
    // The blanks on both sides must be gone in the file, while the backslash and the letter case
    // stay as typed.
    p.Boxes[0]->SetText(" F:\\POS ");
    EXPECT_FALSE(f.SystemClean());
    f.SaveTerminal();
    EXPECT_TRUE(f.SystemClean()) << ui.transcript();
    shared::TSysTag saved(dir2(), "Systag.dat");
    EXPECT_EQ(saved.readprogram_directory(), "F:\\POS");
    // The program box fills the standard program directory too, which the test never wrote itself.
    EXPECT_EQ(saved.readstandard_program_directory(), "F:\\POS");
    EXPECT_EQ(saved.readdata_directory(), "D:\\DATA");
    EXPECT_EQ(saved.readstandard_data_directory(), "D:\\DATA");
    EXPECT_EQ(saved.readmulti_user(), "y") << "the box was not touched";

    // Two calls are needed, as Qt sends no change signal when an unchecked box is unchecked again.
    // The box ends as it began but now counts as touched, so the save writes "N" over the old "y".
    p.CheckBox2->setChecked(true);
    p.CheckBox2->setChecked(false);
    f.SaveTerminal();
    EXPECT_EQ(shared::TSysTag(dir2(), "Systag.dat").readmulti_user(), "N");
    p.CheckBox2->setChecked(true);
    f.SaveTerminal();
    EXPECT_EQ(shared::TSysTag(dir2(), "Systag.dat").readmulti_user(), "Y");
    // Reloads from the file, which shows that the "Y" written by the form is the exact text that
    // checks the box.
    f.DisplayTerminal();
    EXPECT_TRUE(p.CheckBox2->isChecked());
}

TEST_F(TermSystemPagesTest, PrintingNeverShowsTheLocalDirectoriesPage) {
    write_record({});
    const std::string out = dir.file("pdf");
    testsupport::make_dirs(out);
    auto installed = std::make_shared<platform::report::FakeInstalledPrinters>(
        std::vector<std::string>{"Office"}, "Office", out);
    printer = std::make_unique<platform::report::TPrinter>(installed);
    auto& f = open();
    show("Primary Printer");
    // Printing moves through the pages and reloads controls on the way. This text is nowhere but
    // in the box, so it is lost unless the form stores it first and shows it again afterwards.
    f.PrinterPage.Edit3->SetText("48"); // not yet in the working record
    std::vector<std::string> shown;
    // Collects the name of each page the notebook switches to while printing, because a page shown
    // for a moment only cannot be seen in the final state.
    QObject::connect(f.Notebook1, &QStackedWidget::currentChanged, &f,
                     [&](int) { shown.push_back(shown_page()); });
    // The answer to the dialog has to be queued before PrintTerminal, which waits for it.
    ui.expect(platform::ui::ModalResult::OK);
    f.PrintTerminal();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "SystagP1"), 0);
    // Proves that pages were in fact shown one after another. Without this the count of 0 above
    // would also hold if printing had shown nothing.
    EXPECT_GT(std::count(shown.begin(), shown.end(), "UnifiedPOSPage"), 0);
    // The user is returned to the page from which printing started, with its caption and values.
    EXPECT_EQ(shown_page(), "PrinterP1");
    EXPECT_EQ(f.PrinterPage.Edit3->Text(), "48") << "the change shown before printing stays";
    EXPECT_EQ(f.PrinterPage.PrinterP1Caption->text().toStdString(), "Primary Printer");
}

// --- UnifiedPOS ---

const char* const kXmlHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<terminal>\r\n  <payment a='1'/>\r\n";

// Builds the same surroundings for input and expected output, so two results differ only in the
// device elements passed in. The single quotes in the head, the line breaks and the uneven
// indentation have to come through a save unchanged.
std::string upos_file(const std::string& displays, const std::string& readers) {
    return std::string(kXmlHead) + "  <unifiedpos>\r\n    <line_display><devices>" + displays +
           "</devices></line_display>\r\n    <msr>\r\n      <devices>" + readers +
           "</devices>\r\n    </msr>\r\n  </unifiedpos>\r\n</terminal>\r\n";
}

struct UposCase {
    const char* name;
    std::optional<std::string> file;         // Terminal.xml before the form opens
    std::vector<std::string> displays, msrs; // the lists, "+" checked, "-" not
    // Left empty where the case only loads and saves.
    std::function<void(bo::TermUnifiedPosPage&)> edit;
    std::optional<std::string> saved; // the file after Save (nullopt: no file)
    // Runs after the edit and directly before the save, when the lists are already filled, so it
    // can change the file behind the form's back.
    std::function<void(const std::string& dir)> before_save;
};
void PrintTo(const UposCase& c, std::ostream* os) {
    *os << c.name;
}

// Puts state and name into one text, such as "+Pole" for a checked item, so one comparison of
// vectors covers names, check marks and order.
std::vector<std::string> items_of(const QListWidget& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.count(); ++i)
        out.push_back((list.item(i)->checkState() == Qt::Checked ? "+" : "-") +
                      list.item(i)->text().toStdString());
    return out;
}

class UposPage : public TermSystemPagesTest, public ::testing::WithParamInterface<UposCase> {};

TEST_P(UposPage, LoadsTheSwitchesAndSavesOnlyTheEnabledAttributes) {
    const UposCase& c = GetParam();
    write_record({});
    // Has to be written before open(), since the lists are filled from the file when the terminal
    // is loaded.
    if (c.file) testsupport::write_text_file(dir2() + "/Terminal.xml", *c.file);
    auto& f = open();
    show("UnifiedPOS");
    ASSERT_EQ(shown_page(), "UnifiedPOSPage");
    bo::TermUnifiedPosPage& p = f.UnifiedPosPage;
    EXPECT_EQ(items_of(*p.unifiedPOSLineDisplayList), c.displays);
    EXPECT_EQ(items_of(*p.unifiedPOSMSRList), c.msrs);
    EXPECT_TRUE(f.TermClean()) << "loading marks nothing";
    if (c.edit) c.edit(p);
    // Cases without an edit would otherwise leave the form clean, and their unchanged file would
    // say nothing about the save.
    f.AAControlChange(); // the terminal record is saved either way
    if (c.before_save) c.before_save(dir2());
    f.SaveTerminal();
    EXPECT_TRUE(f.TermClean()) << ui.transcript();
    const std::string path = dir2() + "/Terminal.xml";
    // Compares the full text, so a changed quote, blank or comment counts as an error just like a
    // wrong switch.
    if (c.saved)
        EXPECT_EQ(testsupport::read_whole_file(path), *c.saved);
    else
        EXPECT_FALSE(platform::fs::file_exists(path));
    // Also holds for the malformed file and for the device missing from the lists: the save leaves
    // the file alone without telling the user.
    EXPECT_TRUE(ui.calls().empty()) << "no message: " << ui.transcript();
}

// The two elements differ in attribute order, quotes, blanks around the equals sign and closing
// tag, with a comment between them. Only the text inside the enabled quotes may change; rebuilding
// the XML would lose the rest.
const std::string kTwoDisplays = "<device name=\"Pole\" enabled=\"false\" port = 'COM3'/>"
                                 "<!-- spare --><device enabled='TRUE' name=\"Sharp UP-X500\"></device>";
// The reader has the same name as the second display, so a lookup by name without the kind of
// device would mix up their switches.
const std::string kOneReader = "<reader name=\"Sharp UP-X500\" enabled=\"1\"/>";

// A successful save writes the switch of every listed device, not just the edited one, in one
// spelling: the untouched "TRUE" and "1" both become "True". The case that ends its load early
// keeps its file unchanged.
INSTANTIATE_TEST_SUITE_P(
    Devices, UposPage,
    ::testing::Values(
        UposCase{"checking_the_first_writes_true_into_both",
                 upos_file(kTwoDisplays, kOneReader),
                 {"-Pole", "+Sharp UP-X500"},
                 {"+Sharp UP-X500"},
                 [](bo::TermUnifiedPosPage& p) {
                     // Item 0 is Pole, the one display that is off at the start, so checking it
                     // turns both displays on.
                     p.unifiedPOSLineDisplayList->item(0)->setCheckState(Qt::Checked);
                 },
                 upos_file("<device name=\"Pole\" enabled=\"True\" port = 'COM3'/>"
                           "<!-- spare --><device enabled='True' name=\"Sharp UP-X500\"></device>",
                           "<reader name=\"Sharp UP-X500\" enabled=\"True\"/>"),
                 {}},
        UposCase{
            "unchecking_a_reader_writes_false",
            upos_file(kTwoDisplays, kOneReader),
            {"-Pole", "+Sharp UP-X500"},
            {"+Sharp UP-X500"},
            [](bo::TermUnifiedPosPage& p) { p.unifiedPOSMSRList->item(0)->setCheckState(Qt::Unchecked); },
            upos_file("<device name=\"Pole\" enabled=\"False\" port = 'COM3'/>"
                      "<!-- spare --><device enabled='True' name=\"Sharp UP-X500\"></device>",
                      "<reader name=\"Sharp UP-X500\" enabled=\"False\"/>"),
            {}},
        UposCase{
            "no_file_shows_two_empty_lists_and_creates_none", std::nullopt, {}, {}, {}, std::nullopt, {}},
        UposCase{"a_malformed_file_is_left_byte_for_byte",
                 std::string(kXmlHead) + "<unifiedpos><line_display><devices><d name='A' enabled='1'>",
                 {},
                 {},
                 {},
                 std::string(kXmlHead) + "<unifiedpos><line_display><devices><d name='A' enabled='1'>",
                 {}},
        // A device without `enabled` ends the load; the items before it stay.
        UposCase{
            "a_device_without_a_switch_ends_the_load",
            upos_file("<d name='A' enabled='yes'/><d name='B'/><d name='C' enabled='True'/>", kOneReader),
            {"-A"},
            {},
            {},
            upos_file("<d name='A' enabled='yes'/><d name='B'/><d name='C' enabled='True'/>", kOneReader),
            {}},
        // A device the lists do not hold (added by another program since) stops the save:
        // nothing is written.
        UposCase{"a_device_not_in_the_list_writes_nothing",
                 upos_file(kTwoDisplays, kOneReader),
                 {"-Pole", "+Sharp UP-X500"},
                 {"+Sharp UP-X500"},
                 [](bo::TermUnifiedPosPage& p) {
                     p.unifiedPOSLineDisplayList->item(0)->setCheckState(Qt::Checked);
                 },
                 upos_file(kTwoDisplays + "<device name='New' enabled='0'/>", kOneReader),
                 [](const std::string& dir) {
                     // At this point the lists hold Pole and Sharp UP-X500 while the file has a
                     // third display. The checked Pole is not written either, so the file never
                     // ends up half updated.
                     testsupport::write_text_file(
                         dir + "/Terminal.xml",
                         upos_file(kTwoDisplays + "<device name='New' enabled='0'/>", kOneReader));
                 }}),
    [](const ::testing::TestParamInfo<UposCase>& info) { return std::string(info.param.name); });

TEST(UnifiedPosSwitches, EnabledTextsAndAMissingAttributeIsAdded) {
    // Accepts the word true in any letter case and any number other than zero, including negative
    // numbers and fractions.
    for (const char* yes : {"True", "TRUE", "true", "1", "-2", "0.5"})
        EXPECT_TRUE(bo::UnifiedPosEnabledText(QString::fromLatin1(yes))) << yes;
    // Words such as "yes" and "on" do not count as enabled, and neither does an empty text.
    for (const char* no : {"False", "fAlSe", "0", "yes", "", "on"})
        EXPECT_FALSE(bo::UnifiedPosEnabledText(QString::fromLatin1(no))) << no;
    // Starts with a byte order mark and has a two-byte letter in the name, so offsets counted in
    // characters would put the new attribute in the wrong place in the byte array.
    const QByteArray file =
        "\xEF\xBB\xBF<t><unifiedpos><msr><devices><d name=\"L\xC3\xA4ser\"/></devices></msr>"
        "<line_display><devices/></line_display></unifiedpos></t>";
    // The callback gets the kind and name of a device and answers 1 for on and 0 for off. The name
    // arrives decoded, which is why it is compared with a string made from UTF-8.
    const QByteArray out = bo::SetUnifiedPosSwitches(file, [](const char* kind, const QString& name) {
        return std::string(kind) == "msr" && name == QString::fromUtf8("L\xC3\xA4ser") ? 1 : -1;
    });
    // The missing attribute is added behind the name with a leading blank. The mark at the start
    // and the short form of the empty devices element stay as they were.
    EXPECT_EQ(out.toStdString(),
              "\xEF\xBB\xBF<t><unifiedpos><msr><devices><d name=\"L\xC3\xA4ser\" enabled=\"True\"/>"
              "</devices></msr><line_display><devices/></line_display></unifiedpos></t>");
    // Devices one a line, markup in a comment and a second devices element (not read).
    const QByteArray lines = "<t>\r\n<unifiedpos><line_display><devices>\r\n  <a name='x' enabled='0'/>\r\n"
                             "  <!-- <a name='z' enabled='0'/> -->\r\n  <a name='y' enabled=\"1\" ></a>\r\n"
                             "</devices><devices><a name='w' enabled='1'/></devices></line_display>"
                             "<msr><devices/></msr></unifiedpos></t>";
    const QByteArray switched = bo::SetUnifiedPosSwitches(lines, [](const char* kind, const QString& name) {
        if (std::string(kind) != "line_display") return -1;
        return name == QLatin1String("x") ? 1 : name == QLatin1String("y") ? 0 : -1;
    });
    QByteArray expected = lines;
    // The search text runs on to the comment that follows x, so the same enabled='0' inside the
    // comment is not replaced in the expected text.
    expected.replace("enabled='0'/>\r\n  <!", "enabled='True'/>\r\n  <!");
    // Only y has double quotes and a blank before the bracket. The device w in the second devices
    // element keeps its 1.
    expected.replace("enabled=\"1\" >", "enabled=\"False\" >");
    EXPECT_EQ(switched.toStdString(), expected.toStdString());
    // Both kinds of device have to be present. With line_display missing the result is empty, even
    // though the msr part is complete.
    EXPECT_TRUE(bo::SetUnifiedPosSwitches("<t><unifiedpos><msr><devices/></msr></unifiedpos></t>",
                                          [](const char*, const QString&) { return 1; })
                    .isEmpty())
        << "no line_display element";
}

// --- Kitchen Video and DVR ---

using term_test::PageEditCase;
using F = shared::TermTagField;

class KitchenAndDvrEdits : public term_test::TermPagesFixture,
                           public ::testing::WithParamInterface<PageEditCase> {};

TEST_P(KitchenAndDvrEdits, SaveStoresWhatTheControlsHold) {
    run_edit(GetParam());
}

// Asks for the explicit hidden state. isVisible() would also be false for a control whose window
// was never shown, and so could not tell the two apart.
bool hidden(const QWidget* w) {
    return w->isHidden();
}

INSTANTIATE_TEST_SUITE_P(
    Pages, KitchenAndDvrEdits,
    ::testing::Values(PageEditCase{"kitchen_video_fields",
                                   {},
                                   [](shared::TTermTag& t) {
                                       // The 0 has to show as "0" here, unlike the timeout box on
                                       // the Miscellaneous page, which shows it as empty. The
                                       // negative id checks that the sign is kept.
                                       t.writeKitchenPort(0);
                                       t.writeKitchenId(-7);
                                   },
                                   [](bo::TTerm_frm& f) {
                                       bo::TermKitchenVideoPage& p = f.KitchenVideoPage;
                                       EXPECT_EQ(p.edKitchenPort->Text(), "0") << "0 shows \"0\"";
                                       EXPECT_EQ(p.edKitchenId->Text(), "-7");
                                       p.chkbxKitchenVideo->setChecked(true);
                                       p.cmbxKitchenSystem->setCurrentIndex(1);
                                       p.edKitchenIp->SetText("192.168.100.200");
                                       p.edKitchenPort->SetText("9100");
                                       p.edKitchenId->SetText("x");
                                   },
                                   [](bo::TTerm_frm&, shared::TTermTag& t) {
                                       EXPECT_EQ(t.readkitchen_video(), 1);
                                       EXPECT_EQ(t.readKitchenSystem(), 1);
                                       // The address typed has 15 characters and the field keeps
                                       // 14, so the last 0 is cut off.
                                       EXPECT_EQ(t.readKitchenIp(), "192.168.100.20");
                                       EXPECT_EQ(t.readKitchenPort(), 9100);
                                       // Text that is no number stores 0 and does not fall back to
                                       // the -7 that was in the record.
                                       EXPECT_EQ(t.readKitchenId(), 0);
                                   }},
                      PageEditCase{"dvr_address_of_15_stores_14_and_an_invalid_camera_stores_0",
                                   {},
                                   [](shared::TTermTag& t) {
                                       // Device 1 is the one that uses a camera number, so its
                                       // page shows the camera and hides the emulation list.
                                       t.writedvr_device(1);
                                       t.writedvr_camera(3);
                                   },
                                   [](bo::TTerm_frm& f) {
                                       bo::TermDvrPage& p = f.DvrPage;
                                       EXPECT_FALSE(hidden(p.edDVRCameraNum)) << "I3-DVR shows the camera";
                                       EXPECT_FALSE(hidden(p.edDvrAddress));
                                       EXPECT_FALSE(hidden(p.PortLabel));
                                       EXPECT_TRUE(hidden(p.cmbxDvrPosEmulation));
                                       EXPECT_TRUE(hidden(p.EmulationLabel));
                                       p.edDvrAddress->SetText("123456789012345");
                                       p.edDVRPortNum->SetText("8080");
                                       p.edDVRCameraNum->SetText("two");
                                       // An edit on another page, made together with the invalid
                                       // camera text, shows that one bad number does not stop the
                                       // remaining fields from being saved.
                                       f.KitchenVideoPage.edKitchenId->SetText("12");
                                   },
                                   [](bo::TTerm_frm&, shared::TTermTag& t) {
                                       EXPECT_EQ(t.readdvr_address(), "12345678901234");
                                       EXPECT_EQ(t.readdvr_port(), 8080);
                                       EXPECT_EQ(t.readdvr_camera(), 0);
                                       EXPECT_EQ(t.readKitchenId(), 12) << "the rest of the save completes";
                                   }},
                      PageEditCase{"watch_net_hides_the_camera_and_still_stores_it",
                                   {},
                                   [](shared::TTermTag& t) { t.writedvr_camera(3); },
                                   [](bo::TTerm_frm& f) {
                                       bo::TermDvrPage& p = f.DvrPage;
                                       // Device 2 swaps the two: the emulation list appears and
                                       // the camera disappears, while address and port stay in
                                       // view.
                                       p.cmbxDVRDevice->setCurrentIndex(2);
                                       EXPECT_TRUE(hidden(p.edDVRCameraNum));
                                       EXPECT_TRUE(hidden(p.CameraLabel));
                                       EXPECT_FALSE(hidden(p.cmbxDvrPosEmulation));
                                       EXPECT_FALSE(hidden(p.edDVRPortNum));
                                       // The box is hidden by now, yet its value still reaches the
                                       // record. Visibility affects only what the user sees, not
                                       // what is saved.
                                       p.edDVRCameraNum->SetText("17");
                                       p.cmbxDvrPosEmulation->setCurrentIndex(2);
                                       p.cmbxDVRDevice->setCurrentIndex(-1);
                                       // The casts give the list one common element type, as the
                                       // compiler cannot deduce it from pointers to different
                                       // control classes.
                                       for (QWidget* w : {static_cast<QWidget*>(p.edDvrAddress),
                                                          static_cast<QWidget*>(p.edDVRPortNum),
                                                          static_cast<QWidget*>(p.edDVRCameraNum),
                                                          static_cast<QWidget*>(p.cmbxDvrPosEmulation)})
                                           EXPECT_TRUE(hidden(w)) << "no selection hides all four";
                                       p.cmbxDVRDevice->setCurrentIndex(0);
                                       EXPECT_TRUE(hidden(p.edDvrAddress)) << "None";
                                       // Back to device 2 after no selection and None. The camera
                                       // and emulation values set before must have survived both
                                       // changes.
                                       p.cmbxDVRDevice->setCurrentIndex(2);
                                   },
                                   [](bo::TTerm_frm&, shared::TTermTag& t) {
                                       EXPECT_EQ(t.readdvr_device(), 2);
                                       EXPECT_EQ(t.readdvr_camera(), 17);
                                       EXPECT_EQ(t.readDvrPosEmulation(), 2);
                                   }}),
    [](const ::testing::TestParamInfo<PageEditCase>& info) { return std::string(info.param.name); });

// --- copy and paste ---

TEST_F(TermSystemPagesTest, PastingAllPagesTakesPrintersAndDirectoriesButNoDeviceSettings) {
    // The same device is on for terminal 2 and off for terminal 5, so a pasted switch would show
    // in the list and in the file.
    const std::string xml2 = upos_file("<d name='A' enabled='True'/>", "");
    const std::string xml5 = upos_file("<d name='A' enabled='False'/>", "");
    // Both terminals get complete records that differ in each setting checked later, for example
    // port 200 against 500, so a value found at the end can be traced to its terminal.
    for (int n : {2, 5}) {
        make_terminal(n);
        shared::TTermTag t(term_dir(n), "Termtag.dat");
        t.writekitchen_video(n == 2 ? 1 : 0);
        t.writeKitchenIp("10.0.0." + std::to_string(n));
        t.writeKitchenPort(n * 100);
        t.writedvr_device(static_cast<std::uint8_t>(n == 2 ? 1 : 2));
        t.writedvr_address("10.1.0." + std::to_string(n));
        t.writedvr_camera(n);
        ASSERT_TRUE(t.Post());
        write_printers(term_dir(n), "T" + std::to_string(n));
        shared::TSysTag s(term_dir(n), "Systag.dat");
        s.writeprogram_directory("P" + std::to_string(n));
        s.writemulti_user(n == 2 ? "Y" : "N");
        ASSERT_TRUE(s.Post());
        testsupport::write_text_file(term_dir(n) + "/Terminal.xml", n == 2 ? xml2 : xml5);
    }
    auto& f = open();
    show("Primary Printer");
    f.Copy1Click();
    select(node_of(5));
    // The paste happens while a printer of the target is on the page. Its controls have to be
    // refreshed too, because the save reads the shown printer first and would put the old T5
    // values back over the pasted slot.
    show("Secondary Printer");
    f.PasteAllPagesClick();
    EXPECT_FALSE(f.PrintersClean()) << "pasted printers are offered for saving";
    EXPECT_FALSE(f.SystemClean());
    EXPECT_EQ(f.PrinterPage.Edit1->Text(), "T2OUT0.PRN") << "the shown printer is pasted into the controls";
    // Terminal 5 keeps its own switch, as the device list is not part of what gets pasted.
    EXPECT_EQ(items_of(*f.UnifiedPosPage.unifiedPOSLineDisplayList), std::vector<std::string>{"-A"});
    f.SaveTerminal();
    EXPECT_TRUE(f.PrintersClean()) << ui.transcript();

    shared::TPRINTRS printers5(term_dir(5), shared::kPrintrsFileName);
    shared::TPRINTRS printers2(term_dir(2), shared::kPrintrsFileName);
    // Before the paste the two files differed only in the tagged output names and printer names,
    // since write_printers gives both the same numbers and pattern. Equal bytes therefore show
    // that these texts arrived for each slot.
    EXPECT_EQ(bytes_of(printers5), bytes_of(printers2)) << "all four slots";
    shared::TSysTag s5(term_dir(5), "Systag.dat");
    EXPECT_EQ(s5.readprogram_directory(), "P2");
    EXPECT_EQ(s5.readmulti_user(), "Y");
    // The kitchen and DVR settings lie in the same record as values that are pasted from other
    // pages, so they are read back one by one to show that the paste left them out.
    shared::TTermTag t5(term_dir(5), "Termtag.dat");
    EXPECT_EQ(t5.readkitchen_video(), 0);
    EXPECT_EQ(t5.readKitchenIp(), "10.0.0.5");
    EXPECT_EQ(t5.readKitchenPort(), 500);
    EXPECT_EQ(t5.readdvr_device(), 2);
    EXPECT_EQ(t5.readdvr_address(), "10.1.0.5");
    EXPECT_EQ(t5.readdvr_camera(), 5);
    EXPECT_EQ(testsupport::read_whole_file(term_dir(5) + "/Terminal.xml"), xml5);
}

} // namespace
