#include "store_day.h"

namespace storeday {

void close_day(StoreDay& day) {
    day.step(4, "The day closes");
    day.figure("(not built yet)");
}

} // namespace storeday
