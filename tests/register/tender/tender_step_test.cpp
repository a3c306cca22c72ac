// Tests of the tender step over a real transaction buffer: the exits and their log lines, the
// recorded tender and its line, the payment summary, partial and full payment, the supervisor
// sign-in of a refund beyond the limit (scripted over a real USER file) and the guard of
// StartPayment.
#include "register/tender/tender_step.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "register/core/register_context.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/sale/payment_summary.h"
#include "register/core/main_form_tables.h"
#include "register/sale/sale_transaction.h"
#include "register/sale/subtotal.h"
#include "register/sale/totals_display.h"
#include "register/signin/jenter.h"
#include "register/tender/tender_features.h"
#include "register/tender/tender_stages.h"
#include "fake_sale_hosts.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace {

using shared::StoreTagField;
using shared::TermTagField;

// Pay types count from 1, while the arrays of names, prefixes, maximums and tendered amounts count
// from 0, so every access takes the pay type less one.
constexpr int kCash = 1;
constexpr int kVisa = 2;
constexpr int kPoints = 3;
constexpr int kCreditNote = 4;
constexpr int kGift = 5;
// The number of the one user added to the USER file, which the scripted sign-in looks up.
constexpr int kSupervisor = 9;

// Keeps screen, receipt panel and journal output as text in one list, in the order of the calls,
// so a test can check what came first or last.
class step_Features : public testsupport::FakeTenderFeatures {
public:
    std::vector<std::string> calls;
    // With 0 the tender keeps the store's name; the semi-integrated case sets 3 to get the name
    // DEBIT.
    int pinpadType = 0;
    void ShowAmountLine(reg::RegisterContext&, std::string_view caption, double amount) override {
        // Cut to four characters: 10.000000 gives 10.0 and 0.010000 gives 0.01. Rounding to six
        // decimals first hides the floating-point remainder of 10.00 less 9.99.
        calls.push_back("amount line " + std::string(caption) + " " + std::to_string(amount).substr(0, 4));
    }
    void AddReceiptPanelEntry(reg::RegisterContext&, std::string_view text) override {
        calls.push_back("panel " + std::string(text));
    }
    void WriteJournalLine(reg::RegisterContext&, std::string_view line) override {
        calls.push_back("journal " + std::string(line));
    }
    int PinpadCardType(reg::RegisterContext&, int) override { return pinpadType; }
    std::string PinpadPayTypeName(reg::RegisterContext&, int) override { return "DEBIT"; }
};

