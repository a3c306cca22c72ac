// Three small dialogs of the sale: the paid-out entry (TFormPaidOutOrig: the amount of a paid
// out and up to four tax amounts, written into a TPaidOut), the coupon list (TFormCouponSelect:
// the store's coupon.dbf, answering the chosen code) and the text window (TFormGeneralMemoDlg: a
// narrow window with a scrolling text that a step writes progress lines into).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "platform/data/data_source.h"
#include "platform/time/datetime.h"
#include "platform/ui/form.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace platform::data {
class Field;
}

namespace platform::ui {
class Button;
class DBGrid;
} // namespace platform::ui

namespace reg {

class RegisterContext;
struct TPaidOut;

class TFormPaidOutOrig : public platform::ui::Form {
    Q_OBJECT
public:
    explicit TFormPaidOutOrig(RegisterContext& context, QWidget* parent = nullptr);
    ~TFormPaidOutOrig() override;

    // The rows for the record: the amount label from the caption, a tax row for each tax name
    // of the store that is not empty. Execute runs this and shows the dialog.
    void PrepareRows();
    // The first focus: the first shown tax box when the record has an amount (shown "0.00"),
    // else the amount box.
    void FormShow();
    // A box whose text is neither empty nor "-" and no number keeps the focus, text selected.
    void OnAmtChange(QLineEdit* box);
    // Leaving a box: its text read as a typed amount (no decimal point: cents), shown "0.00".
    void OnAmtExit(QLineEdit* box);
    // Enter: the next shown box, or OK from the last shown row; swallowed.
    void OnAmtKeyPress(QLineEdit* box);
    // Closing with OK: the five boxes into the record.
    void FormClose(platform::ui::ModalResult result);

    QLabel* lblPaidOutAmt = nullptr;
    QLineEdit* edPaidOutAmt = nullptr;
    std::array<QLabel*, 4> lblTaxAmt{};        // lblTax0Amt .. lblTax3Amt
    std::array<QLineEdit*, 4> edPaidOutTax{};  // edPaidOutTax0 .. edPaidOutTax3
    platform::ui::Button* bitbtnOK = nullptr;
    platform::ui::Button* bitbtnCancel = nullptr;

    TPaidOut* PaidOut = nullptr;
    // The last shown row: 1 the amount alone, n + 1 with tax n.
    int LastRow = 1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Box of row r (1 the amount, 2..5 the taxes).
    QLineEdit* row_box(int row) const;
    int row_of(const QObject* box) const;

    RegisterContext& context_;
};

// TFormPaidOutOrig::Execute: the dialog captioned with the paid out's name over the record
// (its amount already typed, or 0). True after OK, the record then holding the five amounts;
// after Cancel the record is unchanged.
bool ExecutePaidOutEntry(RegisterContext& context, const std::string& caption, TPaidOut& record);

class TFormCouponSelect : public platform::ui::Form {
    Q_OBJECT
public:
    explicit TFormCouponSelect(RegisterContext& context, QWidget* parent = nullptr);
    ~TFormCouponSelect() override;

    // The text a column shows: VALUE "0.00", TYPE by name, EXPIRY "mmm dd/yyyy".
    static std::string FieldText(const platform::data::Field& field);
    static std::string TypeText(std::int64_t type);
    static std::string ExpiryText(platform::TDateTime date);

    void bbtnOkClick();
    void bbtnCancelClick();
    void DBGridDblClick();

    platform::ui::DBGrid* DBGrid = nullptr;
    platform::data::DataSource DataSource;
    platform::ui::Button* bbtnOk = nullptr;
    platform::ui::Button* bbtnCancel = nullptr;

    // The caller's text that receives the chosen code.
    std::string* Code = nullptr;
};

// TFormCouponSelect::Execute: coupon.dbf of the register's own data directory in a list; the
// chosen row's code into `code`, or empty text after Cancel. A table that cannot be opened
// raises the table layer's error and shows nothing.
void ExecuteCouponSelect(RegisterContext& context, std::string& code);

inline constexpr const char* kGeneralMemoTempFile = "GeneralMemoDlg.tmp";
// The most text the window holds; older lines go first.
inline constexpr std::size_t kGeneralMemoMaxChars = 64 * 1024;

class TFormGeneralMemoDlg : public platform::ui::Form {
    Q_OBJECT
public:
    // Deletes GeneralMemoDlg.tmp of the working directory.
    explicit TFormGeneralMemoDlg(RegisterContext& context, QWidget* parent = nullptr);

    // Height = screen height x percent / 100, truncated.
    void SetHeightPercent(int percent);
    // Appends a line; while the text would pass kGeneralMemoMaxChars the first line goes.
    void AddLine(const std::string& text);
    std::string Text() const;

    QPlainTextEdit* Memo = nullptr;
    platform::ui::Button* bbtnClose = nullptr;
    platform::ui::Button* bbtnPrint = nullptr; // hidden, does nothing

private:
    std::deque<std::string> lines_;
    std::size_t chars_ = 0; // the lines and their line ends
};

} // namespace reg
