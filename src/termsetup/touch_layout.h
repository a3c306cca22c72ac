// The touch key editor's key layout, worked out without widgets: which key lines of a menu
// get a number, a button and an entry, the tags of the buttons, the grid fields a menu opens
// with, and the vertical offset of a centred key caption. The editor only applies these.
#pragma once

#include <string>
#include <vector>

#include "termsetup/touch_menu.h"

namespace termsetup {

// A key button's tag: the entry position (from 1) in the low 12 bits, the key bit, the
// return-home bit and the modifier bits of its action (0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt).
inline constexpr int kTagEntryMask = 0xFFF;
inline constexpr int kTagKey = 0x40000;
inline constexpr int kTagHome = 0x80000;

int TouchKeyTag(int entry_position, int modifiers, bool home);
// The entry position a tag carries (0: none).
int TouchTagEntryPosition(int tag);

// One key line of an open menu as the editor shows it.
struct TouchKeyPlacement {
    const TouchKeyLine* Line = nullptr;
    int Number = 0;        // counted over the lines of three fields or more
    bool Button = false;   // keyboard-tag keys get none
    bool Entry = false;    // a button whose action is more than modifier words gets an entry
    int EntryPosition = 0; // its position in the entry list, from 1 (the menu's entry is 1)
    int Tag = 0;           // the button's tag (0 without an entry)
    TouchKeyLine::Rect Rect;
};

// The keys of `menu` on `grid`, in key order.
std::vector<TouchKeyPlacement> PlaceTouchKeys(const TouchMenu& menu, const TouchGrid& grid);

// The texts of the layout fields: comment, key height, key width, margin.
struct TouchGridFields {
    std::string Comment;
    std::string KeyHeight;
    std::string KeyWidth;
    std::string Margin;

    bool operator==(const TouchGridFields&) const = default;
};

// A new menu: the margin the width of "_" in the area's font, the key width five margins, the
// key height 2.5 times the height of "|" rounded, the comment "New Panel".
TouchGridFields NewMenuFields(int underscore_width, int bar_height);
// A menu of the file: COMMENT, MARGIN, and SIZE split at its comma (the height at most 6
// characters); no comma leaves both sizes empty.
TouchGridFields FileMenuFields(const std::vector<std::string>& section_lines);
// The grid the fields give: each a number rounded, 0 when empty or unreadable.
TouchGrid GridOfFields(const TouchGridFields& fields);
// A layout field as a grid value: the number rounded (halves to even), 0 when unreadable.
int GridFieldValue(const std::string& text);

// How far a centred caption of text height `text_height` moves down in a key face `height`
// high: (height - 9 - text_height) / 2 rounded, minus 1; 0 when the text is not lower than
// height - 3.
int CentredCaptionOffset(int height, int text_height);

} // namespace termsetup
