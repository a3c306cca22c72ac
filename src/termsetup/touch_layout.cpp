// The touch key editor's key layout without widgets.
#include "termsetup/touch_layout.h"

#include <cmath>

#include "platform/text/strings.h"
#include "shared/screen/layout_values.h"
#include "shared/screen/touch_file.h"

namespace termsetup {

int TouchKeyTag(int entry_position, int modifiers, bool home) {
    return (entry_position & kTagEntryMask) | kTagKey | (home ? kTagHome : 0) | modifiers;
}

int TouchTagEntryPosition(int tag) {
    return tag & kTagEntryMask;
}

std::vector<TouchKeyPlacement> PlaceTouchKeys(const TouchMenu& menu, const TouchGrid& grid) {
    std::vector<TouchKeyPlacement> placed;
    int position = 1; // the menu's own entry
    for (const TouchKeyLine& line : menu.Keys) {
        TouchKeyPlacement key;
        key.Line = &line;
        key.Number = static_cast<int>(placed.size()) + 1;
        const TouchKeyAction action = line.KeyAction();
        key.Button = !action.KeyboardTag;
        key.Entry = key.Button && !action.Action.empty();
        if (key.Entry) {
            key.EntryPosition = ++position;
            key.Tag = TouchKeyTag(key.EntryPosition, action.Modifiers, line.ReturnsHome());
        }
        key.Rect = line.Geometry(grid);
        placed.push_back(key);
    }
    return placed;
}

TouchGridFields NewMenuFields(int underscore_width, int bar_height) {
    TouchGridFields fields;
    fields.Comment = "New Panel";
    fields.Margin = std::to_string(underscore_width);
    const int margin = underscore_width; // the field read back as an integer
    fields.KeyWidth = std::to_string(5 * margin);
    fields.KeyHeight = std::to_string(static_cast<int>(std::nearbyint(2.5 * bar_height)));
    return fields;
}

TouchGridFields FileMenuFields(const std::vector<std::string>& section_lines) {
    using shared::TouchIniFile;
    TouchGridFields fields;
    fields.Comment = TouchIniFile::ReadSectionValue(section_lines, "COMMENT", "");
    fields.Margin = TouchIniFile::ReadSectionValue(section_lines, "MARGIN", "");
    const std::string size = TouchIniFile::ReadSectionValue(section_lines, "SIZE", "");
    const std::size_t comma = size.find(',');
    if (comma != std::string::npos) {
        fields.KeyWidth = size.substr(0, comma);
        fields.KeyHeight = size.substr(comma + 1, 6);
    }
    return fields;
}

int GridFieldValue(const std::string& text) {
    return static_cast<int>(std::nearbyint(shared::TouchNumber(text)));
}

TouchGrid GridOfFields(const TouchGridFields& fields) {
    return {GridFieldValue(fields.KeyWidth), GridFieldValue(fields.KeyHeight), GridFieldValue(fields.Margin)};
}

int CentredCaptionOffset(int height, int text_height) {
    if (text_height >= height - 3) return 0;
    return static_cast<int>(std::nearbyint((height - 9 - text_height) / 2.0)) - 1;
}

} // namespace termsetup

namespace termsetup {

namespace {

constexpr int kTenderCount = 12;
constexpr std::size_t kDepartmentCaptionMax = 32;

} // namespace

std::optional<std::string> TouchNumberEdit(std::string_view field, std::string_view edit) {
    const double typed = shared::TouchNumber(edit);
    if (typed == shared::TouchNumber(field)) return std::nullopt;
    return TouchNumberText(typed);
}

std::optional<std::string> TouchNudged(std::string_view edit, double delta) {
    const double value = shared::TouchNumber(edit);
    if (delta < 0 && !(value > 0.1)) return std::nullopt;
    return TouchNumberText(value + delta);
}

const std::vector<std::string>& TouchJustifications() {
    static const std::vector<std::string> names = {"Left", "Centered", "Right"};
    return names;
}

std::optional<std::string> TouchJustificationLetter(std::string_view text) {
    if (text.empty()) return std::string("L");
    for (const std::string& name : TouchJustifications())
        if (platform::same_text(name, text)) return name.substr(0, 1);
    return std::nullopt;
}

std::vector<std::string> TouchKeyColorNames() {
    std::vector<std::string> names;
    for (const shared::LayoutColor& color : shared::kLayoutColors)
        names.emplace_back(color.name);
    return names;
}

std::vector<std::string> TouchFontColorNames() {
    std::vector<std::string> names;
    for (const shared::LayoutColor& color : shared::kLayoutColors)
        if (color.name != "LTGRAY" && color.name != "DKGRAY") names.emplace_back(color.name);
    return names;
}

TouchTenderNames TouchTenderCaptions(const std::array<std::string, 12>& pay_types) {
    TouchTenderNames names;
    for (int n = 1; n <= kTenderCount; ++n) {
        const std::string& name = pay_types[static_cast<std::size_t>(n - 1)];
        names[static_cast<std::size_t>(n - 1)] =
            platform::trim(name).empty() ? "Tender_" + std::to_string(n) : name;
    }
    return names;
}

std::string TouchFunctionCaption(std::string_view name, const TouchTenderNames& tenders) {
    for (int n = 1; n <= kTenderCount; ++n)
        if (name == "TENDER_" + std::to_string(n)) return tenders[static_cast<std::size_t>(n - 1)];
    std::string caption(name);
    for (char& c : caption)
        if (c == '_') c = '|';
    return caption;
}

TouchDepartmentChoice TouchDepartmentOf(std::string_view entry) {
    TouchDepartmentChoice choice;
    const std::size_t comma = entry.find(',');
    choice.Code = std::string(entry.substr(0, comma));
    if (comma != std::string_view::npos && comma > 0)
        choice.Caption = std::string(entry.substr(comma + 1, kDepartmentCaptionMax));
    return choice;
}

std::string TouchDepartmentEntry(std::string_view code, std::string_view name) {
    return name.empty() ? std::string(code) : std::string(code) + ", " + std::string(name);
}

int TouchShortCutCode(int vk, bool shift, bool ctrl, bool alt) {
    return vk + (shift ? 8192 : 0) + (ctrl ? 16384 : 0) + (alt ? 32768 : 0);
}

std::string TouchAddedKeyLine(const TouchKeyLine* selected, int column, int row) {
    if (!selected) return std::to_string(column) + "," + std::to_string(row) + ",NEW,New";
    TouchKeyLine line = *selected;
    line.SetField(1, std::to_string(column));
    line.SetField(2, std::to_string(row));
    line.SetField(3, "NEW");
    line.SetField(4, "New");
    return line.Text();
}

TouchMenu TouchMenuForSave(const std::string& section, const TouchGridFields& fields,
                           const std::vector<std::string>& key_lines) {
    TouchMenu menu;
    menu.Name = section;
    menu.Section = section;
    const TouchGrid grid = GridOfFields(fields);
    menu.UnitWidth = grid.UnitWidth;
    menu.UnitHeight = grid.UnitHeight;
    menu.Margin = grid.Margin;
    menu.Comment = fields.Comment;
    int number = 0;
    for (const std::string& text : key_lines) {
        TouchKeyLine line(text);
        line.Number = ++number;
        menu.Keys.push_back(std::move(line));
    }
    return menu;
}

} // namespace termsetup
