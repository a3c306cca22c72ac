// The terminal configuration form: the terminal list of the store record, switching terminals
// (the save questions, the missing files, the number check), Save's failure and a save after the
// register changed the record, Delete, New with its add dialog, paste rules, binding rows, and
// printing the pages to a PDF printer.
#include "backoffice/config/term_form.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "backoffice/config/printer_form.h"
#include "build_paths.h"
#include "child_process.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/report/printer.h"
#include "platform/ui/controls.h"
#include "platform/ui/scripted_ui.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/printers.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/systag.h"
#include "shared/settings/termtag.h"
#include "temp_dir.h"
#include "term_form_fixture.h"

namespace {

using platform::ui::CallKind;
using platform::ui::ModalResult;

using TermFormTest = term_test::TermFormFixture;

// Terminals 2 and 20 name the same directory, the second time with a trailing backslash. The form
// has to see through that difference and list the directory once, under the lower number, which
// leaves two entries for three stored numbers.
TEST_F(TermFormTest, ATwiceNamedDirectoryShowsOnceUnderItsFirstNumberWithEighteenPages) {
    make_terminal(2);
    // Numbers above 15 go to the store record's second list, so 20 lands in its slot 20 - 16 = 4.
    set_terminal(20, term_dir(2) + "\\");
    make_terminal(5);
    auto& f = open();
    const auto terminals = f.Terminals();
    ASSERT_EQ(terminals.size(), 2u);
    EXPECT_EQ(terminals[0]->GetCaption(), "Terminal 2");
    EXPECT_EQ(terminals[1]->GetCaption(), "Terminal 5");
    EXPECT_EQ(f.Caption(), "TERMINAL Configuration");
    const auto pages = terminals[0]->pages();
    // Fatal, because the checks below index pages up to 17.
    ASSERT_EQ(pages.size(), 18u);
    EXPECT_EQ(pages[0]->GetCaption(), "Miscellaneous");
    EXPECT_EQ(pages[11]->GetCaption(), "Primary Printer");
    EXPECT_EQ(pages[11]->CopyIndex, 11);
    // Printer pages have a type of their own and a separate count: the page at position 11 belongs
    // to printer 1, while its CopyIndex still follows the page position.
    EXPECT_EQ(dynamic_cast<bo::term::TTermPrnData*>(pages[11])->PrinterIndex, 1);
    EXPECT_EQ(pages[10]->RecordKind, 2);
    EXPECT_EQ(pages[17]->CopyIndex, 17);
    EXPECT_EQ(f.Current(), terminals[0]) << "the first node is shown";
    EXPECT_TRUE(f.Mnu1Print1->isEnabled());
}

// The fixture builds only the printer table, so no terminal directory was ever stored. The form
// must still open, with no current terminal and with the commands that need one disabled.
TEST_F(TermFormTest, AStoreWithoutTerminalsOpensWithRefreshPrintAndDeleteDisabled) {
    auto& f = open();
    EXPECT_TRUE(f.Terminals().empty());
    EXPECT_FALSE(f.Mnu1Refresh1->isEnabled());
    EXPECT_FALSE(f.Mnu1Print1->isEnabled());
    EXPECT_FALSE(f.Mnu1Delete1->isEnabled());
    EXPECT_FALSE(f.Mnu1Save1->isEnabled());
    EXPECT_EQ(f.Current(), nullptr);
}

// Selecting a terminal whose directory lacks its records writes them without a question and then
// loads the pages from them.
TEST_F(TermFormTest, SwitchingToAnEmptyDirectoryCreatesTheFourFilesBeforeTheLoad) {
    make_terminal(2);
    // Makes the directory alone; make_terminal would also have written Termtag.dat and left less
    // to create.
    testsupport::make_dirs(term_dir(3));
    set_terminal(3, term_dir(3));
    auto& f = open();
    select(node_of(3));
    EXPECT_TRUE(confirmations().empty());
    shared::TTermTag t(term_dir(3), "Termtag.dat");
    EXPECT_EQ(t.readcomments(), "Terminal #3");
    EXPECT_EQ(t.readterminal_num(), 3);
    EXPECT_EQ(t.readcurrent_sale_directory(), term_dir(3));
    EXPECT_EQ(platform::fs::file_size(term_dir(3) + "/Printers.dat"),
              static_cast<std::int64_t>(shared::kPrintrsSize));
    EXPECT_EQ(shared::TPOSNUMtype(term_dir(3)).readPosNum(), 300001);
    EXPECT_TRUE(platform::fs::file_exists(term_dir(3) + "/Systag.dat"));
    // The device file is not among the four that get created.
    EXPECT_FALSE(platform::fs::file_exists(term_dir(3) + "/Terminal.xml"));
    // The number shown equals the one in the new file, which shows that creation comes before the
    // load.
    EXPECT_EQ(f.RootPage.Edit10->Text(), "300001") << "the pages load from the new files";
    EXPECT_FALSE(f.Mnu1Save1->isEnabled());
}

// Two opposite rules for files that already exist: the receipt number is the user's data and is
// kept, while a terminal number that disagrees with the store's list is corrected on disk without
// waiting for Save.
TEST_F(TermFormTest, AnExistingReceiptNumberStaysAndAWrongTerminalNumberIsPostedAtOnce) {
    make_terminal(2);
    make_terminal(4);
    {
        // The store lists this directory as terminal 4, but its record now says 9.
        shared::TTermTag t(term_dir(4), "Termtag.dat");
        t.writeterminal_num(9);
        ASSERT_TRUE(t.Post());
        shared::TPOSNUMtype n(term_dir(4));
        n.writePosNum(4711);
        ASSERT_TRUE(n.Post());
    }
    open();
    // The form opens on terminal 2, the first node, so this is the step that makes terminal 4
    // current.
    select(node_of(4));
    // A new record object reads the file, so the 4 seen here was posted although SaveTerminal was
    // never called.
    EXPECT_EQ(shared::TTermTag(term_dir(4), "Termtag.dat").readterminal_num(), 4);
    EXPECT_EQ(shared::TPOSNUMtype(term_dir(4)).readPosNum(), 4711);
}

// Moving between pages of one terminal keeps unsaved edits and asks nothing. Moving to another
// terminal asks one question for each changed part and leaves unchanged parts out.
TEST_F(TermFormTest, LeavingATerminalAsksForItsChangedPartsInOrder) {
    make_terminal(2);
    make_terminal(5);
    auto& f = open();
    ASSERT_EQ(f.Current()->TerminalNumber, 2);
    // Pages of one terminal: nothing asked, nothing reloaded.
    f.RootPage.Edit10->SetText("777");
    f.Edit10Change(f.RootPage.Edit10);
    select(f.Current()->pages()[3]->Node);
    select(f.Current()->pages()[0]->Node);
    EXPECT_TRUE(confirmations().empty());
    EXPECT_EQ(f.RootPage.Edit10->Text(), "777");
    // Marks the printers part, which together with the receipt number gives the two questions
    // below.
    f.Edit1Change();
    EXPECT_TRUE(f.Mnu1Save1->isEnabled());
    // Answers are queued before the selection because the questions are asked while it is being
    // handled.
    ui.expect(ModalResult::OK);
    ui.expect(ModalResult::OK);
    select(node_of(5));
    EXPECT_EQ(confirmations(),
              (std::vector<std::string>{"Save Terminal #:2 Printers", "Save Next Receipt Number"}));
    EXPECT_EQ(shared::TPOSNUMtype(term_dir(2)).readPosNum(), 777);
    EXPECT_FALSE(f.Mnu1Save1->isEnabled());

    // Drops the first switch's calls, so confirmations() below lists only the second switch.
    ui.clear();
    f.AAControlChange();
    // The printers are marked before the system directories here, yet the system directories are
    // asked about first: the order of the questions is fixed and does not follow the order of the
    // edits.
    f.Edit1Change();
    f.Edit5Change();
    f.Edit10Change();
    for (int i = 0; i < 4; ++i)
        ui.expect(ModalResult::Cancel);
    // One Cancel answers each question, and refusing one part does not stop the questions about
    // the rest.
    select(node_of(2));
    EXPECT_EQ(confirmations(),
              (std::vector<std::string>{"Save Terminal #:5", "Save Terminal #:5 System Directories",
                                        "Save Terminal #:5 Printers", "Save Next Receipt Number"}));
}

// Filling controls from a record can raise the same change handlers as typing does. The loading
// flag makes those handlers do nothing, so a terminal that was just loaded does not count as
// edited.
TEST_F(TermFormTest, LoadingMarksNothingChanged) {
    make_terminal(2);
    auto& f = open();
    f.SetLoading(true);
    f.AAControlChange();
    f.Edit10Change();
    f.SetLoading(false);
    EXPECT_TRUE(f.TermClean());
    EXPECT_TRUE(f.ReceiptClean());
    EXPECT_FALSE(f.Mnu1Save1->isEnabled());
}

// When the record cannot be written, the edit must stay marked as unsaved. Otherwise Save would be
// disabled and leaving the terminal would no longer ask about it.
TEST_F(TermFormTest, ASaveIntoARemovedDirectoryNamesTermtagAndStaysEnabled) {
    make_terminal(2);
    auto& f = open();
    f.AAControlChange();
    // remove_all returns how many entries it removed, so a value above zero proves that the
    // directory was there until now.
    ASSERT_TRUE(std::filesystem::remove_all(term_dir(2)) > 0);
    f.SaveTerminal();
    const auto errors = ui.calls_of(CallKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].text.find("Termtag.dat"), std::string::npos) << errors[0].text;
    EXPECT_TRUE(f.Mnu1Save1->isEnabled());
    EXPECT_FALSE(f.TermClean());
}

