// The tare and negative check windows: the key checks, the weight put right while typed,
// F4 and F6, the negative file's order without a search panel, and their language texts.
#include "backoffice/daily/small_table_forms.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "build_paths.h"
#include "demo_store.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/setup_context.h"
#include "temp_dir.h"

namespace {

namespace pd = platform::data;
namespace pu = platform::ui;
using pu::ModalResult;

// Gives each test freshly built, empty tables in a temporary directory and one maintenance window
// at a time, driven by key presses. Questions and errors go to the scripted UI, where the tests
// read them back.
class SmallTableTest : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        // Data and program directory are the same here, so a language record written by write_lang
        // is found whichever of the two a window reads.
        setup.DataDir = dir.path();
        setup.winprog = dir.path();
        setup.Lang_Ext = "ENG";
        for (const char* table : {"TARE", "NEGATIVE", "UOM", "CLRKCOMM", "USER"}) {
            // The definition has to lie in the data directory before build_table is called for it.
            ASSERT_TRUE(platform::fs::copy_file(build_paths::schema_dir() + "/" + table + ".DEF",
                                                dir.file(std::string(table) + ".DEF"), true));
            shared::TablesmithOptions options;
            options.marker_directory = dir.path();
            options.clock = &clock;
            const shared::BuildReport report = shared::build_table(table, dir.path(), options);
            ASSERT_EQ(report.status, shared::BuildStatus::Built) << report.message;
        }
    }
    // The window holds pointers to setup, clock and ui and works on tables in the temporary
    // directory, so it goes before any of them.
    void TearDown() override { window.reset(); }

    template <class Form> Form& open() {
        // The previous window is destroyed before the next one is made. A reference returned by an
        // earlier open() is dangling from here on, so finish with one form before opening another.
        window.reset();
        Form::SetCalledFromMenu(true);
        auto* form = new Form(bo::MaintenanceEnv{&setup, &clock, &ui});
        window.reset(form);
        // Qt would otherwise delete the widget when it closes, and the unique_ptr would delete it
        // a second time.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->Show();
        return *form;
    }
    void key(int vk) { pu::press_key(*window, vk, pu::shift::None); }
    pd::DataSetState state() const { return window->Table1->State(); }
    void set(const char* name, const std::string& value) {
        window->Table1->FieldByName(name).SetAsString(value);
    }
    std::vector<std::string> errors() const {
        // The scripted UI keeps its calls for the whole test, so this list grows and each
        // expectation has to include the errors that came before.
        std::vector<std::string> texts;
        for (const auto& call : ui.calls_of(pu::CallKind::Error))
            texts.push_back(call.text);
        return texts;
    }
    // Counts through a table object of its own, so a record the window is still inserting, or was
    // refused, is not included.
    int count(const char* table) {
        pd::Table t;
        t.SetDatabaseName(dir.path());
        t.SetTableName(table);
        t.Open();
        return t.RecordCount();
    }
    // A language record of `length` bytes with texts at their offsets.
    void write_lang(const std::string& name, std::size_t length,
                    const std::vector<std::pair<std::size_t, std::string>>& texts) {
        // The record starts as zeros, so texts that are not given stay empty. Nothing checks the
        // bounds: offset plus text length must fit in `length`.
        std::vector<std::uint8_t> bytes(length, 0);
        for (const auto& [offset, text] : texts)
            std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
        testsupport::write_binary_file(dir.file(name), bytes);
    }

    shared::SetupContext setup;
    platform::FixedClock clock{0};
    pu::ScriptedUi ui;
    // Declared after `ui`, which it refers to, and so destroyed before it.
    pu::ScopedUi scoped{ui}; // the data layer's errors are shown through the process's service
    std::unique_ptr<bo::MaintenanceForm> window;
};

