// TFormPhone_Num and ask_phone_number: a small dialog that asks for one value through an edit
// mask (the register takes the customer's phone number with "(###)-###-####(aaaaa)"): the
// prompt, the masked box, OK and Cancel, and on a touch screen the "PHONE_NUMBER" keypad.
#pragma once

#include <string>

#include "platform/ui/form.h"

class QLabel;
class QLineEdit;

namespace platform::ui {
class Button;
class Panel;
} // namespace platform::ui

namespace reg {

class RegisterContext;

// The touch layout section of the dialog's keypad.
inline constexpr const char* kPhoneNumberTouchSection = "PHONE_NUMBER";

class TFormPhone_Num : public platform::ui::Form {
    Q_OBJECT
public:
    // FormCreate: the caption, the prompt, the box's text and its mask start empty.
    explicit TFormPhone_Num(RegisterContext& context, QWidget* parent = nullptr);

    // A key of the touch keypad (its tag): typed into the box when an edit is active.
    void SpeedButton0Click(int tag);

    QLabel* Label1 = nullptr;
    QLineEdit* MaskEdit1 = nullptr;
    platform::ui::Button* BitBtn1 = nullptr; // OK, the default button
    platform::ui::Button* BitBtn2 = nullptr; // Cancel, Escape
    platform::ui::Panel* PanelTouchScr = nullptr;

private:
    RegisterContext& context_;
};

// Asks for a value through `mask`. The dialog takes the colour and font of `owner` (none: its
// own), and builds its keypad when the owner is the main form (class TForm1) and the main
// screen has a touch panel. `value` fills the box on entry; on OK it receives the box's text
// (literals kept, a blank in each empty place) and the answer is 1; otherwise it stays as it
// was and the answer is 0.
int ask_phone_number(RegisterContext& context, QWidget* owner, const std::string& caption,
                     const std::string& prompt, std::string& value, const std::string& mask);

// Whether the widget is the register's main form (its class is TForm1).
bool IsMainFormWindow(const QWidget* widget);

} // namespace reg
