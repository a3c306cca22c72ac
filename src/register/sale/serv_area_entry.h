// TFormServAreaEntry: the table number of a table-service special order. A combo box of the
// numbers 1 to 30 under "Table #" (any other number may be typed), OK and Cancel, and the
// "KEYPAD2" touch keys on the right. AskServiceArea runs it for the open sale.
#pragma once

#include "platform/ui/form.h"

class QGroupBox;

namespace platform::ui {
class Button;
class ComboBox;
class Panel;
} // namespace platform::ui

namespace reg {

class RegisterContext;

// The touch layout section of the dialog's keys.
inline constexpr const char* kServAreaTouchSection = "KEYPAD2";

// No signals or slots of its own.
class TFormServAreaEntry : public platform::ui::Form {
public:
    // Takes the main form's look and runs FormCreate.
    explicit TFormServAreaEntry(RegisterContext& context, QWidget* parent = nullptr);

    // Fills the combo with "1".."30" and focuses it (a failed focus is ignored).
    void FormCreate();
    // Escape clicks Cancel.
    void FormKeyDown(int& key);
    // A close with OK is refused, the focus back on the combo, while its text is empty or
    // does not read as a number other than 0.
    void FormClose(bool& can_close);
    // Builds the touch keys into PanelTouchScr (caption cleared, shown); 1 when keys were built.
    int AddTouchKeys();
    // A key of the touch keypad (its tag), typed into the combo.
    void TouchKeyClick(int tag);

    // The combo's text as a whole number; 0 when it is none.
    int ChosenArea() const;

    QGroupBox* gbxServArea = nullptr; // "Service Area", "Table #" once asked
    platform::ui::ComboBox* cmbxServArea = nullptr;
    platform::ui::Button* bbtnOk = nullptr;
    platform::ui::Button* bbtnCancel = nullptr;
    platform::ui::Panel* PanelTouchScr = nullptr;

private:
    RegisterContext& context_;
};

// Asks the table number of the open sale: the keypad when the layout has one, the caption
// "Table #", the sale's current area (when it has one) in the combo. OK stores the number as
// the sale's service area and answers true; Cancel leaves the sale as it is and answers false.
bool AskServiceArea(RegisterContext& context);

} // namespace reg
