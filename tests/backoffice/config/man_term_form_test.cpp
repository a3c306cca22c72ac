// The manager terminal configuration: Terminal.sys on its four pages, the handheld layout
// bytes by type, Save with the language, Refresh, the close questions, Print, copy and paste,
// the import layout test, the scanner test without a port, and the language list.
#include "backoffice/config/man_term_form.h"

#include <QComboBox>
#include <QStackedWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "backoffice/config/language_list.h"
#include "backoffice/language/import_file_form.h"
#include "build_paths.h"
#include "fake_shell_host.h"
#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/ui/controls.h"
#include "platform/ui/scripted_ui.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/termtag.h"
#include "temp_dir.h"

namespace {

using platform::ui::CallKind;
using platform::ui::ModalResult;

// Fixture for the manager terminal tests. SetUp lays out a run folder for Terminal.sys and a data
// folder for the language files, the ini and the printers table. A test usually writes a record,
// opens the form on it, drives the controls and reads the file back. The scripted UI and the fake
// shell host record what the form asked of them.
class ManTermFormTest : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        testsupport::make_dirs(run());
        testsupport::make_dirs(data());
        ctx.current_directory = run();
        ctx.DataDir = data();
        ctx.SysCompanyName = "Corner Store";
        // Six names chosen for the language list. Only the I_ files ending in FRA and SPA give a
        // code: FRA appears twice but is listed once, while DAT, the name without an extension and
        // the L_ file give none.
        for (const char* name :
             {"I_CUSMAN.FRA", "I_REG.SPA", "I_REG.FRA", "I_X.DAT", "I_NOEXT", "L_ABOUT.GER"})
            testsupport::write_text_file(data() + "/" + name, "x");
        // ProgName is there so that the language test can show that saving Language leaves other
        // keys of the section alone.
        testsupport::write_text_file(data() + "/Rarevova.ini", "[String]\r\nProgName=Store Desk\r\n");
        // The form's constructor throws when it has no printers table outside head office mode, so
        // the table is built here from its definition before any test opens the form.
        ASSERT_TRUE(platform::fs::copy_file(build_paths::schema_dir() + "/PRINTERS.DEF",
                                            data() + "/PRINTERS.DEF", true));
        shared::TablesmithOptions options;
        options.marker_directory = data();
        ASSERT_EQ(shared::build_table("PRINTERS", data(), options).status, shared::BuildStatus::Built);
    }
    std::string run() const { return dir.file("run"); }
    std::string data() const { return dir.file("data"); }
    // Edits the record through the callback and posts it to disk. Call it before open(), since the
    // form shows what the file held when it was built; a later change shows up only after Refresh.
    void write_term(const std::function<void(shared::TTermTag&)>& fill) {
        shared::TTermTag term(run(), "Terminal.sys");
        fill(term);
        ASSERT_TRUE(term.Post());
    }
    // Builds a new record object on each call, so a check sees what is on disk and not what the
    // form holds in memory.
    shared::TTermTag saved() { return shared::TTermTag(run(), "Terminal.sys"); }
    // Replaces the fixture's form. The old one is destroyed once the new one is built, so a
    // reference returned by an earlier call must not be used afterwards.
    bo::TMan_Term_frm& open() {
        form = std::make_unique<bo::TMan_Term_frm>(ctx, ui, &shell, nullptr, false);
        return *form;
    }
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
    // helper emits it by hand to run what a real choice would run.
    void choose_type(int type) {
        form->ComboType->setCurrentIndex(type);
        form->ComboType->activated(type);
    }
    std::string layout_page() const { return form->LayoutBook->currentWidget()->objectName().toStdString(); }

    shared::SetupContext ctx;
    platform::ui::ScriptedUi ui;
    testsupport::FakeShellHost shell;
    // Declared last and so destroyed first, while the context, the UI and the shell host given to
    // it still exist.
    std::unique_ptr<bo::TMan_Term_frm> form;
};

