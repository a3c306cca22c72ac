// Moments for the scheduler's tests, built from their parts.
#pragma once

#include "platform/time/datetime.h"

namespace schedtest {

inline platform::TDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return platform::encode_date(y, mo, d) + platform::encode_time(h, mi, s, ms);
}

} // namespace schedtest