// Runs the payment over a real transaction buffer and a real USER file; the feature host and the
// sign-in are scripted. Tests open a sale, call pay and then read the totals, the log lines and
// the recorded calls.
class step_Test : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        context.LoadSettingsRecords();
        fx.make_table("USER");
        add_user(kSupervisor);
        // Many tests tell one exit from another by its log line alone, so the log has to be on.
        context.Options.DiagnosticLog = true;
        context.DiagnosticSwitchRead = true;
        features = std::make_shared<step_Features>();
        context.TenderFeatureHost = features;
        ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
        context.Transaction->new_transaction();
        // Without taxes the total equals the item amount, so an item of 10.00 is a sale of 10.00.
        context.Taxes = {};

        context.Tenders.count = 5;
        const char* names[] = {"CASH", "VISA", "PTS", "CNOTE", "GIFT"};
        for (std::size_t i = 0; i < 5; ++i)
            context.Tenders.names[i] = names[i];
        context.Tenders.cardPrefix[kVisa - 1] = '4';
        store_int(StoreTagField::cash_type, kCash);
        store_int(StoreTagField::points_type, kPoints);
        store_int(StoreTagField::credit_note_type, kCreditNote);
        store_int(StoreTagField::giftcard_type, kGift);
        // A maximum of zero refuses typed amounts, so every tender gets a high one and tests of
        // other rules are not stopped by it.
        for (std::size_t i = 0; i < 5; ++i)
            store_real(StoreTagField::tender_maximum, 100000.0, i);

        // The block is loaded first and single texts are then written over it; the other way round
        // the load would replace them.
        context.LanguageTexts.LoadLanguageBlock(context.settings(), "I_REG.E40");
        text(485, "Amount");
        text(529, "Tendered");
        text(540, "Balance");
        text(551, "Change");
        text(573, "TENDER");
        text(1875, "Manager");

        // Opened after add_user has closed its own handle, and held open until TearDown because
        // the scripted sign-in seeks in it.
        ASSERT_GE(context.jenter().user_file_open(), 0);
        // Replaces the supervisor's sign-in. The attempt is counted before anything else, so
        // refused and failing sign-ins count as well. A refusal returns -1; an accepted one
        // returns 0 with the work record placed on the supervisor.
        context.jenter().set_sign_in_hook([this](int file, reg::BpRecord& work, int, int) {
            ++signIns;
            if (throwAtSignIn) throw std::runtime_error("sign-in broke");
            if (!allowSignIn) return -1;
            // The record is cleared before the key is set, so the seek starts from the user number
            // alone and not from leftovers.
            context.layer().bp_clear_record(file, work);
            context.layer().view(file, work).set_number("USER", kSupervisor);
            EXPECT_EQ(context.layer().bp_seek(file, work), 1);
            return 0;
        });
    }
    // Releases what SetUp and the payment have opened: the user file, the sale tables and the log.
    void TearDown() override {
        context.jenter().user_file_close();
        context.SaleTables.reset();
        context.CloseDiagnosticLog();
    }

    // Uses a handle of its own and closes it again. A failed ASSERT leaves only this function;
    // SetUp would go on.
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
    // A view onto the settings' own memory, not a copy, so the writes below take effect at once
    // without a load.
    std::span<std::uint8_t> store_bytes() { return {context.settings().store_tag_ptr(), reg::kRegStoreTagBytes}; }
    // The index counts from 0 and picks the element of a field that holds one value per tender;
    // single fields use the default.
    void store_int(StoreTagField field, std::int64_t value, std::size_t index = 0) {
        platform::write_int(store_bytes(), shared::storetag_field(field), value, index);
    }
    void store_real(StoreTagField field, double value, std::size_t index = 0) {
        platform::write_real(store_bytes(), shared::storetag_field(field), value, index);
    }
    // Settings are written in memory (a reload would drop the store values of SetUp).
    void terminal(TermTagField field, std::int64_t value) {
        platform::write_int(context.settings().terminal_block(), shared::termtag_field(field), value);
    }
    // Copies the terminating zero too; without it the rest of a longer loaded text would follow
    // the new one.
    void text(std::size_t position, const char* value) {
        std::memcpy(context.LanguageTexts.bytes().data() + position, value, std::strlen(value) + 1);
    }

    // An open sale of one item line; the subtotal makes its totals.
    void open_sale(double amount) {
        shared::SaleLine line;
        // The fields write through to the line, so they must be filled before the line is added to
        // the transaction.
        const shared::SaleFields f = line.fields();
        f.set_integer("type", 0);
        f.set_real("amount", amount);
        f.set_real("qty", 1);
        f.set_text("tax", "1");
        f.set_text("code", "ITEM");
        f.set_text("dept", "10");
        context.Transaction->add_line(line);
        context.Sale.open = true;
        // Kept equal to the buffer's own count, since the line was added to the buffer directly.
        context.Sale.lineCount = context.Transaction->line_count();
        reg::CalculateSubtotal(context);
    }
    // The entry is kept in a member because StartPayment writes the accepted amount back into it:
    // an empty entry comes back as 10.00. The amount due is passed without its sign, so a refund
    // of 50.00 also asks for 50.00.
    int pay(int pay_type, std::string entry) {
        lastEntry = std::move(entry);
        return reg::StartPayment(context, std::fabs(context.Sale.totals.balanceDue), pay_type, lastEntry, 0, 9 + pay_type,
                                 false);
    }

    std::vector<std::string> log_lines() const {
        return fx.diagnostic_log_texts();
    }
    // Counts the lines holding the text since the start of the test, so after a second payment the
    // count includes the first one.
    int logged(std::string_view part) const {
        int n = 0;
        for (const std::string& line : log_lines())
            if (line.find(part) != std::string::npos) ++n;
        return n;
    }
    // The boxes shown, beeps left out.
    std::vector<platform::ui::ScriptedUi::Call> shown_boxes() const {
        std::vector<platform::ui::ScriptedUi::Call> out;
        for (const auto& call : fx.ui.calls())
            if (call.kind != platform::ui::CallKind::Beep) out.push_back(call);
        return out;
    }
    // Joins label and value of one summary row, so a single comparison checks both.
    std::string summary(int line) {
        return fx.form.cell_texts[reg::SummaryLabelCell(line)] + "|" + fx.form.cell_texts[reg::SummaryValueCell(line)];
    }
    double tender(int pay_type) const { return context.Sale.totals.tendered[static_cast<std::size_t>(pay_type - 1)]; }
    // Needs at least one line in the transaction; after an accepted tender the last one is the
    // tender line.
    std::string last_line_text(std::string_view field) const {
        const auto& buffer = std::as_const(*context.Transaction);
        return buffer.line(buffer.line_count() - 1).text(field);
    }

    std::shared_ptr<step_Features> features;
    std::string lastEntry;
    bool allowSignIn = true;
    bool throwAtSignIn = false;
    int signIns = 0;
};

