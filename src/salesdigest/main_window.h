// The sales summary window TForm1 ("Sales Summary Report"): the report settings of
// ReportSettings on the "Default" page, the button bar, the date-range list and pickers of
// the Date filter, the command line and the unattended run.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/form.h"
#include "salesdigest/param_dates.h"
#include "salesdigest/report_settings.h"
#include "salesdigest/sales_file.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QProgressBar;
class QStackedWidget;
class QTimer;

namespace platform {
class Clock;
}
namespace platform::ui {
class Button;
class ComboBox;
class MaskEdit;
class Panel;
class UiService;
} // namespace platform::ui
namespace platform::report {
class TPrinter;
}
namespace shared {
struct SetupContext;
class TStoreTag;
} // namespace shared
namespace platform::data {
class Query;
class Table;
} // namespace platform::data
namespace bo {
class TFilterGroupInfo;
class TTableCustomer;
} // namespace bo

namespace salesdigest {

class TForm1;

// The outputs of the button bar.
enum class ReportOutput { View, Print, Pdf, PrintToFile, ExportToExcel };
const char* to_string(ReportOutput output);

// The report run for one output (file: the PDF named on the command line, else empty):
// true when the output was completed.
using RunReport = std::function<bool(TForm1& form, ReportOutput output, const std::string& file)>;
// The report run of the button (report_run.cpp): false when its output failed.
bool run_report(TForm1& form, ReportOutput output, const std::string& file);

// What the start's sign-in answered.
struct SignInAnswer {
    enum class Kind { NotAvailable, SignedIn, Cancelled, Refused };
    Kind kind = Kind::NotAvailable;
    int user = 0;
};
// The sign-in of the start, called once the set-up check has found the data directory.
using CompanionSignIn = std::function<SignInAnswer(shared::SetupContext& setup)>;

// What the window works with; main.cpp fills it with the program's real parts.
struct DigestServices {
    shared::SetupContext& setup;
    platform::ui::UiService& ui;
    platform::Clock& clock;
    std::vector<std::string> args{}; // the command line without the program: args[0] is argument 1
    std::string current_directory{}; // LRUN.SYS and the work directory's fallback
    // Nobody can answer a box (the offscreen platform): a failed step ends the run.
    bool unattended = false;
    // Standard error and the program's dated log.
    std::function<void(const std::string&)> report{};
    // The set-up check of step 3 (shared::TestSetup).
    std::function<void(shared::SetupContext&, platform::ui::UiService&)> setup_check{};
    // The start's sign-in (required; the program gives the companion sign-in of entry.cpp).
    CompanionSignIn companion_sign_in{};
    RunReport run_report = salesdigest::run_report;
    // The printer the "Printer Setup" dialog sets up (none: the button does nothing).
    platform::report::TPrinter* printer = nullptr;
};

class TForm1 : public platform::ui::Form {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 703;
    static constexpr int kClientHeight = 515;

    explicit TForm1(DigestServices services, QWidget* parent = nullptr);
    ~TForm1() override;

    // --- the design's handlers ---
    void FormCreate();
    void FormClose(platform::ui::CloseAction& action);
    void FormDestroy();
    void FormResize();
    void Timer1Timer();
    void Panel2Button1Click(); // View
    void Panel2Button2Click(); // Print
    void bbtnPdfClick(const std::string& file = {});
    void btnPrintToFileClick();
    void bbtnExportToExcelClick();
    void Button1Click(); // Printer Setup
    void BitBtn1Click(); // Close
    void ComboBox3Change();
    void CheckBox1Filter1Click(int row);
    void TransCheckBoxClick(int box);
    void GroupBox2CheckBox1Click();
    void chkbxAllTenderTypesClick();
    void chkbxTenderTypeClick(int box);
    void dateComboBoxChange(int item);
    void lowDatePickerChange();
    void highDatePickerChange();

    // The pair of dates of the command line (setParamDate).
    DateRange setParamDate() const;

    // --- state ---
    ReportSettings& Settings() const { return *settings_; }
    bool HasSettings() const { return settings_ != nullptr; }
    const std::string& WorkDir() const { return work_dir_; }
    const std::string& RepIniFile() const { return rep_ini_file_; }
    const std::string& ClientName() const { return client_name_; }
    const std::string& UserTableName() const { return user_table_; }
    platform::data::Table& UserTable() const { return *TableUser; }
    const std::string& ShortDateFormat() const;
    // The unattended run asks the program to end (after "print", a PDF, a refused sign-in or
    // a failed step nobody can answer).
    bool EndRequested() const { return end_requested_; }
    // An output or a step of an unattended run failed: the program's exit code becomes 1.
    bool Failed() const { return failed_; }
    int SignedInUser() const { return signed_in_user_; }
    QTimer& Timer() const { return *Timer1; }
    bo::TFilterGroupInfo* FilterGroup(int n) const; // row n (0-based), null when unused
    // Controls -> settings (before a save or a run) and settings -> controls.
    void ReadControls();
    void ShowSettings();

