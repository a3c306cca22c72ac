// Rentals: renting out, returns, lateness and fines (see rentals.h for the tables).
#include "register/customers/rentals.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <vector>

#include "platform/core/error.h"
#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/ui/ui_service.h"
#include "register/core/form_predicates.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/customers/customer_host.h"
#include "register/data/data_context.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"
#include "register/tables/orvanta_queries.h"
#include "register/tables/table_classes.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

using platform::TDateTime;
using platform::data::DataSetState;
using platform::data::Field;
using shared::StoreTagField;

// A date value counts days, so this factor turns its fraction into minutes and back.
constexpr int kMinutesPerDay = 1440;
constexpr int kDueStepMinutes = 30;
constexpr std::int64_t kDueStepMs = kDueStepMinutes * 60 * 1000;
// Lateness and periods are counted up to whole units; a difference this small is the
// rounding of the date arithmetic, not a unit begun.
constexpr double kUnitTolerance = 1e-7;

std::string store_text(const RegisterContext& context, StoreTagField field) {
    return context.settings().text(context.settings().store_block(), shared::storetag_field(field));
}

// A missing field, a null and a blank text all come back as empty, so callers can compare without
// testing for each.
std::string field_text(platform::data::Table& table, std::string_view name) {
    const Field* field = table.FindField(name);
    return field && !field->IsNull() ? platform::trim(field->AsString()) : std::string();
}

// For columns a table may lack: the value is dropped silently. Fields written through FieldByName
// are the ones the rental record relies on.
void set_text_if_present(platform::data::Table& table, std::string_view name, std::string_view value) {
    if (Field* field = table.FindField(name)) field->SetAsString(value);
}

// A number of the item record; none when the field is absent or null.
std::optional<double> item_number(platform::data::Table& items, std::string_view name) {
    const Field* field = items.FindField(name);
    if (!field || field->IsNull()) return std::nullopt;
    return field->AsFloat();
}

// A blank time becomes none, because rental_due fills in a different default in each of its cases.
std::optional<std::string> item_due_time(platform::data::Table& items) {
    const std::string text = field_text(items, "duetime");
    if (text.empty()) return std::nullopt;
    return text;
}

// "LASTNAME, FIRSTNAME" of the customer record file while it holds the sale's customer.
std::string customer_name(RegisterContext& context, std::string_view customer_code) {
    RecordHandle& file = context.Handles.customer;
    if (customer_code.empty() || !file.open() || file.buffer.empty()) return {};
    // The name is only an extra on the rental record, so a failure to read it is logged and the
    // renting goes on without it.
    try {
        RecordView view = context.layer().view(file.handle, file.buffer);
        return platform::trim(view.text("LASTNAME")) + ", " + platform::trim(view.text("FIRSTNAME"));
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("Rental customer name: ") + e.what());
        return {};
    }
}

// Whole units begun: 1.0001 -> 2, 1.0 -> 1, 0 -> 0.
double units_begun(double value) {
    // Without the tolerance a difference of 2.00000005 days would count as 3; with it the result
    // is 2.
    return std::ceil(value - kUnitTolerance);
}

// The date part of a date field plus the time of an "hhnn" field; an unreadable time counts
// as the start of the date.
TDateTime date_and_time(platform::data::Table& table, std::string_view date_field,
                        std::string_view time_field) {
    const Field& date = table.FieldByName(date_field);
    // A null date counts as day 0, which leaves just the time of day.
    const TDateTime day = date.IsNull() ? 0.0 : date_part(date.AsDateTime());
    return day + rental_time_of_day(field_text(table, time_field)).value_or(0.0);
}

} // namespace

// The whole part of a TDateTime is the day and the fraction the time, so adding whole days keeps
// the time of day.
TDateTime add_days(TDateTime date, int days) {
    return date + days;
}
TDateTime subtract_days(TDateTime date, int days) {
    return date - days;
}
TDateTime date_part(TDateTime value) {
    return std::trunc(value);
}

