// The soft-lock screen TFormSoftLock: covers the register with the slide-show window and asks
// for a user number and a password until a user entitled to unlock it gives them. A clerk who
// steps away locks the register with CLERK_SOFTLOCK (the signed-in clerk or cashier must come
// back, or a supervisor); opened from the sign-in, any user entitled to the lock's kind unlocks
// it and so signs in.
//
// Unlocking (FormClose): the user number is looked up in the USER table; the typed password
// is checked with the shared password check as the sign-in checks it (so in the digested mode
// the real password unlocks, not the digest typed in), except that an empty stored password
// is matched only by an empty typed text. A user whose supervisor byte (slot 2) is not 0
// unlocks any lock; otherwise the user must be the required one (or none is required), and a
// lock for any user needs the user's byte of the lock's kind (slot 0 clerk, slot 1 cashier)
// not 0. Wrong entries leave the dialog open with the wrong field selected; there is no
// attempt limit. While the register closes, the dialog closes without checks (no user).
#pragma once

#include <memory>
#include <string>

#include "platform/ui/form.h"
#include "register/data/record_layer.h"

class QGroupBox;
class QLabel;

namespace platform::ui {
class Button;
class Edit;
class Panel;
} // namespace platform::ui

namespace reg {

class RegisterContext;
class TForm2;

inline constexpr const char* kSoftLockTouchSection = "SOFTLOCK";
inline constexpr int kSoftLockUserChars = 4;
inline constexpr int kSoftLockPasswordChars = 11;

class TFormSoftLock : public platform::ui::Form {
    Q_OBJECT
public:
    enum LockKind { CashierLock = 0, ClerkLock = 1 };

    explicit TFormSoftLock(RegisterContext& context, QWidget* parent = nullptr);
    ~TFormSoftLock() override;

    // Runs the lock (only with a valid table handle and a record buffer): the cover window
    // over the screen, the touch keys of section "SOFTLOCK" when wanted, the dialog modally.
    // Answers ResultUser (0 when the register closed while locked).
    int Run(int required_user, int user_table, bool touch_keys, int lock_kind, BpRecord* record);
    int LockClerk(int required_user, int user_table, bool touch_keys, BpRecord* record) {
        return Run(required_user, user_table, touch_keys, ClerkLock, record);
    }
    int LockCashier(int required_user, int user_table, bool touch_keys, BpRecord* record) {
        return Run(required_user, user_table, touch_keys, CashierLock, record);
    }

    // The close rules: may_close false keeps the dialog open.
    void FormClose(bool& may_close);
    // A key of the touch panel.
    void TouchKeyClick(int tag);

    QGroupBox* GroupBox1;
    QLabel* Label1;
    QLabel* Label2;
    platform::ui::Edit* edUserNumber;
    platform::ui::Edit* edPassword;
    platform::ui::Panel* Panel1;
    platform::ui::Button* btnOK;
    platform::ui::Panel* PanelTouchScr;

    // Copied from the main form before the screen runs (the digested-password mode).
    bool DigestMode = false;
    // The user who unlocked it, that user's name and drawer.
    int ResultUser = 0;
    std::string ResultName;
    int ResultDrawer = 0;
    // The cover window while the lock runs (null otherwise).
    TForm2* Cover() const { return cover_; }

private:
    bool closing_register() const;
    void select_field(platform::ui::Edit* edit);

    RegisterContext& context_;
    int table_ = -1;
    BpRecord* record_ = nullptr;
    int required_user_ = -1;
    int lock_kind_ = ClerkLock;
    TForm2* cover_ = nullptr;
};

} // namespace reg
