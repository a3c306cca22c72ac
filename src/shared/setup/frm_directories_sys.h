// The "System Setup" dialog: asks for the back-office program directory and the store's
// data directory when the set-up loader cannot find them.
#pragma once

#include <QDialog>

#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class UiService;
}

namespace shared {

struct SetupContext;

// Controls (design names are the objectNames): Label1 "Program Directory:", Edit1 (the
// program directory), Label2 "Data Directory:", Edit2 (the data directory), BitBtnClose
// (OK), BitBtn1 (Cancel), BitBtn2 (Help). The edits show ctx.winprog and ctx.DataDir
// without their trailing backslash; closing the dialog other than by Cancel stores the
// edits back (with a trailing backslash) when they were changed.
class TFrmDirectoriesSys : public QDialog {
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
    QLineEdit* Edit1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* BitBtnClose = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

    // Whether the dialog has gone through its close (done()).
    bool closed() const { return closed_; }

    void done(int result) override;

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