// The user changes the terminal's comments and saves after its register switched its receipts
// off meanwhile: both changes are in the record, and the page shows the record as written.
TEST_F(TermFormTest, SaveKeepsTheRegistersChangeMadeMeanwhile) {
    make_terminal(2);
    auto& f = open();
    // Looks up the page's real control by object name. Setting its text is enough to mark the
    // record, without a change call from the test.
    auto* comments = f.findChild<QLineEdit*>("Edit1Pag1");
    ASSERT_NE(comments, nullptr);
    comments->setText(QStringLiteral("Front till"));
    EXPECT_FALSE(f.TermClean());
    testsupport::ChildProcess register_;
    register_.start(testsupport::helper_path("RECORD_CHANGER"),
                    {"terminal", term_dir(2) + "/Termtag.dat", "receipt_on_off", "1"});
    // Waiting for DONE and for the exit fixes the order: the form loads and is edited, the other
    // process writes, and only then does the form save over that write.
    ASSERT_EQ(register_.read_line(60000), "DONE");
    ASSERT_EQ(register_.wait(), 0);

    // Goes through the menu action, which must be enabled by now for the trigger to have an
    // effect.
    f.Mnu1Save1->trigger();
    EXPECT_TRUE(ui.calls_of(CallKind::Error).empty()) << ui.transcript();
    EXPECT_TRUE(ui.calls_of(CallKind::Warning).empty()) << ui.transcript();
    // Three fields cover the merge: one changed by the user, one changed by the register, and one
    // that neither of them touched.
    const shared::TTermTag saved(term_dir(2), "Termtag.dat");
    EXPECT_EQ(saved.readcomments(), "Front till");
    EXPECT_EQ(saved.readreceipt_on_off(), 1);
    EXPECT_EQ(saved.readterminal_num(), 2);
    EXPECT_TRUE(f.TermClean());
    // The form's copy in memory has to take over the register's value too, or the next save would
    // start from the value loaded at opening.
    EXPECT_EQ(f.Term()->readreceipt_on_off(), 1) << "the record as written";

    // A second save keeps it too.
    comments->setText(QStringLiteral("Back till"));
    f.Mnu1Save1->trigger();
    EXPECT_EQ(shared::TTermTag(term_dir(2), "Termtag.dat").readreceipt_on_off(), 1);
    EXPECT_EQ(shared::TTermTag(term_dir(2), "Termtag.dat").readcomments(), "Back till");
}

