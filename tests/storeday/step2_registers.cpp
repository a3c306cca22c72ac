#include "store_day.h"

namespace storeday {

void registers(StoreDay& day) {
    day.step(2, "Two registers ring the day's sales");
    day.figure("(not built yet)");
}

} // namespace storeday
