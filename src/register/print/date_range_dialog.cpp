// The summary's date range dialog.
#include "register/print/date_range_dialog.h"

#include <QAbstractButton>
#include <QLabel>

#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/edit_mask.h"
#include "platform/ui/keys.h"
#include "platform/ui/touch_keypad_keys.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/core/touch_layout.h"
#include "register/data/dates.h"

namespace reg {

namespace {

platform::ui::Edit* masked_edit(QWidget* parent, const char* name, const char* mask, int left, int top,
                                int width) {
    auto* edit = new platform::ui::Edit(parent, name);
    platform::ui::set_edit_mask(*edit, mask);
    edit->setGeometry(left, top, width, 24);
    return edit;
}

QLabel* label(QWidget* parent, const char* name, const char* text, int left, int top) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(left, top, 60, 18);
    return l;
}

// Accepts "9:05" and " 9:5 ", since blanks around each part are dropped. Rejects "24:00" (24 is
// over 23), "12:" (empty minutes) and "12:30:15" (the part after the first colon is longer than
// two characters).
bool time_converts(const std::string& text) {
    // "hh:nn", each part one or two digits, hours 0-23, minutes 0-59.
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    auto part = [](std::string s, int limit) {
        while (!s.empty() && s.front() == ' ')
            s.erase(s.begin());
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        if (s.empty() || s.size() > 2) return false;
        for (char c : s)
            if (c < '0' || c > '9') return false;
        // At most two digits are left at this point, so stoi can neither fail nor overflow.
        return std::stoi(s) <= limit;
    };
    return part(text.substr(0, colon), 23) && part(text.substr(colon + 1), 59);
}

// Control characters such as Backspace (8) are below 32 and count as not printable, so the key
// filters let them through. The cast makes characters from 128 up count as printable, even where
// char is signed.
bool printable(char key) {
    return static_cast<unsigned char>(key) >= 32;
}

} // namespace

TFormDateRange::TFormDateRange(RegisterContext& context, QWidget* parent)
    : Form(parent, "FormDateRange"), context_(context) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    SetCaption("");
    Panel1 = new platform::ui::Panel(this, "Panel1");
    Panel1->setGeometry(8, 8, 297, 97);
    label(Panel1, "LabelDate", "Date:", 64, 6);
    label(Panel1, "LabelTime", "Time:", 200, 6);
    label(Panel1, "LabelFrom", "From:", 8, 30);
    label(Panel1, "LabelTo", "To:", 8, 62);
    MaskEditDateFrom = masked_edit(Panel1, "MaskEditDateFrom", kDateMask, 64, 28, 120);
    MaskEditTimeFrom = masked_edit(Panel1, "MaskEditTimeFrom", kTimeMask, 200, 28, 80);
    MaskEditDateTo = masked_edit(Panel1, "MaskEditDateTo", kDateMask, 64, 60, 120);
    MaskEditTimeTo = masked_edit(Panel1, "MaskEditTimeTo", kTimeMask, 200, 60, 80);
    MaskEditDateFrom->setMaxLength(10);
    MaskEditDateTo->setMaxLength(10);
    // Unlike Cancel, OK gets no modal result: BitBtn1Click sets it once all four fields have
    // passed, so a wrong entry keeps the dialog open.
    BitBtn1 = new platform::ui::Button(this, "BitBtn1", "OK");
    BitBtn1->setDefault(true);
    BitBtn1->setGeometry(64, 113, 90, 26);
    BitBtn0 = new platform::ui::Button(this, "BitBtn0", "Cancel", platform::ui::ModalResult::Cancel);
    BitBtn0->Cancel = true;
    BitBtn0->setGeometry(164, 113, 90, 26);
    PanelTouchScr = new platform::ui::Panel(this, "PanelTouchScr");
    // Zero height at the bottom edge of the form. AskSummaryDateRange makes room for the panel
    // only when a keypad is built.
    PanelTouchScr->setGeometry(0, 147, 313, 0);
    PanelTouchScr->hide();
    resize(313, 147);
    // This order is also the path of the Return, Down and Up keys, which move through
    // focusNextChild and focusPreviousChild.
    setTabOrder(MaskEditDateFrom, MaskEditTimeFrom);
    setTabOrder(MaskEditTimeFrom, MaskEditDateTo);
    setTabOrder(MaskEditDateTo, MaskEditTimeTo);
    setTabOrder(MaskEditTimeTo, BitBtn1);
    setTabOrder(BitBtn1, BitBtn0);

    QObject::connect(BitBtn1, &QAbstractButton::clicked, this, [this] { BitBtn1Click(); });
    // The four edits share one key handler, while the character filters below differ for dates and
    // times.
    for (platform::ui::Edit* edit : {MaskEditDateFrom, MaskEditTimeFrom, MaskEditDateTo, MaskEditTimeTo})
        edit->OnKeyDown = [this](int& key, platform::ui::ShiftState shift) {
            MaskEditDateFromKeyDown(key, shift);
        };
    for (platform::ui::Edit* edit : {MaskEditDateFrom, MaskEditDateTo})
        edit->OnKeyPress = [this](char& key) { MaskEditDateFromKeyPress(key); };
    for (platform::ui::Edit* edit : {MaskEditTimeFrom, MaskEditTimeTo})
        edit->OnKeyPress = [this](char& key) { MaskEditTimeFromKeyPress(key); };

    // Today in "mm/dd/yyyy", the whole day.
    const platform::DateParts d = platform::decode_date(context_.clock().now());
    // "mm/dd/yyyy" needs 10 characters and the closing null, and snprintf never writes past the 16
    // given.
    char today[16];
    std::snprintf(today, sizeof today, "%02d/%02d/%04d", d.month, d.day, d.year);
    MaskEditDateFrom->SetText(today);
    MaskEditDateTo->SetText(today);
    MaskEditTimeFrom->SetText("00:00");
    MaskEditTimeTo->SetText("23:59");
}

