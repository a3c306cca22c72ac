// The minimum age check dialog.
#include "register/sale/form_min_age.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>

#include <cstdio>

#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/touch_keypad_keys.h"
#include "register/core/register_context.h"
#include "register/core/touch_layout.h"

namespace reg {

namespace {

// Asks for a birth date and lets OK close the dialog only for a date that satisfies the age limit.
// The constructor routes close requests to FormClose, which reads the three fields, shows the
// actual age and can refuse the close. The remaining methods fill in the minimum age and a default
// date and fit the layout, with an optional touch keypad below the fields. The members today_ and
// latest_ must be set before the checks that use them.
std::string count_text(int count, const char* unit) {
    char text[48];
    // The leading space lets the parts be appended directly: 1 gives " 1 Year" and 3 gives " 3
    // Years".
    std::snprintf(text, sizeof text, " %d %s%s", count, unit, count > 1 ? "s" : "");
    return text;
}

} // namespace

// Counts whole years and months by borrowing, as in a written subtraction. For 03/10/2024 and a
// birth on 05/20/2000, 24 years and -2 months become 23 years and 10 months; day 10 is before day
// 20, so one more month goes, leaving "Actual Age is 23 Years 9 Months".
std::string ActualAgeText(const platform::DateParts& today, const platform::DateParts& birth) {
    int years = today.year - birth.year;
    int months = 0;
    if (today.month < birth.month) {
        months = today.month - birth.month + 12;
        --years;
    } else {
        months = today.month - birth.month;
    }
    if (today.day < birth.day) {
        // With no month to take from, a year is borrowed: on 05/10/2024 a birth on 05/20/2000 goes
        // from 24 years and 0 months to 23 years and 11 months.
        if (months == 0) {
            months = 11;
            --years;
        } else {
            --months;
        }
    }
    std::string text = "Actual Age is";
    // A part that is zero is left out, so a 21st birthday reads "Actual Age is 21 Years".
    if (years != 0) text += count_text(years, "Year");
    if (months != 0) text += count_text(months, "Month");
    return text;
}

TFormMin_Age::TFormMin_Age(RegisterContext& context, QWidget* parent)
    : Form(parent, "FormMin_Age"), context_(context) {
    SetCaption("");
    PanelHeading = new platform::ui::Panel(this, "PanelHeading");
    PanelHeading->SetCaption("Age Verification");
    PanelHeading->setGeometry(0, 0, 290, 30);
    LabelMinAge = new QLabel("Minimum Age", this);
    LabelMinAge->setObjectName("LabelMinAge");
    LabelMinAge->setGeometry(16, 40, 120, 16);
    LabelMinAgeValue = new QLabel(this);
    LabelMinAgeValue->setObjectName("LabelMinAgeValue");
    LabelMinAgeValue->setGeometry(144, 40, 60, 16);
    // The label and edit come in as references to pointers, so the lambda fills the form's own
    // members.
    auto row = [this](QLabel*& label, platform::ui::Edit*& edit, const char* caption, const char* label_name,
                      const char* edit_name, int top, int length) {
        label = new QLabel(caption, this);
        label->setObjectName(label_name);
        label->setGeometry(16, top + 3, 120, 16);
        edit = new platform::ui::Edit(this, edit_name);
        edit->setMaxLength(length);
        edit->setGeometry(144, top, 60, 21);
    };
    row(LabelYear, EditYear, "Birth Year", "LabelYear", "EditYear", 64, 4);
    row(LabelMonth, EditMonth, "Birth Month", "LabelMonth", "EditMonth", 92, 2);
    row(LabelDay, EditDay, "Birth Day", "LabelDay", "EditDay", 120, 2);
    BitBtnOK = new platform::ui::Button(this, "BitBtnOK", "OK", platform::ui::ModalResult::OK);
    BitBtnOK->setDefault(true);
    BitBtnOK->setGeometry(40, 152, 90, 25);
    BitBtnCancel =
        new platform::ui::Button(this, "BitBtnCancel", "Cancel", platform::ui::ModalResult::Cancel);
    BitBtnCancel->Cancel = true;
    BitBtnCancel->setGeometry(150, 152, 90, 25);
    LabelMessage = new QLabel(this);
    LabelMessage->setObjectName("LabelMessage");
    LabelMessage->setGeometry(16, 184, 260, 16);
    PanelTouchScr = new platform::ui::Panel(this, "PanelTouchScr");
    // Height 0 and hidden: the panel takes no room until AddTouchKeys finds keys for it.
    PanelTouchScr->setGeometry(0, 206, 290, 0);
    PanelTouchScr->hide();
    resize(290, 206);
    // FormClose can refuse the close by clearing the flag it gets by reference.
    OnCloseQuery = [this](bool& can_close) { FormClose(can_close); };
}

// FormDestroy: nothing of its own to free.
TFormMin_Age::~TFormMin_Age() = default;

platform::TDateTime TFormMin_Age::LatestBirthDateFor(platform::TDateTime today, int minimum_age) {
    const platform::DateParts t = platform::decode_date(today);
    const int year = t.year - minimum_age;
    int day = t.day;
    // 29 February exists only in leap years, so the day is moved before encoding. From 02/29/2024,
    // an age of 21 gives 02/28/2003, while an age of 20 keeps 02/29/2004.
    if (t.month == 2 && day == 29 && !platform::is_leap_year(year)) day = 28;
    return platform::encode_date(year, t.month, day);
}

void TFormMin_Age::SetMinimumAge(int years) {
    LabelMinAgeValue->setText(QString::number(years));
}

void TFormMin_Age::SetDefaultBirthDate(int minimum_age) {
    // Counts back from today_, which must be set first: 06/15/2024 and an age of 18 fill in 2006,
    // 6 and 15.
    const platform::DateParts t = platform::decode_date(today_);
    EditYear->SetText(std::to_string(t.year - minimum_age));
    EditMonth->SetText(std::to_string(t.month));
    EditDay->SetText(std::to_string(t.day));
}

void TFormMin_Age::FitControlHeights() {
    // One text line of the form's font plus two pixels is the least height for a direct child.
    // Controls are only made taller, and their tops stay where they are. The keypad panel is left
    // out because its height of 0 is intended.
    const int height = QFontMetrics(font()).height() + 2;
    for (QObject* child : children()) {
        auto* control = qobject_cast<QWidget*>(child);
        if (control && control->height() < height && control != PanelTouchScr)
            control->resize(control->width(), height);
    }
}

int TFormMin_Age::AddTouchKeys() {
    TouchKeyHandlers handlers;
    handlers.click = [this](QAbstractButton&, int tag) { SpeedButton0Click(tag); };
    // Without keys the form keeps its size, and the 0 returned tells the caller that there is no
    // keypad.
    if (BuildTouchKeypad(context_, *PanelTouchScr, kMinAgeTouchSection, handlers) <= 0) {
        PanelTouchScr->hide();
        return 0;
    }
    PanelTouchScr->SetCaption("");
    // The panel is placed at the old bottom edge before the form grows by the panel's height. A
    // form of 290 x 206 with a panel of 320 x 150 puts the panel at 206 and becomes 320 x 356.
    // Another call would add the height again.
    PanelTouchScr->move(0, height());
    PanelTouchScr->resize(width() > PanelTouchScr->width() ? width() : PanelTouchScr->width(),
                          PanelTouchScr->height());
    resize(PanelTouchScr->width(), height() + PanelTouchScr->height());
    PanelTouchScr->show();
    return 1;
}

void TFormMin_Age::SpeedButton0Click(int tag) {
    // The latches are held by the context under this form's name, so their state does not depend
    // on the life of one dialog.
    platform::ui::dialog_keypad_key(PanelTouchScr, tag, context_.DialogKeypadLatches.of("TFormMin_Age"),
                                    platform::ui::active_edit_step(*this));
}

void TFormMin_Age::FormClose(bool& can_close) {
    // Only an OK is checked; Cancel and other results close at once, whatever the fields hold.
    if (GetModalResult() != platform::ui::ModalResult::OK) return;
    const int year = platform::whole_number_or_zero(EditYear->Text());
    const int month = platform::whole_number_or_zero(EditMonth->Text());
    const int day = platform::whole_number_or_zero(EditDay->Text());
    if (year < 0 && month < 0 && day < 0) return;
    platform::ui::Edit* wrong = nullptr;
    // The first wrong field, in the order year, month, day, gets the focus and keeps the dialog
    // open. Later fields are not looked at until it is corrected.
    if (year <= 0)
        wrong = EditYear;
    else if (month < 1 || month > 12)
        wrong = EditMonth;
    else if (day < 1 || day > 31)
        wrong = EditDay;
    if (wrong) {
        SetActiveControl(wrong);
        can_close = false;
        return;
    }
    platform::TDateTime birth = 0;
    // Catches dates whose parts are each in range but do not exist together, such as 02/30/2023.
    if (!platform::try_encode_date(year, month, day, birth)) {
        SetActiveControl(EditYear);
        LabelMessage->setText("Invalid Date");
        can_close = false;
        return;
    }
    LabelMessage->clear();
    // The age is shown before the limit is applied, so a refused customer's age stays readable in
    // the open dialog. A birth date of today or later shows no age.
    if (birth < today_)
        LabelMessage->setText(
            QString::fromStdString(ActualAgeText(platform::decode_date(today_), {year, month, day})));
    // Painted at once, because an accepted date closes the dialog right after this and a queued
    // update could come too late to be seen.
    LabelMessage->repaint();
    // The limit itself passes: with latest_ at 06/15/2003, a birth on that day is accepted and one
    // on 06/16/2003 is refused.
    if (birth > latest_) can_close = false;
}

} // namespace reg
