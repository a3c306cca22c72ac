// The sales summary's report settings without any window: the report orders and their
// breakout levels, the filter groups, the level boxes, the media-totals and staff-purchase
// choices, the transaction-type and tender-type boxes and the report's texts, with the
// loaders and savers of the report-layout file (salesdigest.INI), the saved choices
// (DEFAULT.EXQ) and the report-definition file of an unattended run. The window shows these
// values and writes the user's changes back into them.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "backoffice/reporting/analysis_common.h"

namespace platform {
class Clock;
}
namespace shared {
struct SetupContext;
class TmyIniFile;
class TStoreTag;
} // namespace shared

namespace salesdigest {

inline constexpr const char* kDesignCaption = "Sales Summary Report";
inline constexpr const char* kSection = "salesdigest";
inline constexpr const char* kDefaultsFile = "DEFAULT.EXQ";
inline constexpr const char* kInvoiceTable = "salesdigest.DBF";
inline constexpr int kMaxFilterGroups = 10;
inline constexpr int kLevels = 5;
inline constexpr int kTransBoxes = 4;
inline constexpr int kTenderBoxes = 12;
// The key filter of a filter's low and high fields.
enum class KeyFilter { None, Digits };

// One filter group's values (the window binds them to row n's controls through
// bo::TFilterGroupInfo).
struct FilterGroup {
    std::string Name; // the caption; the key of the list
    std::string FieldName;
    std::string Alias;
    std::uint8_t DataType = 0;
    int MasterIndex = -1;
    std::string EditMask;
    int MaxLength = 0; // 0: no limit
    KeyFilter Keys = KeyFilter::None;
    bool Checked = false;
    std::string LoText;
    std::string HiText;
};

// One item of the report-order list: its text (the order's TITLE, else its caption) and its
// levels.
struct ReportOrder {
    std::string Text;
    std::unique_ptr<bo::TCombobox3Info> Info;
};

// What the settings are read from: the set-up context, the program's directories and the
// store's record.
struct DigestEnvironment {
    shared::SetupContext* setup = nullptr;
    const platform::Clock* clock = nullptr;
    std::string WorkDir;    // without a trailing separator
    std::string RepIniFile; // the layout file's name in the data directory
    bool greywold_parks = false;
    // The user table of the clerk look-up ("USER.DBF" or "STAFF.DBF").
    std::string user_table = "USER.DBF";
    // The store record's texts (empty without a record).
    int store_number = 0;
    std::string store_comments;
    std::array<std::string, kTenderBoxes> tender_names{};
    std::array<std::string, 4> tax_names{};
};

// A report-definition file that cannot be read as one (missing, or its "C1" no whole
// number): the message names the file and the key.
class ReportDefinitionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ReportSettings {
public:
    explicit ReportSettings(DigestEnvironment environment);

    const DigestEnvironment& Environment() const { return env_; }
    std::string DataPath(const std::string& name) const;
    std::string WorkPath(const std::string& name) const;

    // --- the lists ---
    bo::TMasterFieldList MasterFieldsList;
    bo::TTransTypeList TransTypeInfoList;
    std::vector<FilterGroup> FilterGroupList; // at most ten, row n is group n
    int StoreFilterObj = -1;                  // indexes into FilterGroupList, -1 none
    int DateFilterObj = -1;
    // The report orders, in list order.
    std::vector<ReportOrder> ComboBox3;
    int ComboBox3Index = -1; // the selected order, -1 none
    int ComboBox3Tag = -1;   // the index the order was last applied with

    // --- the boxes ---
    std::array<bool, kLevels> PrintTotal{}; // PanelNNCheckBox1
    std::array<bool, kLevels> PageBreak{};  // PanelNNCheckBox2
    std::array<std::string, kLevels> LevelCaptions{};
    int LevelsShown = kLevels; // rows shown for the applied order
    bool ShowMediaTotals = false;
    bool ExcludeStaffPurchases = false;
    bool AllTransactionTypes = true;
    std::array<bool, kTransBoxes> TransTypes{};
    std::array<bool, kTransBoxes> TransTypeVisible{true, true, true, true};
    std::array<std::string, kTransBoxes> TransTypeCaptions{"SALE", "REFUND", "RETURN", "EXCHANGE"};
    bool TransCheckBox = false; // the guard while a type box changes the All box
    bool AllTenderTypes = false;
    std::array<bool, kTenderBoxes> TenderTypes{};
    std::array<int, kTenderBoxes> TenderTags{};
    std::array<std::string, kTenderBoxes> TenderCaptions{};

