// The touch key editor's key layout, worked out without widgets: which key lines of a menu
// get a number, a button and an entry, the tags of the buttons, the grid fields a menu opens
// with, and the vertical offset of a centred key caption. The editor only applies these.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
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

// ---- The key properties ----

// The new text of a number field (column, row, width, height) for what its edit holds: the
// edit's number rounded to three decimals in "%g" when it differs from the field's number
// (text that is no number counts as 0); nothing when both are equal.
std::optional<std::string> TouchNumberEdit(std::string_view field, std::string_view edit);

// A nudge of a number edit by `delta` (0.1 or -0.1): the edit's number plus delta in "%g" of
// three decimals; nothing for a nudge down or left when the number is not above 0.1.
std::optional<std::string> TouchNudged(std::string_view edit, double delta);

// The justification entries and the letter a text of the list gives: "L" for an empty text,
// the first letter of the entry equal to it (any case), nothing when no entry is.
const std::vector<std::string>& TouchJustifications();
std::optional<std::string> TouchJustificationLetter(std::string_view text);

// The 18 colour names of the key colour list and the 16 of the font colour list (without
// LTGRAY and DKGRAY).
std::vector<std::string> TouchKeyColorNames();
std::vector<std::string> TouchFontColorNames();

// The store's tender captions 1 to 12: the pay-type names, "Tender_<n>" where blank.
using TouchTenderNames = std::array<std::string, 12>;
TouchTenderNames TouchTenderCaptions(const std::array<std::string, 12>& pay_types);

// The caption a function key gets: the tender name for TENDER_1 .. TENDER_12, else the name
// with every "_" made a line break ("|").
std::string TouchFunctionCaption(std::string_view name, const TouchTenderNames& tenders);

// A department list entry ("12, Produce" or "12"): its code (the text before the first comma)
// and, when a comma follows a code, the caption of at most 32 characters after the comma.
struct TouchDepartmentChoice {
    std::string Code;
    std::optional<std::string> Caption;
};
TouchDepartmentChoice TouchDepartmentOf(std::string_view entry);
// The entry a department record makes: the code alone, or "code, name".
std::string TouchDepartmentEntry(std::string_view code, std::string_view name);

// A short-cut code: the virtual key plus 8192 Shift, 16384 Ctrl, 32768 Alt.
int TouchShortCutCode(int vk, bool shift, bool ctrl, bool alt);

// The line of a key added at (column, row): the selected key's line (at least four fields)
// with the column, row, "NEW" and "New", or "column,row,NEW,New" without a selected key.
std::string TouchAddedKeyLine(const TouchKeyLine* selected, int column, int row);

// The menu a save writes: the grid of the layout fields (each rounded to whole pixels, 0 when
// it is no number), the comment and the key lines in save order, numbered from 1.
TouchMenu TouchMenuForSave(const std::string& section, const TouchGridFields& fields,
                           const std::vector<std::string>& key_lines);

} // namespace termsetup
