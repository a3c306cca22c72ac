// The one-line rental notice of a customer: "Fine: $3.75" while the customer owes fines,
// else "Rental Overdue" while a rental is late. The customer panel shows it when a customer is
// loaded and item input refuses a rental item on it. It reads RENTALS.DBF of the store's data
// directory through the record layer's CUSTCODE tag (it runs on every item entry, so no SQL).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/time/datetime.h"

namespace reg {

class RegisterContext;

// What one scan of a customer's rentals found.
struct CustomerRentalStanding {
    bool scanned = false; // the rentals table was opened
    bool overdue = false; // some rental not returned is late
    double fines = 0.0;   // unpaid fines other than 0, summed and rounded to cents each step
};

// An unreturned rental is late when its due day lies before today (both as unsigned 16-bit
// day numbers, so 0 = no due date is always late), or when it is due today and the due time
// ("hhmm"; more than two characters; hours and minutes read as numbers, 0 for a text that is
// not one) lies before the time of day of `now`. A due time with hours above 23 or minutes
// above 59 is never late by time.
bool RentalIsOverdue(std::uint16_t due_day, std::string_view due_time, std::uint16_t today,
                     platform::TDateTime now);

// Scans the customer's rentals (record layer, tag CUSTCODE, the store's data directory for the
// open and the previous directory mode back afterwards). A table that cannot be opened (the
// record layer's box has told so) gives an unscanned result.
CustomerRentalStanding ScanCustomerRentals(RegisterContext& context, std::string_view customer_code);

// Writes the notice into *notice: only while the tobacco limit is not in force and rentals
// are in use; "Fine: $%.02f" when the unpaid fines sum above 0, else "Rental Overdue" when
// a rental is late. Otherwise, for an empty customer code, a null buffer or a table that
// cannot be opened, the buffer is left as it was.
void RentalNotice(RegisterContext& context, std::string_view customer_code, std::string* notice);

} // namespace reg
