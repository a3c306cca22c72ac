// Item input over real item, department, message and side tables in a temporary directory:
// code resolution, the not-found and inactive paths, the stock warning, the rental refusals,
// the item checks, department lines, the amount rules, the regular prices, the department's
// automatic discount, random-weight labels, the refund price entry, WIC shifts and the
// scanner's good-read answer.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "item_input_fixture.h"
#include "platform/data/table.h"
#include "platform/ui/scripted_ui.h"
#include "register/data/dates.h"

namespace {

using platform::ui::ModalResult;
using shared::StoreTagField;
using shared::TermTagField;

// The item is found by its PLU_NUM, and both the line and the caller's code then carry its CODE. A
// stock value of 1 marks an item line, where the department sale test expects 2.
TEST_F(input_Test, AlternateNumberGivesTheItemsCode) {
    add_department("10", 0);
    add_item("1001", 2.50, [](reg::RecordView& v) { v.set_text("PLU_NUM", "ALT1"); });
    EXPECT_EQ(input("ALT1"), 1);
    EXPECT_EQ(platform::trim(line().text("code")), "1001");
    EXPECT_EQ(last_code, "1001");
    EXPECT_EQ(line().integer("stock"), 1);
    EXPECT_DOUBLE_EQ(line().real("price"), 2.50);
    EXPECT_DOUBLE_EQ(line().real("amount"), 2.50);
    // Compared in single precision, so the check does not depend on digits beyond what a float
    // holds.
    EXPECT_FLOAT_EQ(static_cast<float>(line().real("orig_amt")), 2.50f);
    EXPECT_EQ(platform::trim(line().text("tax")), "1");
    EXPECT_EQ(line().integer("gst"), 1);
    EXPECT_EQ(line().integer("pst"), 0);
    EXPECT_TRUE(logged("input_detail() ALT1"));
    EXPECT_TRUE(logged("input detail LP"));
    EXPECT_TRUE(logged("flgPrescriptionInd=FALSE"));
    EXPECT_TRUE(logged("flgLotteryInd=FALSE"));
    EXPECT_TRUE(logged("RandomWeightInd=FALSE"));
}

// The result is -1 for a code that is not found, apart from the 0 given for an item that is found
// but refused. The scanner is closed and opened again when the alert is shown; the test without
// the alert expects neither event.
TEST_F(input_Test, CodeMissingFromTheItemFileIsNotFoundWithTheAlert) {
    add_item("1001", 2.50);
    terminal(TermTagField::alert_plu_does_not_exist, 1);
    fx.layer.bp_close(context.Handles.items.handle); // the item table has it, the item file not
    // Marks the handle as closed, so the destructor does not close the same file a second time.
    context.Handles.items.handle = -1;
    fx.ui.expect(ModalResult::No);
    EXPECT_EQ(input("1001"), -1);
    EXPECT_TRUE(box_shown("MESSAGE 106"));
    EXPECT_EQ(features->scannerEvents, (std::vector<std::string>{"close", "open"}));
}

TEST_F(input_Test, UnknownCodeWithoutTheAlertOnlyBeeps) {
    // The alert setting is left as the fixture has it, and no box reply is scripted because none
    // should be asked for.
    EXPECT_EQ(input("999"), -1);
    EXPECT_TRUE(boxes().empty());
    EXPECT_GT(beeps(), 0u);
    EXPECT_TRUE(features->scannerEvents.empty());
}

// One reply is scripted for each box, in the order the boxes come: Cancel for 110, then No for
// 106. The item exists, so the result is 0 and not the -1 of an unknown code.
TEST_F(input_Test, InactiveItemShows110Then106AndIsRefused) {
    add_department("10", 0);
    add_item("1002", 1.00, [](reg::RecordView& v) { v.set_number("STATUS", 1); });
    terminal(TermTagField::alert_plu_does_not_exist, 1);
    fx.ui.expect(ModalResult::Cancel);
    fx.ui.expect(ModalResult::No);
    EXPECT_EQ(input("1002"), 0);
    const std::vector<std::string> shown = boxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].find("MESSAGE 110"), std::string::npos);
    EXPECT_NE(shown[1].find("MESSAGE 106"), std::string::npos);
}

// ---- Stock ----

