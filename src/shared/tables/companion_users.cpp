#include "shared/tables/companion_users.h"

#include <string>
#include <utility>

#include "shared/settings/lruntag.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/sys_text.h"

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

shared::CompanionSignInResult SignInCompanionUser(const shared::SetupContext& setup, platform::Clock& clock,
                                                  platform::ui::UiService& ui, int position, int level,
                                                  const std::string& title, bool unattended,
                                                  std::function<void(const std::string&)> report) {
    TTableUser users(setup, clock);
    BackOfficeCompanionUsers companion(users, position, level);
    shared::CompanionSignInRequest request;
    request.record_path = shared::SysAddBackSlash(setup.current_dir()) + shared::kLRUNFileName;
    request.program_directory = setup.winprog;
    request.clock = &clock;
    request.users = &companion;
    request.ui = &ui;
    request.title = title;
    request.unattended = unattended;
    request.report = std::move(report);
    return shared::companion_sign_in(request);
}

} // namespace bo
