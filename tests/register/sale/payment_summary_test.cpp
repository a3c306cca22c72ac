// Tests of the tender totals and the payment summary lines, read from the recording main form.
#include "register/sale/payment_summary.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "register/sale/totals_display.h"
#include "subtotal_fixture.h"

namespace {

using shared::StoreTagField;

constexpr int kCash = 1;
constexpr int kCreditNote = 2;
constexpr int kFoodStamps = 3;
constexpr int kForeign = 4;
constexpr int kCertificate = 5;

class paysum_Test : public subtotaltest::SubtotalTest {
protected:
    void SetUp() override {
        SubtotalTest::SetUp();
        context.Tenders.count = 7;
        const char* names[] = {"CASH", "CNOTE", "FS", "USD", "GCERT", "CHQ", "VISA"};
        for (std::size_t i = 0; i < 7; ++i)
            context.Tenders.names[i] = names[i];
        store_value(StoreTagField::cash_type, kCash);
        store_value(StoreTagField::credit_note_type, kCreditNote);
        store_value(StoreTagField::food_stamp_type, kFoodStamps);
        store_value(StoreTagField::gift_certificate_type, kCertificate);
        store_string(StoreTagField::foreign_cash_type, std::string(1, static_cast<char>(kForeign)));
        store_real(StoreTagField::foreign_exchange_rate, 1.25);
        for (int line = 10; line <= reg::kLastSummaryLine; ++line)
            fx.form.cell_visible[reg::SummaryLabelCell(line)] = true;
        context.LanguageTexts.LoadLanguageBlock(context.settings(), "I_REG.E40");
        text(485, "Amount");
        text(518, "Exchange");
        text(529, "Tendered");
        text(540, "Balance");
        text(551, "Change");
        text(2771, "FS Eligible");
        text(2782, "FS Excess");
    }
    void text(std::size_t position, const char* value) {
        std::memcpy(context.LanguageTexts.bytes().data() + position, value, std::strlen(value) + 1);
    }
    void store_real(StoreTagField field, double value, std::size_t index = 0) {
        std::span<std::uint8_t> bytes{context.settings().store_tag_ptr(), reg::kRegStoreTagBytes};
        platform::write_real(bytes, shared::storetag_field(field), value, index);
    }
    void sale(double total, std::vector<std::pair<int, double>> tenders, double food_stamp_eligible = 0.0) {
        reg::WorkingTotals& t = context.Sale.totals;
        t.total = total;
        t.balanceDue = total;
        t.foodStampDue = food_stamp_eligible;
        t.tendered = {};
        for (const auto& [pay, amount] : tenders)
            t.tendered[static_cast<std::size_t>(pay - 1)] = amount;
    }
    // Lines 5..12 as "label|value" ("|" for an empty line), up to the last line written.
    std::vector<std::string> lines() {
        std::vector<std::string> out;
        for (int line = reg::kFirstTotalsLine; line <= reg::kLastSummaryLine; ++line)
            out.push_back(fx.form.cell_texts[reg::SummaryLabelCell(line)] + "|" +
                          fx.form.cell_texts[reg::SummaryValueCell(line)]);
        while (!out.empty() && out.back() == "|")
            out.pop_back();
        return out;
    }
    const reg::PaymentTotals& paid() const { return context.Sale.payment; }
};

TEST_F(paysum_Test, CashOverTheSaleGivesChangeWithoutATenderedLine) {
    sale(10.00, {{kCash, 20.00}});
    reg::CalcPaymentSummary(context);
    EXPECT_DOUBLE_EQ(totals().cashChange, 10.00);
    EXPECT_DOUBLE_EQ(paid().tendered, 20.00);
    EXPECT_DOUBLE_EQ(paid().amountDue, 0.0);
    reg::ShowPaymentSummary(context, 10.00);
    EXPECT_EQ(lines(), (std::vector<std::string>{"Amount:|10.00", "CASH:|20.00", "Change:|10.00"}));
    EXPECT_TRUE(context.Sale.paymentSummaryShown);
    EXPECT_FALSE(context.Sale.totalsShown);
}

struct paysum_Case {
    const char* name;
    double total;
    std::vector<std::pair<int, double>> tenders;
    double eligible;
    bool exactFoodStamps;
    // Expected: tendered, cash tendered, change, credit-note change, certificate change, food-stamp
    // excess, amount due.
    std::array<double, 7> expected;
};
void PrintTo(const paysum_Case& c, std::ostream* os) {
    *os << c.name;
}

class paysum_Totals : public paysum_Test, public ::testing::WithParamInterface<paysum_Case> {};

TEST_P(paysum_Totals, TotalsFollowTheTenders) {
    const paysum_Case& c = GetParam();
    store_value(StoreTagField::allow_exact_food_stamp_tendering, c.exactFoodStamps ? 1 : 0);
    sale(c.total, c.tenders, c.eligible);
    reg::CalcPaymentSummary(context);
    const std::array<double, 7> got = {paid().tendered,           paid().cashTendered,
                                       totals().cashChange,       totals().creditNoteChange,
                                       totals().giftCertificateChange, paid().foodStampExcess,
                                       paid().amountDue};
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], c.expected[i], 1e-9) << "value " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Tenders, paysum_Totals,
    ::testing::Values(
        paysum_Case{"credit_note_alone_becomes_credit_note_change",
                    30.00, {{kCreditNote, 50.00}}, 0, false, {50.00, 0, 0, 20.00, 0, 0, 0}},
        paysum_Case{"credit_note_with_cash_leaves_cash_change",
                    30.00, {{kCreditNote, 40.00}, {kCash, 5.00}}, 0, false, {45.00, 5.00, 15.00, 0, 0, 0, 0}},
        paysum_Case{"certificate_alone_becomes_certificate_change",
                    30.00, {{kCertificate, 50.00}}, 0, false, {50.00, 0, 0, 0, 20.00, 0, 0}},
        paysum_Case{"foreign_tender_adds_its_exchange",
                    30.00, {{kForeign, 10.00}}, 0, false, {12.50, 2.50, 0, 0, 0, 0, 17.50}},
        paysum_Case{"food_stamps_rounded_up_count_fully",
                    20.00, {{kFoodStamps, 13.00}}, 12.30, false, {13.00, 0, 0, 0, 0, 0, 7.00}},
        paysum_Case{"food_stamps_beyond_the_whole_unit_are_excess",
                    20.00, {{kFoodStamps, 14.00}}, 12.30, false, {13.00, 0, 0, 0, 0, 1.00, 7.00}},
        paysum_Case{"exact_food_stamps_count_to_the_cent",
                    20.00, {{kFoodStamps, 13.00}}, 12.30, true, {12.30, 0, 0, 0, 0, 0.70, 7.70}},
        paysum_Case{"refund_due_is_its_absolute_value",
                    -8.00, {{kCash, 5.00}}, 0, false, {5.00, 5.00, 0, 0, 0, 0, 3.00}}));

