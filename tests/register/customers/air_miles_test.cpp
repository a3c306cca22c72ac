// Tests of the Air Miles check digit, the fixed columns of AIRMILES.DAT and the award at tender
// over a real transaction buffer, store settings and offers file.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "customers_fixture.h"
#include "platform/binary/record_image.h"
#include "register/customers/air_miles.h"
#include "register/data/settings_files.h"
#include "shared/settings/storetag_layout.h"

namespace custfx {
namespace {

struct AirMilesCheckDigitCase {
    const char* name;
    const char* number;
    // 1 for an accepted number and -1 for a refused one.
    int expected;
};
void PrintTo(const AirMilesCheckDigitCase& c, std::ostream* os) {
    *os << c.name;
}

class AirMilesCheckDigitTest : public ::testing::TestWithParam<AirMilesCheckDigitCase> {};

// The check digit is 11 less the remainder of the weighted sum by 11: 240 leaves 9, so the digit
// is 2. Remainder 1 would give 10 and remainder 0 would give 11; neither is a digit, so both ask
// for 0.
TEST_P(AirMilesCheckDigitTest, WeightedRemainderGivesTheLastDigit) {
    EXPECT_EQ(reg::CheckAirMilesNumber(GetParam().number), GetParam().expected);
}

// 12345678901: sum 240, remainder 9, check 2. 10000000000: sum 6, check 5. 00000000110: sum
// 4 + 3 = 7, check 4. 50000000000: sum 30, remainder 8, check 3. 20000000000: sum 12,
// remainder 1, check 0. 00000000000: remainder 0, check 0.
INSTANTIATE_TEST_SUITE_P(
    Numbers, AirMilesCheckDigitTest,
    ::testing::Values(AirMilesCheckDigitCase{"WrongCheckDigit", "12345678901", -1},
                      AirMilesCheckDigitCase{"RightCheckDigit", "12345678902", 1},
                      AirMilesCheckDigitCase{"FirstWeight", "10000000005", 1},
                      AirMilesCheckDigitCase{"LastWeights", "00000000114", 1},
                      AirMilesCheckDigitCase{"RemainderEight", "50000000003", 1},
                      AirMilesCheckDigitCase{"RemainderOneChecksZero", "20000000000", 1},
                      AirMilesCheckDigitCase{"RemainderOneRefusesOther", "20000000001", -1},
                      AirMilesCheckDigitCase{"AllZeros", "00000000000", 1},
                      AirMilesCheckDigitCase{"LetterCountsZero", "A0000000000", 1},
                      AirMilesCheckDigitCase{"TooShort", "1234567890", -1},
                      AirMilesCheckDigitCase{"LongerUsesFirstEleven", "123456789029", 1}),
    [](const ::testing::TestParamInfo<AirMilesCheckDigitCase>& info) { return std::string(info.param.name); });

TEST(AirMilesColumnsTest, ShortLinesReadBlankAndOnlyWholeNumbersCount) {
    // Columns are counted from 1 with both ends included, so 12 to 16 is five characters; what
    // lies past the end of the line reads as blanks.
    EXPECT_EQ(reg::AirMilesColumns("ABCDEFGH", 1, 10), "ABCDEFGH  ");
    EXPECT_EQ(reg::AirMilesColumns("OFFER1", 12, 16), "     ");
    const std::string line = "BONUS01    250    40   25 text";
    EXPECT_EQ(reg::AirMilesColumnNumber(line, 12, 16), 250);
    EXPECT_EQ(reg::AirMilesColumnNumber(line, 17, 21), 40);
    EXPECT_EQ(reg::AirMilesColumnNumber(line, 22, 26), 25);
    // Here 17 to 21 holds ab and 22 to 26 holds 1.5. Neither is a whole number, so both read as 0,
    // the same as a blank field.
    EXPECT_EQ(reg::AirMilesColumnNumber("X          D    ab   1.5", 17, 21), 0);
    EXPECT_EQ(reg::AirMilesColumnNumber("X          D    ab   1.5", 22, 26), 0);
    EXPECT_EQ(reg::AirMilesColumnNumber("X", 17, 21), 0);
}

// A host that records the information lines and the points step.
class AirMilesHost : public RecordingCustomerHost {
public:
    struct Line {
        std::string text;
        double amount;
        std::string kind;
        // Compares the text, amount and kind, the amount exactly, which works because the miles
        // are whole numbers.
        friend bool operator==(const Line&, const Line&) = default;
        friend void PrintTo(const Line& l, std::ostream* os) { *os << l.kind << " " << l.text << " " << l.amount; }
    };
    std::vector<Line> lines;
    int pointsSteps = 0;
    void BuildDetailLine(std::string_view text, double amount, std::string_view kind) override {
        // The views are copied into strings because the caller's text need not outlive the call.
        lines.push_back({std::string(text), amount, std::string(kind)});
    }
    void CalcMemberPoints() override { ++pointsSteps; }
};
using AirMilesLine = AirMilesHost::Line;

class AirMilesAwardTest : public CustomersTest {
protected:
    std::shared_ptr<AirMilesHost> miles = std::make_shared<AirMilesHost>();
    std::vector<std::uint8_t> store = std::vector<std::uint8_t>(reg::kRegStoreTagBytes, 0);

