// TFormMarkdownConfirm (unit MarkdownConfirm) "Markdowns": the style window's markdown dialog.
// It shows the markdown date (today, read-only: the markdown is always dated today), the
// price to mark the style down to, and the style's first-receipt date and original price, and
// answers the price typed. OK closes it accepted once the price is a number (a price that is
// not a number keeps it open without a word); Cancel always closes it, not accepted; closing
// it by the window's close button is never an acceptance.
#pragma once

#include "platform/time/datetime.h"
#include "platform/ui/form.h"

class QLabel;

namespace platform::data {
class DataSet;
}
namespace platform::ui {
class Button;
class Edit;
class MaskEdit;
} // namespace platform::ui

namespace bo {

class MainServices;

inline constexpr const char* kMarkdownDateMask = "!99/99/0000;1;_";

class TFormMarkdownConfirm : public platform::ui::Form {
    Q_OBJECT
public:
    explicit TFormMarkdownConfirm(QWidget* parent = nullptr);
    ~TFormMarkdownConfirm() override;

    QLabel* LabelDate;           // "Markdown Date:"
    platform::ui::MaskEdit* MaskEditDate;
    QLabel* LabelDateHint;       // " MM    DD   YYYY"
    QLabel* LabelPrice;          // "Markdown Price:"
    platform::ui::Edit* EditPrice;
    QLabel* LabelFirstReceipt;   // "Date of First Receipt:"
    QLabel* LabelFirstReceiptValue;
    QLabel* LabelOrigPrice;      // "Original Price:"
    QLabel* LabelOrigPriceValue;
    platform::ui::Button* bbtnOK;
    platform::ui::Button* bbtnCancel;

    // Given before the dialog is shown.
    platform::TDateTime MarkdownDate = 0; // the day shown
    double Price = 0;                     // the price shown
    platform::data::DataSet* StyleTable = nullptr; // for DATE1RCPT and ORIGPRICE (may be null)
    MainServices* Services = nullptr;     // keeps the accepted price as the current one (may be null)

    // Set by the dialog.
    bool Cancelled = false;
    double MarkdownPrice = 0; // the price accepted

    // Runs the dialog; true when it was accepted with OK (MarkdownPrice then holds the price).
    bool Execute(platform::ui::UiService& ui);

    void FormShow();
    void FormCloseQuery(bool& can_close);
    void bbtnCancelClick();
};

} // namespace bo