class input_StockTest : public input_Test {
protected:
    void SetUp() override {
        input_Test::SetUp();
        store(StoreTagField::warn_on_hand_going_negative, 1);
        add_department("10", 0);
        // Three on hand is the figure the quantities in these tests are measured against.
        add_item("2001", 1.00, [](reg::RecordView& v) { v.set_number("OH_QTY", 3); });
    }
};

// With 2 already in the sale, asking for 2 more needs 4 against 3 on hand, so the question comes.
// No gives 0 and Yes lets the line through.
TEST_F(input_StockTest, ShortStockAsksAndNoRefuses) {
    add_sale_line("2001", 2);
    fx.ui.expect(ModalResult::No);
    EXPECT_EQ(input_qty("2001", 2), 0);
    EXPECT_EQ(boxes(), (std::vector<std::string>{"Insufficient QTY\rProceed...?"}));
    ASSERT_EQ(features->sounds.size(), 1u);
    EXPECT_NE(features->sounds[0].find("InsufficientQty.wav"), std::string::npos);
    fx.ui.expect(ModalResult::Yes);
    EXPECT_EQ(input_qty("2001", 2), 1);
    // The line accepted just before was never added to the sale, so only the stored 2 count: 2 + 1
    // = 3, which is not more than the 3 on hand.
    EXPECT_EQ(input_qty("2001", 1), 1); // 2 + 1 are on hand: not asked
    // Counts both questions, the refused one and the accepted one, because boxes() covers the
    // whole test.
    EXPECT_EQ(boxes().size(), 2u);
}

// The sale holds a voided line of 2 and a line of type 5 with 5. If either counted, 2 more would
// pass the 3 on hand and bring up the question; here the count is 0 and nothing is asked.
TEST_F(input_StockTest, VoidedAndTextLinesDoNotCount) {
    add_sale_line("2001", 2, true);
    add_sale_line("2001", 5, false, 5);
    EXPECT_DOUBLE_EQ(reg::SaleQuantityOfCode(context, "2001"), 0.0);
    EXPECT_EQ(input_qty("2001", 2), 1);
    EXPECT_TRUE(boxes().empty());
}

// ---- Rentals ----

struct input_RentalCase {
    // Becomes part of the test's name, so it must be unique within the suite and hold only
    // letters, digits and underscores.
    const char* name;
    bool supported;
    bool out;
    // A rental row for this item already stands under the sale's own number.
    bool onSale;
    const char* notice;
    // A fine of 2.00 for the customer has already been added to this sale.
    bool fineApplied;
    const char* refusal; // empty: the line is made
};
// Lets a failing case be reported by its name; without it GoogleTest would print the struct's raw
// bytes.
void PrintTo(const input_RentalCase& c, std::ostream* out) {
    *out << c.name;
}

class input_RentalTest : public input_Test, public ::testing::WithParamInterface<input_RentalCase> {
protected:
    // The rental side tables are created before any input, and the sale gets customer C1, the one
    // the fine is recorded for. The item's SERIAL? value of 6 makes it a rental, and DESC2 is
    // filled because the refusal for an item already on the sale quotes it.
    void SetUp() override {
        input_Test::SetUp();
        fx.make_table("RENTALS", fx.sharedData);
        reg::MainFormTables& tables = reg::main_form_tables(context);
        tables.Rentals.CreateTable();
        tables.FinesApplied.CreateTable();
        tables.ItemMessages.CreateTable();
        context.Transaction->header().set_text("custcode", "C1");
        add_department("10", 0);
        add_item("DVD1", 3.00, [](reg::RecordView& v) {
            v.set_number("SERIAL?", 6);
            v.set_text("DESC2", "SECOND");
        });
    }
};

