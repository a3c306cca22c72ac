// The sign-in and sign-out recorder: one row of the store's sign-in log "loginout.dbf" per
// event, with the user, the origin ("QVM" for the back office) and the station.
#pragma once

#include <memory>
#include <string>

namespace platform {
class Clock;
}
namespace shared {
struct SetupContext;
}

namespace bo {

class TTableLogInOut;

// Row of loginout.dbf as written here (fields matched without regard to case):
//   user     integer   user number
//   name     text      user name
//   orig     text      where the event comes from ("QVM": the back office)
//   station  integer   terminal number (0: the back office)
//   LogDate  date-time the event (a date field keeps the date)
//   LogTime  text      the event's time "hhnnss"
//   InOut    integer   1 sign-in, 0 sign-out
// A field the table lacks is left out of the row (older tables keep working); every other
// failure of the table reaches the caller.
class TLogUserInOut {
public:
    TLogUserInOut(const shared::SetupContext& ctx, platform::Clock& clock);
    virtual ~TLogUserInOut(); // closes and frees the table

    std::unique_ptr<TTableLogInOut> Table;
    int User = 0;
    int Station = 0;
    std::string Name;
    std::string Orig;

    // Open when closed, append, fill, post, flush to disk, close.
    virtual void LogIn();
    virtual void LogOut();

private:
    void write_row(int in_out);
    platform::Clock& clock_;
};

} // namespace bo
