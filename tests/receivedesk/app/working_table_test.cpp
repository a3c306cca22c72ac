// The working table's name claim in a temporary directory: running copies' names are passed
// over, a crashed copy's file is reused, the table has its fields and tags, and a full set of
// names held ends the start with an error.
#include "receivedesk/app/working_table.h"

#include <gtest/gtest.h>

#include "platform/core/error.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "temp_dir.h"

namespace receivedesk {
namespace {

class WorkingTableTest : public testsupport::DataDirTest {};

TEST_F(WorkingTableTest, NamesFollowTheFormat) {
    EXPECT_EQ(WorkingTableFileName("C:\\ALT", 7), "C:\\ALT\\PWR0007.DBF");
    EXPECT_EQ(WorkingTableFileName("C:\\ALT\\", 9999), "C:\\ALT\\PWR9999.DBF");
}

TEST_F(WorkingTableTest, EachClaimTakesAFreeNameAndAStaleFileIsReused) {
    auto first = WorkingTableClaim::Claim(dir.path());
    auto second = WorkingTableClaim::Claim(dir.path());
    EXPECT_EQ(first->Number(), 0);
    EXPECT_EQ(second->Number(), 1);
    // A file that no running copy holds (its copy crashed) is deleted and its name reused.
    testsupport::write_text_file(dir.file("PWR0002.DBF"), "left behind");
    auto third = WorkingTableClaim::Claim(dir.path());
    EXPECT_EQ(third->Number(), 2);
    platform::data::Table table;
    table.SetDatabaseName(dir.path());
    table.SetTableName("PWR0002.DBF");
    table.Open();
    EXPECT_EQ(table.FieldCount(), static_cast<int>(WorkingTableFields().size()));
    EXPECT_EQ(table.IndexExpression("IDNUM"), "IDNUM + STYLE_ + CODE + ESN");
    EXPECT_EQ(table.IndexExpression("ITEMCODE"), "IDNUM + CODE");
    EXPECT_EQ(table.FieldByName("DESC").Size(), 30);
    table.Close();
    // A released name without its files is free again.
    first->Release(true);
    EXPECT_FALSE(platform::fs::file_exists(dir.file("PWR0000.DBF")));
    EXPECT_FALSE(platform::fs::file_exists(dir.file("PWR0000.CDX")));
    EXPECT_EQ(WorkingTableClaim::Claim(dir.path())->Number(), 0);
}

TEST_F(WorkingTableTest, EveryNameHeldEndsTheStart) {
    auto first = WorkingTableClaim::Claim(dir.path(), 2);
    auto second = WorkingTableClaim::Claim(dir.path(), 2);
    try {
        WorkingTableClaim::Claim(dir.path(), 2);
        FAIL() << "a third claim of two names";
    } catch (const platform::Error& error) {
        EXPECT_NE(std::string(error.what()).find("PWR0001.DBF is in use by another running copy"),
                  std::string::npos)
            << error.what();
    }
    // The running copies' tables are left alone.
    EXPECT_TRUE(platform::fs::file_exists(dir.file("PWR0000.DBF")));
    EXPECT_TRUE(platform::fs::file_exists(dir.file("PWR0001.DBF")));
}

} // namespace
} // namespace receivedesk
