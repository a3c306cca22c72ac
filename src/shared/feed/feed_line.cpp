// Change-feed lines: checks of the values, the 599-byte bound and the splitting of tagged
// records, and the cp1252 encoding of each field.
//
// Layout of one line (bytes, cp1252):
//
//   <record code> BA <sub-code> BA [<further key> BA] <key> [BA <item>]... CR LF
//
//   record code, sub-code  decimal text (183/1 item, 183/41 customer, 107/40 lists ...)
//   further key            only where the record has one (107/40: the list number)
//   key                    the record's key (item code, customer code, department ...)
//   item                   a value; in tagged records (183) the tag or change code
//                          immediately followed by the value ("5" + "12.99" = "512.99")
//   BA                     the separator byte 0xBA; never inside a field, never first or last
//
// At most 599 bytes before CR LF. A 183 line that would pass that is cut between items into
// several lines that each repeat the head (code, sub-code, key), so every line stands alone.
#include "shared/feed/feed_line.h"

#include <charconv>
#include <cmath>
#include <string>

#include "platform/text/cp1252.h"

namespace shared {

namespace {

// Leading and trailing characters at or below the space, as the class library trims.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.remove_suffix(1);
    return s;
}

// Integer value of a text, 0 when it is not a whole integer.
long long integer_or_zero(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

// Number value of a text with a decimal point; false when it is not a number.
bool read_number(std::string_view text, double& value) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

std::string describe_record(const FeedRecord& record) {
    std::string text =
        "update line " + std::to_string(record.record_code()) + "/" + std::to_string(record.sub_code());
    if (record.head().size() > 2) text += " for '" + record.head().back().text + "'";
    return text;
}

// One field as cp1252 bytes, refused when it holds the separator or a line break.
std::string encode_field(const FeedRecord& record, const FeedField& field) {
    std::string bytes = platform::utf8_to_cp1252(field.text);
    if (bytes.find(kFeedSeparator) != std::string::npos) {
        throw FeedLineError(field.name, describe_record(record) + ": field '" + field.name +
                                            "' holds the character \xC2\xBA (byte 0xBA), which separates "
                                            "the fields of the line; remove it from '" +
                                            field.name + "'");
    }
    if (bytes.find_first_of("\r\n") != std::string::npos) {
        throw FeedLineError(field.name, describe_record(record) + ": field '" + field.name +
                                            "' holds a line break; remove it from '" + field.name + "'");
    }
    return bytes;
}

[[noreturn]] void throw_too_long(const FeedRecord& record, const FeedField& field, bool alone) {
    std::string message = describe_record(record) + ": field '" + field.name +
                          "' makes the line longer than " + std::to_string(kFeedLineMaxBytes) + " bytes";
    if (alone) message += " even on a line of its own";
    message += "; shorten '" + field.name + "'";
    throw FeedLineError(field.name, message);
}

std::string encode_head(const FeedRecord& record, bool bounded) {
    std::string line;
    for (const FeedField& field : record.head()) {
        std::string bytes = encode_field(record, field);
        if (!line.empty()) line += kFeedSeparator;
        line += bytes;
        if (bounded && line.size() > kFeedLineMaxBytes) throw_too_long(record, field, false);
    }
    return line;
}

} // namespace

FeedRecord::FeedRecord(int record_code, int sub_code) : record_code_(record_code), sub_code_(sub_code) {
    head_.push_back({"record code", std::to_string(record_code)});
    head_.push_back({"sub-code", std::to_string(sub_code)});
}

FeedRecord& FeedRecord::add_key(std::string name, std::string text) {
    head_.push_back({std::move(name), std::move(text)});
    return *this;
}

FeedRecord& FeedRecord::add(std::string name, std::string text) {
    items_.push_back({std::move(name), std::move(text)});
    return *this;
}

FeedRecord& FeedRecord::add_tagged(std::string name, std::string_view tag, std::string_view value) {
    return add(std::move(name), std::string(tag) + std::string(value));
}

bool FeedRecord::add_changed_value(std::string name, std::string_view tag, char kind,
                                   std::string_view value) {
    bool set = true;
    switch (kind) {
    case 'd':
        set = integer_or_zero(value) != 0;
        break;
    case 'f': {
        double number = 0;
        set = !value.empty() && read_number(value, number) && number != 0.0;
        break;
    }
    case 's':
        set = !value.empty();
        break;
    default:
        break;
    }
    if (set) add_tagged(std::move(name), tag, value);
    return set;
}

std::vector<std::string> encode_feed_lines(const FeedRecord& record) {
    const std::string head = encode_head(record, true);
    const bool splittable = record.record_code() == kTaggedRecordCode;
    std::vector<std::string> lines;
    std::string line = head;
    bool line_has_items = false;
    for (const FeedField& field : record.items()) {
        std::string bytes = encode_field(record, field);
        if (line.size() + 1 + bytes.size() > kFeedLineMaxBytes) {
            if (!splittable) throw_too_long(record, field, false);
            if (!line_has_items || head.size() + 1 + bytes.size() > kFeedLineMaxBytes)
                throw_too_long(record, field, true);
            lines.push_back(std::move(line));
            line = head;
        }
        line += kFeedSeparator;
        line += bytes;
        line_has_items = true;
    }
    lines.push_back(std::move(line));
    return lines;
}

std::string encode_update_line(const FeedRecord& record) {
    std::string line = encode_head(record, false);
    for (const FeedField& field : record.items()) {
        line += kFeedSeparator;
        line += encode_field(record, field);
    }
    return line;
}

std::string join_feed_lines(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line;
        bytes += kFeedLineEnd;
    }
    return bytes;
}

} // namespace shared
