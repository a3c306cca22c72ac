// BreakoutReportForm: the window shape the back office's breakout reports share (the
// transaction summary, the customer sales analysis). The "Default" page holds the report
// order combo ComboBox3 with its five level panels Panel15 to Panel19 ("Print Total",
// "Page Break"), "Show Media Totals", the "Filters" box Panel3 with ten filter slots
// (CheckBox1FilterN, MaskEdit1FilterN, MaskEdit2FilterN on PanelFilterN) bound to
// TFilterGroupInfo rows in creation order, the transaction-type boxes under "All Transaction
// Types" and the button bar; "QViewPage" shows "Processing", "Please Wait" and a progress bar
// while a run works.
//
// The form keeps the report's saved choices in DEFAULT.EXQ (one section per report order,
// "<main section>NN"), builds the report's selection from the checked filter rows, the type
// boxes and the levels of the chosen order, runs the outputs (preview, print, text file) and
// the unattended run of "/RB" (a 50 ms one-shot timer). A report derives from it and supplies
// its tables, its work table and its report.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backoffice/reporting/analysis_common.h"
#include "platform/ui/form.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QStackedWidget;
class QTimer;

namespace platform {
class Clock;
}
namespace platform::data {
class Query;
enum class ParamType;
} // namespace platform::data
namespace platform::report {
class Report;
class TPrinter;
} // namespace platform::report
namespace platform::ui {
class Button;
class ComboBox;
class MaskEdit;
class Panel;
class UiService;
} // namespace platform::ui
namespace shared {
struct SetupContext;
class TmyIniFile;
} // namespace shared

namespace bo {

struct ReportingContext;

// What a breakout report works with; the program fills it with its real parts.
struct BreakoutFormEnv {
    shared::SetupContext* setup = nullptr;
    platform::Clock* clock = nullptr;
    platform::ui::UiService* ui = nullptr;
    // The preview window's context (null: the report kit's own preview).
    ReportingContext* reporting = nullptr;
    // The printer "&Print" and "Printer Setup" use (null: the system's default).
    platform::report::TPrinter* printer = nullptr;
    // The program's arguments without the program itself; unset: the running program's.
    std::optional<std::vector<std::string>> args{};
};

// The program's arguments (QCoreApplication's) without the program.
std::vector<std::string> ProgramArguments();
// Whether one of the arguments is "/RB" in any case.
bool HasBatchSwitch(const std::vector<std::string>& args);
// The query parameter type for a master field's data type code (text for a code it does not know).
platform::data::ParamType FilterParamType(std::uint8_t code);

// The three pages of a report window, stacked over its whole client area: "Default" (the
// choices), "QViewPage" (the run's progress) and "QReportPage", in that order.
struct ReportWindowPages {
    QStackedWidget* stack = nullptr; // "PageControl1", a child of the window
    QWidget* choices = nullptr;
    QWidget* progress = nullptr;
    QWidget* report = nullptr;
};
ReportWindowPages MakeReportWindowPages(QWidget* window, int width, int height);

// One transaction-type box of a report: its number (TransCheckBoxN), design caption and code.
struct TransTypeBoxInfo {
    int number;
    const char* caption;
    int code;
};

// The texts and files that differ between the reports on this form.
struct BreakoutFormDesign {
    std::string caption;            // the form's own caption
    std::string object_name;        // "FormSalesdigest1", ...
    std::string main_section;       // the main section of DEFAULT.EXQ and of the report's INI
    std::string report_ini;         // the report's order file in the data directory
    std::string low_caption = "Low Range", high_caption = "High Range";
    std::vector<TransTypeBoxInfo> type_boxes; // in layout (code) order
    // Whether each order gets the receipt level "Receipt#,POSNUM" when it has none.
    bool receipt_level = true;
    // The maker of the orders' level entries (empty: the plain entries).
    TCombobox3Info::DetailMaker detail_maker{};
};

class BreakoutReportForm : public platform::ui::Form {
    Q_OBJECT
public:
    static constexpr int kFilterSlots = 10;
    static constexpr int kLevelPanels = 5;
    static constexpr int kMaxLevels = TCombobox3Info::DetailCount;
    static constexpr int kClientWidth = 760;
    static constexpr int kClientHeight = 560;

    BreakoutReportForm(BreakoutFormEnv env, BreakoutFormDesign design, QWidget* parent = nullptr);
    ~BreakoutReportForm() override;