TEST_F(ManTermFormTest, TheTreeAndTheRecordsValuesOnTheirPages) {
    write_term([](shared::TTermTag& t) {
        t.writebc_reader_port(2);
        t.writebc_address(1016);
        t.writebc_baud(4800);
        t.writebc_parity(2);
        t.writebc_strip_lead(200);
        t.writemsr_User_Track(1);
        t.writemsr_User_Sentinel("%");
        t.writelanguage_descriptor("fra");
        t.writeterminal_num(0);
    });
    auto& f = open();
    EXPECT_EQ(f.Caption(), "Manager Terminal Configuration");
    ASSERT_EQ(f.TreeView1->topLevelItemCount(), 1);
    QTreeWidgetItem* root = f.TreeView1->topLevelItem(0);
    EXPECT_EQ(root->text(0).toStdString(), "Managers Terminal");
    ASSERT_EQ(root->childCount(), 3);
    EXPECT_EQ(root->child(0)->text(0).toStdString(), "Handheld Interface");
    EXPECT_EQ(root->child(1)->text(0).toStdString(), "Card Reader");
    EXPECT_EQ(root->child(2)->text(0).toStdString(), "Misc Configuration");
    EXPECT_EQ(f.Notebook1->currentWidget()->objectName().toStdString(), "Root Page");
    EXPECT_EQ(f.ComboPort->currentText().toStdString(), "COM2");
    // The address is stored as a number and shown as four hex digits: 1016 is 3F8 in hex, shown as
    // 03F8.
    EXPECT_EQ(f.ComboAddress->currentText().toStdString(), "03F8");
    EXPECT_EQ(f.ComboBaud->currentText().toStdString(), "4800");
    EXPECT_EQ(f.ComboParity->currentText().toStdString(), "EVEN");
    // The byte is shown as a signed value: 200 - 256 = -56.
    EXPECT_EQ(f.EditStripLead->Text(), "-56");
    EXPECT_EQ(f.ComboMsrTrack->currentText().toStdString(), "Track 1");
    EXPECT_EQ(f.EditSentinel->Text(), "%");
    // The record holds the code in lower case, yet the matching upper case entry of the list is
    // selected.
    EXPECT_EQ(f.ComboLanguage->currentText().toStdString(), "FRA");
    // Filling the controls from the record must not count as a change by the user, or Save would
    // be enabled and closing would ask at once.
    EXPECT_FALSE(f.TerminalChanged());
    EXPECT_FALSE(f.Mnu1Save1->isEnabled());
    f.TreeView1->setCurrentItem(root->child(1));
    EXPECT_EQ(f.Notebook1->currentWidget()->objectName().toStdString(), "Page5b");
}

TEST_F(ManTermFormTest, ABaudNotInTheListSelectsNothing) {
    write_term([](shared::TTermTag& t) { t.writebc_baud(5000); });
    auto& f = open();
    // The box is left without a selection instead of falling back to a nearby rate such as 4800.
    EXPECT_EQ(f.ComboBaud->currentIndex(), -1);
    EXPECT_EQ(f.ComboAddress->currentText().toStdString(), "Default");
}

// One handheld type, the layout page it must show and the bytes it may write. Types 1 and 2 share
// a page and its bytes.
struct LayoutCase {
    const char* name;
    int type;
    const char* page;
    std::vector<int> saved_bytes; // the bytes of io_location that the page stores
};
// GoogleTest finds this overload by argument lookup and prints the case name in a failure instead
// of the raw bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class ManTermLayoutTest : public ManTermFormTest, public testing::WithParamInterface<LayoutCase> {};

// Gives the nine layout bytes known values, fills the edits of all pages with a different digit
// for each page, then saves. Only the bytes of the chosen type's page may change, so edits on the
// hidden pages must not leak into the record.
TEST_P(ManTermLayoutTest, TheTypeShowsItsPageAndSavesItsBytes) {
    const LayoutCase& c = GetParam();
    write_term([](shared::TTermTag& t) {
        // The layout bytes start at offset 364 of the record and get 50 to 58, so an untouched
        // byte can be recognised by its position.
        for (int i = 0; i < 9; ++i)
            t.BuffPtr()[364 + i] = static_cast<std::uint8_t>(50 + i);
    });
    auto& f = open();
    // 56 is 50 + 6, so the fifth edit of this page shows byte 6, the last one in its list of saved
    // bytes.
    EXPECT_EQ(f.FixedFields[4]->Text(), "56") << "every page shows every byte it has";
    choose_type(c.type);
    EXPECT_EQ(layout_page(), c.page);
    EXPECT_TRUE(f.TerminalChanged());
    for (auto* e : f.FixedRecord)
        e->SetText("1");
    for (auto* e : f.Comma)
        e->SetText("2");
    for (auto* e : f.FixedFields)
        e->SetText("3");
    f.Save1Click();
    const std::uint8_t* bytes = saved().BuffPtr() + 364;
    EXPECT_EQ(saved().readio_port(), c.type);
    for (int i = 0; i < 9; ++i) {
        const bool stored = std::find(c.saved_bytes.begin(), c.saved_bytes.end(), i) != c.saved_bytes.end();
        // An unsaved byte keeps 50 + i; a saved one holds the digit of its page. For type 3, bytes
        // 2 to 6 become 3 while 0, 1, 7 and 8 stay 50, 51, 57 and 58. For type 1, bytes 0 to 5
        // stay and 6 to 8 become 2.
        const int expected = !stored ? 50 + i : c.type == 0 ? 1 : c.type == 3 ? 3 : 2;
        EXPECT_EQ(bytes[i], expected) << "byte " << i;
    }
}

