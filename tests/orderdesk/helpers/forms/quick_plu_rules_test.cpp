// Tests of the quick item form's window-free rules: look-up texts, typed codes, whole cents,
// the sorted change list and its head-office mark, and the terminal directories.
#include "orderdesk/helpers/forms/quick_plu_rules.h"

#include <gtest/gtest.h>

#include "shared/settings/storetag.h"
#include "temp_dir.h"

namespace orderdesk {
namespace {

// 12 is also the start of 120, which catches look-ups that compare only the beginning. The 7 has
// no " -" part and tests the edge of the item format.
const std::vector<std::string> kDepartments = {"1 - Dairy", "12 - Grocery", "120 - Frozen", "7"};

TEST(QuickPluLookup, ShowsTheListedItemOfACodeAndTheBareCodeOtherwise) {
    EXPECT_EQ(LookupDisplayText(kDepartments, "12"), "12 - Grocery");
    EXPECT_EQ(LookupDisplayText(kDepartments, "120"), "120 - Frozen");
    EXPECT_EQ(LookupDisplayText(kDepartments, "77"), "77");
    EXPECT_EQ(LookupDisplayText(kDepartments, "7"), "7"); // an item without " -" is no match
    EXPECT_EQ(LookupDisplayText(kDepartments, ""), "");
    // The last matching item wins.
    EXPECT_EQ(LookupDisplayText({"5 - Old", "5 - New"}, "5"), "5 - New");
}

// Accepted are a bare code or the full text of a listed item. "12 - Other" is refused although 12
// exists, because the name does not match. "7" is accepted here, and an empty list accepts
// nothing.
TEST(QuickPluLookup, AcceptsTypedOrPickedCodesOfTheListOnly) {
    struct Case {
        const char* text;
        std::optional<std::string> code;
    };
    const Case cases[] = {{"12", "12"},         {"12 - Grocery", "12"},   {"1 - Dairy", "1"},
                          {"99", std::nullopt}, {"", std::nullopt},       {"12 - Other", std::nullopt},
                          {"7", "7"},           {"Grocery", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(LookupCodeFromText(kDepartments, c.text), c.code) << c.text;
    EXPECT_EQ(LookupCodeFromText({}, "12"), std::nullopt);
}

// Only zeros at the very start go: "1230" and "A0" stay as they are, while "000" becomes empty.
TEST(QuickPluCode, LeadingZerosGoUnlessAllowed) {
    struct Case {
        const char* typed;
        bool allow;
        const char* stored;
    };
    const Case cases[] = {{"000123", false, "123"}, {"000123", true, "000123"}, {"000", false, ""},
                          {"000", true, "000"},     {"1230", false, "1230"},    {"A0", false, "A0"},
                          {"", false, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(NormalizeTypedCode(c.typed, c.allow), c.stored) << c.typed << " allow " << c.allow;
}

// 0.125 and 0.375 are exact in binary, so 12.5 and 37.5 cents are true halves and go to 12 and 38.
// The sign does not change the rule: -12.5 gives -12. No value gives an empty text, which differs
// from "0".
TEST(QuickPluCents, RoundToTheNearestWithHalvesToTheEvenNumber) {
    struct Case {
        std::optional<double> value;
        const char* cents;
    };
    const Case cases[] = {{2.5, "250"},    {12.99, "1299"}, {0.125, "12"}, {0.375, "38"},
                          {-1.25, "-125"}, {-0.125, "-12"}, {0.0, "0"},    {std::nullopt, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(WholeCentsText(c.value), c.cents) << (c.value ? *c.value : -999);
}

// The entries are added out of order. Each value starts with its field's mark, so sorting the
// texts gives 2, 3, 5, n, and the head office mark "235n" is read off those first characters. With
// the flag true, "*" replaces them.
TEST(QuickPluChanges, SortByTextWithoutCaseAndMarkTheFirstCharacters) {
    bo::TItemChangeList list;
    bo::AddItemChange("CATEGORY", "GR", list);
    bo::AddItemChange("PRICE", "1299", list);
    bo::AddItemChange("DESC", "ABC", list);
    bo::AddItemChange("PLU_NUM", "1234", list);
    const bo::TItemChangeList sorted = SortedChanges(list);
    ASSERT_EQ(sorted.values, (std::vector<std::string>{"21234", "3ABC", "51299", "nGR"}));
    // Keys and field names travel with their entries.
    ASSERT_EQ(sorted.fields.size(), 4u);
    EXPECT_EQ(sorted.fields[2], "PRICE");
    EXPECT_EQ(sorted.keys[3], "n110");
    EXPECT_EQ(HeadOfficeChangeMark(sorted, false), "235n");
    EXPECT_EQ(HeadOfficeChangeMark(sorted, true), "*");
}

// The second array goes on where the first ends: its index 0 is terminal 16 and its index 16 is
// terminal 32. Directories come out in slot order.
TEST(QuickPluDirectories, SlotZeroIsNoTerminalAndEmptySlotsAreSkipped) {
    testsupport::TempDir dir;
    shared::TStoreTag store(dir.path(), "STORETAG.DAT");
    store.writeTerminalDirs(0, "X:\\SERVER");
    store.writeTerminalDirs(1, "X:\\T1");
    store.writeTerminalDirs(3, "X:\\T3");
    store.writeTerminalDirs(15, "X:\\T15");
    store.writeTerminalDirsMore(0, "X:\\T16");
    store.writeTerminalDirsMore(16, "X:\\T32");
    EXPECT_EQ(QuickPluUpdateDirs(store),
              (std::vector<std::string>{"X:\\T1", "X:\\T3", "X:\\T15", "X:\\T16", "X:\\T32"}));
}

} // namespace
} // namespace orderdesk
