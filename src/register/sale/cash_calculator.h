// The cash calculator (TFormCashCalc): the clerk types how many notes and coins of each of
// eleven denominations lie in the drawer, the dialog shows their sum, and on closing it writes
// the count list that the float and paid-out receipts print. TForm1::CashCalculator runs it
// for the floats and the paid outs.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/ui/form.h"

class QLabel;
class QLineEdit;

namespace platform::ui {
class Button;
class Panel;
} // namespace platform::ui

namespace reg {

class RegisterContext;

inline constexpr const char* kCashCalculatorTouchSection = "CASH_CALCULATOR";
inline constexpr int kCashCountBoxes = 11;
inline constexpr int kCashCountChars = 5;
// The count list's lines are right-aligned in this width.
inline constexpr int kCashCountLineWidth = 37;
inline constexpr std::array<double, kCashCountBoxes> kCashDenominations = {100.0, 50.0, 20.0, 10.0, 5.0, 2.0,
                                                                           1.0,   0.25, 0.10, 0.05, 0.01};

class TFormCashCalc : public platform::ui::Form {
    Q_OBJECT
public:
    explicit TFormCashCalc(RegisterContext& context, QWidget* parent = nullptr);
    ~TFormCashCalc() override;

    // amount k = count k x denomination k (an unreadable count is 0); the total their sum.
    void ComputeTotal();
    // Rewrites the count list (when one is attached): per row the count right-aligned in 5,
    // "  X ", the label without its X right-aligned in 10 and the amount "0.00" right-aligned in
    // 10; every line then right-aligned in 37.
    void BuildCountList();
    // A key of the touch keypad (its tag), typed into the focused count box or Edit1.
    void TouchKeyClick(int tag);

    std::array<QLineEdit*, kCashCountBoxes> Edits{}; // Edit1 .. Edit11
    std::array<QLabel*, kCashCountBoxes> Labels{};   // Label1 .. Label11
    QLineEdit* EdtTotalAmount = nullptr;
    QLabel* Label12 = nullptr;
    platform::ui::Button* BitBtn1 = nullptr; // OK
    platform::ui::Button* BitBtn2 = nullptr; // Cancel
    platform::ui::Panel* PanelTouchScr = nullptr;

    std::array<double, kCashCountBoxes> Amounts{};
    double Total = 0.0;
    // The list written on closing; null: none.
    std::vector<std::string>* CountList = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int box_index(const QObject* object) const;
    void show_total();
    // Leaving a count box: its text read as a number, rounded to cents, written back short.
    void normalize_box(int index);

    RegisterContext& context_;
};

// A count as the calculator reads it: the text as a number, 0 when it is not one.
double CashCountValue(const std::string& text);
// A number in its shortest form ("2", "2.5", "0.25").
std::string ShortNumberText(double value);

// TForm1::CashCalculator: the dialog with the main form's colour and font, the sale's count
// list (SaleState::cashCountList) and, when the main screen has a touch panel, the
// "CASH_CALCULATOR" keypad, which widens the dialog by its own width. The counted total on OK;
// 0 when cancelled.
double CashCalculator(RegisterContext& context);

} // namespace reg
