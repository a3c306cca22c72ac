// The cash calculator dialog and TForm1::CashCalculator.
#include "register/sale/cash_calculator.h"

#include <QAbstractButton>
#include <QColor>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/touch_keypad_keys.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/core/touch_layout.h"
#include "register/core/dialog_look.h"
#include "register/data/rounding.h"
#include "register/sale/sale_routines.h"

namespace reg {

namespace {

// Lets the clerk count the drawer by entering how many of each denomination there are, and returns
// the money total. Each box is watched by the form's event filter, which moves the focus, blocks
// characters that are not digits and tidies the text when the box loses the focus. ComputeTotal
// turns the texts into one amount per box and their sum; BuildCountList then writes those amounts
// into a list owned by the register context, so it must run after ComputeTotal. Boxes, labels,
// amounts and denominations share one index and must keep the same order.
constexpr const char* kDenominationLabels[kCashCountBoxes] = {
    "X $100.00", "X $50.00", "X $20.00", "X $10.00", "X $5.00", "X $2.00",
    "X $1.00",   "X $0.25",  "X $0.10",  "X $0.05",  "X $0.01"};


} // namespace

double CashCountValue(const std::string& text) {
    const std::string trimmed = platform::trim(text);
    if (trimmed.empty()) return 0.0;
    char* end = nullptr;
    const double value = std::strtod(trimmed.c_str(), &end);
    // A text that is not a number as a whole counts as 0 and raises no error, so "12x" adds
    // nothing to the total.
    if (end == trimmed.c_str() || *end != '\0') return 0.0;
    return value;
}

std::string ShortNumberText(double value) {
    // Handled apart because a negative zero would otherwise be printed as "-0". Other values lose
    // trailing zeros: 3.0 gives "3" and 12.50 gives "12.5".
    if (value == 0.0) return "0";
    return platform::format_c("%.15g", value);
}

TFormCashCalc::TFormCashCalc(RegisterContext& context, QWidget* parent)
    : Form(parent, "FormCashCalc"), context_(context) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    SetCaption("Cash Calculator");
    KeyPreview = true;
    int top = 8;
    // The rows are 28 pixels apart, so the third box (k = 2) sits at 8 + 2 * 28 = 64. The object
    // names count from 1 while the arrays count from 0.
    for (int k = 0; k < kCashCountBoxes; ++k) {
        QLineEdit* edit = new QLineEdit(this);
        edit->setObjectName(QString("Edit%1").arg(k + 1));
        edit->setGeometry(16, top, 70, 24);
        edit->setMaxLength(kCashCountChars);
        edit->setText("0");
        edit->setAlignment(Qt::AlignRight);
        edit->installEventFilter(this);
        QLabel* label = new QLabel(kDenominationLabels[k], this);
        label->setObjectName(QString("Label%1").arg(k + 1));
        label->setGeometry(94, top + 4, 100, 16);
        Edits[static_cast<std::size_t>(k)] = edit;
        Labels[static_cast<std::size_t>(k)] = label;
        if (k > 0) setTabOrder(Edits[static_cast<std::size_t>(k - 1)], edit);
        top += 28;
    }
    Label12 = new QLabel("TOTAL :", this);
    Label12->setObjectName("Label12");
    Label12->setGeometry(16, top + 6, 70, 16);
    EdtTotalAmount = new QLineEdit(this);
    EdtTotalAmount->setObjectName("EdtTotalAmount");
    EdtTotalAmount->setGeometry(94, top + 2, 100, 24);
    EdtTotalAmount->setReadOnly(true);
    EdtTotalAmount->setText("0");
    top += 34;
    BitBtn1 = new platform::ui::Button(this, "BitBtn1", "&OK", platform::ui::ModalResult::OK);
    BitBtn1->setGeometry(16, top, 85, 28);
    BitBtn2 = new platform::ui::Button(this, "BitBtn2", "Cancel", platform::ui::ModalResult::Cancel);
    BitBtn2->Cancel = true;
    BitBtn2->setGeometry(109, top, 85, 28);
    setTabOrder(Edits.back(), BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    top += 36;
    PanelTouchScr = new platform::ui::Panel(this, "PanelTouchScr");
    PanelTouchScr->setGeometry(210, 0, 0, top);
    PanelTouchScr->hide();
    resize(210, top);
    // Total and list are brought up to date on closing, whichever button was used.
    OnClose = [this](platform::ui::CloseAction&) {
        ComputeTotal();
        BuildCountList();
    };
}

TFormCashCalc::~TFormCashCalc() {
    // The boxes lose the focus while they are destroyed: nothing is read from them then.
    for (QLineEdit* edit : Edits)
        if (edit) edit->removeEventFilter(this);
}

int TFormCashCalc::box_index(const QObject* object) const {
    for (int k = 0; k < kCashCountBoxes; ++k)
        if (Edits[static_cast<std::size_t>(k)] == object) return k;
    // Also the answer for the total box, the buttons and a null focus, which callers use to tell
    // count boxes from everything else.
    return -1;
}

void TFormCashCalc::ComputeTotal() {
    // The sum is rebuilt from the box texts each time, so repeated calls do not add up.
    Total = 0.0;
    for (int k = 0; k < kCashCountBoxes; ++k) {
        const auto i = static_cast<std::size_t>(k);
        Amounts[i] = CashCountValue(Edits[i]->text().toStdString()) * kCashDenominations[i];
        Total += Amounts[i];
    }
}

void TFormCashCalc::show_total() {
    ComputeTotal();
    EdtTotalAmount->setText(QString::fromStdString(platform::format_c("%.2f", Total)));
}

void TFormCashCalc::normalize_box(int index) {
    QLineEdit* edit = Edits[static_cast<std::size_t>(index)];
    // Rewrites what was typed in its plain form: "007" becomes "7", and an empty box or a text
    // that is not a number becomes "0".
    const double value = round_cents(CashCountValue(edit->text().toStdString()));
    edit->setText(QString::fromStdString(ShortNumberText(value)));
    show_total();
}

void TFormCashCalc::BuildCountList() {
    // The list is optional; without one the dialog still computes its total.
    if (!CountList) return;
    // Emptied first because the list is built both on closing and again in CashCalculator, which
    // would otherwise double its lines.
    CountList->clear();
    for (int k = 0; k < kCashCountBoxes; ++k) {
        const auto i = static_cast<std::size_t>(k);
        std::string label = kDenominationLabels[k];
        // The label "X $20.00" loses its first character and then the blank, which leaves
        // "$20.00".
        label = platform::trim(label.substr(1)); // without its X
        // Count, label and amount take columns of 5, 10 and 10 characters, with "  X " after the
        // count. Boxes with a count of 0 get a line too.
        std::string line = RightAlign(Edits[i]->text().toStdString(), 5) + "  X " + RightAlign(label, 10) +
                           RightAlign(platform::format_c("%.2f", Amounts[i]), 10);
        CountList->push_back(RightAlign(line, kCashCountLineWidth));
    }
}

void TFormCashCalc::TouchKeyClick(int tag) {
    platform::ui::dialog_keypad_key(PanelTouchScr, tag, context_.DialogKeypadLatches.of("TFormCashCalc"),
                                    [this]() -> QWidget* {
                                        QWidget* focus = focusWidget();
                                        // The key goes to the count box that has the focus; if the
                                        // focus is elsewhere, for instance on a button, it goes to
                                        // the first box.
                                        QLineEdit* target = box_index(focus) >= 0
                                                                ? static_cast<QLineEdit*>(focus)
                                                                : Edits[0];
                                        if (!target->hasFocus()) target->setFocus(Qt::OtherFocusReason);
                                        return target;
                                    });
}

bool TFormCashCalc::eventFilter(QObject* watched, QEvent* event) {
    const int index = box_index(watched);
    if (index >= 0) {
        if (event->type() == QEvent::FocusOut) {
            // The event is not swallowed here but goes on to the base class, as the line edit
            // needs it to end its own editing.
            normalize_box(index);
        } else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Only these three modifiers count, so Enter on the numeric pad, which Qt marks with a
            // keypad modifier, still works as plain Enter.
            const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::AltModifier |
                                                                   Qt::ControlModifier);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            if ((enter || key->key() == Qt::Key_Down) && mods == Qt::NoModifier) {
                // On the last box the focus stays put, but the key is swallowed all the same and
                // does not reach the dialog's buttons.
                if (index + 1 < kCashCountBoxes)
                    Edits[static_cast<std::size_t>(index + 1)]->setFocus(Qt::TabFocusReason);
                return true;
            }
            if (enter) return true; // Enter is swallowed in any case
            if (key->key() == Qt::Key_Up) {
                if (index > 0) Edits[static_cast<std::size_t>(index - 1)]->setFocus(Qt::BacktabFocusReason);
                return true;
            }
            const QString text = key->text();
            if (!text.isEmpty()) {
                const QChar c = text.at(0);
                // Stops printable characters other than digits, such as "." or "-". Control
                // characters, among them Backspace (0x08) and Delete (0x7f), pass through. Pasted
                // text does not come through this test, so CashCountValue still has to cope with
                // any content.
                if (!c.isDigit() && c.unicode() >= 0x20 && c.unicode() != 0x7f) {
                    show_total();
                    return true;
                }
            }
        }
    }
    return Form::eventFilter(watched, event);
}