    // --- the filter rows ---
    // A row on the next free slot (null when all ten are used), its edits emptied, bound to
    // the master entry, with its edit limit (0: none), mask and the digits key filter.
    TFilterGroupInfo* AddFilterRow(const std::string& caption, const std::string& master_entry, int limit,
                                   const std::string& mask, bool digits);
    // Shortens the "Filters" box after the last row created (TFilterGroupInfo::LastField).
    void FinishFilterRows();
    int FilterRowCount() const { return static_cast<int>(FilterGroupList.size()); }
    TFilterGroupInfo* FilterRow(const std::string& caption) const;
    // The shared check-box handler: the row's edits follow its box; the column labels show
    // while a row counts as checked.
    void Panel3CheckBoxClick(int slot);
    static void MaskEdit1Filter1KeyPress(char& key);
    void UncheckAllFilterRows();

    // --- the master field list ---
    // Sets the description look-up of the named entry (nothing when it is not listed).
    void SetLookUp(const std::string& entry, const std::string& table, const std::string& key_field,
                   const std::string& list_field);

    // --- the report orders ---
    // The orders of the report's INI: BreakoutCount and Breakout%d of the main section,
    // FieldCount and Field%d of "<main section>NN"; a receipt level "Receipt#,POSNUM" added
    // when no level is POSNUM; six levels at most (surplus fields ignored).
    void LoadComboBox3(shared::TmyIniFile& ini);
    void ComboBox3Change();
    TCombobox3Info* Breakout(int index) const;
    // The selected order, the first when none is selected (null without orders).
    TCombobox3Info* SelectedBreakout();
    int BreakoutCount() const { return static_cast<int>(breakouts_.size()); }

    // --- the transaction types ---
    void GroupBox2CheckBox1Click();
    void TransCheckBoxClick(QCheckBox* box);
    QCheckBox* TypeBox(int number) const; // TransCheckBoxN, null when the report has none
    int TypeBoxCount() const { return static_cast<int>(type_boxes_.size()); }
    // The POSTYPES captions of the system INI: the long name (second field after a comma)
    // on each box of the code, the boxes laid out in code order, empty ones hidden.
    void LoadTypeCaptions();

    // --- the saved choices ---
    static std::string OrderSection(const std::string& main_section, int order);
    // One order's section of DEFAULT.EXQ (file null: opened here).
    void LoadReportDetails(shared::TmyIniFile* file, int order);
    void SaveReportDetails(shared::TmyIniFile* file, int order);
    std::string DefaultsPath() const;
    // "1" 0xBA low 0xBA high (trailing blanks removed) for a row that counts as checked, else "0".
    static std::string FilterValue(const TFilterGroupInfo& row);

    // --- the selection ---
    struct SelectionSource {
        std::string select = "SELECT *"; // the column list
        std::string from;              // the FROM part ("\"salesdigest.DBF\" M")
        std::vector<std::string> joins; // further lines after it
    };
    // Builds the statement into query (closed first) and binds its parameters: the conditions
    // of the checked rows with an alias ("LO"/"HI" + field name, typed by the field), the type
    // condition, ORDER BY the levels of the order (plus M."POSNUM" when none is POSNUM).
    // False after an invalid date (its message shown).
    bool BuildSelection(platform::data::Query& query, const SelectionSource& source);

    // --- the run ---
    // The whole run of one output (View: preview; otherwise print, or the text file when one
    // was chosen by "Print to &File").
    virtual void DoReport(bool preview);
    void Panel2Button1Click(); // &View
    void Panel2Button2Click(); // &Print
    void Button2Click();       // Print to &File
    void Button1Click();       // Printer Setup
    void Panel2Button3Click(); // Close
    // One progress step (wraps past 98), repainted, messages run.
    void Query1AfterScroll();

    // --- the unattended run ---
    // Unchecks every row, sets the Date row from DateRange and starts the one-shot timer.
    void ArmUnattendedRun(TFilterGroupInfo* date_row);
    // The program's arguments: a number picks that report order, the batch switch arms the
    // unattended run over the Date row.
    void TakeStartArguments(TFilterGroupInfo* date_row);
    void Timer1Timer();

    // --- state ---
    const BreakoutFormEnv& Env() const { return env_; }
    shared::SetupContext& Setup() const { return *env_.setup; }
    platform::ui::UiService& Ui() const { return *env_.ui; }
    const BreakoutFormDesign& Design() const { return design_; }
    const std::string& SettingsDir() const { return settings_dir_; }
    bool RunOnce = false;
    std::string DateRange;
    int DefOutPutType = 1;
    std::string DefOutPutDir;
    bool TransCheckBoxFlag = false; // inside a type-box click
    // The text file of the current run ("Print to &File"), empty for other outputs.
    std::string FileOutput;
    // Outputs completed (tests count them).
    int OutputsDone = 0;
    // The form asked itself to close (after a run-once run, the unattended run or "Close").
    bool CloseRequested = false;
    void CloseForm();

