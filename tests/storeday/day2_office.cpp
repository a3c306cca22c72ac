// The second day's office: orderdesk's order of two lines, printed, invoiced, received with
// Post Order and closed; then receivedesk's direct receipt from the vendor with a house gift
// card and an item without a cost, and the price tags of what arrived.
#include <gtest/gtest.h>

#include "store_day.h"

namespace storeday {

void second_office(StoreDay& day) {
    second_orders(day);
    if (::testing::Test::HasFatalFailure()) return;
    second_receipt(day);
}

} // namespace storeday
