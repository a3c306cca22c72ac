// The store configuration form: its store node and pages, the eight change flags with the
// save order and the close questions, refresh, copy and paste by copy group, the next
// customer number file (its rules and its lock, held by another process), printing the pages
// to a PDF printer, a save into a removed store directory, and a save after another program
// changed the store record.
#include "backoffice/config/store_form.h"
#include "store_form_recalc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "backoffice/config/membership_letters.h"
#include "build_paths.h"
#include "child_process.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/report/printer.h"
#include "platform/text/fixed_text.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/scripted_ui.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/acctag.h"
#include "shared/settings/appltag.h"
#include "shared/settings/printers.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/systag.h"
#include "shared/tables/history_fields.h"
#include "shared/tables/next_customer_number.h"
#include "temp_dir.h"

namespace {

using bo::StoreRecord;
using platform::ui::CallKind;
using platform::ui::ModalResult;

// Drives a TStor_frm over temporary data and office directories, with scripted dialogs and a fixed
// clock, and checks both its controls and the files it writes. A test writes the records it needs
// and then calls open(), which loads them. Edits through controls or change handlers set one flag
// per record, and saving or closing uses those flags to decide what to ask and what to write.
// Results are read back from disk through fresh record objects or as whole files. Dialog answers
// must be queued before the call that asks. The last test exercises the customer number file
// without the form.
class StoreFormTest : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        bo::TStor_frm::SetCalledFromMenu(true); // the context is set up by the test
        testsupport::make_dirs(data());
        testsupport::make_dirs(office());
        ctx.DataDir = data();
        ctx.winprog = data();
        ctx.current_directory = office();
        // The company record lives in the office directory and points to the data directory, where
        // the store's own files go. The two texts written here are the identity lines that the
        // membership and identity test expects on the form.
        shared::TSysTag sys(office(), "SysTag.Dat");
        sys.writecompany_name("CORNER STORE");
        sys.writeaddress1("1 HIGH STREET");
        sys.writedata_directory(data());
        ASSERT_TRUE(sys.Post());
    }
    std::string data() const { return dir.file("data"); }
    std::string office() const { return dir.file("office"); }
    std::string storetag() const { return data() + "/StoreTag.Dat"; }
    std::string customer_number() const { return data() + "/NextCustomerNum.dat"; }
    // Call this before open(); without a store record the form creates one named "New Store".
    // Several tests depend on the values set here: the directory of terminal 0 turns up in
    // ApplTag.Dat, and the tax names fill the tax lists, with index 0 giving TAX1 and index 9
    // giving TAX10.
    void write_store(int number, const std::string& comments = "Main Street") {
        shared::TStoreTag store(data(), "StoreTag.Dat");
        store.writestore_num(static_cast<std::int16_t>(number));
        store.writecomments(comments);
        store.writeTerminalDirs(0, "C:\\POLL");
        for (int n = 0; n < 10; ++n)
            store.writetax_desc1(n, "TAX" + std::to_string(n + 1));
        // An ASSERT in a helper leaves the helper, not the test that called it. The test is marked
        // as failed but runs on.
        ASSERT_TRUE(store.Post());
    }
    // Copies the table definition into the data directory and builds an empty-handed SYSVARS table
    // from it there. A test that really saves the system variables needs this first; tests that
    // cancel that question do without it.
    void build_sysvars() {
        ASSERT_TRUE(platform::fs::copy_file(build_paths::schema_dir() + "/SYSVARS.DEF",
                                            data() + "/SYSVARS.DEF", true));
        shared::TablesmithOptions options;
        options.marker_directory = data();
        ASSERT_EQ(shared::build_table("SYSVARS", data(), options).status, shared::BuildStatus::Built);
    }
    bo::TStor_frm& open() {
        // The new form is constructed before the assignment destroys the old one, so tests that
        // reopen call form.reset() first to keep two forms from overlapping. The printer pointer
        // is null unless the test filled printer before this call.
        form = std::make_unique<bo::TStor_frm>(ctx, ui, clock, printer.get(), nullptr, false, config_test::no_actual_cost_recalc());
        return *form;
    }
    // Gives the question texts in the order they were asked, whatever the answer was, so one
    // comparison checks wording, order and count together.
    std::vector<std::string> confirmations() const {
        std::vector<std::string> out;
        for (const auto& c : ui.calls_of(CallKind::Confirmation))
            out.push_back(c.text);
        return out;
    }
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const auto& c : ui.calls_of(CallKind::Error))
            out.push_back(c.text);
        return out;
    }
    // Looks a page up by its PageName among the children of the store node and returns null when
    // none matches. The store's own page, Page1, is not among these children; reach it through
    // form->StoreNode().
    bo::store::TStoreRootData* page(const std::string& name) {
        for (bo::store::TStoreRootData* p : form->StoreNode()->pages())
            if (p->PageName == name) return p;
        return nullptr;
    }
    // The form's close, as its window's close.
    void close_form() {
        // Starts as false so that a close query which leaves the argument alone fails the check
        // below.
        bool can_close = false;
        form->OnCloseQuery(can_close);
        EXPECT_TRUE(can_close);
    }
    // A binding row over the store record's comments for a test box on a page, as the page
    // layouts add theirs.
    QLineEdit* bind_comments(bo::store::TStoreRootData& node) {
        // The notebook page is the box's Qt parent and deletes it with the form. Callers keep a
        // plain pointer, must not delete it, and must not use it after the form is gone.
        auto* box = new QLineEdit(form->NotebookPage(node.PageName));
        const platform::BinaryField& f = shared::storetag_field(shared::StoreTagField::comments);
        bo::TermBinding row;
        row.control = box;
        row.offset = f.offset;
        row.size = f.size();
        // Both functions outlive this helper, so they hold the box pointer and their own copy of
        // the field description. The bytes they receive start at the field itself, not at the
        // start of the record, which is why no offset is added here.
        row.show = [box, f](const std::uint8_t* bytes) {
            box->setText(QString::fromStdString(platform::read_fixed_text(std::span(bytes, f.size()))));
        };
        row.take = [box, f](std::uint8_t* bytes) {
            // Clearing the whole field first keeps the tail of a longer old text from surviving:
            // "Low Street" over "Main Street" would otherwise keep the last "t". Copying at most
            // size - 1 bytes leaves a zero at the end even when the typed text is too long.
            std::memset(bytes, 0, f.size());
            const std::string text = box->text().toStdString().substr(0, f.size() - 1);
            std::memcpy(bytes, text.data(), text.size());
        };
        // The box stays blank until the next load of the page, so tests call DisplayTerminal()
        // after binding.
        node.Bindings.push_back(std::move(row));
        return box;
    }

    shared::SetupContext ctx;
    platform::ui::ScriptedUi ui;
    platform::ui::ScopedUi scoped{ui};
    platform::FixedClock clock{platform::encode_date(2026, 3, 10) + platform::encode_time(9, 0, 0)};
    std::unique_ptr<platform::report::TPrinter> printer;
    // Declared last and therefore destroyed first, while the context, dialogs, clock and printer
    // handed to it still exist. Keep it below them.
    std::unique_ptr<bo::TStor_frm> form;
};

