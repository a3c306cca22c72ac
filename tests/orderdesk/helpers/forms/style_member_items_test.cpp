// Tests of the style member items over real tables in a temporary store: the composed item
// code and components, the description and number of a new member, its rows, the take-over of
// another style's item, and the update line 183/2 in the terminals' feeds and RECEIPTS.DAT,
// with a feed held by another program, pending lines and missing folders.
#include "orderdesk/helpers/forms/style_member_items.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/data/dataset.h"
#include "platform/fs/files.h"
#include "platform/ui/record_lock_window.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/tables/group_fields.h"
#include "shared/tables/history_fields.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/record_lock_wait.h"
#include "table_classes_fixture.h"

namespace orderdesk::style_member_test {
namespace {

namespace ui = platform::ui;
using testsupport::make_dirs;
using Row = std::map<std::string, std::string>;

// One byte, 0xBA, stands between the fields of an update line. The same character in UTF-8 is the
// pair C2 BA, which the separator test puts into a description.
const std::string kSep = "\xBA";
// Composed from the default rows by padding each part to its length in MATRIX: AB to 4 gives 00AB,
// S to 2 gives 0S, RED to 3 gives RED, nine characters in all.
const std::string kCode = "00AB0SRED";

// Puts the separator before a field only when the line already holds text, so the first field must
// not be empty; the callers here begin with 183. The closing CR LF belongs to the line, so the
// feed comparisons check the line end too.
std::string line_of(const std::vector<std::string>& fields) {
    std::string line;
    for (const std::string& f : fields)
        line += (line.empty() ? "" : kSep) + f;
    return line + "\r\n";
}

// The line of the new member of the standard world (style AB, colour RED of size S).
const std::string kMemberLine = line_of({"183", "2", kCode, "2" + kCode, "412", "519.99", "68.50", "E0", "N0",
                                         "n7", "o0", "pV1", "t0:S", "t1:RED", "tAB", "3Tee"});

// Fixture with real tables and a store record in a temporary directory. A test first changes rows,
// settings or the members style_code and plu_index, then calls unit(), which opens the tables,
// stands on the records and reads the settings once. A change made after that call is seen by the
// accessors only after another CODE_Exists. Results are read back through rows() and the feed
// files, and the dialogs through the scripted UI.
class StyleMemberItemsTest : public bo_test::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        // SYSVARS is left out on purpose of these defaults: without the counter table a new
        // member's number is its item code, as kMemberLine expects. The counter tests add the
        // table themselves.
        make_tables({"PLU", "PLUSTORE", "PLUZONE", "STYLE", "MATRIX"});
        // These values come back in kMemberLine behind a one-character tag: DEPT 12 as 412, PRICE
        // as 519.99, COST as 68.50, CATEGORY as n7, VENDOR as pV1. FREIGHT reaches the item row
        // but has no field in the line.
        add("STYLE.DBF", {{"CODE", "AB"},
                          {"DESC", "Tee"},
                          {"MATRX_CODE", "M1"},
                          {"DEPT", "12"},
                          {"PRICE", "19.99"},
                          {"COST", "8.50"},
                          {"CATEGORY", "7"},
                          {"VENDOR", "V1"},
                          {"FREIGHT", "1.25"}});
        // The three lengths are the padding widths of the style, X and Y parts. Z3COMPDESC holds
        // the kind letters of the axes, one each for X, Y and Z1: size, colour and width here.
        add("MATRIX.DBF", {{"CODE", "M1"},
                           {"DESC", "Shirts"},
                           {"BASELEN", "4"},
                           {"XCOMPLEN", "2"},
                           {"YCOMPLEN", "3"},
                           {"Z3COMPDESC", "SCW"}});
        make_dirs(terminal(1)); // terminal 2's directory does not exist yet
        store_settings(false, 0);
    }

    // Writes the store record that unit() loads, so a test that needs other settings must call
    // this before its first unit(). The two terminals are stored through different writers, the
    // second at index 0 of the further list.
    void store_settings(bool updateho_plu, int x_switch) {
        shared::TStoreTag store(dir.path(), "STORETAG.DAT");
        store.writeTerminalDirs(1, terminal(1));
        store.writeTerminalDirsMore(0, terminal(2));
        store.writeupdateho_plu(updateho_plu);
        store.writeappend_X_AXIS_DESC(x_switch);
        ASSERT_TRUE(store.Post());
    }

