// The daily banking window (TFrmBankman): whom to balance and the date and time window, the
// registers' sales read into a banking summary, the tender grid where the counted amounts are
// typed or loaded (blind by default, "Manager Mode" shows the expected amounts), the print of
// the banking report and the save of the banking files.
//
// A banking is saved once: by its first print, or by closing it unprinted (after the close
// question, saved even when the print asked for there fails); later prints only print. A
// close by the main window (Tag -1) neither asks nor saves, and the carried totals the
// calculator consumed stay in place.
#pragma once

#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "backoffice/daily/banking_files.h"
#include "backoffice/daily/banking_report.h"
#include "backoffice/daily/cash_calc_form.h"
#include "backoffice/daily/sales_file_reader.h"
#include "backoffice/daily/summary_record.h"
#include "platform/ui/form.h"

class QLabel;
class QStackedWidget;
class QTabWidget;

namespace platform {
class Clock;
}
namespace platform::ui {
class Button;
class ComboBox;
class Edit;
class MaskEdit;
class RadioGroup;
class StringGrid;
class UiService;
} // namespace platform::ui
namespace shared {
class TStoreTag;
struct SetupContext;
} // namespace shared

namespace bo {

class TI_BANKlangtype;
struct ReportingContext;

inline constexpr const char* kOpeningPage = "Opening Page";
inline constexpr const char* kTimePage = "Time Page";
inline constexpr const char* kTerminalStatusPage = "Terminal Status Page";
inline constexpr const char* kWaitingPage = "Waiting Page";
inline constexpr const char* kInputPage = "Input Page";
inline constexpr int kBankingMenuCode = 27;
inline constexpr int kSummaryGridRows = 17;

// A counted amount typed into the grid: a text with "." is an amount, any other a whole
// number of cents (1234 is 12.34); a text that is no number counts 0.
double AmountFromText(std::string_view text);
// An operand of a grid operation ("20", "*", "5"): the text's plain number, so that 20 * 5 is
// 100.00 while 1234 typed alone is still 12.34; a text that is no number counts 0.
double OperandFromText(std::string_view text);

class TFrmBankman : public platform::ui::Form {
    Q_OBJECT
public:
    // Prints the banking report (the summary is marked printed by it).
    using PrintReport = std::function<void(const BankingReportTexts& texts, const BankingReportChoice& choice,
                                           TSummary_Record& summary, const TBankTenderRows& rows)>;

    // Without `called_from_menu` the set-up loader runs first. `reporting` gives the program's
    // printer (null: the report goes to the system's printer). The set-up, clock and UI
    // outlive the window.
    TFrmBankman(shared::SetupContext& setup, platform::Clock& clock, platform::ui::UiService& ui,
                ReportingContext* reporting, bool called_from_menu, QWidget* parent = nullptr);
    ~TFrmBankman() override;

    // The pages of Notebook1, by name.
    QStackedWidget* Notebook1 = nullptr;
    std::string ActivePage() const;
    void ShowPage(const std::string& name);

