// Tests of the query base: the quoted table path, the field probe and the text replacement.
#include "shared/tables/orvanta_query.h"

#include <gtest/gtest.h>

#include <ostream>

#include "platform/data/data_errors.h"
#include "table_classes_fixture.h"

namespace {

class OrvantaQueryTest : public bo_test::TablesTest {};

TEST_F(OrvantaQueryTest, TableIsNamedByItsQuotedFullPath) {
    bo::TOrvantaQuery query(setup, clock);
    query.TableFile = "PLU.dbf";
    EXPECT_EQ(query.FullPathToTable(), dir.path() + "\\PLU.dbf");
    EXPECT_EQ(query.QuotedFullPathToTable(), "\"" + dir.path() + "\\PLU.dbf\"");
}

TEST_F(OrvantaQueryTest, OpenEmptyProbesForAFieldAndLeavesTheQueryClosed) {
    make_tables({"STYLE"});
    bo::TOrvantaQuery query(setup, clock);
    query.TableFile = "STYLE.dbf";
    EXPECT_TRUE(query.OpenEmpty("ORIGPRICE"));
    EXPECT_FALSE(query.Active());
    EXPECT_TRUE(query.OpenEmpty("origprice")); // names without regard to case
    EXPECT_FALSE(query.OpenEmpty("NEWFIELD"));
    EXPECT_FALSE(query.Active());

    query.TableFile = "MISSING.dbf";
    EXPECT_THROW(query.OpenEmpty("CODE"), platform::data::DataError);
}

struct ReplaceCase {
    const char* name;
    const char* new_text;
    const char* old_text;
    const char* source;
    const char* expected;
};

void PrintTo(const ReplaceCase& c, std::ostream* out) {
    *out << c.name;
}

const ReplaceCase kReplace[] = {
    {"first_occurrence_only", "new", "old", "old and old", "new and old"},
    {"old_text_absent", "new", "old", "nothing here", "nothing here"},
    {"new_text_already_present", "new", "old", "old and new", "old and new"},
    {"longer_replacement", "where a = 1", "where", "select where", "select where a = 1"},
};

class ReplaceTextTest : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceTextTest, ReplacesOnlyWhenTheNewTextIsAbsent) {
    shared::SetupContext setup;
    platform::FixedClock clock;
    bo::TOrvantaQuery query(setup, clock);
    const ReplaceCase& c = GetParam();
    EXPECT_EQ(query.ReplaceText(c.new_text, c.old_text, c.source), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceTextTest, ::testing::ValuesIn(kReplace),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
