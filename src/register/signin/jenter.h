// The register's clerk sign-in: prompt_user_login (accept the signed-in clerk whose level
// suffices, else ask through the register's sign-in hook or the sign-in dialog), the user
// record file kept open for the run, the user carried across starts through the launch
// parameters, the user pick list and two small dialog helpers.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/ui_service.h"
#include "register/data/record_layer.h"
#include "shared/security/password_check.h"

class QWidget;

namespace reg {

class LaunchParams;
class PromptContext;
class RegisterHost;
class RegisterSettings;
class TEnterExitDlg;

// Flags of prompt_user_login.
namespace login_flags {
inline constexpr int Remember = 1; // the accepted user becomes the current clerk and LUSER
inline constexpr int Force = 2;    // ask even when the current clerk qualifies
} // namespace login_flags

// The register's own sign-in screen: (user file, work record, slot, level) answers -1 when the
// clerk gave up, else anything, having left the chosen user in the work record.
using SignInHook = std::function<int(int file, BpRecord& work, int slot, int level)>;

// Pick-list styles of pick_user.
namespace pick_style {
inline constexpr int NumberAndName = 0; // number and name in two drawn columns, file order
inline constexpr int SortedNames = 1;   // "name (#number)", sorted by text, case ignored
inline constexpr int NamesOnly = 2;     // any other value: names, file order
} // namespace pick_style

class RecordView;

// What the password check needs of a "USER" record: the stored password, its history and
// the creation stamp that salts the digest form.
shared::StoredPassword stored_password_of(const RecordView& view);
// A typed password that matched a legacy stored form, stored again in the modern form into
// the record (the current record of the file) and the file; a failure keeps the legacy form.
void store_modern_password(BpLayer& layer, int file, BpRecord& record, const std::string& typed,
                           const shared::PasswordHashLimits& limits);

// The unit's state for the whole run and its routines.
class Jenter {
public:
    Jenter(RegisterSettings& settings, BpLayer& layer, LaunchParams& launch, PromptContext& prompts,
           shared::PasswordCheckRules rules);
    ~Jenter();
    Jenter(const Jenter&) = delete;
    Jenter& operator=(const Jenter&) = delete;

    // Signed-in user number, or 0 when nobody signed in (see login_flags). output, when given,
    // receives the accepted user's record. The user file must be open.
    int prompt_user_login(int slot, int level, int flags, BpRecord* output = nullptr);
    // The start-up sign-in: the user number, 0 for nobody, -1 when the user file cannot open.
    int user_enter(const std::string& launch_name, int slot, int level);
    // The register cannot open its data: -1 after handing the launch parameters back to the
    // program that started it, else the process ends with exit code 0.
    int user_exit(const std::string& launch_name);

    int user_file_open();
    void user_file_close();
    int user_file() const { return handle_; }
    int open_count() const { return open_count_; }
    BpRecord& current_user_record() { return current_; }
    BpRecord& work_record() { return work_; }
    void clear_launch_user();
    void user_restore_launch_user();

    // Shows the pick list of users with SECURITY[slot] >= level and writes the chosen number
    // into output. Answers 0.
    int pick_user(int file, BpRecord& record, int slot, int level, std::string& output,
                  const std::string& caption, int style);

    // The register's sign-in screen, installed once start-up is done.
    void set_sign_in_hook(SignInHook hook) { hook_ = std::move(hook); }
    bool sign_in_required() const { return sign_in_required_; }

    // The user number and a level of a record of the user file.
    int user_number(const BpRecord& record) const;
    int security_level(const BpRecord& record, int slot) const;

    // The sign-in dialog's check of its entries (its OK button): looks the user up into the
    // work record, checks the password with the shared check and, on success, stores a
    // legacy password in the modern form and sets level to the user's level at slot.
    enum class EntryCheck { NoUser, WrongPassword, Accepted };
    EntryCheck check_dialog_entries(int number, const std::string& password, int slot, int& level);
    // A typed password that matched a legacy stored form (digest, scrambled), stored again in
    // the modern form into the user file's record and the file; a failure keeps the legacy
    // form (it is stored again at the next sign-in).
    void store_modern_password(BpRecord& record, const std::string& typed);

    RegisterSettings& settings() const { return settings_; }
    // The rules of the password check (the soft-lock screen checks with the same ones).
    const shared::PasswordCheckRules& rules() const { return rules_; }
    PromptContext& prompts() const { return prompts_; }
    platform::ui::UiService& ui() const;
    RegisterHost& host() const;

private:
    int ask_with_dialog(int slot, int level);

    RegisterSettings& settings_;
    BpLayer& layer_;
    LaunchParams& launch_;
    PromptContext& prompts_;
    shared::PasswordCheckRules rules_;
    int handle_ = -1;
    int open_count_ = 0;
    BpRecord current_;
    BpRecord work_;
    SignInHook hook_;
    bool sign_in_required_ = false;
};

// Processes the pending messages once while key releases are dropped, so that the release of
// the key that closed a dialog does not reach the register.
void flush_key_releases(platform::ui::UiService& ui);

// The class library's standard message dialog; with a main form, an empty caption and the
// main form's colour. Answers the modal result.
platform::ui::ModalResult show_message_dialog(platform::ui::UiService& ui, QWidget* main_form,
                                              const std::string& text, platform::ui::DialogType type,
                                              platform::ui::Buttons buttons, int help_context);

} // namespace reg