    TMasterFieldList MasterFieldsList;
    TTransTypeList TransTypeInfoList;
    std::vector<std::unique_ptr<TFilterGroupInfo>> FilterGroupList;

    // --- controls (design names) ---
    QStackedWidget* PageControl1 = nullptr;
    QWidget* Default = nullptr;
    QWidget* QViewPage = nullptr;
    QWidget* QReportPage = nullptr;
    QLabel* Panel1Label1 = nullptr;
    QLabel* Panel1Label2 = nullptr;
    QLabel* Panel1Label3 = nullptr;
    QGroupBox* GroupBox1 = nullptr; // "Report Order:"
    platform::ui::ComboBox* ComboBox3 = nullptr;
    QCheckBox* CheckBox1 = nullptr; // Show Media Totals
    QLabel* LabelPrintTotal = nullptr;
    QLabel* LabelPageBreak = nullptr;
    std::array<platform::ui::Panel*, kLevelPanels> PanelLevel{};
    std::array<QCheckBox*, kLevelPanels> PanelLevelCheckBox1{};
    std::array<QCheckBox*, kLevelPanels> PanelLevelCheckBox2{};
    QGroupBox* Panel3 = nullptr; // "Filters"
    QLabel* Panel3Label3 = nullptr;
    QLabel* Panel3Label4 = nullptr;
    std::array<platform::ui::Panel*, kFilterSlots> PanelFilter{};
    std::array<QCheckBox*, kFilterSlots> CheckBox1Filter{};
    std::array<platform::ui::MaskEdit*, kFilterSlots> MaskEdit1Filter{};
    std::array<platform::ui::MaskEdit*, kFilterSlots> MaskEdit2Filter{};
    QGroupBox* GroupBox2 = nullptr; // Transaction Types
    QCheckBox* GroupBox2CheckBox1 = nullptr;
    platform::ui::Panel* Panel2 = nullptr;
    platform::ui::Button* Panel2Button1 = nullptr;
    platform::ui::Button* Panel2Button2 = nullptr;
    platform::ui::Button* Button2 = nullptr;
    platform::ui::Button* Button1 = nullptr;
    platform::ui::Button* BitBtn1 = nullptr;
    QLabel* LabelProcessing = nullptr;
    QLabel* LabelPleaseWait = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    // --- what a report supplies ---
    // Builds the work table of the run: 0 stops the run.
    virtual int BuildWorkTable() = 0;
    // The selection of the run into query; false stops the run.
    virtual bool BuildSQLScript(platform::data::Query& query) = 0;
    virtual platform::data::Query& ReportQuery() = 0;
    virtual platform::report::Report& ReportPrinter() = 0;
    // The message when the selection cannot be opened.
    virtual std::string UnableToOpenText() const = 0;
    virtual void SaveReportDefaults() = 0;
    // The description tables of the run's levels, opened and closed around the output.
    virtual void OpenFiles() {}
    virtual void CloseFiles() {}
    // The report title of the run.
    virtual std::string ReportTitle(const TCombobox3Info& order) const = 0;
    // The preview of a run: the report prepared and shown in the shared preview window.
    virtual void PreviewReport(platform::report::Report& report);
    // The preview, the text file FileOutput or the printer, as the run asks.
    void OutputReport(platform::report::Report& report, bool preview);
    // The checked filter rows of a master field, their texts cut of trailing blanks: each one
    // adds its conditions ("<alias>."<field>" >= :LO<field>", and "<= :HI<field>") for the
    // texts it has; the rows, for binding their parameters.
    std::vector<TFilterGroupInfo*> CheckedFilterConditions(std::vector<std::string>& conditions);

    // The common steps of creation: the short date format widened, the settings directory,
    // the placement over the LRUN.SYS caller, the caption "%-45s %s - [%s]".
    void PrepareForm();
    void PlaceOverCaller();
    void SetFormCaptions(const std::string& program_name);
    void ShowPage(QWidget* page);
    void ShowError(const std::string& text);
    void ShowWarning(const std::string& text);
    int TypeBoxCode(int number) const;
    // Whether the store join of the selection is needed (a checked row or a level on alias Z).
    bool NeedsAlias(const std::string& alias);

    std::vector<std::string> args_;

private:
    void build_controls();
    void update_range_labels();
    void all_types_changed();
    void run_output(bool preview, const std::string& file);

    BreakoutFormEnv env_;
    BreakoutFormDesign design_;
    std::string settings_dir_;
    std::vector<std::unique_ptr<TCombobox3Info>> breakouts_;
    struct TypeBoxEntry {
        QCheckBox* box;
        int number;
        int code;
    };
    std::vector<TypeBoxEntry> type_boxes_;
    int order_design_height_ = 0;
    int filters_design_height_ = 0;
};

} // namespace bo
