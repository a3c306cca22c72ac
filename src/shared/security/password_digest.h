// The legacy password transforms that stored users depend on: the salted 32-character
// digest (TOrvantaMd5) and the position-keyed scrambler (TOrvantaEncryption). Both work on
// 8-bit texts: cp1252 bytes, one byte per character, as the user table stores them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/time/datetime.h"

namespace shared {

// Default of the scrambler's base byte setting. The key of character position j (from 1)
// is j + base, so with this base the keys of a password's positions lie in 0x20..0x3E: an
// upper-cased password of letters and digits never scrambles to a zero byte or a space.
inline constexpr std::uint8_t kDefaultScramblerBase = 0x1F;

// The byte that opens every scrambled text and stands where a character equals its key.
inline constexpr unsigned char kScrambleMarker = 0x80;

// The base of the scrambler and the digest: on its own each operation answers an empty text.
class TOrvantaEncryptionBase {
public:
    virtual ~TOrvantaEncryptionBase() = default;
    virtual std::string Encrypt(std::string_view) const { return {}; }
    virtual std::string Decrypt(std::string_view) const { return {}; }
};

// The legacy scrambler. Encrypt: the marker byte, then each character c at position j as
// c XOR key(j), or the marker where that would give 0. Decrypt drops the first byte and
// turns each following byte back as (byte XOR key(j)) AND 0x7F, so characters above 0x7F
// lose their top bit.
class TOrvantaEncryption : public TOrvantaEncryptionBase {
public:
    explicit TOrvantaEncryption(std::uint8_t base) : base_(base) {}

    std::string Encrypt(std::string_view text) const override;
    std::string Decrypt(std::string_view text) const override;

    std::uint8_t base() const { return base_; }

private:
    unsigned char key(std::size_t position) const;

    std::uint8_t base_;
};

// The 32-character digest: MD5's building blocks over one big-endian block of at most 14
// characters, accumulated after every step (see the .cpp for the exact layout).
class TOrvantaMd5 : public TOrvantaEncryptionBase {
public:
    // False: the letters A to Z are lowercased before digesting (no other character).
    bool KeepCase = false;

    std::string Encrypt(std::string_view text) const override;
    // A digest is one-way: throws platform::Error.
    std::string Decrypt(std::string_view text) const override;

    // Date salt code: the whole day number (days since 1899-12-30, fraction cut off), divided
    // by 255 (quotient) when above 255; its low byte, 0..255.
    static int DateToSaltChar(platform::TDateTime date);
    // Time salt code: the sum of the digit values of the text (non-digits count 0).
    static int TextToSaltChar(std::string_view text);
    // The text followed by every entry of the list, in order.
    static std::string JoinSalt(std::string_view text, const std::vector<std::string>& salts);
};

// The two salt characters of a user created on created_date at created_time ("hhnnss"):
// the date salt character, then the time salt character.
std::vector<std::string> password_salt(platform::TDateTime created_date, std::string_view created_time);

// The digest stored for a password in the secure sign-in mode: Encrypt of the password
// (cp1252 bytes) joined with the user's two salt characters.
std::string salted_password_digest(std::string_view password, platform::TDateTime created_date,
                                   std::string_view created_time);

} // namespace shared