// 20.00 against 10.00 leaves 10.00 change. The full 20.00 is recorded as tendered, not just the
// part that covers the sale.
TEST_F(step_Test, CashOverTheSaleShowsChangeAndReachesTheFinishing) {
    open_sale(10.00);
    EXPECT_EQ(pay(kCash, "20.00"), 1);
    EXPECT_EQ(logged("begin receive payment"), 1);
    EXPECT_EQ(logged("end receive payment return success"), 1);
    EXPECT_EQ(logged("end receive payment NOT successful"), 0);
    EXPECT_DOUBLE_EQ(tender(kCash), 20.00);
    EXPECT_EQ(lastEntry, "20.00");
    EXPECT_EQ(last_line_text("dept"), "T");
    // The description is the tender's name followed by the text TENDER that SetUp wrote.
    EXPECT_EQ(last_line_text("desc"), "CASH TENDER");
    // The finished sale's screen: the change in the detail line, the totals in place of the
    // payment summary.
    EXPECT_NE(std::find(features->calls.begin(), features->calls.end(), "amount line Change 10.0"),
              features->calls.end());
    EXPECT_EQ(summary(5), "Subtotal:|10.00");
    EXPECT_EQ(summary(8), "Total:|10.00");
    EXPECT_EQ(logged("call RestoreTermKey() c"), 1);
    EXPECT_FALSE(context.inPayment);
    EXPECT_EQ(context.Sale.tenderPayType, kCash);
}

// Here -1 does not mean a refused tender: the 9.99 stays recorded and the sale stays open with
// 0.01 to pay.
TEST_F(step_Test, OneCentShortLeavesTheSaleOpen) {
    open_sale(10.00);
    EXPECT_EQ(pay(kCash, "9.99"), -1);
    EXPECT_DOUBLE_EQ(tender(kCash), 9.99);
    EXPECT_TRUE(context.Sale.open);
    EXPECT_EQ(logged("FinishPaidSale not available"), 0);
    EXPECT_EQ(logged("end receive payment NOT successful"), 1);
    ASSERT_FALSE(features->calls.empty());
    EXPECT_EQ(features->calls.back(), "amount line Balance 0.01");
    // The header's paid amount has to follow the partial tender as well; compared with a tolerance
    // because it is a real number.
    EXPECT_NEAR(std::as_const(*context.Transaction).header().real("payamoun", 0), 9.99, 1e-9);
}