// Deleting clears the terminal's entry in the store record and empties the tree, but leaves the
// terminal's own files where they are.
TEST_F(TermFormTest, DeletingTheLastTerminalShowsTheBlankPageAndKeepsTheDirectory) {
    make_terminal(2);
    auto& f = open();
    // Accepts the delete question that the click below asks.
    ui.expect(ModalResult::OK);
    f.Mnu1Delete1Click();
    EXPECT_EQ(confirmations().back(), "Delete Terminal #:2");
    EXPECT_TRUE(f.Terminals().empty());
    EXPECT_EQ(f.Current(), nullptr);
    // With no terminal left there is no page to show, so the notebook falls back to its blank
    // page.
    EXPECT_EQ(f.Notebook1->currentWidget()->objectName().toStdString(), "Blank Page");
    EXPECT_FALSE(f.Mnu1Refresh1->isEnabled());
    EXPECT_FALSE(f.Mnu1Print1->isEnabled());
    EXPECT_FALSE(f.Mnu1Delete1->isEnabled());
    EXPECT_TRUE(platform::fs::file_exists(term_dir(2) + "/Termtag.dat"));
    EXPECT_EQ(shared::TStoreTag(data(), "StoreTag.Dat").readTerminalDirs(2), "");
}

// Terminal 17 belongs to the store record's second list, in slot 17 - 16 = 1. Only the path kept
// in that list is cut to 30 characters; the directory, its Updates folder and its record are made
// under the full path.
TEST_F(TermFormTest, AddingTerminal17StoresItsDirectoryCutTo30AndMakesUpdates) {
    auto& f = open();
    // The 40 letters alone exceed the limit of 30, so the cut happens whatever the temporary
    // folder is called.
    const std::string long_dir = dir.file("n") + "/" + std::string(40, 'x');
    // Replaces the modal dialog. A returned value stands for OK with these entries, and nullopt
    // stands for Cancel.
    f.RunAddDialog = [&](bo::TTerm_frmAdd1&) {
        return std::optional<bo::AddedTerminal>(bo::AddedTerminal{17, long_dir, "C:\\SALES"});
    };
    f.Mnu1Add1Click();
    EXPECT_TRUE(platform::fs::directory_exists(long_dir + "/Updates"));
    EXPECT_EQ(shared::TStoreTag(data(), "StoreTag.Dat").readTerminalDirsMore(1), long_dir.substr(0, 30));
    shared::TTermTag t(long_dir, "Termtag.dat");
    EXPECT_EQ(t.readcomments(), "Terminal #17");
    EXPECT_EQ(t.readterminal_num(), 17);
    EXPECT_EQ(t.readcurrent_sale_directory(), "C:\\SALES");
    ASSERT_EQ(f.Terminals().size(), 1u);
    EXPECT_EQ(f.Terminals()[0]->GetCaption(), "Terminal 17");
    EXPECT_TRUE(f.Mnu1Delete1->isEnabled());

    // A directory that cannot be made (a file is in the way) adds nothing.
    testsupport::write_text_file(dir.file("blocked"), "x");
    // "blocked" is a plain file, so no directory can be made below it.
    f.RunAddDialog = [&](bo::TTerm_frmAdd1&) {
        return std::optional<bo::AddedTerminal>(bo::AddedTerminal{3, dir.file("blocked") + "/t3", "L"});
    };
    f.Mnu1Add1Click();
    EXPECT_EQ(f.Terminals().size(), 1u);
    // The store's entry must not be written when the directory could not be made, or the list
    // would name a terminal without files.
    EXPECT_EQ(shared::TStoreTag(data(), "StoreTag.Dat").readTerminalDirs(3), "");
}

