// A small master-file window on the maintenance pattern, over a fixture table built by the
// table tool: the search panel, the index list, the code checks, the read-only look, the
// copy and delete keys, closing, the change records of both modes, the set-up loader and the
// language texts.
#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backoffice/groups/master_change_recorder.h"
#include "backoffice/language/lang_records.h"
#include "backoffice/language/maintenance_form.h"
#include "build_paths.h"
#include "child_process.h"
#include "platform/data/data_errors.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/updates_tablefields.h"
#include "temp_dir.h"

namespace {

namespace pd = platform::data;
namespace pu = platform::ui;
using pu::ModalResult;
using pu::vk::End;
using pu::vk::Escape;
using pu::vk::F2;
using pu::vk::F3;
using pu::vk::F4;
using pu::vk::F6;
using pu::vk::Home;
using pu::vk::Next;

// The fixture table: CODE (text), NAME, TYPE (a small number edited through a value list).
constexpr const char* kFixtureLayout =
    "$Group test\r\n"
    "#3\r\n"
    "!           !                                 !    !    !    !    !   !   !\r\n"
    "CODE        code                              10        11   10\r\n"
    "NAME        name                              10        31   30\r\n"
    "TYPE        kind                              0                       2\r\n"
    "#2\r\n"
    "!           !             !   !\r\n"
    "CODE        CODE              0\r\n"
    "NAME        NAME              1\r\n";

// A department-like member: only what differs from the pattern is stated.
class TGroupTestForm : public bo::MaintenanceForm {
public:
    // The order of the body matters: controls are built and bound first, the tables are handed
    // over next, and FormCreate comes last. It is called here and not in a base constructor so
    // that virtual calls it makes land in the overrides below, with entries_, log_ and the three
    // controls already set.
    TGroupTestForm(const bo::MaintenanceEnv& env, bool called_from_menu,
                   std::vector<bo::MaintenanceIndexEntry> entries, std::vector<std::string>* log)
        : MaintenanceForm(env, "FrmGroupTest", "Group Test Maintenance"), entries_(std::move(entries)),
          log_(log) {
        // Each call makes a separate table object, named and indexed but not opened here.
        // env.setup and env.clock are dereferenced, so both must be non-null.
        auto make = [&env](const char* name, const char* index) {
            auto table = std::make_unique<bo::TOrvantaTable>(*env.setup, *env.clock);
            table->SetTableName(name);
            table->SetIndexName(index);
            return table;
        };
        // Passing FieldsPanel as parent gives Qt the ownership of the layout, the labels and the
        // three controls.
        auto* form = new QFormLayout(FieldsPanel);
        DBEdit1 = new pu::DBEdit(FieldsPanel, "DBEdit1");
        DBEdit2 = new pu::DBEdit(FieldsPanel, "DBEdit2");
        DBComboBox1 = new pu::DBComboBox(FieldsPanel, "DBComboBox1");
        form->addRow(new QLabel("Code:", FieldsPanel), DBEdit1);
        form->addRow(new QLabel("Name:", FieldsPanel), DBEdit2);
        form->addRow(new QLabel("Type:", FieldsPanel), DBComboBox1);
        // The first element spells out the pair type so that the compiler can deduce the braced
        // list; the other two then convert to it.
        for (auto [control, field] : {std::pair<pu::DataControl*, const char*>{DBEdit1, "CODE"},
                                      {DBEdit2, "NAME"},
                                      {DBComboBox1, "TYPE"}}) {
            // The control gets the address of DataSource1, a tie that the destructor undoes.
            control->SetDataSource(&DataSource1);
            control->SetDataField(field);
        }
        for (QWidget* control : std::initializer_list<QWidget*>{DBEdit1, DBEdit2, DBComboBox1})
            AddEditControl(control);
        // A refused save is expected to put the focus back on this control, and it is the one that
        // is read-only while a stored code is edited.
        SetCodeControl(DBEdit1, "CODE");
        // Two independent objects stand on the same GRPTEST.DBF, so each can have its own position
        // and index. The third is the history table, which is why SetUp has to build TERMHIST as
        // well.
        AdoptTables(make("GRPTEST.DBF", "CODE"), make("GRPTEST.DBF", "CODE"), make("TERMHIST.DBF", "REC_ID"));
        FormCreate(called_from_menu);
    }
    // A destructor body runs before members and bases are destroyed, so the controls let go of the
    // data source while it still exists. Qt deletes child widgets only later, in the widget base's
    // destructor.
    ~TGroupTestForm() override { pu::unbind_data_controls(*this); }

