// Reversal of a voided sale's gift-card operations over real reference tables in the
// register's data directory: a scripted stand-in for the card dialog's operations, the fake
// DSIClientX control for Mercury prepaid, and the start-up openers of the reference tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "dsi_form_fixture.h"
#include "gift_host_fixture.h"
#include "platform/fs/paths.h"
#include "platform/text/strings.h"
#include "register/cards/gift_void_reversal.h"
#include "register/cards/itc_link.h"
#include "register/core/card_masks.h"
#include "register/core/gift_host_state.h"
#include "register/sale/sale_transaction.h"
#include "register/tables/orvanta_queries.h"
#include "register/tables/table_classes.h"

namespace {

// The card dialog's operations: every call recorded, answers from the script (1 when it is
// empty); each leaves `balance` in the house and ITC result records, as the dialog does.
class reversal_FakeHost : public reg::GiftReversalHost {
public:
    // One shape for all three operations; a field the operation has no use for stays an empty
    // string.
    struct Call {
        std::string op, card, kind, reference;
        double amount = 0;
    };
    std::vector<Call> calls;
    // One script serves all three operations, so the answers are used up in the order of the
    // calls, whichever operation each call is.
    std::deque<int> answers;
    double balance = 0;

    int CancelGivexTransaction(reg::RegisterContext&, const std::string& card, const std::string& reference,
                               double amount) override {
        calls.push_back({"cancel", card, "", reference, amount});
        return next();
    }
    int CardValueOperation(reg::RegisterContext& context, const std::string& card, const std::string& kind,
                           double amount) override {
        calls.push_back({"value", card, kind, "", amount});
        return record(context);
    }
    int RedeemCardValue(reg::RegisterContext& context, const std::string& card, double& redeemed,
                        const std::string& kind, double amount) override {
        calls.push_back({"redeem", card, kind, "", amount});
        // The redeemed amount is passed by reference, and the caller must set it to the amount
        // asked for before the call.
        EXPECT_EQ(redeemed, amount);
        return record(context);
    }

private:
    int next() {
        if (answers.empty()) return 1;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    int record(reg::RegisterContext& context) {
        // The balance is stored before the answer is drawn, so a refused call leaves one as well.
        // The house card test counts on this when it expects a balance line for the refused card.
        context.GiftHost.LastHouseResult.setBalance(balance);
        context.GiftHost.LastItcResult.setAvailableBalance(balance);
        return next();
    }
};

// Answers the server configuration call with a bare reply of its own, so that the scripted replies
// are left for the transactions. The call is still recorded, which is why requests() filters by
// name.
class ReversalControl : public DsiFakeControl {
public:
    QString ServerIPConfig(const QString& hosts, std::int16_t option) override {
        calls.push_back({"ServerIPConfig", hosts, option, {}, {}});
        return QStringLiteral("<RStream/>");
    }
};

// Only the status varies. The reference, code, text and balance are fixed, so the receipt lines
// can be compared word for word; the balance 40.5 must come out as 40.50.
QString reversal_reply(const std::string& status) {
    return QString::fromStdString("<RStream><CmdResponse><CmdStatus>" + status +
                                  "</CmdStatus><TextResponse>HOST SAYS</TextResponse></CmdResponse>"
                                  "<TranResponse><RefNo>R9</RefNo><AuthCode>A9</AuthCode><Amount><Balance>"
                                  "40.5</Balance></Amount></TranResponse></RStream>");
}

constexpr const char* kPosnum = "123";
constexpr const char* kCardA = "6050110000001111";
constexpr const char* kCardB = "6050110000002222";

class ReversalTest : public gifttest::GiftHostTest {
protected:
    // No host is chosen here: each test calls start_with_host, since the host number decides which
    // reference tables are opened.
    void SetUp() override {
        GiftHostTest::SetUp();
        ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
        context.Transaction->new_transaction();
        context.Transaction->header().set_text("posnum", kPosnum);
        context.Sale.open = true;
    }

    // The host must be in the settings first, because the opener picks its tables by it. Rows can
    // be inserted into them only after this.
    void start_with_host(int gc_host) {
        host(gc_host);
        reg::OpenGiftHostReferences(context);
    }