// The checks run inside the replaced dialog call, after the form has filled the dialog with its
// terminals. OkChecks returns false whenever it corrected or refused something, so the user sees
// the result before pressing OK again.
TEST_F(TermFormTest, TheAddDialogChecks) {
    make_terminal(2);
    make_terminal(7);
    auto& f = open();
    std::vector<std::string> seen;
    f.RunAddDialog = [&](bo::TTerm_frmAdd1& d) -> std::optional<bo::AddedTerminal> {
        EXPECT_EQ(d.CountPanel->Caption(), "2");
        // Numbers are padded to two characters, so the entry for 1 is " 1". Those in use, such as
        // 7, are left out of the list.
        EXPECT_EQ(d.ComboBox1->itemText(0).toStdString(), " 1");
        EXPECT_EQ(d.ComboBox1->findText(QStringLiteral(" 7")), -1);
        // 7 free? No: in use, so the first free number is selected.
        d.ComboBox1->setEditText(QStringLiteral("7"));
        // Both directories are filled in, so the number is the only thing left to refuse.
        d.Edit1->SetText(dir.file("new"));
        d.Edit2->SetText("L");
        EXPECT_FALSE(d.OkChecks());
        // With 2 and 7 taken, the first free number is 1, and it replaces the typed 7.
        EXPECT_EQ(d.ComboBox1->currentText().toStdString(), " 1");
        // 9 typed: free, selected.
        d.ComboBox1->setEditText(QStringLiteral("9"));
        d.Edit1->SetText("");
        EXPECT_FALSE(d.OkChecks()) << "an empty network directory";
        EXPECT_EQ(d.ComboBox1->currentText().toStdString(), " 9");
        EXPECT_EQ(d.Edit1->Text(), "L") << "the local directory is copied across";
        EXPECT_EQ(d.Focused, d.Edit1);
        // This is terminal 7's directory with a trailing backslash, which must still be recognised
        // as already assigned.
        d.Edit1->SetText(term_dir(7) + "\\");
        EXPECT_FALSE(d.OkChecks());
        d.Edit1->SetText(dir.file("new"));
        // The mirror case: an empty local directory is filled from the network directory. The
        // first call returns false because of that, and the second finds nothing more to correct.
        d.Edit2->SetText("");
        EXPECT_FALSE(d.OkChecks());
        EXPECT_EQ(d.Edit2->Text(), dir.file("new"));
        EXPECT_TRUE(d.OkChecks());
        // Acts as Cancel even though the last check passed, so the form must add nothing.
        return std::nullopt;
    };
    f.Mnu1Add1Click();
    std::vector<std::string> warnings;
    for (const auto& c : ui.calls_of(CallKind::Warning))
        warnings.push_back(c.text);
    // Four of the five calls returned false but only two of them warned: filling an empty
    // directory from the other box happens silently.
    EXPECT_EQ(warnings, (std::vector<std::string>{"Invalid or Duplicate Terminal #",
                                                  "Directory Already Assigned to a Terminal"}));
    EXPECT_EQ(f.Terminals().size(), 2u) << "cancelled: nothing added";
}

