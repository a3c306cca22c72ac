// Protection of the card fields of the transaction record (`cardnum`, 21 bytes, and
// `expiry`, 7 bytes): no card number or expiry is ever stored in the clear.
//
// Stored form: the marker "~" followed by the value's characters, its hidden digits
// enciphered, so it fits the field with its terminator (a card number of at most 19 digits,
// an expiry of at most 5 characters). No plain value starts with "~", so a reader tells the
// stored form from the plain digits that older files hold, and reads those as they stand.
// - Card number (digits only): a number of 12 digits or more keeps its last four digits
//   readable (as the masked forms print them); every other digit is hidden.
// - Expiry (digits, "/" or "-"): every digit is hidden, the separators stay in place.
// A reader without the key gets the masked form: "*" for each hidden digit and the readable
// characters ("************1234", "**/**").
//
// Scheme: the hidden digits, read as one decimal number of n digits, go through a
// format-preserving cipher: a ten-round Feistel network over the two halves of the digits
// (as in NIST SP 800-38G's FF1) whose round function is keyed BLAKE2b (libsodium's
// crypto_generichash) over the field name, the number of digits, the readable last four
// digits, the round number and the other half. The output is again n decimal digits, so the
// field's width is kept, and it depends on every hidden digit: unlike a digit-by-digit
// substitution, one known card number and its stored form reveal nothing about other
// numbers. The scheme depends only on the key, the field and the value (not on the register
// number, date or time, which are restamped after the card is stored).
// Trade-offs: the cipher is deterministic, so equal numbers give equal stored forms (a reader
// of the files can tell that two sales used the same card, and how long the number is);
// and an expiry has only a few thousand values, so it is protected against a casual reader,
// not against someone who also holds many records and knows some of their expiries.
//
// Key: the installation key file CARDS.KEY in the program directory, 32 random bytes, mode
// 0640 (the suite's user and group only), created by the set-up loader when missing. It is
// never logged or shown. Replacing or losing it makes the stored card fields unreadable
// (they then decipher to other digits), so it belongs in the program directory's backup.
// Without the key file a writer stores the masked form: the number is lost, never exposed.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/error.h"

namespace shared {

inline constexpr const char* kCardKeyFileName = "CARDS.KEY";
inline constexpr std::size_t kCardKeySize = 32;
inline constexpr char kCardStoredMarker = '~';
// The most characters of a plain value: the stored form adds the marker and the field its
// terminator (21 and 7 bytes).
inline constexpr std::size_t kCardNumberMaxDigits = 19;
inline constexpr std::size_t kCardExpiryMaxChars = 5;
// A card number of at least this many digits keeps its last four readable.
inline constexpr std::size_t kCardReadableTailFrom = 12;

enum class CardField { Number, Expiry };

// A value the cipher does not take (a 20-digit number, a letter in a number, a long expiry).
// The message names the field, never the value.
class CardValueError : public platform::Error {
public:
    using platform::Error::Error;
};

// program_directory\CARDS.KEY
std::string card_key_path(std::string_view program_directory);
// Creates the key file with a fresh random key (mode 0640) when it is missing. Answers true
// when it created one. Throws platform::FileError naming the file when it cannot.
bool ensure_card_key(std::string_view program_directory);

class CardFieldCipher {
public:
    // A cipher without a key: it stores and reads masked forms only.
    CardFieldCipher() = default;
    explicit CardFieldCipher(const std::array<std::uint8_t, kCardKeySize>& key);
    ~CardFieldCipher();
    CardFieldCipher(const CardFieldCipher& other) = default;
    CardFieldCipher& operator=(const CardFieldCipher& other) = default;

    // The cipher of the installation: with the key of the program directory's key file, or
    // without a key when the file is missing, unreadable or not a key.
    static CardFieldCipher from_program_directory(std::string_view program_directory);

    bool has_key() const { return has_key_; }

    // The stored form of a plain value; empty for empty. Without the key, the masked form.
    // Throws CardValueError for a value the field cannot take.
    std::string protect(CardField field, std::string_view plain) const;
    // The value a reader sees: the plain value of a stored form with the key, its masked form
    // without it; a plain value of an older record, a masked or an empty value as it stands.
    // A damaged stored form reads as its masked form. Never throws.
    std::string reveal(CardField field, std::string_view stored) const;

    // The masked form of a stored form; other values as they stand.
    static std::string masked(CardField field, std::string_view stored);
    // True for a stored form (leading marker).
    static bool is_enciphered(std::string_view stored);
    // True for what may be written into a card field as it stands: empty, a stored form or a
    // masked form (leading "*").
    static bool is_protected_form(std::string_view value);
    // "cardnum" or "expiry".
    static const char* field_name(CardField field);

private:
    std::string transform(CardField field, std::string_view value, bool encipher) const;

    std::array<std::uint8_t, kCardKeySize> key_{};
    bool has_key_ = false;
};

} // namespace shared
