// TFormCustsl1 "Customer Sales Analysis Report": the sales profile PROFILE.DBF summed over up
// to five breakout levels of CUSTSAL1.INI (section CustSala), chosen by store and territory
// (head office), date, customer, vendor, department, sub-department, category, family,
// style and item filters and by transaction type, with the saved choices of DEFAULT.EXQ in
// the data directory (sections CustSala and CustSalaNN) and the unattended run of "/RB".
// The customer form's "Sales Analysis" opens it through SetCustomerFilter.
//
// The report prints one line per value of the innermost printed level, a total line per
// outer level and the grand total; the profile rows only feed the six accumulators of each
// level (amount, amount at cost, price, cost, quantity on hand, quantity).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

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
} // namespace platform::report

namespace bo {

class TPLU_Tablefields;

inline constexpr const char* kCustomerSalesCaption = "Customer Sales Analysis Report";
inline constexpr const char* kCustomerSalesIni = "CUSTSAL1.INI";
inline constexpr const char* kCustomerSalesSection = "CustSala";

// A breakout level of the analysis with its running totals.
class TCustSalesDetailInfo : public TCombobox3DetailInfo {
public:
    double Amount = 0;
    double AmountAtCost = 0;
    double Price = 0;
    double Cost = 0;
    double QtyOnHand = 0;
    double Qty = 0;
    void ClearTotals() { Amount = AmountAtCost = Price = Cost = QtyOnHand = Qty = 0; }
};

// The numbers of the report: two decimals with "." and no thousands separator; the
// quantity in the shortest general form (up to 15 significant digits).
std::string CustSalesMoney(double value);
std::string CustSalesQuantity(double value);

class TFormCustsl1 : public BreakoutReportForm {
    Q_OBJECT
public:
    explicit TFormCustsl1(BreakoutFormEnv env, QWidget* owner = nullptr);
    ~TFormCustsl1() override;

    // Only the Customer row checked with the code as both bounds, "Customer/Department/
    // Product" selected when there is one (without applying the order change), the
    // customer-run flag set; then the report printed (print_now) or the form shown modally.
    void SetCustomerFilter(const std::string& code, bool print_now);

    void FormCreate();
    void SetDefaults();
    void LoadReportDefaults();
    void SaveReportDefaults() override;
    bool BuildSQLScript(platform::data::Query& query) override;
    void DoReport(bool preview) override;
    // The codes of the representative items of the departments (the first item of each
    // department in item-code order), department by department in ascending order.
    std::vector<std::pair<long, std::string>> RepresentativeItems();

    // --- the report ---
    void QuickRep1SetDefaults();
    void QuickRep1AdjustBandHeight(int level);
    void SetReportHeading();
    void QuickRep1FillRanges();
    void QuickRep1BeforePrint(bool& print);
    void DetailBand1BeforePrint(bool& print);
    void QRGroup1BeforePrint(platform::report::Band& band, bool& print);
    void QRGFooter1BeforePrint(platform::report::Band& band, bool& print);
    void SummaryBand1BeforePrint(bool& print);
    void TablePLUDESCGetText(std::string& text);
    void TableCustLASTNAMEGetText(std::string& text);
    void Query1TYPEGetText(std::string& text);
    // Texts of the total line of a level (1 to 5) or the grand total (6) from its entry.
    struct TotalTexts {
        std::string price, qty, amount, share, cost, at_cost, profit, gp, on_hand;
    };
    TotalTexts LevelTotalTexts(int entry) const;
    TCustSalesDetailInfo& Entry(int n) const;

    TFilterGroupInfo* DateFilterObj = nullptr;
    bool CustomerRun = false;
    int StoreNum = 0;
    std::string StoreText;
    std::string StoreComments;
    double GrandTotalAmount = 0;
    // The selection's message when it could not be opened (shown in the error box).
    std::string LastQueryError;

    std::unique_ptr<platform::data::Query> Query1;
    std::unique_ptr<platform::data::Table> Table1, TablePLU, TableDept, TablePLUStore, TableCategory, TableFamily,
        TableSubDept, TableVendor, TableUser, TableCust, TableStores, TableTerritory;
    std::unique_ptr<TPLU_Tablefields> PLUFields;
    std::unique_ptr<platform::report::Report> QuickRep1;
    // The report's bands and labels (design names).
    platform::report::Band* PageHeaderBand1 = nullptr;
    platform::report::Band* TitleBand1 = nullptr;
    platform::report::Band* DetailBand1 = nullptr;
    platform::report::Band* SummaryBand1 = nullptr;
    std::array<platform::report::Band*, 5> QRGroup{};
    std::array<platform::report::Band*, 5> QRGFooter{};
    platform::report::Memo* RangeMemo1 = nullptr;
    platform::report::Memo* RangeMemo2 = nullptr;
    platform::report::Label* HeadProgram = nullptr;
    platform::report::Label* HeadStore = nullptr;
    platform::report::Label* HeadComments = nullptr;
    platform::report::Label* HeadTitle = nullptr;
    platform::report::Label* HeadCompany = nullptr;
    platform::report::Label* HeadDate = nullptr;
    platform::report::Label* ColValue = nullptr;
    platform::report::Label* ColDesc = nullptr;
    platform::report::Label* ColOnHand = nullptr;
    platform::report::Label* ColPrice = nullptr;
    platform::report::Label* ColCost = nullptr;
    std::array<platform::report::Label*, 5> GroupText{};
    struct FooterLabels {
        platform::report::Label *value = nullptr, *desc = nullptr, *on_hand = nullptr, *price = nullptr,
                                *qty = nullptr, *amount = nullptr, *share = nullptr, *cost = nullptr,
                                *at_cost = nullptr, *profit = nullptr, *gp = nullptr;
    };
    std::array<FooterLabels, 5> Footer{};
    FooterLabels Summary{};

protected:
    platform::data::Query& ReportQuery() override { return *Query1; }
    platform::report::Report& ReportPrinter() override { return *QuickRep1; }
    int BuildWorkTable() override { return 1; }
    std::string UnableToOpenText() const override;
    std::string ReportTitle(const TCombobox3Info& order) const override;
    void OpenFiles() override;
    void CloseFiles() override;

private:
    void build_report();
    platform::data::Table* look_up_table(const std::string& name) const;
    std::string look_up_index(const std::string& name) const;
    std::string level_value(const TCombobox3DetailInfo& level) const;
    std::string level_description(const TCombobox3DetailInfo& level) const;
    void add_row_to(TCustSalesDetailInfo& entry);
    std::string run_stamp_;
};

// The type boxes of the analysis, in layout order.
const std::vector<TransTypeBoxInfo>& CustomerSalesTypeBoxes();

} // namespace bo