    // A tagged text line of the sale: "#: " and the card, its amount and gift-card flag.
    int gift_line(const std::string& card, double amount, const char* tag = "GC", int flag = 1) {
        shared::TransactionBuffer& sale = *context.Transaction;
        // The line count before the append is the new line's index, and it is handed back so that
        // a test can look at the flag after the void.
        const int index = sale.line_count();
        auto line = sale.line(index);
        line.set_integer("type", 5);
        line.set_text("dept", tag);
        line.set_text("desc", "#: " + card);
        line.set_real("amount", amount);
        line.set_integer("stock", flag);
        sale.set_line_count(index + 1);
        return index;
    }
    int flag(int index) const { return static_cast<int>(context.Transaction->line(index).integer("stock")); }

    // The caller takes the line count before the void and passes it in, so the result holds only
    // the lines the void itself added.
    std::vector<std::string> added_lines(int from) const {
        std::vector<std::string> texts;
        for (int i = from; i < context.Transaction->line_count(); ++i)
            texts.push_back(std::as_const(*context.Transaction).line(i).text("desc"));
        return texts;
    }

    std::vector<std::string> cards_called() const {
        std::vector<std::string> cards;
        for (const auto& call : fake.calls) cards.push_back(call.card);
        return cards;
    }

    reversal_FakeHost fake;
};

// ---- Entry points ----

struct reversal_HostCase {
    int host;
    bool served;
};
void PrintTo(const reversal_HostCase& c, std::ostream* os) {
    *os << "host" << c.host;
}

class ReversalHostTest : public ReversalTest, public ::testing::WithParamInterface<reversal_HostCase> {};

// A card line with flag 0 gives the void nothing to do, so the answer shows only whether the host
// is one of those served. For the others the answer is false even on such a sale, and no call or
// receipt line is made either way.
TEST_P(ReversalHostTest, ASaleWithoutGiftCardWorkIsVoidableOnlyForTheFiveHosts) {
    start_with_host(GetParam().host);
    gift_line(kCardA, 10.0, "GC", 0); // never carried out with the host
    const int lines = context.Transaction->line_count();
    EXPECT_EQ(reg::CancelGiftCardPurchases(context, &fake), GetParam().served);
    EXPECT_EQ(reg::CancelGiftCardTenders(context, &fake), GetParam().served);
    EXPECT_TRUE(fake.calls.empty());
    EXPECT_EQ(context.Transaction->line_count(), lines);
}

// Host 7 is refused here although it can be bound as a gift host.
INSTANTIATE_TEST_SUITE_P(Hosts, ReversalHostTest,
                         ::testing::Values(reversal_HostCase{1, true}, reversal_HostCase{2, true},
                                           reversal_HostCase{3, true}, reversal_HostCase{4, true},
                                           reversal_HostCase{5, true}, reversal_HostCase{0, false},
                                           reversal_HostCase{6, false}, reversal_HostCase{7, false}),
                         [](const auto& info) { return "Host" + std::to_string(info.param.host); });

// ---- Givex ----

TEST_F(ReversalTest, GivexReversesStandingGcAndGrLinesWithTheirReferenceAndAbsoluteAmount) {
    // The line's -12.50 reaches the host as 12.50 for Givex. The GR line is treated like the GC
    // line, and the line with flag 0 is passed over without a call.
    start_with_host(1);
    const int a = gift_line(kCardA, -12.5, "GC");
    const int skipped = gift_line("6050110000009999", 5.0, "GC", 0);
    const int b = gift_line(kCardB, 7.0, "GR");
    reg::MakeGivexPurchaseQuery(context)->Insert(kPosnum, kCardA, "REF-A", "", 12.5);

    EXPECT_TRUE(reg::CancelGiftCardPurchases(context, &fake));
    ASSERT_EQ(fake.calls.size(), 2u);
    EXPECT_EQ(fake.calls[0].card, kCardA);
    EXPECT_EQ(fake.calls[0].reference, "REF-A");
    EXPECT_DOUBLE_EQ(fake.calls[0].amount, 12.5);
    EXPECT_EQ(fake.calls[1].card, kCardB);
    // A missing reference row does not stop the cancellation: it goes out with an empty reference,
    // and the line is cleared when the host accepts.
    EXPECT_EQ(fake.calls[1].reference, ""); // no reference row
    EXPECT_EQ(flag(a), 0);
    EXPECT_EQ(flag(b), 0);
    EXPECT_EQ(flag(skipped), 0);
    // The row is deleted with the success, so a later void finds nothing under this sale.
    EXPECT_EQ(reg::MakeGivexPurchaseQuery(context)->SelectByPosNum(kPosnum), 0);
}

TEST_F(ReversalTest, GivexRefusalLeavesThatLineForTheNextVoid) {
    start_with_host(1);
    const int a = gift_line(kCardA, 10.0);
    const int b = gift_line(kCardB, 20.0);
    auto purchases = reg::MakeGivexPurchaseQuery(context);
    purchases->Insert(kPosnum, kCardA, "RA", "", 10.0);
    purchases->Insert(kPosnum, kCardB, "RB", "", 20.0);
    // Card A is refused and card B accepted. Flag and row move together: A keeps both, B loses
    // both, and the walk goes on past the refusal.
    fake.answers = {0, 1};

    EXPECT_FALSE(reg::CancelGiftCardPurchases(context, &fake));
    EXPECT_EQ(flag(a), 1);
    EXPECT_EQ(flag(b), 0);
    EXPECT_EQ(purchases->Select(kPosnum, kCardA), 1);
    EXPECT_EQ(purchases->Select(kPosnum, kCardB), 0);
    purchases->Close();

    // The script is used up by now, so this second void is accepted. Only card A is called, which
    // shows that the state left by the first void is enough to resume from.
    fake.calls.clear();
    EXPECT_TRUE(reg::CancelGiftCardPurchases(context, &fake));
    EXPECT_EQ(cards_called(), std::vector<std::string>{kCardA});
    EXPECT_EQ(flag(a), 0);
    EXPECT_EQ(purchases->SelectByPosNum(kPosnum), 0);
}

TEST_F(ReversalTest, GivexTendersAddTheirLinesAfterEachSuccessAndKeepRefusedRows) {
    start_with_host(1);
    auto tenders = reg::MakeGivexTenderQuery(context);
    tenders->Insert(kPosnum, kCardA, "RA", "", 12.5);
    tenders->Insert(kPosnum, kCardB, "RB", "", 3.0);
    // Proves that the walk is limited to the sale in the header; the row must still be there at
    // the end.
    tenders->Insert("999", kCardB, "RX", "", 1.0); // another sale's
    fake.answers = {1, 0};
    const int from = context.Transaction->line_count();

    EXPECT_FALSE(reg::CancelGiftCardTenders(context, &fake));
    ASSERT_EQ(fake.calls.size(), 2u);
    EXPECT_DOUBLE_EQ(fake.calls[0].amount, 12.5);
    // A line's description holds 30 characters: the masked card loses its last one.
    EXPECT_EQ(added_lines(from),
              (std::vector<std::string>{("Cancel redeem: " + reg::MaskGivexCard(kCardA)).substr(0, 30),
                                        "Ref: RA Amt: 12.50"}));
    EXPECT_EQ(tenders->Select(kPosnum, kCardA), 0);
    EXPECT_EQ(tenders->Select(kPosnum, kCardB), 1);
    EXPECT_EQ(tenders->SelectByPosNum("999"), 1);
}

// ---- Eigen ----

TEST_F(ReversalTest, EigenTriesEveryLineAndRowAndTitlesEachBeforeTheCall) {
    // Eigen differs from Givex in three ways checked here: the reversal is an opposite operation
    // chosen by the sign of the amount, the title line is written before the call, and so a
    // refused card leaves its title on the receipt too.
    start_with_host(2);
    gift_line(kCardA, 10.0);
    const int b = gift_line(kCardB, -4.0);
    reg::TQryEigenGcTransRefPurchase purchases(context.settings());
    purchases.Insert(kPosnum, kCardB, "", "", -4.0);
    reg::TQryEigenGcTransRefTender tenders(context.settings());
    tenders.Insert(kPosnum, kCardA, "", "", 6.0);
    tenders.Insert(kPosnum, kCardB, "", "", -2.0);
    // The first two answers go to the purchases and the last two to the tenders. Each walk has one
    // refusal, at its start or at its end, and answers false in both cases without skipping a
    // card.
    fake.answers = {0, 1, 1, 0};
    const int from = context.Transaction->line_count();

    EXPECT_FALSE(reg::CancelGiftCardPurchases(context, &fake));
    EXPECT_EQ(flag(b), 0);
    EXPECT_EQ(purchases.SelectByPosNum(kPosnum), 0);
    purchases.Close();
    EXPECT_FALSE(reg::CancelGiftCardTenders(context, &fake));
    ASSERT_EQ(fake.calls.size(), 4u);
    // Taking back a load of 10.00 means redeeming it from the card.
    EXPECT_EQ(fake.calls[0].op, "redeem");
    // The line's -4.00 is passed on without its sign.
    EXPECT_DOUBLE_EQ(fake.calls[1].amount, 4.0);
    // A tender of 6.00 was spent from the card, so it is given back as added value; the tender of
    // -2.00 had put money on the card and is redeemed.
    EXPECT_EQ(fake.calls[2].op, "value");
    EXPECT_EQ(fake.calls[2].kind, "GC");
    EXPECT_EQ(fake.calls[3].op, "redeem");
    EXPECT_DOUBLE_EQ(fake.calls[3].amount, 2.0);
    // Four titles for four calls, refused ones included. The two walks use different texts: the
    // purchases' title ends in a colon and a space, the tenders' in a space alone.
    EXPECT_EQ(added_lines(from), (std::vector<std::string>{"Cancel add value: ", "Cancel add value: ",
                                                          "Cancel redeem ", "Cancel add value "}));
    EXPECT_EQ(tenders.Select(kPosnum, kCardA), 0);
    EXPECT_EQ(tenders.Select(kPosnum, kCardB), 1);
}

// ---- Mercury prepaid ----

class ReversalMercuryTest : public ReversalTest {
protected:
    void SetUp() override {
        ReversalTest::SetUp();
        // Written before the host is started, with the terminal marked active and the full
        // settings, so the Mercury link finds its configuration.
        testsupport::write_text_file(fx.term + "/Terminal.xml", dsi_terminal_xml(" active=\"true\"", kDsiFullSettings));
        // Set after the base SetUp, which leaves clerk 1. The value comes back as the OperatorID
        // of the requests.
        context.Clerk = 7;
        start_with_host(3);
    }
    // Only transactions are parsed; the server configuration calls sit in the same list and would
    // upset the counts.
    std::vector<XMLSnippet> requests() const {
        std::vector<XMLSnippet> sent;
        for (const auto& call : control->calls)
            if (call.name == "ProcessTransaction") sent.push_back(dsi_snippet(call.text));
        return sent;
    }
    // An element that is not in the request reads as an empty text, so a missing field fails the
    // comparison and not the lookup.
    static std::string sent(const XMLSnippet& request, const char* name) {
        return request.GetRootNode()
            .firstChildElement(QStringLiteral("Transaction"))
            .firstChildElement(QString::fromLatin1(name))
            .text()
            .toStdString();
    }

