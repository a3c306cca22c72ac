// Signing and checking the launch record with libsodium's crypto_auth under the suite's
// key file; the signature file's layout is described in the header.
#include "shared/security/launch_signature.h"

#include "shared/security/key_file.h"

#include <sodium.h>

#include <array>
#include <cmath>
#include <cstring>

#include "platform/binary/record_image.h"
#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/time/clock.h"

namespace shared {

namespace fs = platform::fs;

namespace {

constexpr char kMagic[8] = {'L', 'R', 'U', 'N', 'S', 'I', 'G', '1'};
static_assert(crypto_auth_BYTES == 32 && crypto_auth_KEYBYTES == 32);

std::int64_t now_ms(const platform::Clock& clock) {
    return static_cast<std::int64_t>(std::llround(clock.now() * platform::kMsPerDay));
}

// The key, or false when the key file is missing or is not 32 bytes.
bool read_key(std::string_view program_directory, std::array<std::uint8_t, crypto_auth_KEYBYTES>& key) {
    try {
        const std::string path = launch_key_path(program_directory);
        if (!fs::file_exists(path)) return false;
        const std::string bytes = fs::read_file(path);
        if (bytes.size() != key.size()) return false;
        std::memcpy(key.data(), bytes.data(), key.size());
        return true;
    } catch (const platform::FileError&) {
        return false;
    }
}

// The signed message: the first 274 record bytes (zero-padded) and the timestamp bytes.
std::array<std::uint8_t, kLaunchSignedBytes + 8> message(std::span<const std::uint8_t> record,
                                                         const std::uint8_t* stamp) {
    std::array<std::uint8_t, kLaunchSignedBytes + 8> m{};
    std::memcpy(m.data(), record.data(), std::min(record.size(), kLaunchSignedBytes));
    std::memcpy(m.data() + kLaunchSignedBytes, stamp, 8);
    return m;
}

} // namespace

const char* describe(LaunchCheck result) {
    switch (result) {
    case LaunchCheck::Accepted:
        return "launch record accepted";
    case LaunchCheck::NoKeyFile:
        return "no launch key file";
    case LaunchCheck::NoSignature:
        return "launch record not signed";
    case LaunchCheck::BadSignature:
        return "launch record signature does not match";
    case LaunchCheck::Stale:
        return "launch record signature too old";
    case LaunchCheck::FromFuture:
        return "launch record signature dated in the future";
    }
    return "?";
}

std::string launch_key_path(std::string_view program_directory) {
    return fs::join(program_directory, kLaunchKeyFileName);
}

std::string launch_signature_path(std::string_view record_path) {
    return fs::ExtractFilePath(record_path) + kLaunchSignatureFileName;
}

bool ensure_launch_key(std::string_view program_directory) {
    static_assert(crypto_auth_KEYBYTES == 32);
    return ensure_key_file(launch_key_path(program_directory), crypto_auth_KEYBYTES, "launch key");
}

bool sign_launch_record(std::span<const std::uint8_t> record, std::string_view record_path,
                        std::string_view program_directory, const platform::Clock& clock) {
    const std::string sig_path = launch_signature_path(record_path);
    try {
        init_sodium();
        std::array<std::uint8_t, crypto_auth_KEYBYTES> key{};
        if (!read_key(program_directory, key)) {
            remove_launch_signature(record_path);
            return false;
        }
        std::array<std::uint8_t, kLaunchSignatureSize> sig{};
        std::memcpy(sig.data(), kMagic, 8);
        platform::put_u64le(sig.data() + 8, static_cast<std::uint64_t>(now_ms(clock)));
        const auto m = message(record, sig.data() + 8);
        crypto_auth(sig.data() + 16, m.data(), m.size(), key.data());
        sodium_memzero(key.data(), key.size());
        fs::write_file_atomic(sig_path,
                              std::string_view(reinterpret_cast<const char*>(sig.data()), sig.size()));
        return true;
    } catch (const std::exception&) {
        remove_launch_signature(record_path);
        return false;
    }
}

bool remove_launch_signature(std::string_view record_path) {
    try {
        const std::string sig_path = launch_signature_path(record_path);
        return !fs::file_exists(sig_path) || fs::remove_file(sig_path);
    } catch (const std::exception&) {
        return false;
    }
}

LaunchCheck check_launch_record(std::span<const std::uint8_t> record, std::string_view record_path,
                                std::string_view program_directory, const platform::Clock& clock) {
    init_sodium();
    std::array<std::uint8_t, crypto_auth_KEYBYTES> key{};
    if (!read_key(program_directory, key)) return LaunchCheck::NoKeyFile;
    std::string sig;
    try {
        const std::string sig_path = launch_signature_path(record_path);
        if (fs::file_exists(sig_path)) sig = fs::read_file(sig_path);
    } catch (const platform::FileError&) {
        sig.clear();
    }
    if (sig.size() != kLaunchSignatureSize || std::memcmp(sig.data(), kMagic, 8) != 0) {
        sodium_memzero(key.data(), key.size());
        return LaunchCheck::NoSignature;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(sig.data());
    const auto m = message(record, bytes + 8);
    const bool match = crypto_auth_verify(bytes + 16, m.data(), m.size(), key.data()) == 0;
    sodium_memzero(key.data(), key.size());
    if (!match) return LaunchCheck::BadSignature;
    const auto stamp = static_cast<std::int64_t>(platform::get_u64le(bytes + 8));
    const std::int64_t age = now_ms(clock) - stamp;
    if (age > kLaunchMaxAgeMs) return LaunchCheck::Stale;
    if (age < -kLaunchFutureToleranceMs) return LaunchCheck::FromFuture;
    return LaunchCheck::Accepted;
}

LaunchCheck check_launch_record_file(std::string_view record_path, std::string_view program_directory,
                                     const platform::Clock& clock) {
    std::string record;
    try {
        if (!fs::file_exists(record_path)) return LaunchCheck::NoSignature;
        record = fs::read_file(record_path);
    } catch (const platform::FileError&) {
        return LaunchCheck::NoSignature;
    }
    return check_launch_record(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(record.data()), record.size()),
        record_path, program_directory, clock);
}

} // namespace shared
