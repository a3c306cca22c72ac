// The touch layout file without widgets: where it lies, the shared reader, cross references
// between its sections, the grid that places keys, the fields of a key line and what a key's
// action text makes of the key (its tag). The widgets are built in touch_layout.h.
//
// A key line is comma-separated fields counted from 0: column, row, action, caption, face
// colour, width, height, font name, font size, font colour, alignment, HOME; a picture file
// and a keyboard shortcut ("sckey" and its key code) may stand in any of fields 0 to 13.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace reg {

class RegisterContext;
class TmyIniFile;

// Bits of a touch key's tag.
namespace touch_tag {
inline constexpr int NumberMask = 0xFFF; // virtual key, function number or list index + 1
inline constexpr int Shift = 0x2000;
inline constexpr int Ctrl = 0x4000;
inline constexpr int Alt = 0x8000;
inline constexpr int Menu = 0x10000;
inline constexpr int Action = 0x20000;
inline constexpr int Function = 0x40000;
inline constexpr int Home = 0x80000; // back to the main menu after the key's function
} // namespace touch_tag

// Kinds of the menu-list entries that keys and panels make.
namespace touch_kind {
inline constexpr int None = 0;
inline constexpr int Menu = 1; // a menu panel, or a key that opens one
inline constexpr int Item = 3; // [PLU] and [TRANS_DAT]
inline constexpr int Department = 4;
inline constexpr int Modifier = 5;
inline constexpr int Program = 6;
inline constexpr int FrontScreen = 7;
inline constexpr int ClerkAutoLogin = 8;
inline constexpr int PreviousMenu = 10;
} // namespace touch_kind

// ---- The file and its reader ----

// The working directory's touch layout file: "touch.ini", or "ov_mainD.ini" when the
// program's file name (context.ProgramFileName) contains "ov_main" in any case.
std::string TouchLayoutPath(const RegisterContext& context);

// The reader for `path`: the context's shared reader (touchIniCache), made on the first
// request and kept while the path stays the same. A request for another path gets a reader of
// its own in `own`, which the caller frees when done.
TmyIniFile& TouchIniFor(RegisterContext& context, const std::string& path, std::unique_ptr<TmyIniFile>& own);
// Frees the shared reader (the main form's end); the next request reads the file again.
void FreeTouchIniCache(RegisterContext& context);

// The section to build for `name`: its entry in [CROSS_REF_TABLE] when it has one (one level:
// the target's own entry is not followed), else the name itself. has_keys tells whether a
// cross reference was found whose target has a KEYCOUNT above 0.
std::string ResolveTouchSection(TmyIniFile& ini, std::string_view name, bool& has_keys);

// The images folder of key pictures and backgrounds: the working directory with its last five
// characters removed, followed by "images". The register runs in a terminal directory of a
// five-character name (such as TERM1) beside the folder images, so ".../TERM1" gives
// ".../images". A working directory shorter than five characters has no images folder ("").
std::string TouchImagesFolder(std::string_view working_directory);

// The section's KEYCOUNT (upper-cased, a whole number), 0 when absent or not a number.
int TouchKeyCount(const std::vector<std::string>& lines);

// ---- The grid ----

// The touch grid of the context: cell width, cell height and margin. The screen layout sets
// the defaults; a section's SIZE and MARGIN overwrite them for every later panel too.
void SetTouchCellWidth(RegisterContext& context, int width);
void SetTouchCellHeight(RegisterContext& context, int height);
void SetTouchMargin(RegisterContext& context, int margin);

// A key's place and size in pixels.
struct TouchKeyRect {
    int left = 0, top = 0, width = 0, height = 0;
};
// From the column, row, width and height fields (decimal; unreadable or empty reads 0):
// left = trunc(column x cell width) + margin, top likewise with the row and cell height;
// width = trunc(width x cell width) - 5, or cell width - 5 when that is below 5; height
// likewise.
TouchKeyRect TouchKeyGeometry(const std::vector<std::string>& fields, int cell_width, int cell_height,
                              int margin);

// ---- Key lines ----

// The fields of a key line: split on commas (consecutive commas give empty fields), at most
// 99 read.
std::vector<std::string> SplitTouchKeyLine(std::string_view line);
// The field at `index`, or "" past the end.
std::string TouchField(const std::vector<std::string>& fields, std::size_t index);
// A decimal number of a field (leading and trailing blanks allowed), 0 when unreadable.
double TouchNumber(std::string_view text);
// The picture named by the first of fields 0 to 13 whose trimmed, lower-cased text contains
// ".bmp" or ".jpg" (that field trimmed), or "".
std::string TouchPictureField(const std::vector<std::string>& fields);
// The first of fields 0 to 13 whose lower-cased text contains "sckey" (as written), or "".
std::string TouchShortcutField(const std::vector<std::string>& fields);

// What a key's action text (field 2) makes of the key.
struct TouchAction {
    // The tag without the list index: modifiers, the kind's flag and, for a key stroke or a
    // function, the number.
    int tag = 0;
    int kind = touch_kind::None; // the menu-list entry the key makes (None: no entry)
    std::string text;            // the text before the tag, as written
    bool keyboard_tag = false;   // KEYBDTAG placeholder before [PLU], [DEPT] or [MOD]
    std::string tag_word;        // the action word that decided the key ("[FUNC]", "[PLU]"...), or ""
};

// Parses an action text: the markers [SHIFT], [CTRL] and [ALT] (any case, each once, cut out
// when the action is longer than the marker); then one character through the key-name table
// by character, or the first of [MENU], [PREVMENU], [FUNC], [TRANS_DAT], [PLU], [DEPT], [MOD],
// [PROGRAM], [FRONT_SCREEN], [CLERK_AUTO_LOGIN] found in the upper-cased text ([FUNC],
// [TRANS_DAT], [PLU], [DEPT] and [MOD] only with text before them), or else a key name.
TouchAction ParseTouchAction(std::string_view action);

// ---- The transaction-type keys ----

// From the [TRANS_DAT] keys of the section (resolved through the cross references) of the
// context's touch layout file: for key j (1..KEYCOUNT, only j <= 20) whose action holds
// [TRANS_DAT] after at least two characters, first[j - 1] and second[j - 1] are the numbers in
// characters 21-22 and 24-25 of the text before the tag (0 when too short or unreadable). Both
// arrays are cleared first.
void ReadTransDatKeys(RegisterContext& context, std::string_view section, std::array<std::uint8_t, 20>& first,
                      std::array<std::uint8_t, 20>& second);

} // namespace reg
