// The reorder report engine of the purchase-order program: created by the workbench for one
// View, Print or Generate command, it loads the reorder definition, takes the workbench's
// choices, saves them to the settings file and builds the report query. Its window is never
// shown (only the report preview), so the engine is headless.
//
// Settings file DEFAULT.EXQ (data directory), section "i_reord2":
//   BYSTORE      "0" by item reorder level, "1" by store reorder quantities, "2" by item sales
//                period, "3" by hand-held file quantities
//   C1           index of the selected breakout, from 0
//   AVG_COSTING, ALLOCATED, OH_QTY, D9   "1" or "0" (average costing, ignore allocated,
//                ignore on hand, respect quantities on order)
//   DDATE        the delivery-before date as typed, only with D9 "1"
// and in the selected breakout's section ("i_reord2%.2d") one key "C%d" per filter group:
// "0", or "1" 0xBA low 0xBA high.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "backoffice/reporting/analysis_common.h"
#include "orderdesk/helpers/reorder/definition_engine.h"
#include "orderdesk/helpers/reorder/definition_layout.h"
#include "orderdesk/helpers/reorder/definition_report.h"
#include "orderdesk/helpers/reorder/text_numbers.h"

namespace platform {
class Clock;
}
namespace platform::data {
class DataSet;
class Table;
} // namespace platform::data
namespace platform::report {
class Band;
class Label;
class Report;
class Shape;
class SystemData;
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
class TPLU_Tablefields;
class TMonthly_DataTablefields;
class TPLUStoreTablefields;
} // namespace bo

namespace orderdesk {

class TImportPO_Tablefields;
class TPDetailsTablefields;
class TStores_Tablefields;

// What the workbench copies into the engine before a run. The filter groups stay the
// workbench's; the engine reads them and writes trimmed texts back.
struct TFormReOrd2Inputs {
    std::vector<bo::TFilterGroupInfo*> FilterGroups;
    bool AnyIncluded = false;                    // false: no group is looked at
    bo::TFilterGroupInfo* SalesPeriod = nullptr; // the group of the field "jdate", or none
    int BreakoutIndex = 0;                       // the order-type choice
    int Store = -1;                              // the workbench's store, -1 for none
    // The reorder method, one of four radio buttons.
    bool CheckBoxByItem = true;     // "By Item Reorder Level"
    bool CheckBoxBySales = false;   // "By Item Sales Period"
    bool CheckBoxByStr = false;     // "By Store Level Reorder Qty's"
    bool CheckBoxByHandHld = false; // "By Hand Held File Qty's"
    // Options.
    bool CheckBox3 = false;  // "Use Average Costing"
    bool CheckBox3b = false; // "Ignore Allocate Qty"
    bool CheckBox3c = false; // "Ignore OH Qty"
    bool CheckBox9 = false;  // "Current on order qty "
    std::string MaskEdit1;   // the delivery-before date as typed (mask "!99/99/9900;1;_")
    std::vector<std::string>* HandOver = nullptr; // the workbench's hand-over list
    int PrinterIndex = -1;                        // the report's printer
};

class TFormReOrd2 {
public:
    static constexpr const char* kBaseName = "i_reord2";
    static constexpr const char* kSettingsFileName = "DEFAULT.EXQ";
    static constexpr std::size_t kTitlePrefixLength = 56;

    // Creation: runs the set-up loader on `setup`, loads the definition (refused definitions
    // leave the engine unable to run, with an error box shown), the title prefix, the store
    // list and the store's tax information. A definition table that cannot be opened even
    // after the repair check raises its database error.
    TFormReOrd2(shared::SetupContext& setup, platform::Clock& clock, platform::ui::UiService& ui);
    ~TFormReOrd2();
    TFormReOrd2(const TFormReOrd2&) = delete;
    TFormReOrd2& operator=(const TFormReOrd2&) = delete;

    TFormReOrd2Inputs Inputs;

    // Fills the table list, the master field list, the breakouts and the output columns from
    // the open definition file, checking every piece that goes into SQL.
    void LoadDefinition();
    // Writes DEFAULT.EXQ.
    void SaveSettings();
    // Writes the report query's SQL and sets its parameters; false when the definition was
    // refused or a date filter holds an invalid date.
    bool BuildReportQuery();
    // Selects the first breakout when none is and shows the selected breakout's field titles.
    void ComboBox3Change();
    // A method button was clicked: the sales-period group's check box is ticked and enabled
    // for "By Item Sales Period" and cleared and disabled for any other method.
    void CheckBoxBySalesClick();
    // The delivery-before date and its label show only with the on-order option.
    void CheckBox9Click();
    // Only digits and control keys reach the delivery-before date.
    static void MaskEdit1Filter1KeyPress(char& key);

