// The booking entry form.
#include "register/sale/booking_entry.h"

#include <QAbstractButton>
#include <QDateEdit>
#include <QLabel>
#include <QTimeEdit>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <exception>

#include "platform/core/error.h"
#include "platform/data/field.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/ui/controls.h"
#include "platform/ui/touch_keypad_keys.h"
#include "register/core/main_form_services.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/core/touch_layout.h"
#include "register/customers/customer_check.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/core/dialog_look.h"
#include "register/tables/table_classes.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

// Shows one booking in a modal dialog, checks it and writes it to the dataset the caller passes
// in. Fill stores a pointer to that dataset together with the edit flag, and the two later decide
// whether OK edits the current row or appends a new one, so Fill has to run before OK or Cancel
// Appointment can touch any data. On OK the numbers are read first, a new booking is then compared
// with the associate's other rows of that day, and the row is written last. The customer search
// runs through one function object shared by the whole process, which starts empty.
BookingCustomerLookup& lookup_hook() {
    static BookingCustomerLookup hook;
    return hook;
}

constexpr const char* kFormCaption = "Book Appointment";

// Tab positions of the controls.
enum TabPosition {
    // The values are indexes into tab_controls_, so the list filled in the constructor must keep
    // this order; OnAmtKeyPress finds the next control by adding one.
    kTabAssociate = 0,
    kTabDate = 1,
    kTabTime = 2,
    kTabHours = 3,
    kTabDesc = 4,
    kTabAmount = 5,
    kTabCustCode = 6,
    kTabCustName = 7,
    kTabOK = 8,
};

// The label belongs to its Qt parent, which deletes it; the form keeps a plain pointer.
QLabel* caption_label(QWidget* parent, const char* name, const char* text, int left, int top) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(left, top, 110, 22);
    return label;
}

platform::ui::Edit* edit_box(QWidget* parent, const char* name, int left, int top, int width) {
    auto* edit = new platform::ui::Edit(parent, name);
    edit->setGeometry(left, top, width, 24);
    return edit;
}

// Drops the time of day, so two values of the same day give equal texts. CheckTimeConflict
// compares days this way because saved dates carry a time.
std::string mmddyyyy(platform::TDateTime value) {
    const platform::DateParts d = platform::decode_date(value);
    return platform::format_c("%02d/%02d/%04d", d.month, d.day, d.year);
}

QDate qdate_of(platform::TDateTime value) {
    const platform::DateParts d = platform::decode_date(value);
    return QDate(d.year, d.month, d.day);
}

// "hhmm" text as hours: the first two characters and the rest as minutes, rounded to cents.
double start_hours(const std::string& time) {
    // The substr length is capped at the text's size, so a text of one or two characters is all
    // hours. "0915" gives 9 + 15/60 = 9.25 and "0920" gives 9.33; an empty text gives 0, and
    // letters make BookingNumber raise.
    const double hour = BookingNumber(time.substr(0, std::min<std::size_t>(2, time.size())));
    const double minute = time.size() > 2 ? BookingNumber(time.substr(2)) : 0.0;
    return round_cents(hour + minute / 60.0);
}

} // namespace

// Replaces the hook for every booking form in the process, including one already open, since the
// search button reads it at each click. An empty function switches the search off.
void SetBookingCustomerLookup(BookingCustomerLookup lookup) {
    lookup_hook() = std::move(lookup);
}

const BookingCustomerLookup& GetBookingCustomerLookup() {
    return lookup_hook();
}

std::optional<BookingCustomer> LookUpCustomerWithCheck(RegisterContext& context, std::string_view key,
                                                       const std::string& start) {
    RecordHandle& file = context.Handles.customer;
    // Without an open customer file the answer is the same as for a dialog that was given up: no
    // customer.
    if (!file.open()) return std::nullopt;
    if (customer_check(context, file.handle, file.buffer, start, std::string(key), false) != 0)
        return std::nullopt;
    // The customer is read from the shared table's current row, so this must follow directly on a
    // customer_check that returned 0, before anything moves that row.
    TTableCustomer& customers = main_form_tables(context).Customers;
    return BookingCustomer{customers.FieldByName("code").AsString(), customers.LastCommaFirstName()};
}

