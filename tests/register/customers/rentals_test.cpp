// Tests of rentals: the due date and time of a rental, renting out through the rental update,
// returns with their lateness and fine (a fine line for a customer), a return taken in at
// another register meanwhile, and the error cases.
#include "register/customers/rentals.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "customers_fixture.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/storetag_layout.h"

namespace {

using platform::encode_date;
using platform::encode_time;
using shared::StoreTagField;

// ---- Due date and time ----

struct rental_DueCase {
    const char* name;
    int hour, minute;
    // When false, the days and the item's due time are ignored: "UnknownItem" passes 2 days and
    // "1700" but is due after one day at "0000".
    bool found;
    // No value means the item has no rental days, which makes it due today.
    std::optional<double> days;
    double quantity;
    // The item's own due time counts for whole days or when there are no rental days; a rental of
    // part of a day works out its time from the moment of renting.
    std::optional<std::string> itemDueTime;
    int dueDays; // after today
    const char* dueTime;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the case's name in a
// failure in place of the raw bytes of the struct.
void PrintTo(const rental_DueCase& c, std::ostream* os) {
    *os << c.name;
}

class rental_DueTest : public ::testing::TestWithParam<rental_DueCase> {};

TEST_P(rental_DueTest, DateAndTime) {
    const rental_DueCase& c = GetParam();
    const platform::TDateTime today = encode_date(2026, 6, 15);
    // A TDateTime counts days, with the time of day as the fraction, so adding the two gives the
    // moment of renting.
    const reg::RentalDue due =
        reg::rental_due(today + encode_time(c.hour, c.minute, 0), c.found, c.days, c.quantity, c.itemDueTime);
    // The date must come back without a time fraction, since it is compared with today plus a
    // whole number of days.
    EXPECT_EQ(due.date, today + c.dueDays);
    EXPECT_EQ(due.time, c.dueTime);
}

// Days times quantity is added to the moment of renting. Half a day from 10:10 gives 22:10, which
// goes up to the half hour, "2230"; from 10:30 it gives 22:30, which stays. From 20:10 it passes
// midnight to 08:10, so "0830" on the next day. 0.99 counts as a full day: 10:10 tomorrow becomes
// "1030", where the plain sum, 09:55, would round to 10:00. 0.75 times 2 is 1.5 days, so tomorrow
// at "2230". Whole days are due at "0000" unless the item has a time.
INSTANTIATE_TEST_SUITE_P(
    Cases, rental_DueTest,
    ::testing::Values(
        rental_DueCase{"TwoDays", 10, 10, true, 2.0, 1.0, std::nullopt, 2, "0000"},
        rental_DueCase{"TwoDaysItemDueTime", 10, 10, true, 2.0, 1.0, "1800", 2, "1800"},
        rental_DueCase{"HalfDayToday", 10, 10, true, 0.5, 1.0, "1800", 0, "2230"},
        rental_DueCase{"HalfDayPastMidnight", 20, 10, true, 0.5, 1.0, std::nullopt, 1, "0830"},
        rental_DueCase{"OnTheHalfHour", 10, 30, true, 0.5, 1.0, std::nullopt, 0, "2230"},
        rental_DueCase{"AlmostADayIsADay", 10, 10, true, 0.99, 1.0, std::nullopt, 1, "1030"},
        rental_DueCase{"DaysTimesQuantity", 10, 10, true, 0.75, 2.0, std::nullopt, 1, "2230"},
        rental_DueCase{"NoRentalDays", 10, 10, true, std::nullopt, 1.0, std::nullopt, 0, "2359"},
        rental_DueCase{"NoRentalDaysItemDueTime", 10, 10, true, std::nullopt, 1.0, "1700", 0, "1700"},
        rental_DueCase{"UnknownItem", 10, 10, false, 2.0, 1.0, "1700", 1, "0000"}),
    [](const ::testing::TestParamInfo<rental_DueCase>& info) { return std::string(info.param.name); });

// Text that is not a valid time gives no value, which keeps it apart from "0000", a real time
// whose value is 0.0.
TEST(rental_TimeText, ReadsHhnnAndDateOperations) {
    EXPECT_EQ(reg::rental_time_of_day("1830"), encode_time(18, 30, 0));
    EXPECT_EQ(reg::rental_time_of_day("0000"), 0.0);
    EXPECT_EQ(reg::rental_time_of_day("2460"), std::nullopt);
    EXPECT_EQ(reg::rental_time_of_day("9:5"), std::nullopt);
    EXPECT_EQ(reg::rental_time_of_day(""), std::nullopt);
    // The seconds are dropped, not rounded: 08:05:59 gives "0805".
    EXPECT_EQ(reg::rental_time_text(encode_date(2026, 6, 15) + encode_time(8, 5, 59)), "0805");
    const platform::TDateTime day = encode_date(2026, 6, 15);
    EXPECT_EQ(reg::add_days(day, 3), encode_date(2026, 6, 18));
    // Fifteen days back from June 15 crosses the month's end to May 31.
    EXPECT_EQ(reg::subtract_days(day, 15), encode_date(2026, 5, 31));
    EXPECT_EQ(reg::date_part(day + encode_time(23, 59, 0)), day);
}

// ---- Renting out and returns over the tables ----

// The customer host of these tests: records the sale lines entered.
class RentalHost : public custfx::RecordingCustomerHost {
public:
    // Turns the call into one line of text, with the price to two decimals and the quantity in
    // short form, so that a test can compare calls as strings. The copies into std::string supply
    // the terminating zero that %s needs and a string_view does not promise.
    int input_detail(std::string_view code, std::string_view department, double price,
                     double quantity) override {
        char text[96];
        std::snprintf(text, sizeof text, "input_detail %s %s %.2f %g", std::string(code).c_str(),
                      std::string(department).c_str(), price, quantity);
        calls.emplace_back(text);
        return 1;
    }
    // Recorded in the same list as input_detail, so the comparison also checks that the line is
    // entered before it is added.
    int add_detail() override {
        calls.emplace_back("add_detail");
        return 1;
    }
};

// Items: FILM1 (2 days, fine 2.50 per day), FILM3 (3 days, 1.00 per period begun), FILM0
// (RENTALDAYS 0, per period), FLAT (once 5.00), FINES (the fines item, department 44).
class rental_Test : public custfx::CustomersTest {
protected:
    // Kept here as well as in the context, so that the tests can read the recorded calls.
    std::shared_ptr<RentalHost> rentalHost = std::make_shared<RentalHost>();
    // The day that at() and the due dates count from; the fixed date lets the tests expect literal
    // dates such as 06/17/2026.
    platform::TDateTime today = encode_date(2026, 6, 15);