// The names returned by the lambda become part of the test names, so they must be unique and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Types, ManTermLayoutTest,
                         testing::Values(LayoutCase{"fixed_record", 0, "Fixed Record", {0, 1, 2, 3, 4, 5}},
                                         LayoutCase{"comma", 1, "Comma Delimited", {6, 7, 8}},
                                         LayoutCase{"two_lines", 2, "Comma Delimited", {6, 7, 8}},
                                         LayoutCase{"fixed_fields", 3, "Fixed Fields", {2, 3, 4, 5, 6}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ManTermFormTest, SavingAChosenLanguageWritesTheRecordTheIniAndTheRunningLanguage) {
    auto& f = open();
    const int index = f.ComboLanguage->findText(QStringLiteral("SPA"));
    ASSERT_GE(index, 0);
    // Here the index change alone marks the record as changed; no activated signal is sent as in
    // choose_type.
    f.ComboLanguage->setCurrentIndex(index);
    EXPECT_TRUE(f.TerminalChanged());
    EXPECT_TRUE(f.Mnu1Save1->isEnabled());
    f.EditTerminalNum->SetText("x7");
    f.Save1Click();
    EXPECT_EQ(saved().readlanguage_descriptor(), "SPA");
    EXPECT_EQ(saved().readterminal_num(), 0) << "a text that is not a number stores 0";
    // The running context changes together with the file, so the new language does not wait for
    // the next start.
    EXPECT_EQ(ctx.Lang_Ext, "SPA");
    EXPECT_EQ(platform::IniFile(data() + "/Rarevova.ini").ReadString("String", "Language", ""), "SPA");
    EXPECT_EQ(platform::IniFile(data() + "/Rarevova.ini").ReadString("String", "ProgName", ""), "Store Desk");
    EXPECT_FALSE(f.TerminalChanged());
}

TEST_F(ManTermFormTest, RefreshRereadsTheFileAndCloseAsksAboutTheChangedRecord) {
    write_term([](shared::TTermTag& t) { t.writemsr_User_ID_Start(4); });
    auto& f = open();
    f.EditIdStart->SetText("9");
    // The test calls the change handler itself after setting the text, so that the form counts the
    // edit as a change.
    f.AAControlChange();
    f.Refresh1Click();
    EXPECT_EQ(f.EditIdStart->Text(), "4");
    EXPECT_FALSE(f.TerminalChanged());

    f.EditIdStart->SetText("9");
    f.AAControlChange();
    // Answers are queued before the call that asks. Cancel here means closing without saving:
    // Close still returns true and the file keeps 4.
    ui.expect(ModalResult::Cancel);
    EXPECT_TRUE(f.Close());
    EXPECT_EQ(saved().readmsr_User_ID_Start(), 4);
    ASSERT_EQ(ui.calls_of(CallKind::Confirmation).size(), 1u);
    EXPECT_EQ(ui.calls_of(CallKind::Confirmation)[0].text, "Save Manager Terminal");

    // A second form is needed because the first has been closed. With OK as the answer the same
    // edit reaches the file.
    auto& g = open();
    g.EditIdStart->SetText("9");
    g.AAControlChange();
    ui.expect(ModalResult::OK);
    EXPECT_TRUE(g.Close());
    EXPECT_EQ(saved().readmsr_User_ID_Start(), 9);
}

TEST_F(ManTermFormTest, PrintPrintsTheFourHeaderLinesOnly) {
    auto& f = open();
    std::string title;
    std::vector<bo::ManTermPrintLine> printed;
    // Replaces the printer output with a capture of the title and the lines, so the test can check
    // them without a printer.
    f.PrintOutput = [&](const std::string& t, const std::vector<bo::ManTermPrintLine>& lines) {
        title = t;
        printed = lines;
    };
    ui.expect(ModalResult::Cancel);
    f.Print1Click();
    // A refused question must end before the output callback, otherwise the capture would hold
    // lines.
    EXPECT_TRUE(printed.empty());
    ui.expect(ModalResult::OK);
    f.Print1Click();
    EXPECT_EQ(ui.calls_of(CallKind::Confirmation).back().text, "Print TERMINAL.SYS?");
    // No Terminal.sys was written in this test, so the terminal number in the title is 0.
    EXPECT_EQ(title, "POS Terminal # 0 - " + run());
    ASSERT_EQ(printed.size(), 4u);
    using Align = bo::ManTermPrintLine::Align;
    EXPECT_EQ(printed[0].line, 0);
    EXPECT_EQ(printed[0].text, "Page 1");
    EXPECT_EQ(printed[0].align, Align::Right);
    EXPECT_EQ(printed[1].line, 1);
    // rfind with position 0 tests for a prefix. The text after it depends on the day of the run
    // and is not compared.
    EXPECT_EQ(printed[1].text.rfind("Corner Store     Date: ", 0), 0u);
    EXPECT_EQ(printed[2].line, 3);
    EXPECT_EQ(printed[2].text, title);
    EXPECT_EQ(printed[3].line, 5);
    EXPECT_EQ(printed[3].text, "PAGE 1");
    EXPECT_EQ(printed[3].align, Align::Centre);
}

TEST_F(ManTermFormTest, CopyThenPasteAllRestoresEveryPage) {
    write_term([](shared::TTermTag& t) {
        t.writebc_reader_port(3);
        t.writemsr_User_ID_Length(6);
    });
    auto& f = open();
    EXPECT_FALSE(f.MnuPasteAll->isEnabled());
    f.Copy1Click();
    EXPECT_TRUE(f.MnuPasteAll->isEnabled());
    EXPECT_EQ(f.PageFlag(0) + f.PageFlag(1) + f.PageFlag(2), 3);
    EXPECT_EQ(f.PageFlag(7), 0);
    // Both controls are moved away from the copied values, on two different pages, so only the
    // paste can bring back COM3 and 6.
    f.ComboPort->setCurrentIndex(0);
    f.EditIdLength->SetText("");
    f.PasteAllPagesClick();
    EXPECT_EQ(f.ComboPort->currentText().toStdString(), "COM3");
    EXPECT_EQ(f.EditIdLength->Text(), "6");
    // A paste counts as an edit: the form must be saved before the pasted values reach the file.
    EXPECT_TRUE(f.TerminalChanged());
}

// The stored type is 2 and the form is switched to 1 without saving, so the kind seen by the
// dialog shows that the test uses the controls and not the record.
TEST_F(ManTermFormTest, TheImportTestReadsTheFirstThenTheNextRecordWithThePagesLayout) {
    testsupport::write_text_file(dir.file("hand.txt"), "HEADER\r\nX,00123,4\r\nY,0456,7\r\n");
    write_term([this](shared::TTermTag& t) {
        // The record gets only the first 23 characters of the path; the full path goes into the
        // edit below.
        t.writeio_port(2);
        t.writeio_setup2(0, dir.file("hand.txt").substr(0, 23));
    });
    auto& f = open();
    // The limit is raised first because a line edit cuts a longer text, and the path of a
    // temporary folder can be long.
    f.EditFileName->setMaxLength(200);
    f.EditFileName->SetText(dir.file("hand.txt"));
    choose_type(1);
    EXPECT_EQ(layout_page(), "Comma Delimited");
    f.Comma[0]->SetText("1");
    f.Comma[1]->SetText("2");
    f.Comma[2]->SetText("3");
    f.EditIoStripLead->SetText("1");
    int kind = -1, skip = -1, dropped = -1;
    std::string file;
    // Queues a handler for one dialog, so it must be called again before each step that opens one.
    // The handler notes the settings passed to the reader and then presses OK. The cast holds only
    // as long as the next dialog shown is the import reader.
    auto answer = [&] {
        ui.expect_dialog([&](QDialog& shown) {
            auto& reader = static_cast<bo::Ti_flord1Form&>(shown);
            kind = reader.LayoutKind;
            skip = reader.SkipLines;
            dropped = reader.CodeDropFirst;
            file = reader.FileName;
            reader.BitBtnOK->click();
            return reader.GetModalResult();
        });
    };
    f.RecordBoxDblClick(); // no test record yet: nothing
    EXPECT_TRUE(ui.calls_of(CallKind::Dialog).empty());
    answer();
    f.TestButtonClick();
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(skip, 1);
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(file, dir.file("hand.txt"));
    // The HEADER line is passed over by the one skipped line, so the first record is the second
    // line of the file. Its third value, 4, lands in Edit4 because Comma[2] is 3.
    EXPECT_EQ(f.Edit1->Text(), "X,00123,4");
    EXPECT_EQ(f.Edit4->Text(), "4");
    const std::string first_code = f.Edit3->Text();
    EXPECT_FALSE(first_code.empty());
    answer();
    // Once a record has been read, a double click moves on to the next one, here the line starting
    // with Y.
    f.RecordBoxDblClick();
    EXPECT_EQ(f.Edit1->Text(), "Y,0456,7");
    EXPECT_EQ(f.Edit4->Text(), "7");
}

TEST_F(ManTermFormTest, WithThePortNoneTheScannerTestDoesNothing) {
    auto& f = open();
    f.ComboPort->setCurrentIndex(0);
    f.EditScannerTest->SetText("left over");
    f.ScannerTestEnter();
    EXPECT_FALSE(f.ScannerTestActive());
    EXPECT_TRUE(shell.calls.empty());
    // Leaving the field clears its text even though no test was running, and still makes no call
    // to the shell.
    f.ScannerTestExit();
    EXPECT_TRUE(f.EditScannerTest->Text().empty());
    EXPECT_TRUE(shell.calls.empty());
}

TEST_F(ManTermFormTest, PrintersDbfIsNeededOutsideHeadOfficeMode) {
    platform::fs::remove_file(data() + "/PRINTERS.DBF");
    // The definition has to go as well, since the table could be rebuilt from it.
    platform::fs::remove_file(data() + "/PRINTERS.DEF");
    EXPECT_THROW(open(), platform::Error) << "no table and nothing to rebuild it from";
    // The user is told through the UI before the exception leaves the constructor, so both are
    // checked.
    const auto errors = ui.calls_of(CallKind::Error);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].text.rfind("File Doesn't Exist: ", 0), 0u) << errors[0].text;
    // With the same files still absent, head office mode alone lets the form open.
    ctx.SysHeadOffice = true;
    EXPECT_NO_THROW(open());
}

