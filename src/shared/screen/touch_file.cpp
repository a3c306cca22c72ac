// The touch layout file's plain-line reader and the rules of its key lines.
#include "shared/screen/touch_file.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"

namespace shared {

namespace {

// Loads a touch layout file into memory as UTF-8 lines and takes its key lines apart into
// positions, pictures, shortcuts and actions. TouchIniFile remembers the section selected last,
// and SelectSection, ReadString and ResolveTouchSection can change that selection, so lines taken
// from it belong to the latest successful call. A key line is first cut by SplitTouchKeyLine; the
// other functions then pick fields by index, and a field that is absent reads as empty or 0.
// ParseTouchAction turns an action text into a tag, a kind and a text. Where a TouchReading is
// passed, the register and the editor may get different results from the same text.
constexpr std::size_t kMaxKeyFields = 99;
constexpr std::size_t kSpecialFieldCount = 14; // fields 0..13 may hold a picture or shortcut

// Leaves bytes outside a to z alone, among them the bytes of multi-byte UTF-8 characters, and does
// not depend on the locale.
char ascii_upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Upper-cases ASCII letters only, so byte positions stay those of the original text.
std::string upper_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = ascii_upper(c);
    return out;
}
std::string lower_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = ascii_lower(c);
    return out;
}

// Only ASCII letters match across case: "Key" equals "KEY", but "é" and "É" differ.
bool equal_no_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
    return true;
}

// A whole integer text (sign allowed, blanks around it allowed), or def.
int integer_or(std::string_view text, int def) {
    const std::string t = platform::trim(text);
    if (t.empty()) return def;
    const char* begin = t.data();
    // std::from_chars accepts a minus sign but no plus sign, so a leading '+' is skipped by hand.
    if (*begin == '+') ++begin;
    int value = 0;
    const auto [end, ec] = std::from_chars(begin, t.data() + t.size(), value);
    // The number must use up the whole text: "12a" and "3.5" give def, and so does a value too
    // large for int.
    if (ec != std::errc() || end != t.data() + t.size()) return def;
    return value;
}

// The one code point of a UTF-8 text, or -1 when the text is not exactly one character.
long single_code_point(std::string_view text) {
    if (text.empty()) return -1;
    const auto lead = static_cast<unsigned char>(text[0]);
    // The high bits of the first byte tell how many bytes the character has. A byte that cannot
    // start a character gives 0 and is refused below.
    std::size_t length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xE  ? 3
                         : (lead >> 3) == 0x1E ? 4
                                               : 0;
    if (length == 0 || text.size() != length) return -1;
    if (length == 1) return lead;
    // The shift leaves just the payload bits of the first byte: 0x1F for two bytes, 0x0F for
    // three, 0x07 for four. For "é" (C3 A9) that is 3, and 3 * 64 + 0x29 gives 0xE9.
    long cp = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    return cp;
}

} // namespace

// ---- TouchIniFile ----

TouchIniFile::TouchIniFile(std::string path) : path_(std::move(path)) {
    std::string bytes;
    try {
        // Returning here leaves no lines, so a missing file behaves like an empty one and lookups
        // give their defaults.
        if (!platform::fs::file_exists(path_)) return;
        bytes = platform::fs::read_file(path_);
    } catch (const platform::Error&) {
        return; // an unreadable file reads as a missing one
    }
    const std::string text = platform::cp1252_to_utf8(bytes);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line may lack a line feed. A line feed at the very end adds no empty line,
        // because `start` then equals the size.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines_.push_back(std::move(line));
        start = end + 1;
    }
}

// A true result means the section's lines are ready. After false the selection depends on the
// cause: a missing header leaves the earlier section selected, while a header without usable lines
// clears it. Use the selected lines only after true.
bool TouchIniFile::SelectSection(std::string_view name) {
    // A repeated request is answered without a search. This test is case-sensitive, so the same
    // name in another case is searched for again, with the same outcome.
    if (name == section_) return true;
    const std::string header = "[" + std::string(name) + "]";
    std::size_t i = 0;
    while (i < lines_.size() && !equal_no_case(lines_[i], header))
        ++i;
    if (i == lines_.size()) return false;
    std::vector<std::string> collected;
    // The section ends at the next line that begins with '[', whether or not that line also has a
    // closing bracket. Empty lines and lines starting with ';' are left out. Of two sections with
    // the same name the first is used.
    for (++i; i < lines_.size() && (lines_[i].empty() || lines_[i][0] != '['); ++i)
        if (!lines_[i].empty() && lines_[i][0] != ';') collected.push_back(lines_[i]);
    if (collected.empty()) {
        section_.clear();
        sectionLines_.clear();
        return false;
    }
    section_ = std::string(name);
    sectionLines_ = std::move(collected);
    return true;
}

