// The row of the store's sign-in log (loginout.dbf) that the register and the back office
// both write, one row per sign-in or sign-out.
//
// Row as written (fields matched without regard to case):
//   user     integer   user number
//   name     text      user name
//   orig     text      where the event comes from ("QVM": the back office)
//   station  integer   terminal number (0: the back office)
//   LogDate  date-time the event (a date field keeps the date)
//   LogTime  text      the event's time "hhnnss" (24-hour clock)
//   InOut    integer   1 sign-in, 0 sign-out
// A field the table lacks is left out of the row, so older tables keep working.
#pragma once

#include <string>

#include "platform/time/datetime.h"

namespace platform::data {
class DataSet;
}

namespace shared {

struct SignInEvent {
    int user = 0;
    std::string name;
    std::string orig;
    int station = 0;
    int in_out = 1; // 1 sign-in, 0 sign-out
};

// Writes the event at `now` into the current row of the sign-in log, which the caller has put
// in insert or edit state; the caller posts it.
void fill_sign_in_row(platform::data::DataSet& row, const SignInEvent& event, platform::TDateTime now);

} // namespace shared
