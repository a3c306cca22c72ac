// The new-password rule of the back office.
#include "shared/tables/password_rules.h"

#include "platform/text/cp1252.h"

namespace bo {

bool TOrvantaPci::IsValidPassword(std::string_view text) const {
    return platform::cp1252_length(text) >= 7 && strings_.ContainsDigit(text) &&
           strings_.ContainsLetter(text);
}

} // namespace bo
