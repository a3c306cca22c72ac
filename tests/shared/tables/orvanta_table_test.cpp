// Tests of the table base: retried state changes, times kept as text, paths, copying.
#include "shared/tables/orvanta_table.h"

#include <gtest/gtest.h>

#include <ostream>

#include <stdexcept>

#include "platform/data/data_errors.h"
#include "shared/tables/table_classes.h"
#include "table_classes_fixture.h"

namespace {

using bo::TOrvantaTable;
using bo_test::TablesTest;

struct HhMmSsCase {
    const char* name;
    const char* text;
    int hour, minute, second;
};

void PrintTo(const HhMmSsCase& c, std::ostream* out) {
    *out << c.name;
}

const HhMmSsCase kHhMmSs[] = {
    {"empty", "", 0, 0, 0},
    {"three_characters", "123", 0, 0, 0},
    {"four_digits", "0930", 9, 30, 0},
    {"six_digits", "093015", 9, 30, 15},
    {"five_characters_no_seconds", "09301", 9, 30, 0},
    {"minutes_not_a_number", "09x0", 9, 0, 0},
    {"last_second_of_day", "235959", 23, 59, 59},
};

class NormalizeHhMmSsTest : public ::testing::TestWithParam<HhMmSsCase> {};

TEST_P(NormalizeHhMmSsTest, GivesTheTimeOfDay) {
    const HhMmSsCase& c = GetParam();
    EXPECT_DOUBLE_EQ(TOrvantaTable::NormalizeHhMmSs(c.text),
                     platform::encode_time(c.hour, c.minute, c.second));
}

INSTANTIATE_TEST_SUITE_P(Texts, NormalizeHhMmSsTest, ::testing::ValuesIn(kHhMmSs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NormalizeHhMmSs, RejectsHoursAndMinutesOutOfRange) {
    EXPECT_THROW(TOrvantaTable::NormalizeHhMmSs("2400"), platform::Error);
    EXPECT_THROW(TOrvantaTable::NormalizeHhMmSs("1260"), platform::Error);
    EXPECT_THROW(TOrvantaTable::NormalizeHhMmSs("120060"), platform::Error);
}

TEST(NormalizeDateTime, AddsTheTimeTextToTheDateAndMinutesAreDays) {
    const double date = platform::encode_date(2026, 1, 2);
    EXPECT_DOUBLE_EQ(TOrvantaTable::OvNormalizeDateTime(date, "1200"), date + 0.5);
    EXPECT_DOUBLE_EQ(TOrvantaTable::NormalizeMinutes(720), 0.5);
}

// Retries.

TEST(RetryOperation, TriesFiveTimesAndRaisesTheLastFailureOfTheFamily) {
    int tries = 0;
    EXPECT_THROW(bo::retry_operation(5,
                                     [&] {
                                         ++tries;
                                         throw platform::data::RecordLockedError("try " +
                                                                                 std::to_string(tries));
                                     }),
                 platform::data::RecordLockedError);
    EXPECT_EQ(tries, 5);

    tries = 0;
    try {
        bo::retry_operation(5, [&] {
            ++tries;
            throw std::runtime_error("standard " + std::to_string(tries));
        });
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "standard 5"); // the last failure, not the first
    }
}

TEST(RetryOperation, StopsAtTheFirstTryThatReturns) {
    int tries = 0;
    bo::retry_operation(5, [&] {
        if (++tries < 3) throw platform::Error("not yet");
    });
    EXPECT_EQ(tries, 3);
}

TEST(RetryOperation, AnythingOutsideTheFamilyPassesAtOnce) {
    struct Foreign {};
    int tries = 0;
    EXPECT_THROW(bo::retry_operation(5,
                                     [&] {
                                         ++tries;
                                         throw Foreign{};
                                     }),
                 Foreign);
    EXPECT_EQ(tries, 1);
}

TEST(RetryOperation, APostRefusedOverAnotherProgramsChangeIsNeverTriedAgain) {
    int tries = 0;
    EXPECT_THROW(bo::retry_operation(5,
                                     [&] {
                                         ++tries;
                                         throw platform::data::RecordChangedError("changed", {});
                                     }),
                 platform::data::RecordChangedError);
    EXPECT_EQ(tries, 1);
}

class OrvantaTableTest : public TablesTest {};

// A person's edit (locked at its post) whose field another program changed meanwhile: the
// save is refused, naming both values, before the save's handlers run, and not tried again
// behind the person's back, from Post or from CheckBrowseMode; a second save writes what the
// person sees.
TEST_F(OrvantaTableTest, APersonsEditIsPostedOnceAndARefusedSaveNeedsASecondSave) {
    make_tables({"PROVINCE"});
    bo::TTableProvince form(setup, clock);
    form.Open();
    form.Append();
    form.FieldByName("CODE").SetAsString("ON");
    form.Post();
    form.LockAtPost();
    bo::TTableProvince other(setup, clock);
    other.Open();
    const std::string field = form.Fields(1).FieldName();
    for (const bool through_browse_mode : {false, true}) {
        SCOPED_TRACE(through_browse_mode ? "CheckBrowseMode" : "Post");
        const std::string mine = through_browse_mode ? "MINE2" : "MINE";
        const std::string theirs = through_browse_mode ? "THEIRS2" : "THEIRS";
        form.Edit();
        form.FieldByName(field).SetAsString(mine);
        other.First();
        other.Edit();
        other.FieldByName(field).SetAsString(theirs);
        other.Post();
        int posts = 0;
        form.BeforePost = [&](platform::data::DataSet&) { ++posts; };
        try {
            through_browse_mode ? form.CheckBrowseMode() : form.Post();
            FAIL() << "saved over another program's change";
        } catch (const platform::data::RecordChangedError& e) {
            EXPECT_NE(std::string(e.what()).find(field + ": yours " + mine + ", now " + theirs),
                      std::string::npos)
                << e.what();
        }
        EXPECT_EQ(posts, 0); // told before the save's own handlers run
        EXPECT_EQ(form.State(), platform::data::DataSetState::Edit);
        other.Refresh(); // a second try would have written the person's value
        EXPECT_EQ(other.FieldByName(field).AsString(), theirs);
        form.Post();
        other.Refresh();
        EXPECT_EQ(other.FieldByName(field).AsString(), mine);
        form.BeforePost = nullptr;
    }
}

TEST_F(OrvantaTableTest, EditOfARecordLockedElsewhereIsTriedRetriesTimesWithoutPause) {
    make_tables({"PROVINCE"});
    bo::TTableProvince holder(setup, clock);
    holder.Open();
    holder.Append();
    holder.FieldByName("CODE").SetAsString("ON");
    holder.Post();
    holder.Edit(); // holds the record lock

    bo::TTableProvince other(setup, clock);
    other.Open();
    int tries = 0;
    other.BeforeEdit = [&](platform::data::DataSet&) { ++tries; };
    const int sleeps = clock.sleeps();
    EXPECT_THROW(other.Edit(), platform::data::RecordLockedError);
    EXPECT_EQ(tries, 5);
    EXPECT_EQ(clock.sleeps(), sleeps);

    tries = 0;
    other.Retries = 2;
    EXPECT_THROW(other.Edit(), platform::data::RecordLockedError);
    EXPECT_EQ(tries, 2);

    holder.Cancel();
    other.SetDefaultRetries();
    other.Edit();
    EXPECT_EQ(other.State(), platform::data::DataSetState::Edit);
}

TEST_F(OrvantaTableTest, PathsComeFromTheSetupAndTableExistsLooksAtTheDiskOnlyWhenClosed) {
    bo::TTableProvince table(setup, clock);
    EXPECT_EQ(table.DatabaseName(), dir.path());
    EXPECT_EQ(table.FullPathToTable(), dir.path() + "\\province.dbf");
    EXPECT_FALSE(table.TableExists());
    make_tables({"PROVINCE"});
    EXPECT_TRUE(table.TableExists());
    table.EnsureOpen();
    platform::fs::remove_file(dir.file("PROVINCE.DBF"));
    EXPECT_TRUE(table.TableExists()); // open: true whatever the disk holds
    table.Close();
    EXPECT_FALSE(table.TableExists());
}

TEST_F(OrvantaTableTest, CopyAllFieldsFromSkipsFieldsTheSourceLacks) {
    make_tables({"PLU", "BMPLUEX"});
    bo::TTablePlu plu(setup, clock);
    plu.Open();
    plu.Append();
    plu.FieldByName("CODE").SetAsString("A100");
    plu.Post();

    bo::TTableBmPluEx marks(setup, clock);
    marks.Open();
    marks.Append();
    marks.CopyAllFieldsFrom(plu);
    EXPECT_EQ(marks.FieldByName("CODE").AsString(), "A100");
    marks.Cancel();
}

TEST_F(OrvantaTableTest, ForceUpperCaseStoresOnlyIntoTextFields) {
    make_tables({"DEPT"});
    bo::TTableDept dept(setup, clock);
    dept.Open();
    dept.Append();
    TOrvantaTable::SetTextForceUpperCase(dept.Field("NAME"), "produce");
    TOrvantaTable::SetTextForceUpperCase(dept.Field("CODE"), "12");
    EXPECT_EQ(dept.Field("NAME").AsString(), "PRODUCE");
    EXPECT_TRUE(dept.Field("CODE").IsNull());
    dept.Cancel();
}

} // namespace
