// The register screen layout model: defaults, reading and saving.
#include "termsetup/data_file_base_info.h"

#include <algorithm>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/ini/ini_file.h"
#include "platform/text/strings.h"
#include "shared/screen/screen_info.h"
#include "shared/screen/touch_file.h"

namespace termsetup {

namespace {

constexpr const char* kMainMenuPanel = "PANEL_MAINMENU";

std::string file_in(std::string_view directory, std::string_view name) {
    const std::string dir = directory.empty() ? std::string() : platform::fs::AddBackSlash(directory);
    return dir + std::string(name);
}

// Whether a suite path names an existing file; a path that cannot be resolved names none.
bool file_exists(const std::string& path) {
    try {
        return platform::fs::file_exists(platform::fs::resolve(path));
    } catch (const platform::Error&) {
        return false;
    }
}

void set_rect(TPanelLayout& panel, std::int32_t height, std::int32_t left, std::int32_t top,
              std::int32_t width) {
    panel.Height = height;
    panel.Left = left;
    panel.Top = top;
    panel.Width = width;
}

bool less_no_case(const std::string& a, const std::string& b) {
    return platform::upper_text(a) < platform::upper_text(b);
}

} // namespace

DataFileBaseInfo::DataFileBaseInfo(std::string_view Directory, std::string_view FileName_,
                                   std::string_view TouchFileName_, const shared::ScreenInfo& screen)
    : screen_(&screen) {
    FileName = file_in(Directory, FileName_);
    TouchFileName = file_in(Directory, TouchFileName_);
    AreaWidth = screen.Width();
    AreaHeight = screen.Height();
    Font = screen.IconFont();
    for (const shared::PanelSection& section : shared::kPanelSections)
        InitPanelLayout(*PanelOf(section.name));
    set_rect(Receipt, 0, 10, 130, 366);
    set_rect(Entry, 61, 386, 465, 404);
    set_rect(TransInfo, 115, 386, 345, 221);
    set_rect(MainMenu, 600, 790, 0, 366);

    if (file_exists(FileName)) ReadLayoutFile();
    ReadTouchPanels();
}

void DataFileBaseInfo::InitPanelLayout(TPanelLayout& Panel) const {
    Panel = TPanelLayout{};
    set_rect(Panel, 115, 615, 345, 175);
    Panel.Color = shared::kSilver;
    Panel.Font = screen_->IconFont();
}

TPanelLayout* DataFileBaseInfo::PanelOf(std::string_view section) {
    return const_cast<TPanelLayout*>(static_cast<const DataFileBaseInfo&>(*this).PanelOf(section));
}

const TPanelLayout* DataFileBaseInfo::PanelOf(std::string_view section) const {
    const std::pair<const char*, const TPanelLayout*> panels[] = {
        {"PANEL_RECEIPT", &Receipt},
        {"PANEL_ENTRY", &Entry},
        {"PANEL_MAINMENU", &MainMenu},
        {"PANEL_TRANS_INFO", &TransInfo},
        {"PANEL_SUMMARY", &Summary},
        {"PANEL_TOTAL", &Total},
        {"PANEL_ACCOUNT_INFO", &AccountInfo},
        {"PANEL_CUSTOMER_IMAGE", &CustomerImage},
        {"PANEL_PRODUCT_IMAGE", &ProductImage},
        {"PANEL_PRODUCT_INFO", &ProductInfo},
        {"PANEL_SCALE", &Scale},
        {"PANEL_TERMINAL_IMAGE", &TerminalImage},
        {"PANEL_SLIDESHOW", &SlideShow},
        {"PANEL_DRAWER_OPEN_WARNING", &DrawerOpenWarning},
    };
    for (const auto& [name, panel] : panels)
        if (platform::same_text(name, section)) return panel;
    return nullptr;
}

void DataFileBaseInfo::ReadLayoutFile() {
    const platform::IniFile ini(FileName);
    shared::MainFormSection form;
    form.AreaWidth = AreaWidth;
    form.AreaHeight = AreaHeight;
    form.Color = Color;
    form.Font = Font;
    shared::ReadMainFormSection(shared::LayoutSectionValues::Read(ini, "MAIN_FORM"), *screen_, form);
    Title = form.Title;
    Version = form.Version;
    AreaWidth = form.AreaWidth;
    AreaHeight = form.AreaHeight;
    Color = form.Color;
    Font = form.Font;
    EnableMultiMonitor = form.EnableMultiMonitor;
    Resolution = form.Resolution;
    LockPanels = form.LockPanels;

    const shared::PanelReadDefaults defaults;
    for (const shared::PanelSection& section : shared::kPanelSections)
        shared::ReadPanelSection(shared::LayoutSectionValues::Read(ini, section.name), section, defaults,
                                 *screen_, *PanelOf(section.name));
}

void DataFileBaseInfo::ReadTouchPanels() {
    TouchPanels = ReadTouchPanelNames(TouchFileName);
}

void DataFileBaseInfo::Save() const {
    shared::MainFormSection form;
    form.AreaWidth = AreaWidth;
    form.AreaHeight = AreaHeight;
    form.Color = Color;
    form.Font = Font;
    form.EnableMultiMonitor = EnableMultiMonitor;
    form.Resolution = Resolution;
    form.LockPanels = LockPanels;
    std::vector<platform::IniWrite> writes = shared::MainFormSectionWrites(form);
    for (const shared::PanelSection& section : shared::kPanelSections) {
        std::vector<platform::IniWrite> panel = shared::PanelSectionWrites(section, *PanelOf(section.name));
        writes.insert(writes.end(), panel.begin(), panel.end());
    }
    platform::IniFile(FileName).WriteStrings(writes);
}

std::vector<std::string> ReadTouchPanelNames(const std::string& touch_file) {
    std::vector<std::string> names;
    if (!file_exists(touch_file)) return names;
    auto add = [&names](const std::string& name) {
        if (name.empty()) return;
        const bool known = std::any_of(names.begin(), names.end(), [&](const std::string& have) {
            return platform::same_text(have, name);
        });
        if (!known) names.push_back(name);
    };
    add(kMainMenuPanel);

    shared::TouchIniFile ini(platform::fs::resolve(touch_file));
    if (ini.SelectSection("CROSS_REF_TABLE")) {
        for (const std::string& line : ini.SectionLines()) {
            const std::size_t eq = line.find('=');
            if (eq != std::string::npos) add(platform::upper_text(line.substr(eq + 1)));
        }
    }
    for (const std::string& section : ini.SectionNames()) {
        if (!ini.SelectSection(section)) continue;
        if (shared::TouchKeyCountOr(ini.SectionLines(), -1) >= 0) add(platform::upper_text(section));
    }
    if (names.size() > 2) std::stable_sort(names.begin() + 1, names.end(), less_no_case);
    return names;
}

} // namespace termsetup
