// The store summary's main window TForm1: the five filter rows with their saved sets in
// DEFAULT.EXQ, the report choice, the sign-in at start and the report run.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/time/datetime.h"
#include "platform/ui/form.h"
#include "register/data/record_layer.h"

class QCheckBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QStatusBar;
class QTimer;

namespace platform::ui {
class Button;
class ComboBox;
class MaskEdit;
class Panel;
} // namespace platform::ui

namespace platform::report {
class TPrinter;
}

namespace reg {
class RegisterContext;
class RegisterDataContext;
class RegisterSettings;
} // namespace reg

namespace storetally {

class TFilterGroupInfo;
class TForm1;

inline constexpr const char* kProgramName = "VuvoDeza";
inline constexpr const char* kTitle = "Store Summary Report";
inline constexpr const char* kFilterSetFile = "DEFAULT.EXQ";
inline constexpr const char* kFilterSetSection = "VUVODEZA";
inline constexpr int kSignInPosition = 4;
inline constexpr int kSignInLevelOffset = 3174; // entry 2 of program_SecLev
inline constexpr int kFilterPanels = 10;

// What the run hands to the report window.
struct SummarySelection {
    int print_flag = 0;
    int all_terminals = 1;
    int terminal_low = 1, terminal_high = 30;
    int date_off = 1, time_off = 1;
    platform::TDateTime from = 0, to = 0;
    int clerk_off = 1, clerk_low = 1, clerk_high = 9999;
    int cashier_off = 1, cashier_low = 1, cashier_high = 9999;
};

// The record-layer tables a run opens, with their record buffers (-1: not open).
struct SummaryTables {
    int plu = -1, dept = -1, sales = -1, profile = -1;
    reg::BpRecord plu_rec, dept_rec, sales_rec, profile_rec;
};

// Builds and shows (or prints) the report for a selection: the report's result.
using SummaryBuilder =
    std::function<int(TForm1& owner, SummaryTables& tables, const SummarySelection& selection)>;
// The sign-in step: (program name, security position, required level) -> user number, 0 when
// cancelled, -1 when the user table cannot be opened.
using SignInStep = std::function<int(const std::string& program, int position, int level)>;

// What the window works with; main.cpp fills it with the program's real parts.
struct StoreTallyServices {
    reg::RegisterDataContext& context;
    reg::RegisterSettings& settings;
    reg::BpLayer& layer;
    // The register's parts the report prints through (printer records and slots).
    reg::RegisterContext& register_context;
    SignInStep sign_in_step{};
    // -1 while the sign-in has not run, else 1 or 2.
    std::function<int(const std::string& program)> may_exit{};
    // The report builder; none: the report window (RunSummaryWindow, summary_window.h).
    SummaryBuilder build_summary{};
    std::function<void(const std::string&)> log{};
    // The printer the "Printer Setup" dialog sets up (none: the button does nothing).
    platform::report::TPrinter* printer = nullptr;
    // The program's short date format (never the locale's).
    std::string short_date_format = "mm/dd/yy";
};

class TForm1 : public platform::ui::Form {
    Q_OBJECT
public:
    explicit TForm1(StoreTallyServices services, QWidget* parent = nullptr);
    ~TForm1() override;

    // Handlers of the design.
    void BeginStuffTimer();
    void MM_initiate_daily1Click();
    void MM_view_print_report1Click();
    void MM_Close1Click();
    void Button1Click();
    void CheckBox1Filter1Click(QCheckBox* box);
    void DateTimePicker1Change();
    void DateTimePicker2Change();
    void FormResize();
    void FormClose(platform::ui::CloseAction& action);
    void FormDestroy();

    int SignIn();
    int RunStoreSummary(int print_flag);
    // The selection of the current rows (steps 4 to 6 of the run).
    SummarySelection MakeSelection(int print_flag) const;
    void SaveFilterSet();
    void LoadFilterSet();

    const std::string& DataDirectory() const { return data_directory_; }
    std::string FilterSetPath() const;
    const std::string& ShortDateFormat() const { return short_date_format_; }
    std::string ShortDateText(platform::TDateTime date) const;

