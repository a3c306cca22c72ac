// The cash count calculator of daily banking (TFormCashCalc): thirteen boxes where the drawer's
// notes and coins are counted by denomination, with a one-step memory for "*", "+", "-" and
// "/" so that a count can be worked out in its box. Daily banking creates one, captions and
// shows its extra buttons before each use and reads the counts after it closes.
#pragma once

#include <array>
#include <optional>

#include "backoffice/daily/banking_files.h"
#include "platform/ui/form.h"

class QLabel;

namespace platform::ui {
class Button;
class Edit;
class UiService;
} // namespace platform::ui

namespace bo {

inline constexpr int kCashCalcBoxes = 13;
// The denominations of the boxes from top to bottom.
inline constexpr std::array<double, kCashCalcBoxes> kCashCalcDenominations = {
    1000, 500, 100, 50, 20, 10, 5, 2, 1, 0.25, 0.10, 0.05, 0.01};

// One step of the counting calculators: `memory` combined with `second` by `op` ('*', '+', '-',
// anything else divides). A division by zero gives no value: a double would give an infinity,
// so the calculators refuse the count instead.
std::optional<double> ApplyCalcOperator(char op, double memory, double second);

class TFormCashCalc : public platform::ui::Form {
    Q_OBJECT
public:
    // Errors (a division by zero) are shown through `ui`.
    explicit TFormCashCalc(platform::ui::UiService& ui, QWidget* parent = nullptr);

    // Top to bottom: Edit12, Edit13, Edit1 .. Edit11, and their labels.
    std::array<platform::ui::Edit*, kCashCalcBoxes> Edits{};
    std::array<QLabel*, kCashCalcBoxes> Labels{};
    platform::ui::Button* BitBtn1 = nullptr; // "&Close": Cancel
    platform::ui::Button* BitBtn2 = nullptr; // captioned, shown and given a result by the caller
    platform::ui::Button* BitBtn3 = nullptr;
    QLabel* LabMem01 = nullptr;  // "M"
    QLabel* Labmemory = nullptr; // the remembered value

    void FormCreate();
    void FormKeyDown(int& key, platform::ui::ShiftState shift);
    void Edit1KeyPress(platform::ui::Edit& sender, char& key);
    void Edit1Exit(platform::ui::Edit& sender);
    void FormClose(platform::ui::CloseAction& action);

    // The count in box `box` (0 top) as the boxes read numbers (StrToFloatDef, 0 otherwise).
    double Count(int box) const;
    // The counts in the banking files' numbering of denominations (index 0 is 0.01, 12 is
    // 1000), and their loading back into the boxes as plain number texts.
    std::array<double, kDenominationCount> DenominationCounts() const;
    void SetDenominationCounts(const std::array<double, kDenominationCount>& counts);

    // Whether an operation waits for its second number, and its operator.
    bool Pending() const { return pending_ != nullptr; }
    char PendingOperator() const { return operator_; }

private:
    // Completes a pending operation into the box that holds it, with `sender`'s number as the
    // second operand. False (an error box shown, the operation kept) on a division by zero.
    bool complete_pending(platform::ui::Edit& sender);
    void show_memory(bool shown);

    platform::ui::UiService& ui_;
    platform::ui::Edit* pending_ = nullptr;
    char operator_ = 0;
    double memory_ = 0;
};

} // namespace bo