// Selects `section` as a side effect, so a caller that was working on another section has to
// select it again.
std::string TouchIniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) {
    if (!SelectSection(section)) return std::string(def);
    return ReadSectionValue(sectionLines_, key, def);
}

std::string TouchIniFile::ReadSectionValue(const std::vector<std::string>& lines, std::string_view key,
                                           std::string_view def) {
    const std::string wanted = std::string(key) + "=";
    for (const std::string& line : lines) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        // Compares up to and including the '=', without trimming: "KEY01 =x" is not found as
        // "KEY01". The first match wins, and its value is returned with any blanks it has.
        if (equal_no_case(std::string_view(line).substr(0, eq + 1), wanted)) return line.substr(eq + 1);
    }
    return std::string(def);
}

std::vector<std::string> TouchIniFile::SectionNames() const {
    std::vector<std::string> names;
    for (const std::string& line : lines_)
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']')
            names.push_back(line.substr(1, line.size() - 2));
    return names;
}

// ---- Sections ----

std::string ResolveTouchSection(TouchIniFile& ini, std::string_view name, bool& has_keys) {
    // has_keys can become true only for a section found through the cross-reference table. When
    // the table has no entry, the name itself comes back with false, whatever that section holds.
    has_keys = false;
    const std::string other = ini.ReadString("CROSS_REF_TABLE", name, "");
    if (other.empty()) return std::string(name);
    // The select must come first, since ReadString above may have left the cross-reference table
    // selected and the count is taken from the selected lines.
    has_keys = ini.SelectSection(other) && TouchKeyCount(ini.SectionLines()) > 0;
    return other;
}

std::string TouchImagesFolder(std::string_view working_directory) {
    if (working_directory.size() < 5) return {};
    // Cuts the last five bytes, whatever they are, and appends the folder name: "C:/till/work/"
    // loses "work/" and becomes "C:/till/images".
    return std::string(working_directory.substr(0, working_directory.size() - 5)) + "images";
}

int TouchKeyCount(const std::vector<std::string>& lines) {
    return integer_or(upper_ascii(TouchIniFile::ReadSectionValue(lines, "KEYCOUNT", "")), 0);
}

int TouchKeyCountOr(const std::vector<std::string>& lines, int def) {
    // Passing a def that no file would hold, such as -1, lets the caller tell a missing or
    // unreadable count from a written 0; TouchKeyCount gives 0 for both.
    return integer_or(upper_ascii(TouchIniFile::ReadSectionValue(lines, "KEYCOUNT", "")), def);
}

std::string TouchKeyName(int number) {
    char name[16];
    // Pads to two digits but does not cut: 7 gives "KEY07" and 100 gives "KEY100".
    std::snprintf(name, sizeof name, "KEY%02d", number);
    return name;
}

// ---- Key lines ----

int TouchGridUnit(std::string_view text, TouchReading reading) {
    const double value = TouchNumber(text);
    // "1.5" gives 2 for the editor and 1 for the register; "2.5" gives 2 for both, as halves go to
    // the even number.
    return static_cast<int>(reading == TouchReading::Editor ? std::nearbyint(value) : std::trunc(value));
}