TEST_F(StoreFormTest, ADataDirectoryWithoutTheStoreRecordGetsANewStoreAndOpeningThenClosingAsksNothing) {
    ASSERT_FALSE(platform::fs::file_exists(storetag()));
    auto& f = open();
    // Read after open() with a separate object, so these checks see the record the form put on
    // disk rather than its memory.
    shared::TStoreTag made(data(), "StoreTag.Dat");
    EXPECT_TRUE(made.Valid());
    EXPECT_EQ(made.readcomments(), "New Store");
    EXPECT_EQ(made.readstore_num(), 0);
    EXPECT_EQ(f.Caption(), "Store Configuration");
    ASSERT_NE(f.Current(), nullptr) << "the first node is shown and makes the store current";
    EXPECT_EQ(f.StoreNode()->GetCaption(), "Store 0");
    EXPECT_FALSE(f.AnyChanged()) << "loading clears the flags";
    close_form();
    EXPECT_TRUE(confirmations().empty()) << ui.transcript();
}

TEST_F(StoreFormTest, ThePagesInTreeOrderWithTheirCopyGroupsAndFifteenInHeadOfficeMode) {
    write_store(4);
    struct Expected {
        const char* caption;
        const char* page;
        int group;
    };
    // Copy groups are not unique: the receivables page shares 14 with "Misc Options Page 3", and
    // staff options share 15 with customer options. A lookup by group alone can therefore match
    // two pages.
    const std::vector<Expected> all = {{"Tax Tables", "Page2", 2},
                                       {"Tender Types", "Page3", 3},
                                       {"Tender Authorization", "Page4", 4},
                                       {"String Prefixes", "Page5", 5},
                                       {"Cashier String Prefixes", "Page6", 6},
                                       {"Sales Receipt messages", "Page7", 7},
                                       {"Misc Receipt messages", "Page8", 8},
                                       {"Terminal Directory Maintenance", "Page9", 9},
                                       {"Security", "Page11", 11},
                                       {"Misc Options Page 1", "Page12", 12},
                                       {"Misc Options Page 2", "Page13", 13},
                                       {"Misc Options Page 3", "Page14", 14},
                                       {"Accounts Receivable Options", "ACCPage", 14},
                                       {"Customer Options", "Page15", 15},
                                       {"Transfer To Head Office", "Page16", 16},
                                       {"Gift Cards", "GiftCards", 17},
                                       {"Staff Options", "Page17", 15}};
    for (const bool head_office : {false, true}) {
        SCOPED_TRACE(head_office ? "head office" : "store");
        // Set before open() because the page list is checked as the form has built it. Head office
        // mode drops Page16 and GiftCards, so 17 pages become 15 and the others keep their order.
        ctx.SysHeadOffice = head_office;
        auto& f = open();
        std::vector<Expected> expected;
        for (const Expected& e : all)
            if (!head_office || (std::string(e.page) != "Page16" && std::string(e.page) != "GiftCards"))
                expected.push_back(e);
        const auto pages = f.StoreNode()->pages();
        ASSERT_EQ(pages.size(), head_office ? 15u : 17u);
        for (std::size_t i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(pages[i]->GetCaption(), expected[i].caption);
            EXPECT_EQ(pages[i]->PageName, expected[i].page);
            EXPECT_EQ(pages[i]->CopyGroup, expected[i].group) << expected[i].caption;
            EXPECT_EQ(pages[i]->StoreRoot, f.StoreNode());
            EXPECT_NE(f.NotebookPage(pages[i]->PageName), nullptr);
        }
        EXPECT_EQ(f.StoreNode()->CopyGroup, 1);
        EXPECT_EQ(f.StoreNode()->StoreNumber, 4);
        EXPECT_EQ(f.StoreNode()->GetCaption(), "Store 4");
        EXPECT_EQ(f.Panel5->Caption(), "Store 4");
        EXPECT_EQ(f.StoreNode()->StoreDirectory, data());
        EXPECT_TRUE(f.StoreNode()->Node->isExpanded());
        // Ends this form before the next pass builds one for the other mode.
        form.reset();
    }
}

