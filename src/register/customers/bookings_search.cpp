// The bookings search dialog.
#include "register/customers/bookings_search.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QFontMetrics>
#include <QLabel>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <utility>

#include "platform/core/error.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/text/cp1252.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/touch_keypad_keys.h"
#include "register/core/dialog_look.h"
#include "register/core/language_block.h"
#include "register/core/layout_widgets.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/core/touch_layout.h"
#include "register/customers/customer_host.h"
#include "register/data/settings_files.h"
#include "register/signin/jinput.h"
#include "register/tables/table_classes.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace ui = platform::ui;

namespace {

// Shows the caller's bookings table in a modal dialog, narrowed to one day and optionally one
// associate, and hands back the associate number of the row that is current when OK is pressed.
// BookingsSearch builds and lays out the form, connects it to the main form's key handling and
// runs Execute. Changes to the date or associate control set PickedDate or AssociateFilter and
// call refresh(), and the record filter reads those two values. The table outlives the dialog, so
// what is hung on it must come off again: Execute puts back the index and detaches the grid,
// FormDestroy removes the filter.
constexpr int kFormWidth = 627;
constexpr int kFormHeight = 430;
constexpr int kButtonPanelHeight = 41;
constexpr int kStatusBarHeight = 19;
constexpr int kTimerMs = 700;

// A shown field: its label, width in characters (0: the field's own).
struct ShownField {
    const char* name;
    const char* label;
    int width;
};
// The order of the rows is the order of the grid's columns. Names the table does not have are
// skipped in set_up_fields, and CellText picks its formats by the same field names.
constexpr ShownField kShownFields[] = {
    {"associate", "Associate#", 0}, {"date", "Date", 0},    {"time", "Time", 8},
    {"hours", "Hours", 0},          {"desc", "Description", 0}, {"amount", "Amount", 0},
    {"custcode", "Customer Code", 15}, {"custname", "Customer Name", 30},
};

std::string block_text(const std::vector<std::uint8_t>& block, std::size_t offset) {
    // An offset past the block reads as empty, and strnlen stops at the block's end even if a text
    // has no terminating zero.
    if (offset >= block.size()) return {};
    const auto* start = reinterpret_cast<const char*>(block.data() + offset);
    return std::string(start, strnlen(start, block.size() - offset));
}

platform::TDateTime today(RegisterContext& context) {
    return platform::date_of(context.clock().now());
}

QDate qdate_of(platform::TDateTime value) {
    const platform::DateParts d = platform::decode_date(value);
    return QDate(d.year, d.month, d.day);
}

bool field_null_or_empty_date(const platform::data::Field& field) {
    // Null is tested first, so that the value is read only when there is one.
    return field.IsNull() || field.AsDateTime() <= 0.0;
}

} // namespace

