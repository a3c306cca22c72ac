// "Product Detail": one working line of an order edited in detail over a one-record text data
// set, with its field rules (unit cost, discount and actual cost, case cost and size, price,
// margin percent, alternate-currency cost, item number, label type), the gross margin values,
// the item's open special orders and the "Sales" button to its monthly and weekly sales.
#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/data_source.h"
#include "platform/ui/form.h"

class QLabel;
class QPushButton;

namespace bo {
class TPLU_Tablefields;
class TTextDataSet;
class TOrvantaQuery;
class TOrvantaTable;
} // namespace bo
namespace platform {
class Clock;
}
namespace platform::ui {
class DataControl;
class DBCheckBox;
class DBComboBox;
class DBEdit;
class DBGrid;
class UiService;
} // namespace platform::ui
namespace shared {
struct SetupContext;
}

namespace orderdesk {

// Rounded to three decimals, halves to even.
double RoundHalfEven3(double value);

// The dialog's money text: two decimals ("%f" of the class library), "0.00" when empty;
// the discount percent with one decimal. Never the locale's separators.
std::string DetailMoneyText(double value);
std::string DetailPercentText(double value);

// What the gross margin values are computed from.
struct GrossMarginInputs {
    bool tax_included_pricing = false;
    bool code_includes_tax = false;
    bool code_includes_deposit = false;
    int tax_code = 0;
    double rate1 = 0, rate3 = 0, rates_1_to_4 = 0; // percent
    double PRICE = 0, BOTTLE_DEP = 0;
    bool actual_cost_shown = false;
    double ACTUALCOST = 0, Orig_Cost = 0;
    bool in_cases = false;
    double O_UNITS = 0, O_COST = 0;
    bool COST__TAX = false, COST__BTTL = false;
    double GMP = 0;
};
struct GrossMarginValues {
    double new_margin_percent = 0;
    double suggested_price = 0;
    bool gmp_reset = false; // GMP was 100 or more and becomes 0
};
GrossMarginValues ComputeGrossMargin(const GrossMarginInputs& in);
// "New GM %:" as "%f%%" and "Suggested Price:" as "$%f".
std::string MarginPercentText(double value);
std::string SuggestedPriceText(double value);

// "None" and the names of QPOSBAR.INI's label types in `data_dir` (section QPOSBAR,
// LabelTypeCount entries "LabelType%d" from 1, the name the second comma-separated item).
std::vector<std::string> LoadLabelTypes(const std::string& data_dir);
// A typed label type: its position in the list, else a number within the list, else 0.
int LabelTypeFromText(const std::vector<std::string>& types, const std::string& text);

// The open special orders of an item (parameter :pcode) over the header and detail tables.
std::vector<std::string> OpenSpecialOrdersSql(bool brantel, const std::string& header_table,
                                              const std::string& detail_table);

// The mode of a call that runs only the "Sales" window (the grid and the keyboard open the
// dialog itself with 1 and 0).
inline constexpr int kItemDetailSalesOnly = 2;

class TPO_ItemDetailDlg : public platform::ui::Form {
    Q_OBJECT
public:
    // (owner, record, continue flag): fills the record (its tag -1: the current line).
    using LoadCallback = std::function<void(QObject* owner, platform::data::DataSet& record, bool& go_on)>;
    using WriteBackCallback = std::function<void(QObject* owner, TPO_ItemDetailDlg& dialog)>;

    TPO_ItemDetailDlg(const shared::SetupContext& setup, platform::Clock& clock, platform::ui::UiService& ui,
                      QWidget* parent = nullptr);
    ~TPO_ItemDetailDlg() override;

    // 1 when confirmed with OK and the write-back ran, else 0 (also after an error).
    int Execute(bool sales_only, WriteBackCallback write_back, QObject* write_owner, LoadCallback load,
                QObject* load_owner);
    // Captions of the alternate cost box: description + " Cost" / " Exchange Rate".
    void SetAltCurrency(const std::string& description);
    void SetExchangeRate(double rate);
    double ExchangeRate() const { return exchange_rate_; }

    // ---- given by the caller before Execute ----
    // The main window shows its actual-cost column.
    bool ActualCostShown = false;
    bool Brantel = false;
    int StoreNumber = -1;
    // The item accessor of the current item (the load callback sets it).
    bo::TPLU_Tablefields* Items = nullptr;
    // The units of measure offered by the unit box.
    void SetUnits(const std::vector<std::string>& units);

    // ---- the rules ----
    // Runs the rule of a field that changed (the record's change events call it).
    void FieldChanged(const std::string& field);
    // Recomputes the new margin percent and/or the suggested price.
    void RecomputeMargins(bool percent, bool suggested);
    // Enter in a box: the focus to the next control; in the discount box the actual cost box
    // first gets the unit cost less that percentage.
    void EditKeyPress(QWidget* box, char& key);
    // "Sales": the monthly and weekly sales of the item (sales only: the dialog closes).
    void SalesClick();
    bool Loading() const { return loading_; }
    bool SalesOnly() const { return sales_only_; }
    const std::vector<std::string>& LabelTypes() const { return label_types_; }
    // The label-type box's text for a LABELTYPE value (the entry, else the number).
    std::string LabelTypeText(double value) const;

    bo::TTextDataSet& Record() { return *record_; }
    platform::data::DataSource RecordSource;

    // ---- controls ----
    std::vector<std::pair<std::string, platform::ui::DataControl*>> Boxes; // by field
    platform::ui::DBEdit* Box(const std::string& field) const;
    QLabel* LabelCode = nullptr;
    QLabel* LabelLastCost = nullptr; // "Last Cost:" / "Actual Cost"
    platform::ui::DBEdit* LastCostBox = nullptr;
    QLabel* LabelLastCaseCost = nullptr;
    platform::ui::DBEdit* LastCaseCostBox = nullptr;
    QLabel* LabelAltCost = nullptr;
    QLabel* LabelExchangeRate = nullptr;
    QLabel* ExchangeRateText = nullptr;
    QLabel* LabelNewGM = nullptr;        // "New GM %:"
    QLabel* NewGMValue = nullptr;        // the percent
    QLabel* LabelSuggestedPrice = nullptr;
    QLabel* SuggestedPriceValue = nullptr;
    QLabel* LabelSpecialOrders = nullptr; // "Special Orders :"
    platform::ui::DBGrid* GridSpecialOrders = nullptr;
    platform::ui::DBComboBox* LabelTypeBox = nullptr;
    platform::ui::DBComboBox* UnitBox = nullptr;
    platform::ui::DBCheckBox* CaseBox = nullptr;
    QPushButton* SalesButton = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    // The special orders query (open while the grid shows them).
    bo::TOrvantaQuery* SpecialOrders() const { return special_query_.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_controls();
    void bind_record();
    void show_special_orders();
    double num(const char* field) const;
    bool flag(const char* field) const;
    void put(const char* field, double value);
    void set_flag(const char* field, bool on);
    void actual_from_unit();

    const shared::SetupContext& setup_;
    platform::Clock& clock_;
    platform::ui::UiService& ui_;
    std::unique_ptr<bo::TTextDataSet> record_;
    std::unique_ptr<bo::TOrvantaTable> dept_;
    std::unique_ptr<bo::TOrvantaQuery> special_query_;
    platform::data::DataSource special_source_;
    std::vector<std::string> label_types_;
    double exchange_rate_ = 0;
    bool loading_ = false;
    bool sales_only_ = false;
    int applying_ = 0;
    WriteBackCallback write_back_;
    QObject* write_owner_ = nullptr;
};

} // namespace orderdesk
