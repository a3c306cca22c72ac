// The receiving program's yes/no question: one centred text line and the buttons "Oui"
// (Yes) and "Non" (No); "Non" has the focus and Escape presses it.
#pragma once

#include <string>

#include "platform/ui/form.h"

class QLabel;
class QPushButton;

namespace platform::ui {
class UiService;
}

namespace receivedesk {

class TFormConfirmation : public platform::ui::Form {
    Q_OBJECT
public:
    explicit TFormConfirmation(platform::ui::UiService& ui, QWidget* parent = nullptr);

    // The caller puts the question here before Execute.
    QLabel* Label1 = nullptr;
    QPushButton* ButtonYes = nullptr; // "Oui"
    QPushButton* ButtonNo = nullptr;  // "Non"

    // Shows the dialog modally: Yes or No (No also when it is closed otherwise).
    platform::ui::ModalResult Execute();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    platform::ui::UiService& ui_;
};

} // namespace receivedesk
