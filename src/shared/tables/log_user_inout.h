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

// The row of loginout.dbf is the one shared::fill_sign_in_row writes (shared/settings/
// sign_in_log.h): a field the table lacks is left out of the row (older tables keep working);
// every other failure of the table reaches the caller.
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
