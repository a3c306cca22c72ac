// Tests of the tender checks: the customer check's modes, the credit limit over a real customer
// record with a scripted manager sign-in over a real USER file, the price-level check and the
// panel-5 indicators.
#include "register/sale/tender_checks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "fake_sale_hosts.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/sale/price_levels.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_transaction.h"
#include "register/signin/jenter.h"
#include "sale_fixture.h"
#include "shared/sale/transaction_buffer.h"

namespace {

using shared::StoreTagField;

// This number does double duty: it is stored as on_acct_type and, less one, indexes the zero-based
// tendered array.
constexpr int kOnAccount = 4;
constexpr int kManager = 7;

class checks_Features : public testsupport::FakeSaleFeatures {
public:
    std::string code; // the customer the entry attaches ("" for none)
    int entries = 0;
    // The code is written to the header even when it is empty, so a refused entry leaves custcode
    // blank and returns -1. The entry count goes up either way, which lets a test tell "asked and
    // refused" from "not asked".
    int EnterCustomer(reg::RegisterContext& context) override {
        ++entries;
        context.Transaction->header().set_text("custcode", code);
        return code.empty() ? -1 : 1;
    }
};

class checks_Test : public saletest::SaleTest {
protected:
    // The order matters. The transaction buffer is allocated before new_transaction uses it, the
    // texts are written after the language block is loaded so the load cannot replace them, and
    // the USER row exists before the sign-in hook looks for it.
    void SetUp() override {
        SaleTest::SetUp();
        features = std::make_shared<checks_Features>();
        context.SaleFeatureHost = features;
        ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
        context.Transaction->new_transaction();
        context.LanguageTexts.LoadLanguageBlock(context.settings(), "I_REG.E40");
        text(615, "LAYAWAY");
        text(624, "ORDER SEARCH");
        text(1875, "Manager");
        text(3539, "OVER LIMIT");

        fx.make_tables({"CUSTOMER", "USER"});
        // A reference into the context, so the handle and buffer set here are the ones the code
        // under test reads. The cleared buffer means LIMIT, BALANCE and TYPE start at zero and a
        // test sets only the fields it cares about.
        reg::RecordHandle& file = context.Handles.customer;
        file.handle = fx.layer.bp_open("CUSTOMER");
        ASSERT_GE(file.handle, 0);
        file.buffer = fx.layer.bp_alloc_record(file.handle);
        fx.layer.bp_clear_record(file.handle, file.buffer);

        add_user(kManager);
        ASSERT_GE(context.jenter().user_file_open(), 0);
        // Stands in for the sign-in dialog. Each request takes one answer from the queue; an empty
        // queue counts as 0, a refusal, and leaves the work record untouched. Any other answer is
        // a user number, which is put in the cleared work record and must be found in the USER
        // file.
        context.jenter().set_sign_in_hook([this](int user_file, reg::BpRecord& work, int slot, int level) {
            // Packs both arguments into one number: slot 2 at level 1 is recorded as 201.
            asked.push_back(slot * 100 + level);
            const int answer = answers.empty() ? 0 : answers.front();
            if (!answers.empty()) answers.pop_front();
            if (answer == 0) return -1;
            context.layer().bp_clear_record(user_file, work);
            context.layer().view(user_file, work).set_number("USER", answer);
            EXPECT_EQ(context.layer().bp_seek(user_file, work), 1);
            return 0;
        });
    }
    // gtest runs the destructor even when an ASSERT ended SetUp early, so the customer file is
    // closed only if it was opened.
    ~checks_Test() override {
        context.jenter().user_file_close();
        if (context.Handles.customer.open()) fx.layer.bp_close(context.Handles.customer.handle);
        context.CloseDiagnosticLog();
    }

