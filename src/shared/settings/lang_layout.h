// The layout rule of the per-form language files: a LANGTAG.INI section lists a form's texts
// as "text,position,width" entries; ordered by position they lie one after the other from
// offset 0, each taking its width in bytes (a zero-terminated cp1252 text). The language
// records, the standard texts and the language editor all lay out a file by this one rule.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace shared {

class TmyIniFile;

// The record length of a section whose "File" value names none (or no number).
inline constexpr std::size_t kLangDefaultRecordBytes = 256;

// One layout entry as the section gives it (text in UTF-8).
struct LangLayoutEntry {
    std::string text;
    long position = -1; // below 1: the entry takes no bytes
    long width = 0;     // bytes of the slot, its terminating zero included
};

// One placed entry: its slot starts at `offset`.
struct LangSlot {
    std::size_t offset = 0;
    long width = 0;
    std::string text;
    long position = 0;
    std::size_t entry = 0; // index of the entry in the list laid out
};

// A form's section: "File" = "<BASE>,<N>", "count" and the entries 1 ... count.
struct LangSection {
    std::string base;
    std::size_t length = kLangDefaultRecordBytes;
    std::vector<LangLayoutEntry> entries; // in key order, every key 1 ... count
};

// "text,position,width" split by GetField (0xBA separators when the value holds one, so a
// text may then hold commas); a missing or non-numeric position is -1, a missing or
// non-numeric width 0.
LangLayoutEntry parse_lang_layout_entry(std::string_view value);

// The entries with a position of 1 or more, ordered by the position written "%.3d" and
// compared as text (so 1000 sorts between 100 and 101; equal positions keep their order),
// with running offsets: each next slot starts at the previous offset plus its width (an
// entry with a width of 0 or less takes no bytes).
std::vector<LangSlot> lang_layout(const std::vector<LangLayoutEntry>& entries);

// Reads the section `section` of an open LANGTAG.INI (a missing section: no entries and
// the default length; a negative length is 0).
LangSection read_lang_section(TmyIniFile& ini, std::string_view section);

// The record image of a section: `length` zero bytes with each slot's text written by
// write_lang_slot.
std::vector<std::uint8_t> build_lang_record(const LangSection& section);

// Writes `text` (UTF-8, stored as cp1252) into the slot at `offset`: at most width-1 bytes
// and a terminating zero; nothing for a width of 0 or less, and nothing past the record.
void write_lang_slot(std::span<std::uint8_t> record, std::size_t offset, long width, std::string_view text);

} // namespace shared
