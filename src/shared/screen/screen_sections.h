// The screen layout sections of the register's INI file (tillpoint.INI, ov_mainH.ini):
// MAIN_FORM and the fourteen PANEL_* sections, read and written key by key. The register reads
// them to build its screen; the screen set-up program reads and writes them. Keys not listed
// here (borders, picture colours, slide-show lists, pauses, sounds, further panels) belong to
// the register and are never written.
//
// Keys in written order ("R": read only; the four multi-monitor keys are "Create Secondary
// Instance", "Use Default Coordinates", "Default Left Coordinate", "Default Top Coordinate"):
//   MAIN_FORM                  Title (R), Version (R), AREA ("%d,%d"), COLOR, FONT, FONTCOLOR,
//                              "Enable Multi-Monitor Support", "Horizontal Desktop Resolution",
//                              "Vertical Desktop Resolution", "Multi-Monitor Lock Panels"
//   PANEL_RECEIPT              COLOR, FONT, FONTCOLOR, HEIGHT, LEFT, TOP, WIDTH, ALIGNMENT, mm
//   PANEL_ENTRY                COLOR, FONT, FONTCOLOR, HEIGHT, LEFT, TOP, WIDTH
//   PANEL_MAINMENU             VISIBLE, COLOR, FONT, FONTCOLOR, geometry, ALIGNMENT
//   PANEL_TRANS_INFO, _SUMMARY VISIBLE, COLOR, FONT, FONTCOLOR, geometry, TOP_MARGIN,
//                              LEFT_MARGIN, RIGHT_MARGIN, RIGHT_COLUMN_WIDTH, mm
//   PANEL_TOTAL, _ACCOUNT_INFO VISIBLE, COLOR, FONT, FONTCOLOR, geometry, the three margins, mm
//   PANEL_CUSTOMER_IMAGE, _PRODUCT_IMAGE, _TERMINAL_IMAGE, _SLIDESHOW
//                              VISIBLE, COLOR, geometry, mm
//   PANEL_PRODUCT_INFO         VISIBLE, COLOR, FONT, FONTCOLOR, geometry, TOP_MARGIN, mm
//   PANEL_SCALE                VISIBLE, COLOR, FONT, FONTCOLOR, geometry, TOP_MARGIN, PRECISION, mm
//   PANEL_DRAWER_OPEN_WARNING  VISIBLE, COLOR, FONT, FONTCOLOR, geometry, IMAGENAME
// Values: integers in decimal ("." never matters: no fractions), colours as table numbers,
// fonts as font texts, FONTCOLOR the number of the font's colour, VISIBLE "YES"/"NO", the
// multi-monitor flags "True"/"False", ALIGNMENT "Left", "Right", "Top", "Bottom" or "NONE".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ini/ini_file.h"
#include "shared/screen/layout_font.h"
#include "shared/screen/layout_values.h"