TEST_F(SmallTableTest, TareKeyChecksAndKeys) {
    auto& w = open<bo::TFrmtareman>();
    key(pu::vk::F4); // empty table: no question
    EXPECT_TRUE(ui.calls_of(pu::CallKind::Confirmation).empty());
    // The first record may have an empty key.
    key(pu::vk::F2);
    set("WEIGHT", "1.5");
    // F2 has two roles: while browsing it starts a new record, and while inserting it saves it.
    // Here it saves the record with an empty key, which is accepted because the table holds
    // nothing yet.
    key(pu::vk::F2);
    EXPECT_EQ(state(), pd::DataSetState::Browse);
    EXPECT_EQ(count("TARE"), 1);

    key(pu::vk::F2);
    // The same empty key is refused once a record exists. The window stays in Insert and puts the
    // focus on the key field.
    key(pu::vk::F2);
    EXPECT_EQ(state(), pd::DataSetState::Insert);
    EXPECT_EQ(w.focusWidget(), w.DBEdit1);
    key(pu::vk::F4); // while adding: nothing
    EXPECT_TRUE(ui.calls_of(pu::CallKind::Confirmation).empty());
    key(pu::vk::Escape);

    // A duplicate key (0 is what the first record holds once read back as a number).
    key(pu::vk::F2);
    set("TARE_NUM", "7");
    // Saves the first 7. The next F2 opens another record, and the one after its key is set is the
    // refused save.
    key(pu::vk::F2);
    key(pu::vk::F2);
    set("TARE_NUM", "7");
    key(pu::vk::F2);
    EXPECT_EQ(state(), pd::DataSetState::Insert);
    EXPECT_EQ(w.focusWidget(), w.DBEdit1);
    // The first text comes from the empty key tried earlier in the test, the second from the
    // repeated 7.
    EXPECT_EQ(errors(), (std::vector<std::string>{" Code # is Invalid ", " Code # Already Exists "}));
    EXPECT_EQ(count("TARE"), 2);
    key(pu::vk::Escape);

    // F6 with its one index does nothing.
    key(pu::vk::F6);
    EXPECT_EQ(w.Table1->IndexName(), "TARE_NUM");
    EXPECT_EQ(w.ComboBox2->ItemCount(), 1);
}

struct WeightCase {
    const char* name;
    const char* typed;
    const char* shown;
};
// GoogleTest prints the case through this function instead of dumping the struct's bytes.
void PrintTo(const WeightCase& c, std::ostream* os) {
    *os << c.name;
}
class TareWeightTest : public ::testing::TestWithParam<WeightCase> {};