TEST_F(StoreFormTest, TheMenusListsAndCopyFlags) {
    write_store(4);
    auto& f = open();
    EXPECT_FALSE(f.Mnu1Add1->isVisible());
    EXPECT_FALSE(f.Mnu1Delete1->isVisible());
    EXPECT_FALSE(f.Mnu1Edit1->isVisible());
    EXPECT_TRUE(f.Mnu1Refresh1->isVisible());
    EXPECT_TRUE(f.Mnu1Save1->isVisible());
    EXPECT_TRUE(f.Mnu1Print1->isVisible());
    EXPECT_FALSE(f.Mnu1Paste1->isEnabled());
    EXPECT_FALSE(f.Pop1Paste1->isEnabled());
    ASSERT_EQ(f.ComboBox16->count(), 10);
    // Labels count from 1 while the list and the record count from 0: item 0 reads "1 - TAX1" and
    // item 9 reads "10 - TAX10".
    EXPECT_EQ(f.ComboBox16->itemText(0).toStdString(), "1 - TAX1");
    EXPECT_EQ(f.ComboBox17->itemText(9).toStdString(), "10 - TAX10");
    ASSERT_EQ(f.ComboBox8->count(), 12);
    EXPECT_EQ(f.ComboBox8->itemText(0).toStdString(), "January");
    EXPECT_EQ(f.ComboBox8->itemText(11).toStdString(), "December");
    EXPECT_EQ(f.ComboBox8->currentIndex(), 0);
    EXPECT_TRUE(f.chkbxSupportCashRounding->isEnabled());

    // Groups outside 0 to 8 are never marked; a set group enables both paste menus.
    f.SetCopyFlag(9, 1);
    f.SetCopyFlag(-1, 1);
    EXPECT_EQ(f.GetCopyFlag(9), 0);
    EXPECT_EQ(f.GetCopyFlag(-1), 0);
    EXPECT_FALSE(f.Mnu1Paste1->isEnabled());
    // Group 8 is the upper edge of the range and must be accepted, where 9 was just ignored.
    // Marking this single group is enough to enable paste.
    f.SetCopyFlag(8, 1);
    EXPECT_EQ(f.GetCopyFlag(8), 1);
    EXPECT_TRUE(f.Mnu1Paste1->isEnabled());
    EXPECT_TRUE(f.Pop1Paste1->isEnabled());

    // Zero and negative numbers are shown as blank text, so a number that was not set looks empty
    // instead of reading "0".
    EXPECT_EQ(bo::store::TStoreRootData::NumberText(0), "");
    EXPECT_EQ(bo::store::TStoreRootData::NumberText(-3), "");
    EXPECT_EQ(bo::store::TStoreRootData::NumberText(42), "42");
}

TEST_F(StoreFormTest, TheStoreNumberBoxRenamesTheNodeAtOnce) {
    write_store(4);
    auto& f = open();
    // Text that is not a number counts as 0: typing "x" gives "Store 0", not an error and not the
    // previous caption.
    for (const auto& [typed, caption] :
         std::vector<std::pair<std::string, std::string>>{{"12", "Store 12"}, {"x", "Store 0"}}) {
        // Clearing the flag in each pass makes the last check prove that this edit set it, not the
        // one before.
        f.SetChanged(StoreRecord::Store, false);
        f.Edit4->SetText(typed);
        f.Edit4Change();
        EXPECT_EQ(f.StoreNode()->GetCaption(), caption);
        EXPECT_EQ(f.StoreNode()->Node->text(0).toStdString(), caption);
        EXPECT_EQ(f.Panel5->Caption(), caption);
        EXPECT_TRUE(f.Changed(StoreRecord::Store)) << typed;
    }
}

TEST_F(StoreFormTest, EachChangeHandlerMarksItsRecord) {
    write_store(4);
    auto& f = open();
    struct Case {
        const char* name;
        std::function<void(bo::TStor_frm&)> run;
        std::vector<StoreRecord> marked;
    };
    // Each case lists every record its handler should mark. Row 1 of the grid is the special one:
    // it marks the store and the application record, while row 2 marks the store alone.
    const std::vector<Case> cases = {
        {"Edit3Change", [](auto& f) { f.Edit3Change(); }, {StoreRecord::Store}},
        {"AAControlChange", [](auto& f) { f.AAControlChange(); }, {StoreRecord::Store}},
        {"tenderTableAfterEdit", [](auto& f) { f.tenderTableAfterEdit(); }, {StoreRecord::Store}},
        {"grid row 2", [](auto& f) { f.StringGrid1SetEditText(nullptr, 1, 2, "x"); }, {StoreRecord::Store}},
        {"grid row 1",
         [](auto& f) { f.StringGrid1SetEditText(nullptr, 1, 1, "x"); },
         {StoreRecord::Store, StoreRecord::Application}},
        {"Edit2Change", [](auto& f) { f.Edit2Change(); }, {StoreRecord::Application}},
        {"Edit1Change", [](auto& f) { f.Edit1Change(); }, {StoreRecord::ReceiptNumber}},
        {"MemoGrp15M1Change", [](auto& f) { f.MemoGrp15M1Change(); }, {StoreRecord::Identity}},
        {"Edit3P14Change", [](auto& f) { f.Edit3P14Change(); }, {StoreRecord::Receivables}},
        {"EditCustom01Change", [](auto& f) { f.EditCustom01Change(); }, {StoreRecord::CustomerTexts}},
        {"EditSysVarChange", [](auto& f) { f.EditSysVarChange(); }, {StoreRecord::SystemVariables}},
        {"EditGr31E1Change", [](auto& f) { f.EditGr31E1Change(); }, {StoreRecord::Membership}},
    };
    for (const Case& c : cases) {
        // All flags are cleared before the handler runs and all are compared afterwards, so a
        // handler that marks one record too many fails just like one that marks too few.
        for (int k = 0; k < bo::kStoreRecordKinds; ++k)
            f.SetChanged(static_cast<StoreRecord>(k), false);
        c.run(f);
        for (int k = 0; k < bo::kStoreRecordKinds; ++k) {
            const auto record = static_cast<StoreRecord>(k);
            const bool expected = std::find(c.marked.begin(), c.marked.end(), record) != c.marked.end();
            EXPECT_EQ(f.Changed(record), expected) << c.name << ", record " << k;
        }
    }
}

