// The gift-card value and redemption operations over every host's fake: a scripted host
// library (Givex, Eigen), the fake DSIClientX control (Mercury prepaid), a real giftcard.dbf
// (house), a scripted ITC control and the SoftPay terminal. The sale's lines are read back from
// the transaction buffer, the dialog through the scripted UI.
#include <gtest/gtest.h>

#include <QPushButton>

#include <deque>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "dsi_form_fixture.h"
#include "gift_host_fixture.h"
#include "platform/core/error.h"
#include "platform/data/table.h"
#include "platform/text/format.h"
#include "register/cards/gift_card_dialog.h"
#include "register/tables/table_classes.h"
#include "register/cards/itc_control.h"
#include "register/core/terminal_kinds.h"
#include "register/devices/paymentech_softpay.h"
#include "register/sale/sale_transaction.h"
#include "shared/settings/termtag_layout.h"

namespace {

using platform::ui::CallKind;
using platform::ui::ModalResult;
using ops_Lines = std::vector<std::string>;

// Givex and Eigen lines mask this as 600649*****6789*: characters 7 to 11 and the last one are
// hidden. That differs from the six-and-four mask used on the Mercury, house and ITC lines.
constexpr const char* kOpsGivexCard = "6006491234567890";
constexpr const char* kOpsMercuryCard = "6050110000001234";

// A host library whose entries answer from a script, one step per call (an approval with the
// default record when the script is empty); every call is recorded with its cents.
class ops_ScriptedLink : public reg::GiftHostLink {
public:
    // One scripted answer. `answer` is the library's return value, `record` the result handed
    // back, `refusal` the text for the message buffer, and `raise` makes the entry throw instead.
    // The defaults describe an approval.
    struct Step {
        std::int32_t answer = 1;
        reg::GiftResultRecord record;
        std::string refusal;
        bool raise = false;
    };
    // Used up from the front by balance, activate, redeem and increment calls. Init, connect,
    // disconnect and cancel take no step, so a script lists card operations only.
    std::deque<Step> script;
    // The record returned when the script is empty. An operation that makes one call more than
    // scripted gets an approval from here, which usually shows up as a wrong answer or extra
    // lines.
    reg::GiftResultRecord standard;
    std::vector<std::string> calls;

    std::int32_t GcInit(const reg::GiftHostConfig&) override { return note("init"); }
    std::int32_t GcConnect(reg::HostMessageBuffer&) override { return note("connect"); }
    std::int32_t GcDisconnect() override { return note("disconnect"); }
    std::int32_t GcBalance(const std::string& card, const std::string&, reg::GiftResultRecord& result,
                           reg::HostMessageBuffer& message) override {
        return entry("balance " + card, result, message);
    }
    std::int32_t GcActivate(const std::string& card, const std::string&, double amount,
                            reg::GiftResultRecord& result, reg::HostMessageBuffer& message) override {
        return entry("activate " + card + " " + cents(amount), result, message);
    }
    std::int32_t GcRedeem(const std::string& card, const std::string&, double amount, reg::GiftResultRecord& result,
                          reg::HostMessageBuffer& message) override {
        return entry("redeem " + card + " " + cents(amount), result, message);
    }
    std::int32_t GcIncrement(const std::string& card, const std::string&, double amount,
                             reg::GiftResultRecord& result, reg::HostMessageBuffer& message) override {
        return entry("increment " + card + " " + cents(amount), result, message);
    }
    std::int32_t GcCancel(const std::string&, const std::string&, reg::GiftResultRecord&, double) override {
        return note("cancel");
    }

private:
    // Goes through the program's own conversion, so the recorded calls compare as whole cents: 25
    // is logged as 2500.
    static std::string cents(double amount) { return std::to_string(reg::GiftCents(amount)); }
    std::int32_t note(const std::string& call) {
        calls.push_back(call);
        return 1;
    }
    std::int32_t entry(const std::string& call, reg::GiftResultRecord& result, reg::HostMessageBuffer& message) {
        // Recorded before the script is consulted, so a call that throws still shows up in the
        // list.
        calls.push_back(call);
        Step step{1, standard, {}, false};
        if (!script.empty()) {
            step = script.front();
            script.pop_front();
        }
        // Thrown before `result` and `message` are written, so the caller's buffers keep whatever
        // they held when the fault came.
        if (step.raise) throw platform::Error("host fault");
        result = step.record;
        message.fill(0);
        // At most size - 1 characters are copied into the zero-filled buffer, so the text stays
        // terminated however long it is.
        step.refusal.copy(message.data(), message.size() - 1);
        return step.answer;
    }
};

// The Paymentech terminal's gift operations, answered by the test.
class ops_Terminal : public reg::TPaymentechSoftPayAuthorize {
public:
    using TPaymentechSoftPayAuthorize::TPaymentechSoftPayAuthorize;
    // One switch for all three operations. Switching it off makes each of them answer false, after
    // which the dialog shows DeclineText().
    bool approve = true;
    std::vector<std::string> received;
    bool ActivateGiftCard(double amount) override { return note("activate", amount); }
    bool RedeemGiftCard(double amount) override { return note("redeem", amount); }
    bool AddGiftCardValue(double amount) override { return note("add", amount); }
    std::string DeclineText() override { return "Insufficient Fund"; }

private:
    bool note(const char* what, double amount) {
        // %g drops trailing zeros, so 20.0 is recorded as "20" and the expected texts stay short.
        received.push_back(std::string(what) + " " + platform::format_c("%g", amount));
        return approve;
    }
};

// The ITC control: answers from its script, records the amounts sent.
class ops_ItcControl : public reg::ItcPosApi {
public:
    std::deque<reg::ItcResponse> script;
    std::vector<std::int32_t> amounts;
    reg::ItcResponse SendRequest(const reg::ItcTransaction& transaction) override {
        // Noted before the script check, so the amount is kept even if no answer was scripted.
        // Amounts are in cents: 12.50 arrives as 1250.
        amounts.push_back(transaction.Amount);
        // Unlike the library fake there is no default approval. An unplanned request fails loudly.
        if (script.empty()) throw platform::Error("no scripted answer");
        reg::ItcResponse answer = script.front();
        script.pop_front();
        return answer;
    }
};

// ErrorCode follows from `success`: 0 for any nonzero value and 5 otherwise, so the two fields of
// a scripted answer cannot contradict each other.
reg::ItcResponse ops_itc_answer(std::int16_t success, std::int32_t available, std::string error_message,
                                std::string screen_message) {
    reg::ItcResponse answer;
    answer.Success = success;
    answer.ErrorCode = success != 0 ? 0 : 5;
    answer.AmountAvailable = available;
    answer.ErrorMessage = std::move(error_message);
    answer.ScreenMessage = std::move(screen_message);
    return answer;
}

// The texts go into the XML unescaped, and `tran` is inserted as elements. With the default empty
// `tran` the answer carries no balance, reference or authorization.
QString ops_mercury_reply(const std::string& status, const std::string& text, const std::string& tran = {}) {
    return QString::fromStdString("<RStream><CmdResponse><DSIXReturnCode>000000</DSIXReturnCode><CmdStatus>" +
                                  status + "</CmdStatus><TextResponse>" + text +
                                  "</TextResponse></CmdResponse><TranResponse>" + tran +
                                  "</TranResponse></RStream>");
}

// The control as the card steps use it: server configuration always answers.
class ops_MercuryControl : public DsiFakeControl {
public:
    // Answers without touching the scripted replies, so each test scripts transactions alone. The
    // call is still recorded, which is why transactions() filters by name.
    QString ServerIPConfig(const QString& hosts, std::int16_t option) override {
        calls.push_back({"ServerIPConfig", hosts, option, {}, {}});
        return QStringLiteral("<RStream/>");
    }
    // Counts requests to the host, which separates one attempt from two, such as a reload followed
    // by an issue.
    int transactions() const {
        int n = 0;
        for (const auto& call : calls) n += call.name == "ProcessTransaction" ? 1 : 0;
        return n;
    }
};

class GiftOperationTest : public gifttest::GiftHostTest {
protected:
    // Settings are loaded and the buffer allocated before the sale is started, since new_sale()
    // writes through context.Transaction.
    void SetUp() override {
        GiftHostTest::SetUp();
        context.LoadSettingsRecords();
        ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
        new_sale();
        context.Sale.open = true;
        link = std::make_shared<ops_ScriptedLink>();
        // 1234 cents is the "Balance: 12.34" of the expected lines, and the message
        // "H4711:Approved" gives their "Ref: H4711", the part before the colon.
        link->standard.setBalanceCents(1234);
        link->standard.setExpiry("2027-01-31");
        link->standard.setHostMessage("H4711:Approved");
    }
    void TearDown() override {
        // The terminal is constructed from the context, so it is released before the base class
        // takes its fixture down.
        context.SoftPayTerminal.reset();
        GiftHostTest::TearDown();
    }

