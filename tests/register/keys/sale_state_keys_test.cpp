// Tests of the sale-state and tender key operations: the header refresh, the closed-sale
// test, the pay-type key's food-stamp limit, refusals and negative-tender approval, and the
// cash keys with cash rounding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "fake_keys_host.h"
#include "fake_sale_hosts.h"
#include "keys_fixture.h"
#include "platform/time/datetime.h"
#include "register/core/register_options.h"
#include "register/keys/keys_host.h"
#include "register/keys/sale_state_keys.h"
#include "register/print/held_sales.h"
#include "register/sale/sale_hosts.h"
#include "shared/sale/transaction_buffer.h"

namespace {

using keystest::KeysTest;
using shared::StoreTagField;

// The price type of the time of day: 2 while the fixed clock stands at 14:03.
class StateTimePriceFeatures : public testsupport::FakeSaleFeatures {
public:
    // time_of gives the time as a fraction of a day, so 0.5 is noon and 14:03 is 843 of 1440
    // minutes, about 0.585. A change of the fixed clock to a morning hour would turn the answer to
    // 1.
    int PriceTypeByTime(reg::RegisterContext& context) override {
        return platform::time_of(context.clock().now()) > 0.5 ? 2 : 1;
    }
};

// Adds to the keys fixture a feature host with a known price type and a short way to read the
// sale's status. The tests set up a sale with open_sale, call one operation and then look at the
// context and at the calls the host recorded.
class SaleStateKeysTest : public KeysTest {
protected:
    // The base set-up goes first, so the feature host set here is the one in place when a test
    // starts.
    void SetUp() override {
        KeysTest::SetUp();
        context.SaleFeatureHost = std::make_shared<StateTimePriceFeatures>();
    }
    // std::as_const selects the const header(), which hands out the read-only field view, so
    // reading the status can't alter the buffer.
    int status() const {
        return static_cast<int>(std::as_const(*context.Transaction).header().integer("status"));
    }
};

// Status 0 on an open sale marks it as recalled: the refresh moves it to 3 and asks the host once
// to drop the held record. ResetSaleState must stay at 0, since that call belongs to clearing a
// sale.
TEST_F(SaleStateKeysTest, RecalledSaleBecomesOpenAndLeavesTheHeldList) {
    open_sale(0);
    context.Transaction->header().set_text("posnum", "000123");
    EXPECT_EQ(reg::RefreshSaleHeader(context), 0);
    EXPECT_TRUE(context.Sale.open);
    EXPECT_EQ(status(), 3);
    EXPECT_EQ(host->count("DropRecalledHold"), 1);
    EXPECT_EQ(host->count("ResetSaleState"), 0);
    EXPECT_FALSE(fx.form.calls_of("SetCellText").empty()) << "the info line is redrawn";

    // An open sale (3) and a tendered one (2) are left alone.
    for (int kept : {2, 3}) {
        // The recorded calls add up over the test. Without this the DropRecalledHold from the
        // first part would make the empty() check fail.
        host->calls.clear();
        open_sale(kept);
        reg::RefreshSaleHeader(context);
        EXPECT_TRUE(context.Sale.open) << kept;
        EXPECT_EQ(status(), kept);
        EXPECT_TRUE(host->calls.empty()) << kept;
    }
}

// A refresh that meets a sale which is over empties the buffer and the sale state, so that the
// next item doesn't land on the old sale.
TEST_F(SaleStateKeysTest, FinishedSalesAndVoidedSalesAreCleared) {
    struct Case {
        int status;
        int type;
    };
    // The first three rows are cleared with statuses 1, 6 and 7. The last four have status 3 or 0,
    // which the test above keeps open, so there the type decides. Row {0, 19} also shows that the
    // type is looked at before a status-0 sale is taken for a recalled one, as no held record is
    // dropped.
    const Case cases[] = {{1, 0}, {6, 0}, {7, 20}, {3, 19}, {0, 19}, {3, 2}, {3, 15}};
    for (const Case& c : cases) {
        host->calls.clear();
        open_sale(c.status, c.type);
        context.Transaction->header().set_text("posnum", "000777");
        // A loaded customer and a preset prompt value are planted so that the checks below see
        // them being removed and don't pass on values that were empty from the start.
        context.Sale.customerLoaded = true;
        context.PresetPromptValues[3] = "preset";
        reg::RefreshSaleHeader(context);
        EXPECT_FALSE(context.Sale.open) << c.status << "/" << c.type;
        EXPECT_FALSE(context.Sale.customerLoaded);
        EXPECT_EQ(std::as_const(*context.Transaction).header().text("posnum"), "") << "the buffer is cleared";
        EXPECT_EQ(context.PresetPromptValues[3], "");
        EXPECT_EQ(host->count("ResetSaleState"), 1);
        EXPECT_EQ(host->count("DropRecalledHold"), 0);
    }
}

TEST_F(SaleStateKeysTest, WithNoSaleTheHeaderGetsTodayTheTimeAndThePriceTypeOfTheTime) {
    context.Sale.open = false;
    // Starting from 0 means that the 2 expected below can only have come from the refresh asking
    // the feature host.
    context.Sale.priceLevel = 0;
    reg::RefreshSaleHeader(context);
    const platform::TDateTime now = fx.clock.now();
    const shared::ConstSaleFields header = std::as_const(*context.Transaction).header();
    EXPECT_EQ(header.integer("date"), shared::sale_day_number(now));
    // The time is compared in days, so the tolerance of 1e-6 is a little under a tenth of a
    // second.
    EXPECT_NEAR(header.time("time"), platform::time_of(now), 1e-6);
    EXPECT_EQ(context.Sale.priceLevel, 2);
    EXPECT_EQ(host->count("ClearSaleCardList"), 1);
}

// The first call has to open a sale with status 3 and a number of its own; the second must change
// nothing.
TEST_F(SaleStateKeysTest, EnsureSaleStartedOpensASaleOnlyWhenNoneIsOpen) {
    context.Sale.open = false;
    reg::EnsureSaleStarted(context);
    EXPECT_TRUE(context.Sale.open);
    EXPECT_TRUE(context.SaleHeaderPrinted);
    EXPECT_EQ(status(), 3);
    const std::string number = std::as_const(*context.Transaction).header().text("posnum");
    EXPECT_FALSE(number.empty());

    // An open sale is kept as it is.
    context.SaleHeaderPrinted = false;
    // The printed flag was lowered by hand just before, so a second start would show up as the
    // flag raised again, as well as by a new number.
    reg::EnsureSaleStarted(context);
    EXPECT_EQ(std::as_const(*context.Transaction).header().text("posnum"), number);
    EXPECT_FALSE(context.SaleHeaderPrinted);
}

// A price level of 3 goes back to the terminal's default of 1, while a level of 0 stays 0 although
// the default is set. Everything else is cleared in both cases.
TEST_F(SaleStateKeysTest, ClearSaleResetsThePriceTypeOnlyWhenOneIsSet) {
    terminal(shared::TermTagField::price_type_default, 1);
    struct Case {
        int before;
        int after;
    };
    for (const Case& c : {Case{3, 1}, Case{0, 0}}) {
        open_sale(3);
        context.Sale.priceLevel = static_cast<std::uint8_t>(c.before);
        // Amounts and a line count other than zero are put in first, so that the zeros checked
        // after ClearSale prove that it reset them.
        context.Sale.totals.tendered[0] = 5.0;
        context.Sale.totals.total = 12.5;
        context.Transaction->set_line_count(2);
        EXPECT_EQ(reg::ClearSale(context), 0);
        EXPECT_EQ(context.Sale.priceLevel, c.after) << c.before;
        EXPECT_FALSE(context.Sale.open);
        EXPECT_EQ(context.Transaction->line_count(), 0);
        EXPECT_DOUBLE_EQ(context.Sale.totals.tendered[0], 0.0);
        EXPECT_DOUBLE_EQ(context.Sale.totals.total, 0.0);
    }
}

TEST_F(SaleStateKeysTest, ClosedSaleTest) {
    struct Case {
        bool open;
        int status;
        bool closed;
    };
    // With the sale open, statuses 0 and 3 can still be worked on and 1, 2, 6 and 7 are closed.
    // The last row has the workable status 3 but no open sale, and that counts as closed too.
    const Case cases[] = {{true, 0, false}, {true, 3, false}, {true, 1, true}, {true, 2, true},
                          {true, 6, true},  {true, 7, true},  {false, 3, true}};
    for (const Case& c : cases) {
        open_sale(c.status);
        // Set after open_sale, so that the row's own flag is the one IsSaleClosed reads.
        context.Sale.open = c.open;
        EXPECT_EQ(reg::IsSaleClosed(context), c.closed) << c.open << " " << c.status;
    }
}

// Gives pay types their roles for the tender tests: 1 is cash, 3 food stamps and 4 credit note.
// Type 2 has none of these roles and serves as the ordinary tender.
class TenderKeyTest : public SaleStateKeysTest {
protected:
    void SetUp() override {
        SaleStateKeysTest::SetUp();
        store(StoreTagField::food_stamp_type, 3);
        store(StoreTagField::cash_type, 1);
        store(StoreTagField::credit_note_type, 4);
        open_sale(3);
    }
    // Puts the typed text on the entry line before the key runs, because TenderKey takes it from
    // there. The function number is made from the pay type, so pay type 3 runs as function 13,
    // which the food-stamp test checks.
    void tender(int pay_type, const std::string& typed, double total) {
        context.SetEntryText(typed);
        reg::TenderKey(context, pay_type, 10 + pay_type, 0, 0, total);
    }
    // Counts over the whole test, since the calls are not cleared between tenders. An unchanged
    // count after a second tender therefore means that no new warning came.
    int warnings() const {
        int n = 0;
        for (const auto& call : fx.ui.calls())
            n += call.text == "Food Stamp Over Tender Disallowed!";
        return n;
    }
};

// Of 10.00 eligible, 6.00 is already tendered in slot 2, the zero-based place of pay type 3, which
// leaves 4.00. So 4.01 is refused without a payment, and 4.00, exactly the limit, goes through.
TEST_F(TenderKeyTest, FoodStampsMayNotExceedTheEligibleTotal) {
    context.Sale.totals.foodStampDue = 10.00;
    context.Sale.totals.tendered[2] = 6.00;
    tender(3, "4.01", 10.00);
    EXPECT_EQ(warnings(), 1) << fx.ui.transcript();
    EXPECT_EQ(host->count("StartPayment"), 0);

    tender(3, "4.00", 10.00);
    EXPECT_EQ(warnings(), 1);
    ASSERT_EQ(host->payments.size(), 1u);
    EXPECT_EQ(host->payments[0].payType, 3);
    EXPECT_EQ(host->payments[0].entry, "4.00");
    EXPECT_EQ(host->payments[0].function, 13);
    // The payment gets the sale's total as its amount; the typed 4.00 travels separately as the
    // entry text.
    EXPECT_DOUBLE_EQ(host->payments[0].amount, 10.00);
}

TEST_F(TenderKeyTest, ThePostalCodeIsAskedOnlyWhileTheSaleHasNone) {
    tender(2, "", 12.00);
    EXPECT_EQ(host->count("PostalCodeEntry"), 0) << "the terminal does not ask";

    terminal(shared::TermTagField::prompt_postal_code, 1);
    open_sale(3);
    tender(2, "", 12.00);
    EXPECT_EQ(host->count("PostalCodeEntry"), 1);

    // A sale carries its postal code as a line of type 5 with department "ptl" and the code itself
    // in the code field. The count below stays at 1 because this line is found.
    shared::SaleLine line;
    line.fields().set_integer("type", 5);
    line.fields().set_text("dept", "ptl");
    line.fields().set_text("code", "K1A0B1");
    context.Transaction->add_line(line);
    tender(2, "", 12.00);
    EXPECT_EQ(host->count("PostalCodeEntry"), 1) << "a sale with a postal code goes on without the question";
}

TEST_F(TenderKeyTest, RefusedWhenTheSaleIsAuthorizedOrNoneIsOpen) {
    context.Transaction->header().set_integer("authed", 5);
    tender(2, "", 12.00);
    EXPECT_GT(beeps(), 0);
    EXPECT_EQ(host->count("StartPayment"), 0);

    // The authorization mark is put back to 0 next, so that the running payment is the only thing
    // left that can refuse the tender.
    context.inPayment = true;
    context.Transaction->header().set_integer("authed", 0);
    tender(2, "", 12.00);
    EXPECT_EQ(host->count("StartPayment"), 0) << "a payment is already running";
}

TEST_F(TenderKeyTest, NegativeTenderNeedsASupervisorInTheCasavelEditionUnlessByCreditNote) {
    struct Case {
        const char* edition;
        int pay_type;
        int approver;
        bool asks;
        bool pays;
    };
    // An approver of 0 means that nobody approved, and the tender stops there; 7 lets it go on.
    // The credit note row and the row with no edition pay without asking, even though their
    // approver is 0.
    const Case cases[] = {
        {"Casavel Foods", 2, 0, true, false},
        {"Casavel Foods", 2, 7, true, true},
        {"Casavel Foods", 4, 0, false, true},
        {"", 2, 0, false, true},
    };
    for (const Case& c : cases) {
        // Calls and payments are both emptied for each row, as the counts below are exact and
        // payments[0] has to be this row's payment.
        host->calls.clear();
        host->payments.clear();
        host->approvingUser = c.approver;
        context.Client = reg::ClientEdition(c.edition);
        open_sale(3);
        tender(c.pay_type, "", -5.00);
        EXPECT_EQ(host->count("SupervisorApproval 2 1"), c.asks ? 1 : 0) << c.edition << " " << c.pay_type;
        EXPECT_EQ(host->payments.size(), c.pays ? 1u : 0u) << c.edition << " " << c.pay_type;
        if (c.pays) {
            EXPECT_DOUBLE_EQ(host->payments[0].amount, 5.00) << "the absolute amount";
        }
    }
}

// One press of a cash key. The adjustment is what the fake host answers when asked for the
// rounding; the test doesn't work it out from the amount due. The result is 1 when the key was
// taken and -1 when it was refused.
struct CashKeyCase {
    const char* what;
    int pay_type;
    int denomination;
    double due;
    double adjustment;
    bool in_payment;
    int result;
    bool rounding_line;
    bool pays;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of its raw
// bytes.
void PrintTo(const CashKeyCase& c, std::ostream* os) {
    *os << c.what;
}

class CashKeyTest : public TenderKeyTest, public ::testing::WithParamInterface<CashKeyCase> {};

TEST_P(CashKeyTest, Outcome) {
    const CashKeyCase& c = GetParam();
    // Rounding is on for every row, so a row without a rounding line lacks it for another reason,
    // such as its pay type or a zero adjustment.
    context.CashRoundingOn = true;
    context.Sale.totals.balanceDue = c.due;
    context.Sale.totals.total = c.due;
    host->roundingAdjustment = c.adjustment;
    context.inPayment = c.in_payment;
    EXPECT_EQ(reg::CashKey(context, c.pay_type, c.denomination), c.result);
    EXPECT_EQ(host->count("AddCashRoundingLine"), c.rounding_line ? 1 : 0);
    // ASSERT and not EXPECT: with the wrong number of payments the test stops before it reads
    // payments[0].
    ASSERT_EQ(host->payments.size(), c.pays ? 1u : 0u);
    if (c.pays) {
        // The note is entered as whole units with a decimal point, so denomination 20 becomes
        // "20.".
        EXPECT_EQ(host->payments[0].entry, std::to_string(c.denomination) + ".");
        EXPECT_EQ(host->payments[0].payType, c.pay_type);
        // The amount passed on is the due from before rounding: 19.98 in the first row, even
        // though a rounding line was added.
        EXPECT_DOUBLE_EQ(host->payments[0].amount, c.due);
    }
    if (c.pay_type == 0) {
        EXPECT_GT(beeps(), 0);
    }
}

// In the first row 19.98 and 0.02 make 20.00, the note itself, and a rounding line is added. The
// same sum with pay type 2 gets none. Denomination 15 is refused with -1, whereas a running
// payment returns 1 and still starts nothing. The names become part of the test names, so they
// must be letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, CashKeyTest,
    ::testing::Values(CashKeyCase{"RoundedUpToTheNote", 1, 20, 19.98, 0.02, false, 1, true, true},
                      CashKeyCase{"DueAboveTheNote", 1, 20, 20.01, 0.0, false, 1, false, true},
                      CashKeyCase{"NotCashNoRounding", 2, 20, 19.98, 0.02, false, 1, false, true},
                      CashKeyCase{"PayTypeZeroRefused", 0, 20, 19.98, 0.0, false, -1, false, false},
                      CashKeyCase{"DenominationFifteen", 1, 15, 10.00, 0.0, false, -1, false, false},
                      CashKeyCase{"PaymentRunning", 1, 20, 19.98, 0.02, true, 1, false, false}),
    [](const ::testing::TestParamInfo<CashKeyCase>& info) { return std::string(info.param.what); });

// The register's own keys host (no recording host installed): a recalled sale's held record
// goes when the sale goes on.
class OwnKeysHostTest : public KeysTest {
protected:
    // Set after the base set-up so that this host is the one in use. The test then looks at the
    // held file and the held list themselves, not at recorded calls.
    void SetUp() override {
        KeysTest::SetUp();
        context.KeyFunctionHost = std::make_shared<testsupport::FakeKeysHost>();
    }
};

TEST_F(OwnKeysHostTest, GoingOnWithARecalledSaleDeletesItsHeldRecord) {
    const std::string path = fx.term + "/ONHOLD.DAT";
    const int slot = fx.recordFiles.recfile_open(path, 1, false, false, false);
    ASSERT_GE(slot, 0);
    // The register works on the same slot as the test, so moving the file position here also moves
    // it for the register.
    context.Handles.onHold.handle = slot;
    for (const char* posnum : {"000041", "000042"}) {
        open_sale(3);
        context.Transaction->header().set_text("posnum", posnum);
        // open_sale made it a status-3 sale. It is stored with 0, so that it comes back from the
        // file as a recalled sale.
        context.Transaction->header().set_integer("status", 0);
        ASSERT_EQ(fx.recordFiles.recfile_append(slot, context.Transaction->stored_record()), 0);
    }
    context.Sale.open = false;
    ASSERT_EQ(reg::LoadHeldPositions(context), 2);

    // The newest held sale recalled; the held file read from its start elsewhere; then the
    // first function of the sale.
    ASSERT_EQ(reg::PreviousHeldSale(context, ""), reg::kHeldLoaded);
    // Loading filled the buffer with a status-0 sale; with the open flag raised, RefreshSaleHeader
    // takes the path for a recalled sale.
    context.Sale.open = true;
    ASSERT_EQ(std::as_const(*context.Transaction).header().text("posnum"), "000042");
    std::vector<std::uint8_t> elsewhere;
    // This leaves the file standing on 000041 while 000042 is on the screen. A delete at the
    // file's current position would remove the wrong sale, so the recalled record has to be found
    // again first.
    ASSERT_EQ(fx.recordFiles.recfile_first(slot, elsewhere), 1);
    EXPECT_EQ(reg::RefreshSaleHeader(context), 0);

    EXPECT_EQ(context.HeldTransactions.size(), 1u);
    // 0 means that no held sale is on the screen, so a later refresh has nothing to drop.
    EXPECT_EQ(context.HeldCurrent, 0);
    std::vector<std::uint8_t> record;
    ASSERT_EQ(fx.recordFiles.recfile_first(slot, record), 1);
    std::vector<std::uint8_t> none;
    EXPECT_EQ(fx.recordFiles.recfile_next(slot, none), 0) << "one record left";
    // The remaining record is decoded, because a count of one would also be right if the wrong
    // sale had been deleted.
    shared::TransactionBuffer left = shared::TransactionBuffer::for_reading();
    ASSERT_TRUE(left.load(record, "ONHOLD.DAT", 0));
    EXPECT_EQ(left.header().text("posnum"), "000041");
    EXPECT_EQ(fx.recordFiles.recfile_read_header(slot, false), 0);
    EXPECT_EQ(fx.recordFiles.header(slot).record_count, 1);

    // A status-0 sale that no held entry was loaded for deletes nothing.
    open_sale(0);
    // HeldCurrent is 0 by now, so status 0 alone must not cost 000041 its record.
    EXPECT_EQ(reg::RefreshSaleHeader(context), 0);
    EXPECT_EQ(fx.recordFiles.recfile_read_header(slot, false), 0);
    EXPECT_EQ(fx.recordFiles.header(slot).record_count, 1);
    EXPECT_EQ(context.HeldTransactions.size(), 1u);
}

} // namespace
