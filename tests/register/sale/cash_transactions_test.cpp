// The cash side transactions without their dialogs: floats typed or given (cents, refusals,
// the cash in drawer of a float out, the copies, the count on the receipt), the time clock
// over a real users file, the paid outs, payments on account and gift certificates with their
// limits, and the cash-in-drawer limit test.
#include "register/sale/cash_transactions.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cash_fixture.h"
#include "fake_sale_hosts.h"
#include "platform/time/datetime.h"
#include "platform/ui/scripted_ui.h"
#include "register/sale/sale_hosts.h"
#include "shared/settings/termtag_layout.h"

namespace {

using cashtest::CashTest;
using platform::ui::CallKind;
using platform::ui::ModalResult;
using shared::StoreTagField;
using shared::TermTagField;
using shared::TotalsField;

// ---- Floats ----

TEST_F(CashTest, FloatInTypedAsCentsIsOneTextLinePostedAndPrintedOnce) {
    // Without a decimal point the entry is read as cents: 25000 becomes 250.00.
    answer("25000");
    ASSERT_EQ(reg::FloatInOut(context, "", 0, false), 0);
    ASSERT_EQ(features->prompts.size(), 1u);
    EXPECT_EQ(features->prompts[0].prompt, "Float In Amount :");
    EXPECT_EQ(features->prompts[0].maxLength, 10);
    EXPECT_FALSE(features->prompts[0].readOnly);
    ASSERT_EQ(count(), 1);
    EXPECT_EQ(line(0).integer("type"), 5);
    EXPECT_EQ(line(0).text("desc"), "FLOAT IN");
    EXPECT_DOUBLE_EQ(line(0).real("amount"), 250.0);
    EXPECT_EQ(header().integer("type"), 8);
    EXPECT_EQ(header().integer("status"), 1);
    EXPECT_DOUBLE_EQ(header().real("total"), 250.0);
    EXPECT_EQ(header().integer("cashier"), 5);
    EXPECT_EQ(header().integer("clerk"), 12);
    // A float has no later tender, so the payment date is already filled in and equals the
    // transaction date.
    EXPECT_EQ(header().integer("paydate"), header().integer("date"));
    EXPECT_NE(header().integer("date"), 0);
    // Copy 0 is the original receipt; reprints are recorded as 1.
    EXPECT_EQ(features->printedCopies, std::vector<int>{0});
    // Posted: the float-in count and amount at offsets 70 and 74, and the cash in drawer.
    EXPECT_TRUE(sales_file_written());
    EXPECT_FLOAT_EQ(posted().count(TotalsField::float_in_count), 1.0f);
    EXPECT_DOUBLE_EQ(posted().amount(TotalsField::float_in), 250.0);
    // Setup puts no cash in the drawer, so the posted drawer amount equals the float itself.
    EXPECT_DOUBLE_EQ(posted().amount(TotalsField::cash_in_drawer), 250.0);
}

// Pairs the copies setting with the copy arguments expected from the printer. A setting of 0 still
// prints the original, 3 gives the original and two reprints, and 15 stops at ten receipts in
// total.
struct cash_CopiesCase {
    int setting;
    std::vector<int> copies;
};
// The test framework finds this by argument lookup and uses it to show the case in failure
// messages.
void PrintTo(const cash_CopiesCase& c, std::ostream* os) { *os << "setting " << c.setting; }

class cash_FloatCopies : public CashTest, public ::testing::WithParamInterface<cash_CopiesCase> {};

TEST_P(cash_FloatCopies, CopiesAfterTheFirstAreReprints) {
    store(StoreTagField::float_out_num_of_copies, GetParam().setting);
    // A float out may not exceed the cash in the drawer, so there must be enough for the 1.50
    // taken out below.
    set_cash_in_drawer(1000.0);
    ASSERT_EQ(reg::FloatInOut(context, "1.50", 1, false), 0);
    EXPECT_TRUE(features->prompts.empty()) << "a given amount is not asked for";
    // Direction 1 is a float out and is stored as type 9; direction 0 is stored as type 8.
    EXPECT_EQ(header().integer("type"), 9);
    EXPECT_EQ(features->printedCopies, GetParam().copies);
}

INSTANTIATE_TEST_SUITE_P(Cash, cash_FloatCopies,
                         ::testing::Values(cash_CopiesCase{0, {0}}, cash_CopiesCase{3, {0, 1, 1}},
                                           cash_CopiesCase{15, {0, 1, 1, 1, 1, 1, 1, 1, 1, 1}}));

TEST_F(CashTest, FloatAmountsOfZeroOrAboveTheMostAreRefusedWithABeep) {
    // The first two are the same amount, 10,000,000.00, once in cents and once with a decimal
    // point. Text without a number is refused just like zero.
    for (const char* text : {"1000000000", "10000000.00", "0", "abc"}) {
        SCOPED_TRACE(text);
        // The beep count runs on through the loop, so each text is measured against the count
        // before it.
        const std::size_t before = beeps();
        EXPECT_EQ(reg::FloatInOut(context, text, 0, false), -1);
        EXPECT_GT(beeps(), before);
        EXPECT_FALSE(context.Sale.open);
    }
    // One cent below the refused amount is the largest accepted value. It also shows that the
    // refusals before it left nothing behind that blocks a float.
    EXPECT_EQ(reg::FloatInOut(context, "9999999.99", 0, false), 0);
    EXPECT_DOUBLE_EQ(header().real("total"), 9999999.99);
}

TEST_F(CashTest, FloatOutAboveTheCashInDrawerIsAskedAgainAndEscapeRecordsNothing) {
    set_cash_in_drawer(200.0);
    // 250.00 is more than the 200.00 in the drawer, so the prompt comes back and takes the second
    // answer, which is Escape.
    answer("25000");
    answer("", 27);
    // Escape returns 0, the same as a recorded float, so the result alone does not tell whether
    // anything was booked. The closed sale and the absent sales file do.
    EXPECT_EQ(reg::FloatInOut(context, "", 1, false), 0);
    EXPECT_EQ(features->prompts.size(), 2u);
    EXPECT_EQ(features->prompts[1].prompt, "Float Out Amount :");
    EXPECT_FALSE(context.Sale.open);
    EXPECT_FALSE(sales_file_written());
    EXPECT_TRUE(features->printedCopies.empty());

    // Drops the prompts of the first run, so the size of 2 below counts the refused 250.00 and the
    // accepted 150.00.
    features->prompts.clear();
    answer("25000");
    answer("15000");
    ASSERT_EQ(reg::FloatInOut(context, "", 1, false), 0);
    EXPECT_EQ(features->prompts.size(), 2u);
    EXPECT_EQ(header().integer("type"), 9);
    EXPECT_DOUBLE_EQ(header().real("total"), 150.0);
    EXPECT_DOUBLE_EQ(posted().amount(TotalsField::float_out), 150.0);
}

TEST_F(CashTest, ClosingRegisterAsksNothingAndRecordsNothing) {
    context.Closing = true;
    // The queued answer would be taken if a prompt appeared; an empty prompt list shows that the
    // closing check comes before the question.
    answer("25000");
    EXPECT_EQ(reg::FloatInOut(context, "", 0, false), 0);
    EXPECT_TRUE(features->prompts.empty());
    EXPECT_FALSE(context.Sale.open);
}

TEST_F(CashTest, AutoFloatOutProposesTheAmountAndTheCountGoesOnTheReceipt) {
    context.Options.FloatInCalculatorOnReceipt = true;
    context.Sale.cashCountList = {"COUNT 1", "COUNT 2"};
    // The field is read-only, so the host drops this text and passes on just the Enter key, which
    // accepts the proposed amount.
    answer("ignored");
    ASSERT_EQ(reg::FloatInOut(context, "4075", 0, true), 0);
    ASSERT_EQ(features->prompts.size(), 1u);
    EXPECT_TRUE(features->prompts[0].readOnly);
    // The given 4075 is turned from cents into 40.75 before it is shown.
    EXPECT_EQ(features->prompts[0].text, "40.75");
    // The count lines follow the description with a blank text line before and after them.
    EXPECT_EQ(descriptions(), (std::vector<std::string>{"FLOAT IN", "", "COUNT 1", "COUNT 2", ""}));
    EXPECT_DOUBLE_EQ(header().real("total"), 40.75);
}

TEST_F(CashTest, FloatVideoTextIsDescriptionAndAmountInFixedColumns) {
    // The description is right-aligned in 26 characters, then a colon, then the amount in 10,
    // giving 37 in all. Here 18 spaces precede the 8 letters of FLOAT IN.
    EXPECT_EQ(reg::FloatDvrText("FLOAT IN", 250.0), "                  FLOAT IN:    250.00");
    // A longer description is cut to its first 26 characters, the last of which is a space here,
    // so the amount stays in its column.
    EXPECT_EQ(reg::FloatDvrText("A DESCRIPTION LONGER THAN 26 CHARS", 1.5),
              "A DESCRIPTION LONGER THAN :      1.50");
}

TEST_F(CashTest, NeutralPromptKeepsTheTextOfAReadOnlyField) {
    // Replaces the recording host with the plain fake one, whose own ReadPrompt is under test
    // here.
    context.SaleFeatureHost = std::make_shared<testsupport::FakeSaleFeatures>();
    reg::SalePrompt prompt;
    prompt.text = "40.75";
    prompt.readOnly = true;
    // The user types a different amount; Enter is still reported as 13, but the typed text must
    // not reach the prompt.
    fx.ui.expect_input("99.99");
    EXPECT_EQ(reg::sale_features(context).ReadPrompt(context, prompt), 13);
    EXPECT_EQ(prompt.text, "40.75");
}

// ---- Time clock ----

class cash_TimeClock : public CashTest {
protected:
    void SetUp() override {
        CashTest::SetUp();
        fx.make_table("USER");
        fx.add_row(fx.own, "user.dbf", [](platform::data::Table& t) {
            // Matches the clerk number 12 set by the base setup; without this row the punch is
            // refused.
            t.FieldByName("user").SetAsInteger(12);
            t.FieldByName("name").SetAsString("TEST");
        });
        // A date and time value is the day plus a fraction of a day, so the two parts are added.
        // The 30 seconds do not appear in the printed "08:05".
        fx.clock.set(platform::encode_date(2026, 6, 15) + platform::encode_time(8, 5, 30));
        // With mandatory login on, the punch asks for no confirmation, so tests that need the
        // question switch this off.
        terminal(TermTagField::mandatory_clerk_login, 1);
    }
};

TEST_F(cash_TimeClock, PunchIsTwoLinesAndAPostedRecordWithTheEmployeeNumber) {
    ASSERT_EQ(reg::TimeInOut(context, 0), 0);
    EXPECT_EQ(descriptions(), (std::vector<std::string>{"Time In (08:05)", "12 - TEST"}));
    EXPECT_EQ(line(0).integer("type"), 5);
    // Direction 0 is stored as type 30, direction 1 as type 31.
    EXPECT_EQ(header().integer("type"), 30);
    EXPECT_EQ(header().integer("status"), 1);
    EXPECT_EQ(header().text("authnum"), "12");
    EXPECT_TRUE(fx.ui.calls_of(CallKind::Confirmation).empty()) << "no confirmation with mandatory login";
    EXPECT_TRUE(sales_file_written());
    EXPECT_TRUE(features->printedCopies.empty()) << "no receipt without receipt_time_in_out";
    EXPECT_EQ(fx.form.CellText(reg::kTimeClockCell), "Time In");
}

TEST_F(cash_TimeClock, TimeOutPrintsWithTheStoreSettingAndConfirmsWithoutMandatoryLogin) {
    store(StoreTagField::receipt_time_in_out, 1);
    terminal(TermTagField::mandatory_clerk_login, 0);
    // Refusing the confirmation returns 0 and leaves no open sale and no sales file.
    fx.ui.expect(ModalResult::No);
    EXPECT_EQ(reg::TimeInOut(context, 1), 0);
    EXPECT_FALSE(context.Sale.open);
    EXPECT_FALSE(sales_file_written());

    fx.ui.expect(ModalResult::Yes);
    ASSERT_EQ(reg::TimeInOut(context, 1), 0);
    const auto confirms = fx.ui.calls_of(CallKind::Confirmation);
    // The refused question from the first call is counted too, so index 1 is the accepted one.
    ASSERT_EQ(confirms.size(), 2u);
    EXPECT_EQ(confirms[1].text, "Time Out: TEST");
    EXPECT_EQ(descriptions(), (std::vector<std::string>{"Time Out (08:05)", "12 - TEST"}));
    EXPECT_EQ(header().integer("type"), 31);
    EXPECT_EQ(features->printedCopies, std::vector<int>{0});
    EXPECT_EQ(fx.form.CellText(reg::kTimeClockCell), "Time Out");
}

TEST_F(cash_TimeClock, UnknownClerkBeepsAndCashier99PostsNothing) {
    // There is no row for 13 in the users table. The punch beeps, yet still returns 0.
    context.Clerk = 13;
    EXPECT_EQ(reg::TimeInOut(context, 0), 0);
    EXPECT_GT(beeps(), 0u);
    EXPECT_FALSE(context.Sale.open);

    context.Clerk = 12;
    context.Cashier = 99;
    EXPECT_EQ(reg::TimeInOut(context, 0), 0);
    // For cashier 99 both text lines are built as usual; the step left out is the writing to the
    // sales file.
    EXPECT_EQ(count(), 2);
    EXPECT_FALSE(sales_file_written());
}

// ---- Paid outs, payments on account, gift certificates ----

TEST_F(CashTest, PaidOutTypedAsCentsSetsTheTypeTotalsAndOneLine) {
    ASSERT_EQ(reg::PaidOutOrAccountPayment(context, "1234", 7, false), 0);
    ASSERT_EQ(count(), 1);
    EXPECT_EQ(line(0).text("desc"), "PAID OUT 1");
    EXPECT_DOUBLE_EQ(line(0).real("amount"), 12.34);
    EXPECT_EQ(header().integer("type"), 7);
    EXPECT_EQ(header().integer("status"), 3) << "a paid out is tendered like a sale";
    EXPECT_DOUBLE_EQ(header().real("taxable"), 12.34);
    EXPECT_DOUBLE_EQ(header().real("total"), 12.34);
    EXPECT_DOUBLE_EQ(context.Sale.totals.total, 12.34);
    // A paid out of type 7 asks for the limit of function 30, with the amount already converted
    // from cents.
    EXPECT_EQ(features->limits, (std::vector<std::pair<int, double>>{{30, 12.34}}));
    // Nothing is posted at this stage, because the transaction still waits for its tender.
    EXPECT_FALSE(sales_file_written());

    // The same again is refused: the sale has a total now.
    EXPECT_EQ(reg::PaidOutOrAccountPayment(context, "1234", 7, false), -1);
    EXPECT_EQ(count(), 1);
}

TEST_F(CashTest, PaidOutPromptReadsTheEntryAndEscapeLeaves) {
    // No answer is queued, so the host replies with Escape; the call returns 0 without opening a
    // sale.
    EXPECT_EQ(reg::PaidOutOrAccountPayment(context, "", 32, false), 0);
    ASSERT_EQ(features->prompts.size(), 1u);
    EXPECT_EQ(features->prompts[0].prompt, "Paid Out 2 Amount :");
    EXPECT_FALSE(context.Sale.open);

    answer("2500");
    // The last argument reverses the sign: 2500 is read as 25.00 and booked as -25.00 in both the
    // line and the header.
    ASSERT_EQ(reg::PaidOutOrAccountPayment(context, "", 32, true), 0);
    EXPECT_EQ(header().integer("type"), 32);
    EXPECT_DOUBLE_EQ(header().real("total"), -25.0) << "the reverse flag negates";
    EXPECT_DOUBLE_EQ(line(0).real("amount"), -25.0);
    EXPECT_EQ(line(0).text("desc"), "PAID OUT 2");
}

TEST_F(CashTest, AccountPaymentLimitIsTheStoreMaximumOrTheFunctionLimit) {
    store_real(StoreTagField::max_roa_amount, 500.0);
    // 600.00 is above the store maximum of 500.00 and is refused outright, before the function
    // limit is consulted.
    EXPECT_EQ(reg::PaidOutOrAccountPayment(context, "600.00", 6, false), -1);
    EXPECT_TRUE(features->limits.empty()) << "no supervisor prompt under a store maximum";
    EXPECT_GT(beeps(), 0u);
    EXPECT_FALSE(context.Sale.open);

    // A maximum of 0 means none is set, and the decision passes to the limit check of function 29.
    store_real(StoreTagField::max_roa_amount, 0.0);
    // A negative answer from the limit check stops the payment; the answer 1 further down lets the
    // same amount through.
    features->limitAnswer = -1;
    EXPECT_EQ(reg::PaidOutOrAccountPayment(context, "600.00", 6, false), -1);
    EXPECT_EQ(features->limits, (std::vector<std::pair<int, double>>{{29, 600.0}}));

    features->limitAnswer = 1;
    ASSERT_EQ(reg::PaidOutOrAccountPayment(context, "600.00", 6, false), 0);
    EXPECT_EQ(header().integer("type"), 6);
    EXPECT_EQ(line(0).text("desc"), "ON ACCOUNT");
}

TEST_F(CashTest, GiftCertificateHasNoLimitAndBadAmountsAreRefused) {
    EXPECT_EQ(reg::PaidOutOrAccountPayment(context, "0", 23, false), -1);
    EXPECT_EQ(reg::PaidOutOrAccountPayment(context, "10000000.00", 23, false), -1);
    EXPECT_EQ(reg::PaidOutOrAccountPayment(context, "50.00", 99, false), -1) << "not a side transaction";
    // Accepted on the same register after three refusals. A sale that already has a total would
    // refuse it, so the refused calls left none.
    ASSERT_EQ(reg::PaidOutOrAccountPayment(context, "50.00", 23, false), 0);
    EXPECT_TRUE(features->limits.empty());
    EXPECT_EQ(header().integer("type"), 23);
    EXPECT_EQ(line(0).text("desc"), "GIFT CERT");
}

// ---- Cash-in-drawer limit ----

struct cash_LimitCase {
    const char* name;
    // 0 switches the warning off, however much cash there is: 5000.00 gives none.
    double limit;
    // The comparison is strict: 500.00 against a limit of 500.00 is silent, 500.01 warns.
    double cash;
    bool openSale; // a sale with a line, status 3
    bool warns;
};
void PrintTo(const cash_LimitCase& c, std::ostream* os) { *os << c.name; }

class cash_DrawerLimit : public CashTest, public ::testing::WithParamInterface<cash_LimitCase> {};

TEST_P(cash_DrawerLimit, WarnsOnlyAboveAPositiveLimitOutsideAnOpenSale) {
    const cash_LimitCase& c = GetParam();
    platform::write_real(context.settings().terminal_block(), shared::termtag_field(TermTagField::cash_in_drawer_limit),
                         c.limit);
    set_cash_in_drawer(c.cash);
    // Builds a sale in progress by hand: status 3, one line and the open flag. With it, 900.00
    // over a limit of 500.00 gives no warning.
    if (c.openSale) {
        context.Transaction->new_transaction();
        context.Transaction->header().set_integer("status", 3);
        shared::SaleLine l;
        l.fields().set_text("desc", "ITEM");
        context.Transaction->add_line(l);
        context.Sale.open = true;
    }
    EXPECT_EQ(reg::CashInDrawerOverLimit(context), c.warns);
}

INSTANTIATE_TEST_SUITE_P(
    Cash, cash_DrawerLimit,
    ::testing::Values(cash_LimitCase{"no limit", 0.0, 5000.0, false, false},
                      cash_LimitCase{"equal to the limit", 500.0, 500.0, false, false},
                      cash_LimitCase{"above the limit", 500.0, 500.01, false, true},
                      cash_LimitCase{"below the limit", 500.0, 20.0, false, false},
                      cash_LimitCase{"above during a sale", 500.0, 900.0, true, false}),
    [](const auto& info) {
        // Test names may not contain spaces, so "no limit" becomes "no_limit". The case names must
        // stay distinct after this change.
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

} // namespace
