// The screen layout's small rules that need no window: which words show an area, the
// order-mode labels, the item-search switches, the touch key unit of a font, the clock's time
// value and the status bar's spare width. TForm1::LoadScreenLayout (screen_layout.cpp) and the
// screen timers (screen_timers.cpp) use them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shared/screen/layout_values.h"

class QFont;

namespace reg {

// The register's name in the window caption.
inline constexpr const char* kRegisterTitle = "Orvanta Tallyhall";
// Log texts of pictures that fail to load.
inline constexpr const char* kPictureLoadError = "Image Picture Except: ";
inline constexpr const char* kSlideLoadError = "Image list except: ";
// The longest order-mode label.
inline constexpr std::size_t kOrderModeLabelMax = 10;
// Status bar panels the register draws itself, and the one that takes the spare width.
inline constexpr int kStatusClockPanel = 7;
inline constexpr int kStatusSparePanel = 6;
// The smallest font the status bar is made smaller to, in points.
inline constexpr int kSmallestStatusPoints = 6;

// "VISIBLE": "YES" in any case, or an integer other than 0.
using shared::LayoutVisible;

// "1" or, ignoring case, "yes" (SHOW_TAX3, SHOW_TAX4).
bool LayoutOneOrYes(std::string_view text);

// PLUSEARCH SHOW_COST and SHOW_OHQTY: 0 or 1 for exactly "0" or "1", else 255.
std::uint8_t SearchColumnSwitch(std::string_view text);
// PLUSEARCH SHOW_DESC2: "1" or, ignoring case, "YES" or "TRUE".
bool SearchDesc2Switch(std::string_view text);

// The order-mode label of a FOR_HERE or TO_GO value: cut to 10 characters.
std::string OrderModeLabel(std::string_view text);

// PANEL_Scale PRECISION (default 2) clamped to 2..3.
int ScaleDecimals(std::string_view text);

// The touch grid's unit of a font: width of "_" x 9.75 and height of "|" x 2.6, truncated,
// and the margin a tenth of the height.
struct TouchUnits {
    int width = 0;
    int height = 0;
    int margin = 0;
};
TouchUnits TouchUnitsOf(const QFont& font);

// The screen font correction of a title font's pixel size: 8 - size, 0 outside -6..6.
int FontSizeCorrectionFor(int pixel_size);

// The clock's time value: the last minute digit and the seconds ("nnss" characters 2 to 4),
// 0 to 959.
int ClockValue(int minute, int second);

// The status bar's spare width for panel 6: the client width less the bar's gaps between its
// panels (`gaps`) and the other panels' widths; 0 when nothing is spare.
int SpareStatusWidth(int client_width, const int (&widths)[10], int gaps);

} // namespace reg
