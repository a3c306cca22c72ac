// Splitting swipes and MICR lines into the card area's fields.
#include "register/devices/card_data.h"
#include "register/devices/cheque_reader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using reg::TCardData;

std::vector<std::string> carddata_fields(const TCardData& d, int first, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.push_back(d.Field(first + i));
    return out;
}

// --- Swipes ---

struct CardSwipeCase {
    const char* name;
    std::string raw;
    char first;
    bool ctrlC;
    int flags;
    std::vector<std::string> track1;
    std::vector<std::string> track2;
};

void PrintTo(const CardSwipeCase& c, std::ostream* os) {
    *os << c.name;
}

class CardSwipeParseTest : public ::testing::TestWithParam<CardSwipeCase> {};

TEST_P(CardSwipeParseTest, SplitsTheTracksIntoTheirSlots) {
    const CardSwipeCase& c = GetParam();
    TCardData d;
    d.SetRawText(c.raw);
    reg::magcard_parse(d, reg::tmag_card_class(0, c.ctrlC), c.first);
    EXPECT_EQ(d.flags, c.flags);
    ASSERT_EQ(d.track1Count, static_cast<int>(c.track1.size()));
    ASSERT_EQ(d.track2Count, static_cast<int>(c.track2.size()));
    EXPECT_EQ(carddata_fields(d, 0, d.track1Count), c.track1);
    EXPECT_EQ(carddata_fields(d, 10, d.track2Count), c.track2);
    // Slots past the counts read empty.
    EXPECT_EQ(d.Field(d.track1Count), "");
    EXPECT_EQ(d.Field(10 + d.track2Count), "");
}

