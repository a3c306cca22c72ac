// Price levels: the time-of-day schedule over a real AUTOTYPE.DBF at fixed header times, the
// status-bar texts of the level, shift scan and modes, and the level keys with the change
// allowed or refused.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "fake_sale_hosts.h"
#include "platform/time/datetime.h"
#include "register/core/register_context.h"
#include "register/data/dates.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/sale/price_levels.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_transaction.h"
#include "sale_fixture.h"
#include "shared/sale/transaction_buffer.h"

namespace {

using shared::StoreTagField;
using shared::TermTagField;

// The price-level change answered by the test.
class levels_Features : public testsupport::FakeSaleFeatures {
public:
    int allowed = 1;
    int PriceLevelChangeAllowed(reg::RegisterContext&) override { return allowed; }
};

// One AUTOTYPE row, matched by weekday through type or by date through dayOffset. An empty type or
// an offset of -1000 leaves that field as bp_clear_record left it.
struct levels_Entry {
    std::string type; // the TYPE byte as stored
    int dayOffset;    // SS_DATE: today + offset; -1000 for none; 9999 for 1 January 2000
    std::string time;
    char level;
};

class levels_Test : public saletest::SaleTest {
protected:
    // The transaction buffer has to exist before level_at writes the header, and today has to be
    // set before make_schedule turns offsets into dates. No schedule case uses the letter C, so a
    // level of 3 there can only be this terminal default.
    void SetUp() override {
        SaleTest::SetUp();
        features = std::make_shared<levels_Features>();
        context.SaleFeatureHost = features;
        ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
        terminal(TermTagField::price_type_default, 3);
        today = shared::sale_day_number(fx.clock.now());
    }
    ~levels_Test() override {
        if (context.Handles.autoType.open()) fx.layer.bp_close(context.Handles.autoType.handle);
        context.CloseDiagnosticLog();
    }

    // Leaves the table open in the context, where PriceTypeByTime finds it, and appends every
    // entry through one shared buffer. An ASSERT that fails here returns from this helper only;
    // the calling test goes on.
    void make_schedule(const std::vector<levels_Entry>& entries) {
        fx.make_table("AUTOTYPE");
        reg::RecordHandle& file = context.Handles.autoType;
        file.handle = fx.layer.bp_open("AUTOTYPE");
        ASSERT_GE(file.handle, 0);
        file.buffer = fx.layer.bp_alloc_record(file.handle);
        for (const levels_Entry& e : entries) {
            // Without the clear, a field that an entry leaves out would keep the value of the
            // entry before it: in DatedEntryHidesTheWeekday the row for today would still carry
            // the Monday "2".
            fx.layer.bp_clear_record(file.handle, file.buffer);
            reg::RecordView v = fx.layer.view(file.handle, file.buffer);
            if (!e.type.empty()) v.set_text("TYPE", e.type);
            // The 9999 mark is tested first, because the branch below would turn it into a date
            // 9999 days after today.
            if (e.dayOffset == 9999) v.set_date("SS_DATE", reg::daynum_to_packed(reg::kStandingScheduleDay));
            else if (e.dayOffset != -1000) v.set_date("SS_DATE", reg::daynum_to_packed(today + e.dayOffset));
            v.set_text("SS_TIME", e.time);
            v.set_text("PRICETYPE", std::string(1, e.level));
            ASSERT_EQ(fx.layer.bp_append(file.handle, file.buffer), 1);
        }
    }
    // The level at a time of today in the header.
    int level_at(int hour, int minute, int day_offset = 0) {
        shared::SaleFields header = context.Transaction->header();
        // The level is worked out from the header's date and time, so the fixture's clock can stay
        // fixed. With today a Monday, a day_offset of 1 asks for Tuesday.
        header.set_integer("date", today + day_offset);
        header.set_time("time", platform::encode_time(hour, minute, 0));
        return reg::PriceTypeByTime(context);
    }
    std::string panel(int n) const { return fx.form.StatusPanelText(n); }
    // Overwrites a language text in place. The extra byte copies the closing zero, which hides the
    // tail of a longer text already there; position plus length plus one must stay inside the
    // block.
    void set_text(std::size_t position, const std::string& text) {
        auto bytes = context.LanguageTexts.bytes();
        std::memcpy(bytes.data() + position, text.c_str(), text.size() + 1);
    }

