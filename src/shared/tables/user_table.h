// The user table (user.dbf) with the rules of sign-in security: look-up by user number,
// the enabled flag of the secure mode, the 30-minute lock-out, password expiry after 90
// days, the four-deep password history, and storing and checking passwords.
#pragma once

#include <cstdint>
#include <string_view>

#include "shared/security/password_check.h"
#include "shared/security/password_digest.h"
#include "shared/tables/orvanta_table.h"

namespace bo {

// How passwords are stored and checked. The scrambler's base byte is a setting (default the
// built-in byte); the Argon2id limits of the modern form (tests lower them).
struct PasswordSettings {
    std::uint8_t scrambler_base = shared::kDefaultScramblerBase;
    shared::PasswordHashLimits limits = shared::PasswordHashLimits::interactive();
};

// Operations taking a user number work on the current row when it is 0; otherwise they
// find the user first and do nothing (or answer false) when it is not there. Writing
// operations edit and post (retried) only when a number was given: with 0 the caller edits
// and posts itself. Every "now" comes from the table's clock.
class TTableUser : public TOrvantaTable {
public:
    TTableUser(const shared::SetupContext& setup, platform::Clock& clock, PasswordSettings passwords = {});

    // Index "user"; a number below 1 answers false without a search.
    bool FindRecordByUser(int user);

    bool HasEnabledField(); // the secure sign-in mode
    bool IsEnabled(int user);
    // True while less than 30 minutes have passed since DT_LOCKOUT + TM_LOCKOUT; false when
    // either is null; an unreadable date counts as day 0.
    bool IsLockedOut(int user);
    void SetLockout(int user);
    void ClearLockout(int user);
    bool PasswordResetUnset(int user);
    bool IsPasswordExpired(); // current row: more than 90 days since the last change
    void ResetPasswordDateToCreate(int user);

    // Stores the modern form of the password in `password`. False when the user is not
    // there; a failed store (hash, edit or post) raises to the caller and leaves the old value.
    bool StorePassword(int user, std::string_view password);
    // StorePassword, then the reset date and time := now. Same answers and failures.
    bool ChangePassword(int user, std::string_view password);
    // pwd4 := pwd3, pwd3 := pwd2, pwd2 := pwd1, pwd1 := password.
    void ShiftPasswordHistory(int user);
    // 1 the current password, 2 one of pwd1..pwd4, 0 neither (or no such user), in every
    // stored form. A current password accepted in a legacy form is stored again in the
    // modern form when a user number was given (a failure there leaves the legacy form for
    // the next sign-in and does not change the answer).
    int CheckPassword(int user, std::string_view password);

    const shared::TOrvantaEncryption& scrambler() const { return scrambler_; }
    const shared::TOrvantaMd5& digest() const { return digest_; }
    const PasswordSettings& password_settings() const { return passwords_; }

private:
    // Finds the user (number given) or takes the current row; false when not there.
    bool locate(int user);
    template <class F> void write_row(int user, F&& change);
    void write_stamp(std::string_view date_field, std::string_view time_field);
    platform::TDateTime stamp_of(std::string_view date_field, std::string_view time_field);

    PasswordSettings passwords_;
    shared::TOrvantaEncryption scrambler_;
    shared::TOrvantaMd5 digest_;
};

} // namespace bo