    std::shared_ptr<ReversalControl> control = std::make_shared<ReversalControl>();
    // Puts the fake in the place of the DSIClientX control for as long as the test object lives.
    // It is declared after control because members are initialised in that order and it takes the
    // pointer.
    platform::native::ScopedControl controlGuard{reg::kDSIClientXControl, control};
};

TEST_F(ReversalMercuryTest, TendersVoidBySignAndAddSevenLinesEach) {
    reg::TQryZuzPrePaidTransRefTender tenders(context.settings());
    // The sign picks the request: 12.50 spent from the card is undone by VoidSale, -3.00 put on it
    // by VoidReload. The reference and code of the row travel with the request.
    tenders.Insert(kPosnum, kCardA, "R1", "A1", 12.5, false);
    tenders.Insert(kPosnum, kCardB, "R2", "A2", -3.0, false);
    // Both texts count as approval, so the status is compared without regard to case and may go on
    // after the word.
    control->replies = {reversal_reply("Approved by host"), reversal_reply("APPROVED")};
    const int from = context.Transaction->line_count();

    // No scripted host is passed: for Mercury the requests go through the registered control.
    EXPECT_TRUE(reg::CancelGiftCardTenders(context));
    const auto sent_requests = requests();
    ASSERT_EQ(sent_requests.size(), 2u);
    EXPECT_EQ(sent(sent_requests[0], "TranCode"), "VoidSale");
    EXPECT_EQ(sent(sent_requests[0], "RefNo"), "R1");
    EXPECT_EQ(sent(sent_requests[0], "AuthCode"), "A1");
    EXPECT_EQ(sent(sent_requests[0], "InvoiceNo"), kPosnum);
    EXPECT_EQ(sent(sent_requests[0], "OperatorID"), "7");
    EXPECT_EQ(sent(sent_requests[1], "TranCode"), "VoidReload");
    // Both rows are gone, so the sale's tenders cannot be voided twice.
    EXPECT_EQ(tenders.SelectByPosNum(kPosnum), 0);
    const std::vector<std::string> block = {"Cancel Gift Card Tender", "Card     : " + reg::MaskMercuryCard(kCardA),
                                            "Balance  : 40.50",       "Host     : HOST SAYS",
                                            "RefNo    : R9",           "AuthCode : A9",
                                            ""};
    const auto lines = added_lines(from);
    // Seven lines for each of the two tenders, the blank one at the end included, so index 7 is
    // the title of the second block.
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 7), block);
    EXPECT_EQ(lines[7], "Cancel refund to Gift Card ");
}

