#include "shared/tables/companion_users.h"

#include <string>

namespace bo {

shared::CompanionRefusal BackOfficeCompanionUsers::accepts(int user) {
    if (!users_.FindRecordByUser(user)) return shared::CompanionRefusal::Unknown;
    if (users_.HasEnabledField() && !users_.IsEnabled(user)) return shared::CompanionRefusal::Disabled;
    if (users_.IsLockedOut(user)) return shared::CompanionRefusal::LockedOut;
    if (!users_.FindRecordByUser(user)) return shared::CompanionRefusal::Unknown;
    const std::string field = "SECURITY" + std::string(position_ < 10 ? "0" : "") + std::to_string(position_);
    if (users_.Field(field).AsInteger() < level_) return shared::CompanionRefusal::LevelTooLow;
    return shared::CompanionRefusal::None;
}

bool BackOfficeCompanionUsers::check_password(int user, const std::string& typed) {
    return users_.CheckPassword(user, typed) == 1;
}

} // namespace bo