// One typed entry with the maximum set for its tender, and whether the amount rule must refuse it.
struct step_AmountCase {
    const char* name;
    int payType;
    double maximum;
    const char* entry;
    bool refused;
};
void PrintTo(const step_AmountCase& c, std::ostream* os) {
    *os << c.name;
}

class step_Amounts : public step_Test, public ::testing::WithParamInterface<step_AmountCase> {};

TEST_P(step_Amounts, TypedAmountLimits) {
    const step_AmountCase& c = GetParam();
    // Replaces the high maximum from SetUp for this tender only.
    store_real(StoreTagField::tender_maximum, c.maximum, static_cast<std::size_t>(c.payType - 1));
    open_sale(10.00);
    const int result = pay(c.payType, c.entry);
    EXPECT_EQ(logged("end receive payment by tender amount beyond max"), c.refused ? 1 : 0);
    // Accepted cases check the log line only, because the amounts differ in whether they finish
    // the sale.
    if (c.refused) {
        EXPECT_EQ(result, -1);
        EXPECT_DOUBLE_EQ(tender(c.payType), 0.0);
    }
}

// 10000000.00 is refused even under a maximum of 1e9, so typed amounts have a limit of their own.
// A maximum of 0 refuses a typed 5.00 but lets an empty entry take the amount due. 1234 passes a
// maximum of 100 because it is read as 12.34; as 1234.00 it would be refused.
INSTANTIATE_TEST_SUITE_P(
    Entries, step_Amounts,
    ::testing::Values(step_AmountCase{"largest_typed_amount_passes", kCash, 9999999.99, "9999999.99", false},
                      step_AmountCase{"beyond_the_largest_is_refused", kCash, 1e9, "10000000.00", true},
                      step_AmountCase{"maximum_zero_refuses_typed", kCash, 0, "5.00", true},
                      step_AmountCase{"maximum_zero_takes_the_amount_due", kCash, 0, "", false},
                      step_AmountCase{"zero_refused_for_cash", kCash, 100, "0", true},
                      step_AmountCase{"zero_passes_for_points", kPoints, 0, "0", false},
                      step_AmountCase{"digits_without_point_are_cents", kCash, 100, "1234", false}));

TEST_F(step_Test, EmptyEntryTakesTheAmountDue) {
    open_sale(10.00);
    pay(kCash, "");
    EXPECT_DOUBLE_EQ(tender(kCash), 10.00);
    EXPECT_EQ(lastEntry, "10.00");
}

// A refund of 50.00 passes a limit of 100.00 without a sign-in and needs one at a limit of 20.00.
// The limit is compared without the sign of the refund.
TEST_F(step_Test, RefundLimitAsksASupervisorBeyondIt) {
    open_sale(-50.00);
    store_real(StoreTagField::refund_transaction_limit, 100.0);
    pay(kCash, "");
    EXPECT_EQ(signIns, 0);

    // The first refund is taken out of the totals, so the second payment starts with nothing
    // tendered.
    context.Sale.totals.tendered = {};
    store_real(StoreTagField::refund_transaction_limit, 20.0);
    allowSignIn = false;
    EXPECT_EQ(pay(kCash, ""), -1);
    EXPECT_EQ(signIns, 1);
    EXPECT_EQ(fx.form.entry_prompt_caption, "Manager :");
    EXPECT_EQ(logged("end receive payment by refund limit"), 1);
}

TEST_F(step_Test, MandatoryCustomerRefusedOnlineOnly) {
    terminal(TermTagField::mandatory_customer_entry, 1);
    open_sale(10.00);
    EXPECT_EQ(pay(kCash, "5.00"), -1);
    EXPECT_EQ(logged("end receive payment by no record"), 1);
    EXPECT_DOUBLE_EQ(tender(kCash), 0.0);
    context.OfflineFlag = 1;
    pay(kCash, "5.00");
    // Still 1, the line of the first payment: the offline payment added none.
    EXPECT_EQ(logged("end receive payment by no record"), 1);
    EXPECT_DOUBLE_EQ(tender(kCash), 5.00);
}

