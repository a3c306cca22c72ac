// The login window of the back office as far as the main window needs it: its title (which
// names the single-copy socket), its Cancel button and the answer to a second copy. What
// the user types and how it is checked comes with the login itself.
#pragma once

#include <string>

#include "platform/ui/form.h"

class QPushButton;

namespace bo {

class SingleCopyAnswerer;

class TForm_Login : public platform::ui::Form {
    Q_OBJECT
public:
    // on_restore: what a second copy's request does to the running program (restore and
    // raise it).
    TForm_Login(QWidget* owner, std::function<void()> on_restore);
    ~TForm_Login() override;

    // The caption; the single-copy socket follows it.
    void SetLoginTitle(const std::string& title);
    QPushButton* Button3 = nullptr; // "Cancel", "Close" once a user has signed in
    SingleCopyAnswerer& Answerer() { return *answerer_; }

private:
    SingleCopyAnswerer* answerer_ = nullptr;
};

} // namespace bo