    // Plain pointers to widgets that Qt deletes together with their parent panel; do not delete
    // them by hand.
    pu::DBEdit* DBEdit1;
    pu::DBEdit* DBEdit2;
    pu::DBComboBox* DBComboBox1;
    // Makes the next post fail after its change record was noted (a write that fails).
    bool FailAfterNote = false;

protected:
    // updates_ has to be made before recorder_, because the recorder's constructor is given a
    // reference to it.
    void CreateFieldAccessors() override {
        updates_ = std::make_unique<bo::TUpdatesTablefields>(UpdatesTable, UpdatesTable, *env_.setup,
                                                             *env_.clock, ui());
        // The store setting is read here and handed to the recorder once, so a test must write
        // StoreTag.Dat before it opens the window.
        shared::TStoreTag store(env_.setup->DataDir, "StoreTag.Dat");
        recorder_ = std::make_unique<bo::MasterChangeRecorder>(
            *updates_, *env_.setup, ui(), bo::master_change::kDepartment, store.readupdateho_dept(),
            [this](std::string_view line) {
                // log_ may be null, in which case the line is dropped. The callback captures this,
                // which holds because the recorder is a member of the form.
                if (log_) log_->emplace_back(line);
            });
    }
    // Each pair is the stored value and the text shown for it: a record with TYPE 1 shows "Real
    // -".
    void FillValueLists() override {
        FillValueList(*DBComboBox1, {{"0", "Real +"}, {"1", "Real -"}, {"2", "Hash +"}, {"3", "Hash -"}});
    }
    // With Lang_Ext "ENG" the name becomes L_DEPMAN.ENG. The two overrides that follow cast to the
    // type made here, so a change of type has to be made in all three places.
    std::unique_ptr<shared::TI_Standardlangtype> OpenLanguageTexts() override {
        return std::make_unique<bo::TI_L_DEPMANlangtype>(*env_.setup, env_.setup->DataDir,
                                                         "L_DEPMAN." + env_.setup->Lang_Ext);
    }
    // The cast is unchecked and relies on OpenLanguageTexts having made the object.
    std::string LanguageTitle(const shared::TI_Standardlangtype& texts) const override {
        return static_cast<const bo::TI_L_DEPMANlangtype&>(texts).text(0);
    }
    // Only the shown text of value "0" is replaced; values "1" to "3" keep the English texts from
    // FillValueLists, and the stored values stay as they are.
    void ApplyMemberTexts(const shared::TI_Standardlangtype& texts) override {
        const auto& own = static_cast<const bo::TI_L_DEPMANlangtype&>(texts);
        SetValueListText(*DBComboBox1, "0", own.text(1));
    }
    std::vector<bo::MaintenanceIndexEntry> IndexEntries() const override { return entries_; }
    // Only notes the change; WriteChangeRecord or DropChangeRecord settles it afterwards. The
    // values are copied from Table1 now, since after a delete the current record is no longer the
    // one concerned.
    void NoteChangeRecord(bool deleting) override {
        const std::string code = Table1->FieldByName("CODE").AsString();
        if (deleting) return recorder_->NoteDelete(code);
        const std::string name = Table1->FieldByName("NAME").AsString();
        const std::string type = Table1->FieldByName("TYPE").AsString();
        // The callback refers to the local strings name and type, so it is good only while this
        // function runs. Each value goes out behind its tag: NAME "SEVEN" with tag "1" gives
        // "1SEVEN", and TYPE "1" with tag "2" gives "21".
        recorder_->NotePost(code, [&](shared::FeedRecord& record) {
            bo::TUpdatesTablefields::AddChangedValue(record, "NAME", "1", 's', name);
            bo::TUpdatesTablefields::AddChangedValue(record, "TYPE", "2", 'b', type);
        });
        // Thrown after NotePost on purpose: a noted change is then pending when the post fails,
        // and the test can see that it is not written.
        if (FailAfterNote) throw pd::DataError("The write failed");
    }
    // Writing and dropping both use recorder_ unchecked, so CreateFieldAccessors must have run
    // before either.
    void WriteChangeRecord() override { recorder_->Write(); }
    void DropChangeRecord() override { recorder_->Drop(); }

private:
    std::vector<bo::MaintenanceIndexEntry> entries_;
    // Borrowed, not owned, and may be null; the vector has to outlive the form.
    std::vector<std::string>* log_;
    // Declared before recorder_ so that it is destroyed after it, as the recorder refers to it.
    std::unique_ptr<bo::TUpdatesTablefields> updates_;
    std::unique_ptr<bo::MasterChangeRecorder> recorder_;
};

// Each entry holds the index name, the text shown in the index list and the field searched. The
// second shows "Description" but selects index NAME.
const std::vector<bo::MaintenanceIndexEntry> kCodeAndName{{"CODE", "CODE", "CODE"},
                                                          {"NAME", "Description", "NAME"}};

// Runs the window over real table files in a test directory. Results are checked from two sides:
// field() and state() ask the window's own table, while record_count(), history_rows() and
// update_file() read what reached the disk.
class MaintenanceMemberTest : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        setup.DataDir = dir.path();
        setup.winprog = dir.path();
        setup.Lang_Ext = "ENG";
        // The definition has to be in the directory before build() is called for it.
        testsupport::write_text_file(dir.file("GRPTEST.DEF"), kFixtureLayout);
        build("GRPTEST");
        // The history table uses the real schema definition, not a fixture one, because the
        // recorder writes genuine change rows into it.
        ASSERT_TRUE(platform::fs::copy_file(build_paths::schema_dir() + "/TERMHIST.DEF",
                                            dir.file("TERMHIST.DEF"), true));
        build("TERMHIST");
    }

    // ASSERT macros return from the function they stand in, so this helper must return void. The
    // build report's own message is shown on failure.
    void build(const char* table) {
        shared::TablesmithOptions options;
        options.marker_directory = dir.path();
        options.clock = &clock;
        const shared::BuildReport report = shared::build_table(table, dir.path(), options);
        ASSERT_EQ(report.status, shared::BuildStatus::Built) << report.message;
    }

    // Writes through its own table object, which is gone when the function returns. TYPE is left
    // unset. Tests call this before opening the window that is to show the rows.
    void add(const std::vector<std::pair<std::string, std::string>>& rows) {
        pd::Table t;
        t.SetDatabaseName(dir.path());
        t.SetTableName("GRPTEST");
        t.Open();
        for (const auto& [code, name] : rows) {
            t.Append();
            t.FieldByName("CODE").SetAsString(code);
            t.FieldByName("NAME").SetAsString(name);
            t.Post();
        }
    }

    TGroupTestForm& open(std::vector<bo::MaintenanceIndexEntry> entries = kCodeAndName,
                         bool from_menu = true) {
        // The old window goes first: otherwise the new one would be constructed while the old one
        // still had the same tables open. References returned by an earlier call dangle from here
        // on.
        window.reset();
        window = std::make_unique<TGroupTestForm>(bo::MaintenanceEnv{&setup, &clock, &ui}, from_menu,
                                                  std::move(entries), &log);
        // The unique_ptr owns the window. If Qt also deleted it on closing, it would be destroyed
        // twice, and the tests could not look at it after Close().
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->Show();
        return *window;
    }
    void key(int vk, pu::ShiftState shift = pu::shift::None) { pu::press_key(*window, vk, shift); }
    pd::DataSetState state() const { return window->Table1->State(); }
    std::string field(const char* name) const { return window->Table1->FieldByName(name).AsString(); }
    // Changes only the window's record buffer, so the tests call it after F2 or F3. It goes past
    // the controls and can therefore alter a CODE whose edit box is read-only.
    void set(const char* name, const std::string& value) {
        window->Table1->FieldByName(name).SetAsString(value);
    }
    // Counts through a fresh table on the file, so a record still being inserted in the window is
    // not included.
    int record_count() {
        pd::Table t;
        t.SetDatabaseName(dir.path());
        t.SetTableName("GRPTEST");
        t.Open();
        return t.RecordCount();
    }
    std::vector<std::string> errors() const {
        std::vector<std::string> texts;
        for (const auto& call : ui.calls_of(pu::CallKind::Error))
            texts.push_back(call.text);
        return texts;
    }
    // One "REC_ID|CODE|CHANGES" string for each row, for example "183,21|7|*".
    std::vector<std::string> history_rows() {
        std::vector<std::string> out;
        pd::Table t;
        t.SetDatabaseName(dir.path());
        t.SetTableName("TERMHIST");
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            out.push_back(t.FieldByName("REC_ID").AsString() + "|" + t.FieldByName("CODE").AsString() + "|" +
                          t.FieldByName("CHANGES").AsString());
        return out;
    }
    // A missing file and an empty one both give an empty string, so comparing with "" means that
    // no line was written.
    std::string update_file() const {
        const std::string path = dir.file("PLUUPD.DAT");
        return platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string();
    }
    // Call it before open(): the form reads this setting while it is being created.
    void store_setting(bool on) {
        shared::TStoreTag store(dir.path(), "StoreTag.Dat");
        store.writeupdateho_dept(on);
        ASSERT_TRUE(store.Post());
    }

    // The window keeps using setup, clock, ui and log, so they are declared before it and
    // destroyed after it.
    shared::SetupContext setup;
    // A fixed moment makes the header date predictable: 10 March 2026 is shown as "Tue 03/10/26".
    platform::FixedClock clock{platform::encode_date(2026, 3, 10) + platform::encode_time(9, 0, 0)};
    pu::ScriptedUi ui;
    pu::ScopedUi scoped{ui};
    std::vector<std::string> log;
    std::unique_ptr<TGroupTestForm> window;
};

