// The register's sign-in digest and check, through the shared implementation.
#include "register/data/password_digest.h"

#include "platform/text/cp1252.h"

namespace reg {

std::string sign_in_digest(std::string_view typed, platform::TDateTime dt_create,
                           std::string_view tm_create) {
    return shared::salted_password_digest(platform::utf8_to_cp1252(typed), dt_create, tm_create);
}

shared::PasswordCheck check_sign_in(const shared::StoredPassword& user, std::string_view typed,
                                    const shared::PasswordCheckRules& rules) {
    return shared::check_password(user, typed, rules);
}

} // namespace reg
