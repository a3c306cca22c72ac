// The account statement report: one customer's statement at a
// time for the statement run. It reads the customer's open, posted A/R lines of AR.DBF up to
// a cutoff date, carries the balance of the last closed statement of STATMAST.DBF, ages the
// amounts, and shows the statement (preview), prints it or writes it as a PDF file; when
// asked it closes the statement: the lines become history stamped "yyyymmdd,hhnn", one
// STATMAST.DBF record is written and the customer's BALANCE is set to its new balance.
//
// The object (whose design caption "View Customer Statements" is never shown) is made once
// per run and used for every customer: set the run properties, then PrintStatement per
// customer. A failing statement is answered in its outcome (and written to the diagnostic
// log); the caller goes on with the next customer.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/time/datetime.h"

namespace platform {
class Clock;
}
namespace platform::data {
class Table;
class DataSet;
} // namespace platform::data
namespace platform::report {
class Report;
class Band;
class Label;
class Shape;
class TextItem;
class TPrinter;
} // namespace platform::report
namespace platform::ui {
class UiService;
}
namespace shared {
struct SetupContext;
class TXMLLanguageBase;
} // namespace shared

namespace bo {

struct ReportingContext;
class RecordLockWait;
struct TableCreationContext;

// How the statements of a run are put out when printing is available.
enum class StatementOutput { Preview, Print, Pdf };

// What the statement report needs from the program.
struct StatementEnv {
    shared::SetupContext* setup = nullptr;    // data and program directories, company, date format
    platform::Clock* clock = nullptr;         // the run's date and the closing time
    platform::ui::UiService* ui = nullptr;    // boxes of the table rebuild
    ReportingContext* reporting = nullptr;    // the shared preview window (null: the engine's own)
    RecordLockWait* lock_wait = nullptr;      // null: a wait of its own on the clock
    platform::report::TPrinter* printer = nullptr; // the program's printer object (null: by name)
    // The program's diagnostic log (MainServices::WriteDiagnosticLog); may be empty.
    std::function<void(std::string_view)> diagnostic_log;
};

// The aging accumulators of one statement.
struct TStatementAging {
    enum Bucket { Current = 0, Days31To60 = 1, Days61To90 = 2, Over90 = 3 };
    std::array<double, 4> amount{};
    std::array<int, 4> count{};
    double balance = 0;
    int total_count = 0;
    bool in_use = false;
    void reset() { *this = TStatementAging{}; }
};

// What a closing did.
struct StatementClosing {
    bool done = false;
    int number = 0;           // INV_NUM of the record written
    platform::TDateTime date = 0; // INV_DATE
    std::string stamp;        // "yyyymmdd,hhnn" written into the closed lines' NARRATIVE
    int lines_closed = 0;
    double prev_bal = 0, charges = 0, payments = 0, new_bal = 0;
};

// What one PrintStatement did.
struct StatementOutcome {
    bool ok = true;          // false: the statement failed (error says why)
    std::string error;
    bool produced = false;   // the output completed (preview closed, PDF written, print sent)
    std::string pdf_file;    // the file written in PDF mode
    StatementClosing closing;
    int detail_lines = 0;
};

class TQrepArColumnStyle {
public:
    static constexpr const char* kCaption = "View Customer Statements";
    static constexpr const char* kReportTitle = "STATEMENT";
    static constexpr const char* kLanguageTitle = "Statement Printing";

    explicit TQrepArColumnStyle(StatementEnv env);
    ~TQrepArColumnStyle();
    TQrepArColumnStyle(const TQrepArColumnStyle&) = delete;
    TQrepArColumnStyle& operator=(const TQrepArColumnStyle&) = delete;

    // --- run properties ---
    std::string PdfDir;
    bool AgingSummary = true;
    std::string MessageLine1, MessageLine2;
    bool MessagePresent = false;
    bool AmountOnly = false, AmountAndTaxes = false, AmountNoDescription = false;
    StatementOutput OutputMode = StatementOutput::Preview;
    std::string PrinterName; // the report's printer (empty: the current one)
    int PrinterIndex = -1;