int AssociateNumber(std::string_view entry) {
    // Takes the text before the first blank, at most five characters; without a blank, find
    // returns npos and the limit of five applies. "12 - Front desk" gives 12 and "12a" gives 0.
    // Zero doubles as "no associate" in FilterRecord, so an empty or unreadable entry shows all
    // associates. Five digits cannot overflow the int.
    const std::string_view head = entry.substr(0, std::min<std::size_t>(5, entry.find(' ')));
    if (head.empty()) return 0;
    int value = 0;
    for (char c : head) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::string BookingHoursText(double hours) {
    std::string text = platform::format_c("%.2f", hours);
    // Drops one trailing zero at most, so one decimal remains: 1.25 stays "1.25", 1.50 becomes
    // "1.5" and 2.00 becomes "2.0".
    if (!text.empty() && text.back() == '0') text = platform::format_c("%.1f", hours);
    return text;
}

std::string BookingTimeText(std::string_view stored) {
    std::string shown;
    bool pm = false;
    if (stored.size() >= 2) {
        std::string hour(stored.substr(0, 2));
        // The stored text is hours and minutes on a 24-hour clock. "1430" becomes "02:30 pm",
        // "0015" becomes "12:15 am", and "1200" keeps its hour and becomes "12:00 pm". With fewer
        // than four characters the minutes are left out, so "09" becomes "09 am".
        const int value = std::atoi(hour.c_str());
        pm = value > 11;
        if (value == 0)
            hour = "12";
        else if (value >= 13 && value <= 23)
            hour = platform::format_c("%02i", value - 12);
        shown = hour;
        if (stored.size() >= 4) shown = platform::format_c("%s:%s", hour.c_str(), std::string(stored.substr(2, 2)).c_str());
    }
    return shown + (pm ? " pm" : " am");
}

std::string BookingDateText(platform::TDateTime date) {
    // Zero and negative values stand for no date and give an empty cell.
    if (date <= 0.0) return {};
    const platform::DateParts d = platform::decode_date(date);
    return platform::format_c("%02d/%02d/%04d", d.month, d.day, d.year);
}

std::string BookingDayKey(platform::TDateTime date) {
    // The key holds year, month and day only, so two values on the same day compare equal whatever
    // their time of day.
    const platform::DateParts d = platform::decode_date(date);
    return platform::format_c("%04d%02d%02d", d.year, d.month, d.day);
}

// Builds the widgets, prepares table filter and texts, and connects the signals before FormCreate
// fills the controls. The bookings table is held by reference and must outlive the form. A failure
// to open it is logged rather than passed on, so the form can exist without its filter; Execute
// tries to open the table again.
TFormBookingsSearch::TFormBookingsSearch(RegisterContext& context, TOrvantaTable& bookings, QWidget* parent)
    : ui::Form(parent, "FormBookingsSearch"), context_(context), bookings_(bookings),
      source_(std::make_unique<platform::data::DataSource>(&bookings)) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    SetCaption("Bookings");
    KeyPreview = true;
    Panel1 = new ui::Panel(this, "Panel1");
    Label1 = new QLabel("Date", Panel1);
    Label1->setObjectName("Label1");
    DateTimePicker1 = new QDateEdit(Panel1);
    DateTimePicker1->setObjectName("DateTimePicker1");
    DateTimePicker1->setDisplayFormat("MM/dd/yyyy");
    DateTimePicker1->setCalendarPopup(true);
    lblAssociate = new QLabel("Associate", Panel1);
    lblAssociate->setObjectName("lblAssociate");
    cmbxAssociate = new ui::ComboBox(Panel1, "cmbxAssociate");
    DBGrid1 = new ui::DBGrid(this, "DBGrid1");
    DBGrid1->SetReadOnly(true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->OnGetText = [this](const platform::data::Field& field) { return CellText(field); };
    Panel2 = new ui::Panel(this, "Panel2");
    // OK has no modal result of its own and sets it in BitBtn1Click, while Cancel carries its
    // result in the button.
    BitBtn1 = new ui::Button(Panel2, "BitBtn1", "OK");
    BitBtn1->setDefault(true);
    BitBtn2 = new ui::Button(Panel2, "BitBtn2", "Cancel", ui::ModalResult::Cancel);
    BitBtn2->Cancel = true;
    btnAddBooking = new ui::Button(Panel2, "btnAddBooking", "Book Appointment");
    QFont bold = btnAddBooking->font();
    bold.setBold(true);
    btnAddBooking->setFont(bold);
    PanelTouchScr = new ui::Panel(Panel2, "PanelTouchScr");
    PanelTouchScr->hide();
    StatusBar1 = new ui::StatusBar(this, "StatusBar1");
    TimerBitBtn1Click = new QTimer(this);
    TimerBitBtn1Click->setObjectName("TimerBitBtn1Click");
    TimerBitBtn1Click->setInterval(kTimerMs);
    QObject::connect(TimerBitBtn1Click, &QTimer::timeout, this, [this] { TimerBitBtn1ClickTimer(); });
    resize(kFormWidth, kFormHeight);

    // The grid shows the main form's bookings table; with bookings enabled the dialog's record
    // filter applies to it.
    BookingsEnabled = context.Options.BookingsEnabled;
    if (BookingsEnabled) {
        try {
            bookings_.EnsureActive();
        } catch (const platform::FatalExitRequested&) {
            throw;
        } catch (const std::exception& e) {
            context.LogDiagnostic(std::string("BookingsSearch except: ") + e.what());
        }
    }
    // FilterRecord reads the associate field for a chosen associate, so the filter is installed
    // only on an open table that has this field. The handler captures this form and must be off
    // the table before the form is gone; FilterInstalled tells FormDestroy and refresh() that it
    // is there.
    if (BookingsEnabled && bookings_.Active() && bookings_.FindField("associate")) {
        bookings_.OnFilterRecord = [this](platform::data::DataSet&, bool& accept) { accept = FilterRecord(); };
        FilterInstalled = true;
    }

    // The texts: I_PLUMAN, its Cancel caption from the standard block.
    const std::string language = form_language_code(context.settings());
    texts_ = context.settings().load_language_block(kPlumanTextBytes, "I_PLUMAN", language);
    const std::vector<std::uint8_t> standard =
        context.settings().load_language_block(kStandardLanguageBytes, "LANGUAGE", language);
    // Cut to one character less than the field, which leaves room for the terminating zero.
    std::string cancel = block_text(standard, kStandardCancelText).substr(0, kStandardCancelChars - 1);
    if (cancel.empty()) cancel = "Cancel";
    const auto at = static_cast<std::ptrdiff_t>(kPlumanCancelText);
    // The whole field is cleared before the copy, otherwise a shorter caption would keep the tail
    // of the old one. Both steps rely on the loaded block reaching to the end of this field.
    std::fill(texts_.begin() + at, texts_.begin() + at + static_cast<std::ptrdiff_t>(kStandardCancelChars), 0);
    std::memcpy(texts_.data() + kPlumanCancelText, cancel.data(), cancel.size());

    // The key-only prompt field.
    PromptField = new T_atget_field(context.prompts(), Panel1, PromptBuffer{}, "", "");
    if (PromptField->Edit()) PromptField->Edit()->OnKeyDown = [this](int&, ui::ShiftState) { FormKeyDown(); };
    if (PromptField->Panel()) PromptField->Panel()->hide();

    OnKeyDown = [this](int&, ui::ShiftState) { FormKeyDown(); };
    OnDestroy = [this] { FormDestroy(); };
    QObject::connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this] { DateTimePicker1Change(); });
    QObject::connect(cmbxAssociate, &QComboBox::currentTextChanged, this, [this] { cmbxAssociateChange(); });
    QObject::connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { DBGrid1DblClick(); });
    QObject::connect(btnAddBooking, &QAbstractButton::clicked, this, [this] { btnAddBookingClick(); });
    QObject::connect(BitBtn1, &QAbstractButton::clicked, this, [this] { BitBtn1Click(); });
    FormCreate();
}

