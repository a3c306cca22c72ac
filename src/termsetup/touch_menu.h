// The touch key editor's model of one menu of the touch layout file (touch.ini, ov_mainD.ini):
// the menu as read through the shared touch reader (shared/screen/touch_file.h), its key
// lines with their fields, the action kinds the editor offers, the entry list it keeps while a
// menu is open, and the writer that saves a menu back into the file.
//
// A menu section (after [CROSS_REF_TABLE], one level; an empty value keeps the name):
//   SIZE=W,H      unit width and height in pixels (decimals rounded to whole pixels)
//   MARGIN=N      gap of the grid from the menu area's top-left corner
//   COMMENT=text  shown and edited by the editor only
//   KEYCOUNT=N    keys KEY01 .. KEY<N> ("KEY%.02d"); missing, 0 or not a positive integer: none
//   BACKGROUND=   a picture behind the keys; the editor leaves it alone
//
// A key line, fields counted from 1, comma-separated without quoting (fewer than three
// fields is no key; fields past the last count as empty):
//    1 column   2 row   3 action   4 caption ("|" breaks lines)   5 key colour
//    6 width (columns)   7 height (rows)   8 font name   9 font size (8)   10 font colour
//   11 justification L/C/R by its first letter   12 "HOME"   13 short-cut "sckey<code>"
//   14 picture (.bmp or .jpg)
// Readers find the short-cut and the picture by content in the first 14 fields; this model
// keeps them in fields 13 and 14.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shared/screen/layout_font.h"
#include "shared/settings/sys_file.h"

class QWidget;

namespace shared {
class ScreenInfo;
}

namespace termsetup {

// The editor's settings-file object on the touch layout file. Menus are read through the
// shared touch reader and written by WriteTouchMenu; this class adds nothing of its own.
class Tmy_IniFile : public shared::TmyIniFile {
public:
    using shared::TmyIniFile::TmyIniFile;
};

// The key colour a key line without a readable colour gets: the system's button face colour
// (outside the colour table; the editor draws it with the palette's button colour).
inline constexpr shared::ScreenColor kButtonFaceColor = -2;

// The action kinds of the editor's kind list, by their position in it.
enum class TouchKeyKind : std::int32_t {
    None = -1, // empty action
    KeyPress = 0,
    SubMenu = 1,
    PrevMenu = 2,
    Function = 3,
    TransMenu = 4,
    PresetPlu = 5,
    Department = 6,
    Modifier = 7,
    Program = 8,
    FrontEndScreen = 9,
    CurrentRental = 10,
    RentalHistory = 11,
};

// What the editor makes of an action text.
struct TouchKeyAction {
    TouchKeyKind Kind = TouchKeyKind::None;
    // The text before the kind's tag (a menu, function, item, department, modifier or program;
    // "CLERK_AUTO_LOGIN" for that action); for a KeyPress the action without modifier words.
    std::string Value;
    std::int32_t Modifiers = 0; // 8192 Shift, 16384 Ctrl, 32768 Alt
    bool KeyboardTag = false;   // "KEYBDTAG" before [PLU], [DEPT] or [MOD]: never shown
    std::string Action;         // the action without leading blanks and modifier words
};

// Kinds in order: empty; one character (KeyPress); [MENU] (SubMenu); [PREVMENU]; [FUNC],
// [TRANS_DAT], [PLU], [DEPT], [MOD], [PROGRAM] each only with text before it; [FRONT_SCREEN];
// [CLERK_AUTO_LOGIN] (Function, value CLERK_AUTO_LOGIN); anything else KeyPress. The words
// [SHIFT], [CTRL] and [ALT] come off first (an action that is exactly one of them stays).
TouchKeyAction ReadTouchKeyAction(std::string_view action);

// The action text the editor writes for a kind and its value: the value and the kind's tag
// (KeyPress: the value alone; PrevMenu "[PREVMENU]"; Front End Screen "[FRONT_SCREEN]"; the
// function CLERK_AUTO_LOGIN "[CLERK_AUTO_LOGIN]", the tag the register acts on). The rental
// kinds and None write nothing (""). Commas become blanks.
std::string TouchKeyActionText(TouchKeyKind kind, std::string_view value);

// The 75 key names and the 198 register function names the editor offers, in its order.
const std::vector<std::string>& TouchKeyNames();
const std::vector<std::string>& TouchFunctionNames();

// A number of the column, row, width and height fields: rounded to three decimals (as the back
// office's RoundToDecimals does) in the shortest general form: "2", "1.5", "0.333".
std::string TouchNumberText(double value);

// A value made fit for a key line or a menu key: commas and line breaks become blanks.
std::string TouchFieldText(std::string_view text);

// The grid of a menu in whole pixels.
struct TouchGrid {
    int UnitWidth = 0;
    int UnitHeight = 0;
    int Margin = 0;
};

// One key line of a menu.
class TouchKeyLine {
public:
    TouchKeyLine() = default;
    // From a key line as stored: a short-cut or a picture found in fields 5 to 12 moves to
    // field 13 or 14, so a reader finds it there and nowhere before.
    explicit TouchKeyLine(std::string_view line);

    // The line as written: the fields joined with commas (commas and line breaks in a field
    // become blanks), empty fields at the end left off but at least three fields.
    std::string Text() const;
    const std::vector<std::string>& Fields() const { return fields_; }

