// Three small dialogs of the main screen: the system specs window (the text of
// "..\data\specs.dat"), the cash drawer state window shown while the drawer is open (a picture
// or a centred text), and the warning of the idle prompt when the cash in the drawer is above
// its limit, whose OK runs a float out.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/form.h"

class QLabel;
class QPlainTextEdit;

namespace platform::ui {
class Button;
}

namespace reg {

class RegisterContext;

inline constexpr const char* kSystemSpecsFile = "..\\data\\specs.dat";
// The one line shown when the machine's description file is missing (the window's own text).
inline constexpr const char* kSystemSpecsUnavailable = "System Specification Unavailable";
inline constexpr const char* kPerformFloatOutText = "Perform FLOAT OUT";

class TFormSystemSpecs : public platform::ui::Form {
    Q_OBJECT
public:
    // FormCreate: the file's text (relative to the working directory), or the one line
    // kSystemSpecsUnavailable; the window at 10, 10.
    explicit TFormSystemSpecs(RegisterContext& context, QWidget* parent = nullptr);

    QPlainTextEdit* Memo = nullptr;
    platform::ui::Button* bitbtnOK = nullptr;
};

// Register function DISPLAY_SYSTEM_SPECS: the window, modally.
void ShowSystemSpecs(RegisterContext& context);

class TFormCashDrawerState : public platform::ui::Form {
    Q_OBJECT
public:
    explicit TFormCashDrawerState(RegisterContext& context, QWidget* parent = nullptr);

    // The window's content: the picture `picture` of the IMAGES folder beside the data
    // directory, the caption then `text`; without a picture, or one that cannot be loaded
    // (logged "Image close drawer Except: " and the reason), the picture hidden and lblDefault
    // showing the text trimmed, as wide as the window and centred in its height. Answers
    // whether the picture shows.
    bool ShowContent(const std::string& picture, const std::string& text);

    QLabel* Image1 = nullptr;
    QLabel* lblDefault = nullptr;

private:
    RegisterContext& context_;
};

// The folder of the drawer-state pictures: "IMAGES\" beside the register's data directory.
std::string DrawerImagesFolder(const RegisterContext& context);

class TFormWarningCashInDrawerLimit : public platform::ui::Form {
    Q_OBJECT
public:
    explicit TFormWarningCashInDrawerLimit(QWidget* parent = nullptr);

    // Escape: the dialog closes with Abort.
    void CashInDrawerLimitDlgKeyDown(int& key);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    platform::ui::Button* bbtnOk = nullptr;
    platform::ui::Button* bbtnAbort = nullptr;
};

// The warning dialog with `caption` as its caption and first line and `line` below it, run
// modally: true when it ended with OK.
bool AskCashInDrawerWarning(RegisterContext& context, std::string_view caption, std::string_view line);

// The idle prompt's warning: when CashInDrawerOverLimit holds, the dialog with the store's
// cash_in_drawer_limit_message as caption and Label1; OK runs `security_check` of the float-out
// function and, when it allows, a float out (FloatInOut with kind 1 and the prompt); Abort and
// Escape do nothing. Answers whether the warning was shown.
bool WarnCashInDrawerLimit(RegisterContext& context, const std::function<bool()>& security_check);

} // namespace reg