TFormBookingsSearch::~TFormBookingsSearch() {
    // The destroy event runs here, while the form's members still exist; the base form must
    // not run it again after them.
    OnDestroy = nullptr;
    FormDestroy();
}

std::string TFormBookingsSearch::PlumanText(std::size_t offset) const {
    return block_text(texts_, offset);
}

void TFormBookingsSearch::FormCreate() {
    // The change signals are already connected at this point. Without the blockers, filling the
    // list and setting the date could run the change handlers and refresh the table before the
    // form is set up. Both are released when the method returns.
    const QSignalBlocker quiet_combo(cmbxAssociate);
    const QSignalBlocker quiet_date(DateTimePicker1);
    if (BookingsEnabled) {
        lblAssociate->setText("Associate#:");
        cmbxAssociate->Clear();
        // The empty first entry stands for all associates, since AssociateNumber turns it into 0.
        cmbxAssociate->AddItem("");
        TTableUser users(context_.settings());
        try {
            users.Open();
            users.SetIndexName("user");
            for (users.First(); !users.Eof(); users.Next())
                cmbxAssociate->AddItem(platform::cp1252_to_utf8(
                    platform::format_c("%i - %-30.30s", static_cast<int>(users.FieldByName("user").AsInteger()),
                                       users.FieldByName("name").AsString().c_str())));
        } catch (const platform::FatalExitRequested&) {
            throw;
        } catch (const std::exception& e) {
            context_.LogDiagnostic(std::string("BookingsSearch except: ") + e.what());
        }
        // Outside the try block, so the table is closed after a logged failure too; the list then
        // keeps the entries read so far.
        users.Close();
    } else {
        lblAssociate->hide();
        cmbxAssociate->hide();
    }
    // Set directly, because the blocked date signal does not bring the value here through
    // DateTimePicker1Change.
    PickedDate = today(context_);
    DateTimePicker1->setDate(qdate_of(PickedDate));
    AssociateFilter = 0;
    // Asks isHidden and not isVisible: the form is not on screen yet, so no child counts as
    // visible at this point.
    if (!cmbxAssociate->isHidden()) cmbxAssociate->setFocus(); // a failure to focus is ignored
}

