// The language editor over a data directory with a binary module, the LANGUAGE module and a
// report module: the first file of a language, the save questions on module and language
// changes, the slot widths, Fill Blanks and the report values, the standard texts taken into
// the running program, a file that cannot be written, and the layout order.
#include "backoffice/config/lang_form.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "backoffice/config/lang_ini_file.h"
#include "backoffice/config/lang_root_data.h"
#include "platform/ini/ini_file.h"
#include "platform/ui/controls.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/lang_layout.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/sys_file.h"
#include "shared/settings/termtag.h"
#include "temp_dir.h"

namespace {

using platform::ui::CallKind;
using platform::ui::ModalResult;

constexpr const char* kLangTag = "[languages]\r\n"
                                 "count=2\r\n"
                                 "1=English,eng\r\n"
                                 "2=Francais,FRA\r\n"
                                 "[modules]\r\n"
                                 "count=3\r\n"
                                 "1=FORM ONE\r\n"
                                 "2=LANGUAGE\r\n"
                                 "3=SALES REPORT\r\n"
                                 "[FORM ONE]\r\n"
                                 "File=L_ONE,64\r\n"
                                 "count=5\r\n"
                                 "1=Heading text\r\n"
                                 "2=Customer Name,1,10\r\n"
                                 "3=\r\n"
                                 "4=Total,2,20\r\n"
                                 "5=Address,3,8\r\n"
                                 "[LANGUAGE]\r\n"
                                 "File=LANGUAGE,1823\r\n"
                                 "count=7\r\n"
                                 "1=Standard,1,17\r\n"
                                 "2=Yes,2,10\r\n"
                                 "3=No,3,10\r\n"
                                 "4=Close,4,10\r\n"
                                 "5=Date,5,10\r\n"
                                 "6=Task is Busy!,6,27\r\n"
                                 "7=has not been activated,7,27\r\n"
                                 "[SALES REPORT]\r\n"
                                 "File=SALES,report\r\n"
                                 "MainSection=SALES\r\n";

// The default definition that a language's own file is copied from. Filter2 is empty so that a
// test can see it gets no grid row, and the one breakout leads to the section SALES01.
constexpr const char* kSalesIni = "[SALES]\r\n"
                                  "Title=Sales Summary\r\n"
                                  "FilterCount=2\r\n"
                                  "Filter1=Store,STORE_,3,NUM\r\n"
                                  "Filter2=\r\n"
                                  "OutputCount=1\r\n"
                                  "Output1=Screen,1\r\n"
                                  "BreakoutCount=1\r\n"
                                  "[SALES01]\r\n"
                                  "Title=By Store\r\n"
                                  "FieldCount=1\r\n"
                                  "Field1=Store,STORE_\r\n"
                                  "[LANGTAG]\r\n"
                                  "Caption=Sales\r\n";

// Grid rows of FORM ONE: the heading, three slots and the blank line 3.
constexpr int kHeadingRow = 0, kNameRow = 1, kBlankRow = 2, kTotalRow = 3;

// Fixture with a complete data directory. A test that needs other settings must overwrite the
// files before open(), because the form reads them while it is constructed.
class LangEditorTest : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        ctx.current_directory = dir.path();
        ctx.DataDir = dir.path();
        ctx.CompFile = "Rarevova.ini";
        testsupport::write_text_file(dir.file("LANGTAG.INI"), kLangTag);
        testsupport::write_text_file(dir.file("SALES.Ini"), kSalesIni);
    }
    // Destroys the form while the context and the scripted UI it was given still exist.
    void TearDown() override { form.reset(); }

    // Builds a new form over the current files and replaces an earlier one. An answer to a box
    // shown during construction must be queued with ui.expect before this call.
    bo::TLang_frm& open() {
        form = std::make_unique<bo::TLang_frm>(ctx, ui, nullptr, true);
        return *form;
    }
    bo::TLangRootData& module(int index) { return *form->Modules().at(static_cast<std::size_t>(index)); }
    // Changing the tree's current item runs the form's module change, with its save question. The
    // answer must therefore be queued before select().
    void select(int index) { form->TreeView->setCurrentItem(module(index).Node); }
    // Types into the translation column as the grid's editor does.
    void type(int row, const std::string& text) { form->StringGrid1->SetCells(1, row, text); }
    std::string cell(int row) const { return form->StringGrid1->Cells(1, row); }
    std::string file(const std::string& name) const { return testsupport::read_whole_file(dir.file(name)); }
    // Builds the expected record from the layout through the shared functions, so the editor's
    // file is compared with something the form didn't produce.
    std::vector<std::uint8_t> english_record(const std::string& section) {
        shared::TmyIniFile langtag(dir.file("LANGTAG.INI"));
        return shared::build_lang_record(shared::read_lang_section(langtag, section));
    }
    // Reads the file from disk again. The default "<missing>" tells an absent key from one that is
    // there with an empty value.
    std::string sales(const std::string& section, const std::string& key) {
        return platform::IniFile(dir.file("SALES.ENG")).ReadString(section, key, "<missing>");
    }
    // Counts UI calls of any kind whose text matches exactly; a box with a longer text doesn't
    // count.
    std::size_t boxes(const std::string& text) const {
        std::size_t n = 0;
        for (const auto& call : ui.calls())
            if (call.text == text) ++n;
        return n;
    }

    shared::SetupContext ctx;
    platform::ui::ScriptedUi ui;
    std::unique_ptr<bo::TLang_frm> form;
};