TEST(ManTermStatus, ProviderSubtypes) {
    EXPECT_EQ(bo::ProviderSubtypeText(1), "RS-232 serial port");
    EXPECT_EQ(bo::ProviderSubtypeText(34), "Scanner device");
    EXPECT_EQ(bo::ProviderSubtypeText(259), "X.25 standards");
    // A number that is not in the table gives an empty text, not an error.
    EXPECT_EQ(bo::ProviderSubtypeText(7), "");
}

TEST_F(ManTermFormTest, TheLanguageListHoldsEachCodeOnceAfterAnEmptyEntry) {
    EXPECT_EQ(bo::LanguageFileCodes(data()), (std::vector<std::string>{"FRA", "SPA"}));
    QComboBox box;
    // The box must be editable: a plain combo box cannot hold a text that is not among its items,
    // as GERMAN below.
    box.setEditable(true);
    bo::FillLanguageList(box, data());
    ASSERT_EQ(box.count(), 3);
    EXPECT_EQ(box.itemText(0).toStdString(), "");
    // The match ignores case. SPA is at index 2 because the empty entry takes index 0 and FRA
    // index 1.
    bo::ShowLanguageChoice(box, "spa");
    EXPECT_EQ(box.currentIndex(), 2);
    EXPECT_EQ(bo::LanguageListChoice(box), "SPA");
    bo::ShowLanguageChoice(box, "GERMAN");
    EXPECT_EQ(box.currentIndex(), -1);
    // With nothing selected, the choice comes from the typed text cut to three characters: GERMAN
    // gives GER.
    EXPECT_EQ(bo::LanguageListChoice(box), "GER");
    EXPECT_TRUE(bo::LanguageFileCodes(dir.file("missing")).empty());
}

} // namespace
