// The payment form's transactions over the fake control: credit, Canadian debit with its
// sequence number, prepaid gift cards and loyalty points. Each request the control got is read
// back as the list of its leaf elements under Transaction, in document order, with their texts.
#include <gtest/gtest.h>

#include <QDomElement>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "dsi_form_fixture.h"
#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "register/cards/dsi_client_x_form.h"

namespace {

using Leaves = std::vector<std::string>;

// "Path/Name=text" for every element without child elements below `element`, in document order.
void dsi_collect_leaves(const QDomElement& element, const std::string& prefix, Leaves& out) {
    // Walks the child elements depth first, which keeps document order. For an Account holding
    // AcctNo, the recursion runs with the prefix "Account/" and yields
    // "Account/AcctNo=4000000000000002".
    for (QDomElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        const std::string path = prefix + child.tagName().toStdString();
        // An empty element counts as a leaf too and appears as "Account/ExpDate=", so the lists
        // can tell an element sent empty from one left out.
        if (child.firstChildElement().isNull())
            out.push_back(path + "=" + child.text().toStdString());
        else
            dsi_collect_leaves(child, path + "/", out);
    }
}

// The leaves under Transaction of the request, after checking that the root is TStream holding
// Transaction alone.
Leaves dsi_leaves(const XMLSnippet& request) {
    // The function returns a value, so it can use EXPECT but not ASSERT, which needs a void
    // function. If Transaction is missing, the walk starts from a null element and returns an
    // empty list, and the caller's comparison fails as well.
    const QDomElement root = request.GetRootNode();
    EXPECT_EQ(root.tagName(), QStringLiteral("TStream"));
    EXPECT_EQ(dsi_children(root), std::vector<std::string>{"Transaction"});
    Leaves leaves;
    dsi_collect_leaves(root.firstChildElement(QStringLiteral("Transaction")), "", leaves);
    return leaves;
}

// The same of the request the control got in call `index`.
Leaves dsi_request_leaves(const DsiFakeControl& control, std::size_t index) {
    // at() throws when the control got fewer calls than expected, where plain indexing would be
    // undefined behavior.
    return dsi_leaves(dsi_snippet(control.calls.at(index).text));
}

// The eight header elements followed by the rest.
Leaves dsi_header(const std::string& merchant, const std::string& tranType, const std::string& tranCode,
                  const std::string& refNo, Leaves rest) {
    // Operator OP5, invoice INV1 and lane 012 are fixed here, so each case has to send exactly
    // these. RefNo is a parameter of its own because the voids put another reference there.
    Leaves leaves{"MerchantID=" + merchant, "Memo=Orvanta Tallyhall Version 510",
                  "OperatorID=OP5",         "TranType=" + tranType,
                  "TranCode=" + tranCode,   "InvoiceNo=INV1",
                  "RefNo=" + refNo,         "LaneID=012"};
    leaves.insert(leaves.end(), rest.begin(), rest.end());
    return leaves;
}

// Prints one leaf to a line, so that a failed comparison shows the request in readable form.
std::string dsi_print(const Leaves& leaves) {
    std::string text;
    for (const std::string& leaf : leaves)
        text += "\n  " + leaf;
    return text;
}

// One request operation: what it is called with, and the elements after the header.
struct DsiRequestCase {
    // The operations have different parameter lists; wrapping each call in a function that takes
    // only the form lets one test body run them all.
    const char* name;
    std::function<XMLSnippet(reg::TDSIClientXForm&)> send;
    const char* tranCode;
    const char* refNo; // RefNo: the invoice, or a void's reference
    Leaves rest;
};
void PrintTo(const DsiRequestCase& c, std::ostream* os) {
    *os << c.name;
}

class DsiRequestsTest : public DsiFormTest {
protected:
    // The settings are written before any form exists. A derived fixture or a test may write the
    // file again, as long as it does so before making its form.
    DsiRequestsTest() {
        write_terminal_xml(dsi_terminal_xml(" active=\"true\"", kDsiFullSettings));
        set_terminal(12);
    }
    // A form whose host configuration is already forgotten by the control.
    std::unique_ptr<reg::TDSIClientXForm> fresh_form() {
        // Making the form sends the host configuration to the control. With that call cleared,
        // calls[0] is the first transaction of the test.
        auto form = make_form();
        control->calls.clear();
        return form;
    }
    // The trimmed log lines written from line `from` on, each cut to what follows the time stamp.
    std::vector<std::string> log_since(std::size_t from, const std::vector<std::string>& expected) const {
        // Starting at `from` leaves out what construction and earlier steps logged, so a test can
        // compare one operation's lines exactly.
        const std::vector<std::string> lines = log_lines();
        std::vector<std::string> seen;
        for (std::size_t i = from; i < lines.size(); ++i) {
            // A line that ends with none of the expected texts is kept whole, time stamp included.
            // It then spoils the comparison and shows up in the failure message.
            std::string text = lines[i];
            // Cut the time stamp: the longest expected text the line ends with.
            for (const std::string& e : expected) {
                // Some expected labels end in a blank that the trimmed log lines no longer have,
                // so the blank is taken off before the ends are compared.
                std::string trimmed = e;
                while (!trimmed.empty() && trimmed.back() == ' ')
                    trimmed.pop_back();
                if (lines[i].size() >= trimmed.size() &&
                    lines[i].compare(lines[i].size() - trimmed.size(), trimmed.size(), trimmed) == 0) {
                    text = trimmed;
                    break;
                }
            }
            seen.push_back(text);
        }
        return seen;
    }
    // Applies the same trimming to the expected list, so that it can be compared directly with
    // what log_since returns.
    static std::vector<std::string> trimmed(std::vector<std::string> texts) {
        for (std::string& t : texts)
            while (!t.empty() && t.back() == ' ')
                t.pop_back();
        return texts;
    }
};

// ---- Credit ----

class DsiCreditTest : public DsiRequestsTest, public ::testing::WithParamInterface<DsiRequestCase> {};

TEST_P(DsiCreditTest, BuildsTheRequestInItsOrderAndAnswersTheReply) {
    const auto form = fresh_form();
    // The reply is a decline on purpose: the operation must hand it back and not raise, since the
    // verdict belongs to the Check methods.
    control->replies.push_back(QStringLiteral("<RStream><CmdResponse><CmdStatus>Declined</CmdStatus>"
                                              "</CmdResponse></RStream>"));
    const DsiRequestCase& c = GetParam();
    const XMLSnippet reply = c.send(*form);
    EXPECT_EQ(form->GetCmdStatus(reply), "Declined");
    ASSERT_EQ(control->calls.size(), 1u);
    EXPECT_EQ(control->calls[0].name, "ProcessTransaction");
    EXPECT_EQ(control->calls[0].option, 0);
    EXPECT_TRUE(control->calls[0].text1.isEmpty());
    EXPECT_TRUE(control->calls[0].text2.isEmpty());
    // The expected list is the common header plus the case's own leaves. Comparing whole lists
    // checks order, missing elements and extra ones at once.
    const Leaves expected = dsi_header("CREDIT01", "Credit", c.tranCode, c.refNo, c.rest);
    const Leaves got = dsi_request_leaves(*control, 0);
    EXPECT_EQ(got, expected) << "got:" << dsi_print(got);
}

// The leaves a keyed and a swiped card produce under Account. The cases below add their amounts to
// these.
const Leaves kDsiKeyed{"Account/AcctNo=4000000000000002", "Account/ExpDate=1225"};
const Leaves kDsiSwiped{"Account/Track2=4000000000000002=2512"};
// These constants have static storage, so the lambdas in the cases can use them without a capture.
const std::string kDsiCard = "4000000000000002";
const std::string kDsiTrack = "4000000000000002=2512";

// The first list is taken by value and extended as a copy, so the shared constants stay unchanged.
Leaves dsi_join(Leaves a, const Leaves& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Purchase loses its sign in each of these operations: a sale of -25 is sent as 25.00 and a return
// of -7.5 as 7.50. The direction is carried by TranCode alone.
INSTANTIATE_TEST_SUITE_P(
    Operations, DsiCreditTest,
    ::testing::Values(
        DsiRequestCase{
            "KeyedSaleOfMinus25",
            [](reg::TDSIClientXForm& f) { return f.CreditSale(kDsiCard, "1225", -25, "INV1", "OP5"); },
            "Sale", "INV1", dsi_join(kDsiKeyed, {"Amount/Purchase=25.00"})},
        DsiRequestCase{
            "SwipedSale",
            [](reg::TDSIClientXForm& f) { return f.CreditSaleTrack2(kDsiTrack, 19.99, "INV1", "OP5"); },
            "Sale", "INV1", dsi_join(kDsiSwiped, {"Amount/Purchase=19.99"})},
        DsiRequestCase{
            "KeyedReturn",
            [](reg::TDSIClientXForm& f) { return f.CreditReturn(kDsiCard, "1225", -7.5, "INV1", "OP5"); },
            "Return", "INV1", dsi_join(kDsiKeyed, {"Amount/Purchase=7.50"})},
        DsiRequestCase{
            "SwipedReturn",
            [](reg::TDSIClientXForm& f) { return f.CreditReturnTrack2(kDsiTrack, 7.5, "INV1", "OP5"); },
            "Return", "INV1", dsi_join(kDsiSwiped, {"Amount/Purchase=7.50"})},
        DsiRequestCase{
            "KeyedVoiceAuthorization",
            [](reg::TDSIClientXForm& f) {
                // The last argument becomes TranCode, which is how the same method serves both a
                // voice authorization and a return. The code itself goes into TranInfo after the
                // amounts.
                return f.CreditWithAuthCode(kDsiCard, "1225", 12, "INV1", "OP5", "VA123", "VoiceAuth");
            },
            "VoiceAuth", "INV1", dsi_join(kDsiKeyed, {"Amount/Purchase=12.00", "TranInfo/AuthCode=VA123"})},
        DsiRequestCase{
            "SwipedReturnWithCode",
            [](reg::TDSIClientXForm& f) {
                return f.CreditWithAuthCodeTrack2(kDsiTrack, -12, "INV1", "OP5", "VA123", "Return");
            },
            "Return", "INV1", dsi_join(kDsiSwiped, {"Amount/Purchase=12.00", "TranInfo/AuthCode=VA123"})},
        DsiRequestCase{
            "KeyedPreAuthorizationOf40",
            [](reg::TDSIClientXForm& f) { return f.CreditPreAuth(kDsiCard, "1225", 40, 40, "INV1", "OP5"); },
            "PreAuth", "INV1", dsi_join(kDsiKeyed, {"Amount/Purchase=40.00", "Amount/Authorize=40.00"})},
        // The authorize amount keeps its sign; the purchase does not.
        DsiRequestCase{
            "SwipedPreAuthorizationNegative",
            [](reg::TDSIClientXForm& f) { return f.CreditPreAuthTrack2(kDsiTrack, -40, -40, "INV1", "OP5"); },
            "PreAuth", "INV1", dsi_join(kDsiSwiped, {"Amount/Purchase=40.00", "Amount/Authorize=-40.00"})},
        DsiRequestCase{
            "CaptureWithGratuity5",
            [](reg::TDSIClientXForm& f) {
                // The gratuity follows the two amounts, then come invoice, operator, authorization
                // code and reference data. Amount gets a third child, and TranInfo holds AuthCode
                // before AcqRefData.
                return f.CreditPreAuthCapture(kDsiCard, "1225", 40, 40, 5, "INV1", "OP5", "AU77", "ACQ|9");
            },
            "PreAuthCapture", "INV1",
            dsi_join(kDsiKeyed, {"Amount/Purchase=40.00", "Amount/Authorize=40.00", "Amount/Gratuity=5.00",
                                 "TranInfo/AuthCode=AU77", "TranInfo/AcqRefData=ACQ|9"})}));

TEST_F(DsiRequestsTest, CreditFailuresReachTheCaller) {
    const auto form = fresh_form();
    // This covers a reply that does not parse; the failure set further down covers a call that the
    // control itself refuses. Credit passes both on to the caller.
    control->replies.push_back(QStringLiteral("not xml"));
    EXPECT_THROW(form->CreditSale(kDsiCard, "1225", 5, "INV1", "OP5"), platform::FormatError);
    // From here on the control raises this text instead of answering.
    control->failure = "the control gave up";
    try {
        form->CreditSaleTrack2(kDsiTrack, 5, "INV1", "OP5");
        FAIL() << "the control's failure was swallowed";
    } catch (const platform::Error& e) {
        // The message must arrive unchanged, because the caller may need the control's own words.
        EXPECT_STREQ(e.what(), "the control gave up");
    }
    // The refused call is counted too, so the request did reach the control before the error came
    // back.
    EXPECT_EQ(control->calls.size(), 2u);
    // Error paths are where a request is easily written to the log, so the card number is looked
    // for after both failures. The number is also part of the track, so one search covers both
    // cards.
    for (const std::string& line : log_lines())
        EXPECT_EQ(line.find("4000000000000002"), std::string::npos) << line;
}

// ---- Canadian debit ----

const std::string kDsiCadSettings = "<credit><merchant_id>CREDIT01</merchant_id></credit>"
                                    "<cad_debit><merchant_id>CAD01</merchant_id><pinPadType></pinPadType>"
                                    "<com_port_num>4</com_port_num></cad_debit>";

// Runs the shared request cases against settings made for Canadian debit.
class DsiCadDebitTest : public DsiRequestsTest, public ::testing::WithParamInterface<DsiRequestCase> {
protected:
    // The base constructor has already written the full settings, and this replaces them before
    // any form is made. The pinpad type is empty and the port is 4, so the test can show which of
    // the two the requests use.
    DsiCadDebitTest() { write_terminal_xml(dsi_terminal_xml(" active=\"true\"", kDsiCadSettings)); }
};

TEST_P(DsiCadDebitTest, BuildsTheRequestWithTheCallersPort) {
    const auto form = fresh_form();
    const DsiRequestCase& c = GetParam();
    // No reply is queued here, and the Approved below is then the fake control's standard answer.
    const XMLSnippet reply = c.send(*form);
    EXPECT_EQ(form->GetCmdStatus(reply), "Approved");
    ASSERT_EQ(control->calls.size(), 1u);
    // Canadian debit goes through an entry point of its own on the control, not through
    // ProcessTransaction.
    EXPECT_EQ(control->calls[0].name, "ProcessCanadianTransaction");
    EXPECT_EQ(control->calls[0].option, 0);
    EXPECT_TRUE(control->calls[0].text1.isEmpty());
    EXPECT_TRUE(control->calls[0].text2.isEmpty());
    // The merchant is CAD01 from the debit section, although the same file names CREDIT01 for
    // credit.
    const Leaves expected = dsi_header("CAD01", "Debit", c.tranCode, c.refNo, c.rest);
    const Leaves got = dsi_request_leaves(*control, 0);
    EXPECT_EQ(got, expected) << "got:" << dsi_print(got);
}

Leaves dsi_cad(const char* comPort, Leaves amount) {
    // With an empty pinpad type in the settings the request carries Mercury1. The number is the
    // starting one, as no sequence file exists yet, and the port is the one the caller passed,
    // never the configured 4.
    return dsi_join(
        {"PadType=Mercury1", "CardType=DEBIT", std::string("ComPort=") + comPort, "SequenceNo=0010010010"},
        amount);
}

// A sale of -25 stays "-25.00", while a return gives "25.00" for both 25 and -25. When the
// gratuity flag is true, Gratuity holds the word Prompt in place of an amount.
INSTANTIATE_TEST_SUITE_P(
    Operations, DsiCadDebitTest,
    ::testing::Values(
        DsiRequestCase{"SaleOfMinus25KeepsTheSign",
                       [](reg::TDSIClientXForm& f) { return f.CADDebitSale(-25, "INV1", "OP5", 2, false); },
                       "Sale", "INV1", dsi_cad("2", {"Amount/Purchase=-25.00"})},
        DsiRequestCase{"SaleWithGratuityPrompt",
                       [](reg::TDSIClientXForm& f) { return f.CADDebitSale(10, "INV1", "OP5", 3, true); },
                       "Sale", "INV1", dsi_cad("3", {"Amount/Purchase=10.00", "Amount/Gratuity=Prompt"})},
        DsiRequestCase{"ReturnGiven25",
                       [](reg::TDSIClientXForm& f) { return f.CADDebitReturn(25, "INV1", "OP5", 2); },
                       "Return", "INV1", dsi_cad("2", {"Amount/Purchase=25.00"})},
        DsiRequestCase{"ReturnGivenMinus25",
                       [](reg::TDSIClientXForm& f) { return f.CADDebitReturn(-25, "INV1", "OP5", 2); },
                       "Return", "INV1", dsi_cad("2", {"Amount/Purchase=25.00"})}));

TEST_F(DsiRequestsTest, ACanadianDebitRequestSendsTheConfiguredPinpadType) {
    const auto form = fresh_form(); // pinPadType iPP320, com_port_num 3
    // The caller's port is 0 here, and it must be sent as it is instead of being replaced by the
    // configured 3.
    form->CADDebitSale(1, "INV1", "OP5", 0, false);
    const Leaves got = dsi_request_leaves(*control, 0);
    // Thirteen leaves are the eight of the header plus PadType, CardType, ComPort, SequenceNo and
    // Purchase. The ASSERT protects the fixed indexes below, where 8 is PadType and 10 is ComPort.
    ASSERT_EQ(got.size(), 13u) << dsi_print(got);
    EXPECT_EQ(got[8], "PadType=iPP320");
    EXPECT_EQ(got[10], "ComPort=0");
}

TEST_F(DsiRequestsTest, ASequenceNumberIsTakenOverAndKeptAcrossForms) {
    write_terminal_xml(dsi_terminal_xml(" active=\"true\"", kDsiCadSettings));
    // SequenceNo is leaf 11: the header fills 0 to 7, and PadType, CardType and ComPort come
    // before it.
    auto sent = [this](std::size_t call) { return dsi_request_leaves(*control, call).at(11); };
    const auto form = fresh_form();
    // Loading the starting number does not create the file; it first appears when a reply brings a
    // new number.
    EXPECT_FALSE(platform::fs::file_exists(sequence_file()));

    control->replies.push_back(QStringLiteral("<RStream><CmdResponse><CmdStatus>Approved</CmdStatus>"
                                              "<SequenceNo>0010010020</SequenceNo></CmdResponse></RStream>"));
    form->CADDebitSale(5, "INV1", "OP5", 2, false);
    EXPECT_EQ(sent(0), "SequenceNo=0010010010");
    // The number from the reply replaces the one in memory and is written to the file at once, so
    // it survives the end of the form.
    EXPECT_EQ(form->Settings.CadDebit.SequenceNo, "0010010020");
    EXPECT_EQ(testsupport::read_whole_file(sequence_file()), "0010010020\r\n");

    // The next request of the form and a new form's request carry the number taken over.
    form->CADDebitReturn(5, "INV1", "OP5", 2);
    EXPECT_EQ(sent(1), "SequenceNo=0010010020");
    {
        // The second form knows the number only from the file. Its construction adds one call to
        // the list, which is why its request is call 3 and not 2.
        const auto other = make_form();
        other->CADDebitSale(5, "INV1", "OP5", 2, false);
        EXPECT_EQ(sent(3), "SequenceNo=0010010020"); // call 2 configured its hosts
    }

    // Exchanges that bring no number back leave the number and the file alone.
    control->replies.push_back(QStringLiteral("<RStream><CmdResponse><CmdStatus>Approved</CmdStatus>"
                                              "<SequenceNo></SequenceNo></CmdResponse></RStream>"));
    // Replies are used up in the order they were queued: the first sale below gets the empty
    // SequenceNo, the second gets this text that is not XML.
    control->replies.push_back(QStringLiteral("no reply"));
    form->CADDebitSale(5, "INV1", "OP5", 2, false);
    // Unlike credit, a Canadian debit does not raise on an unreadable reply. It returns a reply
    // whose status reads as empty, so a caller has to check the status and cannot rely on an
    // exception.
    const XMLSnippet unreadable = form->CADDebitSale(5, "INV1", "OP5", 2, false);
    EXPECT_EQ(form->GetCmdStatus(unreadable), "");
    // A failure of the control is swallowed the same way and also ends in an empty reply.
    control->failure = "pinpad timed out";
    const XMLSnippet failed = form->CADDebitSale(5, "INV1", "OP5", 2, false);
    EXPECT_EQ(form->GetCmdStatus(failed), "");
    EXPECT_EQ(form->GetTrack2(failed), "");
    // Had any of the three exchanges overwritten the number with an empty one, the next request
    // would have started over from 0010010010.
    EXPECT_EQ(form->Settings.CadDebit.SequenceNo, "0010010020");
    EXPECT_EQ(testsupport::read_whole_file(sequence_file()), "0010010020\r\n");
    // The failure stays in force until it is cleared, so the last sale needs this to be a normal
    // exchange again.
    control->failure.clear();
    form->CADDebitSale(5, "INV1", "OP5", 2, false);
    EXPECT_EQ(sent(control->calls.size() - 1), "SequenceNo=0010010020");
}

TEST_F(DsiRequestsTest, ACanadianDebitLogsItsStepsButNeverTheRequestOrReply) {
    const auto form = fresh_form();
    // The length of the log after construction marks where this operation's own lines begin.
    std::size_t from = log_lines().size();
    control->replies.push_back(QStringLiteral("<RStream><CmdResponse><CmdStatus>Approved</CmdStatus>"
                                              "<Track2>6000111122223333=2512</Track2>"
                                              "<SequenceNo>0010010030</SequenceNo></CmdResponse></RStream>"));
    // The reply really carries a track and a new number, so a log line that copied it would be
    // caught by the search at the end.
    const XMLSnippet reply = form->CADDebitSale(5, "INV1", "OP5", 2, true);
    EXPECT_EQ(form->GetTrack2(reply), "6000111122223333=2512");
    // Six steps in their order. The request and response labels stand alone, with nothing after
    // the colon, and the inner pair ClientX lies between the two outer ones.
    const std::vector<std::string> sale{"1 of 3 init debit",
                                        "2 of 3 init debit",
                                        "this->ProcessCanadianTransaction request: ",
                                        "Debit send request ClientX: ",
                                        "Debit response ClientX: ",
                                        "this->ProcessCanadianTransaction response: "};
    EXPECT_EQ(log_since(from, sale), trimmed(sale));

    from = log_lines().size();
    // The return runs with a failing control, so it covers both the labels of a return and the
    // line for an exception that is not passed on.
    control->failure = "pinpad timed out";
    form->CADDebitReturn(5, "INV1", "OP5", 2);
    // The exception's text is logged between request and response, and the response lines still
    // follow, because the method goes on with an empty reply.
    const std::vector<std::string> failedReturn{"1 of 3 init debit",
                                                "2 of 3 init debit",
                                                "Debit return send request: ",
                                                "Debit send request ClientX: ",
                                                "ClientX ProcessCanadianTransaction Except non re-throw: "
                                                "pinpad timed out",
                                                "Debit response ClientX: ",
                                                "Debit return response: "};
    EXPECT_EQ(log_since(from, failedReturn), trimmed(failedReturn));

    // Searching for a less-than sign rules out every piece of XML, whatever it holds. The other
    // texts cover a track, a sequence number and a merchant logged by themselves.
    for (const std::string& line : log_lines())
        for (const char* secret : {"6000111122223333", "<", "0010010030", "DEBIT01"})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

TEST(DsiCadDebitSave, AFailedSaveIsLoggedAndTheNumberStillTakenOver) {
    testsupport::TempDir dir;
    testsupport::RegisterFixture fx(dir.path());
    // This test does not use the common fixture, so it switches the log on itself; the last check
    // depends on it.
    reg::SetDiagnosticLog(fx.context, true);
    auto control = std::make_shared<DsiFakeControl>();
    platform::native::ScopedControl guard(reg::kDSIClientXControl, control);
    // The missing folder makes every save fail. It holds no Terminal.xml either, so the sale runs
    // with empty settings.
    reg::TDSIClientXForm form(fx.context, dir.path() + "/missing/folder");
    control->replies.push_back(QStringLiteral("<RStream><CmdResponse><CmdStatus>Approved</CmdStatus>"
                                              "<SequenceNo>0010010040</SequenceNo></CmdResponse></RStream>"));
    const XMLSnippet reply = form.CADDebitSale(5, "INV1", "OP5", 2, false);
    // The payment has already been made when the save fails, so the approval must still reach the
    // caller. The new number is kept in memory, and later requests of this form can go on with it.
    EXPECT_EQ(form.GetCmdStatus(reply), "Approved");
    EXPECT_EQ(form.Settings.CadDebit.SequenceNo, "0010010040");
    // The log lies in the terminal's directory, not in the form's, so it can be written although
    // the form's folder is missing.
    const std::string log = testsupport::read_whole_file(fx.term + "/ZuzLog20260615.txt");
    EXPECT_NE(log.find("SaveSettings Except non re-throw: "), std::string::npos) << log;
}

// ---- Prepaid gift cards ----

class DsiPrepaidTest : public DsiRequestsTest, public ::testing::WithParamInterface<DsiRequestCase> {};

TEST_P(DsiPrepaidTest, BuildsTheRequestInItsOrder) {
    const auto form = fresh_form();
    // As with Canadian debit, no reply is queued and the control's standard approval is used.
    const DsiRequestCase& c = GetParam();
    const XMLSnippet reply = c.send(*form);
    EXPECT_EQ(form->GetCmdStatus(reply), "Approved");
    ASSERT_EQ(control->calls.size(), 1u);
    EXPECT_EQ(control->calls[0].name, "ProcessTransaction");
    EXPECT_EQ(control->calls[0].option, 0);
    // Gift cards use the credit merchant; only the TranType sets them apart from a credit request
    // in the header.
    const Leaves expected = dsi_header("CREDIT01", "PrePaid", c.tranCode, c.refNo, c.rest);
    const Leaves got = dsi_request_leaves(*control, 0);
    EXPECT_EQ(got, expected) << "got:" << dsi_print(got);
}

const std::string kDsiGift = "6050110000000001";

Leaves dsi_prepaid(const char* purchase, Leaves more = {}) {
    // ExpDate is sent empty even when the caller passes a date such as 1225. IpPort comes from the
    // settings, and whatever a void adds follows it.
    return dsi_join({"Account/AcctNo=6050110000000001",
                     "Account/ExpDate=", std::string("Amount/Purchase=") + purchase, "IpPort=9200"},
                    more);
}

// A balance request always sends 0.00, here in place of the 30 passed in. The other amounts lose
// their sign, so -3 is sent as 3.00.
INSTANTIATE_TEST_SUITE_P(
    Operations, DsiPrepaidTest,
    ::testing::Values(
        DsiRequestCase{
            "BalanceSendsZero",
            [](reg::TDSIClientXForm& f) { return f.PrePaidBalance(kDsiGift, "1225", 30, "INV1", "OP5"); },
            "Balance", "INV1", dsi_prepaid("0.00")},
        DsiRequestCase{
            "Issue",
            [](reg::TDSIClientXForm& f) { return f.PrePaidIssue(kDsiGift, "1225", 25, "INV1", "OP5"); },
            "Issue", "INV1", dsi_prepaid("25.00")},
        DsiRequestCase{
            "Reload",
            [](reg::TDSIClientXForm& f) { return f.PrePaidReload(kDsiGift, "", 10.5, "INV1", "OP5"); },
            "Reload", "INV1", dsi_prepaid("10.50")},
        DsiRequestCase{
            "NoNSFSaleNegative",
            [](reg::TDSIClientXForm& f) { return f.PrePaidNoNSFSale(kDsiGift, "", -3, "INV1", "OP5"); },
            "NoNSFSale", "INV1", dsi_prepaid("3.00")},
        DsiRequestCase{"VoidIssue",
                       [](reg::TDSIClientXForm& f) {
                           // The last two arguments are the reference and the authorization code.
                           // R77 replaces the invoice in RefNo while InvoiceNo stays INV1, and
                           // AuthCode stands directly under Transaction, not under TranInfo as it
                           // does for credit.
                           return f.PrePaidVoidIssue(kDsiGift, "1225", 25, "INV1", "OP5", "R77", "A55");
                       },
                       "VoidIssue", "R77", dsi_prepaid("25.00", {"AuthCode=A55"})},
        DsiRequestCase{"VoidReload",
                       [](reg::TDSIClientXForm& f) {
                           return f.PrePaidVoidReload(kDsiGift, "", 10, "INV1", "OP5", "R78", "A56");
                       },
                       "VoidReload", "R78", dsi_prepaid("10.00", {"AuthCode=A56"})},
        DsiRequestCase{"VoidSaleOfARedemption",
                       [](reg::TDSIClientXForm& f) {
                           // A redemption booked as -12.5 can be passed as it is; the void sends
                           // 12.50.
                           return f.PrePaidVoidSale(kDsiGift, "", -12.5, "INV1", "OP5", "R79", "A57");
                       },
                       "VoidSale", "R79", dsi_prepaid("12.50", {"AuthCode=A57"})}));

TEST_F(DsiRequestsTest, PrepaidWithDefaultPortAndShortLane) {
    // Replaces the fixture's full settings before the form is made. There is no prepaid section
    // now, so the port has to come from its default.
    write_terminal_xml(
        dsi_terminal_xml(" active=\"true\"", "<credit><merchant_id>C2</merchant_id></credit>"));
    // One digit is padded with two zeros, so terminal 7 gives LaneID 007.
    set_terminal(7);
    const auto form = fresh_form();
    form->PrePaidIssue(kDsiGift, "1225", 1, "9", "3");
    const Leaves got = dsi_request_leaves(*control, 0);
    EXPECT_EQ(got, (Leaves{"MerchantID=C2", "Memo=Orvanta Tallyhall Version 510", "OperatorID=3",
                           "TranType=PrePaid", "TranCode=Issue", "InvoiceNo=9", "RefNo=9", "LaneID=007",
                           "Account/AcctNo=6050110000000001", "Account/ExpDate=", "Amount/Purchase=1.00",
                           "IpPort=9100"}))
        << dsi_print(got);

    // An empty reply is not XML either, and prepaid raises for it as credit does.
    control->replies.push_back(QString());
    EXPECT_THROW(form->PrePaidBalance(kDsiGift, "", 0, "9", "3"), platform::FormatError);
    // A failure of the control also passes through the prepaid voids and is not turned into an
    // empty reply.
    control->failure = "host down";
    EXPECT_THROW(form->PrePaidVoidSale(kDsiGift, "", 1, "9", "3", "R", "A"), platform::Error);
}

// ---- Loyalty ----

class DsiLoyaltyTest : public DsiRequestsTest, public ::testing::WithParamInterface<DsiRequestCase> {};

TEST_P(DsiLoyaltyTest, BuildsTheRequestInItsOrder) {
    const auto form = fresh_form();
    const DsiRequestCase& c = GetParam();
    const XMLSnippet reply = c.send(*form);
    EXPECT_EQ(form->GetCmdStatus(reply), "Approved");
    ASSERT_EQ(control->calls.size(), 1u);
    EXPECT_EQ(control->calls[0].name, "ProcessTransaction");
    // Loyalty uses the credit merchant too, with a TranType of its own.
    const Leaves expected = dsi_header("CREDIT01", "Loyalty", c.tranCode, c.refNo, c.rest);
    const Leaves got = dsi_request_leaves(*control, 0);
    EXPECT_EQ(got, expected) << "got:" << dsi_print(got);
}

Leaves dsi_loyalty(const char* purchase, const char* points) {
    // Loyalty follows the gift-card layout up to IpPort and then adds Duplicate, Format and one
    // Items block. Units, Price, PromoID and Desc are constant in these operations; only Purchase
    // and Points vary.
    return {"Account/AcctNo=7000222233334444",
            "Account/ExpDate=",
            std::string("Amount/Purchase=") + purchase,
            "IpPort=9200",
            "Duplicate=Override",
            "Format=1",
            std::string("Items/Points=") + points,
            "Items/Units=0",
            "Items/Price=0.00",
            "Items/PromoID=1",
            "Items/Desc="};
}

const std::string kDsiLoyaltyCard = "7000222233334444";

INSTANTIATE_TEST_SUITE_P(
    Operations, DsiLoyaltyTest,
    ::testing::Values(DsiRequestCase{"BalanceSendsZeroWhateverTheAmount",
                                     [](reg::TDSIClientXForm& f) {
                                         // Neither the amount 99 nor the date 1225 may appear in
                                         // the request: a balance sends 0.00 and 0 points.
                                         return f.LoyaltyBalance(kDsiLoyaltyCard, "1225", 99, "INV1", "OP5");
                                     },
                                     "Balance", "INV1", dsi_loyalty("0.00", "0")},
                      DsiRequestCase{"Subtract250",
                                     [](reg::TDSIClientXForm& f) {
                                         return f.LoyaltySubtract(kDsiLoyaltyCard, "1225", 250, "INV1",
                                                                  "OP5");
                                     },
                                     "Subtract", "INV1", dsi_loyalty("250.00", "250")},
                      DsiRequestCase{"SubtractMinus12Point5",
                                     [](reg::TDSIClientXForm& f) {
                                         // The same argument is written in two ways: Purchase gets
                                         // the absolute amount with two decimals, 12.50, while
                                         // Points keeps the sign and the shortest form, -12.5.
                                         return f.LoyaltySubtract(kDsiLoyaltyCard, "", -12.5, "INV1", "OP5");
                                     },
                                     "Subtract", "INV1", dsi_loyalty("12.50", "-12.5")},
                      // Fifteen significant digits: the binary error of 0.1 + 0.2 does not show.
                      DsiRequestCase{"SubtractAFractionOfPoints",
                                     [](reg::TDSIClientXForm& f) {
                                         return f.LoyaltySubtract(kDsiLoyaltyCard, "", 0.1 + 0.2, "INV1",
                                                                  "OP5");
                                     },
                                     "Subtract", "INV1", dsi_loyalty("0.30", "0.3")},
                      DsiRequestCase{"SubtractManyPoints",
                                     [](reg::TDSIClientXForm& f) {
                                         // Seven digits have to stay written out in Points; a
                                         // default stream precision of six digits would turn them
                                         // into 1.23457e+06.
                                         return f.LoyaltySubtract(kDsiLoyaltyCard, "", 1234567, "INV1",
                                                                  "OP5");
                                     },
                                     "Subtract", "INV1", dsi_loyalty("1234567.00", "1234567")}));

TEST_F(DsiRequestsTest, LoyaltyItemsTakeTheirValuesAsGiven) {
    const auto form = fresh_form();
    XMLSnippet request;
    form->InitTransaction(request, "M", "1", "Loyalty", "Subtract", "2");
    // Called directly after the header, without an account, so the values can differ from the
    // constants the operations send. The arguments are points, units, price, promotion number and
    // description.
    form->AddLoyaltyItems(request, 2.5, 3, 4.5, 17, "Coffee");
    const Leaves got = dsi_leaves(request);
    // The first eight leaves are the header, which other tests cover, so the comparison starts
    // after them. Points keeps its short form 2.5, while Price always gets two decimals.
    EXPECT_EQ(Leaves(got.begin() + 8, got.end()),
              (Leaves{"Format=1", "Items/Points=2.5", "Items/Units=3", "Items/Price=4.50", "Items/PromoID=17",
                      "Items/Desc=Coffee"}))
        << dsi_print(got);
}

} // namespace