TEST_F(MaintenanceMemberTest, TheHeaderAndTheIndexList) {
    TGroupTestForm& w = open();
    EXPECT_EQ(w.Caption(), "Group Test Maintenance");
    EXPECT_EQ(w.LabelHdrDate->text().toStdString(), "Tue 03/10/26");
    EXPECT_EQ(w.LabelHdrName->text().toStdString(), "Point Of Sale");
    // The name label gets its text even though it is not shown.
    EXPECT_FALSE(w.LabelHdrName->isVisible());
    ASSERT_EQ(w.ComboBox2->ItemCount(), 2);
    EXPECT_EQ(w.ComboBox2->Items(1), "NAME");
    EXPECT_EQ(w.ComboBox2->ShownText(1), "Description");
    // A value list stores the code and shows the text.
    EXPECT_EQ(w.DBComboBox1->Items(1), "1");
    EXPECT_EQ(w.DBComboBox1->ShownText(1), "Real -");
    // Built from the index definitions: the first field of each key expression.
    const auto entries = bo::IndexEntriesFromDefinitions(*w.Table1);
    // Two entries, matching the two index lines at the end of kFixtureLayout.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].index_name, "CODE");
    EXPECT_EQ(entries[1].field, "NAME");
}

TEST_F(MaintenanceMemberTest, TypingSearchesTheKeyAndKeepsTheTextWhileFocused) {
    add({{"A1", "ALPHA"}, {"BRA", "BRAVO"}, {"BRE", "BREAD"}, {"C1", "CHARLIE"}});
    TGroupTestForm& w = open();
    // Opening the window already puts the current record's key into the search box.
    EXPECT_EQ(w.Edit2->Text(), "A1");
    pu::set_focus(*w.Edit2);
    w.Edit2->clear();
    // The letters add up in the box. "B" and "BR" both stop at BRA, the first match in code order,
    // and only "BRE" moves on to BRE.
    const std::vector<std::pair<std::string, std::string>> steps{{"B", "BRA"}, {"R", "BRA"}, {"E", "BRE"}};
    for (const auto& [typed, found] : steps) {
        pu::type_text(*w.Edit2, typed);
        EXPECT_EQ(field("CODE"), found) << w.Edit2->Text();
    }
    // Moving to the next record changes the table but not the focused box, so what the person
    // typed stays. Once the focus is elsewhere, a move refreshes the box again.
    pu::press_key(*w.Edit2, Next);
    EXPECT_EQ(field("CODE"), "C1");
    EXPECT_EQ(w.Edit2->Text(), "BRE");
    pu::set_focus(*w.DBEdit2);
    pu::press_key(*w.DBEdit2, Home);
    EXPECT_EQ(field("CODE"), "A1");
    EXPECT_EQ(w.Edit2->Text(), "A1");
}