TEST_F(StoreFormTest, RefreshClearsOnlyTheStoreFlagAndRestoresThePage) {
    write_store(4, "Main Street");
    auto& f = open();
    QLineEdit* name = bind_comments(*f.StoreNode());
    f.DisplayTerminal();
    ASSERT_EQ(name->text().toStdString(), "Main Street");
    f.EditSysVarChange();
    name->setText(QStringLiteral("Changed"));
    // bind_comments connects no signal for its box, so changing the text marks nothing by itself.
    // This call sets the store flag that the refresh has to clear.
    f.Edit3Change(name);
    f.DisplayTerminal();
    EXPECT_EQ(name->text().toStdString(), "Main Street") << "the store name is restored";
    EXPECT_FALSE(f.Changed(StoreRecord::Store));
    EXPECT_TRUE(f.Changed(StoreRecord::SystemVariables));
    EXPECT_FALSE(f.Changed(StoreRecord::Application)) << "the page loads mark nothing else";
    // One answer is enough. The refresh dropped the store flag, so the close goes straight to the
    // system variables, whose flag was set before the refresh and outlived it.
    ui.expect(ModalResult::Cancel);
    close_form();
    EXPECT_EQ(confirmations(), std::vector<std::string>{"Save Store #:4 System Variable Info"});
}

TEST_F(StoreFormTest, OkOnTheStoreQuestionSavesEverythingChangedAndAsksNoMore) {
    write_store(4);
    // The style code typed below is written as a row of SYSVARS, so the table must exist before
    // the save.
    build_sysvars();
    auto& f = open();
    f.Edit4->SetText("12");
    f.Edit4Change();
    f.Edit2Change();
    // "Next Style Code" ("Misc Options Page 3") hands its text to the system variables.
    f.findChild<QLineEdit*>("Page14Edit4")->setText(QStringLiteral("S100"));
    EXPECT_TRUE(f.Changed(StoreRecord::SystemVariables));
    // A single answer is queued although three records are marked. OK on the store question covers
    // the application record and the system variables as well.
    ui.expect(ModalResult::OK);
    close_form();
    // The question carries the number as typed, 12, and not the 4 still on disk when it is asked.
    EXPECT_EQ(confirmations(), std::vector<std::string>{"Save Store #:12"});
    EXPECT_EQ(shared::TStoreTag(data(), "StoreTag.Dat").readstore_num(), 12);
    EXPECT_TRUE(platform::fs::file_exists(data() + "/ApplTag.Dat"));
    bo::T_SysVarstype saved(ctx, clock);
    EXPECT_FALSE(saved.StyleCode.empty()) << "the style code row was written";
    EXPECT_FALSE(f.AnyChanged());
}

TEST_F(StoreFormTest, CancelOnTheStoreQuestionAsksTheOthersInOrder) {
    write_store(4);
    auto& f = open();
    f.Edit3Change();
    f.Edit2Change();
    f.EditSysVarChange();
    // Refusing the store question does not end the close. Each other marked record is then asked
    // about separately, so three marked records need three answers.
    ui.expect(ModalResult::Cancel);
    ui.expect(ModalResult::Cancel);
    ui.expect(ModalResult::Cancel);
    close_form();
    EXPECT_EQ(confirmations(), (std::vector<std::string>{"Save Store #:4", "Save Store #:4 Appltag",
                                                         "Save Store #:4 System Variable Info"}));
    EXPECT_FALSE(platform::fs::file_exists(data() + "/ApplTag.Dat"));
}

TEST_F(StoreFormTest, OkOnALaterQuestionSavesThatRecordOnly) {
    write_store(4);
    auto& f = open();
    f.Edit3Change();
    f.Edit1->SetText("4711");
    f.Edit1Change();
    // Cancel answers the store question and OK the one for the receipt number. Each question
    // stands alone after the first refusal, so 4711 is written while the store record is left as
    // it was.
    ui.expect(ModalResult::Cancel);
    ui.expect(ModalResult::OK);
    // Taken before the close. The byte comparison at the end shows that the refused store record
    // was not touched, though its flag was set.
    const std::string before = testsupport::read_whole_file(storetag());
    close_form();
    EXPECT_EQ(confirmations(),
              (std::vector<std::string>{"Save Store #:4", "Save Store #:4 Next Receipt Number"}));
    EXPECT_EQ(shared::TPOSNUMtype(data()).readPosNum(), 4711);
    EXPECT_EQ(testsupport::read_whole_file(storetag()), before);
}

TEST_F(StoreFormTest, SaveWithNothingChangedRewritesOnlyTheStoreRecord) {
    write_store(4);
    auto& f = open();
    const std::string office_before = testsupport::read_whole_file(office() + "/SysTag.Dat");
    // Removed after the form has loaded it, so the file can come back only through the save.
    // Finding number 4 in it again shows that the whole record is written from memory, even with
    // no flag set.
    ASSERT_TRUE(std::filesystem::remove(storetag()));
    f.SaveTerminal();
    EXPECT_TRUE(errors().empty()) << ui.transcript();
    EXPECT_EQ(shared::TStoreTag(data(), "StoreTag.Dat").readstore_num(), 4) << "rewritten whole";
    // Each of these files belongs to a record or a number that nobody changed, so the save must
    // not create it. SysTag.Dat already exists and is compared byte for byte instead.
    for (const char* file :
         {"ApplTag.Dat", "POSNUM.Dat", "AccTag.Dat", "w_MemLtr.ini", "I_CUSMAN.ENG", "NextCustomerNum.dat"})
        EXPECT_FALSE(platform::fs::file_exists(data() + "/" + file)) << file;
    EXPECT_EQ(testsupport::read_whole_file(office() + "/SysTag.Dat"), office_before);
    EXPECT_FALSE(f.AnyChanged());
}

// The user changes the store's comments and saves, after a register's change feed changed
// the store record: the feed's change is kept; where the feed changed the comments too, the
// user's text is saved and the user is told, with both texts; the page then shows the record
// as written.
struct ConcurrentStoreChangeCase {
    // Also becomes the suffix of the generated test name, where GoogleTest accepts letters, digits
    // and underscores.
    const char* name;
    // Appended as they stand to the helper's arguments, after the record kind and the file path,
    // so names and values must alternate.
    std::vector<std::string> other; // field, value, ... that the other program writes
    std::string manual_tax_name;    // in the record and on the page afterwards
    std::vector<std::string> warnings;
};
// GoogleTest finds this by argument lookup, so it must stay in the struct's namespace. Without it
// a failing case would be shown as raw bytes.
void PrintTo(const ConcurrentStoreChangeCase& c, std::ostream* out) {
    *out << c.name;
}