    // Produces, puts out and (when close is asked and the statement was put out) closes one
    // customer's statement. A PDF file needs no printer; without one, preview and print
    // output only preview and close nothing.
    StatementOutcome PrintStatement(const std::string& code, platform::TDateTime cutoff, bool close,
                                    bool printer_available);

    // --- the named steps (public for the run and for tests) ---
    void LoadTransTypes();
    // CUSTOMER.DBF restricted to the code; whether the customer exists.
    bool OpenCustomer(const std::string& code);
    void ReadPreviousStatement();
    void OpenArLines();
    void AgeAmount(bool credit, double amount, platform::TDateTime date);
    StatementClosing CloseStatement(const std::string& code, platform::TDateTime cutoff, platform::TDateTime now);
    // Empty: no file.
    std::string PdfFileName(const std::string& code);
    void FillCustomerBlock();
    void SetAgingSummary(bool on);
    void SetMessageLines(bool present);
    void SetBoxPenWidth(bool thick);
    void TableArSetRangeAndFilter(bool on);

    // A/R type list: TYPECODE as text -> ABR_NAME, else NAME.
    const std::map<std::string, std::string>& TransTypes() const { return trans_types_; }
    // The display amount rule: ",0.00" at 0.01 or more in size, else empty.
    static std::string DisplayAmount(double value);
    static std::string Money(double value); // ",0.00" always

    // Statement figures of the current statement.
    const TStatementAging& Aging() const { return aging_; }
    double PreviousBalance() const { return prev_balance_; }
    bool HasPreviousStatement() const { return has_previous_; }
    double ChargesTotal() const { return charges_total_; }
    double PaymentsTotal() const { return payments_total_; }
    double Balance() const { return balance_; }
    const std::array<std::string, 8>& CustomerBlock() const { return block_; }
    const std::string& AccountName() const { return account_name_; }

    platform::report::Report& Report() { return *report_; }
    platform::data::Table& TableAR() { return *table_ar_; }

    // Outputs, replaceable by the caller (tests, a run that collects pages): the preview
    // waits until the user closed it; the print sends the job.
    std::function<void(platform::report::Report&)> preview_output;
    std::function<void(platform::report::Report&)> print_output;

private:
    void build_report();
    void apply_texts();
    void apply_styles();
    std::string text(const char* english) const;
    bool open_table(platform::data::Table& table);
    void close_tables();
    void calc_fields(platform::data::DataSet& set);
    void do_preview();
    void do_print();
    platform::TDateTime today() const;
    void log(const std::string& line) const;

    StatementEnv env_;
    std::unique_ptr<RecordLockWait> own_wait_;
    std::unique_ptr<TableCreationContext> creation_;
    std::unique_ptr<shared::TXMLLanguageBase> language_;
    std::unique_ptr<platform::data::Table> table_ar_, table_types_, table_customer_, table_statmast_;
    std::unique_ptr<platform::report::Report> report_;
    std::map<std::string, std::string> trans_types_;
    std::map<std::string, platform::report::Label*> labels_;
    std::vector<platform::report::Shape*> thick_boxes_;
    std::vector<platform::report::Shape*> tax_rules_;
    std::vector<platform::report::Shape*> rules_;
    platform::report::Band *title_ = nullptr, *page_header_ = nullptr, *column_header_ = nullptr,
                           *detail_ = nullptr, *summary_ = nullptr;
    std::map<const void*, double> summary_tops_;
    std::vector<platform::report::TextItem*> message_items_, aging_items_, totals_items_;
    std::array<platform::report::Label*, 8> block_labels_{};
    platform::report::TextItem *detail_amount_ = nullptr, *detail_tax1_ = nullptr, *detail_tax2_ = nullptr,
                               *detail_desc_ = nullptr;
    std::array<std::string, 8> block_;
    std::string account_name_;
    std::string code_;
    platform::TDateTime cutoff_ = 0;
    bool customer_found_ = false;
    bool has_previous_ = false;
    double prev_balance_ = 0, charges_total_ = 0, payments_total_ = 0, balance_ = 0;
    TStatementAging aging_;
    int detail_on_page_ = 0;
};

} // namespace bo