TEST_F(MaintenanceMemberTest, F6TogglesTheIndexAndKeepsTheRecord) {
    // Names run opposite to codes, so B1 is last by CODE and first by NAME. A toggle that merely
    // jumped to the first record would pass the first check and fail the second.
    add({{"A1", "ZULU"}, {"B1", "ALPHA"}});
    TGroupTestForm& single = open({{"CODE", "CODE", "CODE"}});
    // With one index in the list there is nothing to toggle to, and F6 leaves it alone.
    key(F6);
    EXPECT_EQ(single.Table1->IndexName(), "CODE");

    // This destroys the window that single refers to; only w may be used below.
    TGroupTestForm& w = open();
    key(End);
    EXPECT_EQ(field("CODE"), "B1");
    key(F6);
    EXPECT_EQ(w.Table1->IndexName(), "NAME");
    EXPECT_EQ(field("CODE"), "B1");
    key(F6);
    EXPECT_EQ(w.Table1->IndexName(), "CODE");
    EXPECT_EQ(field("CODE"), "B1");
}

TEST_F(MaintenanceMemberTest, TheCodeChecks) {
    open();
    // An empty code is posted on an empty table.
    key(F2);
    set("NAME", "FIRST");
    // F2 starts a new record when browsing and saves when one is being entered. The empty code
    // passes here only because the table has no records yet.
    key(F2);
    EXPECT_EQ(state(), pd::DataSetState::Browse);
    EXPECT_EQ(record_count(), 1);
    add({{"BRA", "BRAVO"}});
    TGroupTestForm& w = open();
    key(F2);
    set("CODE", "BRA");
    // BRA exists, so the save is refused: the record stays in Insert and the focus returns to the
    // code box for correction.
    key(F2);
    EXPECT_EQ(state(), pd::DataSetState::Insert);
    EXPECT_EQ(w.focusWidget(), w.DBEdit1);
    set("CODE", "");
    key(F2);
    EXPECT_EQ(state(), pd::DataSetState::Insert);
    // The order follows the two refused saves, and the empty code accepted earlier has left no
    // message.
    EXPECT_EQ(errors(), (std::vector<std::string>{"Already Exists", "Code Invalid"}));
    EXPECT_EQ(record_count(), 2);
}