TEST_F(ReversalMercuryTest, ADeclinedVoidStopsTheWalkWithItsLines) {
    const int a = gift_line(kCardA, 25.0);
    const int b = gift_line(kCardB, 5.0);
    reg::TQryZuzPrePaidTransRefPurchase purchases(context.settings());
    // The last argument is true here, and the purchase is undone as a newly issued card, with
    // VoidIssue and the title "Cancel New Gift Card".
    purchases.Insert(kPosnum, kCardA, "R1", "A1", 25.0, true);
    control->replies = {reversal_reply("declined")};
    const int from = context.Transaction->line_count();

    EXPECT_FALSE(reg::CancelGiftCardPurchases(context));
    const auto sent_requests = requests();
    // One request for two standing lines: Mercury stops at the first decline, where Givex and
    // Eigen go on. Both lines keep their flag and the row stays, so the void can be tried again
    // from the same place.
    ASSERT_EQ(sent_requests.size(), 1u);
    EXPECT_EQ(sent(sent_requests[0], "TranCode"), "VoidIssue");
    EXPECT_EQ(flag(a), 1);
    EXPECT_EQ(flag(b), 1);
    EXPECT_EQ(purchases.SelectByPosNum(kPosnum), 1);
    const auto lines = added_lines(from);
    // The declined void still leaves its seven lines, so the receipt shows the host's answer.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "Cancel New Gift Card");
}

