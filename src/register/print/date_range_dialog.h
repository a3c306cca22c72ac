// TFormDateRange: the from and to date and time of a terminal summary, asked when the
// terminal's terminal_summary_date_range is on. Dates through the mask "0#/0#/00##", times
// through "0#:0#"; both dates start at today, the times at "00:00" and "23:59". OK converts
// the four texts in the order from-date, from-time, to-date, to-time and keeps the dialog open
// with the focus on the first that does not convert. On a touch screen the "DATE_ENTRY"
// keypad is built under the dialog.
#pragma once

#include <optional>

#include "platform/ui/form.h"
#include "register/print/terminal_summary.h"

class QLabel;

namespace platform::ui {
class Button;
class Edit;
class Panel;
} // namespace platform::ui

namespace reg {

class RegisterContext;

inline constexpr const char* kDateRangeTouchSection = "DATE_ENTRY";
inline constexpr const char* kDateMask = "0#/0#/00##";
inline constexpr const char* kTimeMask = "0#:0#";

// No signals or slots of its own: the library builds without the meta-object compiler.
class TFormDateRange : public platform::ui::Form {
public:
    explicit TFormDateRange(RegisterContext& context, QWidget* parent = nullptr);

    // Converts the four texts; the first that fails gets the focus, else the result is OK.
    void BitBtn1Click();
    // Enter or Down without Shift, Alt or Ctrl: the next control; Up: the previous one.
    void MaskEditDateFromKeyDown(int& key, unsigned shift);
    // Enter swallowed; a printable character other than a digit or the separator refused.
    void MaskEditDateFromKeyPress(char& key);
    void MaskEditTimeFromKeyPress(char& key);
    // A key of the touch keypad (its tag).
    void SpeedButton0Click(int tag);

    // The range of the confirmed texts.
    SummaryDateRange Range() const;

    platform::ui::Panel* Panel1 = nullptr;
    platform::ui::Edit* MaskEditDateFrom = nullptr;
    platform::ui::Edit* MaskEditTimeFrom = nullptr;
    platform::ui::Edit* MaskEditDateTo = nullptr;
    platform::ui::Edit* MaskEditTimeTo = nullptr;
    platform::ui::Button* BitBtn1 = nullptr; // OK, the default button
    platform::ui::Button* BitBtn0 = nullptr; // Cancel
    platform::ui::Panel* PanelTouchScr = nullptr;

private:
    RegisterContext& context_;
};

// Shows the dialog modally in the colour given (the summary window's), with the keypad when
// the main screen has a touch panel. None unless confirmed with OK.
std::optional<SummaryDateRange> AskSummaryDateRange(RegisterContext& context, const QColor& colour);

} // namespace reg