TEST_F(MaintenanceMemberTest, ReadOnlyLookByState) {
    add({{"BRA", "BRAVO"}});
    // The expected colours come from the application's palette, so the test does not depend on a
    // particular theme. Read-only boxes take the button colour as their background.
    const QColor face = QApplication::palette().color(QPalette::Button);
    const QColor window_colour = QApplication::palette().color(QPalette::Base);
    TGroupTestForm& w = open();
    EXPECT_TRUE(w.DBEdit2->isReadOnly());
    EXPECT_EQ(w.DBEdit2->palette().color(QPalette::Base), face);
    key(F3);
    EXPECT_FALSE(w.DBEdit2->isReadOnly());
    EXPECT_EQ(w.DBEdit2->palette().color(QPalette::Base), window_colour);
    EXPECT_TRUE(w.DBEdit1->isReadOnly()); // a stored code
    key(Escape);
    // A new record has no stored code yet, so here the code box opens for typing.
    key(F2);
    EXPECT_FALSE(w.DBEdit1->isReadOnly());
    key(Escape);

    // Set before the window is opened anew. With it the name can be typed into while browsing, but
    // the stored code stays locked.
    setup.SysAutoEdit = true;
    TGroupTestForm& auto_edit = open();
    EXPECT_FALSE(auto_edit.DBEdit2->isReadOnly());
    EXPECT_TRUE(auto_edit.DBEdit1->isReadOnly());
}

TEST_F(MaintenanceMemberTest, AltF2CopiesAfterEndingTheEdit) {
    add({{"BRA", "BRAVO"}});
    open();
    key(F3);
    set("NAME", "CHANGED");
    // Three steps in one key: the pending edit is posted, a new record is started, and the old
    // values are copied into it except for the code.
    key(F2, pu::shift::Alt);
    EXPECT_EQ(state(), pd::DataSetState::Insert);
    EXPECT_EQ(field("CODE"), "");
    EXPECT_EQ(field("NAME"), "CHANGED");
    key(Escape);
    EXPECT_EQ(field("NAME"), "CHANGED"); // the edit was posted first

    // An edit that cannot be posted is cancelled before the copy.
    key(F3);
    set("NAME", "LOST");
    set("CODE", "");
    // The emptied code keeps the edit from being posted. The copy is then taken from the stored
    // record, so it shows CHANGED and not LOST.
    key(F2, pu::shift::Alt);
    EXPECT_EQ(state(), pd::DataSetState::Insert);
    EXPECT_EQ(field("NAME"), "CHANGED");
    EXPECT_EQ(field("CODE"), "");
}

