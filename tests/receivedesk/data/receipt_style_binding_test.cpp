// Tests of the receipt binding of the style matrix entry over real tables: the saved receipt
// line found with an empty third key part, the transferred quantity written to a found and a
// new line, and the removal that follows the working line's total.
#include "receivedesk/data/receipt_style_binding.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "platform/data/field.h"
#include "shared/tables/orvanta_table.h"
#include "table_classes_fixture.h"

namespace receivedesk {
namespace {

using Row = std::map<std::string, std::string>;

// Pairs a working table holding one style line with the saved receipt lines, and puts the binding
// under test between them.
class ReceiptStyleBindingTest : public bo_test::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        make_tables({"RECDET"});
        // The working table is built by hand with a few columns and no index, so the tests move in
        // it by position.
        make_custom_table("RECWORK",
                          {{"IDNUM", 'C', 10, 0},
                           {"STYLE_", 'C', 12, 0},
                           {"CODE", 'C', 16, 0},
                           {"ESN", 'C', 15, 0},
                           {"XFER_QTY", 'N', 11, 3},
                           {"RECEIVED", 'N', 11, 3},
                           {"UNP_RCPT", 'N', 11, 3}},
                          {});
        add("RECWORK.DBF", {{"IDNUM", "R1"}, {"STYLE_", "AB"}, {"CODE", "AB"}, {"XFER_QTY", "10"}});
        add("RECDET.DBF", {{"IDNUM", "R1"}, {"STYLE_", "AB"}, {"CODE", "ABS"}, {"XFER_QTY", "4"}});
        // A line of the same style on another receipt; it must neither be shown for R1 nor changed
        // by its edits.
        add("RECDET.DBF", {{"IDNUM", "R2"}, {"STYLE_", "AB"}, {"CODE", "ABM"}, {"XFER_QTY", "9"}});
        working_table = open("RECWORK.DBF", "");
        saved_table = open("RECDET.DBF", "CODE");
        working = std::make_unique<TREC_DetTablefields>(working_table.get(), working_table.get());
        saved = std::make_unique<TREC_DetTablefields>(saved_table.get(), saved_table.get());
        // The binding works on the current working row, so the cursor is put on the style line
        // before the binding is built.
        working_table->First();
        binding = std::make_unique<ReceiptStyleBinding>(*working, *saved);
    }

    void add(const std::string& table, const Row& row) { add_row(table, row); }
    // Reads through a table object of its own, so saved_table's cursor stays put. "-" means no
    // such row, "null" a row whose field is empty.
    std::string saved_value(const std::string& idnum, const std::string& code, const char* field) {
        auto t = open("RECDET.DBF", "");
        for (t->First(); !t->Eof(); t->Next())
            if (t->FieldByName("IDNUM").AsString() == idnum && t->FieldByName("CODE").AsString() == code)
                return t->FieldByName(field).IsNull() ? "null" : t->FieldByName(field).AsString();
        return "-";
    }
    double style_line(const char* field) { return working_table->FieldByName(field).AsFloat(); }

    // Members are destroyed in reverse order: the binding, then the accessors, then the tables, so
    // nothing outlives what it was built from. Keep this order when adding members.
    std::unique_ptr<bo::TOrvantaTable> working_table, saved_table;
    std::unique_ptr<TREC_DetTablefields> working, saved;
    std::unique_ptr<ReceiptStyleBinding> binding;
};

TEST_F(ReceiptStyleBindingTest, ReadsTheReceiptsOwnLinesInTheModesColumn) {
    EXPECT_EQ(binding->DocumentNumber(), "R1");
    EXPECT_EQ(binding->OkCaption(), "&OK");
    EXPECT_EQ(binding->CancelCaption(), "Cancel");
    // Mode 0 shows XFER_QTY. Mode 2 reads a column that was not set on the ABS line and gives "0",
    // whereas a size without a line on this receipt gives an empty text.
    EXPECT_EQ(binding->ItemQuantityText("ABS", 0), "4");
    EXPECT_EQ(binding->ItemQuantityText("ABS", 2), "0");
    EXPECT_EQ(binding->ItemQuantityText("ABM", 0), ""); // another receipt's line
    // A mode without a column of its own falls back to XFER_QTY.
    EXPECT_EQ(binding->QuantityFieldName(9), "XFER_QTY");
    EXPECT_EQ(binding->QuantityFieldName(1), "UNP_RCPT");
}

TEST_F(ReceiptStyleBindingTest, WritesTheTransferredQuantityOfFoundAndNewLines) {
    // The working total moves by the difference, not by the new quantity: 10 + (6.5 - 4) = 12.5.
    // The new ABL line then adds its full 2, giving 14.5.
    ASSERT_TRUE(binding->SetItemQuantity("AB", "ABS", 6.5, 0));
    EXPECT_EQ(saved_value("R1", "ABS", "XFER_QTY"), "6.5");
    EXPECT_DOUBLE_EQ(style_line("XFER_QTY"), 12.5);
    ASSERT_TRUE(binding->SetItemQuantity("AB", "ABL", 2, 0));
    EXPECT_EQ(saved_value("R1", "ABL", "XFER_QTY"), "2");
    EXPECT_EQ(saved_value("R1", "ABL", "STYLE_"), "AB");
    EXPECT_DOUBLE_EQ(style_line("XFER_QTY"), 14.5);
    // Removal deletes the saved row instead of setting it to zero, and takes its 6.5 off the
    // total: 14.5 - 6.5 = 8.
    ASSERT_TRUE(binding->RemoveItemQuantity("AB", "ABS", 0));
    EXPECT_EQ(saved_value("R1", "ABS", "XFER_QTY"), "-");
    EXPECT_DOUBLE_EQ(style_line("XFER_QTY"), 8);
    EXPECT_EQ(saved_value("R2", "ABM", "XFER_QTY"), "9");
}

} // namespace
} // namespace receivedesk
