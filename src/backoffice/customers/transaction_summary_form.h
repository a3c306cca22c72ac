// TFormSalesdigest1 "Transaction Summary Report": the invoice summaries of salesdigest.DBF
// chosen by store, territory (head office), date, terminal, clerk and customer filters and by
// transaction type, sorted and grouped by a breakout of salesdigest1.INI, with the saved
// choices of DEFAULT.EXQ (sections SIVDETAIL and SIVDETAILNN) and the unattended run of
// "/RB". The customer form's "Sales History" opens it through SetCustomerFilter.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "backoffice/reporting/breakout_form.h"

namespace platform::data {
class Query;
class Table;
} // namespace platform::data
namespace platform::report {
class Band;
class Label;
class Memo;
class Report;
class Shape;
class SystemData;
} // namespace platform::report

namespace bo {

inline constexpr const char* kTransactionSummaryCaption = "Transaction Summary Report";
inline constexpr const char* kTransactionSummaryIni = "salesdigest1.INI";
inline constexpr const char* kTransactionSummarySection = "SIVDETAIL";

// A level of the transaction summary with its running sums; the sixth level never prints and
// holds the grand total.
class TSalesDigestLevel : public TCombobox3DetailInfo {
public:
    double TaxableTTL = 0;
    double TotalTTL = 0;
    std::array<double, 12> MediaTTLs{};
    double Tax1TTL = 0;
    double Tax2TTL = 0;
    int RowCount = 0;
    bool ReceiptLevel = false; // the level's field is POSNUM
    // Every sum and the row count to 0.
    void Reset();
};

// The labels of one total line (a group total band, the detail line or the grand total).
struct TSalesDigestLine {
    platform::report::Band* band = nullptr;
    platform::report::Label* First = nullptr; // clerk, total text or "Grand Total :"
    platform::report::Label* Value = nullptr;
    platform::report::Label* Date = nullptr;
    platform::report::Label* Time = nullptr;
    platform::report::Label* Type = nullptr;
    platform::report::Label* Taxable = nullptr;
    platform::report::Label* Tax1 = nullptr;
    platform::report::Label* Tax2 = nullptr;
    platform::report::Label* Total = nullptr;
    platform::report::Memo* Media = nullptr;
    platform::report::Memo* MediaAmount = nullptr;
};

class TFormSalesdigest1 : public BreakoutReportForm {
    Q_OBJECT
public:
    // The whole set-up runs here (FormCreate): the form is ready for SetCustomerFilter or
    // ShowModal when the constructor returns.
    explicit TFormSalesdigest1(BreakoutFormEnv env, QWidget* owner = nullptr);
    ~TFormSalesdigest1() override;

    // Only the Customer row checked with the code as both bounds, "Date/Receipt#" selected
    // when there is one (without applying the order change), the run-once flag set; then the
    // report printed (print_now) or the form shown modally.
    void SetCustomerFilter(const std::string& code, bool print_now);

    void FormCreate();
    void SetDefaults();
    void LoadReportDefaults();
    void SaveReportDefaults() override;
    void FormClose(platform::ui::CloseAction& action);
    // The work table of the run: 0 after an invalid date (its message shown) or an engine
    // error; 1 otherwise.
    int BuildSalesFile();
    bool BuildSQLScript(platform::data::Query& query) override;
    // Whether a row of that store and type passes the store row's bounds and the type boxes.
    bool InFilterRange(int store, int type) const;

    TFilterGroupInfo* StoreFilterObj = nullptr;
    TFilterGroupInfo* DateFilterObj = nullptr;
    // The store data of StoreTag.Dat the report prints.
    std::string StoreText;
    std::string StoreComments;
    std::array<std::string, 12> PayTypeNames{};
    std::array<std::string, 2> TaxNames{};

    std::unique_ptr<platform::data::Query> Query1;
    std::unique_ptr<platform::data::Table> Table1, Query2, TableTmpSales, TableSTORE, TableZone, TableUser,
        TableCust;
    // The report (its bands are the report layout's).
    std::unique_ptr<platform::report::Report> QuickRep1;
    std::string UserTableName = "USER.DBF";

    // --- the report layout (transaction_summary_report.cpp) ---
    void QuickRep1BeforePrint(bool& print);
    void QuickRep1FillRanges();
    void QuickRep1SetDefaults();
    void QuickRep1AdjustBandHeight(int index);
    void QuickRep1AdjustHeaderBand(int index);
    void QRGroup1BeforePrint(platform::report::Band& band, bool& print);
    void DetailBand1BeforePrint(bool& print);
    void QRGFooter1BeforePrint(platform::report::Band& band, bool& print);
    void SummaryBand1BeforePrint(bool& print);
    void QuickRep1Preview();
    // Level n (1 to 6) of the selected breakout.
    TSalesDigestLevel* Level(int n);
    // The innermost printed level (index 0 to 4), -1 when no level prints.
    int InnermostLevel = -1;
    // The report time of the heading, taken once at the start of the report.
    std::string ReportTimeText;

    platform::report::Band* PageHeaderBand1 = nullptr;
    platform::report::Band* TitleBand1 = nullptr;
    platform::report::Band* ColumnHeaderBand1 = nullptr;
    platform::report::Band* DetailBand1 = nullptr;
    std::array<platform::report::Band*, 5> QRGroup{};
    std::array<platform::report::Label*, 5> QRGroupLabel{};
    std::array<TSalesDigestLine, 5> QRGFooter{};
    TSalesDigestLine DetailLine;
    TSalesDigestLine SummaryLine;
    std::array<platform::report::Shape*, 4> SummaryMediaRules{};
    platform::report::Label *HeadProgName = nullptr, *HeadStore = nullptr, *HeadComments = nullptr,
                            *HeadCompany = nullptr, *HeadTime = nullptr, *HeadTitle = nullptr;
    platform::report::SystemData* HeadPage = nullptr;
    platform::report::Label *HeadClerk = nullptr, *HeadDate = nullptr, *HeadTimeColumn = nullptr,
                            *HeadType = nullptr, *HeadTaxable = nullptr, *HeadTax1 = nullptr,
                            *HeadTax2 = nullptr, *HeadTotal = nullptr, *HeadMedia = nullptr,
                            *HeadMediaAmount = nullptr;
    platform::report::Memo* HeadValue = nullptr; // "RCPT", one or two lines
    platform::report::Memo *RangeLeft = nullptr, *RangeRight = nullptr;
    double DetailLineHeight = 15;

protected:
    platform::data::Query& ReportQuery() override { return *Query1; }
    platform::report::Report& ReportPrinter() override { return *QuickRep1; }
    int BuildWorkTable() override { return BuildSalesFile(); }
    std::string UnableToOpenText() const override;
    std::string ReportTitle(const TCombobox3Info& order) const override;
    void PreviewReport(platform::report::Report& report) override;
    void OpenFiles() override;
    void CloseFiles() override;

private:
    platform::data::Table* look_up_table(const std::string& name) const;
    std::string index_of(const platform::data::Table& table) const;
    int store_bound(bool high) const;
    void build_report();
    void fill_total_line(TSalesDigestLine& line, int index, bool innermost);
    int fill_media(TSalesDigestLine& line, const TSalesDigestLevel& level);
};

// The type boxes of the transaction summary, in code order.
const std::vector<TransTypeBoxInfo>& TransactionSummaryTypeBoxes();

} // namespace bo