// With all 32 numbers taken there is nothing to offer and no free number to fall back on, so the
// check has to refuse the number whatever directory is entered.
TEST_F(TermFormTest, WithThirtyTwoTerminalsTheNumberBoxIsEmpty) {
    bo::TTerm_frmAdd1 d(ui);
    std::vector<bo::TTerm_frmAdd1::Existing> all;
    // Builds the padded form that the dialog uses for its numbers: " 9", then "10".
    for (int n = 1; n <= 32; ++n)
        all.push_back({n < 10 ? " " + std::to_string(n) : std::to_string(n), "D" + std::to_string(n)});
    // Fills the dialog directly, so neither a form nor 32 directories are needed.
    d.Prepare(all);
    EXPECT_EQ(d.ComboBox1->count(), 0);
    EXPECT_TRUE(d.ComboBox1->currentText().isEmpty());
    d.Edit1->SetText("X");
    EXPECT_FALSE(d.OkChecks());
    EXPECT_EQ(ui.calls_of(CallKind::Warning).back().text, "Invalid or Duplicate Terminal #");
}

// A binding row over comments: the raw bytes survive a store while the control is unchanged.
TEST_F(TermFormTest, BindingRowsKeepRawValuesAndPasteFollowsTheFlags) {
    make_terminal(2);
    make_terminal(5);
    auto& f = open();
    QLineEdit box;
    auto* misc = f.Current()->pages()[0];
    bo::TermBinding row;
    row.control = &box;
    // The field starts right after the comments, which take bytes 0 to 50.
    row.offset = 51; // terminal_num
    row.size = 2;
    // Deliberately loses information: a stored 2 is shown as 0. Reading the box back would give 0,
    // so a stored 2 can only come from the raw bytes kept at the load.
    row.show = [&](const std::uint8_t* b) { box.setText(QString::number(b[0] == 2 ? 0 : b[0])); };
    row.take = [&](std::uint8_t* b) {
        b[0] = static_cast<std::uint8_t>(box.text().toInt());
        b[1] = 0;
    };
    misc->Bindings.push_back(row);
    misc->LoadFromRecord(*f.Term(), 1);
    EXPECT_EQ(box.text().toStdString(), "0") << "the box cannot show 2";
    // A second record receives the store, so the values read from it are not simply those that
    // were loaded.
    shared::TTermTag copy("", "");
    misc->StoreToRecord(copy, 1);
    EXPECT_EQ(copy.readterminal_num(), 2) << "unchanged: the raw value is written back";
    // Once the control is reported as changed, take runs and the box's 0 replaces the raw 2.
    f.AAControlChange(&box);
    misc->StoreToRecord(copy, 1);
    EXPECT_EQ(copy.readterminal_num(), 0);

    // Paste This Page with the flag clear changes nothing; the kind-3 pages never paste.
    box.setText("9");
    select(misc->Node);
    f.PasteThisPageClick();
    EXPECT_EQ(box.text().toStdString(), "9");
    EXPECT_FALSE(f.Mnu1Paste1->isEnabled());
    // Clears the mark left by the change call above, so the later TermClean checks depend on the
    // pastes alone.
    f.MarkAllClean();
    // The box reads 9 at this moment, and that is the value a later paste brings back.
    f.Copy1Click();
    EXPECT_TRUE(f.Mnu1Paste1->isEnabled());
    EXPECT_EQ(f.PageFlag(2), 1);
    EXPECT_EQ(f.PageFlag(17), 0) << "no flag outside 0 to 16";
    f.SetPageFlag(-1);
    // Differs from the copied 9, so a paste that works can be told from one that does nothing.
    box.setText("4");
    for (int page : {15, 16, 17}) {
        select(f.Current()->pages()[static_cast<std::size_t>(page)]->Node);
        f.PasteThisPageClick();
    }
    // Three paste attempts on pages that refuse them must not count as a change either.
    EXPECT_TRUE(f.TermClean());
    select(misc->Node);
    f.PasteThisPageClick();
    EXPECT_EQ(box.text().toStdString(), "9");
    EXPECT_FALSE(f.TermClean()) << "a paste counts as a change";
    // The form belongs to the fixture and outlives the local box, so the row pointing at the box
    // has to go before the test returns.
    misc->Bindings.clear();
}