    // The position is a byte offset into the language block. The copy takes one byte more than the
    // length so that the terminating zero goes along; without it the text would run on into the
    // bytes behind it.
    void text(std::size_t position, const char* value) {
        std::memcpy(context.LanguageTexts.bytes().data() + position, value, std::strlen(value) + 1);
    }
    // Opens the file through a handle of its own and closes it again, so the row is in place
    // before the sign-in opens USER for itself.
    void add_user(int number) {
        reg::BpLayer& layer = context.layer();
        const int h = layer.bp_open("USER");
        ASSERT_GE(h, 0);
        reg::BpRecord rec = layer.bp_alloc_record(h);
        layer.bp_clear_record(h, rec);
        reg::RecordView v = layer.view(h, rec);
        v.set_number("USER", number);
        v.set_number("SECURITY", 9, 2);
        ASSERT_EQ(layer.bp_append(h, rec), 1);
        layer.bp_close(h);
    }
    // The view lies over the shared customer buffer, so a value set through it is what the checks
    // see, without any write to the file.
    reg::RecordView customer() {
        reg::RecordHandle& file = context.Handles.customer;
        return fx.layer.view(file.handle, file.buffer);
    }
    // Sets up a sale paid on account: tender type 4 has its amount at index 3. The customer counts
    // as loaded although no lookup ran; its data is whatever the test put in the customer buffer.
    void on_account_sale(double total, double tender) {
        store(StoreTagField::on_acct_type, kOnAccount);
        context.Sale.customerLoaded = true;
        context.Sale.totals.total = total;
        context.Sale.totals.tendered[kOnAccount - 1] = tender;
    }
    // Counts from the start of the test, so a test that checks one call takes the count before it
    // and compares the difference.
    int beeps() const { return static_cast<int>(fx.ui.calls_of(platform::ui::CallKind::Beep).size()); }

