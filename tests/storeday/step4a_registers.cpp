#include "store_day.h"

namespace storeday {

void close_registers(StoreDay& day) {
    day.figure("The registers close: (not built yet)");
}

} // namespace storeday