// After the printer form returns, the name list and the code list are both read again from the
// table. They must stay in step, since position 0 in each has to describe the same printer.
TEST_F(TermFormTest, PrinterConfigurationReloadsTheNameListInIndexOrderAndMarksThePrinters) {
    make_terminal(2);
    auto& f = open();
    EXPECT_EQ(f.PrinterNameList->count(), 0);
    bool shown = false;
    // Takes the place of the printer form and edits the PRINTERS table on disk, as a user of that
    // form might.
    f.RunPrinterForm = [&](bo::TTerm_FrmPrn&) {
        shown = true;
        platform::data::Table t;
        t.SetDatabaseName(data());
        t.SetTableName("PRINTERS");
        t.Open();
        // Appended with Zebra first, so finding Epson at position 0 shows that the list follows
        // the index and not the order of entry.
        for (const char* name : {"Zebra", "Epson"}) {
            t.Append();
            t.FieldByName("NAME").SetAsString(name);
            t.FieldByName("IBM").SetAsString(std::string(name) == "Epson" ? "Y" : "N");
            t.FieldByName("CODES01").SetAsString("\x1b@");
            t.Post();
        }
        // Closed before the function returns, so the form's reload does not meet a table still
        // held open here.
        t.Close();
    };
    f.Mnu1PrinterConfiguration1Click();
    ASSERT_TRUE(shown);
    ASSERT_EQ(f.PrinterNameList->count(), 2);
    EXPECT_EQ(f.PrinterNameList->itemText(0).toStdString(), "Epson");
    ASSERT_EQ(f.PrinterCodes().size(), 2u);
    EXPECT_EQ(f.PrinterCodes()[0].ibm, 1);
    EXPECT_EQ(f.PrinterCodes()[1].ibm, 0);
    // CODES01 arrives at codes[1], so the position in the array matches the number in the field's
    // name.
    EXPECT_STREQ(f.PrinterCodes()[0].codes[1].data(), "\x1b@");
    // A changed definition can affect the terminal's printers, so they count as edited and Save
    // becomes available.
    EXPECT_FALSE(f.PrintersClean());
    EXPECT_TRUE(f.Mnu1Save1->isEnabled());
}

// Closing asks about each changed part separately. The terminal record is refused and the receipt
// number accepted, so a refusal must neither stop the close nor drop the save that follows it.
TEST_F(TermFormTest, CloseAsksForEachChangedPartAndSavesWhatIsAccepted) {
    make_terminal(2);
    auto& f = open();
    f.AAControlChange();
    f.Edit10Change();
    // The text is set after the change call, and 555 is still what reaches the file.
    f.RootPage.Edit10->SetText("555");
    ui.expect(ModalResult::Cancel);
    ui.expect(ModalResult::OK);
    f.Close();
    EXPECT_EQ(confirmations(), (std::vector<std::string>{"Save Terminal #:2", "Save Next Receipt Number"}));
    EXPECT_EQ(shared::TPOSNUMtype(term_dir(2)).readPosNum(), 555);
}