// Each case sets its conditions before the single input. A refusal must show exactly one box with
// the expected text, which proves that the first failing check ends the input.
TEST_P(input_RentalTest, RefusalsInTheirOrder) {
    const input_RentalCase& c = GetParam();
    // The store's setting stays on in all cases; this flag alone decides the NotSupported case.
    context.RentalsEnabled = c.supported;
    store(StoreTagField::support_rentals, 1);
    if (c.out)
        fx.add_row(fx.sharedData, "rentals.dbf",
                   [](platform::data::Table& t) { t.FieldByName("code").SetAsString("DVD1"); });
    if (c.onSale) reg::AddRentalLine(context, "000123", "DVD1");
    if (c.fineApplied) reg::AddCustomerFine(context, "000123", "C1", 2.0);
    customers->notice = c.notice;
    const int result = input("DVD1");
    // An empty refusal text means the line is expected to be made.
    if (*c.refusal == 0) {
        EXPECT_EQ(result, 1);
        EXPECT_TRUE(boxes().empty());
        // Bit 0x40 of scale_uom marks the line as a rental; the other bits are not checked. An
        // accepted rental also leaves its row in the side table, which a later input of the same
        // item would run into.
        EXPECT_EQ(line().integer("scale_uom") & 0x40, 0x40);
        EXPECT_TRUE(reg::RentalLineExists(context, "000123", "DVD1"));
    } else {
        EXPECT_EQ(result, 0);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0], c.refusal);
    }
}

