// Tests of the order binding of the style matrix entry over real tables: the member's saved
// quantity in each mode, the writes that keep the style line's total in step with its members
// (a found line, a new line under the style line's sequence, a removed or cleared line), and
// the guards that leave every table as it was.
#include "orderdesk/helpers/data/style_line_binding.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "../../support/fake_workbench.h"
#include "platform/data/field.h"
#include "shared/tables/orvanta_table.h"
#include "table_classes_fixture.h"

namespace orderdesk {
namespace {

using Row = std::map<std::string, std::string>;

// Drives the style binding over two real tables: a working copy holding the style line AB of order
// PO1, and PDETAILS holding the saved member lines. A quantity written for a member goes to its
// saved line, and the difference goes to the style line, which the tests read from the working
// table. The rows have to exist before the tables are opened, and the working table must stand on
// the style line before its sequence is remembered. A line of order PO2 with the same style shows
// that writes stay within one order.
class OrderStyleBindingTest : public bo_test::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        make_tables({"PDETAILS"});
        orderdesk_test::create_working_copy(dir.file(orderdesk_test::kWorkingCopy));
        add(orderdesk_test::kWorkingCopy, {{"PONUM", "PO1"},
                                           {"STYLE_", "AB"},
                                           {"CODE", "AB"},
                                           {"ORDERED", "10"},
                                           {"UNP_RCPT", "3"},
                                           {"NEXT_REC_", "3"}});
        add("PDETAILS.DBF", {{"PONUM", "PO1"},
                             {"STYLE_", "AB"},
                             {"CODE", "ABS"},
                             {"ORDERED", "4"},
                             {"UNP_RCPT", "3"},
                             {"UNIT_COST", "2.5"},
                             {"NEXT_REC_", "3"}});
        add("PDETAILS.DBF", {{"PONUM", "PO1"}, {"STYLE_", "AB"}, {"CODE", "ABM"}, {"ORDERED", "4.12345"}});
        add("PDETAILS.DBF", {{"PONUM", "PO2"}, {"STYLE_", "AB"}, {"CODE", "ABL"}, {"ORDERED", "7"}});
        working_table = open(orderdesk_test::kWorkingCopy, "");
        saved_table = open("PDETAILS.DBF", "PONUM");
        saved = std::make_unique<TPDetailsTablefields>(saved_table.get(), saved_table.get());
        working = std::make_unique<TPWDet_Tablefields>(working_table.get(), working_table.get());
        // The binding is constructed from the working accessor alone; Partner links that accessor
        // to the saved lines.
        working->Partner = saved.get();
        // The sequence is taken from the current row, so the table is moved to the style line
        // first. The value remembered here is 3, its NEXT_REC_.
        working_table->First();
        binding = std::make_unique<OrderStyleBinding>(*working);
        binding->RememberStyleLineSequence();
    }

    void add(const std::string& table, const Row& row) { add_row(table, row); }
    // The saved line's column as text ("-" when the order has no such line).
    std::string saved_value(const std::string& ponum, const std::string& code, const char* field) {
        // Scans through a table object of its own, without an index. The cursor of saved_table
        // stays where the binding left it, and the check still works after a test has closed
        // saved_table.
        auto t = open("PDETAILS.DBF", "");
        for (t->First(); !t->Eof(); t->Next())
            if (t->FieldByName("PONUM").AsString() == ponum && t->FieldByName("CODE").AsString() == code)
                return t->FieldByName(field).IsNull() ? "null" : t->FieldByName(field).AsString();
        return "-";
    }
    double style_line(const char* field) { return working_table->FieldByName(field).AsFloat(); }

    // Members are destroyed in reverse order, so the binding goes before the accessors, and those
    // go before the tables they point to. Keep this order when adding members.
    std::unique_ptr<bo::TOrvantaTable> working_table, saved_table;
    std::unique_ptr<TPDetailsTablefields> saved;
    std::unique_ptr<TPWDet_Tablefields> working;
    std::unique_ptr<OrderStyleBinding> binding;
};

TEST_F(OrderStyleBindingTest, ReadsTheDocumentTheSequenceAndTheSavedQuantityOfEachMode) {
    EXPECT_EQ(binding->DocumentNumber(), "PO1");
    EXPECT_EQ(binding->WorkingStyle(), "AB");
    EXPECT_EQ(binding->StyleLineSequence, 3);
    EXPECT_EQ(binding->OkCaption(), "OK");
    EXPECT_TRUE(binding->SavedTableOpen());
    working_table->FieldByName("UNP_RCPT").SetDisplayLabel("Unposted");
    EXPECT_EQ(binding->QuantityLabel(1), "Unposted");
    EXPECT_EQ(binding->QuantityLabel(5), "");
    EXPECT_EQ(binding->ItemQuantityText("ABS", 0), "4");
    // Mode 9 reads the same quantity as mode 0.
    EXPECT_EQ(binding->ItemQuantityText("ABS", 9), "4");
    EXPECT_EQ(binding->ItemQuantityText("ABS", 1), "3");
    // Mode 2 gives "0" although no column of the ABS row was set to 0; a mode without a column
    // gives an empty text instead.
    EXPECT_EQ(binding->ItemQuantityText("ABS", 2), "0");
    EXPECT_EQ(binding->ItemQuantityText("ABS", 5), "");      // no column for the mode
    EXPECT_EQ(binding->ItemQuantityText("ABM", 0), "4.123"); // rounded to 3 decimals
    EXPECT_EQ(binding->ItemQuantityText("ABL", 0), "");      // another order's line
    EXPECT_EQ(binding->ItemQuantityText("", 0), "");
    // With the saved table closed, the quantity that read "4" above becomes an empty text instead
    // of raising an error.
    saved_table->Close();
    EXPECT_FALSE(binding->SavedTableOpen());
    EXPECT_EQ(binding->ItemQuantityText("ABS", 0), "");
}

