// The user table's sign-in security rules: lock-out, expiry, history and passwords.
#include "shared/tables/user_table.h"

#include "platform/core/error.h"
#include "platform/data/data_errors.h"
#include "platform/time/clock.h"

namespace bo {

namespace pd = platform::data;

namespace {
constexpr double kLockoutDays = 30.0 / 1440.0;
constexpr double kPasswordLifeDays = 90.0;
} // namespace

TTableUser::TTableUser(const shared::SetupContext& setup, platform::Clock& clock, PasswordSettings passwords)
    : TOrvantaTable(setup, clock), passwords_(passwords), scrambler_(passwords.scrambler_base) {
    SetTableName("user.dbf");
}

bool TTableUser::FindRecordByUser(int user) {
    if (user < 1) return false;
    return find_by_key("user", {{"user", static_cast<std::int64_t>(user)}});
}

bool TTableUser::locate(int user) {
    EnsureActive();
    if (user == 0) return !IsEmpty();
    return FindRecordByUser(user);
}

template <class F> void TTableUser::write_row(int user, F&& change) {
    if (!locate(user)) return;
    if (user != 0) Edit();
    try {
        change();
        if (user != 0) CheckBrowseMode();
    } catch (...) {
        if (user != 0 && State() == pd::DataSetState::Edit) pd::Table::Cancel();
        throw;
    }
}

bool TTableUser::HasEnabledField() {
    EnsureActive();
    return FindField("enabled") != nullptr;
}

bool TTableUser::IsEnabled(int user) {
    try {
        if (!locate(user)) return false;
        return FieldByName("enabled").AsBoolean();
    } catch (const std::exception&) {
        return false;
    }
}

platform::TDateTime TTableUser::stamp_of(std::string_view date_field, std::string_view time_field) {
    platform::TDateTime date = 0.0;
    try {
        date = FieldByName(date_field).AsDateTime();
    } catch (const std::exception&) {
        date = 0.0; // a date that cannot be read counts as day 0
    }
    return date + NormalizeHhMmSs(FieldByName(time_field).AsString());
}

bool TTableUser::IsLockedOut(int user) {
    if (!locate(user)) return false;
    if (FieldByName("DT_LOCKOUT").IsNull() || FieldByName("TM_LOCKOUT").IsNull()) return false;
    return clock_.now() - stamp_of("DT_LOCKOUT", "TM_LOCKOUT") < kLockoutDays;
}

void TTableUser::write_stamp(std::string_view date_field, std::string_view time_field) {
    const platform::TDateTime now = clock_.now();
    FieldByName(date_field).SetAsDateTime(platform::date_of(now));
    FieldByName(time_field).SetAsString(platform::format_date_time("hhnnss", now));
}

void TTableUser::SetLockout(int user) {
    write_row(user, [&] { write_stamp("DT_LOCKOUT", "TM_LOCKOUT"); });
}

void TTableUser::ClearLockout(int user) {
    write_row(user, [&] {
        FieldByName("DT_LOCKOUT").Clear();
        FieldByName("TM_LOCKOUT").Clear();
    });
}

bool TTableUser::PasswordResetUnset(int user) {
    if (!locate(user)) return false;
    return FieldByName("dt_pwreset").IsNull() || FieldByName("tm_pwreset").IsNull();
}

bool TTableUser::IsPasswordExpired() {
    return clock_.now() - stamp_of("dt_pwreset", "tm_pwreset") > kPasswordLifeDays;
}

void TTableUser::ResetPasswordDateToCreate(int user) {
    write_row(user, [&] {
        FieldByName("dt_pwreset").SetValue(FieldByName("dt_create").Value());
        FieldByName("tm_pwreset").SetValue(FieldByName("tm_create").Value());
    });
}

bool TTableUser::StorePassword(int user, std::string_view password) {
    if (!locate(user)) return false;
    // Hash first: a failure here leaves the row untouched.
    const std::string stored = shared::make_modern_password(password, passwords_.limits);
    write_row(user, [&] { FieldByName("password").SetAsString(stored); });
    return true;
}

bool TTableUser::ChangePassword(int user, std::string_view password) {
    if (!locate(user)) return false;
    const std::string stored = shared::make_modern_password(password, passwords_.limits);
    write_row(user, [&] {
        FieldByName("password").SetAsString(stored);
        write_stamp("dt_pwreset", "tm_pwreset");
    });
    return true;
}

void TTableUser::ShiftPasswordHistory(int user) {
    if (!locate(user)) return;
    auto move = [&](const char* to, const char* from) {
        write_row(user, [&] { FieldByName(to).SetAsString(FieldByName(from).AsString()); });
    };
    move("pwd4", "pwd3");
    move("pwd3", "pwd2");
    move("pwd2", "pwd1");
    move("pwd1", "password");
}

int TTableUser::CheckPassword(int user, std::string_view password) {
    if (!locate(user)) return 0;
    shared::StoredPassword stored;
    stored.password = FieldByName("password").AsString();
    for (int i = 0; i < 4; ++i)
        stored.history[static_cast<std::size_t>(i)] = FieldByName("pwd" + std::to_string(i + 1)).AsString();
    try {
        stored.created_date = FieldByName("dt_create").AsDateTime();
    } catch (const pd::ConversionError&) {
        stored.created_date = 0.0;
    }
    stored.created_time = FieldByName("tm_create").AsString();
    const shared::PasswordCheckRules rules(passwords_.scrambler_base, passwords_.limits,
                                           shared::EmptyPassword::Refuses);
    const shared::PasswordCheck check = shared::check_password(stored, password, rules);
    if (check.store_modern() && user != 0) {
        try {
            StorePassword(user, password);
        } catch (const platform::Error&) {
            // The row could not be written now (locked elsewhere): the legacy form stays and
            // the next sign-in stores it again.
        }
    }
    return check.code();
}

} // namespace bo
