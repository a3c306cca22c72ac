// The user log (userlog.dbf): one row per log creation, failed sign-in and successful
// sign-in, naming the user from the user table.
#pragma once

#include "shared/tables/user_table.h"

namespace bo {

// Built as a user table (it carries the same password objects) over "userlog.dbf".
// Rows: LOGUSER and USER the user number, DT_LOG the date, TM_LOG "hhnnss", LOGTYPE
// "Log Creation", "Failed Login" or "Success Login", NAME the user's name or
// "* Unknown User *".
class TTableUserLog : public TTableUser {
public:
    TTableUserLog(const shared::SetupContext& setup, platform::Clock& clock, PasswordSettings passwords = {});

    // Opens when closed; true when the log holds no row.
    bool IsEmpty();
    void LogCreationIfEmpty(int user);
    void LogCreation(int user);
    void LogFailedLogin(int user);  // after LogCreationIfEmpty
    void LogSuccessLogin(int user); // after LogCreationIfEmpty

private:
    void log(int user, const char* kind);
};

} // namespace bo
