// The store settings record: its field table, generated accessors and the hand-written
// ones (four taxes, paired tax-included flags, closing time, deposit department, points
// type, fiscal year start).
#include "shared/settings/storetag.h"

#include <sys/stat.h>

#include <cctype>
#include <charconv>
#include <cstdio>

#include "platform/text/strings.h"

namespace shared {

const platform::BinaryLayout& storetag_layout() {
    static const platform::BinaryLayout layout(
        "STORETAGtype", kStoreTagSize, {SHARED_STORETAG_FIELDS(SHARED_FIELD_ENTRY, SHARED_FIELD_ENTRY_N)});
    return layout;
}

const platform::BinaryField& storetag_field(StoreTagField id) {
    return storetag_layout().fields()[static_cast<std::size_t>(id)];
}

TStoreTag::TStoreTag(std::string_view BaseDir, std::string_view Name, std::size_t RecordSize)
    : TTess_Conf_readwrite(BaseDir, Name) {
    init_record(RecordSize);
    set_create_mode(0640);
    post_changed_fields(storetag_layout()); // the registers' change feed writes it too
}

#define FIELD(name) storetag_field(StoreTagField::name)
#define X(...) SHARED_DEFINE(TStoreTag, __VA_ARGS__)
#define XN(...) SHARED_DEFINE_N(TStoreTag, __VA_ARGS__)
SHARED_STORETAG_FIELDS(X, XN)
#undef X
#undef XN

namespace {

constexpr long kOut = -1; // an element index every accessor ignores

bool valid_tax(int tax) {
    return tax >= 0 && tax <= 3;
}

// Element of a [2][12] float table for a tax and column, or kOut.
long table_element(int tax, int column, int columns) {
    if (!valid_tax(tax) || column < 0 || column >= columns) return kOut;
    return (tax % 2) * 12 + column;
}

// The field holding a tax: the first for taxes 0 and 1, the second for 2 and 3 (an
// out-of-range tax picks the first and is then refused by its element index).
const platform::BinaryField& of_tax(int tax, StoreTagField first, StoreTagField second) {
    return storetag_field(tax >= 2 && tax <= 3 ? second : first);
}

const platform::BinaryField& of_four(int tax, StoreTagField f1, StoreTagField f2, StoreTagField f3,
                                     StoreTagField f4) {
    const StoreTagField fields[] = {f1, f2, f3, f4};
    return storetag_field(valid_tax(tax) ? fields[tax] : f1);
}

long pair_index(int tax) {
    return valid_tax(tax) ? tax % 2 : kOut;
}

long entry_index(int tax, int entry) {
    return valid_tax(tax) && entry >= 0 && entry <= 9 ? entry : kOut;
}

// "hh<sep>mm[<sep>ss][ AM|PM]" (AM/PM in any case); false when the text is not a time.
bool parse_time(std::string_view text, char sep, platform::TDateTime& out) {
    std::string t = platform::trim(text);
    std::size_t pos = 0;
    auto number = [&](int& v) {
        const std::size_t start = pos;
        v = 0;
        while (pos < t.size() && std::isdigit(static_cast<unsigned char>(t[pos])) && pos - start < 2)
            v = v * 10 + (t[pos++] - '0');
        return pos > start;
    };
    int hour = 0, minute = 0, second = 0;
    if (!number(hour) || pos >= t.size() || t[pos] != sep) return false;
    ++pos;
    if (!number(minute)) return false;
    if (pos < t.size() && t[pos] == sep) {
        ++pos;
        if (!number(second)) return false;
    }
    while (pos < t.size() && t[pos] == ' ')
        ++pos;
    const std::string suffix = platform::upper_text(t.substr(pos));
    if (suffix == "AM" || suffix == "PM") {
        if (hour < 1 || hour > 12) return false;
        hour = hour % 12 + (suffix == "PM" ? 12 : 0);
    } else if (!suffix.empty()) {
        return false;
    }
    return platform::try_encode_time(hour, minute, second, 0, out);
}

} // namespace

std::string TStoreTag::readtax_name(int tax) const {
    return get_text(of_tax(tax, StoreTagField::tax_name, StoreTagField::tax_name2), pair_index(tax));
}
void TStoreTag::writetax_name(int tax, std::string_view value) {
    put_text(of_tax(tax, StoreTagField::tax_name, StoreTagField::tax_name2), pair_index(tax), value);
}

float TStoreTag::readtax_rate(int tax, int column) const {
    return static_cast<float>(get_real(of_tax(tax, StoreTagField::tax_rate, StoreTagField::tax_rate2),
                                       table_element(tax, column, 12)));
}
void TStoreTag::writetax_rate(int tax, int column, float value) {
    put_real(of_tax(tax, StoreTagField::tax_rate, StoreTagField::tax_rate2), table_element(tax, column, 12),
             value);
}

float TStoreTag::readshift_tax_rate(int tax, int column) const {
    return static_cast<float>(
        get_real(of_tax(tax, StoreTagField::shift_tax_rate, StoreTagField::shift_tax_rate2),
                 table_element(tax, column, 12)));
}
void TStoreTag::writeshift_tax_rate(int tax, int column, float value) {
    put_real(of_tax(tax, StoreTagField::shift_tax_rate, StoreTagField::shift_tax_rate2),
             table_element(tax, column, 12), value);
}

float TStoreTag::readtax_min(int tax, int column) const {
    return static_cast<float>(get_real(of_tax(tax, StoreTagField::tax_min, StoreTagField::tax_min2),
                                       table_element(tax, column, 10)));
}
void TStoreTag::writetax_min(int tax, int column, float value) {
    put_real(of_tax(tax, StoreTagField::tax_min, StoreTagField::tax_min2), table_element(tax, column, 10),
             value);
}

bool TStoreTag::readtax_retro_tax(int tax, int entry) const {
    return get_flag(of_four(tax, StoreTagField::tax_retro_tax1, StoreTagField::tax_retro_tax2,
                            StoreTagField::tax_retro_tax3, StoreTagField::tax_retro_tax4),
                    entry_index(tax, entry));
}
void TStoreTag::writetax_retro_tax(int tax, int entry, bool value) {
    put_flag(of_four(tax, StoreTagField::tax_retro_tax1, StoreTagField::tax_retro_tax2,
                     StoreTagField::tax_retro_tax3, StoreTagField::tax_retro_tax4),
             entry_index(tax, entry), value);
}

bool TStoreTag::readtax_item(int tax, int entry) const {
    return get_flag(of_four(tax, StoreTagField::tax_item1, StoreTagField::tax_item2, StoreTagField::tax_item3,
                            StoreTagField::tax_item4),
                    entry_index(tax, entry));
}
void TStoreTag::writetax_item(int tax, int entry, bool value) {
    put_flag(of_four(tax, StoreTagField::tax_item1, StoreTagField::tax_item2, StoreTagField::tax_item3,
                     StoreTagField::tax_item4),
             entry_index(tax, entry), value);
}

bool TStoreTag::readtax_suppress_zero(int tax) const {
    return get_flag(of_four(tax, StoreTagField::tax_suppress_zero1, StoreTagField::tax_suppress_zero2,
                            StoreTagField::tax_suppress_zero3, StoreTagField::tax_suppress_zero4),
                    valid_tax(tax) ? 0 : kOut);
}
void TStoreTag::writetax_suppress_zero(int tax, bool value) {
    put_flag(of_four(tax, StoreTagField::tax_suppress_zero1, StoreTagField::tax_suppress_zero2,
                     StoreTagField::tax_suppress_zero3, StoreTagField::tax_suppress_zero4),
             valid_tax(tax) ? 0 : kOut, value);
}

bool TStoreTag::readtax_special_rounding(int tax) const {
    return get_flag(of_tax(tax, StoreTagField::tax_special_rounding, StoreTagField::tax_special_rounding2),
                    pair_index(tax));
}
void TStoreTag::writetax_special_rounding(int tax, bool value) {
    put_flag(of_tax(tax, StoreTagField::tax_special_rounding, StoreTagField::tax_special_rounding2),
             pair_index(tax), value);
}

std::int16_t TStoreTag::readtax_rounding_precision(int tax) const {
    return static_cast<std::int16_t>(
        get_int(of_tax(tax, StoreTagField::tax_rounding_precision, StoreTagField::tax_rounding_precision2),
                pair_index(tax)));
}
void TStoreTag::writetax_rounding_precision(int tax, std::int16_t value) {
    put_int(of_tax(tax, StoreTagField::tax_rounding_precision, StoreTagField::tax_rounding_precision2),
            pair_index(tax), value);
}

bool TStoreTag::readtax_included_pricing2(int index) const {
    if (index == 0) return get_flag(FIELD(tax_included_pricing));
    return get_flag(FIELD(tax_included_pricing2), index >= 1 && index <= 9 ? index : kOut);
}
void TStoreTag::writetax_included_pricing2(int index, bool value) {
    if (index < 0 || index > 9) return;
    if (index == 0) put_flag(FIELD(tax_included_pricing), 0, value);
    put_flag(FIELD(tax_included_pricing2), index, value);
}

bool TStoreTag::readprices_include_bottle_deposit2(int index) const {
    if (index == 0) return get_flag(FIELD(prices_include_bottle_deposit));
    return get_flag(FIELD(prices_include_bottle_deposit2), index >= 1 && index <= 9 ? index : kOut);
}
void TStoreTag::writeprices_include_bottle_deposit2(int index, bool value) {
    if (index < 0 || index > 9) return;
    if (index == 0) put_flag(FIELD(prices_include_bottle_deposit), 0, value);
    put_flag(FIELD(prices_include_bottle_deposit2), index, value);
}

platform::TDateTime TStoreTag::readCloseStoreTime(char time_separator) const {
    const std::string text = get_text(FIELD(CloseStoreTime));
    platform::TDateTime value = 0;
    if (text.find(':') != std::string::npos && parse_time(text, time_separator, value)) return value;
    return platform::encode_time(23, 0, 0);
}

void TStoreTag::writeCloseStoreTime(platform::TDateTime value, char time_separator) {
    const platform::TimeParts t = platform::decode_time(value);
    const int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    char text[32];
    std::snprintf(text, sizeof text, "%02d%c%02d %s", hour12, time_separator, t.minute,
                  t.hour < 12 ? "AM" : "PM");
    put_text(FIELD(CloseStoreTime), 0, std::string_view(text).substr(0, 8));
}

std::int16_t TStoreTag::readbottle_deposit_dept() const {
    const std::string text = get_text(FIELD(bottle_deposit_dept));
    std::int16_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty() ? value : 0;
}

void TStoreTag::writebottle_deposit_dept(std::int16_t value) {
    put_text(FIELD(bottle_deposit_dept), 0, std::to_string(value).substr(0, 4));
}

std::int8_t TStoreTag::readpoints_type() const {
    return static_cast<std::int8_t>(get_int(FIELD(points_type)) & 0xFF);
}

void TStoreTag::writepoints_type(std::int8_t value) {
    put_int(FIELD(points_type), 0, static_cast<std::int16_t>(value));
}

std::int16_t TStoreTag::readstart_of_year() const {
    return static_cast<std::int16_t>(get_int(FIELD(start_of_year), 0));
}

void TStoreTag::writestart_of_year(std::int16_t value) {
    put_int(FIELD(start_of_year), 0, value & 0xFF);
}

} // namespace shared
