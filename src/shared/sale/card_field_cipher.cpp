// The card fields' stored form: a format-preserving Feistel cipher over the hidden digits,
// keyed by the installation's card key file (see card_field_cipher.h).
#include "shared/sale/card_field_cipher.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "shared/security/key_file.h"

namespace shared {

namespace fs = platform::fs;

namespace {

constexpr int kRounds = 10;
constexpr char kDomain[] = "sale card field v1";
static_assert(kCardKeySize == crypto_generichash_KEYBYTES);

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

std::uint64_t power10(std::size_t n) {
    std::uint64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

std::uint64_t number_of(std::string_view digits) {
    std::uint64_t v = 0;
    for (char c : digits)
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    return v;
}

std::string digits_of(std::uint64_t v, std::size_t width) {
    std::string s(width, '0');
    for (std::size_t i = width; i-- > 0; v /= 10)
        s[i] = static_cast<char>('0' + v % 10);
    return s;
}

// How many of a card number's trailing digits stay readable.
std::size_t readable_tail(std::size_t digits) {
    return digits >= kCardReadableTailFrom ? 4 : 0;
}

bool valid_number(std::string_view value) {
    return !value.empty() && value.size() <= kCardNumberMaxDigits &&
           std::all_of(value.begin(), value.end(), is_digit);
}

bool valid_expiry(std::string_view value) {
    return !value.empty() && value.size() <= kCardExpiryMaxChars &&
           std::all_of(value.begin(), value.end(),
                       [](char c) { return is_digit(c) || c == '/' || c == '-'; }) &&
           std::any_of(value.begin(), value.end(), is_digit);
}

// Round function: keyed BLAKE2b over the field, the tweak (digit count and readable tail),
// the round and the other half (as its decimal digits), reduced to `modulus`.
std::uint64_t round_value(const std::array<std::uint8_t, kCardKeySize>& key, std::string_view field,
                          std::size_t n, std::string_view tail, int round, std::uint64_t half,
                          std::size_t half_digits, std::uint64_t modulus) {
    std::string message(kDomain, sizeof kDomain);
    message += field;
    message += '\0';
    message += static_cast<char>(n);
    message += static_cast<char>(tail.size());
    message += tail;
    message += static_cast<char>(round);
    message += static_cast<char>(half_digits);
    message += digits_of(half, half_digits);
    std::uint8_t out[16];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(message.data()),
                       message.size(), key.data(), key.size());
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | out[i];
    sodium_memzero(message.data(), message.size());
    return v % modulus;
}

// The Feistel network over n decimal digits: halves of u = n / 2 and v = n - u digits.
std::string feistel(const std::array<std::uint8_t, kCardKeySize>& key, std::string_view field,
                    std::string_view digits, std::string_view tail, bool encipher) {
    const std::size_t n = digits.size();
    const std::size_t u = n / 2, v = n - u;
    std::uint64_t a = number_of(digits.substr(0, u));
    std::uint64_t b = number_of(digits.substr(u));
    // Round i adds F(i, B) to A modulo 10^m (m = u in even rounds, v in odd ones) and swaps
    // the halves; B has v digits in even rounds and u in odd ones.
    if (encipher) {
        for (int i = 0; i < kRounds; ++i) {
            const bool even = i % 2 == 0;
            const std::uint64_t mod = power10(even ? u : v);
            const std::uint64_t c = (a + round_value(key, field, n, tail, i, b, even ? v : u, mod)) % mod;
            a = b;
            b = c;
        }
    } else {
        for (int i = kRounds - 1; i >= 0; --i) {
            const bool even = i % 2 == 0;
            const std::uint64_t mod = power10(even ? u : v);
            const std::uint64_t f = round_value(key, field, n, tail, i, a, even ? v : u, mod);
            const std::uint64_t previous_a = (b + mod - f) % mod;
            b = a;
            a = previous_a;
        }
    }
    return digits_of(a, u) + digits_of(b, v);
}

} // namespace

std::string card_key_path(std::string_view program_directory) {
    return fs::join(program_directory, kCardKeyFileName);
}

bool ensure_card_key(std::string_view program_directory) {
    return ensure_key_file(card_key_path(program_directory), kCardKeySize, "card key");
}

CardFieldCipher::CardFieldCipher(const std::array<std::uint8_t, kCardKeySize>& key)
    : key_(key), has_key_(true) {
    init_sodium();
}

CardFieldCipher::~CardFieldCipher() {
    sodium_memzero(key_.data(), key_.size());
}

CardFieldCipher CardFieldCipher::from_program_directory(std::string_view program_directory) {
    try {
        const std::string path = card_key_path(program_directory);
        if (!fs::file_exists(path)) return {};
        std::string bytes = fs::read_file(path);
        if (bytes.size() != kCardKeySize) {
            sodium_memzero(bytes.data(), bytes.size());
            return {};
        }
        std::array<std::uint8_t, kCardKeySize> key{};
        std::memcpy(key.data(), bytes.data(), key.size());
        sodium_memzero(bytes.data(), bytes.size());
        CardFieldCipher cipher(key);
        sodium_memzero(key.data(), key.size());
        return cipher;
    } catch (const platform::FileError&) {
        return {};
    }
}

const char* CardFieldCipher::field_name(CardField field) {
    return field == CardField::Number ? "cardnum" : "expiry";
}

bool CardFieldCipher::is_enciphered(std::string_view stored) {
    return !stored.empty() && stored.front() == kCardStoredMarker;
}

bool CardFieldCipher::is_protected_form(std::string_view value) {
    if (value.empty() || is_enciphered(value)) return true;
    // A masked form: leading "*" and no more digits than the readable last four.
    return value.front() == '*' && std::count_if(value.begin(), value.end(), is_digit) <= 4;
}

std::string CardFieldCipher::masked(CardField field, std::string_view stored) {
    if (!is_enciphered(stored)) return std::string(stored);
    std::string body(stored.substr(1));
    if (field == CardField::Number) {
        const std::size_t hidden = body.size() - readable_tail(body.size());
        std::fill(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(hidden), '*');
    } else {
        std::replace_if(body.begin(), body.end(), is_digit, '*');
    }
    return body;
}

std::string CardFieldCipher::protect(CardField field, std::string_view plain) const {
    if (plain.empty()) return {};
    if (field == CardField::Number) {
        if (!std::all_of(plain.begin(), plain.end(), is_digit))
            throw CardValueError("A card number to store may hold only digits");
        if (plain.size() > kCardNumberMaxDigits)
            throw CardValueError("A card number of " + std::to_string(plain.size()) +
                                 " digits does not fit the card number field (at most " +
                                 std::to_string(kCardNumberMaxDigits) + ")");
    } else if (!valid_expiry(plain)) {
        throw CardValueError("A card expiry to store holds 1 to " + std::to_string(kCardExpiryMaxChars) +
                             " digits and separators (/ or -)");
    }
    if (!has_key_) return masked(field, std::string(1, kCardStoredMarker) + std::string(plain));
    return kCardStoredMarker + transform(field, plain, true);
}

std::string CardFieldCipher::reveal(CardField field, std::string_view stored) const {
    if (!is_enciphered(stored)) return std::string(stored);
    const std::string_view body = stored.substr(1);
    const bool valid = field == CardField::Number ? valid_number(body) : valid_expiry(body);
    if (!has_key_ || !valid) return masked(field, stored);
    return transform(field, body, false);
}

// Enciphers or deciphers the hidden digits of a value, leaving readable digits and
// separators in place.
std::string CardFieldCipher::transform(CardField field, std::string_view value, bool encipher) const {
    const std::string_view name = field_name(field);
    std::string result(value);
    if (field == CardField::Number) {
        const std::size_t hidden = value.size() - readable_tail(value.size());
        const std::string_view tail = value.substr(hidden);
        const std::string out = feistel(key_, name, value.substr(0, hidden), tail, encipher);
        std::copy(out.begin(), out.end(), result.begin());
        return result;
    }
    std::string digits;
    for (char c : value)
        if (is_digit(c)) digits += c;
    const std::string out = feistel(key_, name, digits, {}, encipher);
    std::size_t next = 0;
    for (char& c : result)
        if (is_digit(c)) c = out[next++];
    return result;
}

} // namespace shared
