// Tests of the sale-line look-ups: the selected line from the receipt list's state, the exact
// tag tests, the item line above a text line, gift-card lines after an item (done, cancelled
// to "GX"), ESN texts and their release from the ESNs chosen in the sale.
#include "register/core/line_tags.h"

#include <gtest/gtest.h>

#include <string>

#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "sale_item_tables.h"

namespace {

using shared::StoreTagField;
using namespace saleitems;

// Builds small sales line by line and checks how the look-ups tell item lines from text lines and
// read the tags, flags and texts of the lines. A sale is made first. Its rows are then either
// passed by index or chosen through the receipt list's state, which the look-ups for the selected
// line read from the same context. A tag lives in a line's "dept" field, so the cancelling tests
// read that field back. The serial tests also need the item table, or the table of chosen serials,
// filled beforehand.
class tags_LineTest : public testsupport::RegisterContextTest {
protected:
    std::string tag_of(int index) { return context.Transaction->line(index).text("dept"); }
    // The last shown line is taken from the sale as it stands now, so this has to be called after
    // make_sale and again whenever a new sale is made.
    void select(int row) { context.ReceiptGrid = {true, context.Transaction->line_count() - 1, row}; }
};

TEST_F(tags_LineTest, SelectedLineComesFromTheReceiptList) {
    struct Case {
        reg::ReceiptGridState grid;
        int expected;
    };
    // Without a list, or with no line shown (-1), the result is -1 even though the current row
    // still says 2. Otherwise the row itself is the line index.
    for (const Case& c :
         {Case{{false, 3, 2}, -1}, Case{{true, -1, 2}, -1}, Case{{true, 3, 2}, 2}, Case{{true, 0, 0}, 0}}) {
        context.ReceiptGrid = c.grid;
        EXPECT_EQ(reg::SelectedLineIndex(context), c.expected)
            << c.grid.hasGrid << " " << c.grid.lastShownLine << " " << c.grid.currentRow;
    }
}

TEST_F(tags_LineTest, TagTestsNeedATextLineAndTheExactTag) {
    make_sale(context, {{"I1", 1, 0, "MOD"},
                        {"", 0, 5, "MOD"},
                        {"", 0, 5, "MODX"},
                        {"", 0, 5, "MMO"},
                        {"", 0, 5, "PTL"},
                        {"", 0, 5, "K"},
                        {"", 0, 5, "R"},
                        {"", 0, 5, "R "},
                        {"", 0, 5, "GC"}});
    // For each line: modifier, memo, ptl, k, r.
    const bool expected[][5] = {
        {false, false, false, false, false}, {true, false, false, false, false},
        {false, false, false, false, false}, {false, true, false, false, false},
        {false, false, true, false, false},  {false, false, false, true, false},
        {false, false, false, false, true},  {false, false, false, false, false},
        {false, false, false, false, false},
    };
    // The row number is streamed into each check, because a bare failure inside the loop would not
    // tell which line was wrong.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(reg::IsModifierLine(context, i), expected[i][0]) << i;
        EXPECT_EQ(reg::IsMemoLine(context, i), expected[i][1]) << i;
        EXPECT_EQ(reg::IsPtlLine(context, i), expected[i][2]) << i;
        EXPECT_EQ(reg::IsKLine(context, i), expected[i][3]) << i;
        EXPECT_EQ(reg::IsRLine(context, i), expected[i][4]) << i;
        EXPECT_EQ(reg::IsItemLine(context, i), i == 0) << i;
    }
    // Index 9 is one past the nine lines and -1 is the value of "no line". Both answer false, so a
    // caller may pass on a look-up's result without a range check.
    EXPECT_FALSE(reg::IsModifierLine(context, 9)); // past the last line
    EXPECT_FALSE(reg::IsItemLine(context, -1));
}

TEST_F(tags_LineTest, ParentItemLineGoesDownToTheFirstItemLine) {
    make_sale(context, {{"", 0, 5, "MMO"}, {"I1"}, {"", 0, 5, "MOD"}, {"", 0, 5, "MMO"}, {"I2"}});
    const shared::TransactionBuffer& sale = *context.Transaction;
    EXPECT_EQ(reg::ParentItemLine(sale, 0), -1);
    EXPECT_EQ(reg::ParentItemLine(sale, 1), 1);
    EXPECT_EQ(reg::ParentItemLine(sale, 2), 1);
    EXPECT_EQ(reg::ParentItemLine(sale, 3), 1);
    EXPECT_EQ(reg::ParentItemLine(sale, 4), 4);
}

TEST_F(tags_LineTest, ItemLinesFoundInTheItemTableAndSerialKind4) {
    make_items(fx);
    add_item(fx, [](Table& t) {
        t.FieldByName("code").SetAsString("P4");
        t.FieldByName("serial_").SetAsInteger(4);
    });
    add_item(fx, [](Table& t) {
        t.FieldByName("code").SetAsString("P0");
        t.FieldByName("serial_").SetAsInteger(0);
    });
    // GONE is an item line whose code has no row in the item table. The last line has the code of
    // a kind 4 item but is a text line, so the code alone must not count.
    make_sale(context, {{"P4"}, {"", 0, 5, "MMO"}, {"GONE"}, {"", 0, 5, "MMO"}, {"P0"}, {"P4", 1, 5, "ESN"}});
    reg::TTablePlu& items = reg::main_form_tables(context).Items;
    EXPECT_EQ(reg::FindItemLineBackward(context, items, 3), 0); // skips the text lines and GONE
    EXPECT_EQ(reg::FindItemLineBackward(context, items, 4), 4);
    EXPECT_EQ(reg::FindItemLineBackward(context, items, -1), -1);

    EXPECT_TRUE(reg::ItemLineIsSerialType4(context, 0));
    EXPECT_FALSE(reg::ItemLineIsSerialType4(context, 2)); // not in the item table
    EXPECT_FALSE(reg::ItemLineIsSerialType4(context, 4));
    EXPECT_FALSE(reg::ItemLineIsSerialType4(context, 5)); // a text line, whatever its code
    EXPECT_TRUE(reg::PrevItemLineIsSerialType4(context, 1));
    EXPECT_FALSE(reg::PrevItemLineIsSerialType4(context, 0));
}

