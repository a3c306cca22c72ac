#include "store_day.h"

namespace storeday {

void office_orders(StoreDay& day) {
    day.step(3, "The office orders from the vendor and receives the order");
    day.figure("(not built yet)");
}

} // namespace storeday
