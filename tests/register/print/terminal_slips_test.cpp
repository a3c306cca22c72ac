// Tests of the Telium and Moneris terminal slips on a file slot: amounts and extras, refund
// texts, demo mode, card data of an earlier sale, French texts, the Moneris signature rules
// and the page checks of a wide slip.
#include "register/print/terminal_slips.h"

#include <gtest/gtest.h>

#include <string>

#include "card_slip_fixture.h"
#include "register/core/terminal_kinds.h"
#include "shared/settings/termtag_layout.h"

namespace {

using shared::TermTagField;

// Prints slips from card data and a terminal response prepared in the context, then searches the
// text that reached the file slot. The Telium and Moneris fixtures each start from an approved
// purchase of 12.34; a test changes the card data, tags or response before it calls slip(),
// because the printer reads them during that call. In the expected texts <8> ends a line, and
// labels stand right-aligned in 15 columns before " : ", longer ones being cut.
class card_TeliumTest : public card_SlipTest {
protected:
    card_TeliumTest() {
        context.TeliumSlip = &telium;
        // The amount is in cents, so 1234 prints as 12.34; a negative amount makes the slip a
        // refund.
        card("4111111111111111", 1234);
        // The two tags surround the verdict on the slip: "00 - APPROVED - 027".
        telium.tags = {{403, "00"}, {401, "027"}};
    }
    std::string slip(bool merchant = false) {
        reg::print_telium_slip(context, false, 0, merchant);
        return printed();
    }
    static bool has(const std::string& out, const std::string& text) {
        return out.find(text) != std::string::npos;
    }
};

TEST_F(card_TeliumTest, PurchaseWithTipPrintsAmountTipAndTotal) {
    // The total is the sum of both amounts: 12.34 + 2.00 = 14.34.
    context.CardSlip.auth.tipCents = 200;
    const std::string out = slip();
    EXPECT_TRUE(has(out, "          Entry : CHIP<8>"
                         "     Trans Type : PURCHASE<8>"
                         "         Amount : 12.34<8>"
                         "     Tip Amount : 2.00<8>"
                         "          TOTAL : 14.34<8>"))
        << out;
    EXPECT_TRUE(has(out, "     00 - APPROVED - 027<8>          THANK YOU<8>")) << out;
    EXPECT_EQ(slipHost->closingLines, 1);
}

TEST_F(card_TeliumTest, RefundPrintsTheRefundTextsWithoutSign) {
    // Amount, tip and cashback are all negative here. Each prints without its sign under a refund
    // label, and the total does the same: 12.34 + 2.00 + 5.00 = 19.34.
    card("4111111111111111", -1234);
    context.CardSlip.auth.tipCents = -200;
    context.CardSlip.auth.cashbackCents = -500;
    // The verdict follows this flag: tag 403 still holds "00", yet the slip says DECLINED and
    // drops the thanks.
    telium.approved = false;
    const std::string out = slip();
    EXPECT_TRUE(has(out, "     Refund Amt : 12.34<8>")) << out;
    EXPECT_TRUE(has(out, "Refund Tip Amou : 2.00<8>")) << out;
    EXPECT_TRUE(has(out, "CR Cashback Amt : 5.00<8>")) << out;
    EXPECT_TRUE(has(out, "          TOTAL : 19.34<8>")) << out;
    EXPECT_TRUE(has(out, "CREDIT VOUCHER")) << out;
    EXPECT_TRUE(has(out, " - DECLINED - ")) << out;
    EXPECT_FALSE(has(out, "-2.00") || has(out, "-12.34") || has(out, "THANK YOU")) << out;
}

TEST_F(card_TeliumTest, DemoModeIsCentredFirst) {
    telium.tags[600] = "1";
    const std::string out = slip();
    // rfind with position 0 can match only at the start, so this checks a prefix: an empty line,
    // the nine letters after 15 blanks, another empty line and then the date.
    EXPECT_EQ(out.rfind("<8>               DEMO MODE<8><8>Jun 15/2026", 0), 0u) << out;
}

TEST_F(card_TeliumTest, EarlierSalePrintsInEnglishWithoutDetails) {
    // A French file and the French flag are both present, so the English labels checked below show
    // that neither is followed for such a slip.
    write_auth("FR", auth_block({{16, "No de carte"}}));
    context.CardSlip.auth.french = true;
    // With card data of another sale the slip keeps the masked card number and the transaction
    // type. It leaves out the entry mode, the amounts, the sequence 777 and the host text of tag
    // 402.
    context.CardSlip.auth.transactionNumber = "000100";
    context.CardSlip.auth.responseCode = 0;
    context.CardSlip.auth.sequence = "777";
    telium.tags[402] = "HOST TEXT";
    const std::string out = slip();
    EXPECT_TRUE(has(out, "    Card Number : ************1111<8>")) << out;
    EXPECT_TRUE(has(out, "     Trans Type : PURCHASE<8>")) << out;
    EXPECT_FALSE(has(out, "Entry") || has(out, "Amount") || has(out, "777") || has(out, "HOST TEXT")) << out;
}

TEST_F(card_TeliumTest, McardPrintsAsMastercard) {
    // The card type is taken from the tender name, and this spelling is replaced before it prints.
    context.Tenders.names[2] = "MCard";
    EXPECT_TRUE(has(slip(), "      Card Type : Mastercard<8>"));
}

TEST_F(card_TeliumTest, FrenchMerchantCopyUsesTheFrenchTexts) {
    // Only these four numbers get a French text. None is given for the signature label, which is
    // why the last line checked begins with a bare " : ".
    write_auth("FR",
               auth_block({{16, "No de carte"}, {762, "Montant"}, {1027, "Type trans"}, {1043, "ACHAT"}}));
    context.CardSlip.auth.french = true;
    telium.tags[111] = "A-77";
    telium.tags[602] = "MERCH9";
    telium.signature = true;
    const std::string out = slip(true);
    EXPECT_TRUE(has(out, "    No de carte : ************1111<8>")) << out;
    EXPECT_TRUE(has(out, "     Type trans : ACHAT<8>        Montant : 12.34<8>")) << out;
    EXPECT_TRUE(has(out, "      #COMMANDE : A-77<8>")) << out;
    EXPECT_TRUE(has(out, "    Merchant ID : MERCH9<8>")) << out;
    // The terminal asks for a signature on the merchant copy: the label is the French file's.
    EXPECT_TRUE(has(out, "<8> : ________________________________<8><8>")) << out;
}

TEST_F(card_TeliumTest, WideSlipChecksThePageAroundTheCardBlock) {
    std::vector<int> checks;
    // The callback receives the line count so far and returns the count to go on with. Returning n
    // unchanged means that no page was turned.
    const int lines = reg::print_telium_slip(context, true, 7, false, [&](int n) {
        checks.push_back(n);
        return n;
    });
    // ASSERT rather than EXPECT, because the lines below index both entries.
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_EQ(checks[0], 7 + 1 + 2); // after the leading CR/LF and the date line
    EXPECT_GT(checks[1], checks[0]);
    EXPECT_GE(lines, checks[1]);
    EXPECT_TRUE(has(printed(), std::string(33, ' ') + "I AGREE TO PAY<8>"));
}

TEST_F(card_TeliumTest, WithoutATerminalNothingPrints) {
    context.TeliumSlip = nullptr;
    // Without a terminal object the line count passed in comes straight back, so the caller's
    // position on the page does not move.
    EXPECT_EQ(reg::print_telium_slip(context, false, 9, false), 9);
    EXPECT_EQ(printed(), "");
}

// Starts from an approved purchase on the iPP320. The constructor gives only the card's name;
// tests that depend on the brand set response.visa or response.mastercard themselves.
class card_MonerisTest : public card_SlipTest {
protected:
    card_MonerisTest() {
        context.MonerisSlip = &moneris;
        terminal(TermTagField::network_service, reg::kAuthMonerisIpp320);
        card("4111111111111111", 1234);
        moneris.response.cardName = "VISA";
        moneris.response.approved = true;
        moneris.response.approvalText = "123456 C 1";
        moneris.response.signatureBlock = {"X____________________"};
    }
    std::string slip(bool merchant) {
        // Some tests print several slips and check each by itself. This relies on printed()
        // leaving out earlier ones: a customer copy checked for having no "X____" would otherwise
        // match the merchant copy before it.
        reg::print_moneris_slip(context, 0, merchant);
        return printed();
    }
    static bool has(const std::string& out, const std::string& text) {
        return out.find(text) != std::string::npos;
    }
};

TEST_F(card_MonerisTest, FrenchMerchantCopyFollowsTheTerminalLanguage) {
    write_auth("FR", auth_block({{16, "No de carte"}}));
    // The cardholder's language is left alone, so the two copies of one sale come out in different
    // languages. The setting takes effect with the load that follows.
    fx.set_terminal_text(TermTagField::language_descriptor, "FR");
    context.LoadSettingsRecords();
    context.CardSlip.auth.tipCents = 150;
    const std::string out = slip(true);
    EXPECT_TRUE(has(out, "<8>         RELEVE DE TRANSACTION<8>")) << out;
    EXPECT_TRUE(has(out, "      POURBOIRE : 1.50<8>")) << out;
    EXPECT_TRUE(has(out, "    No de carte : ")) << out;
    // The customer copy follows the cardholder's language (English here).
    EXPECT_TRUE(has(slip(false), "TRANSACTION RECORD<8>"));
}

TEST_F(card_MonerisTest, NegativeExtrasPrintTheRefundTexts) {
    // The sale itself is positive, so each extra picks its refund label by its own sign. The
    // labels drop the sign but the total keeps it: 12.34 - 1.00 - 2.00 - 0.50 = 8.84.
    context.CardSlip.auth.tipCents = -100;
    context.CardSlip.auth.cashbackCents = -200;
    context.CardSlip.auth.surchargeCents = -50;
    const std::string out = slip(false);
    EXPECT_TRUE(has(out, "     REFUND TIP : 1.00<8>"
                         "REFUND CASHBACK : 2.00<8>"
                         "REFUND SURCHARG : 0.50<8>"
                         "          TOTAL : 8.84<8>"))
        << out;
    EXPECT_TRUE(has(out, "<8>Auth# : 123456 C 1<8>")) << out;
}

TEST_F(card_MonerisTest, RefundSignatureByCardBrand) {
    card("4111111111111111", -1234);
    // On a refund a Visa card gets the host's signature line under "*Customer*" in place of the
    // pinpad's block.
    moneris.response.visa = true;
    std::string out = slip(true);
    EXPECT_TRUE(has(out, "*Customer*<8>")) << out;
    EXPECT_EQ(slipHost->signatureLines, 1);
    EXPECT_FALSE(has(out, "X____")) << out;

    moneris.response.visa = false;
    moneris.response.mastercard = true;
    out = slip(true);
    EXPECT_FALSE(has(out, "*Customer*") || has(out, "X____")) << out;
    // The counter runs on over all slips of the test, so a value still at 1 means that the
    // Mastercard refund added no line.
    EXPECT_EQ(slipHost->signatureLines, 1);

    moneris.response.mastercard = false;
    // With neither brand flag set, the refund prints the pinpad's block as a sale does.
    EXPECT_TRUE(has(slip(true), "X____________________<8>"));
    // A sale prints the pinpad's signature block; the customer copy none.
    card("4111111111111111", 1234);
    EXPECT_TRUE(has(slip(true), "X____________________<8>"));
    EXPECT_FALSE(has(slip(false), "X____"));
}

TEST_F(card_MonerisTest, CardRemovedIsCentredInThirtyNineColumns) {
    moneris.response.approved = false;
    moneris.response.cardRemoved = true;
    moneris.response.isoCode = "05";
    const std::string out = slip(false);
    // The text is 19 characters with its trailing blank: (39 - 19) / 2 = 10 blanks in front. The
    // ISO code set above is left out.
    EXPECT_TRUE(has(out, "<8>          CARD REMOVED - 991 <8><8>")) << out;
    EXPECT_FALSE(has(out, "ISO")) << out;
}

TEST_F(card_MonerisTest, EmvLinesOfTheIpp320) {
    moneris.response.appName = "VISA CREDIT";
    moneris.response.tvr = "0000008000";
    moneris.response.tsi = "E800";
    moneris.response.ffdt = "FF01";
    // This kind adds the "CHIP CARD SWIPED" line; the kind "H" used further down affects the TVR
    // line instead.
    moneris.response.verificationKind = "F";
    std::string out = slip(true);
    EXPECT_TRUE(has(out, "       APP Name : VISA CREDIT<8>")) << out;
    EXPECT_TRUE(has(out, "            TVR : 0000008000<8>            TSI : E800<8>          FF/DT : FF01<8>"))
        << out;
    EXPECT_TRUE(has(out, " CHIP CARD SWIPED <8>")) << out;
    // A Visa card with verification kind "H" leaves the TVR out.
    moneris.response.visa = true;
    moneris.response.verificationKind = "H";
    EXPECT_FALSE(has(slip(false), "TVR"));
}

} // namespace
