// The item records of the change feed: the old whole-record forms 181, 182 and 81 on the
// register's item file, and the tagged record 183 (cents and units) on the product table,
// with the register's own relay line read back through a pass.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "feed_records_fixture.h"
#include "other_register.h"
#include "platform/fs/files.h"
#include "register/sale/quick_add.h"

namespace {

using feedfx::Table;

// The item file is made empty, and a test chooses whether item 123 is on it. The order is
// add_item, then open, then apply, so that the row is there before the register opens the file.
// The pass reaches items in two ways, through the record handle for the old records and through
// the product table for the tagged one, and the tests that leave one of them out rely on that
// split.
class FeedItemsTest : public feedfx::FeedRecordsTest {
protected:
    FeedItemsTest() { fx.make_table("PLU"); }

    // Item 123: department 5, type 2, 7 on hand, described "OLD".
    void add_item(const std::string& code = "123") {
        // CODE and PLU_NUM get the same text, as the old records leave them when no separate
        // look-up number is sent.
        fx.add_row(fx.own, "plu.dbf", [&](Table& t) {
            t.FieldByName("CODE").SetAsString(code);
            t.FieldByName("PLU_NUM").SetAsString(code);
            t.FieldByName("DEPT").SetAsString("5");
            // Type 2 and 7 on hand are the values that cases expect to survive, for example when a
            // line carries a type that is not mapped. No price is set, which is why a refused line
            // is expected to leave PRICE at 0.
            t.FieldByName("TYPE").SetAsInteger(2);
            t.FieldByName("OH_QTY").SetAsFloat(7);
            t.FieldByName("DESC").SetAsString("OLD");
        });
    }
    // Sets up both ways to the items. The tests that need one of them missing call open_files or
    // SetTables on their own instead.
    void open() {
        open_files({"PLU"});
        pass.SetTables(&plu, nullptr);
    }
    double item_number(const std::string& code, const std::string& field) {
        // Gives -1 when the item is not on file, so an expected 0 cannot be met by a missing row.
        return number("plu.dbf", "CODE", code, field);
    }
    std::string item_text(const std::string& code, const std::string& field) {
        return text("plu.dbf", "CODE", code, field);
    }

