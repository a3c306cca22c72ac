// The small dialogs of card authorization and the pinpads. Each is created when needed with no
// owner, shown by its caller and freed by it; the callers read the results.
//
//   TFormFailTransMsg            a declined authorization of an unattended terminal: the
//                                caller puts the host's text into lblMsg1 (OK closes it)
//   TFormAskManualAuthorization  a Mercury host gave no result: Proceed (Yes) goes on to a
//                                hand-entered authorization, Abort declines; the caller may
//                                replace the question in Label_1
//   TFormAuthorizationPrompt     the forced tender's authorization code (PromptAuthorizationCode)
//   TFormPinpadStatus            shown while the Mercury pinpad resets (ShowPinpadStatus)
#pragma once

#include <string>

#include "platform/ui/form.h"
#include "platform/ui/touch_keypad_keys.h"

class QGroupBox;
class QLabel;

namespace platform::ui {
class Button;
class Edit;
class Panel;
} // namespace platform::ui

namespace reg {

class RegisterContext;

class TFormFailTransMsg : public platform::ui::Form {
    Q_OBJECT
public:
    explicit TFormFailTransMsg(QWidget* parent = nullptr);

    QLabel* lblMsg1;
    platform::ui::Button* bitbtnOK;
};

inline constexpr const char* kVoiceAuthorizationRequested = "Host has requested Voice Authorization";
inline constexpr const char* kVoiceAuthorizationNoConnection = "No connection to host. Voice Authorization?";

class TFormAskManualAuthorization : public platform::ui::Form {
    Q_OBJECT
public:
    explicit TFormAskManualAuthorization(QWidget* parent = nullptr);

    QLabel* Label_1;
    platform::ui::Button* BitBtnProceed;
    platform::ui::Button* bitbtnAbort;
};

class TFormAuthorizationPrompt : public platform::ui::Form {
    Q_OBJECT
public:
    // FormCreate: the balance due in edAmount, the "FORCED_TENDER_KEYPAD" touch layout on
    // pnlTouch when the layout exists, the focus on edAuth.
    explicit TFormAuthorizationPrompt(RegisterContext& context, QWidget* parent = nullptr);

    // Tab is swallowed, Escape clicks Cancel.
    void FormKeyDown(int& key, platform::ui::ShiftState shift);
    // A key of the touch keypad: edAuth takes the key stroke (sticky Shift, Ctrl and Alt
    // through the dialogs' keypad handler).
    void TouchKeyClick(int tag);

    platform::ui::Edit* edAmount;
    QGroupBox* gbxAuth;
    platform::ui::Edit* edAuth;
    platform::ui::Button* bbtnOk;
    platform::ui::Button* bbtnCancel;
    platform::ui::Panel* pnlTouch;

private:
    RegisterContext& context_;
};

// The forced tender's code prompt: the text of edAuth when the prompt closed with OK, else an
// empty text; the main form's touch keys are restored afterwards.
std::string PromptAuthorizationCode(RegisterContext& context, QWidget* owner = nullptr);

class TFormPinpadStatus : public platform::ui::Form {
    Q_OBJECT
public:
    explicit TFormPinpadStatus(QWidget* parent = nullptr);

    QLabel* Label2;
    QLabel* Label1;
    QLabel* lblCountDown;
};

inline constexpr int kPinpadStatusMs = 30000;

// The pinpad status dialog for the pinpad's time-out: shown (not modal) while the time-out
// runs on the register's clock with the event pump, then closed and freed. The countdown
// label shows the seconds left.
void ShowPinpadStatus(RegisterContext& context);

} // namespace reg
