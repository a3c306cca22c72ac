// The register's password digest at sign-in: the salted digest and the password check of
// shared/security, the one implementation the back office uses too, so a register and a back
// office given the same password and user record produce the same 32 characters.
#pragma once

#include <string>
#include <string_view>

#include "platform/time/datetime.h"
#include "shared/security/password_check.h"
#include "shared/security/password_digest.h"

namespace reg {

// The register keeps one digest object while it runs; it is the shared class.
using TOrvantaMd5 = shared::TOrvantaMd5;

// The digest that takes the place of a typed password (UTF-8) in the digested-password mode:
// the password joined with the date salt of dt_create and the time salt of tm_create
// ("hhnnss"), digested over its cp1252 bytes.
std::string sign_in_digest(std::string_view typed, platform::TDateTime dt_create, std::string_view tm_create);

// The check of a typed password against a user's stored value and history, in any stored
// form (the shared check).
shared::PasswordCheck check_sign_in(const shared::StoredPassword& user, std::string_view typed,
                                    const shared::PasswordCheckRules& rules);

} // namespace reg
