// TFormExpDate: the expiry date prompt of an item. Month (by number or name), day and year,
// each checked when its field is left; OK queues the date, with the item code and the
// transaction number, as a CustomLabel on the context's label queue. While the dialog is up,
// it sees the keys of its window before its controls: Escape closes it and Enter acts as OK.
// The caption "Expiration Date (MM/DD/YYYY)" shows the checked values in place of MM, DD and
// YYYY (characters 18-19, 21-22 and 24-27).
#pragma once

#include <string>

#include "platform/ui/form.h"
#include "register/sale/months.h"

class QLabel;

namespace platform::ui {
class Button;
class ComboBox;
class Edit;
} // namespace platform::ui

namespace reg {

class RegisterContext;

class TFormExpDate : public platform::ui::Form {
    Q_OBJECT
public:
    // Takes the main form's look; the default date is today plus default_days.
    TFormExpDate(RegisterContext& context, int default_days, std::string item_code,
                 std::string transaction_number, QWidget* parent = nullptr);
    ~TFormExpDate() override;

    // Shows the dialog modally: OK (1) when a label was queued.
    int Execute();

    // Field checks (run when the field is left).
    void ComboBoxMonthExit();
    void EditDayExit();
    void EditYearExit();
    // OK: the filled test, then the label is queued and the dialog closes with OK.
    void ButtonOKClick();
    // Runs the check of an empty field (the first of month, day, year) and answers false;
    // true when all three hold text.
    bool FieldsFilled();
    // The error box of a wrong value; the focus goes back to the control.
    void ReportBadValue(const std::string& name, const std::string& values, QWidget& control);

    QLabel* LabelMonth = nullptr;
    platform::ui::ComboBox* ComboBoxMonth = nullptr;
    QLabel* LabelDay = nullptr;
    platform::ui::Edit* EditDay = nullptr;
    QLabel* LabelYear = nullptr;
    platform::ui::Edit* EditYear = nullptr;
    platform::ui::Button* ButtonOK = nullptr;

    // Ends the modal run; the key hook goes with it, whatever ended the run.
    void done(int result) override;

protected:
    // The application key hook (AppMessage) on key-downs in this dialog.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs the check of the field that has the focus: false when it refused the value.
    bool check_focused_field();
    void set_caption_part(std::size_t first, const std::string& text);
    void remove_key_hook();

    RegisterContext& context_;
    Months months_;
    int default_days_;
    std::string item_code_;
    std::string transaction_number_;
    bool hooked_ = false;
    bool checking_ = false;
};

} // namespace reg
