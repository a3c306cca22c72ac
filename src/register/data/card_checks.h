// Checks of payment card numbers and expiry dates: the card prefix table, the Luhn check
// digit and the expiry test. Nothing here logs or keeps a card number.
//
// Card prefix table: rows tried in order, each 22 bytes in the original image: kind (1 byte),
// lower bound (8 characters, zero-padded), upper bound (8), leading digits compared n (1),
// check-digit flag (1), up to three allowed lengths (3 bytes, 0 unused); an end row of kind 0.
// A number belongs to a row when its first n characters compare (byte-wise) >= the lower
// bound and < the upper bound.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace reg {

class RegisterDataContext;

struct CardPrefixRow {
    std::uint8_t kind; // 0 ends the table
    char from[9];
    char to[9];
    std::uint8_t digits;
    bool check_digit;
    std::uint8_t lengths[3];
};

// The 15 rows and the end row.
std::span<const CardPrefixRow> card_prefix_table();

// Status values of card_number_check (bits 8..15 of its result).
enum CardStatus : int {
    CardValid = 0,
    CardNoRow = 1,
    CardBadCheckDigit = 2,
    CardBadLength = 3,
    CardExpired = 4
};
// Result of a magnetic-track text whose service code is "120", "798" or "799".
inline constexpr int kCardServiceCodeResult = 12;

// status << 8 | kind. A number holding "=" is a track text: the part before it the number,
// the 4 characters after it the expiry (instead of `expiry`), the next 3 the service code.
int card_number_check(const RegisterDataContext& context, std::string_view number, std::string_view expiry);
// Luhn (mod 10) test: 1 valid, 0 not valid or a character that is not a digit.
int check_digit_ok(std::string_view digits);
// 0 valid, 1 past or more than `years` ahead, 2 malformed. "YYMM", or "MMYY" when the second
// pair is no month; today from the context's clock.
int expiry_check(const RegisterDataContext& context, std::string_view text, int years);
int expiry_check_20(const RegisterDataContext& context, std::string_view text);
int expiry_check_50(const RegisterDataContext& context, std::string_view text);

} // namespace reg
