// The modern password form (Argon2id through libsodium) and the one password check over
// the modern and legacy stored forms; the layout of each form is in password_check.h.
#include "shared/security/password_check.h"

#include <sodium.h>

#include <algorithm>

#include "platform/core/error.h"
#include "platform/text/cp1252.h"
#include "shared/security/password_digest.h"

namespace shared {

namespace {

constexpr std::string_view kModernMarker = "$A";
constexpr std::size_t kModernHashBytes = 16;
constexpr std::size_t kSaltChars = 8;  // base64 of 6 bytes
constexpr std::size_t kHashChars = 22; // base64 of 16 bytes, unpadded
constexpr int kBase64 = sodium_base64_VARIANT_ORIGINAL_NO_PADDING;
static_assert(kModernMarker.size() + kSaltChars + kHashChars == kPasswordFieldWidth);
static_assert(crypto_pwhash_SALTBYTES == 16 && kModernSaltBytes <= crypto_pwhash_SALTBYTES);
static_assert(kModernHashBytes >= crypto_pwhash_BYTES_MIN);

// sodium_init is safe to call from several threads; once is enough.
void ensure_sodium() {
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw platform::Error("the cryptography library libsodium could not start");
}

bool is_base64_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

bool is_upper_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

std::string lower_az(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    return out;
}

std::string upper_az(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
    return out;
}

std::string base64(const unsigned char* bytes, std::size_t size) {
    std::string out(sodium_base64_ENCODED_LEN(size, kBase64), '\0');
    sodium_bin2base64(out.data(), out.size(), bytes, size, kBase64);
    out.resize(out.find('\0'));
    return out;
}

// A stored value as the field's bytes, split by form.
struct StoredValue {
    PasswordForm form = PasswordForm::Empty;
    std::string text; // modern or digest: the 32 characters; scrambled: the bytes after the first
};

StoredValue parse_stored(std::string_view stored) {
    const std::string bytes = platform::utf8_to_cp1252(stored);
    StoredValue value;
    if (bytes.empty()) return value;
    const unsigned char first = static_cast<unsigned char>(bytes[0]);
    if (first == kScrambleMarker || first == 0) {
        std::string body = bytes.substr(1, bytes.find('\0', 1) - 1);
        body.erase(body.find_last_not_of(' ') + 1);
        value.form = body.empty() ? PasswordForm::Empty : PasswordForm::Scrambled;
        value.text = std::move(body);
        return value;
    }
    std::string trimmed = bytes;
    trimmed.erase(trimmed.find_last_not_of(std::string_view(" \0", 2)) + 1);
    if (trimmed.empty()) return value;
    value.text = std::move(trimmed);
    const std::string_view t = value.text;
    if (t.size() == kPasswordFieldWidth && t.starts_with(kModernMarker) &&
        std::all_of(t.begin() + kModernMarker.size(), t.end(), is_base64_char))
        value.form = PasswordForm::Modern;
    else if (t.size() == kPasswordFieldWidth && std::all_of(t.begin(), t.end(), is_upper_hex))
        value.form = PasswordForm::Digest;
    else
        value.form = PasswordForm::Unknown;
    return value;
}

bool modern_matches(const std::string& stored, std::string_view typed, const PasswordHashLimits& limits) {
    std::array<std::uint8_t, kModernSaltBytes> salt{};
    std::size_t salt_size = 0;
    const char* salt_text = stored.data() + kModernMarker.size();
    if (sodium_base642bin(salt.data(), salt.size(), salt_text, kSaltChars, nullptr, &salt_size, nullptr,
                          kBase64) != 0 ||
        salt_size != salt.size())
        return false;
    const std::string expected = make_modern_password(typed, salt, limits);
    return sodium_memcmp(expected.data(), stored.data(), kPasswordFieldWidth) == 0;
}

// The legacy readers decode with the top bit cleared and compare upper-cased: the typed
// text goes through the same projection, so what was stored is what matches.
bool scrambled_matches(const std::string& body, std::string_view typed_bytes, std::uint8_t base) {
    const TOrvantaEncryption scrambler(base);
    const std::string decoded = scrambler.Decrypt(std::string(1, static_cast<char>(kScrambleMarker)) + body);
    std::string typed(typed_bytes);
    for (char& c : typed)
        c = static_cast<char>(static_cast<unsigned char>(c) & 0x7F);
    return upper_az(decoded) == upper_az(typed);
}

bool value_matches(const StoredValue& value, const StoredPassword& stored, std::string_view typed,
                   std::string_view typed_bytes, const PasswordCheckRules& rules) {
    switch (value.form) {
    case PasswordForm::Modern:
        return modern_matches(value.text, typed, rules.limits);
    case PasswordForm::Digest:
        return value.text == salted_password_digest(typed_bytes, stored.created_date, stored.created_time);
    case PasswordForm::Scrambled:
        return scrambled_matches(value.text, typed_bytes, rules.scrambler_base);
    case PasswordForm::Empty:
    case PasswordForm::Unknown:
        break;
    }
    return false;
}

} // namespace

PasswordForm password_form(std::string_view stored) {
    return parse_stored(stored).form;
}

bool is_legacy_password(std::string_view stored) {
    const PasswordForm form = password_form(stored);
    return form == PasswordForm::Digest || form == PasswordForm::Scrambled;
}

PasswordHashLimits PasswordHashLimits::interactive() {
    return {crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE, crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE};
}

PasswordHashLimits PasswordHashLimits::minimum() {
    return {crypto_pwhash_argon2id_OPSLIMIT_MIN, crypto_pwhash_argon2id_MEMLIMIT_MIN};
}

std::string make_modern_password(std::string_view text, const PasswordHashLimits& limits) {
    ensure_sodium();
    std::array<std::uint8_t, kModernSaltBytes> salt{};
    randombytes_buf(salt.data(), salt.size());
    return make_modern_password(text, salt, limits);
}

std::string make_modern_password(std::string_view text, std::span<const std::uint8_t, kModernSaltBytes> salt,
                                 const PasswordHashLimits& limits) {
    ensure_sodium();
    std::array<unsigned char, crypto_pwhash_SALTBYTES> full_salt{};
    std::copy(salt.begin(), salt.end(), full_salt.begin());
    const std::string folded = lower_az(text);
    std::array<unsigned char, kModernHashBytes> hash{};
    if (crypto_pwhash(hash.data(), hash.size(), folded.data(), folded.size(), full_salt.data(), limits.ops,
                      limits.mem, crypto_pwhash_ALG_ARGON2ID13) != 0) {
        sodium_memzero(hash.data(), hash.size());
        throw platform::Error("password hash (Argon2id, " + std::to_string(limits.ops) + " passes over " +
                              std::to_string(limits.mem) +
                              " bytes) could not be computed: limits out of range or memory exhausted");
    }
    std::string out(kModernMarker);
    out += base64(salt.data(), salt.size());
    out += base64(hash.data(), hash.size());
    sodium_memzero(hash.data(), hash.size());
    return out;
}

PasswordCheck check_password(const StoredPassword& stored, std::string_view typed,
                             const PasswordCheckRules& rules) {
    const std::string typed_bytes = platform::utf8_to_cp1252(typed);
    PasswordCheck result;
    const StoredValue current = parse_stored(stored.password);
    result.form = current.form;
    if (current.form == PasswordForm::Empty) {
        if (rules.empty == EmptyPassword::AcceptsAny) {
            result.match = PasswordMatch::Current;
            return result;
        }
    } else if (value_matches(current, stored, typed, typed_bytes, rules)) {
        result.match = PasswordMatch::Current;
        return result;
    }
    for (const std::string& previous : stored.history) {
        if (value_matches(parse_stored(previous), stored, typed, typed_bytes, rules)) {
            result.match = PasswordMatch::Previous;
            return result;
        }
    }
    return result;
}

} // namespace shared
