// The store summary's report window TFormSummary: the report text built from the store's
// transaction summaries ("salesdigest") and department sales lines ("PROFILE") into a
// read-only text area, then shown or printed (printer slot 2, or the page printer slot 2
// names), and the department section with its department-by-clerk work table.
//
// Lines are kept as the bytes they print (cp1252); the text area shows them as text. Every
// amount added into an accumulator is rounded to cents; counters are 32-bit.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/ui/form.h"
#include "register/print/summary_totals.h"
#include "storetally/main_window.h"

class QPlainTextEdit;

namespace platform::report {
class TPrinter;
}

namespace reg {
class LanguageBlock;
class RegisterContext;
class RecordView;
} // namespace reg

namespace storetally {

inline constexpr int kTenders = 12;
inline constexpr int kPaidOutKinds = 5;
inline constexpr const char* kWorkTableName = "TempVuvoDezaDeptClerk.dbf";
// Said when Print finds no printer for the report (slot 2 names no device or cannot be opened).
inline constexpr const char* kReportNotPrintedText =
    "The store summary was not printed: no printer is set up for printer 2 of this station";

// What the transaction pass adds up (amounts in dollars, rounded to cents at every step).
struct SummaryAccumulators {
    double sales = 0, voids = 0, returns = 0, exchanges = 0, buybacks = 0;
    double net_sales = 0, sales_incl_taxes = 0;
    std::array<double, 4> tax{};
    double float_in = 0, float_out = 0, received_on_account = 0, gift_certificates = 0;
    double special_order_payments = 0, layaway_payments = 0;
    std::array<double, kPaidOutKinds> paidout_total{}, paidout_net{};
    std::array<std::array<double, 4>, kPaidOutKinds> paidout_tax{};
    std::int32_t customer_count = 0, cancel_transactions = 0, no_sales = 0;
    std::array<double, kTenders> tendered{}, sales_tendered{};
    std::array<std::int32_t, kTenders> tendered_count{}, sales_count{};
};

// No signals or slots of its own.
class TFormSummary : public platform::ui::Form {
public:
    // Loads the store record and the register language block and makes the work table again
    // (PrepareWorkTable): a work table that cannot be made raises out of here. `printer` is
    // the program's page printer object (none: page printing does nothing).
    TFormSummary(reg::RegisterContext& context, SummaryTables& tables, platform::report::TPrinter* printer,
                 QWidget* parent = nullptr);
    ~TFormSummary() override;

    // The selection of the run, given by the main window.
    SummarySelection selection;

    // Builds the whole text, then shows the window modally (flag 0) or prints it (flag 1);
    // answers 0.
    int BuildSummary(int print_flag);

    void AppendLine(std::string_view text, bool keep = true);
    // The label, one blank and dots up to exactly width bytes; a label of width bytes or more
    // is cut to width.
    static std::string PadLabel(int width, std::string_view label);
    // The label of paid-out kind 0..4: its name in the register's language block, or
    // "Paid Out 1" to "Paid Out 5" when the block has none.
    std::string PaidOutLabel(int kind) const;
    // True when zero suppression is off or the value is not 0.
    bool KeepLine(double value) const;
    static std::string CenterText(int width, std::string_view text);

    void PrintSummary(int header_lines);
    // Prints the lines on the named installed page printer with the text area's font, the
    // first header_lines lines again at the top of every new page.
    void PrintToWindowsPrinter(int header_lines, const std::string& printer_name);
    void PrintToSlot();

    // Department section and its work table.
    void PrepareWorkTable();
    void AddDeptTotal(int dept, double amount, double qty);
    void AddDeptClerk(int dept, int clerk, double amount, double qty);
    int FindDeptRecord(const std::string& code);
    void AccumulateDepartments(std::int32_t from_day, std::int32_t to_day);
    double HashTotal();
    void WriteDepartmentSection();

    // The report's lines (as printed bytes) and the header line count of the last build.
    const std::vector<std::string>& Lines() const { return lines_; }
    int HeaderLines() const { return headerLines_; }
    const SummaryAccumulators& Totals() const { return acc_; }
    bool ClerkBreakdown() const { return clerkBreakdown_; }
    const std::vector<std::pair<std::string, reg::TDeptTot>>& DeptTotals() const { return depts_; }

    QPlainTextEdit* Memo1 = nullptr;

private:
    void write_header(int print_flag);
    void transaction_pass(std::int32_t from_day, std::int32_t to_day);
    void add_transaction(const reg::RecordView& record);
    void write_totals();
    void write_tenders();
    void clerk_layout(float& qty, double& amount);
    void regular_and_hash_layout(float& qty, double& amount);
    std::string dept_record_text(const char* field);

    reg::RegisterContext& context_;
    SummaryTables& tables_;
    platform::report::TPrinter* printer_;
    std::unique_ptr<reg::LanguageBlock> texts_;
    std::unique_ptr<reg::TTableDept> deptTable_;
    std::unique_ptr<reg::TTableUser> userTable_;
    std::unique_ptr<reg::TQryTempVuvoDezaDeptClerk> workQuery_;
    std::unique_ptr<reg::TTableTempVuvoDezaDeptClerk> workTable_;
    bool clerkBreakdown_ = false;
    std::vector<std::pair<std::string, reg::TDeptTot>> depts_;
    // Where each department of depts_ stands while the pass fills it (emptied when depts_ is
    // sorted or emptied).
    std::unordered_map<int, std::size_t> deptPlace_;
    std::vector<std::string> lines_;
    int headerLines_ = 0;
    SummaryAccumulators acc_;
};

// The report builder of the program: creates the report window for the run, builds and shows
// or prints the report over the register's parts of the program's services. A window that
// cannot be created is shown as an error and answers -1.
int RunSummaryWindow(TForm1& owner, SummaryTables& tables, const SummarySelection& selection);

} // namespace storetally
