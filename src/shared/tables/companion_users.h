// The back office's users for the companions' sign-in: the user table (user.dbf) answers for
// a user number (known, enabled in the secure mode, not locked out, level enough) and checks a
// typed password with the table's CheckPassword, which stores an accepted legacy form again
// in the modern form.
#pragma once
#include "shared/signin/companion_sign_in.h"
#include "shared/tables/user_table.h"

namespace bo {

class BackOfficeCompanionUsers : public shared::CompanionUsers {
public:
    // The level is read from element `position` of the user's SECURITY field.
    BackOfficeCompanionUsers(TTableUser& users, int position, int level)
        : users_(users), position_(position), level_(level) {}
    shared::CompanionRefusal accepts(int user) override;
    bool check_password(int user, const std::string& typed) override;

private:
    TTableUser& users_;
    int position_;
    int level_;
};

} // namespace bo
