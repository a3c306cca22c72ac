// TFormMin_Age: the minimum age check of an item. The clerk enters the customer's birth year,
// month and day; closing with OK checks them, shows the actual age and lets the dialog close
// only for a customer born on or before the latest birth date allowed. The caller sets the
// look, today, the latest birth date and the minimum age, and may add the "DATE_ENTRY" keys.
#pragma once

#include <string>

#include "platform/time/datetime.h"
#include "platform/ui/form.h"

class QLabel;

namespace platform::ui {
class Button;
class Edit;
class Panel;
} // namespace platform::ui

namespace reg {

class RegisterContext;

// The touch layout section of the dialog's keys.
inline constexpr const char* kMinAgeTouchSection = "DATE_ENTRY";

class TFormMin_Age : public platform::ui::Form {
    Q_OBJECT
public:
    explicit TFormMin_Age(RegisterContext& context, QWidget* parent = nullptr);
    ~TFormMin_Age() override;

    // The latest birth date allowed on `today` for a minimum age: today's month and day in the
    // year `minimum_age` years before today's; 29 February becomes 28 February in a year
    // without it, so nobody is accepted a day early.
    static platform::TDateTime LatestBirthDateFor(platform::TDateTime today, int minimum_age);

    // The dates of the check (the date part is used).
    void SetToday(platform::TDateTime today) { today_ = platform::date_of(today); }
    void SetLatestBirthDate(platform::TDateTime date) { latest_ = platform::date_of(date); }
    // Writes the minimum age ("%d") beside "Minimum Age".
    void SetMinimumAge(int years);
    // The birth fields start as today's year less the minimum age, today's month and day.
    void SetDefaultBirthDate(int minimum_age);
    // Raises every control of the dialog lower than a text line of its font + 2 to that.
    void FitControlHeights();
    // Builds the touch keys of kMinAgeTouchSection into PanelTouchScr (shown when built);
    // answers 1 when keys were built.
    int AddTouchKeys();

    // The check of a close with OK (the close query): can_close false keeps it open.
    void FormClose(bool& can_close);
    // A key of the touch keypad (its tag).
    void SpeedButton0Click(int tag);

    platform::ui::Panel* PanelHeading = nullptr; // "Age Verification"
    QLabel* LabelMinAge = nullptr;               // "Minimum Age"
    QLabel* LabelMinAgeValue = nullptr;
    QLabel* LabelYear = nullptr;
    platform::ui::Edit* EditYear = nullptr;
    QLabel* LabelMonth = nullptr;
    platform::ui::Edit* EditMonth = nullptr;
    QLabel* LabelDay = nullptr;
    platform::ui::Edit* EditDay = nullptr;
    platform::ui::Button* BitBtnOK = nullptr;
    platform::ui::Button* BitBtnCancel = nullptr;
    QLabel* LabelMessage = nullptr; // the message line
    platform::ui::Panel* PanelTouchScr = nullptr;

private:
    RegisterContext& context_;
    platform::TDateTime today_ = 0;
    platform::TDateTime latest_ = 0;
};

// The message line of an age: "Actual Age is", then " %d Year%s" when the years are not 0 and
// " %d Month%s" when the months are not 0 ("s" above 1), for a birth date before today.
std::string ActualAgeText(const platform::DateParts& today, const platform::DateParts& birth);

} // namespace reg
