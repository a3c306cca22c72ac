// Mercury prepaid cards and Mercury loyalty points on the card dialog, through the payment form
// and the fake DSIClientX control answering scripted XML: the requests sent, the response
// records they fill, the screens, the sale lines and the copy the receipt reads.
#include <gtest/gtest.h>

#include <QDomElement>
#include <QPushButton>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "dsi_form_fixture.h"
#include "gift_host_fixture.h"
#include "register/cards/gift_card_dialog.h"
#include "register/cards/mercury_responses.h"
#include "register/print/print_host.h"
#include "register/sale/sale_transaction.h"
#include "register/signin/jenter.h"

namespace {

using platform::ui::CallKind;
using platform::ui::ModalResult;

// The control as the card screens use it: server configuration always answers, so the
// scripted replies are the transactions' answers.
class MercuryCardsControl : public DsiFakeControl {
public:
    // The call is recorded before it answers, so server_configs() can list the host strings in the
    // order they were set. The answer consults neither `replies` nor `failure`: configuration uses
    // up no scripted reply, and a scripted failure has to come from another call on the control.
    QString ServerIPConfig(const QString& hosts, std::int16_t option) override {
        calls.push_back({"ServerIPConfig", hosts, option, {}, {}});
        return QStringLiteral("<RStream/>");
    }
};

// Builds an answer by plain concatenation with no escaping, so `status` and `text` must be valid
// XML text and `tran` ready-made elements. The return code is 000000 even for a decline, which
// leaves CmdStatus as the thing that tells approval from refusal.
QString mercury_reply(const std::string& status, const std::string& text, const std::string& tran = {}) {
    return QString::fromStdString("<RStream><CmdResponse><DSIXReturnCode>000000</DSIXReturnCode><CmdStatus>" +
                                  status + "</CmdStatus><TextResponse>" + text +
                                  "</TextResponse></CmdResponse><TranResponse>" + tran +
                                  "</TranResponse></RStream>");
}

class MercuryCardsTest : public gifttest::GiftHostTest {
protected:
    // The order matters: the base set-up comes before the terminal folder is used, Terminal.xml is
    // written before any form is built, and the transaction buffer is allocated before
    // new_transaction() dereferences it.
    void SetUp() override {
        GiftHostTest::SetUp();
        testsupport::write_text_file(fx.term + "/Terminal.xml",
                                     dsi_terminal_xml(" active=\"true\"", kDsiFullSettings));
        host(3);
        ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
        context.Transaction->new_transaction();
        // This register number is what the tests later find as InvoiceNo when the host functions
        // take the reference from the sale. A test that wants the "0" case empties it or drives
        // the screen without a Reference.
        context.Transaction->header().set_text("posnum", "000123");
        context.Sale.open = true;
    }

    // The transaction requests sent, in order.
    std::vector<XMLSnippet> requests() const {
        std::vector<XMLSnippet> sent;
        // Configuration calls share the same list and are skipped, so the index into the result is
        // the number of the transaction and not of the control call.
        for (const auto& call : control->calls)
            if (call.name == "ProcessTransaction") sent.push_back(dsi_snippet(call.text));
        return sent;
    }
    // The text of Transaction/<path> of a request.
    static std::string sent(const XMLSnippet& request, std::initializer_list<const char*> path) {
        // A missing element gives a null QDomElement, whose children are null and whose text is
        // empty. An expected "" therefore matches both an absent element and an empty one.
        QDomElement element = request.GetRootNode().firstChildElement(QStringLiteral("Transaction"));
        for (const char* name : path)
            element = element.firstChildElement(QString::fromLatin1(name));
        return element.text().toStdString();
    }
    // Order is kept because a single request configures two host lists, and the tests tell them
    // apart by position.
    std::vector<std::string> server_configs() const {
        std::vector<std::string> hosts;
        for (const auto& call : control->calls)
            if (call.name == "ServerIPConfig") hosts.push_back(call.text.toStdString());
        return hosts;
    }
    std::vector<std::string> sale_texts() const {
        std::vector<std::string> texts;
        for (int i = 0; i < context.Transaction->line_count(); ++i)
            texts.push_back(std::as_const(*context.Transaction).line(i).text("desc"));
        return texts;
    }
    // Counts the destructor's log lines, moving one character past each hit so the search ends.
    // The count runs over the whole test: after a second form has been released the expected value
    // is 2, not 1.
    int forms_freed() const {
        int freed = 0;
        for (std::size_t at = log_text().find("DSI destruct success"); at != std::string::npos;
             at = log_text().find("DSI destruct success", at + 1))
            ++freed;
        return freed;
    }