INSTANTIATE_TEST_SUITE_P(
    Swipes, CardSwipeParseTest,
    ::testing::Values(
        CardSwipeCase{"BothTracks",
                      "%B4111111111111111^DOE/JOHN^2512101?;4111111111111111=2512101?",
                      '%',
                      false,
                      3,
                      {"B4111111111111111", "DOE/JOHN", "2512101"},
                      {"4111111111111111", "2512101"}},
        CardSwipeCase{
            "Track2Only", ";4111111111111111=2512101?", ';', false, 2, {}, {"4111111111111111", "2512101"}},
        CardSwipeCase{"Track1Only", "%B41^DOE/JOHN^2512?", '%', false, 1, {"B41", "DOE/JOHN", "2512"}, {}},
        CardSwipeCase{"ControlCharactersBetweenTracks",
                      "%B41^N^25?\r\n;41=25?",
                      '%',
                      false,
                      3,
                      {"B41", "N", "25"},
                      {"41", "25"}},
        CardSwipeCase{"OtherTextAfterTrack1", "%B41^N^25?X;41=25?", '%', false, 1, {"B41", "N", "25"}, {}},
        CardSwipeCase{"Track2WithoutEndSentinelLongDigits",
                      ";41111111111111112512",
                      ';',
                      false,
                      2,
                      {},
                      {"41111111111111112512"}},
        CardSwipeCase{"Track2WithoutEndSentinelShort", ";4111=25", ';', false, 0, {}, {}},
        CardSwipeCase{"Track1WithoutEndSentinel", "%B4111111111111111^DOE", '%', false, 0, {}, {}},
        CardSwipeCase{"CtrlCDropsSixCharacters",
                      ";123456"
                      "4111111111111111=2512101?",
                      ';',
                      true,
                      2,
                      {},
                      {"4111111111111111", "2512101"}},
        CardSwipeCase{"OtherFirstCharacter", "X41=25?", 'X', false, 0, {}, {}},
        CardSwipeCase{"MoreThanTenFieldsKeepTheRestInTheLast",
                      ";1=2=3=4=5=6=7=8=9=10=11=12?",
                      ';',
                      false,
                      2,
                      {},
                      {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10=11=12"}}));

TEST(CardSwipeParseBounds, TextBeyond143CharactersIsCutAndNothingRunsPastTheArea) {
    TCardData d;
    const std::string digits(200, '7');
    d.SetRawText(";" + digits + "=25?");
    EXPECT_EQ(d.RawText().size(), reg::kCardTextMax);
    reg::magcard_parse(d, reg::tmag_card_class(0, false), ';');
    // The end sentinel was cut away: the long digit run counts as the track.
    ASSERT_EQ(d.track2Count, 1);
    EXPECT_EQ(d.Field(10), std::string(reg::kCardTextMax - 1, '7'));
}

// --- Cheques ---

struct CardChequeCase {
    const char* name;
    std::string text; // the frame as the reader hands it over
    int readerType;
    int flags;
    std::vector<std::string> fields;
};

void PrintTo(const CardChequeCase& c, std::ostream* os) {
    *os << c.name;
}

class CardChequeParseTest : public ::testing::TestWithParam<CardChequeCase> {};

TEST_P(CardChequeParseTest, SplitsTheLineAtItsSymbols) {
    const CardChequeCase& c = GetParam();
    TCardData d;
    d.SetRawText(c.text);
    reg::cheque_parse(d, reg::Scan_Cheque_class{c.readerType}, c.text.empty() ? '\0' : c.text.front());
    EXPECT_EQ(d.flags, c.flags);
    EXPECT_EQ(d.track1Count, 0);
    ASSERT_EQ(d.track2Count, static_cast<int>(c.fields.size()));
    EXPECT_EQ(carddata_fields(d, 10, d.track2Count), c.fields);
}

const std::string kStx(1, reg::kStx);
const std::string kEtx(1, reg::kEtx);

INSTANTIATE_TEST_SUITE_P(
    Cheques, CardChequeParseTest,
    ::testing::Values(
        CardChequeCase{"TransitAccountNumber",
                       kStx + "T123456789T 12345678O 1001" + kEtx,
                       1,
                       8,
                       {"123456789", " 12345678", " 1001"}},
        CardChequeCase{"EarlyOnUs",
                       kStx + "O001234O T12345D678T 1234D567O" + kEtx,
                       1,
                       8,
                       {"12345-678", " 1234-567", "001234"}},
        CardChequeCase{"TransitAccountNumberLowerCase",
                       kStx + "t123456789t 12345678o 1001" + kEtx,
                       1,
                       8,
                       {"123456789", " 12345678", " 1001"}},
        CardChequeCase{"EarlyOnUsLowerCase",
                       kStx + "o001234o t12345d678t 1234d567o" + kEtx,
                       1,
                       8,
                       {"12345-678", " 1234-567", "001234"}},
        CardChequeCase{"AmountField",
                       kStx + "T123456789T 12345678O 1001 A0000012345A" + kEtx,
                       1,
                       8,
                       {"123456789", " 12345678", " 1001 ", "0000012345"}},
        CardChequeCase{
            "NoEtxLongLineWithDigit", kStx + "1T123456789T 1234O 77", 1, 8, {"123456789", " 1234", " 77"}},
        CardChequeCase{"NoEtxShortLine", kStx + "T12345T", 1, 0, {}},
        CardChequeCase{"NoStx", "T123456789T 12345678O 1001" + kEtx, 1, 0, {}},
        CardChequeCase{"ReaderType2", kStx + "T123456789T 12345678O 1001" + kEtx, 2, 0, {}},
        CardChequeCase{"EmptyLine", kStx + kEtx, 1, 8, {}}));

// What the tender takes of a cheque read: the line, the transit and account, the serial number.
struct CardChequeReadCase {
    const char* name;
    std::string frame;
    bool read;
    std::string line;
    std::string number;
    std::string serial;
};

void PrintTo(const CardChequeReadCase& c, std::ostream* os) {
    *os << c.name;
}

class CardChequeReadTest : public ::testing::TestWithParam<CardChequeReadCase> {};

TEST_P(CardChequeReadTest, TakesTheFieldsByPosition) {
    const CardChequeReadCase& c = GetParam();
    TCardData d;
    d.SetRawText(c.frame);
    d.flags = reg::card_flag::Cheque;
    reg::cheque_parse(d, reg::Scan_Cheque_class{1}, c.frame.front());
    reg::ChequeRead cheque;
    EXPECT_EQ(reg::read_cheque(d, cheque), c.read);
    EXPECT_EQ(cheque.line, c.line);
    EXPECT_EQ(cheque.number, c.number);
    EXPECT_EQ(cheque.serial, c.serial);
}

INSTANTIATE_TEST_SUITE_P(
    Cheques, CardChequeReadTest,
    ::testing::Values(
        CardChequeReadCase{"TransitAccountNumber", kStx + "T123456789T 12345678O 1001" + kEtx, true,
                           "T123456789T 12345678O 1001", "123456789 12345678", "1001"},
        CardChequeReadCase{"EarlyOnUs", kStx + "O001234O T12345D678T 1234D567O" + kEtx, true,
                           "O001234O T12345D678T 1234D567O", "12345-678 1234-567", "001234"},
        CardChequeReadCase{"AmountField", kStx + "T123456789T 12345678O 1001 A0000012345A" + kEtx, true,
                           "T123456789T 12345678O 1001 A0000012345A", "123456789 12345678", "1001"},
        CardChequeReadCase{"TransitAndAccountOnly", kStx + "T123456789T 12345678O" + kEtx, true,
                           "T123456789T 12345678O", "123456789 12345678", ""},
        CardChequeReadCase{"OneFieldIsNoCheque", kStx + "T123456789T" + kEtx, false, "", "", ""},
        CardChequeReadCase{"EmptyLine", kStx + kEtx, false, "", "", ""}));

TEST(CardChequeRead, ASwipeIsNoCheque) {
    TCardData d;
    d.SetRawText(";4111111111111111=2512101?");
    reg::magcard_parse(d, reg::tmag_card_class(0, false), ';');
    ASSERT_EQ(d.track2Count, 2);
    reg::ChequeRead cheque;
    EXPECT_FALSE(reg::read_cheque(d, cheque));
    EXPECT_EQ(cheque.number, "");
}

} // namespace