// The cheque is a sixth tender, so count, name and maximum are added here; SetUp prepares only
// five.
TEST_F(step_Test, ChequeNeedsTheCustomersChequeFlagWhenTheStoreAsksForIt) {
    constexpr int kCheque = 6;
    context.Tenders.count = 6;
    context.Tenders.names[kCheque - 1] = "CHEQUE";
    store_real(StoreTagField::tender_maximum, 100000.0, kCheque - 1);
    store_int(StoreTagField::cheque_type, kCheque);
    store_int(StoreTagField::customer_level_cheque_auth_reqd, 1);
    fx.make_table("CUSTOMER");
    // A reference into the context, so the payment sees the file and the record buffer that this
    // test opens.
    reg::RecordHandle& file = context.Handles.customer;
    file.handle = fx.layer.bp_open("CUSTOMER");
    ASSERT_GE(file.handle, 0);
    file.buffer = fx.layer.bp_alloc_record(file.handle);
    // Clearing the record is what makes the cheque flag 0 for the first payment.
    fx.layer.bp_clear_record(file.handle, file.buffer);
    open_sale(10.00);
    context.Sale.customerLoaded = true;

    EXPECT_EQ(pay(kCheque, "5.00"), -1); // the flag is 0: no cheques for this customer
    // The refusal by the cheque flag is logged under this text.
    EXPECT_EQ(logged("end receive payment by possible food stamp"), 1);
    EXPECT_DOUBLE_EQ(tender(kCheque), 0.0);
    // Changes only the record in memory; the payment goes by the loaded customer, so nothing has
    // to be written to the file.
    fx.layer.view(file.handle, file.buffer).set_number("CHEQALLOW", 1);
    pay(kCheque, "5.00");
    EXPECT_DOUBLE_EQ(tender(kCheque), 5.00);
    fx.layer.bp_close(file.handle);
    // The context outlives this test body, so the closed handle must not stay in it.
    file.handle = -1;
}

// No sale is opened here; the exit shares its log line with the missing mandatory customer.
TEST_F(step_Test, NoOpenSaleIsNoRecord) {
    EXPECT_EQ(pay(kCash, "5.00"), -1);
    EXPECT_EQ(logged("end receive payment by no record"), 1);
}

TEST_F(step_Test, SubtotalRequiredWarnsAndExits) {
    terminal(TermTagField::subtotal_required, 1);
    open_sale(10.00);
    // The answer to the warning must be queued before the payment shows it.
    fx.ui.expect(platform::ui::ModalResult::Cancel);
    EXPECT_EQ(pay(kCash, "5.00"), -1);
    EXPECT_EQ(logged("end receive payment by subtotal required"), 1);
    const auto boxes = shown_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes.front().text.find("Subtotal Required"), std::string::npos);
    EXPECT_NE(boxes.front().text.find("123"), std::string::npos);
    // Once the subtotal has been pressed the same payment goes through; no second answer is queued
    // for it.
    context.Sale.subtotalPressed = true;
    pay(kCash, "5.00");
    EXPECT_DOUBLE_EQ(tender(kCash), 5.00);
}

// The check comes before the step itself, so no begin line is logged, yet the terminal keys are
// still restored on this way out.
TEST_F(step_Test, RewardKeyMissingRefusesBeforeTheStep) {
    open_sale(10.00);
    context.Sale.rewardKeyRequired = true;
    context.Sale.customerLoaded = true;
    EXPECT_EQ(pay(kCash, "5.00"), -1);
    const auto boxes = shown_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.front().text, "Reward Key has not been pressed");
    EXPECT_EQ(logged("begin receive payment"), 0);
    EXPECT_EQ(logged("call RestoreTermKey() c"), 1);
}