// ---- The store's own cards ----

TEST_F(ReversalTest, OwnCardsPassTheAmountUnchangedAndStopAtTheFirstRefusal) {
    // House cards stop at the first refusal like Mercury but make their calls through the dialog's
    // operations. Card A succeeds, card B is refused, and the third line is never reached.
    start_with_host(4);
    const int a = gift_line(kCardA, -5.0);
    const int b = gift_line(kCardB, 8.0);
    const int c = gift_line("6050110000003333", 9.0);
    reg::TQryOrvantaGcTransRefPurchase purchases(context.settings());
    // Card A's row is not marked as a new card and card B's is, which decides between the titles
    // "Cancel Gift Card Redeem" and "Cancel New Gift Card".
    purchases.Insert(kPosnum, kCardA, "0", "", -5.0, false);
    purchases.Insert(kPosnum, kCardB, "1", "", 8.0, true);
    fake.balance = 7.25;
    fake.answers = {1, 0};
    const int from = context.Transaction->line_count();

    EXPECT_FALSE(reg::CancelGiftCardPurchases(context, &fake));
    ASSERT_EQ(fake.calls.size(), 2u);
    EXPECT_EQ(fake.calls[0].op, "value");
    EXPECT_EQ(fake.calls[0].kind, "GXX");
    // The sign is kept: -5.00 goes out as -5.00, where Givex and Eigen would send 5.00.
    EXPECT_DOUBLE_EQ(fake.calls[0].amount, -5.0);
    EXPECT_EQ(fake.calls[1].op, "redeem");
    EXPECT_EQ(flag(a), 0);
    EXPECT_EQ(flag(b), 1);
    // Still standing though the script held no answer for it: the walk ended at card B.
    EXPECT_EQ(flag(c), 1);
    EXPECT_EQ(purchases.Select(kPosnum, kCardA), 0);
    EXPECT_EQ(purchases.Select(kPosnum, kCardB), 1);
    // Four lines for each card tried, the refused one included, as its balance was already stored
    // by the call. The third card, never tried, has none.
    EXPECT_EQ(added_lines(from),
              (std::vector<std::string>{"Cancel Gift Card Redeem", "Card     : " + reg::MaskHouseCard(kCardA),
                                        "Balance  : 7.25", "", "Cancel New Gift Card",
                                        "Card     : " + reg::MaskHouseCard(kCardB), "Balance  : 7.25", ""}));
}

