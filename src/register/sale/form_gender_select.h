// TFormGenderSelect: the gender prompt of a sale's demographic capture: "Male", "Female" or
// "Cancel" (which has the focus at start); no close box.
#pragma once

#include "platform/ui/form.h"

class QLabel;

namespace platform::ui {
class Button;
}

namespace reg {

class RegisterContext;

class TFormGenderSelect : public platform::ui::Form {
    Q_OBJECT
public:
    static constexpr int kMale = -1;
    static constexpr int kFemale = -2;
    static constexpr int kCancel = 2;

    // Takes the main form's look.
    explicit TFormGenderSelect(RegisterContext& context, QWidget* parent = nullptr);

    // Shows the dialog modally and answers the button's result (kCancel for Escape).
    int Execute();
    // Escape closes with kCancel.
    void FormKeyPress(char& key);

    QLabel* LabelHeading = nullptr; // "Select Gender"
    platform::ui::Button* ButtonMale = nullptr;
    platform::ui::Button* ButtonFemale = nullptr;
    platform::ui::Button* ButtonCancel = nullptr;

private:
    RegisterContext& context_;
};

} // namespace reg
