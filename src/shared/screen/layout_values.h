// The small parsers of the screen layout's values in tillpoint.INI and of the second window's
// settings: integers with a floor, colours by number or name, colour pairs, screen and printer
// fonts, and the border look of an area. The widgets they end up on are set in
// layout_widgets.h.
//
// Value texts (fields separated by commas, no blanks removed):
//   integer      decimal, or hexadecimal after "$" or "0x"; leading blanks and a sign allowed
//   colour       at most 2 characters: a number of the colour table below; longer: a name of
//                the table, compared exactly (callers upper-case the text first)
//   colour pair  TEXT,BACKGROUND  either part may be empty and keeps its colour
//   screen font  NAME,SIZE,STYLE,STYLE...  styles BOLD, ITALIC, UNDERLINE (any case)
//   printer font the same; the size may carry decimals
//   border       LINE, 3D, RAISED, LOWERED; anything else is flat
#pragma once

#include <QColor>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "shared/screen/layout_font.h"

class QFont;

namespace shared {

// One row of the colour table: its number, its name and its red, green and blue.
struct LayoutColor {
    int number;
    std::string_view name;
    std::uint8_t red, green, blue;
};

// The colour table of the screen layout and of the touch layout; row i has number i. Gray and
// silver each have two numbers and two names.
inline constexpr std::array<LayoutColor, 18> kLayoutColors{{
    {0, "BLACK", 0, 0, 0},
    {1, "MAROON", 128, 0, 0},
    {2, "GREEN", 0, 128, 0},
    {3, "OLIVE", 128, 128, 0},
    {4, "NAVY", 0, 0, 128},
    {5, "PURPLE", 128, 0, 128},
    {6, "TEAL", 0, 128, 128},
    {7, "GRAY", 128, 128, 128},
    {8, "SILVER", 192, 192, 192},
    {9, "RED", 255, 0, 0},
    {10, "LIME", 0, 255, 0},
    {11, "YELLOW", 255, 255, 0},
    {12, "BLUE", 0, 0, 255},
    {13, "FUCHSIA", 255, 0, 255},
    {14, "AQUA", 0, 255, 255},
    {15, "LTGRAY", 192, 192, 192},
    {16, "DKGRAY", 128, 128, 128},
    {17, "WHITE", 255, 255, 255},
}};

// The table's row that a colour text names (see ParseLayoutColor), or nullptr.
const LayoutColor* find_layout_color(std::string_view text);
QColor to_qcolor(const LayoutColor& color);

// The integer of the text when it reads as one and is not below def; otherwise def (def is
// also the smallest value the result can take).
int ReadLayoutInt(std::string_view text, int def);

// A text of at most 2 characters is a number of the colour table, a longer one a name of it
// (exact comparison); anything else, a hexadecimal code included, gives def.
QColor ParseLayoutColor(std::string_view text, const QColor& def);

// "TEXT,BACKGROUND": each item, upper-cased, is parsed with the colour's current value as the
// default; an empty text changes neither.
void ParseLayoutColorPair(std::string_view text, QColor& textColor, QColor& backColor);

// "NAME,SIZE,STYLE...": the name when it is an installed family (any case), else the
// system's title font's family; the size (8 when absent or not a number) plus
// fontSizeCorrection; with more than two items the styles bold, italic and underline are
// replaced by those named (strike-out is kept). With two items or fewer the styles stay. An
// empty text changes nothing; a size below 1 leaves the font's size as it was.
void ParseLayoutFont(std::string_view text, QFont& font, int fontSizeCorrection);

// A printer font in the same form: the name as written, the size a decimal number truncated
// toward zero (8 when absent, not a number, or below 1), no size correction.
void ParsePrinterFont(std::string_view text, QFont& font);

// ---- Readings ----
//
// The register and the screen set-up program read some texts differently; the readers follow
// the register and take the set-up program's reading as a flag:
//   integers   register: decimal or hexadecimal, the default also the floor;
//              editor: whole decimal numbers only, anything else the default
//   VISIBLE    register: "YES" in any case or an integer other than 0; editor: "YES" only
//   font text  register: the styles change only when the text names more than two items, a
//              size below 1 leaves the size; editor: the styles are always cleared first, a
//              size that is not a whole decimal number of 1 or more gives 8
enum class LayoutReading { Register, Editor };

int ReadLayoutInt(std::string_view text, int def, LayoutReading reading);
bool LayoutVisible(std::string_view text, LayoutReading reading = LayoutReading::Register);

class ScreenInfo;

// A screen font text read into a plain font: the family when installed (any case), else the
// screen's icon font family; the size plus size_correction; the styles. An empty text changes
// nothing. The font's colour is left alone.
void ReadFontText(std::string_view text, LayoutFont& font, const ScreenInfo& screen, int size_correction,
                  LayoutReading reading);

// The set-up program's names of these readings.
//
// ColorFromText: a text (already upper case) of two characters or fewer is a number 0 to 17 of
// the table, a longer one one of its names exactly; anything else gives def.
ScreenColor ColorFromText(std::string_view text, ScreenColor def);
// The number 0 to 17 of a colour: silver gives 8 and gray 7 (never 15 or 16); any colour
// outside the table 0.
int ColorToIndex(ScreenColor color);
// The colour of table number `index` (0 to 17), or black.
ScreenColor ColorOfIndex(int index);
// FontFromText: ReadFontText with the editor's reading; a null font or an empty text changes
// nothing.
void FontFromText(std::string_view text, LayoutFont* font, const ScreenInfo& screen);
// "NAME,SIZE" then ",BOLD", ",ITALIC", ",UNDERLINE" for each style set; a null font gives "".
std::string FontToText(const LayoutFont* font);
// "YES" or "NO".
std::string YesNoText(bool flag);

// The border looks of an area.
enum class PanelBorder {
    Line,    // a single-line frame, no bevels, no 3D look
    Raised,  // a raised outer bevel with the 3D look, no frame
    Lowered, // a lowered outer bevel with the 3D look, no frame
    Flat,    // no bevels, no 3D look, no frame
};

// "LINE", "3D" or "RAISED", "LOWERED" (the caller upper-cases); anything else is flat.
PanelBorder ParsePanelBorder(std::string_view text);

} // namespace shared