// "1330" gives 13.5 / 24 = 0.5625. Anything but exactly four digits, such as "930", gives none, as
// does a time that try_encode_time refuses.
std::optional<TDateTime> rental_time_of_day(std::string_view hhnn) {
    const std::string text = platform::trim(hhnn);
    if (text.size() != 4) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    const int hour = (text[0] - '0') * 10 + (text[1] - '0');
    const int minute = (text[2] - '0') * 10 + (text[3] - '0');
    TDateTime time = 0.0;
    if (!platform::try_encode_time(hour, minute, 0, 0, time)) return std::nullopt;
    return time;
}

// The counterpart of rental_time_of_day; seconds are dropped, so 13:30:59 becomes "1330".
std::string rental_time_text(TDateTime value) {
    const platform::TimeParts parts = platform::decode_time(value);
    char text[8];
    std::snprintf(text, sizeof text, "%02d%02d", parts.hour % 100, parts.minute % 100);
    return text;
}

// Four cases: an unknown item is due at the start of tomorrow; an item without rental days is due
// today, at its own time or 2359; whole days end at the item's time or 0000; a broken period runs
// from the next half hour.
RentalDue rental_due(TDateTime now, bool found, std::optional<double> rental_days, double quantity,
                     const std::optional<std::string>& item_due_time) {
    const TDateTime today = date_part(now);
    if (!found) return {add_days(today, 1), "0000"};
    if (!rental_days) return {today, item_due_time.value_or("2359")};
    // The quantity stretches the period: 1.5 days times 2 is 3 days, which has no broken part
    // left.
    const double r = *rental_days * quantity;
    int n = static_cast<int>(std::trunc(r));
    // The rest of the period in whole half hours (0 to 1440 minutes).
    const int m = kDueStepMinutes * static_cast<int>(std::round((r - n) * kMinutesPerDay / kDueStepMinutes));
    if (m == 0) return {add_days(today, n), item_due_time.value_or("0000")};
    // From the next half hour of now.
    const platform::TimeParts parts = platform::decode_time(now);
    const std::int64_t ms = ((parts.hour * 60LL + parts.minute) * 60 + parts.second) * 1000 + parts.ms;
    // Rounds up by integer division: 10:10 gives 630 minutes (10:30), and exactly 10:30 stays
    // 10:30. Seconds and milliseconds count, so a moment past 10:30 already goes to 11:00.
    const int start = static_cast<int>((ms + kDueStepMs - 1) / kDueStepMs) * kDueStepMinutes;
    int due = start + m;
    // Renting at 18:10 for half a day: 1110 + 720 = 1830 minutes, which carries one day and leaves
    // 390, so it is due tomorrow at "0630".
    n += due / kMinutesPerDay;
    due %= kMinutesPerDay;
    // Reached only with a negative period, since C++ division and remainder round towards zero. At
    // 10:10 with -0.5 day, 630 - 720 = -90 becomes 1350 (22:30) of the day before.
    if (due < 0) {
        due += kMinutesPerDay;
        --n;
    }
    char text[8];
    std::snprintf(text, sizeof text, "%02d%02d", due / 60, due % 60);
    return {add_days(today, n), text};
}

// The sign of the quantity chooses the work: above zero rents out, below zero takes a return in,
// and zero does nothing.
void RentalUpdate(RegisterContext& context, std::string_view item_code, std::string_view customer_code,
                  double quantity) {
    if (!RentalsInUse(context) || item_code.empty() || quantity == 0.0) return;
    const bool offline = StoreNumber(context, StoreTagField::support_network_offline) != 0;
    TTableRentals rentals(context.settings());
    TTableRentHist history(context.settings());
    // The same flag picks the tables' directory here and the directory mode below, so both must
    // follow it together.
    if (offline) {
        const std::string own = table_directory(context.settings(), TableDirectory::Alternate);
        rentals.SetDatabaseName(own);
        history.SetDatabaseName(own);
    }
    // The rental tables' directory mode, for this update only.
    RegisterDataContext& data = context.data();
    // A destructor does the restoring because errors of ReturnRental leave this function as
    // exceptions. The current modes are captured before the next line changes them.
    struct ModeRestore {
        RegisterDataContext& data;
        bool alternate, windows;
        ~ModeRestore() { data.set_data_dir_mode(alternate, windows); }
    } restore{data, data.alternate_dirs(), data.windows_dirs()};
    data.set_data_dir_mode(offline, false);
    rentals.EnsureActive();
    // The history table is optional and is opened only when its file exists.
    if (platform::fs::file_exists(history.FullPathToTable())) history.EnsureActive();
    if (quantity > 0.0) {
        try {
            RentOut(context, rentals, item_code, customer_code, quantity);
        } catch (const platform::FatalExitRequested&) {
            throw;
        } catch (const std::exception& e) {
            context.LogDiagnostic(std::string("Rental Except: ") + e.what());
            // Drops the half-filled record of the failed Append, so that it is not still pending
            // when the table is closed.
            if (rentals.Active() && rentals.State() != DataSetState::Browse) rentals.Cancel();
        }
    } else {
        // The size of a negative quantity is not passed on: one call takes in one rental.
        ReturnRental(context, rentals, item_code, customer_code);
    }
    rentals.Close();
    history.Close();
}

