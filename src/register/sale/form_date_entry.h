// TFormDateEntry: a date and time prompt (the hold and recall steps). A date picker starting
// at today and a time picker starting at the current time, and "OK"; no close box. The
// caller sets the caption.
#pragma once

#include "platform/time/datetime.h"
#include "platform/ui/form.h"

class QDateEdit;
class QLabel;
class QTimeEdit;

namespace platform::ui {
class Button;
}

namespace reg {

class RegisterContext;

class TFormDateEntry : public platform::ui::Form {
    Q_OBJECT
public:
    // Takes the main form's look; FormCreate sets the pickers.
    explicit TFormDateEntry(RegisterContext& context, QWidget* parent = nullptr);

    // Shows the dialog modally and answers its result: with OK (1) `value` is the picked date
    // and time to the minute, with any other close today at midnight.
    int Execute(platform::TDateTime& value);

    // The pickers start at today and at the current time.
    void FormCreate();

    QLabel* LabelDateHint = nullptr; // "MM/DD/YYYY", grey
    QDateEdit* DateTimePicker1 = nullptr;
    QLabel* LabelTimeHint = nullptr; // "HH:MM:SS", grey
    QTimeEdit* DateTimePicker2 = nullptr;
    platform::ui::Button* ButtonOK = nullptr;

private:
    RegisterContext& context_;
};

} // namespace reg