double BookingNumber(const std::string& text) {
    const std::string trimmed = platform::trim(text);
    if (trimmed.empty()) {
        // Only a text with no characters at all counts as 0; one made of blanks falls through to
        // the error below.
        if (text.empty()) return 0.0;
    } else {
        const char* begin = trimmed.c_str();
        char* end = nullptr;
        errno = 0;
        const double value = std::strtod(begin, &end);
        // strtod also accepts hexadecimal, "nan" and "inf", so a text with any of these letters is
        // refused: "0x10" would otherwise be read as 16.
        const bool hex_or_word = trimmed.find_first_of("xXnNiI") != std::string::npos;
        // The whole text must be consumed, so "12a" fails at the "a", and errno catches a value
        // out of range such as "1e400". errno is cleared before the call because strtod does not
        // reset it on success.
        if (end != begin && *end == '\0' && errno == 0 && !hex_or_word && std::isfinite(value)) return value;
    }
    throw platform::Error("'" + text + "' is not a valid floating point value");
}

TFormBookingEntry::TFormBookingEntry(RegisterContext& context, QWidget* parent)
    : Form(parent, "FormBookingEntry"), context_(context) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    SetCaption(kFormCaption);
    lblAssociate = caption_label(this, "lblAssociate", "Associate:", 8, 8);
    cmbAssociate = new platform::ui::ComboBox(this, "cmbAssociate");
    cmbAssociate->setGeometry(124, 8, 320, 24);
    lblDate = caption_label(this, "lblDate", "Date:", 8, 40);
    dtpDate = new QDateEdit(this);
    dtpDate->setObjectName("dtpDate");
    dtpDate->setDisplayFormat("MM/dd/yyyy");
    dtpDate->setCalendarPopup(true);
    dtpDate->setGeometry(124, 40, 140, 24);
    lblTime = caption_label(this, "lblTime", "Time:", 8, 72);
    dtpTime = new QTimeEdit(this);
    dtpTime->setObjectName("dtpTime");
    dtpTime->setDisplayFormat("HH:mm");
    dtpTime->setGeometry(124, 72, 140, 24);
    dtpTime->setTime(QTime(9, 0));
    edtTime = edit_box(this, "edtTime", 124, 72, 140);
    edtTime->hide();
    lblHours = caption_label(this, "lblHours", "Hours:", 8, 104);
    edtHours = edit_box(this, "edtHours", 124, 104, 100);
    lblDesc = caption_label(this, "lblDesc", "Description:", 8, 136);
    edtDesc = edit_box(this, "edtDesc", 124, 136, 320);
    lblAmount = caption_label(this, "lblAmount", "Amount:", 8, 168);
    edtAmount = edit_box(this, "edtAmount", 124, 168, 100);
    lblCustCode = caption_label(this, "lblCustCode", "Customer Code:", 8, 200);
    edtCustCode = edit_box(this, "edtCustCode", 124, 200, 160);
    btnSearchCustCode = new platform::ui::Button(this, "btnSearchCustCode", "Search by Code");
    btnSearchCustCode->setGeometry(292, 200, 152, 24);
    lblCustName = caption_label(this, "lblCustName", "Customer Name:", 8, 232);
    edtCustName = edit_box(this, "edtCustName", 124, 232, 320);
    bitbtnOK = new platform::ui::Button(this, "bitbtnOK", "OK");
    bitbtnOK->setGeometry(8, 272, 100, 30);
    bitbtnAbort = new platform::ui::Button(this, "bitbtnAbort", "Abort");
    bitbtnAbort->Cancel = true;
    bitbtnAbort->setGeometry(116, 272, 100, 30);
    btnCancelAppointment = new platform::ui::Button(this, "btnCancelAppointment", "Cancel Appointment");
    btnCancelAppointment->setGeometry(224, 272, 180, 30);
    btnCancelAppointment->hide();
    PanelTouchScr = new platform::ui::Panel(this, "PanelTouchScr");
    PanelTouchScr->setGeometry(0, 310, 452, 0);
    PanelTouchScr->hide();
    resize(452, 310);

    // The first nine entries match TabPosition. The remaining ones are reached by Tab but are not
    // steps of the Enter key.
    tab_controls_ = {cmbAssociate,
                     dtpDate,
                     dtpTime,
                     edtHours,
                     edtDesc,
                     edtAmount,
                     edtCustCode,
                     edtCustName,
                     bitbtnOK,
                     bitbtnAbort,
                     btnCancelAppointment,
                     edtTime,
                     PanelTouchScr,
                     btnSearchCustCode};
    // Qt links tab order in pairs, so each control is chained to the one after it; the bound i + 1
    // stops before the last entry.
    for (std::size_t i = 0; i + 1 < tab_controls_.size(); ++i)
        setTabOrder(tab_controls_[i], tab_controls_[i + 1]);
    edtTime->setFocusPolicy(Qt::ClickFocus); // skipped by Tab

    // Whatever "OK" and "Cancel Appointment" do, the form closes after them; an error of
    // theirs is shown as the application shows any handler's error.
    auto then_close = [this](void (TFormBookingEntry::*handler)()) {
        // The inner lambda copies the form pointer and the handler, because it stays connected
        // after then_close itself has gone out of scope.
        return [this, handler] {
            try {
                (this->*handler)();
            } catch (const platform::FatalExitRequested&) {
                // Passed on before the general handler, so that a request to end the program is
                // not shown as an ordinary error and dropped.
                throw;
            } catch (const std::exception& e) {
                context_.LogDiagnostic(std::string("booking except ") + e.what());
                platform::ui::report_error(e);
            }
            // Reached after a normal return, an early return and a reported error alike, so the OK
            // result does not tell the caller that a row was written.
            SetModalResult(platform::ui::ModalResult::OK);
        };
    };
    QObject::connect(bitbtnOK, &QAbstractButton::clicked, this,
                     then_close(&TFormBookingEntry::bitbtnOKClick));
    QObject::connect(bitbtnAbort, &QAbstractButton::clicked, this,
                     [this] { SetModalResult(platform::ui::ModalResult::Cancel); });
    QObject::connect(btnCancelAppointment, &QAbstractButton::clicked, this,
                     then_close(&TFormBookingEntry::btnCancelAppointmentClick));
    QObject::connect(btnSearchCustCode, &QAbstractButton::clicked, this,
                     [this] { btnSearchCustCodeClick(); });
    KeyPreview = true;
    OnKeyDown = [this](int& key, platform::ui::ShiftState) {
        // The form sees the key before the focused control does, and setting it to 0 keeps a
        // handled Enter from going further.
        if (OnAmtKeyPress(ActiveControl(), key)) key = 0;
    };
    // Runs last because it fills the associate list and places the keypad relative to the OK
    // button, which must both exist by now.
    FormCreate();
}