// DisplayTerminal drops unsaved edits and reads the record again, but the receipt number is not
// part of that reload and keeps its mark. Clearing it would lose an edit that is still in its box.
TEST_F(TermFormTest, RefreshReloadsFromDiskAndMarksThreePartsClean) {
    make_terminal(2);
    auto& f = open();
    f.AAControlChange();
    f.Edit10Change();
    {
        // Written behind the open form's back, so the new comment can only reach the form by a new
        // read.
        shared::TTermTag t(term_dir(2), "Termtag.dat");
        t.writecomments("changed on disk");
        ASSERT_TRUE(t.Post());
    }
    f.DisplayTerminal();
    EXPECT_EQ(f.Term()->readcomments(), "changed on disk");
    EXPECT_TRUE(f.TermClean());
    EXPECT_FALSE(f.ReceiptClean()) << "the receipt number is not reloaded";
}

// Both pickers cut the trailing separators from the chosen folder, but they treat its case
// differently: the form's box turns it into capitals and the add dialog keeps it as chosen.
TEST_F(TermFormTest, TheDirectoryPickersChooseAFolder) {
    make_terminal(2);
    auto& f = open();
    platform::ui::Edit& box = *f.DirectoryBoxes[0];
    ui.expect_file(std::string("/srv/sales/"));
    f.DirectoryBoxDblClick(box);
    EXPECT_EQ(box.Text(), "/SRV/SALES");
    EXPECT_EQ(ui.calls_of(CallKind::FileDialog).back().file.mode, platform::ui::FileDialogMode::Folder);
    // The chosen folder counts as an edit of the system directories, so a terminal switch will ask
    // about it.
    EXPECT_FALSE(f.SystemClean());
    bo::TTerm_frmAdd1 d(ui);
    // A trailing "\." is cut as well, which leaves "/srv/t9".
    ui.expect_file(std::string("/srv/t9\\."));
    d.DirectoryDblClick(*d.Edit1);
    EXPECT_EQ(d.Edit1->Text(), "/srv/t9");
}

// The new context knows only its current directory and the program file. The constructor has to
// find SysTag.Dat there and fill in the data directory before it can read the terminal list.
TEST_F(TermFormTest, OpenedOutsideTheMenuTheSetUpCheckLoadsTheContextFirst) {
    const std::string run = dir.file("run");
    testsupport::make_dirs(run);
    testsupport::write_text_file(data() + "/Rarevova.ini", "[String]\r\nProgName=Store Desk\r\n");
    {
        shared::TSysTag tag(run, "SysTag.Dat");
        tag.writewindows_program_directory(data());
        tag.writedata_directory(data());
        tag.writecompany_name("Harbour Goods");
        ASSERT_TRUE(tag.Post());
    }
    make_terminal(2);
    shared::SetupContext fresh;
    fresh.current_directory = run;
    fresh.program_file = data() + "/storedesk";
    // The flag is static and not tied to one form, so it is cleared just for this construction and
    // set again right after it.
    bo::TTerm_frm::SetCalledFromMenu(false);
    bo::TTerm_frm f(fresh, ui, nullptr, nullptr, false);
    bo::TTerm_frm::SetCalledFromMenu(true);
    EXPECT_EQ(fresh.DataDir, data());
    // rfind with position 0 tests for a prefix, so the rest of the header, with its date, does not
    // matter. The company comes from SysTag.Dat and not from the fixture's "Corner Store".
    EXPECT_EQ(f.ReportHeader().rfind("Harbour Goods     Date: ", 0), 0u) << f.ReportHeader();
    ASSERT_EQ(f.Terminals().size(), 1u);
}