    TFilterGroupInfo& DateRow() const { return *date_row_; }
    TFilterGroupInfo& TimeRow() const { return *time_row_; }
    TFilterGroupInfo& TerminalRow() const { return *terminal_row_; }
    TFilterGroupInfo& ClerkRow() const { return *clerk_row_; }
    TFilterGroupInfo& CashierRow() const { return *cashier_row_; }
    const std::vector<TFilterGroupInfo*>& Rows() const { return rows_; }
    platform::ui::ComboBox& ReportChoice() const { return *ComboBox3; }
    QTimer& BeginStuff() const { return *BeginStuff_; }
    QPlainTextEdit& HiddenMemo() const { return *Memo1; }
    // Status panel n (0..2): its text and width.
    std::string StatusText(int n) const;
    int StatusWidth(int n) const;
    StoreTallyServices& Services() { return services_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build_layout();
    void build_filter_rows();
    TFilterGroupInfo* add_row(const std::string& name, const std::string& field, const std::string& mask,
                              int max_length, const std::string& lo, const std::string& hi, bool key_rule);
    void update_range_labels();
    void fit_to_screen();
    int open_table(const char* name, const char* tag, int& slot, reg::BpRecord& rec, SummaryTables& tables);
    void close_tables(SummaryTables& tables);
    void log(const std::string& text) const;

    StoreTallyServices services_;
    std::string program_name_;
    std::string data_directory_;
    std::string short_date_format_;

    QLabel* TopLabel = nullptr;
    QGroupBox* GroupBoxFilters = nullptr;
    QLabel* LabelLowRange = nullptr;
    QLabel* LabelHighRange = nullptr;
    std::array<platform::ui::Panel*, kFilterPanels> PanelFilter{};
    std::array<QCheckBox*, kFilterPanels> CheckBox1Filter{};
    std::array<platform::ui::MaskEdit*, kFilterPanels> MaskEdit1Filter{};
    std::array<platform::ui::MaskEdit*, kFilterPanels> MaskEdit2Filter{};
    QDateTimeEdit* DateTimePicker1 = nullptr;
    QDateTimeEdit* DateTimePicker2 = nullptr;
    QGroupBox* GroupBoxOrder = nullptr;
    platform::ui::ComboBox* ComboBox3 = nullptr;
    platform::ui::Panel* Panel15 = nullptr;
    std::array<platform::ui::Panel*, 4> Panel16to19{};
    platform::ui::Button* ButtonView = nullptr;
    platform::ui::Button* ButtonPrint = nullptr;
    platform::ui::Button* ButtonClose = nullptr;
    platform::ui::Button* ButtonPrinterSetup = nullptr;
    platform::ui::Button* ButtonPrintToFile = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    std::array<QLabel*, 3> StatusPanels{};
    std::array<int, 3> status_widths_{};
    QPlainTextEdit* Memo1 = nullptr;
    QTimer* BeginStuff_ = nullptr;

    std::vector<std::unique_ptr<TFilterGroupInfo>> owned_rows_;
    std::vector<TFilterGroupInfo*> rows_;
    TFilterGroupInfo* date_row_ = nullptr;
    TFilterGroupInfo* time_row_ = nullptr;
    TFilterGroupInfo* terminal_row_ = nullptr;
    TFilterGroupInfo* clerk_row_ = nullptr;
    TFilterGroupInfo* cashier_row_ = nullptr;
    int recorded_group_height_ = 0;
    bool destroyed_ = false;
};

// "hh:nn" (or "h:nn", seconds allowed) as a time of day; false when it is no time.
bool read_time_text(const std::string& text, platform::TDateTime& out);
// A bound's number, or fallback when the text (blanks around it ignored) is no number.
int bound_number(const std::string& text, int fallback);
// The saved value of a row: "0", or "1" 0xBA low 0xBA high with trailing blanks removed.
std::string saved_row_value(bool on, const std::string& lo, const std::string& hi);

} // namespace storetally
