// The item list report engine of the receiving program: created by the main form for one
// View, Print or Generate command, it loads the item list definition ITEMLIST.INI, takes the
// main form's filters and report order, saves them to DEFAULT.EXQ, builds and runs the report
// query, lays the listing out and hands the listed items back as receipt lines. Its window is
// never shown (only the report preview), so the engine is headless.
//
// Settings file DEFAULT.EXQ (data directory): section ITEMLIST, key C1 the selected breakout
// (from 0); in the breakout's section ("ITEMLIST%.2d") one key "C%d" per filter group: "0",
// or "1" 0xBA low 0xBA high.
//
// Hand-over list: the header "{CODE}\t{QTY}\t{DESC}", then per listed item its code, a tab,
// the quantity 1, a tab and its size and description.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backoffice/reporting/analysis_common.h"
#include "orderdesk/helpers/reorder/definition_engine.h"
#include "orderdesk/helpers/reorder/definition_layout.h"
#include "orderdesk/helpers/reorder/definition_report.h"

namespace platform {
class Clock;
}
namespace platform::data {
class Table;
}
namespace platform::report {
class Band;
class Label;
class Report;
class Shape;
class TextMeasurer;
} // namespace platform::report
namespace platform::ui {
class UiService;
}
namespace shared {
struct SetupContext;
class TSysFile;
} // namespace shared
namespace bo {
struct ReportingContext;
class TOrvantaQuery;
class TOrvantaTable;
} // namespace bo

namespace receivedesk {

using orderdesk::TOutputFieldInfo;

// What the main form copies into the engine before a run. The filter groups stay the main
// form's; the engine reads them and writes trimmed texts back.
struct TFormCustList2Inputs {
    std::vector<bo::TFilterGroupInfo*> FilterGroups;
    bool AnyIncluded = false; // false: no group is looked at
    int BreakoutIndex = 0;    // the report-order choice
    std::vector<std::string>* HandOver = nullptr;
    int PrinterIndex = -1; // the report's printer, -1 the default
};

class TFormCustList2 {
public:
    static constexpr const char* kBaseName = "ITEMLIST";
    static constexpr const char* kDefinitionFileName = "ITEMLIST.INI";
    static constexpr const char* kSettingsFileName = "DEFAULT.EXQ";
    static constexpr const char* kDesignCaption = "Item List";
    static constexpr std::size_t kTitlePrefixLength = 56;

    // Creation: the set-up loader, years of four digits, the directories, the window caption,
    // the definition and the stored report order, the store header lines. A definition whose
    // SQL pieces fail their checks leaves the engine unable to run (with an error box); a
    // definition table that cannot be opened even after the repair check raises its error.
    TFormCustList2(shared::SetupContext& setup, platform::Clock& clock, platform::ui::UiService& ui);
    ~TFormCustList2();
    TFormCustList2(const TFormCustList2&) = delete;
    TFormCustList2& operator=(const TFormCustList2&) = delete;

    TFormCustList2Inputs Inputs;

    // --- definition and settings ---

    // The window caption, then LoadSettings.
    void LoadStoreAndSettings();
    // Reads ITEMLIST.INI and selects the breakout stored under C1 in DEFAULT.EXQ (0 when
    // missing or not a number).
    void LoadSettings();
    // Fills the table list, the master field list, the breakouts and the output columns from
    // the open definition file, checking every piece that goes into SQL.
    void LoadDefinition(shared::TSysFile& file);
    // One breakout section (at most six fields are read).
    std::unique_ptr<orderdesk::TCombobox3Info> LoadBreakout(shared::TSysFile& file, int number,
                                                            std::string title);
    // Appends the table's fields to the master list under the naming rule (a name taken by an
    // earlier table gets "_1", a further one is dropped); the table's names are restored.
    static void AddTableFields(bo::TMasterFieldList& master, platform::data::Table& table,
                               const std::string& file_name, const std::string& tag);
    // Writes C1 and the filter ranges of the selected breakout.
    void SaveSettings();
    void SaveFilterRanges(shared::TSysFile& file);
    // The report query's SQL and parameters; false when the definition was refused or a date
    // filter holds an invalid date (its box shown).
    bool BuildReportQuery();
    // The candidate query over the items and the working table it prepares, for definitions
    // that name the working table.
    void BuildCandidateQuery();
    void PrepareWorkingTable();
    // Selects the first breakout when none is and lists the selected breakout's field titles.
    void ComboBox3Change();

    // --- the run ---

    // Saves the settings, builds and opens the report query, lays the listing out and
    // previews it until the preview is closed (mode 1 or more), prints it on the report's
    // printer (0) or only generates it (below 0), which fills the hand-over list. False when
    // the query could not be built or opened, or the report not produced; the hand-over list
    // is then empty.
    bool RunReport(int mode);

