// TFormBookingEntry ("Book Appointment"): one booking of the store's bookings table, new or
// existing. An associate (a user of user.dbf), a date, a start time, hours, a description, an
// amount and the customer. A new booking is checked against the associate's other bookings of
// that day and refused on an overlap ("Appointment Time Conflict"); an existing one is saved
// as it is, or deleted ("Cancel Appointment"). The bookings search form opens it.
//
// "Hours:" and "Amount:" are read as numbers before the row leaves browse state: a text that
// is not a number shows an error naming the field, nothing is written and the form closes.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/time/datetime.h"
#include "platform/ui/form.h"
#include "platform/ui/keys.h"
#include "register/customers/bookings_search.h"

class QDateEdit;
class QLabel;
class QTimeEdit;

namespace platform::ui {
class Button;
class ComboBox;
class Edit;
class Panel;
} // namespace platform::ui

namespace reg {

class RegisterContext;
class TOrvantaTable;

// The touch layout section of the form's keypad.
inline constexpr const char* kBookingTouchSection = "BOOK_APPOINTMENT";
inline constexpr const char* kBookingTimeConflictText = "Appointment Time Conflict";

// A customer chosen by the look-up of "Search by Code".
struct BookingCustomer {
    std::string code;
    std::string displayName; // last name, ", " and first name (or the one that is set)
};

// The customer look-up of "Search by Code": the search key ("CODE") and the start text; the
// chosen customer, or nothing. register/app sets it (LookUpCustomerWithCheck is the
// register's look-up dialog); while it is unset nothing is found.
using BookingCustomerLookup = std::function<std::optional<BookingCustomer>(
    RegisterContext&, std::string_view key, const std::string& start)>;
void SetBookingCustomerLookup(BookingCustomerLookup lookup);
const BookingCustomerLookup& GetBookingCustomerLookup();

// The register's customer look-up dialog (customer_check) on the customer record file: the
// customer the clerk accepted (the register's customer table stands on it), or nothing.
std::optional<BookingCustomer> LookUpCustomerWithCheck(RegisterContext& context, std::string_view key,
                                                       const std::string& start);

// AssociateNumber and BookingHoursText, shared with the bookings search, are declared in
// register/customers/bookings_search.h.
// A field's text read as a number: 0 when empty, else the number (blanks around it allowed);
// anything else raises platform::Error ("'abc' is not a valid floating point value").
double BookingNumber(const std::string& text);

// The dialog declares no signals or slots of its own, so it needs no meta-object of its own.
class TFormBookingEntry : public platform::ui::Form {
public:
    // FormCreate: the associate list from user.dbf, the main form's look, the keypad.
    explicit TFormBookingEntry(RegisterContext& context, QWidget* parent = nullptr);
    ~TFormBookingEntry() override;

    // Fills the form (edit flag 1: from the bookings dataset's current row; 0: a new booking
    // of `associate` on `date`, today for the zero date) and shows it modally; the modal result.
    platform::ui::ModalResult Execute(int edit_flag, TOrvantaTable& bookings, int associate,
                                      platform::TDateTime date);
    // The filling step of Execute alone (the tests show the form themselves).
    void Fill(int edit_flag, TOrvantaTable& bookings, int associate, platform::TDateTime date);

    // Handlers.
    void bitbtnOKClick();
    void btnCancelAppointmentClick();
    void btnSearchCustCodeClick();
    // Enter on an input control: from the date picker to "OK", else to the next control in
    // tab order when it is visible. Answers whether the key was Enter (then swallowed).
    bool OnAmtKeyPress(QWidget* control, int key);
    void SpeedButton0Click(int tag);

    // True when the new booking overlaps none of the associate's bookings of the chosen day.
    // Raises platform::Error when "Hours:" is not a number.
    bool CheckTimeConflict();

    int EditFlag() const { return edit_flag_; }
    // The chosen date (the date picker's day at the time picker's hour and minute).
    platform::TDateTime ChosenDateTime() const;
    // The controls in tab order (0 the associate list ... 13 "Search by Code").
    const std::vector<QWidget*>& TabControls() const { return tab_controls_; }

    QLabel* lblAssociate = nullptr;
    platform::ui::ComboBox* cmbAssociate = nullptr;
    QLabel* lblDate = nullptr;
    QDateEdit* dtpDate = nullptr;
    QLabel* lblTime = nullptr;
    QTimeEdit* dtpTime = nullptr;
    platform::ui::Edit* edtTime = nullptr; // the stored time of an existing booking
    QLabel* lblHours = nullptr;
    platform::ui::Edit* edtHours = nullptr;
    QLabel* lblDesc = nullptr;
    platform::ui::Edit* edtDesc = nullptr;
    QLabel* lblAmount = nullptr;
    platform::ui::Edit* edtAmount = nullptr;
    QLabel* lblCustCode = nullptr;
    platform::ui::Edit* edtCustCode = nullptr;
    platform::ui::Button* btnSearchCustCode = nullptr;
    QLabel* lblCustName = nullptr;
    platform::ui::Edit* edtCustName = nullptr;
    platform::ui::Button* bitbtnOK = nullptr;
    platform::ui::Button* bitbtnAbort = nullptr;
    platform::ui::Button* btnCancelAppointment = nullptr;
    platform::ui::Panel* PanelTouchScr = nullptr;

private:
    void FormCreate();
    void fill_associates();
    void select_associate(int associate);
    // Reads "Hours:" and "Amount:" (an error box naming the field on a bad text): false when
    // one is not a number.
    bool read_numbers(double& hours, double& amount);
    void write_row(double hours, double amount);

    RegisterContext& context_;
    TOrvantaTable* bookings_ = nullptr;
    int edit_flag_ = 0;
    int enter_to_ok_from_ = 1;
    std::vector<QWidget*> tab_controls_;
};

// Creates the form, runs Execute and frees it: the modal result.
platform::ui::ModalResult book_appointment(RegisterContext& context, int edit_flag, TOrvantaTable& bookings,
                                           int associate, platform::TDateTime date);

} // namespace reg