// TEST_P needs a fixture that offers GetParam(); the plain fixture stays free of it for the TEST_F
// tests.
class StoreFormConcurrentChangeTest : public StoreFormTest,
                                      public ::testing::WithParamInterface<ConcurrentStoreChangeCase> {};

// Three versions of each field matter: the one loaded, the one on disk at the save and the one on
// the page. With "another_field" the page left the tax name alone, so MANUAL from the disk is
// kept. With "the_same_field" the comments went from "Main Street" to "Side Street" on disk and to
// "High Street" on the page; the page wins and a warning quotes both.
TEST_P(StoreFormConcurrentChangeTest, SaveWritesTheUsersFieldsOntoTheRecordAsItIsNow) {
    const ConcurrentStoreChangeCase& c = GetParam();
    write_store(4, "Main Street");
    auto& f = open();
    auto* comments = f.findChild<QLineEdit*>("Edit3");
    auto* manual_tax = f.findChild<QLineEdit*>("Edit50");
    ASSERT_TRUE(comments && manual_tax);
    ASSERT_EQ(comments->text().toStdString(), "Main Street");
    comments->setText(QStringLiteral("High Street"));
    EXPECT_TRUE(f.Changed(StoreRecord::Store));

    testsupport::ChildProcess other;
    std::vector<std::string> args = {"store", storetag()};
    args.insert(args.end(), c.other.begin(), c.other.end());
    other.start(testsupport::helper_path("RECORD_CHANGER"), args);
    // Waiting for the message and for the exit puts the other program's write after the form's
    // load and before its save. That order is the whole point of the test.
    ASSERT_EQ(other.read_line(60000), "DONE");
    ASSERT_EQ(other.wait(), 0);

    f.Mnu1Save1->trigger();
    EXPECT_TRUE(errors().empty()) << ui.transcript();
    std::vector<std::string> warnings;
    for (const auto& call : ui.calls_of(CallKind::Warning))
        warnings.push_back(call.text);
    EXPECT_EQ(warnings, c.warnings);
    const shared::TStoreTag saved(data(), "StoreTag.Dat");
    EXPECT_EQ(saved.readcomments(), "High Street");
    EXPECT_EQ(saved.readmanual_tax_desc(), c.manual_tax_name);
    EXPECT_EQ(saved.readstore_num(), 4);
    EXPECT_EQ(comments->text().toStdString(), "High Street");
    EXPECT_EQ(manual_tax->text().toStdString(), c.manual_tax_name);
    EXPECT_FALSE(f.Changed(StoreRecord::Store));

    // A second save starts from the record as written: the feed's change stays.
    comments->setText(QStringLiteral("Low Street"));
    f.Mnu1Save1->trigger();
    EXPECT_EQ(ui.calls_of(CallKind::Warning).size(), c.warnings.size()) << "nothing more to tell";
    EXPECT_EQ(shared::TStoreTag(data(), "StoreTag.Dat").readmanual_tax_desc(), c.manual_tax_name);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, StoreFormConcurrentChangeTest,
    ::testing::Values(ConcurrentStoreChangeCase{"another_field", {"manual_tax_desc", "MANUAL"}, "MANUAL", {}},
                      ConcurrentStoreChangeCase{
                          "the_same_field",
                          {"comments", "Side Street"},
                          "",
                          {"Another program changed StoreTag.Dat while you were editing it. Your values were "
                           "saved over these of its changes:\ncomments: the other program's \"Side Street\", "
                           "yours \"High Street\""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreFormTest, TheApplicationRecordAndTheReceiptNumberSaves) {
    write_store(4);
    {
        shared::TInventTag appl(data(), "ApplTag.Dat");
        // Fills bytes 437 to 444 with 7, a value the save would not produce by itself. Afterwards
        // 437 has to be 1, 440 still 7 and the other six 0, which tells written bytes from carried
        // ones.
        std::memset(appl.BuffPtr() + 437, 7, 8);
        appl.BuffPtr()[461] = 0;
        ASSERT_TRUE(appl.Post());
    }
    auto& f = open();
    // Calls the save of one record directly, so neither change flags nor questions take part.
    ASSERT_TRUE(f.StoreNode()->SaveApplicationRecord());
    const std::string appl = testsupport::read_whole_file(data() + "/ApplTag.Dat");
    ASSERT_EQ(appl.size(), shared::kApplTagSize);
    EXPECT_EQ(appl[437], 1);
    for (int offset = 438; offset <= 444; ++offset) {
        if (offset != 440) {
            EXPECT_EQ(appl[offset], 0) << offset;
        }
    }
    EXPECT_EQ(appl[440], 7) << "the byte between is carried";
    // Movement history follows "Maintain Inventory Movement History" ("Misc Receipt
    // messages"), which showed the record's 0; ticked, it is written 1.
    EXPECT_EQ(appl[461], 0);
    EXPECT_EQ(appl[458], 1) << "one store";
    // The directory of terminal 0 from write_store, seven characters and its closing zero. The
    // explicit length 8 is needed because a string built from the literal alone would stop at that
    // zero.
    EXPECT_EQ(appl.substr(122, 8), std::string("C:\\POLL\0", 8));

    // Ticking this box moves byte 458 from 1 to 2, and the second box moves byte 461 from 0 to 1.
    // Both are compared with the values of the first save above.
    f.CheckBox1->setChecked(true);
    f.findChild<QCheckBox*>("CheckBox29")->setChecked(true);
    ASSERT_TRUE(f.StoreNode()->SaveApplicationRecord());
    EXPECT_EQ(testsupport::read_whole_file(data() + "/ApplTag.Dat")[458], 2);
    EXPECT_EQ(testsupport::read_whole_file(data() + "/ApplTag.Dat")[461], 1);

    f.Edit1->SetText("52");
    ASSERT_TRUE(f.StoreNode()->SaveReceiptNumber());
    EXPECT_EQ(shared::TPOSNUMtype(data()).readPosNum(), 52);
    // A receipt number that cannot be read as a number is no failure: the save succeeds and
    // replaces 52 with 0.
    f.Edit1->SetText("abc");
    ASSERT_TRUE(f.StoreNode()->SaveReceiptNumber());
    EXPECT_EQ(shared::TPOSNUMtype(data()).readPosNum(), 0);
}

TEST_F(StoreFormTest, TheMembershipLettersAndIdentitySaves) {
    write_store(4);
    auto& f = open();
    EXPECT_EQ(f.Identity()->Line(1), "CORNER STORE");
    EXPECT_EQ(f.Identity()->Line(2), "1 HIGH STREET");
    // The header lines of "Sales Receipt messages" are the identity lines.
    auto* header = f.findChild<QPlainTextEdit*>("MemoGrp15M1");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->toPlainText().toStdString(), "CORNER STORE\n1 HIGH STREET\n");
    // The memo maps line by line to the identity: the third line is the second address line.
    // SPRINGFIELD must therefore reach address2 in SysTag.Dat and, in the same save, the shared
    // context, so that code using the context sees it without a reload.
    header->setPlainText("CORNER STORE\n1 HIGH STREET\nSPRINGFIELD");
    EXPECT_TRUE(f.Changed(bo::StoreRecord::Identity));
    // The group's controls feed the form's settings object.
    f.findChild<QLineEdit*>("EditGr31E1")->setText(QStringLiteral("C:\\LETTERS\\WELCOME.DOC"));
    f.findChild<QCheckBox*>("EditGr31C2")->setChecked(true);
    f.EditGr31E1Change();
    f.SaveTerminal();
    EXPECT_FALSE(f.AnyChanged()) << ui.transcript();
    EXPECT_EQ(shared::TSysTag(office(), "SysTag.Dat").readaddress2(), "SPRINGFIELD");
    EXPECT_EQ(ctx.SysAddress2, "SPRINGFIELD");
    // A second settings object read from the file, so the checks cover what was written and not
    // what the form still holds. The append box that was not ticked must come back as false.
    bo::Tw_MemLtrtype letters(data(), "w_MemLtr.ini");
    EXPECT_EQ(letters.WelcomeFile, "C:\\LETTERS\\WELCOME.DOC");
    EXPECT_TRUE(letters.RenewalAppend);
    EXPECT_FALSE(letters.WelcomeAppend);
    const std::string ini = testsupport::read_whole_file(data() + "/w_MemLtr.ini");
    EXPECT_NE(ini.find("WECOME_FILE=C:\\LETTERS\\WELCOME.DOC"), std::string::npos) << ini;
    EXPECT_NE(ini.find("RENEWAL_APPEND=1"), std::string::npos) << ini;
}

TEST_F(StoreFormTest, ClosingAtLogOffAsksNothingAndDropsTheChanges) {
    write_store(4);
    auto& f = open();
    f.Edit4->SetText("9");
    f.Edit4Change();
    f.Edit1Change();
    const std::string before = testsupport::read_whole_file(storetag());
    // The Tag of -1 marks a close at log off and must be set before the close query runs. No
    // answer is queued, and the two pending changes are dropped without a question.
    f.setProperty("Tag", -1);
    close_form();
    EXPECT_TRUE(confirmations().empty());
    EXPECT_EQ(testsupport::read_whole_file(storetag()), before);
    EXPECT_FALSE(platform::fs::file_exists(data() + "/POSNUM.Dat"));
}

TEST_F(StoreFormTest, PasteKeepsTheStoreIdentityAndNeverReachesGroupNineOrMore) {
    write_store(4, "Copied Store");
    {
        shared::TPOSNUMtype n(data());
        // Gives the receipt number file a known value. The check after the paste finds 500 still
        // there, although the form's box says 99 by then.
        n.writePosNum(500);
        ASSERT_TRUE(n.Post());
    }
    auto& f = open();
    // The four boxes sit on pages of groups 1, 2, 9 and 15 but are bound to the same comments
    // field. Whichever page a paste reaches shows "Copied Store" again, and the others keep the
    // text typed into them.
    QLineEdit* on_store = bind_comments(*f.StoreNode());
    QLineEdit* on_tax = bind_comments(*page("Page2"));
    QLineEdit* on_dirs = bind_comments(*page("Page9"));
    QLineEdit* on_staff = bind_comments(*page("Page17"));
    f.DisplayTerminal();
    ASSERT_EQ(on_tax->text().toStdString(), "Copied Store");
    // Copy marks groups 1 to 8 and takes the record as the clipboard. Group 0 stays unmarked
    // although SetCopyFlag would accept it.
    f.Copy1Click();
    EXPECT_TRUE(f.Mnu1Paste1->isEnabled());
    for (int group = 1; group <= 8; ++group)
        EXPECT_EQ(f.GetCopyFlag(group), 1) << group;
    EXPECT_EQ(f.GetCopyFlag(0), 0);
    // Right after the copy a page of group 9 is not pasted.
    on_dirs->setText(QStringLiteral("Directories"));
    page("Page9")->RecordToControls(f.Clipboard(), 0);
    EXPECT_EQ(on_dirs->text().toStdString(), "Directories");

    for (QLineEdit* box : {on_store, on_tax, on_staff})
        box->setText(QStringLiteral("Other"));
    // The clipboard holds store 4. After the paste the number must still be 7 and the receipt
    // number 99, so that pasting options into a store does not turn it into the store they came
    // from.
    f.Edit4->SetText("7");
    f.Edit4Change();
    f.Edit1->SetText("99");
    f.PasteAllPagesClick();
    EXPECT_EQ(on_store->text().toStdString(), "Copied Store");
    EXPECT_EQ(on_tax->text().toStdString(), "Copied Store");
    EXPECT_EQ(on_dirs->text().toStdString(), "Directories");
    EXPECT_EQ(on_staff->text().toStdString(), "Other") << "group 15 is never pasted";
    EXPECT_EQ(f.Edit4->Text(), "7");
    EXPECT_EQ(f.StoreNode()->GetCaption(), "Store 7");
    EXPECT_EQ(f.Edit1->Text(), "99");
    EXPECT_EQ(shared::TPOSNUMtype(data()).readPosNum(), 500) << "a paste writes no file";

    // Paste This Page on the selected node only.
    on_tax->setText(QStringLiteral("Again"));
    on_store->setText(QStringLiteral("Again"));
    // "Paste This Page" works on the selected tree node, so the selection has to come first. Only
    // the box on Page2 gets the copied text back.
    f.TreeView->setCurrentItem(page("Page2")->Node);
    f.PasteThisPageClick();
    EXPECT_EQ(on_tax->text().toStdString(), "Copied Store");
    EXPECT_EQ(on_store->text().toStdString(), "Again");
}

TEST_F(StoreFormTest, TheNextCustomerNumberFileRules) {
    write_store(4);
    struct Case {
        const char* stored;
        const char* shown;
    };
    // Only a positive number on the first line is shown: "1234" is taken and the 9 on the second
    // line ignored, while 0, letters and -5 leave the box blank.
    for (const Case& c :
         std::vector<Case>{{"0", ""}, {"abc", ""}, {"", ""}, {"-5\r\n", ""}, {"1234\r\n9\r\n", "1234"}}) {
        // Written before open(), since the box is filled when the form loads.
        testsupport::write_text_file(customer_number(), c.stored);
        auto& f = open();
        EXPECT_EQ(f.edNextCustomerNum->Text(), c.shown) << "stored \"" << c.stored << "\"";
        form.reset();
    }
    auto& f = open();
    f.edNextCustomerNum->SetText("");
    // A blank box is a valid value. It is saved as an empty first line, which reads back as 0, and
    // the file itself stays.
    ASSERT_TRUE(f.StoreNode()->SaveNextCustomerNumber(*f.edNextCustomerNum));
    EXPECT_EQ(bo::NextCustomerNumberFile::ParseFirstLine(testsupport::read_whole_file(customer_number())), 0);
    EXPECT_EQ(testsupport::read_whole_file(customer_number()).substr(0, 2), "\r\n") << "an empty first line";
    f.edNextCustomerNum->SetText("2001");
    f.SaveTerminal();
    // The file is replaced as a whole, so no remains of the earlier content follow the new line.
    EXPECT_EQ(testsupport::read_whole_file(customer_number()), "2001\r\n");
    form.reset();

    // From here the file is missing. The save still succeeds and reports nothing, but the 3000
    // typed into the box goes nowhere, since saving updates this file and does not create it.
    ASSERT_TRUE(std::filesystem::remove(customer_number()));
    auto& g = open();
    EXPECT_EQ(g.edNextCustomerNum->Text(), "");
    g.edNextCustomerNum->SetText("3000");
    g.SaveTerminal();
    EXPECT_FALSE(platform::fs::file_exists(customer_number())) << "never created here";
    EXPECT_TRUE(errors().empty()) << ui.transcript();
}

TEST_F(StoreFormTest, ASaveWaitsForTheCustomerNumberLockAndGivesUpAfterTenSeconds) {
    write_store(4);
    testsupport::write_text_file(customer_number(), "100\r\n");
    auto& f = open();
    ASSERT_EQ(f.edNextCustomerNum->Text(), "100");
    testsupport::ChildProcess holder;
    holder.start(testsupport::helper_path("CUSTOMER_NUMBER_LOCK"), {customer_number()});
    // The helper reports once it holds the lock. Saving earlier could win the race and write the
    // number.
    ASSERT_EQ(holder.read_line(10000), "LOCKED");

    // Held past 10 s of the clock: the error names the file and the store stays changed.
    f.edNextCustomerNum->SetText("150");
    // Measured on the clock given to the form, the same one its waiting is counted on, and not on
    // real time.
    const std::int64_t start = clock.ticks_ms();
    f.SaveTerminal();
    EXPECT_GE(clock.ticks_ms() - start, 10000);
    const auto shown = errors();
    ASSERT_EQ(shown.size(), 1u) << ui.transcript();
    EXPECT_NE(shown[0].find("NextCustomerNum.dat"), std::string::npos) << shown[0];
    EXPECT_TRUE(f.Changed(StoreRecord::Store));
    EXPECT_EQ(testsupport::read_whole_file(customer_number()), "100\r\n");

    // Released while a save waits: the save goes on and writes the number.
    ui.clear();
    f.edNextCustomerNum->SetText("175");
    // The clock's count includes the sleeps of the first save, so the release point is relative to
    // it: with 40 sleeps so far, the lock is released in sleep 43.
    const int sleeps_before = clock.sleeps();
    clock.set_on_sleep([&](int sleeps) {
        if (sleeps == sleeps_before + 3) {
            ASSERT_TRUE(holder.write_line("release"));
            // Waits until the lock is really gone before the sleep returns, so the save's next
            // attempt can get it. These ASSERTs leave the callback only; a failure here does not
            // stop the test body.
            ASSERT_EQ(holder.read_line(10000), "RELEASED");
        }
    });
    f.SaveTerminal();
    // The callback refers to local variables of this test, while the clock belongs to the fixture
    // and outlives them. It must be removed before the test ends.
    clock.set_on_sleep({});
    EXPECT_GT(clock.sleeps(), sleeps_before + 2) << "the save waited";
    EXPECT_TRUE(errors().empty()) << ui.transcript();
    EXPECT_FALSE(f.Changed(StoreRecord::Store));
    EXPECT_EQ(testsupport::read_whole_file(customer_number()), "175\r\n");
    holder.close_stdin();
    EXPECT_EQ(holder.wait(), 0);
}

TEST_F(StoreFormTest, ASaveIntoARemovedStoreDirectoryNamesTheStoreRecordAndKeepsTheFlag) {
    write_store(4);
    auto& f = open();
    f.Edit3Change();
    // The form is already loaded, so only the write can fail. A count above zero confirms that
    // there was a directory to remove.
    ASSERT_GT(std::filesystem::remove_all(data()), 0u);
    f.SaveTerminal();
    const auto shown = errors();
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown[0].find("StoreTag.Dat"), std::string::npos) << shown[0];
    // The flag must survive the failed save; otherwise the form would count the edit as stored and
    // close without asking.
    EXPECT_TRUE(f.Changed(StoreRecord::Store));
}

// Counts page objects by searching the PDF text. The page tree's "/Type /Pages" matches the search
// too, so 12 characters are compared to leave it out: one tree entry and three pages give 3. This
// needs object dictionaries that are uncompressed and spaced exactly this way.
int store_pdf_pages(const std::string& pdf) {
    int pages = 0;
    for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos;
         at = pdf.find("/Type /Page", at + 1))
        if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
    return pages;
}

