// The Ingenico RBA pinpad form over a stand-in control: the Init and transaction requests, the
// reply read into a response record, and the empty answer of every failure.
#include <gtest/gtest.h>

#include <QDomElement>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ingenico_rba_fake.h"
#include "platform/core/error.h"
#include "platform/native/controls.h"
#include "register/cards/xml_snippet.h"
#include "register/tender/ingenico_rba_form.h"

namespace {

using reg::DSIClientX::XMLSnippet;
using RbaLeaves = std::vector<std::string>;

// "Path/Name=text" for every element without child elements below the root, in document order.
void rba_collect(const QDomElement& element, const std::string& prefix, RbaLeaves& out) {
    for (QDomElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        const std::string path = prefix + child.tagName().toStdString();
        if (child.firstChildElement().isNull())
            out.push_back(path + "=" + child.text().toStdString());
        else
            rba_collect(child, path + "/", out);
    }
}

XMLSnippet rba_snippet(const QString& text) {
    XMLSnippet snippet;
    snippet.SetXML(text);
    return snippet;
}

class RbaFormTest : public ::testing::Test {
protected:
    // The root's name and leaves of the request of call `index`.
    std::pair<std::string, RbaLeaves> request(std::size_t index) const {
        const XMLSnippet sent = rba_snippet(control->calls.at(index).request);
        RbaLeaves leaves;
        rba_collect(sent.GetRootNode(), "", leaves);
        return {sent.GetRootNode().tagName().toStdString(), leaves};
    }