    // The layout: header captions, filter ranges, levels and columns.
    void QuickRep1BeforePrint();
    // Report start: totals to 0, the hand-over list cleared and its header added.
    void QuickRep1BeforePrintb(bool& print);
    void QRGroup1BeforePrint(platform::report::Band& band, bool& print);
    void DetailBand1BeforePrint(bool& print);
    void QRGFooter1BeforePrint(platform::report::Band& band, bool& print);
    void SummaryBand1BeforePrint(bool& print);
    void QuickRep1Preview();

    // One title band line per included filter with a low or high text.
    void AddRangeLine();
    void ResetGroupBands();
    void SetupGroupLevel(int n, const std::string& field);
    // The innermost level's field title on the page header's field caption.
    void PlaceHeaderFieldLabels(int level, const std::string& title);
    // Adds the row's value of a total column to its six totals.
    void AccumulateColumn(TOutputFieldInfo& column);
    // The text of a column's label at a level (the innermost level, 1 to 5, 6 the summary).
    void SetCellText(platform::report::Label& label, TOutputFieldInfo& column, int level);
    // "(QTY)" is worth 1 per record; any other computed name nothing.
    static std::string ComputedColumnText(const std::string& name);
    static double ComputedColumnValue(const std::string& name);
    void HandOverHeader();
    // One line for the current record: its code, 1, and its size and description.
    void HandOverLine();

    // The labels and rules the layout made, found by name on the band.
    static platform::report::ReportItem* FindBandControl(platform::report::Band& band,
                                                         const std::string& name);
    static platform::report::Label* EnsureBandLabel(platform::report::Band& band, const std::string& name);
    static platform::report::Shape* EnsureBandShape(platform::report::Band& band, const std::string& name);

    // --- state ---

    platform::report::Report& QuickRep1() { return *quick_rep_; }
    orderdesk::DefinitionBands& Bands() { return bands_; }
    const orderdesk::DefinitionLayout& Layout() const { return layout_; }
    std::string ReportTitle();
    bo::TOrvantaQuery& ReportQuery() { return *report_query_; }
    bo::TOrvantaQuery& CandidateQuery() { return *candidate_query_; }
    bo::TOrvantaTable& WorkingTable() { return *working_table_; }
    bool DefinitionUsable() const { return usable_; }

    // The program's report helpers (explicit preview, current printer); null: the kit's.
    bo::ReportingContext* Reporting = nullptr;
    const platform::report::TextMeasurer* Measurer = nullptr;

    std::string WindowCaption;                    // "%-45s %s - [%s]": company, program title, design caption
    std::string Caption;                          // the definition's TITLE
    std::string TitlePrefix;                      // the caption and " by ", at most 56 characters
    orderdesk::DefinitionHeaderTexts HeaderTexts; // the page header lines, read at creation
    orderdesk::DefinitionFont PageHeaderFont;
    orderdesk::DefinitionFont TitleFont;
    orderdesk::DefinitionFont BodyFont;
    orderdesk::TDefinitionTableList TableList;
    bo::TMasterFieldList MasterFieldList;
    orderdesk::TOrderList ComboBox3;
    std::vector<std::unique_ptr<TOutputFieldInfo>> OutputFields;
    std::vector<std::string> OrderFieldLabels;
    bool UsesWorkingTable = false;

    std::string DataDir;
    std::string ProgDir;
    std::string WorkingDir;
    bool HeadOffice = false;
    std::string DefinitionFile;
    std::string SettingsFile;

private:
    void refuse(const std::string& text);
    void refuse_entry(const std::string& key, const std::string& value, const std::string& reason);
    bool load_tables(shared::TSysFile& file);
    bool check_filters(shared::TSysFile& file);
    bool create_working_table(bool indexed);
    std::string quoted_table_path(const orderdesk::TDefinitionTable& table) const;
    std::vector<bo::TFilterGroupInfo*> included_groups() const;
    orderdesk::TCombobox3Info* selected_breakout();
    void make_report();
    std::string level_value_text(int level);
    std::string text_of(const char* name);

    shared::SetupContext& setup_;
    platform::Clock& clock_;
    platform::ui::UiService& ui_;
    bool usable_ = false;
    std::unique_ptr<bo::TOrvantaQuery> report_query_;
    std::unique_ptr<bo::TOrvantaQuery> candidate_query_;
    std::unique_ptr<bo::TOrvantaTable> working_table_;

    std::unique_ptr<platform::report::Report> quick_rep_;
    orderdesk::DefinitionBands bands_;
    orderdesk::DefinitionLayout layout_;
    orderdesk::DefinitionPageHeader header_;
    bool detailed_ = false;
};

} // namespace receivedesk
