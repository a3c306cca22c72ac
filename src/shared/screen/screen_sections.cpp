// Reading and writing the MAIN_FORM and PANEL_* sections of the register's INI file.
#include "shared/screen/screen_sections.h"

#include "platform/text/strings.h"
#include "shared/screen/layout_values.h"
#include "shared/screen/screen_info.h"

namespace shared {

namespace {

namespace k = panel_keys;

// Turns the text entries of a layout section into panel and main form fields, and turns those
// fields back into a list of INI writes. Reading goes through LayoutSectionValues, which holds the
// entries as text; ReadPanelSection and ReadMainFormSection look up a key there and hand its text
// to a value reader together with a default. The writing functions touch no file: they only return
// the writes in order. The bits in kPanelSections decide for both directions which optional keys a
// panel has, so one change to the table alters reading and writing together.
constexpr const char* kMainForm = "MAIN_FORM";
// This key and the three below are shared by ReadMainFormSection and MainFormSectionWrites, so
// that what is saved is found again under the same name.
constexpr const char* kMultiMonitorKey = "Enable Multi-Monitor Support";
constexpr const char* kHorizontalKey = "Horizontal Desktop Resolution";
constexpr const char* kVerticalKey = "Vertical Desktop Resolution";
constexpr const char* kLockPanelsKey = "Multi-Monitor Lock Panels";

std::string upper(std::string_view text) {
    return platform::upper_cp1252(text);
}

int read_int(const LayoutSectionValues& values, std::string_view key, int def) {
    return ReadLayoutInt(values.Text(key), def, LayoutReading::Editor);
}

// The first `count` characters of a UTF-8 text.
std::string first_characters(const std::string& text, std::size_t count) {
    // Counts characters, not bytes, so the result can be longer than `count` bytes. With "aé" (61
    // C3 A9) a count of 1 stops at byte 1 and a count of 2 at byte 3.
    std::size_t at = 0;
    for (std::size_t n = 0; n < count && at < text.size(); ++n) {
        ++at;
        // Bytes of the form 10xxxxxx continue a character; stepping over them keeps the cut from
        // falling inside one.
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            ++at;
    }
    return text.substr(0, at);
}

} // namespace

// A bit set here makes ReadPanelSection fill the matching fields and PanelSectionWrites emit their
// keys. Without the bit the field is neither read nor written.
const std::vector<PanelSection> kPanelSections = {
    {"PANEL_RECEIPT", k::Font | k::Alignment | k::MultiMonitor},
    {"PANEL_ENTRY", k::Font},
    {"PANEL_MAINMENU", k::Visible | k::Font | k::Alignment},
    {"PANEL_TRANS_INFO",
     k::Visible | k::Font | k::TopMargin | k::SideMargins | k::RightColumn | k::MultiMonitor},
    {"PANEL_SUMMARY",
     k::Visible | k::Font | k::TopMargin | k::SideMargins | k::RightColumn | k::MultiMonitor},
    {"PANEL_TOTAL", k::Visible | k::Font | k::TopMargin | k::SideMargins | k::MultiMonitor},
    {"PANEL_ACCOUNT_INFO", k::Visible | k::Font | k::TopMargin | k::SideMargins | k::MultiMonitor},
    {"PANEL_CUSTOMER_IMAGE", k::Visible | k::MultiMonitor},
    {"PANEL_PRODUCT_IMAGE", k::Visible | k::MultiMonitor},
    {"PANEL_PRODUCT_INFO", k::Visible | k::Font | k::TopMargin | k::MultiMonitor},
    {"PANEL_SCALE", k::Visible | k::Font | k::TopMargin | k::Precision | k::MultiMonitor},
    {"PANEL_TERMINAL_IMAGE", k::Visible | k::MultiMonitor},
    {"PANEL_SLIDESHOW", k::Visible | k::MultiMonitor},
    {"PANEL_DRAWER_OPEN_WARNING", k::Visible | k::Font | k::ImageName},
};

// The pointer refers to an element of kPanelSections itself, so the caller must not free it and
// must test for nullptr before use.
const PanelSection* FindPanelSection(std::string_view name) {
    for (const PanelSection& section : kPanelSections)
        if (platform::same_text(section.name, name)) return &section;
    return nullptr;
}

LayoutSectionValues::LayoutSectionValues(const std::vector<std::string>& key_value_lines) {
    for (const std::string& line : key_value_lines) {
        // Only the first '=' separates, so a value may hold more of them: "Title=a=b" becomes the
        // key "Title" with the value "a=b". A line without '=' is dropped.
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        entries_.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    }
}

LayoutSectionValues LayoutSectionValues::Read(const platform::IniFile& ini, std::string_view section) {
    return LayoutSectionValues(ini.ReadSectionValues(section));
}

// A key that is present with nothing after its '=' gives the same "" as a missing key, so callers
// cannot tell the two apart. Duplicates stay in entries_, but the search stops at the first.
std::string LayoutSectionValues::Text(std::string_view key) const {
    for (const auto& [name, value] : entries_)
        if (platform::same_text(name, key)) return value;
    return {};
}

// Asks `text` once for each of the four keys. The source is a callback so that the rectangle can
// come from something other than a LayoutSectionValues, and `reading` is passed on unchanged to
// each number.
PanelRect ReadPanelRect(const std::function<std::string(std::string_view key)>& text,
                        const PanelRect& defaults, LayoutReading reading) {
    PanelRect rect;
    rect.Height = ReadLayoutInt(text("HEIGHT"), defaults.Height, reading);
    rect.Left = ReadLayoutInt(text("LEFT"), defaults.Left, reading);
    rect.Top = ReadLayoutInt(text("TOP"), defaults.Top, reading);
    rect.Width = ReadLayoutInt(text("WIDTH"), defaults.Width, reading);
    return rect;
}

std::int32_t AlignmentFromText(std::string_view text) {
    // Upper-casing first lets the words written by AlignmentToText ("Left") match again. "NONE"
    // needs no test of its own, since it falls through to 0 like an empty text.
    const std::string word = upper(text);
    if (word == "LEFT") return 1;
    if (word == "RIGHT") return 2;
    if (word == "TOP") return 3;
    if (word == "BOTTOM") return 4;
    return 0;
}

std::string AlignmentToText(std::int32_t alignment) {
    switch (alignment) {
    case 1:
        return "Left";
    case 2:
        return "Right";
    case 3:
        return "Top";
    case 4:
        return "Bottom";
    // Values outside 1 to 4 are also written as "NONE", so they come back as 0 at the next
    // reading.
    default:
        return "NONE";
    }
}

bool LayoutFlagFromText(std::string_view text, bool def) {
    if (platform::same_text(text, "True")) return true;
    if (platform::same_text(text, "False")) return false;
    // Serves as a mark for "not a number": ReadLayoutInt hands it back when it cannot read the
    // text. That separates a written 0, which means false, from an unreadable text, which gives
    // def. So "0" is false, "2" is true and "" is def.
    const int none = INT32_MIN;
    const int number = ReadLayoutInt(text, none, LayoutReading::Editor);
    return number == none ? def : number != 0;
}

std::string LayoutFlagText(bool flag) {
    return flag ? "True" : "False";
}

// Color and the rectangle are read for all panels; the other fields only under their bit. A key
// that is missing still sets its field, to the default, so old contents of `panel` survive only
// where the section has no such bit.
void ReadPanelSection(const LayoutSectionValues& values, const PanelSection& section,
                      const PanelReadDefaults& defaults, const ScreenInfo& screen, TPanelLayout& panel) {
    const unsigned keys = section.keys;
    if (keys & k::Visible) panel.Visible = LayoutVisible(values.Text("VISIBLE"), LayoutReading::Editor);
    panel.Color = ColorFromText(upper(values.Text("COLOR")), defaults.Color);
    if (keys & k::Font) {
        // The font has to be read before FONTCOLOR, because the next line uses the colour the font
        // then holds as its default.
        FontFromText(values.Text("FONT"), &panel.Font, screen);
        panel.Font.color = ColorFromText(upper(values.Text("FONTCOLOR")), panel.Font.color);
    }
    // The braces fill PanelRect by position, so their order must stay Height, Left, Top, Width;
    // all four have the same type and a swap would still compile.
    const PanelRect rect =
        ReadPanelRect([&values](std::string_view key) { return values.Text(key); },
                      {defaults.Height, defaults.Left, defaults.Top, defaults.Width}, LayoutReading::Editor);
    panel.Height = rect.Height;
    panel.Left = rect.Left;
    panel.Top = rect.Top;
    panel.Width = rect.Width;
    if (keys & k::Alignment) panel.Alignment = AlignmentFromText(values.Text("ALIGNMENT"));
    if (keys & k::TopMargin) panel.TopMargin = read_int(values, "TOP_MARGIN", defaults.Margin);
    if (keys & k::SideMargins) {
        panel.LeftMargin = read_int(values, "LEFT_MARGIN", defaults.Margin);
        panel.RightMargin = read_int(values, "RIGHT_MARGIN", defaults.Margin);
    }
    if (keys & k::RightColumn)
        panel.RightColumnWidth = read_int(values, "RIGHT_COLUMN_WIDTH", defaults.RightColumnWidth);
    if (keys & k::Precision) panel.Precision = read_int(values, "PRECISION", defaults.Precision);
    // Written as "IMAGENAME" below; both spellings meet because Text compares keys in any case.
    if (keys & k::ImageName) panel.ImageName = first_characters(values.Text("ImageName"), kPanelImageNameMax);
    if (keys & k::MultiMonitor) {
        panel.CreateSecondaryInstance = LayoutFlagFromText(values.Text("Create Secondary Instance"), false);
        panel.UseDefaultCoordinates = LayoutFlagFromText(values.Text("Use Default Coordinates"), false);
        panel.DefaultLeft = read_int(values, "Default Left Coordinate", 0);
        panel.DefaultTop = read_int(values, "Default Top Coordinate", 0);
    }
}

// The order of the put calls is the order of the returned writes, so moving a line here changes
// the order of the keys handed to the INI file.
std::vector<platform::IniWrite> PanelSectionWrites(const PanelSection& section, const TPanelLayout& panel) {
    std::vector<platform::IniWrite> writes;
    const unsigned keys = section.keys;
    auto put = [&](const char* key, std::string value) {
        writes.push_back({section.name, key, std::move(value)});
    };
    auto put_int = [&](const char* key, std::int32_t value) { put(key, std::to_string(value)); };
    if (keys & k::Visible) put("VISIBLE", YesNoText(panel.Visible));
    put_int("COLOR", ColorToIndex(panel.Color));
    if (keys & k::Font) {
        put("FONT", FontToText(&panel.Font));
        put_int("FONTCOLOR", ColorToIndex(panel.Font.color));
    }
    put_int("HEIGHT", panel.Height);
    put_int("LEFT", panel.Left);
    put_int("TOP", panel.Top);
    put_int("WIDTH", panel.Width);
    if (keys & k::Alignment) put("ALIGNMENT", AlignmentToText(panel.Alignment));
    if (keys & k::TopMargin) put_int("TOP_MARGIN", panel.TopMargin);
    if (keys & k::SideMargins) {
        put_int("LEFT_MARGIN", panel.LeftMargin);
        put_int("RIGHT_MARGIN", panel.RightMargin);
    }
    if (keys & k::RightColumn) put_int("RIGHT_COLUMN_WIDTH", panel.RightColumnWidth);
    if (keys & k::Precision) put_int("PRECISION", panel.Precision);
    if (keys & k::ImageName) put("IMAGENAME", panel.ImageName);
    if (keys & k::MultiMonitor) {
        put("Create Secondary Instance", LayoutFlagText(panel.CreateSecondaryInstance));
        put("Use Default Coordinates", LayoutFlagText(panel.UseDefaultCoordinates));
        put_int("Default Left Coordinate", panel.DefaultLeft);
        put_int("Default Top Coordinate", panel.DefaultTop);
    }
    return writes;
}

void ReadMainFormSection(const LayoutSectionValues& values, const ScreenInfo& screen, MainFormSection& form) {
    form.Title = values.Text("Title");
    form.Version = values.Text("Version");
    // Without AREA the form keeps the width and height it came with. A single number such as
    // "1024" sets the width to 1024 and takes the height from the screen.
    if (const std::string area = values.Text("AREA"); !area.empty()) {
        const std::vector<std::string> parts = platform::split(area, ',');
        form.AreaWidth = ReadLayoutInt(parts.empty() ? "" : parts[0], screen.Width(), LayoutReading::Editor);
        form.AreaHeight =
            ReadLayoutInt(parts.size() > 1 ? parts[1] : "", screen.Height(), LayoutReading::Editor);
    }
    // This default differs from the struct's own: a form read without COLOR becomes silver, while
    // one that was never read is white.
    form.Color = ColorFromText(upper(values.Text("COLOR")), kSilver);
    FontFromText(values.Text("FONT"), &form.Font, screen);
    form.Font.color = ColorFromText(upper(values.Text("FONTCOLOR")), form.Font.color);
    // A missing or unreadable key is off, as the register takes it: reading it as on would make
    // the next save switch the register to two monitors without anyone asking for it.
    form.EnableMultiMonitor = LayoutFlagFromText(values.Text(kMultiMonitorKey), false);
    const std::string horizontal = values.Text(kHorizontalKey);
    const std::string vertical = values.Text(kVerticalKey);
    // One value without the other counts as no resolution. "1280" and "1024" give "1280x1024";
    // "1280" alone gives "", and a later save then emits neither key.
    form.Resolution = horizontal.empty() || vertical.empty() ? std::string() : horizontal + "x" + vertical;
    form.LockPanels = LayoutFlagFromText(values.Text(kLockPanelsKey), false);
}

std::vector<platform::IniWrite> MainFormSectionWrites(const MainFormSection& form) {
    std::vector<platform::IniWrite> writes;
    auto put = [&](const char* key, std::string value) {
        writes.push_back({kMainForm, key, std::move(value)});
    };
    put("AREA", std::to_string(form.AreaWidth) + "," + std::to_string(form.AreaHeight));
    put("COLOR", std::to_string(ColorToIndex(form.Color)));
    put("FONT", FontToText(&form.Font));
    put("FONTCOLOR", std::to_string(ColorToIndex(form.Font.color)));
    put(kMultiMonitorKey, LayoutFlagText(form.EnableMultiMonitor));
    // Splits at the first lower-case 'x', the one put in by ReadMainFormSection: in "1280x1024" it
    // stands at 4, leaving "1280" and "1024". A text without it goes whole to the horizontal key
    // and leaves the vertical one empty, which reads back as no resolution.
    if (const std::size_t x = form.Resolution.find('x'); !form.Resolution.empty()) {
        put(kHorizontalKey, form.Resolution.substr(0, x));
        put(kVerticalKey, x == std::string::npos ? std::string() : form.Resolution.substr(x + 1));
    }
    put(kLockPanelsKey, LayoutFlagText(form.LockPanels));
    return writes;
}

} // namespace shared