TFormBookingEntry::~TFormBookingEntry() = default;

void TFormBookingEntry::FormCreate() {
    fill_associates();
    TakeMainFormLook(context_, *this);
    const ScreenRect main = context_.form().FormRect();
    move(main.left + 10, main.top + 10);

    TouchKeyHandlers handlers;
    handlers.click = [this](QAbstractButton&, int tag) { SpeedButton0Click(tag); };
    if (BuildTouchKeypad(context_, *PanelTouchScr, kBookingTouchSection, handlers) > 0) {
        // The panel goes 8 pixels below the OK button over the full form width and keeps the
        // height it has after the build; the form is then made tall enough to end where the panel
        // ends.
        PanelTouchScr->setGeometry(0, bitbtnOK->y() + bitbtnOK->height() + 8, width(),
                                   PanelTouchScr->height());
        PanelTouchScr->SetCaption("");
        PanelTouchScr->show();
        resize(width(), PanelTouchScr->y() + PanelTouchScr->height());
    } else {
        PanelTouchScr->hide(); // the builder shows its parent even without keys
    }
}

void TFormBookingEntry::fill_associates() {
    cmbAssociate->Clear();
    // The blank entry at index 0 stands for no associate, and select_associate falls back to it.
    cmbAssociate->AddItem("");
    TTableUser users(context_.settings());
    users.Open();
    users.SetIndexName("user");
    // Each entry starts with the user number because the number is later read back out of the text
    // by AssociateNumber. User 7 named Ann becomes "7 - Ann", with the name padded or cut to 30
    // characters. A change of this format must be matched there.
    for (users.First(); !users.Eof(); users.Next())
        cmbAssociate->AddItem(platform::format_c("%i - %-30.30s",
                                                 static_cast<int>(users.FieldByName("user").AsInteger()),
                                                 users.FieldByName("name").AsString().c_str()));
    users.Close();
}

