// The set-up context: its defaults, its shared system record and the loader's short-date
// rule.
#include "shared/settings/setup_context.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "shared/settings/systag.h"
#include "temp_dir.h"

namespace {

TEST(SetupContext, DefaultsBeforeTheLoaderRuns) {
    const shared::SetupContext ctx;
    EXPECT_EQ(ctx.SecLevel, 9);
    EXPECT_EQ(ctx.Lang_Ext, "ENG");
    EXPECT_EQ(ctx.Bool_Lang[0], "No");
    EXPECT_EQ(ctx.Bool_Lang[1], "Yes");
    EXPECT_EQ(ctx.Message_Lang[0], "Task is Busy!");
    EXPECT_EQ(ctx.Message_Lang[2], "Close");
    EXPECT_FALSE(ctx.current_dir().empty());
    EXPECT_FALSE(ctx.program_path().empty());
}

TEST(SetupContext, TwoDigitYearsBecomeFourDigitYears) {
    struct Case {
        const char* format;
        const char* widened;
    } cases[] = {
        {"m/d/yy", "m/d/yyyy"},
        {"dd.mm.YY", "dd.mm.YYyy"},
        {"yyyy-mm-dd", "yyyy-mm-dd"},
        {"m/d/yyyy", "m/d/yyyy"},
        {"yy/mm/dd", "yy/mm/dd"},
        {"d/m/y", "d/m/y"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shared::widen_short_date_format(c.format), c.widened) << c.format;
}

// A system record on disk naming the store's data directory.
class SharedSysTagTest : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        shared::TSysTag rec(dir.path(), "Systag.dat");
        rec.writedata_directory("F:\\STORE\\DATA");
        ASSERT_TRUE(rec.Post());
        ctx.current_directory = dir.path();
    }
    shared::SetupContext ctx;
};

TEST_F(SharedSysTagTest, CreatedOnceFromTheCurrentDirectoryAndNeverReloaded) {
    shared::TSysTag& first = ctx.get_systag();
    EXPECT_TRUE(first.Valid());
    EXPECT_EQ(first.readdata_directory(), "F:\\STORE\\DATA");
    ASSERT_TRUE(std::filesystem::remove(dir.file("Systag.dat")));
    EXPECT_EQ(&ctx.get_systag(), &first);
    EXPECT_EQ(&ctx.where_is_systag(), &first);
    EXPECT_TRUE(ctx.get_systag().Valid());
    EXPECT_EQ(ctx.get_systag().readdata_directory(), "F:\\STORE\\DATA");
}

TEST_F(SharedSysTagTest, CopiesOfTheContextShareTheRecord) {
    shared::SetupContext copy = ctx; // copied before the first use
    shared::TSysTag& record = copy.get_systag();
    EXPECT_EQ(&ctx.get_systag(), &record);
    shared::SetupContext moved = std::move(copy);
    EXPECT_EQ(&moved.get_systag(), &record);
    EXPECT_NE(&shared::SetupContext{}.get_systag(), &record); // a new context has its own
}

TEST_F(SharedSysTagTest, DataFileNamesUseTheSharedRecord) {
    EXPECT_EQ(shared::sysmake_data_filename(ctx, "PLU.DBF"), "F:\\STORE\\DATA\\PLU.DBF");
    EXPECT_EQ(shared::sysmake_data_filename(ctx, ""), "F:\\STORE\\DATA\\");
}

TEST_F(SharedSysTagTest, TheFileNameMatchesWithoutRegardToCase) {
    std::filesystem::rename(dir.file("Systag.dat"), dir.file("SYSTAG.DAT"));
    EXPECT_EQ(ctx.get_systag().readdata_directory(), "F:\\STORE\\DATA");
}

TEST_F(SharedSysTagTest, AMissingRecordIsAnInvalidEmptyOne) {
    ASSERT_TRUE(std::filesystem::remove(dir.file("Systag.dat")));
    EXPECT_FALSE(ctx.get_systag().Valid());
    EXPECT_EQ(shared::sysmake_data_filename(ctx, "PLU.DBF"), "PLU.DBF");
}

} // namespace
