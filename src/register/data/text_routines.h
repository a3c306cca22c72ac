// The register's small text routines and TStringObj, a text split into items at a separator
// (byte 0xBA when the first split text holds it, else a comma). TStringObj works on 8-bit
// texts as stored (feed lines as read), where the separator is one byte.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace reg {

// Removes leading and trailing blanks in place; returns text.
std::string& trim_blanks(std::string& text);
// Removes `front` characters at the start and `back` at the end in place; the new length
// (0 and the empty text when nothing is left).
int cut_ends(std::string& text, int front, int back);
// The words of text separated by blanks (runs of blanks count as one).
std::vector<std::string> split_words(std::string_view text);
// Asks for more file handles at start-up; nothing to do here (the limit is the system's).
void prepare_file_handles();

class TStringObj {
public:
    TStringObj() = default;
    explicit TStringObj(std::string_view text) : text_(text) {}

    // Replaces the text and splits it into at most 99 items.
    void SetText(std::string_view text);
    // Splits the kept text into at most 99 items.
    void Parse();
    // Item n (from 0), or the empty text outside the list.
    std::string Item(int n) const;
    int Count() const { return static_cast<int>(items_.size()); }
    const std::string& Text() const { return text_; }
    // Fixes the separator for every later split (instead of choosing it at the first split).
    void SetSeparator(char separator) { separator_ = separator; }

    // Empties the list and cuts text at every separator, stopping at `limit` items; the rest
    // after the last separator is the last item (empty when the text ends with it).
    void Split(std::string_view text, int limit);

private:
    static constexpr int kItemLimit = 99;
    std::string text_;
    std::vector<std::string> items_;
    char separator_ = 0; // chosen at the first split
};

} // namespace reg
