// Rentals at the register: renting an item out writes a record of the rentals table with its
// due date and time; returning it closes the first open record of the item (in index order),
// works out whether it came back late and charges the fine to the sale as a line of the
// store's fines item.
//
// rentals.dbf (store's shared data directory; the register's own one when the store works
// offline), index "code" over (code, custcode). Fields: code, custcode, custname ("last,
// first"), jdate (date rented), posnum, clerk_, status ("O" out, "I" returned), duedate,
// duetime ("hhnn", 24-hour clock), retdate, rettime ("hhnn"), fine, paid ("P" when the fine
// was charged in the returning sale). custname, jdate, clerk_, rettime and paid are written
// only where the table has them.
//
// Item fields read (plu.dbf, "CODE"): RENTALDAYS (days per unit; absent or null: due today),
// duetime ("hhnn"), FINEAMOUNT, FINEMETHOD (0 per day late, 1 per rental period begun, 2 once),
// dept.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/time/datetime.h"

namespace reg {

class RegisterContext;
class TTableRentals;

// A quantity above 0 rents out (an error is logged "Rental Except: " and the sale goes on),
// below 0 returns; nothing while rentals are not in use or for an empty item code. Opens and
// closes the rentals and rental history tables.
void RentalUpdate(RegisterContext& context, std::string_view item_code, std::string_view customer_code,
                  double quantity);
// Appends the rental record (posted); nothing for an empty item code.
void RentOut(RegisterContext& context, TTableRentals& rentals, std::string_view item_code,
             std::string_view customer_code, double quantity);
// Returns the first open rental of the item (of the customer, when one is given); shows
// "Item Returned", or "ERROR ... Item Is Not OUT On Rental" when none is open (also when the
// one found was returned at another register before its record was locked: nothing changes).
void ReturnRental(RegisterContext& context, TTableRentals& rentals, std::string_view item_code,
                  std::string_view customer_code);
// Days late (with the fraction) of the current rental record: its return date and time less
// its due date and time; 0 when it came back in time.
double RentalLateness(TTableRentals& rentals);
// The fine of an item returned `lateness` days late (whole days begun); 0 for an unknown item.
// Fine method 1 with no positive RENTALDAYS counts each day as a period (as method 0).
double RentalFine(RegisterContext& context, double lateness, std::string_view item_code);

// The rentals of an item written under a transaction number and not yet returned: the item is
// booked out to that transaction. Whether there is one, and their release (the rows deleted),
// for a sale line voided after its rental was written. Both work on the store's rentals table
// (the data directory) by local SQL.
bool IsReservedRental(RegisterContext& context, std::string_view posnum, std::string_view item_code);
void ReleaseRentalReservation(RegisterContext& context, std::string_view posnum, std::string_view item_code);

// The due date and time of a rental made at `now`. `found`: the item is in the item table;
// `rental_days`: its RENTALDAYS (none when absent or null); `item_due_time`: its duetime
// (none when absent, null or blank).
struct RentalDue {
    platform::TDateTime date = 0.0;
    std::string time; // "hhnn"
};
RentalDue rental_due(platform::TDateTime now, bool found, std::optional<double> rental_days, double quantity,
                     const std::optional<std::string>& item_due_time);

// An "hhnn" text as a time of day ("hh:nn" read as a time); none when it is not one.
std::optional<platform::TDateTime> rental_time_of_day(std::string_view hhnn);
// The time of day of a date-time as "hhnn".
std::string rental_time_text(platform::TDateTime value);

// Date operations of the due computation: whole days added or subtracted, and the date part.
platform::TDateTime add_days(platform::TDateTime date, int days);
platform::TDateTime subtract_days(platform::TDateTime date, int days);
platform::TDateTime date_part(platform::TDateTime value);

} // namespace reg
