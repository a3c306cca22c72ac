// The legacy password digest, its salts and the legacy scrambler, bit for bit as the stored
// user tables require (the back office writes them, the register compares against them).
#include "shared/security/password_digest.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/error.h"

namespace shared {

namespace {

// The digest's single block (64 bytes), for a message M of L = 0..14 bytes:
//   bytes 0..L-1   M (the text up to its first zero byte, at most 14 characters)
//   byte  L        0x80
//   bytes L+1..55  0
//   bytes 56..63   the bit count 8*L, unsigned 64-bit, most significant byte first
// The block is read as sixteen big-endian 32-bit words, so the bit count lands in word 15.
constexpr std::size_t kMaxMessage = 14;

constexpr std::array<int, 64> kShift = {
    7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 5,  9,  14, 20, 5,  9,
    14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
    4,  11, 16, 23, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21,
};

std::uint32_t rotate_left(std::uint32_t x, int s) {
    return (x << s) | (x >> (32 - s));
}

// K[i] = floor(|sin(i + 1)| * 2^32), computed as the digest runs.
std::array<std::uint32_t, 64> step_constants() {
    std::array<std::uint32_t, 64> k{};
    for (int i = 0; i < 64; ++i)
        k[i] = static_cast<std::uint32_t>(static_cast<std::uint64_t>(
            std::floor(std::fabs(std::sin(static_cast<double>(i + 1))) * 4294967296.0)));
    return k;
}

void append_hex_word(std::string& out, std::uint32_t word) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int shift = 28; shift >= 0; shift -= 4)
        out += kDigits[(word >> shift) & 0xF];
}

} // namespace

unsigned char TOrvantaEncryption::key(std::size_t position) const {
    return static_cast<unsigned char>((position + base_) & 0xFF);
}

std::string TOrvantaEncryption::Encrypt(std::string_view text) const {
    std::string out;
    out.reserve(text.size() + 1);
    out += static_cast<char>(kScrambleMarker);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const unsigned char k = key(i + 1);
        out += static_cast<char>(c == k ? kScrambleMarker : c ^ k);
    }
    return out;
}

std::string TOrvantaEncryption::Decrypt(std::string_view text) const {
    std::string out;
    for (std::size_t i = 1; i < text.size(); ++i)
        out += static_cast<char>((static_cast<unsigned char>(text[i]) ^ key(i)) & 0x7F);
    return out;
}

std::string TOrvantaMd5::Encrypt(std::string_view text) const {
    const std::size_t end = std::min({text.find('\0'), text.size(), kMaxMessage});
    std::array<unsigned char, 64> block{};
    for (std::size_t i = 0; i < end; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (!KeepCase && c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + ('a' - 'A'));
        block[i] = c;
    }
    block[end] = 0x80;
    block[63] = static_cast<unsigned char>(8 * end);

    std::array<std::uint32_t, 16> x{};
    for (std::size_t j = 0; j < 16; ++j)
        x[j] = (std::uint32_t{block[4 * j]} << 24) | (std::uint32_t{block[4 * j + 1]} << 16) |
               (std::uint32_t{block[4 * j + 2]} << 8) | std::uint32_t{block[4 * j + 3]};

    const std::array<std::uint32_t, 64> k = step_constants();
    std::uint32_t a = 0x67452301, b = 0xEFCDAB89, c = 0x98BADCFE, d = 0x10325476;
    std::uint32_t aa = a, bb = b, cc = c, dd = d;
    for (int i = 0; i < 64; ++i) {
        std::uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        const std::uint32_t t = d;
        d = c;
        c = b;
        b = b + rotate_left(a + f + k[i] + x[g], kShift[i]);
        a = t;
        // Accumulated after every step, not once at the end as in MD5.
        aa += a;
        bb += b;
        cc += c;
        dd += d;
    }

    std::string out;
    out.reserve(32);
    for (std::uint32_t word : {aa, bb, cc, dd})
        append_hex_word(out, word);
    return out;
}

std::string TOrvantaMd5::Decrypt(std::string_view) const {
    throw platform::Error("TOrvantaMd5.Decrypt: a password digest cannot be turned back into its text");
}

int TOrvantaMd5::DateToSaltChar(platform::TDateTime date) {
    // Days outside any plausible range (or not a number) count as day 0.
    const double whole = std::trunc(date);
    std::int64_t d = std::isfinite(whole) && std::fabs(whole) < 9.0e18 ? static_cast<std::int64_t>(whole) : 0;
    if (d > 255) d /= 255;
    return static_cast<int>(static_cast<std::uint64_t>(d) & 0xFF);
}

int TOrvantaMd5::TextToSaltChar(std::string_view text) {
    int sum = 0;
    for (char ch : text)
        if (ch >= '0' && ch <= '9') sum += ch - '0';
    return sum;
}

std::string TOrvantaMd5::JoinSalt(std::string_view text, const std::vector<std::string>& salts) {
    std::string out(text);
    for (const std::string& salt : salts)
        out += salt;
    return out;
}

std::vector<std::string> password_salt(platform::TDateTime created_date, std::string_view created_time) {
    return {std::string(1, static_cast<char>(TOrvantaMd5::DateToSaltChar(created_date) & 0xFF)),
            std::string(1, static_cast<char>(TOrvantaMd5::TextToSaltChar(created_time) & 0xFF))};
}

std::string salted_password_digest(std::string_view password, platform::TDateTime created_date,
                                   std::string_view created_time) {
    const TOrvantaMd5 md5;
    return md5.Encrypt(TOrvantaMd5::JoinSalt(password, password_salt(created_date, created_time)));
}

} // namespace shared