TEST_F(LangEditorTest, OpensOnTheFirstModuleWhoseNewFileHoldsTheEnglishTexts) {
    auto& f = open();
    ASSERT_FALSE(f.CreateFailed());
    EXPECT_EQ(f.Caption(), "Language Maintenance");
    EXPECT_EQ(f.TitlePanel->Caption(), "Language Maintenance");
    ASSERT_EQ(f.Modules().size(), 3u);
    EXPECT_EQ(f.LanguageCode(), "ENG");
    EXPECT_EQ(f.ComboBox1->ShownText(1), "Francais");
    // The list shows the language's name, while the item behind it holds the code.
    EXPECT_EQ(f.ComboBox1->Items(1), "FRA");
    EXPECT_EQ(boxes("FORM ONE line: 3 is Blank"), 1u) << ui.transcript();

    // The first module is current, its file written at once from the layout's English texts.
    EXPECT_EQ(f.CurrentModule(), &module(0));
    EXPECT_TRUE(f.Unchanged());
    const std::string written = file("L_ONE.ENG");
    EXPECT_EQ(std::vector<std::uint8_t>(written.begin(), written.end()), english_record("FORM ONE"));
    // "Customer Name" has 13 characters and its slot 10 bytes, the last kept for the ending zero,
    // so 9 characters remain: "Customer ". The explicit length 10 is needed to get that zero into
    // the expected string.
    EXPECT_EQ(written.substr(0, 10), std::string("Customer \0", 10));
    EXPECT_EQ(f.ModuleCaption->Caption(), "FORM ONE");
    EXPECT_EQ(f.StringGrid1->rowCount(), 5);
    EXPECT_EQ(f.StringGrid1->Cells(0, kNameRow), "Customer Name");
    EXPECT_EQ(cell(kNameRow), "Customer ");
    EXPECT_EQ(cell(kHeadingRow), "------------------------------");
    EXPECT_EQ(cell(kBlankRow), "------------------------------");
}

TEST_F(LangEditorTest, SlotsCutTypingAndDashRowsStoreNothing) {
    auto& f = open();
    type(kHeadingRow, "Rubrique");
    EXPECT_TRUE(f.Unchanged()) << "a row without a slot stores nothing";
    // 13 characters again, cut to 9 as soon as they are in the cell, so the user sees what will be
    // stored.
    type(kNameRow, "Nom du client");
    EXPECT_EQ(cell(kNameRow), "Nom du cl");
    EXPECT_FALSE(f.Unchanged());
    type(kTotalRow, "Total");
    ASSERT_TRUE(f.SaveTerminal());
    const std::string saved = file("L_ONE.ENG");
    // The file keeps the record size from the layout, 64 bytes, although the slots need just 38.
    // Total starts at 10, right behind the first slot.
    EXPECT_EQ(saved.size(), 64u);
    EXPECT_EQ(saved.substr(0, 10), std::string("Nom du cl\0", 10));
    EXPECT_EQ(saved.substr(10, 6), std::string("Total\0", 6));
    EXPECT_TRUE(f.Unchanged());
}