TEST_F(paysum_Test, RoundFoodStampRoundsUpUnlessExact) {
    EXPECT_DOUBLE_EQ(reg::RoundFoodStamp(context, 12.30), 13.0);
    EXPECT_DOUBLE_EQ(reg::RoundFoodStamp(context, 13.00), 13.0);
    store_value(StoreTagField::allow_exact_food_stamp_tendering, 1);
    EXPECT_DOUBLE_EQ(reg::RoundFoodStamp(context, 12.30), 12.30);
}

TEST_F(paysum_Test, SummaryStopsAtLineTen) {
    sale(100.00, {{1, 1.00}, {2, 2.00}, {3, 3.00}, {4, 4.00}, {5, 5.00}, {6, 6.00}, {7, 7.00}});
    store_value(StoreTagField::food_stamp_type, 0);
    store_string(StoreTagField::foreign_cash_type, std::string(1, '\0'));
    reg::CalcPaymentSummary(context);
    reg::ShowPaymentSummary(context, 100.00);
    EXPECT_EQ(lines(), (std::vector<std::string>{"Amount:|100.00", "CASH:|1.00", "CNOTE:|2.00", "FS:|3.00",
                                                 "USD:|4.00", "GCERT:|5.00"}));
}

TEST_F(paysum_Test, RefundShowsTendersAndDueNegatedAndMasksTheCard) {
    sale(-30.00, {{kCash, 10.00}, {7, 5.00}});
    context.Sale.tender.cardNumber = "4500123456789012";
    reg::CalcPaymentSummary(context);
    reg::ShowPaymentSummary(context, 30.00);
    EXPECT_EQ(lines(), (std::vector<std::string>{"Amount:|30.00", "************9012|", "CASH:|-10.00",
                                                 "VISA:|-5.00", "Tendered:|-15.00", "Balance:|-15.00"}));
}

TEST_F(paysum_Test, FoodStampLinesAndShiftedStart) {
    context.Sale.summaryShifted = true;
    sale(20.00, {{kFoodStamps, 14.00}}, 12.30);
    reg::CalcPaymentSummary(context);
    reg::ShowPaymentSummary(context, 20.00);
    EXPECT_EQ(lines(), (std::vector<std::string>{"|", "Amount:|20.00", "FS:|14.00", "Balance:|7.00",
                                                 "FS DUE:|-1.70", "FS Excess:|1.00"}));
}

TEST_F(paysum_Test, ShowTotalsDrawsTheSummaryOnceItIsShown) {
    sale(10.00, {{kCash, 4.00}});
    context.Sale.totals.subtotal = 10.00;
    context.Sale.paymentSummaryShown = true;
    reg::ShowTotals(context);
    EXPECT_EQ(lines().front(), "Amount:|10.00");
    EXPECT_DOUBLE_EQ(paid().amountDue, 6.00);
}

TEST_F(paysum_Test, MaskKeepsTheLastFour) {
    EXPECT_EQ(reg::MaskSummaryCardNumber("123456"), "**3456");
    EXPECT_EQ(reg::MaskSummaryCardNumber("1234"), "1234");
    EXPECT_EQ(reg::MaskSummaryCardNumber(""), "");
}

} // namespace
