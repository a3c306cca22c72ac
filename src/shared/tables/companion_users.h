// The back office's users for the companions' sign-in: the user table (user.dbf) answers for
// a user number (known, enabled in the secure mode, not locked out, level enough) and checks a
// typed password with the table's CheckPassword, which stores an accepted legacy form again
// in the modern form.
#pragma once
#include <functional>
#include <string>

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

// A companion program's sign-in over the back office's users: the launch record LRUN.SYS of
// the set-up's current directory and the launch key of its program directory, the users'
// level read at element `position` of SECURITY (at least `level`), and the dialog titled
// `title` when the record signs nobody in. `report` gets what the sign-in reports.
shared::CompanionSignInResult SignInCompanionUser(const shared::SetupContext& setup, platform::Clock& clock,
                                                  platform::ui::UiService& ui, int position, int level,
                                                  const std::string& title, bool unattended,
                                                  std::function<void(const std::string&)> report);

} // namespace bo
