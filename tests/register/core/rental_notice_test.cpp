// The customer's rental notice over a small RENTALS.DBF of the store's data directory: the
// fine sum, overdue by date and by time, the tobacco limit, and the scan's edges.
#include "register/core/rental_notice.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "platform/data/table.h"
#include "platform/time/datetime.h"
#include "platform/ui/scripted_ui.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/data/data_context.h"
#include "sale_item_tables.h"

namespace {

using shared::StoreTagField;
using namespace saleitems;

// One row of RENTALS.DBF.
struct notice_Row {
    const char* customer = "C1";
    int dueInDays = 1;      // relative to the fixture's day, 15 June 2026
    bool noDueDate = false; // DUEDATE empty
    const char* dueTime = "0900";
    bool returned = false;
    double fine = 0.0;
    const char* paid = "";
};

class notice_Test : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        fx.make_table("RENTALS", fx.sharedData);
        fx.set_store_number(StoreTagField::support_rentals, 1);
        context.LoadSettingsRecords();
        context.RentalsEnabled = true;
    }
    void add(const notice_Row& r) {
        const platform::TDateTime today = platform::date_of(fx.clock.now());
        fx.add_row(fx.sharedData, "RENTALS.DBF", [&](platform::data::Table& t) {
            t.FieldByName("code").SetAsString("DVD" + std::to_string(++rows_));
            t.FieldByName("custcode").SetAsString(r.customer);
            if (!r.noDueDate) t.FieldByName("duedate").SetAsDateTime(today + r.dueInDays);
            t.FieldByName("duetime").SetAsString(r.dueTime);
            t.FieldByName("status").SetAsString(r.returned ? "I" : "O");
            if (r.returned) t.FieldByName("retdate").SetAsDateTime(today);
            t.FieldByName("fine").SetAsFloat(r.fine);
            t.FieldByName("paid").SetAsString(r.paid);
        });
    }
    // The notice for C1 written over "-" (so "-" means: left as it was).
    std::string notice(const char* customer = "C1") {
        std::string text = "-";
        reg::RentalNotice(context, customer, &text);
        return text;
    }
    // The clock at hh:mm:ss of the fixture's day.
    void at(int h, int m, int s) {
        fx.clock.set(platform::date_of(fx.clock.now()) + platform::encode_time(h, m, s, 0));
    }
    int rows_ = 0;
};

TEST_F(notice_Test, UnpaidFinesAreSummedWithTwoDecimals) {
    add({.returned = true, .fine = 2.5});
    add({.returned = true, .fine = 1.25});
    add({.returned = true, .fine = 9.0, .paid = "P"});
    add({.customer = "C2", .returned = true, .fine = 4.0});
    EXPECT_EQ(notice(), "Fine: $3.75");
    // A fine beats an overdue rental; a returned rental's unpaid fine counts.
    add({.dueInDays = -3});
    EXPECT_EQ(notice(), "Fine: $3.75");
    const reg::CustomerRentalStanding standing = reg::ScanCustomerRentals(context, "C1");
    EXPECT_TRUE(standing.scanned);
    EXPECT_TRUE(standing.overdue);
    EXPECT_DOUBLE_EQ(standing.fines, 3.75);
}

TEST_F(notice_Test, ANegativeFineCountsInTheSum) {
    add({.returned = true, .fine = 2.5});
    add({.returned = true, .fine = -1.0});
    EXPECT_EQ(notice(), "Fine: $1.50");
    // Fines that sum to 0 or below give no fine notice; a late rental then shows.
    add({.returned = true, .fine = -1.5});
    EXPECT_EQ(notice(), "-");
    add({.dueInDays = -1});
    EXPECT_EQ(notice(), "Rental Overdue");
}

TEST_F(notice_Test, OverdueByDateAndOnlyWhileOut) {
    add({.dueInDays = -1, .returned = true});
    add({.dueInDays = 0, .dueTime = "2359"});
    add({.dueInDays = 5});
    EXPECT_EQ(notice(), "-");
    add({.noDueDate = true});
    EXPECT_EQ(notice(), "Rental Overdue");
}