TEST_F(MaintenanceMemberTest, F4AsksOnlyWhenBrowsingWithoutModifiers) {
    open();
    // The three presses that must not ask are this one on an empty table, Shift+F4 while browsing,
    // and F4 during an edit.
    key(F4); // empty table
    add({{"BRA", "BRAVO"}, {"BRE", "BREAD"}});
    open();
    key(F4, pu::shift::Shift);
    key(F3);
    key(F4);
    key(Escape);
    EXPECT_TRUE(ui.calls_of(pu::CallKind::Confirmation).empty()) << ui.transcript();
    // Answers are queued before the key that raises the question. No keeps both records and Yes
    // removes one.
    ui.expect(ModalResult::No);
    key(F4);
    EXPECT_EQ(record_count(), 2);
    ui.expect(ModalResult::Yes);
    key(F4);
    EXPECT_EQ(record_count(), 1);
    const auto asked = ui.calls_of(pu::CallKind::Confirmation);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].text, "Delete Record");
}

TEST_F(MaintenanceMemberTest, ClosingDiscardsPostsOrStaysOpen) {
    add({{"BRA", "BRAVO"}});
    open();
    key(F2);
    set("NAME", "DISCARDED");
    // A new record that was not saved is thrown away without a question; the count on disk stays
    // at one.
    EXPECT_TRUE(window->Close());
    EXPECT_EQ(record_count(), 1);
    EXPECT_TRUE(ui.calls().empty()) << ui.transcript();

    open();
    key(F3);
    set("NAME", "POSTED");
    // An edit of an existing record is treated the other way: closing posts it, and the reopened
    // window shows the new name.
    EXPECT_TRUE(window->Close());
    open();
    EXPECT_EQ(field("NAME"), "POSTED");

    key(F2);
    set("CODE", "BRA");
    // Here the code is a duplicate. Close() returns false, and the window stays open with the new
    // record and one message.
    EXPECT_FALSE(window->Close());
    EXPECT_EQ(state(), pd::DataSetState::Insert);
    EXPECT_EQ(errors(), std::vector<std::string>{"Already Exists"});
}

// One row of the mode table: the two switches set before the window opens, then what the update
// file and the history table must hold afterwards.
struct ChangeCase {
    const char* name;
    bool head_office;
    bool setting;
    std::string line;                    // PLUUPD.DAT after the post and the delete
    std::vector<std::string> after_post; // TERMHIST.DBF rows
    std::vector<std::string> after_delete;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ChangeCase; without it a failing case would be printed as raw bytes.
void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class ChangeRecordTest : public MaintenanceMemberTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeRecordTest, WrittenAfterTheWrite) {
    const ChangeCase& c = GetParam();
    // Both switches are set before open(), because the recorder is built with the window.
    setup.SysHeadOffice = c.head_office;
    store_setting(c.setting);
    add({{"BRA", "BRAVO"}});
    open();
    // A refused post writes nothing.
    key(F2);
    set("CODE", "BRA");
    key(F2);
    EXPECT_EQ(update_file(), "");
    EXPECT_TRUE(history_rows().empty());
    set("CODE", "7");
    set("NAME", "SEVEN");
    set("TYPE", "1");
    // A post that fails after its change record was noted writes nothing either.
    window->FailAfterNote = true;
    // The note is made and then the post throws. The record stays in Insert, so the same values
    // can be posted again below.
    key(F2);
    ASSERT_EQ(state(), pd::DataSetState::Insert);
    EXPECT_EQ(update_file(), "");
    EXPECT_TRUE(history_rows().empty());
    window->FailAfterNote = false;
    // The second attempt succeeds. The expected line appears once, which shows that the note of
    // the failed attempt was dropped and not kept alongside the new one.
    key(F2);
    ASSERT_EQ(state(), pd::DataSetState::Browse);
    EXPECT_EQ(update_file(), c.line);
    EXPECT_EQ(history_rows(), c.after_post);
    // The window now stands on the new record, so F4 deletes "7" and not BRA.
    ASSERT_EQ(field("CODE"), "7");
    ui.expect(ModalResult::Yes);
    key(F4);
    EXPECT_EQ(update_file(), c.line); // a delete sends no line
    // In the head office case there is still one row after the delete: its CHANGES value went from
    // "*" to "~" and no second row was added.
    EXPECT_EQ(history_rows(), c.after_delete);
}

