// Tests of the card masks, track pieces, shortcut entries, bracketed tags, number and date
// conversions and scanned-code cleaning.
#include "register/core/text_routines_core.h"
#include "register/core/track_text.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <stdexcept>
#include <string>

#include "register/core/register_context.h"
#include "register_fixture.h"

namespace {

TEST(trc_Masks, AllButLastFourBecomeStars) {
    EXPECT_EQ(reg::MaskCreditCardText("ABCDEFGHIJKLMNOP"), "************MNOP");
    EXPECT_EQ(reg::MaskCardText("ABCDEFGHIJKLMNOP"), "************MNOP");
    EXPECT_EQ(reg::MaskCreditCardText("ABC"), "ABC");
    EXPECT_EQ(reg::MaskCardText("ABCD"), "ABCD");
    EXPECT_EQ(reg::MaskCardText("ABCDE"), "*BCDE");
    EXPECT_EQ(reg::MaskCardText(""), "");
}

TEST(trc_Masks, IntoFormsAreBoundedByTheBuffer) {
    std::array<char, 8> small{};
    small.fill('x');
    reg::MaskCreditCardInto("ABCDEFGHIJKLMNOP", small);
    EXPECT_STREQ(small.data(), "*******");
    std::array<char, 32> big{};
    reg::MaskCardInto("ABCDEFGHIJKLMNOP", big);
    EXPECT_STREQ(big.data(), "************MNOP");
    reg::MaskCardInto("AB", big);
    EXPECT_STREQ(big.data(), "AB");
    reg::MaskCardInto("ABCD", std::span<char>{}); // an empty buffer is left alone
}

TEST(trc_Tracks, SegmentAndSplit) {
    EXPECT_EQ(reg::Track2Segment("X?;AB=CD?"), ";AB=CD?");
    EXPECT_EQ(reg::Track2Segment("AB=CD"), "");
    EXPECT_EQ(reg::Track2Segment("X;AB=CD"), ";AB=CD");
    EXPECT_EQ(reg::StripTrackSentinels(";A?B;?"), "AB");
    std::string before = "x", after = "y";
    reg::SplitTrackAtSeparator(";AB=CD?", before, after);
    EXPECT_EQ(before, "AB");
    EXPECT_EQ(after, "CD");
    reg::SplitTrackAtSeparator(";ABCD?", before, after);
    EXPECT_EQ(before, "ABCD");
    EXPECT_EQ(after, "");
}

TEST(trc_Tracks, AccountFromTrack2) {
    EXPECT_EQ(reg::AccountFromTrack2(";4506123412341234=2512?"), "4506123412341234");
    EXPECT_EQ(reg::AccountFromTrack2("4506123412341234"), "4506123412341234");
    EXPECT_EQ(reg::AccountFromTrack2("12?34"), "1234");
}

TEST(trc_Tracks, CleanThenParseGivesAccountExpiryAndServiceCode) {
    std::string track = ";4506123412341234=2512101123?X";
    ASSERT_TRUE(reg::IsTrackText(track));
    reg::CleanTrackText(track);
    EXPECT_EQ(track, "4506123412341234=2512101123");
    std::string account, expiry, service;
    reg::ParseTrack(track, &account, &expiry, &service);
    EXPECT_EQ(account, "4506123412341234");
    EXPECT_EQ(expiry, "1225");
    EXPECT_EQ(service, "101");
    reg::ParseTrack(track, nullptr, &expiry, nullptr); // outputs are optional
    EXPECT_EQ(expiry, "1225");
    EXPECT_FALSE(reg::IsTrackText("12345678="));
    EXPECT_TRUE(reg::IsTrackText("1234567890="));
    EXPECT_FALSE(reg::IsTrackText("12345678901"));
    EXPECT_EQ(reg::SwapExpiry("2512"), "1225");
    EXPECT_EQ(reg::SwapExpiry("25"), "25");
}

TEST(trc_Tracks, BufferFormsAreBounded) {
    std::array<char, 32> account{}, expiry{}, service{};
    reg::SplitTrack("12345678901234567890123=2512101", account, expiry, service);
    EXPECT_STREQ(account.data(), "1234567890123456789"); // 19 characters at most
    EXPECT_STREQ(expiry.data(), "1225");
    EXPECT_STREQ(service.data(), "101");
    std::array<char, 5> short_account{};
    std::array<char, 3> short_expiry{};
    reg::ParseTrackAccountExpiry("4506123412341234=2512", short_account, short_expiry);
    EXPECT_STREQ(short_account.data(), "4506");
    EXPECT_STREQ(short_expiry.data(), "12");
}

TEST(trc_KeyEntries, PanelAndShortcut) {
    EXPECT_EQ(reg::PanelOfKeyEntry(" MAIN : sckey112 "), "MAIN");
    EXPECT_EQ(reg::PanelOfKeyEntry("MAIN sckey112"), "");
    EXPECT_EQ(reg::ShortcutOfKeyEntry("MAIN:SCKEY 112"), "112");
    EXPECT_EQ(reg::ShortcutOfKeyEntry(" MAIN : sckey112 "), "112");
    EXPECT_EQ(reg::ShortcutOfKeyEntry("MAIN:112"), "");
}

TEST(trc_Bracketed, ReplaceAndRemove) {
    EXPECT_EQ(reg::ReplaceBracketed("[", "]", "1.25", "Coffee [price]"), "Coffee 1.25");
    EXPECT_EQ(reg::ReplaceBracketed("[", "]", "1.25", "Coffee price]"), "Coffee price]");
    EXPECT_EQ(reg::ReplaceBracketed("[", "]", "1.25", "Coffee [price"), "Coffee [price");
    EXPECT_EQ(reg::ReplaceBracketed("[", "]", "1.25", "a ] b [ c"), "a ] b [ c");
    EXPECT_EQ(reg::RemoveBracketed("[", "]", "1234[XL]9"), "12349");
    EXPECT_EQ(reg::RemoveBracketed("[", "]", "1234]XL[9"), "1234]XL[9");
    EXPECT_EQ(reg::RemoveBracketed("[", "]", "1234"), "1234");
}

TEST(trc_Numbers, ContainsAndConversions) {
    EXPECT_TRUE(reg::ContainsText("Abc Def", "DEF"));
    EXPECT_FALSE(reg::ContainsText("Abc", ""));
    EXPECT_FALSE(reg::ContainsText("Abc", "abd"));
    EXPECT_DOUBLE_EQ(reg::SafeStrToFloat("1.25"), 1.25);
    EXPECT_DOUBLE_EQ(reg::SafeStrToFloat(" -3.5 "), -3.5);
    EXPECT_DOUBLE_EQ(reg::SafeStrToFloat("+2"), 2.0);
    EXPECT_DOUBLE_EQ(reg::SafeStrToFloat("1,25"), 0.0);
    EXPECT_DOUBLE_EQ(reg::SafeStrToFloat("abc"), 0.0);
    EXPECT_DOUBLE_EQ(reg::SafeStrToFloat(""), 0.0);
    EXPECT_DOUBLE_EQ(reg::SafeStrToFloat("inf"), 0.0);
    EXPECT_DOUBLE_EQ(reg::IntToDouble(-7), -7.0);
    const std::array<std::uint8_t, 4> time{5, 9, 0, 0};
    EXPECT_EQ(reg::TimeHhmmText(time), "0905");
    const std::array<std::uint8_t, 4> late{59, 23, 0, 0};
    EXPECT_EQ(reg::TimeHhmmText(late), "2359");
    EXPECT_EQ(reg::ByteText(0), "0");
    EXPECT_EQ(reg::ByteText(255), "255");
}

struct trc_DayCase {
    const char* text;
    int year, month, day; // the date the text stands for
};
void PrintTo(const trc_DayCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class trc_DayNumbers : public ::testing::TestWithParam<trc_DayCase> {};

TEST_P(trc_DayNumbers, TextToDayNumberAndBack) {
    const trc_DayCase& c = GetParam();
    std::int32_t day = -1;
    EXPECT_EQ(reg::YyyymmddToDayNumber(c.text, day), 0);
    std::int32_t from_chars = -1;
    EXPECT_EQ(reg::YyyymmddTextToDayNumber(c.text, from_chars), 0);
    EXPECT_EQ(from_chars, day);
    const QDateTime back = reg::PackedDateToDateTime(day);
    EXPECT_EQ(back.date(), QDate(c.year, c.month, c.day));
    EXPECT_EQ(back.time(), QTime(0, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Dates, trc_DayNumbers,
    ::testing::Values(trc_DayCase{"19800101", 1980, 1, 1}, trc_DayCase{"19810101", 1981, 1, 1},
                      trc_DayCase{"19790101", 2079, 1, 1}, trc_DayCase{"20240229", 2024, 2, 29},
                      trc_DayCase{"20791231", 2079, 12, 31}, trc_DayCase{"18991231", 1999, 12, 31}),
    [](const auto& info) { return std::string(info.param.text); });

TEST(trc_Dates, KnownDayNumbers) {
    std::int32_t day = 0;
    reg::YyyymmddToDayNumber("19800101", day);
    EXPECT_EQ(day, 1);
    reg::YyyymmddToDayNumber("19810101", day);
    EXPECT_EQ(day, 367);
    std::int32_t y2079 = 0;
    reg::YyyymmddToDayNumber("20790101", y2079);
    reg::YyyymmddToDayNumber("19790101", day);
    EXPECT_EQ(day, y2079);
}

TEST(trc_Dates, ShortTextsReadOnlyWhatTheyHold) {
    // Backing storage holds digits past the view's end; none of them may be read.
    const std::string backing = "2024010599";
    std::int32_t day = -1;
    reg::YyyymmddToDayNumber(std::string_view(backing).substr(0, 6), day);
    std::int32_t no_day = -1;
    reg::YyyymmddToDayNumber("202401", no_day);
    EXPECT_EQ(day, no_day);
    reg::YyyymmddToDayNumber("", day);
    EXPECT_EQ(day, 0);
    reg::YyyymmddTextToDayNumber(nullptr, day);
    EXPECT_EQ(day, 0);
}

TEST(trc_Dates, DateTimeToTextAndSlashes) {
    EXPECT_EQ(reg::DateTimeToYyyymmdd(QDateTime(QDate(2024, 1, 5), QTime(13, 4))), "20240105");
    EXPECT_EQ(reg::DateTimeToYyyymmdd(QDateTime()), "");
    EXPECT_EQ(reg::SlashDateText("20240105"), "2024/01/05");
    EXPECT_EQ(reg::SlashDateText("202401051"), "2024/01/051");
    EXPECT_EQ(reg::SlashDateText("240105"), "");
    EXPECT_EQ(reg::SlashDateText("2024/01/05"), "");
}

TEST(trc_Dates, DayNumberOutsideTheRangeIsAnError) {
    EXPECT_THROW(reg::PackedDateToDateTime(0), std::out_of_range);
    EXPECT_THROW(reg::PackedDateToDateTime(-3), std::out_of_range);
    std::int32_t last = 0;
    reg::YyyymmddToDayNumber("20791231", last);
    EXPECT_NO_THROW(reg::PackedDateToDateTime(last));
    EXPECT_THROW(reg::PackedDateToDateTime(last + 1), std::out_of_range);
}

struct trc_ScanCase {
    const char* name;
    std::string code;
    int sc_type, bc_strip_lead;
    std::string expected;
};
void PrintTo(const trc_ScanCase& c, std::ostream* os) { *os << c.name; }

class trc_Scanned : public ::testing::TestWithParam<trc_ScanCase> {};

TEST_P(trc_Scanned, CleansByScannerType) {
    const trc_ScanCase& c = GetParam();
    EXPECT_EQ(reg::CleanScannedInput(c.code, c.sc_type, c.bc_strip_lead), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, trc_Scanned,
    ::testing::Values(
        trc_ScanCase{"Type7NoMarker", "123456", 7, 0, ""},
        trc_ScanCase{"Type7ThreeChars", "108", 7, 0, ""},
        trc_ScanCase{"Type8AfterMarker", "AB08123", 8, 0, "123"},
        trc_ScanCase{"Type5DropsPrefixAndCrLf", "S08123456\r\n", 5, 0, "123456"},
        trc_ScanCase{"Type5DropsHighBytes", "12\x80" "3\xff", 5, 0, "123"},
        trc_ScanCase{"Type5StripLeadKeepsCode", "S08123\r\n", 5, 1, "S08123\r\n"},
        trc_ScanCase{"OtherTypeUnchanged", "S08123\r\n", 2, 0, "S08123\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

class trc_ScannedSettings : public testsupport::RegisterContextTest {};

TEST_F(trc_ScannedSettings, ReadsTheTerminalsScannerSettings) {
    fx.set_terminal_number(shared::TermTagField::sc_type, 5);
    fx.set_terminal_number(shared::TermTagField::bc_strip_lead, 0);
    context.LoadSettingsRecords();
    EXPECT_EQ(reg::CleanScannedInput(context, "S08123\r\n"), "123");
    fx.set_terminal_number(shared::TermTagField::sc_type, 7);
    context.LoadSettingsRecords();
    EXPECT_EQ(reg::CleanScannedInput(context, "123"), "");
    EXPECT_EQ(reg::CleanScannedInput(context, "A08B"), "B");
}

TEST(trc_Texts, MarkerColonAndComma) {
    EXPECT_FALSE(reg::HasMarker08("080"));
    EXPECT_TRUE(reg::HasMarker08("1080"));
    EXPECT_EQ(reg::TextAfterMarker08("x08y08z"), "y08z");
    EXPECT_EQ(reg::TextAfterMarker08("xyz"), "xyz");
    EXPECT_EQ(reg::TextBeforeColon(":x"), "");
    EXPECT_EQ(reg::TextBeforeColon("REF1:declined"), "REF1");
    EXPECT_EQ(reg::TextBeforeColon("REF1"), "REF1");
    EXPECT_EQ(reg::TrimTrailingComma("a,b,"), "a,b,");
    EXPECT_EQ(reg::TrimTrailingComma(" ab, "), "ab");
    EXPECT_EQ(reg::TrimTrailingComma(" , "), "");
    EXPECT_EQ(reg::TrimTrailingComma("ab"), "ab");
}

} // namespace