void TFormBookingsSearch::FormDestroy() {
    // Reached through the destroy event or the destructor; the flag makes the second call do
    // nothing, so the field is deleted once and the table is released once.
    if (destroyed_) return;
    destroyed_ = true;
    texts_.clear();
    delete PromptField;
    PromptField = nullptr;
    if (FilterInstalled) {
        try {
            // The filter is switched off before its handler is taken away, so the table is not
            // left filtering without one. After this the caller sees all its rows again.
            bookings_.SetFiltered(false);
        } catch (const platform::FatalExitRequested&) {
            throw;
        } catch (const std::exception& e) {
            context_.LogDiagnostic(std::string("BookingsSearch except: ") + e.what());
        }
        bookings_.OnFilterRecord = nullptr;
        FilterInstalled = false;
    }
}

void TFormBookingsSearch::FormKeyDown() {
    context_.prompts().host().RestartClerkTimeout();
}

bool TFormBookingsSearch::FilterRecord() {
    const bool associate_ok =
        AssociateFilter == 0 || bookings_.FieldByName("associate").AsInteger() == AssociateFilter;
    if (!associate_ok) return false;
    const platform::data::Field& date = bookings_.FieldByName("date");
    // A booking without a date belongs to no day and is not shown.
    if (date.IsNull()) return false;
    return BookingDayKey(date.AsDateTime()) == BookingDayKey(PickedDate);
}

std::string TFormBookingsSearch::CellText(const platform::data::Field& field) const {
    // Compared in upper case, so the formats apply however the table spells its field names.
    // Fields not named here are shown as their plain text.
    const std::string name = platform::upper_cp1252(field.FieldName());
    if (name == "DATE") return field_null_or_empty_date(field) ? std::string() : BookingDateText(field.AsDateTime());
    if (name == "TIME") return BookingTimeText(field.AsString());
    if (name == "HOURS") return BookingHoursText(field.AsFloat());
    if (name == "AMOUNT") return platform::format_c("%.2f", field.AsFloat());
    return field.AsString();
}

void TFormBookingsSearch::refresh() {
    // The filter is turned on only if this form installed its handler. The table is refreshed
    // before the grid, so that the grid rebuilds its rows from the filtered records.
    if (FilterInstalled) bookings_.SetFiltered(true);
    if (bookings_.Active()) bookings_.Refresh();
    DBGrid1->RefreshRows();
}

void TFormBookingsSearch::DateTimePicker1Change() {
    const QDate d = DateTimePicker1->date();
    // Stored before the refresh, since FilterRecord compares against this value while the table is
    // read again.
    PickedDate = platform::encode_date(d.year(), d.month(), d.day());
    refresh();
}

void TFormBookingsSearch::cmbxAssociateChange() {
    refresh();
    // The first refresh still runs with the previous associate; the one after this assignment
    // applies the new choice.
    AssociateFilter = AssociateNumber(cmbxAssociate->currentText().toStdString());
    refresh();
}

void TFormBookingsSearch::DBGrid1DblClick() {
    // Passes 1 where btnAddBookingClick passes 0. Both hand over the shared table with the current
    // filter values and refresh afterwards, because the entry may have changed the rows.
    customer_host(context_).OpenBookingEntry(1, bookings_, AssociateFilter, PickedDate);
    refresh();
}

void TFormBookingsSearch::btnAddBookingClick() {
    customer_host(context_).OpenBookingEntry(0, bookings_, AssociateFilter, PickedDate);
    refresh();
}

void TFormBookingsSearch::BitBtn1Click() {
    // Only ends the dialog. The chosen row is read by Execute once ShowModal returns.
    SetModalResult(ui::ModalResult::OK);
}