    // One run: saves the settings, builds the report query and, when the definition names the
    // working table, the candidates; opens the report query and the look-up tables, lays the
    // listing out and previews it until the preview is closed (mode 1), prints it on the
    // report's printer (0) or only generates it (-1), which fills the hand-over list. Closes
    // the report query, the look-ups and the working table after. False when the report query
    // could not be built or opened, or the report could not be printed; the hand-over list is
    // then empty.
    bool RunReport(int mode);

    // The program's report helpers: the explicit preview and the current printer. Without
    // them the report kit's registered preview and the report's own printer choice serve.
    bo::ReportingContext* Reporting = nullptr;
    // The measurer of the width unit and of the report's texts (null: the kit's default).
    const platform::report::TextMeasurer* Measurer = nullptr;

    // --- the listing ---

    platform::report::Report& QuickRep1() { return *quick_rep_; }
    DefinitionBands& Bands() { return bands_; }
    const DefinitionLayout& Layout() const { return layout_; }
    // The report title: the title prefix and the selected breakout's title.
    std::string ReportTitle();

    // Header lines set at creation: store line 1 (empty on head-office installations, else
    // "Store: %d"), store line 2 (the store comments), the company and the system name.
    DefinitionHeaderTexts HeaderTexts;

    // The layout: header captions, filter ranges, levels and columns.
    void QuickRep1BeforePrint();
    // Start of each generation: totals to 0, the hand-over list cleared and its header added.
    void QuickRep1BeforePrintb(bool& print);
    // Group headers and footers of levels 1 to 5 (the band's tag).
    void QRGroup1BeforePrint(platform::report::Band& band, bool& print);
    void QRGFooter1BeforePrint(platform::report::Band& band, bool& print);
    void DetailBand1BeforePrint(bool& print);
    void SummaryBand1BeforePrint(bool& print);
    // A page narrower than 8 inches becomes 8.5 by 11 inches; then the report is prepared and
    // shown in the report preview until that is closed.
    void QuickRep1Preview();

    // Adds the row's value of a total column to its six totals ("(CASES)" adds nothing).
    void AccumulateColumn(TOutputFieldInfo& column);
    // The text of the column's label at a level (the detail level, 1 to 5, 6 the summary).
    void SetCellText(platform::report::Label& label, TOutputFieldInfo& column, int level);
    void SetupGroupLevel(int n, const std::string& field);
    void ResetGroupBands();
    // The title band's filter captions and ranges.
    void AddRangeLine();
    // The hand-over list's header line, and one line for the current row from the "(QTY)"
    // column's total at the detail level.
    void HandOverHeader();
    void HandOverLine(TOutputFieldInfo& column);

    // --- candidates ---

    // Rebuilds the working table empty and writes into it every item the chosen method
    // suggests, with its target level, order multiple, on-hand and committed quantities.
    void BuildReorderCandidates();
    // The candidate query's text and parameters (an invalid date shows its box and binds the
    // default), the store range and the delivery-before date.
    void BuildCandidateQuery();
    // The open quantity on order of the item over the qualifying orders; 0 with the on-order
    // option off.
    double OnOrderQty(const std::string& code);
    // The quantity sold from the low to the high date text (empty or unreadable: 01/01/1980
    // and today); a store below 0 sums every store of the store list.
    double QtySoldInPeriod(int store, const std::string& code, const std::string& low_text,
                           const std::string& high_text);
    // The quantity one store sold of the item in the period QtySoldInPeriod set.
    double SumStoreSales(int store, const std::string& code);
    // The quantity sold of the item in the sales period of Inputs.SalesPeriod, the figure
    // QtySoldInPeriod gives, from sums made in one pass over the sales history (kept for one
    // run of BuildReorderCandidates, or until the next call outside a run).
    double PeriodSales(int store, const std::string& code);
    // The current candidate row's QTY rounded to cents; 0 without that column.
    double HandHeldQty();
    // The row's case cost when ordered in cases, else its cost, less disc_perc percent; the
    // item's COST when the row has no disc_perc field.
    double NetCaseCost(platform::data::DataSet& row);
    // The computed columns "(QTY)", "(CASES)", "(VALUE)", "(NET_COST)" and "(O_COST)" on the
    // report query's current row; `level` picks the column's running total (1 to 5, 6 the
    // grand total). "(QTY)" and "(CASES)" remember their columns once met.
    double ComputedColumnValue(const std::string& name, TOutputFieldInfo* column, int level);
    std::string ComputedColumnText(const std::string& name, TOutputFieldInfo* column, int level);
    static std::int64_t RoundedRemainder(double quantity, double multiple);