void TFormBookingEntry::select_associate(int associate) {
    // A number that is not in the list, for instance of a user since removed, leaves the blank
    // entry selected.
    int chosen = 0;
    for (int i = 0; i < cmbAssociate->ItemCount(); ++i)
        if (AssociateNumber(cmbAssociate->Items(i)) == associate) {
            chosen = i;
            break;
        }
    cmbAssociate->SetItemIndex(chosen);
}

void TFormBookingEntry::Fill(int edit_flag, TOrvantaTable& bookings, int associate,
                             platform::TDateTime date) {
    edit_flag_ = edit_flag;
    // Only the address is kept, so the dataset must outlive the use of the form, and for an
    // existing booking it must stay on the same row until the form is closed.
    bookings_ = &bookings;
    // Enter on the date picker therefore jumps straight to OK, past the time, hours and the other
    // boxes.
    enter_to_ok_from_ = kTabDate;
    if (edit_flag == 1) {
        btnCancelAppointment->show();
        select_associate(static_cast<int>(bookings.FieldByName("associate").AsInteger()));
        dtpDate->setDate(qdate_of(bookings.FieldByName("date").AsDateTime()));
        // An existing booking shows its stored time as plain text in a box at the same place, so
        // the picker is hidden and disabled.
        dtpTime->hide();
        dtpTime->setEnabled(false);
        edtTime->show();
        edtTime->SetText(bookings.FieldByName("time").AsString());
        edtHours->SetText(BookingHoursText(bookings.FieldByName("hours").AsFloat()));
        edtDesc->SetText(bookings.FieldByName("desc").AsString());
        edtAmount->SetText(platform::format_c("%.2f", bookings.FieldByName("amount").AsFloat()));
        edtCustCode->SetText(bookings.FieldByName("custcode").AsString());
        edtCustName->SetText(bookings.FieldByName("custname").AsString());
    } else {
        dtpTime->show();
        dtpTime->setEnabled(true);
        edtTime->hide();
        btnCancelAppointment->hide();
        // The zero date (30 December 1899) stands for today.
        dtpDate->setDate(qdate_of(date == 0.0 ? context_.clock().now() : date));
        select_associate(associate);
        edtHours->clear();
        edtDesc->clear();
        edtAmount->clear();
        edtCustCode->clear();
        edtCustName->clear();
    }
}

platform::ui::ModalResult TFormBookingEntry::Execute(int edit_flag, TOrvantaTable& bookings, int associate,
                                                     platform::TDateTime date) {
    Fill(edit_flag, bookings, associate, date);
    return ShowModal(context_.ui());
}

// A date-time is a day number plus a fraction of a day, so the two parts are simply added; seconds
// are set to 0.
platform::TDateTime TFormBookingEntry::ChosenDateTime() const {
    const QDate d = dtpDate->date();
    const QTime t = dtpTime->time();
    return platform::encode_date(d.year(), d.month(), d.day()) +
           platform::encode_time(t.hour(), t.minute(), 0);
}