    // Built after the base class, whose fx it needs, and before the constructor body runs, so it
    // is constructed before the PLU table has been made.
    reg::TTablePlu plu{fx.settings};
};

// ---- The old whole-record forms ----

struct OldItemCase {
    // One old record with the item expected after it. The numbers and texts are read by `code`, so
    // they stay empty in the cases where the item is expected to be gone.
    const char* name;
    bool existing;   // item 123 is on file first
    // Affects the code of record 181: "00200" is stored as it stands when this is true, while
    // "00123" finds item 123 when it is false. Record 81 drops the zeros either way, so "000123"
    // gives "123" even with the setting on.
    bool keep_zeros; // "Allow Leading Zeroes On PLU"
    // Amounts are in cents, so "1999" is expected as 19.99. The record has no field for the
    // quantity on hand.
    std::vector<std::string> fields;
    // 1 means that a handler took the line, not that the file changed: deleting an item that is
    // not on file also gives 1.
    int applied;
    const char* code; // the item looked at afterwards ("" none)
    bool present;
    std::vector<std::pair<const char*, double>> numbers;
    std::vector<std::pair<const char*, const char*>> texts;
};

void PrintTo(const OldItemCase& c, std::ostream* os) {
    *os << c.name;
}

class OldItemRecordTest : public FeedItemsTest, public ::testing::WithParamInterface<OldItemCase> {};

// The row, the open file and the zero setting are all in place before the line is applied, since
// the setting decides which code the line is matched to.
TEST_P(OldItemRecordTest, BuildsTheWholeRecord) {
    const OldItemCase& c = GetParam();
    if (c.existing) add_item();
    open();
    pass.set_keep_zeros(c.keep_zeros);
    EXPECT_EQ(apply(c.fields), c.applied);
    // Looks the item up by its expected stored code and not by the code in the line, so a wrong
    // treatment of leading zeros fails here.
    EXPECT_EQ(has_row("plu.dbf", "CODE", c.code), c.present);
    for (const auto& [field, value] : c.numbers)
        EXPECT_NEAR(item_number(c.code, field), value, 0.001) << field;
    for (const auto& [field, value] : c.texts)
        EXPECT_EQ(item_text(c.code, field), value) << field;
}

// In "Item181ReplacesKeepingOnHand" the type "1" is stored as 0, the quantity "2.6" is rounded to
// 3, "25" becomes 0.25, and the 7 on hand stays. Department "0" deletes; a type of "0" does not.
// Type "4" of record 181 is stored as 5, and type "7" of record 182 leaves the old type. In record
// 81 the letter before the price picks the form: "N1999" is 19.99, "S031000" is 3 for 10.00, and
// an unlisted letter such as "Q" gives type 0 and price 0, even over an existing type 2.
INSTANTIATE_TEST_SUITE_P(
    Records, OldItemRecordTest,
    ::testing::Values(OldItemCase{"Item181Department0Deletes",
                                  true,
                                  false,
                                  {"181", "0", "123", "GONE", "", "0", "0", "100", "0", "0", "0", "0"},
                                  1,
                                  "123",
                                  false,
                                  {},
                                  {}},
                      OldItemCase{"Item181Department0OnUnknownItemChangesNothing",
                                  false,
                                  false,
                                  {"181", "0", "123", "GONE", "", "0", "0", "100", "0", "0", "0", "0"},
                                  1,
                                  "123",
                                  false,
                                  {},
                                  {}},
                      OldItemCase{
                          "Item181ReplacesKeepingOnHand",
                          true,
                          false,
                          {"181", "1", "00123", "NEW", "T1", "12", "3", "1999", "500", "2.6", "25", "800"},
                          1,
                          "123",
                          true,
                          {{"OH_QTY", 7},
                           {"TYPE", 0},
                           {"GROUP", 3},
                           {"PRICE", 19.99},
                           {"BASE_PRICE", 5},
                           {"BASE_QTY", 3},
                           {"UNIT_PRICE", 0.25},
                           {"COST", 8}},
                          {{"DEPT", "12"}, {"DESC", "NEW"}, {"PLU_NUM", "123"}, {"TAGALONG", "T1"}}},
                      OldItemCase{"Item181Type4Stores5",
                                  false,
                                  false,
                                  {"181", "4", "200", "NEW", "", "12", "0", "100", "0", "0", "0", "0"},
                                  1,
                                  "200",
                                  true,
                                  {{"TYPE", 5}, {"OH_QTY", 0}, {"PRICE", 1}},
                                  {}},
                      OldItemCase{"Item181KeepsZerosWhenSet",
                                  false,
                                  true,
                                  {"181", "0", "00200", "NEW", "", "12", "0", "100", "0", "0", "0", "0"},
                                  1,
                                  "00200",
                                  true,
                                  {},
                                  {}},
                      OldItemCase{"Item181NonAsciiDescriptionNotApplied",
                                  true,
                                  false,
                                  {"181", "0", "123", "caf\xE9", "", "12", "0", "100", "0", "0", "0", "0"},
                                  0,
                                  "123",
                                  true,
                                  {{"PRICE", 0}},
                                  {{"DESC", "OLD"}}},
                      OldItemCase{"Item182EmptyLookUpStoresTheCode",
                                  false,
                                  false,
                                  {"182", "1", "1", "0300", "", "DESC", "12", "250", "100"},
                                  1,
                                  "300",
                                  true,
                                  {{"TYPE", 0}, {"PRICE", 2.5}, {"COST", 1}},
                                  {{"PLU_NUM", "300"}, {"DEPT", "12"}}},
                      OldItemCase{"Item182LookUpNumber",
                                  false,
                                  false,
                                  {"182", "1", "3", "300", "0077", "DESC", "12", "250", "100"},
                                  1,
                                  "300",
                                  true,
                                  {{"TYPE", 2}},
                                  {{"PLU_NUM", "77"}}},
                      OldItemCase{"Item182Type7LeavesType",
                                  true,
                                  false,
                                  {"182", "1", "7", "123", "", "NEW", "12", "100", "50"},
                                  1,
                                  "123",
                                  true,
                                  {{"TYPE", 2}, {"OH_QTY", 7}, {"PRICE", 1}},
                                  {{"DESC", "NEW"}}},
                      OldItemCase{"Item81NormalPrice",
                                  false,
                                  false,
                                  {"81", "000123", "DESC", "N1999", "12"},
                                  1,
                                  "123",
                                  true,
                                  {{"TYPE", 0}, {"PRICE", 19.99}},
                                  {{"PLU_NUM", "123"}, {"DEPT", "12"}}},
                      OldItemCase{"Item81RemovesZerosWhateverTheSetting",
                                  false,
                                  true,
                                  {"81", "000123", "DESC", "N1999", "12"},
                                  1,
                                  "123",
                                  true,
                                  {{"TYPE", 0}},
                                  {}},
                      OldItemCase{"Item81MixAndMatchGroup",
                                  false,
                                  false,
                                  {"81", "123", "DESC", "M1205", "12"},
                                  1,
                                  "123",
                                  true,
                                  {{"TYPE", 1}, {"GROUP", 5}, {"PRICE", 0}},
                                  {}},
                      OldItemCase{"Item81SplitPrice",
                                  false,
                                  false,
                                  {"81", "123", "DESC", "S031000", "12", "0044"},
                                  1,
                                  "123",
                                  true,
                                  {{"TYPE", 2}, {"BASE_QTY", 3}, {"BASE_PRICE", 10}},
                                  {{"TAGALONG", "44"}}},
                      OldItemCase{"Item81OtherCodeHasNoPrice",
                                  true,
                                  false,
                                  {"81", "123", "DESC", "Q5", "12"},
                                  1,
                                  "123",
                                  true,
                                  {{"TYPE", 0}, {"PRICE", 0}, {"OH_QTY", 7}},
                                  {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Another register holds item 123 when an old record replaces it: it sells 3 and lets go
// while this register waits (the on-hand kept is the record's then), or keeps the lock.
struct OldItemLockCase {
    const char* name;
    bool lets_go;
    int applied;
    // Starts from the 7 of add_item: 4 if the other register's sale of 3 is kept, 7 if nothing was
    // written.
    double on_hand;
    // Tells whether the replacement went in, which the quantity on hand alone cannot show.
    const char* desc;
};
void PrintTo(const OldItemLockCase& c, std::ostream* os) {
    *os << c.name;
}

class OldItemLockTest : public FeedItemsTest, public ::testing::WithParamInterface<OldItemLockCase> {};

// The old record replaces the whole item but must carry the quantity on hand over. That quantity
// has to be taken after the lock is won; one read before the wait would bring back 7 and lose the
// sale.
TEST_P(OldItemLockTest, TheReplacementKeepsTheOnHandAsTheLockHolderLeftIt) {
    const OldItemLockCase& c = GetParam();
    add_item();
    open();
    // The item has to be on file by now, because the other register looks for it by CODE. The key
    // is set as text here, unlike the numeric keys of the tare and mix-and-match files.
    testsupport::OtherRegister other(fx.settings, "PLU", "CODE",
                                     [](reg::RecordView& v) { v.set_text("CODE", "123"); });
    // The new quantity is worked out from the record in the other register's hands at the moment
    // it writes, as a sale would do it.
    if (c.lets_go)
        other.hold_then_write(fx.clock,
                              [](reg::RecordView& v) { v.set_number("OH_QTY", v.number("OH_QTY") - 3); });
    else
        other.lock();
    EXPECT_EQ(apply({"181", "1", "123", "NEW", "T1", "12", "3", "1999", "500", "2.6", "25", "800"}),
              c.applied);
    // Called whether or not the lock was already let go, so that the item is free when it is read
    // back.
    other.layer.bp_unlock_record(other.handle);
    EXPECT_NEAR(item_number("123", "OH_QTY"), c.on_hand, 0.001);
    EXPECT_EQ(item_text("123", "DESC"), c.desc);
}

// With the lock released, 7 less 3 leaves 4 and the description is the line's "NEW". With the lock
// kept, the line returns 0 and both fields read as add_item wrote them, so no part of the
// replacement is stored.
INSTANTIATE_TEST_SUITE_P(Cases, OldItemLockTest,
                         ::testing::Values(OldItemLockCase{"TheSaleMeanwhileIsKept", true, 1, 4, "NEW"},
                                           OldItemLockCase{"AHeldLockLeavesTheItem", false, 0, 7, "OLD"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Skips open_files on purpose: the product table is given but the item file's record handle is not
// opened. The old records need that handle and must refuse the line instead of going through the
// table.
TEST_F(FeedItemsTest, OldRecordsChangeNothingWhileTheItemFileIsClosed) {
    pass.SetTables(&plu, nullptr);
    EXPECT_EQ(apply({"81", "123", "DESC", "N1999", "12"}), 0);
    // Checked on disk as well, since a return of 0 alone would not show that no item was added.
    EXPECT_FALSE(has_row("plu.dbf", "CODE", "123"));
}

// ---- The tagged item record ----

struct TaggedItemCase {
    // One tagged line for item 123. There is no expected return value because the test wants 1 in
    // all of these cases, including those that delete, skip a value or find nothing to do.
    const char* name;
    bool existing;
    // The second field gives the unit of the prices: 1 for cents, 2 for whole units. After the
    // code, a field starts with its tag, so "51999" is tag 5 with 1999, stored as 19.99 under 1
    // and as 1999 under 2.
    std::vector<std::string> fields;
    // The code is fixed at "123", so a line that sends "00123 " has to lose both its zeros and its
    // trailing blank to pass.
    bool present; // item 123 afterwards
    std::vector<std::pair<const char*, double>> numbers;
    std::vector<std::pair<const char*, const char*>> texts;
};

void PrintTo(const TaggedItemCase& c, std::ostream* os) {
    *os << c.name;
}

class TaggedItemRecordTest : public FeedItemsTest, public ::testing::WithParamInterface<TaggedItemCase> {};

// Tags change single fields of the product table row, so values the line does not name, such as
// the 7 on hand, stay. That is the difference from the old records, which build the item anew.
TEST_P(TaggedItemRecordTest, AppliesItsTags) {
    const TaggedItemCase& c = GetParam();
    if (c.existing) add_item();
    open();
    // A value that cannot be read does not make the line fail: "Habc" is skipped and the tags
    // after it are still applied.
    EXPECT_EQ(apply(c.fields), 1);
    EXPECT_EQ(has_row("plu.dbf", "CODE", "123"), c.present);
    for (const auto& [field, value] : c.numbers)
        EXPECT_NEAR(item_number("123", field), value, 0.001) << field;
    for (const auto& [field, value] : c.texts)
        EXPECT_EQ(item_text("123", field), value) << field;
}

// Step slots count from 1 but fields from 0, so "C35" puts 5 in STEP_QTY02 and "C98" puts 8 in
// STEP_QTY08. Letters serve as slots too: "CL6" goes to STEP_QTY00 and "CA3" to STEP_QTY09.
// Department 0 ("40") deletes an item on file and adds nothing when sent alone for an unknown one,
// but a new item that also brings a description and a price is kept. Type "18" stores 8, while
// "111" carries 11 and leaves the old type.
INSTANTIATE_TEST_SUITE_P(
    Records, TaggedItemRecordTest,
    ::testing::Values(
        TaggedItemCase{
            "CentsPrice", true, {"183", "1", "123", "51999"}, true, {{"PRICE", 19.99}, {"OH_QTY", 7}}, {}},
        TaggedItemCase{"UnitsPrice", true, {"183", "2", "123", "51999"}, true, {{"PRICE", 1999}}, {}},
        TaggedItemCase{"NewItemAppended",
                       false,
                       {"183", "2", "00123 ", "3WIDGET", "412"},
                       true,
                       {},
                       {{"DESC", "WIDGET"}, {"DEPT", "12"}}},
        TaggedItemCase{"Department0Deletes", true, {"183", "1", "123", "3NEW", "40"}, false, {}, {}},
        TaggedItemCase{
            "Department0OfAnItemNotHereAddsNothing", false, {"183", "1", "123", "40"}, false, {}, {}},
        TaggedItemCase{"NewItemWithDepartment0IsKept",
                       false,
                       {"183", "1", "123", "3QUICK BREAD", "40", "5250"},
                       true,
                       {{"PRICE", 2.5}},
                       {{"DESC", "QUICK BREAD"}}},
        TaggedItemCase{
            "StepSlots",
            true,
            {"183", "2", "123", "C35", "CL6", "Cu7", "CZ8", "DM2.5"},
            true,
            {{"STEP_QTY02", 5}, {"STEP_QTY00", 6}, {"STEP_QTY09", 7}, {"STEP_QTY01", 0}, {"STEP_PRI01", 2.5}},
            {}},
        TaggedItemCase{"TenthStepAsTheOfficeCodesIt",
                       true,
                       {"183", "2", "123", "CA3", "DA4.5", "C98"},
                       true,
                       {{"STEP_QTY09", 3}, {"STEP_PRI09", 4.5}, {"STEP_QTY08", 8}},
                       {}},
        TaggedItemCase{"DiscountFlag", true, {"183", "1", "123", "E1"}, true, {{"DISCABLE", 1}}, {}},
        TaggedItemCase{"UnreadableValueSkipped",
                       true,
                       {"183", "1", "123", "Habc", "3NEW", "F250"},
                       true,
                       {{"C_PRICE", 0}, {"A_PRICE", 2.5}},
                       {{"DESC", "NEW"}}},
        TaggedItemCase{"TypeMapped", true, {"183", "1", "123", "18"}, true, {{"TYPE", 8}}, {}},
        TaggedItemCase{"TypeOutsideTheMapLeavesType",
                       true,
                       {"183", "1", "123", "111", "3NEW"},
                       true,
                       {{"TYPE", 2}},
                       {{"DESC", "NEW"}}},
        TaggedItemCase{"DescriptionCutTo30Bytes",
                       true,
                       {"183", "1", "123", "3" + std::string(40, 'D')},
                       true,
                       {},
                       {{"DESC", "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDD"}}},
        TaggedItemCase{"VolumeDiscountWithoutAnOldRecordFirst",
                       true,
                       {"183", "1", "123", "j0:GRP1", "j1:3", "j2:150", "j3:THREE FOR", "j4:2", "j5:9", "jX"},
                       true,
                       {{"VD_QTY", 3}, {"VD_DISC", 1.5}, {"VD_D_QTY", 2}},
                       {{"VD_GROUP", "GRP1"}, {"VD_DESC", "THREE FOR"}}},
        TaggedItemCase{"TaxCodeAndTagAlong",
                       true,
                       {"183", "1", "123", "a1234", "70099"},
                       true,
                       {},
                       {{"TAX_CODE", "12"}, {"TAGALONG", "99"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The reverse of the closed item file test: the record handle is open but SetTables is not called.
// The tagged record works on the product table, so the open handle must not be enough to apply it.
TEST_F(FeedItemsTest, TaggedRecordChangesNothingWithoutTheProductTable) {
    open_files({"PLU"});
    EXPECT_EQ(apply({"183", "1", "123", "51999"}), 0);
    EXPECT_FALSE(has_row("plu.dbf", "CODE", "123"));
}

// Writes a line with the register's own code and reads it back through a pass, so the writer and
// the reader are held to the same field order, tags and price unit. A change to one side alone
// breaks this test.
TEST_F(FeedItemsTest, TheRegistersRelayLineCreatesTheItem) {
    open();
    const std::string terminal = dir.file("T1");
    // The folder is made first, so that the writer has a place to put UPDATES.PLU.
    testsupport::make_dirs(terminal + "/UPDATES");
    reg::StoreItemRecord item;
    item.code = "4400";
    // Differs from the code on purpose: if the two numbers were swapped or one were dropped on the
    // way, the PLU_NUM check at the end would fail.
    item.pluNum = "4401";
    item.description = "RELAYED";
    item.department = 12;
    item.price = 19.99;
    // Asserted because without a written line the rest of the test has nothing to read.
    ASSERT_TRUE(reg::AppendItemUpdateLine(context, terminal, item));
    const std::string feed = platform::fs::read_file(terminal + "/UPDATES/UPDATES.PLU");
    // Guards the substr below. The size is unsigned, so taking 3 from a shorter length would wrap
    // to a huge position and substr would throw.
    ASSERT_GE(feed.size(), 3u);
    // The last field is closed by a separator too, before the carriage return and line feed, so a
    // reader sees an empty field at the end of the line.
    EXPECT_EQ(feed.substr(feed.size() - 3), std::string(1, shared::kFeedSeparator) + "\r\n");

    reg::FeedPassEnvironment environment;
    // The same folder the line was written to, so the pass picks up exactly that file.
    environment.terminal_dir = terminal;
    // Well above the single line in the feed, so the limit does not come into play.
    environment.batch_limit = 10;
    pass.ApplyFeed(environment);
    // Would read 1999 or 0.20 if the writer and the reader disagreed on cents and units.
    EXPECT_NEAR(item_number("4400", "PRICE"), 19.99, 0.001);
    EXPECT_EQ(item_text("4400", "PLU_NUM"), "4401");
    EXPECT_EQ(item_text("4400", "DESC"), "RELAYED");
    // The department goes in as the number 12 and is read back as text, without padding or
    // decimals.
    EXPECT_EQ(item_text("4400", "DEPT"), "12");
}

} // namespace
