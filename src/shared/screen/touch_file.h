// The touch layout file (touch.ini, ov_mainD.ini) as the register and the screen set-up program
// read it: the plain-line reader, cross references between its sections, the fields of a key
// line, the action syntax and the tag it gives a key, and the key geometry on the grid.
//
// File: sections of a menu each, and [CROSS_REF_TABLE] naming, per menu, the section that holds
// its keys. A menu section holds SIZE (unit width,unit height), MARGIN, COMMENT, KEYCOUNT,
// BACKGROUND and the key lines KEY01, KEY02 ... ("KEY%.02d").
//
// A key line is comma-separated fields counted from 0: column, row, action, caption, face
// colour, width, height, font name, font size, font colour, alignment, HOME; a picture file
// and a keyboard shortcut ("sckey" and its key code) may stand in any of fields 0 to 13.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace shared {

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

// The touch layout file read once as plain lines (cp1252 on disk, UTF-8 here; no lines when
// the file is missing or unreadable), one selected section with its lines.
//
// A section starts at a line that is exactly "[" + name + "]" (any case) and ends before the
// next line starting with "["; its empty lines and lines starting with ";" are left out. A
// value is found by comparing the key followed by "=" (any case) with a line up to and
// including its first "="; nothing is trimmed and the first matching line wins.
class TouchIniFile {
public:
    TouchIniFile() = default;
    explicit TouchIniFile(std::string path);

    const std::string& FileName() const { return path_; }
    const std::string& SelectedSection() const { return section_; }
    const std::vector<std::string>& SectionLines() const { return sectionLines_; }

    // True at once when `name` is the selected section (exact). Otherwise finds the section:
    // not there, false and the selection stays; there but without lines, false and the
    // selection is cleared; else it becomes the selection.
    bool SelectSection(std::string_view name);
    // The key's value in the section, or `def` when the section cannot be selected or has no
    // such key.
    std::string ReadString(std::string_view section, std::string_view key, std::string_view def);
    // The names of the file's section lines, in file order, as written between the brackets.
    std::vector<std::string> SectionNames() const;
    // The key's value among the lines (the rest of the first line whose text up to its first
    // "=" is key + "=", any case), or `def`.
    static std::string ReadSectionValue(const std::vector<std::string>& lines, std::string_view key,
                                        std::string_view def);

private:
    std::string path_;
    std::vector<std::string> lines_;
    std::string section_;
    std::vector<std::string> sectionLines_;
};

// The section to build for `name`: its entry in [CROSS_REF_TABLE] when it has one (one level:
// the target's own entry is not followed), else the name itself. has_keys tells whether a
// cross reference was found whose target has a KEYCOUNT above 0.
std::string ResolveTouchSection(TouchIniFile& ini, std::string_view name, bool& has_keys);

// The images folder of key pictures and backgrounds: the working directory with its last five
// characters removed, followed by "images". The register runs in a terminal directory of a
// five-character name (such as TERM1) beside the folder images, so ".../TERM1" gives
// ".../images". A working directory shorter than five characters has no images folder ("").
std::string TouchImagesFolder(std::string_view working_directory);

// The section's KEYCOUNT (upper-cased, a whole number), 0 when absent or not a number.
int TouchKeyCount(const std::vector<std::string>& lines);
// The same, or `def` when absent or not a whole number (a negative count included as read).
int TouchKeyCountOr(const std::vector<std::string>& lines, int def);

// The name of key `number` of a section: "KEY" and the number of at least two digits.
std::string TouchKeyName(int number);

// The register and the screen set-up program's key editor read a few things of the file
// differently; the readers follow the register and take the editor's reading as a flag:
//   grid unit   register: SIZE and MARGIN truncated; editor: rounded (halves to even)
//   key size    register: trunc(width x unit) - 5; editor: the product rounded (halves to
//               even), minus 5
//   [PROGRAM]   register: a program key even without text before the tag; editor: only with
//               text before it
//   KEYBDTAG    register: exactly "KEYBDTAG" before the deciding tag [PLU], [DEPT] or [MOD];
//               editor: "KEYBDTAG" in any case before any of the three tags
enum class TouchReading { Register, Editor };

// A grid value of SIZE or MARGIN in whole pixels (unreadable reads 0).
int TouchGridUnit(std::string_view text, TouchReading reading = TouchReading::Register);

// A key's place and size in pixels.
struct TouchKeyRect {
    int left = 0, top = 0, width = 0, height = 0;
};
// From the column, row, width and height fields (decimal; unreadable or empty reads 0):
// left = trunc(column x cell width) + margin, top likewise with the row and cell height;
// width = trunc(width x cell width) - 5, or cell width - 5 when that is below 5; height
// likewise.
// With the editor's reading the width and height products are rounded instead.
TouchKeyRect TouchKeyGeometry(const std::vector<std::string>& fields, int cell_width, int cell_height,
                              int margin, TouchReading reading = TouchReading::Register);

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
    std::string action;          // the action without leading blanks and modifier markers
};

// The action without leading blanks, with the markers [SHIFT], [CTRL] and [ALT] (any case,
// searched in that order, each once) cut out while the action is longer than the marker; each
// cut marker adds its bit (touch_tag::Shift, Ctrl, Alt) to `modifiers`.
std::string StripTouchModifiers(std::string_view action, int& modifiers);

// The program's key codes that an action names: a character's key, a key name's key and a
// function's number by name (0 when unknown).
struct TouchKeyCodes {
    int (*by_character)(char32_t ch) = nullptr;
    int (*by_name)(std::string_view name) = nullptr;
    int (*function_number)(std::string_view name) = nullptr;
};

// Parses an action text: the markers [SHIFT], [CTRL] and [ALT] (any case, each once, cut out
// when the action is longer than the marker); then one character through the key-name table
// by character, or the first of [MENU], [PREVMENU], [FUNC], [TRANS_DAT], [PLU], [DEPT], [MOD],
// [PROGRAM], [FRONT_SCREEN], [CLERK_AUTO_LOGIN] found in the upper-cased text ([FUNC],
// [TRANS_DAT], [PLU], [DEPT] and [MOD] only with text before them), or else a key name.
// The editor's reading differs for [PROGRAM] and KEYBDTAG (see TouchReading).
TouchAction ParseTouchAction(std::string_view action, const TouchKeyCodes& codes,
                             TouchReading reading = TouchReading::Register);

// A transaction-menu key ([TRANS_DAT] after at least one character of action, leading blanks
// ignored): the numbers in characters 21-22 and 24-25 of the text before the tag (0 when too
// short or unreadable). False, with both 0, for a line of fewer than three fields or another
// action.
bool TouchTransDatNumbers(const std::vector<std::string>& fields, int& first, int& second);

} // namespace shared