TEST_F(OrderStyleBindingTest, AFoundLineTakesTheQuantityAndTheStyleLineFollows) {
    // The style line changes by the difference and is not summed anew: 10 - 4 + 6 = 12. Its cost
    // becomes the member's UNIT_COST of 2.5, and NET_COST is 6 x 2.5 = 15, from the member's
    // quantity and not from the total of 12.
    ASSERT_TRUE(binding->SetItemQuantity("AB", "ABS", 6, 0));
    EXPECT_DOUBLE_EQ(style_line("ORDERED"), 12);
    EXPECT_DOUBLE_EQ(style_line("ACTUALCOST"), 2.5);
    EXPECT_DOUBLE_EQ(style_line("NET_COST"), 15);
    EXPECT_EQ(saved_value("PO1", "ABS", "ORDERED"), "6");
    EXPECT_EQ(saved_value("PO2", "ABL", "ORDERED"), "7");
}

// A member without a saved line gets one under the style line's sequence, and the style line's
// total grows by its quantity so that removing it later leaves the total right.
TEST_F(OrderStyleBindingTest, ANewLineSortsUnderTheStyleLineAndCountsInItsTotal) {
    // There is no former quantity to take off, so the total becomes 10 + 5 = 15. Removing the line
    // takes the same 5 off again and gives 10.
    ASSERT_TRUE(binding->SetItemQuantity("AB", "ABX", 5, 0));
    EXPECT_EQ(saved_value("PO1", "ABX", "ORDERED"), "5");
    EXPECT_EQ(saved_value("PO1", "ABX", "STYLE_"), "AB");
    // The sequence remembered in SetUp, which places the new line with its style line.
    EXPECT_EQ(saved_value("PO1", "ABX", "NEXT_REC_"), "3");
    EXPECT_DOUBLE_EQ(style_line("ORDERED"), 15);
    ASSERT_TRUE(binding->RemoveItemQuantity("AB", "ABX", 0));
    EXPECT_DOUBLE_EQ(style_line("ORDERED"), 10);
    EXPECT_EQ(saved_value("PO1", "ABX", "ORDERED"), "-");
}

TEST_F(OrderStyleBindingTest, RemovingDeletesInModeZeroAndClearsInTheOtherModes) {
    // Mode 1 empties the UNP_RCPT column and takes it off the style line, 3 - 3 = 0. The saved
    // line itself stays, with its ordered quantity.
    ASSERT_TRUE(binding->RemoveItemQuantity("AB", "ABS", 1));
    EXPECT_DOUBLE_EQ(style_line("UNP_RCPT"), 0);
    EXPECT_EQ(saved_value("PO1", "ABS", "UNP_RCPT"), "null");
    EXPECT_EQ(saved_value("PO1", "ABS", "ORDERED"), "4");
    // Mode 0 deletes the whole line and takes its ordered quantity off the total: 10 - 4 = 6.
    ASSERT_TRUE(binding->RemoveItemQuantity("AB", "ABS", 0));
    EXPECT_DOUBLE_EQ(style_line("ORDERED"), 6);
    EXPECT_EQ(saved_value("PO1", "ABS", "ORDERED"), "-");
    // A second removal finds no line and must not take the 4 off again, or the total would drop to
    // 2.
    EXPECT_FALSE(binding->RemoveItemQuantity("AB", "ABS", 0)); // no line left
    EXPECT_DOUBLE_EQ(style_line("ORDERED"), 6);
}

TEST_F(OrderStyleBindingTest, WritesNothingForAnotherStyleAModeWithoutColumnOrAClosedTable) {
    // The binding accepts writes for the style of its working line, AB; another style is refused
    // even when the member code exists.
    EXPECT_FALSE(binding->SetItemQuantity("CD", "ABS", 6, 0));
    EXPECT_FALSE(binding->SetItemQuantity("AB", "ABS", 6, 5));
    EXPECT_FALSE(binding->RemoveItemQuantity("CD", "ABS", 0));
    // The last two refusals depend on the closed table: style, member and mode are valid ones
    // here.
    saved_table->Close();
    EXPECT_FALSE(binding->SetItemQuantity("AB", "ABS", 6, 0));
    EXPECT_FALSE(binding->RemoveItemQuantity("AB", "ABS", 0));
    EXPECT_DOUBLE_EQ(style_line("ORDERED"), 10);
    EXPECT_EQ(saved_value("PO1", "ABS", "ORDERED"), "4");
}

TEST(StyleModeTest, ModesTwoAndNineAreViewOnly) {
    for (int mode : {0, 1, 3, 5})
        EXPECT_FALSE(StyleModeIsViewOnly(mode)) << mode;
    EXPECT_TRUE(StyleModeIsViewOnly(2));
    EXPECT_TRUE(StyleModeIsViewOnly(9));
}

} // namespace
} // namespace orderdesk
