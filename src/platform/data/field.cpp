// Field conversions: each kind's reads and writes, with the class library's rules.
#include "platform/data/field.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/data/data_errors.h"
#include "platform/data/dataset.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/short_date.h"

namespace platform::data {

// Converts between the values a data set holds for its fields and the text, numbers, booleans and
// dates that callers ask for or supply. Reads fetch the value through DataSet::read_field and
// convert it by the field's declared type; a null comes back as empty text, zero or false. Writes
// go the other way: a from_ function checks and converts, then store hands the result to
// DataSet::write_field, so a conversion that raises leaves the record unwritten. Date text in both
// directions follows one format setting shared by the whole program. A kind that can't be
// converted raises ConversionError naming the data set and the field.
const char* field_type_name(FieldType type) {
    switch (type) {
    case FieldType::String:
        return "String";
    case FieldType::Memo:
        return "Memo";
    case FieldType::SmallInt:
        return "SmallInt";
    case FieldType::Integer:
        return "Integer";
    case FieldType::Word:
        return "Word";
    case FieldType::Float:
        return "Float";
    case FieldType::Currency:
        return "Currency";
    case FieldType::Boolean:
        return "Boolean";
    case FieldType::Date:
        return "Date";
    case FieldType::DateTime:
        return "DateTime";
    }
    return "Unknown";
}

namespace {

bool is_text_kind(FieldType t) {
    return t == FieldType::String || t == FieldType::Memo;
}
bool is_integer_kind(FieldType t) {
    return t == FieldType::SmallInt || t == FieldType::Integer || t == FieldType::Word;
}
bool is_float_kind(FieldType t) {
    return t == FieldType::Float || t == FieldType::Currency;
}
bool is_date_kind(FieldType t) {
    return t == FieldType::Date || t == FieldType::DateTime;
}

// Accepts surrounding blanks and one leading plus, which std::from_chars would refuse. The whole
// text must be consumed, so "12a" and "1.5" fail, as does a number too large for 64 bits.
bool parse_integer(std::string_view text, std::int64_t& out) {
    std::string t = trim(text);
    std::string_view s = t;
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

bool parse_float(std::string_view text, double& out) {
    std::string t = trim(text);
    if (t.empty()) return false;
    std::string_view s = t;
    if (s[0] == '+') s.remove_prefix(1);
    // A second plus is refused here, so "++5" fails like other bad text.
    if (s.empty() || s[0] == '+') return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // std::from_chars reads "inf" and "nan" as numbers; the finite check keeps them out of float
    // fields.
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

// Cuts UTF-8 text to `width` characters (each cp1252 character is one stored byte).
std::string cut_to_width(std::string_view text, int width) {
    // Zero or less means no limit, which from_text uses for memos.
    if (width <= 0) return std::string(text);
    std::size_t i = 0;
    int count = 0;
    while (i < text.size()) {
        // Tested before a further character is taken, so text of exactly `width` characters falls
        // out of the loop whole. With width 3, "año1" stops at byte 4 and gives "año": the
        // two-byte letter counts once and is never split.
        if (count == width) return std::string(text.substr(0, i));
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length of the UTF-8 sequence.
        std::size_t step = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        i += step;
        ++count;
    }
    return std::string(text);
}

struct IntRange {
    std::int64_t low, high;
};
// The values are held as 64-bit integers whatever the kind, so these limits are what keeps a field
// within 16 or 32 bits. The default case serves Integer.
IntRange integer_range(FieldType t) {
    switch (t) {
    case FieldType::SmallInt:
        return {-32768, 32767};
    case FieldType::Word:
        return {0, 65535};
    default:
        return {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
    }
}

// Reads at most `max_digits` digits and leaves `pos` on the first character not taken. Surplus
// digits stay for the caller's separator check to refuse: in "01/123/2024" the day reads as 12 and
// the 3 is not a separator. The limit also keeps `out` from overflowing.
bool read_number(std::string_view s, std::size_t& pos, int max_digits, int& out) {
    int digits = 0;
    out = 0;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9' && digits < max_digits) {
        out = out * 10 + (s[pos] - '0');
        ++pos;
        ++digits;
    }
    return digits > 0;
}

} // namespace

namespace {
// Created on first use, so it is ready even for code that runs during static initialisation.
std::string& date_format_setting() {
    static std::string format = "mm/dd/yyyy";
    return format;
}
} // namespace

const std::string& field_date_format() {
    return date_format_setting();
}

// Takes effect at the next conversion of any field; an empty format restores the default.
void set_field_date_format(std::string format) {
    date_format_setting() = format.empty() ? std::string("mm/dd/yyyy") : std::move(format);
}

std::string date_to_text(TDateTime value, bool with_time) {
    // A time of exactly midnight is left out; text_to_date gives midnight back for text without a
    // time.
    if (with_time && time_of(value) != 0.0) return format_date_time(field_date_format() + " hh:nn:ss", value);
    return format_date_time(field_date_format(), value);
}

// Reads a date with an optional time, and writes `out` only on success. Both date separators must
// be the same character, and nothing may follow the last part read.
bool text_to_date(std::string_view text, TDateTime& out) {
    std::string t = trim(text);
    std::string_view s = t;
    std::size_t pos = 0;
    int year = 0, month = 0, day = 0;
    // Eight bare digits are year, month, day whatever the format setting: "20240315" is 15 March
    // 2024. This form takes no time, since `pos` then stands at the end.
    if (s.size() >= 8 && s.find_first_not_of("0123456789") == std::string_view::npos && s.size() == 8) {
        year = std::atoi(std::string(s.substr(0, 4)).c_str());
        month = std::atoi(std::string(s.substr(4, 2)).c_str());
        day = std::atoi(std::string(s.substr(6, 2)).c_str());
        pos = 8;
    } else {
        const ShortDatePattern pattern = read_short_date_pattern(field_date_format());
        int a = 0, b = 0, c = 0;
        // Up to four digits, because the year may come first.
        if (!read_number(s, pos, 4, a)) return false;
        if (pos >= s.size() || (s[pos] != '/' && s[pos] != '-' && s[pos] != pattern.separator)) return false;
        char sep = s[pos++];
        if (!read_number(s, pos, 2, b)) return false;
        if (pos >= s.size() || s[pos] != sep) return false;
        ++pos;
        if (!read_number(s, pos, 4, c)) return false;
        DateOrder order = pattern.order;
        // Dashes mean year first unless the format itself uses them, so "2024-03-15" is read
        // correctly under mm/dd/yyyy.
        if (sep == '-' && pattern.separator != '-') order = DateOrder::YearMonthDay;
        switch (order) {
        case DateOrder::MonthDayYear:
            month = a, day = b, year = c;
            break;
        case DateOrder::DayMonthYear:
            day = a, month = b, year = c;
            break;
        case DateOrder::YearMonthDay:
            year = a, month = b, day = c;
            break;
        }
    }
    TDateTime date = 0;
    // The digits were only counted so far; a month of 13 or a 30 February is refused here.
    if (!try_encode_date(year, month, day, date)) return false;
    TDateTime time = 0;
    // Hours and minutes are required once a time is begun, seconds are optional: "03/15/2024
    // 14:30" and "2024-03-15T14:30:05" both pass.
    if (pos < s.size()) {
        if (s[pos] != ' ' && s[pos] != 'T') return false;
        ++pos;
        int hour = 0, minute = 0, second = 0;
        if (!read_number(s, pos, 2, hour)) return false;
        if (pos >= s.size() || s[pos++] != ':') return false;
        if (!read_number(s, pos, 2, minute)) return false;
        if (pos < s.size()) {
            if (s[pos++] != ':') return false;
            if (!read_number(s, pos, 2, second)) return false;
        }
        if (pos != s.size()) return false;
        if (!try_encode_time(hour, minute, second, 0, time)) return false;
    }
    out = compose_date_time(date, time);
    return true;
}

// The owner is kept as a plain pointer; the data set holds its fields in `fields_`, so it must
// outlive any use of them.
Field::Field(DataSet& owner, int index, FieldDef def, bool calculated)
    : owner_(&owner), index_(index), def_(std::move(def)), calculated_(calculated) {}

std::string Field::describe() const {
    return "Field '" + def_.name + "'";
}

// Always throws, which is why the conversions below can end on it without returning a value.
void Field::access_error(const char* kind) const {
    throw ConversionError(owner_->describe() + ": cannot access field '" + def_.name + "' (" +
                          field_type_name(def_.type) + ") as type " + kind);
}

void Field::invalid_text(std::string_view text, const char* kind) const {
    throw ConversionError(owner_->describe() + ": '" + std::string(text) + "' is not a valid " + kind +
                          " value for field '" + def_.name + "'");
}

// A width set on the field wins, then the size in its definition, then a default by kind. The
// defaults fit the longest usual text: 11 for "-2147483648", 5 for "False", 10 for "mm/dd/yyyy"
// and 19 for that with " hh:nn:ss". Memo, boolean and date kinds ignore the definition's size.
int Field::DisplayWidth() const {
    if (display_width_ > 0) return display_width_;
    switch (def_.type) {
    case FieldType::String:
        return def_.size > 0 ? def_.size : 20;
    case FieldType::Memo:
        return 10;
    case FieldType::SmallInt:
        return def_.size > 0 ? def_.size : 6;
    case FieldType::Integer:
        return def_.size > 0 ? def_.size : 11;
    case FieldType::Word:
        return def_.size > 0 ? def_.size : 5;
    case FieldType::Float:
    case FieldType::Currency:
        return def_.size > 0 ? def_.size : 10;
    case FieldType::Boolean:
        return 5;
    case FieldType::Date:
        return 10;
    case FieldType::DateTime:
        return 19;
    }
    return 10;
}

Alignment Field::GetAlignment() const {
    if (alignment_) return *alignment_;
    return is_integer_kind(def_.type) || is_float_kind(def_.type) ? Alignment::Right : Alignment::Left;
}

// The text for editing; DisplayText differs only in passing true to the handler. A handler that
// leaves `text` alone yields an empty string. Inside the handler read the value with AsString, as
// Text or DisplayText would call the handler again.
std::string Field::Text() const {
    if (!OnGetText) return AsString();
    std::string text;
    OnGetText(const_cast<Field&>(*this), text, false);
    return text;
}

std::string Field::DisplayText() const {
    if (!OnGetText) return AsString();
    std::string text;
    OnGetText(const_cast<Field&>(*this), text, true);
    return text;
}

// With a handler set, nothing is stored unless the handler does it, for instance through
// SetAsString.
void Field::SetText(std::string_view text) {
    if (OnSetText)
        OnSetText(*this, text);
    else
        SetAsString(text);
}

bool Field::IsNull() const {
    return std::holds_alternative<std::monostate>(owner_->read_field(*this));
}

// Stores null directly, with no conversion, so it works for every kind.
void Field::Clear() {
    store(std::monostate{});
}

FieldValue Field::Value() const {
    return owner_->read_field(*this);
}

// The one way from a field to the record; setters call it with a value already converted to the
// field's kind.
void Field::store(FieldValue value) {
    owner_->write_field(*this, std::move(value));
}

// Picks the setter by what the variant holds, not by the field's kind, so the usual checks apply:
// a string is parsed for a number field, while an integer given to a date field raises.
void Field::SetValue(const FieldValue& value) {
    std::visit(
        [this](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // The last branch, for bool, is reached by elimination; a new alternative in
            // FieldValue would land there.
            if constexpr (std::is_same_v<T, std::monostate>)
                Clear();
            else if constexpr (std::is_same_v<T, std::string>)
                SetAsString(v);
            else if constexpr (std::is_same_v<T, std::int64_t>)
                SetAsInteger(v);
            else if constexpr (std::is_same_v<T, double>)
                SetAsFloat(v);
            else
                SetAsBoolean(v);
        },
        value);
}

// ---- reads ----

std::string Field::AsString() const {
    const FieldValue& v = owner_->read_field(*this);
    // Null and empty text look alike to the caller; IsNull tells them apart.
    if (std::holds_alternative<std::monostate>(v)) return {};
    if (auto s = std::get_if<std::string>(&v)) return *s;
    if (auto i = std::get_if<std::int64_t>(&v)) return int_to_str(*i);
    if (auto b = std::get_if<bool>(&v)) return *b ? "True" : "False";
    double d = std::get<double>(v);
    // Dates are held as doubles, so only the declared type separates them from plain numbers.
    if (is_date_kind(def_.type)) return date_to_text(d, def_.type == FieldType::DateTime);
    return float_to_str(d);
}

std::int64_t Field::AsInteger() const {
    const FieldValue& v = owner_->read_field(*this);
    if (is_text_kind(def_.type)) {
        std::string s = AsString();
        if (trim(s).empty()) return 0;
        std::int64_t out = 0;
        if (!parse_integer(s, out)) invalid_text(s, "integer");
        return out;
    }
    if (is_integer_kind(def_.type))
        return std::holds_alternative<std::int64_t>(v) ? std::get<std::int64_t>(v) : 0;
    if (is_float_kind(def_.type))
        return std::holds_alternative<double>(v)
                   ? static_cast<std::int64_t>(std::nearbyint(std::get<double>(v)))
                   : 0;
    access_error("Integer");
}

double Field::AsFloat() const {
    const FieldValue& v = owner_->read_field(*this);
    if (is_text_kind(def_.type)) {
        std::string s = AsString();
        if (trim(s).empty()) return 0;
        double out = 0;
        if (!parse_float(s, out)) invalid_text(s, "floating point");
        return out;
    }
    if (is_integer_kind(def_.type))
        return std::holds_alternative<std::int64_t>(v) ? static_cast<double>(std::get<std::int64_t>(v)) : 0.0;
    // A date reads as its day number, with the time as the fraction.
    if (is_float_kind(def_.type) || is_date_kind(def_.type))
        return std::holds_alternative<double>(v) ? std::get<double>(v) : 0.0;
    access_error("Float");
}

double Field::AsCurrency() const {
    return AsFloat();
}

// Text counts as true by its first character alone, T or Y in either case; other text, "1"
// included, is false. Number and date fields raise.
bool Field::AsBoolean() const {
    const FieldValue& v = owner_->read_field(*this);
    if (def_.type == FieldType::Boolean) return std::holds_alternative<bool>(v) && std::get<bool>(v);
    if (is_text_kind(def_.type)) {
        std::string s = AsString();
        return !s.empty() && (s[0] == 'T' || s[0] == 't' || s[0] == 'Y' || s[0] == 'y');
    }
    access_error("Boolean");
}

// Null and blank text give 0, which is also a valid date value, so test IsNull where the
// difference matters.
TDateTime Field::AsDateTime() const {
    const FieldValue& v = owner_->read_field(*this);
    if (is_date_kind(def_.type)) return std::holds_alternative<double>(v) ? std::get<double>(v) : 0.0;
    if (is_text_kind(def_.type)) {
        std::string s = AsString();
        if (trim(s).empty()) return 0;
        TDateTime out = 0;
        if (!text_to_date(s, out)) invalid_text(s, "date and time");
        return out;
    }
    access_error("DateTime");
}

TDateTime Field::AsDate() const {
    return date_of(AsDateTime());
}

// ---- writes ----

FieldValue Field::from_integer(std::int64_t value) const {
    if (is_integer_kind(def_.type)) {
        IntRange r = integer_range(def_.type);
        if (value < r.low || value > r.high)
            throw ConversionError(
                owner_->describe() + ": " + int_to_str(value) + " is not a valid value for field '" +
                def_.name + "'. The allowed range is " + int_to_str(r.low) + " to " + int_to_str(r.high));
        return value;
    }
    if (is_float_kind(def_.type)) return static_cast<double>(value);
    if (is_text_kind(def_.type)) return cut_to_width(int_to_str(value), def_.size);
    access_error("Integer");
}

// Date fields drop the time part, and integer fields round halves to even before the range check.
FieldValue Field::from_float(double value) const {
    if (!std::isfinite(value)) invalid_text(float_to_str(value), "floating point");
    if (is_float_kind(def_.type)) return value;
    if (is_date_kind(def_.type)) return def_.type == FieldType::Date ? date_of(value) : value;
    if (is_integer_kind(def_.type)) {
        double r = std::nearbyint(value);
        // Converting a double beyond the 64-bit range to an integer is undefined, so such values
        // skip the cast. The largest integer stands in and is bound to fail the range check in
        // from_integer.
        if (std::fabs(r) > 9.0e18) return from_integer(std::numeric_limits<std::int64_t>::max());
        return from_integer(static_cast<std::int64_t>(r));
    }
    if (is_text_kind(def_.type)) return cut_to_width(float_to_str(value), def_.size);
    access_error("Float");
}

FieldValue Field::from_text(std::string_view text) const {
    if (is_text_kind(def_.type)) {
        // Only truly empty text becomes null in a text field; blanks are kept. For the other kinds
        // blanks alone are null too.
        if (text.empty()) return std::monostate{};
        return cut_to_width(text, def_.type == FieldType::String ? def_.size : 0);
    }
    if (trim(text).empty()) return std::monostate{};
    if (is_integer_kind(def_.type)) {
        std::int64_t v = 0;
        if (!parse_integer(text, v)) invalid_text(text, "integer");
        return from_integer(v);
    }
    if (is_float_kind(def_.type)) {
        double v = 0;
        if (!parse_float(text, v)) invalid_text(text, "floating point");
        return v;
    }
    if (def_.type == FieldType::Boolean) {
        std::string u = upper_text(trim(text));
        // Any leading part of a word will do: "t", "Tr" and "yes" are true, "n" and "fal" are
        // false. An empty `u` would match every word, but blank text has already returned null.
        auto prefix_of = [&u](std::string_view word) { return word.substr(0, u.size()) == u; };
        if (u.size() <= 5 && (prefix_of("TRUE") || prefix_of("YES"))) return true;
        if (u.size() <= 5 && (prefix_of("FALSE") || prefix_of("NO"))) return false;
        invalid_text(text, "boolean");
    }
    // Only the two date kinds are left here.
    TDateTime d = 0;
    if (!text_to_date(text, d)) invalid_text(text, "date and time");
    return def_.type == FieldType::Date ? date_of(d) : d;
}

void Field::SetAsString(std::string_view text) {
    store(from_text(text));
}
void Field::SetAsInteger(std::int64_t value) {
    store(from_integer(value));
}
void Field::SetAsFloat(double value) {
    store(from_float(value));
}
void Field::SetAsCurrency(double value) {
    SetAsFloat(value);
}

// Text fields get "T" or "F", which AsBoolean reads back.
void Field::SetAsBoolean(bool value) {
    if (def_.type == FieldType::Boolean) return store(value);
    if (is_text_kind(def_.type)) return store(std::string(value ? "T" : "F"));
    access_error("Boolean");
}

void Field::SetAsDateTime(TDateTime value) {
    // Going through from_float refuses a non-finite value and strips the time for a Date field.
    if (is_date_kind(def_.type)) return store(from_float(value));
    // The text follows the format in force now, and reading it back uses the format in force then:
    // "03/04/2024" written as 4 March reads as 3 April after a change to dd/mm/yyyy. A field of
    // size 10 keeps the date and loses the time.
    if (is_text_kind(def_.type)) return store(cut_to_width(date_to_text(value, true), def_.size));
    access_error("DateTime");
}

void Field::SetAsDate(TDateTime value) {
    SetAsDateTime(date_of(value));
}

} // namespace platform::data
