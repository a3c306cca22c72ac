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
class Report;
}

namespace bo {

inline constexpr const char* kTransactionSummaryCaption = "Transaction Summary Report";
inline constexpr const char* kTransactionSummaryIni = "salesdigest1.INI";
inline constexpr const char* kTransactionSummarySection = "SIVDETAIL";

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

protected:
    platform::data::Query& ReportQuery() override { return *Query1; }
    platform::report::Report& ReportPrinter() override { return *QuickRep1; }
    int BuildWorkTable() override { return BuildSalesFile(); }
    std::string UnableToOpenText() const override;
    std::string ReportTitle(const TCombobox3Info& order) const override;
    void OpenFiles() override;
    void CloseFiles() override;

private:
    platform::data::Table* look_up_table(const std::string& name) const;
    std::string index_of(const platform::data::Table& table) const;
    int store_bound(bool high) const;
};

// The type boxes of the transaction summary, in code order.
const std::vector<TransTypeBoxInfo>& TransactionSummaryTypeBoxes();

} // namespace bo