    std::shared_ptr<levels_Features> features;
    std::int32_t today = 0;
};

// 15 June 2026 is a Monday: weekday 2.
constexpr const char* kMonday = "2";

TEST_F(levels_Test, WithoutAScheduleTheTerminalDefaultStands) {
    EXPECT_EQ(level_at(12, 0), 3);
}

struct levels_Case {
    const char* name;
    std::vector<levels_Entry> entries;
    std::vector<std::pair<std::pair<int, int>, int>> times; // (hour, minute) -> level
};
void PrintTo(const levels_Case& c, std::ostream* os) { *os << c.name; }

class levels_ScheduleTest : public levels_Test, public ::testing::WithParamInterface<levels_Case> {};

// The times of a case all fall on one day, so the first call builds the schedule and the later
// ones read the kept entries.
TEST_P(levels_ScheduleTest, LevelFollowsTheClock) {
    make_schedule(GetParam().entries);
    for (const auto& [time, level] : GetParam().times)
        EXPECT_EQ(level_at(time.first, time.second), level) << time.first << ":" << time.second;
}

const std::string kByteMonday(1, '\x02');

// In LastStartedEntryInIndexOrderWins both rows have started at 17:00, and A, the later one in the
// index, gives level 1. In DatedEntryHidesTheWeekday a row dated today removes the Monday row, so
// 07:00 to 11:59 stay at the default 3. In FourDigitTimeIsReadThreeDigitSkipped "800" is dropped,
// so 08:30 is still level 1, while "0900x" counts as 09:00 and gives 4.
INSTANTIATE_TEST_SUITE_P(
    Schedule, levels_ScheduleTest,
    ::testing::Values(
        levels_Case{"WeekdayInTimeOrder",
                    {{kMonday, -1000, "07:00", 'A'}, {kMonday, -1000, "17:00", 'B'}},
                    {{{6, 59}, 3}, {{7, 0}, 1}, {{16, 59}, 1}, {{17, 0}, 2}, {{23, 59}, 2}}},
        // A byte 2 sorts before the digit 2, so 17:00 B comes first in index order.
        levels_Case{"LastStartedEntryInIndexOrderWins",
                    {{kByteMonday, -1000, "17:00", 'B'}, {kMonday, -1000, "07:00", 'A'}},
                    {{{6, 59}, 3}, {{7, 0}, 1}, {{17, 0}, 1}, {{23, 59}, 1}}},
        levels_Case{"DatedEntryHidesTheWeekday",
                    {{kMonday, -1000, "07:00", 'A'}, {"", 0, "12:00", 'D'}, {"", 1, "06:00", 'B'}},
                    {{{7, 0}, 3}, {{11, 59}, 3}, {{12, 0}, 4}, {{23, 0}, 4}}},
        levels_Case{"OtherWeekdaysDoNotCount",
                    {{"3", -1000, "07:00", 'A'}, {std::string(1, '\x01'), -1000, "07:00", 'B'}},
                    {{{8, 0}, 3}}},
        levels_Case{"FourDigitTimeIsReadThreeDigitSkipped",
                    {{kMonday, -1000, "0700", 'A'}, {kMonday, -1000, "800", 'B'}, {kMonday, -1000, "0900x", 'D'}},
                    {{{6, 59}, 3}, {{7, 0}, 1}, {{8, 30}, 1}, {{9, 0}, 4}}},
        levels_Case{"StandingScheduleWhenNothingElseMatches",
                    {{"", 9999, "10:00", 'E'}, {"5", -1000, "07:00", 'A'}},
                    {{{9, 0}, 3}, {{10, 0}, 5}}},
        levels_Case{"OtherLetterGivesRegularPrice",
                    {{kMonday, -1000, "07:00", 'K'}},
                    {{{8, 0}, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(levels_Test, ScheduleIsRebuiltOnlyWhenTheDayChanges) {
    make_schedule({{kMonday, -1000, "07:00", 'A'}, {"3", -1000, "07:00", 'B'}});
    EXPECT_EQ(level_at(8, 0), 1);
    context.Sale.priceSchedule.entries.push_back({"09:00", 7}); // kept while the day stays
    // Level 7 is in no record of the file, so this result can only come from the kept list.
    EXPECT_EQ(level_at(9, 30), 7);
    EXPECT_EQ(level_at(9, 30, 1), 2); // Tuesday: rebuilt
    EXPECT_EQ(context.Sale.priceSchedule.entries.size(), 1u);
}

TEST_F(levels_Test, OpeningASaleTakesTheLevelOfTheTimeAndShowsIt) {
    context.LoadLanguage();
    set_text(3051, "Member");
    // An entry at 00:00 has started at whatever time the sale is opened, so the expected level
    // depends on the weekday alone.
    make_schedule({{kMonday, -1000, "00:00", 'A'}});
    reg::add_filesys_rec(context);
    EXPECT_EQ(context.Sale.priceLevel, 1);
    EXPECT_EQ(panel(reg::kPriceLevelPanel), "Member");
}

// ---- Status bar ----

TEST_F(levels_Test, LevelNamesInPanelSix) {
    context.LoadLanguage();
    set_text(3060, "Staff   ");
    set_text(4255, "Tenth");
    // Levels 1 to 10 take their name from the language texts, with trailing blanks cut. From 11
    // the name is made from letters: 11 is K, so 26 is Z; 27 gives a small z; 33 starts the double
    // letters at aa, so 58 is zz. Level 0 and levels past 58 give an empty text.
    const std::vector<std::pair<int, std::string>> cases = {
        {0, ""}, {2, "Staff"}, {10, "Tenth"}, {11, "K-Price"}, {26, "Z-Price"}, {27, "z-Price"},
        {33, "aa-Price"}, {58, "zz-Price"}, {59, ""}};
    for (const auto& [level, text] : cases) {
        // The old text shows that an empty name really clears the panel.
        fx.form.status_panels[reg::kPriceLevelPanel] = "old";
        context.Sale.priceLevel = static_cast<std::uint8_t>(level);
        reg::PriceLevelName(context);
        EXPECT_EQ(panel(reg::kPriceLevelPanel), text) << level;
    }
}

TEST_F(levels_Test, ShiftScanShowsTheFirstFlagUnlessAgeOfMajorityIsSet) {
    reg::ShowShiftScan(context);
    EXPECT_EQ(panel(reg::kShiftScanPanel), "Shift Scan 0");
    // The panel shows the index of the first flag set plus one: with 2 and 5 set it reads 3, and
    // with none set it reads 0.
    context.ShiftScanFlags[2] = 1;
    context.ShiftScanFlags[5] = 1;
    reg::ShowShiftScan(context);
    EXPECT_EQ(panel(reg::kShiftScanPanel), "Shift Scan 3");
    // ShowShiftScan must leave the panel alone once an age is set, so the text planted here has to
    // survive the call.
    fx.form.status_panels[reg::kShiftScanPanel] = "Age 19";
    store(StoreTagField::age_of_majority, 19);
    reg::ShowShiftScan(context);
    EXPECT_EQ(panel(reg::kShiftScanPanel), "Age 19");
}

TEST_F(levels_Test, RefundAndVoidIndicatorsInPanelFive) {
    context.LoadLanguage();
    set_text(608, "REFUND");
    set_text(633, "VOID");
    reg::ShowRefundIndicator(context, true);
    EXPECT_EQ(panel(reg::kModePanel), "REFUND");
    reg::ShowRefundIndicator(context, false);
    EXPECT_EQ(panel(reg::kModePanel), "");
    reg::ShowVoidIndicator(context, true);
    EXPECT_EQ(panel(reg::kModePanel), "VOID");
    reg::ShowVoidIndicator(context, false);
    EXPECT_EQ(panel(reg::kModePanel), "");
}

// ---- Level keys ----

TEST_F(levels_Test, LevelKeysSetTheLevelUnlessTheChangeIsRefused) {
    context.LoadLanguage();
    set_text(3069, "Third");
    const std::vector<std::pair<int, int>> keys = {{reg::kPriceTypeC, 3}, {reg::kPriceTypeA, 1},
                                                   {reg::kPriceTypeB, 2}, {reg::kPriceTypeNull, 0}};
    for (const auto& [function, level] : keys) {
        // No key sets level 9, so each result below comes from the key just pressed.
        context.Sale.priceLevel = 9;
        EXPECT_EQ(reg::PriceLevelKey(context, function), 0);
        EXPECT_EQ(context.Sale.priceLevel, level) << function;
    }
    reg::PriceLevelKey(context, reg::kPriceTypeC);
    EXPECT_EQ(panel(reg::kPriceLevelPanel), "Third");
    // A refused change must touch neither the level nor the panel, so both still show the C key's
    // result.
    features->allowed = -1;
    reg::PriceLevelKey(context, reg::kPriceTypeA);
    EXPECT_EQ(context.Sale.priceLevel, 3);
    EXPECT_EQ(panel(reg::kPriceLevelPanel), "Third");
}

} // namespace