    // Working values of one run.
    int LoStore = -1;
    int HiStore = -1;
    double DeliveryBefore = 0; // a date, 0 for none
    std::vector<std::string> QualifyingOrders;
    bo::TOrvantaQuery& CandidateQuery() { return *candidate_query_; }

    // Whether the definition was loaded and accepted; a refused engine runs no query.
    bool DefinitionUsable() const { return usable_; }
    // BYSTORE of the chosen method.
    std::string MethodCode() const;

    std::string Caption;     // the definition's TITLE
    std::string TitlePrefix; // the caption and a blank, at most 56 characters
    DefinitionFont PageHeaderFont;
    DefinitionFont TitleFont;
    DefinitionFont BodyFont;
    TDefinitionTableList TableList;
    bo::TMasterFieldList MasterFieldList;
    TOrderList ComboBox3; // the breakouts; Inputs.BreakoutIndex selects one
    std::vector<std::unique_ptr<TOutputFieldInfo>> OutputFields;
    std::vector<std::string> OrderFieldLabels; // up to five titles of the selected breakout
    bool DeliveryDateShown = false;            // MaskEdit1 and "Before Delivery Date"
    bool StoreListShown = false;               // the engine's store list and "Store #:"
    bool UsesWorkingTable = false;

    std::string DataDir;
    std::string WorkingDir;
    bool HeadOffice = false;
    std::string DefinitionFile; // full path of the definition read
    std::string SettingsFile;   // full path of DEFAULT.EXQ
    std::vector<int> StoreNumbers;

    bo::TOrvantaQuery& ReportQuery() { return *report_query_; }
    bo::TPLU_Tablefields& PluFields() { return *plu_fields_; }
    // The working table, held open while the engine lives (when the definition names it), so
    // that another copy of the program in the same directory is refused it.
    bo::TOrvantaTable& WorkingTable() { return *working_table_; }

private:
    void refuse(const std::string& text);
    void refuse_entry(const std::string& key, const std::string& value, const std::string& reason);
    bool load_tables(shared::TSysFile& file);
    bool prepare_working_table(TDefinitionTable& table);
    void open_definition_table(bo::TOrvantaTable& table);
    bool check_filters(shared::TSysFile& file);
    void build_store_numbers();
    void create_working_table_file(bool index_failure_ignored);
    void rebuild_working_table();
    void collect_qualifying_orders();
    void open_candidate_tables();
    void close_candidate_tables();
    void sum_hand_held_rows();
    void consider_candidate();
    // The pass over the whole item table from its record bytes (reorder_item_pass.cpp);
    // false when this run's tables need the data set's pass.
    struct ItemPass;
    bool consider_items_directly();
    bool item_pass_usable(ItemPass& pass);
    void flush_item_pass(ItemPass& pass);
    void consider_record_of_pass(ItemPass& pass, std::uint32_t recno);
    bool store_row_exists(const std::string& code, int store);
    void write_candidate(const std::string& code, double level, double multiple, double committed);
    bool working_row_written(const std::string& code);
    double store_on_hand(const std::string& code);
    bool plain_key_text(const std::string& code) const;
    bool open_on_line(bool has_cases, double& open);
    void sum_on_order();
    void sum_store_on_hand();
    double row_quantity();
    double level_total(const TOutputFieldInfo* column, int level) const;
    void make_report();
    void set_header_captions();
    void open_lookups();
    void close_lookups();
    // The level's field value as the group labels show it, and its looked-up name (empty when
    // none is found).
    std::string level_value_text(int level);
    std::string level_name(int level);
    bool output_report(int mode);
    void wait_for_preview();
    bool open_sales();
    bool sum_period_sales();
    // sales_start_ and sales_end_ from the period's date texts.
    void set_sales_period(const std::string& low_text, const std::string& high_text);
    std::string quoted_table_path(const TDefinitionTable& table) const;
    // Selects the first breakout when the index selects none; null without breakouts.
    TCombobox3Info* selected_breakout();

