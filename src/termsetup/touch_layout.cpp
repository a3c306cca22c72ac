// The touch key editor's key layout without widgets.
#include "termsetup/touch_layout.h"

#include <cmath>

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