// The refund beyond its limit is only the way to reach the sign-in, which then throws. The
// exception must not leave StartPayment: it becomes -1, and inPayment is reset so that the
// register is not left in a payment.
TEST_F(step_Test, AnExceptionInsideTheStepIsLoggedAndTheKeysRestored) {
    open_sale(-50.00);
    store_real(StoreTagField::refund_transaction_limit, 20.0);
    throwAtSignIn = true;
    EXPECT_EQ(pay(kCash, ""), -1);
    EXPECT_EQ(logged("receive payment except: sign-in broke"), 1);
    EXPECT_EQ(logged("call RestoreTermKey() c"), 1);
    EXPECT_FALSE(context.inPayment);
}

// A network service of 0 leaves the terminal setting as loaded, and an empty journal text means
// that the journal is not checked.
struct step_LineCase {
    const char* name;
    int payType;
    std::string kept;
    int networkService;
    bool preAuth;
    int pinpadType;
    std::string description;
    std::string journal;
};
void PrintTo(const step_LineCase& c, std::ostream* os) {
    *os << c.name;
}

class step_Lines : public step_Test, public ::testing::WithParamInterface<step_LineCase> {};

// Calls TenderLineDescription directly with a run filled by hand, so no sale has to be open.
TEST_P(step_Lines, TenderLineDescription) {
    const step_LineCase& c = GetParam();
    if (c.networkService != 0) terminal(TermTagField::network_service, c.networkService);
    if (c.preAuth) terminal(TermTagField::pre_auth_mode, 1);
    features->pinpadType = c.pinpadType;
    reg::TenderRun run;
    run.payType = c.payType;
    run.keptNumber = c.kept;
    run.cardTender = c.payType == kVisa;
    run.tender = 12.5;
    EXPECT_EQ(reg::TenderLineDescription(context, run), c.description);
    if (!c.journal.empty()) {
        ASSERT_FALSE(features->calls.empty());
        EXPECT_EQ(features->calls.back(), "journal " + c.journal);
    }
}

// The 16-digit card number keeps 6 and 4 digits around 6 stars, so its length stays the same; of
// 6001 only the last half, 01, is readable. The pre-authorization also writes a journal line, with
// 12.5 printed as 12.50. The two services are given as characters and stored as their integer
// codes.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, step_Lines,
    ::testing::Values(step_LineCase{"plain", kCash, "", 0, false, 0, "CASH TENDER", ""},
                      step_LineCase{"certificate_number", kCreditNote, "778", 0, false, 0, "CNOTE TENDER (778)", ""},
                      step_LineCase{"gift_card_short_number_keeps_its_last_half", kGift, "6001", 0, false,
                                    0, "GIFT :#**01", ""},
                      step_LineCase{"gift_card_number_keeps_its_first_six_and_last_four", kGift,
                                    "6035990000001234", 0, false, 0, "GIFT :#603599******1234", ""},
                      step_LineCase{"pre_authorization", kVisa, "", '^', true, 0, "VISA PRE-AUTH",
                                    "VISA PRE-AUTH     VISA :     12.50"},
                      step_LineCase{"semi_integrated_naming", kVisa, "", 'a', false, 3, "DEBIT TENDER", ""},
                      step_LineCase{"unmapped_pay_type_keeps_its_name", kVisa, "", 'a', false, 0, "VISA TENDER", ""}));

TEST_F(step_Test, CreditNoteTenderGoesToTheReceiptPanelNegatedForARefund) {
    open_sale(-20.00);
    pay(kCreditNote, "");
    ASSERT_FALSE(features->calls.empty());
    // The panel entry is the first recorded call and carries the refund's sign, although pay
    // passes the amount due as a positive 20.00.
    EXPECT_EQ(features->calls.front(), "panel CNOTE TENDER  -20.00");
}

} // namespace
