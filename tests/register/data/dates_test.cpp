// Tests of the register's packed dates, day numbers, date parsing and printed pictures.
#include "register/data/dates.h"

#include <gtest/gtest.h>

#include <ostream>

#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/scripted_ui.h"
#include "register/data/data_context.h"

namespace {

using reg::PackedDate;

class DatesTest : public ::testing::Test {
protected:
    platform::FixedClock clock{platform::encode_date(2021, 3, 29) + platform::encode_time(10, 0, 0)};
    platform::ui::ScriptedUi ui;
    reg::RegisterDataContext context{clock, ui};
};

TEST_F(DatesTest, EveryDayFrom1980To2079RoundTripsAndHasItsWeekday) {
    const platform::TDateTime first = platform::encode_date(1980, 1, 1);
    const platform::TDateTime last = platform::encode_date(2079, 12, 31);
    int checked = 0;
    for (platform::TDateTime day = first; day <= last; day += 1) {
        const platform::DateParts d = platform::decode_date(day);
        const PackedDate packed = reg::pack_date(d.year, d.month, d.day);
        const std::int32_t expected = static_cast<std::int32_t>(day - first) + 1;
        ASSERT_EQ(reg::packed_to_daynum(packed), expected) << d.year << "-" << d.month << "-" << d.day;
        ASSERT_EQ(reg::daynum_to_packed(expected), packed) << "day number " << expected;
        // The class library counts Sunday as 1; the register counts Monday as 1.
        ASSERT_EQ(reg::weekday_of(packed), (platform::day_of_week(day) + 5) % 7 + 1) << expected;
        ASSERT_EQ(reg::packed_year4(packed), d.year);
        ++checked;
    }
    EXPECT_EQ(checked, 36525);
    EXPECT_EQ(reg::packed_to_daynum(0), 0);
    EXPECT_EQ(reg::daynum_to_packed(0), 0);
}

TEST_F(DatesTest, KnownDatesHaveTheirDayNumbersAndWeekdays) {
    struct Case {
        int year, month, day;
        std::int32_t daynum; // 0: not checked
        int weekday;         // 1 Monday .. 7 Sunday
    };
    const Case cases[] = {
        {1980, 1, 1, 1, 2},  {1980, 12, 31, 366, 3}, {1981, 1, 1, 367, 4}, {1999, 12, 31, 0, 5},
        {2000, 2, 29, 0, 2}, {2021, 3, 29, 0, 1},    {2024, 12, 25, 0, 3}, {2079, 12, 31, 36525, 7},
    };
    for (const Case& c : cases) {
        const PackedDate p = reg::pack_date(c.year, c.month, c.day);
        if (c.daynum != 0) {
            EXPECT_EQ(reg::packed_to_daynum(p), c.daynum) << c.year << "-" << c.month;
        }
        EXPECT_EQ(reg::weekday_of(p), c.weekday) << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST_F(DatesTest, PackingKeepsTheBitFields) {
    EXPECT_EQ(reg::pack_date(2021, 3, 29), (21 << 9) | (3 << 5) | 29);
    EXPECT_EQ(reg::pack_date(1980, 1, 1), (80 << 9) | (1 << 5) | 1);
    EXPECT_EQ(reg::today_packed(context), reg::pack_date(2021, 3, 29));
    EXPECT_EQ(reg::days_in_month(2, 0), 29); // two-digit year 00 tested as it is
    EXPECT_EQ(reg::days_in_month(2, 1900), 28);
    EXPECT_EQ(reg::days_in_month(2, 21), 28);
    EXPECT_EQ(reg::days_in_month(4, 21), 30);
}

TEST_F(DatesTest, ParseDateFollowsTheDateOrder) {
    struct Case {
        int order;
        const char* text;
        PackedDate expected;
    };
    const Case cases[] = {
        {1, "03/29/21", reg::pack_date(2021, 3, 29)},
        {0, "03/29/21", 0}, // month 29
        {0, "29.3.2021", reg::pack_date(2021, 3, 29)},
        {1, "3/31/1979", 0}, // year outside 1980..2079
        {1, "02/29/00", reg::pack_date(2000, 2, 29)},
        {1, "02/29/21", 0},
        {2, "2079-12-31", reg::pack_date(2079, 12, 31)},
        {2, "80/1/1", reg::pack_date(1980, 1, 1)},
        {1, "", 0},
        {1, " 03/29/21", 0},                       // a leading blank
        {1, "03/29", reg::pack_date(2000, 3, 29)}, // a missing year reads as 0, that is 2000
        {1, "13/01/21", 0},
        {1, "03292021", reg::pack_date(2021, 3, 29)}, // numbers end after their digit count
        {1, "0329211", 0},                            // year 211
    };
    for (const Case& c : cases) {
        context.set_date_order(c.order);
        EXPECT_EQ(reg::parse_date(context, c.text), c.expected) << "order " << c.order << " text " << c.text;
    }
}

TEST_F(DatesTest, SetDateOrderAnswersThePreviousOrder) {
    EXPECT_EQ(context.set_date_order(0), 1);
    EXPECT_EQ(context.set_date_order(2), 0);
}

struct PictureCase {
    const char* name;
    int picture;
    int order;
    bool french;
    int year, month, day;
    const char* expected;
};

void PrintTo(const PictureCase& c, std::ostream* out) {
    *out << c.name;
}

class FormatDateTest : public DatesTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(FormatDateTest, PrintsThePicture) {
    const PictureCase& c = GetParam();
    context.set_date_order(c.order);
    context.set_french_dates(c.french);
    std::string out = "unchanged";
    EXPECT_EQ(reg::format_date(context, out, reg::pack_date(c.year, c.month, c.day), c.picture), c.expected);
}

const PictureCase kPictures[] = {
    {"p0", 0, 1, false, 2021, 3, 29, "29-Mar-21"},
    {"p1", 1, 1, false, 2021, 3, 29, "Mon 29-Mar-21"},
    {"p2", 2, 1, false, 2021, 3, 29, "Monday 29-Mar-21"},
    {"p3_order0", 3, 0, false, 2021, 3, 29, "29/03/21"},
    {"p3_order1", 3, 1, false, 2021, 3, 29, "03/29/21"},
    {"p3_order2", 3, 2, false, 2021, 3, 29, "21/03/29"},
    {"p4", 4, 1, false, 2021, 3, 29, "March 29, 2021"},
    {"p5", 5, 1, false, 2021, 3, 29, "Monday, March 29, 2021"},
    {"p6", 6, 1, false, 2021, 3, 29, "Mar 29/21"},
    {"p7", 7, 1, false, 2021, 3, 29, "Mar 29/2021"},
    {"p8", 8, 1, false, 2021, 3, 29, "210329"},
    {"p9", 9, 1, false, 2021, 3, 29, "032921"},
    {"p10_order0", 10, 0, false, 2021, 3, 29, "29/03/2021"},
    {"p10_order1", 10, 1, false, 2021, 3, 29, "03/29/2021"},
    {"p10_order2", 10, 2, false, 2021, 3, 29, "2021/03/29"},
    {"p11", 11, 1, false, 2021, 3, 29, "Mon 03/29/21"},
    {"p12", 12, 1, false, 2021, 3, 29, "Mon 03/29/2021"},
    {"p17", 17, 1, false, 2021, 3, 5, "Mar  5/2021"},
    {"p18", 18, 1, false, 1999, 12, 31, "19991231"},
    {"p19", 19, 1, false, 2021, 3, 29, "290321"},
    {"p20", 20, 1, false, 2021, 3, 29, "Mar/21"},
    {"p21", 21, 1, false, 2021, 3, 29, "0321"},
    {"p22", 22, 1, false, 2021, 3, 29, "29 March 2021"},
    {"p29", 29, 1, false, 2021, 3, 29, "03292021"},
    {"p13_unchanged", 13, 1, false, 2021, 3, 29, "unchanged"},
    {"p30_unchanged", 30, 1, false, 2021, 3, 29, "unchanged"},
    {"french_p7_is_p22", 7, 1, true, 2021, 3, 29, "29 mars 2021"},
    {"french_p22", 22, 0, true, 2021, 8, 1, "1 aout 2021"},
    {"french_p0_june", 0, 0, true, 2021, 6, 2, "02-jui-21"},
    {"french_p0_july", 0, 0, true, 2021, 7, 2, "02-jui-21"},
    {"french_p5_day_names_stay_english", 5, 0, true, 2021, 2, 1, "Monday, fevrier 1, 2021"},
};

INSTANTIATE_TEST_SUITE_P(Pictures, FormatDateTest, ::testing::ValuesIn(kPictures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DatesTest, NoDatePrintsEmpty) {
    std::string out = "x";
    EXPECT_EQ(reg::format_date(context, out, 0, 4), "");
}

} // namespace