TEST_F(LangEditorTest, ModuleChangesAskOnlyAfterAnEditAndCancelDropsIt) {
    auto& f = open();
    // Taken before any edit, to show later that Cancel left the file as it was.
    const std::string english = file("L_ONE.ENG");
    select(1);
    EXPECT_TRUE(ui.calls_of(CallKind::Confirmation).empty()) << "nothing changed, nothing asked";
    EXPECT_EQ(f.CurrentModule(), &module(1));

    select(0);
    type(kNameRow, "Client");
    // Cancel gives up the edit but not the move to the other module; coming back below shows the
    // English text again.
    ui.expect(ModalResult::Cancel);
    select(1);
    EXPECT_EQ(boxes("Save Changes"), 1u);
    EXPECT_EQ(file("L_ONE.ENG"), english);

    select(0);
    EXPECT_EQ(cell(kNameRow), "Customer ");
    type(kNameRow, "Client");
    ui.expect(ModalResult::OK);
    select(1);
    EXPECT_EQ(file("L_ONE.ENG").substr(0, 7), std::string("Client\0", 7));
    EXPECT_EQ(f.CurrentModule(), &module(1));
}

TEST_F(LangEditorTest, ALanguageChangeSavesIntoThePreviousLanguagesFile) {
    auto& f = open();
    type(kNameRow, "Kunde");
    ui.expect(ModalResult::OK);
    // By the time the form shows FRA the edit must already be in the ENG file. Saving after the
    // code has changed would put the German word into the French file.
    f.ComboBox1->SetItemIndex(1);
    EXPECT_EQ(f.LanguageCode(), "FRA");
    EXPECT_EQ(file("L_ONE.ENG").substr(0, 6), std::string("Kunde\0", 6));
    // The new file is filled from the layout's English texts, not from the "Kunde" just saved.
    EXPECT_EQ(file("L_ONE.FRA").substr(0, 10), std::string("Customer \0", 10))
        << "the new language starts in English";
    EXPECT_EQ(f.CurrentModule(), &module(0));
    EXPECT_EQ(cell(kNameRow), "Customer ");
    EXPECT_TRUE(f.Unchanged());
}

TEST_F(LangEditorTest, ReportModuleFillsBlanksAndKeepsTheOtherPartsOfAFilter) {
    auto& f = open();
    select(2);
    EXPECT_EQ(f.ModuleCaption->Caption(), "SALES REPORT   [sales.eng]");
    EXPECT_EQ(file("SALES.ENG"), kSalesIni) << "copied from the default definition";
    // The label column in its expected order. Filter2 has no text and so no row. "Report Order 1"
    // is the Title of SALES01 and " ^ Field 1" is that section's first field.
    const std::vector<std::string> labels = {"Title",   "Filter1",        "Caption",
                                             "Output1", "Report Order 1", " ^ Field 1"};
    ASSERT_EQ(f.StringGrid1->rowCount(), static_cast<int>(labels.size()));
    for (int row = 0; row < static_cast<int>(labels.size()); ++row)
        EXPECT_EQ(f.StringGrid1->Cells(0, row), labels[static_cast<std::size_t>(row)]);
    EXPECT_EQ(cell(0), "Sales Summary");
    EXPECT_EQ(cell(1), "Store");

    type(0, "");
    type(1, "");
    // Fill Blanks puts a row's label into its empty cell: Title gets "Title", Filter1 gets
    // "Filter1".
    f.Button1Click();
    EXPECT_EQ(cell(0), "Title");
    EXPECT_EQ(cell(1), "Filter1");
    EXPECT_EQ(cell(2), "Sales") << "a text is left alone";
    ASSERT_TRUE(f.SaveTerminal());
    EXPECT_EQ(sales("SALES", "Title"), "Title");
    // The grid holds just the first part of the filter; the field name, width and type after it
    // must survive the save.
    EXPECT_EQ(sales("SALES", "Filter1"), "Filter1,STORE_,3,NUM");

    type(1, "Shop, main");
    ASSERT_TRUE(f.SaveTerminal());
    // Commas separate the parts, so a typed one would shift those behind it. It becomes a blank,
    // and with the blank already there "Shop, main" is saved with two.
    EXPECT_EQ(sales("SALES", "Filter1"), "Shop  main,STORE_,3,NUM");
    type(1, "");
    type(4, "Par magasin");
    ASSERT_TRUE(f.SaveTerminal());
    // An emptied first part keeps its comma, so STORE_ remains the second part.
    EXPECT_EQ(sales("SALES", "Filter1"), ",STORE_,3,NUM");
    EXPECT_EQ(sales("SALES01", "Title"), "Par magasin");
    // An empty result rather than "<missing>" means that the key is still in the file, untouched.
    EXPECT_EQ(sales("SALES", "Filter2"), "") << "no entry, not written";
}