    std::string terminal(int n) const { return dir.file("term" + std::to_string(n)); }
    std::string feed(int n) const { return terminal(n) + "/UPDATES/UPDATES.PLU"; }
    // A missing file and an empty one both give an empty string, so a comparison with "" says that
    // no line was written, not that no file exists.
    std::string read_or_empty(const std::string& path) const {
        return platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string();
    }

    void add(const std::string& table, const Row& row) { add_row(table, row); }
    // Edits the first row with the given CODE through a table object of its own, walking the rows
    // without setting an index. An accessor that already stands on that row must look it up again
    // to see the new values.
    void change(const std::string& table, const std::string& code, const Row& row) {
        bo::TOrvantaTable t(setup, clock);
        t.SetTableName(table);
        t.Open();
        for (t.First(); !t.Eof(); t.Next()) {
            if (t.FieldByName("CODE").AsString() != code) continue;
            t.Edit();
            for (const auto& [name, value] : row)
                t.FieldByName(name).SetAsString(value);
            t.Post();
            return;
        }
        // A mistyped code must fail here, or the test would go on with the unchanged row.
        FAIL() << code << " not in " << table;
    }
    // Opens the table afresh, so it sees what was posted and not the record an accessor is
    // holding. Values are compared as AsString gives them: a cost of 8.50 reads as 8.5 and a
    // boolean as False.
    std::vector<Row> rows(const std::string& table, const std::vector<std::string>& fields) {
        bo::TOrvantaTable t(setup, clock);
        t.SetTableName(table);
        t.Open();
        std::vector<Row> out;
        for (t.First(); !t.Eof(); t.Next()) {
            Row r;
            for (const std::string& f : fields)
                r[f] = t.FieldByName(f).AsString();
            out.push_back(r);
        }
        return out;
    }

    // The form's side: its tables and accessors, standing on style AB and its matrix, stores
    // 1 and 2, zones Z1 and Z2, an X and a Y axis, and the store record's settings.
    StyleMemberItems& unit() {
        // Built on the first call and returned as it is afterwards, so repeated calls keep the
        // counts and switches a test has set.
        if (unit_) return *unit_;
        // The vector owns the tables through pointers, so the raw pointers handed to the accessors
        // stay valid while further tables are added.
        auto open = [this](const char* name, const char* index) {
            auto t = std::make_unique<bo::TOrvantaTable>(setup, clock);
            t->SetTableName(name);
            // An empty name leaves the table without an index, which the failure test needs for
            // its rebuilt item table.
            if (*index) t->SetIndexName(index);
            t->Open();
            tables_.push_back(std::move(t));
            return tables_.back().get();
        };
        bo::TOrvantaTable* style = open("STYLE.DBF", "CODE");
        bo::TOrvantaTable* matrix = open("MATRIX.DBF", "CODE");
        bo::TOrvantaTable* plu = open("PLU.DBF", plu_index);
        bo::TOrvantaTable* stores = open("PLUSTORE.DBF", "CODE");
        bo::TOrvantaTable* zones = open("PLUZONE.DBF", "CODE");
        style_ = std::make_unique<bo::TStyle_Tablefields>(style, style, &wait);
        matrix_ = std::make_unique<bo::TMatrix_Tablefields>(matrix, matrix, &wait);
        items_ = std::make_unique<bo::TPLU_Tablefields>(plu, plu, &wait);
        stores_ = std::make_unique<bo::TPLUStoreTablefields>(stores, stores, &wait);
        zones_ = std::make_unique<bo::TPLUZONETablefields>(zones, zones, &wait);
        // Two stores in the list are the reason why a new member gets two PLUSTORE rows.
        stores_->StoreList.emplace_back("1", bo::TNumberedName("Main", 1));
        stores_->StoreList.emplace_back("2", bo::TNumberedName("East", 2));
        zones_->ZoneList.emplace_back("Z1", bo::TNumberedName("North"));
        zones_->ZoneList.emplace_back("Z2", bo::TNumberedName("South"));
        items_->PluStoreFields = stores_.get();
        // Zone rows depend on this link, so SysHeadOffice must be set before the first unit()
        // call.
        if (setup.SysHeadOffice) items_->PluZoneFields = zones_.get();
        // The lookup also moves the accessor to the record, which the unit then reads. EXPECT is
        // used because an ASSERT cannot return from a function with a result.
        EXPECT_TRUE(style_->CODE_Exists(style_code));
        EXPECT_TRUE(matrix_->CODE_Exists("M1"));
        unit_ = std::make_unique<StyleMemberItems>(context, *style_, *matrix_, *items_);
        unit_->LoadStoreSettings(shared::TStoreTag(dir.path(), "STORETAG.DAT"));
        // Counts for X, Y and the three Z axes. An axis with a count of 0 adds nothing to the item
        // code, even if the cell has a selection for it.
        unit_->ComponentCounts = {3, 4, 0, 0, 0};
        // Two codes share one description, so a suffix taken from the code (RD) can be told from
        // one taken from the description (Red).
        unit_->ColourList = {{"RED", "Red"}, {"RD", "Red"}};
        unit_->SizeList = {{"S", "Small"}};
        return *unit_;
    }

