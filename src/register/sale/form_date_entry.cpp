// The date and time prompt.
#include "register/sale/form_date_entry.h"

#include <QDateEdit>
#include <QLabel>
#include <QTimeEdit>

#include "platform/time/clock.h"
#include "platform/ui/controls.h"
#include "register/core/register_context.h"
#include "register/core/dialog_look.h"

namespace reg {

namespace {

// Builds a modal prompt of two pickers under grey format hints and turns the choice into one
// date-time value. The constructor creates the controls before FormCreate fills them from the
// context's clock, and Execute then runs the dialog and reads the pickers back. The clock is read
// once at construction and again only when the dialog ends without OK.
QLabel* hint(QWidget* parent, const char* name, const char* text, int top) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(8, top, 200, 16);
    // palette() hands back a copy, so the changed colour takes effect only through setPalette
    // below.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::gray);
    label->setPalette(palette);
    return label;
}

} // namespace

TFormDateEntry::TFormDateEntry(RegisterContext& context, QWidget* parent)
    : Form(parent, "FormDateEntry"), context_(context) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    LabelDateHint = hint(this, "LabelDateHint", "MM/DD/YYYY", 8);
    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setObjectName("DateTimePicker1");
    DateTimePicker1->setDisplayFormat("MM/dd/yyyy");
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setGeometry(8, 26, 200, 24);
    LabelTimeHint = hint(this, "LabelTimeHint", "HH:MM:SS", 58);
    DateTimePicker2 = new QTimeEdit(this);
    DateTimePicker2->setObjectName("DateTimePicker2");
    DateTimePicker2->setDisplayFormat("HH:mm:ss");
    DateTimePicker2->setGeometry(8, 76, 200, 24);
    ButtonOK = new platform::ui::Button(this, "ButtonOK", "OK", platform::ui::ModalResult::OK);
    ButtonOK->setDefault(true);
    ButtonOK->setGeometry(216, 76, 75, 24);
    resize(299, 110);
    TakeMainFormLook(context_, *this);
    // Comes last because FormCreate writes into both pickers, which must exist by then.
    FormCreate();
}

void TFormDateEntry::FormCreate() {
    // One reading serves both pickers. Two readings around midnight could pair the old date with a
    // time of the new day.
    const platform::TDateTime now = context_.clock().now();
    const platform::DateParts d = platform::decode_date(now);
    const platform::TimeParts t = platform::decode_time(now);
    DateTimePicker1->setDate(QDate(d.year, d.month, d.day));
    DateTimePicker2->setTime(QTime(t.hour, t.minute, t.second));
}

int TFormDateEntry::Execute(platform::TDateTime& value) {
    const platform::ui::ModalResult result = ShowModal(context_.ui());
    if (result == platform::ui::ModalResult::OK) {
        // The date as "mm/dd/yyyy" and the time as "hh:nn" read back: seconds are dropped.
        const QDate date = DateTimePicker1->date();
        const QTime time = DateTimePicker2->time();
        // Whole days plus a fraction of a day: 03/05/2024 with 14:30:45 gives that day at
        // 14:30:00.
        value = platform::encode_date(date.year(), date.month(), date.day()) +
                platform::encode_time(time.hour(), time.minute(), 0);
    } else {
        // The caller's value is overwritten here too, so only the returned result tells a picked
        // date from this fallback.
        value = platform::date_of(context_.clock().now());
    }
    return static_cast<int>(result);
}

} // namespace reg
