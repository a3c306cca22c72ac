// Tests of the card record lines a Telium result adds to the sale.
#include "register/print/card_record_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "card_slip_fixture.h"

namespace {

// The context gets a pointer to the fixture's own result, so a test can change tags between two
// calls and the next call sees the change.
class card_RecordLinesTest : public card_SlipTest {
protected:
    card_RecordLinesTest() { context.TeliumSlip = &telium; }
    std::vector<std::string> lines() {
        // Emptied before every call, so each result holds the lines of that call alone.
        slipHost->textLines.clear();
        reg::add_card_record_lines(context);
        return slipHost->textLines;
    }
};

// The order of the lines is fixed and does not follow the tag numbers: entry mode (306) comes
// before account (305), and the authorization number (400) before the date (102).
TEST_F(card_RecordLinesTest, FullRecordInTableOrder) {
    telium.debit = true;
    // Amounts are in cents: 1234 and 200 print as 12.34 and 2.00, and the total is computed from
    // them, 1434 or 14.34. The card number arrives in full and is printed with all but its last
    // four digits masked.
    telium.tags = {{600, "1"},        {301, "INTERAC"}, {302, "4111111111111111"},
                   {306, "C"},        {305, "2"},       {104, "1234"},
                   {105, "200"},      {111, "A-7"},     {400, "123456"},
                   {102, "20260615"}, {103, "140309"},  {601, "T1"},
                   {602, "M1"},       {401, "027"},     {402, "APPROVED"},
                   {101, "0"},        {403, "00"},      {500, "B1"},
                   {113, "S1"},       {112, "R1"},      {404, "RR"},
                   {406, "TR"},       {407, "Y"},       {408, "M"},
                   {311, "EMV TEXT"}, {308, "A000"},    {309, "TVR1"},
                   {310, "TSI1"},     {312, "1"}};
    // The second text is empty and adds nothing, not even a blank line, so THIRD A follows FIRST
    // directly. One blank line separates these texts from the record.
    telium.receiptTexts = {{"FIRST"}, {}, {"THIRD A", "THIRD B"}, {"FOURTH"}};
    const std::vector<std::string> expected = {"",
                                               "DEMO MODE",
                                               "",
                                               "Card Type : INTERAC",
                                               "Card#     : ************1111",
                                               "Card Entry: CHIP",
                                               "Account   : CHEQUING",
                                               "Trans Type: PURCHASE",
                                               "Amount    : 12.34",
                                               "Tip Amount: 2.00",
                                               "Total Amt : 14.34",
                                               "Order#    : A-7",
                                               "Auth#     : 123456",
                                               "Date      : 15 Jun 2026",
                                               "Time      : 14:03:09",
                                               "Terminal  : T1",
                                               "Merch ID  : M1",
                                               "Host Code : 027",
                                               "Message   : APPROVED",
                                               "Status    : Status 0",
                                               "ISO       : 00",
                                               "Batch#    : B1",
                                               "Sequence# : S1",
                                               "Ref#      : R1",
                                               "Retrieval : RR",
                                               "Trace     : TR",
                                               "AVS       : Y",
                                               "CVV       : M",
                                               "EMV TEXT",
                                               "AID       : A000",
                                               "TVR       : TVR1",
                                               "TSI       : TSI1",
                                               "CVM       : PIN 1",
                                               "",
                                               "FIRST",
                                               "THIRD A",
                                               "THIRD B",
                                               "FOURTH"};
    EXPECT_EQ(lines(), expected);
}

// Covers three rules at once: a number that is already masked stays unchanged, the account line
// needs a debit card, and a negative amount keeps its sign, -1234 becoming -12.34.
TEST_F(card_RecordLinesTest, OnlyTagsWithValuesAddLines) {
    // A credit card: no account line even with tag 305; no extras: no total.
    telium.tags = {{302, "************1111"}, {305, "1"}, {104, "-1234"}};
    telium.refund = true;
    const std::vector<std::string> expected = {"", "Card#     : ************1111", "Trans Type: REFUND",
                                               "Amount    : -12.34", ""};
    EXPECT_EQ(lines(), expected);
    telium.tags = {};
    // Without tags the two blank lines remain. The refund flag is still set, but it does not
    // produce a Trans Type line by itself.
    EXPECT_EQ(lines(), (std::vector<std::string>{"", ""}));
}

// The total line appears because there are extras, and it adds them up: 1234 + 500 + 150 = 1884
// cents, printed as 18.84.
TEST_F(card_RecordLinesTest, ExtrasAddTheTotal) {
    telium.tags = {{104, "1234"}, {106, "500"}, {107, "150"}};
    const std::vector<std::string> expected = {"",
                                               "Trans Type: PURCHASE",
                                               "Amount    : 12.34",
                                               "Cashback  : 5.00",
                                               "Surcharge : 1.50",
                                               "Total Amt : 18.84",
                                               ""};
    EXPECT_EQ(lines(), expected);
    context.TeliumSlip = nullptr;
    // Without a result not even the blank lines are added, unlike a result that has no tags.
    EXPECT_TRUE(lines().empty());
}

} // namespace
