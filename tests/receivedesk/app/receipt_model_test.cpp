// Receipt types with their digit string, status texts and the list filter.
#include "receivedesk/app/receipt_model.h"

#include <gtest/gtest.h>

namespace receivedesk {
namespace {

// Stands in for the translation and returns the text as it is, so the tests can compare with the
// English wording.
std::string english(std::string_view text) {
    return std::string(text);
}

// A position is an index into the digit string, and the digit found there is the code. With "012"
// code 3 has no position, and positions 3 and -1 have no code; both directions answer -1.
TEST(ReceiptTypesTest, ConversionsAndTypeTexts) {
    const ReceiptTypes types = BuildReceiptTypes(false, false, english, nullptr);
    EXPECT_EQ(types.codes, "012");
    EXPECT_EQ(types.CodeToPosition(3), -1);
    EXPECT_EQ(types.CodeToPosition(2), 2);
    EXPECT_EQ(types.PositionToCode(1), 1);
    EXPECT_EQ(types.PositionToCode(3), -1);
    EXPECT_EQ(types.PositionToCode(-1), -1);
    EXPECT_EQ(types.TypeText(0), "DIRECT FROM VENDOR");
    // The first flag outweighs the second: just code 1 is left, without the code 3 the second flag
    // adds on its own. TypeText goes by code, not position, so 1 has a text although it stands at
    // position 0.
    const ReceiptTypes mandatory = BuildReceiptTypes(true, true, english, nullptr);
    EXPECT_EQ(mandatory.codes, "1");
    EXPECT_EQ(mandatory.TypeText(0), "");
    EXPECT_EQ(mandatory.TypeText(1), "PURCHASE ORDER");
    const ReceiptTypes casavel = BuildReceiptTypes(false, true, english, nullptr);
    EXPECT_EQ(casavel.codes, "0123");
    EXPECT_EQ(casavel.TypeText(3), "CUSTOMER TRANSFER");
    ReceiptTypes odd;
    // Position 1 exists here but holds no digit, so it has no code either.
    odd.codes = "1x";
    EXPECT_EQ(odd.PositionToCode(1), -1);
}

TEST(ReceiptStatusTest, TextsByStatusAndNumber) {
    EXPECT_EQ(ReceiptStatusText(false, 4, true, english, nullptr), "SENT");
    EXPECT_EQ(ReceiptStatusText(true, 0, true, english, nullptr), "OPEN");
    // A false third argument blanks the text even for a known status; the next line does the same
    // for an unknown one.
    EXPECT_EQ(ReceiptStatusText(false, 1, false, english, nullptr), "");
    EXPECT_EQ(ReceiptStatusText(false, 9, true, english, nullptr), "");
    EXPECT_EQ(ReceiptStatusText(
                  false, 1, true, [](std::string_view t) { return "x" + std::string(t); }, nullptr),
              "xPOSTED");
}

TEST(ReceiptFilterTest, ViewsAcceptTypeOneByStatus) {
    // The flags are indexed by status 0 to 4. Status 4 counts as open along with 0, and status 3
    // shows up under All alone.
    const struct {
        ReceiptView view;
        bool accepted[5];
    } cases[] = {{ReceiptView::All, {true, true, true, true, true}},
                 {ReceiptView::Open, {true, false, false, false, true}},
                 {ReceiptView::Posted, {false, true, false, false, false}},
                 {ReceiptView::Closed, {false, false, true, false, false}}};
    for (const auto& c : cases) {
        const ReceiptFilter filter = ReceiptFilter::For(c.view);
        for (int status = 0; status < 5; ++status) {
            EXPECT_EQ(filter.Accepts(1, status), c.accepted[status])
                << static_cast<int>(c.view) << " " << status;
            // Type 2 is refused in all four views, so even All means all receipts of type 1.
            EXPECT_FALSE(filter.Accepts(2, status));
        }
    }
    EXPECT_EQ(ReceiptListCaption("Stock Receipts", ReceiptView::All, "All Orders"),
              "Stock Receipts  [All Orders]");
    EXPECT_EQ(ReceiptListCaption("Stock Receipts", ReceiptView::Open, "Open Orders"), "Stock Receipts");
}

TEST(ReceiptDisplayTest, QuantityAndMoneyTexts) {
    EXPECT_EQ(QtyAsIntegerBlankZero(0), "");
    EXPECT_EQ(QtyAsIntegerBlankZero(12.0), "12");
    EXPECT_EQ(QtyAsIntegerBlankZero(-3.0), "-3");
    // Six decimals, not two: the text is not rounded to cents.
    EXPECT_EQ(DollarValueText(1.5), "1.500000");
}

} // namespace
} // namespace receivedesk