void TFormBookingsSearch::TimerBitBtn1ClickTimer() {
    TimerBitBtn1Click->stop();
}

void TFormBookingsSearch::SpeedButton0Click(int tag) {
    ui::dialog_keypad_key(PanelTouchScr, tag, context_.DialogKeypadLatches.of(kBookingsSearchLatches), [this]() -> QWidget* {
        QWidget* focused = QApplication::focusWidget();
        // A keypad key goes to the focused widget if it lies inside this dialog. With the focus
        // elsewhere, on the form itself or nowhere, the grid receives it.
        return focused && isAncestorOf(focused) ? focused : DBGrid1;
    });
}

void TFormBookingsSearch::set_up_fields() {
    // All fields are hidden first, so that those missing from the list stay out of view. The
    // visibility, labels and widths are set on the caller's table, and Execute does not put them
    // back.
    for (int i = 0; i < bookings_.FieldCount(); ++i)
        bookings_.Fields(i).SetVisible(false);
    std::vector<ui::DBGrid::Column> columns;
    for (const ShownField& shown : kShownFields) {
        platform::data::Field* field = bookings_.FindField(shown.name);
        if (!field) continue;
        if (std::string_view(shown.name) == "associate" && !BookingsEnabled) continue;
        field->SetVisible(true);
        field->SetDisplayLabel(shown.label);
        if (shown.width > 0) field->SetDisplayWidth(shown.width);
        columns.push_back({field->FieldName(), shown.label, shown.width, true});
    }
    if (BookingsEnabled) DBGrid1->SetColumns(columns);
}

int TFormBookingsSearch::Execute(const std::string& index_name, std::string& chosen) {
    // Opens the table before anything on it is changed; an exception here passes to the caller
    // with the index and the grid untouched.
    bookings_.EnsureActive();
    set_up_fields();
    if (FilterInstalled) bookings_.SetFiltered(true);
    bookings_.Refresh();
    // The caller's index name is kept before the switch and restored on both ways out, after OK or
    // Cancel and after an exception.
    const std::string kept_index = bookings_.IndexName();
    bookings_.SetIndexName(index_name);
    DBGrid1->SetDataSource(source_.get());

    Label1->setText("Date:");
    const QFontMetrics metrics(Label1->font());
    // The caption is now longer than the one set at construction, so the label is measured again
    // and the date control moved up to it, replacing the position BookingsSearch gave it. A label
    // at x 4 with a text 30 wide becomes 35 wide, and the control starts at 4 + 35 + 4 = 43.
    Label1->resize(metrics.horizontalAdvance(Label1->text()) + 5, Label1->height());
    DateTimePicker1->move(Label1->x() + Label1->width() + 4, DateTimePicker1->y());
    SetCaption(kBookingsSearchCaption);
    const std::string ok = PlumanText(kPlumanOkText);
    const std::string cancel = PlumanText(kPlumanCancelText);
    // An empty language text falls back to a built-in caption, so neither button is left blank.
    BitBtn1->setText(QString::fromStdString(platform::cp1252_to_utf8(ok.empty() ? "OK" : ok)));
    BitBtn2->setText(QString::fromStdString(platform::cp1252_to_utf8(cancel.empty() ? "Cancel" : cancel)));

    int answer = -1;
    try {
        if (ShowModal(context_.ui()) == ui::ModalResult::OK) {
            // Read while the table still has the dialog's index and filter, so that it is the row
            // current in the grid. On any other result chosen is left as it was and the answer
            // stays -1.
            chosen = std::to_string(bookings_.FieldByName("associate").AsInteger());
            answer = 0;
        }
    } catch (...) {
        DBGrid1->SetDataSource(nullptr);
        bookings_.SetIndexName(kept_index);
        throw;
    }
    DBGrid1->SetDataSource(nullptr);
    bookings_.SetIndexName(kept_index);
    return answer;
}

