// The touch layout file of the register's context: its path, the shared reader and the grid.
#include "register/core/touch_ini.h"

#include <charconv>
#include <cstdint>
#include <string>

#include "platform/text/strings.h"
#include "register/core/function_names.h"
#include "register/core/register_context.h"
#include "register/core/screen_options.h"
#include "register/data/data_context.h"

namespace reg {

namespace {

// Upper-cases ASCII letters only, so byte positions stay those of the original text.
std::string upper_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// A whole integer text (sign allowed, blanks around it allowed), or def.
int integer_or(std::string_view text, int def) {
    const std::string t = platform::trim(text);
    if (t.empty()) return def;
    const char* begin = t.data();
    if (*begin == '+') ++begin;
    int value = 0;
    const auto [end, ec] = std::from_chars(begin, t.data() + t.size(), value);
    if (ec != std::errc() || end != t.data() + t.size()) return def;
    return value;
}

int function_number(std::string_view name) {
    return TmyIniFile::FunctionNumber(name);
}

} // namespace

// ---- The file ----

std::string TouchLayoutPath(const RegisterContext& context) {
    return context.data().local_file(touch_layout_file_name(context.ProgramFileName));
}

TmyIniFile& TouchIniFor(RegisterContext& context, const std::string& path, std::unique_ptr<TmyIniFile>& own) {
    if (!context.touchIniCache) context.touchIniCache = std::make_unique<TmyIniFile>(path);
    if (context.touchIniCache->FileName() == path) return *context.touchIniCache;
    own = std::make_unique<TmyIniFile>(path);
    return *own;
}

void FreeTouchIniCache(RegisterContext& context) {
    context.touchIniCache.reset();
}

// ---- The grid ----

void SetTouchCellWidth(RegisterContext& context, int width) {
    context.touchCellWidth = width;
}
void SetTouchCellHeight(RegisterContext& context, int height) {
    context.touchCellHeight = height;
}
void SetTouchMargin(RegisterContext& context, int margin) {
    context.touchMargin = margin;
}

// ---- Actions ----

TouchAction ParseTouchAction(std::string_view action) {
    return shared::ParseTouchAction(
        action, shared::TouchKeyCodes{&KeyCodeByCharacter, &KeyCodeByName, &function_number});
}

// ---- The transaction-type keys ----

void ReadTransDatKeys(RegisterContext& context, std::string_view section, std::array<std::uint8_t, 20>& first,
                      std::array<std::uint8_t, 20>& second) {
    std::unique_ptr<TmyIniFile> own;
    TmyIniFile& ini = TouchIniFor(context, TouchLayoutPath(context), own);
    bool has_keys = false;
    const std::string resolved = ResolveTouchSection(ini, section, has_keys);
    const std::vector<std::string> lines =
        ini.SelectSection(resolved) ? ini.SectionLines() : std::vector<std::string>{};
    first.fill(0);
    second.fill(0);
    const int count = TouchKeyCount(lines);
    for (int j = 1; j <= count && j <= static_cast<int>(first.size()); ++j) {
        const std::vector<std::string> fields =
            SplitTouchKeyLine(TmyIniFile::ReadSectionValue(lines, TouchKeyName(j), ""));
        if (fields.size() < 3) continue;
        const std::string action = platform::trim_left(fields[2]);
        const std::size_t at = upper_ascii(action).find("[TRANS_DAT]");
        if (at == std::string::npos || at < 1) continue;
        const std::string text = action.substr(0, at);
        auto number_at = [&text](std::size_t from) {
            if (text.size() <= from) return 0;
            return integer_or(text.substr(from, 2), 0);
        };
        first[static_cast<std::size_t>(j - 1)] = static_cast<std::uint8_t>(number_at(20));
        second[static_cast<std::size_t>(j - 1)] = static_cast<std::uint8_t>(number_at(23));
    }
}

} // namespace reg