TouchKeyRect TouchKeyGeometry(const std::vector<std::string>& fields, int cell_width, int cell_height,
                              int margin, TouchReading reading) {
    // Positions are truncated in both readings; only the sizes differ. With a cell of 30, a size
    // of "1.25" makes 37.5, which is 38 for the editor and 37 for the register, before the 5 is
    // taken off.
    auto scaled = [](std::string_view text, int cell) {
        return static_cast<int>(std::trunc(TouchNumber(text) * cell));
    };
    // The key's size: truncated for the register, rounded (halves to even) for the editor.
    auto sized = [reading](std::string_view text, int cell) {
        const double product = TouchNumber(text) * cell;
        return static_cast<int>(reading == TouchReading::Editor ? std::nearbyint(product)
                                                                : std::trunc(product));
    };
    TouchKeyRect r;
    r.left = scaled(TouchField(fields, 0), cell_width) + margin;
    r.top = scaled(TouchField(fields, 1), cell_height) + margin;
    r.width = sized(TouchField(fields, 5), cell_width) - 5;
    // A missing or tiny size falls back to one cell. With a cell of 100, "2" gives 195, while an
    // empty field gives -5 and therefore 95.
    if (r.width < 5) r.width = cell_width - 5;
    r.height = sized(TouchField(fields, 6), cell_height) - 5;
    if (r.height < 5) r.height = cell_height - 5;
    return r;
}

// ---- Key lines ----

std::vector<std::string> SplitTouchKeyLine(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    // There is no quoting, so a comma always separates. An empty line gives one empty field,
    // "a,b," gives three, and whatever follows the 99th field is dropped.
    while (fields.size() < kMaxKeyFields) {
        const std::size_t comma = line.find(',', start);
        if (comma == std::string_view::npos) {
            fields.emplace_back(line.substr(start));
            break;
        }
        fields.emplace_back(line.substr(start, comma - start));
        start = comma + 1;
    }
    return fields;
}

std::string TouchField(const std::vector<std::string>& fields, std::size_t index) {
    return index < fields.size() ? fields[index] : std::string();
}

double TouchNumber(std::string_view text) {
    const std::string t = platform::trim(text);
    if (t.empty()) return 0.0;
    const char* begin = t.data();
    if (*begin == '+') ++begin;
    double value = 0.0;
    const auto [end, ec] = std::from_chars(begin, t.data() + t.size(), value);
    // std::from_chars also reads "inf" and "nan"; they are turned to 0 here, because callers
    // convert the result to int.
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(value)) return 0.0;
    return value;
}

std::string TouchPictureField(const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < kSpecialFieldCount && i < fields.size(); ++i) {
        const std::string t = platform::trim(fields[i]);
        const std::string lower = lower_ascii(t);
        // The ending may stand anywhere in the field. The first field that matches wins and is
        // returned trimmed but in its own case; TouchShortcutField below returns its field
        // untrimmed.
        if (lower.find(".bmp") != std::string::npos || lower.find(".jpg") != std::string::npos) return t;
    }
    return {};
}

std::string TouchShortcutField(const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < kSpecialFieldCount && i < fields.size(); ++i)
        if (lower_ascii(fields[i]).find("sckey") != std::string::npos) return fields[i];
    return {};
}

std::string StripTouchModifiers(std::string_view action_text, int& modifiers) {
    std::string action = platform::trim_left(action_text);
    static constexpr std::pair<std::string_view, int> kMarkers[] = {
        {"[SHIFT]", touch_tag::Shift}, {"[CTRL]", touch_tag::Ctrl}, {"[ALT]", touch_tag::Alt}};
    for (const auto& [marker, bit] : kMarkers) {
        // Searched afresh for each marker, since an erase shifts the positions.
        const std::size_t at = upper_ascii(action).find(marker);
        // A marker that is the whole remaining text stays as the action: "[SHIFT][CTRL]" loses
        // "[SHIFT]" and keeps "[CTRL]". Bits are added to `modifiers`, not reset, so the caller
        // supplies the starting value.
        if (at != std::string::npos && action.size() > marker.size()) {
            action.erase(at, marker.size());
            modifiers |= bit;
        }
    }
    return action;
}