TEST_F(LangEditorTest, SavingTheStandardTextsReachesTheRunningProgram) {
    auto& f = open();
    select(1);
    // Rows follow the layout lines: 1 Yes, 5 the busy text.
    type(5, "Occupe!");
    ASSERT_TRUE(f.SaveTerminal());
    // The running program's context changes with the save, without a restart.
    EXPECT_EQ(ctx.Message_Lang[0], "Occupe!");
    EXPECT_FALSE(std::filesystem::exists(dir.file("Rarevova.ini")))
        << "the busy text lives in the program only";

    type(1, "Oui");
    ASSERT_TRUE(f.SaveTerminal());
    // Index 1 is the text for yes and index 0 the one for no.
    EXPECT_EQ(ctx.Bool_Lang[1], "Oui");
    EXPECT_EQ(ctx.Bool_Lang[0], "No");
    // Reads the settings file afresh. Saving the changed Yes also writes texts that were not
    // edited, such as No and Close.
    shared::TSysFile sys("Rarevova.ini", dir.path());
    EXPECT_EQ(sys.RString("LANG_YES"), "Oui");
    EXPECT_EQ(sys.RString("LANG_NO"), "No");
    EXPECT_EQ(sys.RString("LANG_close"), "Close");
    EXPECT_EQ(sys.RString("LANG_has_not_been_activated"), "has not been activated");
    // Standard takes the first 17 bytes, so Yes starts at 17.
    EXPECT_EQ(file("LANGUAGE.ENG").substr(17, 4), std::string("Oui\0", 4));
}

TEST_F(LangEditorTest, AFileThatCannotBeWrittenIsShownAndTheChangeStays) {
    auto& f = open();
    type(kNameRow, "Client");
    // A directory of the same name makes opening the file for writing fail whatever rights the
    // test runs with, which a read-only file would not.
    std::filesystem::remove(dir.file("L_ONE.ENG"));
    std::filesystem::create_directory(dir.file("L_ONE.ENG"));
    ui.expect(ModalResult::OK);
    select(1);
    const auto errors = ui.calls_of(CallKind::Error);
    ASSERT_EQ(errors.size(), 1u) << ui.transcript();
    EXPECT_NE(errors[0].text.find("L_ONE.ENG"), std::string::npos) << errors[0].text;
    // A failed save must also stop the module change. Moving on would lose the typed text, as the
    // grid is its one copy.
    EXPECT_EQ(f.CurrentModule(), &module(0));
    EXPECT_FALSE(f.Unchanged());
    EXPECT_EQ(cell(kNameRow), "Client");

    // Cancel needs no file, so it is the way out of a module that can't be saved.
    ui.expect(ModalResult::Cancel);
    select(1);
    EXPECT_EQ(boxes("Save Changes"), 2u) << "the next change asks again";
    EXPECT_EQ(f.CurrentModule(), &module(1));
}

TEST_F(LangEditorTest, ClosingWithAChangeAsksToSaveTheLanguage) {
    auto& f = open();
    type(kTotalRow, "Somme");
    ui.expect(ModalResult::OK);
    EXPECT_TRUE(f.Close());
    // Closing asks with a text of its own, naming the module, not with the "Save Changes" of a
    // module change.
    EXPECT_EQ(boxes("Save Language :FORM ONE"), 1u);
    EXPECT_EQ(file("L_ONE.ENG").substr(10, 6), std::string("Somme\0", 6));
}