// One row of the placement table: image size, sheet size and starting line go in; the expected
// size, sheet number and top edge follow.
struct PlaceCase {
    const char* name;
    bo::PrintScale scale;
    int w, h, page_w, page_h, line_before;
    int width, height, page, y;
};
// Makes a failing case print its name instead of its raw bytes. GoogleTest finds it because it
// shares the namespace of PlaceCase.
void PrintTo(const PlaceCase& c, std::ostream* os) {
    *os << c.name;
}
class PlacePageImageTest : public ::testing::TestWithParam<PlaceCase> {};
TEST_P(PlacePageImageTest, SizeAndPosition) {
    const PlaceCase& c = GetParam();
    // Both are running values that the call updates: the line moves to the image's bottom edge,
    // ready for the next image, and the page goes up when a new sheet is started.
    int line = c.line_before;
    int page = 0;
    const bo::PagePlacement at =
        bo::PlacePageImage(c.w, c.h, c.page_w, c.page_h, line, page, c.scale, 96, 192);
    EXPECT_EQ(at.width, c.width);
    EXPECT_EQ(at.height, c.height);
    EXPECT_EQ(at.page, c.page);
    EXPECT_EQ(at.y, c.y);
    EXPECT_EQ(line, c.y + c.height);
}
INSTANTIATE_TEST_SUITE_P(Placement, PlacePageImageTest,
                         ::testing::Values(PlaceCase{"FitWideImageToWidth", bo::PrintScale::FitToPage, 400,
                                                     100, 1000, 2000, 0, 1000, 250, 0, 0},
                                           PlaceCase{"FitTallImageToHeight", bo::PrintScale::FitToPage, 100,
                                                     400, 1000, 2000, 0, 500, 2000, 0, 0},
                                           PlaceCase{"FitsBelowTheLine", bo::PrintScale::FitToPage, 400, 100,
                                                     1000, 2000, 1750, 1000, 250, 0, 1750},
                                           PlaceCase{"NewPageWhenItDoesNotFit", bo::PrintScale::FitToPage,
                                                     400, 100, 1000, 2000, 1751, 1000, 250, 1, 0},
                                           PlaceCase{"Proportional", bo::PrintScale::Proportional, 300, 200,
                                                     1000, 2000, 0, 600, 400, 0, 0},
                                           PlaceCase{"None", bo::PrintScale::None, 300, 200, 1000, 2000, 100,
                                                     300, 200, 0, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

// Counts the page objects in the PDF's text. The search string is also the start of "/Type
// /Pages", the type of the page tree's nodes, so those matches are taken out by comparing all 12
// characters.
int pdf_pages(const std::string& pdf) {
    int pages = 0;
    for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos;
         at = pdf.find("/Type /Page", at + 1))
        if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
    return pages;
}

// Printing has to walk through the pages to get their images, and afterwards the node that was
// selected before must be shown again.
TEST_F(TermFormTest, PrintPutsThePagesOnTheCurrentPrinterAndShowsTheNodeAgain) {
    make_terminal(2);
    const std::string out = dir.file("pdf");
    testsupport::make_dirs(out);
    // Two printers with "Office" as the current one, each with a PDF file of its own, so the file
    // that appears tells which printer was used.
    auto installed = std::make_shared<platform::report::FakeInstalledPrinters>(
        std::vector<std::string>{"Office", "Back"}, "Office", out);
    printer = std::make_unique<platform::report::TPrinter>(installed);
    // Chosen before open(), which hands this printer to the form.
    ASSERT_TRUE(printer->choose("Back"));
    auto& f = open();
    // A wide, low window gives images that stay low when scaled to the sheet's width, so several
    // fit below one another.
    f.resize(1400, 300);
    QTreeWidgetItem* before = f.Current()->pages()[2]->Node;
    select(before);
    // Accepts the question that PrintTerminal asks before it prints.
    ui.expect(ModalResult::OK);
    f.Scale = bo::PrintScale::FitToPage;
    f.PrintTerminal();
    EXPECT_EQ(confirmations().back(), "Print Terminal Configuration?");
    EXPECT_EQ(f.TreeView1->currentItem(), before);
    EXPECT_EQ(f.Notebook1->currentWidget()->objectName().toStdString(), "Page7");
    // Nothing may reach "Office": the printer chosen above takes precedence over the one that was
    // current at first.
    EXPECT_FALSE(platform::fs::file_exists(installed->pdf_file("Office")));
    const std::string pdf = testsupport::read_whole_file(installed->pdf_file("Back"));
    // Eighteen images (the root page and every page but Local Directories), each the page's
    // full width: a wide page image fits several to a sheet, but never all.
    const int pages = pdf_pages(pdf);
    EXPECT_GT(pages, 1);
    EXPECT_LT(pages, 18);
}

} // namespace