    // Declared ahead of controlGuard because members are initialised in declaration order and the
    // guard is constructed from this pointer. Swapping the two would register an empty pointer.
    std::shared_ptr<MercuryCardsControl> control = std::make_shared<MercuryCardsControl>();
    platform::native::ScopedControl controlGuard{reg::kDSIClientXControl, control};
};

// ---- Response records ----

TEST_F(MercuryCardsTest, ResponseRecordsHaveTheSharedLayout) {
    // The passing answer is an empty string, so a mismatch prints whatever the layout check
    // reports instead of a bare false.
    EXPECT_EQ(reg::mercury_prepaid_response_layout().check_contiguous(), "");
    EXPECT_EQ(reg::mercury_loyalty_response_layout().check_contiguous(), "");
    EXPECT_EQ(reg::house_result_layout().check_contiguous(), "");
    EXPECT_EQ(sizeof(reg::MercuryPrepaidResponse), reg::kMercuryPrepaidResponseBytes);
    const auto& prepaid = reg::mercury_prepaid_response_layout();
    const auto& loyalty = reg::mercury_loyalty_response_layout();
    // These names have to agree in offset and width across both records. The name is streamed into
    // each check because the loop would otherwise not say which field moved.
    for (const char* name : {"return_code", "account_number", "balance", "invoice_number", "cmd_status",
                             "text_response", "authorized", "ref_no", "auth_code"}) {
        EXPECT_EQ(prepaid.field(name).offset, loyalty.field(name).offset) << name;
        EXPECT_EQ(prepaid.field(name).width, loyalty.field(name).width) << name;
    }
    // Absolute positions are pinned as well, since the comparison above would still pass if a
    // change shifted both records by the same amount.
    EXPECT_EQ(prepaid.field("invoice_number").offset, 256u);
    EXPECT_EQ(prepaid.field("auth_code").width, 81u);
    EXPECT_EQ(loyalty.field("requested").offset, 168u);
    EXPECT_EQ(loyalty.field("total_points").offset, 673u);
}

TEST_F(MercuryCardsTest, TheReadersFillEveryFieldCutToItsWidth) {
    // The form is only handed to the readers here. No request is sent, so the control needs no
    // scripted reply.
    reg::TDSIClientXForm form(context, fx.term);
    // Longer than the text field on purpose: of these 100 characters 79 must remain in
    // textResponse() further down.
    const std::string long_text(100, 'x');
    const XMLSnippet full =
        dsi_snippet(mercury_reply("Approved", long_text,
                                  "<AcctNo>6050110000001234</AcctNo><InvoiceNo>000123</InvoiceNo><RefNo>R77</"
                                  "RefNo><AuthCode>A1</AuthCode>"
                                  "<Amount><Balance>12.50</Balance><Authorize>7.25</Authorize></Amount>"
                                  "<TotalPointsBalance>1000</TotalPointsBalance>"));
    reg::MercuryPrepaidResponse prepaid;
    // Set before the reader runs, so the later check shows that filling the record leaves this
    // flag as it was.
    prepaid.setNewIssue(true);
    reg::StoreMercuryPrepaidResponse(form, full, prepaid);
    EXPECT_EQ(prepaid.returnCode(), "000000");
    EXPECT_EQ(prepaid.accountNumber(), "6050110000001234");
    EXPECT_DOUBLE_EQ(prepaid.balance(), 12.5);
    EXPECT_EQ(prepaid.invoiceNumber(), "000123");
    EXPECT_EQ(prepaid.cmdStatus(), "Approved");
    EXPECT_EQ(prepaid.textResponse(), std::string(79, 'x'));
    EXPECT_DOUBLE_EQ(prepaid.authorizedAmount(), 7.25);
    EXPECT_EQ(prepaid.refNo(), "R77");
    EXPECT_EQ(prepaid.authCode(), "A1");
    EXPECT_TRUE(prepaid.newIssue()) << "the value operation's flag is not the reader's";

    // The loyalty reader takes the same answer plus the requested points as an argument, because
    // the 250 is not in the XML. The reply's TotalPointsBalance goes to its own field, apart from
    // the prepaid Balance of 12.50.
    reg::MercuryLoyaltyResponse loyalty;
    reg::StoreMercuryLoyaltyResponse(form, full, 250, loyalty);
    EXPECT_DOUBLE_EQ(loyalty.requestedAmount(), 250);
    EXPECT_DOUBLE_EQ(loyalty.totalPointsBalance(), 1000);
    EXPECT_EQ(loyalty.refNo(), "R77");

    // A later answer without those elements leaves nothing of the earlier one.
    reg::StoreMercuryPrepaidResponse(form, dsi_snippet(mercury_reply("Declined", "NO")), prepaid);
    // The same record object is reused, so these checks fail if the reader skips absent elements
    // instead of writing an empty text or 0 for them.
    EXPECT_EQ(prepaid.accountNumber(), "");
    EXPECT_DOUBLE_EQ(prepaid.balance(), 0);
    EXPECT_DOUBLE_EQ(prepaid.authorizedAmount(), 0);
    EXPECT_EQ(prepaid.textResponse(), "NO");
    reg::StoreMercuryLoyaltyResponse(form, dsi_snippet(mercury_reply("Declined", "NO")), 0, loyalty);
    EXPECT_DOUBLE_EQ(loyalty.totalPointsBalance(), 0);
}

// ---- Mercury prepaid ----

TEST_F(MercuryCardsTest, ABalanceInquiryWithoutReferenceSendsInvoiceZeroAndListsTheAnswer) {
    control->replies = {mercury_reply("Approved", "AP", "<Amount><Balance>12.50</Balance></Amount>")};
    reg::TForm3 form(context);
    // Reference is left unset, which is what makes InvoiceNo "0" below. The following test sets it
    // and expects the reference itself.
    form.CardNumber = "6050110000001234";
    form.PrepaidBalanceScreen();
    // The screen shows the whole card number; masking appears in the lines written to the sale.
    // The comparison is exact, so the padding after each label counts.
    EXPECT_EQ(form.ResultLines(), (std::vector<std::string>{"Card   :6050110000001234", "", "Balance:  12.50",
                                                            "Status :   Approved", "Host   :   AP"}));
    // The success message is replaced by an empty status before the screen method returns, so it
    // can be seen in the history but no longer in StatusText().
    EXPECT_EQ(form.StatusHistory().at(1), "Card:6050110000001234 Balance Read OK");
    EXPECT_EQ(form.StatusText(), "");
    EXPECT_TRUE(form.BitBtn1->isVisibleTo(&form));
    const auto sent_requests = requests();
    // An assertion that ends the test, because the lines below index the first request and would
    // read past an empty vector.
    ASSERT_EQ(sent_requests.size(), 1u);
    EXPECT_EQ(sent(sent_requests[0], {"TranType"}), "PrePaid");
    EXPECT_EQ(sent(sent_requests[0], {"TranCode"}), "Balance");
    EXPECT_EQ(sent(sent_requests[0], {"InvoiceNo"}), "0");
    EXPECT_EQ(sent(sent_requests[0], {"Account", "AcctNo"}), "6050110000001234");
    // No user record is assigned in this test and the operator is sent as 0. The value requests
    // further down assign one and expect 1.
    EXPECT_EQ(sent(sent_requests[0], {"OperatorID"}), "0");
    // Two configuration calls precede the one transaction, and their order is part of the check.
    EXPECT_EQ(server_configs(), (std::vector<std::string>{"alpha;beta;gamma", "p1;p2"}));
    EXPECT_EQ(forms_freed(), 1);
}

TEST_F(MercuryCardsTest, ABalanceAnswerWithoutBalanceShowsZeroWithTheStatusAndHostText) {
    control->replies = {mercury_reply("Declined", "CARD NOT FOUND")};
    reg::TForm3 form(context);
    // The card is given with its leading semicolon and the part after the equals sign. The list
    // shows the bare account number, while AcctNo in the request carries the text exactly as
    // entered.
    form.CardNumber = ";6050110000001234=4912";
    form.Reference = "000123";
    form.PrepaidBalanceScreen();
    // The reply has no Balance element, so the amount falls back to 0.00. Status and host text
    // still appear, which is how the clerk learns why.
    EXPECT_EQ(form.ResultLines(),
              (std::vector<std::string>{"Card   :6050110000001234", "", "Balance:  0.00",
                                        "Status :   Declined", "Host   :   CARD NOT FOUND"}));
    EXPECT_EQ(sent(requests().at(0), {"InvoiceNo"}), "000123");
    EXPECT_EQ(sent(requests().at(0), {"Account", "AcctNo"}), ";6050110000001234=4912");
}

TEST_F(MercuryCardsTest, AFailingControlShowsTheBalanceMessageAndFreesTheForm) {
    control->failure = "link down";
    reg::TForm3 form(context);
    form.CardNumber = "6050110000001234";
    form.PrepaidBalanceScreen();
    // The card line is written before the request goes out, so it is the one line left when the
    // answer fails to arrive.
    EXPECT_EQ(form.ResultLines(), (std::vector<std::string>{"Card   :6050110000001234"}));
    const auto boxes = fx.ui.calls_of(CallKind::Custom);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Unable to retrieve card balance, try again");
    // The close button must appear on the failure path too, or the clerk would be left with a
    // dialog without its OK.
    EXPECT_TRUE(form.BitBtn1->isVisibleTo(&form));
    EXPECT_EQ(forms_freed(), 1);

    // The value requests pass the failure on.
    EXPECT_THROW(form.PrepaidReload("6050110000001234", "000123", 10), platform::Error);
    // The count goes from 1 to 2: the payment form is released even while the exception is leaving
    // PrepaidReload. The balance screen differs in that it handles the failure itself and shows a
    // message.
    EXPECT_EQ(forms_freed(), 2);
}

TEST_F(MercuryCardsTest, ValueRequestsAreApprovedByTheirCommandStatus) {
    // Sixteen zero elements are enough: the operator becomes 1 because a record is held, whatever
    // its content.
    context.jenter().current_user_record().assign(16, 0); // a signed-in user's record is held
    struct Case {
        const char* name;
        // A member pointer lets one loop drive issue, reload and redemption, which share their
        // parameters and differ in the TranCode they send.
        bool (reg::TForm3::*step)(const std::string&, const std::string&, double);
        const char* status;
        bool approved;
        const char* tran_code;
    };
    // The partial row shows that approval is not an exact match with "Approved": capitals and
    // trailing text pass as well. Declined and Error both count as refusals.
    const Case cases[] = {
        {"issue", &reg::TForm3::PrepaidIssue, "Approved", true, "Issue"},
        {"reload", &reg::TForm3::PrepaidReload, "Approved", true, "Reload"},
        {"reload declined", &reg::TForm3::PrepaidReload, "Declined", false, "Reload"},
        {"redemption", &reg::TForm3::PrepaidRedeem, "APPROVED - PARTIAL", true, "NoNSFSale"},
        {"redemption error", &reg::TForm3::PrepaidRedeem, "Error", false, "NoNSFSale"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // requests() reads every recorded call, so without this the size check of 1 would fail
        // from the second row on.
        control->calls.clear();
        control->replies = {mercury_reply(c.status, "HOST", "<RefNo>R9</RefNo><AuthCode>A9</AuthCode>")};
        reg::TForm3 form(context);
        // The amount is passed as -25 and must leave as Purchase 25.00, so the sign is dropped on
        // the way. The inner parentheses are required, because a call binds tighter than the
        // member-pointer operator.
        EXPECT_EQ((form.*c.step)("6050110000001234", "", -25), c.approved);
        EXPECT_EQ(form.PrepaidResult.cmdStatus(), c.status);
        EXPECT_EQ(form.PrepaidResult.refNo(), "R9");
        const auto sent_requests = requests();
        ASSERT_EQ(sent_requests.size(), 1u);
        EXPECT_EQ(sent(sent_requests[0], {"TranCode"}), c.tran_code);
        EXPECT_EQ(sent(sent_requests[0], {"InvoiceNo"}), "") << "only the balance sends 0 for no reference";
        EXPECT_EQ(sent(sent_requests[0], {"Amount", "Purchase"}), "25.00");
        EXPECT_EQ(sent(sent_requests[0], {"OperatorID"}), "1");
    }
}

TEST_F(MercuryCardsTest, InfoOnReceiptAddsTheMaskedCardAndTheBalance) {
    // GiftCardBalance works on the bound host, unlike the tests above that drive TForm3 directly.
    ASSERT_TRUE(reg::BindGiftHost(context));
    control->replies = {mercury_reply("Approved", "AP", "<Amount><Balance>12.5</Balance></Amount>")};
    // The answer has to be queued before GiftCardBalance opens its modal dialog. The cast is to a
    // reference, so a dialog of another class throws instead of yielding a null pointer.
    fx.ui.expect_dialog([](QDialog& d) {
        dynamic_cast<reg::TForm3&>(d).bitbtnInfoOnReceipt->click();
        return ModalResult::OK;
    });
    std::string buffer = "6050110000001234";
    EXPECT_EQ(reg::GiftCardBalance(context, buffer), 1);
    // The mask keeps the first six and last four characters: 6050110000001234 becomes 605011, six
    // stars, 1234. The scripted balance 12.5 is written with two decimals.
    EXPECT_EQ(sale_texts(), (std::vector<std::string>{"Gift Card: 605011******1234", "Balance  : 12.50"}));
    EXPECT_DOUBLE_EQ(context.GiftHost.LastPrepaidResult.balance(), 12.5);
    // The invoice is the sale's register number here, because the host function fills in the
    // reference that the bare screen test left out.
    EXPECT_EQ(sent(requests().at(0), {"InvoiceNo"}), "000123");
}

// ---- Mercury loyalty ----

TEST_F(MercuryCardsTest, LoyaltyBalanceWithInfoOnReceiptAddsExactlyTwoLines) {
    // The fraction is deliberate: the screen and the sale line print 1000, while the stored answer
    // must still hold 1000.4.
    control->replies = {mercury_reply("Approved", "OK", "<TotalPointsBalance>1000.4</TotalPointsBalance>")};
    fx.ui.expect_dialog([](QDialog& d) {
        auto& form = dynamic_cast<reg::TForm3&>(d);
        EXPECT_EQ(form.windowTitle().toStdString(), "Loyalty Points");
        EXPECT_EQ(form.PointsBalanceCaption, "Points Balance:");
        // Checked inside the callback, while the dialog is open. The labels have their own
        // padding, with one blank less before the status and host text than on the prepaid screen.
        EXPECT_EQ(form.ResultLines(),
                  (std::vector<std::string>{"Card   :6012345678905678", "", "Balance:  1000",
                                            "Status :  Approved", "Host   :  OK"}));
        form.bitbtnInfoOnReceipt->click();
        return ModalResult::OK;
    });
    std::string card = "6012345678905678";
    EXPECT_EQ(reg::LoyaltyPointsBalance(context, &card), 1);
    EXPECT_EQ(sale_texts(), (std::vector<std::string>{"Loyalty: 601234******5678", "Balance: 1000"}));
    const auto sent_requests = requests();
    ASSERT_EQ(sent_requests.size(), 1u);
    EXPECT_EQ(sent(sent_requests[0], {"TranType"}), "Loyalty");
    EXPECT_EQ(sent(sent_requests[0], {"TranCode"}), "Balance");
    EXPECT_EQ(sent(sent_requests[0], {"InvoiceNo"}), "000123");
    EXPECT_EQ(sent(sent_requests[0], {"OperatorID"}), "1");
    // Looks at the last configuration call, since that is the one in force when the transaction is
    // sent.
    EXPECT_EQ(server_configs().back(), "p1;p2");
    EXPECT_DOUBLE_EQ(context.GiftHost.LastLoyaltyResponse.totalPointsBalance(), 1000.4);
    EXPECT_EQ(forms_freed(), 1);
}

TEST_F(MercuryCardsTest, LoyaltyBalanceClosedWithOkAddsNothingButKeepsTheAnswer) {
    // A leftover value from an earlier answer, there so the later check proves the record was
    // overwritten even though nothing is added to the sale.
    context.GiftHost.LastLoyaltyResponse.setCmdStatus("old");
    // With the register number empty, the request must fall back to invoice "0" instead of sending
    // an empty element.
    context.Transaction->header().set_text("posnum", "");
    control->replies = {mercury_reply("Approved", "OK", "<TotalPointsBalance>640</TotalPointsBalance>")};
    fx.ui.expect_dialog([](QDialog& d) {
        // Closing through this button in place of bitbtnInfoOnReceipt is the whole difference from
        // the test above, and it leaves the sale without lines.
        dynamic_cast<reg::TForm3&>(d).BitBtn1->click();
        return ModalResult::OK;
    });
    std::string card = "6012345678905678";
    EXPECT_EQ(reg::MercuryLoyaltyBalance(context, &card), 1);
    EXPECT_TRUE(sale_texts().empty());
    EXPECT_EQ(context.GiftHost.LastLoyaltyResponse.cmdStatus(), "Approved");
    EXPECT_DOUBLE_EQ(context.GiftHost.LastLoyaltyResponse.totalPointsBalance(), 640);
    EXPECT_EQ(sent(requests().at(0), {"InvoiceNo"}), "0") << "an empty register number";
}

TEST_F(MercuryCardsTest, LoyaltyBalanceWithoutACardAsksNothing) {
    // A null card answers 0 and an empty one answers 1. Callers can tell the two apart, though
    // neither opens a dialog nor reaches the control.
    EXPECT_EQ(reg::LoyaltyPointsBalance(context, nullptr), 0);
    std::string empty;
    EXPECT_EQ(reg::LoyaltyPointsBalance(context, &empty), 1);
    EXPECT_TRUE(control->calls.empty());
    EXPECT_TRUE(fx.ui.calls_of(CallKind::Dialog).empty());
    EXPECT_TRUE(sale_texts().empty());
    double points[3] = {};
    // The receipt's points come from the last loyalty answer, so with none received the print host
    // must refuse to fill the array.
    EXPECT_FALSE(reg::print_host(context).MercuryLoyaltyPoints(context, points)) << "no answer yet";
}

TEST_F(MercuryCardsTest, AnApprovedRedemptionAddsTheNineLinesAndTheReceiptPoints) {
    control->replies = {mercury_reply("Approved", "REDEEMED",
                                      "<RefNo>R55</RefNo><AuthCode>A55</AuthCode>"
                                      "<TotalPointsBalance>1000</TotalPointsBalance>")};
    EXPECT_EQ(reg::RedeemLoyaltyPoints(context, "6012345678905678", "000123", 250), 1);
    // The empty first and last entries are real sale lines that set the block apart on the
    // receipt; they count towards the nine.
    EXPECT_EQ(sale_texts(), (std::vector<std::string>{
                                "", "Redeem Points", "601234******5678", "Points   : 250", "Balance  : 1000",
                                "Host     : REDEEMED", "RefNo    : R55", "AuthCode : A55", ""}));
    const auto sent_requests = requests();
    ASSERT_EQ(sent_requests.size(), 1u);
    EXPECT_EQ(sent(sent_requests[0], {"TranCode"}), "Subtract");
    EXPECT_EQ(sent(sent_requests[0], {"Items", "Points"}), "250");
    EXPECT_EQ(sent(sent_requests[0], {"Amount", "Purchase"}), "250.00");
    // An approved redemption opens no dialog, so no scripted answer is queued for it.
    EXPECT_TRUE(fx.ui.calls_of(CallKind::Dialog).empty());
    double points[3] = {};
    ASSERT_TRUE(reg::print_host(context).MercuryLoyaltyPoints(context, points));
    // The reply carries the balance after the redemption. The points before it are derived by
    // adding the redeemed ones back: 1000 + 250 = 1250, giving redeemed, before and after in that
    // order.
    EXPECT_DOUBLE_EQ(points[0], 250);
    EXPECT_DOUBLE_EQ(points[1], 1250);
    EXPECT_DOUBLE_EQ(points[2], 1000);
}

TEST_F(MercuryCardsTest, ADeclinedRedemptionAfterABalanceAddsNothingAndWaitsForTheClerk) {
    // Replies are used in order, the first for the balance and the second for the redemption.
    control->replies = {mercury_reply("Approved", "OK", "<TotalPointsBalance>1000</TotalPointsBalance>"),
                        mercury_reply("Declined", "INSUFFICIENT POINTS")};
    fx.ui.expect_dialog([](QDialog& d) {
        dynamic_cast<reg::TForm3&>(d).BitBtn1->click();
        return ModalResult::OK;
    });
    std::string card = "6012345678905678";
    ASSERT_EQ(reg::LoyaltyPointsBalance(context, &card), 1);
    // Queued only now, for the redemption's dialog. A refusal must keep the screen open with its
    // button visible, so the clerk can read the reason.
    fx.ui.expect_dialog([](QDialog& d) {
        auto& form = dynamic_cast<reg::TForm3&>(d);
        EXPECT_TRUE(form.BitBtn1->isVisibleTo(&form));
        return ModalResult::OK;
    });
    EXPECT_EQ(reg::RedeemLoyaltyPoints(context, card, "", 250), -1);
    EXPECT_TRUE(sale_texts().empty());
    // Zero pending answers proves that the second dialog really opened; a redemption that returned
    // -1 silently would leave one queued.
    EXPECT_EQ(fx.ui.pending_answers(), 0u);
    // The redemption takes its reference from the argument: an empty one is sent as 0 although the
    // sale header holds 000123.
    EXPECT_EQ(sent(requests().at(1), {"InvoiceNo"}), "0");
    EXPECT_EQ(context.GiftHost.LastLoyaltyResponse.cmdStatus(), "Declined");
    // The requested points are stored even when the host declines, so the record describes the
    // refused attempt and not the earlier balance inquiry.
    EXPECT_DOUBLE_EQ(context.GiftHost.LastLoyaltyResponse.requestedAmount(), 250);
    EXPECT_EQ(forms_freed(), 2);
}

} // namespace
