// What the definition-driven report engines (the reorder report, the receiving item list) do
// alike around the band layout: the page header's texts, the title band's filter ranges, the
// tables of the definition, the working table file, and producing the report by the run's
// mode (preview, print or generate).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backoffice/reporting/analysis_common.h"
#include "orderdesk/helpers/reorder/definition_layout.h"
#include "orderdesk/helpers/reorder/definition_report.h"
#include "platform/report/report.h"

namespace platform {
class Clock;
}
namespace platform::ui {
class UiService;
}
namespace shared {
struct SetupContext;
}
namespace bo {
struct ReportingContext;
class TOrvantaTable;
} // namespace bo

namespace orderdesk {

platform::report::FontSpec ReportFontOf(const DefinitionFont& font);
// The field types of filter groups and master entries.
bool IsIntegerFieldType(std::uint8_t type); // 2 to 4
bool IsFloatFieldType(std::uint8_t type);   // 6 and 7
bool IsDateFieldType(std::uint8_t type);    // 9 and 11

// An empty listing in the body font ("QuickRep1": page headers on every page, the last
// page's footer) with its bands (MakeDefinitionBands).
std::unique_ptr<platform::report::Report>
MakeDefinitionReport(const DefinitionFont& body_font, platform::Clock& clock, DefinitionBands& bands);
// Connects the engine's handlers of the design names to the report and its bands.
template <class Engine>
void ConnectDefinitionHandlers(platform::report::Report& report, DefinitionBands& bands, Engine& engine) {
    namespace pr = platform::report;
    report.before_print = [&engine](pr::Report&, bool& print) { engine.QuickRep1BeforePrintb(print); };
    for (std::size_t i = 0; i < kDefinitionLevels; ++i) {
        bands.group_headers[i]->before_print = [&engine](pr::Band& band, bool& print) {
            engine.QRGroup1BeforePrint(band, print);
        };
        bands.group_footers[i]->before_print = [&engine](pr::Band& band, bool& print) {
            engine.QRGFooter1BeforePrint(band, print);
        };
    }
    bands.detail->before_print = [&engine](pr::Band&, bool& print) { engine.DetailBand1BeforePrint(print); };
    bands.summary->before_print = [&engine](pr::Band&, bool& print) {
        engine.SummaryBand1BeforePrint(print);
    };
}

// The page header's three lines: system name and company name, store line 1 and the date
// and time, store line 2, the report title and the page number; then a double rule above the
// column captions at caption_top.
struct DefinitionPageHeader {
    platform::report::Label* system = nullptr;
    platform::report::Label* store_line1 = nullptr;
    platform::report::Label* store_line2 = nullptr;
    platform::report::Label* company = nullptr;
    platform::report::Label* date = nullptr;
    platform::report::SystemData* page = nullptr;
    platform::report::Label* title = nullptr;
    std::array<platform::report::Shape*, 2> rules{};
};
DefinitionPageHeader MakeDefinitionPageHeader(platform::report::Band& header,
                                              const DefinitionFont& header_font,
                                              const DefinitionFont& title_font, double caption_top);
// A group footer of level n (1 to 5): each shown column's footer label of the level is filled
// by set_cell at level n, a hidden column's is switched off; then the level's total of every
// total column is zeroed. Answers whether the footer prints: not on the innermost level of a
// detailed breakout, whose values the detail lines carry.
using CellTextSetter = std::function<void(platform::report::Label&, TOutputFieldInfo&, int level)>;
bool FillGroupFooter(std::vector<std::unique_ptr<TOutputFieldInfo>>& columns, int n, int detail_level,
                     bool detailed, const CellTextSetter& set_cell);

// The header texts of the installation: store line 1 "Store: %d" (empty on head-office
// installations) and line 2 the comments of StoreTag.Dat, the company and the program title.
struct DefinitionHeaderTexts {
    std::string store_line1;
    std::string store_line2;
    std::string company;
    std::string system;
};
DefinitionHeaderTexts ReadDefinitionHeaderTexts(const shared::SetupContext& setup,
                                                const std::string& data_dir, bool head_office);
// The header's captions for a run: the texts, now by "mmm dd/yyyy   h:nnampm" and the title
// (also the report's title).
void SetDefinitionHeaderCaptions(DefinitionPageHeader& header, platform::report::Report& report,
                                 const DefinitionHeaderTexts& texts, const std::string& title,
                                 const platform::Clock& clock);
// The right-hand and centred texts and the rules follow the page's width (landscape too).
void PlaceDefinitionPageHeader(DefinitionPageHeader& header, const platform::report::Report& report);

// The lines the title band lists: per included group with a low or high text, its caption and
// ": low" or ": low - high" by the group's type (integers default 0 and 999, floats by "%g"
// with the same defaults, dates by "mmm dd/yyyy" defaulting to 01/01/1980 and today, texts as
// they are). No group is looked at unless any_included.
using RangeLines = std::vector<std::pair<std::string, std::string>>;
RangeLines FilterRangeLines(const std::vector<bo::TFilterGroupInfo*>& groups, bool any_included,
                            const std::string& short_date_format, const platform::Clock& clock);
// Fills the title band's memos; the band is printed only when there are lines.
void ShowRangeLines(DefinitionBands& bands, const RangeLines& lines);

// The breakout the index selects; an index that selects none is set to 0 first. Null without
// breakouts.
TCombobox3Info* SelectBreakout(TOrderList& breakouts, int& index);
// The table's path in double quotes: the working table's in the working directory, any
// other's in the data directory.
std::string QuotedTablePath(const TDefinitionTable& table, const std::string& data_dir,
                            const std::string& working_dir);

// Opens a table of the data directory after CheckTableAvailable; when opening fails, checks
// again with the repair option and opens once more (a second failure raises).
void OpenDefinitionTable(bo::TOrvantaTable& table, const shared::SetupContext& setup, platform::Clock& clock,
                         platform::ui::UiService& ui, const std::string& working_dir);

// (Re)creates the working table file at `path` (its index files removed first) with its
// "CODE" index; a failing index statement raises unless index_failure_ignored.
void CreateWorkingTableFile(platform::Clock& clock, const std::string& working_dir, const std::string& path,
                            bool index_failure_ignored);

// Produces the report: mode 1 or more the preview until it is closed, 0 printing on the
// report's printer (printer_index, -1 the default), below 0 only preparing it. A failure
// shows its error box ("The <what> could not be made.", or the printer named) and answers
// false.
struct DefinitionOutput {
    bo::ReportingContext* reporting = nullptr; // the explicit preview and the current printer
    int printer_index = -1;
    std::string what; // "reorder report", "item list"
};
bool OutputDefinitionReport(platform::report::Report& report, int mode, const DefinitionOutput& output,
                            platform::Clock& clock, platform::ui::UiService& ui);
// A page narrower than 8 inches becomes 8.5 by 11 inches; then the report is shown in the
// program's preview (or the kit's) until that is closed.
void PreviewDefinitionReport(platform::report::Report& report, bo::ReportingContext* reporting,
                             platform::Clock& clock, platform::ui::UiService& ui);

} // namespace orderdesk
