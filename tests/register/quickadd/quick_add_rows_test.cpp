// Tests of the quick form's logic without a window: row and default lines, captions,
// entry sizes, the form's geometry, the key rules and the choice fields' lists and texts.
#include "register/quickadd/quick_add_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quick_add_rows_test {

// One struct is passed to the calls one after another, so a refused line shows by what it leaves
// behind: after a false return the struct must still hold the last accepted row.
TEST(QuickAddRowSpecTest, FourItemsSetTheRowAndFewerKeepThePreviousOne) {
    reg::QuickAddRowSpec parsed;
    EXPECT_TRUE(reg::ParseRowSpec("  Department ,DEPT,  6,x", parsed));
    EXPECT_EQ(parsed.caption, "Department"); // only the caption is trimmed
    EXPECT_EQ(parsed.field, "DEPT");
    EXPECT_EQ(parsed.width, 6);

    // The form of line with too few items leaves DEPT and 6 standing, so a caller has to look at
    // the return value to tell a new row from the old one.
    EXPECT_FALSE(reg::ParseRowSpec("Price,PRICE,9", parsed)); // three items: the previous row's
    EXPECT_EQ(parsed.field, "DEPT");
    EXPECT_EQ(parsed.width, 6);

    // Cut at the commas this gives an empty caption, " DESC", "abc" and an empty fourth item. The
    // fourth item only has to exist; its content is not looked at.
    EXPECT_TRUE(reg::ParseRowSpec(", DESC,abc,", parsed)); // a trailing comma makes the fourth item
    EXPECT_EQ(parsed.caption, "");
    EXPECT_EQ(parsed.field, " DESC"); // blanks around the field name stay
    EXPECT_EQ(parsed.width, 0);       // not a number

    // Byte 0xBA is no separator here: the items are cut at commas only.
    EXPECT_TRUE(reg::ParseRowSpec("N\xBA,CODE,16 ,x", parsed));
    EXPECT_EQ(parsed.caption, "N\xBA");
    // Blanks count differently on the two sides of a number: "  6" above reads as 6, while "16 "
    // falls to 0 like any text that is no number.
    EXPECT_EQ(parsed.width, 0); // a trailing blank makes no number
}

TEST(QuickAddRowSpecTest, CaptionsGetOneColon) {
    EXPECT_EQ(reg::LabelCaption("Department"), "Department:");
    EXPECT_EQ(reg::LabelCaption("Qty:"), "Qty:");
    EXPECT_EQ(reg::LabelCaption(""), "");
}

TEST(QuickAddRowSpecTest, EntriesTakeTheLargerOfTheFieldAndTheRowWidth) {
    // The arguments are the field's size, the row's width and the pixels per character: max(20,
    // 30) = 30 characters, and 30 * 8 = 240 pixels.
    const reg::QuickAddEntrySize wide = reg::EntrySize(20, 30, 8);
    EXPECT_EQ(wide.width, 240);
    EXPECT_EQ(wide.max_length, 30);
    // A row narrower than its field cannot cut the entry down: max(20, 10) = 20 characters, 20 * 8
    // = 160 pixels, and 20 characters may still be typed.
    const reg::QuickAddEntrySize narrow = reg::EntrySize(20, 10, 8);
    EXPECT_EQ(narrow.width, 160);
    EXPECT_EQ(narrow.max_length, 20);
}

TEST(QuickAddDefaultSpecTest, ThreeItemsSetTheDefaultAndFewerKeepThePreviousOne) {
    reg::QuickAddDefaultSpec parsed;
    EXPECT_TRUE(reg::ParseDefaultSpec("DESC, NEW ITEM ,ALPHA", parsed));
    EXPECT_EQ(parsed.field, "DESC");
    EXPECT_EQ(parsed.value, " NEW ITEM "); // kept as it is
    EXPECT_EQ(parsed.type, "ALPHA");
    EXPECT_FALSE(reg::ParseDefaultSpec("PRICE,2", parsed));
    EXPECT_EQ(parsed.field, "DESC");
    // Items after the third are ignored, and the type keeps the case it was written in.
    EXPECT_TRUE(reg::ParseDefaultSpec("TYPE,3,integer,extra", parsed));
    EXPECT_EQ(parsed.type, "integer");
}

TEST(QuickAddDefaultSpecTest, WholeNumbersAreReadFromTheStartOfTheValue) {
    EXPECT_EQ(reg::LeadingWholeNumber("3"), 3);
    EXPECT_EQ(reg::LeadingWholeNumber("  42abc"), 42);
    EXPECT_EQ(reg::LeadingWholeNumber("-7"), -7);
    // Reading stops at the first character that cannot belong to a whole number, so a fraction is
    // cut off and not rounded.
    EXPECT_EQ(reg::LeadingWholeNumber("3.9"), 3);
    EXPECT_EQ(reg::LeadingWholeNumber("abc"), 0);
    EXPECT_EQ(reg::LeadingWholeNumber(""), 0);
}

