// The expiry date prompt and its label queue entry.
#include "register/sale/form_exp_date.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>

#include <cstdio>
#include <functional>
#include <utility>

#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_service.h"
#include "register/core/register_context.h"
#include "register/core/dialog_look.h"

namespace reg {

namespace {

// Prompts for an expiry date in three fields and queues the accepted date as a label entry on the
// context. Each field has an exit check that accepts or empties it and copies an accepted part
// into the caption; the constructor's default date, leaving a field and pressing Enter all go
// through these checks. The checking_ flag stops one check from starting inside another while an
// error box moves the focus. An application-wide event filter handles Escape and Enter until done
// or the destructor removes it.
constexpr const char* kCaption = "Expiration Date (MM/DD/YYYY)";
// Where the caption shows the month, the day and the year (0-based).
constexpr std::size_t kCaptionMonth = 17;
// "Expiration Date (" is 17 characters long, so the slashes stand at 19 and 22. They survive
// because the month and day are written with two digits each.
constexpr std::size_t kCaptionDay = 20;
constexpr std::size_t kCaptionYear = 23;

std::string two_digits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// The text as a whole number, -1 when it is none.
int number_or_minus_one(const std::string& text) {
    // Leading spaces and one sign are accepted, then digits alone up to the end: " 7" and "+7"
    // give 7, while "7 ", "7a" and an empty text give -1. A typed "-1" gives -1 too, which suits
    // callers that accept positive values only.
    long long value = 0;
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i == text.size()) return -1;
    for (; i < text.size(); ++i) {
        // The bound is tested before the multiplication, so the value can reach at most 100000000
        // * 10 + 9 = 1000000009, which still fits an int at the return.
        if (text[i] < '0' || text[i] > '9' || value > 100000000) return -1;
        value = value * 10 + (text[i] - '0');
    }
    return static_cast<int>(negative ? -value : value);
}

// Runs a handler when the watched control loses the focus to another control of its window
// (not when the window itself loses it).
class ExitWatcher : public QObject {
public:
    // The QObject parent owns the watcher, so it needs no delete and goes with the form.
    ExitWatcher(QObject* parent, std::function<void()> on_exit)
        : QObject(parent), on_exit_(std::move(on_exit)) {}

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // Opening the drop-down list takes the focus with the popup reason, and switching to
            // another window with the active-window reason. Neither means that the user has
            // finished with the field, so neither runs the check.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) on_exit_();
        }
        // The event is never swallowed, since the control must still handle its own loss of focus.
        return false;
    }

private:
    std::function<void()> on_exit_;
};

} // namespace

TFormExpDate::TFormExpDate(RegisterContext& context, int default_days, std::string item_code,
                           std::string transaction_number, QWidget* parent)
    : Form(parent, "FormExpDate"), context_(context), default_days_(default_days),
      item_code_(std::move(item_code)), transaction_number_(std::move(transaction_number)) {
    SetCaption(kCaption);
    LabelMonth = new QLabel("Month", this);
    LabelMonth->setObjectName("LabelMonth");
    LabelMonth->setGeometry(8, 8, 120, 16);
    ComboBoxMonth = new platform::ui::ComboBox(this, "ComboBoxMonth");
    ComboBoxMonth->setEditable(true);
    // Text typed into the box is not added to the list, which therefore keeps its twelve month
    // names.
    ComboBoxMonth->setInsertPolicy(QComboBox::NoInsert);
    ComboBoxMonth->setGeometry(8, 26, 120, 24);
    LabelDay = new QLabel("Day", this);
    LabelDay->setObjectName("LabelDay");
    LabelDay->setGeometry(136, 8, 40, 16);
    EditDay = new platform::ui::Edit(this, "EditDay");
    EditDay->setMaxLength(2);
    EditDay->setGeometry(136, 26, 40, 24);
    LabelYear = new QLabel("Year", this);
    LabelYear->setObjectName("LabelYear");
    LabelYear->setGeometry(184, 8, 60, 16);
    EditYear = new platform::ui::Edit(this, "EditYear");
    EditYear->setMaxLength(4);
    EditYear->setGeometry(184, 26, 60, 24);
    // Created without a modal result, so that a click goes through ButtonOKClick, which closes the
    // form only once the fields are accepted.
    ButtonOK = new platform::ui::Button(this, "ButtonOK", "OK");
    ButtonOK->setGeometry(252, 26, 75, 24);
    resize(335, 60);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    TakeMainFormLook(context_, *this);

    connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
    EditDay->OnExit = [this] { EditDayExit(); };
    EditYear->OnExit = [this] { EditYearExit(); };
    ComboBoxMonth->installEventFilter(new ExitWatcher(this, [this] { ComboBoxMonthExit(); }));

    // FormCreate: the key hook, the month list, and the default date checked field by field.
    qApp->installEventFilter(this);
    // Remembers the installed filter, so that remove_key_hook can be called from both done and the
    // destructor and act only once.
    hooked_ = true;
    for (int m = 1; m <= 12; ++m)
        ComboBoxMonth->addItem(QString::fromStdString(months_.Name(m)));
    // The days are added to the date value before it is split, so month and year ends carry over:
    // 01/30/2024 plus 5 days is 02/04/2024, and the checks below turn the caption into "Expiration
    // Date (02/04/2024)".
    const platform::DateParts d =
        platform::decode_date(platform::date_of(context_.clock().now()) + default_days_);
    ComboBoxMonth->setEditText(QString::number(d.month));
    ComboBoxMonthExit();
    EditDay->SetText(std::to_string(d.day));
    EditDayExit();
    EditYear->SetText(std::to_string(d.year));
    EditYearExit();
}

// Needed for a form destroyed without a finished modal run, as the hook is installed in the
// constructor and not when the dialog is shown.
TFormExpDate::~TFormExpDate() {
    remove_key_hook();
}