TEST_F(tags_LineTest, SerialKind4IsFalseWhenTheFieldCannotBeRead) {
    // The column is made as text so that it can hold "abc", which is no number. The look-up has to
    // answer false here rather than let the conversion error out.
    make_items(fx, {}, {"serial_ varchar(3)"});
    add_item(fx, [](Table& t) {
        t.FieldByName("code").SetAsString("P");
        t.FieldByName("serial_").SetAsString("abc");
    });
    make_sale(context, {{"P"}});
    EXPECT_FALSE(reg::ItemLineIsSerialType4(context, 0));
}

TEST_F(tags_LineTest, DoneGiftCardLineAmongTheTextLinesAfterTheItem) {
    make_sale(context, {{"GIFT"},
                        {"", 0, 5, "MMO", "", 1},
                        {"", 0, 5, "GC", "#: 1234", 0},
                        {"", 0, 5, " GR ", "#: 5678", 1},
                        {"NEXT"},
                        {"", 0, 5, "GC", "#: 9", 1}});
    EXPECT_TRUE(reg::GiftCardLineDone(context, 3));
    EXPECT_FALSE(reg::GiftCardLineDone(context, 2));
    EXPECT_TRUE(reg::HasDoneGiftCardLineAfter(context, 0)); // the memo's flag does not count
    EXPECT_TRUE(reg::HasDoneGiftCardLineAfter(context, 2));
    EXPECT_FALSE(reg::HasDoneGiftCardLineAfter(context, 3)); // the walk ends at NEXT
    EXPECT_TRUE(reg::HasDoneGiftCardLineAfter(context, 4));
    EXPECT_FALSE(reg::HasDoneGiftCardLineAfter(context, 5));
    select(0);
    EXPECT_TRUE(reg::SelectedHasDoneGiftCardLine(context));
    select(3);
    EXPECT_FALSE(reg::SelectedHasDoneGiftCardLine(context));
}

TEST_F(tags_LineTest, CancellingRetagsTheFirstGiftCardLineAfterTheSelectedItem) {
    make_sale(context, {{"GIFT"}, {"", 0, 5, "MMO"}, {"", 0, 5, "GC"}, {"", 0, 5, "GC"}});
    select(0);
    reg::MarkGiftCardLineCancelled(context);
    EXPECT_EQ(tag_of(1), "MMO");
    EXPECT_EQ(tag_of(2), "GX");
    EXPECT_EQ(tag_of(3), "GC"); // only the first

    make_sale(context, {{"GIFT"}, {"", 0, 5, "GCab"}, {"", 0, 5, "GR"}});
    select(0);
    reg::MarkGiftCardLineCancelled(context);
    EXPECT_EQ(tag_of(1), "GCab"); // not a gift-card tag
    EXPECT_EQ(tag_of(2), "GX");

    make_sale(context, {{"GIFT"}, {"OTHER"}, {"", 0, 5, "GC"}});
    select(0);
    reg::MarkGiftCardLineCancelled(context);
    EXPECT_EQ(tag_of(2), "GC"); // the next line is an item line: nothing changes
}

TEST_F(tags_LineTest, EsnFromLineText) {
    struct Case {
        const char* text;
        const char* esn;
    };
    // The text runs from the first colon to the bracket, or to the end if there is none. Later
    // colons and leading blanks are kept, as "B:C" and " 123456" show, and a bracket that stands
    // before the colon gives an empty result.
    for (const Case& c :
         {Case{"ESN:123456(Phone)", "123456"}, Case{"ESN: 123456", " 123456"}, Case{"Phone (ESN:1)", ""},
          Case{"no colon", ""}, Case{"ESN:", ""}, Case{"A:B:C(", "B:C"}})
        EXPECT_EQ(reg::EsnFromLineText(c.text), c.esn) << c.text;
}

TEST_F(tags_LineTest, ReleaseSelectedSerialDeletesThePairOnlyWithSerializedInventory) {
    context.LoadSettingsRecords();
    reg::TQrySerialNumberAlreadySelected& serials = reg::main_form_tables(context).SelectedSerials;
    serials.CreateTable();
    // The three rows share either the item code or the serial with one another, so a delete that
    // matched on one column alone would remove too many.
    serials.Insert("PH", "123456");
    serials.Insert("PH", "777");
    serials.Insert("XX", "123456");
    make_sale(context, {{"PH"},
                        {"", 0, 5, "MMO", "gift wrap"},
                        {"", 0, 5, "ESN", "ESN:123456(Phone)"},
                        {"", 0, 5, "ESN", "ESN:777"}});
    select(0);
    reg::ReleaseSelectedSerial(context);
    EXPECT_EQ(serials.Count(), 3); // serialized inventory off

    // The settings are loaded again after the change so that the second call works with the option
    // on. The sale and the selected row stay as they were.
    fx.set_store_number(StoreTagField::support_serialized_inventory, 1);
    context.LoadSettingsRecords();
    reg::ReleaseSelectedSerial(context);
    EXPECT_FALSE(serials.IsSelected("PH", "123456"));
    EXPECT_TRUE(serials.IsSelected("PH", "777")); // only the first ESN
    EXPECT_TRUE(serials.IsSelected("XX", "123456"));
}

} // namespace
