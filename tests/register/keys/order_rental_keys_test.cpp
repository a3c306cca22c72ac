// Tests of the layaway, special-order, rental and booking functions: the guard of the order
// functions (a disabled feature silent, offline refused), which menus leave the customer files
// open, and the do-nothing and message answers.
#include "register/keys/order_rental_keys.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "function_keys_fixture.h"

namespace {

using keystest::FunctionKeysTest;
using shared::StoreTagField;

// Records the two calls these tests care about as text. The layaway flag is written as 1 or 0 in
// front of the entry, so one string tells both which menu was opened and what was passed.
class OrderKeysHost : public keystest::FunctionKeysHost {
public:
    void LayawaySpecialMenu(reg::RegisterContext&, bool layaway, std::string_view entry) override {
        calls.push_back(std::string("LayawaySpecialMenu ") + (layaway ? "1 " : "0 ") + std::string(entry));
    }
    void CloseCustomerTables(reg::RegisterContext&) override { calls.push_back("CloseCustomerTables"); }
};

// One host object stands behind the fixture's pointers and the context, so the calls made by a key
// press are the ones the tests count. Both order features start switched on, and a test turns off
// the one it is about.
class orderrental_Test : public FunctionKeysTest {
protected:
    void SetUp() override {
        FunctionKeysTest::SetUp();
        orders = std::make_shared<OrderKeysHost>();
        keys = orders;
        context.KeyFunctionHost = orders;
        host = orders;
        store(StoreTagField::support_layaways, 1);
        store(StoreTagField::support_special_orders, 1);
    }
    std::shared_ptr<OrderKeysHost> orders;
};

// Offline is set as well, to prove the order of the guards: the feature is checked first, so a
// disabled function stays silent where an enabled one would beep.
TEST_F(orderrental_Test, LayawayCreateWithTheFeatureOffIsSilent) {
    store(StoreTagField::support_layaways, 0);
    context.OfflineFlag = 1;
    press(68, "12");
    EXPECT_EQ(beeps(), 0) << "not even a beep";
    EXPECT_EQ(keys->count("SearchTransactions 68 12"), 0);
}

TEST_F(orderrental_Test, OrderFunctionsAreRefusedOffline) {
    context.OfflineFlag = 1;
    for (int f : {65, 66, 67, 68, 72, 80, 81}) {
        // The beep count keeps growing over the loop, so each function is compared with the count
        // just before its own press.
        const int before = beeps();
        press(f, "12");
        EXPECT_GT(beeps(), before) << f;
    }
    EXPECT_EQ(keys->count("SearchTransactions 68 12"), 0);
    EXPECT_EQ(keys->count("LayawaySpecialMenu 1 12"), 0);
}

TEST_F(orderrental_Test, OrderFunctionsRunTheOperationOfTheirNumber) {
    for (int f : {65, 66, 67, 68, 72}) {
        press(f, "77");
        EXPECT_EQ(keys->count("SearchTransactions " + std::to_string(f) + " 77"), 1) << f;
    }
    store(StoreTagField::support_special_orders, 0);
    press(72, "77");
    // Still 1, the call from the loop above; the second press of 72 added nothing.
    EXPECT_EQ(keys->count("SearchTransactions 72 77"), 1) << "special orders off: nothing more";
}

// Function 81 opens the special-order menu and 80 the layaway menu. The files are marked open
// once, so the special menu must run first: the layaway menu closes them and clears the flag.
TEST_F(orderrental_Test, SpecialMenusLeaveTheCustomerFilesOpenLayawayMenusCloseThem) {
    store(StoreTagField::support_network_offline, 1);
    context.CustomerBpOpen = true;
    press(81, "5");
    EXPECT_EQ(keys->count("LayawaySpecialMenu 0 5"), 1);
    EXPECT_TRUE(context.CustomerBpOpen);
    EXPECT_EQ(keys->count("CloseCustomerTables"), 0);

    press(80, "6");
    EXPECT_EQ(keys->count("LayawaySpecialMenu 1 6"), 1);
    EXPECT_FALSE(context.CustomerBpOpen);
    EXPECT_EQ(keys->count("CloseCustomerTables"), 1);
}

// Calls, beeps and screen messages are checked together, since a refusal would show up in one of
// them.
TEST_F(orderrental_Test, PaymentAndCancelKeysDoNothing) {
    for (int f : {69, 70, 73, 74, 75})
        press(f, "1");
    EXPECT_TRUE(keys->calls.empty());
    EXPECT_EQ(beeps(), 0);
    EXPECT_TRUE(fx.ui.calls().empty());
}

TEST_F(orderrental_Test, CurrentRentalsNeedsRentalsAndACustomer) {
    press(184);
    // Kept as the base count: the first press must beep because rentals are off, and the later one
    // must add no beep, since a missing customer is passed over silently.
    const int refused = beeps();
    EXPECT_GT(refused, 0) << "rentals are not open";
    context.RentalsEnabled = true;
    open_sale(3);
    press(184);
    EXPECT_EQ(beeps(), refused) << "no customer: nothing";
    EXPECT_TRUE(fx.ui.calls_of(platform::ui::CallKind::Information).empty());
}

// Each key shows exactly one message, in the order pressed, so the position in the list tells
// which key it came from.
TEST_F(orderrental_Test, ReserveRentalAndAppointmentsWithoutBookingsShowTheirMessages) {
    press(232);
    press(233);
    const auto shown = fx.ui.calls_of(platform::ui::CallKind::Information);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].text.find("Reserve Rental"), std::string::npos);
    EXPECT_NE(shown[1].text.find("BOOKINGS database not open"), std::string::npos);
}

} // namespace