TEST_F(ReversalTest, OwnCardTendersWalkOnlyTheSalesRowsOnTheIndex) {
    start_with_host(4);
    reg::TQryOrvantaGcTransRefTender tenders(context.settings());
    // The other sale's row is inserted first, so a walk from the top of the table would meet it
    // before this sale's rows.
    tenders.Insert("999", kCardB, "", "", 1.0, false);
    tenders.Insert(kPosnum, kCardA, "", "", 4.0, false);
    tenders.Insert(kPosnum, kCardB, "", "", -2.0, false);

    EXPECT_TRUE(reg::CancelGiftCardTenders(context, &fake));
    ASSERT_EQ(fake.calls.size(), 2u);
    EXPECT_EQ(fake.calls[0].op, "value");
    // A positive tender is put back on the card, a negative one is redeemed from it, and both
    // amounts keep their sign. The two rows are deleted during the walk without the second being
    // missed.
    EXPECT_DOUBLE_EQ(fake.calls[0].amount, 4.0);
    EXPECT_EQ(fake.calls[1].op, "redeem");
    EXPECT_DOUBLE_EQ(fake.calls[1].amount, -2.0);
    EXPECT_EQ(tenders.SelectByPosNum(kPosnum), 0);
    EXPECT_EQ(tenders.SelectByPosNum("999"), 1);
}

// ---- ITC ----

TEST_F(ReversalTest, ItcTendersTitleBeforeTheCallAndStopAtARefusal) {
    start_with_host(5);
    reg::TQryVivEvuvaziTransRefTender tenders(context.settings());
    tenders.Insert(kPosnum, kCardA, "", "", 6.0, false);
    tenders.Insert(kPosnum, kCardB, "", "", -1.5, false);
    tenders.Insert(kPosnum, "6050110000003333", "", "", 2.0, false);
    // The first tender is accepted and the second refused, so the third is never sent.
    fake.answers = {1, 0};
    const int from = context.Transaction->line_count();

    EXPECT_FALSE(reg::CancelGiftCardTenders(context, &fake));
    ASSERT_EQ(fake.calls.size(), 2u);
    EXPECT_EQ(fake.calls[0].kind, "GC");
    EXPECT_EQ(fake.calls[1].op, "redeem");
    // One title for each call made, also for the refused one, because it is written first. A
    // negative amount is titled as a refund.
    EXPECT_EQ(added_lines(from), (std::vector<std::string>{"Cancel Tender", "Cancel refund"}));
    // The refused row and the one never reached remain; only card A's is deleted.
    EXPECT_EQ(tenders.SelectByPosNum(kPosnum), 2);
    EXPECT_EQ(tenders.Select(kPosnum, kCardA), 0);
}