    // "Opening Page".
    platform::ui::RadioGroup* RadioGroup1 = nullptr;
    platform::ui::Edit* EditStoreP1 = nullptr;
    platform::ui::ComboBox* ComboBox1 = nullptr;
    platform::ui::Edit* EditCashierP1 = nullptr;
    platform::ui::Edit* EditClerkP1 = nullptr;
    platform::ui::Button* Button1 = nullptr;
    // "Time Page".
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    platform::ui::MaskEdit* MaskEdit1 = nullptr; // date from
    platform::ui::MaskEdit* MaskEdit2 = nullptr; // time from
    platform::ui::MaskEdit* MaskEdit3 = nullptr; // date to
    platform::ui::MaskEdit* MaskEdit4 = nullptr; // time to
    platform::ui::Button* Button2 = nullptr;
    // "Terminal Status Page".
    platform::ui::StringGrid* StringGrid3 = nullptr;
    platform::ui::Button* Button4 = nullptr; // "Refresh"
    platform::ui::Button* Button3 = nullptr;
    // "Waiting Page".
    QLabel* Label12 = nullptr;
    // "Input Page".
    QTabWidget* PageControl1 = nullptr;
    QLabel* Panel1 = nullptr;
    QLabel* LabelHdrDate = nullptr;
    platform::ui::Edit* Edit1 = nullptr; // store number
    QLabel* Label4 = nullptr;
    platform::ui::Edit* Edit2 = nullptr; // terminal, cashier or clerk
    platform::ui::Edit* EditDateFrom = nullptr;
    platform::ui::Edit* EditTimeFrom = nullptr;
    platform::ui::Edit* EditDateTo = nullptr;
    platform::ui::Edit* EditTimeTo = nullptr;
    platform::ui::Edit* Edit3 = nullptr; // exchange
    QLabel* LabelPL1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* LabelFrom = nullptr;
    QLabel* LabelTo = nullptr;
    QLabel* LabelTot01 = nullptr;
    QLabel* Label13 = nullptr;
    QLabel* Label5 = nullptr;
    platform::ui::StringGrid* StringGrid1 = nullptr;
    QLabel* LabelTotal = nullptr;
    platform::ui::Button* Button5 = nullptr; // "Manager Mode"
    platform::ui::StringGrid* StringGrid2 = nullptr;
    platform::ui::Button* ButtonPrint = nullptr;
    platform::ui::Button* BitBtn1 = nullptr;
    QLabel* Labmemory = nullptr;
    QLabel* LabMem01 = nullptr;

    TFormCashCalc& CashCalc() { return *cash_calc_; }
    TBF_Table BF_Table1;
    TSummary_Record& Summary() { return *summary_; }
    const TBankTenderRows& TenderRows() const { return rows_; }
    const std::vector<StoreTerminal>& Terminals() const { return terminals_; }
    bool ManagerMode() const { return manager_mode_; }
    bool Saved() const { return saved_; }
    // Replaces the print (tests print on a recording canvas).
    PrintReport Print;

    void FormCreate();
    void RadioGroup1Click();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    // Reads the sales of terminal `terminal` (0 or less: every terminal) into the summary:
    // all people for person -1, else the cashier, or with `clerk` the clerk. Throws the
    // reader's error.
    void ReadTerminalSales(int terminal, bool clerk);
    void ShowBankingHeader();
    void ShowBankingTotals();
    void RecalcCounted();
    void OpenCashCalculator();
    void FormKeyDown(int& key, platform::ui::ShiftState shift);
    // The key handler of the grids: `key` 0 refuses it.
    void Edit1KeyPress(char& key);
    void Edit1Exit();
    void StringGrid1SelectCell(int col, int row);
    // With `real_click` the report is printed first; the banking is then saved (once). A
    // failed print is shown and saves nothing (the window stays open).
    void ButtonPrintClick(bool real_click = true);
    void SaveBanking();
    void FormClose(platform::ui::CloseAction& action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BankingKind kind() const;
    int chosen_terminal() const;
    const StoreTerminal* terminal(int number) const;
    bool read_window();
    void read_sales(const std::function<void()>& reads);
    void fill_counted_from_carried();
    bool complete_pending();
    void show_memory(bool shown);
    void grid_type(char key);
    // Prints the report; false with the printer's or journal's error in `error`.
    bool print_report(std::string& error);
    // Saves the banking unless it was saved before; a failure is shown.
    void save_once();
    BankingReportTexts report_texts() const;
    BankingReportChoice report_choice() const;
    void build_controls();

    shared::SetupContext& setup_;
    platform::Clock& clock_;
    platform::ui::UiService& ui_;
    ReportingContext* reporting_;
    std::unique_ptr<shared::TStoreTag> store_;
    std::unique_ptr<TI_BANKlangtype> lang_;
    bool lang_valid_ = false;
    std::unique_ptr<TSummary_Record> summary_;
    TFormCashCalc* cash_calc_ = nullptr;
    TBankTenderRows rows_;
    std::vector<StoreTerminal> terminals_;
    TCarriedTotals carried_;
    bool manager_mode_ = false;
    bool saved_ = false;
    // The pending grid operation: its row (-1: none), operator and remembered amount.
    int pending_row_ = -1;
    char operator_ = 0;
    double memory_ = 0;
    // The cell being typed into was replaced by the first key typed there.
    bool typing_ = false;
    int current_row_ = -1;
    int current_col_ = -1;
    bool completing_ = false;
};

} // namespace bo