    // Field `number` (from 1) as stored, "" past the end.
    std::string Field(int number) const;
    // Sets field `number` (from 1), padding with empty fields; commas become blanks.
    void SetField(int number, std::string_view text);
    // Sets a number field (column 1, row 2, width 6, height 7) as TouchNumberText gives it.
    void SetNumber(int number, double value);
    // Field 13 := "sckey" and the code in decimal (0: no short-cut).
    void SetShortCut(int code);
    // Field 14 := the picture file name.
    void SetPicture(std::string_view name);

    // Readings: numbers 0 when unreadable, the action and caption without leading blanks.
    double Column() const;
    double Row() const;
    double Width() const;
    double Height() const;
    std::string Action() const;
    TouchKeyAction KeyAction() const;
    std::string Caption() const;
    // The caption with each "|" turned into a line break.
    std::string CaptionLines() const;
    // Field 5 as a colour text (kButtonFaceColor when it names no colour of the table).
    shared::ScreenColor Color() const;
    // Fields 8, 9 and 10 as a font: the name when installed (any case), else the screen's icon
    // font's family; the size when a whole number, else 8; the colour (black by default); the
    // styles of `area_font`, the menu area's font.
    shared::LayoutFont Font(const shared::ScreenInfo& screen, const shared::LayoutFont& area_font) const;
    // 'L', 'C' or 'R' from the first letter of field 11 (any case; anything else 'L').
    char Justification() const;
    // Field 12 is "HOME" (any case, trailing blanks ignored).
    bool ReturnsHome() const;
    // The first of the first 14 fields containing "sckey" (any case), as written, or "".
    std::string ShortCutField() const;
    // Its code: the number after the field's first five characters (0 when none).
    int ShortCut() const;
    // The first of the first 14 fields containing ".bmp" or ".jpg" (any case), or "".
    std::string Picture() const;
    // The key's place and size on the grid.
    struct Rect {
        int Left = 0, Top = 0, Width = 0, Height = 0;
    };
    Rect Geometry(const TouchGrid& grid) const;

    // The key's number in its section (its "KEY" name); 0 for a key not read from a file.
    std::int32_t Number = 0;

private:
    std::vector<std::string> fields_;
};

// The most keys a menu is read with: a KEYCOUNT above it reads as this many.
inline constexpr int kMaxTouchKeys = 4095;

// A menu read from the file.
struct TouchMenu {
    std::string Name;    // as asked for
    std::string Section; // the section holding its keys (after the cross reference)
    double UnitWidth = 0;
    double UnitHeight = 0;
    std::int32_t Margin = 0;
    std::string Comment;
    // Every key line of the section in key-number order, the keys the editor does not show
    // (IsHiddenKey) included, so that a save writes them back.
    std::vector<TouchKeyLine> Keys;
    // The section's key=value lines as read (empty when the section is missing).
    std::vector<std::string> Lines;

    // The grid: the unit sizes rounded to whole pixels (halves to even).
    TouchGrid Grid() const;
};

// A key the editor does not show: a keyboard-tag key, or one whose action is empty once its
// modifier words are off.
bool IsHiddenKey(const TouchKeyLine& key);

// The section for a menu name: its value in [CROSS_REF_TABLE] when not empty (one level),
// else the name.
std::string ResolveSection(const std::string& file, std::string_view name);

// Reads menu `name` of the touch layout file `file` (a suite path). Never fails: a missing
// file, section or key is empty, unreadable numbers read 0.
TouchMenu ReadTouchMenu(const std::string& file, std::string_view name);

// Saves a menu into its section (menu.Section, or menu.Name when empty; a missing section
// goes to the end of the file): SIZE "%d,%d" of the unit sizes rounded to whole pixels,
// MARGIN "%d", COMMENT, KEYCOUNT "%d" and KEY01 .. KEY<n> of menu.Keys in list order, in that
// order; the section's "KEY<number>" lines above the new count are removed. Every other key
// and section stays as it was. All in one replacement of the file: platform::FileError,
// naming the file, when it cannot be written, and the file is then as it was.
void WriteTouchMenu(const std::string& file, const TouchMenu& menu);

// One entry of the editor's list while a menu is open. The two widget members are filled by
// the editor; this model never looks at them.
struct TMenuList_info {
    QWidget* Container = nullptr; // menu entry: the scrolling area holding its keys
    QWidget* Control = nullptr;   // key entry: the key's button
    std::string Text;             // menu entry: the menu name; key entry: the key line
    std::int32_t Kind = 0;        // 1 menu, 4 key
    std::int32_t MenuIndex = -1;  // key entry: the index of its menu's entry
    std::int32_t KeyNumber = 0;   // key entry: its number; 0 for a menu

    static constexpr std::int32_t kMenu = 1;
    static constexpr std::int32_t kKey = 4;

    // Control, Kind and Text set; no container, MenuIndex -1, KeyNumber 0.
    static TMenuList_info Create(QWidget* Control, std::int32_t Kind, std::string Text);
};

struct TMenuEntry {
    std::string Name;
    TMenuList_info Info;
};
using TMenuEntries = std::vector<TMenuEntry>;

// The entry list of an open menu: the menu first (named after menu.Name), then an entry for
// every shown key in key-number order, named after its action without the modifier words,
// with the key line, its number and MenuIndex 0.
TMenuEntries MenuEntriesOf(const TouchMenu& menu);

} // namespace termsetup
