// Item input of a rental item for a customer whose rentals table shows an unpaid fine or a
// late rental: the notice comes from RENTALS.DBF itself.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "item_input_fixture.h"
#include "platform/data/table.h"
#include "platform/time/datetime.h"

namespace {

using shared::StoreTagField;

// One rental of the customer and the outcome expected when another item is entered. Exactly one
// condition per refusing case is meant to trigger, so that the notice can be tied to it.
struct rentinput_Case {
    const char* name;
    // Days from the test clock's date to the due day; a negative number makes the rental late.
    int dueInDays;
    double fine;
    const char* paid;
    bool fineApplied;    // a fine of the customer already applied in this sale
    const char* refusal; // empty: the line is made
};
// Google Test finds this by argument lookup and prints the case's name in failures instead of the
// raw bytes of the struct.
void PrintTo(const rentinput_Case& c, std::ostream* out) {
    *out << c.name;
}

class rentinput_Test : public input_Test, public ::testing::WithParamInterface<rentinput_Case> {
protected:
    void SetUp() override {
        input_Test::SetUp();
        fx.make_table("RENTALS", fx.sharedData);
        reg::MainFormTables& tables = reg::main_form_tables(context);
        // The sale's own tables are created next to the RENTALS table; FinesApplied is the one a
        // case fills through AddCustomerFine.
        tables.Rentals.CreateTable();
        tables.FinesApplied.CreateTable();
        tables.ItemMessages.CreateTable();
        // The same customer code goes into the row add_rental writes, which is what ties the
        // rental to this sale.
        context.Transaction->header().set_text("custcode", "C1");
        context.RentalsEnabled = true;
        store(StoreTagField::support_rentals, 1);
        add_department("10", 0);
        add_item("DVD1", 3.00, [](reg::RecordView& v) { v.set_number("SERIAL?", 6); });
    }
    // A returned rental of C1 (another item) with its due day and fine.
    void add_rental(int due_in_days, double fine, const char* paid, bool returned) {
        // The time of day is dropped, so adding whole days gives a plain due date.
        const platform::TDateTime today = platform::date_of(fx.clock.now());
        fx.add_row(fx.sharedData, "RENTALS.DBF", [&](platform::data::Table& t) {
            t.FieldByName("code").SetAsString("DVD9");
            t.FieldByName("custcode").SetAsString("C1");
            t.FieldByName("duedate").SetAsDateTime(today + due_in_days);
            t.FieldByName("duetime").SetAsString("1200");
            t.FieldByName("status").SetAsString(returned ? "I" : "O");
            // A rental still out gets status O and keeps an empty return date.
            if (returned) t.FieldByName("retdate").SetAsDateTime(today);
            t.FieldByName("fine").SetAsFloat(fine);
            t.FieldByName("paid").SetAsString(paid);
        });
    }
};

TEST_P(rentinput_Test, TheCustomersRentalsDecide) {
    const rentinput_Case& c = GetParam();
    // A row with a fine is written as returned and one without as still out. LateRental thus has
    // fine 0.0, status O and a due day of yesterday, while UnpaidFine is returned and due in 3
    // days, leaving the fine as its only reason for refusal.
    add_rental(c.dueInDays, c.fine, c.paid, c.fine != 0.0);
    if (c.fineApplied) reg::AddCustomerFine(context, "000123", "C1", c.fine);
    const int result = input("DVD1");
    // An empty refusal text means the item must be accepted: result 1 and no box at all.
    if (*c.refusal == 0) {
        EXPECT_EQ(result, 1);
        EXPECT_TRUE(boxes().empty()) << testing::PrintToString(boxes());
    } else {
        EXPECT_EQ(result, 0);
        // ASSERT, because the next line indexes the first box and must not run on an empty list.
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0], c.refusal);
    }
}

// The name function gives each case its own test name, so the names must stay unique and hold only
// characters Google Test accepts.
INSTANTIATE_TEST_SUITE_P(
    Cases, rentinput_Test,
    ::testing::Values(rentinput_Case{"UnpaidFine", 3, 2.5, "", false, "Outstanding Fine Must Be Paid"},
                      rentinput_Case{"FineAppliedInThisSale", 3, 2.5, "", true, ""},
                      rentinput_Case{"PaidFine", 3, 2.5, "P", false, ""},
                      rentinput_Case{"LateRental", -1, 0.0, "", false, "Overdue Movie Must Be Returned"},
                      rentinput_Case{"RentalNotYetDue", 1, 0.0, "", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
