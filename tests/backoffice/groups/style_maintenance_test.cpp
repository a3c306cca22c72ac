// The style window over fixture tables built by the table tool: proposed codes from the
// counter (also from two processes at once), the checks, the field texts, the change
// records of both modes, the optional fields, the look-ups, the language texts, copying,
// closing and the sales window.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <ostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "backoffice/groups/style_maintenance_form.h"
#include "backoffice/groups/style_sales_form.h"
#include "backoffice/language/lang_members.h"
#include "build_paths.h"
#include "child_process.h"
#include "platform/data/data_errors.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/text/format.h"
#include "platform/ui/db_grid.h"
#include "platform/time/clock.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/text_dataset.h"
#include "temp_dir.h"

namespace {

namespace pd = platform::data;
namespace pu = platform::ui;
namespace fs = std::filesystem;
using pu::ModalResult;

// Each name is a .DEF layout and the table built from it. The list is built once for the suite;
// rebuild() replaces a single table in one test's own copy.
const char* const kStyleTables[] = {"STYLE",  "MATRIX",   "MATRIX2", "PLU",      "PLUSTORE", "PLUZONE",
                                    "SYSVARS", "TERMHIST", "SIZE",    "COLOUR",   "WIDTH",    "STORES",
                                    "TERRITRY", "DEPT",    "SUBDEPT", "CATEGORY", "FAMILY",   "VENDOR"};

// A layout of the suite without some fields (the field count of its first section adjusted).
std::string layout_without(const std::string& full, const std::vector<std::string>& dropped) {
    // Copies the layout line by line, leaves out lines whose first word is a dropped name, and
    // then lowers the field count. The names must belong to the first section, because every
    // removed line is subtracted from that section's count.
    std::string out;
    int removed = 0;
    std::size_t start = 0;
    while (start < full.size()) {
        std::size_t end = full.find("\r\n", start);
        // A last line without a line end runs to the end of the text. It is written back with one,
        // and start then lies past the size, which ends the loop.
        if (end == std::string::npos) end = full.size();
        const std::string line = full.substr(start, end - start);
        start = end + 2;
        // A line without a blank gives npos, and substr then takes the whole line as the name.
        const std::string first = line.substr(0, line.find(' '));
        bool drop = false;
        for (const std::string& name : dropped)
            drop = drop || first == name;
        if (drop) {
            ++removed;
            continue;
        }
        out += line + "\r\n";
    }
    // The count stands right after the first # that begins a line; the 3 skips the line end and
    // the mark. With two fields dropped, "#40" becomes "#38".
    const std::size_t count = out.find("\r\n#") + 3;
    const std::size_t count_end = out.find("\r\n", count);
    out.replace(count, count_end - count, std::to_string(std::stoi(out.substr(count, count_end - count)) - removed));
    return out;
}

// Fixture for the style window. A test first adds rows and settings, then calls open(), and drives
// the window through its table, its keys or its handlers. The field, key and find_style helpers
// work on the window that open() made and need it to exist.
class StyleWindowTest : public testsupport::DataDirTest {
protected:
    // The tables are built once and copied for each test.
    static void SetUpTestSuite() {
        // The template directory stays as built. A test changes its own copy, so a rebuilt or
        // deleted table does not reach the other tests.
        templ_ = new testsupport::TempDir;
        const std::string data = templ_->file("tables");
        testsupport::make_dirs(data);
        platform::SystemClock clock;
        for (const char* table : kStyleTables) {
            const std::string def = std::string(table) + ".DEF";
            ASSERT_TRUE(platform::fs::copy_file(build_paths::schema_dir() + "/" + def, data + "/" + def, true));
            shared::TablesmithOptions options;
            options.marker_directory = data;
            options.clock = &clock;
            const shared::BuildReport report = shared::build_table(table, data, options);
            ASSERT_EQ(report.status, shared::BuildStatus::Built) << report.message;
        }
    }
    static void TearDownTestSuite() {
        delete templ_;
        templ_ = nullptr;
    }

    // The starting state is one matrix M1, the style counter at S00041, no styles and no items, in
    // store mode without updateho_style.
    void SetUp() override {
        data = dir.file("data");
        terminal = dir.file("term1");
        testsupport::make_dirs(data);
        testsupport::make_dirs(terminal);
        // copy_file throws if the target exists, so the data directory has to be new for each
        // test.
        for (const auto& entry : fs::directory_iterator(templ_->file("tables")))
            fs::copy_file(entry.path(), fs::path(data) / entry.path().filename());
        setup.DataDir = data;
        setup.winprog = data;
        setup.Lang_Ext = "ENG";
        store_settings(false);
        // The copied tables are empty, so these rows can be added just after the copy.
        add_matrix("M1", "Oxford Shirt");
        counter("S00041");
    }
    // The window points to setup, clock and ui of this fixture, so it is released before they are.
    void TearDown() override { window.reset(); }

    // Replaces a table by one with fewer fields. The new table is empty, so rows for it have to be
    // added after this call, and the window has to be opened after it to see the new fields.
    void rebuild(const char* table, const std::vector<std::string>& dropped) {
        const std::string def = std::string(table) + ".DEF";
        // Both spellings of the extensions are removed, so no earlier file is left on a file
        // system that tells upper from lower case.
        for (const char* ext : {".DBF", ".MDX", ".dbf", ".mdx"})
            platform::fs::remove_file(data + "/" + table + ext);
        // It starts from the full layout in the schema directory and not from the copy in use, so
        // a second rebuild brings back fields that the first one dropped.
        testsupport::write_text_file(
            data + "/" + def, layout_without(testsupport::read_whole_file(build_paths::schema_dir() + "/" + def), dropped));
        shared::TablesmithOptions options;
        options.marker_directory = data;
        options.clock = &clock;
        const shared::BuildReport report = shared::build_table(table, data, options);
        ASSERT_EQ(report.status, shared::BuildStatus::Built) << report.message;
    }
    // The terminal directory is written along with the switch, because feed_written() looks there
    // for anything sent to the terminal.
    void store_settings(bool updateho_style) {
        shared::TStoreTag store(data, "STORETAG.DAT");
        store.writeupdateho_style(updateho_style);
        store.writeTerminalDirs(1, terminal);
        ASSERT_TRUE(store.Post());
    }
    // Appends one record through a short-lived handle. The callback sets the fields and leaves
    // Append and Post to this helper.
    template <class Fill> void add(const char* table, Fill&& fill) {
        pd::Table t;
        t.SetDatabaseName(data);
        t.SetTableName(table);
        t.Open();
        t.Append();
        fill(t);
        t.Post();
    }
    void add_matrix(const std::string& code, const std::string& desc) {
        add("MATRIX", [&](pd::Table& t) {
            t.FieldByName("CODE").SetAsString(code);
            t.FieldByName("DESC").SetAsString(desc);
        });
    }
    void add_style(const std::string& code, const std::string& matrix) {
        add("STYLE", [&](pd::Table& t) {
            t.FieldByName("CODE").SetAsString(code);
            t.FieldByName("DESC").SetAsString("Stored " + code);
            // Without a matrix the field stays blank, which gives the stored style that the matrix
            // check has to let through.
            if (!matrix.empty()) t.FieldByName("MATRX_CODE").SetAsString(matrix);
            t.FieldByName("PRICE").SetAsFloat(10);
        });
    }
    void add_item(const std::string& code, const std::string& style) {
        add("PLU", [&](pd::Table& t) {
            t.FieldByName("CODE").SetAsString(code);
            t.FieldByName("DESC").SetAsString("Item " + code);
            t.FieldByName("STYLE_").SetAsString(style);
        });
    }
    // Empties SYSVARS and leaves a single row for STYLE, so a test can remove the counter by
    // deleting the first record.
    void counter(const std::string& value) {
        pd::Table t;
        t.SetDatabaseName(data);
        t.SetTableName("SYSVARS");
        t.Open();
        // The loop has no step of its own: once a record is deleted, the cursor stands on the next
        // one. A Next here would skip every second row.
        for (t.First(); !t.Eof();)
            t.Delete();
        t.Append();
        t.FieldByName("VARCODE").SetAsString("STYLE");
        t.FieldByName("STRING").SetAsString(value);
        t.Post();
    }
    // "(none)" means that there is no counter row, which differs from a counter with a blank
    // value.
    std::string counter_value() {
        pd::Table t;
        t.SetDatabaseName(data);
        t.SetTableName("SYSVARS");
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName("VARCODE").AsString() == "STYLE") return t.FieldByName("STRING").AsString();
        return "(none)";
    }
    // Joins record id, code and marks of each row, as in "183,1|I1|*", so a test can compare the
    // whole table at once.
    std::vector<std::string> history_rows() {
        pd::Table t;
        t.SetDatabaseName(data);
        t.SetTableName("TERMHIST");
        t.Open();
        std::vector<std::string> rows;
        for (t.First(); !t.Eof(); t.Next())
            rows.push_back(t.FieldByName("REC_ID").AsString() + "|" + t.FieldByName("CODE").AsString() + "|" +
                           t.FieldByName("CHANGES").AsString());
        return rows;
    }
    int count_rows(const char* table) {
        pd::Table t;
        t.SetDatabaseName(data);
        t.SetTableName(table);
        t.Open();
        return static_cast<int>(t.RecordCount());
    }
    // A file that does not exist reads as empty, so "" means that nothing was written to it.
    std::string file_text(const std::string& path) const {
        return platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string();
    }
    // True for any entry under UPDATES, whatever its name. A missing directory counts as nothing
    // written.
    bool feed_written() const {
        return fs::exists(fs::path(terminal) / "UPDATES") && !fs::is_empty(fs::path(terminal) / "UPDATES");
    }