bool TFormBookingEntry::CheckTimeConflict() {
    const QTime picked = dtpTime->time();
    // The picked time goes through the same rounding to two decimals and the same narrowing to
    // float as the stored times below, so equal clock times compare as equal: 9:20 is 9.33 on both
    // sides.
    const float new_start = static_cast<float>(round_cents(picked.hour() + picked.minute() / 60.0));
    // An empty "Hours:" counts as 0, which puts the end on the start.
    const float new_end = static_cast<float>(round_cents(BookingNumber(edtHours->Text()) + new_start));
    const int associate = AssociateNumber(cmbAssociate->currentText().toStdString());
    const platform::TDateTime day = platform::date_of(ChosenDateTime());
    const std::string day_text = mmddyyyy(day);

    // The check opens a table object of its own, so the search does not move the row of the
    // dataset that is to be written.
    TTableBookings table(context_.settings());
    table.Open();
    bool conflict = false;
    try {
        table.SetIndexName("associate");
        // The fields set after SetRangeStart form the lower key and those set after SetRangeEnd
        // the upper one, so the calls must stay in this order. "0000" to "9999" spans every "hhmm"
        // text of the day.
        table.SetRangeStart();
        table.FieldByName("associate").SetAsInteger(associate);
        table.FieldByName("date").SetAsDate(day);
        table.FieldByName("time").SetAsString("0000");
        table.SetRangeEnd();
        table.FieldByName("associate").SetAsInteger(associate);
        table.FieldByName("date").SetAsDate(day);
        table.FieldByName("time").SetAsString("9999");
        table.ApplyRange();
        for (table.First(); !table.Eof() && !conflict; table.Next()) {
            // Associate and day are tested again on each row, so the result does not rest on the
            // range alone.
            if (table.FieldByName("associate").AsInteger() != associate) continue;
            if (mmddyyyy(table.FieldByName("date").AsDateTime()) != day_text) continue;
            const float start = static_cast<float>(start_hours(table.FieldByName("time").AsString()));
            const float end = static_cast<float>(round_cents(table.FieldByName("hours").AsFloat() + start));
            // The three parts cover a new start inside the old booking, a new end inside it, and a
            // new booking that encloses it. An old one at "0930" for 1.5 hours runs from 9.5 to
            // 11.0; a new one at 10:00 for 1 hour starts at 10.0, so the first part reports a
            // conflict and the loop ends.
            conflict = (start <= new_start && new_start < end) || (start <= new_end && new_end <= end) ||
                       (new_start < start && new_end > end);
        }
    } catch (...) {
        // The table is closed on this path too, for example when a stored time cannot be read as a
        // number; the error then goes on to the caller.
        table.Close();
        throw;
    }
    table.Close();
    return !conflict;
}

bool TFormBookingEntry::read_numbers(double& hours, double& amount) {
    const std::pair<platform::ui::Edit*, const char*> fields[] = {{edtHours, "Hours:"},
                                                                  {edtAmount, "Amount:"}};
    // Kept in the same order as the fields above, since one index serves both arrays.
    double* values[] = {&hours, &amount};
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string text = fields[i].first->Text();
        try {
            *values[i] = BookingNumber(text);
        } catch (const platform::Error& e) {
            context_.LogDiagnostic(std::string("booking save except ") + e.what());
            context_.ui().error(kFormCaption,
                                std::string(fields[i].second) + " '" + text + "' is not a number");
            // Stops at the first bad field, so two bad texts give one message, about the hours.
            return false;
        }
    }
    return true;
}

void TFormBookingEntry::write_row(double hours, double amount) {
    TOrvantaTable& t = *bookings_;
    // Flag 1 changes the row the dataset stands on; any other value appends a new one.
    if (edit_flag_ == 1)
        t.Edit();
    else
        t.Append();
    try {
        const QTime picked = dtpTime->time();
        t.FieldByName("associate").SetAsInteger(AssociateNumber(cmbAssociate->currentText().toStdString()));
        t.FieldByName("date").SetAsDateTime(ChosenDateTime());
        // A new booking stores the picker's time as four digits, so 9:05 becomes "0905", the form
        // start_hours takes apart. An existing one keeps the text of its time box.
        t.FieldByName("time").SetAsString(
            edit_flag_ == 1 ? edtTime->Text()
                            : platform::format_c("%02d%02d", picked.hour(), picked.minute()));
        t.FieldByName("hours").SetAsFloat(hours);
        t.FieldByName("desc").SetAsString(edtDesc->Text());
        t.FieldByName("amount").SetAsFloat(amount);
        t.FieldByName("custcode").SetAsString(edtCustCode->Text());
        t.FieldByName("custname").SetAsString(edtCustName->Text());
        RegisterSettings& settings = context_.settings();
        // Store, terminal, cashier and clerk are taken from the register as it is now, so saving
        // an existing booking replaces the values it had.
        t.FieldByName("store").SetAsInteger(settings.number(
            settings.store_block(), shared::storetag_field(shared::StoreTagField::store_num)));
        t.FieldByName("terminal")
            .SetAsInteger(settings.number(settings.terminal_block(),
                                          shared::termtag_field(shared::TermTagField::terminal_num)));
        t.FieldByName("cashier").SetAsInteger(context_.Cashier);
        t.FieldByName("clerk").SetAsInteger(context_.Clerk);
        // Ends the edit or append begun above. It stays inside the try block so that a failure
        // here also cancels the row.
        t.CheckBrowseMode();
    } catch (...) {
        // A row that could not be written is not left half made in edit or append state.
        if (t.State() == platform::data::DataSetState::Edit ||
            t.State() == platform::data::DataSetState::Insert)
            t.Cancel();
        throw;
    }
}

