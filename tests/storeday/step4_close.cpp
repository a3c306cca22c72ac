/*
 * Closes the registers, then the office.
 */
#include "store_day.h"

namespace storeday {

void close_day(StoreDay& day) {
    day.step(4, "The day closes");
    close_registers(day);
    // A failed ASSERT returns only from close_registers itself.
    if (::testing::Test::HasFatalFailure()) return;
    close_office(day);
}

} // namespace storeday