double CashCalculator(RegisterContext& context) {
    TFormCashCalc form(context);
    MainFormServices& main = context.form();
    form.SetColor(QColorFromValue(main.FormColor()));
    const FontSpec font = main.FormFont();
    // An empty font name leaves the dialog's own font in place, and a size of 0 or less keeps the
    // default size.
    if (!font.name.empty()) {
        QFont f(QString::fromStdString(font.name));
        if (font.size > 0) f.setPointSize(font.size);
        f.setBold(font.bold);
        f.setItalic(font.italic);
        form.setFont(f);
    }
    // Set before the dialog is shown, because the close handler already writes to the list. It
    // belongs to the context's sale and so outlives the form.
    form.CountList = &context.Sale.cashCountList;
    if (main.HasTouchPanel()) {
        TouchKeyHandlers handlers;
        handlers.click = [&form](QAbstractButton&, int tag) { form.TouchKeyClick(tag); };
        if (BuildTouchKeypad(context, *form.PanelTouchScr, kCashCalculatorTouchSection, handlers) > 0) {
            const int keypad = form.PanelTouchScr->width();
            // The keypad is placed at the form's old right edge, so this must come before the form
            // is widened by the keypad's width.
            form.PanelTouchScr->setGeometry(form.width(), 0, keypad, form.height());
            form.resize(form.width() + keypad, form.height());
            form.PanelTouchScr->show();
        } else {
            form.PanelTouchScr->hide();
        }
    }
    form.Edits[0]->setFocus(Qt::OtherFocusReason);
    const platform::ui::ModalResult result = form.ShowModal(context.ui());
    form.ComputeTotal();
    form.BuildCountList();
    // Anything but OK gives 0.0, the same value as an OK with all counts at 0; the count list has
    // been filled in both cases.
    return result == platform::ui::ModalResult::OK ? form.Total : 0.0;
}

} // namespace reg