// Writes one rental record per call; the quantity only lengthens the period through rental_due.
void RentOut(RegisterContext& context, TTableRentals& rentals, std::string_view item_code,
             std::string_view customer_code, double quantity) {
    if (item_code.empty()) return;
    // Read once, so that the rental date and the due date come from the same moment even around
    // midnight.
    const TDateTime now = context.clock().now();
    const shared::TransactionBuffer* sale = context.Transaction.get();

    bool found = false;
    std::optional<double> days;
    std::optional<std::string> due_time;
    {
        TTablePlu items(context.settings());
        found = items.FindCode(item_code);
        if (found) {
            days = item_number(items, "RENTALDAYS");
            due_time = item_due_time(items);
        }
    }
    const RentalDue due = rental_due(now, found, days, quantity, due_time);

    rentals.EnsureActive();
    rentals.Append();
    rentals.FieldByName("code").SetAsString(item_code);
    rentals.FieldByName("custcode").SetAsString(customer_code);
    set_text_if_present(rentals, "custname", customer_name(context, customer_code));
    if (Field* rented = rentals.FindField("jdate")) rented->SetAsDateTime(date_part(now));
    // Without a running sale the rental is still recorded, with an empty transaction number and
    // clerk 0.
    rentals.FieldByName("posnum").SetAsString(sale ? sale->header().text("posnum") : std::string());
    if (Field* clerk = rentals.FindField("clerk_"))
        clerk->SetAsInteger(sale ? sale->header().integer("clerk") : 0);
    rentals.FieldByName("fine").SetAsFloat(0.0);
    // "O" marks the rental as out; ReturnRental looks for exactly this value and changes it to
    // "I".
    rentals.FieldByName("status").SetAsString("O");
    rentals.FieldByName("duedate").SetAsDateTime(due.date);
    rentals.FieldByName("duetime").SetAsString(due.time);
    rentals.Post();
}

