// Customer codes and the form's display conversions: the generated formats, the number file's
// take and advance rules, the air miles check, the card swipe, the pricing type, birth date,
// shift scan and amount texts, and two processes taking numbers from one file.
#include "backoffice/customers/customer_codes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "build_paths.h"
#include "child_process.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "shared/layouts/tablesmith.h"
#include "shared/tables/next_customer_number.h"
#include "temp_dir.h"

namespace {

// Pins the customer code helpers to exact texts and numbers, with one fixed date standing in for
// today so that the year in a generated code is 2024. The format and conversion cases call a
// helper and compare its result. The number file cases go through a fixture that writes the file,
// takes a code and reads the file back, so they check both the code given and what is left on
// disk. The last case has two child processes take codes from one directory, then compares both
// lists with the final number in the file.
const platform::TDateTime kJune5 = platform::encode_date(2024, 6, 5);

TEST(CustomerCodeFormats, GeneratedAndPlaceholderCodes) {
    // With the flag false the number goes in as written, so 017 keeps its zero. With it true the
    // year comes first and the number is padded to five digits: 17 and 017 both end in 00017,
    // while 123456 is longer and is not cut.
    EXPECT_EQ(bo::FormatNewCustomerCode("17", false, kJune5), "New-Cust 17");
    EXPECT_EQ(bo::FormatNewCustomerCode("017", false, kJune5), "New-Cust 017");
    EXPECT_EQ(bo::FormatNewCustomerCode("17", true, kJune5), "TW-2024-00017");
    EXPECT_EQ(bo::FormatNewCustomerCode("017", true, kJune5), "TW-2024-00017");
    EXPECT_EQ(bo::FormatNewCustomerCode("123456", true, kJune5), "TW-2024-123456");
    EXPECT_TRUE(bo::IsNewCustPlaceholder("New-Cust 17"));
    // Letter case does not matter and any ending is taken, but the whole prefix must be there:
    // New-Cus is one letter short.
    EXPECT_TRUE(bo::IsNewCustPlaceholder("NEW-CUSTX"));
    EXPECT_FALSE(bo::IsNewCustPlaceholder("New-Cus"));
    EXPECT_FALSE(bo::IsNewCustPlaceholder("C1"));
    EXPECT_EQ(bo::DropLeadZeros("045"), "45");
    // A code of zeros alone has nothing left and becomes empty, while the closing zero of 450
    // stays.
    EXPECT_EQ(bo::DropLeadZeros("000"), "");
    EXPECT_EQ(bo::DropLeadZeros("450"), "450");
}

class NumberFileTest : public ::testing::Test {
protected:
    std::string path() const { return dir.file("NextCustomerNum.dat"); }
    void write(const std::string& text) { platform::fs::write_file(path(), text); }
    std::string contents() const { return testsupport::read_whole_file(path()); }
    // Each call makes its own file object, so one take knows about the last only through the file
    // on disk. The set stands in for the customer table when the helper asks whether a code is in
    // use.
    std::string take(std::set<std::string> existing = {}) {
        bo::NextCustomerNumberFile file(path(), clock);
        return bo::TakeNewCustomerCode(
            file, [](const std::string& n) { return bo::FormatNewCustomerCode(n, false, kJune5); },
            [&](const std::string& c) { return existing.count(c) > 0; });
    }
    testsupport::TempDir dir;
    platform::FixedClock clock{kJune5};
};

TEST_F(NumberFileTest, TakesTheNumberAsItStandsAndAdvances) {
    write("17\r\n");
    EXPECT_EQ(take(), "New-Cust 17");
    EXPECT_EQ(contents(), "18\r\n");
    write("017\r\nmore\r\n");
    // The first line alone gives the number. The advance counts it as a number and rewrites the
    // whole file, so 017 becomes 18 without its zero and the second line is gone.
    EXPECT_EQ(take(), "New-Cust 017");
    EXPECT_EQ(contents(), "18\r\n");
    // A number whose code is on file moves on past it.
    write("18\r\n");
    EXPECT_EQ(take({"New-Cust 18", "New-Cust 19"}), "New-Cust 20");
    EXPECT_EQ(contents(), "21\r\n");
}

TEST_F(NumberFileTest, NoNumberAsksAndLeavesTheFile) {
    // Zero, a negative number, letters and an empty file all count as no number. The result is an
    // empty code, and the file keeps its exact text.
    for (const char* text : {"0\r\n", "-5\r\n", "abc\r\n", ""}) {
        write(text);
        EXPECT_EQ(take(), "") << text;
        EXPECT_EQ(contents(), text);
        bo::NextCustomerNumberFile file(path(), clock);
        EXPECT_EQ(bo::ReadNextCustomerNumber(file), "") << text;
    }
    // A missing file also gives an empty code, and the attempt must not create one.
    platform::fs::remove_file(path());
    EXPECT_EQ(take(), "");
    EXPECT_FALSE(platform::fs::file_exists(path()));
}

TEST_F(NumberFileTest, AdvanceOnlyForTheFilesOwnCode) {
    write("17\r\n");
    bo::NextCustomerNumberFile file(path(), clock);
    EXPECT_EQ(bo::ReadNextCustomerNumber(file), "17");
    auto format = [](const std::string& n) { return bo::FormatNewCustomerCode(n, false, kJune5); };
    // The code is compared with what the file's current number formats to. ABC is not New-Cust 17,
    // so the call returns false and 17 is still there for the next customer.
    EXPECT_FALSE(bo::AdvanceNextCustomerNumber(file, "ABC", format));
    EXPECT_EQ(contents(), "17\r\n");
    EXPECT_TRUE(bo::AdvanceNextCustomerNumber(file, "New-Cust 17", format));
    EXPECT_EQ(contents(), "18\r\n");
}

TEST(CustomerAirMiles, ValidCardsOnly) {
    // 1234567890: weighted sum 6+10+12+12+40+42+42+40+36+0 = 240, 240 mod 11 = 9, check 2.
    EXPECT_TRUE(bo::IsValidAirMilesCard("12345678902"));
    // The check digit is 11 less the remainder, here 11 - 9 = 2, so the same ten digits ending in
    // 3 fail.
    EXPECT_FALSE(bo::IsValidAirMilesCard("12345678903"));
    // All zeros: remainder 0, check "0".
    EXPECT_TRUE(bo::IsValidAirMilesCard("00000000000"));
    // 2000000000: 12 mod 11 = 1, so only "0" is right.
    EXPECT_TRUE(bo::IsValidAirMilesCard("20000000000"));
    // A remainder of 1 would give 11 - 1 = 10, which does not fit in one digit. Neither 1 nor the
    // letter A is taken in its place.
    EXPECT_FALSE(bo::IsValidAirMilesCard("20000000001"));
    EXPECT_FALSE(bo::IsValidAirMilesCard("2000000000A"));
    // The length must be exactly eleven. The last text starts with a valid card and has one digit
    // too many, so a matching start is not enough.
    for (const char* bad : {"", "1234567890", "123456789021"})
        EXPECT_FALSE(bo::IsValidAirMilesCard(bad)) << bad;
}

TEST(CustomerCardSwipe, TenCharactersAfterThePercent) {
    // Text before the percent sign is dropped and at most ten characters after it are kept, fewer
    // when fewer follow.
    EXPECT_EQ(bo::CardSwipeText("%1234567890123456", '?'), std::optional<std::string>("1234567890"));
    EXPECT_EQ(bo::CardSwipeText("ab%12", '?'), std::optional<std::string>("12"));
    // No percent sign, or a character other than the question mark as second argument, gives no
    // value at all, which is different from an empty swipe.
    EXPECT_EQ(bo::CardSwipeText("1234", '?'), std::nullopt);
    EXPECT_EQ(bo::CardSwipeText("%1234", '5'), std::nullopt);
}

// A typed pricing type and the number it must be stored as, where 0 means none.
struct PricingCase {
    const char* text;
    std::int64_t stored;
};

TEST(CustomerTexts, PricingTypeBirthDateShiftScanAmounts) {
    // The stored number is the character code less 64: A is 65 - 64 = 1, a is 97 - 64 = 33 and z
    // is 58. Two characters starting with a small letter count by the first, so ab is 33, but Ab
    // and abc give 0.
    const std::vector<PricingCase> cases{{"a", 33}, {"ab", 33}, {"Ab", 0}, {"None", 0}, {"", 0},
                                         {"A", 1},  {"Z", 26},  {"zz", 58}, {"abc", 0}, {"1", 0}};
    for (const PricingCase& c : cases)
        EXPECT_EQ(bo::PricingTypeValue(c.text), c.stored) << c.text;
    EXPECT_EQ(bo::PricingTypeText(27), "None");
    EXPECT_EQ(bo::PricingTypeText(0), "None");
    EXPECT_EQ(bo::PricingTypeText(1), "A");
    EXPECT_EQ(bo::PricingTypeText(33), "aa");
    // None, 26 capitals and 26 doubled small letters make 53.
    EXPECT_EQ(bo::PricingTypeItems().size(), 53u);
    // The date is held as a number of month, day and year, which loses the zero of January. The
    // text pads it back to eight digits, and zero or less shows as blank.
    EXPECT_EQ(bo::BirthDateText(1231999), "01231999");
    EXPECT_EQ(bo::BirthDateText(0), "");
    EXPECT_EQ(bo::BirthDateText(-3), "");
    EXPECT_EQ(bo::BirthDateValue("abc"), 0);
    EXPECT_EQ(bo::BirthDateValue("01231999"), 1231999);
    EXPECT_EQ(bo::ShiftScanText(0), "None");
    EXPECT_EQ(bo::ShiftScanText(9), "Shift Scan 9");
    EXPECT_EQ(bo::ShiftScanValue("Shift Scan 3"), 3);
    EXPECT_EQ(bo::ShiftScanValue("None"), 0);
    EXPECT_EQ(bo::CommaAmountText(1234567.5), "1,234,567.50");
    EXPECT_EQ(bo::CommaAmountText(-12.345), "-12.35");
    EXPECT_EQ(bo::CommaAmountText(0), "0.00");
}

TEST(CustomerCodeProcesses, TwoBackOfficesNeverTakeOneNumber) {
    testsupport::TempDir dir;
    platform::FixedClock clock{kJune5};
    ASSERT_TRUE(platform::fs::copy_file(build_paths::schema_dir() + "/CUSTOMER.DEF", dir.file("CUSTOMER.DEF"), true));
    shared::TablesmithOptions options;
    options.marker_directory = dir.path();
    options.clock = &clock;
    ASSERT_EQ(shared::build_table("CUSTOMER", dir.path(), options).status, shared::BuildStatus::Built);
    {
        // A customer typed in beforehand with the code the file would give first.
        platform::data::Table t;
        t.SetDatabaseName(dir.path());
        t.SetTableName("CUSTOMER.DBF");
        t.Open();
        t.Append();
        t.FieldByName("CODE").SetAsString("New-Cust 18");
        t.Post();
    }
    platform::fs::write_file(dir.file("NextCustomerNum.dat"), "18\r\n");
    testsupport::ChildProcess one, two;
    const std::string helper = testsupport::helper_path("CODE_TAKER");
    // Both children are started before either is told to go, so that start-up time has less part
    // in whether their takings overlap.
    one.start(helper, {dir.path(), "50"});
    two.start(helper, {dir.path(), "50"});
    one.write_line("go");
    two.write_line("go");
    std::vector<std::string> codes;
    for (testsupport::ChildProcess* child : {&one, &two}) {
        // The loop also ends when a child gives no further line, and the count of 100 below then
        // shows the shortfall.
        while (std::optional<std::string> line = child->read_line(60000)) {
            if (*line == "done") break;
            codes.push_back(*line);
        }
        EXPECT_EQ(child->wait(), 0);
    }
    // The set drops repeats, so a list and a set that both hold 100 mean no code was given out
    // twice.
    const std::set<std::string> distinct(codes.begin(), codes.end());
    EXPECT_EQ(codes.size(), 100u);
    EXPECT_EQ(distinct.size(), 100u);
    EXPECT_EQ(distinct.count("New-Cust 18"), 0u);
    EXPECT_EQ(distinct.count("New-Cust 19"), 1u);
    // The start, 18, was skipped once: 100 codes from 19 leave 119.
    EXPECT_EQ(testsupport::read_whole_file(dir.file("NextCustomerNum.dat")), "119\r\n");
}

} // namespace