TEST_F(StoreFormTest, PrintPutsOneImagePerPageInTreeOrderAndShowsTheNodeAgain) {
    write_store(4);
    const std::string out = dir.file("pdf");
    testsupport::make_dirs(out);
    auto installed = std::make_shared<platform::report::FakeInstalledPrinters>(
        std::vector<std::string>{"Office", "Back"}, "Office", out);
    // Has to be filled before open(), which passes the pointer on. "Back" is chosen over the
    // default "Office", so the PDF read at the end also shows that the choice was followed.
    printer = std::make_unique<platform::report::TPrinter>(installed);
    ASSERT_TRUE(printer->choose("Back"));
    auto& f = open();
    // A wide, low window gives wide, low images, so several fit on one sheet once scaled to the
    // page. The sheet count check below depends on that.
    f.resize(1000, 300);
    // Printing walks through the pages, so the node selected now must be selected and shown again
    // afterwards.
    QTreeWidgetItem* before = page("Page5")->Node;
    f.TreeView->setCurrentItem(before);
    f.Scale = bo::PrintScale::FitToPage;

    ui.expect(ModalResult::Cancel);
    f.PrintTerminal();
    EXPECT_EQ(confirmations().back(), "Print Store Configuration?");
    EXPECT_TRUE(f.LastPrint.empty());

    ui.expect(ModalResult::OK);
    f.PrintTerminal();
    EXPECT_EQ(f.TreeView->currentItem(), before);
    EXPECT_EQ(f.NotebookView->currentWidget()->objectName().toStdString(), "Page5");
    // Page1 of the store node plus its 17 child pages.
    ASSERT_EQ(f.LastPrint.size(), 18u);
    std::vector<std::string> order{"Page1"};
    for (bo::store::TStoreRootData* p : f.StoreNode()->pages())
        order.push_back(p->PageName);
    int sheets = 1;
    for (std::size_t i = 0; i < f.LastPrint.size(); ++i) {
        const bo::StorePrintedImage& image = f.LastPrint[i];
        EXPECT_EQ(image.page_name, order[i]);
        if (i == 0) {
            EXPECT_EQ(image.at.page, 0);
            EXPECT_EQ(image.at.y, 0) << "at the top of the first page";
            continue;
        }
        // Each image either starts where the last one ended or opens the very next sheet at the
        // top. After an image at y 0 with height 500, the next is at y 500 on the same sheet or at
        // y 0 on the following one; gaps, overlaps and skipped sheets all fail.
        const bo::StorePrintedImage& last = f.LastPrint[i - 1];
        if (image.at.page == last.at.page) {
            EXPECT_EQ(image.at.y, last.at.y + last.at.height);
        } else {
            EXPECT_EQ(image.at.page, last.at.page + 1);
            EXPECT_EQ(image.at.y, 0);
            ++sheets;
        }
    }
    EXPECT_GT(sheets, 1);
    EXPECT_LT(sheets, 18) << "several images share a sheet";
    // Ties the recorded positions to the real output: the PDF must have exactly as many pages as
    // the walk above counted.
    EXPECT_EQ(store_pdf_pages(testsupport::read_whole_file(installed->pdf_file("Back"))), sheets);
}

