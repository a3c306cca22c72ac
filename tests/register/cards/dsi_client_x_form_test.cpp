// The DSIClientX payment form over a fake control: Terminal.xml settings, the request builders,
// the reply checks and accessors, the PIN debit requests, the sequence-number file and the
// form's log lines. Terminal.xml lies in the register's working directory of the fixture.
#include "register/cards/dsi_client_x_form.h"

#include <gtest/gtest.h>

#include <QDomElement>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "dsi_form_fixture.h"
#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/native/controls.h"
#include "register/core/diagnostic_log.h"
#include "register_fixture.h"
#include "temp_dir.h"

namespace {

// A reply with a CmdResponse of these children (empty values left out) and more XML after it.
XMLSnippet dsi_reply(const std::string& status, const std::string& returnCode, const std::string& text,
                     const std::string& more = {}, const std::string& bank = {},
                     const std::string& iso = {}) {
    // Values are pasted into the markup without escaping, so a caller must not pass text holding
    // an ampersand or a less-than sign; the reply would then no longer parse as the intended XML.
    std::string xml = "<RStream><CmdResponse>";
    auto add = [&xml](const char* name, const std::string& value) {
        // An empty value drops the whole element instead of writing an empty one. A case with
        // status "" therefore tests a reply that has no CmdStatus at all.
        if (!value.empty()) xml += std::string("<") + name + ">" + value + "</" + name + ">";
    };
    add("ResponseOrigin", "Processor");
    add("DSIXReturnCode", returnCode);
    add("CmdStatus", status);
    add("TextResponse", text);
    add("BankRespCode", bank);
    add("ISORespCode", iso);
    // The extra XML lands beside CmdResponse, not inside it, so callers pass complete elements
    // such as TranResponse or PrintData.
    xml += "</CmdResponse>" + more + "</RStream>";
    return dsi_snippet(QString::fromStdString(xml));
}

// The class and message of what the check raised: "" when it returned.
std::string dsi_outcome(const std::function<void()>& check) {
    using namespace reg::DSIClientX;
    // The first matching handler wins, so platform::Error has to stay last: placed earlier it
    // would take every class derived from it and the prefix would lose the distinction the tests
    // compare. An exception of an unrelated type is not caught here and fails the test by itself.
    try {
        check();
        return "";
    } catch (const EDeclined& e) {
        return std::string("EDeclined: ") + e.what();
    } catch (const EEncryptionError& e) {
        return std::string("EEncryptionError: ") + e.what();
    } catch (const ENoConnection& e) {
        return std::string("ENoConnection: ") + e.what();
    } catch (const EUnknownMpxError& e) {
        return std::string("EUnknownMpxError: ") + e.what();
    } catch (const EBankRespCode898& e) {
        return std::string("EBankRespCode898: ") + e.what();
    } catch (const EISORespCode63& e) {
        return std::string("EISORespCode63: ") + e.what();
    } catch (const EReferralResponse& e) {
        return std::string("EReferralResponse: ") + e.what();
    } catch (const platform::Error& e) {
        return std::string("Error: ") + e.what();
    }
}

// ---- The control and the settings ----

TEST(DsiFormShipped, ConstructionFailsWithoutTheControl) {
    // The directory is declared before the fixture that uses it; destruction runs in reverse, so
    // the folder outlives the fixture.
    testsupport::TempDir dir;
    testsupport::RegisterFixture fx(dir.path());
    // No ScopedControl is registered in this test, so the constructor has to throw. FAIL() is
    // reached only if it returns, and the message is compared because the type alone would also
    // fit other failures.
    try {
        reg::TDSIClientXForm form(fx.context, fx.term);
        FAIL() << "the form was made without its control";
    } catch (const platform::Error& e) {
        EXPECT_STREQ(e.what(), "DSIClientX control not installed");
    }
}

// Both files have to exist before make_form(), since the constructor is what reads them. The
// values differ from the defaults (9200 against 9100, port 3 against 1), so a default cannot pass
// for a value that was read.
TEST_F(DsiFormTest, ReadsTheMercurySettingsAndConfiguresTheHosts) {
    write_terminal_xml(dsi_terminal_xml(" active=\"true\"", kDsiFullSettings));
    testsupport::write_text_file(sequence_file(), "0020020020\r\n");
    const auto form = make_form();

    EXPECT_EQ(form->Settings.Hosts, (std::vector<std::string>{"alpha", "beta", "gamma"}));
    EXPECT_EQ(form->Settings.PrepaidHosts, (std::vector<std::string>{"p1", "p2"}));
    EXPECT_EQ(form->Settings.PrepaidIpPort, "9200");
    EXPECT_EQ(form->Settings.Credit.MerchantId, "CREDIT01");
    // The form's own MerchantId is the credit one. The debit merchant stays apart in
    // Settings.CadDebit, and only the Canadian debit requests are expected to carry that one.
    EXPECT_EQ(form->MerchantId, "CREDIT01");
    EXPECT_EQ(form->Settings.CadDebit.MerchantId, "DEBIT01");
    EXPECT_EQ(form->Settings.CadDebit.PinPadType, "iPP320");
    EXPECT_EQ(form->Settings.CadDebit.ComPortNum, 3);
    EXPECT_EQ(form->Settings.CadDebit.SequenceNo, "0020020020");
    EXPECT_NE(form->SettingsDocument, nullptr);
    // One call in all: the credit hosts go to the control joined by semicolons, while the prepaid
    // hosts p1 and p2 are kept in the settings and not announced this way. ASSERT stops here if
    // the list is empty, because the lines below index it.
    ASSERT_EQ(control->calls.size(), 1u);
    EXPECT_EQ(control->calls[0].name, "ServerIPConfig");
    EXPECT_EQ(control->calls[0].text, QStringLiteral("alpha;beta;gamma"));
    EXPECT_EQ(control->calls[0].option, 0);
}

TEST_F(DsiFormTest, WithoutADirectoryTheFilesLieInTheCurrentDirectory) {
    write_terminal_xml(dsi_terminal_xml(" active=\"true\"", kDsiFullSettings));
    testsupport::write_text_file(sequence_file(), "0060060060\r\n");
    // The current directory belongs to the whole process, so it is remembered here and put back
    // before the checks; other tests would otherwise resolve relative paths against this fixture's
    // folder.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(fx.term);
    std::string hosts;
    std::string sequence;
    {
        // Loading and saving both happen while the directory is switched, so the one-argument
        // constructor is tested for Terminal.xml, for reading the sequence file and for writing
        // it. The results are copied out because the form ends with this block.
        reg::TDSIClientXForm form(context);
        hosts = form.Settings.Hosts.empty() ? "" : form.Settings.Hosts.front();
        sequence = form.Settings.CadDebit.SequenceNo;
        form.SaveSettings("0070070070");
    }
    std::filesystem::current_path(before);
    EXPECT_EQ(hosts, "alpha");
    EXPECT_EQ(sequence, "0060060060");
    EXPECT_EQ(testsupport::read_whole_file(sequence_file()), "0070070070\r\n");
}

TEST_F(DsiFormTest, MissingElementsTakeTheirDefaults) {
    // The processor is active but holds only an empty host list. The control is still configured,
    // with an empty string, and everything else falls back to its default.
    write_terminal_xml(dsi_terminal_xml(" active=\"1\"", "<hosts/>"));
    const auto form = make_form();
    ASSERT_EQ(control->calls.size(), 1u);
    EXPECT_EQ(control->calls[0].text, QString());
    EXPECT_TRUE(form->Settings.Hosts.empty());
    EXPECT_TRUE(form->Settings.PrepaidHosts.empty());
    EXPECT_EQ(form->Settings.PrepaidIpPort, "9100");
    EXPECT_EQ(form->MerchantId, "");
    // These defaults belong to a processor that was read: port 1 and number 0010010010. A
    // processor that was skipped leaves 0 and an empty string instead, which is how the tests tell
    // the two states apart.
    EXPECT_EQ(form->Settings.CadDebit.ComPortNum, 1);
    EXPECT_EQ(form->Settings.CadDebit.SequenceNo, "0010010010");
}

// An attribute text for the processor element, with its leading blank, and whether the settings
// are expected to be loaded with it.
struct DsiActiveCase {
    const char* attributes;
    bool read;
};
// GoogleTest finds this function through the type's namespace and uses it to show the parameter;
// without it the struct would be printed as raw bytes.
void PrintTo(const DsiActiveCase& c, std::ostream* os) {
    *os << (c.attributes[0] ? c.attributes : "no attribute");
}

class DsiActiveTest : public DsiFormTest, public ::testing::WithParamInterface<DsiActiveCase> {};

// Every case uses the same full settings, so the attribute alone decides the outcome. The skipped
// branch also checks that the control was not called, which means an inactive processor does not
// configure any hosts.
TEST_P(DsiActiveTest, OnlyAnActiveProcessorIsRead) {
    write_terminal_xml(dsi_terminal_xml(GetParam().attributes, kDsiFullSettings));
    const auto form = make_form();
    if (GetParam().read) {
        EXPECT_EQ(control->calls.size(), 1u);
        EXPECT_EQ(form->Settings.Hosts.size(), 3u);
        EXPECT_EQ(form->Settings.PrepaidHosts.size(), 2u);
        EXPECT_EQ(form->MerchantId, "CREDIT01");
    } else {
        EXPECT_TRUE(control->calls.empty());
        EXPECT_TRUE(form->Settings.Hosts.empty());
        EXPECT_TRUE(form->Settings.PrepaidHosts.empty());
        EXPECT_EQ(form->MerchantId, "");
        // Zero and the empty string show that the debit section was not reached at all; had it
        // been read, this file would have given port 3.
        EXPECT_EQ(form->Settings.CadDebit.ComPortNum, 0);
        EXPECT_EQ(form->Settings.CadDebit.SequenceNo, "");
    }
}

// The word true counts in either case and so does 1. Anything else, including "yes" and a missing
// attribute, leaves the processor unread, so activation has to be explicit.
INSTANTIATE_TEST_SUITE_P(
    Values, DsiActiveTest,
    ::testing::Values(DsiActiveCase{" active=\"TRUE\"", true}, DsiActiveCase{" active=\"true\"", true},
                      DsiActiveCase{" active=\"1\"", true}, DsiActiveCase{" active=\"yes\"", false},
                      DsiActiveCase{" active=\"0\"", false}, DsiActiveCase{" active=\"false\"", false},
                      DsiActiveCase{"", false}));

// The element placed inside cad_debit, or "" for none, and the port expected from it.
struct DsiComPortCase {
    const char* element;
    std::int32_t port;
};
void PrintTo(const DsiComPortCase& c, std::ostream* os) {
    *os << (c.element[0] ? c.element : "no element");
}

class DsiComPortTest : public DsiFormTest, public ::testing::WithParamInterface<DsiComPortCase> {};

TEST_P(DsiComPortTest, ComPortNumberIsADecimalNumberOrOne) {
    write_terminal_xml(dsi_terminal_xml(" active=\"true\"",
                                        std::string("<cad_debit>") + GetParam().element + "</cad_debit>"));
    // The form is a temporary that lives to the end of this full expression, long enough for its
    // port to be read.
    EXPECT_EQ(make_form()->Settings.CadDebit.ComPortNum, GetParam().port);
}

// The whole text has to be a number. "3 " with one trailing blank gives 1 rather than 3, and so do
// "COM3", an empty element and a missing one; none of them raises.
INSTANTIATE_TEST_SUITE_P(Values, DsiComPortTest,
                         ::testing::Values(DsiComPortCase{"<com_port_num>3</com_port_num>", 3},
                                           DsiComPortCase{"<com_port_num>COM3</com_port_num>", 1},
                                           DsiComPortCase{"<com_port_num>3 </com_port_num>", 1},
                                           DsiComPortCase{"<com_port_num></com_port_num>", 1},
                                           DsiComPortCase{"", 1}));

TEST_F(DsiFormTest, AHostReplyThatIsNotXmlEndsLoadingThere) {
    write_terminal_xml(dsi_terminal_xml(" active=\"true\"", kDsiFullSettings));
    // Queued before the form is made, this text becomes the answer to the ServerIPConfig call that
    // the constructor sends.
    control->replies.push_back(QStringLiteral("refused"));
    const auto form = make_form();
    // The result shows the order of loading: the hosts are read before the control is called,
    // while the prepaid hosts, the merchant and the debit section come after it and stay empty.
    // The constructor still returns normally.
    EXPECT_EQ(form->Settings.Hosts.size(), 3u);
    EXPECT_TRUE(form->Settings.PrepaidHosts.empty());
    EXPECT_EQ(form->MerchantId, "");
    EXPECT_EQ(form->Settings.CadDebit.ComPortNum, 0);
}

TEST_F(DsiFormTest, AMalformedTerminalXmlLeavesAUsableFormWithEmptySettings) {
    // The elements are never closed, so parsing fails. The failure must not leave the constructor,
    // and no host configuration may be sent.
    write_terminal_xml("<terminal><payment_processors>");
    const auto form = make_form();
    EXPECT_TRUE(control->calls.empty());
    EXPECT_EQ(form->SettingsDocument, nullptr);
    EXPECT_EQ(form->Settings.CadDebit.ComPortNum, 0);
    // The memo does not depend on the settings, so a form without them can still build request
    // headers.
    EXPECT_EQ(form->GetMemo(), "Orvanta Tallyhall Version 510");
}

TEST_F(DsiFormTest, WithoutTerminalXmlTheFormLogsAndKeepsEmptySettings) {
    {
        // The form lives in an inner block because its destructor writes the three log lines
        // checked below; read any earlier, the log would not hold them yet.
        const auto form = make_form();
        EXPECT_TRUE(fx.ui.calls().empty()) << "nothing is shown";
        EXPECT_TRUE(control->calls.empty());
        EXPECT_EQ(form->SettingsDocument, nullptr);
        EXPECT_TRUE(form->Settings.Hosts.empty());
        EXPECT_EQ(form->Settings.PrepaidIpPort, "");
        EXPECT_EQ(form->Settings.CadDebit.ComPortNum, 0);
        EXPECT_EQ(form->Settings.CadDebit.SequenceNo, "");
        EXPECT_TRUE(logged("Terminal.xml not found: " + platform::fs::resolve(fx.term + "/Terminal.xml")));
    }
    const std::vector<std::string> lines = log_lines();
    // The checks below count back three lines from the end, so a shorter log has to stop the test
    // here, before an index falls below zero.
    ASSERT_GE(lines.size(), 3u);
    // Only the end of a line is compared, since each line begins with a time stamp. The size test
    // comes first because the subtraction is unsigned and would wrap around for a line shorter
    // than the text.
    const auto ends_with = [](const std::string& line, const std::string& text) {
        return line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0;
    };
    // The order matters as well as the texts: the settings are released, then set to null, and the
    // success line comes last.
    EXPECT_TRUE(ends_with(lines[lines.size() - 3], "XMLSettings released")) << lines[lines.size() - 3];
    EXPECT_TRUE(ends_with(lines[lines.size() - 2], "XMLSettings set NULL")) << lines[lines.size() - 2];
    EXPECT_TRUE(ends_with(lines.back(), "DSI destruct success")) << lines.back();
}

// ---- Requests ----

TEST_F(DsiFormTest, TheHeaderComesInItsOrderWithTheMemoAndTheLane) {
    // Terminal 12 must show up as LaneID 012, padded with zeros to three digits.
    set_terminal(12);
    const auto form = make_form();
    XMLSnippet request;
    // InitTransaction writes the eight header elements, and the one invoice number fills both
    // InvoiceNo and RefNo. AddTrack2Account then appends Account and Amount, so the order of the
    // calls is the order in the document.
    form->InitTransaction(request, "M77", "5", "Credit", "Sale", "INV42");
    form->AddTrack2Account(request, "4000000000000002=2512", 10);
    const QDomElement root = request.GetRootNode();
    EXPECT_EQ(root.tagName(), QStringLiteral("TStream"));
    EXPECT_EQ(dsi_children(root), std::vector<std::string>{"Transaction"});
    const QDomElement transaction = root.firstChildElement(QStringLiteral("Transaction"));
    EXPECT_EQ(dsi_children(transaction),
              (std::vector<std::string>{"MerchantID", "Memo", "OperatorID", "TranType", "TranCode",
                                        "InvoiceNo", "RefNo", "LaneID", "Account", "Amount"}));
    // QDomElement::text() gathers the text of all descendants, so Account and Amount can be read
    // here without naming their child elements.
    const auto text = [&transaction](const char* name) {
        return transaction.firstChildElement(QString::fromLatin1(name)).text().toStdString();
    };
    EXPECT_EQ(text("MerchantID"), "M77");
    EXPECT_EQ(text("Memo"), "Orvanta Tallyhall Version 510");
    EXPECT_EQ(text("OperatorID"), "5");
    EXPECT_EQ(text("TranType"), "Credit");
    EXPECT_EQ(text("TranCode"), "Sale");
    EXPECT_EQ(text("InvoiceNo"), "INV42");
    EXPECT_EQ(text("RefNo"), "INV42");
    EXPECT_EQ(text("LaneID"), "012");
    EXPECT_EQ(text("Account"), "4000000000000002=2512");
    EXPECT_EQ(text("Amount"), "10.00");

    // Writing an element again replaces it in place.
    form->AddTrack2Account(request, "5000=2601", -3);
    // The count stays at ten, so the second call added no duplicate Account or Amount. The element
    // handle refers to the live document and shows the change without being fetched again; -3 is
    // sent as 3.00.
    EXPECT_EQ(dsi_children(transaction).size(), 10u);
    EXPECT_EQ(text("Account"), "5000=2601");
    EXPECT_EQ(text("Amount"), "3.00");
}

TEST_F(DsiFormTest, ALongTerminalNumberIsKeptWhole) {
    set_terminal(1234);
    const auto form = make_form();
    XMLSnippet request;
    form->InitTransaction(request, "M", "1", "Credit", "Sale", "1");
    // Three digits is a minimum width, not a limit: 1234 must not be cut to its first or last
    // three digits, because that could name another lane.
    EXPECT_EQ(request.GetRootNode().firstChildElement().firstChildElement(QStringLiteral("LaneID")).text(),
              QStringLiteral("1234"));
}

// An amount as the caller passes it and the Purchase text it must become.
struct DsiPurchaseCase {
    double amount;
    const char* purchase;
};
void PrintTo(const DsiPurchaseCase& c, std::ostream* os) {
    *os << c.amount;
}

class DsiPurchaseTest : public DsiFormTest, public ::testing::WithParamInterface<DsiPurchaseCase> {};

TEST_P(DsiPurchaseTest, AKeyedCardSendsTheAbsoluteAmountWithTwoDecimals) {
    const auto form = make_form();
    XMLSnippet request;
    form->InitTransaction(request, "M", "1", "Credit", "Sale", "1");
    // A keyed card puts AcctNo and ExpDate under Account, where a swiped one has Track2. The
    // expiry date is passed through as given here.
    form->AddManualAccount(request, "4000000000000002", "1225", GetParam().amount);
    const QDomElement transaction = request.GetRootNode().firstChildElement(QStringLiteral("Transaction"));
    const QDomElement account = transaction.firstChildElement(QStringLiteral("Account"));
    EXPECT_EQ(dsi_children(account), (std::vector<std::string>{"AcctNo", "ExpDate"}));
    EXPECT_EQ(account.firstChildElement(QStringLiteral("AcctNo")).text(), QStringLiteral("4000000000000002"));
    EXPECT_EQ(account.firstChildElement(QStringLiteral("ExpDate")).text(), QStringLiteral("1225"));
    const QDomElement amount = transaction.firstChildElement(QStringLiteral("Amount"));
    EXPECT_EQ(dsi_children(amount), std::vector<std::string>{"Purchase"});
    // Amount has Purchase as its only child, so the text of the whole element is the purchase
    // text.
    EXPECT_EQ(amount.text().toStdString(), GetParam().purchase);
}

INSTANTIATE_TEST_SUITE_P(Amounts, DsiPurchaseTest,
                         ::testing::Values(DsiPurchaseCase{-0.5, "0.50"},
                                           DsiPurchaseCase{1234567.891, "1234567.89"},
                                           DsiPurchaseCase{0, "0.00"}, DsiPurchaseCase{-0.001, "0.00"},
                                           DsiPurchaseCase{12.345, "12.35"}));

TEST_F(DsiFormTest, ProcessTransactionHandsTheWholeTextOverAndLoadsTheReply) {
    const auto form = make_form();
    XMLSnippet request;
    form->InitTransaction(request, "M", "1", "Credit", "Sale", "1");
    control->replies.push_back(QStringLiteral("<RStream><CmdResponse><CmdStatus>Declined</CmdStatus>"
                                              "</CmdResponse></RStream>"));
    // The empty last two arguments and the option 0 are what the form's own transactions also
    // send. The reply comes back as a parsed snippet even though it says Declined; judging it is
    // left to the Check methods.
    const XMLSnippet reply = form->ProcessTransaction(request.GetXML(), 0, QString(), QString());
    EXPECT_EQ(form->GetCmdStatus(reply), "Declined");
    ASSERT_EQ(control->calls.size(), 1u);
    EXPECT_EQ(control->calls[0].name, "ProcessTransaction");
    // The control has to get the text unchanged, including the XML declaration with its UTF-16
    // encoding.
    EXPECT_EQ(control->calls[0].text, request.GetXML());
    EXPECT_TRUE(control->calls[0].text.contains(QStringLiteral("encoding=\"UTF-16\"")));
    EXPECT_EQ(control->calls[0].option, 0);

    // A reply that does not parse reaches the caller as a FormatError. The Canadian debit path
    // differs: there the caller gets an empty reply.
    control->replies.push_back(QStringLiteral("not xml"));
    EXPECT_THROW(form->ProcessTransaction(request.GetXML(), 0, QString(), QString()), platform::FormatError);
}

// ---- Judging a reply ----

struct DsiCmdCase {
    // One reply and the verdict expected on it. An empty status, bank or iso leaves that element
    // out of the reply, and an empty outcome means the check returned without raising.
    const char* name;
    const char* status;
    const char* returnCode;
    const char* text;
    const char* bank;
    const char* iso;
    const char* outcome;
};
void PrintTo(const DsiCmdCase& c, std::ostream* os) {
    *os << c.name;
}

class DsiCmdResponseTest : public DsiFormTest, public ::testing::WithParamInterface<DsiCmdCase> {};

TEST_P(DsiCmdResponseTest, JudgesTheCommandStatus) {
    const auto form = make_form();
    const DsiCmdCase& c = GetParam();
    const XMLSnippet reply = dsi_reply(c.status, c.returnCode, c.text, {}, c.bank, c.iso);
    // The outcome string compares the exception's class and message together, so a case fails if
    // the right text arrives with the wrong class.
    EXPECT_EQ(dsi_outcome([&] { form->CheckCmdResponse(reply); }), c.outcome);
}

// The status is judged before the bank and ISO codes: Approved passes even with 898 and 63
// present, and Error with 898 is still EUnknownMpxError. The codes count for a status such as
// Success, where 898 comes before 63. Within Error, return code 003051 alone becomes ENoConnection
// in these cases.
INSTANTIATE_TEST_SUITE_P(
    Statuses, DsiCmdResponseTest,
    ::testing::Values(
        DsiCmdCase{"Approved", "Approved", "000000", "AP", "", "", ""},
        DsiCmdCase{"APPROVED", "APPROVED", "000000", "AP", "", "", ""},
        DsiCmdCase{"ApprovedWithPeriod", "Approved.", "000000", "AP", "", "", ""},
        DsiCmdCase{"UnknownStatus", "Success", "000000", "Done", "", "", ""},
        DsiCmdCase{"Declined", "Declined", "100201", "DECLINE", "", "", "EDeclined: 100201 - DECLINE"},
        DsiCmdCase{"DeclinedAnyCase", "DECLINED", "100201", "DECLINE", "", "", "EDeclined: 100201 - DECLINE"},
        DsiCmdCase{"NoConnection", "Error", "003051", "No Connection", "", "",
                   "ENoConnection: 003051 - No Connection"},
        DsiCmdCase{"OtherError", "Error", "003006", "Bad Merchant", "", "",
                   "EUnknownMpxError: 003006 - Bad Merchant"},
        DsiCmdCase{"ErrorWithBankCode", "Error", "003006", "Bad", "898", "",
                   "EUnknownMpxError: 003006 - Bad"},
        DsiCmdCase{"EncryptionError", "Encryption Error", "001", "x", "", "",
                   "EEncryptionError: Encryption Error"},
        DsiCmdCase{"Bank898", "Success", "000000", "x", "898", "", "EBankRespCode898: Bank Response 898"},
        DsiCmdCase{"Iso63", "Success", "000000", "x", "", "63", "EISORespCode63: ISO Response 63"},
        DsiCmdCase{"Bank898AndIso63", "Success", "000000", "x", "898", "63",
                   "EBankRespCode898: Bank Response 898"},
        DsiCmdCase{"ApprovedWithBank898", "Approved", "000000", "x", "898", "63", ""},
        DsiCmdCase{"EmptyStatus", "", "000000", "x", "", "", "EUnknownMpxError: No command response"}));

TEST_F(DsiFormTest, AReplyWithoutCommandResponseIsNoApproval) {
    const auto form = make_form();
    // The reply carries an authorization code but no CmdResponse. That must not count as an
    // approval, so both combined checks refuse it.
    const XMLSnippet reply = dsi_snippet(QStringLiteral("<RStream><TranResponse><AuthCode>A1</AuthCode>"
                                                        "</TranResponse></RStream>"));
    EXPECT_EQ(dsi_outcome([&] { form->CheckCmdResponse(reply); }), "EUnknownMpxError: No command response");
    EXPECT_EQ(dsi_outcome([&] { form->CheckResponsesWithoutAuthCode(reply); }),
              "EUnknownMpxError: No command response");
}

TEST_F(DsiFormTest, AReferralIsRaisedBeforeTheDecline) {
    const auto form = make_form();
    // The status is Declined, yet the referral is what gets raised, which means
    // CheckTextResponse's rule has to run before the command status is judged. The exception
    // carries an empty message.
    const XMLSnippet referral = dsi_reply("Declined", "000000", "CALL CENTER 555");
    EXPECT_EQ(dsi_outcome([&] { form->CheckAllResponses(referral); }), "EReferralResponse: ");
    EXPECT_EQ(dsi_outcome([&] { form->CheckResponsesWithoutAuthCode(referral); }), "EReferralResponse: ");

    // The same text with return code 100201 is no referral, so the text alone is not enough. The
    // text check passes and the status check then reports an ordinary decline.
    const XMLSnippet other_code = dsi_reply("Declined", "100201", "CALL CENTER 555");
    EXPECT_EQ(dsi_outcome([&] { form->CheckTextResponse(other_code); }), "");
    EXPECT_EQ(dsi_outcome([&] { form->CheckAllResponses(other_code); }),
              "EDeclined: 100201 - CALL CENTER 555");

    // An approval whose text merely mentions a call must go through. It needs an AuthCode here, or
    // CheckAllResponses would raise for that reason instead.
    const XMLSnippet approved = dsi_reply("Approved", "000000", "please call",
                                          "<TranResponse><AuthCode>A1</AuthCode>"
                                          "</TranResponse>");
    EXPECT_EQ(dsi_outcome([&] { form->CheckTextResponse(approved); }), "");
    EXPECT_EQ(dsi_outcome([&] { form->CheckAllResponses(approved); }), "");
}

TEST_F(DsiFormTest, AnApprovalWithoutAuthorizationCodePassesOnlyTheDebitCheck) {
    const auto form = make_form();
    // Three shapes of a missing code: an empty AuthCode, a TranResponse without one, and no
    // TranResponse. All three must give the same error in the full check, while the debit check
    // accepts each.
    for (const char* tran : {"<TranResponse><AuthCode></AuthCode></TranResponse>", "<TranResponse/>", ""}) {
        const XMLSnippet reply = dsi_reply("Approved", "000000", "AP", tran);
        EXPECT_EQ(dsi_outcome([&] { form->CheckAllResponses(reply); }), "Error: No Auth Code Returned")
            << tran;
        EXPECT_EQ(dsi_outcome([&] { form->CheckResponsesWithoutAuthCode(reply); }), "") << tran;
    }
    EXPECT_TRUE(logged("No Auth Code Returned Except"));
}

// ---- Accessors ----

TEST_F(DsiFormTest, AccessorsReadTheReplyElements) {
    const auto form = make_form();
    // The reply mixes good, malformed and empty values on purpose, so that each accessor's
    // fallback is seen beside its normal result.
    const XMLSnippet reply =
        dsi_reply("Approved", "000000", "AP*",
                  "<TranResponse><AuthCode>A12</AuthCode><RefNo>R9</RefNo><AcqRefData>ACQ</AcqRefData>"
                  "<AcctNo>XXXX0002</AcctNo><InvoiceNo>77</InvoiceNo><Language>French</Language>"
                  "<Amount><Authorize>12.50</Authorize><Gratuity>word</Gratuity><Balance></Balance></Amount>"
                  "<TotalPointsBalance>340</TotalPointsBalance></TranResponse>"
                  "<PrintData><Line1>ONE</Line1><Line2> two </Line2><Line3>THREE</Line3></PrintData>");
    EXPECT_EQ(form->GetCmdStatus(reply), "Approved");
    EXPECT_EQ(form->GetTextResponse(reply), "AP*");
    EXPECT_EQ(form->GetDSIXReturnCode(reply), "000000");
    // This reply has no Track2; a missing element reads as an empty string and raises nothing.
    EXPECT_EQ(form->GetTrack2(reply), "");
    EXPECT_EQ(form->GetAuthCode(reply), "A12");
    EXPECT_EQ(form->GetRefNo(reply), "R9");
    EXPECT_EQ(form->GetAcqRefData(reply), "ACQ");
    EXPECT_EQ(form->GetAcctNo(reply), "XXXX0002");
    EXPECT_EQ(form->GetInvoiceNo(reply), "77");
    EXPECT_TRUE(form->IsFrench(reply));
    EXPECT_DOUBLE_EQ(form->GetAuthorizedAmount(reply), 12.5);
    // "word" is not a number and Balance is empty, and both read as 0. A caller therefore cannot
    // tell a real zero from an unreadable amount by the result alone.
    EXPECT_EQ(form->GetGratuity(reply), 0);
    EXPECT_EQ(form->GetBalance(reply), 0);
    EXPECT_DOUBLE_EQ(form->GetTotalPointsBalance(reply), 340);
    // The lines are joined in order with their blanks kept, and each ends with CR LF, the last one
    // included.
    EXPECT_EQ(form->GetPrintData(reply), "ONE\r\n two \r\nTHREE\r\n");

    const XMLSnippet bare = dsi_reply("Approved", "000000", "AP",
                                      "<TranResponse><Language>french</Language>"
                                      "</TranResponse><PrintData/>");
    // The language is compared exactly: "French" counts, "french" does not.
    EXPECT_FALSE(form->IsFrench(bare));
    EXPECT_EQ(form->GetAuthCode(bare), "");
    EXPECT_EQ(form->GetAuthorizedAmount(bare), 0);
    // An empty PrintData and, in the next check, a missing one both give an empty string, so
    // neither leaves a stray line end.
    EXPECT_EQ(form->GetPrintData(bare), "");
    EXPECT_EQ(form->GetPrintData(dsi_reply("Approved", "0", "AP")), "");
}

// ---- Sequence-number file ----

TEST_F(DsiFormTest, TheSequenceNumberFileKeepsOneLine) {
    // With no file present, loading gives the starting number and does not fail.
    const auto form = make_form();
    EXPECT_EQ(form->LoadSequenceNo(), "0010010010");

    testsupport::write_text_file(sequence_file(), "0030030030\r\n0040040040\r\n");
    EXPECT_EQ(form->LoadSequenceNo(), "0030030030");
    // Only the first line counts. When it is empty the starting number is used, even though a
    // valid number stands on the second line.
    testsupport::write_text_file(sequence_file(), "\r\n0040040040\r\n");
    EXPECT_EQ(form->LoadSequenceNo(), "0010010010");

    // Saving an empty number writes just a line end, and the next load turns that back into the
    // starting number.
    form->SaveSettings("");
    EXPECT_EQ(testsupport::read_whole_file(sequence_file()), "\r\n");
    EXPECT_EQ(form->LoadSequenceNo(), "0010010010");

    form->SaveSettings("0050050050");
    EXPECT_EQ(testsupport::read_whole_file(sequence_file()), "0050050050\r\n");
    EXPECT_EQ(form->LoadSequenceNo(), "0050050050");
    // No temporary file is left beside it.
    int files = 0;
    // Any name containing the file's base name is counted, so a leftover with a prefix or suffix
    // would make two. One file shows that repeated saves leave nothing behind.
    for (const std::string& name : platform::fs::list_directory(fx.term))
        files += name.find("ZuzCadDebitSeqNum") != std::string::npos ? 1 : 0;
    EXPECT_EQ(files, 1);
}

TEST(DsiFormSequence, AFailedWriteRaises) {
    testsupport::TempDir dir;
    testsupport::RegisterFixture fx(dir.path());
    auto control = std::make_shared<DsiFakeControl>();
    // The guard is declared before the form, so the control stays registered while the form is
    // constructed, used and destroyed.
    platform::native::ScopedControl guard(reg::kDSIClientXControl, control);
    // A folder that does not exist does not stop the form from being made; the error comes only
    // when SaveSettings tries to write there.
    reg::TDSIClientXForm form(fx.context, dir.path() + "/missing/folder");
    EXPECT_THROW(form.SaveSettings("0050050050"), platform::Error);
}

// ---- PIN debit ----

struct DsiDebitCase {
    // The sale flag picks DebitSale or DebitReturn, which share one parameter list, so a single
    // test body covers both.
    const char* name;
    bool sale;
    double amount;
    const char* purchase;
};
void PrintTo(const DsiDebitCase& c, std::ostream* os) {
    *os << c.name;
}

class DsiDebitTest : public DsiFormTest, public ::testing::WithParamInterface<DsiDebitCase> {};

TEST_P(DsiDebitTest, SendsElevenElementsEndingWithThePin) {
    write_terminal_xml(dsi_terminal_xml(" active=\"true\"", kDsiFullSettings));
    set_terminal(12);
    const auto form = make_form();
    // Construction has already sent ServerIPConfig. Clearing the list makes the transaction call
    // number 0.
    control->calls.clear();
    control->replies.push_back(QStringLiteral("<RStream><CmdResponse><CmdStatus>Approved</CmdStatus>"
                                              "<TextResponse>AP</TextResponse></CmdResponse></RStream>"));
    const DsiDebitCase& c = GetParam();
    const XMLSnippet reply = c.sale
                                 ? form->DebitSale(c.amount, "INV9", "7", "6000=2512", "PINBLK", "KEY01")
                                 : form->DebitReturn(c.amount, "INV9", "7", "6000=2512", "PINBLK", "KEY01");
    EXPECT_EQ(form->GetTextResponse(reply), "AP");

    ASSERT_EQ(control->calls.size(), 1u);
    EXPECT_EQ(control->calls[0].name, "ProcessTransaction");
    EXPECT_EQ(control->calls[0].option, 0);
    EXPECT_TRUE(control->calls[0].text1.isEmpty());
    EXPECT_TRUE(control->calls[0].text2.isEmpty());
    // The text the control got is parsed again, so the checks see the request as it was sent.
    const XMLSnippet request = dsi_snippet(control->calls[0].text);
    EXPECT_EQ(request.GetRootNode().tagName(), QStringLiteral("TStream"));
    const QDomElement transaction = request.GetRootNode().firstChildElement(QStringLiteral("Transaction"));
    EXPECT_EQ(dsi_children(transaction),
              (std::vector<std::string>{"MerchantID", "Memo", "OperatorID", "TranType", "TranCode",
                                        "InvoiceNo", "RefNo", "LaneID", "Account", "Amount", "PIN"}));
    // With a null second name the lambda reads the element itself, otherwise its child. A missing
    // element gives a null element, whose text is empty, so the comparison fails without crashing.
    const auto text = [&transaction](const char* parent, const char* name) {
        QDomElement e = transaction.firstChildElement(QString::fromLatin1(parent));
        if (name) e = e.firstChildElement(QString::fromLatin1(name));
        return e.text().toStdString();
    };
    // The PIN debit sends the credit merchant although the settings also hold DEBIT01, which
    // belongs to the Canadian debit requests.
    EXPECT_EQ(text("MerchantID", nullptr), "CREDIT01");
    EXPECT_EQ(text("Memo", nullptr), "Orvanta Tallyhall Version 510");
    EXPECT_EQ(text("OperatorID", nullptr), "7");
    EXPECT_EQ(text("TranType", nullptr), "Debit");
    EXPECT_EQ(text("TranCode", nullptr), c.sale ? "Sale" : "Return");
    EXPECT_EQ(text("InvoiceNo", nullptr), "INV9");
    EXPECT_EQ(text("RefNo", nullptr), "INV9");
    EXPECT_EQ(text("LaneID", nullptr), "012");
    EXPECT_EQ(dsi_children(transaction.firstChildElement(QStringLiteral("Account"))),
              std::vector<std::string>{"Track2"});
    EXPECT_EQ(text("Account", "Track2"), "6000=2512");
    EXPECT_EQ(text("Amount", "Purchase"), c.purchase);
    EXPECT_EQ(dsi_children(transaction.firstChildElement(QStringLiteral("PIN"))),
              (std::vector<std::string>{"PINBlock", "DervdKey"}));
    EXPECT_EQ(text("PIN", "PINBlock"), "PINBLK");
    EXPECT_EQ(text("PIN", "DervdKey"), "KEY01");
}

// The two operations treat the sign differently: a sale of -25 is sent as "-25.00", while a return
// of -25 is sent as "25.00".
INSTANTIATE_TEST_SUITE_P(Requests, DsiDebitTest,
                         ::testing::Values(DsiDebitCase{"Sale", true, 25, "25.00"},
                                           DsiDebitCase{"NegativeSale", true, -25, "-25.00"},
                                           DsiDebitCase{"Return", false, 25, "25.00"},
                                           DsiDebitCase{"NegativeReturn", false, -25, "25.00"}));

TEST_F(DsiFormTest, PinDebitNeverLogsTheCardData) {
    write_terminal_xml(dsi_terminal_xml(" active=\"true\"", kDsiFullSettings));
    {
        // The form ends before the log is read, so its destructor's lines are searched as well.
        const auto form = make_form();
        // The reply repeats the track data in its TextResponse, so the test also catches a log
        // line that copies the reply and not just one that copies the request.
        control->replies.push_back(
            QStringLiteral("<RStream><CmdResponse><CmdStatus>Approved</CmdStatus>"
                           "<TextResponse>6000=2512</TextResponse></CmdResponse></RStream>"));
        const XMLSnippet reply = form->DebitSale(25, "INV9", "7", "6000=2512", "PINBLK", "KEY01");
        form->CheckResponsesWithoutAuthCode(reply);
        // The reply has no authorization code, so this check raises. That path writes to the log
        // too and must be among the lines searched below.
        EXPECT_THROW(form->CheckAllResponses(reply), platform::Error);
    }
    for (const std::string& line : log_lines())
        for (const char* secret : {"6000", "PINBLK", "KEY01"})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

} // namespace