    DigestServices& Services() { return services_; }

    // --- the parts of a report run ---
    // The invoice, store, work and customer tables of BuildSalesFile, with the store's
    // staff-sale category.
    SalesFileTables SalesTables();
    // The progress step of the "QViewPage" page and the error box.
    RunFeedback Feedback();
    // The report query (BuildSQLScript), over the data directory.
    platform::data::Query& ReportQuery() const { return *Query1; }
    // One step of ProgressBar1 (back to 0 above 98), repainted, with events pumped.
    void ProgressStep();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build_controls();
    void build_filter_rows(QWidget* page);
    void bind_filter_groups();
    void show_boxes();
    void update_range_labels();
    void place_date_controls();
    void write_date_group(const DateRange& range);
    void start_unattended_run();
    bool press(ReportOutput output, const std::string& file = {});
    void show_error(const std::string& text);
    void end_program(bool failed);

    DigestServices services_;
    std::unique_ptr<ReportSettings> settings_;
    std::unique_ptr<shared::TStoreTag> store_tag_;
    std::unique_ptr<bo::TTableCustomer> TableCustomer;
    // The data components bound to the data directory (the report run opens them).
    std::unique_ptr<platform::data::Table> Query2, Table1, TableUser, TableSTORE, TableZONE;
    std::unique_ptr<platform::data::Table> TableTmpSales; // the work table, bound per run
    std::unique_ptr<platform::data::Query> Query1;
    std::vector<std::unique_ptr<bo::TFilterGroupInfo>> filter_groups_;
    std::string work_dir_;
    std::string rep_ini_file_;
    std::string client_name_;
    std::string user_table_ = "USER.DBF";
    std::string user_index_ = "USER";
    bool end_requested_ = false;
    bool failed_ = false;
    bool destroyed_ = false;
    int signed_in_user_ = 0;
    int filters_design_height_ = 0;
    int order_design_height_ = 0;

public:
    // --- controls (design names) ---
    QStackedWidget* PageControl1 = nullptr;
    QWidget* Default = nullptr;
    QWidget* QViewPage = nullptr;
    QWidget* QReportPage = nullptr;
    QLabel* LabelTitle = nullptr;
    QLabel* LabelDate = nullptr;
    QLabel* LabelProcessing = nullptr;
    QLabel* LabelPleaseWait = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QGroupBox* GroupBox1 = nullptr; // "Report Order:"
    platform::ui::ComboBox* ComboBox3 = nullptr;
    QLabel* LabelPrintTotal = nullptr;
    QLabel* LabelPageBreak = nullptr;
    std::array<platform::ui::Panel*, kLevels> PanelLevel{}; // Panel15 .. Panel19
    std::array<QCheckBox*, kLevels> PanelLevelCheckBox1{};  // print total
    std::array<QCheckBox*, kLevels> PanelLevelCheckBox2{};  // page break
    QCheckBox* CheckBox1 = nullptr;                         // Show Media Totals
    QCheckBox* chkbxExcludeStaffPurchases = nullptr;
    QGroupBox* Panel3 = nullptr; // "Filters"
    QLabel* LabelLowRange = nullptr;
    QLabel* LabelHighRange = nullptr;
    std::array<platform::ui::Panel*, kMaxFilterGroups> PanelFilter{};
    std::array<QCheckBox*, kMaxFilterGroups> CheckBox1Filter{};
    std::array<platform::ui::MaskEdit*, kMaxFilterGroups> MaskEdit1Filter{};
    std::array<platform::ui::MaskEdit*, kMaxFilterGroups> MaskEdit2Filter{};
    QComboBox* dateComboBox = nullptr;
    QDateEdit* lowDatePicker = nullptr;
    QDateEdit* highDatePicker = nullptr;
    QGroupBox* GroupBox2 = nullptr; // " Transaction Types "
    QCheckBox* GroupBox2CheckBox1 = nullptr;
    std::array<QCheckBox*, kTransBoxes> TransCheckBox{};
    QGroupBox* gbxTenderTypes = nullptr;
    QCheckBox* chkbxAllTenderTypes = nullptr;
    std::array<QCheckBox*, kTenderBoxes> chkbxTenderType{};
    platform::ui::Panel* Panel2 = nullptr; // the button bar
    platform::ui::Button* Panel2Button1 = nullptr;
    platform::ui::Button* Panel2Button2 = nullptr;
    platform::ui::Button* bbtnPdf = nullptr;
    platform::ui::Button* btnPrintToFile = nullptr;
    platform::ui::Button* bbtnExportToExcel = nullptr;
    platform::ui::Button* Button1 = nullptr;
    platform::ui::Button* BitBtn1 = nullptr;
    QTimer* Timer1 = nullptr;
};

// Where the window goes over the caller named by LRUN.SYS in directory (see
// shared::centre_over_caller).
struct Placement {
    bool move = false;
    int left = 0, top = 0;
};
Placement caller_placement(const std::string& directory, int width, int height);

} // namespace salesdigest
