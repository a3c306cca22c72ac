// DataFileBaseInfo: one register's screen layout in memory, as the settings pages edit it, the
// preview shows it and the register reads it at its next start. Read from and written to the
// MAIN_FORM and PANEL_* sections of the layout INI (shared/screen/screen_sections.h), with the
// names of the touch-screen panels of the touch layout file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shared/screen/layout_font.h"
#include "shared/screen/screen_sections.h"

namespace shared {
class ScreenInfo;
}

namespace termsetup {

using shared::LayoutFont;
using shared::ScreenColor;
using shared::TPanelLayout;

class DataFileBaseInfo {
public:
    // Sets the defaults, then reads the layout file `Directory` + `FileName` and the touch
    // layout file `Directory` + `TouchFileName` when they exist. `screen` gives the screen's
    // size, icon font and installed fonts, and must outlive the model.
    DataFileBaseInfo(std::string_view Directory, std::string_view FileName, std::string_view TouchFileName,
                     const shared::ScreenInfo& screen);

    // Writes MAIN_FORM and the fourteen panel sections into the layout file (created when
    // missing) in one replacement; every other line of the file stays. platform::FileError,
    // naming the file, when it cannot be written; the file is then as it was.
    void Save() const;

    // The panel defaults: Height 115, Left 615, Top 345, Width 175, silver, the icon font, not
    // visible, no image, alignment, margins, column width and precision 0, no second-monitor
    // copy, default coordinates 0, 0.
    void InitPanelLayout(TPanelLayout& Panel) const;

    // The panel of a section name (any case), or nullptr.
    TPanelLayout* PanelOf(std::string_view section);
    const TPanelLayout* PanelOf(std::string_view section) const;

    std::string FileName;
    std::string Title = "No Title";
    std::string Version = "No Version";
    std::int32_t AreaWidth = 0;
    std::int32_t AreaHeight = 0;
    ScreenColor Color = shared::kWhite;
    LayoutFont Font;
    TPanelLayout Receipt;
    TPanelLayout Entry;
    TPanelLayout TransInfo;
    TPanelLayout Summary;
    TPanelLayout Total;
    TPanelLayout AccountInfo;
    TPanelLayout CustomerImage;
    TPanelLayout ProductImage;
    TPanelLayout ProductInfo;
    TPanelLayout Scale;
    TPanelLayout TerminalImage;
    TPanelLayout SlideShow;
    TPanelLayout MainMenu;
    std::string TouchFileName;
    std::vector<std::string> TouchPanels;
    TPanelLayout DrawerOpenWarning;

    // The multi-monitor values of MAIN_FORM, which the root page mirrors into its controls:
    // support enabled, the chosen desktop resolution ("width" "x" "height", "" for none) and
    // whether the panels are locked. Support is off until a file says "True", as for the register.
    bool EnableMultiMonitor = false;
    std::string Resolution;
    bool LockPanels = false;

private:
    void ReadLayoutFile();
    void ReadTouchPanels();

    const shared::ScreenInfo* screen_;
};

// The touch-screen panels of a touch layout file: "PANEL_MAINMENU" first when the file exists,
// then the upper-cased values of CROSS_REF_TABLE, then the upper-cased names of the sections
// whose KEYCOUNT is an integer of 0 or more, each once (any case); with more than two names,
// all after the first sorted ignoring case. No file: no names.
std::vector<std::string> ReadTouchPanelNames(const std::string& touch_file);

} // namespace termsetup
