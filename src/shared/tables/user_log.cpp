// The user log: rows for log creation and sign-ins, with the user's name looked up.
#include "shared/tables/user_log.h"

#include "platform/time/clock.h"

namespace bo {

TTableUserLog::TTableUserLog(const shared::SetupContext& setup, platform::Clock& clock,
                             PasswordSettings passwords)
    : TTableUser(setup, clock, passwords) {
    SetTableName("userlog.dbf");
}

bool TTableUserLog::IsEmpty() {
    EnsureActive();
    return (Bof() && Eof()) || RecordCount() == 0;
}

void TTableUserLog::LogCreationIfEmpty(int user) {
    if (IsEmpty()) LogCreation(user);
}

void TTableUserLog::LogCreation(int user) {
    log(user, "Log Creation");
}

void TTableUserLog::LogFailedLogin(int user) {
    LogCreationIfEmpty(user);
    log(user, "Failed Login");
}

void TTableUserLog::LogSuccessLogin(int user) {
    LogCreationIfEmpty(user);
    log(user, "Success Login");
}

void TTableUserLog::log(int user, const char* kind) {
    std::string name = "* Unknown User *";
    {
        // A second, read-only user table, closed again before the row is written.
        TTableUser users(setup_, clock_, password_settings());
        users.SetReadOnly(true);
        if (users.FindRecordByUser(user)) name = users.FieldByName("NAME").AsString();
    }
    EnsureActive();
    const platform::TDateTime now = clock_.now();
    Append();
    FieldByName("LOGUSER").SetAsInteger(user);
    FieldByName("USER").SetAsInteger(user);
    FieldByName("DT_LOG").SetAsDateTime(now);
    FieldByName("TM_LOG").SetAsString(platform::format_date_time("hhnnss", now));
    FieldByName("LOGTYPE").SetAsString(kind);
    FieldByName("NAME").SetAsString(name);
    CheckBrowseMode();
}

} // namespace bo
