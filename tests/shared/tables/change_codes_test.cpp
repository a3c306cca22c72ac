// Tests of the item field-change codes: the two code tables, the collector that keeps one
// entry per code with the last value, and the item record built from a change list.
#include "shared/tables/change_codes.h"

#include <gtest/gtest.h>

#include <string>

#include "shared/feed/feed_line.h"

namespace bo {
namespace {

struct CodeCase {
    const char* field;
    const char* short_code; // "" when the short table lacks it
    const char* full_code;
};

// The fields whose codes differ between the tables, fields in one table only, and lookups
// without regard to case.
const CodeCase kCodes[] = {
    {"PRICE", "5", "5"},        {"COST__BTTL", "Q", "e3:"}, {"ITEM_PTS", "R", "e1:"},
    {"BOTDEP_PTS", "S", "e0:"}, {"PRICE100", "T", "e4:"},   {"KIT_", "U", ""},
    {"BIN_", "", "R"},          {"step_qty09", "CA", "CA"}, {"MEMBERTYPE", "X2:", "X2:"},
    {"KITPRINT", "", "U"},      {"NOSUCH", "", ""},
};

TEST(ChangeCodesTest, ShortAndFullTablesGiveTheirOwnCodes) {
    for (const CodeCase& c : kCodes) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(ItemChangeCode(c.field), c.short_code);
        EXPECT_EQ(ItemChangeCodeFull(c.field), c.full_code);
    }
}

TEST(ChangeCodesTest, APriceChangedTwiceGivesOneEntryWithTheLastValueAtItsFirstPlace) {
    TItemChangeList list;
    AddItemChange("PRICE", "10.00", list);
    AddItemChange("DESC", "APPLES", list);
    AddItemChange("PRICE", "12.99", list);
    ASSERT_EQ(list.values.size(), 2u);
    EXPECT_EQ(list.values[0], "512.99");
    EXPECT_EQ(list.keys[0], "553");
    EXPECT_EQ(list.values[1], "3APPLES");
    EXPECT_EQ(list.keys[1], "351");
}

TEST(ChangeCodesTest, KeysJoinTheCodeAndItsFirstCharactersNumber) {
    TItemChangeList list;
    AddItemChange("STEP_QTY00", "4", list);
    AddItemChange("VD_GROUP", "A", list);
    EXPECT_EQ(list.keys[0], "C167");
    EXPECT_EQ(list.keys[1], "j0:106");
}

TEST(ChangeCodesTest, AFieldNotInTheTableLeavesTheListUnchanged) {
    TItemChangeList list;
    AddItemChange("PRICE", "1", list);
    AddItemChange("BIN_", "A4", list);
    AddItemChangeFull("KIT_", "T", list);
    EXPECT_EQ(list.values.size(), 1u);
    EXPECT_EQ(list.keys.size(), 1u);
}

TEST(ChangeCodesTest, TheTwoTablesCollectIntoTheirOwnLists) {
    TItemChangeList feed, head_office;
    for (auto [field, value] : {std::pair{"ITEM_PTS", "3"}, std::pair{"PRICE", "2.50"}}) {
        AddItemChange(field, value, feed);
        AddItemChangeFull(field, value, head_office);
    }
    EXPECT_EQ(feed.values, (std::vector<std::string>{"R3", "52.50"}));
    EXPECT_EQ(head_office.values, (std::vector<std::string>{"e1:3", "52.50"}));
}

TEST(ChangeCodesTest, ThePriceChangeBecomesTheItemLineOfTheFeed) {
    TItemChangeList list;
    AddItemChange("PRICE", "9.99", list);
    AddItemChange("PRICE", "12.99", list);
    const auto lines = shared::encode_feed_lines(ItemChangeRecord(1, "4011", list));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "183\xBA"
                        "1\xBA"
                        "4011\xBA"
                        "512.99");
}

TEST(ChangeCodesTest, AValueHoldingTheSeparatorIsRefusedNamingTheField) {
    TItemChangeList list;
    AddItemChange("DESC", "20\xC2\xBA WINE", list); // UTF-8 of "20º WINE"
    try {
        shared::encode_feed_lines(ItemChangeRecord(1, "4011", list));
        FAIL() << "the separator was accepted";
    } catch (const shared::FeedLineError& e) {
        EXPECT_EQ(e.field(), "DESC");
    }
}

} // namespace
} // namespace bo