    // An empty sale with its register number.
    void new_sale() {
        context.Transaction->new_transaction();
        context.Transaction->header().set_text("posnum", "000123");
    }
    // The scripted library bound as host 1 (Givex) or 2 (Eigen).
    void bind_library(int kind) {
        host(kind);
        // The binding is written by hand because BindGiftHost would look for a real library and
        // answer false. All the fields below belong together: library, kind, bound flag and status
        // must agree for the operations to run.
        context.GiftHost.Library = link;
        context.GiftHost.GiftHostKind = kind;
        context.GiftHost.GiftHostBound = true;
        context.GiftHost.Status = reg::GiftHostStatus::Bound;
        // Starts a new, empty list of pending receipt lines and drops any from an earlier binding.
        // The Eigen tests append to it and dereference it.
        context.GiftHost.GiftReceiptLines.emplace();
    }
    void bind(int gc_host) {
        host(gc_host);
        // An ASSERT inside a helper leaves the helper only. If the binding fails, the test is
        // marked failed but its remaining lines still run.
        ASSERT_TRUE(reg::BindGiftHost(context));
    }
    // A library step: the record of the standard answer with a result code (and a redeemed
    // amount), approved or refused with a message.
    ops_ScriptedLink::Step step(std::int32_t answer, int code, std::int32_t redeemed_cents = 0,
                                const std::string& message = "H4711:Approved") const {
        // Two separate texts are set. "Declined" goes to the message buffer of a refused call,
        // while `message` goes into the result record, and the "Ref:" lines are derived from the
        // record.
        ops_ScriptedLink::Step s{answer, link->standard, answer == 0 ? "Declined" : "", false};
        s.record.setResultCode(code);
        s.record.setRedeemedCents(redeemed_cents);
        s.record.setHostMessage(message);
        return s;
    }

    int value(const std::string& card, const std::string& kind, double amount) {
        return reg::TForm3::CardValueOperation(context, &card, kind, amount);
    }
    // `redeemed` is both input and output: a nonzero value on entry takes the place of `amount` on
    // most hosts, and an approval writes back what was granted.
    int redeem(const std::string& card, double& redeemed, const std::string& kind, double amount) {
        return reg::TForm3::CardRedeemOperation(context, &card, redeemed, kind, amount);
    }

    // The sale's lines: descriptions, and their item codes when asked.
    ops_Lines sale_texts(ops_Lines* codes = nullptr) const {
        ops_Lines texts;
        for (int i = 0; i < context.Transaction->line_count(); ++i) {
            const auto line = std::as_const(*context.Transaction).line(i);
            texts.push_back(line.text("desc"));
            // Codes are appended and not cleared first, so callers pass a fresh list each time.
            if (codes) codes->push_back(line.text("code"));
        }
        return texts;
    }
    // The next modal dialog: its list is kept in `shown`, OK visible is checked, closed with OK.
    void expect_confirmation(ops_Lines& shown) {
        // Captures `shown` by reference, so the list must outlive the operation under test.
        // Answers are served in the order queued; a test expecting two dialogs queues both
        // beforehand.
        fx.ui.expect_dialog([&shown](QDialog& d) {
            auto& form = dynamic_cast<reg::TForm3&>(d);
            shown = form.ResultLines();
            EXPECT_TRUE(form.BitBtn1->isVisibleTo(&form));
            return ModalResult::OK;
        });
    }
    // Counts since the last fx.ui.clear(), which loops call at the start of a row when they check
    // this number.
    std::size_t dialogs() const { return fx.ui.calls_of(CallKind::Dialog).size(); }