    std::vector<std::string> texts(ui::CallKind kind) const {
        std::vector<std::string> out;
        for (const auto& call : scripted.calls_of(kind))
            out.push_back(call.text);
        return out;
    }

    // The selections in axis order: X, Y, then the three Z axes, which are empty here.
    const StyleMemberCell cell{"S", "RED", "", "", ""};
    const char* plu_index = "CODE";
    std::string style_code = "AB";
    // Members are built in the order they are declared, so the scripted UI and the lock wait must
    // come before the scope and the context that are given them.
    ui::ScriptedUi scripted;
    ui::ScopedUi scoped{scripted};
    platform::ui::RecordLockNotice notice;
    bo::RecordLockWait wait{clock, [](int) {}, notice};
    StyleMemberContext context{setup, clock, scripted, &wait};
    // Destruction runs backwards: the unit goes first, then the accessors, then the tables they
    // work on. Keep this order when adding members.
    std::vector<std::unique_ptr<bo::TOrvantaTable>> tables_;
    std::unique_ptr<bo::TStyle_Tablefields> style_;
    std::unique_ptr<bo::TMatrix_Tablefields> matrix_;
    std::unique_ptr<bo::TPLU_Tablefields> items_;
    std::unique_ptr<bo::TPLUStoreTablefields> stores_;
    std::unique_ptr<bo::TPLUZONETablefields> zones_;
    std::unique_ptr<StyleMemberItems> unit_;
};

// ---- composing ----

TEST(StyleMemberPadCode, KeepsTheFirstNCharactersPaddedWithZerosOnTheLeft) {
    // A short code is filled on the left, a long one loses its end: ABCDE at width 3 gives ABC.
    // Width 0 gives an empty string, so an axis length of 0 in the matrix, which means no padding,
    // cannot be passed through here as a width.
    EXPECT_EQ(StyleMemberItems::PadCode("AB", 4), "00AB");
    EXPECT_EQ(StyleMemberItems::PadCode("ABCDE", 3), "ABC");
    EXPECT_EQ(StyleMemberItems::PadCode("", 2), "00");
    EXPECT_EQ(StyleMemberItems::PadCode("AB", 0), "");
}

