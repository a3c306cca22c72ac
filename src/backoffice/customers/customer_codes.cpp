// Customer codes and the customer form's display conversions (see customer_codes.h).
#include "backoffice/customers/customer_codes.h"

#include <charconv>

#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "shared/tables/next_customer_number.h"

namespace bo {

// Generates the codes new customers get and converts stored customer values to and from the text
// the form shows. The number functions do their work in a callback given to
// NextCustomerNumberFile::Update, where returning nullopt leaves the file as it is and returning a
// line rewrites it. ReadNextCustomerNumber and AdvanceNextCustomerNumber form a two-step way, in
// which the second compares the code again with the number then in the file, while
// TakeNewCustomerCode does both in one callback. The display conversions keep no state apart from
// two item lists built on first use.
std::string FormatNewCustomerCode(const std::string& number_text, bool brantel, platform::TDateTime now) {
    if (!brantel) return kNewCustPrefix + number_text;
    const int year = platform::decode_date(now).year;
    // Number text "41" in 2024 gives "TW-2024-00041"; the text is parsed here because the padding
    // needs a number.
    return platform::format_c("TW-%04d-%05d", year, NextCustomerNumberFile::ParseFirstLine(number_text));
}

bool IsNewCustPlaceholder(std::string_view code) {
    return code.size() >= 8 && platform::same_text(code.substr(0, 8), "new-cust");
}

std::string DropLeadZeros(std::string_view text) {
    const std::size_t first = text.find_first_not_of('0');
    // "00120" gives "120".
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string ReadNextCustomerNumber(NextCustomerNumberFile& file) {
    std::string number;
    file.Update([&number](const std::string& line, std::int32_t value) -> std::optional<std::string> {
        // A first line without a number above 0 leaves the result empty, which tells the caller
        // there is nothing to build a code from.
        if (value > 0) number = line;
        return std::nullopt;
    });
    return number;
}

bool AdvanceNextCustomerNumber(NextCustomerNumberFile& file, const std::string& code,
                               const std::function<std::string(const std::string&)>& format) {
    bool advanced = false;
    file.Update([&](const std::string& line, std::int32_t value) -> std::optional<std::string> {
        // The code is formatted again from the line now in the file, so a number taken by someone
        // else in between no longer matches and is not skipped.
        if (value <= 0 || code != format(line)) return std::nullopt;
        advanced = true;
        return NextCustomerNumberFile::LineFor(value + 1);
    });
    return advanced;
}

std::string TakeNewCustomerCode(NextCustomerNumberFile& file,
                                const std::function<std::string(const std::string&)>& format,
                                const std::function<bool(const std::string&)>& exists) {
    std::string code;
    file.Update([&](const std::string& line, std::int32_t value) -> std::optional<std::string> {
        if (value <= 0) return std::nullopt;
        // The first candidate keeps the line's own spelling, leading zeros included; later ones
        // are spelled from the integer.
        std::string candidate = format(line);
        std::int32_t number = value;
        for (int step = 0; exists(candidate); ++step) {
            // The start number and up to 1,000 after it are tried. Giving up returns nullopt, so
            // the file keeps its number and the code stays empty.
            if (step >= kNewCustomerCodeSteps || number == INT32_MAX - 1) return std::nullopt;
            ++number;
            candidate = format(std::to_string(number));
        }
        code = candidate;
        return NextCustomerNumberFile::LineFor(number + 1);
    });
    return code;
}

bool IsValidAirMilesCard(std::string_view card) {
    if (card.size() != 11) return false;
    static const int weights[10] = {6, 5, 4, 3, 8, 7, 6, 5, 4, 3};
    int sum = 0;
    for (int i = 0; i < 10; ++i) {
        const char c = card[static_cast<std::size_t>(i)];
        sum += (c >= '0' && c <= '9' ? c - '0' : 0) * weights[i];
    }
    // For "1234567890" the weighted sum is 240 and 240 % 11 is 9, so the eleventh character must
    // be "2".
    const int r = sum % 11;
    const char check = r <= 1 ? '0' : static_cast<char>('0' + (11 - r));
    return card[10] == check;
}

std::optional<std::string> CardSwipeText(const std::string& text, char key) {
    if (key != '?') return std::nullopt;
    const std::size_t percent = text.find('%');
    if (percent == std::string::npos) return std::nullopt;
    // "%12345678901234" gives "1234567890"; a shorter rest is returned whole.
    return text.substr(percent + 1, 10);
}

const std::vector<std::string>& PricingTypeItems() {
    static const std::vector<std::string> items = [] {
        std::vector<std::string> list{"None"};
        for (char c = 'A'; c <= 'Z'; ++c)
            list.emplace_back(1, c);
        for (char c = 'a'; c <= 'z'; ++c)
            list.emplace_back(2, c);
        return list;
    }();
    return items;
}

std::int64_t PricingTypeValue(std::string_view text) {
    if (text.empty() || text.size() > 2) return 0;
    const char first = text[0];
    if (text.size() == 1) {
        if (first >= 'A' && first <= 'Z') return first - 64;
        // "A" is 1 and "Z" is 26, but "a" is 33 and "z" is 58, because the six characters between
        // "Z" and "a" keep their places. Stored values 27 to 32 therefore name no item.
        if (first >= 'a' && first <= 'z') return first - 64;
        return 0;
    }
    return first >= 'a' && first <= 'z' ? first - 64 : 0;
}

std::string PricingTypeText(std::int64_t value) {
    if (value >= 1 && value <= 26) return std::string(1, static_cast<char>(value + 64));
    if (value >= 33 && value <= 58) return std::string(2, static_cast<char>(value + 64));
    return "None";
}

std::string BirthDateText(std::int64_t value) {
    if (value <= 0) return {};
    // A leading zero is lost in the stored integer and put back here: 1021990 shows as "01021990".
    return platform::format_c("%08lld", static_cast<long long>(value));
}

std::int64_t BirthDateValue(std::string_view text) {
    std::string_view t = text;
    while (!t.empty() && t.front() == ' ')
        t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ')
        t.remove_suffix(1);
    std::int64_t value = 0;
    const char* first = t.data();
    const char* last = t.data() + t.size();
    // std::from_chars takes a minus sign but no plus sign, so a plus is stepped over first.
    if (first != last && *first == '+') ++first;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    // The whole text must be consumed: "01/02/1990" stops at the first slash and gives 0, as does
    // a number too large for 64 bits.
    if (t.empty() || ec != std::errc() || ptr != last) return 0;
    return value;
}

const std::vector<std::string>& ShiftScanItems() {
    static const std::vector<std::string> items = [] {
        std::vector<std::string> list{"None"};
        for (int i = 1; i <= 9; ++i)
            list.push_back("Shift Scan " + std::to_string(i));
        return list;
    }();
    return items;
}

std::int64_t ShiftScanValue(std::string_view text) {
    const std::vector<std::string>& items = ShiftScanItems();
    // The position in the list is the stored value, so reordering the items would change the
    // meaning of saved customers.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (platform::same_text(items[i], text)) return static_cast<std::int64_t>(i);
    return 0;
}

std::string ShiftScanText(std::int64_t value) {
    const std::vector<std::string>& items = ShiftScanItems();
    return value >= 0 && value < static_cast<std::int64_t>(items.size()) ? items[static_cast<std::size_t>(value)]
                                                                          : items[0];
}

std::string CommaAmountText(double value) {
    std::string digits = platform::format_c("%.2f", value < 0 ? -value : value);
    const std::size_t dot = digits.find('.');
    std::string whole = digits.substr(0, dot);
    std::string grouped;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // A comma goes in wherever a multiple of three digits remains: "1234567" gets one before
        // the 2 and one before the 5.
        if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
        grouped += whole[i];
    }
    // An amount that rounds to zero loses its sign, so -0.001 shows as "0.00".
    const bool negative = value < 0 && digits != "0.00";
    return (negative ? "-" : "") + grouped + digits.substr(dot);
}

} // namespace bo