// Tries in turn a single character, the tag words and a key name; the first that fits decides.
// Modifier bits are collected before that and stay in the tag alongside the code or flag found.
TouchAction ParseTouchAction(std::string_view action_text, const TouchKeyCodes& codes, TouchReading reading) {
    TouchAction result;
    const bool editor = reading == TouchReading::Editor;
    std::string action = StripTouchModifiers(action_text, result.tag);
    result.action = action;
    if (action.empty()) {
        result.tag = 0;
        return result;
    }
    if (const long ch = single_code_point(action); ch >= 0) {
        // A lookup that was not supplied counts as code 0. The mask keeps a wider code out of the
        // tag's bits above the lower 16.
        result.tag |= (codes.by_character ? codes.by_character(static_cast<char32_t>(ch)) : 0) & 0xFFFF;
        return result;
    }

    struct TagWord {
        std::string_view word;
        bool needs_text;
        int kind;
        int flag;
    };
    // Table order decides, not the position in the text: "5[DEPT][PLU]" is taken as [PLU], with
    // "5[DEPT]" as its text.
    static constexpr TagWord kWords[] = {
        {"[MENU]", false, touch_kind::Menu, touch_tag::Menu},
        {"[PREVMENU]", false, touch_kind::PreviousMenu, touch_tag::Menu},
        {"[FUNC]", true, touch_kind::None, touch_tag::Function},
        {"[TRANS_DAT]", true, touch_kind::Item, touch_tag::Action},
        {"[PLU]", true, touch_kind::Item, touch_tag::Action},
        {"[DEPT]", true, touch_kind::Department, touch_tag::Action},
        {"[MOD]", true, touch_kind::Modifier, touch_tag::Action},
        {"[PROGRAM]", false, touch_kind::Program, touch_tag::Action},
        {"[FRONT_SCREEN]", false, touch_kind::FrontScreen, touch_tag::Action},
        {"[CLERK_AUTO_LOGIN]", false, touch_kind::ClerkAutoLogin, touch_tag::Action},
    };
    const std::string upper = upper_ascii(action);
    for (const TagWord& w : kWords) {
        const std::size_t at = upper.find(w.word);
        // A bare "[PROGRAM]" is a program key for the register; the editor passes over it, and it
        // ends in the name lookup at the bottom.
        const bool needs_text = w.needs_text || (editor && w.word == "[PROGRAM]");
        if (at == std::string::npos || (needs_text && at == 0)) continue;
        result.tag_word = std::string(w.word);
        result.kind = w.kind;
        result.tag |= w.flag;
        // The position found in `upper` fits `action` because upper_ascii keeps the length. What
        // follows the tag word is not in `text`, but remains in result.action.
        result.text = action.substr(0, at);
        if (w.word == "[FUNC]") {
            // "12[FUNC]" uses 12 directly. A word, a negative number or a number with a blank
            // before the bracket goes to the function_number lookup instead.
            const int number = integer_or(result.text, -1);
            const int function = number >= 0 && platform::trim(result.text) == result.text
                                     ? number
                                     : (codes.function_number ? codes.function_number(result.text) : 0);
            result.tag |= function & touch_tag::NumberMask;
        } else if (w.word == "[PREVMENU]") {
            result.text.clear(); // a back key has no name
        } else if (w.word == "[CLERK_AUTO_LOGIN]") {
            result.text = "8"; // its text is not kept; the entry reads "8"
        }
        // The editor accepts the placeholder in any case at the start of the action; the register
        // needs the text before the tag word to be exactly "KEYBDTAG", in capitals.
        if (editor) {
            for (const std::string_view placeholder : {"KEYBDTAG[PLU]", "KEYBDTAG[DEPT]", "KEYBDTAG[MOD]"})
                if (upper.find(placeholder) == 0) result.keyboard_tag = true;
        } else if ((w.word == "[PLU]" || w.word == "[DEPT]" || w.word == "[MOD]") &&
                   result.text == "KEYBDTAG") {
            result.keyboard_tag = true;
        }
        return result;
    }
    result.tag |= (codes.by_name ? codes.by_name(action) : 0) & 0xFFFF;
    return result;
}

bool TouchTransDatNumbers(const std::vector<std::string>& fields, int& first, int& second) {
    first = second = 0;
    if (fields.size() < 3) return false;
    // Leading blanks must go first, because the numbers are taken from fixed byte positions.
    const std::string action = platform::trim_left(fields[2]);
    const std::size_t at = upper_ascii(action).find("[TRANS_DAT]");
    if (at == std::string::npos || at < 1) return false;
    const std::string text = action.substr(0, at);
    // Reads at most two characters, giving 0 when the text is too short or they are no number. In
    // "ABCDEFGHIJKLMNOPQRST05 12[TRANS_DAT]" positions 20 and 23 yield 5 and 12. The function
    // still returns true when both are 0.
    auto number_at = [&text](std::size_t from) {
        if (text.size() <= from) return 0;
        return integer_or(text.substr(from, 2), 0);
    };
    first = number_at(20);
    second = number_at(23);
    return true;
}

} // namespace shared
