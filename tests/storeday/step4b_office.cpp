#include "store_day.h"

namespace storeday {

void close_office(StoreDay& day) {
    day.figure("The office closes the day: (not built yet)");
}

} // namespace storeday