// Extra decimals are cut off, not rounded: "-1.235" loses its sign and becomes "1.23", not "1.24".
// Only one leading minus goes, so "--2" still shows "-2".
TEST_P(TareWeightTest, SignDroppedAndTwoDecimalsKept) {
    EXPECT_EQ(bo::TareWeightText(GetParam().typed), GetParam().shown);
}
INSTANTIATE_TEST_SUITE_P(Typed, TareWeightTest,
                         ::testing::Values(WeightCase{"SignAndThreeDecimals", "-1.235", "1.23"},
                                           WeightCase{"OnlyTheFirstMinus", "--2", "-2"},
                                           WeightCase{"TwoDecimalsKept", "12.34", "12.34"},
                                           WeightCase{"NoPoint", "125", "125"}, WeightCase{"Empty", "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SmallTableTest, TareWeightIsPutRightWhileTyped) {
    auto& w = open<bo::TFrmtareman>();
    key(pu::vk::F2);
    pu::set_focus(*w.DBEdit2);
    // The same input as the first case above, now sent through the edit itself, which shows that
    // the window applies the correction without a save.
    pu::type_text(*w.DBEdit2, "-1.235");
    EXPECT_EQ(w.DBEdit2->text().toStdString(), "1.23");
}

TEST_F(SmallTableTest, NegativeFileHasNoSearchKeepsFileOrderAndRefusesDuplicates) {
    {
        // The inner block destroys this table object before the window opens the same file.
        pd::Table t;
        t.SetDatabaseName(dir.path());
        t.SetTableName("NEGATIVE");
        t.Open();
        // Appended against the alphabet on purpose. Finding ZED first afterwards proves file
        // order, as an order by code would begin with ABE.
        for (const char* code : {"ZED", "ABE"}) {
            t.Append();
            t.FieldByName("CODE").SetAsString(code);
            t.Post();
        }
    }
    auto& w = open<bo::TFrmnegaman>();
    EXPECT_FALSE(w.Panel3->isVisible());
    EXPECT_EQ(w.ComboBox2->ItemCount(), 0);
    EXPECT_EQ(w.Label1->text().toStdString(), "Code:");
    w.Table1->First();
    EXPECT_EQ(w.Table1->FieldByName("CODE").AsString(), "ZED");
    key(pu::vk::F2);
    set("CODE", "ABE");
    key(pu::vk::F2);
    EXPECT_EQ(state(), pd::DataSetState::Insert);
    EXPECT_EQ(w.focusWidget(), w.DBEdit1);
    EXPECT_EQ(errors(), std::vector<std::string>{" Code # Already Exists "});
    EXPECT_EQ(count("NEGATIVE"), 2);
}

TEST_F(SmallTableTest, UnitGridStepsTheBaseFieldTogglesTheSignAndSearchesInCapitals) {
    {
        pd::Table t;
        t.SetDatabaseName(dir.path());
        t.SetTableName("UOM");
        t.Open();
        t.Append();
        t.FieldByName("CODE").SetAsString("KG");
        t.FieldByName("BASE_FIELD").SetAsInteger(4);
        t.FieldByName("PLUSMINUS").SetAsInteger(0);
        t.Post();
    }
    auto& w = open<bo::TFrmUOMman>();
    // The code can be edited only while a record is being added. It is locked here, locked again
    // after the posts, and writable after F2.
    EXPECT_TRUE(w.Table1->FieldByName("CODE").ReadOnly());
    // A double click on column 2 steps BASE_FIELD and one on column 3 flips PLUSMINUS. Starting
    // from 4 and 0, the first round gives 0 and 1, so 4 wraps to 0, and the second round gives 1
    // and 0.
    w.DBGrid1DblClick(2);
    w.DBGrid1DblClick(3);
    w.Table1->Post();
    EXPECT_EQ(w.Table1->FieldByName("BASE_FIELD").AsInteger(), 0);
    EXPECT_EQ(w.Table1->FieldByName("PLUSMINUS").AsInteger(), 1);
    w.DBGrid1DblClick(2);
    w.DBGrid1DblClick(3);
    w.Table1->Post();
    EXPECT_EQ(w.Table1->FieldByName("BASE_FIELD").AsInteger(), 1);
    EXPECT_EQ(w.Table1->FieldByName("PLUSMINUS").AsInteger(), 0);
    EXPECT_TRUE(w.Table1->FieldByName("CODE").ReadOnly());

    pu::set_focus(*w.Edit2);
    w.Edit2->clear(); // it showed the current record's code
    pu::type_text(*w.Edit2, "kg");
    EXPECT_EQ(w.Edit2->text().toStdString(), "KG");

    // Adding: CODE writable; a duplicate is refused with the focus left where it is.
    key(pu::vk::F2);
    EXPECT_FALSE(w.Table1->FieldByName("CODE").ReadOnly());
    set("CODE", "KG");
    // The focus is moved away from the key field first. A refusal that pulled it back, as the tare
    // window does, would then show.
    pu::set_focus(*w.Edit2);
    key(pu::vk::F2);
    EXPECT_EQ(state(), pd::DataSetState::Insert);
    EXPECT_EQ(errors(), std::vector<std::string>{" Code # Already Exists "});
    EXPECT_EQ(w.focusWidget(), w.Edit2);
    EXPECT_EQ(count("UOM"), 1);
}

TEST_F(SmallTableTest, CommissionNamesTheClerkAndRefusesAPairAlreadyThere) {
    {
        pd::Table users;
        users.SetDatabaseName(dir.path());
        users.SetTableName("USER");
        users.Open();
        users.Append();
        users.FieldByName("USER").SetAsInteger(5);
        users.FieldByName("NAME").SetAsString("Mary");
        users.Post();
        pd::Table t;
        t.SetDatabaseName(dir.path());
        t.SetTableName("CLRKCOMM");
        t.Open();
        // The three records cover the three outcomes of the name lookup: an empty clerk is
        // "Default", 5 is found in USER as Mary, and 8 has no user and gives an empty name.
        for (const char* clerk : {"", "5", "8"}) {
            t.Append();
            t.FieldByName("CLERK_").SetAsString(clerk);
            t.FieldByName("DEPT").SetAsInteger(1);
            t.FieldByName("PERCENT").SetAsString("2.5");
            t.Post();
        }
    }
    auto& w = open<bo::TFrmCCOMMman>();
    std::vector<std::string> names;
    for (w.Table1->First(); !w.Table1->Eof(); w.Table1->Next())
        names.push_back(w.ClerkName());
    EXPECT_EQ(names, (std::vector<std::string>{"Default", "Mary", ""}));

    key(pu::vk::F2);
    // The new record's clerk is empty too, but with no department yet it must not be shown as
    // "Default".
    EXPECT_EQ(w.ClerkName(), "") << "adding with an empty department";
    set("CLERK_", "5");
    set("DEPT", "1");
    // The percentage is still empty, and that is reported first, although the pair 5 and 1 already
    // exists. Only after it is filled in does the next save reach the duplicate check.
    key(pu::vk::F2);
    EXPECT_EQ(errors(), std::vector<std::string>{"Employee Commission is Invalid "});
    set("PERCENT", "3");
    key(pu::vk::F2);
    EXPECT_EQ(state(), pd::DataSetState::Insert);
    EXPECT_EQ(errors(), (std::vector<std::string>{"Employee Commission is Invalid ",
                                                  " Employee Commission Already Exists "}));
    set("DEPT", "2");
    // Clerk 5 with department 2 is a new pair, so the save goes through and makes four records.
    // The clerk alone does not have to be unique.
    key(pu::vk::F2);
    EXPECT_EQ(state(), pd::DataSetState::Browse);
    EXPECT_EQ(count("CLRKCOMM"), 4);
}

struct GridKeyCase {
    // Shown only in the failure trace and not used as a test name, so it may contain spaces.
    const char* name;
    int column;
    bool adding;
    char key;
    bool kept;
};
void PrintTo(const GridKeyCase& c, std::ostream* os) {
    *os << c.name;
}

TEST_F(SmallTableTest, CommissionAppendsAtTheEndFiltersGridKeysAndCancelsOnAFailedSearch) {
    {
        pd::Table t;
        t.SetDatabaseName(dir.path());
        t.SetTableName("CLRKCOMM");
        t.Open();
        for (int clerk : {3, 5, 8}) {
            t.Append();
            t.FieldByName("CLERK_").SetAsInteger(clerk);
            t.FieldByName("DEPT").SetAsInteger(1);
            t.FieldByName("PERCENT").SetAsString("2.5");
            t.Post();
        }
    }
    auto& w = open<bo::TFrmCCOMMman>();
    w.Table1->First();
    key(pu::vk::F2); // in the middle: becomes an append
    EXPECT_EQ(state(), pd::DataSetState::Insert);
    // The cursor stood on the first of three records, so Eof shows that the new record was moved
    // to the end instead of being inserted there.
    EXPECT_TRUE(w.Table1->Eof());

    static const GridKeyCase kCases[] = {
        {"clerk column while adding takes a digit", 0, true, '5', true},
        {"clerk column while adding drops a letter", 0, true, 'a', false},
        {"clerk column while adding takes a backspace", 0, true, '\b', true},
        {"clerk column while browsing drops a digit", 0, false, '5', false},
        {"department column drops a space", 1, false, ' ', false},
        {"department column drops a tilde", 1, false, '~', false},
        {"department column takes a digit", 1, false, '7', true},
        {"percent column takes a point", 2, false, '.', true},
        {"percent column takes a letter", 2, false, 'z', true},
    };
    for (const GridKeyCase& c : kCases) {
        SCOPED_TRACE(testing::PrintToString(c));
        // F2 or Escape is pressed only when the state differs from what the case needs. An F2 sent
        // while already inserting would try to save the record.
        if (c.adding != (state() == pd::DataSetState::Insert)) key(c.adding ? pu::vk::F2 : pu::vk::Escape);
        ASSERT_EQ(state(), c.adding ? pd::DataSetState::Insert : pd::DataSetState::Browse);
        // ActiveRow may be negative when no row is active, and row 0 is used then.
        w.DBGrid1->setCurrentCell(std::max(0, w.DBGrid1->ActiveRow()), c.column);
        char typed = c.key;
        // The handler takes the character by reference and sets it to 0 to drop the key, so a
        // value other than 0 afterwards means that the key was kept.
        w.DBGrid1KeyPress(typed);
        EXPECT_EQ(typed != 0, c.kept);
    }

    // A search the key field refuses cancels quietly.
    key(pu::vk::Escape);
    w.Edit2->setFocus();
    // The clerk key takes numbers, so "X" cannot be searched for. The window must end up browsing,
    // with no error shown.
    pu::type_text(*w.Edit2, "X");
    EXPECT_EQ(state(), pd::DataSetState::Browse);
    EXPECT_TRUE(errors().empty()) << ui.transcript();
}

TEST_F(SmallTableTest, ValidLanguageRecordsRelabelAndShortOnesLeaveTheEnglishTexts) {
    // The records have the full lengths the two windows accept, 562 and 725 bytes, with each text
    // at the offset of its label.
    write_lang("I_TARMAN.ENG", 562, {{0, "TARES"}, {31, "Numero"}, {44, "Poids"}, {223, "Fermer"}});
    write_lang("I_NEGMAN.ENG", 725, {{0, "CHEQUES"}, {62, "Compte"}, {230, "Sortir"}});
    auto& tare = open<bo::TFrmtareman>();
    EXPECT_EQ(tare.Caption(), "TARES");
    EXPECT_EQ(tare.Label1->text().toStdString(), "Numero");
    EXPECT_EQ(tare.Label2->text().toStdString(), "Poids");
    EXPECT_EQ(tare.BitBtn1->text().toStdString(), "Fermer");
    auto& negative = open<bo::TFrmnegaman>();
    EXPECT_EQ(negative.Caption(), "CHEQUES");
    EXPECT_EQ(negative.Label1->text().toStdString(), "Compte");
    // No text was written for this label, and it keeps its English one.
    EXPECT_EQ(negative.Label2->text().toStdString(), "Name:");
    EXPECT_EQ(negative.BitBtn1->text().toStdString(), "Sortir");

    // Both texts lie inside these 100 bytes, yet neither may be used: a record of the wrong length
    // is rejected as a whole.
    write_lang("I_TARMAN.ENG", 100, {{0, "TARES"}, {31, "Numero"}});
    auto& english = open<bo::TFrmtareman>();
    EXPECT_EQ(english.Caption(), "Tare Table Maintenance");
    EXPECT_EQ(english.Label1->text().toStdString(), "tare num");
}

TEST_F(SmallTableTest, OnTheDemoStoreTheTareWindowReadsItsCaptionsFromTheStoresTexts) {
    const std::string store = dir.file("store");
    demostore::BuildOptions options;
    options.schema_directory = build_paths::schema_dir();
    options.minimum_hash_limits = true;
    const demostore::BuildResult built = demostore::build_demo_store(store, options);
    ASSERT_TRUE(built.ok) << built.message;
    // The directories are switched before the window is made, and here data and programs are
    // separate, unlike in the fixture.
    setup.DataDir = store + "/data";
    setup.winprog = store + "/programs";
    auto& tare = open<bo::TFrmtareman>();
    EXPECT_TRUE(tare.Table1->Active());
    EXPECT_EQ(tare.Caption(), "Tare Table Maintenance");
    // The built-in text of this label is "tare num", so "Tare #:" can only come from the store's
    // language record. The caption would not show it, being the same in both.
    EXPECT_EQ(tare.Label1->text().toStdString(), "Tare #:");
    EXPECT_EQ(tare.Label2->text().toStdString(), "Weight:");
    EXPECT_EQ(tare.BitBtn1->text().toStdString(), "Close");
}

} // namespace
