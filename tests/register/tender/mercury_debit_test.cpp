// The Mercury debit flows over the stand-in Datacap and RBA controls: the Canadian PIN debit
// with its log lines and exception rows, the U.S. PIN debit, the pinpad-busy flags, the tip
// line of a pinpad gratuity and the card receipt file with its masks and line ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "mercury_fixture.h"
#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "register/core/printer_slots.h"

namespace {

using shared::TermTagField;

// Two receipt lines of print data: a 16-digit and a 15-digit card number.
const char* const kDebitPrintData = "<PrintData><Line1>CARD 4500123412341234 DEBIT</Line1>"
                                    "<Line2>AMEX 371234567890123</Line2></PrintData>";

class debit_Test : public mercury_Test {
protected:
    std::string receipt_path() const { return fx.term + "/$ccrcpt.prn"; }
    std::string receipt() const {
        return platform::fs::file_exists(receipt_path()) ? testsupport::read_whole_file(receipt_path())
                                                         : std::string("<missing>");
    }
    // printers.dat whose primary printer's control sequence 8 sends `code`.
    void line_end_code(const std::string& code) {
        std::vector<std::uint8_t> bytes(reg::kPrintersFileBytes, 0);
        std::span<std::uint8_t> primary(bytes.data() + reg::kPrinterRecordBytes, reg::kPrinterRecordBytes);
        platform::write_text(primary, reg::printer_field("device"), "p2.prn");
        platform::write_bytes(primary, reg::printer_field("control_sequences"),
                              std::string(1, static_cast<char>(code.size())) + code, 8);
        testsupport::write_binary_file(fx.term + "/printers.dat", bytes);
        context.PrinterSlots.reset();
    }
    std::vector<std::string> sale_codes() const {
        std::vector<std::string> codes;
        const auto& sale = std::as_const(*context.Transaction);
        for (int i = 0; i < sale.line_count(); ++i)
            codes.push_back(platform::trim(sale.line(i).text("code")));
        return codes;
    }
};

TEST_F(debit_Test, AnApprovedCanadianDebitLogsEachStepAndTakesTheAuthorizedAmount) {
    line_end_code("\r\n");
    dsi->replies = {
        mercury_reply("Approved", "APPROVED", {},
                      "<AuthCode>D777</AuthCode><Language>French</Language><Amount><Authorize>12.34"
                      "</Authorize></Amount>",
                      kDebitPrintData)};
    reg::CardAuthBlock block = request(37, 1234);
    reg::mercury_debit_route(context, block);

    EXPECT_EQ(dsi->calls.at(0).name, "ProcessCanadianTransaction");
    EXPECT_EQ(sent(0, "Transaction/TranCode"), "Sale");
    EXPECT_EQ(sent(0, "Transaction/Amount/Purchase"), "12.34");
    EXPECT_EQ(block.Result(), 1);
    EXPECT_EQ(block.Approval(), "D777");
    EXPECT_EQ(block.Amount(), 1234);
    EXPECT_TRUE(block.French());
    EXPECT_EQ(block.ResponseText(), "APPROVED");
    for (const char* line : {"Debit: 104233", "Extracting text response", "Extracted text response",
                             "Checking all responses", "Checked all responses", "Approved", "Amount: 12.34",
                             "Clerk: 12", "CARD ************1234 DEBIT", "AMEX ***********0123"})
        EXPECT_TRUE(logged(line)) << line;
    EXPECT_EQ(receipt(), "CARD ************1234 DEBIT\r\nAMEX ***********0123\r\n");
    for (const std::string& line : log_lines()) {
        EXPECT_EQ(line.find("4500123412341234"), std::string::npos) << line;
        EXPECT_EQ(line.find("371234567890123"), std::string::npos) << line;
    }
    EXPECT_EQ(reg::mercury_state(context).PinpadBusy, (std::array<bool, 3>{false, false, false}));
}

TEST_F(debit_Test, ThePinpadIsBusyWhileTheDebitRuns) {
    std::array<bool, 3> during{};
    dsi->onCall = [&] { during = reg::mercury_state(context).PinpadBusy; };
    dsi->failure = "link lost";
    reg::CardAuthBlock block = request(37, 500);
    reg::mercury_debit_route(context, block);
    EXPECT_EQ(during, (std::array<bool, 3>{true, true, true}));
    EXPECT_EQ(reg::mercury_state(context).PinpadBusy, (std::array<bool, 3>{false, false, false}));
    EXPECT_EQ(block.Result(), 0);

    // A failure outside the flow's rows is logged by the route; the flags still come down.
    reg::mercury_state(context).CardPaymentForm = nullptr;
    reg::CardAuthBlock lost = request(37, 500);
    lost.SetResult(1);
    reg::mercury_debit_route(context, lost);
    EXPECT_EQ(lost.Result(), 0);
    EXPECT_TRUE(logged("Canadian Debit outter except: PinpadType Except: "));
    EXPECT_EQ(reg::mercury_state(context).PinpadBusy, (std::array<bool, 3>{false, false, false}));
}

struct debit_RowCase {
    const char* name;
    std::string reply;
    const char* logLine;
    const char* response;
    int result;
};
void PrintTo(const debit_RowCase& c, std::ostream* os) {
    *os << c.name;
}
class debit_Row : public debit_Test, public ::testing::WithParamInterface<debit_RowCase> {};

TEST_P(debit_Row, EachCanadianExceptionHasItsLogLineTextAndResult) {
    const debit_RowCase& c = GetParam();
    dsi->replies = {QString::fromStdString(c.reply)};
    reg::CardAuthBlock block = request(37, 2000);
    reg::mercury_debit_route(context, block);
    EXPECT_TRUE(logged(c.logLine)) << c.logLine;
    EXPECT_EQ(block.ResponseText(), c.response);
    EXPECT_EQ(block.Result(), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, debit_Row,
    ::testing::Values(
        debit_RowCase{"Declined", mercury_reply("Declined", "DECLINED").toStdString(),
                      "Declined: ", "DECLINED", 0},
        debit_RowCase{
            "NoConnection",
            mercury_reply("Error", "NO LINK", "<DSIXReturnCode>003051</DSIXReturnCode>").toStdString(),
            "No Connection: 003051 - NO LINK", "NO LINK", 0},
        debit_RowCase{"Encryption", mercury_reply("Encryption Error", "BAD KEY").toStdString(),
                      "EncryptionError: Encryption Error", " Encryption Error, please re-try", 0},
        debit_RowCase{"Bank898",
                      mercury_reply("Success", "RETRY", "<BankRespCode>898</BankRespCode>").toStdString(),
                      "BankRespCode898: Bank Response 898", " Bank requested re-try", 0},
        debit_RowCase{"Iso63",
                      mercury_reply("Success", "RETRY", "<ISORespCode>63</ISORespCode>").toStdString(),
                      "EISORespCode63: ISO Response 63", " ISO requested re-try", 0},
        debit_RowCase{"Unknown",
                      mercury_reply("Error", "ODD", "<DSIXReturnCode>009999</DSIXReturnCode>").toStdString(),
                      "Unknown Except: 009999 - ODD", "ODD", 0},
        debit_RowCase{"GeneralButApproved", mercury_reply("Approved", "APPROVED").toStdString(),
                      "General Except: No Auth Code Returned", "APPROVED", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(debit_Test, ACancelledCanadianDebitStillRewritesTheReceipt) {
    line_end_code("\n");
    platform::fs::write_file(receipt_path(), "OLD RECEIPT\r\n");
    dsi->replies = {mercury_reply("Error", "Cancelled", {}, {}, kDebitPrintData)};
    reg::CardAuthBlock block = request(37, 2000);
    reg::mercury_debit_route(context, block);
    EXPECT_EQ(block.Result(), 0);
    EXPECT_EQ(block.ResponseText(), "Cancelled");
    EXPECT_EQ(dsi->calls.size(), 1u);
    EXPECT_EQ(receipt(), "CARD ************1234 DEBIT\nAMEX ***********0123\n");
}

TEST_F(debit_Test, ACanadianRefundIsADebitReturnForTheAbsoluteAmount) {
    dsi->replies = {mercury_reply("Approved", "APPROVED", {},
                                  "<AuthCode>D1</AuthCode><Amount><Authorize>20.00</Authorize></Amount>")};
    reg::CardAuthBlock block = request(37, -2000);
    reg::mercury_debit_route(context, block);
    EXPECT_EQ(sent(0, "Transaction/TranCode"), "Return");
    EXPECT_EQ(sent(0, "Transaction/Amount/Purchase"), "20.00");
    EXPECT_EQ(block.Result(), 1);
}

TEST_F(debit_Test, AUsDebitWithACreditCardSendsNoDebit) {
    service('_');
    rba->replies = {mercury_rba_reply("Success", "Credit")};
    reg::CardAuthBlock block = request(37, 2000);
    reg::mercury_debit_route(context, block);
    EXPECT_EQ(block.Result(), 0);
    // The block's response text holds 40 characters.
    EXPECT_EQ(block.ResponseText(), std::string("Switch from Debit to Credit is not allowed").substr(0, 40));
    EXPECT_TRUE(dsi->calls.empty());
    ASSERT_EQ(rba->calls.size(), 1u);
    EXPECT_EQ(mercury_field(rba->calls[0].request, "TranType"), "Debit");
}

TEST_F(debit_Test, AUsDebitRefundReturnsTheAbsoluteAmountAndStoresMinusTheAuthorizedCents) {
    service('_');
    rba->replies = {mercury_rba_reply("Success", "Debit")};
    dsi->replies = {mercury_reply("Approved", "APPROVED", {}, "<Amount><Authorize>20.00</Authorize></Amount>",
                                  kDebitPrintData)};
    reg::CardAuthBlock block = request(37, -2000);
    reg::mercury_debit_route(context, block);

    EXPECT_EQ(mercury_field(rba->calls.at(0).request, "TranCode"), "Return");
    const auto& call = dsi->calls.back();
    EXPECT_EQ(mercury_field(call.text, "Transaction/TranType"), "Debit");
    EXPECT_EQ(mercury_field(call.text, "Transaction/TranCode"), "Return");
    EXPECT_EQ(mercury_field(call.text, "Transaction/Amount/Purchase"), "20.00");
    EXPECT_EQ(mercury_field(call.text, "Transaction/PIN/PINBlock"), "PB01");
    EXPECT_EQ(mercury_field(call.text, "Transaction/PIN/DervdKey"), "DK01");
    EXPECT_EQ(block.Result(), 1);
    EXPECT_EQ(block.Amount(), -2000);
    EXPECT_EQ(block.CardNumber(), "4500123412341234");
    EXPECT_EQ(block.Expiry(), "1228");
    // The header keeps the stored form (masked without the installation's key).
    EXPECT_EQ(context.Transaction->card_number(context.CardCipher), "************1234");
    EXPECT_NE(receipt(), "<missing>");
}

TEST_F(debit_Test, AUsDebitExceptionGivesItsRetryText) {
    service('_');
    rba->replies = {mercury_rba_reply("Success", "Debit")};
    dsi->replies = {mercury_reply("Encryption Error", "BAD")};
    reg::CardAuthBlock block = request(37, 2000);
    reg::mercury_debit_route(context, block);
    EXPECT_EQ(block.Result(), 0);
    EXPECT_EQ(block.ResponseText(), " Encryption Error, please re-try");

    rba->replies = {mercury_rba_reply("Success", "Debit")};
    dsi->replies = {mercury_reply("Declined", "NSF")};
    reg::CardAuthBlock declined = request(37, 2000);
    reg::mercury_debit_route(context, declined);
    EXPECT_EQ(declined.Result(), 0);
    EXPECT_EQ(declined.ResponseText(), "NSF");
}

struct debit_TipCase {
    const char* name;
    double tip;
    bool gratuity;
    bool preAuth;
    bool added;
};
void PrintTo(const debit_TipCase& c, std::ostream* os) {
    *os << c.name;
}
class debit_Tip : public debit_Test, public ::testing::WithParamInterface<debit_TipCase> {};

TEST_P(debit_Tip, ATipLineNeedsATipAndAGratuityTerminal) {
    const debit_TipCase& c = GetParam();
    flag(TermTagField::debit_gratuity, c.gratuity);
    flag(TermTagField::pre_auth_mode, c.preAuth);
    EXPECT_EQ(reg::add_tip_line(context, c.tip), c.added);
    if (!c.added) {
        EXPECT_TRUE(sale_codes().empty());
        return;
    }
    ASSERT_EQ(sale_codes(), (std::vector<std::string>{"TIP"}));
    const auto line = std::as_const(*context.Transaction).line(0);
    EXPECT_EQ(platform::trim(line.text("dept")), "77");
    EXPECT_DOUBLE_EQ(line.real("price"), c.tip);
    EXPECT_DOUBLE_EQ(line.real("qty"), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Cases, debit_Tip,
                         ::testing::Values(debit_TipCase{"ZeroTip", 0.0, true, true, false},
                                           debit_TipCase{"NeitherFlag", 2.00, false, false, false},
                                           debit_TipCase{"DebitGratuity", 2.00, true, false, true},
                                           debit_TipCase{"PreAuthMode", 3.50, false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(debit_Test, TheTipsDepartmentComesFromTheItemTable) {
    EXPECT_EQ(reg::tip_item_department(context), "77");
    fx.set_store_text(shared::StoreTagField::tips_product_code, "NOPE' OR '1'='1");
    context.LoadSettingsRecords();
    EXPECT_EQ(reg::tip_item_department(context), "");
}

TEST_F(debit_Test, CardNumbersOfThirteenToNineteenDigitsAreMaskedOnEveryLine) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"4500123412341234", "************1234"},
        {"A 371234567890123 B\r\nC 4500123412341234", "A ***********0123 B\r\nC ************1234"},
        {"AUTH 123456789012 REF", "AUTH 123456789012 REF"},
        {"1234567890123456789", "***************6789"},
        {"12345678901234567890", "12345678901234567890"},
        {"", ""}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(reg::MaskCardNumbersInText(in), out) << in;
}

TEST_F(debit_Test, TheReceiptKeepsOnlyTheLineEndsThePrinterSends) {
    const std::string text = "A\r\nB\r\n";
    line_end_code("\n");
    reg::write_card_receipt(context, text, receipt_path());
    EXPECT_EQ(receipt(), "A\nB\n");
    line_end_code("\r\n");
    reg::write_card_receipt(context, text, receipt_path());
    EXPECT_EQ(receipt(), text);
    // Without printers.dat neither is sent.
    platform::fs::remove_file(fx.term + "/printers.dat");
    context.PrinterSlots.reset();
    reg::write_card_receipt(context, text, receipt_path());
    EXPECT_EQ(receipt(), "AB");
}

} // namespace