    std::shared_ptr<tendertest::RbaFakeControl> control = std::make_shared<tendertest::RbaFakeControl>();
    platform::native::ScopedControl guard{reg::kIngenicoRbaControl, control};
};

TEST(RbaFormShipped, ConstructionFailsWithoutTheControl) {
    try {
        reg::TDSIIngenicoRbaxForm form;
        FAIL() << "the form was made without its control";
    } catch (const platform::Error& e) {
        EXPECT_STREQ(e.what(), "Ingenico RBA control not installed");
    }
}

TEST_F(RbaFormTest, InitAsTheStartUpSendsIt) {
    reg::TDSIIngenicoRbaxForm form;
    EXPECT_EQ(form.ComPort, 0);
    EXPECT_EQ(form.IdlePrompt, "Thank You");
    EXPECT_EQ(form.TranType1 + form.TranType2 + form.TranType3 + form.TranType4, "");
    form.ComPort = 3;
    form.TranType1 = "Credit";
    form.TranType2 = "Debit";
    control->replies.push_back(QStringLiteral("<ResponseStream><CmdStatus>Success</CmdStatus>"
                                              "<TextResponse>Init done</TextResponse></ResponseStream>"));
    const XMLSnippet reply = form.SendInit();
    EXPECT_EQ(form.GetTextResponse(reply), "Init done");
    ASSERT_EQ(control->calls.size(), 1u);
    EXPECT_EQ(control->calls[0].flag, 0);
    const auto [root, leaves] = request(0);
    EXPECT_EQ(root, "RequestStream");
    EXPECT_EQ(leaves, (RbaLeaves{"ComPort=3", "Command=Init", "IdlePrompt=Thank You", "TranType1=Credit",
                                 "TranType2=Debit", "TranType3=", "TranType4="}));
}

struct RbaTransactionCase {
    const char* name;
    bool debit;
    double amount;
    const char* purchase;
    const char* tranCode;
};
void PrintTo(const RbaTransactionCase& c, std::ostream* os) {
    *os << c.name;
}

class RbaTransactionTest : public RbaFormTest, public ::testing::WithParamInterface<RbaTransactionCase> {};

TEST_P(RbaTransactionTest, SendsTheAbsoluteAmountAndChoosesSaleOrReturn) {
    const RbaTransactionCase& c = GetParam();
    reg::TDSIIngenicoRbaxForm form;
    form.ComPort = 5;
    const XMLSnippet reply = c.debit ? form.DebitTransaction(c.amount) : form.CreditTransaction(c.amount);
    EXPECT_EQ(form.GetCmdStatus(reply), "Success");
    ASSERT_EQ(control->calls.size(), 1u);
    EXPECT_EQ(control->calls[0].flag, 0);
    const auto [root, leaves] = request(0);
    EXPECT_EQ(root, "RequestStream");
    EXPECT_EQ(leaves,
              (RbaLeaves{"ComPort=5", "Command=DoTransaction", std::string("Amount/Purchase=") + c.purchase,
                         std::string("TranType=") + (c.debit ? "Debit" : "Credit"),
                         std::string("TranCode=") + c.tranCode}));
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, RbaTransactionTest,
    ::testing::Values(RbaTransactionCase{"CreditZeroIsASale", false, 0, "0.00", "Sale"},
                      RbaTransactionCase{"CreditSale", false, 25, "25.00", "Sale"},
                      RbaTransactionCase{"CreditReturn", false, -12.5, "12.50", "Return"},
                      RbaTransactionCase{"DebitZeroIsASale", true, 0, "0.00", "Sale"},
                      RbaTransactionCase{"DebitSaleRounded", true, 1234.567, "1234.57", "Sale"},
                      RbaTransactionCase{"DebitReturn", true, -12.5, "12.50", "Return"},
                      RbaTransactionCase{"DebitTinyReturn", true, -0.001, "0.00", "Return"}));

struct RbaReplyCase {
    const char* name;
    const char* reply;
    reg::TResponseRecord expected;
    bool error;
};
void PrintTo(const RbaReplyCase& c, std::ostream* os) {
    *os << c.name;
}

reg::TResponseRecord rba_record(const char* status, const char* returnCode, const char* text,
                                const char* track2, const char* tranType, const char* pinBlock,
                                const char* dervdKey) {
    reg::TResponseRecord record;
    record.CmdStatus = status;
    record.ReturnCode = returnCode;
    record.TextResponse = text;
    record.Track2 = track2;
    record.TranType = tranType;
    record.PINBlock = pinBlock;
    record.DervdKey = dervdKey;
    return record;
}

class RbaReplyTest : public RbaFormTest, public ::testing::WithParamInterface<RbaReplyCase> {};

TEST_P(RbaReplyTest, ReadsTheRootsDirectChildren) {
    const RbaReplyCase& c = GetParam();
    reg::TDSIIngenicoRbaxForm form;
    control->replies.push_back(QString::fromUtf8(c.reply));
    const XMLSnippet reply = form.DebitTransaction(10);
    const QString before = reply.GetXML();
    reg::TResponseRecord record = rba_record("old", "old", "old", "old", "old", "old", "old");
    form.ReadResponse(record, reply);
    const reg::TResponseRecord& e = c.expected;
    EXPECT_EQ(record.CmdStatus, e.CmdStatus);
    EXPECT_EQ(record.ReturnCode, e.ReturnCode);
    EXPECT_EQ(record.TextResponse, e.TextResponse);
    EXPECT_EQ(record.Track2, e.Track2);
    EXPECT_EQ(record.TranType, e.TranType);
    EXPECT_EQ(record.PINBlock, e.PINBlock);
    EXPECT_EQ(record.DervdKey, e.DervdKey);
    EXPECT_EQ(record.IsError(), c.error);
    EXPECT_EQ(reply.GetXML(), before) << "reading adds nothing to the reply";
}

INSTANTIATE_TEST_SUITE_P(
    Replies, RbaReplyTest,
    ::testing::Values(
        RbaReplyCase{"Debit",
                     "<ResponseStream><CmdStatus>Success</CmdStatus><ReturnCode>000000</ReturnCode>"
                     "<TextResponse>OK</TextResponse><Track2>6000111122223333=2512</Track2>"
                     "<TranType>Debit</TranType><PINBlock>A1B2C3D4E5F60718</PINBlock>"
                     "<DervdKey>FFFF9876543210E00001</DervdKey><Other>x</Other></ResponseStream>",
                     rba_record("Success", "000000", "OK", "6000111122223333=2512", "Debit",
                                "A1B2C3D4E5F60718", "FFFF9876543210E00001"),
                     false},
        RbaReplyCase{"CreditWithoutPin",
                     "<ResponseStream><CmdStatus>Success</CmdStatus><Track2>4000=2512</Track2>"
                     "<TranType>Credit</TranType></ResponseStream>",
                     rba_record("Success", "", "", "4000=2512", "Credit", "", ""), false},
        RbaReplyCase{"AnotherRootName",
                     "<RStream><CmdStatus>Error</CmdStatus><ReturnCode>001007</ReturnCode>"
                     "<TextResponse>Timeout</TextResponse></RStream>",
                     rba_record("Error", "001007", "Timeout", "", "", "", ""), true},
        RbaReplyCase{"DeeperElementsAreNotRead",
                     "<RStream><CmdResponse><CmdStatus>Comm Error</CmdStatus></CmdResponse>"
                     "<TranType>Credit</TranType></RStream>",
                     rba_record("", "", "", "", "Credit", "", ""), false}));

struct RbaFailureCase {
    const char* name;
    const char* reply;   // the control's answer, or
    const char* failure; // what it raises
    std::function<XMLSnippet(reg::TDSIIngenicoRbaxForm&)> send;
};
void PrintTo(const RbaFailureCase& c, std::ostream* os) {
    *os << c.name;
}

class RbaFailureTest : public RbaFormTest, public ::testing::WithParamInterface<RbaFailureCase> {};

TEST_P(RbaFailureTest, GivesAnEmptyDocument) {
    const RbaFailureCase& c = GetParam();
    reg::TDSIIngenicoRbaxForm form;
    if (c.failure)
        control->failure = c.failure;
    else
        control->replies.push_back(QString::fromUtf8(c.reply));
    XMLSnippet reply = c.send(form);
    EXPECT_EQ(control->calls.size(), 1u);
    EXPECT_EQ(reply.GetRootNode().tagName(), QStringLiteral("XMLSnippet"));
    EXPECT_TRUE(reply.GetRootNode().firstChild().isNull()) << reply.GetXML().toStdString();
    reg::TResponseRecord record = rba_record("old", "old", "old", "old", "old", "old", "old");
    form.ReadResponse(record, reply);
    EXPECT_EQ(record.CmdStatus + record.ReturnCode + record.TextResponse + record.Track2 + record.TranType +
                  record.PINBlock + record.DervdKey,
              "");
    EXPECT_FALSE(record.IsError());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, RbaFailureTest,
    ::testing::Values(RbaFailureCase{"ControlRaisesOnCredit", nullptr, "pinpad not answering",
                                     [](reg::TDSIIngenicoRbaxForm& f) { return f.CreditTransaction(5); }},
                      RbaFailureCase{"ControlRaisesOnInit", nullptr, "port busy",
                                     [](reg::TDSIIngenicoRbaxForm& f) { return f.SendInit(); }},
                      RbaFailureCase{"ReplyIsNotXml", "<ResponseStream><CmdStatus>Error", nullptr,
                                     [](reg::TDSIIngenicoRbaxForm& f) { return f.DebitTransaction(-5); }},
                      RbaFailureCase{"ReplyIsEmpty", "", nullptr,
                                     [](reg::TDSIIngenicoRbaxForm& f) { return f.DebitTransaction(5); }}));

} // namespace