// The order shows because a case also meets conditions of later checks: OutBeforeAll is on the
// sale and overdue too, yet only the Out On Rental text appears. The notices vary in case
// ("OVERDUE", "Overdue", "fine") since the words must be found either way. The last two cases
// pass: a fine notice is no obstacle once the fine is on the sale.
INSTANTIATE_TEST_SUITE_P(
    Cases, input_RentalTest,
    ::testing::Values(input_RentalCase{"NotSupported", false, true, true, "overdue", false,
                                       "System does not allow rentals"},
                      input_RentalCase{"OutBeforeAll", true, true, true, "Overdue Fine", false,
                                       "This product is Out On Rental"},
                      input_RentalCase{
                          "OnSaleBeforeNotice", true, false, true, "OVERDUE", false,
                          "This rental: DVD1\rITEM DVD1\rSECOND\ris already in current transaction"},
                      input_RentalCase{"OverdueBeforeFine", true, false, false, "1 Overdue, Fine 2.00", false,
                                       "Overdue Movie Must Be Returned"},
                      input_RentalCase{"UnpaidFine", true, false, false, "FINE 2.00", false,
                                       "Outstanding Fine Must Be Paid"},
                      input_RentalCase{"FineAppliedInTheSale", true, false, false, "fine 2.00", true, ""},
                      input_RentalCase{"Clear", true, false, false, "", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Item checks ----

struct input_QtyReqCase {
    const char* name;
    // The item's QTY_REQ: 1 demands an entered quantity and 2 forbids one.
    int required;
    bool entered;
    int result;
};
void PrintTo(const input_QtyReqCase& c, std::ostream* out) {
    *out << c.name;
}
class input_QtyReqTest : public input_Test, public ::testing::WithParamInterface<input_QtyReqCase> {};

TEST_P(input_QtyReqTest, RefusedWithABeepOnly) {
    const input_QtyReqCase& c = GetParam();
    add_department("10", 0);
    add_item("Q1", 1.00, [&](reg::RecordView& v) { v.set_number("QTY_REQ", c.required); });
    // This flag, not the quantity in the request, tells the check whether the cashier keyed a
    // quantity. The request itself is the default one in each case.
    context.Sale.itemInput.quantityEntered = c.entered;
    EXPECT_EQ(input("Q1"), c.result);
    // Checked for refusals as well: the cashier hears a beep but gets no box to answer.
    EXPECT_TRUE(boxes().empty());
    if (c.result == 0) {
        EXPECT_GT(beeps(), 0u);
    }
}

// Covers both rules with the quantity given and missing. The two values of QTY_REQ give opposite
// results for the same entry.
INSTANTIATE_TEST_SUITE_P(Cases, input_QtyReqTest,
                         ::testing::Values(input_QtyReqCase{"RequiredMissing", 1, false, 0},
                                           input_QtyReqCase{"RequiredGiven", 1, true, 1},
                                           input_QtyReqCase{"ForbiddenGiven", 2, true, 0},
                                           input_QtyReqCase{"ForbiddenMissing", 2, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(input_Test, ItemWithoutADepartmentIsRefused) {
    // A department of "0" counts as none. No department row is added either, but the message is
    // about the item's link and the result is 0, a refusal.
    add_item("ND", 1.00, [](reg::RecordView& v) { v.set_text("DEPT", "0"); });
    EXPECT_EQ(input("ND"), 0);
    EXPECT_EQ(boxes(), (std::vector<std::string>{"ERROR : PLU not associated with a Department"}));
}

// An item flagged WIC is sold with its tax moved: gst drops to 0 and tax1shift becomes 1. Its tax
// code 1 carries no second tax, so tax2shift stays 0. An item without the flag is refused in this
// mode with message 124.
TEST_F(input_Test, WicModeShiftsTaxesOrRefusesTheItem) {
    add_department("10", 0);
    add_item("W1", 2.00, [](reg::RecordView& v) { v.set_number("WIC", 1); });
    add_item("W0", 2.00);
    context.WicMode = true;
    EXPECT_EQ(input("W1"), 1);
    EXPECT_EQ(line().integer("gst"), 0);
    EXPECT_EQ(line().integer("tax1shift"), 1);
    EXPECT_EQ(line().integer("tax2shift"), 0);
    fx.ui.expect(ModalResult::Cancel);
    EXPECT_EQ(input("W0"), 0);
    EXPECT_TRUE(box_shown("MESSAGE 124"));
}

// ---- Department lines ----

TEST_F(input_Test, DepartmentSaleMakesADepartmentLine) {
    // The line takes its tax code, stamp flag and points flag from the department row, so each is
    // set to something other than the default to show that it is carried over.
    add_department("20", 0, [](reg::RecordView& v) {
        v.set_text("TAXCODE", "2");
        v.set_number("STAMP", 1);
        v.set_number("DEPT_PTS", 1);
    });
    reg::ItemInputRequest request;
    request.price = 4.00;
    request.quantity = 2;
    // An empty code with a department asks for a department line. The amount is then 4.00 x 2 =
    // 8.00.
    EXPECT_EQ(input("", request, "20"), 1);
    EXPECT_EQ(line().integer("stock"), 2);
    EXPECT_EQ(platform::trim(line().text("desc")), "DEPT 20");
    EXPECT_EQ(platform::trim(line().text("tax")), "2");
    EXPECT_EQ(line().integer("pst"), 1);
    EXPECT_EQ(line().integer("sale"), 1);
    EXPECT_EQ(line().integer("pts_item"), 1);
    EXPECT_EQ(line().integer("nondisc"), 1); // DISCABLE not set
    EXPECT_DOUBLE_EQ(line().real("amount"), 8.00);
    // A department that is not on file gives -1, as an unknown item code does.
    EXPECT_EQ(input("", request, "77"), -1);
}

// Department type 1 turns a direct department sale negative: 5.00 becomes -5.00. The item named by
// the store as its fines product keeps +5.00 although it lies in the same department, and its line
// still has type 1.
TEST_F(input_Test, NegativeDepartmentWithoutACodeButNotThroughTheFinesItem) {
    add_department("20", 1);
    add_item("FINE", 0.00, [](reg::RecordView& v) { v.set_text("DEPT", "20"); });
    fx.set_store_text(StoreTagField::fines_product_code, "FINE");
    // Reads the settings again so that the context knows the fines product before the first input.
    context.LoadSettingsRecords();
    reg::ItemInputRequest request;
    request.price = 5.00;
    EXPECT_EQ(input("", request, "20"), 1);
    EXPECT_DOUBLE_EQ(line().real("amount"), -5.00);
    EXPECT_EQ(input("FINE", request, "20"), 1);
    EXPECT_EQ(line().integer("stock"), 1);
    EXPECT_EQ(line().integer("type"), 1);
    EXPECT_DOUBLE_EQ(line().real("amount"), 5.00);
}

// ---- Amounts and prices ----

TEST_F(input_Test, PriceForAQuantityAndPer100Prices) {
    add_department("20", 0);
    reg::ItemInputRequest request;
    // A price of 1.00 for 3 pieces with 2 sold gives 2 / 3 x 1.00 = 0.666..., rounded to 0.67. The
    // line keeps the 3 in saleqty.
    request.price = 1.00;
    request.forQty = 3;
    request.quantity = 2;
    EXPECT_EQ(input("", request, "20"), 1);
    EXPECT_DOUBLE_EQ(line().real("amount"), 0.67);
    EXPECT_DOUBLE_EQ(line().real("saleqty"), 3);

    add_department("10", 0);
    // PRICE100 makes the price count per hundred, with a quantity of 1 taken as a thousand: 0.250
    // is 2.5 hundreds, and 2.5 x 1.99 = 4.975, rounded to 4.98.
    add_item("P100", 1.99, [](reg::RecordView& v) { v.set_number("PRICE100", 1); });
    EXPECT_EQ(input_qty("P100", 0.250), 1);
    EXPECT_DOUBLE_EQ(line().real("amount"), 4.98);
}

struct input_RegularCase {
    const char* name;
    bool level; // a level price, else a sale price
    // Whether the reduction is shown as a discount from the regular price; it never changes the
    // amount. The level cases and the sale cases read it from different terminal settings.
    bool discountSetting;
    double price;
    double discount;
    int disctype;
};
void PrintTo(const input_RegularCase& c, std::ostream* out) {
    *out << c.name;
}
class input_RegularTest : public input_Test, public ::testing::WithParamInterface<input_RegularCase> {};

// The item costs 10.00 regularly and 8.00 by level or sale, and 3 are sold, so each case ends at
// 24.00. What differs is how the line explains it: 10.00 with a discount of 3 x 2.00 = 6.00, or
// 8.00 directly.
TEST_P(input_RegularTest, RegularPricesGiveTheDiscountTypes) {
    const input_RegularCase& c = GetParam();
    add_department("10", 0);
    const std::int32_t today = reg::packed_to_daynum(reg::today_packed(fx.data));
    add_item("R10", 10.00, [&](reg::RecordView& v) {
        if (c.level) {
            v.set_number("B-PRICE", 8.00);
        } else {
            v.set_number("SALE_PRICE", 8.00);
            // The sale runs from yesterday to tomorrow by the fixture's own date, so today is
            // inside it. The days are added on day numbers because the packed form is for storing,
            // then converted back.
            v.set_date("SALE_SDATE", reg::daynum_to_packed(today - 1));
            v.set_date("SALE_EDATE", reg::daynum_to_packed(today + 1));
        }
    });
    // Price level 2 selects the item's B-PRICE.
    if (c.level) context.Sale.priceLevel = 2;
    terminal(c.level ? TermTagField::frequent_shopper_discount : TermTagField::on_sale_discount,
             c.discountSetting ? 1 : 0);
    EXPECT_EQ(input_qty("R10", 3), 1);
    EXPECT_DOUBLE_EQ(line().real("price"), c.price);
    EXPECT_DOUBLE_EQ(line().real("discount"), c.discount);
    EXPECT_EQ(line().integer("disctype"), c.disctype);
    EXPECT_DOUBLE_EQ(line().real("amount"), 24.00);
}

// The LevelPrice case has both the price of 8.00 and a discount of 6.00, yet its amount is still
// 24.00: with type 7 the discount is recorded but not taken off again. A plain sale price records
// no discount at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, input_RegularTest,
    ::testing::Values(input_RegularCase{"LevelShownAsDiscount", true, true, 10.00, 6.00, 6},
                      input_RegularCase{"LevelPrice", true, false, 8.00, 6.00, 7},
                      input_RegularCase{"SaleShownAsDiscount", false, true, 10.00, 6.00, 9},
                      input_RegularCase{"SalePrice", false, false, 8.00, 0.00, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers both sides of the limit: 100 percent is applied and brings the amount to 0.00, while
// 100.5 is ignored, leaving discount and disctype at 0 and the full 5.00.
TEST_F(input_Test, DepartmentAutomaticDiscountUpTo100Percent) {
    add_department("10", 0, [](reg::RecordView& v) { v.set_number("DISCOUNT%", 100); });
    add_department("11", 0, [](reg::RecordView& v) { v.set_number("DISCOUNT%", 100.5); });
    add_department("12", 0, [](reg::RecordView& v) { v.set_number("DISCOUNT%", 25); });
    add_item("D100", 5.00);
    add_item("D1005", 5.00, [](reg::RecordView& v) { v.set_text("DEPT", "11"); });
    add_item("D25", 5.00, [](reg::RecordView& v) { v.set_text("DEPT", "12"); });
    EXPECT_EQ(input("D100"), 1);
    EXPECT_DOUBLE_EQ(line().real("discount"), 100);
    EXPECT_EQ(line().integer("disctype"), 1);
    EXPECT_DOUBLE_EQ(line().real("amount"), 0.00);
    EXPECT_EQ(input("D1005"), 1);
    EXPECT_DOUBLE_EQ(line().real("discount"), 0);
    EXPECT_EQ(line().integer("disctype"), 0);
    EXPECT_DOUBLE_EQ(line().real("amount"), 5.00);
    EXPECT_EQ(input_qty("D25", 2), 1);
    EXPECT_DOUBLE_EQ(line().real("amount"), 7.50); // (5.00 - 1.25) x 2
}

// In a 12-digit label the leading 2 is followed by the item number 01234, the price 00199 and a
// check digit. The item is looked up as 1234, without the leading zero, and 00199 reads as 1.99.
TEST_F(input_Test, RandomWeightLabels) {
    terminal(TermTagField::upc_random_weight_bar_codes, 1);
    add_department("10", 0);
    // An item without a price of its own takes the label's: quantity 1 at 1.99, with senior1 set
    // to 1.
    add_item("1234", 0.00);
    EXPECT_EQ(input("201234001997"), 1);
    EXPECT_EQ(platform::trim(line().text("code")), "1234");
    EXPECT_DOUBLE_EQ(line().real("qty"), 1.0);
    EXPECT_DOUBLE_EQ(line().real("price"), 1.99);
    EXPECT_EQ(line().integer("senior1"), 1);
    EXPECT_DOUBLE_EQ(line().real("amount"), 1.99);
    EXPECT_TRUE(logged("RandomWeightInd=TRUE"));

    // With a unit price on file the label's price is divided by it to get the quantity: 1.99 /
    // 0.50 = 3.98. The price stays 0.50 and the amount equals the label's 1.99.
    add_item("1235", 0.50);
    EXPECT_EQ(input("201235001996"), 1);
    EXPECT_DOUBLE_EQ(line().real("qty"), 3.98);
    EXPECT_DOUBLE_EQ(line().real("price"), 0.50);
    EXPECT_EQ(line().integer("senior1"), 0);
    EXPECT_DOUBLE_EQ(line().real("amount"), 1.99);
}

// The scanned text is no item code. Once the decoder accepts it, the store's prescription product
// is sold in its place at the decoded amount, and the item's own price of 0.00 is not used.
TEST_F(input_Test, PrescriptionTakesTheStoresItemAndTheDecodedAmount) {
    add_department("10", 0);
    add_item("RX", 0.00);
    fx.set_store_text(StoreTagField::prescription_product_code, "RX");
    terminal(TermTagField::support_prescription_barcode, 1);
    features->prescription = true;
    features->prescriptionAmount = 12.34;
    EXPECT_EQ(input("Rx:00012345"), 1);
    EXPECT_EQ(platform::trim(line().text("code")), "RX");
    EXPECT_DOUBLE_EQ(line().real("price"), 12.34);
    EXPECT_DOUBLE_EQ(line().real("amount"), 12.34);
    EXPECT_TRUE(logged("flgPrescriptionInd=TRUE"));
}

// ---- Refund prices ----

class input_RefundTest : public input_Test {
protected:
    void SetUp() override {
        input_Test::SetUp();
        store(StoreTagField::price_entry_refund, 1);
        add_department("10", 0);
        // Part of the setup so that each refund test can pass the same request; the line's refund
        // flag follows from it.
        request.refund = true;
    }
    reg::ItemInputRequest request;
};

TEST_F(input_RefundTest, RefundedRentalIsPromptedAndNegative) {
    // The refund setup has no rental tables, so this test makes them itself before the first
    // input.
    fx.make_table("RENTALS", fx.sharedData);
    reg::main_form_tables(context).Rentals.CreateTable();
    reg::main_form_tables(context).FinesApplied.CreateTable();
    context.RentalsEnabled = true;
    store(StoreTagField::support_rentals, 1);
    add_item("DVD2", 4.00, [](reg::RecordView& v) { v.set_number("SERIAL?", 6); });
    // Key 27 cancels the price entry. The rental row must be written only after the price is
    // accepted; otherwise the cancelled try would leave one behind and the second input would be
    // refused as already in the sale.
    answer(27);
    EXPECT_EQ(input("DVD2", request), 0); // a cancelled price: no rental recorded
    EXPECT_FALSE(reg::RentalLineExists(context, "000123", "DVD2"));
    answer(13, "5.00");
    EXPECT_EQ(input("DVD2", request), 1);
    ASSERT_EQ(features->prompts.size(), 2u);
    // For a rental the entered 5.00 is stored as a negative price, while the refund of an ordinary
    // item in the next test keeps its price positive.
    EXPECT_DOUBLE_EQ(line().real("price"), -5.00);
    EXPECT_DOUBLE_EQ(line().real("amount"), -5.00);
    EXPECT_EQ(line().integer("refund"), 1);
    EXPECT_TRUE(reg::RentalLineExists(context, "000123", "DVD2"));
}

// LookUpRefundPrice returns 0 only while the refund table is not open. Once it is, the result is 1
// even when no row fits, so a caller must look at the price and not at the result to see whether
// one was found.
TEST_F(input_RefundTest, SuggestedRefundPriceComesFromTheRefundTable) {
    add_item("S1", 9.99);
    double price = 1.0;
    EXPECT_EQ(reg::LookUpRefundPrice(context, price, "S1"), 0); // no refund table
    EXPECT_DOUBLE_EQ(price, 1.0);

    fx.make_table("REFTABLE");
    open_file(context.Handles.refTable, "REFTABLE");
    const int today = reg::packed_day(reg::today_packed(fx.data));
    // S1 has a row for today and S2 only one for another day. S3 has two, with the other day's row
    // stored first, so the lookup cannot stop at the first row with the right code.
    for (const auto& [code, days, refund] :
         {std::tuple{"S1", today, 3.25}, std::tuple{"S2", today - 1, 1.00}, std::tuple{"S3", today + 1, 0.50},
          std::tuple{"S3", today, 0.75}}) {
        reg::RecordHandle& file = context.Handles.refTable;
        fx.layer.bp_clear_record(file.handle, file.buffer);
        reg::RecordView v = fx.layer.view(file.handle, file.buffer);
        v.set_text("CODE", code);
        v.set_number("DAYS", days);
        v.set_number("REFUND", refund);
        ASSERT_EQ(fx.layer.bp_append(file.handle, file.buffer), 1);
    }
    store(StoreTagField::suggest_refund_price, 1);
    answer(13, "3.25");
    EXPECT_EQ(input("S1", request), 1);
    ASSERT_EQ(features->prompts.size(), 1u);
    // The suggested price is in the prompt as it was offered, before the scripted reply replaced
    // its text. The reply alone would not prove that the table was read.
    EXPECT_NE(features->prompts[0].text.find("3.25"), std::string::npos) << features->prompts[0].text;
    EXPECT_DOUBLE_EQ(line().real("price"), 3.25);
    price = 7.0;
    EXPECT_EQ(reg::LookUpRefundPrice(context, price, "S2"), 1); // another day's row: the price stays
    EXPECT_DOUBLE_EQ(price, 7.0);
    EXPECT_EQ(reg::LookUpRefundPrice(context, price, "S9"), 1); // no row
    EXPECT_DOUBLE_EQ(price, 7.0);
    EXPECT_EQ(reg::LookUpRefundPrice(context, price, "S3"), 1); // a row for each of two days
    // Code and day must both match: today's row gives 0.75, not the 0.50 of the row stored before
    // it.
    EXPECT_DOUBLE_EQ(price, 0.75);
}

// ---- Alerts ----

TEST_F(input_Test, GoodReadByteGoesToASerialScanner) {
    add_department("10", 0);
    add_item("G1", 1.00);
    for (const int type : {0, 1, 2, 3}) {
        // The bytes add up over inputs, so they are emptied before each scanner type; otherwise
        // the byte sent for type 1 would still be there when type 3 expects none.
        features->scannerBytes.clear();
        terminal(TermTagField::bc_scanner_type, type);
        EXPECT_EQ(input("G1"), 1);
        // Types 1 and 2 get the single byte 0x06 after an accepted item, and types 0 and 3 get
        // nothing.
        EXPECT_EQ(features->scannerBytes, (type == 1 || type == 2) ? std::string("\x06") : std::string())
            << type;
    }
}

} // namespace
