// The "System Setup" dialog: asks for the back-office program directory and the store's
// data directory when the set-up loader cannot find them.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/form.h"

class QLabel;
class QLineEdit;

namespace platform::ui {
class Button;
class Edit;
class UiService;
} // namespace platform::ui

namespace shared {

struct SetupContext;

// Controls (design names are the objectNames): Label1 "Program Directory:", Edit1 (the
// program directory), Label2 "Data Directory:", Edit2 (the data directory), BitBtnClose
// (OK), BitBtn1 (Cancel), BitBtn2 (Help). The edits show ctx.winprog and ctx.DataDir
// without their trailing backslash; closing the dialog other than by Cancel stores the
// edits back (with a trailing backslash) when they were changed (FormClose, the form's
// OnClose). Run modally through the UI service (ShowModal).
class TFrmDirectoriesSys : public platform::ui::Form {
    Q_OBJECT
public:
    static constexpr int HelpContext = 3120;

    explicit TFrmDirectoriesSys(SetupContext& ctx, QWidget* parent = nullptr);

    void ShowSystem();
    void SaveSystem();

    // Events, as the design names them.
    void FormCreate();
    void Edit1Change();
    void Edit1DblClick(QLineEdit* edit);
    void BitBtnCloseClick();
    void BitBtn1Click();
    void BitBtn2Click();
    void FormClose();

    // The directory picker run by a double-click (the platform's folder dialog by default):
    // given the edit's directory, answers the chosen one or an empty text.
    std::function<std::string(const std::string& start)> pick_directory;
    // Opens the dialog's help topic (HelpContext); nothing when unset.
    std::function<void(int help_context)> show_help;

    bool isSaved = true;
    int ResultValue = 1; // 1: OK or closed, 2: cancelled

    QLabel* Label1 = nullptr;
    platform::ui::Edit* Edit1 = nullptr;
    QLabel* Label2 = nullptr;
    platform::ui::Edit* Edit2 = nullptr;
    platform::ui::Button* BitBtnClose = nullptr;
    platform::ui::Button* BitBtn1 = nullptr;
    platform::ui::Button* BitBtn2 = nullptr;

    // Whether the dialog has gone through its close (FormClose).
    bool closed() const { return closed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SetupContext& ctx_;
    bool closed_ = false;
};

// Shows the dialog modally through ui. Answers 2 when it was cancelled, else 1 (OK or
// closed). Errors raised while it is shown are dropped (the answer is then 1).
int DireExecuteForm(SetupContext& ctx, platform::ui::UiService& ui);

} // namespace shared
