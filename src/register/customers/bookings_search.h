// TFormBookingsSearch ("Appointment Schedule"): the bookings of one day, optionally of one
// associate, from the main form's bookings table. The clerk opens a booking (double click) or
// adds one ("Book Appointment") in the booking entry form, and picks one with OK: the booking's
// associate number then goes to the sale's item look-up as an item code (APPOINTMENTS).
//
// With [Bookings] ENABLE off there is no associate column, combo or filter: every booking of
// the table is listed whatever the picked date. With it on, a booking is listed when its
// associate is the chosen one (or none is chosen) and its date is the picked day (whole days);
// a booking without a date is never listed then.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/time/datetime.h"
#include "platform/ui/form.h"
#include "platform/ui/keys.h"

class QDateEdit;
class QLabel;
class QTimer;

namespace platform::data {
class DataSource;
class Field;
} // namespace platform::data

namespace platform::ui {
class Button;
class ComboBox;
class DBGrid;
class Panel;
class StatusBar;
} // namespace platform::ui

namespace reg {

class RegisterContext;
class T_atget_field;
class TOrvantaTable;

// The item-maintenance language block (I_PLUMAN) with its OK and Cancel captions, and the
// standard block (LANGUAGE) whose Cancel text fills the latter.
inline constexpr std::size_t kPlumanTextBytes = 3643;
inline constexpr std::size_t kPlumanOkText = 3218;
inline constexpr std::size_t kPlumanCancelText = 369;
inline constexpr std::size_t kStandardLanguageBytes = 773;
inline constexpr std::size_t kStandardCancelText = 630;
inline constexpr std::size_t kStandardCancelChars = 17;
inline constexpr const char* kBookingsSearchTouchSection = "BOOK_APPOINTMENT";
inline constexpr const char* kBookingsSearchCaption = "Appointment Schedule";
inline constexpr const char* kBookingsSearchLatches = "TFormBookingsSearch";
inline constexpr const char* kBookingsSearchLogText = "BookingsSearch3 LP";

// The associate number of a list entry: the number formed by its characters up to the first
// blank, at most five of them; 0 for the empty entry or a text that is not a number.
int AssociateNumber(std::string_view entry);
// Stored hours as shown: "0.00", or "0.0" when that ends in "0" (2 -> "2.0").
std::string BookingHoursText(double hours);
// A stored four-digit time (hour then minute) on a 12-hour clock: "hh:mm am" / "hh:mm pm"
// (hour 0 as 12, 13 to 23 less 12). A text shorter than 4 keeps its hour text; shorter than 2
// shows only " am".
std::string BookingTimeText(std::string_view stored);
// A date as "mm/dd/yyyy"; empty for a date not above 0.
std::string BookingDateText(platform::TDateTime date);
// Whole days as "yyyymmdd", the filter's comparison.
std::string BookingDayKey(platform::TDateTime date);

// The dialog declares no signals or slots of its own, so it needs no meta-object of its own.
class TFormBookingsSearch : public platform::ui::Form {
public:
    // Construction and FormCreate over the main form's bookings table.
    TFormBookingsSearch(RegisterContext& context, TOrvantaTable& bookings, QWidget* parent = nullptr);
    ~TFormBookingsSearch() override;

    // Sets up the fields and captions, switches the table to `index_name` and shows the dialog
    // modally: 0 with the chosen booking's associate number in `chosen` after OK, else -1
    // (`chosen` untouched). The table's index is put back.
    int Execute(const std::string& index_name, std::string& chosen);

    // Handlers.
    void FormCreate();
    void FormDestroy();
    void FormKeyDown();
    void DateTimePicker1Change();
    void cmbxAssociateChange();
    void DBGrid1DblClick();
    void btnAddBookingClick();
    void BitBtn1Click();
    void SpeedButton0Click(int tag);
    void TimerBitBtn1ClickTimer();
    // The record filter: true when the table's current booking is listed.
    bool FilterRecord();
    // A cell's text by its field (the grid's text handlers).
    std::string CellText(const platform::data::Field& field) const;

    // The language block's caption texts.
    std::string PlumanText(std::size_t offset) const;

    // Controls (design names).
    platform::ui::Panel* Panel1 = nullptr; // top
    QLabel* Label1 = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    QLabel* lblAssociate = nullptr;
    platform::ui::ComboBox* cmbxAssociate = nullptr;
    platform::ui::DBGrid* DBGrid1 = nullptr;
    platform::ui::Panel* Panel2 = nullptr; // bottom
    platform::ui::Button* BitBtn1 = nullptr;
    platform::ui::Button* BitBtn2 = nullptr;
    platform::ui::Button* btnAddBooking = nullptr;
    platform::ui::Panel* PanelTouchScr = nullptr;
    platform::ui::StatusBar* StatusBar1 = nullptr;
    QTimer* TimerBitBtn1Click = nullptr;
    // The key-only prompt field that receives the main form's device keys.
    T_atget_field* PromptField = nullptr;

    // State.
    platform::TDateTime PickedDate = 0;
    int AssociateFilter = 0;
    bool BookingsEnabled = false;
    bool FilterInstalled = false;

private:
    void set_up_fields();
    void refresh();

    RegisterContext& context_;
    TOrvantaTable& bookings_;
    std::unique_ptr<platform::data::DataSource> source_;
    std::vector<std::uint8_t> texts_;
    bool destroyed_ = false;
};

// The APPOINTMENTS function: the dialog over the bookings table with the main form's look and
// touch keypad, the main form's device keys routed to it; then logs "BookingsSearch3 LP" and
// hands the chosen associate number (empty after Cancel) to the item look-up. The dialog's
// answer (0 after OK, else -1).
int BookingsSearch(RegisterContext& context, TOrvantaTable& bookings, const std::string& index_name,
                   std::string& entry);

} // namespace reg
