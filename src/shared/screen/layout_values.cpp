// The screen layout's value parsers: integers, colours, colour pairs, fonts and border looks.
#include "shared/screen/layout_values.h"

#include <QFont>
#include <QString>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/text/strings.h"
#include "shared/screen/screen_info.h"

namespace shared {
namespace {

// Items after the 99th of a font text are not read.
constexpr std::size_t kMaxItems = 99;

// The default size of a font text without a readable size.
constexpr int kDefaultFontSize = kDefaultLayoutFontSize;

// An integer as the class library's StrToIntDef reads it: leading blanks, an optional sign,
// "$" or "0x" (or "x") before hexadecimal digits, digits to the end of the text, within 32
// bits. Nothing else reads as a number.
std::optional<int> read_integer(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool negative = false;
    // The index moves past the sign even for "+", so any further sign is left for from_chars to
    // refuse.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    int base = 10;
    if (i < s.size() && s[i] == '$') {
        base = 16;
        ++i;
    } else if (i < s.size() && (s[i] == 'x' || s[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i == s.size()) return std::nullopt;
    // An unsigned 64-bit target makes from_chars refuse a second sign, as in "--5", and leaves
    // room to test the 32-bit limits below. Text after the digits, even a blank, fails the end
    // check.
    std::uint64_t magnitude = 0;
    const char* first = s.data() + i;
    const char* last = s.data() + s.size();
    const auto [end, ec] = std::from_chars(first, last, magnitude, base);
    if (ec != std::errc() || end != last) return std::nullopt;
    // The negative range reaches one further: 2147483648 passes only with a minus. "$FFFFFFFF" is
    // 4294967295 and is refused, not wrapped to -1.
    const std::uint64_t limit = std::uint64_t(std::numeric_limits<int>::max()) + (negative ? 1 : 0);
    if (magnitude > limit) return std::nullopt;
    // The sign is applied in 64 bits because 2147483648 does not fit an int before it is negated.
    return negative ? static_cast<int>(-static_cast<std::int64_t>(magnitude)) : static_cast<int>(magnitude);
}

// A decimal number with "." as its point (never the locale's), blanks around it allowed, an
// optional sign and exponent.
std::optional<double> read_decimal(std::string_view text) {
    const std::string t = platform::trim(text);
    // The view points into t, so t has to stay alive until the parsing is done.
    std::string_view s = t;
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // from_chars would also take "inf" and "nan", and a second sign.
    if (s.empty() || !(s.front() == '.' || (s.front() >= '0' && s.front() <= '9'))) return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return negative ? -value : value;
}

// The comma-separated items of a font or colour text (none for an empty text).
std::vector<std::string> layout_items(std::string_view text) {
    if (text.empty()) return {};
    std::vector<std::string> items = platform::split(text, ',');
    if (items.size() > kMaxItems) items.resize(kMaxItems);
    return items;
}

// Replaces bold, italic and underline by the style words among items[2...]; strike-out and
// unknown words are left alone. Only a text of more than two items sets styles.
void apply_styles(const std::vector<std::string>& items, QFont& font) {
    if (items.size() <= 2) return;
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    for (std::size_t i = 2; i < items.size(); ++i) {
        const std::string word = platform::upper_text(items[i]);
        if (word == "BOLD")
            font.setBold(true);
        else if (word == "ITALIC")
            font.setItalic(true);
        else if (word == "UNDERLINE")
            font.setUnderline(true);
    }
}

// Qt holds no font of size 0 or less: such a size leaves the font's size as it was.
void set_size(QFont& font, int size) {
    if (size > 0) font.setPointSize(size);
}

// A whole decimal number: an optional "-" and digits only, within 32 bits.
std::optional<int> read_whole_decimal(std::string_view s) {
    if (s.empty()) return std::nullopt;
    int value = 0;
    // from_chars takes a minus but no plus, blank or base prefix, so "+5", " 5" and "$5" all fail
    // here although read_integer accepts them.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, 10);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

// Packs red into the highest byte: MAROON (128, 0, 0) becomes 0x800000. The result is never
// negative, so no row can equal kSystemTextColor.
ScreenColor color_value(const LayoutColor& color) {
    return (ScreenColor(color.red) << 16) | (ScreenColor(color.green) << 8) | ScreenColor(color.blue);
}

} // namespace

const LayoutColor* find_layout_color(std::string_view text) {
    // The shortest name, RED, has three letters, so the length alone separates numbers from names.
    // "$A" is row 10, while "010" is looked up as a name and finds nothing. An empty text reads as
    // no number and gives nullptr.
    if (text.size() <= 2) {
        const std::optional<int> number = read_integer(text);
        if (!number || *number < 0 || *number >= static_cast<int>(kLayoutColors.size())) return nullptr;
        // Points into the constant table, so the pointer stays valid for the whole run and is not
        // the caller's to free.
        return &kLayoutColors[static_cast<std::size_t>(*number)];
    }
    for (const LayoutColor& color : kLayoutColors)
        if (color.name == text) return &color;
    return nullptr;
}

QColor to_qcolor(const LayoutColor& color) {
    return QColor(color.red, color.green, color.blue);
}

// With def 0, "$10" gives 16, and both "-5" and "abc" give 0.
int ReadLayoutInt(std::string_view text, int def) {
    if (text.empty()) return def;
    const std::optional<int> value = read_integer(text);
    return value && *value > def ? *value : def;
}

QColor ParseLayoutColor(std::string_view text, const QColor& def) {
    const LayoutColor* color = find_layout_color(text);
    return color ? to_qcolor(*color) : def;
}

void ParseLayoutColorPair(std::string_view text, QColor& textColor, QColor& backColor) {
    const std::vector<std::string> items = layout_items(text);
    if (items.empty()) return;
    textColor = ParseLayoutColor(platform::upper_text(items[0]), textColor);
    // A missing second item is treated like an empty one: "RED" alone sets the text colour and
    // keeps the background.
    const std::string back = items.size() > 1 ? platform::upper_text(items[1]) : std::string();
    backColor = ParseLayoutColor(back, backColor);
}

void ParseLayoutFont(std::string_view text, QFont& font, int fontSizeCorrection) {
    // The font goes through a LayoutFont so that ReadFontText holds the rules for both font types.
    // The current values are copied in first, because whatever the text leaves unset must come
    // back unchanged.
    LayoutFont plain;
    plain.family = font.family().toStdString();
    plain.point_size = font.pointSize();
    plain.bold = font.bold();
    plain.italic = font.italic();
    plain.underline = font.underline();
    const LayoutFont before = plain;
    ReadFontText(text, plain, DesktopScreenInfo(), fontSizeCorrection, LayoutReading::Register);
    if (!text.empty()) font.setFamily(QString::fromStdString(plain.family));
    // The size is written only when it changed. pointSize() is a whole number, and -1 for a font
    // sized in pixels, so writing it back regardless would round a fractional size.
    if (plain.point_size != before.point_size) set_size(font, plain.point_size);
    font.setBold(plain.bold);
    font.setItalic(plain.italic);
    font.setUnderline(plain.underline);
}

void ReadFontText(std::string_view text, LayoutFont& font, const ScreenInfo& screen, int size_correction,
                  LayoutReading reading) {
    const std::vector<std::string> items = layout_items(text);
    if (items.empty()) return;
    // The empty name is tested first, which spares the search through the installed families. A
    // name that matches is kept in the text's own spelling, not the installed one.
    font.family = !items[0].empty() && screen.IsInstalled(items[0]) ? items[0] : screen.IconFont().family;
    if (reading == LayoutReading::Register) {
        const std::optional<int> size = items.size() > 1 ? read_integer(items[1]) : std::nullopt;
        // The correction is added to the fallback size too. With a correction of -2, "Arial,12"
        // gives 10 and "Arial" gives 6; "Arial,2" gives 0, so the font keeps its size.
        const int points = size.value_or(kDefaultFontSize) + size_correction;
        if (points > 0) font.point_size = points;
    } else {
        const std::optional<int> size = items.size() > 1 ? read_whole_decimal(items[1]) : std::nullopt;
        // Here the fallback is chosen before the correction is added, and the sum is stored
        // without a check. "$C" gives 8 in this reading but 12 in the register's.
        font.point_size = (size && *size >= 1 ? *size : kDefaultFontSize) + size_correction;
    }
    // "Arial,10" therefore keeps a bold font bold for the register, while the editor's reading
    // goes on and clears it.
    if (reading == LayoutReading::Register && items.size() <= 2) return;
    font.bold = font.italic = font.underline = false;
    for (std::size_t i = 2; i < items.size(); ++i) {
        const std::string word = platform::upper_text(items[i]);
        if (word == "BOLD")
            font.bold = true;
        else if (word == "ITALIC")
            font.italic = true;
        else if (word == "UNDERLINE")
            font.underline = true;
    }
}

int ReadLayoutInt(std::string_view text, int def, LayoutReading reading) {
    if (reading == LayoutReading::Register) return ReadLayoutInt(text, def);
    // The default is no floor in this reading: with def 0, "-5" gives -5, where the register's
    // reading gives 0.
    return read_whole_decimal(text).value_or(def);
}

bool LayoutVisible(std::string_view text, LayoutReading reading) {
    if (platform::upper_cp1252(text) == "YES") return true;
    if (reading == LayoutReading::Editor) return false;
    // INT_MIN as the default sets no real floor, so negative numbers come through and INT_MIN
    // itself marks a text that is no number. "-1" and "$1" are visible; "0", "NO" and an empty
    // text are not.
    const int value = ReadLayoutInt(text, INT_MIN);
    return value != INT_MIN && value != 0;
}

ScreenColor ColorFromText(std::string_view text, ScreenColor def) {
    const LayoutColor* color = find_layout_color(text);
    return color ? color_value(*color) : def;
}

// The first matching row wins, which is why 0xC0C0C0 gives 8 and not 15. kSystemTextColor matches
// no row and gives 0, the same number as black.
int ColorToIndex(ScreenColor color) {
    for (const LayoutColor& row : kLayoutColors)
        if (color_value(row) == color) return row.number;
    return 0;
}

ScreenColor ColorOfIndex(int index) {
    if (index < 0 || index >= static_cast<int>(kLayoutColors.size())) return kBlack;
    return color_value(kLayoutColors[static_cast<std::size_t>(index)]);
}

void FontFromText(std::string_view text, LayoutFont* font, const ScreenInfo& screen) {
    if (font == nullptr || text.empty()) return;
    // The editor's reading replaces family, size and styles together, so for a text that isn't
    // empty nothing but the colour survives from the old font.
    ReadFontText(text, *font, screen, 0, LayoutReading::Editor);
}

// Writes the form that FontFromText reads, such as "Arial,10,BOLD,UNDERLINE". The colour is not
// part of the text, so it has to be kept elsewhere.
std::string FontToText(const LayoutFont* font) {
    if (font == nullptr) return {};
    std::string text = font->family + "," + std::to_string(font->point_size);
    if (font->bold) text += ",BOLD";
    if (font->italic) text += ",ITALIC";
    if (font->underline) text += ",UNDERLINE";
    return text;
}

std::string YesNoText(bool flag) {
    return flag ? "YES" : "NO";
}

void ParsePrinterFont(std::string_view text, QFont& font) {
    const std::vector<std::string> items = layout_items(text);
    if (items.empty()) return;
    // Unlike a screen font, the name is not looked up among the installed families.
    font.setFamily(QString::fromStdString(items[0]));
    int size = kDefaultFontSize;
    if (items.size() > 1) {
        const std::optional<double> value = read_decimal(items[1]);
        // The range is tested before the cast, since converting a double that doesn't fit an int
        // is undefined. "10.7" gives 10, and "1e12" keeps the default 8.
        if (value && std::isfinite(*value) && std::fabs(*value) < 2147483647.0)
            size = static_cast<int>(*value);
    }
    // A size such as "0.5" truncates to 0 and becomes 8 here, where ParseLayoutFont would keep the
    // font's old size.
    set_size(font, size > 0 ? size : kDefaultFontSize);
    apply_styles(items, font);
}

// The comparison is exact, so "line" in lower case gives Flat.
PanelBorder ParsePanelBorder(std::string_view text) {
    if (text == "LINE") return PanelBorder::Line;
    if (text == "3D" || text == "RAISED") return PanelBorder::Raised;
    if (text == "LOWERED") return PanelBorder::Lowered;
    return PanelBorder::Flat;
}

} // namespace shared
