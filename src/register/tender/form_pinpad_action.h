// TFormPinpadAction: the small dialog the clerk opens on the sale grid (Shift and a
// double-click) to choose what to do with the card pinpad: nothing, initialise it or close
// its batch. The dialog only answers the choice; the register's features carry it out.
#pragma once

#include "platform/ui/form.h"

namespace platform::ui {
class Button;
class RadioGroup;
class UiService;
} // namespace platform::ui

namespace reg {

// The items of the radio group, in order.
enum class PinpadAction { None = 0, Initialize = 1, BatchClose = 2 };

class TFormPinpadAction : public platform::ui::Form {
public:
    // 292 x 217, no caption; "No Action", "Initialize Pinpad", "Batch Close" with the first
    // chosen; OK (result OK) and Cancel (result Cancel, also Esc).
    explicit TFormPinpadAction(QWidget* parent = nullptr);

    // The item chosen in the radio group.
    PinpadAction ChosenAction() const;

    platform::ui::RadioGroup* RadioGroup1 = nullptr;
    platform::ui::Button* BitBtn1 = nullptr; // OK
    platform::ui::Button* BitBtn2 = nullptr; // Cancel
};

// Shows the dialog modally and frees it: the chosen item after OK, PinpadAction::None after
// Cancel or any other close.
PinpadAction AskPinpadAction(platform::ui::UiService& ui);

} // namespace reg