    shared::SetupContext& setup_;
    platform::Clock& clock_;
    platform::ui::UiService& ui_;
    bool usable_ = false;
    std::unique_ptr<bo::TOrvantaQuery> report_query_;
    std::unique_ptr<bo::TOrvantaTable> item_table_;
    std::unique_ptr<bo::TPLU_Tablefields> plu_fields_;
    std::unique_ptr<bo::TOrvantaTable> stores_table_;
    std::unique_ptr<TStores_Tablefields> store_fields_;
    std::unique_ptr<bo::TOrvantaTable> working_table_;

    // The candidate step's query and tables, opened for one run.
    std::unique_ptr<bo::TOrvantaQuery> candidate_query_;
    std::unique_ptr<bo::TPLU_Tablefields> candidate_fields_;
    std::unique_ptr<TImportPO_Tablefields> import_fields_;
    // A candidate query over the whole item table without conditions is read from the table
    // itself (the same rows in the same order, without the SQL engine); candidate_rows_ and
    // candidate_ are the rows and the accessor the run reads, the query's or the table's.
    bool candidate_plain_ = false;
    std::unique_ptr<bo::TOrvantaTable> candidate_table_;
    std::unique_ptr<bo::TPLU_Tablefields> table_candidate_fields_;
    platform::data::DataSet* candidate_rows_ = nullptr;
    bo::TPLU_Tablefields* candidate_ = nullptr;
    bool open_candidate_rows();
    std::unique_ptr<bo::TOrvantaTable> plu_store_table_;
    std::unique_ptr<bo::TPLUStoreTablefields> plu_store_fields_;
    std::unique_ptr<bo::TOrvantaTable> details_table_;
    std::unique_ptr<TPDetailsTablefields> detail_fields_;
    std::unique_ptr<bo::TOrvantaTable> sales_table_;
    std::unique_ptr<bo::TMonthly_DataTablefields> sales_fields_;
    std::unordered_set<std::string> qualifying_;
    // The codes the run wrote to the working table, while each is known that way.
    TextNumbers working_codes_;
    bool working_codes_usable_ = false;
    bool working_indexed_ = false; // by its CODE tag; else searched row by row
    // The working table's fields that write_candidate fills and the candidate rows' cost
    // fields, found once a run (null: not there, asked for by name when needed).
    std::vector<platform::data::Field*> working_slots_;
    std::vector<platform::data::Field*> cost_slots_;
    std::vector<platform::data::Field*> item_slots_; // the fields write_candidate copies
    void bind_item_slots();
    platform::data::Field& working_field(int slot, const char* name);
    // The event pump of a run's pass over rows it passes by: now and then, not for every row.
    std::uint32_t rows_passed_ = 0;
    void pump_now_and_then();
    // A run's quantities on order and store on-hand sums by code, when made in one pass.
    bool on_order_made_ = false;
    bool on_hand_made_ = false;
    TextSums on_order_sums_;
    TextSums on_hand_sums_;
    bool on_order_capitals_ = false; // the tag keys the code in capitals
    bool on_hand_capitals_ = false;
    // Hand-held method: the summed QTY of each code, and the codes already taken.
    std::unordered_map<std::string, double> hand_held_sums_;
    std::unordered_set<std::string> hand_held_done_;
    double sales_start_ = 0;
    double sales_end_ = 0;
    // The run's sales period sums by store and code ("store" "\x01" "code"); made once a run
    // when the sales history can be read that way, else the run looks each item up.
    enum class PeriodSums { NotMade, Made, Unusable };
    PeriodSums period_state_ = PeriodSums::NotMade;
    std::unordered_map<std::string, double> period_sums_;
    std::unordered_set<std::string> period_mixed_; // store and code in capitals
    const TOutputFieldInfo* qty_column_ = nullptr;
    const TOutputFieldInfo* cases_column_ = nullptr;

    // The listing.
    std::unique_ptr<platform::report::Report> quick_rep_;
    DefinitionBands bands_;
    DefinitionLayout layout_;
    bool detailed_ = false;
    std::array<std::unique_ptr<bo::TOrvantaTable>, kDefinitionLevels> lookup_tables_;
    DefinitionPageHeader header_;
};

} // namespace orderdesk