    // --- the texts ---
    std::string Caption = kDesignCaption; // the window caption
    std::string TitleLabel;
    std::string DateLabel;
    std::string ReportTitlePrefix;
    std::string StoreLine, StoreLine2;
    std::array<std::string, kTenderBoxes> MediaDesc{};
    std::array<std::string, 4> TaxNames{};
    std::string GrandTotalText = "Grand Total", TotalForText = "Total for", StoreNumText = "Store";
    std::string TitleLinkText = "by ", TransactionsText = "Transactions", TenderAmountText = "PMT Amount";
    std::string SummaryLabel;
    std::string ReportOrderCaption = "Report Order:", FiltersCaption = "Filters";
    std::string LowRangeCaption = "Low Range", HighRangeCaption = "High Range";
    std::string PrintTotalCaption = "Print Total", PageBreakCaption = "Page Break";
    std::string ViewCaption = "&View", PrintCaption = "&Print", PrinterSetupCaption = "Printer Setup";
    std::string CloseCaption = "Close", PrintToFileCaption = "Print to &File";
    std::string PageText = "Page", ProcessingText = "Processing", PleaseWaitText = "Please Wait";
    std::string AllTransactionTypesCaption = "All Transaction Types";
    std::string ShowMediaTotalsCaption = "Show Media Totals";
    int AllTransactionTypesExtraWidth = 0; // caption width + 20 once POSTYPES captions the boxes
    // Column headers of the media section.
    std::string MH_Name = "Name", MH_Trans_Count = "Trans Count", MH_Trans_Amount = "Trans Amount";
    std::string MH_Trans_Total = "Trans Total", MH_Average_Amount = "Average Amount";
    std::string MH_PMT_Media = "PMT Media", MH_PMT_Amount = "PMT Amount";
    std::string SaveDialogInitialDir;

    // --- unattended output ---
    int DefOutPutType = 1;
    std::string DefOutPutDir;

    // --- loaders and savers ---
    // Master fields, transaction types, texts, the saved choices and the store texts.
    void SetDefaults();
    void LoadReportDefaults();
    void LoadGroupBox1(shared::TmyIniFile& layout);
    void LoadComboBox3(shared::TmyIniFile& layout, int order);
    void SetDefaultsInit(shared::TmyIniFile& layout);
    void SaveReportDefaults();
    // The section of order n ("salesdigest" + n as two digits) of file, or of DEFAULT.EXQ in
    // the work directory when file is null.
    void SaveReportDetails(shared::TmyIniFile* file, int order);
    void LoadReportDetails(shared::TmyIniFile* file, int order);
    // The report-definition file of an unattended run (already a path); throws
    // ReportDefinitionError when it is missing or its C1 is no whole number.
    void LoadReportDefinition(const std::string& path);
    // A new group on the next free row with that caption; null when ten exist.
    FilterGroup* GetFilterPanelInfo(const std::string& caption);
    bool FilterGroupListChecked() const;
    // The group captioned name, -1 when none.
    int FilterGroupIndex(const std::string& name) const;

    // --- the box rules ---
    // Applies the selected order: selects the first when none is and there are orders,
    // captions the level rows and counts the rows shown.
    void ComboBox3Change();
    // A click on type box n (0..3) that left it in state checked.
    void TransCheckBoxClick(int box, bool checked);
    // A change of All Transaction Types to state.
    void AllTransactionTypesChange(bool state);
    void AllTenderTypesClick(bool state);
    void TenderTypeClick(int box, bool checked);

    // The section name of order n: "salesdigest" + two digits.
    static std::string OrderSection(int order);
    // "0", or "1" 0xBA low 0xBA high with low and high without trailing blanks.
    static std::string FilterValue(const FilterGroup& group);
    static bool IsClientGreywoldParks(const std::string& client_name);

private:
    void build_master_fields();
    void add_table_fields(const std::string& table_name);
    void set_look_up(const std::string& key, const std::string& table, const std::string& key_field,
                     const std::string& list_field);
    void add_builtin_filter(const std::string& caption, const std::string& field, int max_length,
                            const std::string& mask, KeyFilter keys);
    void load_transaction_captions();
    void read_store_texts();

    DigestEnvironment env_;
};

} // namespace salesdigest
