// The plain colour and font values of a screen layout, as the layout files hold them.
#pragma once

#include <cstdint>
#include <string>

namespace shared {

// A colour as 0xRRGGBB, or kSystemTextColor (the system's text colour, outside the colour
// table).
using ScreenColor = std::int32_t;
inline constexpr ScreenColor kSystemTextColor = -1;
inline constexpr ScreenColor kBlack = 0x000000;
inline constexpr ScreenColor kGray = 0x808080;
inline constexpr ScreenColor kSilver = 0xC0C0C0;
inline constexpr ScreenColor kWhite = 0xFFFFFF;

// The size of a font text without a readable size.
inline constexpr int kDefaultLayoutFontSize = 8;

// A font: family, size in points, the three styles a font text keeps, and its colour.
struct LayoutFont {
    std::string family;
    int point_size = kDefaultLayoutFontSize;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    ScreenColor color = kSystemTextColor;

    friend bool operator==(const LayoutFont&, const LayoutFont&) = default;
};

} // namespace shared