// The literals are split after each \xBA because a hex escape swallows any hex digits that follow,
// such as the 7 of the code. The last "21" is tag 2 with TYPE 1. The head office case has the
// store setting on as well and still expects no line.
INSTANTIATE_TEST_SUITE_P(Modes, ChangeRecordTest,
                         ::testing::Values(ChangeCase{"StoreSettingOn",
                                                      false,
                                                      true,
                                                      "183\xBA"
                                                      "21\xBA"
                                                      "7\xBA"
                                                      "1SEVEN\xBA"
                                                      "21\r\n",
                                                      {},
                                                      {}},
                                           ChangeCase{"StoreSettingOff", false, false, "", {}, {}},
                                           ChangeCase{
                                               "HeadOffice", true, true, "", {"183,21|7|*"}, {"183,21|7|~"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MaintenanceMemberTest, AnUnwritableUpdateFileIsReportedAndTheRecordKept) {
    store_setting(true);
    // A directory with the update file's name makes opening it for writing fail, whatever rights
    // the user running the test has.
    testsupport::make_dirs(dir.file("PLUUPD.DAT"));
    open();
    key(F2);
    set("CODE", "7");
    set("NAME", "SEVEN");
    key(F2);
    // The record is saved before its change line is written, so the failure is only reported and
    // does not undo the save.
    EXPECT_EQ(state(), pd::DataSetState::Browse);
    EXPECT_EQ(record_count(), 1);
    const auto shown = errors();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("PLUUPD.DAT"), std::string::npos) << shown[0];
    // The same text went to the log callback and to the window, once each.
    EXPECT_EQ(log, shown);
}

// The person's edit holds no lock while they type (another program takes the record's lock
// meanwhile); the save waits for that lock on the window and writes once it is released. A
// lock held for the whole wait (30 s on the clock) refuses the save with the message, and the
// edit stays with what was typed until a later save.
TEST_F(MaintenanceMemberTest, TheSaveWaitsForAnotherProgramsRecordLockNotTheEdit) {
    add({{"BRA", "BRAVO"}, {"BRE", "BREAD"}});
    open();
    key(F3);
    ASSERT_EQ(state(), pd::DataSetState::Edit);
    set("NAME", "BRAVISSIMO");
    testsupport::ChildProcess holder;
    // The lock must belong to another process, so a helper program takes it. Each command is
    // answered with a line, and reading that answer ensures the lock is held before the test goes
    // on.
    holder.start(build_paths::record_holder(), {dir.path(), "GRPTEST"});
    ASSERT_EQ(holder.read_line(), "ready");
    holder.write_line("lock BRA");
    ASSERT_EQ(holder.read_line(), "ok");
    int pumps = 0;
    // The pump runs while the save waits. Releasing the lock on the third call proves that the
    // window keeps pumping during the wait and tries again afterwards.
    ui.set_pump([&](int) {
        if (++pumps == 3) {
            holder.write_line("release");
            EXPECT_EQ(holder.read_line(), "ok");
        }
    });
    key(F2);
    EXPECT_GE(pumps, 3);
    EXPECT_EQ(state(), pd::DataSetState::Browse);
    EXPECT_TRUE(errors().empty()) << ui.transcript();
    {
        // A separate table reads the name from the file, not from the window's buffer. The block
        // ends its use before the second half begins.
        pd::Table t;
        t.SetDatabaseName(dir.path());
        t.SetTableName("GRPTEST");
        t.Open();
        ASSERT_TRUE(t.Locate("CODE", {std::string("BRA")}));
        EXPECT_EQ(t.FieldByName("NAME").AsString(), "BRAVISSIMO");
    }

    key(F3);
    set("NAME", "BRAVE");
    holder.write_line("lock BRA");
    ASSERT_EQ(holder.read_line(), "ok");
    // Replaces the releasing pump, so this time the lock is held through the whole wait.
    ui.set_pump([](int) {});
    const std::int64_t before = clock.ticks_ms();
    key(F2);
    // Time is measured on the fixture's clock, not on the wall clock.
    EXPECT_GE(clock.ticks_ms() - before, 30000);
    EXPECT_EQ(state(), pd::DataSetState::Edit);
    EXPECT_EQ(field("NAME"), "BRAVE");
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("locked by another user"), std::string::npos) << errors()[0];
    holder.write_line("release");
    ASSERT_EQ(holder.read_line(), "ok");
    // The edit survived the refusal, so a plain second save is enough once the lock is gone.
    key(F2);
    EXPECT_EQ(state(), pd::DataSetState::Browse);
    EXPECT_EQ(field("NAME"), "BRAVE");
    holder.write_line("quit");
    // The helper is waited for so that it does not outlive the test.
    holder.wait();
}

TEST_F(MaintenanceMemberTest, OutsideTheMenuTheSetupLoaderRuns) {
    const std::string run = dir.file("run");
    const std::string prog = dir.file("prog");
    testsupport::make_dirs(run);
    testsupport::make_dirs(prog);
    testsupport::write_text_file(dir.file("Rarevova.ini"), "[String]\r\nProgName=Store Desk\r\n");
    // The run, program and data directories are all different, so a value taken from the wrong one
    // would show.
    setup.current_directory = run;
    setup.program_file = prog + "/storedesk";
    bool asked = false;
    // Queued before open() because the dialog comes up while the window is being opened. The
    // handler fills in the program and data directories and closes the dialog by its own button.
    ui.expect_dialog([&](QDialog& dialog) {
        asked = true;
        dialog.findChild<QLineEdit*>("Edit1")->setText(QString::fromStdString(prog));
        dialog.findChild<QLineEdit*>("Edit2")->setText(QString::fromStdString(dir.path()));
        dialog.findChild<QPushButton*>("BitBtnClose")->click();
        return ModalResult::OK;
    });
    open(kCodeAndName, false);
    EXPECT_TRUE(asked);
    // rfind with position 0 tests for a prefix, so a trailing separator added to the directory is
    // accepted.
    EXPECT_EQ(setup.DataDir.rfind(dir.path(), 0), 0u) << setup.DataDir; // as the dialog gave it

    asked = false;
    const std::size_t calls = ui.calls().size();
    open(kCodeAndName, true);
    // From the menu the loader does not run: the number of recorded calls is unchanged, so no
    // dialog or message of any kind appeared.
    EXPECT_EQ(ui.calls().size(), calls);
}

TEST_F(MaintenanceMemberTest, TheLanguageRecordReplacesTheTexts) {
    // Copies the bytes without a length check or terminator; offset plus text length must fit in
    // the image. The rest of the image stays zero, so texts that are not put there read as empty.
    const auto put = [](std::vector<std::uint8_t>& image, std::size_t offset, const std::string& text) {
        std::copy(text.begin(), text.end(), image.begin() + static_cast<std::ptrdiff_t>(offset));
    };
    std::vector<std::uint8_t> own(415, 0);
    put(own, 0, "Rayons");
    put(own, 31, "Reel +");
    testsupport::write_binary_file(dir.file("L_DEPMAN.ENG"), own);
    std::vector<std::uint8_t> standard(1823, 0);
    put(standard, 37, "Fermer");
    put(standard, 111, "Index actif");
    put(standard, 304, "Existe deja");
    put(standard, 477, "Premier");
    testsupport::write_binary_file(dir.file("LANGUAGE.ENG"), standard);
    // Both language files must be on disk by now, as the window reads its texts while opening.
    TGroupTestForm& w = open();
    EXPECT_EQ(w.Caption(), "Rayons");
    EXPECT_EQ(w.Label9->text().toStdString(), "Index actif");
    EXPECT_EQ(w.BitBtn1->text().toStdString(), "Fermer");
    EXPECT_EQ(w.DBNavigator1->Button(pu::NavigateButton::First)->toolTip().toStdString(), "Premier");
    // This hint was left empty in the file, so the English one stays, next to the replaced hint of
    // the First button.
    EXPECT_EQ(w.DBNavigator1->Button(pu::NavigateButton::Prior)->toolTip().toStdString(), "Prior");
    EXPECT_EQ(w.TextAlreadyExists, "Existe deja");
    EXPECT_EQ(w.TextCodeInvalid, "Code Invalid"); // empty: the English text stays
    EXPECT_EQ(w.DBComboBox1->ShownText(0), "Reel +");
    // Only the shown text changed; the value stored in the record is still "0".
    EXPECT_EQ(w.DBComboBox1->Items(0), "0");
}

} // namespace
