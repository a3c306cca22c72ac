// The rule a new back-office password must meet: at least 7 characters, a letter and a digit.
#pragma once

#include <string_view>

#include "shared/tables/orvanta_string.h"

namespace bo {

class TOrvantaPci {
public:
    // At least 7 characters (stored bytes), at least one digit 0-9 and one letter A-Z/a-z.
    // The new-password dialog shows "Must be at least 7 characters maximum 11" and "It must
    // contain alphabet and number" when this fails.
    bool IsValidPassword(std::string_view text) const;

private:
    TOrvantaString strings_;
};

} // namespace bo