TEST_F(LangEditorTest, ASingleModuleWaitsForItsSelectionAndOrdersPositionsAsText) {
    // Replaces the file from SetUp. It has no [languages] section, so the form falls back to
    // English with the code ENG.
    testsupport::write_text_file(dir.file("LANGTAG.INI"), "[modules]\r\n"
                                                          "count=1\r\n"
                                                          "1=ORDER\r\n"
                                                          "[ORDER]\r\n"
                                                          "File=L_ORD,40\r\n"
                                                          "count=3\r\n"
                                                          "1=Hundred,100,5\r\n"
                                                          "2=HundredOne,101,5\r\n"
                                                          "3=Thousand,1000,5\r\n");
    auto& f = open();
    EXPECT_EQ(f.LanguageCode(), "ENG");
    EXPECT_EQ(f.ComboBox1->ShownText(0), "English");
    // With one module nothing is current after opening, and its file is not written until it is
    // selected.
    EXPECT_EQ(f.CurrentModule(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(dir.file("L_ORD.ENG")));
    select(0);
    EXPECT_EQ(f.CurrentModule(), &module(0));
    const auto& entries = module(0).Entries();
    ASSERT_EQ(entries.size(), 3u);
    // Entries stay in the order of the layout lines; the offsets follow the positions compared as
    // text, "100", "1000", "101". At 5 bytes a slot that gives 0 for the first line, 5 for the
    // third and 10 for the second.
    EXPECT_EQ(entries[0]->Offset, 0);
    EXPECT_EQ(entries[2]->Offset, 5) << "1000 between 100 and 101";
    EXPECT_EQ(entries[1]->Offset, 10);
    EXPECT_EQ(file("L_ORD.ENG").substr(5, 5), std::string("Thou\0", 5));
}

TEST_F(LangEditorTest, ASlotPastTheRecordIsReportedAndCutAtItsEnd) {
    testsupport::write_text_file(dir.file("LANGTAG.INI"), "[modules]\r\n"
                                                          "count=1\r\n"
                                                          "1=SHORT\r\n"
                                                          "[SHORT]\r\n"
                                                          "File=L_SHORT,12\r\n"
                                                          "count=2\r\n"
                                                          "1=First,1,8\r\n"
                                                          "2=Second text,2,10\r\n");
    auto& f = open();
    // The slots need 8 + 10 = 18 bytes but the record has 12. The problem is reported on opening,
    // and the module can still be edited.
    EXPECT_EQ(boxes("SHORT line 2 does not fit its record of 12 bytes"), 1u) << ui.transcript();
    select(0);
    type(1, "Zweiter Text");
    ASSERT_TRUE(f.SaveTerminal());
    const std::string saved = file("L_SHORT.ENG");
    EXPECT_EQ(saved.size(), 12u);
    // The second slot starts at 8 and has 4 bytes left, room for 3 characters and the ending zero.
    EXPECT_EQ(saved.substr(8), std::string("Zwe\0", 4));
}

TEST_F(LangEditorTest, TheTerminalsLanguageIsChosenAndAltLFocusesTheList) {
    shared::TTermTag tag(dir.path(), shared::kTermTagFileName);
    tag.AllocBuf(2048);
    const std::size_t at = shared::termtag_field(shared::TermTagField::language_descriptor).offset;
    const std::string code = "fra";
    std::copy(code.begin(), code.end(), tag.GetBuf() + at);
    // The terminal record must be on disk before the form opens, since that is when the language
    // is chosen. The code is stored in lower case and must still match FRA.
    ASSERT_TRUE(tag.Post());
    auto& f = open();
    EXPECT_EQ(f.LanguageCode(), "FRA");
    EXPECT_EQ(f.ComboBox1->ItemIndex(), 1);
    EXPECT_TRUE(std::filesystem::exists(dir.file("L_ONE.FRA")));
    f.show();
    f.StringGrid1->setFocus();
    QKeyEvent alt_l(QEvent::KeyPress, Qt::Key_L, Qt::AltModifier);
    // The key goes straight to the grid, which has the focus, so this shows that the form catches
    // Alt+L before the grid uses it up. The form's own focusWidget is compared, which doesn't
    // depend on the window being active on the desktop.
    QCoreApplication::sendEvent(f.StringGrid1, &alt_l);
    EXPECT_EQ(f.focusWidget(), f.ComboBox1);
}

TEST_F(LangEditorTest, ALangtagWithoutModulesShowsTheErrorAndCloses) {
    testsupport::write_text_file(dir.file("LANGTAG.INI"), "[modules]\r\ncount=0\r\n");
    // The error box comes up while the form is being built, so its answer has to be waiting
    // already.
    ui.expect(ModalResult::Cancel);
    auto& f = open();
    EXPECT_TRUE(f.CreateFailed());
    EXPECT_EQ(boxes("Error Reading Language INI File"), 1u);
    EXPECT_TRUE(f.Modules().empty());
}

} // namespace