    // GoogleTest builds a new fixture for each test, so each one starts with these items and an
    // empty rentals table. The store settings are written before LoadSettingsRecords, which brings
    // them into the context.
    rental_Test() {
        context.CustomersHost = rentalHost;
        fx.set_store_number(StoreTagField::support_rentals, 1);
        fx.set_store_text(StoreTagField::fines_product_code, "FINES");
        context.LoadSettingsRecords();
        context.RentalsEnabled = true;
        // The sale number and clerk set here come back in the posnum and clerk_ fields of a rental
        // written for this sale.
        auto header = context.Transaction->header();
        header.set_text("posnum", "000321");
        header.set_integer("clerk", 4);

        const std::string plu = "'" + fx.own + "/plu.dbf'";
        sql("create table " + plu +
            " (code varchar(16), dept varchar(4), rentaldays numeric(6,2), duetime varchar(4), "
            "fineamount numeric(7,2), finemethod numeric(2,0))");
        sql("create index CODE on " + plu + " (code)");
        add_item("FILM1", 2.0, 0, 2.5);
        add_item("FILM3", 3.0, 1, 1.0);
        add_item("FILM0", 0.0, 1, 1.0);
        add_item("FLAT", 2.0, 2, 5.0);
        add_item("FINES", 0.0, 0, 0.0, "44");

        const std::string rentals = "'" + fx.sharedData + "/rentals.dbf'";
        sql("create table " + rentals +
            " (code varchar(16), custcode varchar(16), custname varchar(40), jdate date, posnum varchar(12), "
            "clerk_ numeric(4,0), status varchar(1), duedate date, duetime varchar(4), retdate date, "
            "rettime varchar(4), fine numeric(9,2), paid varchar(1))");
        // The key joins item and customer, so one customer's rentals of an item lie together, and
        // the item's code alone is the front part of the key.
        sql("create index code on " + rentals + " (code, custcode)");
    }

