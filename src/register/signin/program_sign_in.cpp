#include "register/signin/program_sign_in.h"

#include "register/data/launch_params.h"
#include "register/data/password_digest.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"
#include "register/signin/jenter.h"

namespace reg {

RegisterCompanionUsers::RegisterCompanionUsers(BpLayer& layer, int user_file, int position, int level,
                                               shared::PasswordCheckRules rules)
    : layer_(layer), file_(user_file), position_(position), level_(level), rules_(rules),
      record_(layer.bp_alloc_record(user_file)) {}

bool RegisterCompanionUsers::find(int user) {
    layer_.bp_clear_record(file_, record_);
    layer_.bp_select_tag(file_, "USER");
    layer_.view(file_, record_).set_number("USER", user);
    return layer_.bp_seek(file_, record_) == 1;
}

shared::CompanionRefusal RegisterCompanionUsers::accepts(int user) {
    if (user <= 0 || !find(user)) return shared::CompanionRefusal::Unknown;
    const RecordView view = layer_.view(file_, record_);
    if (static_cast<int>(view.number("SECURITY", position_)) < level_)
        return shared::CompanionRefusal::LevelTooLow;
    return shared::CompanionRefusal::None;
}

bool RegisterCompanionUsers::check_password(int user, const std::string& typed) {
    if (!find(user)) return false;
    const shared::PasswordCheck check =
        check_sign_in(stored_password_of(layer_.view(file_, record_)), typed, rules_);
    if (check.match != shared::PasswordMatch::Current) return false;
    if (check.store_modern()) store_modern_password(layer_, file_, record_, typed, rules_.limits);
    return true;
}

ProgramSignIn::ProgramSignIn(RegisterSettings& settings, BpLayer& layer, LaunchParams& launch,
                             shared::PasswordCheckRules rules, CompanionPrompt prompt)
    : settings_(settings), layer_(layer), launch_(launch), rules_(rules), prompt_(std::move(prompt)) {}

int ProgramSignIn::user_sign_in(const std::string& program, int position, int level, int no_prompt) {
    ran_ = true;
    by_dialog_ = false;
    unattended_refusal_ = false;
    launch_.lrun_load(0);
    launch_.lrun_param_set(program, "1");
    const bool messages = layer_.messages_on();
    layer_.bp_set_messages(false);
    const int file = layer_.bp_open("USER");
    layer_.bp_set_messages(messages);
    if (file < 0) return -1;
    RegisterCompanionUsers users(layer_, file, position, level, rules_);
    int answer = 0;
    const std::string named = launch_.launch_user();
    const int launch_user = named.empty() ? 0 : std::atoi(named.c_str());
    if (launch_user > 0 && users.accepts(launch_user) == shared::CompanionRefusal::None) {
        answer = launch_user;
    } else if (!no_prompt && prompt_) {
        const shared::CompanionSignInResult result = prompt_(users);
        unattended_refusal_ = result.unattended_refusal;
        answer = result.user;
        by_dialog_ = result.user > 0 && !result.from_launch_record;
    }
    layer_.bp_close(file);
    return answer;
}

int ProgramSignIn::user_may_exit(const std::string& program) const {
    if (!ran_) return -1;
    std::string value;
    if (!by_dialog_ || launch_.lrun_param_get(program, value) == -1) return 1;
    return 2;
}

} // namespace reg