namespace {

struct ReportValueCase {
    // Also becomes the test's name suffix, so it must be unique and made of letters and digits.
    const char* name;
    // 0 stands for the whole value, 1 for the first of its comma-separated parts.
    int part;
    std::string read;    // the part as the file gave it
    std::string typed;   // the text in the grid (the read text cut to 79 when not edited)
    std::string current; // the value in the file when saving
    std::string saved;
};

// GoogleTest finds this by the argument's type, so it must stay in the struct's namespace. Without
// it a failure would print the case as raw bytes.
void PrintTo(const ReportValueCase& c, std::ostream* os) {
    *os << c.name;
}

class ReportValueTest : public ::testing::TestWithParam<ReportValueCase> {};

TEST_P(ReportValueTest, WritesThePartOverTheCurrentValue) {
    const ReportValueCase& c = GetParam();
    bo::TTempListObj entry;
    entry.Report = true;
    entry.Width = bo::kReportEntryWidth;
    entry.Position = 1;
    entry.PartIndex = c.part;
    // The text as first read is kept next to the typed one, because the save has to tell an edited
    // text from one merely cut to the grid's width.
    entry.Read = c.read;
    entry.SetText(c.typed);
    EXPECT_EQ(bo::ReportEntryValue(entry, c.current), c.saved);
}

// 85 characters, 6 more than the 79 that an entry holds.
const std::string kLong = std::string(85, 'x');
// Gives "First,2,3,...,120", a value of 120 parts. "First" has 5 letters, so substr(5) in the case
// below is the rest from the first comma on.
std::string many_parts() {
    std::string value = "First";
    for (int i = 2; i <= 120; ++i)
        value += "," + std::to_string(i);
    return value;
}

// The two long cases belong together. The unedited one has the 79 characters left by the cut,
// equal to the start of what was read, so the 85 in the file are kept. The edited one differs, so
// its 90 characters are saved as 79. An empty current value has no part to replace and stays empty
// even though "Shop" was typed. "A,,x," shows that empty parts in the middle and at the end keep
// their commas.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportValueTest,
    ::testing::Values(
        ReportValueCase{"WholeValueLosesTrailingBlanks", 0, "Sales", "Ventes  ", "Sales", "Ventes"},
        ReportValueCase{"FirstPartCommasBecomeBlanks", 1, "Store", "Shop, main", "Store,STORE_,3,NUM",
                        "Shop  main,STORE_,3,NUM"},
        ReportValueCase{"EmptyFirstPartKeepsTheComma", 1, "Store", "", "Store,STORE_,3,NUM", ",STORE_,3,NUM"},
        ReportValueCase{"EmptyPartsStayInPlace", 1, "A", "B", "A,,x,", "B,,x,"},
        ReportValueCase{"AnEmptyValueStaysEmpty", 1, "", "Shop", "", ""},
        ReportValueCase{"PartsBeyondTheNinetyNinthAreKept", 1, "First", "Erste", many_parts(),
                        "Erste" + many_parts().substr(5)},
        ReportValueCase{"AnUneditedLongTextIsKeptWhole", 0, kLong, kLong.substr(0, 79), kLong, kLong},
        ReportValueCase{"AnEditedLongTextIsCut", 0, kLong, std::string(90, 'y'), kLong,
                        std::string(79, 'y')}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
