// Change-feed lines: the fields of one update record, checked and encoded into the byte
// lines that the feeds and the head-office update files hold.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/error.h"

namespace shared {

// The byte that separates the fields of a line (the character º in cp1252).
inline constexpr char kFeedSeparator = '\xBA';
// Bytes a feed line may hold before its line end: the registers read lines into a 600-byte
// buffer with its terminating zero.
inline constexpr std::size_t kFeedLineMaxBytes = 599;
// The line end written after every line.
inline constexpr std::string_view kFeedLineEnd = "\r\n";
// Record code of the tagged-item records (items, departments, customers, loyalty ...).
inline constexpr int kTaggedRecordCode = 183;

// One named text of a line; the name is what an error shows (a field or column name).
struct FeedField {
    std::string name;
    std::string text; // UTF-8
};

// A line that cannot be written: a value holds the separator or a line break, or the line
// would be too long for the feed. field() is the name of the field at fault.
class FeedLineError : public platform::FormatError {
public:
    FeedLineError(std::string field, const std::string& message)
        : platform::FormatError(message), field_(std::move(field)) {}
    const std::string& field() const { return field_; }

private:
    std::string field_;
};

// One update record: the head (record code, sub-code, any further key fields such as the
// list number of 107/40, then the record's key) and the value items that follow it. In the
// tagged records (183) each item is a tag or change code immediately followed by its value.
class FeedRecord {
public:
    FeedRecord(int record_code, int sub_code);

    // Appends a head field after the record code and sub-code (further key, then the key).
    FeedRecord& add_key(std::string name, std::string text);
    // Appends a value item.
    FeedRecord& add(std::string name, std::string text);
    // Appends tag + value as one item ("5" and "12.99" give "512.99").
    FeedRecord& add_tagged(std::string name, std::string_view tag, std::string_view value);
    // AddChangedValue: appends tag + value when the value counts as set for its kind:
    // 'd' a non-zero integer (text that is not a number counts as 0), 'f' a non-empty text
    // that reads as a non-zero number, 's' a non-empty text; any other kind ('b' for
    // booleans written 0 or 1) always. Answers whether the item was appended.
    bool add_changed_value(std::string name, std::string_view tag, char kind, std::string_view value);

    int record_code() const { return record_code_; }
    int sub_code() const { return sub_code_; }
    const std::vector<FeedField>& head() const { return head_; }   // code, sub-code, keys
    const std::vector<FeedField>& items() const { return items_; } // value items

private:
    int record_code_;
    int sub_code_;
    std::vector<FeedField> head_;
    std::vector<FeedField> items_;
};

// The record as feed lines (cp1252 bytes without line end), each at most 599 bytes. A
// tagged record (183) that would be longer is split between items into several complete
// lines, each with the whole head; any other record that long is refused. Throws
// FeedLineError naming the field that holds the separator or a line break, or that does not
// fit (an item too long even alone on a line with the head).
std::vector<std::string> encode_feed_lines(const FeedRecord& record);

// The record as one line for the head-office update files: the same checks of the values,
// without the feed's length bound (no register reads those files).
std::string encode_update_line(const FeedRecord& record);

// Lines as the bytes to append: each followed by CR LF.
std::string join_feed_lines(const std::vector<std::string>& lines);

} // namespace shared
