// The rental-term text rules shared by the item and style windows: due times shown and typed,
// rental days and fine methods.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "backoffice/groups/rental_terms.h"

namespace {

using bo::DueTimeItems;

// One row of the display cases. The stored form is plain digits, hours then minutes, with no
// colon. The name becomes part of the test's name, so it must be unique in the list and hold only
// letters, digits or underscores.
struct DueTimeShown {
    const char* name;
    const char* stored;
    const char* shown;
};
// GoogleTest finds this overload through the namespace of its argument, so it has to stay beside
// the struct; without it a failing case would print the struct's raw bytes.
void PrintTo(const DueTimeShown& c, std::ostream* os) {
    *os << c.name << " (\"" << c.stored << "\")";
}

class DueTimeDisplayTest : public ::testing::TestWithParam<DueTimeShown> {};

TEST_P(DueTimeDisplayTest, ShowsTheStoredTime) {
    EXPECT_EQ(bo::DueTimeDisplay(GetParam().stored, DueTimeItems()), GetParam().shown);
}

// Hours lose their leading zero and minutes keep two digits, so "0905" gives "9:05". Two digits
// alone count as hours, and an empty or non-numeric value falls back to "0:00".
INSTANTIATE_TEST_SUITE_P(
    Cases, DueTimeDisplayTest,
    ::testing::Values(DueTimeShown{"Afternoon", "1330", "13:30"}, DueTimeShown{"Noon", "1200", "Noon"},
                      DueTimeShown{"Midnight", "0000", "0:00"}, DueTimeShown{"Empty", "", "0:00"},
                      DueTimeShown{"NotANumber", "ab", "0:00"}, DueTimeShown{"Morning", "0905", "9:05"},
                      DueTimeShown{"HoursOnly", "09", "9:00"}),
    [](const auto& info) { return std::string(info.param.name); });

struct DueTimeTyped {
    const char* name;
    const char* typed;
    bool valid;
    const char* stored; // "" empties the field
};
void PrintTo(const DueTimeTyped& c, std::ostream* os) {
    *os << c.name << " (\"" << c.typed << "\")";
}

class DueTimeEntryTest : public ::testing::TestWithParam<DueTimeTyped> {};

TEST_P(DueTimeEntryTest, StoresOrRefusesTheTypedTime) {
    const bo::DueTimeEntry entry = bo::DueTimeFromText(GetParam().typed, DueTimeItems());
    EXPECT_EQ(entry.valid, GetParam().valid);
    // The stored text is compared for accepted entries only, so the empty strings in the refused
    // rows are never checked.
    if (GetParam().valid) {
        EXPECT_EQ(entry.stored, GetParam().stored);
    }
}

// With a colon each part is padded by itself, "7:5" becoming "0705". Without one the first two
// digits are the hours: "930" is refused because 93 is no hour, though "0930" passes. Text that is
// neither a list item nor digits, such as "abc", is accepted and empties the field.
INSTANTIATE_TEST_SUITE_P(Cases, DueTimeEntryTest,
                         ::testing::Values(DueTimeTyped{"SingleDigit", "9", true, "0900"},
                                           DueTimeTyped{"ShortMinutes", "7:5", true, "0705"},
                                           DueTimeTyped{"NoonItem", "Noon", true, "1200"},
                                           DueTimeTyped{"ListItem", "13:00", true, "1300"},
                                           DueTimeTyped{"FirstItem", "0:00", true, "0000"},
                                           DueTimeTyped{"FourDigits", "0930", true, "0930"},
                                           DueTimeTyped{"Colon", "9:30", true, "0930"},
                                           DueTimeTyped{"LettersOnly", "abc", true, ""},
                                           DueTimeTyped{"Empty", "", true, ""},
                                           DueTimeTyped{"HoursTooLarge", "930", false, ""},
                                           DueTimeTyped{"HoursTooLargeWithColon", "25:00", false, ""},
                                           DueTimeTyped{"MinutesTooLarge", "7:75", false, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DueTimeItemsTest, TwentyFourTimesWithNoonInTheMiddle) {
    // Stops the test on a shorter list before the fixed positions below are read. The position
    // equals the hour, which is why 12 holds "Noon".
    ASSERT_EQ(DueTimeItems().size(), 24u);
    EXPECT_EQ(DueTimeItems().front(), "0:00");
    EXPECT_EQ(DueTimeItems()[11], "11:00");
    EXPECT_EQ(DueTimeItems()[12], "Noon");
    EXPECT_EQ(DueTimeItems().back(), "23:00");
}

TEST(DueTimeItemsTest, WithoutTheListNoonIsShownAsATime) {
    EXPECT_EQ(bo::DueTimeDisplay("1200", {}), "12:00");
}

TEST(RentalDaysTest, ZeroShowsNoneAndTypedTextsGiveTheirNumber) {
    EXPECT_EQ(bo::RentalDaysDisplay("0", bo::RentalDaysItems()), "None");
    EXPECT_EQ(bo::RentalDaysDisplay("", bo::RentalDaysItems()), "None");
    EXPECT_EQ(bo::RentalDaysDisplay("0", {}), "0") << "no list: the value as stored";
    EXPECT_EQ(bo::RentalDaysDisplay("3", bo::RentalDaysItems()), "3");
    EXPECT_EQ(bo::RentalDaysFromText("3"), 3.0);
    EXPECT_EQ(bo::RentalDaysFromText("x"), 0.0);
    EXPECT_EQ(bo::RentalDaysFromText("None"), 0.0);
    // An empty text gives no value at all, unlike "x" and "None", which give a real 0.
    EXPECT_FALSE(bo::RentalDaysFromText("").has_value());
}

TEST(FineMethodTest, ListItemsByValueAndTheNumberOutsideTheList) {
    const auto& items = bo::FineMethodItems();
    EXPECT_EQ(bo::FineMethodDisplay(0, items), "DAILY");
    EXPECT_EQ(bo::FineMethodDisplay(2, items), "FIXED AMOUNT");
    // A number outside the list is shown as its digits, and "7" typed back gives 7 again, so such
    // a value survives a round trip.
    EXPECT_EQ(bo::FineMethodDisplay(7, items), "7");
    EXPECT_EQ(bo::FineMethodDisplay(-1, items), "-1");
    EXPECT_EQ(bo::FineMethodFromText("CUMULATIVE", items), 1L);
    EXPECT_EQ(bo::FineMethodFromText("7", items), 7L);
    EXPECT_FALSE(bo::FineMethodFromText("", items).has_value());
}

} // namespace
