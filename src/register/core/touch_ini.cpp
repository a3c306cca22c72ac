// The touch layout file of the register's context: its path, the shared reader and the grid.
#include "register/core/touch_ini.h"

#include <cstdint>
#include <string>

#include "register/core/function_names.h"
#include "register/core/register_context.h"
#include "register/core/screen_options.h"
#include "register/data/data_context.h"

namespace reg {

namespace {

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

std::vector<std::string> TouchSectionLines(RegisterContext& context, std::string_view section) {
    std::unique_ptr<TmyIniFile> own;
    TmyIniFile& ini = TouchIniFor(context, TouchLayoutPath(context), own);
    bool has_keys = false;
    const std::string resolved = ResolveTouchSection(ini, section, has_keys);
    return ini.SelectSection(resolved) ? ini.SectionLines() : std::vector<std::string>{};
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
    const std::vector<std::string> lines = TouchSectionLines(context, section);
    first.fill(0);
    second.fill(0);
    const int count = TouchKeyCount(lines);
    for (int j = 1; j <= count && j <= static_cast<int>(first.size()); ++j) {
        const std::vector<std::string> fields =
            SplitTouchKeyLine(TmyIniFile::ReadSectionValue(lines, TouchKeyName(j), ""));
        int one = 0, two = 0;
        if (!shared::TouchTransDatNumbers(fields, one, two)) continue;
        first[static_cast<std::size_t>(j - 1)] = static_cast<std::uint8_t>(one);
        second[static_cast<std::size_t>(j - 1)] = static_cast<std::uint8_t>(two);
    }
}

} // namespace reg