    // Method 0 charges the fine per day late, 1 per rental period begun and 2 once. The department
    // matters for FINES, whose "44" is passed on with the fine line.
    void add_item(const char* code, double days, int method, double fine, const char* dept = "7") {
        fx.add_row(fx.own, "plu.dbf", [&](custfx::Table& t) {
            t.FieldByName("code").SetAsString(code);
            t.FieldByName("dept").SetAsString(dept);
            t.FieldByName("rentaldays").SetAsFloat(days);
            t.FieldByName("fineamount").SetAsFloat(fine);
            t.FieldByName("finemethod").SetAsInteger(method);
        });
    }
    // A rental of the item to the customer, due on the day and time.
    void add_rental(const char* code, const char* customer, const char* status, platform::TDateTime due_date,
                    const char* due_time) {
        fx.add_row(fx.sharedData, "rentals.dbf", [&](custfx::Table& t) {
            t.FieldByName("code").SetAsString(code);
            t.FieldByName("custcode").SetAsString(customer);
            t.FieldByName("status").SetAsString(status);
            t.FieldByName("duedate").SetAsDateTime(due_date);
            t.FieldByName("duetime").SetAsString(due_time);
            // The fine starts at zero and paid is left empty, so a value found there after a
            // return was written by the return.
            t.FieldByName("fine").SetAsFloat(0.0);
        });
    }
    // Every rental record as "field|field|...", in file order.
    std::vector<std::string> rentals(std::initializer_list<const char*> fields) {
        // Reads through a table object of its own, so it sees what was posted to the file and does
        // not move the position of the table under test. Values are trimmed, and an empty field
        // leaves nothing between two bars.
        std::vector<std::string> rows;
        custfx::Table t(&fx.clock);
        t.SetDatabaseName(fx.sharedData);
        t.SetTableName("rentals.dbf");
        t.Open();
        for (t.First(); !t.Eof(); t.Next()) {
            std::string row;
            for (const char* name : fields)
                row += platform::trim(t.FieldByName(name).AsString()) + "|";
            rows.push_back(row);
        }
        return rows;
    }
    // Sets the register's clock relative to today, the same base as the due dates given to
    // add_rental.
    void at(int days_after_today, int hour, int minute) {
        fx.clock.set(today + days_after_today + encode_time(hour, minute, 0));
    }
    // Gives the texts shown to the operator, in the order they were shown.
    std::vector<std::string> messages() {
        std::vector<std::string> texts;
        for (const auto& call : fx.ui.calls())
            texts.push_back(call.text);
        return texts;
    }
};

TEST_F(rental_Test, RentingOutWritesTheRecordWithItsDueDateAndTime) {
    // The sale's customer in the customer record file.
    open_record_file();
    record().set_text("LASTNAME", "SMITH");
    record().set_text("FIRSTNAME", "ANN");
    at(0, 10, 10);
    reg::RentalUpdate(context, "FILM1", "C42", 1.0);
    // An item that is not in the PLU table is still rented out, for one day, and the empty
    // customer code leaves the name blank although the record file stands on SMITH.
    reg::RentalUpdate(context, "NOSUCH", "", 1.0);
    EXPECT_EQ(rentals({"custname"}), (std::vector<std::string>{"SMITH, ANN|", "|"}));
    EXPECT_EQ(
        rentals({"code", "custcode", "jdate", "posnum", "clerk_", "status", "duedate", "duetime", "fine"}),
        (std::vector<std::string>{"FILM1|C42|06/15/2026|000321|4|O|06/17/2026|0000|0|",
                                  "NOSUCH||06/15/2026|000321|4|O|06/16/2026|0000|0|"}));
    // Renting out succeeds without a message, unlike a return, which reports its result.
    EXPECT_TRUE(fx.ui.calls().empty());
}

TEST_F(rental_Test, NothingHappensWhileRentalsAreNotInUseOrForAnEmptyCode) {
    // Rentals are switched off first with a good code, then on with an empty one, so each
    // condition is tested by itself. The last call shows that an empty code also stops a return,
    // without an error message.
    context.RentalsEnabled = false;
    reg::RentalUpdate(context, "FILM1", "C42", 1.0);
    context.RentalsEnabled = true;
    reg::RentalUpdate(context, "", "C42", 1.0);
    reg::RentalUpdate(context, "", "C42", -1.0);
    EXPECT_TRUE(rentals({"code"}).empty());
    EXPECT_TRUE(fx.ui.calls().empty());
}

TEST_F(rental_Test, ARentOutErrorIsLoggedAndTheSaleGoesOn) {
    diagnostics_on();
    // A rentals table without the due-time column.
    const std::string path = "'" + fx.sharedData + "/rentals.dbf'";
    sql("drop table " + path);
    // Opening the table and finding its index still work; the failure comes when the record's
    // missing fields are used.
    sql("create table " + path +
        " (code varchar(16), custcode varchar(16), posnum varchar(12), status varchar(1), duedate date, "
        "retdate date, fine numeric(9,2))");
    sql("create index code on " + path + " (code, custcode)");
    EXPECT_NO_THROW(reg::RentalUpdate(context, "FILM1", "C42", 1.0));
    EXPECT_NE(log().find("Rental Except: "), std::string::npos);
    // The failed rental leaves no half-filled record behind.
    EXPECT_TRUE(rentals({"code"}).empty());
}

struct rental_ReturnCase {
    const char* name;
    const char* item;
    const char* customer;
    // A due day of 0 is today; the hour and minute are joined to the stored "hhnn" text by the
    // test.
    int dueDay, dueHour, dueMinute; // the rental's due date and time (days after today)
    int returnDay, returnHour, returnMinute;
    const char* record;             // fine|paid|status|rettime| of the returned rental
    std::vector<std::string> lines; // the host's calls
};

void PrintTo(const rental_ReturnCase& c, std::ostream* os) {
    *os << c.name;
}

// Takes the tables and helpers of rental_Test and adds the parameter, so that the return cases run
// over the same items as the single tests.
class rental_ReturnTest : public rental_Test, public ::testing::WithParamInterface<rental_ReturnCase> {};

// Each case stores one open rental, moves the clock to the return and takes the item in. It then
// checks the record, the lines sent to the host and the message.
TEST_P(rental_ReturnTest, LatenessAndFine) {
    const rental_ReturnCase& c = GetParam();
    char due_time[8];
    std::snprintf(due_time, sizeof due_time, "%02d%02d", c.dueHour, c.dueMinute);
    add_rental(c.item, c.customer, "O", today + c.dueDay, due_time);
    at(c.returnDay, c.returnHour, c.returnMinute);
    // The sign of the quantity chooses the direction: a negative one takes the item back.
    reg::RentalUpdate(context, c.item, c.customer, -1.0);
    EXPECT_EQ(rentals({"fine", "paid", "status", "rettime"}), std::vector<std::string>{c.record});
    EXPECT_EQ(rentalHost->calls, c.lines);
    // The message is the same whether or not there was a fine.
    EXPECT_EQ(messages(), std::vector<std::string>{"Item Returned"});
}

// Part of a day late counts as a whole one: one hour gives 1 x 2.50. FILM3 is four days late with
// a period of three days, so two periods have begun and the fine is 2 x 1.00. FILM0 has no rental
// days, so its period is one day, and 3.5 days late cost 4 x 1.00. FLAT costs 5.00 once, even nine
// days late. Without a customer the fine is kept in the record, but paid stays empty and no fine
// line is entered.
INSTANTIATE_TEST_SUITE_P(
    Cases, rental_ReturnTest,
    ::testing::Values(
        rental_ReturnCase{"OnTime", "FILM1", "C42", 0, 18, 0, 0, 17, 59, "0||I|1759|", {}},
        rental_ReturnCase{"OneHourLateIsADay",
                          "FILM1",
                          "C42",
                          0,
                          18,
                          0,
                          0,
                          19,
                          0,
                          "2.5|P|I|1900|",
                          {"input_detail FINES 44 2.50 1", "add_detail"}},
        rental_ReturnCase{"FourDaysLateIsTwoPeriodsOfThree",
                          "FILM3",
                          "C42",
                          0,
                          0,
                          0,
                          4,
                          0,
                          0,
                          "2|P|I|0000|",
                          {"input_detail FINES 44 2.00 1", "add_detail"}},
        rental_ReturnCase{"NoRentalDaysChargesPerDay",
                          "FILM0",
                          "C42",
                          0,
                          0,
                          0,
                          3,
                          12,
                          0,
                          "4|P|I|1200|",
                          {"input_detail FINES 44 4.00 1", "add_detail"}},
        rental_ReturnCase{"FlatFineOnce",
                          "FLAT",
                          "C42",
                          0,
                          12,
                          0,
                          9,
                          12,
                          0,
                          "5|P|I|1200|",
                          {"input_detail FINES 44 5.00 1", "add_detail"}},
        rental_ReturnCase{
            "WithoutACustomerTheFineIsNotCharged", "FILM1", "", 0, 18, 0, 0, 19, 0, "2.5||I|1900|", {}}),
    [](const ::testing::TestParamInfo<rental_ReturnCase>& info) { return std::string(info.param.name); });

// The first two records are there to be passed over: one belongs to another customer, the other is
// already in. Of the two that remain, the one due earlier is also first in the file.
TEST_F(rental_Test, TheFirstOpenRentalOfTheCustomerIsReturned) {
    add_rental("FILM1", "A1", "O", today, "1800");
    add_rental("FILM1", "C42", "I", today, "1800");
    add_rental("FILM1", "C42", "O", today + 1, "1800");
    add_rental("FILM1", "C42", "O", today + 2, "1800");
    at(0, 9, 0);
    reg::RentalUpdate(context, "FILM1", "C42", -1.0);
    EXPECT_EQ(rentals({"custcode", "status", "retdate"}),
              (std::vector<std::string>{"A1|O||", "C42|I||", "C42|I|06/15/2026|", "C42|O||"}));
    // Without a customer, the first open rental of the item, whoever has it.
    reg::RentalUpdate(context, "FILM1", "", -1.0);
    // A1's rental is now in as well, while the last C42 rental stays out: each call returns a
    // single record.
    EXPECT_EQ(rentals({"custcode", "status"}),
              (std::vector<std::string>{"A1|I|", "C42|I|", "C42|I|", "C42|O|"}));
}

// Covers two ways of not being out: FILM1 has a rental that is already in, FILM3 has none. Both
// give the same message.
TEST_F(rental_Test, AnItemNotOutShowsTheErrorAndChangesNothing) {
    add_rental("FILM1", "C42", "I", today, "1800");
    at(1, 9, 0);
    // Set to a known mode before the call, so the check after it can tell that the error path puts
    // the caller's mode back.
    fx.data.set_data_dir_mode(true, false);
    reg::RentalUpdate(context, "FILM1", "C42", -1.0);
    EXPECT_TRUE(fx.data.alternate_dirs()); // the directory mode is the caller's again
    reg::RentalUpdate(context, "FILM3", "C42", -1.0);
    EXPECT_EQ(messages(), (std::vector<std::string>{"ERROR ... Item Is Not OUT On Rental",
                                                    "ERROR ... Item Is Not OUT On Rental"}));
    // The clock is past the due time, yet no fine is written, because the rental had already been
    // returned.
    EXPECT_EQ(rentals({"status", "retdate", "fine"}), std::vector<std::string>{"I||0|"});
    EXPECT_TRUE(rentalHost->calls.empty());
}

TEST_F(rental_Test, ARentalReturnedElsewhereMeanwhileIsLeftToThatReturn) {
    // Another register takes the late rental in, with its fine, after this one found it out
    // and before it locks the record.
    add_rental("FILM1", "C42", "O", today, "1800");
    at(1, 9, 0);
    reg::TTableRentals table(context.settings());
    // Lets the hook act once; a further Edit on the table goes through without writing the other
    // return again.
    bool returned = false;
    // BeforeEdit runs after the rental has been found open and before the record goes into edit,
    // which is the gap in which another register can get in first. The second table object plays
    // that register and posts a complete return.
    table.BeforeEdit = [&](platform::data::DataSet&) {
        if (returned) return;
        returned = true;
        custfx::Table other(&fx.clock);
        other.SetDatabaseName(fx.sharedData);
        other.SetTableName("rentals.dbf");
        other.Open();
        other.First();
        other.Edit();
        other.FieldByName("status").SetAsString("I");
        other.FieldByName("rettime").SetAsString("0850");
        other.FieldByName("fine").SetAsFloat(2.5);
        other.FieldByName("paid").SetAsString("P");
        other.Post();
    };

    // Called directly with the test's table, because the hook is set on that object.
    reg::ReturnRental(context, table, "FILM1", "C42");
    // Without this check the test could pass for the wrong reason, with the hook not run at all.
    ASSERT_TRUE(returned);
    EXPECT_EQ(table.State(), platform::data::DataSetState::Browse) << "the lock is released";
    // These are the other register's values. A return by this one, at 9:00, would have left "0900"
    // as the time.
    EXPECT_EQ(rentals({"status", "rettime", "fine", "paid"}), std::vector<std::string>{"I|0850|2.5|P|"});
    EXPECT_TRUE(rentalHost->calls.empty()) << "the fine is not charged a second time";
    EXPECT_EQ(messages(), std::vector<std::string>{"ERROR ... Item Is Not OUT On Rental"});
}

TEST_F(rental_Test, AnUnreadableDueTimeCountsAsTheStartOfItsDay) {
    // The time "ab" cannot be read, so the rental is due at midnight. Returned at 00:30 it is half
    // an hour late, which counts as one day and costs 2.50.
    add_rental("FILM1", "", "O", today, "ab");
    at(0, 0, 30);
    reg::RentalUpdate(context, "FILM1", "", -1.0);
    EXPECT_EQ(rentals({"fine"}), std::vector<std::string>{"2.5|"});
    // An item that is not in the PLU table has no fine amount, so being late costs nothing.
    EXPECT_EQ(reg::RentalFine(context, 0.25, "NOSUCH"), 0.0);
    // Two days late at 2.50 per day.
    EXPECT_EQ(reg::RentalFine(context, 2.0, "FILM1"), 5.0);
}

} // namespace
