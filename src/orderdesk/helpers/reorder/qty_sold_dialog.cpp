/*
 * Asks for a sales period in a modal dialog and writes the answer into the host's QtySold()
 * record. Execute loads the pickers and radio buttons, shows the form and answers its modal
 * result. Closing the form runs FormClose through OnClose, and that is where the host's record is
 * written. The written_ flag tells Execute whether this happened; if not, Execute calls FormClose
 * itself. Dates travel as whole day numbers, with 0 standing for no date.
 */
#include "orderdesk/helpers/reorder/qty_sold_dialog.h"

#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

#include "orderdesk/helpers/data/workbench_host.h"
#include "platform/time/clock.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_service.h"

namespace orderdesk {

namespace pui = platform::ui;
using platform::TDateTime;

namespace {

// The floor drops a time of day, so a day number ending in .75 gives the same calendar date as the
// whole number.
QDate qdate_of_day(TDateTime day) {
    const platform::DateParts d = platform::decode_date(std::floor(day));
    return QDate(d.year, d.month, d.day);
}

TDateTime day_of_qdate(const QDate& date) {
    TDateTime out = 0;
    // A date that is invalid or cannot be encoded becomes 0, the same value FormClose stores when
    // no period applies.
    if (!date.isValid() || !platform::try_encode_date(date.year(), date.month(), date.day(), out)) return 0;
    return out;
}

} // namespace

TFormQtySoldSinceDate::TFormQtySoldSinceDate(WorkbenchHost& host, platform::Clock& clock, pui::UiService& ui,
                                             QWidget* parent)
    : pui::Form(parent, "FormQtySoldSinceDate"), host_(host), clock_(clock), ui_(ui) {
    SetCaption("QTY Sold Date Range... ");
    // A dialog border without border icons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* rows = new QVBoxLayout(this);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName("GroupBox1");
    auto* choices = new QHBoxLayout(GroupBox1);
    rbByDate = new QRadioButton("By Date", GroupBox1);
    rbByDate->setObjectName("rbByDate");
    rbAll = new QRadioButton("All", GroupBox1);
    rbAll->setObjectName("rbAll");
    // Right-to-left layout puts each button's indicator to the right of its text.
    for (QRadioButton* b : {rbByDate, rbAll}) {
        b->setLayoutDirection(Qt::RightToLeft);
        choices->addWidget(b);
    }
    rows->addWidget(GroupBox1);

    auto* dates = new QGridLayout;
    Label1 = new QLabel("Since", this);
    Label1->setObjectName("Label1");
    Label2 = new QLabel("Until", this);
    Label2->setObjectName("Label2");
    dtpSince = new QDateEdit(this);
    dtpSince->setObjectName("dtpSince");
    dtpUntil = new QDateEdit(this);
    dtpUntil->setObjectName("dtpUntil");
    for (QDateEdit* picker : {dtpSince, dtpUntil}) {
        picker->setDisplayFormat("MM/dd/yyyy");
        picker->setCalendarPopup(true);
    }
    dates->addWidget(Label1, 0, 0);
    dates->addWidget(Label2, 0, 1);
    dates->addWidget(dtpSince, 1, 0);
    dates->addWidget(dtpUntil, 1, 1);
    rows->addLayout(dates);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    OKBtn = new pui::Button(this, "OKBtn", "OK", pui::ModalResult::OK);
    CancelBtn = new pui::Button(this, "CancelBtn", "Cancel", pui::ModalResult::Cancel);
    OKBtn->setDefault(true);
    CancelBtn->Cancel = true;
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    rows->addLayout(buttons);

    // Neither radio button is on at design time; the group lets one be on at a time only
    // once one was clicked.
    connect(rbByDate, &QRadioButton::clicked, this, [this] { rbByDateClick(); });
    // The clicked signal comes from user action and not from setChecked, so Execute has to set the
    // enabled state of the dates itself.
    connect(rbAll, &QRadioButton::clicked, this, [this] { rbAllClick(); });
    OnClose = [this](pui::CloseAction& action) { FormClose(action); };
}

pui::ModalResult TFormQtySoldSinceDate::Execute() {
    const TDateTime today = std::floor(clock_.now());
    SetSinceDate(today);
    SetUntilDate(today);
    const QtySoldPeriod& period = host_.QtySold();
    rbByDate->setChecked(period.ByDate);
    // "By Date" wins when the host remembers both choices, so the two buttons are not both asked
    // to be on.
    rbAll->setChecked(period.All && !period.ByDate);
    if (period.ByDate) EnableDates(true);
    if (rbAll->isChecked()) EnableDates(false);
    // Cleared just before the form is shown, because FormClose sets it and the test after
    // ShowModal relies on it.
    written_ = false;
    const pui::ModalResult result = ShowModal(ui_);
    // A run that ended without the close (no window to close) still hands its result over.
    if (!written_) {
        // FormClose reads the form's modal result and not an argument, so the result has to be
        // stored before the call.
        SetModalResult(result);
        pui::CloseAction action = pui::CloseAction::Hide;
        FormClose(action);
    }
    return result;
}

void TFormQtySoldSinceDate::rbByDateClick() {
    if (rbByDate->isChecked()) EnableDates(true);
}

void TFormQtySoldSinceDate::rbAllClick() {
    if (rbAll->isChecked()) EnableDates(false);
}

void TFormQtySoldSinceDate::EnableDates(bool on) {
    for (QWidget* w : {static_cast<QWidget*>(dtpSince), static_cast<QWidget*>(dtpUntil),
                       static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2)})
        w->setEnabled(on);
}

void TFormQtySoldSinceDate::FormClose(pui::CloseAction&) {
    QtySoldPeriod& period = host_.QtySold();
    // The dates are kept only for OK together with "By Date". The two choices below are stored for
    // Cancel as well: cancelling with "By Date" on leaves both dates 0 and ByDate true.
    if (GetModalResult() == pui::ModalResult::OK && rbByDate->isChecked()) {
        period.StartDate = SinceDate();
        period.EndDate = UntilDate();
    } else {
        period.StartDate = 0;
        period.EndDate = 0;
    }
    period.ByDate = rbByDate->isChecked();
    period.All = rbAll->isChecked();
    written_ = true;
}

TDateTime TFormQtySoldSinceDate::SinceDate() const {
    return day_of_qdate(dtpSince->date());
}
TDateTime TFormQtySoldSinceDate::UntilDate() const {
    return day_of_qdate(dtpUntil->date());
}
void TFormQtySoldSinceDate::SetSinceDate(TDateTime day) {
    dtpSince->setDate(qdate_of_day(day));
}
void TFormQtySoldSinceDate::SetUntilDate(TDateTime day) {
    dtpUntil->setDate(qdate_of_day(day));
}

} // namespace orderdesk