namespace shared {

class ScreenInfo;

// One screen panel.
struct TPanelLayout {
    std::int32_t Height = 0, Left = 0, Top = 0, Width = 0;
    ScreenColor Color = kSilver;
    LayoutFont Font;
    bool Visible = false;
    std::string ImageName;      // at most 255 characters
    std::int32_t Alignment = 0; // 0 none, 1 left, 2 right, 3 top, 4 bottom
    std::int32_t TopMargin = 0, LeftMargin = 0, RightMargin = 0;
    std::int32_t RightColumnWidth = 0;
    std::int32_t Precision = 0;
    bool CreateSecondaryInstance = false;
    bool UseDefaultCoordinates = false;
    std::int32_t DefaultLeft = 0, DefaultTop = 0;
};

// The longest image name kept.
inline constexpr std::size_t kPanelImageNameMax = 255;

// The keys a panel section holds, beyond COLOR, HEIGHT, LEFT, TOP and WIDTH which all hold.
namespace panel_keys {
inline constexpr unsigned Visible = 1u << 0;
inline constexpr unsigned Font = 1u << 1; // FONT and FONTCOLOR
inline constexpr unsigned Alignment = 1u << 2;
inline constexpr unsigned TopMargin = 1u << 3;
inline constexpr unsigned SideMargins = 1u << 4; // LEFT_MARGIN and RIGHT_MARGIN
inline constexpr unsigned RightColumn = 1u << 5;
inline constexpr unsigned Precision = 1u << 6;
inline constexpr unsigned ImageName = 1u << 7;
inline constexpr unsigned MultiMonitor = 1u << 8;
} // namespace panel_keys

struct PanelSection {
    const char* name;
    unsigned keys;
};

// The fourteen panel sections in reading and writing order.
extern const std::vector<PanelSection> kPanelSections;
// The section of a name (any case), or nullptr.
const PanelSection* FindPanelSection(std::string_view name);

// The defaults of a panel's keys when read (the register's and the set-up program's differ).
struct PanelReadDefaults {
    std::int32_t Height = 0, Left = 10, Top = 130, Width = 366;
    ScreenColor Color = kSilver;
    std::int32_t Margin = 5;
    std::int32_t RightColumnWidth = 140;
    std::int32_t Precision = 2;
};

// A section's "key=value" entries, looked up by key in any case (the first of duplicates); a
// missing key reads as "".
class LayoutSectionValues {
public:
    LayoutSectionValues() = default;
    explicit LayoutSectionValues(const std::vector<std::string>& key_value_lines);
    static LayoutSectionValues Read(const platform::IniFile& ini, std::string_view section);

    std::string Text(std::string_view key) const;

private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

// A panel rectangle read from HEIGHT, LEFT, TOP and WIDTH, each its default when missing or
// unreadable. `text` gives a key's value ("" when missing).
struct PanelRect {
    std::int32_t Height = 0, Left = 0, Top = 0, Width = 0;
};
// The register's defaults: HEIGHT 50, LEFT 0, TOP 0, WIDTH 50.
inline constexpr PanelRect kRegisterPanelRect{50, 0, 0, 50};
PanelRect ReadPanelRect(const std::function<std::string(std::string_view key)>& text,
                        const PanelRect& defaults, LayoutReading reading);

// ALIGNMENT: "LEFT" 1, "RIGHT" 2, "TOP" 3, "BOTTOM" 4 in any case, anything else 0; written
// "Left", "Right", "Top", "Bottom" or "NONE".
std::int32_t AlignmentFromText(std::string_view text);
std::string AlignmentToText(std::int32_t alignment);

// A multi-monitor flag: "True" or "False" in any case, or a number (0 false, any other true);
// anything else def. Written "True" or "False".
bool LayoutFlagFromText(std::string_view text, bool def);
std::string LayoutFlagText(bool flag);

// Reads the section's keys into `panel` with the set-up program's readings; the fields the
// section does not hold keep their values.
void ReadPanelSection(const LayoutSectionValues& values, const PanelSection& section,
                      const PanelReadDefaults& defaults, const ScreenInfo& screen, TPanelLayout& panel);
// The section's keys in written order.
std::vector<platform::IniWrite> PanelSectionWrites(const PanelSection& section, const TPanelLayout& panel);

// MAIN_FORM.
struct MainFormSection {
    std::string Title;
    std::string Version;
    std::int32_t AreaWidth = 0, AreaHeight = 0;
    ScreenColor Color = kWhite;
    LayoutFont Font;
    bool EnableMultiMonitor = false;
    std::string Resolution; // "width" "x" "height", or "" when none is chosen
    bool LockPanels = false;
};

// Title and Version as they stand; AREA when not empty (each part the screen's width or height
// when not a number); COLOR (default silver); FONT; FONTCOLOR (the font's colour as default);
// the multi-monitor flags (both off by default, as the register reads them) and the resolution when both of its keys
// hold a value.
void ReadMainFormSection(const LayoutSectionValues& values, const ScreenInfo& screen, MainFormSection& form);
// AREA to "Multi-Monitor Lock Panels"; the resolution keys only when a resolution is chosen.
std::vector<platform::IniWrite> MainFormSectionWrites(const MainFormSection& form);

} // namespace shared
