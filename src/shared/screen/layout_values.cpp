// The screen layout's value parsers: integers, colours, colour pairs, fonts and border looks.
#include "shared/screen/layout_values.h"

#include <QFont>
#include <QFontDatabase>
#include <QString>
#include <QStringList>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/text/strings.h"

namespace shared {
namespace {

// Items after the 99th of a font text are not read.
constexpr std::size_t kMaxItems = 99;

// The default size of a font text without a readable size.
constexpr int kDefaultFontSize = 8;

// An integer as the class library's StrToIntDef reads it: leading blanks, an optional sign,
// "$" or "0x" (or "x") before hexadecimal digits, digits to the end of the text, within 32
// bits. Nothing else reads as a number.
std::optional<int> read_integer(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool negative = false;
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
    std::uint64_t magnitude = 0;
    const char* first = s.data() + i;
    const char* last = s.data() + s.size();
    const auto [end, ec] = std::from_chars(first, last, magnitude, base);
    if (ec != std::errc() || end != last) return std::nullopt;
    const std::uint64_t limit = std::uint64_t(std::numeric_limits<int>::max()) + (negative ? 1 : 0);
    if (magnitude > limit) return std::nullopt;
    return negative ? static_cast<int>(-static_cast<std::int64_t>(magnitude)) : static_cast<int>(magnitude);
}

// A decimal number with "." as its point (never the locale's), blanks around it allowed, an
// optional sign and exponent.
std::optional<double> read_decimal(std::string_view text) {
    const std::string t = platform::trim(text);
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

bool is_installed_family(const QString& name) {
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families)
        if (family.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Qt holds no font of size 0 or less: such a size leaves the font's size as it was.
void set_size(QFont& font, int size) {
    if (size > 0) font.setPointSize(size);
}

} // namespace

const LayoutColor* find_layout_color(std::string_view text) {
    if (text.size() <= 2) {
        const std::optional<int> number = read_integer(text);
        if (!number || *number < 0 || *number >= static_cast<int>(kLayoutColors.size())) return nullptr;
        return &kLayoutColors[static_cast<std::size_t>(*number)];
    }
    for (const LayoutColor& color : kLayoutColors)
        if (color.name == text) return &color;
    return nullptr;
}

QColor to_qcolor(const LayoutColor& color) {
    return QColor(color.red, color.green, color.blue);
}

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
    const std::string back = items.size() > 1 ? platform::upper_text(items[1]) : std::string();
    backColor = ParseLayoutColor(back, backColor);
}

void ParseLayoutFont(std::string_view text, QFont& font, int fontSizeCorrection) {
    const std::vector<std::string> items = layout_items(text);
    if (items.empty()) return;
    const QString name = QString::fromStdString(items[0]);
    if (!name.isEmpty() && is_installed_family(name))
        font.setFamily(name);
    else
        font.setFamily(QFontDatabase::systemFont(QFontDatabase::TitleFont).family());
    const std::optional<int> size = items.size() > 1 ? read_integer(items[1]) : std::nullopt;
    set_size(font, size.value_or(kDefaultFontSize) + fontSizeCorrection);
    apply_styles(items, font);
}

void ParsePrinterFont(std::string_view text, QFont& font) {
    const std::vector<std::string> items = layout_items(text);
    if (items.empty()) return;
    font.setFamily(QString::fromStdString(items[0]));
    int size = kDefaultFontSize;
    if (items.size() > 1) {
        const std::optional<double> value = read_decimal(items[1]);
        if (value && std::isfinite(*value) && std::fabs(*value) < 2147483647.0)
            size = static_cast<int>(*value);
    }
    set_size(font, size > 0 ? size : kDefaultFontSize);
    apply_styles(items, font);
}

PanelBorder ParsePanelBorder(std::string_view text) {
    if (text == "LINE") return PanelBorder::Line;
    if (text == "3D" || text == "RAISED") return PanelBorder::Raised;
    if (text == "LOWERED") return PanelBorder::Lowered;
    return PanelBorder::Flat;
}

} // namespace shared