    // The context holds the same object, so a test can change the code to be attached between two
    // calls.
    std::shared_ptr<checks_Features> features;
    std::deque<int> answers;
    std::vector<int> asked;
};

// Mode 0 follows the loaded flag, mode 1 the name in the header, and mode 2 accepts a sale with
// neither. The flag is set last, to show first that a name alone does not satisfy mode 0.
TEST_F(checks_Test, HasCustomerModes) {
    EXPECT_FALSE(reg::HasCustomer(context, 0));
    EXPECT_FALSE(reg::HasCustomer(context, 1));
    EXPECT_TRUE(reg::HasCustomer(context, 2));
    context.Transaction->header().set_text("custname", "SMITH");
    EXPECT_TRUE(reg::HasCustomer(context, 1));
    EXPECT_FALSE(reg::HasCustomer(context, 0));
    context.Sale.customerLoaded = true;
    EXPECT_TRUE(reg::HasCustomer(context, 0));
}

// Three steps on one sale: a code already in the header passes without an entry, a blank one leads
// to one entry that supplies C2, and an entry that attaches nothing gives -1 with two beeps. The
// header code is blanked before the second and third steps because the earlier code would
// otherwise satisfy the check.
TEST_F(checks_Test, RequireCustomerAsksOnlyWhenMissing) {
    context.Transaction->header().set_text("custcode", "C1");
    EXPECT_EQ(reg::RequireCustomer(context, 1), 1);
    EXPECT_EQ(features->entries, 0);

    context.Transaction->header().set_text("custcode", "");
    context.CustomerBpOpen = true;
    features->code = "C2";
    EXPECT_EQ(reg::RequireCustomer(context, 1), 1);
    EXPECT_EQ(features->entries, 1);

    context.Transaction->header().set_text("custcode", "");
    features->code = "";
    const int before = beeps();
    EXPECT_EQ(reg::RequireCustomer(context, 1), -1);
    EXPECT_EQ(beeps() - before, 2);
}

// One row of the credit-limit table. The field asks says whether a sign-in must have been
// requested, which is separate from the result: a refusal can come with or without one.
struct checks_LimitCase {
    const char* name;
    double limit, balance, total, tender;
    bool respectZero, disallowOverride;
    std::vector<int> answers; // scripted sign-ins (0 refuses)
    int result;
    bool asks;
};
// gtest picks this overload up by argument lookup and prints the case name in its messages instead
// of the bytes of the struct.
void PrintTo(const checks_LimitCase& c, std::ostream* os) {
    *os << c.name;
}

class checks_Limit : public checks_Test, public ::testing::WithParamInterface<checks_LimitCase> {};

// Each case gets a fresh fixture, so the asked list holds only the requests of this one check.
TEST_P(checks_Limit, CreditLimit) {
    const checks_LimitCase& c = GetParam();
    customer().set_number("LIMIT", c.limit);
    customer().set_number("BALANCE", c.balance);
    store(StoreTagField::respect_zero_credit_limit, c.respectZero ? 1 : 0);
    store(StoreTagField::disallow_mgr_override_credit_limit, c.disallowOverride ? 1 : 0);
    on_account_sale(c.total, c.tender);
    answers.assign(c.answers.begin(), c.answers.end());
    EXPECT_EQ(reg::CheckCreditLimit(context), c.result);
    EXPECT_EQ(!asked.empty(), c.asks);
    if (c.asks) {
        EXPECT_EQ(asked.front(), 201); // security kind 2
        EXPECT_EQ(fx.form.entry_prompt_caption, "Manager :");
        // The panel must be empty at the end, yet the call record must show that OVER LIMIT was
        // written: the warning stands only while the manager is being asked.
        EXPECT_EQ(fx.form.StatusPanelText(5), "");
        EXPECT_FALSE(fx.form.calls_of("SetStatusPanelText 5 \"OVER LIMIT\"").empty());
    }
}

// With limit 100, a balance of 50 and a sale of 40 make 90 and pass, while 80 and 40 make 120 and
// need a manager. A zero limit means no limit, even at a balance of 500, unless respectZero is
// set. In no_override_allowed a willing manager is queued but must not be asked, and the refund of
// -40 passes with both restrictions on.
INSTANTIATE_TEST_SUITE_P(
    Limits, checks_Limit,
    ::testing::Values(checks_LimitCase{"within_limit", 100, 50, 40, 40, false, false, {}, 1, false},
                      checks_LimitCase{"no_limit_is_unlimited", 0, 500, 40, 40, false, false, {}, 1, false},
                      checks_LimitCase{"zero_limit_respected_refuses", 0, 0, 40, 40, true, false, {0}, -1, true},
                      checks_LimitCase{"over_limit_manager_allows", 100, 80, 40, 40, false, false, {kManager}, 1, true},
                      checks_LimitCase{"over_limit_manager_refuses", 100, 80, 40, 40, false, false, {0}, -1, true},
                      checks_LimitCase{"no_override_allowed", 100, 80, 40, 40, false, true, {kManager}, -1, false},
                      checks_LimitCase{"refund_never_checked", 100, 80, -40, 40, true, true, {}, 1, false}));

// The balance stays zero from the cleared record, so 40 against a limit of 10 is over. With the
// override disallowed no sign-in takes place, and both beeps belong to the check itself.
TEST_F(checks_Test, OverLimitBeepsTwiceBeforeAsking) {
    customer().set_number("LIMIT", 10);
    store(StoreTagField::disallow_mgr_override_credit_limit, 1);
    on_account_sale(40, 40);
    const int before = beeps();
    EXPECT_EQ(reg::CheckCreditLimit(context), -1);
    EXPECT_EQ(beeps() - before, 2);
}

// A loaded customer does not block the change as long as TYPE is zero; setting it to 3 does. The
// level is then put at 2 and choice 1 is applied, to show that the refusal also holds on the
// menu's path.
TEST_F(checks_Test, PriceLevelChangeRefusedForATypedCustomer) {
    EXPECT_EQ(reg::CheckPriceLevelChange(context), 1);
    context.Sale.customerLoaded = true;
    EXPECT_EQ(reg::CheckPriceLevelChange(context), 1);
    customer().set_number("TYPE", 3);
    const int before = beeps();
    EXPECT_EQ(reg::CheckPriceLevelChange(context), -1);
    EXPECT_EQ(beeps() - before, 2);
    // The sale host's check is this one: the price-level menu keeps the level.
    EXPECT_EQ(features->PriceLevelChangeAllowed(context), -1);
    context.Sale.priceLevel = 2;
    reg::ApplyPriceLevelChoice(context, 1);
    EXPECT_EQ(context.Sale.priceLevel, 2);
}

// The second argument of ShowSearchMode picks the text and the third switches it on or off.
// LAYAWAY is followed directly by ORDER SEARCH, which shows that a new mode replaces the old text
// without being cleared first.
TEST_F(checks_Test, PanelFiveIndicators) {
    reg::ShowWicIndicator(context, 1);
    EXPECT_EQ(fx.form.StatusPanelText(5), "WIC");
    reg::ShowWicIndicator(context, 0);
    EXPECT_EQ(fx.form.StatusPanelText(5), "");
    reg::ShowSearchMode(context, true, 1);
    EXPECT_EQ(fx.form.StatusPanelText(5), "LAYAWAY");
    reg::ShowSearchMode(context, false, 1);
    EXPECT_EQ(fx.form.StatusPanelText(5), "ORDER SEARCH");
    reg::ShowSearchMode(context, false, 0);
    EXPECT_EQ(fx.form.StatusPanelText(5), "");
}

} // namespace
