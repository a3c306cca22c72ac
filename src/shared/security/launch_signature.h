// The launch record's signature: whoever writes LRUN.SYS also writes LRUN.SIG beside it,
// a keyed digest of the record and a timestamp, so a started program accepts the user
// named in the record only from a fresh record written by a holder of the suite's key.
//
// Key file LRUN.KEY in the program directory: 32 random bytes (a libsodium crypto_auth
// key), mode 0640 (the suite's user and group only). Created by the set-up loader when it
// is missing; without it nothing is signed and no record is accepted.
//
// LRUN.SIG, 48 bytes, beside LRUN.SYS:
//   offset width meaning
//        0     8 magic "LRUNSIG1"
//        8     8 timestamp: milliseconds since 1899-12-30 00:00 local time (the clock's
//                day number times 86400000, rounded), signed little-endian
//       16    32 tag: crypto_auth (HMAC-SHA-512-256) under the key over the record's first
//                274 bytes (zero-padded when the record is shorter) followed by the 8
//                timestamp bytes as stored
// A signature is accepted when the tag matches, the timestamp is at most two minutes
// before the clock's now and at most five seconds after it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {
class Clock;
}

namespace shared {

inline constexpr const char* kLaunchKeyFileName = "LRUN.KEY";
inline constexpr const char* kLaunchSignatureFileName = "LRUN.SIG";
inline constexpr std::size_t kLaunchSignedBytes = 274;
inline constexpr std::size_t kLaunchSignatureSize = 48;
inline constexpr std::int64_t kLaunchMaxAgeMs = 2 * 60 * 1000;
inline constexpr std::int64_t kLaunchFutureToleranceMs = 5 * 1000;

enum class LaunchCheck {
    Accepted,
    NoKeyFile,    // the key file is missing or not a key
    NoSignature,  // no signature file beside the record, or not one of ours
    BadSignature, // the record (or the timestamp) was changed after signing, or another key signed it
    Stale,        // signed more than two minutes ago
    FromFuture,   // signed later than now (beyond the tolerance)
};

// A short English description for logs ("signature too old", ...).
const char* describe(LaunchCheck result);

// program_directory\LRUN.KEY and the signature file beside a record path.
std::string launch_key_path(std::string_view program_directory);
std::string launch_signature_path(std::string_view record_path);

// Creates the key file with a fresh random key (mode 0640) when it is missing. Answers
// true when it created one. Throws platform::FileError naming the file when it cannot.
bool ensure_launch_key(std::string_view program_directory);

// Signs the record (its first 274 bytes) with the clock's now and writes the signature
// beside record_path. Never throws: answers false when nothing was signed (no key file,
// a failed write); any older signature is then removed, so it can never vouch for the
// new record.
bool sign_launch_record(std::span<const std::uint8_t> record, std::string_view record_path,
                        std::string_view program_directory, const platform::Clock& clock);

// Removes the signature beside record_path (a record written without the key). Never
// throws; answers whether no signature is left.
bool remove_launch_signature(std::string_view record_path);

// Checks the record bytes a reader holds against the signature beside record_path.
LaunchCheck check_launch_record(std::span<const std::uint8_t> record, std::string_view record_path,
                                std::string_view program_directory, const platform::Clock& clock);

// Reads the record file itself, then checks it (a missing record counts as no signature).
LaunchCheck check_launch_record_file(std::string_view record_path, std::string_view program_directory,
                                     const platform::Clock& clock);

} // namespace shared
