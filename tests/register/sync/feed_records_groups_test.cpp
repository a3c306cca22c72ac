// The department, tare and mix-and-match records of the change feed, over a register whose
// files hold department 12, tare 5 and mix-and-match group 7 first.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "feed_records_fixture.h"
#include "other_register.h"

namespace {

using feedfx::Table;

// Seeds one row in each of three files, so the row count after a line tells what the line did: 0
// is a delete, 1 a change in place or a refusal, 2 an append. GoogleTest builds a new fixture
// object for each test, so a case cannot lean on rows that another case left behind, and cases can
// be added in any order. Changing a seed value here changes what the expectations of both
// parameter tables below mean.
class FeedGroupsTest : public feedfx::FeedRecordsTest {
protected:
    // The base constructor has already switched the register to shared opens by the time this body
    // runs. The rows are written before open_files, so the pass is prepared over files that
    // already hold them.
    FeedGroupsTest() {
        fx.make_tables({"DEPT", "TARE", "MIXMATCH"});
        fx.add_row(fx.own, "dept.dbf", [](Table& t) {
            t.FieldByName("CODE").SetAsString("12");
            t.FieldByName("NAME").SetAsString("GROCERY");
            // The tax code and the type are picked to be noticed when they survive.
            // "DepartmentTagsUpdate" sends neither and expects 2 and 3 to be still there, while
            // the appended department 15 ends with 1 and 2 from its own line.
            t.FieldByName("TAXCODE").SetAsString("2");
            t.FieldByName("TYPE").SetAsInteger(3);
        });
        // The tare weight of 1.0 differs from every weight the lines send (2.5, 0.75 and 3), so a
        // line that was not written cannot pass by chance. The held-lock case relies on reading
        // this 1 back.
        fx.add_row(fx.own, "tare.dbf", [](Table& t) {
            t.FieldByName("TARE_NUM").SetAsInteger(5);
            t.FieldByName("WEIGHT").SetAsFloat(1.0);
        });
        fx.add_row(fx.own, "mixmatch.dbf", [](Table& t) {
            // The type 2 differs from the 0 and 1 that the lines for this group store, so a
            // changed type shows. "SEVEN" is sent by no line and has to survive an update of the
            // steps.
            t.FieldByName("CODE").SetAsInteger(7);
            t.FieldByName("TYPE").SetAsInteger(2);
            t.FieldByName("DESC").SetAsString("SEVEN");
            // All ten steps start at 9, not at 0, so a step that a line should clear can be told
            // from one that was empty all along. The names run from STEP_QTY00 to STEP_QTY09; the
            // fixed "0" in the name works because n stays a single digit.
            for (int n = 0; n < 10; ++n) {
                t.FieldByName("STEP_QTY0" + std::to_string(n)).SetAsInteger(9);
                t.FieldByName("STEP_PRI0" + std::to_string(n)).SetAsFloat(9.0);
            }
        });
        // DEPT alone is passed because open_files knows no handle for TARE or MIXMATCH and would
        // skip those names. The call also ends in PrepareRecordFiles, so it has to come after the
        // three tables exist.
        open_files({"DEPT"});
    }
};

struct GroupCase {
    const char* name;
    // The first field selects the record. In the 183/21 department lines the fields after the code
    // carry their tag as the first character: "41.5" is tag 4 with 1.5 and ends in DISCOUNT_, "71"
    // is tag 7 with 1 and ends in STAMP, and "2DAIRY" sets NAME.
    std::vector<std::string> fields;
    // What ApplyLine returns, checked apart from the file: the two refused department codes, 201
    // and 0, give 0 and leave the single seeded row.
    int applied;
    const char* file;
    const char* key;
    const char* value; // the key of the row looked at afterwards
    // Read together with `rows`: true with 1 is an update in place, true with 2 an append, false
    // with 0 a delete, and false with 1 a line that was refused.
    bool present;
    int rows; // rows of the file afterwards
    // The field names are std::string here, unlike in `texts`, because the step names are put
    // together at run time; a const char* into such a temporary string would dangle.
    std::vector<std::pair<std::string, double>> numbers;
    std::vector<std::pair<const char*, const char*>> texts;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// GroupCase. Without it a failing case would be printed as raw bytes instead of by its name.
void PrintTo(const GroupCase& c, std::ostream* os) {
    *os << c.name;
}

class GroupRecordTest : public FeedGroupsTest, public ::testing::WithParamInterface<GroupCase> {};

// The line is applied once and then everything is read from disk. The fixture's readers open a new
// Table on each call, so the checks see what the pass has written and not rows buffered by an
// earlier read.
TEST_P(GroupRecordTest, ChangesItsFile) {
    const GroupCase& c = GetParam();
    EXPECT_EQ(apply(c.fields), c.applied);
    // The key is compared as trimmed text, so `value` must be written as the field reads, such as
    // "5" for tare 5.
    EXPECT_EQ(has_row(c.file, c.key, c.value), c.present);
    EXPECT_EQ(row_count(c.file), c.rows);
    // The tolerance absorbs the rounding of amounts turned from cents into a double, such as 199
    // to 1.99, and is still far below one cent.
    for (const auto& [field, value] : c.numbers)
        EXPECT_NEAR(number(c.file, c.key, c.value, field), value, 0.001) << field;
    // The left side is a std::string, so this compares characters and not pointers. Unlike the
    // key, the field is compared without trimming.
    for (const auto& [field, value] : c.texts)
        EXPECT_EQ(text(c.file, c.key, c.value, field), value) << field;
}

// Steps 2 to 9 at 0.
std::vector<std::pair<std::string, double>> steps_from_2_zero() {
    std::vector<std::pair<std::string, double>> fields;
    // Starts at 2 because the line in "MixStepsInCents" fills steps 0 and 1. The eight remaining
    // steps give sixteen expectations, and each one fails if the seeded 9 is still there.
    for (int n = 2; n < 10; ++n) {
        fields.emplace_back("STEP_QTY0" + std::to_string(n), 0);
        fields.emplace_back("STEP_PRI0" + std::to_string(n), 0);
    }
    return fields;
}

// `a` is taken by value, so the caller's list is not touched and a braced list can be passed
// straight from the table of cases. Nothing is merged: a field named in both lists would be
// checked against both values.
std::vector<std::pair<std::string, double>> with(std::vector<std::pair<std::string, double>> a,
                                                 const std::vector<std::pair<std::string, double>>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// In the 107 lines, 20 gives prices in cents and 21 in units: "1000" under 20 and "10" under 21
// both store 10. The third field is one above the stored type, so 1, 2 and 3 give TYPE 0, 1 and 2.
// "MixStepsInCents" reads pairs after the group: "3", "1000", "6", "1800" become 3 for 10 and 6
// for 18. In the split line a trailing "1" stores METHOD 1 and "2" stores 0. The lambda turns
// `name` into the test's name, so names must be unique and hold no blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Records, GroupRecordTest,
    ::testing::Values(
        GroupCase{"Department201NotApplied",
                  {"183", "21", "201", "2BIG"},
                  0,
                  "dept.dbf",
                  "CODE",
                  "201",
                  false,
                  1,
                  {},
                  {}},
        GroupCase{
            "DepartmentDeleted", {"183", "21", "12", "1X"}, 1, "dept.dbf", "CODE", "12", false, 0, {}, {}},
        GroupCase{"DepartmentTagsUpdate",
                  {"183", "21", "12", "2DAIRY", "41.5", "71", "x9"},
                  1,
                  "dept.dbf",
                  "CODE",
                  "12",
                  true,
                  1,
                  {{"DISCOUNT_", 1.5}, {"STAMP", 1}, {"TYPE", 3}},
                  {{"NAME", "DAIRY"}, {"TAXCODE", "2"}}},
        GroupCase{"DepartmentAppended",
                  {"183", "21", "15", "2BAKERY", "31", "12"},
                  1,
                  "dept.dbf",
                  "CODE",
                  "15",
                  true,
                  2,
                  {{"TYPE", 2}},
                  {{"NAME", "BAKERY"}, {"TAXCODE", "1"}}},
        GroupCase{"Department10Type1AndStamp",
                  {"10", "12", "DELI", "", "1", "x0", "", "", "", "", "x1"},
                  1,
                  "dept.dbf",
                  "CODE",
                  "12",
                  true,
                  1,
                  {{"TYPE", 1}, {"STAMP", 1}},
                  {{"NAME", "DELI"}, {"TAXCODE", "2"}}},
        GroupCase{"Department10Type2",
                  {"10", "16", "NEW", "", "0", "x1", "", "", "", "", "x0"},
                  1,
                  "dept.dbf",
                  "CODE",
                  "16",
                  true,
                  2,
                  {{"TYPE", 2}, {"STAMP", 0}},
                  {}},
        GroupCase{"Department10Type0",
                  {"10", "12", "D", "", "0", "x0", "", "", "", "", ""},
                  1,
                  "dept.dbf",
                  "CODE",
                  "12",
                  true,
                  1,
                  {{"TYPE", 0}},
                  {}},
        GroupCase{"Department10Outside",
                  {"10", "0", "D", "", "0", "x0", "", "", "", "", ""},
                  0,
                  "dept.dbf",
                  "CODE",
                  "0",
                  false,
                  1,
                  {},
                  {}},
        GroupCase{"TareAppended",
                  {"107", "30", "1", "6", "2.5"},
                  1,
                  "tare.dbf",
                  "TARE_NUM",
                  "6",
                  true,
                  2,
                  {{"WEIGHT", 2.5}},
                  {}},
        GroupCase{"TareUpdated",
                  {"107", "30", "1", "5", "0.75"},
                  1,
                  "tare.dbf",
                  "TARE_NUM",
                  "5",
                  true,
                  1,
                  {{"WEIGHT", 0.75}},
                  {}},
        GroupCase{
            "TareDeleted", {"107", "30", "1", "5", "x"}, 1, "tare.dbf", "TARE_NUM", "5", false, 0, {}, {}},
        GroupCase{
            "MixStepsInCents",
            {"107", "20", "2", "7", "3", "1000", "6", "1800"},
            1,
            "mixmatch.dbf",
            "CODE",
            "7",
            true,
            1,
            with({{"TYPE", 1}, {"STEP_QTY00", 3}, {"STEP_PRI00", 10}, {"STEP_QTY01", 6}, {"STEP_PRI01", 18}},
                 steps_from_2_zero()),
            {{"DESC", "SEVEN"}}},
        GroupCase{"MixStepsInUnitsType2",
                  {"107", "21", "3", "8", "2", "5"},
                  1,
                  "mixmatch.dbf",
                  "CODE",
                  "8",
                  true,
                  2,
                  {{"TYPE", 2}, {"STEP_QTY00", 2}, {"STEP_PRI00", 5}, {"STEP_QTY01", 0}},
                  {}},
        GroupCase{"MixPriceGroupInUnits",
                  {"107", "21", "1", "7", "3", "10", "4"},
                  1,
                  "mixmatch.dbf",
                  "CODE",
                  "7",
                  true,
                  1,
                  {{"TYPE", 0}, {"BASE_QTY", 3}, {"BASE_PRICE", 10}, {"UNIT_PRICE", 4}},
                  {}},
        GroupCase{"MixPriceGroupInCents",
                  {"107", "20", "1", "7", "3", "1000", "400"},
                  1,
                  "mixmatch.dbf",
                  "CODE",
                  "7",
                  true,
                  1,
                  {{"BASE_PRICE", 10}, {"UNIT_PRICE", 4}},
                  {}},
        GroupCase{"MixSplitLineOfTheBackOffice",
                  {"107", "20", "1", "7", "3", "199", "70", "1"},
                  1,
                  "mixmatch.dbf",
                  "CODE",
                  "7",
                  true,
                  1,
                  {{"TYPE", 0}, {"BASE_QTY", 3}, {"BASE_PRICE", 1.99}, {"UNIT_PRICE", 0.70}, {"METHOD", 1}},
                  {}},
        GroupCase{"MixSplitLineOtherMethodIsMethodOne",
                  {"107", "20", "1", "7", "3", "199", "70", "2"},
                  1,
                  "mixmatch.dbf",
                  "CODE",
                  "7",
                  true,
                  1,
                  {{"BASE_QTY", 3}, {"METHOD", 0}},
                  {}},
        GroupCase{"MixPriceGroupDeleted",
                  {"107", "20", "1", "7", "X", "", ""},
                  1,
                  "mixmatch.dbf",
                  "CODE",
                  "7",
                  false,
                  0,
                  {},
                  {}},
        GroupCase{"Mix92InCents",
                  {"92", "9", "2", "1000", "400"},
                  1,
                  "mixmatch.dbf",
                  "CODE",
                  "9",
                  true,
                  2,
                  {{"TYPE", 0}, {"BASE_QTY", 2}, {"BASE_PRICE", 10}, {"UNIT_PRICE", 4}},
                  {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Changing a tare that is already on file must not bring up a message. The UI double records its
// calls, so an empty list proves the silence, and the transcript is printed if something was
// shown.
TEST_F(FeedGroupsTest, AFoundTareIsChangedWithoutAWord) {
    EXPECT_EQ(apply({"107", "30", "1", "5", "3"}), 1);
    // Checked as well as the return value, so that a line which was silent because it did nothing
    // would still fail: the seeded weight is 1.0.
    EXPECT_NEAR(number("tare.dbf", "TARE_NUM", "5", "WEIGHT"), 3.0, 0.001);
    EXPECT_TRUE(fx.ui.calls().empty()) << fx.ui.transcript();
}

// Another register holds the record the line changes: it writes a field the line does not
// name and lets go while this register waits, or keeps the lock past the wait.
struct GroupLockCase {
    const char* name;
    // The name the other register opens the table by. `file` further down names the same data for
    // reading back, with its extension.
    const char* table; // and its index, on the key field
    const char* key;
    // Used twice: as a number to find the record for the other register, and as whole-number text
    // to find the row afterwards. It therefore has to be a whole number.
    double value;
    // Left as {} in the cases that keep the lock. Both pointers are null then, which is harmless
    // because the writing lambda is run only when `lets_go` is true.
    std::pair<const char*, const char*> other_text; // what the other register writes
    bool lets_go;
    std::vector<std::string> fields;
    // Follows `lets_go` in the six cases: 1 when the lock is released within the wait, 0 when it
    // is not.
    int applied;
    const char* file;
    std::vector<std::pair<std::string, double>> numbers;
    std::vector<std::pair<const char*, const char*>> texts;
};
void PrintTo(const GroupLockCase& c, std::ostream* os) {
    *os << c.name;
}

class GroupLockTest : public FeedGroupsTest, public ::testing::WithParamInterface<GroupLockCase> {};

// Shows that the record is read again once the lock is won. A pass that kept the copy read before
// the wait and wrote it back would wipe out the other register's change.
TEST_P(GroupLockTest, TheLineGoesOntoTheRecordAsTheLockHolderLeftIt) {
    const GroupLockCase& c = GetParam();
    // Has to be on before the line is applied, because the last check looks for the message in the
    // diagnostic log.
    context.Options.DiagnosticLog = true;
    testsupport::OtherRegister other(fx.settings, c.table, c.key,
                                     [&](reg::RecordView& v) { v.set_number(c.key, c.value); });
    // Captures the case by reference, which holds because the parameter outlives the test body.
    const auto change = [&](reg::RecordView& v) { v.set_text(c.other_text.first, c.other_text.second); };
    // Both branches take the lock before apply is called, so the line meets a record that is
    // already held. The clock is handed over so that the release can fall inside this register's
    // wait.
    if (c.lets_go)
        other.hold_then_write(fx.clock, change);
    else
        other.lock();
    EXPECT_EQ(apply(c.fields), c.applied);
    // Runs in both branches, so a lock that was kept past the wait is gone before the rows are
    // read.
    other.layer.bp_unlock_record(other.handle);
    // The cast matters: std::to_string on the double 5 gives "5.000000", which would not match the
    // key text "5".
    const std::string value = std::to_string(static_cast<int>(c.value));
    // Holds for all six cases. For the held mix-and-match group it is the main check, since the
    // line applied there is a delete.
    EXPECT_TRUE(has_row(c.file, c.key, value));
    for (const auto& [field, expected] : c.numbers)
        EXPECT_NEAR(number(c.file, c.key, value, field), expected, 0.001) << field;
    for (const auto& [field, expected] : c.texts)
        EXPECT_EQ(text(c.file, c.key, value, field), expected) << field;
    bool logged = false;
    for (const std::string& line : fx.diagnostic_log_texts())
        if (line.find("not changed: it is locked by another user") != std::string::npos) logged = true;
    // Checked both ways: the message has to be there when the lock was kept, and must be absent
    // when the wait succeeded.
    EXPECT_EQ(logged, !c.lets_go);
}

// In the first three cases the other register writes a field that the line leaves out, and both
// changes must end up in the row: department 12 gets NAME "FRESH" from the other register and
// TAXCODE "1" from tag 3 of "31". In the last three the expected values are the seeds of
// FeedGroupsTest, so a refused line must not leave even part of its fields behind.
INSTANTIATE_TEST_SUITE_P(Records, GroupLockTest,
                         ::testing::Values(GroupLockCase{"TareKeepsTheDescriptionWrittenMeanwhile",
                                                         "TARE",
                                                         "TARE_NUM",
                                                         5,
                                                         {"DESC", "BOX"},
                                                         true,
                                                         {"107", "30", "1", "5", "3"},
                                                         1,
                                                         "tare.dbf",
                                                         {{"WEIGHT", 3}},
                                                         {{"DESC", "BOX"}}},
                                           GroupLockCase{"MixGroupKeepsTheDescriptionWrittenMeanwhile",
                                                         "MIXMATCH",
                                                         "CODE",
                                                         7,
                                                         {"DESC", "LUCKY"},
                                                         true,
                                                         {"107", "21", "1", "7", "3", "10", "4"},
                                                         1,
                                                         "mixmatch.dbf",
                                                         {{"BASE_QTY", 3}, {"UNIT_PRICE", 4}},
                                                         {{"DESC", "LUCKY"}}},
                                           GroupLockCase{"DepartmentKeepsTheNameWrittenMeanwhile",
                                                         "DEPT",
                                                         "CODE",
                                                         12,
                                                         {"NAME", "FRESH"},
                                                         true,
                                                         {"183", "21", "12", "31"},
                                                         1,
                                                         "dept.dbf",
                                                         {},
                                                         {{"NAME", "FRESH"}, {"TAXCODE", "1"}}},
                                           GroupLockCase{"AHeldTareIsLeftAsItIs",
                                                         "TARE",
                                                         "TARE_NUM",
                                                         5,
                                                         {},
                                                         false,
                                                         {"107", "30", "1", "5", "3"},
                                                         0,
                                                         "tare.dbf",
                                                         {{"WEIGHT", 1}},
                                                         {}},
                                           GroupLockCase{"AHeldMixGroupIsNotDeleted",
                                                         "MIXMATCH",
                                                         "CODE",
                                                         7,
                                                         {},
                                                         false,
                                                         {"107", "20", "1", "7", "X", "", ""},
                                                         0,
                                                         "mixmatch.dbf",
                                                         {{"TYPE", 2}},
                                                         {{"DESC", "SEVEN"}}},
                                           GroupLockCase{
                                               "AHeldDepartmentIsLeftAsItIs",
                                               "DEPT",
                                               "CODE",
                                               12,
                                               {},
                                               false,
                                               {"10", "12", "DELI", "", "1", "x0", "", "", "", "", "x1"},
                                               0,
                                               "dept.dbf",
                                               {{"TYPE", 3}},
                                               {{"NAME", "GROCERY"}, {"TAXCODE", "2"}}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