    // Releases an earlier window before making the next, so a test can reopen after changing
    // tables or settings. Unlike a search, it does not choose a style; find_style does that.
    bo::TFrmSTYLEman& open() {
        window.reset();
        bo::TFrmSTYLEman::SetCalledFromMenu(true);
        window = std::make_unique<bo::TFrmSTYLEman>(bo::MaintenanceEnv{&setup, &clock, &ui});
        // The unique_ptr is the owner. With Qt's delete on close, the tests that call Close()
        // would lead to a second delete.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->Show();
        return *window;
    }
    pd::Field& field(const char* name) { return window->Table1->FieldByName(name); }
    void key(int vk, pu::ShiftState shift = pu::shift::None) { pu::press_key(*window, vk, shift); }
    // SetKey turns the next assignment into a search value, so writing CODE here does not change
    // the current record. The result tells whether the cursor has moved to the style.
    bool find_style(const std::string& code) {
        window->Table1->SetKey();
        field("CODE").SetAsString(code);
        return window->Table1->GotoKey();
    }

    // Built and deleted by the two suite functions, and used by the tests as a source to copy
    // from.
    static testsupport::TempDir* templ_;
    std::string data, terminal;
    // scoped is initialised from ui, and the window keeps pointers to setup, clock and ui. Being
    // declared last, the window is destroyed first.
    shared::SetupContext setup;
    platform::SystemClock clock;
    pu::ScriptedUi ui;
    pu::ScopedUi scoped{ui};
    std::unique_ptr<bo::TFrmSTYLEman> window;
};

testsupport::TempDir* StyleWindowTest::templ_ = nullptr;

// The counter moves on when the new record is started and not when it is saved. F2 takes S00041
// and leaves S00042; after the cancel the next F2 takes S00042 and leaves S00043.
TEST_F(StyleWindowTest, ANewStyleTakesTheCounterCodeAndTheCounterNeverGoesBack) {
    bo::TFrmSTYLEman& w = open();
    key(pu::vk::F2);
    ASSERT_EQ(w.Table1->State(), pd::DataSetState::Insert);
    EXPECT_EQ(field("CODE").AsString(), "S00041");
    EXPECT_EQ(counter_value(), "S00042");
    // Starting a new style also brings the detail page to the front.
    EXPECT_EQ(w.PageControl1->currentWidget(), w.TabSheetDetail);
    key(pu::vk::Escape); // cancelled: the code is not given back
    EXPECT_EQ(counter_value(), "S00042");
    key(pu::vk::F2);
    EXPECT_EQ(field("CODE").AsString(), "S00042");
    key(pu::vk::Escape);
    EXPECT_EQ(counter_value(), "S00043");
    // Two codes are used up although no style was stored.
    EXPECT_EQ(count_rows("STYLE"), 0);
}

TEST_F(StyleWindowTest, ACounterWithoutDigitsIsProposedEveryTimeAndNoCounterProposesNothing) {
    // There is no number to raise in this value, so it is proposed unchanged both times.
    counter("STYLEX");
    bo::TFrmSTYLEman& w = open();
    for (int i = 0; i < 2; ++i) {
        // Insert is called on the table itself, which shows that the proposal belongs to the
        // table's insert and does not depend on the F2 key.
        w.Table1->Insert();
        EXPECT_EQ(field("CODE").AsString(), "STYLEX");
        w.Table1->Cancel();
    }
    EXPECT_EQ(counter_value(), "STYLEX");
    {
        pd::Table t;
        t.SetDatabaseName(data);
        t.SetTableName("SYSVARS");
        t.Open();
        // The first row is the counter, because counter() left no other row in the table.
        t.First();
        t.Delete();
    }
    w.Table1->Insert();
    EXPECT_EQ(field("CODE").AsString(), "");
    w.Table1->Cancel();
    EXPECT_EQ(counter_value(), "(none)") << "no counter is created";
}

// Two processes take 100 codes each from the same counter. Reading and raising it has to be one
// undivided step; otherwise both could read the same value and propose the same code.
TEST_F(StyleWindowTest, TwoStationsStartingStylesAtOnceNeverShareACode) {
    testsupport::ChildProcess a, b;
    a.start(testsupport::helper_path("STYLECODES"), {data, "100"});
    b.start(testsupport::helper_path("STYLECODES"), {data, "100"});
    std::vector<std::string> codes;
    for (testsupport::ChildProcess* child : {&a, &b})
        while (std::optional<std::string> line = child->read_line(120000)) {
            // A child ends its list with "done"; the end of its output stops the loop too.
            if (*line == "done") break;
            codes.push_back(*line);
        }
    EXPECT_EQ(a.wait(), 0);
    EXPECT_EQ(b.wait(), 0);
    const std::set<std::string> distinct(codes.begin(), codes.end());
    // Two hundred codes from S00041 on end at S00240, and the next is S00241. Equal counts for the
    // list and the set mean no duplicates, and the final counter value shows that no number was
    // skipped.
    EXPECT_EQ(codes.size(), 200u);
    EXPECT_EQ(distinct.size(), 200u);
    EXPECT_TRUE(distinct.count("S00041"));
    EXPECT_TRUE(distinct.count("S00240"));
    EXPECT_EQ(counter_value(), "S00241");
}

// The matrix is required just for a new record. A stored one without a matrix can be edited and
// posted as it is.
TEST_F(StyleWindowTest, ANewStyleNeedsAMatrixAndTakesItsNameFromIt) {
    add_style("OLD", "");
    bo::TFrmSTYLEman& w = open();
    // A stored style without a matrix can still be saved.
    ASSERT_TRUE(find_style("OLD"));
    w.Table1->Edit();
    field("PRICE").SetAsFloat(11);
    w.Table1->Post();
    EXPECT_EQ(w.Table1->State(), pd::DataSetState::Browse);

    w.Table1->Insert();
    // Caught by hand so that the exact message, with its blank at each end, can be compared.
    try {
        w.Table1->Post();
        ADD_FAILURE() << "a new style without a matrix was posted";
    } catch (const pd::DataError& e) {
        EXPECT_STREQ(e.what(), " Invalid Matrix Code ");
    }
    // The refused record stays in insert state, so the same entry can be corrected and posted
    // again, which the next lines do.
    EXPECT_EQ(w.Table1->State(), pd::DataSetState::Insert);
    EXPECT_EQ(w.PageControl1->currentWidget(), w.TabSheetDetail);
    // The matrix is valid now, so the existing code OLD is the one thing left that can refuse the
    // post.
    field("CODE").SetAsString("OLD");
    field("MATRX_CODE").SetAsString("M1");
    EXPECT_THROW(w.Table1->Post(), pd::DataError) << "the code exists";
    field("CODE").SetAsString("NEW");
    w.Table1->Post();
    // DESC was left blank, so the style took the description of matrix M1.
    EXPECT_EQ(field("DESC").AsString(), "Oxford Shirt");
    // Once saved, neither code nor matrix can be changed.
    w.Table1->Edit();
    // The code box turns read-only and the matrix list is disabled, while the name can still be
    // edited. A new insert opens the first two again.
    EXPECT_TRUE(w.DBEdit1->isReadOnly());
    EXPECT_FALSE(w.DBComboBoxMatrix->isEnabled());
    EXPECT_FALSE(w.DBEdit2->isReadOnly());
    w.Table1->Cancel();
    w.Table1->Insert();
    EXPECT_TRUE(w.DBComboBoxMatrix->isEnabled());
    EXPECT_FALSE(w.DBEdit1->isReadOnly());
    w.Table1->Cancel();
}

// One case of putting a value into a field and reading it back in two forms. With typed set, the
// value goes through the same conversion as a user's text; otherwise the number is stored
// directly. Both stored and shown are compared as text.
struct TextCase {
    const char* name;
    const char* field;
    const char* typed;  // nullptr: the stored value below is set directly
    double number;      // stored number (when typed is nullptr and text is empty)
    const char* stored; // the stored text read back ("" for any)
    const char* shown;
};

// Googletest finds this by the type of its argument, so it has to stand in the namespace of
// TextCase. Failures then show the case name and not the raw bytes.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

// Joins the window fixture with the case parameter, so each case runs on tables of its own.
class StyleTextTest : public StyleWindowTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(StyleTextTest, FieldTextsFollowTheRules) {
    const TextCase& c = GetParam();
    add_style("S1", "M1");
    bo::TFrmSTYLEman& w = open();
    ASSERT_TRUE(find_style("S1"));
    w.Table1->Edit();
    pd::Field& f = field(c.field);
    if (c.typed)
        f.SetText(c.typed);
    else
        f.SetAsFloat(c.number);
    // An empty stored text means that the case makes no claim about it, so just the display is
    // checked.
    if (*c.stored) {
        EXPECT_EQ(f.AsString(), c.stored);
    }
    EXPECT_EQ(f.DisplayText(), c.shown);
    // The edit is dropped, so the post checks of the window play no part in these cases.
    w.Table1->Cancel();
}

