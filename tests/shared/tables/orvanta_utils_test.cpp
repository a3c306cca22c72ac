// The shared helpers that need neither settings nor tables: money rounding, packed dates and
// day numbers, poll texts of field values, field helpers, delimited texts and file helpers.
#include "shared/tables/orvanta_utils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/data/data_errors.h"
#include "platform/data/dataset.h"
#include "platform/data/memory_row_source.h"
#include "platform/fs/files.h"
#include "platform/time/datetime.h"
#include "temp_dir.h"

namespace {

using bo::TOrvantaUtils;
namespace pd = platform::data;

// ---- Money ----------------------------------------------------------------------------------

TEST(OrvantaUtilsTest, RoundFloatAddsHalfACentAndATenthOfAMilli) {
    struct Case {
        double in;
        double out;
    } cases[] = {
        {1.2349, 1.23},   {1.2350, 1.24}, {-1.2350, -1.24}, {-1.2349, -1.23},
        {0.004999, 0.01}, {0.0049, 0.0},  {0.0, 0.0},       {-0.004999, -0.01},
        {19.999, 20.0},   {100.0, 100.0}, {2.675, 2.68},    {-0.001, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(TOrvantaUtils::RoundFloat(c.in), c.out) << c.in;
}

TEST(OrvantaUtilsTest, RoundFloatLeavesValuesBeyondWholeCentsUnchanged) {
    EXPECT_EQ(TOrvantaUtils::RoundFloat(1e300), 1e300);
    EXPECT_FALSE(std::signbit(TOrvantaUtils::RoundFloat(-0.001))); // never minus zero
}

TEST(OrvantaUtilsTest, MoneyHelpers) {
    EXPECT_EQ(TOrvantaUtils::CurrencyRoundFmt(1.2349), "1.23");
    EXPECT_EQ(TOrvantaUtils::CurrencyRoundFmt(0.004999), "0.01");
    EXPECT_EQ(TOrvantaUtils::CurrencyRoundFmt(-3), "-3.00");
    EXPECT_DOUBLE_EQ(TOrvantaUtils::CalcByDiscountPercentage(15, 9.99), 8.49); // 8.4915
    EXPECT_DOUBLE_EQ(TOrvantaUtils::CalcPercentage(20, 15), 25);
    EXPECT_DOUBLE_EQ(TOrvantaUtils::CalcPercentage(0, 15), 0);
    EXPECT_DOUBLE_EQ(TOrvantaUtils::CalcGmPerc(10, 6), 40);
    EXPECT_DOUBLE_EQ(TOrvantaUtils::CalcGmPerc(10, 0), 0);
    EXPECT_DOUBLE_EQ(TOrvantaUtils::CalcGmPerc(0, 6), 0);
    EXPECT_EQ(TOrvantaUtils::CentsText(7.5), "50");
    EXPECT_EQ(TOrvantaUtils::CentsText(12.07), "07");
    EXPECT_EQ(TOrvantaUtils::CentsText(3), "00");
    EXPECT_EQ(TOrvantaUtils::CentsText(-7.25), "-25");
}

// ---- Pay names -----------------------------------------------------------------------------

TEST(OrvantaUtilsTest, PayNameToNetworkPayCode) {
    struct Case {
        const char* name;
        const char* code;
    } cases[] = {
        {"visa", "2"},  {"  VISA  ", "2"}, {"MCard", "1"}, {"amex", "3"}, {"debit", "12"},
        {"diner", "6"}, {"Dinner", "6"},   {"disc", "4"},  {"cash", "0"}, {"", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TOrvantaUtils::PayNameToNetworkPayCode(c.name), c.code) << c.name;
}

// ---- Dates ----------------------------------------------------------------------------------

TEST(OrvantaUtilsTest, DayNumbersOfPackedDates) {
    struct Case {
        int year, month, day;
        int daynum;
    } cases[] = {
        {1980, 1, 1, 1},     {1980, 3, 1, 61},    {1981, 1, 1, 367},    {1984, 1, 1, 1462},
        {1980, 2, 29, 60},   {1980, 12, 31, 366}, {1999, 12, 31, 7305}, {2000, 1, 1, 7306},
        {2000, 2, 28, 7364}, {2000, 2, 29, 7365}, {2000, 3, 1, 7366},   {2079, 12, 31, 36525},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TOrvantaUtils::datetojul(TOrvantaUtils::makeadate(c.year, c.month, c.day)), c.daynum)
            << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(TOrvantaUtils::datetojul(0), 0);
}

TEST(OrvantaUtilsTest, MakeADatePacksYearMonthDay) {
    EXPECT_EQ(TOrvantaUtils::makeadate(2024, 2, 29), 24 * 512 + 2 * 32 + 29);
    EXPECT_EQ(TOrvantaUtils::makeadate(1980, 1, 1), 80 * 512 + 32 + 1);
    EXPECT_EQ(TOrvantaUtils::makeadate(0, 0, 0), 0);
}

TEST(OrvantaUtilsTest, MonthsOutsideTheYearCountNoDaysBefore) {
    // Month 0 and months 13..15 count as the start of the year, without a leap correction:
    // 4 * 365 + 1 + 0 + 5 + 1.
    EXPECT_EQ(TOrvantaUtils::datetojul(TOrvantaUtils::makeadate(1984, 0, 5)), 1467);
    EXPECT_EQ(TOrvantaUtils::datetojul(TOrvantaUtils::makeadate(1981, 13, 1)),
              TOrvantaUtils::datetojul(TOrvantaUtils::makeadate(1981, 1, 1)));
}

TEST(OrvantaUtilsTest, OvDateToJdateReadsWhatThereIs) {
    struct Case {
        const char* text;
        int daynum;
    } cases[] = {
        {"", 0},         {"19800101", 1}, {"20000229", 7365},
        {"1980", 1},     // month and day 0: the packed date is not 0, so day 1 of the count
        {"198003", 60},  // day 0 of March 1980: the day before 1 March
        {"1980xx01", 2}, // an unreadable month counts 0 (no days before it, no leap day)
    };
    for (const Case& c : cases)
        EXPECT_EQ(TOrvantaUtils::OvDateToJdate(c.text), c.daynum) << c.text;
    EXPECT_EQ(TOrvantaUtils::TDateToJdate(platform::encode_date(1984, 1, 1) + 0.75), 1462);
}

TEST(OrvantaUtilsTest, PollDateToTDateTime) {
    EXPECT_EQ(TOrvantaUtils::PollDateToTDateTime("20261216"), platform::encode_date(2026, 12, 16));
    EXPECT_EQ(TOrvantaUtils::PollDateToTDateTime("2026121"), 0);   // another length
    EXPECT_EQ(TOrvantaUtils::PollDateToTDateTime("202612160"), 0); // another length
    EXPECT_EQ(TOrvantaUtils::PollDateToTDateTime("20260230"), 0);  // impossible date
    EXPECT_THROW(TOrvantaUtils::PollDateToTDateTime("2026x216"), pd::ConversionError);
}

TEST(OrvantaUtilsTest, DayAndWeekDifferences) {
    const platform::TDateTime start = platform::encode_date(2026, 12, 1);
    EXPECT_DOUBLE_EQ(TOrvantaUtils::GetDaysDiff(start, start + 2.5), 2.5);
    struct Case {
        double days;
        double weeks;
    } cases[] = {{6, 1}, {7, 2}, {13, 2}, {0, 1}, {20, 3}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(TOrvantaUtils::GetWeeksDiffRoundUp(start, start + c.days), c.weeks) << c.days;
}

TEST(OrvantaUtilsTest, TimeStrToTimeCStruct) {
    struct Case {
        const char* text;
        int hour, minute, second;
    } cases[] = {
        {"134507", 13, 45, 7}, {"1345", 13, 45, 0}, {"1", 0, 0, 0}, {"xx4507", 0, 45, 7}, {"", 0, 0, 0}};
    for (const Case& c : cases) {
        bo::time_c t;
        t.ti_hund = 99;
        TOrvantaUtils::TimeStrToTimeCStruct(c.text, t);
        EXPECT_EQ(t.ti_hour, c.hour) << c.text;
        EXPECT_EQ(t.ti_min, c.minute) << c.text;
        EXPECT_EQ(t.ti_sec, c.second) << c.text;
        EXPECT_EQ(t.ti_hund, 0) << c.text;
    }
}

// ---- Fields ---------------------------------------------------------------------------------

// A data set over rows in memory with the given fields and one row of values.
struct MemoryDataSet {
    std::unique_ptr<pd::DataSet> ds;
    MemoryDataSet(std::vector<pd::FieldDef> defs, std::vector<pd::FieldValue> row) {
        auto source = std::make_unique<pd::MemoryRowSource>(std::move(defs));
        source->add_row(std::move(row));
        ds = std::make_unique<pd::DataSet>(std::move(source));
        ds->Open();
    }
    pd::Field& operator[](const char* name) const { return ds->FieldByName(name); }
};

TEST(OrvantaUtilsTest, FormatValueForPollByFieldType) {
    MemoryDataSet set({{"QTY", pd::FieldType::Integer},
                       {"PRICE", pd::FieldType::Float, 0, 2},
                       {"HALF", pd::FieldType::Float, 0, 3},
                       {"UP", pd::FieldType::Float, 0, 3},
                       {"TAXED", pd::FieldType::Boolean},
                       {"ON", pd::FieldType::Boolean},
                       {"EMPTY", pd::FieldType::Float},
                       {"STAMP", pd::FieldType::DateTime},
                       {"DAY", pd::FieldType::Date},
                       {"DESC", pd::FieldType::String, 20},
                       {"COST", pd::FieldType::Currency, 0, 2},
                       {"TYPE", pd::FieldType::SmallInt}},
                      {std::int64_t{-12}, 2.5, 0.125, 0.375, false, true, std::monostate{},
                       platform::encode_date(2026, 12, 16) + 0.5, platform::encode_date(2026, 1, 2),
                       std::string("Milk 2%"), 3.5, std::int64_t{3}});
    const std::string cost_text = set["COST"].AsString(); // currency keeps its text form
    struct Case {
        const char* field;
        std::string text;
    } cases[] = {
        {"QTY", "-12"},        {"PRICE", "250"},      {"HALF", "12"}, // 12.5: halves go to the even neighbour
        {"UP", "38"},                                                 // 37.5
        {"TAXED", "0"},        {"ON", "1"},           {"EMPTY", ""},
        {"STAMP", "20261216"}, {"DAY", "01/02/2026"}, {"DESC", "Milk 2%"},
        {"COST", cost_text},   {"TYPE", "3"}, // not the item table: no price-type mapping
    };
    for (const Case& c : cases)
        EXPECT_EQ(TOrvantaUtils::FormatValueForPoll(set[c.field]), c.text) << c.field;
}

TEST(OrvantaUtilsTest, FormatValueForPollMapsTheItemTablesType) {
    MemoryDataSet items({{"CODE", pd::FieldType::String, 16},
                         {"PLU_NUM", pd::FieldType::String, 16},
                         {"TAGALONG", pd::FieldType::String, 16},
                         {"type", pd::FieldType::SmallInt}},
                        {std::string("A1"), std::string(""), std::string(""), std::int64_t{5}});
    EXPECT_EQ(TOrvantaUtils::FormatValueForPoll(items["type"]), "4");
}

TEST(OrvantaUtilsTest, PriceTypeUpdate) {
    const int expected[] = {1, 2, 3, 5, 6, 4, 7, 1}; // types 0..7
    for (int type = 0; type < 8; ++type)
        EXPECT_EQ(TOrvantaUtils::PriceTypeUpdate(type), expected[type]) << type;
    EXPECT_EQ(TOrvantaUtils::PriceTypeUpdate(-1), 1);
}

TEST(OrvantaUtilsTest, UpdateFieldValueConvertsByTypeAndKeepsTheValueOnErrors) {
    MemoryDataSet set(
        {{"DESC", pd::FieldType::String, 20},
         {"QTY", pd::FieldType::Integer},
         {"ON", pd::FieldType::Boolean},
         {"PRICE", pd::FieldType::Float, 0, 2},
         {"DAY", pd::FieldType::Date},
         {"COST", pd::FieldType::Currency, 0, 2}},
        {std::string("old"), std::int64_t{5}, false, 1.5, platform::encode_date(2020, 1, 1), 2.0});
    set.ds->Edit();
    TOrvantaUtils::UpdateFieldValue(set["DESC"], "new text");
    TOrvantaUtils::UpdateFieldValue(set["QTY"], " 42 ");
    TOrvantaUtils::UpdateFieldValue(set["ON"], " 1 ");
    TOrvantaUtils::UpdateFieldValue(set["PRICE"], "3.25");
    TOrvantaUtils::UpdateFieldValue(set["DAY"], "20261216");
    TOrvantaUtils::UpdateFieldValue(set["COST"], "9.99"); // not converted: currency is left alone
    EXPECT_EQ(set["DESC"].AsString(), "new text");
    EXPECT_EQ(set["QTY"].AsInteger(), 42);
    EXPECT_TRUE(set["ON"].AsBoolean());
    EXPECT_DOUBLE_EQ(set["PRICE"].AsFloat(), 3.25);
    EXPECT_EQ(set["DAY"].AsDateTime(), platform::encode_date(2026, 12, 16));
    EXPECT_DOUBLE_EQ(set["COST"].AsFloat(), 2.0);

    TOrvantaUtils::UpdateFieldValue(set["QTY"], "4x");
    TOrvantaUtils::UpdateFieldValue(set["PRICE"], "3,5");
    TOrvantaUtils::UpdateFieldValue(set["DAY"], "2026x216");
    TOrvantaUtils::UpdateFieldValue(set["ON"], "yes");
    EXPECT_EQ(set["QTY"].AsInteger(), 42);
    EXPECT_DOUBLE_EQ(set["PRICE"].AsFloat(), 3.25);
    EXPECT_EQ(set["DAY"].AsDateTime(), platform::encode_date(2026, 12, 16));
    EXPECT_FALSE(set["ON"].AsBoolean()); // only "1" is true
}

TEST(OrvantaUtilsTest, EnsureBoolFieldsNotNullOnlyWhileEditing) {
    MemoryDataSet set(
        {{"A", pd::FieldType::Boolean}, {"B", pd::FieldType::Boolean}, {"N", pd::FieldType::Integer}},
        {std::monostate{}, true, std::monostate{}});
    TOrvantaUtils::EnsureBoolFieldsNotNull(*set.ds); // browsing: nothing happens
    EXPECT_TRUE(set["A"].IsNull());

    set.ds->Edit();
    TOrvantaUtils::EnsureBoolFieldsNotNull(*set.ds);
    EXPECT_EQ(set.ds->State(), pd::DataSetState::Edit); // posted and back in edit
    EXPECT_FALSE(set["A"].IsNull());
    EXPECT_FALSE(set["A"].AsBoolean());
    EXPECT_TRUE(set["B"].AsBoolean());
    EXPECT_TRUE(set["N"].IsNull());
    set.ds->Cancel();
    EXPECT_FALSE(set["A"].IsNull()); // the post kept it
}

TEST(OrvantaUtilsTest, FieldListsAndWidths) {
    MemoryDataSet set({{"CODE", pd::FieldType::String, 16}, {"desc", pd::FieldType::String, 30}},
                      {std::string("1"), std::string("x")});
    EXPECT_EQ(TOrvantaUtils::QryComposeAllFieldNames(*set.ds, ""), "\"CODE\",\"desc\"");
    EXPECT_EQ(TOrvantaUtils::QryComposeAllFieldNames(*set.ds, "P"), "P.\"CODE\",P.\"desc\"");
    const int width = set["desc"].DisplayWidth();
    TOrvantaUtils::IncreaseDisplayWidth(set["desc"], 5);
    EXPECT_EQ(set["desc"].DisplayWidth(), width + 5);
    EXPECT_FALSE(TOrvantaUtils::FieldHasGrandTotal(set["desc"]));
}

TEST(OrvantaUtilsTest, TransfersInTransitAndHubs) {
    MemoryDataSet header({{"FStore_", pd::FieldType::Integer}, {"Store_", pd::FieldType::Integer}},
                         {std::int64_t{3}, std::int64_t{7}});
    EXPECT_FALSE(TOrvantaUtils::XferIsInTransit(*header.ds, 3));
    EXPECT_FALSE(TOrvantaUtils::XferIsInTransit(*header.ds, 7));
    EXPECT_TRUE(TOrvantaUtils::XferIsInTransit(*header.ds, 5));
    EXPECT_TRUE(TOrvantaUtils::XferIsInTransit(*header.ds, 256 + 3)); // only 0..255 can match

    EXPECT_TRUE(TOrvantaUtils::TransferHubNeeded(7, 3, 9));
    EXPECT_FALSE(TOrvantaUtils::TransferHubNeeded(7, 3, 0));
    EXPECT_FALSE(TOrvantaUtils::TransferHubNeeded(7, 3, 3));
    EXPECT_FALSE(TOrvantaUtils::TransferHubNeeded(7, 3, 7));
    MemoryDataSet transfer({{"FStore_", pd::FieldType::Integer}, {"store_", pd::FieldType::Integer}},
                           {std::int64_t{3}, std::int64_t{7}});
    EXPECT_TRUE(TOrvantaUtils::TransferHubNeeded(*transfer.ds, 9));
    EXPECT_FALSE(TOrvantaUtils::TransferHubNeeded(*transfer.ds, 7));
}

// ---- Texts ----------------------------------------------------------------------------------

TEST(OrvantaUtilsTest, ExtractField) {
    struct Case {
        const char* text;
        int num;
        const char* field;
    } cases[] = {
        {"a,,b", 1, ""},   {"a,,b", 2, "b"}, {"a,b,", 2, ""}, {"a,b,", 1, "b"}, {"", 0, ""},
        {"abc", 0, "abc"}, {"a,b", 5, ""},   {",x", 0, ""},   {"a,b", -1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TOrvantaUtils::ExtractField(c.text, c.num, ','), c.field) << c.text << " #" << c.num;
    EXPECT_EQ(TOrvantaUtils::ExtractField("1\xC2\xBA"
                                          "2",
                                          1, ';'),
              ""); // another delimiter: one field
}

TEST(OrvantaUtilsTest, ComposeDelimitedStrings) {
    const std::vector<std::string> list = {"a", "b c", ""};
    EXPECT_EQ(TOrvantaUtils::ComposeDelimitedStrings(list, ',', '"'), "\"a\",\"b c\",\"\"");
    EXPECT_EQ(TOrvantaUtils::ComposeDelimitedStrings(list, ';', '\0'), "a;b c;");
    EXPECT_EQ(TOrvantaUtils::ComposeDelimitedStrings(list, '\0', '\''), "'a''b c'''");
    EXPECT_EQ(TOrvantaUtils::ComposeDelimitedStrings({}, ',', '"'), "");
}

TEST(OrvantaUtilsTest, SmallTextHelpers) {
    EXPECT_EQ(TOrvantaUtils::EnsureTrailBackSlash("  C:\\DATA "), "C:\\DATA\\");
    EXPECT_EQ(TOrvantaUtils::EnsureTrailBackSlash("C:\\DATA\\"), "C:\\DATA\\");
    EXPECT_EQ(TOrvantaUtils::EnsureTrailBackSlash(""), "\\");
    EXPECT_EQ(TOrvantaUtils::ExtractIniKeyName("Key = v=1"), "Key ");
    EXPECT_EQ(TOrvantaUtils::ExtractIniKeyName("novalue"), "");
    EXPECT_EQ(TOrvantaUtils::ExtractIniKeyValue("Key = v=1 "), "v=1");
    EXPECT_EQ(TOrvantaUtils::ExtractIniKeyValue(" novalue "), " novalue ");
    EXPECT_DOUBLE_EQ(TOrvantaUtils::ExtractNumericValue("$1,234.50 CAD"), 1234.5);
    EXPECT_DOUBLE_EQ(TOrvantaUtils::ExtractNumericValue("1.2.3"), 0);
    EXPECT_DOUBLE_EQ(TOrvantaUtils::ExtractNumericValue("none"), 0);
    EXPECT_DOUBLE_EQ(TOrvantaUtils::ExtractNumericValue("-5"), 5); // the sign is not kept
    EXPECT_EQ(TOrvantaUtils::StandardPostalCode("k1a 0b1"), "K1A0B1");
    EXPECT_EQ(TOrvantaUtils::StandardPostalCode(" 90210-1234 "), "902101234");
    EXPECT_EQ(TOrvantaUtils::StrLeftPadding("7", "0", 3), "007");
    EXPECT_EQ(TOrvantaUtils::StrRightPadding("7", " ", 3), "7  ");
    EXPECT_EQ(TOrvantaUtils::StrRightPadding("1234", " ", 3), "1234");
    EXPECT_EQ(TOrvantaUtils::GetSubfixCodeFromOvCaption("Department - 12 "), "12");
    EXPECT_EQ(TOrvantaUtils::GetSubfixCodeFromOvCaption("A-B-C"), "B-C");
    EXPECT_EQ(TOrvantaUtils::GetSubfixCodeFromOvCaption("plain"), "plain");
    EXPECT_EQ(TOrvantaUtils::BoolToText(true), "TRUE");
    EXPECT_EQ(TOrvantaUtils::BoolToStr(false), "FALSE");
    EXPECT_FALSE(TOrvantaUtils::isValidCaptionLength(""));
    EXPECT_TRUE(TOrvantaUtils::isValidCaptionLength(std::string(255, 'x')));
    EXPECT_FALSE(TOrvantaUtils::isValidCaptionLength(std::string(256, 'x')));
    EXPECT_EQ(TOrvantaUtils::SetCaption("orig", ""), "orig");
    EXPECT_EQ(TOrvantaUtils::SetCaption("orig", " "), " ");
    char buffer[4] = {'a', 'b', 'c', 'd'};
    TOrvantaUtils::ClearArray(buffer, sizeof buffer);
    for (char c : buffer)
        EXPECT_EQ(c, '\0');
}

TEST(OrvantaUtilsTest, SetCaptionOfAListEntry) {
    std::vector<std::string> list = {"a", "b"};
    TOrvantaUtils::SetCaption(list, 1, " B ");
    TOrvantaUtils::SetCaption(list, 0, "   ");
    TOrvantaUtils::SetCaption(list, 2, "C");
    TOrvantaUtils::SetCaption(list, -1, "C");
    EXPECT_EQ(list, (std::vector<std::string>{"a", " B "}));
}

// ---- Files ----------------------------------------------------------------------------------

TEST(OrvantaUtilsTest, DirectoryChecks) {
    testsupport::TempDir dir;
    EXPECT_TRUE(TOrvantaUtils::isValidReadWriteDir(dir.path()));
    EXPECT_FALSE(platform::fs::file_exists(dir.file("ValidateDir.txt")));
    EXPECT_FALSE(TOrvantaUtils::isValidReadWriteDir(dir.file("missing")));

    EXPECT_TRUE(TOrvantaUtils::isValidDirFileName(dir.file("a/b/c/file.txt")));
    EXPECT_TRUE(platform::fs::directory_exists(dir.file("a/b/c")));
    testsupport::write_text_file(dir.file("plain"), "x");
    EXPECT_FALSE(TOrvantaUtils::isValidDirFileName(dir.file("plain/sub/file.txt"))); // a file in the way
}

TEST(OrvantaUtilsTest, ForceTempEnvironmentPointsTempAndTmpThere) {
    testsupport::TempDir dir;
    const char* old_temp = std::getenv("TEMP");
    const char* old_tmp = std::getenv("TMP");
    const std::string saved_temp = old_temp ? old_temp : "", saved_tmp = old_tmp ? old_tmp : "";
    TOrvantaUtils::ForceTempEnvironment(dir.file("t/e/mp"));
    EXPECT_TRUE(platform::fs::directory_exists(dir.file("t/e/mp")));
    EXPECT_EQ(std::string(std::getenv("TEMP")), dir.file("t/e/mp"));
    EXPECT_EQ(std::string(std::getenv("TMP")), dir.file("t/e/mp"));
    old_temp ? ::setenv("TEMP", saved_temp.c_str(), 1) : ::unsetenv("TEMP");
    old_tmp ? ::setenv("TMP", saved_tmp.c_str(), 1) : ::unsetenv("TMP");
}

TEST(OrvantaUtilsTest, FileDates) {
    testsupport::TempDir dir;
    EXPECT_EQ(TOrvantaUtils::GetFileDateTimeAsTDateTime(dir.file("missing")), 0);
    EXPECT_EQ(TOrvantaUtils::GetFileDateOnlyAsString(dir.file("missing")), "18991230");
    testsupport::write_text_file(dir.file("f.txt"), "x");
    const platform::TDateTime stamp = TOrvantaUtils::GetFileDateTimeAsTDateTime(dir.file("f.txt"));
    EXPECT_GT(stamp, platform::encode_date(2020, 1, 1));
    EXPECT_EQ(TOrvantaUtils::GetFileDateOnlyAsString(dir.file("f.txt")),
              platform::format_date_time("yyyymmdd", stamp));
}

} // namespace
