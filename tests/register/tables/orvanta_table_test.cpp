// Tests of the register's table base: retries on the fixed clock, directories, EnsureActive,
// FindKey and FullPathToTable.
#include "register/tables/orvanta_table.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>

#include "platform/core/error.h"
#include "platform/data/data_errors.h"
#include "register/tables/ohqty_plu.h"
#include "register/tables/table_classes.h"
#include "tables_fixture.h"

namespace {

using regtables_test::RegisterTablesTest;

class Failure : public platform::Error {
public:
    Failure(int n) : platform::Error("failure " + std::to_string(n)), number(n) {}
    int number;
};
struct Outsider {}; // outside the exception family

struct RetryCase {
    const char* name;
    int failures;  // tries that fail before one succeeds
    bool standard; // fail with a standard exception instead of the suite's
    int calls;     // tries made
    int sleeps;    // pauses on the clock
    int raised;    // number of the failure raised; 0 when the operation returns
};

void PrintTo(const RetryCase& c, std::ostream* out) { *out << c.name; }

const RetryCase kRetryCases[] = {
    {"SucceedsAtOnce", 0, false, 1, 0, 0},
    {"FailsFourTimesThenSucceeds", 4, false, 5, 4, 0},
    {"FailsFiveTimes", 5, false, 5, 4, 5},
    {"StandardExceptionRetried", 2, true, 3, 2, 0},
    {"StandardExceptionFailsFiveTimes", 9, true, 5, 4, 5},
};

class RetryTable : public ::testing::TestWithParam<RetryCase> {};

TEST_P(RetryTable, TriesAndPauses) {
    const RetryCase& c = GetParam();
    platform::FixedClock clock;
    int calls = 0;
    auto operation = [&] {
        ++calls;
        if (calls <= c.failures) {
            if (c.standard) throw std::out_of_range("failure " + std::to_string(calls));
            throw Failure(calls);
        }
    };
    if (c.raised == 0) {
        EXPECT_NO_THROW(reg::run_with_retries(clock, 5, 50, operation));
    } else {
        try {
            reg::run_with_retries(clock, 5, 50, operation);
            ADD_FAILURE() << "no exception";
        } catch (const Failure& e) { // the object of the last try, with its own class
            EXPECT_EQ(e.number, c.raised);
        } catch (const std::out_of_range& e) {
            EXPECT_EQ(std::string(e.what()), "failure " + std::to_string(c.raised));
        }
    }
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(clock.sleeps(), c.sleeps);
    EXPECT_EQ(clock.ticks_ms(), 50 * c.sleeps);
}

INSTANTIATE_TEST_SUITE_P(Retries, RetryTable, ::testing::ValuesIn(kRetryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RetryRule, ObjectOutsideTheFamilyPassesAtOnce) {
    platform::FixedClock clock;
    int calls = 0;
    EXPECT_THROW(reg::run_with_retries(clock, 5, 50,
                                       [&] {
                                           ++calls;
                                           throw Outsider{};
                                       }),
                 Outsider);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(clock.sleeps(), 0);
}

TEST(RetryRule, RequestedFatalExitIsNotRetried) {
    platform::FixedClock clock;
    int calls = 0;
    EXPECT_THROW(reg::run_with_retries(clock, 5, 50,
                                       [&] {
                                           ++calls;
                                           throw platform::FatalExitRequested(1, "ends");
                                       }),
                 platform::FatalExitRequested);
    EXPECT_EQ(calls, 1);
}

using OrvantaTableTest = RegisterTablesTest;

TEST_F(OrvantaTableTest, OpenOfMissingFileFailsAfterFourPauses) {
    reg::TTableDept dept(settings);
    EXPECT_THROW(dept.Open(), platform::Error);
    EXPECT_EQ(clock.sleeps(), 4);
    EXPECT_FALSE(dept.Active());
}

TEST_F(OrvantaTableTest, StoreSummaryVariantTriesOnce) {
    reg::TTableDept dept(settings, reg::RetryMode::Once);
    EXPECT_FALSE(dept.Retries());
    EXPECT_THROW(dept.EnsureActive(), platform::Error);
    EXPECT_EQ(clock.sleeps(), 0);
}

TEST_F(OrvantaTableTest, EditOfRecordLockedElsewhereIsRetriedThenRaised) {
    make_table("DEPT", alt);
    add_row(alt, "dept.dbf", [](platform::data::Table& t) {
        t.FieldByName("code").SetAsInteger(12);
        t.FieldByName("name").SetAsString("DELI");
    });
    platform::data::Table other(&clock);
    other.SetDatabaseName(alt);
    other.SetTableName("dept.dbf");
    other.Open();
    other.Edit();

    reg::TTableDept dept(settings);
    dept.EnsureActive();
    EXPECT_THROW(dept.Edit(), platform::data::RecordLockedError);
    EXPECT_EQ(clock.sleeps(), 4);

    other.Cancel();
    dept.Edit();
    dept.FieldByName("name").SetAsString("BAKERY");
    dept.CheckBrowseMode();
    EXPECT_EQ(dept.State(), platform::data::DataSetState::Browse);
    EXPECT_EQ(clock.sleeps(), 4);
}

// A post refused every time is tried five times inside each of CheckBrowseMode's five tries.
TEST_F(OrvantaTableTest, CheckBrowseModePostsThroughRetriedPost) {
    make_table("DEPT", alt);
    add_row(alt, "dept.dbf", [](platform::data::Table& t) { t.FieldByName("code").SetAsInteger(12); });
    reg::TTableDept dept(settings);
    dept.EnsureActive();
    dept.Append();
    dept.FieldByName("code").SetAsInteger(12); // the unique tag refuses a second 12
    EXPECT_THROW(dept.CheckBrowseMode(), platform::data::KeyViolationError);
    EXPECT_EQ(clock.sleeps(), 24);
    dept.Cancel();
}

// A post made through the data set itself (as data-aware controls do) is retried too.
TEST_F(OrvantaTableTest, PostThroughTheDataSetIsRetried) {
    make_table("DEPT", alt);
    add_row(alt, "dept.dbf", [](platform::data::Table& t) { t.FieldByName("code").SetAsInteger(12); });
    reg::TTableDept dept(settings);
    dept.EnsureActive();
    dept.Append();
    dept.FieldByName("code").SetAsInteger(12);
    platform::data::DataSet& as_data_set = dept;
    EXPECT_THROW(as_data_set.Post(), platform::data::KeyViolationError);
    EXPECT_EQ(clock.sleeps(), 4);
    dept.Cancel();
}

TEST_F(OrvantaTableTest, EnsureActiveOpensOnlyAClosedTable) {
    make_table("DEPT", alt);
    reg::TTableDept dept(settings);
    dept.EnsureActive();
    EXPECT_TRUE(dept.Active());
    dept.SetIndexName("NAME");
    dept.EnsureActive(); // nothing: an open table keeps its state
    EXPECT_EQ(dept.IndexName(), "NAME");
}

TEST_F(OrvantaTableTest, FindKeyWithoutOverrideDoesNotTouchTheTable) {
    reg::TTableMixMatch table(settings); // its file does not even exist
    EXPECT_FALSE(table.FindKey("100"));
    EXPECT_FALSE(table.Active());
    EXPECT_EQ(clock.sleeps(), 0);
}

TEST_F(OrvantaTableTest, FullPathToTableJoinsWithOneBackslash) {
    reg::TTableDept dept(settings);
    EXPECT_EQ(dept.FullPathToTable(), alt + "\\dept.dbf");
    dept.SetDatabaseName(alt + "\\");
    EXPECT_EQ(dept.FullPathToTable(), alt + "\\\\dept.dbf");
}

TEST_F(OrvantaTableTest, ConstructionSwitchesTheRecordLayerToAlternateDirectories) {
    EXPECT_FALSE(context.alternate_dirs());
    reg::TTableDept dept(settings);
    EXPECT_TRUE(context.alternate_dirs());
    EXPECT_EQ(dept.RetryCount(), 5);
    EXPECT_EQ(dept.RetryDelay(), 50);
}

TEST_F(OrvantaTableTest, DestructionClosesAnOpenTable) {
    make_table("DEPT", alt);
    {
        reg::TTableDept dept(settings);
        dept.Open();
    }
    // An exclusive open succeeds only when nobody holds the table.
    platform::data::Table check(&clock);
    check.SetDatabaseName(alt);
    check.SetTableName("dept.dbf");
    check.SetExclusive(true);
    EXPECT_NO_THROW(check.Open());
}

enum class Dir { Alternate, Data, Current };

struct DirectoryCase {
    const char* name;
    std::function<std::unique_ptr<reg::TOrvantaTable>(reg::RegisterSettings&)> make;
    Dir directory;
    const char* file;
};

void PrintTo(const DirectoryCase& c, std::ostream* os) {
    *os << c.name;
}

template <class T> std::unique_ptr<reg::TOrvantaTable> make(reg::RegisterSettings& s) {
    return std::make_unique<T>(s);
}

const DirectoryCase kDirectoryCases[] = {
    {"Plu", make<reg::TTablePlu>, Dir::Alternate, "plu.dbf"},
    {"NetPlu", make<reg::TTableNetPlu>, Dir::Data, "plu.dbf"},
    {"OhQtyFrnt", make<reg::TOhQtyPlu_Frnt>, Dir::Alternate, "plu.dbf"},
    {"OhQtyQvm", make<reg::TOhQtyPlu_Qvm>, Dir::Data, "plu.dbf"},
    {"Special", make<reg::TTableSpecial>, Dir::Data, "special.dbf"},
    {"BntOrdMt", make<reg::TTableBntOrdMt>, Dir::Data, "BntOrdMt.dbf"},
    {"Customer", make<reg::TTableCustomer>, Dir::Data, "customer.dbf"},
    {"Promos", make<reg::TTablePromos>, Dir::Alternate, "promos.dbf"},
    {"SnMasterFrnt", make<reg::TTableSnMasterFrnt>, Dir::Alternate, "snmaster.dbf"},
    {"SnMasterQvm", make<reg::TTableSnMasterQvm>, Dir::Data, "snmaster.dbf"},
    {"SnRedeemQvm", make<reg::TTableSnRedeemQvm>, Dir::Data, "snredeem.dbf"},
    {"GiftCard", make<reg::TTableGiftCard>, Dir::Data, "giftcard.dbf"},
    {"User", make<reg::TTableUser>, Dir::Alternate, "user.dbf"},
    {"LogInOut", make<reg::TTableLogInOut>, Dir::Alternate, "loginout.dbf"},
    {"RoaToOrder", make<reg::TTableRoaToOrder>, Dir::Current, "RoaToOrder.DBF"},
    {"TempCustStatement", make<reg::TTableTempCustStatement>, Dir::Current, "TempCustStatement.dbf"},
    {"PluUpdate", make<reg::TTablePluUpdate>, Dir::Current, "PluUpdate.dbf"},
    {"Profile", make<reg::TTableProfile>, Dir::Data, "profile.dbf"},
    {"Dept", make<reg::TTableDept>, Dir::Alternate, "dept.dbf"},
};

class DirectoryRule : public RegisterTablesTest, public ::testing::WithParamInterface<DirectoryCase> {};

TEST_P(DirectoryRule, ResolvesTheClassDirectory) {
    const DirectoryCase& c = GetParam();
    auto table = c.make(settings);
    const std::string expected = c.directory == Dir::Alternate ? alt : c.directory == Dir::Data ? data : term;
    EXPECT_EQ(table->DatabaseName(), expected);
    EXPECT_EQ(table->TableName(), c.file);
    EXPECT_EQ(table->HomeDatabaseName(), alt); // also where the table lives elsewhere
}

INSTANTIATE_TEST_SUITE_P(Catalogue, DirectoryRule, ::testing::ValuesIn(kDirectoryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OrvantaTableTest, NetAndLocalItemTablesReachTheSameFileInTwoDirectories) {
    make_table("PLU", alt);
    make_table("PLU", data);
    add_row(alt, "plu.dbf", [](platform::data::Table& t) { t.FieldByName("code").SetAsString("LOCAL"); });
    add_row(data, "plu.dbf", [](platform::data::Table& t) { t.FieldByName("code").SetAsString("NET"); });
    reg::TTablePlu local(settings);
    reg::TTableNetPlu net(settings);
    EXPECT_TRUE(local.FindCode("LOCAL"));
    EXPECT_FALSE(local.FindCode("NET"));
    EXPECT_TRUE(net.FindCode("NET"));
    EXPECT_FALSE(net.FindCode("LOCAL"));
}

} // namespace