void TFormExpDate::remove_key_hook() {
    if (!hooked_) return;
    qApp->removeEventFilter(this);
    hooked_ = false;
}

// The hook goes before the base class ends the run, so this form no longer filters the
// application's keys once it is closing.
void TFormExpDate::done(int result) {
    remove_key_hook();
    Form::done(result);
}

int TFormExpDate::Execute() {
    return static_cast<int>(ShowModal(context_.ui()));
}

void TFormExpDate::set_caption_part(std::size_t first, const std::string& text) {
    std::string caption = Caption();
    // A shorter caption is filled up with spaces first, because replace throws when its start lies
    // beyond the end of the string.
    if (caption.size() < first + text.size()) caption.resize(first + text.size(), ' ');
    caption.replace(first, text.size(), text);
    SetCaption(caption);
}

void TFormExpDate::ReportBadValue(const std::string& name, const std::string& values, QWidget& control) {
    context_.ui().error("Incorrect " + name + " Value", "Please enter correct " + platform::lower_text(name) +
                                                            " value.\nValid values: " + values + ".");
    // Moving the focus can fire the exit check of the control that loses it. The three callers
    // hold checking_ at this point, so such a nested check returns at once instead of raising a
    // second error box.
    control.setFocus(Qt::OtherFocusReason);
}

void TFormExpDate::ComboBoxMonthExit() {
    if (checking_) return;
    checking_ = true;
    try {
        // Number and name both end as the name in the box and two digits in the caption: "2"
        // becomes the name of month 2 and "02".
        const int month = months_.Index(ComboBoxMonth->currentText().toStdString());
        ComboBoxMonth->setEditText(QString::fromStdString(months_.Name(month)));
        set_caption_part(kCaptionMonth, two_digits(month));
    } catch (const platform::Error&) { // MonthRangeError or MonthArgumentError: a wrong month
        ReportBadValue("Month", "1 - 12, January - December, Jan - Dec", *ComboBoxMonth);
        // An emptied field is the mark of a refused value, which check_focused_field and
        // FieldsFilled look for later.
        ComboBoxMonth->setEditText(QString());
    }
    checking_ = false;
}

void TFormExpDate::EditDayExit() {
    if (checking_) return;
    checking_ = true;
    const int day = number_or_minus_one(EditDay->Text());
    if (day >= 1 && day <= 31) {
        // Written back padded, so the day goes into the queue with two digits: "7" becomes "07".
        EditDay->SetText(two_digits(day));
        set_caption_part(kCaptionDay, two_digits(day));
    } else {
        ReportBadValue("Day", "1 - 31", *EditDay);
        EditDay->clear();
    }
    checking_ = false;
}

void TFormExpDate::EditYearExit() {
    if (checking_) return;
    checking_ = true;
    const int year = number_or_minus_one(EditYear->Text());
    // The field holds at most four characters, so a value from 1000 up must be four plain digits.
    // The text can then go into the caption as it stands and fills YYYY exactly.
    if (year >= 1000) {
        set_caption_part(kCaptionYear, EditYear->Text());
    } else {
        ReportBadValue("Year", "Four digit year", *EditYear);
        EditYear->clear();
    }
    checking_ = false;
}

bool TFormExpDate::FieldsFilled() {
    if (ComboBoxMonth->currentText().isEmpty()) {
        ComboBoxMonthExit();
        return false;
    }
    // An empty day or year reads as -1, so its check raises the error box and sets the focus
    // there. Only the first empty field is reported.
    if (EditDay->Text().empty()) {
        EditDayExit();
        return false;
    }
    if (EditYear->Text().empty()) {
        EditYearExit();
        return false;
    }
    return true;
}

void TFormExpDate::ButtonOKClick() {
    if (!FieldsFilled()) return;
    int month = 0;
    try {
        // The box holds a month name after its check, while the label takes the number, so the
        // name is converted back here.
        month = months_.Index(ComboBoxMonth->currentText().toStdString());
    } catch (const platform::Error&) {
        ComboBoxMonthExit(); // reports the month and empties the box
        return;
    }
    // The day comes before the month in this argument list. All five values are passed as text, so
    // swapping two of them would still compile.
    context_.CustomLabelQueue.emplace_back(item_code_, EditDay->Text(), two_digits(month), EditYear->Text(),
                                           transaction_number_);
    SetModalResult(platform::ui::ModalResult::OK);
}

bool TFormExpDate::check_focused_field() {
    QWidget* focused = focusWidget();
    // In an editable combo box the focus may belong to the line edit inside it, so descendants
    // count as the box itself.
    if (focused == ComboBoxMonth || (focused && ComboBoxMonth->isAncestorOf(focused))) {
        ComboBoxMonthExit();
        return !ComboBoxMonth->currentText().isEmpty();
    }
    if (focused == EditDay) {
        EditDayExit();
        return !EditDay->Text().empty();
    }
    if (focused == EditYear) {
        EditYearExit();
        return !EditYear->Text().empty();
    }
    // With the focus elsewhere, as on the OK button, there is no field to check, and ButtonOKClick
    // makes its own tests.
    return true;
}

bool TFormExpDate::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // The filter sees the events of the whole application. Objects that are not widgets, and
    // widgets of other windows such as an error box, must keep their keys, or Enter there would
    // act on this form.
    if (!widget || widget->window() != this) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape) {
        SetModalResult(platform::ui::ModalResult::Cancel);
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // The field left by Enter is checked first, as leaving it with the mouse would.
        if (check_focused_field()) ButtonOKClick();
        // Enter is consumed even when the field was refused, so the focused control does not act
        // on it a second time.
        return true;
    }
    return false;
}

} // namespace reg
