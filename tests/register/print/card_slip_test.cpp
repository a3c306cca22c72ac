// Tests of the standard card slip and its pieces: card-number and expiry masks, the cheque
// line, two-column lines, the dispatch by transaction type and terminal, and golden bytes of
// the slip on a file slot (every control code prints as "<n>").
#include "register/print/card_slip.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "card_slip_fixture.h"
#include "shared/settings/termtag_layout.h"

namespace {

using shared::TermTagField;

// Drives the slip code through its public calls and compares the results and the bytes in the slot
// file. Masking and cheque parsing are called directly, without a fixture. The slip tests set the
// authorization with card(), change the sale or a terminal option, print, and read the output with
// printed(). Because printed() consumes what it returns, a test can print several slips and check
// them one by one. The third argument of PrintCardSlip is a running line count: the result adds
// the slip's lines to it, or is 0 when the sale gets no slip.
TEST(card_MaskCardNumber, KeepsTheLastFourWhateverTheKindAndCopy) {
    for (int kind : {0, 1, 2, 3})
        for (bool copy : {false, true}) {
            // Names the kind and copy in a failure message, which would otherwise not tell which
            // of the eight combinations failed.
            SCOPED_TRACE(testing::Message() << "kind " << kind << " copy " << copy);
            EXPECT_EQ(reg::MaskCardNumber("4111111111111111", copy, kind), "************1111");
            // A number of four characters has nothing in front of its last four, so no star
            // appears.
            EXPECT_EQ(reg::MaskCardNumber("1234", copy, kind), "1234");
            EXPECT_EQ(reg::MaskCardNumber("", copy, kind), "");
        }
    // A masked number stays as it is; a number beyond 79 characters is cut there.
    EXPECT_EQ(reg::MaskCardNumber("************1111"), "************1111");
    // The input has 94 characters and the first 79 are kept, all of them fives. The mask therefore
    // leaves 75 stars and "5555", and the closing "6789" is gone before the last four are chosen.
    EXPECT_EQ(reg::MaskCardNumber(std::string(90, '5') + "6789"), std::string(75, '*') + "5555");
}

// One cheque line with its mask flag, followed by the expected return value and the two expected
// output strings.
struct card_ChequeCase {
    const char* name;
    const char* line;
    bool mask;
    bool parsed;
    const char* output;
    const char* number;
};
// GoogleTest finds this overload by argument type and shows the case name in messages instead of
// the raw bytes of the struct.
void PrintTo(const card_ChequeCase& c, std::ostream* os) {
    *os << c.name;
}

class card_ChequeLineTest : public testing::TestWithParam<card_ChequeCase> {};

TEST_P(card_ChequeLineTest, ParsesTheFields) {
    const card_ChequeCase& c = GetParam();
    // Both outputs start with "old", so a failed parse passes only if it empties them rather than
    // leaving them untouched.
    std::string output = "old", number = "old";
    EXPECT_EQ(reg::ParseChequeLine(c.line, output, c.mask, number), c.parsed);
    EXPECT_EQ(output, c.output);
    EXPECT_EQ(number, c.number);
}

// In the first two cases the output joins 12345, 001 and 1234567 into "123450011234567". Masking
// turns the first eleven of its fifteen characters into stars, while the cheque number 000123
// stays readable. OneField lacks the closing O after the account, so the parse fails. GoogleTest
// needs unique case names made of letters, digits or underscores, because they become part of the
// test name.
INSTANTIATE_TEST_SUITE_P(
    Lines, card_ChequeLineTest,
    testing::Values(
        card_ChequeCase{"Masked", "O000123O T12345D001T 1234567O", true, true, "***********4567", "000123"},
        card_ChequeCase{"Clear", "O000123O T12345D001T 1234567O", false, true, "123450011234567", "000123"},
        // Transit and account only: no cheque number.
        card_ChequeCase{"NoChequeNumber", "T12345D001T 1234567O", false, true, "123450011234567", ""},
        // The on-us field and the amount field before the transit are the third and fourth.
        card_ChequeCase{"AmountField", "O77OA500A T1T 2O", false, true, "12", "77"},
        card_ChequeCase{"OneField", "T12345D001T 1234567", true, false, "", ""},
        card_ChequeCase{"Empty", "", true, false, "", ""}),
    [](const testing::TestParamInfo<card_ChequeCase>& info) { return std::string(info.param.name); });

// The result is the number of lines used. Columns of 20 and 20 fill a line exactly, while 21 and
// 20 make 41 and need two.
TEST_F(card_SlipTest, TwoColumnsShareALineUpToFortyCharacters) {
    EXPECT_EQ(reg::PrintTwoColumns(context, std::string(20, 'L'), std::string(20, 'R')), 1);
    EXPECT_EQ(reg::PrintTwoColumns(context, std::string(21, 'L'), std::string(20, 'R')), 2);
    EXPECT_EQ(reg::PrintTwoColumns(context, "AB", "CD"), 1);
    // When the columns are split, the right one is still aligned to column 40, here by 20 blanks.
    // "AB" and "CD" share a line with 36 blanks between them.
    EXPECT_EQ(printed(), std::string(20, 'L') + std::string(20, 'R') + "<8>" + //
                             std::string(21, 'L') + "<8>" + std::string(20, ' ') + std::string(20, 'R') +
                             "<8>" + "AB" + std::string(36, ' ') + "CD<8>");
}

TEST_F(card_SlipTest, ExpiryIsMaskedByTheTerminalOptionsForTheMaskingTypes) {
    // The service number decides whether the masking options count, so it is set before the
    // options are tried.
    terminal(TermTagField::network_service, 10);
    EXPECT_EQ(reg::MaskExpiry(context, "1228", false, false), "1228");
    // With this option on, the expiry is masked when the third argument is true and the fourth
    // false. The two checks below change one argument at a time and get the clear expiry back.
    terminal(TermTagField::credit_card_masking_copy, 1);
    EXPECT_EQ(reg::MaskExpiry(context, "1228", true, false), "****");
    EXPECT_EQ(reg::MaskExpiry(context, "1228", false, false), "1228");
    EXPECT_EQ(reg::MaskExpiry(context, "1228", true, true), "1228");
    // Another authorization type keeps the expiry; the Mercury host masks it without options.
    terminal(TermTagField::network_service, 3);
    EXPECT_EQ(reg::MaskExpiry(context, "1228", true, false), "1228");
    // The option is switched off again, so the stars for service 94 can come from the service
    // alone.
    terminal(TermTagField::credit_card_masking_copy, 0);
    terminal(TermTagField::network_service, 94);
    EXPECT_EQ(reg::MaskExpiry(context, "1228", false, true), "****");
}

// Date picture 7 of the fixture clock and the clerk and cashier lines (no register texts).
const std::string kDateLine = "Jun 15/2026   14:03:09<8><8>";
// The labels come from register texts that are absent here, so their 15 columns stay blank. PAT
// and SAM are the names set in the fixture's constructor.
const std::string kClerkLines = std::string(15, ' ') + " : PAT<8>" + std::string(15, ' ') + " : SAM<8>";

// Compares the whole slip byte for byte, so a changed order, blank or line feed shows up here even
// where the other tests search for fragments.
TEST_F(card_SlipTest, CreditSaleGolden) {
    card("4111111111111111", 2500);
    context.CardSlip.auth.approvalText = "APPROVED 0042";
    context.CardSlip.auth.sequence = "0012345";
    data_file("CHITADDR.PRN", "THE CORNER STORE\r\n");
    // Adds the signature part at the end, so the golden text covers it too.
    terminal(TermTagField::print_signature_line, 1);
    const int lines = reg::PrintCardSlip(context, false, 3, false, reg::copy_kind::First);
    // Labels are right-aligned to 15 columns before " : ", so "Card Type" gets six blanks. The
    // disclaimers are centred on 40 columns: "I AGREE TO PAY" has 14 characters and gets (40 - 14)
    // / 2 = 13 blanks.
    const std::string expected = "<8>THE CORNER STORE\r\n" + kDateLine + //
                                 "      Card Type : visa<8>"             //
                                 "    Card Number : ************1111<8>" //
                                 "         Expiry : 1228<8>"             //
                                 "          Entry : CREDIT<8>"           //
                                 "     Trans Type : PURCHASE<8>"         //
                                 "         Amount : 25.00<8>"            //
                                 "       Approval : APPROVED 0042<8>"    //
                                 "          Auth# : 0012345<8>" +        //
                                 kClerkLines +
                                 "<8>"                               //
                                 "             I AGREE TO PAY<8>"    //
                                 "            THE ABOVE TOTAL<8><8>" //
                                 "<8>Signature : _______________________<8><8>";
    EXPECT_EQ(printed(), expected);
    // The 20 added lines equal the number of <8> codes in the expected text. The address line ends
    // in CR LF and carries no such code of its own.
    EXPECT_EQ(lines, 3 + 20);
}

TEST_F(card_SlipTest, PreChitFeedAndCutOnlyOnTheReceiptPrinter) {
    card("4111111111111111", 2500);
    // Auto-cut alone is not enough: the Pre-Chit option is asked too.
    terminal(TermTagField::auto_cutter, 1);
    reg::PrintCardSlip(context, false, 0, false, reg::copy_kind::First);
    // rfind with position 0 can match at the very start and nowhere else, so a result of 0 means
    // the slip begins with this text and no feed precedes it.
    EXPECT_EQ(printed().rfind("<8>Jun 15/2026", 0), 0u);
    terminal(TermTagField::auto_cut_pre_chit, 1);
    // With both options on, the result counts the five feeds ahead of the cut as well as the
    // slip's own 15 lines.
    EXPECT_EQ(reg::PrintCardSlip(context, false, 0, false, reg::copy_kind::First), 5 + 15);
    EXPECT_EQ(printed().rfind("<8><8><8><8><8><15><8>Jun 15/2026", 0), 0u);
    // A page printer gets no pre-chit feed.
    reg::PrintCardSlip(context, true, 0, false, reg::copy_kind::First);
    // Both cut options are still on, so the missing feed comes from the page argument alone.
    EXPECT_EQ(printed().rfind("<8>Jun 15/2026", 0), 0u);
}

TEST_F(card_SlipTest, RefundPrintsRefundTextsAndTheAmountWithoutSign) {
    // The negative tender makes this a refund; the sale type is still 1. The authorization below
    // carries the same sign.
    sale(1, kCredit, -25.00);
    card("4111111111111111", -2500);
    reg::PrintCardSlip(context, false, 0, false, reg::copy_kind::First);
    const std::string out = printed();
    EXPECT_NE(out.find("     Trans Type : REFUND<8>"), std::string::npos) << out;
    EXPECT_NE(out.find("     Refund Amt : 25.00<8>"), std::string::npos) << out;
    // The voucher text takes the place of the two agreement lines, whose absence is checked next.
    EXPECT_NE(out.find("CREDIT VOUCHER<8><8>"), std::string::npos) << out;
    EXPECT_EQ(out.find("I AGREE"), std::string::npos) << out;
    EXPECT_EQ(out.find("-25"), std::string::npos) << out;
}

TEST_F(card_SlipTest, MercuryPendingPreAuthorizationPrintsNoSignature) {
    card("4111111111111111", 2500);
    // The signature option is on, so the missing signature line must come from the pending state
    // set up below and not from the option.
    terminal(TermTagField::print_signature_line, 1);
    terminal(TermTagField::network_service, 94);
    terminal(TermTagField::pre_auth_mode, 1);
    auto header = context.Transaction->header();
    // Together with the pre-authorization mode above, these two header values form the pending
    // case.
    header.set_integer("authed", 3);
    header.set_integer("status", 1);
    // Mercury takes the open sale as the authorized one: the details print.
    context.CardSlip.auth.transactionNumber = "999999";
    // The authorization number 999999 differs from the sale's 000123.
    // EarlierAuthorizationPrintsNoDetails shows that such a difference otherwise drops the amount;
    // service 94 makes the exception here.
    reg::PrintCardSlip(context, false, 0, false, reg::copy_kind::First);
    const std::string out = printed();
    EXPECT_NE(out.find("THE ABOVE TOTAL"), std::string::npos) << out;
    EXPECT_EQ(out.find("Signature"), std::string::npos) << out;
    EXPECT_NE(out.find("Trans Type : PURCHASE"), std::string::npos) << out;
}

TEST_F(card_SlipTest, EarlierAuthorizationPrintsNoDetails) {
    card("4111111111111111", 2500);
    // One below the sale's own number 000123, so the stored authorization is taken as that of an
    // earlier sale.
    context.CardSlip.auth.transactionNumber = "000122";
    // The sequence is filled in, so its absence from the slip proves that it was held back and not
    // merely empty.
    context.CardSlip.auth.sequence = "0012345";
    reg::PrintCardSlip(context, false, 0, false, reg::copy_kind::Reprint);
    const std::string out = printed();
    // The label still prints, but the expiry 1228 set by card() is left out.
    EXPECT_NE(out.find("         Expiry : <8>"), std::string::npos) << out;
    EXPECT_NE(out.find("     Trans Type : PURCHASE<8>"), std::string::npos) << out;
    EXPECT_EQ(out.find("Amount"), std::string::npos) << out;
    EXPECT_EQ(out.find("0012345"), std::string::npos) << out;
}

TEST_F(card_SlipTest, DebitSlipTitleAccountAndResponseLine) {
    sale(1, kDebit, 10.00);
    card("5000111122223333", 1000);
    // Account type 2 selects the text "CHEQUING" from the AUTH block.
    context.CardSlip.auth.accountType = 2;
    // There is a response code but no approval text, so the approval line prints with just a blank
    // as its value.
    context.CardSlip.auth.responseCode = 0;
    terminal(TermTagField::si_line_feeds, 2);
    reg::PrintCardSlip(context, false, 0, false, reg::copy_kind::First);
    const std::string out = printed();
    EXPECT_EQ(out.rfind("<8>           TRANSACTION RECORD<8>", 0), 0u) << out;
    EXPECT_NE(out.find("     Debit Card : ************3333<8>"), std::string::npos) << out;
    EXPECT_EQ(out.find("Expiry"), std::string::npos) << out;
    EXPECT_NE(out.find("        Account : CHEQUING<8>"), std::string::npos) << out;
    // Credit with the same sale type 1 gives PURCHASE in the golden test; debit takes the
    // COMPLETION text.
    EXPECT_NE(out.find("     Trans Type : COMPLETION<8>"), std::string::npos) << out;
    EXPECT_NE(out.find("       Approval :  <8>"), std::string::npos) << out;
    // No disclaimer for debit; the receipt line feeds end the slip.
    EXPECT_EQ(out.find("I AGREE"), std::string::npos) << out;
    // The two closing feeds print as "<8><8>", six characters, so the clerk lines must stand
    // directly before them with nothing in between.
    EXPECT_EQ(out.substr(out.size() - kClerkLines.size() - 6), kClerkLines + "<8><8>");
}

TEST_F(card_SlipTest, ChequeSlipShowsTheMaskedLineAndTheEndorsement) {
    sale(1, kCheque, 40.00);
    card("O000123O T12345D001T 1234567O", 4000);
    // This line is the one that gets parsed into account and cheque number. The card number above
    // holds the same text, which the second half of the test replaces.
    context.CardSlip.auth.chequeLine = "O000123O T12345D001T 1234567O";
    data_file("CHECK.PRN", "ENDORSED\r\n");
    reg::PrintCardSlip(context, false, 0, false, reg::copy_kind::First);
    const std::string out = printed();
    EXPECT_NE(out.find("             CHQ Conversion<8><8>"), std::string::npos) << out;
    // Transit and account are joined and masked to their last four, then the cheque number follows
    // in clear after "#".
    EXPECT_NE(out.find(" : ***********4567 #000123<8>"), std::string::npos) << out;
    EXPECT_EQ(out.find("Card Type"), std::string::npos) << out;
    EXPECT_NE(out.find("<8>ENDORSED\r\n"), std::string::npos) << out;
    // Without a magnetic line the raw cheque data prints masked.
    context.CardSlip.auth.chequeLine.clear();
    // Nine characters without cheque fields are masked as they stand: five stars and "4321", with
    // no "#" part.
    context.CardSlip.auth.cardNumber = "987654321";
    reg::PrintCardSlip(context, false, 0, false, reg::copy_kind::First);
    EXPECT_NE(printed().find(" : *****4321<8>"), std::string::npos);
}

TEST_F(card_SlipTest, ChitformSelectsTheTwoColumnFormat) {
    card("4111111111111111", 1234);
    // The file is empty, so its presence in the programs directory is enough to select the format.
    testsupport::write_text_file(fx.ownPrograms + "/chitform.new", "");
    fx.set_terminal_text(TermTagField::network_terminal_num, "T100");
    context.LoadSettingsRecords();
    reg::PrintCardSlip(context, false, 0, false, reg::copy_kind::First);
    const std::string out = printed();
    // Both column lines are 40 wide: "Card Number: " and the masked number take 29, seven blanks
    // follow, and the expiry fills the last four.
    EXPECT_EQ(out.rfind("<8>TRANSACTION RECORD 06/15/2026 14:03:09<8><8>"
                        "TERM ID: T100                       visa<8>"
                        "Card Number: ************1111       1228<8>",
                        0),
              0u)
        << out;
    // The amount comes from the authorization's 1234 cents; the sale's tender is still the 25.00
    // from the constructor.
    EXPECT_NE(out.find("<8>PURCHASE                  Amount: $12.34<8>"), std::string::npos) << out;
    // The disclaimers follow as in the standard format.
    EXPECT_NE(out.find("<8><8>             I AGREE TO PAY<8>"), std::string::npos) << out;
}

TEST_F(card_SlipTest, SuppressChitStopsOnlyTheStandardSlip) {
    card("4111111111111111", 2500);
    terminal(TermTagField::suppress_chit, 1);
    // A suppressed slip returns the given count of 4 unchanged, unlike a sale that gets no slip,
    // which returns 0.
    EXPECT_EQ(reg::PrintCardSlip(context, false, 4, false, reg::copy_kind::First), 4);
    EXPECT_EQ(printed(), "");
    // The option stays on, yet the slip prints once a terminal source is present. The fake has no
    // tags set, so the masked number comes from the authorization record.
    context.TeliumSlip = &telium;
    EXPECT_GT(reg::PrintCardSlip(context, false, 4, false, reg::copy_kind::First), 4);
    EXPECT_NE(printed().find("************1111"), std::string::npos);
}

TEST_F(card_SlipTest, OnlySaleTypesWithACardTenderGetASlip) {
    card("4111111111111111", 2500);
    // These types have a credit tender with the network option, so the sale type alone rules the
    // slip out. The result is 0 and not the given 5.
    for (int type : {2, 3, 15}) {
        sale(type, kCredit, 25.00);
        EXPECT_EQ(reg::PrintCardSlip(context, false, 5, false, reg::copy_kind::First), 0) << type;
    }
    // Cash alone (no network option) gets none either.
    sale(1, 1, 25.00);
    EXPECT_EQ(reg::PrintCardSlip(context, false, 5, false, reg::copy_kind::First), 0);
    // One check covers the four refused calls above, since nothing has read the slot before it.
    EXPECT_EQ(printed(), "");
    for (int type : {0, 6, 10, 13, 23, 26, 27}) {
        // sale() starts a new transaction for each type, while the authorization with its matching
        // number stays in place.
        sale(type, kCredit, 25.00);
        EXPECT_GT(reg::PrintCardSlip(context, false, 5, false, reg::copy_kind::First), 5) << type;
    }
}

TEST_F(card_SlipTest, MissingAuthFileLeavesLabelsEmpty) {
    // The constructor has already written the file, so it must be removed here to test the missing
    // case.
    std::remove((fx.own + "/AUTH.ENG").c_str());
    card("4111111111111111", 2500);
    reg::PrintCardSlip(context, false, 0, false, reg::copy_kind::First);
    const std::string out = printed();
    // The label becomes 15 blanks, so the values keep their column even without texts.
    EXPECT_NE(out.find(std::string(15, ' ') + " : ************1111<8>"), std::string::npos) << out;
}

TEST_F(card_SlipTest, FrenchTextsOnlyForTheAuthorizedTransaction) {
    // This block holds a single label; finding it on the slip shows which language file was read.
    write_auth("FR", auth_block({{16, "No de carte"}}));
    card("4111111111111111", 2500);
    context.CardSlip.auth.french = true;
    reg::PrintCardSlip(context, false, 0, false, reg::copy_kind::First);
    EXPECT_NE(printed().find("    No de carte : "), std::string::npos);
    // The french flag is still true, so the return to English comes from the number that no longer
    // matches the sale.
    context.CardSlip.auth.transactionNumber = "000122";
    reg::PrintCardSlip(context, false, 0, false, reg::copy_kind::First);
    EXPECT_NE(printed().find("    Card Number : "), std::string::npos);
}

TEST_F(card_SlipTest, PendingCardCopyReplacesTheSlip) {
    card("4111111111111111", 2500);
    terminal(TermTagField::network_service, 14);
    // While a copy is pending, the call prints nothing and returns 0 instead of the given 3,
    // although the sale would get a slip.
    context.CardSlip.copyPending = true;
    EXPECT_EQ(reg::PrintCardChit(context, false, 3, reg::copy_kind::First, false), 0);
    EXPECT_EQ(printed(), "");
    // Not pending: the card reader's copy file prints as the slip.
    context.CardSlip.copyPending = false;
    // The octal escape \032 is the end-of-file byte 26, so "AFTER" must not print. An octal escape
    // takes at most three digits and so cannot swallow the "A" behind it.
    testsupport::write_text_file(fx.term + "/$ccrcpt.prn", "CARD COPY\r\nLINE 2\r\n\032AFTER\r\n");
    // The count of 3 grows by the two lines in front of the end-of-file byte. They print with
    // their own CR LF, not with <8> codes.
    EXPECT_EQ(reg::PrintCardChit(context, false, 3, reg::copy_kind::First, false), 5);
    EXPECT_EQ(printed(), "CARD COPY\r\nLINE 2\r\n");
}

TEST_F(card_SlipTest, PageSlipChecksThePageAndWidensTheDisclaimers) {
    card("4111111111111111", 2500);
    std::vector<int> checks;
    // The callback receives the current line count and its result becomes the new one. Adding 100
    // makes each call visible: two calls from 10 must end above 200.
    const int lines = reg::PrintCardSlip(context, true, 10, false, reg::copy_kind::First, [&](int n) {
        checks.push_back(n);
        return n + 100;
    });
    // A fatal assertion, because checks[0] is read next and would be out of range if the callback
    // had not run.
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_EQ(checks[0], 10);
    EXPECT_GT(lines, 200);
    // The page is 80 columns wide, so the 14 characters get (80 - 14) / 2 = 33 blanks instead of
    // the 13 on a receipt.
    EXPECT_NE(printed().find(std::string(33, ' ') + "I AGREE TO PAY<8>"), std::string::npos);
}

} // namespace