// Some fields store something other than what they show. NON_DISC is turned round: No is stored as
// True, Yes as False. A due time of 9:30 is stored as 0930 and 12:00 shows as Noon. A price of
// 0.004 is below a cent and shows empty, while -0.01 shows. The case names become part of the test
// names, so they must be unique and contain only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Texts, StyleTextTest,
    ::testing::Values(TextCase{"PriceBelowACentShowsEmpty", "PRICE", nullptr, 0.004, "", ""},
                      TextCase{"MinusOneCentShows", "PRICE", nullptr, -0.01, "", "-0.01"},
                      TextCase{"LevelPriceTwoDecimals", "C_PRICE", nullptr, 3.5, "", "3.50"},
                      TextCase{"DueTimeWithColon", "DUETIME", "9:30", 0, "0930", "9:30"},
                      TextCase{"DueTimeNoon", "DUETIME", "12:00", 0, "1200", "Noon"},
                      TextCase{"DueTimeListEntry", "DUETIME", "13:00", 0, "1300", "13:00"},
                      TextCase{"RentalDaysNoneIsZero", "RENTALDAYS", "None", 0, "0", "None"},
                      TextCase{"RentalDaysNumber", "RENTALDAYS", "3", 0, "3", "3"},
                      TextCase{"NotDiscountableIsTheFirstEntry", "NON_DISC", "No", 0, "True", "No"},
                      TextCase{"DiscountableIsTheSecondEntry", "NON_DISC", "Yes", 0, "False", "Yes"},
                      TextCase{"SuppressRemoteYes", "NOREMOTE", "yes", 0, "True", "Yes"},
                      TextCase{"FreqShopperOtherTextClears", "DISCABLE", "maybe", 0, "0", "No"},
                      TextCase{"ItemPointsDouble", "ITEM_PTS", "Double", 0, "2", "Double"},
                      TextCase{"ItemPointsSingleByLetter", "ITEM_PTS", "s", 0, "1", "Single"},
                      TextCase{"ItemPointsOtherIsNone", "ITEM_PTS", "Zero", 0, "0", "None"},
                      TextCase{"ItemPointsOutOfRangeShowsNone", "ITEM_PTS", nullptr, 7, "", "None"},
                      TextCase{"InventoryRental", "SERIAL_", "RENTAL", 0, "6", "RENTAL"},
                      TextCase{"InventoryRegular", "SERIAL_", "REGULAR", 0, "0", "REGULAR"},
                      TextCase{"InventoryOtherValueShowsRegular", "SERIAL_", nullptr, 3, "", "REGULAR"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST_F(StyleWindowTest, ADueTimeWithoutColonOutOfRangeIsRefused) {
    add_style("S1", "M1");
    bo::TFrmSTYLEman& w = open();
    ASSERT_TRUE(find_style("S1"));
    w.Table1->Edit();
    // Four digits without a colon are accepted and kept as typed.
    field("DUETIME").SetText("0800");
    // The refused text leaves the earlier 0800 in the field, so a wrong entry does not wipe the
    // stored time.
    EXPECT_THROW(field("DUETIME").SetText("930"), platform::Error);
    EXPECT_EQ(field("DUETIME").AsString(), "0800");
    // Empty text clears the field to null and is not refused as a wrong time.
    field("DUETIME").SetText("");
    EXPECT_TRUE(field("DUETIME").IsNull());
    w.Table1->Cancel();
}

TEST_F(StyleWindowTest, TheFirstReceiptDateShowsAsMonthDayYear) {
    add_style("S1", "M1");
    bo::TFrmSTYLEman& w = open();
    ASSERT_TRUE(find_style("S1"));
    // Both boxes are enabled because this layout has their fields; the test with a reduced STYLE
    // table shows them disabled.
    EXPECT_TRUE(w.DBEditDate1Rcpt->isEnabled());
    EXPECT_TRUE(w.DBEditOrigPrice->isEnabled());
    // A blank date shows as empty text and not as a date of zero.
    EXPECT_EQ(field("DATE1RCPT").DisplayText(), "");
    w.Table1->Edit();
    field("DATE1RCPT").SetAsDateTime(platform::encode_date(2026, 3, 7));
    EXPECT_EQ(field("DATE1RCPT").DisplayText(), "03/07/2026");
    field("ORIGPRICE").SetAsFloat(25);
    EXPECT_EQ(field("ORIGPRICE").DisplayText(), "25.00");
    w.Table1->Cancel();
}

TEST_F(StyleWindowTest, StoreModeAppendsTheStyleLineToReceiptsOnlyWithItsSetting) {
    store_settings(true);
    add_item("I1", "S1");
    bo::TFrmSTYLEman& w = open();
    w.Table1->Insert();
    field("CODE").SetAsString("S1");
    field("MATRX_CODE").SetAsString("M1");
    field("DEPT").SetAsInteger(4);
    // The price keeps its third decimal in the line, 519.995, while the reorder level 2.005
    // further down is written with two, as q2.01.
    field("PRICE").SetAsFloat(19.995);
    field("NOREMOTE").SetAsBoolean(true);
    field("DESC").SetAsString("Oxford");
    field("REORD_LVL").SetAsFloat(2.005);
    w.Table1->Post();
    // The separator stands alone in the string because a hex escape would also take in a following
    // digit such as the 5 of 52.
    const std::string s = "\xBA";
    // Each part is a digit or letter followed by its value: 44 is department 4, 519.995 the price,
    // tM1 the matrix and 3Oxford the description. The order of the parts is fixed and differs from
    // the order in which the fields were set.
    EXPECT_EQ(file_text(data + "/RECEIPTS.DAT"),
              "183" + s + "52" + s + "S1" + s + "44" + s + "519.995" + s + "E0" + s + "N0" + s + "o1" + s + "q2.01" +
                  s + "tM1" + s + "3Oxford\r\n");
    EXPECT_FALSE(feed_written()) << "the style never goes to the terminals' feed";
    EXPECT_EQ(file_text(data + "/PLUUPD.DAT"), "");
    EXPECT_TRUE(history_rows().empty());
    // A delete writes nothing and leaves the items.
    const std::string before = file_text(data + "/RECEIPTS.DAT");
    // F4 asks before it deletes, so the Yes has to be waiting when the key is pressed.
    ui.expect(ModalResult::Yes);
    key(pu::vk::F4);
    EXPECT_EQ(count_rows("STYLE"), 0);
    EXPECT_EQ(file_text(data + "/RECEIPTS.DAT"), before);
    // The item that belonged to the deleted style is still there.
    EXPECT_EQ(count_rows("PLU"), 1);
}

TEST_F(StyleWindowTest, StoreModeWithoutTheSettingWritesNothing) {
    bo::TFrmSTYLEman& w = open();
    w.Table1->Insert();
    // No code is set, since the insert has already proposed one from the counter.
    field("MATRX_CODE").SetAsString("M1");
    w.Table1->Post();
    ASSERT_EQ(count_rows("STYLE"), 1);
    EXPECT_EQ(file_text(data + "/RECEIPTS.DAT"), "");
    EXPECT_FALSE(feed_written());
    EXPECT_TRUE(history_rows().empty());
}

TEST_F(StyleWindowTest, HeadOfficeMarksTheStyleItemsAndTheStyle) {
    // Set before open(), so the window works in head office mode from its creation.
    setup.SysHeadOffice = true;
    add_style("S1", "M1");
    for (const char* item : {"I1", "I2", "I3"})
        add_item(item, "S1");
    add_item("OTHER", "S2");
    // I1 already has a history row, with the mark P and flagged as updated. The window has to use
    // this row again and not add a second one for the same item.
    add("TERMHIST", [](pd::Table& t) {
        t.FieldByName("REC_ID").SetAsString("183,1");
        t.FieldByName("CODE").SetAsString("I1");
        t.FieldByName("CHANGES").SetAsString("P");
        t.FieldByName("UPDATED").SetAsBoolean(true);
    });
    bo::TFrmSTYLEman& w = open();
    ASSERT_TRUE(find_style("S1"));
    w.Table1->Edit();
    // A changed style marks its three items as well as itself. OTHER belongs to S2 and gets no
    // row.
    field("PRICE").SetAsFloat(12);
    w.Table1->Post();
    std::vector<std::string> rows = history_rows();
    // Sorted because I1's row was there before the others and the order of the rows is not what is
    // being tested. Four rows and not five show that I1's row was used again.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::string>{"183,1|I1|*", "183,1|I2|*", "183,1|I3|*", "183,51|S1|*"}));
    {
        pd::Table t;
        t.SetDatabaseName(data);
        t.SetTableName("TERMHIST");
        t.Open();
        // The first record is the row seeded above. Its flag has to be off again, since the row
        // carries a new change.
        t.First();
        EXPECT_FALSE(t.FieldByName("UPDATED").AsBoolean()) << "the updated mark is cleared";
    }
    EXPECT_EQ(file_text(data + "/RECEIPTS.DAT"), "");
    ui.expect(ModalResult::Yes);
    key(pu::vk::F4);
    rows = history_rows();
    // Deleting marks the style's row with a tilde, and the four items stay in PLU.
    EXPECT_NE(std::find(rows.begin(), rows.end(), "183,51|S1|~"), rows.end());
    EXPECT_EQ(count_rows("PLU"), 4);
}

TEST_F(StyleWindowTest, AStyleTableWithoutInventoryTypeOrRentalFieldsHidesTheirControls) {
    // The layout spells this field SERIAL?, while the table's field is addressed as SERIAL_. The
    // drop works on layout lines, so it needs the layout's spelling.
    rebuild("STYLE", {"SERIAL?", "RENTALDAYS", "DUETIME", "SEASON", "ORIGPRICE", "DATE1RCPT"});
    add_style("S1", "M1");
    {
        bo::TFrmSTYLEman& w = open();
        // isVisibleTo tells whether the control would show together with the window, so the answer
        // does not depend on the window being on the screen.
        EXPECT_FALSE(w.DBComboBox2->isVisibleTo(&w));
        EXPECT_FALSE(w.LabelSerial->isVisibleTo(&w));
        EXPECT_FALSE(w.PanelRental->isVisibleTo(&w));
        EXPECT_FALSE(w.DBEditSeason->isVisibleTo(&w));
        EXPECT_FALSE(w.DBEditOrigPrice->isEnabled());
        EXPECT_FALSE(w.DBEditDate1Rcpt->isEnabled());
        // The style still saves.
        w.Table1->Edit();
        field("PRICE").SetAsFloat(5);
        w.Table1->Post();
    }
    // Built from the full layout again, so the inventory type and the season are back and just the
    // two rental fields are missing.
    rebuild("STYLE", {"RENTALDAYS", "DUETIME"});
    add_style("S1", "M1");
    bo::TFrmSTYLEman& w = open();
    EXPECT_TRUE(w.DBComboBox2->isVisibleTo(&w));
    // The inventory type list still has both of its entries, although the two rental boxes are
    // hidden.
    EXPECT_EQ(w.DBComboBox2->ItemCount(), 2);
    EXPECT_FALSE(w.DBComboBoxRentalDays->isVisibleTo(&w));
    EXPECT_FALSE(w.DBComboBoxDueTime->isVisibleTo(&w));
    EXPECT_TRUE(w.DBEditSeason->isVisibleTo(&w));
}

TEST_F(StyleWindowTest, ChoosingRentalShowsTheRentalPanel) {
    add_style("S1", "M1");
    bo::TFrmSTYLEman& w = open();
    ASSERT_TRUE(find_style("S1"));
    EXPECT_FALSE(w.PanelRental->isVisibleTo(&w));
    w.Table1->Edit();
    // Entry 1 is the rental type and entry 0 the regular one. The change handler is called by hand
    // after each choice, since the panel is switched there.
    w.DBComboBox2->SetItemIndex(1);
    w.DBComboBox2Change();
    EXPECT_TRUE(w.PanelRental->isVisibleTo(&w));
    w.DBComboBox2->SetItemIndex(0);
    w.DBComboBox2Change();
    EXPECT_FALSE(w.PanelRental->isVisibleTo(&w));
    // 6 is the stored value of RENTAL. The list was last set to regular, so the panel shown after
    // First() comes from the record and not from the earlier choice.
    field("SERIAL_").SetAsInteger(6);
    w.Table1->Post();
    w.Table1->First();
    EXPECT_TRUE(w.PanelRental->isVisibleTo(&w));
}

TEST_F(StyleWindowTest, ActivationFillsTheLookUpsAndTheStoreChooser) {
    add("DEPT", [](pd::Table& t) {
        t.FieldByName("CODE").SetAsInteger(4);
        t.FieldByName("NAME").SetAsString("Shoes");
    });
    add("STORES", [](pd::Table& t) {
        t.FieldByName("STORE_").SetAsInteger(2);
        t.FieldByName("NAME").SetAsString("North");
    });
    add_style("S1", "M1");
    // All three files go before the window opens, layout included, so that FAMILY cannot be
    // opened. The other look-ups still have to fill.
    platform::fs::remove_file(data + "/FAMILY.DBF");
    platform::fs::remove_file(data + "/FAMILY.MDX");
    platform::fs::remove_file(data + "/FAMILY.DEF");
    bo::TFrmSTYLEman& w = open();
    // Called directly, because the lists are filled on activation and the test does not wait for
    // the window system to activate the window.
    w.FormActivate();
    ASSERT_EQ(w.DBComboBoxDept->ItemCount(), 2);
    // The first entry is blank, so a field can be left without a department. Items gives the
    // stored code and ShownText the code with its name.
    EXPECT_EQ(w.DBComboBoxDept->Items(0), "");
    EXPECT_EQ(w.DBComboBoxDept->Items(1), "4");
    EXPECT_EQ(w.DBComboBoxDept->ShownText(1), "4 - Shoes");
    ASSERT_EQ(w.DBComboBoxMatrix->ItemCount(), 2);
    EXPECT_EQ(w.DBComboBoxMatrix->ShownText(1), "M1 - Oxford Shirt");
    ASSERT_EQ(w.ComboBoxP6LStr->ItemCount(), 2);
    // Entry 0 stands for all stores together, and the stores follow from 1 on.
    EXPECT_EQ(w.ComboBoxP6LStr->ShownText(0), "All Stores");
    EXPECT_EQ(w.ComboBoxP6LStr->ShownText(1), "2 - North");
    EXPECT_EQ(w.DBComboBoxFamily->ItemCount(), 0) << "a table that cannot be opened leaves its combo empty";
    ASSERT_NE(w.PluStoreFields(), nullptr);
    EXPECT_EQ(w.PluStoreFields()->StoreList.size(), 1u);
    // The department chosen reaches the record.
    w.Table1->Edit();
    field("DEPT").SetAsInteger(4);
    // Setting 4 in the record moves the list to entry 1, the place of "4" behind the blank.
    EXPECT_EQ(w.DBComboBoxDept->ItemIndex(), 1);
    w.Table1->Cancel();
}

TEST_F(StyleWindowTest, DescriptionListsAndStoreSettingsAreReadAtCreation) {
    add("SIZE", [](pd::Table& t) {
        t.FieldByName("CODE").SetAsString("S");
        t.FieldByName("DESC").SetAsString("Small");
    });
    add("COLOUR", [](pd::Table& t) { t.FieldByName("CODE").SetAsString("RED"); });
    {
        shared::TStoreTag store(data, "STORETAG.DAT");
        // T2 gets a backslash added, while T16 already ends in one and does not get a second. The
        // directory of terminal 1 was written in SetUp and is still in the file after this Post.
        // Numbers without a directory are left out of the list.
        store.writeTerminalDirs(2, "T2");
        store.writeTerminalDirsMore(0, "T16\\");
        store.writeappend_Y_AXIS_DESC(2);
        ASSERT_TRUE(store.Post());
    }
    bo::TFrmSTYLEman& w = open();
    EXPECT_EQ(w.SizeDescriptions().at("S"), "Small");
    EXPECT_EQ(w.ColourDescriptions().at("RED"), "RED") << "an empty description gives the code";
    EXPECT_TRUE(w.WidthDescriptions().empty());
    EXPECT_EQ(w.TerminalDirectories(), (std::vector<std::string>{terminal + "\\", "T2\\", "T16\\"}));
    // The setting is kept by axis, X at 0 and Y at 1.
    EXPECT_EQ(w.AppendAxisDesc()[1], 2);
}

TEST_F(StyleWindowTest, LanguageTextsRenameByNumberWhileTheLettersStillDecide) {
    const bo::LangMember& member = bo::lang_member::L_STYMAN();
    // The language file is built as a zero-filled block of the member's full length. Texts that
    // are not written stay empty, and the zeros behind a written text end it.
    std::vector<std::uint8_t> image(member.length, 0);
    auto put = [&](std::size_t text, const std::string& s) {
        // Texts are numbered from 1 and the offsets from 0, hence the minus one. A text has to fit
        // into its slot, or it would run into the next.
        std::copy(s.begin(), s.end(), image.begin() + member.offsets[text - 1]);
    };
    put(1, "Modeles");
    put(2, "Code modele");
    put(17, "Aucun");
    put(18, "Simple");
    put(19, "Double");
    put(20, "Triple");
    // Texts 32 to 41 name the ten price levels, so 32 gives "Prix A" for the first label and 41
    // "Prix J" for the last.
    for (int i = 0; i < 10; ++i)
        put(32 + i, std::string("Prix ") + static_cast<char>('A' + i));
    testsupport::write_binary_file(data + "/L_STYMAN.ENG", image);
    add_style("S1", "M1");
    bo::TFrmSTYLEman& w = open();
    EXPECT_EQ(w.Caption(), "Modeles");
    EXPECT_EQ(w.LabelCode->text().toStdString(), "Code modele:");
    EXPECT_EQ(field("CODE").DisplayLabel(), "Code modele");
    EXPECT_EQ(w.LabelName->text().toStdString(), "Style Name:") << "an empty text keeps the caption";
    EXPECT_EQ(w.LabelLevel[0]->text().toStdString(), "Prix A:");
    EXPECT_EQ(w.LabelLevel[9]->text().toStdString(), "Prix J:");
    EXPECT_EQ(field("J_PRICE").DisplayWidth(), 8);
    EXPECT_EQ(w.DBComboBoxItemPts->Items(0), "Aucun");
    ASSERT_TRUE(find_style("S1"));
    w.Table1->Edit();
    // The first letter decides and not the position in the list: Simple starts with S and is
    // stored as 1. Aucun starts with none of the letters that stand for a value and becomes 0.
    field("ITEM_PTS").SetText("Simple");
    EXPECT_EQ(field("ITEM_PTS").AsInteger(), 1) << "S for single";
    EXPECT_EQ(field("ITEM_PTS").DisplayText(), "Simple");
    field("ITEM_PTS").SetText("Aucun");
    EXPECT_EQ(field("ITEM_PTS").AsInteger(), 0);
    w.Table1->Cancel();
    // Without text 2 the file is not used.
    image.assign(member.length, 0);
    put(1, "Modeles");
    testsupport::write_binary_file(data + "/L_STYMAN.ENG", image);
    bo::TFrmSTYLEman& english = open();
    EXPECT_EQ(english.Caption(), "Style Maintenance");
    EXPECT_EQ(english.LabelLevel[0]->text().toStdString(), "A-Price:");
}

TEST_F(StyleWindowTest, CopyingAStyleKeepsTheProposedCodeAndAltF2PostsWhileEditing) {
    add_style("S1", "M1");
    bo::TFrmSTYLEman& w = open();
    ASSERT_TRUE(find_style("S1"));
    // Two fields are given values that a new record would not have, so their presence in the new
    // record shows that they were copied.
    w.Table1->Edit();
    field("DATE1RCPT").SetAsDateTime(platform::encode_date(2026, 3, 7));
    field("NOREMOTE").SetAsBoolean(true);
    w.Table1->Post();
    // While browsing, Alt+F2 copies the current style into a new record. The second press below
    // finds the table in insert state and posts instead.
    key(pu::vk::F2, pu::shift::Alt);
    ASSERT_EQ(w.Table1->State(), pd::DataSetState::Insert);
    // The code comes from the counter, because a copied S1 would be refused as a duplicate.
    EXPECT_EQ(field("CODE").AsString(), "S00041");
    EXPECT_EQ(field("DESC").AsString(), "Stored S1");
    EXPECT_EQ(field("MATRX_CODE").AsString(), "M1");
    EXPECT_EQ(field("DATE1RCPT").DisplayText(), "03/07/2026");
    EXPECT_TRUE(field("NOREMOTE").AsBoolean());
    EXPECT_TRUE(w.DBComboBoxMatrix->isEnabled()) << "the copy's matrix may still be changed";
    key(pu::vk::F2, pu::shift::Alt); // posts like F2
    EXPECT_EQ(w.Table1->State(), pd::DataSetState::Browse);
    EXPECT_EQ(count_rows("STYLE"), 2);
    // The copy used one code, and posting it did not take another.
    EXPECT_EQ(counter_value(), "S00042");
}

TEST_F(StyleWindowTest, ClosingAskssToSaveANewStyleWithACode) {
    bo::TFrmSTYLEman& w = open();
    w.Table1->Insert();
    field("MATRX_CODE").SetAsString("M1");
    // The insert has proposed a code, so closing asks. With No the record is dropped, and with Yes
    // in the second half it is stored.
    ui.expect(ModalResult::No);
    w.Close();
    EXPECT_EQ(count_rows("STYLE"), 0);
    EXPECT_EQ(ui.calls_of(pu::CallKind::Confirmation).size(), 1u) << ui.transcript();

    // The closed window still belongs to the fixture, and open() replaces it with a new one.
    bo::TFrmSTYLEman& again = open();
    again.Table1->Insert();
    field("MATRX_CODE").SetAsString("M1");
    ui.expect(ModalResult::Yes);
    again.Close();
    EXPECT_EQ(count_rows("STYLE"), 1);
}

TEST_F(StyleWindowTest, TheSalesButtonShowsTheSalesWindowOnlyWhileBrowsing) {
    add_style("S1", "M1");
    bo::TFrmSTYLEman& w = open();
    w.Table1->Edit();
    // The record is being edited, so the button must not open the window over unsaved values.
    w.bbtnSalesClick();
    EXPECT_FALSE(w.SalesWindow()->isVisible());
    w.Table1->Cancel();
    w.bbtnSalesClick();
    EXPECT_TRUE(w.SalesWindow()->isVisible());
    EXPECT_EQ(w.SalesWindow()->width(), 735);
    // The sales window gets the same table object as this window and so works on the style shown
    // here.
    EXPECT_EQ(w.SalesWindow()->StyleDataSet, w.Table1);
    EXPECT_EQ(w.SalesWindow()->DataDirectory, data);
    EXPECT_NE(w.SalesWindow()->Caption().find("S1"), std::string::npos);
}

// ---- the Analysis page ----

const std::string kLineSep = "\xBA";

// A matrix row of MATRIX2.DBF: its BASETYPE and component code.
struct AxisValue {
    // In the shape cases below, 0 and 100 count as X, 200 as Y, and 2, 300 and 301 as Z1, while
    // 500 belongs to none of them.
    int base_type;
    std::string code;
};

// Adds what the analysis grid needs: two stores for the store rows and the chooser, and one colour
// with a description. The helpers work on the grid's own data set, where a row stands for an X
// code and a cell field for a Y code.
class StyleAnalysisTest : public StyleWindowTest {
protected:
    void SetUp() override {
        // The base has to run first, since it copies the tables that the following rows go into.
        StyleWindowTest::SetUp();
        add("STORES", [](pd::Table& t) {
            t.FieldByName("STORE_").SetAsInteger(1);
            t.FieldByName("NAME").SetAsString("Main");
        });
        add("STORES", [](pd::Table& t) {
            t.FieldByName("STORE_").SetAsInteger(2);
            t.FieldByName("NAME").SetAsString("North");
        });
        add("COLOUR", [](pd::Table& t) {
            t.FieldByName("CODE").SetAsString("BLU");
            t.FieldByName("DESC").SetAsString("Blue");
        });
    }
    // Writes the MATRIX row and then one MATRIX2 row for each axis value. The lengths are base, X,
    // Y and Z1 in that order; they shape the proposed item codes, and those of X and Z1 also
    // decide which parts of the page are shown.
    void matrix(const std::string& code, std::array<int, 4> lengths, const std::string& kinds,
                const std::vector<AxisValue>& values, const std::string& desc = "Shirts") {
        add("MATRIX", [&](pd::Table& t) {
            t.FieldByName("CODE").SetAsString(code);
            t.FieldByName("DESC").SetAsString(desc);
            t.FieldByName("BASELEN").SetAsInteger(lengths[0]);
            t.FieldByName("XCOMPLEN").SetAsInteger(lengths[1]);
            t.FieldByName("YCOMPLEN").SetAsInteger(lengths[2]);
            t.FieldByName("Z1COMPLEN").SetAsInteger(lengths[3]);
            t.FieldByName("XCOMPDESC").SetAsString("Size");
            t.FieldByName("YCOMPDESC").SetAsString("Colour");
            t.FieldByName("Z3COMPDESC").SetAsString(kinds);
        });
        for (const AxisValue& v : values)
            add("MATRIX2", [&](pd::Table& t) {
                t.FieldByName("CODE").SetAsString(code);
                t.FieldByName("BASETYPE").SetAsInteger(v.base_type);
                t.FieldByName("COMPCODE").SetAsString(v.code);
            });
    }
    // The department, category, vendor, price and cost set here are what new and moved items take
    // over, so the expected feed lines depend on these values.
    void style(const std::string& code, const std::string& matrix_code, const std::string& desc = "Tee") {
        add("STYLE", [&](pd::Table& t) {
            t.FieldByName("CODE").SetAsString(code);
            t.FieldByName("DESC").SetAsString(desc);
            t.FieldByName("MATRX_CODE").SetAsString(matrix_code);
            t.FieldByName("DEPT").SetAsInteger(4);
            t.FieldByName("CATEGORY").SetAsString("TOPS");
            t.FieldByName("VENDOR").SetAsString("V1");
            t.FieldByName("VENDCODE1").SetAsString("VC-9");
            t.FieldByName("PRICE").SetAsFloat(19.99);
            t.FieldByName("COST").SetAsFloat(8.5);
        });
    }
    // An item of a style with its size (COMPCODE00) and colour (COMPCODE01).
    void item(const std::string& code, const std::string& style_code, const std::string& size,
              const std::string& colour, double on_hand = 0, double price = 0) {
        add("PLU", [&](pd::Table& t) {
            t.FieldByName("CODE").SetAsString(code);
            t.FieldByName("DESC").SetAsString("Item " + code);
            t.FieldByName("STYLE_").SetAsString(style_code);
            t.FieldByName("COMPCODE00").SetAsString(size);
            t.FieldByName("COMPCODE01").SetAsString(colour);
            t.FieldByName("OH_QTY").SetAsFloat(on_hand);
            t.FieldByName("PRICE").SetAsFloat(price);
        });
    }
    // Stock of one item in one store. An item without such a row counts as having 0 there.
    void store_row(const std::string& code, int store, double on_hand) {
        add("PLUSTORE", [&](pd::Table& t) {
            t.FieldByName("CODE").SetAsString(code);
            t.FieldByName("STORE_").SetAsInteger(store);
            t.FieldByName("OH_QTY").SetAsFloat(on_hand);
        });
    }
    // Writes just these switches. The terminal directory that SetUp stored stays in the file, so
    // the feed still has a place to go.
    void settings(bool updateho_plu, std::array<int, 3> append = {0, 0, 0}) {
        shared::TStoreTag store(data, "STORETAG.DAT");
        store.writeupdateho_plu(updateho_plu);
        store.writeappend_X_AXIS_DESC(append[0]);
        store.writeappend_Y_AXIS_DESC(append[1]);
        store.writeappend_Z_AXIS_DESC(append[2]);
        ASSERT_TRUE(store.Post());
    }
    // The order matters: activation fills the store chooser, the style is then found, and the
    // change of page builds the grid for that style. If its matrix is missing, the window is back
    // on the detail page when this returns.
    bo::TFrmSTYLEman& analysis(const std::string& style_code) {
        bo::TFrmSTYLEman& w = open();
        w.FormActivate();
        EXPECT_TRUE(find_style(style_code));
        w.PageControl1->setCurrentWidget(w.TabSheetAnalysis);
        return w;
    }
    // Moves the grid's cursor to the row of an X code and leaves it there, so cell() reads from
    // that row afterwards.
    bool row(const std::string& x) {
        pd::DataSet& grid = *window->TextDataSet1;
        for (grid.First(); !grid.Eof(); grid.Next())
            if (grid.FieldByName("COMPCODE").AsString() == x) return true;
        return false;
    }
    // Cell fields are numbered from 1, as in COMPCODE01; number 00 is the column with the row's
    // caption.
    pd::Field& cell(int n) { return window->TextDataSet1->FieldByName(platform::format_c("COMPCODE%02d", n)); }
    // Types the text into the cell as the grid does.
    void type(const std::string& x, int n, const std::string& text) {
        // The work of the window, such as creating, pricing or deleting an item, starts from the
        // text given to the cell. Any answer to a box therefore has to be queued before this call.
        ASSERT_TRUE(row(x)) << x;
        window->TextDataSet1->Edit();
        cell(n).SetText(text);
        window->TextDataSet1->Post();
    }
    // The cell's value is the item code, while its display text is the figure of the chosen
    // display type. This reads the first and shown() the second, so one cell can give "A1" and
    // "12.50".
    std::string code_in(const std::string& x, int n) { return row(x) ? cell(n).AsString() : "(no row)"; }
    std::string shown(const std::string& x, int n) { return row(x) ? cell(n).DisplayText() : "(no row)"; }
    // Chosen by name, so the tests do not depend on the order of the list.
    void display(const char* type) {
        window->ComboBoxP6LDisp->SetItemIndex(window->ComboBoxP6LDisp->IndexOf(type));
    }
    std::string feed() const { return file_text(terminal + "/UPDATES/UPDATES.PLU"); }
    std::string receipts() const { return file_text(data + "/RECEIPTS.DAT"); }
    // The item's field, or "(none)".
    std::string item_field(const std::string& code, const char* name) {
        pd::Table t;
        t.SetDatabaseName(data);
        t.SetTableName("PLU");
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName("CODE").AsString() == code) return t.FieldByName(name).AsString();
        return "(none)";
    }
    // The cell field of the Y code.
    int column_of(const std::string& y) {
        // Finds the column by its label, so a test need not know in which order the Y values were
        // placed. 0 means that no column has this label.
        for (int n = 1; n <= bo::kStyleGridCells; ++n)
            if (cell(n).DisplayLabel() == y) return n;
        return 0;
    }
    void w_edit() { window->TextDataSet1->Edit(); }
    // Empties the cell by Clear and not by typed text as type() does. The tests that use it queue
    // no answer, since it is typed blank text that asks about deleting the item.
    void w_clear(int n) {
        window->TextDataSet1->Edit();
        cell(n).Clear();
        window->TextDataSet1->Post();
    }
    // The comparison counts as 1 or 0, so the sum is the number of this item's store rows.
    int store_rows(const std::string& code) {
        pd::Table t;
        t.SetDatabaseName(data);
        t.SetTableName("PLUSTORE");
        t.Open();
        int n = 0;
        for (t.First(); !t.Eof(); t.Next())
            n += t.FieldByName("CODE").AsString() == code;
        return n;
    }
};

TEST_F(StyleAnalysisTest, AnEmptyCellProposesTheCodeAndCreatesTheItemWithItsStoreRowsAndFeedLine) {
    // The lengths 4, 2 and 2 form the proposed code: style 123 is filled up to 0123, size 9 to 09,
    // and RED is cut to RE, which together give 012309RE.
    matrix("M2", {4, 2, 2, 0}, "SC0", {{100, "9"}, {200, "RED"}});
    style("123", "M2");
    bo::TFrmSTYLEman& w = analysis("123");
    ASSERT_EQ(w.PageControl1->currentWidget(), w.TabSheetAnalysis);
    EXPECT_EQ(w.AxisCounts()[0], 1);
    EXPECT_EQ(w.AxisCounts()[1], 1);
    // The price has to be the display type before typing, so that the 25 becomes the new item's
    // price and not the style's 19.99.
    display("Price");
    ui.expect_input("012309RE");
    type("9", 1, "25");
    const auto inputs = ui.calls_of(pu::CallKind::InputQuery);
    ASSERT_EQ(inputs.size(), 1u) << ui.transcript();
    EXPECT_EQ(inputs[0].caption, "Add Item");
    EXPECT_EQ(inputs[0].text, "Product Code");
    EXPECT_EQ(inputs[0].value, "012309RE");
    EXPECT_EQ(code_in("9", 1), "012309RE");
    EXPECT_EQ(shown("9", 1), "25.00");
    EXPECT_EQ(item_field("012309RE", "STYLE_"), "123");
    EXPECT_EQ(item_field("012309RE", "COMPCODE00"), "9");
    EXPECT_EQ(item_field("012309RE", "COMPCODE01"), "RED");
    EXPECT_EQ(item_field("012309RE", "PLU_NUM"), "012309RE") << "no PLU_NUM counter: the code";
    // Two stores are set up, so the new item gets two store rows.
    EXPECT_EQ(store_rows("012309RE"), 2);
    // Store mode without updateho_plu: the terminals' feed still learns of the new item.
    EXPECT_EQ(feed(), "183" + kLineSep + "2" + kLineSep + "012309RE" + kLineSep + "2012309RE" + kLineSep + "44" + kLineSep + "525" +
                          kLineSep + "68.5" + kLineSep + "E0" + kLineSep + "N0" + kLineSep + "nTOPS" + kLineSep + "o0" + kLineSep + "pV1" +
                          kLineSep + "t0:9" + kLineSep + "t1:RED" + kLineSep + "t123" + kLineSep + "3Tee\r\n");
    EXPECT_EQ(receipts(), "");
    // A typed code of 20 characters is cut to 16.
    ASSERT_TRUE(row("9"));
    w.TextDataSet1->Edit();
    cell(1).Clear();
    w.TextDataSet1->Post();
    // Twenty characters are typed and the first sixteen, up to P, become the code of both the cell
    // and the item.
    ui.expect_input("ABCDEFGHIJKLMNOPQRST");
    type("9", 1, "1");
    EXPECT_EQ(code_in("9", 1), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(item_field("ABCDEFGHIJKLMNOP", "STYLE_"), "123");
}

TEST_F(StyleAnalysisTest, TheDescriptionTakesTheAxisSuffixesByTheStoreSwitches) {
    settings(true, {1, 2, 0});
    matrix("M2", {0, 0, 0, 0}, "SC0", {{100, "M"}, {200, "BLU"}, {200, "GRN"}});
    style("S7", "M2", "CLASSIC OXFORD SHIRT LONG SLEEVE");
    // Unlike in the test before, a PLU_NUM counter exists, so the item takes its value and not its
    // own code.
    add("SYSVARS", [](pd::Table& t) {
        t.FieldByName("VARCODE").SetAsString("PLU_NUM");
        t.FieldByName("STRING").SetAsString("P000041");
    });
    analysis("S7");
    ui.expect_input("S7MBLU");
    type("M", 1, "x");
    // The description holds 30 characters. The suffix " M Blue" needs 7, so the style's name is
    // cut to 23, ending in "LO", and the suffix is kept whole.
    EXPECT_EQ(item_field("S7MBLU", "DESC"), "CLASSIC OXFORD SHIRT LO M Blue");
    EXPECT_EQ(item_field("S7MBLU", "PLU_NUM"), "P000041");
    EXPECT_EQ(item_field("S7MBLU", "PRICE"), "19.99") << "a text that is no number only starts the creation";
    // With updateho_plu the same line goes to RECEIPTS.DAT and the feed.
    const std::string r = receipts();
    EXPECT_NE(r.find("183" + kLineSep + "2" + kLineSep + "S7MBLU" + kLineSep), std::string::npos) << r;
    // Creating the item gives one line and not one for each table that is written.
    EXPECT_EQ(std::count(r.begin(), r.end(), '\n'), 1);
    EXPECT_EQ(feed(), r);
    // A price changed in the grid: with updateho_plu the line also carries the department,
    // the components, the style and the description.
    display("Price");
    type("M", column_of("BLU"), "21");
    // This change line has more parts than one without updateho_plu, and their order differs from
    // that of the line for a new item. It is compared as an addition to r, so the first line must
    // also be unchanged.
    const std::string change = "183" + kLineSep + "2" + kLineSep + "S7MBLU" + kLineSep + "521" + kLineSep + "68.5" +
                               kLineSep + "44" + kLineSep + "t0:M" + kLineSep + "t1:BLU" + kLineSep + "tS7" + kLineSep +
                               "3CLASSIC OXFORD SHIRT LO M Blue\r\n";
    EXPECT_EQ(receipts(), r + change);
    EXPECT_EQ(feed(), r + change);
    // Mode 2 for a colour its list lacks appends a lone blank.
    ui.expect_input("S7MGRN");
    type("M", column_of("GRN"), "x");
    // The suffix is " M" and a lone blank, 3 characters, so 27 are left for the name, which now
    // ends in "LONG S". The blank at the end is not part of the text read back.
    EXPECT_EQ(item_field("S7MGRN", "DESC"), "CLASSIC OXFORD SHIRT LONG S M");
}

TEST_F(StyleAnalysisTest, AnItemOfAnotherStyleIsMovedAndAnItemOfThisStyleIsLeftAlone) {
    matrix("M2", {0, 0, 0, 0}, "SC0", {{100, "M"}, {100, "L"}, {200, "RED"}});
    style("S1", "M2");
    // OLD1 starts under S9 with codes this matrix does not know, so all the values checked below
    // must come from the move.
    item("OLD1", "S9", "X", "Y", 0, 3);
    item("MINE", "S1", "L", "RED", 0, 7);
    analysis("S1");
    EXPECT_EQ(code_in("L", 1), "MINE");
    EXPECT_EQ(code_in("M", 1), "");
    ui.expect_input("OLD1");
    // The typed 5 does not become the price. The moved item takes the style's 19.99 and 8.5, and
    // its size and colour come from the cell's row and column.
    type("M", 1, "5");
    EXPECT_EQ(code_in("M", 1), "OLD1");
    EXPECT_EQ(item_field("OLD1", "STYLE_"), "S1");
    EXPECT_EQ(item_field("OLD1", "COMPCODE00"), "M");
    EXPECT_EQ(item_field("OLD1", "COMPCODE01"), "RED");
    EXPECT_EQ(item_field("OLD1", "DEPT"), "4");
    EXPECT_EQ(item_field("OLD1", "CATEGORY"), "TOPS");
    EXPECT_EQ(item_field("OLD1", "VENDOR"), "V1");
    EXPECT_EQ(item_field("OLD1", "VENDCODE1"), "VC-9");
    EXPECT_EQ(item_field("OLD1", "TYPE"), "0");
    EXPECT_EQ(item_field("OLD1", "PRICE"), "19.99");
    EXPECT_EQ(item_field("OLD1", "COST"), "8.5");
    // The price went from 3 to 19.99, so the item counts as changed. The line holds just price and
    // cost, because updateho_plu is off.
    EXPECT_EQ(feed(), "183" + kLineSep + "2" + kLineSep + "OLD1" + kLineSep + "519.99" + kLineSep + "68.5\r\n")
        << "a moved item whose price changed gets the change line";
    // The code of an item of this style changes nothing.
    const std::string before = feed();
    ASSERT_TRUE(row("M"));
    // The cell has to be empty for a typed text to ask for a code again.
    w_clear(1);
    // MINE already belongs to S1 in another cell. It keeps its place and its price, and the cell
    // stays empty.
    ui.expect_input("MINE");
    type("M", 1, "5");
    EXPECT_EQ(code_in("M", 1), "");
    EXPECT_TRUE(ui.calls_of(pu::CallKind::Information).empty()) << "nothing is said";
    EXPECT_EQ(item_field("MINE", "COMPCODE00"), "L");
    EXPECT_EQ(item_field("MINE", "PRICE"), "7");
    EXPECT_EQ(feed(), before);
}

TEST_F(StyleAnalysisTest, AFilledCellTakesThePriceOrCostByTheDisplayTypeAndRefusesWhatIsNoNumber) {
    matrix("M2", {0, 0, 0, 0}, "SC0", {{100, "M"}, {200, "RED"}});
    style("S1", "M2");
    item("A1", "S1", "M", "RED", 0, 3);
    analysis("S1");
    ASSERT_EQ(code_in("M", 1), "A1");
    display("Price");
    type("M", 1, "12.5");
    EXPECT_EQ(item_field("A1", "PRICE"), "12.5");
    EXPECT_EQ(shown("M", 1), "12.50");
    EXPECT_EQ(feed(), "183" + kLineSep + "2" + kLineSep + "A1" + kLineSep + "512.5\r\n");
    // Typing the same price again changes nothing and writes nothing.
    type("M", 1, "12.50");
    EXPECT_EQ(feed(), "183" + kLineSep + "2" + kLineSep + "A1" + kLineSep + "512.5\r\n");
    // A text that is not a number is refused; the item and the cell stay.
    ASSERT_TRUE(row("M"));
    // Done step by step and not through type(), since SetText throws here and the message is
    // compared.
    w_edit();
    try {
        cell(1).SetText("abc");
        ADD_FAILURE() << "abc was taken";
    } catch (const platform::Error& e) {
        EXPECT_STREQ(e.what(), "abc is not a number");
    }
    // The refused text leaves the grid in edit state. Cancel ends that before the next step.
    window->TextDataSet1->Cancel();
    EXPECT_EQ(item_field("A1", "PRICE"), "12.5");
    EXPECT_EQ(code_in("M", 1), "A1");
    display("Cost");
    type("M", 1, "4.25");
    EXPECT_EQ(item_field("A1", "COST"), "4.25");
    EXPECT_EQ(shown("M", 1), "4.25");
    // The stock is just shown in the grid. Typing 99 changes neither price nor cost and writes no
    // line.
    display("OnHand");
    const std::string before = feed();
    type("M", 1, "99");
    EXPECT_EQ(item_field("A1", "PRICE"), "12.5");
    EXPECT_EQ(item_field("A1", "COST"), "4.25");
    EXPECT_EQ(feed(), before);
    EXPECT_EQ(code_in("M", 1), "A1");
}

TEST_F(StyleAnalysisTest, ClearingACellDeletesAnItemWithoutStockAfterAskingAndKeepsOneWithStock) {
    matrix("M2", {0, 0, 0, 0}, "SC0", {{100, "M"}, {100, "L"}, {200, "RED"}});
    style("S1", "M2");
    // On hand is 2 for STOCK and 0.4 for NONE, and the window treats 0.4 as no stock.
    item("STOCK", "S1", "M", "RED", 2);
    item("NONE", "S1", "L", "RED", 0.4);
    store_row("NONE", 1, 0);
    store_row("NONE", 2, 0);
    store_row("OTHER", 1, 5);
    analysis("S1");
    // An item with stock is kept without a question, and its code is back in the cell.
    type("M", 1, "");
    EXPECT_TRUE(ui.calls_of(pu::CallKind::Confirmation).empty());
    EXPECT_EQ(code_in("M", 1), "STOCK");
    EXPECT_EQ(item_field("STOCK", "CODE"), "STOCK");
    ui.expect(ModalResult::Cancel);
    // A single blank counts as empty text too. The answer Cancel keeps the item and both of its
    // store rows.
    type("L", 1, " ");
    EXPECT_EQ(code_in("L", 1), "NONE");
    EXPECT_EQ(store_rows("NONE"), 2);
    const auto asked = ui.calls_of(pu::CallKind::Confirmation);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "Delete Item?\nProduct Code: NONE");
    // With OK the item goes together with its own store rows, while the row of OTHER stays.
    ui.expect(ModalResult::OK);
    type("L", 1, "");
    EXPECT_EQ(code_in("L", 1), "");
    EXPECT_EQ(item_field("NONE", "CODE"), "(none)");
    EXPECT_EQ(store_rows("NONE"), 0);
    EXPECT_EQ(store_rows("OTHER"), 1);
    EXPECT_EQ(feed(), "") << "store mode writes nothing for a deletion";
}

TEST_F(StyleAnalysisTest, CellsShowTheFigureOfTheDisplayTypeForAllStoresOrOne) {
    matrix("M2", {0, 0, 0, 0}, "SC0", {{100, "M"}, {200, "RED"}, {200, "BLU"}});
    style("S1", "M2");
    item("A1", "S1", "M", "RED", 3, 2.5);
    item("B1", "S1", "M", "BLU", 1.5, 4);
    // Just A1 in store 1 has a row, so the figures of B1 for single stores are 0.
    store_row("A1", 1, 2);
    analysis("S1");
    struct Shown {
        const char* type;
        int store; // chooser entry: 0 "All Stores", 1 store 1, 2 store 2
        const char* a1;
        const char* b1;
    };
    // The values are stock times price: 3 times 2.50 is 7.50 for all stores and 2 times 2.50 is
    // 5.00 for store 1, while 1.5 times 4.00 gives 6.00. No item has a cost, so cost and cost
    // value are 0.00. Stock is shown without fixed decimals.
    const Shown cases[] = {{"OnHand", 0, "3", "1.5"},        {"OnHand", 1, "2", "0"},
                           {"Price", 0, "2.50", "4.00"},     {"Cost", 2, "0.00", "0.00"},
                           {"Retail Value", 0, "7.50", "6.00"}, {"Retail Value", 1, "5.00", "0.00"},
                           {"Cost Value", 0, "0.00", "0.00"}};
    for (const Shown& c : cases) {
        display(c.type);
        // Changing the store must refresh the cells just as changing the display type does; the
        // grid is not rebuilt in between.
        window->ComboBoxP6LStr->SetItemIndex(c.store);
        EXPECT_EQ(shown("M", column_of("RED")), c.a1) << c.type << " store entry " << c.store;
        EXPECT_EQ(shown("M", column_of("BLU")), c.b1) << c.type << " store entry " << c.store;
    }
    EXPECT_EQ(window->ComboBoxP6LStr->ShownText(1), "1 - Main");
}

// A matrix's shape and what the grid makes of it.
struct GridShape {
    std::string name;
    std::array<int, 4> lengths; // BASELEN, XCOMPLEN, YCOMPLEN, Z1COMPLEN
    std::vector<AxisValue> values;
    std::size_t columns;      // grid columns
    bool caption_column;      // COMPCODE00 shown
    std::vector<int> counts;  // X, Y, Z1
    int rows;
    int z_entries = 0; // entries of the Z1 chooser
};
// Found through the type of its argument, so a failing case is shown by its name.
void PrintTo(const GridShape& shape, std::ostream* os) {
    *os << shape.name;
}

// One X value and n numbered Y values, Y01, Y02 and so on, which gives a single row with many
// columns.
std::vector<AxisValue> many_y(int n) {
    std::vector<AxisValue> values{{100, "M"}};
    for (int i = 1; i <= n; ++i)
        values.push_back({200, platform::format_c("Y%02d", i)});
    return values;
}

// Uses the analysis fixture, so each shape gets its own matrix, style and grid.
class StyleGridShapeTest : public StyleAnalysisTest, public ::testing::WithParamInterface<GridShape> {};

TEST_P(StyleGridShapeTest, TheGridFollowsTheMatrix) {
    const GridShape& shape = GetParam();
    matrix("M2", shape.lengths, "SC0", shape.values);
    style("S1", "M2");
    // An item of the 26th Y value, when there is one, is not shown.
    item("Y26", "S1", "M", "Y26");
    item("Y25", "S1", "M", "Y25");
    bo::TFrmSTYLEman& w = analysis("S1");
    EXPECT_EQ(w.DBGrid3->Columns().size(), shape.columns);
    EXPECT_EQ(!w.DBGrid3->Columns().empty() && w.DBGrid3->Columns()[0].field_name == "COMPCODE00",
              shape.caption_column);
    // The axis counts are compared in the order X, Y, Z1.
    for (std::size_t i = 0; i < shape.counts.size(); ++i)
        EXPECT_EQ(w.AxisCounts()[i], shape.counts[i]) << "axis " << i;
    // The grid has one row for each X value, whatever the number of Y values.
    EXPECT_EQ(w.TextDataSet1->RecordCount(), shape.rows);
    // The Z1 panel depends on the length given in the matrix and not on the number of Z1 values.
    EXPECT_EQ(w.PanelZ1->isVisibleTo(&w), shape.lengths[3] > 0);
    EXPECT_EQ(w.ComboBoxP6LZ1->ItemCount(), shape.z_entries);
    if (shape.z_entries > 0) {
        EXPECT_EQ(w.ComboBoxP6LZ1->ItemIndex(), 0);
    }
    if (shape.counts[1] == 26) {
        ASSERT_TRUE(row("M"));
        EXPECT_EQ(cell(25).AsString(), "Y25");
        for (int n = 1; n <= 25; ++n)
            EXPECT_NE(cell(n).AsString(), "Y26");
    }
}

// The columns are the caption column, if X has a length, plus one for each Y value. Without Y
// values there is still one untitled column, and 26 values give 25 columns. In the last case the
// Z1 count is 3, for A, B and A again, but the chooser has 2 entries because the repeated A is
// listed once.
INSTANTIATE_TEST_SUITE_P(
    Shapes, StyleGridShapeTest,
    ::testing::Values(
        GridShape{"CaptionColumnWithXLength", {0, 2, 2, 0}, {{100, "M"}, {100, "L"}, {200, "RED"}}, 2, true, {2, 1, 0}, 2},
        GridShape{"NoCaptionColumnWithoutXLength", {0, 0, 2, 0}, {{100, "M"}, {100, "L"}, {200, "RED"}}, 1, false, {2, 1, 0}, 2},
        GridShape{"OneUntitledColumnWithoutY", {0, 2, 0, 0}, {{100, "M"}, {0, "L"}}, 2, true, {2, 0, 0}, 2},
        GridShape{"TheTwentySixthYValueGetsNoColumn", {0, 0, 2, 0}, many_y(26), 25, false, {1, 25, 0}, 1},
        GridShape{"ZValuesFillTheChooserOtherKindsAreIgnored", {0, 2, 2, 1},
                  {{100, "M"}, {200, "RED"}, {300, "A"}, {2, "B"}, {301, "A"}, {500, "Q"}}, 2, true, {1, 1, 3}, 1, 2}),
    [](const ::testing::TestParamInfo<GridShape>& info) { return info.param.name; });

TEST_F(StyleAnalysisTest, AStyleWithoutItsMatrixGoesBackToTheDetailPage) {
    style("S1", "NOPE");
    bo::TFrmSTYLEman& w = analysis("S1");
    // analysis() has switched to the analysis page, so being on the detail page means that the
    // window itself went back.
    EXPECT_EQ(w.PageControl1->currentWidget(), w.TabSheetDetail);
}

TEST_F(StyleAnalysisTest, HeadOfficeModeMarksNewChangedAndDeletedItemsAndAddsTheirZoneRows) {
    setup.SysHeadOffice = true;
    // One territory is set up, so each new item gets one PLUZONE row, which goes again when the
    // item is deleted.
    add("TERRITRY", [](pd::Table& t) {
        t.FieldByName("COMPCODE").SetAsString("Z1");
        t.FieldByName("NAME").SetAsString("East");
    });
    matrix("M2", {0, 0, 0, 0}, "SC0", {{100, "M"}, {200, "RED"}});
    style("S1", "M2");
    analysis("S1");
    display("Price");
    ui.expect_input("S1MRED");
    // The item passes through three changes here: created, given a new price and deleted. They
    // share a single history row, whose mark goes from a star to a tilde.
    type("M", 1, "5");
    EXPECT_EQ(count_rows("PLUZONE"), 1);
    EXPECT_EQ(history_rows(), (std::vector<std::string>{"183,1|S1MRED|*"}));
    type("M", 1, "6");
    // The new item has no stock, so clearing its cell asks before deleting.
    ui.expect(ModalResult::OK);
    type("M", 1, "");
    EXPECT_EQ(count_rows("PLUZONE"), 0);
    EXPECT_EQ(item_field("S1MRED", "CODE"), "(none)");
    const std::vector<std::string> rows = history_rows();
    ASSERT_EQ(rows.size(), 1u) << "one row per item, marked again";
    EXPECT_EQ(rows[0], "183,1|S1MRED|~");
    EXPECT_EQ(feed(), "");
}

TEST_F(StyleAnalysisTest, AnErrorWhileCreatingCancelsTheNewItemAndSaysWhy) {
    matrix("M2", {0, 0, 0, 0}, "SC0", {{100, "M"}, {200, "RED"}});
    style("S1", "M2");
    bo::TFrmSTYLEman& w = analysis("S1");
    display("Price");
    ui.expect_input("S1MRED");
    // Twelve digits before the point are more than the item table's price field can hold, so the
    // failure comes after the append of the item has begun.
    type("M", 1, "123456789012");
    const auto errors = ui.calls_of(pu::CallKind::Error);
    ASSERT_EQ(errors.size(), 1u) << ui.transcript();
    EXPECT_FALSE(errors[0].text.empty());
    // An append left open would keep the half-filled item waiting in the table, where a later post
    // could store it.
    EXPECT_EQ(w.TablePlu->State(), pd::DataSetState::Browse) << "the pending append is cancelled";
    EXPECT_EQ(item_field("S1MRED", "CODE"), "(none)");
    // The cell is empty again, so the same place can be tried once more.
    EXPECT_EQ(code_in("M", 1), "");
    EXPECT_EQ(feed(), "");
}

} // namespace