// Takes in the first matching rental that is still out. The fine is stored on that rental and, for
// a known customer, also put on the sale.
void ReturnRental(RegisterContext& context, TTableRentals& rentals, std::string_view item_code,
                  std::string_view customer_code) {
    if (item_code.empty()) return;
    const std::string code(item_code);
    const std::string customer(customer_code);
    rentals.EnsureActive();
    rentals.SetIndexName("code");
    // Positions at the first entry for the item and customer. The loop reads on while the code is
    // the same, so it depends on the "code" index keeping an item's rentals together.
    rentals.FindNearest({code, customer});
    // With a customer only that customer's rentals of the item count; without one, every
    // rental of the item in index order.
    bool found = false;
    while (!rentals.Eof() && field_text(rentals, "code") == code) {
        if ((customer.empty() || field_text(rentals, "custcode") == customer) &&
            field_text(rentals, "status") == "O") {
            found = true;
            break;
        }
        rentals.Next();
    }
    if (!found) {
        context.ui().show_message("ERROR ... Item Is Not OUT On Rental");
        return;
    }

    const TDateTime now = context.clock().now();
    double fine = 0.0;
    rentals.Edit();
    try {
        // Another register may have taken the return in since the rental was found: then the
        // return (and its fine) is that register's.
        if (field_text(rentals, "status") != "O") {
            rentals.Cancel();
            context.ui().show_message("ERROR ... Item Is Not OUT On Rental");
            return;
        }
        rentals.FieldByName("retdate").SetAsDateTime(date_part(now));
        set_text_if_present(rentals, "rettime", rental_time_text(now));
        rentals.FieldByName("status").SetAsString("I");
        // RentalLateness reads the return date and time from the record, so they must be set
        // before this call. Without a rettime column the return counts from the start of its day.
        const double lateness = RentalLateness(rentals);
        if (lateness != 0.0) fine = RentalFine(context, lateness, code);
        if (fine != 0.0) {
            rentals.FieldByName("fine").SetAsFloat(fine);
            // A fine taken in without a customer is stored but not marked.
            if (!customer.empty()) set_text_if_present(rentals, "paid", "P");
        }
        rentals.Post();
    } catch (...) {
        // Cancels only while the record is still being edited, since the failure may have come
        // after the edit had ended. The error then goes on to the caller.
        if (rentals.State() == DataSetState::Edit) rentals.Cancel();
        throw;
    }
    context.ui().show_message("Item Returned");

    // The fine reaches the sale only with a customer, a positive amount and a fines product code
    // that exists in the item file; otherwise it stays on the rental record alone.
    if (customer.empty() || fine <= 0.0) return;
    const std::string fines_code = platform::trim(store_text(context, StoreTagField::fines_product_code));
    if (fines_code.empty()) return;
    TTablePlu items(context.settings());
    if (!items.FindCode(fines_code)) return;
    CustomerHost& host = customer_host(context);
    // The fine is rung up as one unit of the fines product with the fine as its price, and the
    // line is added only when input_detail answers 1.
    if (host.input_detail(fines_code, field_text(items, "dept"), fine, 1.0) == 1) host.add_detail();
}

// In days with a fraction: due at 10:00 and returned the next day at 16:00 gives 1.25. An early or
// punctual return gives 0.
double RentalLateness(TTableRentals& rentals) {
    const TDateTime due = date_and_time(rentals, "duedate", "duetime");
    const TDateTime returned = date_and_time(rentals, "retdate", "rettime");
    return returned < due ? 0.0 : returned - due;
}

double RentalFine(RegisterContext& context, double lateness, std::string_view item_code) {
    // A started day counts in full, so 1.25 days late is charged as 2.
    const double days = units_begun(lateness);
    TTablePlu items(context.settings());
    if (!items.FindCode(item_code)) return 0.0;
    const double amount = item_number(items, "FINEAMOUNT").value_or(0.0);
    switch (static_cast<int>(item_number(items, "FINEMETHOD").value_or(0.0))) {
    // Charged per day: 2 days at 1.50 make 3.00. An item without a FINEMETHOD also comes here.
    case 0:
        return days * amount;
    case 1: {
        const double period = item_number(items, "RENTALDAYS").value_or(0.0);
        // A missing or zero rental period would make the division below meaningless, so the fine
        // is then charged per day.
        if (period <= 0.0) return days * amount;
        // Charged per rental period begun: 5 days late on a 2-day rental is 2.5 periods, charged
        // as 3.
        return units_begun(days / period) * amount;
    }
    // One flat amount, however late the return is.
    case 2:
        return amount;
    default:
        return 0.0;
    }
}

// Both keys are trimmed before the query, and an empty item code answers false without asking the
// table.
bool IsReservedRental(RegisterContext& context, std::string_view posnum, std::string_view item_code) {
    const std::string code = platform::trim(item_code);
    if (code.empty()) return false;
    TQryRentals rentals(context.settings());
    return rentals.CountOutOnTransaction(platform::trim(posnum), code) > 0;
}

// Uses the same trimmed keys as IsReservedRental, so it deletes by the transaction and item that
// were tested there. An empty item code must stop here, before the delete.
void ReleaseRentalReservation(RegisterContext& context, std::string_view posnum, std::string_view item_code) {
    const std::string code = platform::trim(item_code);
    if (code.empty()) return;
    TQryRentals rentals(context.settings());
    rentals.DeleteOutOnTransaction(platform::trim(posnum), code);
}

} // namespace reg
