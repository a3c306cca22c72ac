// The per-form language file layout: entries from LANGTAG.INI, their order and offsets, and
// the record image built from them.
#include "shared/settings/lang_layout.h"

#include <algorithm>
#include <cstdio>

#include "platform/text/cp1252.h"
#include "shared/settings/sys_file.h"
#include "shared/settings/sys_text.h"

namespace shared {

namespace {

bool field_number(const std::string& text, long& value) {
    return ini_text_to_integer(text, value);
}

std::string position_key(long position) {
    char key[32];
    std::snprintf(key, sizeof key, "%.3ld", position);
    return key;
}

} // namespace

LangLayoutEntry parse_lang_layout_entry(std::string_view value) {
    LangLayoutEntry entry;
    entry.text = GetField(0, value);
    if (!field_number(GetField(1, value), entry.position)) entry.position = -1;
    if (!field_number(GetField(2, value), entry.width)) entry.width = 0;
    return entry;
}

std::vector<LangSlot> lang_layout(const std::vector<LangLayoutEntry>& entries) {
    struct Keyed {
        std::string key;
        const LangLayoutEntry* entry;
    };
    std::vector<Keyed> kept;
    for (const LangLayoutEntry& entry : entries)
        if (entry.position >= 1) kept.push_back({position_key(entry.position), &entry});
    std::stable_sort(kept.begin(), kept.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });

    std::vector<LangSlot> slots;
    slots.reserve(kept.size());
    std::size_t offset = 0;
    for (const Keyed& k : kept) {
        slots.push_back({offset, k.entry->width, k.entry->text, k.entry->position,
                         static_cast<std::size_t>(k.entry - entries.data())});
        if (k.entry->width > 0) offset += static_cast<std::size_t>(k.entry->width);
    }
    return slots;
}

LangSection read_lang_section(TmyIniFile& ini, std::string_view section) {
    LangSection out;
    const std::string file = ini.ReadString(section, "File", "");
    out.base = GetField(0, file);
    long length = 0;
    if (field_number(GetField(1, file), length)) out.length = static_cast<std::size_t>(std::max(length, 0L));
    long count = 0;
    if (!field_number(ini.ReadString(section, "count", ""), count)) count = 0;
    for (long i = 1; i <= count; ++i)
        out.entries.push_back(parse_lang_layout_entry(ini.ReadString(section, std::to_string(i), "")));
    return out;
}

std::vector<std::uint8_t> build_lang_record(const LangSection& section) {
    std::vector<std::uint8_t> record(section.length, 0);
    for (const LangSlot& slot : lang_layout(section.entries))
        write_lang_slot(record, slot.offset, slot.width, slot.text);
    return record;
}

void write_lang_slot(std::span<std::uint8_t> record, std::size_t offset, long width, std::string_view text) {
    if (width <= 0 || offset >= record.size()) return;
    const std::string bytes = platform::utf8_to_cp1252(text);
    const std::size_t room = static_cast<std::size_t>(width) - 1;
    const std::size_t count = std::min(bytes.size(), room);
    for (std::size_t k = 0; k < count && offset + k < record.size(); ++k)
        record[offset + k] = static_cast<std::uint8_t>(bytes[k]);
    if (offset + count < record.size()) record[offset + count] = 0;
}

} // namespace shared