// There is no reference row for this purchase, yet it is reversed: the walk goes by the flagged
// line. A load of 15.00 is taken back with a redeem, and the 30.00 shown is the balance the call
// left behind.
TEST_F(ReversalTest, ItcPurchasesAddTheFourLinesWithTheItcBalance) {
    start_with_host(5);
    const int a = gift_line(kCardA, 15.0);
    fake.balance = 30.0;
    const int from = context.Transaction->line_count();

    EXPECT_TRUE(reg::CancelGiftCardPurchases(context, &fake));
    ASSERT_EQ(fake.calls.size(), 1u);
    EXPECT_EQ(fake.calls[0].op, "redeem");
    EXPECT_EQ(flag(a), 0);
    EXPECT_EQ(added_lines(from), (std::vector<std::string>{"Cancel ITC Add Value", "Card     : " + reg::MaskItcCard(kCardA),
                                                          "Balance  : 30.00", ""}));
}

// ---- Start-up ----

class ReversalStartUpTest : public ReversalTest, public ::testing::WithParamInterface<reversal_HostCase> {};

TEST_P(ReversalStartUpTest, StartUpCreatesTheHostsReferenceTables) {
    const int gc_host = GetParam().host;
    host(gc_host);
    reg::OpenGiftHostReferences(context);
    const reg::GiftReferenceQueries& queries = *context.GiftHost.ReferenceQueries;
    std::vector<const reg::TOrvantaQry*> made;
    // The default branch stands for the house cards, as the suite passes only the hosts 1 to 4.
    switch (gc_host) {
    case 1: made = {queries.GivexPurchase.get(), queries.GivexTender.get()}; break;
    case 2: made = {queries.EigenPurchase.get(), queries.EigenTender.get()}; break;
    case 3: made = {queries.MercuryPurchase.get(), queries.MercuryTender.get()}; break;
    default: made = {queries.HousePurchase.get(), queries.HouseTender.get()}; break;
    }
    for (const reg::TOrvantaQry* query : made) {
        // A host whose query was not made ends the test here, before the pointer is used for the
        // path.
        ASSERT_NE(query, nullptr);
        EXPECT_TRUE(platform::fs::file_exists(query->FullPathToTable())) << query->TableName;
    }
    // Run again over the existing tables: kept, not made anew.
    reg::OpenGiftHostReferences(context);
}

INSTANTIATE_TEST_SUITE_P(Hosts, ReversalStartUpTest,
                         ::testing::Values(reversal_HostCase{1, true}, reversal_HostCase{2, true},
                                           reversal_HostCase{3, true}, reversal_HostCase{4, true}),
                         [](const auto& info) { return "Host" + std::to_string(info.param.host); });

TEST_F(ReversalTest, OwnCardStartUpReplacesALeftOverIndexAndMakesTheGiftCardObjects) {
    host(4);
    // The probe is there only to supply the table's path; it inserts and selects nothing.
    reg::TQryOrvantaGcTransRefTender probe(context.settings());
    const std::string index = platform::fs::ChangeFileExt(probe.FullPathToTable(), ".CDX");
    // Written before the first start-up, so the index exists while its table does not. Its content
    // is no valid index, and a start-up that kept it could not offer the posnum tag looked for
    // below.
    platform::fs::write_file(index, "left over from a lost table");

    reg::OpenGiftHostReferences(context);
    reg::TTableOrvantaGcTransRefTender table(context.settings());
    table.Open();
    const auto tags = table.IndexNames();
    // The tag is what lets a tender walk find one sale's rows, so its presence shows that the
    // index was built anew.
    EXPECT_NE(std::find_if(tags.begin(), tags.end(), [](const std::string& t) { return platform::same_text(t, "posnum"); }),
              tags.end());
    table.Close();
    // For host 4 start-up has to make the table and the query of the gift cards themselves,
    // besides the two reference tables.
    EXPECT_NE(context.GiftHost.GiftCardTable, nullptr);
    EXPECT_NE(context.GiftHost.ReferenceQueries->GiftCard, nullptr);
}

} // namespace
