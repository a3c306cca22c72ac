// What the screen layout needs of the screen it runs on: its size, the icon font and the
// installed font families. The desktop one asks Qt; tests give fixed values.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shared/screen/layout_font.h"

namespace shared {

class ScreenInfo {
public:
    virtual ~ScreenInfo() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // The font that layouts start from and that stands in for a family not installed.
    virtual LayoutFont IconFont() const = 0;
    virtual std::vector<std::string> FontFamilies() const = 0;

    // Whether `family` is installed, compared in any case.
    bool IsInstalled(std::string_view family) const;
};

// Fixed values (tests, and programs that have no screen).
class FixedScreenInfo final : public ScreenInfo {
public:
    FixedScreenInfo(int width, int height, LayoutFont icon_font, std::vector<std::string> families);
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    LayoutFont IconFont() const override { return icon_font_; }
    std::vector<std::string> FontFamilies() const override { return families_; }

private:
    int width_;
    int height_;
    LayoutFont icon_font_;
    std::vector<std::string> families_;
};

// The primary screen (1024 x 768 without one) and the font database; the system's title font
// stands for the icon font.
class DesktopScreenInfo final : public ScreenInfo {
public:
    int Width() const override;
    int Height() const override;
    LayoutFont IconFont() const override;
    std::vector<std::string> FontFamilies() const override;
};

} // namespace shared
