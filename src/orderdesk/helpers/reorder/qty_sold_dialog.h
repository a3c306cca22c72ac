// The quantity-sold period dialog of the workbench's vendor fill: "By Date" with a since and an
// until date, or "All"; the choice and the dates go back to the workbench's QtySold().
#pragma once

#include <string>

#include "platform/time/datetime.h"
#include "platform/ui/form.h"

class QDateEdit;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace platform {
class Clock;
}
namespace platform::ui {
class Button;
class UiService;
} // namespace platform::ui

namespace orderdesk {

class WorkbenchHost;

class TFormQtySoldSinceDate : public platform::ui::Form {
    Q_OBJECT
public:
    TFormQtySoldSinceDate(WorkbenchHost& host, platform::Clock& clock, platform::ui::UiService& ui,
                          QWidget* parent = nullptr);

    // Both pickers today, the radio buttons from the workbench's remembered choices; runs the
    // dialog modally and answers how it was closed. The workbench's period is written on close.
    platform::ui::ModalResult Execute();

    void rbByDateClick();
    void rbAllClick();
    // Enables or disables both pickers and their labels.
    void EnableDates(bool on);
    // Writes the period (the pickers' dates with OK and "By Date", else both 0) and the two
    // remembered choices into the workbench.
    void FormClose(platform::ui::CloseAction& action);

    // The pickers' dates as day numbers.
    platform::TDateTime SinceDate() const;
    platform::TDateTime UntilDate() const;
    void SetSinceDate(platform::TDateTime day);
    void SetUntilDate(platform::TDateTime day);

    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* rbByDate = nullptr;
    QRadioButton* rbAll = nullptr;
    QLabel* Label1 = nullptr; // "Since"
    QLabel* Label2 = nullptr; // "Until"
    QDateEdit* dtpSince = nullptr;
    QDateEdit* dtpUntil = nullptr;
    platform::ui::Button* OKBtn = nullptr;
    platform::ui::Button* CancelBtn = nullptr;

private:
    WorkbenchHost& host_;
    platform::Clock& clock_;
    platform::ui::UiService& ui_;
    bool written_ = false;
};

} // namespace orderdesk