TEST(NextCustomerNumberFile, ReadsRewritesAndTakesUnderItsLock) {
    testsupport::TempDir tmp;
    platform::FixedClock clock;
    const std::string path = tmp.file("NextCustomerNum.dat");
    bo::NextCustomerNumberFile file(path, clock);
    // A missing file is an ordinary result, not an error: Read and Take give no value, Write gives
    // false, and none of them creates the file.
    EXPECT_EQ(file.Read(), std::nullopt);
    EXPECT_FALSE(file.Write(5));
    EXPECT_EQ(file.Take(), std::nullopt);
    EXPECT_FALSE(platform::fs::file_exists(path));

    testsupport::write_text_file(path, "41\n");
    // Take hands out the stored number and leaves the next one behind: 41 is returned and 42
    // stored. The form's box therefore shows the number the next customer will get.
    EXPECT_EQ(file.Take(), 41);
    EXPECT_EQ(file.Read(), 42);
    testsupport::write_text_file(path, "");
    EXPECT_EQ(file.Take(), 1) << "a file without a number starts at 1";
    EXPECT_EQ(file.Read(), 2);

    // Another open holding the lock (open-file-description locks conflict within a process).
    platform::fs::File other(path, platform::fs::OpenMode::ReadWrite);
    ASSERT_TRUE(other.try_lock(0, 0));
    try {
        // With the lock held elsewhere, Write waits out its ten seconds and then throws. That
        // differs from the false it returns for a missing file, so callers have to handle both.
        file.Write(9);
        ADD_FAILURE() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    EXPECT_GE(clock.ticks_ms(), 10000);
    // Closing the other handle gives up its lock, and the same file object can write again after
    // its earlier failure.
    other.close();
    EXPECT_TRUE(file.Write(9));
    EXPECT_EQ(file.Read(), 9);
}

} // namespace
