#include "store_day.h"

namespace storeday {

void morning(StoreDay& day) {
    day.step(1, "Morning: the manager changes a price and adds an item");
    day.figure("(not built yet)");
}

} // namespace storeday
