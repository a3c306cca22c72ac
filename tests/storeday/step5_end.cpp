#include "store_day.h"

namespace storeday {

void end_of_day(StoreDay& day) {
    day.step(5, "The end of the day: stock, sales and files");
    day.figure("(not built yet)");
}

} // namespace storeday
