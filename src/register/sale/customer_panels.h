// The customer-facing panels and small prompts of the sale:
//   TFormMemo                 free text; each line becomes a text line of department "MMO"
//   TFormPostalCode           one postal code (standardized) or one e-mail address (as typed)
//   TFormValidateTransaction  a scanned receipt number checked against today's paid sales
//   TFormAnyPanel             a touch panel shown with a sound ("proceed to the counter")
//   TFormPanelReceipt2        the second receipt window: the sale's lines as text
//   TFormPanelTotal2          the second total window: one label
// The memo, postal-code and any-panel forms type the keys of a touch keypad built from a
// section of the touch layout; each form keeps its own Shift, Ctrl and Alt latches.
#pragma once

#include <QObject>

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/form.h"
#include "platform/ui/touch_keypad_keys.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace platform::ui {
class Button;
class Panel;
class StatusBar;
} // namespace platform::ui

namespace reg {

class RegisterContext;
class TTableTransNum;

// Touch layout sections and the texts the forms use.
inline constexpr const char* kMemoTouchSection = "MEMO";
inline constexpr const char* kPostalCodeTouchSection = "POSTAL_CODE";
inline constexpr const char* kProceedToCounterSection = "PROCEED_TO_COUNTER";
inline constexpr const char* kProceedSound = "proceed.wav";
inline constexpr const char* kMemoDepartment = "MMO";
inline constexpr const char* kPaidText = " PAID ";
inline constexpr const char* kNotPaidText = " NOT PAID ";
// The any-panel's keypad stands this far inside the form on every side.
inline constexpr int kAnyPanelKeypadInset = 25;
// The most text the second receipt window holds; the oldest lines go first.
inline constexpr std::size_t kPanelReceiptMaxBytes = 64 * 1024;

class TFormMemo : public platform::ui::Form {
    Q_OBJECT
public:
    // Creation: the main form's colour, left edge and width; the "MEMO" keypad below the
    // buttons when the main screen has a touch panel; the memo emptied, focused and centred.
    explicit TFormMemo(RegisterContext& context, QWidget* parent = nullptr);

    // A key of the touch keypad (its tag), typed into the active control.
    void KeypadKey(int tag);
    // The memo's lines in order (a last empty line left out).
    std::vector<std::string> Lines() const;

    QPlainTextEdit* Memo = nullptr;
    platform::ui::Panel* Panel1 = nullptr;
    platform::ui::Button* BitBtn1 = nullptr; // OK, default
    platform::ui::Button* BitBtn2 = nullptr; // Cancel
    platform::ui::Panel* PanelTouchScr = nullptr;
    platform::ui::StatusBar* StatusBar1 = nullptr;

private:
    RegisterContext& context_;
    platform::ui::KeypadLatches latches_;
};

// The memo shown modally; on OK its lines are added as "MMO" text lines (text_lines.h's
// AddMemoLines). Answers the number of lines handed over (0 when cancelled).
int ShowMemo(RegisterContext& context);

class TFormPostalCode : public platform::ui::Form {
    Q_OBJECT
public:
    explicit TFormPostalCode(RegisterContext& context, QWidget* parent = nullptr);

    // Shows the form modally. Postal mode: the standardized postal code (trimmed, upper case,
    // only 0-9 and A-Z); e-mail mode: the address as typed. Empty text when cancelled.
    std::string Execute(bool emailMode, const std::string& initialText);
    // A key of the touch keypad: nothing while the keypad is hidden, else typed into the edit.
    void SpeedButton0Click(int tag);

    QGroupBox* gbxPostalCode = nullptr;
    QLineEdit* edPostalCode = nullptr;
    platform::ui::Button* bbtnOk = nullptr;
    platform::ui::Button* bbtnCancel = nullptr;
    platform::ui::Panel* PanelTouchScr = nullptr;

private:
    RegisterContext& context_;
    platform::ui::KeypadLatches latches_;
};

class TFormValidateTransaction : public platform::ui::Form {
    Q_OBJECT
public:
    explicit TFormValidateTransaction(RegisterContext& context, QWidget* parent = nullptr);
    ~TFormValidateTransaction() override;

    // TRANSNUM.DBF is in the store's shared data directory (the form shows only then).
    static bool TransNumTableExists(RegisterContext& context);
    // Shows the form modally when TRANSNUM.DBF is in the store's shared data directory; the
    // record layer's directory mode is back on the register's own directory on every way out.
    void Execute();
    // The scan checked: " PAID " on lime when the number was paid today, else " NOT PAID " on
    // red; the edit is emptied for the next scan and the form stays open.
    void bbtnOkClick();

    QGroupBox* gbxValidateTransaction = nullptr;
    QLineEdit* edValidateTransaction = nullptr;
    platform::ui::Button* bbtnOk = nullptr;
    platform::ui::Button* bbtnCancel = nullptr;
    platform::ui::Panel* pnlTransactionNumber = nullptr;
    platform::ui::Panel* pnlPaidStatus = nullptr;

private:
    bool paid_today(const std::string& number);

    RegisterContext& context_;
    std::unique_ptr<TTableTransNum> table_;
};

class TFormAnyPanel : public platform::ui::Form {
    Q_OBJECT
public:
    explicit TFormAnyPanel(RegisterContext& context, QWidget* parent = nullptr);

    // Builds the section's keypad; when built, the form takes the proceed-to-counter panel's
    // place and size and the keypad fills it less 25 pixels on every side. Then plays
    // "proceed.wav" once and shows the form modally.
    platform::ui::ModalResult ShowSection(const std::string& section);
    // A key of the touch keypad, sent to the control that has the focus (none is moved).
    void SpeedButton0Click(int tag);

    platform::ui::Panel* PanelTouchScr = nullptr;
    platform::ui::Button* bbtnOk = nullptr;
    platform::ui::Button* bbtnCancel = nullptr;

private:
    RegisterContext& context_;
    platform::ui::KeypadLatches latches_;
};

class TFormPanelReceipt2 : public platform::ui::Form {
    Q_OBJECT
public:
    explicit TFormPanelReceipt2(QWidget* parent = nullptr);

    // Appends one line; past kPanelReceiptMaxBytes the oldest lines are removed.
    void AddLine(const std::string& text);
    // Empties the memo.
    void Clear();
    std::string Text() const;

    QPlainTextEdit* Memo = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::deque<std::size_t> line_bytes_;
    std::size_t total_bytes_ = 0;
};

class TFormPanelTotal2 : public platform::ui::Form {
    Q_OBJECT
public:
    explicit TFormPanelTotal2(QWidget* parent = nullptr);

    QLabel* Label = nullptr;
};

} // namespace reg
