// The "Auto Generate" tab of the receiving program's list page and the import settings of
// the receipt page: what the main form holds for them. The filter definitions and breakouts
// come from ITEMLIST.INI (section ITEMLIST), the remembered filter states from DEFAULT.EXQ,
// both in the data directory; the import settings from Terminal.sys in the start directory.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/reporting/analysis_common.h"
#include "orderdesk/helpers/reorder/definition_report.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

namespace platform::report {
class TPrinter;
}
namespace platform::ui {
class MaskEdit;
}

namespace receivedesk {

// The page's five fixed filter panels, in the order the definitions fill them.
inline constexpr int kAutoGenerateGroups = 5;
inline constexpr const char* kAutoGeneratePanels[kAutoGenerateGroups] = {"Vendor", "Department", "Category",
                                                                         "Family", "Product Code"};

// One breakout the "Order Type" drop-down offers: its caption and its number in ITEMLIST.INI
// (from 1; the item list engine counts every numbered breakout).
struct AutoGenerateBreakout {
    std::string caption;
    int number = 0;
    bool operator==(const AutoGenerateBreakout&) const = default;
};

// One remembered filter state of DEFAULT.EXQ: "1" first means ticked, then fields 1 and 2
// are the low and high range.
struct AutoGenerateState {
    bool ticked = false;
    std::string low;
    std::string high;
};

// What ITEMLIST.INI and DEFAULT.EXQ of the data directory say for the page: the first five
// non-empty filter definitions ("name,field[,width[,kind]]", split at 0xBA when the value holds
// one: width 10 by default, kind NUM... numeric, DAT... date, else text), the breakouts (Breakout<n>, else the TITLE of ITEMLIST<nn>;
// none when both are empty) and the breakout chosen last (its position in `breakouts`, 0 when
// missing or gone).
struct AutoGenerateSettings {
    std::vector<orderdesk::FilterEntry> filters;
    std::vector<AutoGenerateBreakout> breakouts;
    int selected = 0;
};
AutoGenerateSettings ReadAutoGenerateSettings(const std::string& data_dir);
// The states of breakout `number` (from 1) for `count` groups.
std::vector<AutoGenerateState> ReadAutoGenerateStates(const std::string& data_dir, int number, int count);

// The page's controls and filter groups.
struct AutoGeneratePage {
    AutoGeneratePage();
    ~AutoGeneratePage();
    AutoGeneratePage(const AutoGeneratePage&) = delete;
    AutoGeneratePage& operator=(const AutoGeneratePage&) = delete;

    QComboBox* ComboBox3 = nullptr; // "Order Type": the breakouts
    std::array<QWidget*, kAutoGenerateGroups> Panels{};
    std::array<QCheckBox*, kAutoGenerateGroups> CheckBoxes{};
    std::array<platform::ui::MaskEdit*, kAutoGenerateGroups> LowEdits{};
    std::array<platform::ui::MaskEdit*, kAutoGenerateGroups> HighEdits{};
    QLabel* LabelLowRange = nullptr;
    QLabel* LabelHighRange = nullptr;
    QPushButton* Panel2Button1 = nullptr; // "&View"
    QPushButton* Panel2Button2 = nullptr; // "&Print"
    QPushButton* Button2 = nullptr;       // "Generate"
    QPushButton* Button4 = nullptr;       // "Printer Setup"
    // The groups of the defined filters, in panel order.
    std::vector<std::unique_ptr<bo::TFilterGroupInfo>> Groups;
    std::vector<AutoGenerateBreakout> Breakouts;
    // The "Generate" button's tag: 1 while the item list holds a fresh result.
    int GenerateTag = 0;
    // The item list that result left (the tag counts only while the item list still holds it).
    std::vector<std::string> Generated;
    // The program's printer index when the settings were loaded, and whether "Printer Setup"
    // chose one since.
    int PrinterIndex = -1;
    bool PrinterChosen = false;
    // The form's own printer when the program hands it none.
    std::unique_ptr<platform::report::TPrinter> OwnPrinter;
};

// The import settings of Terminal.sys: the import file (empty: no import), the program
// started before an import, the file's layout and the characters cut from each code.
struct ImportSettings {
    bool enabled = false;
    std::string file;
    std::string program;
    int layout = 0; // 0 fixed field length, 1 comma delimited, 2 two lines per item
    std::array<std::uint8_t, 9> location{};
    int drop_first = 0;
    int drop_last = 0;
};
// Nothing enabled when the record is missing from the directory or names no import file.
ImportSettings ReadImportSettings(const std::string& directory);

} // namespace receivedesk