int BookingsSearch(RegisterContext& context, TOrvantaTable& bookings, const std::string& index_name,
                   std::string& entry) {
    MainFormServices& main = context.form();
    std::string chosen;
    int answer = -1;
    {
        // The inner block ends the form's life before the work at the end of this function, so
        // load_product runs with the filter already off the bookings table.
        TFormBookingsSearch form(context, bookings, context.prompts().host().MainForm());
        form.SetColor(QColorFromValue(main.FormColor()));
        form.setFont(WidgetFont(main.FormFont(), form.font()));
        const QFontMetrics metrics(form.font());
        const int label_height = metrics.height() + 4;
        // Both labels get the width of 20 underscores in the form's font, so the layout follows
        // the font taken from the main form.
        const int label_width = 20 * metrics.horizontalAdvance(QLatin1Char('_'));
        form.Label1->setGeometry(4, 4, label_width, label_height);
        form.lblAssociate->setGeometry(form.Label1->x() + label_width + 160, 4, label_width, label_height);
        form.DateTimePicker1->setGeometry(form.Label1->x() + label_width + 4, 4, 140, label_height);
        form.cmbxAssociate->setGeometry(form.lblAssociate->x() + form.lblAssociate->width() + 4, 4, 300,
                                        label_height);
        form.Panel1->setGeometry(0, 0, form.width(), label_height + 8);
        const ScreenRect rect = main.FormRect();
        // Set 10 in from the main form's left edge and 20 narrower than it, keeping the dialog's
        // own top and height. For a width of 20 or less nothing would remain, and the size is left
        // alone.
        if (rect.width > 20) form.setGeometry(rect.left + 10, form.y(), rect.width - 20, form.height());

        // The main form is given a pointer to a field this dialog owns. It is cleared after
        // Execute both on return and on an exception, while the form still exists.
        main.SetDialogKeyHandler(form.PromptField);
        if (main.HasTouchPanel()) {
            TouchKeyHandlers handlers;
            handlers.click = [&form](QAbstractButton&, int tag) { form.SpeedButton0Click(tag); };
            ui::Panel& touch = *form.PanelTouchScr;
            if (BuildTouchKeypad(context, touch, kBookingsSearchTouchSection, handlers) > 0) {
                const int grow = touch.height();
                // The dialog grows by the height of the keypad, so the grid does not lose space to
                // it. The keypad sits under the row of buttons, inside the same panel.
                form.resize(form.width(), form.height() + grow);
                form.Panel2->resize(form.Panel2->width(), form.Panel2->height() + grow);
                touch.setGeometry(0, kButtonPanelHeight, form.Panel2->width(), grow);
                touch.SetCaption("");
                touch.show();
            } else {
                touch.hide(); // the builder shows its parent even without keys
            }
        }
        const int touch = form.PanelTouchScr->isHidden() ? 0 : form.PanelTouchScr->height();
        // Worked from the bottom up: at a height of 430 without keypad, the button panel starts at
        // 430 - 19 - 41 = 370 and the status bar at 370 + 41 + 1 = 412. A keypad of 200 makes the
        // form 630 high and gives 370 again. The grid takes the space between the two panels, but
        // at least 40.
        const int bottom = form.height() - kStatusBarHeight - kButtonPanelHeight - touch;
        form.DBGrid1->setGeometry(0, form.Panel1->height(), form.width(), std::max(40, bottom - form.Panel1->height()));
        form.Panel2->setGeometry(0, bottom, form.width(), kButtonPanelHeight + touch);
        form.BitBtn1->setGeometry(8, 8, 100, 25);
        form.BitBtn2->setGeometry(116, 8, 100, 25);
        form.btnAddBooking->setGeometry(224, 8, 180, 25);
        form.StatusBar1->setGeometry(0, form.Panel2->y() + form.Panel2->height() + 1, form.width(), kStatusBarHeight);

        try {
            answer = form.Execute(index_name, chosen);
        } catch (...) {
            main.ClearDialogKeyHandler(form.PromptField);
            throw;
        }
        main.ClearDialogKeyHandler(form.PromptField);
    }
    atget_process_messages(context.prompts());
    context.LogDiagnostic(kBookingsSearchLogText);
    // After a cancelled search chosen is still empty, so the caller's entry is emptied and
    // load_product is called with an empty text. The answer, 0 or -1, tells the two cases apart.
    entry = chosen;
    customer_host(context).load_product(chosen);
    return answer;
}

} // namespace reg