// Checks the fields in reading order and stops at the first that does not convert, putting the
// focus there. No message is shown; the moved focus is the only sign.
void TFormDateRange::BitBtn1Click() {
    const struct {
        platform::ui::Edit* edit;
        bool date;
    } order[] = {
        {MaskEditDateFrom, true}, {MaskEditTimeFrom, false}, {MaskEditDateTo, true}, {MaskEditTimeTo, false}};
    for (const auto& step : order) {
        const std::string text = platform::ui::masked_text(*step.edit);
        // parse_date returning 0 is taken as text that is not a date.
        const bool ok = step.date ? parse_date(context_.data(), text) != 0 : time_converts(text);
        if (!ok) {
            step.edit->setFocus(Qt::OtherFocusReason);
            SetActiveControl(step.edit);
            return;
        }
    }
    SetModalResult(platform::ui::ModalResult::OK);
}

// Return and Down go to the next control, Up to the previous one. From the last edit, Return moves
// on to OK. Combinations with Shift, Ctrl or Alt keep their usual meaning.
void TFormDateRange::MaskEditDateFromKeyDown(int& key, unsigned shift) {
    namespace vk = platform::ui::vk;
    if (shift != platform::ui::shift::None) return;
    if (key == vk::Return || key == vk::Down) {
        focusNextChild();
        // Zero marks the key as handled, so it has no further effect in the edit.
        key = 0;
    } else if (key == vk::Up) {
        focusPreviousChild();
        key = 0;
    }
}

void TFormDateRange::MaskEditDateFromKeyPress(char& key) {
    // Return has already moved the focus in the key-down handler, so its character is dropped
    // here. It needs its own test because, being a control character, it would pass the check
    // below.
    if (key == '\r')
        key = 0;
    else if (printable(key) && !(key >= '0' && key <= '9') && key != '/')
        key = 0;
}

// The same filter as for dates, with the colon allowed in place of the slash.
void TFormDateRange::MaskEditTimeFromKeyPress(char& key) {
    if (key == '\r')
        key = 0;
    else if (printable(key) && !(key >= '0' && key <= '9') && key != ':')
        key = 0;
}

void TFormDateRange::SpeedButton0Click(int tag) {
    // The latch state is looked up in the register context under the form's name, so it is not
    // held by this form. The key acts on the edit that is active at that moment.
    platform::ui::dialog_keypad_key(PanelTouchScr, tag, context_.DialogKeypadLatches.of("TFormDateRange"),
                                    platform::ui::active_edit_step(*this));
}

// Reads the same masked texts that BitBtn1Click checks, so call it after the dialog has closed
// with OK; before that a field may hold text that does not convert.
SummaryDateRange TFormDateRange::Range() const {
    SummaryDateRange range;
    range.fromDay = summary_day_number(context_, platform::ui::masked_text(*MaskEditDateFrom));
    range.fromTime = summary_time_of_day(platform::ui::masked_text(*MaskEditTimeFrom));
    range.toDay = summary_day_number(context_, platform::ui::masked_text(*MaskEditDateTo));
    range.toTime = summary_time_of_day(platform::ui::masked_text(*MaskEditTimeTo));
    return range;
}

std::optional<SummaryDateRange> AskSummaryDateRange(RegisterContext& context, const QColor& colour) {
    TFormDateRange form(context);
    form.SetColor(colour);
    if (context.form().HasTouchPanel()) {
        TouchKeyHandlers handlers;
        handlers.click = [&form](QAbstractButton&, int tag) { form.SpeedButton0Click(tag); };
        // The result must be above 0 for the keypad to be shown; otherwise the form keeps its
        // small size.
        if (BuildTouchKeypad(context, *form.PanelTouchScr, kDateRangeTouchSection, handlers) > 0) {
            const int panel_height = form.PanelTouchScr->height();
            // The old form height becomes the top of the panel, so it must be read before the
            // resize. With a panel 200 high the form grows from 147 to 347 and the panel starts at
            // 147.
            const int top = form.height();
            form.resize(form.width(), top + panel_height);
            form.PanelTouchScr->setGeometry(0, top, form.width(), panel_height);
            form.PanelTouchScr->SetCaption("");
            form.PanelTouchScr->show();
        } else {
            form.PanelTouchScr->hide();
        }
    }
    form.MaskEditDateFrom->setFocus(Qt::OtherFocusReason);
    // Any result other than OK gives no range, so the caller can tell a cancelled dialog from a
    // chosen range.
    if (form.ShowModal(context.ui()) != platform::ui::ModalResult::OK) return std::nullopt;
    return form.Range();
}

} // namespace reg