void TFormBookingEntry::bitbtnOKClick() {
    double hours = 0.0;
    double amount = 0.0;
    // The numbers are read before the conflict check, so a bad "Hours:" text gets the message
    // naming the field and does not raise inside CheckTimeConflict.
    if (!bookings_ || !read_numbers(hours, amount)) return;
    if (edit_flag_ == 0 && !CheckTimeConflict()) {
        context_.ui().show_message(kBookingTimeConflictText);
        return;
    }
    write_row(hours, amount);
}

void TFormBookingEntry::btnCancelAppointmentClick() {
    // Deletes the dataset's current row, so it needs an existing booking and a dataset that still
    // has rows.
    if (bookings_ && edit_flag_ == 1 && !bookings_->IsEmpty()) bookings_->Delete();
}

void TFormBookingEntry::btnSearchCustCodeClick() {
    const BookingCustomerLookup& lookup = lookup_hook();
    if (!lookup) return;
    const std::optional<BookingCustomer> chosen = lookup(context_, "CODE", edtCustCode->Text());
    // Without a chosen customer both boxes keep what the clerk had typed.
    if (!chosen) return;
    edtCustCode->SetText(chosen->code);
    // The name is cut to 30 characters; a shorter one is taken whole.
    edtCustName->SetText(chosen->displayName.substr(0, 30));
}

bool TFormBookingEntry::OnAmtKeyPress(QWidget* control, int key) {
    if (key != platform::ui::vk::Return) return false;
    int position = -1;
    // The focus may be on a child inside a control, such as the editor within a date picker, so
    // the search climbs from the focused widget through its parents up to the form.
    for (QWidget* w = control; w && position < 0; w = w->parentWidget()) {
        for (int i = kTabAssociate; i <= kTabCustName; ++i)
            if (tab_controls_[static_cast<std::size_t>(i)] == w) position = i;
        if (w == this) break;
    }
    if (position < 0) return false;
    QWidget* next =
        position == enter_to_ok_from_ ? bitbtnOK : tab_controls_[static_cast<std::size_t>(position + 1)];
    // The highest input position is 7, so position + 1 is at most the OK button. A hidden target
    // leaves the focus where it is, yet the key still counts as handled.
    if (!next->isHidden()) SetActiveControl(next);
    return true;
}

void TFormBookingEntry::SpeedButton0Click(int tag) {
    // The latches come from the register context under this form's name, not from the form, which
    // is gone after each booking.
    platform::ui::dialog_keypad_key(PanelTouchScr, tag, context_.DialogKeypadLatches.of("TFormBookingEntry"),
                                    platform::ui::active_edit_step(*this));
}

platform::ui::ModalResult book_appointment(RegisterContext& context, int edit_flag, TOrvantaTable& bookings,
                                           int associate, platform::TDateTime date) {
    // The form lives on the stack for the length of the modal call, so the dataset reference it
    // stores is not used after this function returns.
    TFormBookingEntry form(context);
    return form.Execute(edit_flag, bookings, associate, date);
}

} // namespace reg