// One row of the composing test. The matrix entries are only the columns that differ from the
// default M1 row; an empty map leaves that row alone.
struct CodeCase {
    const char* name;
    const char* style; // the style the form stands on, a copy of AB under that code
    Row matrix;
    std::array<int, 5> counts;
    StyleMemberCell cell;
    const char* code;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CodeCase; failures then show the case name instead of the raw bytes.
void PrintTo(const CodeCase& c, std::ostream* os) {
    *os << c.name;
}

class StyleMemberCodeTest : public StyleMemberItemsTest, public ::testing::WithParamInterface<CodeCase> {};

// In CutToSixteen the parts are STYLE12345, ABCDE and 00RED, 20 characters, so only the first 0 of
// the Y part survives the cut at 16. In the last case L is padded to 0L, Q is dropped because its
// axis has a count of 0, and the third Z axis adds no zeros because nothing is selected on it.
const CodeCase kCodeCases[] = {
    {"PaddedParts", "AB", {}, {3, 4, 0, 0, 0}, {"S", "RED", "", "", ""}, "00AB0SRED"},
    {"UnpaddedWithoutLengths",
     "AB",
     {{"BASELEN", "0"}, {"XCOMPLEN", "0"}, {"YCOMPLEN", "0"}},
     {3, 4, 0, 0, 0},
     {"S", "RED", "", "", ""},
     "ABSRED"},
    {"CutToSixteen",
     "STYLE12345",
     {{"BASELEN", "0"}, {"XCOMPLEN", "5"}, {"YCOMPLEN", "5"}},
     {3, 4, 0, 0, 0},
     {"ABCDE", "RED", "", "", ""},
     "STYLE12345ABCDE0"},
    {"AxesWithoutComponentsAddNothing", "AB", {}, {0, 4, 0, 0, 0}, {"S", "RED", "L", "", ""}, "00ABRED"},
    {"ZPartsOnlyWithASelection",
     "AB",
     {{"Z1COMPLEN", "2"}, {"Z3COMPLEN", "3"}},
     {3, 4, 2, 0, 1},
     {"S", "RED", "L", "Q", ""},
     "00AB0SRED0L"},
};

// The rows are changed before unit() stands on them, while the counts are set after it, because
// unit() fills in its own.
TEST_P(StyleMemberCodeTest, ComposesTheStyleAndTheCellsComponents) {
    const CodeCase& c = GetParam();
    if (!c.matrix.empty()) change("MATRIX.DBF", "M1", c.matrix);
    if (std::string(c.style) != "AB") add("STYLE.DBF", {{"CODE", c.style}, {"MATRX_CODE", "M1"}});
    style_code = c.style;
    StyleMemberItems& u = unit();
    u.ComponentCounts = c.counts;
    EXPECT_EQ(u.ItemCode(c.cell), c.code);
}

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Codes, StyleMemberCodeTest, ::testing::ValuesIn(kCodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The kinds are listed as size, colour, width. With X = S, Y = RED and Z1 = L, the letters CCS
// give size L from Z1 and colour S from X, and RED is lost because X goes before Y.
TEST_F(StyleMemberItemsTest, KindLettersAssignXOverYOverZ1AndNothingWithoutThreeLetters) {
    struct Case {
        const char* letters;
        StyleMemberKinds kinds;
    };
    const Case cases[] = {
        {"SCW", {"S", "RED", "L"}}, // size X, colour Y, width Z1
        {"CCS", {"L", "S", ""}},    // X and Y both colour: X wins
        {"SXW", {"S", "", "L"}},    // Y names no kind
        {"SC", {"", "", ""}},       // too short
    };
    StyleMemberItems& u = unit();
    for (const Case& c : cases) {
        change("MATRIX.DBF", "M1", {{"Z3COMPDESC", c.letters}});
        // The new letters were posted through another table object; without this lookup the unit
        // would still work with the previous letters.
        matrix_->CODE_Exists("M1");
        EXPECT_EQ(u.ComponentKinds({"S", "RED", "L", "", ""}), c.kinds) << c.letters;
    }
}

// The description has 30 characters, and the style's text gives way to the suffixes, never the
// other way round. Switch 1 appends the component's code, switch 2 its description.
TEST_F(StyleMemberItemsTest, TheDescriptionLeavesRoomForTheAxisSuffixes) {
    const std::string thirty = "Classic Cotton Crew Neck Tee 2";
    ASSERT_EQ(thirty.size(), 30u);
    change("STYLE.DBF", "AB", {{"DESC", thirty}});
    // With CSW the X axis is the colour and the Y axis the size, so RD is looked up among the
    // colours.
    change("MATRIX.DBF", "M1", {{"Z3COMPDESC", "CSW"}});
    StyleMemberItems& u = unit();
    const StyleMemberCell rd{"RD", "M", "", "", ""};
    EXPECT_EQ(u.MemberDescription(rd), thirty); // all switches 0
    // The suffix " Red" takes 4 characters, which leaves 26 for the style's text.
    u.XAxisDesc = 2;
    EXPECT_EQ(u.MemberDescription(rd), thirty.substr(0, 26) + " Red");
    // The suffixes " RD" and " M" take 3 + 2 characters, which leaves 25.
    u.XAxisDesc = 1;
    u.YAxisDesc = 1;
    EXPECT_EQ(u.MemberDescription(rd), thirty.substr(0, 25) + " RD M");
    // Without a description of its own the style lends the matrix's.
    change("STYLE.DBF", "AB", {{"DESC", ""}});
    // Loads the emptied description into the accessor. The result, Shirts RD M, has 11 characters,
    // so nothing is cut.
    style_->CODE_Exists("AB");
    EXPECT_EQ(u.MemberDescription(rd), "Shirts RD M");
}

// ---- new members ----

TEST_F(StyleMemberItemsTest, ANewMemberIsCreatedFromTheStyleAndAnnouncedToEveryTerminal) {
    // No switch, counter or existing item comes into play here, so this is the plain path: item
    // row, store rows, then one line per terminal.
    const std::optional<std::string> code = unit().CreateMemberItem(cell);
    ASSERT_EQ(code, kCode) << scripted.transcript();
    // A successful creation is silent: no box of any kind is shown.
    EXPECT_TRUE(scripted.calls().empty()) << scripted.transcript();
    const auto items = rows("PLU.DBF", {"CODE", "PLU_NUM", "DESC", "STYLE_", "COMPCODE00", "COMPCODE01",
                                        "COMPCODE02", "DEPT", "CATEGORY", "VENDOR", "PRICE", "COST",
                                        "FREIGHT", "TYPE", "ENFORCED", "UPDATE"});
    ASSERT_EQ(items.size(), 1u);
    const Row& item = items[0];
    EXPECT_EQ(item.at("PLU_NUM"), kCode); // no counter table
    EXPECT_EQ(item.at("DESC"), "Tee");
    EXPECT_EQ(item.at("STYLE_"), "AB");
    EXPECT_EQ(item.at("COMPCODE00"), "S");
    EXPECT_EQ(item.at("COMPCODE01"), "RED");
    EXPECT_EQ(item.at("COMPCODE02"), "");
    EXPECT_EQ(item.at("DEPT"), "12");
    EXPECT_EQ(item.at("VENDOR"), "V1");
    EXPECT_EQ(item.at("FREIGHT"), "1.25"); // a column shared with the style
    EXPECT_EQ(item.at("TYPE"), "0");
    EXPECT_EQ(item.at("ENFORCED"), "False");
    EXPECT_EQ(rows("PLUSTORE.DBF", {"STORE_", "CODE"}),
              (std::vector<Row>{{{"STORE_", "1"}, {"CODE", kCode}}, {{"STORE_", "2"}, {"CODE", kCode}}}));
    // Zone rows belong to head office mode only.
    EXPECT_TRUE(rows("PLUZONE.DBF", {"CODE"}).empty());
    EXPECT_EQ(read_or_empty(feed(1)), kMemberLine);
    // The missing terminal directory is made with its UPDATES folder.
    EXPECT_EQ(read_or_empty(feed(2)), kMemberLine);
    // The store record has updateho_plu off, so nothing is forwarded.
    EXPECT_FALSE(platform::fs::file_exists(dir.file("RECEIPTS.DAT")));
}

// Columns without a value are left out of the line, but the flags E, N and o are written as 0 or
// 1, so DISCABLE 2 becomes E1. Prices get two decimals (5 becomes F5.00), while the reorder level
// drops its end zeros (2.504 becomes q2.5). DESC comes last although its tag is 3.
TEST_F(StyleMemberItemsTest, EachColumnOfTheLineIsWrittenInItsFormInTheTablesOrder) {
    change("STYLE.DBF", "AB",
           {{"TAGALONG", "T1"},
            {"DISCABLE", "2"},
            {"A_PRICE", "5"},
            {"B_PRICE", "0.004"}, // 0.00 once formatted: left out
            {"NON_DISC", "True"},
            {"TAX_CODE", "3"},
            {"NOREMOTE", "True"},
            {"REORD_LVL", "2.504"},
            {"REORD_QTY", "10"},
            {"FAMILY", "F1"},
            {"SUB_DEPT", "4"}});
    ASSERT_EQ(unit().CreateMemberItem(cell), kCode) << scripted.transcript();
    EXPECT_EQ(read_or_empty(feed(1)),
              line_of({"183", "2",     kCode,  "2" + kCode, "412", "519.99", "68.50", "7T1",
                       "E1",  "F5.00", "N1",   "a3",        "n7",  "o1",     "pV1",   "q2.5",
                       "r10", "sF1",   "t0:S", "t1:RED",    "tAB", "u4",     "3Tee"}));
}

TEST_F(StyleMemberItemsTest, ForwardedToHeadOfficeRECEIPTSGetsTheSameLine) {
    store_settings(true, 0);
    ASSERT_EQ(unit().CreateMemberItem(cell), kCode) << scripted.transcript();
    EXPECT_EQ(read_or_empty(dir.file("RECEIPTS.DAT")), kMemberLine);
    EXPECT_EQ(read_or_empty(feed(1)), kMemberLine);
}

// Forwarding is switched on as well, so the missing RECEIPTS.DAT shows that head office mode wins
// over that switch.
TEST_F(StyleMemberItemsTest, InHeadOfficeModeTheMemberGetsZoneRowsAndNoUpdateLine) {
    setup.SysHeadOffice = true;
    store_settings(true, 0);
    ASSERT_EQ(unit().CreateMemberItem(cell), kCode) << scripted.transcript();
    EXPECT_EQ(rows("PLU.DBF", {"CODE"}).size(), 1u);
    EXPECT_EQ(rows("PLUSTORE.DBF", {"CODE"}).size(), 2u);
    EXPECT_EQ(
        rows("PLUZONE.DBF", {"COMPCODE", "CODE"}),
        (std::vector<Row>{{{"COMPCODE", "Z1"}, {"CODE", kCode}}, {{"COMPCODE", "Z2"}, {"CODE", kCode}}}));
    EXPECT_FALSE(platform::fs::file_exists(dir.file("RECEIPTS.DAT")));
    EXPECT_EQ(read_or_empty(feed(1)), "");
}

// The member takes the stored number and the counter is left one higher with its leading zeros
// kept: 000041 is used, 000042 stays behind.
TEST_F(StyleMemberItemsTest, TheCounterGivesTheNumberAndMovesOn) {
    make_tables({"SYSVARS"});
    add("SYSVARS.DBF", {{"VARCODE", "PLU_NUM"}, {"STRING", "000041"}});
    ASSERT_EQ(unit().CreateMemberItem(cell), kCode) << scripted.transcript();
    EXPECT_EQ(rows("PLU.DBF", {"PLU_NUM"}), (std::vector<Row>{{{"PLU_NUM", "000041"}}}));
    EXPECT_EQ(rows("SYSVARS.DBF", {"VARCODE", "STRING"}),
              (std::vector<Row>{{{"VARCODE", "PLU_NUM"}, {"STRING", "000042"}}}));
    // The number field is its tag 2 followed by the number. The separators on both sides make the
    // search match the whole field.
    EXPECT_NE(read_or_empty(feed(1)).find(kSep + "2000041" + kSep), std::string::npos);
}

// The fallback to the item code must not touch the counters of other kinds, so STYLE stays at
// 000007.
TEST_F(StyleMemberItemsTest, ACounterTableWithoutThePLUNUMRowLeavesTheItemCode) {
    make_tables({"SYSVARS"});
    add("SYSVARS.DBF", {{"VARCODE", "STYLE"}, {"STRING", "000007"}});
    EXPECT_EQ(unit().MemberNumber(kCode), kCode);
    EXPECT_EQ(rows("SYSVARS.DBF", {"STRING"}), (std::vector<Row>{{{"STRING", "000007"}}}));
}

// ---- existing items ----

TEST_F(StyleMemberItemsTest, AnItemOfAnotherStyleIsTakenOverWithoutAnUpdateLine) {
    // The row differs from the style in each column that the take-over sets, and carries a third
    // component, W, that the cell does not have.
    add("PLU.DBF", {{"CODE", kCode},
                    {"PLU_NUM", "777"},
                    {"DESC", "Old shirt"},
                    {"STYLE_", "ZZ"},
                    {"COMPCODE02", "W"},
                    {"DEPT", "1"},
                    {"PRICE", "1.00"},
                    {"COST", "0.50"},
                    {"TYPE", "3"},
                    {"VENDOR", "V9"}});
    ASSERT_EQ(unit().CreateMemberItem(cell), kCode) << scripted.transcript();
    const auto items = rows("PLU.DBF", {"PLU_NUM", "DESC", "STYLE_", "COMPCODE00", "COMPCODE01", "COMPCODE02",
                                        "DEPT", "CATEGORY", "VENDOR", "PRICE", "COST", "TYPE"});
    ASSERT_EQ(items.size(), 1u);
    // The item keeps its own number and description; style, components, department, category,
    // vendor, prices and type come from the new style. The old W is cleared, as it would otherwise
    // describe a component the member lacks.
    EXPECT_EQ(items[0], (Row{{"PLU_NUM", "777"},
                             {"DESC", "Old shirt"},
                             {"STYLE_", "AB"},
                             {"COMPCODE00", "S"},
                             {"COMPCODE01", "RED"},
                             {"COMPCODE02", ""},
                             {"DEPT", "12"},
                             {"CATEGORY", "7"},
                             {"VENDOR", "V1"},
                             {"PRICE", "19.99"},
                             {"COST", "8.5"},
                             {"TYPE", "0"}}));
    // The take-over leaves PLUSTORE alone: the item had no store rows and gets none.
    EXPECT_TRUE(rows("PLUSTORE.DBF", {"CODE"}).empty());
    EXPECT_EQ(read_or_empty(feed(1)), "");
}

TEST_F(StyleMemberItemsTest, ASecondCellComposingTheSameCodeStaysEmptyAndSaysWhy) {
    // AB padded to 12 and S padded to 4 give 0000000000AB000S, exactly 16 characters.
    change("MATRIX.DBF", "M1", {{"BASELEN", "12"}, {"XCOMPLEN", "4"}, {"YCOMPLEN", "4"}});
    StyleMemberItems& u = unit();
    // 12 + 4 characters fill the code before the Y part: both colours compose one code.
    const std::optional<std::string> first = u.CreateMemberItem({"S", "RED", "", "", ""});
    ASSERT_EQ(first, "0000000000AB000S") << scripted.transcript();
    // The existing item already belongs to this style, so it is not taken over: the cell gets no
    // code, and the first colour's row and line stay as they are.
    EXPECT_EQ(u.CreateMemberItem({"S", "BLUE", "", "", ""}), std::nullopt);
    EXPECT_EQ(texts(ui::CallKind::Information),
              (std::vector<std::string>{"Item 0000000000AB000S already belongs to style AB"}));
    EXPECT_EQ(rows("PLU.DBF", {"CODE"}).size(), 1u);
    EXPECT_EQ(read_or_empty(feed(1)),
              line_of({"183", "2", "0000000000AB000S", "20000000000AB000S", "412", "519.99", "68.50", "E0",
                       "N0", "n7", "o0", "pV1", "t0:S", "t1:RED", "tAB", "3Tee"}));
}

// ---- failures ----

TEST_F(StyleMemberItemsTest, AnErrorEndsTheEntryWithABoxAndKeepsTheStoreRows) {
    // Must be set before unit(), as the rebuilt table has no CODE index to select.
    plu_index = ""; // an older item table without its index and without STYLE_
    tables_.clear();
    platform::fs::remove_file(dir.file("PLU.DBF"), platform::fs::OnFailure::Throw);
    platform::fs::remove_file(dir.file("PLU.CDX"), platform::fs::OnFailure::Report);
    // Without STYLE_ the creation fails partway, which leads into the error path on a real table.
    make_table_without("PLU", {"STYLE_"});
    EXPECT_EQ(unit().CreateMemberItem(cell), std::nullopt);
    const auto errors = texts(ui::CallKind::Error);
    ASSERT_EQ(errors.size(), 1u) << scripted.transcript();
    // Only the start of the message is compared; what follows the colon is the text of the error
    // itself.
    EXPECT_EQ(errors[0].rfind("Item " + kCode + " of style AB could not be created: ", 0), 0u) << errors[0];
    EXPECT_TRUE(rows("PLU.DBF", {"CODE"}).empty());
    // The store rows are written before the item and are not taken back when the item fails. The
    // update line comes later still, so no terminal hears of an item that does not exist.
    EXPECT_EQ(rows("PLUSTORE.DBF", {"CODE"}).size(), 2u);
    EXPECT_EQ(read_or_empty(feed(1)), "");
}

TEST_F(StyleMemberItemsTest, AValueHoldingTheSeparatorKeepsTheItemAndNamesTheField) {
    // The UTF-8 form of the separator character. Inside a field it would split the line in the
    // wrong place, so no line is written at all, to any terminal, while the item itself stays.
    change("STYLE.DBF", "AB", {{"DESC", "Tee \xC2\xBA"}});
    ASSERT_EQ(unit().CreateMemberItem(cell), kCode) << scripted.transcript();
    EXPECT_EQ(rows("PLU.DBF", {"CODE"}).size(), 1u);
    const auto warnings = texts(ui::CallKind::Warning);
    ASSERT_EQ(warnings.size(), 1u) << scripted.transcript();
    EXPECT_NE(warnings[0].find("Item " + kCode + " is created"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("'DESC'"), std::string::npos) << warnings[0];
    EXPECT_EQ(read_or_empty(feed(1)), "");
    EXPECT_EQ(read_or_empty(feed(2)), "");
}

TEST_F(StyleMemberItemsTest, ATerminalThatCannotBeWrittenIsNamedAndTheOthersGetTheLine) {
    // A plain file under the directory's name keeps the UPDATES folder from being made. The item
    // is still created and its code returned; the failure only shows as a warning.
    testsupport::write_text_file(terminal(2), "not a directory");
    ASSERT_EQ(unit().CreateMemberItem(cell), kCode);
    EXPECT_EQ(read_or_empty(feed(1)), kMemberLine);
    const auto warnings = texts(ui::CallKind::Warning);
    ASSERT_EQ(warnings.size(), 1u) << scripted.transcript();
    EXPECT_NE(warnings[0].find("term2"), std::string::npos) << warnings[0];
}

// ---- the feeds' protocol ----

TEST_F(StyleMemberItemsTest, AHeldFeedGetsTheLineAfterItsHolderLetsGoBehindItsPendingLines) {
    // The folder is made here because the pending file must lie in it before the unit runs.
    make_dirs(terminal(1) + "/UPDATES");
    const std::string pending = line_of({"183", "1", "OLD", "59.99"});
    testsupport::write_text_file(terminal(1) + "/UPDATES/PENDING.PLU", pending);
    testsupport::ChildProcess holder;
    holder.start(build_paths::feed_holder(), {terminal(1), "PLU"});
    // Waiting for this answer makes sure the other process has the lock before the unit tries to
    // write.
    ASSERT_EQ(holder.read_line(), "LOCKED");
    bool released = false;
    // The pump runs while the unit waits, so the first call is proof of the wait and also ends it.
    // Later calls must do nothing, since the holder answers only once.
    scripted.set_pump([&](int) {
        if (released) return;
        released = true;
        ASSERT_TRUE(holder.write_line("release"));
        // Reading the answer before returning makes sure the lock is gone by the next attempt.
        ASSERT_EQ(holder.read_line(), "RELEASED");
    });
    ASSERT_EQ(unit().CreateMemberItem(cell), kCode) << scripted.transcript();
    EXPECT_TRUE(released) << "the write did not wait for the held feed";
    EXPECT_TRUE(scripted.calls_of(ui::CallKind::Warning).empty()) << scripted.transcript();
    // Older pending lines go in front, so the terminal reads the updates in the order they arose,
    // and the pending file is removed so that they are not delivered twice.
    EXPECT_EQ(read_or_empty(feed(1)), pending + kMemberLine);
    EXPECT_FALSE(platform::fs::file_exists(terminal(1) + "/UPDATES/PENDING.PLU"));
    EXPECT_EQ(read_or_empty(feed(2)), kMemberLine);
}

} // namespace
} // namespace orderdesk::style_member_test