    std::shared_ptr<ops_ScriptedLink> link;
};

// ---- The frame ----

TEST_F(GiftOperationTest, WithoutABoundHostBothAnswerOneAndChangeNothing) {
    struct Case {
        const char* name;
        int gc_host;
        int clerk;
    };
    // Two ways to be without a host: none configured, or clerk 99, for whom even the house host 4
    // does not bind.
    for (const Case& c : {Case{"no host", 0, 1}, Case{"clerk 99", 4, 99}}) {
        SCOPED_TRACE(c.name);
        context.Clerk = c.clerk;
        host(c.gc_host);
        EXPECT_FALSE(reg::BindGiftHost(context));
        // An arbitrary nonzero amount that must come back untouched, because the operation ends
        // before any redemption.
        double redeemed = 7.5;
        EXPECT_EQ(value(kOpsGivexCard, "GC", 20), 1);
        EXPECT_EQ(redeem(kOpsGivexCard, redeemed, "GC", 20), 1);
        // Even a null card answers 1 here, so the bound-host check comes before the card check.
        // With a host bound, the same call answers -1.
        EXPECT_EQ(reg::TForm3::CardValueOperation(context, nullptr, "GC", 20), 1);
        EXPECT_DOUBLE_EQ(redeemed, 7.5);
        EXPECT_TRUE(sale_texts().empty());
        EXPECT_TRUE(fx.ui.calls().empty()) << fx.ui.transcript();
    }
}

TEST_F(GiftOperationTest, AnUnavailableLibraryHostAnswersMinusOneAndSaysSo) {
    host(1); // no library in the drivers folder
    ASSERT_FALSE(reg::BindGiftHost(context));
    // Separates "configured but failed to load" from "no host at all". The first must stop the
    // sale step with -1 and a message, the second passes quietly with 1.
    ASSERT_TRUE(reg::GiftHostUnavailable(context));
    ops_Lines value_shown, redeem_shown;
    expect_confirmation(value_shown);
    expect_confirmation(redeem_shown);
    double redeemed = 12.5;
    EXPECT_EQ(value(kOpsGivexCard, "GC", 20), -1);
    EXPECT_EQ(redeem(kOpsGivexCard, redeemed, "GC", 20), -1);
    // The dialog holds this single line and not even the card number, since nothing was attempted.
    EXPECT_EQ(value_shown, ops_Lines{"Gift card host not available"});
    EXPECT_EQ(redeem_shown, ops_Lines{"Gift card host not available"});
    EXPECT_EQ(dialogs(), 2u);
    EXPECT_EQ(fx.ui.pending_answers(), 0u);
    EXPECT_DOUBLE_EQ(redeemed, 12.5);
    EXPECT_TRUE(sale_texts().empty());
}

TEST_F(GiftOperationTest, WithoutACardOnlyASoftPayTerminalHostGoesOn) {
    bind(4);
    double redeemed = 0;
    // The house host needs a card number, so a null card is refused with -1, without a dialog or
    // sale line.
    EXPECT_EQ(reg::TForm3::CardValueOperation(context, nullptr, "GC", 20), -1);
    EXPECT_EQ(reg::TForm3::CardRedeemOperation(context, nullptr, redeemed, "GC", 20), -1);
    EXPECT_TRUE(fx.ui.calls().empty());
    // The house host is released before the next one is bound, so the second half starts from an
    // unbound state.
    reg::UnbindGiftHost(context);

    // Host 7 needs the Paymentech terminal as the terminal's authorization type.
    auto terminal = std::make_shared<ops_Terminal>(context);
    context.SoftPayTerminal = terminal;
    bind(7);
    // Binding host 7 and having a terminal object is not enough. As long as the authorization type
    // differs, a missing card is refused as on any other host.
    EXPECT_FALSE(reg::GiftHostUsesSoftPay(context));
    EXPECT_EQ(reg::TForm3::CardValueOperation(context, nullptr, "GC", 20), -1);
    EXPECT_TRUE(terminal->received.empty());
    EXPECT_TRUE(fx.ui.calls().empty());
    fx.set_terminal_number(shared::TermTagField::network_service, reg::kAuthPaymentechSoftPay);
    // The operations read the loaded settings records, so the changed network service has no
    // effect until they are loaded again.
    context.LoadSettingsRecords();
    ASSERT_TRUE(reg::GiftHostUsesSoftPay(context));
    EXPECT_EQ(reg::TForm3::CardValueOperation(context, nullptr, "GC", 20), 1);
    // Only the second attempt reaches the terminal. The card can be missing because the operation
    // passes an amount and no card number to it.
    EXPECT_EQ(terminal->received, ops_Lines{"activate 20"});
}

// ---- Givex and Eigen ----

TEST_F(GiftOperationTest, GivexAddValueWritesTheIncrementLines) {
    bind_library(1);
    EXPECT_EQ(value(kOpsGivexCard, "GC", 25), 1);
    EXPECT_EQ(sale_texts(), (ops_Lines{"Increment GiveX Card Value", "GiveX: 600649*****6789*", "Balance: 12.34",
                                       "Expiry: 2027-01-31", "Ref: H4711"}));
    // One operation is one session: init, connect, the entry, disconnect. The 25 travels as 2500
    // cents.
    EXPECT_EQ(link->calls, (ops_Lines{"init", "connect", "increment 6006491234567890 2500", "disconnect"}));
    // The whole record is kept on the context, not just the fields printed on the sale lines.
    EXPECT_EQ(context.GiftHost.LastGivexResult, link->standard);
    EXPECT_TRUE(fx.ui.calls().empty());
}

TEST_F(GiftOperationTest, GivexNewCardCodesActivateWithTheSameAmount) {
    // Both result codes mark a card that is not active yet, so the refused increment is followed
    // by an activation and no message is shown.
    for (const int code : {40, 19}) {
        SCOPED_TRACE(code);
        bind_library(1);
        new_sale();
        link->calls.clear();
        const std::string card = "6006491234567890123";
        // First the refused increment with the code under test, then the approved activation whose
        // record supplies the reference A77.
        link->script = {step(0, code), step(1, 0, 0, "A77:New")};
        // 0.29 times 100 is slightly below 29 in floating point, so a plain cut to an integer
        // would send 28. Both calls must carry 29.
        EXPECT_EQ(value(card, "GC", 0.29), 1);
        // The activation opens its own session after the first has been closed, hence two complete
        // rounds of init, connect and disconnect.
        EXPECT_EQ(link->calls, (ops_Lines{"init", "connect", "increment " + card + " 29", "disconnect", "init",
                                          "connect", "activate " + card + " 29", "disconnect"}));
        // Digits 1 to 6 and 12 to 18 show.
        EXPECT_EQ(sale_texts(), (ops_Lines{"Activate GiveX New Card", "600649*****6789012*", "Balance: 12.34",
                                           "Expiry: 2027-01-31", "Ref: A77"}));
        EXPECT_EQ(context.GiftHost.LastGivexResult.hostMessage(), "A77:New");
        EXPECT_TRUE(fx.ui.calls().empty());
    }
}

TEST_F(GiftOperationTest, GivexRefusalsWriteTheirLinesAndAreConfirmedOnce) {
    bind_library(1);
    // A new card whose activation is refused.
    link->script = {step(0, 40), step(0, 40, 0, "R9:Refused")};
    ops_Lines shown;
    expect_confirmation(shown);
    EXPECT_EQ(value(kOpsGivexCard, "GC", 10), -1);
    // The reference is taken from the activation's answer, "R9:Refused", and not from the
    // increment that came first.
    EXPECT_EQ(sale_texts(), (ops_Lines{"Failed Active GiveX New Card", "600649*****6789*", "Ref: R9"}));
    // Two calls were refused but the clerk confirms once.
    EXPECT_EQ(dialogs(), 1u);

    // Any other refusal: the reference is the message up to its first ":", or all of it.
    struct Case {
        const char* message;
        const char* reference;
    };
    for (const Case& c : {Case{"R5:Card blocked:call", "R5"}, Case{"NO COLON", "NO COLON"}}) {
        SCOPED_TRACE(c.message);
        new_sale();
        // Clears the recorded calls, so the dialog count below belongs to this row alone.
        fx.ui.clear();
        // Code 2 does not lead to an activation. Just one step is scripted: a further call would
        // get the default approval and the answer would no longer be -1.
        link->script = {step(0, 2, 0, c.message)};
        expect_confirmation(shown);
        EXPECT_EQ(value(kOpsGivexCard, "GC", 10), -1);
        const std::string ref = std::string("Ref: ") + c.reference;
        EXPECT_EQ(sale_texts(), (ops_Lines{"Failed Process GiveX Card", "600649*****6789*", ref}));
        // Guards the iterator arithmetic on the next line, which needs at least three entries.
        ASSERT_GE(shown.size(), 3u);
        // The dialog's last lines show the card number in full, while the sale line above has it
        // masked.
        EXPECT_EQ(ops_Lines(shown.end() - 3, shown.end()), (ops_Lines{"Unable to Process Card", kOpsGivexCard, ref}));
        EXPECT_EQ(dialogs(), 1u);
        EXPECT_EQ(fx.ui.pending_answers(), 0u);
        EXPECT_EQ(context.GiftHost.LastGivexResult.hostMessage(), c.message);
    }
}

TEST_F(GiftOperationTest, EigenActivationKeepsItsReceiptBlockAndAddsThreeLines) {
    bind_library(2);
    // Stands for receipt text of an earlier operation. The activation block must be appended
    // behind it, not replace it.
    context.GiftHost.GiftReceiptLines->push_back("earlier");
    EXPECT_EQ(value(kOpsGivexCard, "GC", 25), 1);
    EXPECT_EQ(sale_texts(), (ops_Lines{"Gift Card: 600649*****6789*", " Added Value: 25.00", " Balance: 12.34"}));
    // A reference into the context and not a copy, so the size check after the refusal sees the
    // current list.
    const ops_Lines& pending = *context.GiftHost.GiftReceiptLines;
    ASSERT_GT(pending.size(), 3u);
    EXPECT_EQ(pending[0], "earlier");
    EXPECT_EQ(pending[2], "        Gift Card Activation");
    EXPECT_EQ(context.GiftHost.LastEigenResult, link->standard);

    // A refusal adds nothing and is confirmed.
    const std::size_t kept = pending.size();
    link->script = {step(0, 0)};
    ops_Lines shown;
    expect_confirmation(shown);
    EXPECT_EQ(value(kOpsGivexCard, "GC", 25), -1);
    // Still the three lines of the approved activation: no new sale was started and the refusal
    // adds none.
    EXPECT_EQ(sale_texts().size(), 3u);
    EXPECT_EQ(pending.size(), kept);
    EXPECT_EQ(dialogs(), 1u);
}

TEST_F(GiftOperationTest, ALibraryFaultCountsAsARefusal) {
    bind_library(1);
    // The last member makes the entry throw, so the answer 1 and the record ahead of it are not
    // delivered.
    link->script = {ops_ScriptedLink::Step{1, link->standard, {}, true}};
    ops_Lines shown;
    expect_confirmation(shown);
    EXPECT_EQ(value(kOpsGivexCard, "GC", 25), -1);
    EXPECT_EQ(dialogs(), 1u);
    // The session is closed although the entry threw. Without that, the next operation would open
    // a second session on top of this one.
    EXPECT_EQ(link->calls.back(), "disconnect");
}

// ---- Redemption on the library hosts ----

TEST_F(GiftOperationTest, GivexRedemptionTakesTheRedeemedAmountWhenGivenAndReportsTheGrantedOne) {
    bind_library(1);
    link->script = {step(1, 0, 1000)};
    // Nonzero on entry, so 12.50 is requested and the 20 ignored. The host grants 1000 cents, and
    // the variable comes back as 10.00.
    double redeemed = 12.5;
    EXPECT_EQ(redeem(kOpsGivexCard, redeemed, "GC", 20), 1);
    // Position 2, after init and connect.
    EXPECT_EQ(link->calls.at(2), "redeem 6006491234567890 1250");
    EXPECT_DOUBLE_EQ(redeemed, 10.0);
    EXPECT_EQ(sale_texts(), (ops_Lines{"GiveX: 600649*****6789*", "Redeemed: 10.00", "Balance: 12.34",
                                       "Expiry: 2027-01-31", "Ref: H4711"}));
    EXPECT_TRUE(fx.ui.calls().empty());

    // With 0 on entry the amount is asked.
    link->script = {step(1, 0, 2000)};
    redeemed = 0;
    EXPECT_EQ(redeem(kOpsGivexCard, redeemed, "GC", 20), 1);
    // Position 6: the first session took entries 0 to 3, the second one's init and connect are 4
    // and 5. The calls were not cleared in between.
    EXPECT_EQ(link->calls.at(6), "redeem 6006491234567890 2000");
    EXPECT_DOUBLE_EQ(redeemed, 20.0);
}

TEST_F(GiftOperationTest, AFailedGivexRedemptionEndsWithTheFailureLine) {
    bind_library(1);
    link->script = {step(0, 3, 0, "R8:NSF")};
    ops_Lines shown;
    expect_confirmation(shown);
    double redeemed = 5;
    EXPECT_EQ(redeem(kOpsGivexCard, redeemed, "GC", 5), -1);
    // A refusal leaves the requested amount in place, so callers must go by the return value and
    // not by this variable.
    EXPECT_DOUBLE_EQ(redeemed, 5);
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(ops_Lines(shown.end() - 2, shown.end()), (ops_Lines{"", "R8"}));
    // The failure text ends with a blank, and the comparison is exact. Here the sale gets the
    // reference line before it.
    EXPECT_EQ(sale_texts(), (ops_Lines{"GiveX: 600649*****6789*", "Ref: R8", "Failed Gift Card Redemption "}));
    EXPECT_EQ(dialogs(), 1u);
    EXPECT_EQ(context.GiftHost.LastGivexResult.hostMessage(), "R8:NSF");
}

struct ops_EigenCase {
    const char* name;
    // What the balance read reports, in cents, whereas the amounts below are in currency units.
    std::int32_t balance_cents;
    double on_entry;
    double amount;
    int answer;
    double redeemed;  // afterwards
    const char* sent; // the redemption's cents, empty when none
};
// Found by GoogleTest through argument-dependent lookup, so a failing case prints its name instead
// of the raw bytes of the struct.
void PrintTo(const ops_EigenCase& c, std::ostream* os) {
    *os << c.name;
}

class GiftEigenRedeemTest : public GiftOperationTest, public ::testing::WithParamInterface<ops_EigenCase> {};

TEST_P(GiftEigenRedeemTest, TheRequestIsCappedAtTheBalance) {
    const ops_EigenCase& c = GetParam();
    bind_library(2);
    auto balance = step(1, 0);
    balance.record.setBalanceCents(c.balance_cents);
    auto redemption = step(1, 0);
    // The balance the host would report after the redemption: 800 - 800 = 0 in the first case,
    // 1500 - 400 = 1100 in the third. The zero-balance case does not use this step.
    redemption.record.setBalanceCents(c.balance_cents - reg::GiftCents(c.redeemed));
    link->script = {balance, redemption};
    ops_Lines shown;
    // Queued just for the failing case, because the approved ones must not open a dialog at all.
    if (c.answer != 1) expect_confirmation(shown);
    double redeemed = c.on_entry;
    EXPECT_EQ(redeem(kOpsGivexCard, redeemed, "GC", c.amount), c.answer);
    EXPECT_DOUBLE_EQ(redeemed, c.redeemed);
    if (c.answer == 1) {
        // The balance read's session is closed before the redemption opens its own.
        EXPECT_EQ(link->calls, (ops_Lines{"init", "connect", "balance 6006491234567890", "disconnect", "init",
                                          "connect", std::string("redeem 6006491234567890 ") + c.sent,
                                          "disconnect"}));
        EXPECT_EQ(sale_texts(), (ops_Lines{"Gift Card: 600649*****6789*",
                                           " Redeemed: " + platform::format_c("%.2f", c.redeemed),
                                           " Balance: " + platform::format_c("%.2f", (c.balance_cents * 0.01) -
                                                                                         c.redeemed)}));
        EXPECT_FALSE(context.GiftHost.GiftReceiptLines->empty());
        EXPECT_TRUE(fx.ui.calls().empty());
    } else {
        // With a zero balance the operation stops after the read, so no redemption reaches the
        // host.
        EXPECT_EQ(link->calls, (ops_Lines{"init", "connect", "balance 6006491234567890", "disconnect"}));
        EXPECT_EQ(shown, (ops_Lines{"Card:6006491234567890", ""}));
        EXPECT_TRUE(sale_texts().empty());
        EXPECT_EQ(dialogs(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Balances, GiftEigenRedeemTest,
    ::testing::Values(ops_EigenCase{"BalanceBelowTheRequest", 800, 0, 10, 1, 8.0, "800"},
                      ops_EigenCase{"BalanceAboveTheRequest", 1500, 0, 10, 1, 10.0, "1000"},
                      ops_EigenCase{"RedeemedAmountOnEntry", 1500, 4, 10, 1, 4.0, "400"},
                      ops_EigenCase{"ZeroBalanceKeepsTheAmountOnEntry", 0, 3, 10, -1, 3.0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GiftOperationTest, AnEigenRedemptionRefusedAfterABalanceEndsWithoutConfirmation) {
    bind_library(2);
    auto balance = step(1, 0);
    balance.record.setBalanceCents(1500);
    // The balance is approved with 15.00 and the redemption then refused, the one path where Eigen
    // answers -1 without a dialog.
    link->script = {balance, step(0, 0)};
    double redeemed = 0;
    EXPECT_EQ(redeem(kOpsGivexCard, redeemed, "GC", 10), -1);
    // The capped request was written before the redemption ran.
    EXPECT_DOUBLE_EQ(redeemed, 10);
    // No sale lines and no receipt block remain from the attempt, although the balance read before
    // it had succeeded.
    EXPECT_TRUE(sale_texts().empty());
    EXPECT_TRUE(context.GiftHost.GiftReceiptLines->empty());
    EXPECT_TRUE(fx.ui.calls().empty());
    EXPECT_EQ(link->calls.back(), "disconnect");
}

// ---- Mercury prepaid ----

class GiftMercuryOperationTest : public GiftOperationTest {
protected:
    void SetUp() override {
        GiftOperationTest::SetUp();
        // The settings file has to exist before the host is bound. The fake control is already
        // registered then, because the fixture's members are constructed before SetUp runs.
        testsupport::write_text_file(fx.term + "/Terminal.xml",
                                     dsi_terminal_xml(" active=\"true\"", kDsiFullSettings));
        bind(3);
    }
    // Must stay ahead of the guard that is initialised from it.
    std::shared_ptr<ops_MercuryControl> control = std::make_shared<ops_MercuryControl>();
    platform::native::ScopedControl controlGuard{reg::kDSIClientXControl, control};
};

// The granted amount of 20 differs from the 25 that the redemption test asks for, so that test can
// tell the two apart.
const std::string kOpsMercuryApproved =
    "<RefNo>R55</RefNo><AuthCode>A55</AuthCode><Amount><Balance>45.5</Balance><Authorize>20</Authorize></Amount>";

TEST_F(GiftMercuryOperationTest, AReloadOrAnIssueWritesItsBlockAndTheNewIssueFlag) {
    struct Case {
        const char* name;
        std::vector<QString> replies;
        const char* heading;
        bool issued;
    };
    // A reload is tried first. If the host declines it, an issue follows, so the second row
    // scripts two replies and must be listed under the issue heading.
    const Case cases[] = {
        {"reload", {ops_mercury_reply("Approved", "AP", kOpsMercuryApproved)}, "Increment Gift Card Value", false},
        {"issue after a refused reload",
         {ops_mercury_reply("Declined", "NOT ISSUED"), ops_mercury_reply("Approved", "AP", kOpsMercuryApproved)},
         "Issue Gift Card",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        new_sale();
        control->calls.clear();
        control->replies.assign(c.replies.begin(), c.replies.end());
        // Preset to the opposite of the expected value, so the check below passes only if the
        // operation writes the flag in both directions.
        context.GiftHost.LastPrepaidResult.setNewIssue(!c.issued);
        EXPECT_EQ(value(kOpsMercuryCard, "GC", 20), 1);
        EXPECT_EQ(sale_texts(), (ops_Lines{c.heading, "Card     : 605011******1234", "Amount   : 20.00",
                                           "Balance  : 45.50", "Host     : AP", "RefNo    : R55", "AuthCode : A55",
                                           ""}));
        EXPECT_EQ(context.GiftHost.LastPrepaidResult.newIssue(), c.issued);
        // One transaction for the plain reload and two when the issue had to follow.
        EXPECT_EQ(control->transactions(), static_cast<int>(c.replies.size()));
        EXPECT_TRUE(fx.ui.calls().empty());
    }
}

TEST_F(GiftMercuryOperationTest, ARefusalListsItsLinesAndCopiesThemWithTheCardLineMasked) {
    struct Case {
        const char* name;
        std::vector<QString> replies;
        const char* heading;
        const char* host;
    };
    // The text of the refusal decides what comes next: one about the amount exceeding a limit ends
    // the operation after a single request, another refusal leads to an issue attempt.
    const Case cases[] = {
        {"amount exceeds: no issue", {ops_mercury_reply("Declined", "Amount Exceeds limit")}, "Unable Load Gift Card",
         "Amount Exceeds limit"},
        {"issue refused",
         {ops_mercury_reply("Declined", "NOT ISSUED"), ops_mercury_reply("Declined", "NO STOCK")},
         "Unable Issue Gift Card",
         "NO STOCK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        new_sale();
        control->calls.clear();
        fx.ui.clear();
        control->replies.assign(c.replies.begin(), c.replies.end());
        ops_Lines shown;
        expect_confirmation(shown);
        EXPECT_EQ(value(kOpsMercuryCard, "GC", 20), -1);
        const std::string host_line = std::string("Host     : ") + c.host;
        // On the dialog the lines appear in full: unmasked card and uncut host text.
        EXPECT_EQ(shown, (ops_Lines{c.heading, "Card     : 6050110000001234", host_line, ""}));
        // The card line is masked as a whole: its first six and last four characters stay; a
        // sale line's description keeps 30 characters.
        EXPECT_EQ(sale_texts(), (ops_Lines{c.heading, "Card  *****************1234", host_line.substr(0, 30), ""}));
        EXPECT_EQ(control->transactions(), static_cast<int>(c.replies.size()));
        EXPECT_EQ(dialogs(), 1u);
        // The stored record keeps the uncut text, and after two attempts it is the issue's answer.
        EXPECT_EQ(context.GiftHost.LastPrepaidResult.textResponse(), c.host);
    }
}

TEST_F(GiftMercuryOperationTest, RedemptionReportsTheAuthorizedAmountOrCopiesTheFailure) {
    control->replies = {ops_mercury_reply("Approved", "AP", kOpsMercuryApproved)};
    // The amount on entry wins over the 30 passed as the amount, and the authorized 20 then
    // replaces it.
    double redeemed = 25;
    EXPECT_EQ(redeem(kOpsMercuryCard, redeemed, "GC", 30), 1);
    EXPECT_DOUBLE_EQ(redeemed, 20); // granted for less
    EXPECT_EQ(sale_texts(), (ops_Lines{"Card    : 605011******1234", "Redeemed: 20.00", "Balance : 45.50"}));
    EXPECT_TRUE(fx.ui.calls().empty());

    new_sale();
    control->replies = {ops_mercury_reply("Declined", "NSF")};
    ops_Lines shown;
    expect_confirmation(shown);
    redeemed = 25;
    EXPECT_EQ(redeem(kOpsMercuryCard, redeemed, "GC", 30), -1);
    EXPECT_DOUBLE_EQ(redeemed, 25);
    // The dialog heads its list with "Mercury:" and the full number, while the sale copy uses
    // "Card :" and the masked one.
    EXPECT_EQ(shown, (ops_Lines{"Mercury: 6050110000001234", "Failed Gift Card Redemption ", "Reason : NSF"}));
    EXPECT_EQ(sale_texts(), (ops_Lines{"Card : 605011******1234", "Failed Gift Card Redemption ", "Reason : NSF"}));
    EXPECT_EQ(dialogs(), 1u);
}

TEST_F(GiftMercuryOperationTest, AFailingControlIsSwallowedAndTheRecordStillCopied) {
    control->failure = "link down";
    // A marker from an earlier operation. It must be gone afterwards, which shows that the record
    // is copied out even when the step ends in an exception.
    context.GiftHost.LastPrepaidResult.setCmdStatus("old");
    EXPECT_EQ(value(kOpsMercuryCard, "GC", 20), -1);
    double redeemed = 0;
    EXPECT_EQ(redeem(kOpsMercuryCard, redeemed, "GC", 20), -1);
    EXPECT_TRUE(fx.ui.calls().empty()) << "the exception ends the steps before any confirmation";
    EXPECT_TRUE(sale_texts().empty());
    EXPECT_EQ(context.GiftHost.LastPrepaidResult.cmdStatus(), "");
}

// ---- House gift cards ----

class GiftHouseOperationTest : public GiftOperationTest {
protected:
    void SetUp() override {
        GiftOperationTest::SetUp();
        // The card table and the two waiting periods are in place before the host is bound. The
        // different values, 7 and 14 days, let the lines show which one was applied.
        fx.make_table("GIFTCARD", fx.sharedData);
        fx.set_store_number(shared::StoreTagField::GC_days_become_effective, 7);
        fx.set_store_number(shared::StoreTagField::GC_days_reward_become_effective, 14);
        bind(4);
    }
    // Taken from the fixture's clock and not the system's, so the expected dates stay in step with
    // the dates the operation computes.
    platform::TDateTime today() const { return platform::date_of(fx.clock.now()); }
    // A zero date leaves the field blank, which is how a card that is not activated is set up. A
    // nonzero reward fills the first pending slot, due three days from today.
    void add_card(const std::string& number, double balance, platform::TDateTime activated,
                  platform::TDateTime effective, double reward = 0) {
        fx.add_row(fx.sharedData, "giftcard.dbf", [&](platform::data::Table& t) {
            t.FieldByName("cardnum").SetAsString(number);
            t.FieldByName("balance").SetAsFloat(balance);
            if (activated != 0) t.FieldByName("date_act").SetAsDateTime(activated);
            if (effective != 0) t.FieldByName("date_eff").SetAsDateTime(effective);
            if (reward != 0) {
                t.FieldByName("EFF_DATE00").SetAsDateTime(today() + 3);
                t.FieldByName("EFF_AMT00").SetAsFloat(reward);
            }
        });
    }
    // Uses the dialog's own formatting, so the tests pin which day is printed but not the date
    // format itself.
    static std::string date(platform::TDateTime day) { return reg::TForm3::FormatCardDate(day); }
};

TEST_F(GiftHouseOperationTest, ActivationOrAddValueByTheCardsActivationDate) {
    const platform::TDateTime old = today() - 30;
    add_card("7000111122223333", 0, 0, 0);
    add_card("7000111122224444", 10, old, old);
    add_card("7000111122225555", 10, old, 0); // activated, no effective date
    struct Case {
        const char* card;
        const char* kind;
        ops_Lines lines;
    };
    // No activation date means activation: 0.00 + 25.00, effective in 7 days. A reward on an
    // active card is effective in 14. Plain added value keeps the card's effective date, which is
    // blank in the third row and prints n/a.
    const Case cases[] = {
        {"7000111122223333", "GC",
         {"Gift Card Activation", "Card    : 700011******3333", "Balance : 0.00", "Added   : 25.00",
          "Balance : 25.00", "Effective Date: " + date(today() + 7), ""}},
        {"7000111122224444", "GR",
         {"Gift Card Reward Value", "Card    : 700011******4444", "Balance : 10.00", "Rewarded: 25.00",
          "Balance : 35.00", "Effective Date: " + date(today() + 14), ""}},
        {"7000111122225555", "GC",
         {"Gift Card Add Value", "Card    : 700011******5555", "Balance : 10.00", "Added   : 25.00",
          "Balance : 35.00", "Effective Date: n/a", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        new_sale();
        EXPECT_EQ(value(c.card, c.kind, 25), 1);
        ops_Lines codes;
        EXPECT_EQ(sale_texts(&codes), c.lines);
        ops_Lines expected_codes(c.lines.size(), "GCC");
        // The closing line has neither text nor item code, unlike the lines above it that carry
        // GCC.
        expected_codes.back() = ""; // the closing empty line
        EXPECT_EQ(codes, expected_codes);
        EXPECT_DOUBLE_EQ(context.GiftHost.LastHouseResult.appliedAmount(), 25);
    }
    EXPECT_TRUE(fx.ui.calls().empty());

    // A card the table does not hold goes to add value, which refuses it.
    new_sale();
    ops_Lines shown;
    expect_confirmation(shown);
    // The dialog opens but nothing is written to the sale, unlike a refused house redemption,
    // which copies its lines there.
    EXPECT_EQ(value("9999", "GC", 25), -1);
    EXPECT_TRUE(sale_texts().empty());
    EXPECT_EQ(dialogs(), 1u);
}

// Another register activates the card with 10.00 between this one's look and its lock: the
// 25.00 is added to it, and the lines say added value, from the balance the card had then.
TEST_F(GiftHouseOperationTest, ACardActivatedElsewhereMeanwhileIsListedAsAddedValue) {
    add_card("7000111122226666", 0, 0, 0);
    // Makes the hook act once, so a further edit on the same table does not reset the balance to
    // 10.00.
    bool activated = false;
    new_sale();
    // The register's own open of the card table, which the operation uses.
    if (!context.GiftHost.GiftCardTable)
        context.GiftHost.GiftCardTable = std::make_shared<reg::TTableGiftCard>(context.settings());
    // BeforeEdit runs after the operation has looked at the card and before it changes it, exactly
    // the gap in which another register could get in.
    context.GiftHost.GiftCardTable->BeforeEdit = [&](platform::data::DataSet&) {
        if (activated) return;
        activated = true;
        // A second, independent open of the same file plays the other register, so the change
        // reaches the operation through the table and not through shared memory.
        platform::data::Table other(&fx.clock);
        other.SetDatabaseName(fx.sharedData);
        other.SetTableName("giftcard.dbf");
        other.Open();
        // FindKey searches by the active index, so this has to be set before the card is looked
        // up.
        other.SetIndexName("CARDNUM");
        ASSERT_TRUE(other.FindKey({platform::data::FieldValue(std::string("7000111122226666"))}));
        other.Edit();
        other.FieldByName("balance").SetAsFloat(10);
        other.FieldByName("date_act").SetAsDateTime(today());
        other.FieldByName("date_eff").SetAsDateTime(today());
        // The row must be written before the hook returns, or the operation would go on with the
        // old balance of 0.00.
        other.Post();
    };
    EXPECT_EQ(value("7000111122226666", "GC", 25), 1);
    // The table belongs to the context and outlives this function, while the hook refers to the
    // local `activated`, so it is taken off first.
    context.GiftHost.GiftCardTable->BeforeEdit = nullptr;
    ASSERT_TRUE(activated);
    // The balances are 10.00 + 25.00 = 35.00, and the effective date is the one the other register
    // wrote. An activation would have printed 0.00 and a date seven days ahead.
    EXPECT_EQ(sale_texts(), (ops_Lines{"Gift Card Add Value", "Card    : 700011******6666", "Balance : 10.00",
                                       "Added   : 25.00", "Balance : 35.00", "Effective Date: " + date(today()),
                                       ""}));
}

TEST_F(GiftHouseOperationTest, ARewardWithSeveralEffectiveDatesListsThePendingRewards) {
    context.Options.RewardsMultipleEffectiveDates = true;
    add_card("7000111122224444", 10, today() - 30, today() - 30, 5);
    EXPECT_EQ(value("7000111122224444", "GR", 25), 1);
    // Rewards are listed by their dates instead of being added to the balance: 5.00 in 3 days and
    // the new 25.00 in 14. The total is 10.00 + 5.00 + 25.00 = 40.00.
    EXPECT_EQ(sale_texts(), (ops_Lines{"Gift Card Reward Value", "Card    : 700011******4444", "Balance : 10.00",
                                       "Pending Rewards :", date(today() + 3) + "     : 5.00",
                                       date(today() + 14) + "     : 25.00", "Total Rewards   : 40.00", ""}));
}

TEST_F(GiftHouseOperationTest, RedemptionLinesByKindAndTheFailureCopy) {
    const platform::TDateTime old = today() - 30;
    add_card("7000111122224444", 30, old, old);
    struct Case {
        const char* kind;
        ops_Lines lines;
    };
    // The rows share one card and depend on their order: 30.00 - 12.50 = 17.50, then 17.50 - 12.50
    // = 5.00. That 5.00 is what the steps after the loop start from.
    const Case cases[] = {
        {"GC", {"Gift Card Redeem", "Card    : 700011******4444", "Balance : 30.00", "Redeemed: 12.50",
                "Balance : 17.50"}},
        {"GR", {"Gift Card Reward Subtract", "Card    : 700011******4444", "Balance : 17.50", "Removed : 12.50",
                "Balance : 5.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        new_sale();
        double redeemed = 12.5;
        EXPECT_EQ(redeem("7000111122224444", redeemed, c.kind, 20), 1);
        EXPECT_DOUBLE_EQ(redeemed, 12.5);
        ops_Lines codes;
        EXPECT_EQ(sale_texts(&codes), c.lines);
        EXPECT_EQ(codes, ops_Lines(c.lines.size(), "GCC"));
    }
    // More than the balance: the balance is taken.
    new_sale();
    double redeemed = 0;
    // 20.00 is asked with 5.00 left, so the card is emptied and the caller learns the smaller
    // amount. It has to collect the remaining 15.00 some other way.
    EXPECT_EQ(redeem("7000111122224444", redeemed, "GC", 20), 1);
    EXPECT_DOUBLE_EQ(redeemed, 5);
    EXPECT_DOUBLE_EQ(context.GiftHost.LastHouseResult.redeemedAmount(), 5);

    new_sale();
    ops_Lines shown;
    expect_confirmation(shown);
    redeemed = 0;
    // The card is now at zero, and this is refused instead of being approved for 0.00.
    EXPECT_EQ(redeem("7000111122224444", redeemed, "GC", 20), -1);
    EXPECT_DOUBLE_EQ(redeemed, 0);
    EXPECT_EQ(shown, (ops_Lines{"Gift Card: 7000111122224444", "Failed Gift Card Redemption ",
                                "Reason : Gift Card Balance is Zero"}));
    ops_Lines codes;
    // The reason is cut to the 30 characters of a sale line's description.
    EXPECT_EQ(sale_texts(&codes), (ops_Lines{"Card : 700011******4444", "Failed Gift Card Redemption ",
                                             "Reason : Gift Card Balance is "}));
    // Unlike the value blocks, the failure copy has no closing empty line, so each of its lines
    // has the item code.
    EXPECT_EQ(codes, ops_Lines(3, "GCC"));
    EXPECT_EQ(dialogs(), 1u);
}

// ---- ITC ----

class GiftItcOperationTest : public GiftOperationTest {
protected:
    void SetUp() override {
        GiftOperationTest::SetUp();
        bind(5);
        auto owned = std::make_unique<ops_ItcControl>();
        // The plain pointer is taken before ownership moves into the module. It stays valid as
        // long as the context holds that module and must not be deleted here.
        control = owned.get();
        // Set after bind(5), so the scripted module is the one the operations find.
        context.GiftHost.ItcModule = std::make_shared<reg::TDataModuleItc>(std::move(owned));
    }
    ops_ItcControl* control = nullptr;
};

TEST_F(GiftItcOperationTest, AddValueWritesItsBlockOrListsTheRefusal) {
    control->script = {ops_itc_answer(1, 3500, "", "APPROVED")};
    EXPECT_EQ(value("6274230000009876", "GC", 10), 1);
    // Added value goes to the host as a negative amount in cents: 10.00 becomes -1000. The sale
    // line and the stored increment keep that sign.
    EXPECT_EQ(control->amounts, (std::vector<std::int32_t>{-1000}));
    EXPECT_EQ(sale_texts(), (ops_Lines{"Card Add Value", "Card   : 627423******9876", "Added  : -10.00",
                                       "Balance: 35.00", "APPROVED", ""}));
    EXPECT_DOUBLE_EQ(context.GiftHost.LastItcResult.incrementAmount(), -10);

    new_sale();
    control->script = {ops_itc_answer(0, 0, "CARD BLOCKED", "")};
    ops_Lines shown;
    expect_confirmation(shown);
    EXPECT_EQ(value("6274230000009876", "GC", 10), -1);
    EXPECT_EQ(shown, (ops_Lines{"Unable Deposit Card Value", "Card : 6274230000009876", "Host : CARD BLOCKED", ""}));
    // A refused add value is shown on the dialog only. The redemption below also copies its
    // refusal to the sale.
    EXPECT_TRUE(sale_texts().empty());
    EXPECT_EQ(dialogs(), 1u);
    EXPECT_EQ(context.GiftHost.LastItcResult.displayMessage(), "CARD BLOCKED"); // copied after a refusal too
}

TEST_F(GiftItcOperationTest, RedemptionWritesItsBlockOrCopiesTheRefusal) {
    control->script = {ops_itc_answer(1, 500, "", "APPROVED")};
    double redeemed = 12.5;
    EXPECT_EQ(redeem("6274230000009876", redeemed, "GC", 20), 1);
    // A redemption is sent as a positive amount, and again the 12.50 on entry takes the place of
    // the 20.
    EXPECT_EQ(control->amounts, (std::vector<std::int32_t>{1250}));
    EXPECT_DOUBLE_EQ(redeemed, 12.5);
    // No balance line is written for a redemption, although the answer reports 5.00 available.
    EXPECT_EQ(sale_texts(), (ops_Lines{"Card Redeem", "Card    : 627423******9876", "Redeemed: 12.50", "APPROVED", ""}));

    new_sale();
    control->script = {ops_itc_answer(0, 0, "NSF", "")};
    ops_Lines shown;
    expect_confirmation(shown);
    redeemed = 0;
    EXPECT_EQ(redeem("6274230000009876", redeemed, "GC", 20), -1);
    EXPECT_DOUBLE_EQ(redeemed, 0);
    EXPECT_EQ(shown, (ops_Lines{"Card    : 6274230000009876", "Failed Redeem", "NSF"}));
    // The sale copy is masked and gets a closing empty line that the dialog's list does not have.
    EXPECT_EQ(sale_texts(), (ops_Lines{"Card    : 627423******9876", "Failed Redeem", "NSF", ""}));
    EXPECT_EQ(dialogs(), 1u);
}

// ---- SoftPay terminal hosts ----

TEST_F(GiftOperationTest, HostSevenRunsOnTheTerminalWithoutSaleLines) {
    auto terminal = std::make_shared<ops_Terminal>(context);
    // The terminal is attached to the context before binding, and the binding then uses it for
    // both operations.
    context.SoftPayTerminal = terminal;
    bind(7);
    double redeemed = 12.5;
    // With a card number given, the operation runs although this test leaves the authorization
    // type alone. That setting matters when the card is missing.
    EXPECT_EQ(value(kOpsGivexCard, "GC", 20), 1);
    EXPECT_EQ(redeem(kOpsGivexCard, redeemed, "GC", 20), 1);
    EXPECT_EQ(terminal->received, (ops_Lines{"activate 20", "redeem 20"})) << "the amount, never the redeemed";
    // Approval does not write to `redeemed` on this host, unlike the library, Mercury and house
    // hosts.
    EXPECT_DOUBLE_EQ(redeemed, 12.5);
    EXPECT_TRUE(fx.ui.calls().empty());

    terminal->approve = false;
    ops_Lines value_shown, redeem_shown;
    expect_confirmation(value_shown);
    expect_confirmation(redeem_shown);
    EXPECT_EQ(value(kOpsGivexCard, "GC", -12.5), -1);
    EXPECT_EQ(redeem(kOpsGivexCard, redeemed, "GC", 20), -1);
    // The amount went in as -12.5 and is shown without its sign. The prompt lines stay on the list
    // above the refusal, so the clerk sees the whole course.
    EXPECT_EQ(value_shown, (ops_Lines{"Activate Add Value", "Amount  : 12.50", "Proceed to pinpad...",
                                      "Unable to Complete", "Insufficient Fund"}));
    EXPECT_EQ(redeem_shown, (ops_Lines{"Redeem", "Amount  : 20.00", "Proceed to pinpad...", "Unable to Complete",
                                       "Insufficient Fund"}));
    EXPECT_EQ(dialogs(), 2u);
    EXPECT_DOUBLE_EQ(redeemed, 12.5);
    EXPECT_TRUE(sale_texts().empty());
}

TEST_F(GiftOperationTest, HostSixAnswersMinusOneAfterAnEmptyDialogOrSilently) {
    auto terminal = std::make_shared<ops_Terminal>(context);
    context.SoftPayTerminal = terminal;
    bind(6);
    // Filled beforehand, so finding it empty afterwards proves that the dialog opened with no
    // lines and not that it failed to open.
    ops_Lines shown{"not shown"};
    expect_confirmation(shown);
    EXPECT_EQ(value(kOpsGivexCard, "GC", 20), -1);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(dialogs(), 1u);
    double redeemed = 3;
    EXPECT_EQ(redeem(kOpsGivexCard, redeemed, "GC", 20), -1);
    // The count stays at 1: the redemption ends with -1 without opening anything, so no second
    // answer is queued.
    EXPECT_EQ(dialogs(), 1u);
    EXPECT_DOUBLE_EQ(redeemed, 3);
    // Neither operation reaches the terminal, although one is attached and would approve.
    EXPECT_TRUE(terminal->received.empty());
    EXPECT_TRUE(sale_texts().empty());
}

} // namespace
