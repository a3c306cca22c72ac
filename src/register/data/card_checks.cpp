// Card number and expiry checks by the card prefix table.
#include "register/data/card_checks.h"

#include <cctype>
#include <cstring>
#include <string>

#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "register/data/data_context.h"

namespace reg {
namespace {

// clang-format off
constexpr CardPrefixRow kCardPrefixes[] = {
    {1, "500000",  "600000",  6, true,  {16, 0, 0}},
    {5, "4520960", "4520961", 7, true,  {13, 0, 0}},
    {5, "4521960", "4521961", 7, true,  {13, 0, 0}},
    {5, "4522960", "4522961", 7, true,  {13, 0, 0}},
    {2, "400000",  "500000",  6, true,  {13, 16, 19}},
    {3, "370000",  "380000",  6, true,  {15, 0, 0}},
    {3, "340000",  "350000",  6, true,  {15, 0, 0}},
    {4, "600000",  "700000",  6, false, {16, 0, 0}},
    {6, "201400",  "201500",  6, false, {15, 0, 0}},
    {6, "214900",  "215000",  6, false, {15, 0, 0}},
    {6, "300000",  "306000",  6, true,  {14, 0, 0}},
    {6, "360000",  "370000",  6, true,  {14, 0, 0}},
    {6, "380000",  "390000",  6, true,  {14, 0, 0}},
    {2, "900000",  "A00000",  6, true,  {19, 0, 0}},
    {7, "352800",  "359000",  6, true,  {16, 0, 0}},
    {0, "",        "",        0, false, {0, 0, 0}},
};
// clang-format on

// strncmp over the number's first n characters (a shorter number compares as ending early).
int compare_prefix(std::string_view number, const char* bound, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char a = i < number.size() ? static_cast<unsigned char>(number[i]) : 0;
        const unsigned char b = static_cast<unsigned char>(bound[i]);
        if (a != b) return a < b ? -1 : 1;
        if (a == 0) return 0;
    }
    return 0;
}

} // namespace

std::span<const CardPrefixRow> card_prefix_table() {
    return kCardPrefixes;
}

int check_digit_ok(std::string_view digits) {
    int sum = 0;
    bool twice = false;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (!std::isdigit(static_cast<unsigned char>(*it))) return 0;
        int d = *it - '0';
        if (twice) {
            d *= 2;
            if (d > 9) d -= 9;
        }
        sum += d;
        twice = !twice;
    }
    return sum % 10 == 0 ? 1 : 0;
}

int expiry_check(const RegisterDataContext& context, std::string_view text, int years) {
    if (text.size() < 4) return 2;
    for (int i = 0; i < 4; ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return 2;
    const int first = (text[0] - '0') * 10 + (text[1] - '0');
    const int second = (text[2] - '0') * 10 + (text[3] - '0');
    int year2 = first, month = second;
    if (second == 0 || second > 12) {
        month = first;
        year2 = second;
    }
    if (month < 1 || month > 12) return 2;
    const platform::DateParts today = platform::decode_date(context.clock().now());
    int year = today.year / 100 * 100 + year2;
    if (year < today.year) year += 100;
    if (year > today.year + years) return 1;
    if (year == today.year && month < today.month) return 1;
    return 0;
}

int expiry_check_20(const RegisterDataContext& context, std::string_view text) {
    return expiry_check(context, text, 20);
}

int expiry_check_50(const RegisterDataContext& context, std::string_view text) {
    return expiry_check(context, text, 50);
}

int card_number_check(const RegisterDataContext& context, std::string_view number, std::string_view expiry) {
    if (const auto eq = number.find('='); eq != std::string_view::npos) {
        const std::string_view rest = number.substr(eq + 1);
        expiry = rest.substr(0, 4);
        const std::string_view service = rest.size() > 4 ? rest.substr(4, 3) : std::string_view{};
        if (service == "120" || service == "798" || service == "799") return kCardServiceCodeResult;
        number = number.substr(0, eq);
    }
    int kind = 0;
    int status = CardNoRow;
    for (const CardPrefixRow& row : kCardPrefixes) {
        if (row.kind == 0) break;
        if (compare_prefix(number, row.from, row.digits) < 0 ||
            compare_prefix(number, row.to, row.digits) >= 0)
            continue;
        kind = row.kind;
        if (row.check_digit && !check_digit_ok(number)) {
            status = CardBadCheckDigit;
        } else {
            status = CardBadLength;
            for (std::uint8_t length : row.lengths)
                if (length != 0 && number.size() == length) status = CardValid;
        }
        break;
    }
    if (status == CardValid && expiry_check_20(context, expiry) != 0 && expiry != "2222")
        status = CardExpired;
    return status << 8 | kind;
}

} // namespace reg