TEST_F(notice_Test, NothingForOthersOrWithoutArguments) {
    add({.customer = "C10", .dueInDays = -2});
    add({.customer = "C", .dueInDays = -2});
    EXPECT_EQ(notice("C1"), "-");
    EXPECT_EQ(notice(""), "-");
    reg::RentalNotice(context, "C10", nullptr); // nothing to write into
    EXPECT_EQ(notice("C10"), "Rental Overdue");
}

TEST_F(notice_Test, NothingWithRentalsOffOrTheTobaccoLimitInForce) {
    add({.dueInDays = -2, .fine = 1.0});
    context.RentalsEnabled = false;
    EXPECT_EQ(notice(), "-");
    context.RentalsEnabled = true;
    EXPECT_EQ(notice(), "Fine: $1.00");

    set_store_real(fx, StoreTagField::monthly_tobacco_limit, 200);
    context.LoadSettingsRecords();
    make_items(fx);
    make_customers(fx, {"tobacco numeric(9,2)"});
    make_sale(context, {});
    context.Transaction->header().set_text("custcode", "C1");
    EXPECT_EQ(notice(), "-");
    context.SaleTables.reset();
}

TEST_F(notice_Test, AMissingTableLeavesTheBufferAndTheDirectoryMode) {
    testsupport::RegisterFixture other(dir.path() + "/other");
    other.context.RentalsEnabled = true;
    const bool alternate = other.data.alternate_dirs();
    for (int open = 0; open < 2; ++open) { // the record layer's two boxes per open
        other.ui.expect(platform::ui::ModalResult::OK);
        other.ui.expect(platform::ui::ModalResult::Ignore);
    }
    std::string text = "kept";
    reg::RentalNotice(other.context, "C1", &text);
    EXPECT_EQ(text, "kept");
    EXPECT_FALSE(reg::ScanCustomerRentals(other.context, "C1").scanned);
    EXPECT_EQ(other.data.alternate_dirs(), alternate);
    // The open error was reported.
    bool reported = false;
    for (const auto& call : other.ui.calls())
        reported = reported || call.text.find("Couldn't open RENTALS file.") != std::string::npos;
    EXPECT_TRUE(reported);
}

// ---- Overdue by time ----

struct notice_TimeCase {
    const char* name;
    int dueInDays;
    const char* dueTime;
    int h, m, s;
    bool overdue;
};
void PrintTo(const notice_TimeCase& c, std::ostream* out) {
    *out << c.name;
}
class notice_TimeTest : public ::testing::TestWithParam<notice_TimeCase> {};

TEST_P(notice_TimeTest, DueTodayAtATime) {
    const notice_TimeCase& c = GetParam();
    const platform::TDateTime day = platform::encode_date(2026, 6, 15);
    const platform::TDateTime now = day + platform::encode_time(c.h, c.m, c.s, 0);
    const std::uint16_t today = 16968; // any day number: only its relation to the due day counts
    EXPECT_EQ(reg::RentalIsOverdue(static_cast<std::uint16_t>(today + c.dueInDays), c.dueTime, today, now),
              c.overdue);
}

INSTANTIATE_TEST_SUITE_P(Cases, notice_TimeTest,
                         ::testing::Values(notice_TimeCase{"AtTheMinute", 0, "1030", 10, 30, 0, false},
                                           notice_TimeCase{"OneSecondPast", 0, "1030", 10, 30, 1, true},
                                           notice_TimeCase{"TwoCharacters", 0, "10", 23, 59, 59, false},
                                           notice_TimeCase{"HoursAbove23", 0, "2400", 23, 59, 59, false},
                                           notice_TimeCase{"MinutesAbove59", 0, "0960", 23, 59, 59, false},
                                           notice_TimeCase{"TextReadAsZeroHours", 0, "ab30", 0, 30, 1, true},
                                           notice_TimeCase{"YesterdayAnyTime", -1, "2359", 0, 0, 1, true},
                                           notice_TimeCase{"TomorrowAtMidnight", 1, "0000", 23, 59, 59,
                                                           false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(notice_Test, TheScanUsesTheClockOfTheRegister) {
    add({.dueInDays = 0, .dueTime = "1030"});
    at(10, 30, 0);
    EXPECT_EQ(notice(), "-");
    at(10, 30, 1);
    EXPECT_EQ(notice(), "Rental Overdue");
}

} // namespace