TEST(QuickAddGeometryTest, RowsFormTwoColumnsOnA1024By768Screen) {
    const reg::QuickAddRect form = reg::QuickAddFormRect(1024, 768);
    // The form keeps a margin of 10 on each side: 1024 - 20 = 1004 wide and 768 - 20 = 748 high.
    EXPECT_EQ(form.left, 10);
    EXPECT_EQ(form.top, 10);
    EXPECT_EQ(form.width, 1004);
    EXPECT_EQ(form.height, 748);
    for (int row = 1; row <= reg::kQuickAddRows; ++row) {
        const reg::QuickAddRect r = reg::QuickAddRowRect(form.width, row);
        // Rows 1 to 10 fill the left column and the rest start again at the top of the right one.
        // Row 10 lies at 28 + 56 * 9 = 532, and row 11 is back at 28. The right column begins at
        // 10 + 479 + 10 = 499.
        const int in_column = row <= 10 ? row : row - 10;
        EXPECT_EQ(r.left, row <= 10 ? 10 : 499) << "row " << row;
        EXPECT_EQ(r.top, 28 + 56 * (in_column - 1)) << "row " << row;
        EXPECT_EQ(r.width, 479) << "row " << row;
        EXPECT_EQ(r.height, 56) << "row " << row;
    }
}

TEST(QuickAddKeysTest, EntriesMoveOnWithArrowsAndEnterAndBoxesOnlyWithEnter) {
    using A = reg::QuickAddKeyAction;
    // The second argument tells a choice box from a text entry. Key 254 gives the same action for
    // both, so a scan is taken wherever the focus is.
    EXPECT_EQ(reg::KeyAction(254, false), A::TakeScan);
    EXPECT_EQ(reg::KeyAction(254, true), A::TakeScan);
    EXPECT_EQ(reg::KeyAction(13, false), A::FocusNext);
    EXPECT_EQ(reg::KeyAction(40, false), A::FocusNext);
    EXPECT_EQ(reg::KeyAction(38, false), A::FocusPrevious);
    EXPECT_EQ(reg::KeyAction(13, true), A::FocusNext);
    // A choice box uses the arrow keys itself to move through its list, so they must not move the
    // focus there.
    EXPECT_EQ(reg::KeyAction(40, true), A::None);
    EXPECT_EQ(reg::KeyAction(38, true), A::None);
    EXPECT_EQ(reg::KeyAction('A', false), A::None);
}

TEST(QuickAddChoiceKindTest, FieldNamesAreComparedExactly) {
    EXPECT_EQ(reg::ChoiceKind("NON_DISC"), reg::kYesNoField);
    EXPECT_EQ(reg::ChoiceKind("CLERKSPLIT"), reg::kYesNoField);
    EXPECT_EQ(reg::ChoiceKind("TYPE"), reg::kCodedField);
    EXPECT_EQ(reg::ChoiceKind("SAPRINTLOC"), reg::kCodedField);
    EXPECT_EQ(reg::ChoiceKind("DEPT"), reg::kLookupField);
    EXPECT_EQ(reg::ChoiceKind("STYLE_"), reg::kLookupField);
    EXPECT_EQ(reg::ChoiceKind("dept"), reg::kPlainField);
    EXPECT_EQ(reg::ChoiceKind("DESC"), reg::kPlainField);

    // The order of a list matters because boxes are set by index: WIC begins with NO but INV_TYPE
    // with YES, so index 0 means opposite things in the two fields.
    EXPECT_EQ(reg::FixedChoiceItems("WIC"), (std::vector<std::string>{"NO", "YES"}));
    EXPECT_EQ(reg::FixedChoiceItems("INV_TYPE"), (std::vector<std::string>{"YES", "NO"}));
    // A shorter list must end the test here, since the next line reads index 11.
    ASSERT_EQ(reg::FixedChoiceItems("SERIAL_").size(), 12U);
    EXPECT_EQ(reg::FixedChoiceItems("SERIAL_")[11], "POOL ADMISSION");
    EXPECT_EQ(reg::FixedChoiceItems("TYPE")[6], "SCALE");
    EXPECT_TRUE(reg::FixedChoiceItems("DEPT").empty());

    const reg::LookupSource sub = reg::LookupSourceOf("SUB_DEPT");
    EXPECT_EQ(sub.table, "SUBDEPT.DBF");
    EXPECT_EQ(sub.description_field, "NAME");
    EXPECT_EQ(reg::LookupSourceOf("VD_GROUP").table, "VOLDISC.DBF");
    EXPECT_EQ(reg::LookupSourceOf("TYPE").table, "");
}

TEST(QuickAddChoiceTextTest, LookupItemsAndKeysAndShownTexts) {
    EXPECT_EQ(reg::LookupItemText("12", "GROCERY"), "12 - GROCERY");
    EXPECT_EQ(reg::LookupItemText("12", ""), "12");
    EXPECT_EQ(reg::LookupKeyText("12 - GROCERY"), "12");
    EXPECT_EQ(reg::LookupKeyText("99"), "99");
    // The key ends at the blank before the hyphen. Cutting at the first hyphen would turn A-1 into
    // A and look up a different key.
    EXPECT_EQ(reg::LookupKeyText("A-1 - X"), "A-1"); // a hyphen without the blank before it stays

    EXPECT_EQ(reg::ChoiceDisplayText(reg::kCodedField, 3, "TIERED STEPWISE"), "TIERED STEPWISE");
    // Index -1 means nothing is selected, and that wins over the text still passed along.
    EXPECT_EQ(reg::ChoiceDisplayText(reg::kCodedField, -1, "NORMAL"), "");
    EXPECT_EQ(reg::ChoiceDisplayText(reg::kYesNoField, 1, "YES"), "YES");
    // A lookup box lists key and description but shows only the key once an item is picked.
    EXPECT_EQ(reg::ChoiceDisplayText(reg::kLookupField, 0, "12 - GROCERY"), "12");
    EXPECT_EQ(reg::ChoiceDisplayText(reg::kPlainField, 0, "x"), "");
}

} // namespace quick_add_rows_test
