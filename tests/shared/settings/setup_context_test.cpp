// The set-up context: its defaults and the loader's short-date rule.
#include "shared/settings/setup_context.h"

#include <gtest/gtest.h>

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

} // namespace