    AirMilesAwardTest() {
        // The test keeps its own pointer to the same host, so it can read what the award recorded.
        context.CustomersHost = miles;
        platform::write_text(store, shared::storetag_field(shared::StoreTagField::air_miles_offer_code), "STD00001");
        platform::write_real(store, shared::storetag_field(shared::StoreTagField::air_miles_standard_threshhold),
                             10.0);
        // The award reads its offer code and threshold from the loaded settings, so the record is
        // written to storetag.dat before LoadSettingsRecords; changing store afterwards has no
        // effect until both steps are repeated.
        testsupport::write_binary_file(fx.own + "/storetag.dat", store);
        context.LoadSettingsRecords();
        context.Sale.airMilesNumber = "12345678902";
        net_total(57.40);
    }
    void net_total(double value) { context.Transaction->header().set_real("taxable", value); }
    // An information line of the sale.
    void sale_line(std::string_view text, std::string_view kind, std::uint8_t type = 5) {
        const int n = context.Transaction->line_count();
        // The line is filled at the index one past the last, and the count is raised afterwards to
        // take it in. Type 5 marks an information line, 0 an item line.
        shared::SaleFields line = context.Transaction->line(n);
        line.set_text("desc", text);
        line.set_text("dept", kind);
        line.set_integer("type", type);
        context.Transaction->set_line_count(n + 1);
    }
    void offers(const std::string& text) {
        platform::fs::write_file(context.settings().data_path(reg::kAirMilesFile), text);
    }
};

TEST_F(AirMilesAwardTest, StandardMilesTruncateTowardZeroForSalesAndRefunds) {
    reg::AwardAirMiles(context);
    // 57.40 / 10 = 5.74 gives 5 miles, and the refund's -5.74 gives -5, where rounding down would
    // give -6.
    EXPECT_EQ(miles->lines, (std::vector<AirMilesLine>{{"STD00001", 5, "B"}}));
    EXPECT_EQ(miles->pointsSteps, 1);

    miles->lines.clear();
    net_total(-57.40);
    reg::AwardAirMiles(context);
    EXPECT_EQ(miles->lines, (std::vector<AirMilesLine>{{"STD00001", -5, "B"}}));
}

TEST_F(AirMilesAwardTest, DoubleOfferCappedByItsLine) {
    // Columns 12 to 16 hold D for double, and 17 to 21 the cap. The cap of 4 lowers the standard 5
    // miles to 4, and the double offer then adds another 4.
    offers("STD00001   0    0    0    standard\r\n"
           "DBL00001   D    4         double miles\r\n");
    sale_line("DBL00001", "BD");
    reg::AwardAirMiles(context);
    EXPECT_EQ(miles->lines, (std::vector<AirMilesLine>{{"STD00001", 4, "B"}, {"DBL00001", 4, "B"}}));
}

TEST_F(AirMilesAwardTest, QuadrupleRefundIsCappedWithItsSign) {
    offers("QUAD0001   Q    9\n");
    sale_line("QUAD0001", "BQ");
    net_total(-57.40);
    reg::AwardAirMiles(context);
    // -5 standard, extra 3 x -5 = -15 capped to -9.
    EXPECT_EQ(miles->lines, (std::vector<AirMilesLine>{{"STD00001", -5, "B"}, {"QUAD0001", -9, "B"}}));
}

TEST_F(AirMilesAwardTest, LastMatchingFileLineWinsAndZeroKeepsTheLimits) {
    // The lookup runs from the last line up: the second OFFER1 line (cap 0) keeps the cap;
    // its minimum 60 stops the standard miles of a 57.40 sale.
    offers("OFFER1     50   3    10\nOFFER1     50   0    60\n");
    sale_line("OFFER1", "B");
    reg::AwardAirMiles(context);
    EXPECT_TRUE(miles->lines.empty());
    EXPECT_EQ(miles->pointsSteps, 1) << "the points are recomputed all the same";

    net_total(61.00);
    reg::AwardAirMiles(context);
    // 61.00 passes the minimum of 60 and gives 6 miles; with the cap of 3 from the first line it
    // would be 3.
    EXPECT_EQ(miles->lines, (std::vector<AirMilesLine>{{"STD00001", 6, "B"}}));
}

TEST_F(AirMilesAwardTest, OnlyInformationLinesOfKindBCount) {
    offers("DBL00001   D    2\nTPL00001   T    3\n");
    sale_line("DBL00001", "BD", 0); // an item line
    sale_line("TPL00001", "A");     // another kind
    reg::AwardAirMiles(context);
    // Had either line counted, its cap of 2 or 3 would have lowered the 5 standard miles and an
    // extra line would follow.
    EXPECT_EQ(miles->lines, (std::vector<AirMilesLine>{{"STD00001", 5, "B"}}));
}

TEST_F(AirMilesAwardTest, NothingWithoutANumberOrThreshold) {
    context.Sale.airMilesNumber.clear();
    reg::AwardAirMiles(context);
    EXPECT_TRUE(miles->lines.empty());
    // Without a member number the award ends before the points step; with a zero threshold,
    // checked below, no miles are given but the points are still recomputed.
    EXPECT_EQ(miles->pointsSteps, 0);

    context.Sale.airMilesNumber = "12345678902";
    platform::write_real(store, shared::storetag_field(shared::StoreTagField::air_miles_standard_threshhold), 0.0);
    testsupport::write_binary_file(fx.own + "/storetag.dat", store);
    context.LoadSettingsRecords();
    reg::AwardAirMiles(context);
    EXPECT_TRUE(miles->lines.empty());
    EXPECT_EQ(miles->pointsSteps, 1);
}

} // namespace
} // namespace custfx
