// Tests of SysStrToDateTime: the set-up's short date format, the compact form, the default.
#include "shared/settings/sys_date.h"

#include <gtest/gtest.h>

namespace shared {
namespace {

TEST(SysStrToDateTimeTest, ShortDateThenCompactThenDefault) {
    platform::FixedClock clock(platform::encode_date(2026, 6, 1));
    SetupContext ctx;
    ctx.ShortDateFormat = "m/d/yyyy";
    struct Case {
        const char* text;
        const char* fallback;
        int year, month, day; // 0: day 0
    } cases[] = {
        {"3/15/2024", "01/01/2000", 2024, 3, 15},
        {"20240315", "", 2024, 3, 15},
        {"abc", "01/01/2000", 2000, 1, 1},
        {"abc", "20000101", 2000, 1, 1},
        {"abc", "xyz", 0, 0, 0},
        {"", "", 0, 0, 0},
        {"202403", "", 0, 0, 0},   // six digits are not the compact form
        {"20241315", "", 0, 0, 0}, // month 13
        {"3/15", "", 2026, 3, 15},
    };
    for (const Case& c : cases) {
        const platform::TDateTime want = c.year ? platform::encode_date(c.year, c.month, c.day) : 0.0;
        EXPECT_DOUBLE_EQ(SysStrToDateTime(ctx, c.text, c.fallback, clock), want)
            << c.text << " " << c.fallback;
    }
    ctx.ShortDateFormat = "dd/mm/yyyy";
    EXPECT_DOUBLE_EQ(SysStrToDateTime(ctx, "15/03/2024", "", clock), platform::encode_date(2024, 3, 15));
    EXPECT_DOUBLE_EQ(SysStrToDateTime(ctx, "03/15/2024", "", clock), 0.0);
}

} // namespace
} // namespace shared
