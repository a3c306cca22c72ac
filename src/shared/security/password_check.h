// Stored passwords: the modern form every new or changed password gets, and the one check
// of a typed password against a user's stored value and password history, in whatever
// form each is stored. The back office, the register and the store summary all call it.
//
// Stored forms of the user table's `password` field (32 characters) and `pwd1`..`pwd4`:
//   modern     "$A" + 8 base64 characters (6 random salt bytes) + 22 base64 characters,
//              unpadded (16-byte Argon2id hash, libsodium crypto_pwhash, the salt bytes
//              followed by 10 zero bytes as its 16-byte salt): exactly 32 characters
//   digest     32 hexadecimal digits in upper case: the salted digest of password_digest.h
//   scrambled  a first byte 0x80 (or 0x00 where the user form laid it into the raw field),
//              then the scrambled upper-cased password up to a zero byte or the end
//   empty      nothing, or a scrambled value with no character after its first byte
// Base64 is the standard alphabet (A-Z a-z 0-9 + /). Trailing blanks and zero bytes of a
// field do not belong to a digest or modern value. A caller holding a field's raw bytes
// passes them through platform::cp1252_to_utf8 first (every byte survives the round trip).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/time/datetime.h"

namespace shared {

inline constexpr std::size_t kPasswordFieldWidth = 32;
inline constexpr std::size_t kModernSaltBytes = 6;

enum class PasswordForm { Empty, Modern, Digest, Scrambled, Unknown };

// The form of a stored value (text as the table gives it, UTF-8).
PasswordForm password_form(std::string_view stored);

// True for the legacy forms (digest and scrambled): a program that accepts one of them at
// sign-in stores the typed password again with make_modern_password.
bool is_legacy_password(std::string_view stored);

// Argon2id cost. Both storing and checking must use the same limits: the stored form does
// not record them.
struct PasswordHashLimits {
    unsigned long long ops = 0;
    std::size_t mem = 0;

    static PasswordHashLimits interactive(); // libsodium's INTERACTIVE limits (production)
    static PasswordHashLimits minimum();     // the lowest limits libsodium accepts (tests)
};

// The modern stored form of a password with a fresh random salt. The password is the UTF-8
// text with the letters A to Z lowercased first, so it compares case-insensitively like
// the legacy forms every caller still meets. Throws platform::Error when the hash cannot
// be computed (libsodium unavailable, memory exhausted).
std::string make_modern_password(std::string_view text, const PasswordHashLimits& limits);
// The same with a given salt (a known answer, or checking a stored value).
std::string make_modern_password(std::string_view text, std::span<const std::uint8_t, kModernSaltBytes> salt,
                                 const PasswordHashLimits& limits);

// What the check needs of a user record (texts as the table gives them, UTF-8).
struct StoredPassword {
    std::string password;                 // `password`
    std::array<std::string, 4> history;   // `pwd1`..`pwd4`, newest first
    platform::TDateTime created_date = 0; // `dt_create` (0 when null)
    std::string created_time;             // `tm_create`, "hhnnss"
};

// An empty stored password: the back office refuses every text; the register and the store
// summary, in the scrambled mode, sign the user in without a password. An empty history
// value never matches.
enum class EmptyPassword { Refuses, AcceptsAny };

struct PasswordCheckRules {
    PasswordCheckRules(std::uint8_t scrambler_base, PasswordHashLimits limits,
                       EmptyPassword empty = EmptyPassword::Refuses)
        : scrambler_base(scrambler_base), limits(limits), empty(empty) {}

    std::uint8_t scrambler_base; // the scrambler's base byte setting
    PasswordHashLimits limits;   // the limits the modern forms were made with
    EmptyPassword empty;
};

// The answers of the user table's CheckPassword: 1 the current password, 2 one of the four
// previous ones, 0 neither.
enum class PasswordMatch { None = 0, Current = 1, Previous = 2 };

struct PasswordCheck {
    PasswordMatch match = PasswordMatch::None;
    PasswordForm form = PasswordForm::Empty; // the form of the current stored value

    int code() const { return static_cast<int>(match); }
    // The current password was accepted in a legacy form: store it again in the modern form.
    bool store_modern() const {
        return match == PasswordMatch::Current &&
               (form == PasswordForm::Digest || form == PasswordForm::Scrambled);
    }
};

// Checks typed text (UTF-8) against the current stored value first, then pwd1..pwd4 in
// order. How each form compares:
//   modern     the Argon2id hash of the text (A-Z lowercased) with the stored salt
//   digest     the salted digest of the text's cp1252 bytes, exactly (the digest itself
//              lowercases A-Z)
//   scrambled  the decoded stored text against the typed text's cp1252 bytes with the top
//              bit cleared, both with a-z upper-cased (as the legacy readers compare)
//   empty      by rules.empty (current value only)
//   unknown    never
PasswordCheck check_password(const StoredPassword& stored, std::string_view typed,
                             const PasswordCheckRules& rules);

} // namespace shared
