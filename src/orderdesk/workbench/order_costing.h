// Line costing and order totals of the purchase-order workbench: the cost functions of one order
// line or working row, the order-level accumulators kept by increments, the totals panel and
// what is stored back into the order, and the seeding of a line's costs from its item or style.
#pragma once

#include <functional>
#include <string>

#include "orderdesk/helpers/data/workbench_host.h"

namespace platform::data {
class DataSet;
class Table;
} // namespace platform::data
namespace bo {
class TPLU_Tablefields;
class TStyle_Tablefields;
} // namespace bo

namespace orderdesk {

// RoundToDecimals(4, x): the four-decimal rounding of unit amounts in the totals.
double R4(double x);

// The remainder of n / d with both rounded to whole numbers (halves to even) on 64-bit
// integers; it takes the sign of n, and is 0 when d rounds to 0.
double RoundedRemainder(double n, double d);

// The suggested order quantity of an item: the need (reorder level less the free stock) made up
// to a multiple of the reorder quantity (when there is one), then in whole cases for a case item.
struct SuggestedQuantityInputs {
    double REORD_LVL = 0, OH_QTY = 0, ALLOC_QTY = 0, REORD_QTY = 0;
    bool in_cases = false;
    double O_UNITS = 0;
};
double SuggestedOrderQuantity(const SuggestedQuantityInputs& in);

// The order-level sums; all 0 after a rebuild.
struct OrderAccumulators {
    double net_base = 0, gross_base = 0, entered_base = 0;
    double order_discount = 0;
    double net_total = 0, deposit_total = 0, basis_total = 0, rounded_basis_total = 0;
    double order_cost_total = 0, tax1_total = 0, tax2_total = 0, freight_total = 0;
};

// The totals panel as the window shows it: the labels, whether the discount line stands above
// the net line, and the converted total of an alternate-currency order.
struct TotalsView {
    TotalsPanel panel;
    bool discount_above_net = false;
    TotalsLabel converted{"CDN:", ""};
    bool converted_shown = false;
    // Totals of the per-store layout: "0.00" formats (RecalcOrderTotalsFromLines).
    bool multi_store = false;
};

// What the costing reads of the settings and the open order.
struct CostingOptions {
    bool use_actual_cost = true;
    bool printed_total_by = false;
    bool lcd_enable = false;
    bool head_office = false;
    bool casavel = false;
    bool summarize_by_style = true;
    bool tax_included_pricing = false;
    bool alt_currency = false; // the order's vendor is an alternate-currency vendor
    bool generating = false;   // an order is being generated from the reorder suggestions
    int actual_cost_definition = 0;
    double global_disc_perc = 0;
    int bottle_deposit_dept = 0;
    double purch_exchange_rate = 0;
    TaxCodeList tax_codes;
    std::string ponum;
    // The department is in the form's department list; its tax code (DEPT.DBF's TAXCODE).
    std::function<bool(int department)> department_listed;
    std::function<int(int department)> department_tax_code;
};

// The tables the costing works over; none is owned.
struct CostingTables {
    platform::data::Table& orders;      // PORDERS.DBF, standing on the open order
    platform::data::Table& lines;       // PDETAILS.DBF
    platform::data::Table& rows;        // the working rows' search copy (index CODE)
    platform::data::Table& grid;        // the working rows' grid
    bo::TPLU_Tablefields& items;        // over the item table itself: a found item is its record
    bo::TStyle_Tablefields& styles;     // the style record current for LoadLineFromStyle
    platform::data::Table* departments; // DEPT.DBF (tax codes of items without their own)
};

class OrderCosting {
public:
    explicit OrderCosting(CostingTables tables) : t_(tables) {}

    CostingOptions options;
    // The quantity basis of a print (Print: ORDERED, Report: RECEIVED) that the normal line
    // quantity follows while it is set.
    LineQuantityMode QuantityBasis = LineQuantityMode::Normal;
    // The panel was redrawn (the window shows it).
    std::function<void(const TotalsView&)> OnTotalsChanged;
    // The data-change events of the working rows and of the order detached (true) and
    // re-attached (false) around the per-store totals.
    std::function<void(bool detached)> DetachEvents;

    const OrderAccumulators& Totals() const { return acc_; }
    const TotalsView& View() const { return view_; }
    void ResetTotals() { acc_ = OrderAccumulators{}; }

    // ---- the line cost functions (the data set stands on a line or working row) ----
    double LineOrderCost(platform::data::DataSet& line);
    double LineCostBasis(platform::data::DataSet& line);
    double LineBaseCost(platform::data::DataSet& line);
    double LineActualUnitCost(platform::data::DataSet& line);
    double LineUnitDiscount(platform::data::DataSet& line);
    double LineDiscount(platform::data::DataSet& line);
    double ItemDiscountPercent(platform::data::DataSet& line);
    double LineActualCost(platform::data::DataSet& line);
    double LineQuantity(platform::data::DataSet& line, LineQuantityMode mode = LineQuantityMode::Normal);
    // The item's case cost (0 when the item is not found).
    double ItemCaseCost(const std::string& code);
    // 1 open, 2 printed, 3 closed, 4 printed and posted.
    int POStatusKind();

    // ---- the accumulators ----
    double OrderDiscount();
    void AddLineCostBases(platform::data::DataSet& line, double q);
    void AddLineToOrderTotals(platform::data::DataSet& line, double q);
    // A change of the line's actual cost (cost_change) on `ordered` units.
    void AddLineCostDelta(platform::data::DataSet& line, double ordered, double cost_change);
    // The rebuild's per-line step: the line's quantity into the bases and totals.
    void AddLineToTotalsForLine(platform::data::DataSet& line);
    // The running totals worked out again from the order's saved lines, as showing the order
    // does: the bases of every line first (and from them the order discount), then each line's
    // share of the discount and its amounts. The lines' own share fields are left as they are.
    // False (totals unchanged) when the lines cannot be walked now: a line is being written.
    bool RetotalFromLines();
    // A field of a working row (or of a saved line when `on_line`) changed from `old_value`:
    // the difference goes into the totals; the order line follows the row.
    void LineValueChanged(platform::data::DataSet& changed, const std::string& field, double old_value,
                          bool on_line = false);
    // The typed discount percentage stored into the row, then DiscountPercentChanged.
    void TablePWdetDISC_PERCSetText(platform::data::DataSet& row, const std::string& text);
    void DiscountPercentChanged(platform::data::DataSet& row, double old_actual_cost);

    // ---- the panel ----
    // Recomputes the panel; `from_working_ordered`: the refresh was caused by the working rows'
    // ORDERED, which stores nothing into the order.
    const TotalsView& LabelTTLCOSTChange(bool from_working_ordered = false);
    // The per-store layout's totals from the working rows, stored into the order.
    const TotalsView& RecalcOrderTotalsFromLines();

    // ---- line seeding ----
    // The item is found by the row's CODE; nothing happens when it is not.
    void LoadLineFromItem(platform::data::DataSet& row);
    void LoadLineFromStyle(platform::data::DataSet& row);

    // One row of a confirmed item list (CODE, QTY, DESC, O_UNITS: the confirmed price,
    // VENDOR, PRICE, IMPORTPO) applied to the order: its line edited or added, its quantity
    // and price taken, and the difference added to the totals.
    void ApplySelectedItemLine(platform::data::DataSet& list);
    // The item code of a typed, scanned or imported code (empty: none), given by the
    // workbench; unset, the code itself when it is an item's, else the item of that alternate
    // number.
    std::function<std::string(const std::string& code)> ResolveItemCode;

    // The found item's tax rate (percent) of tax 1 or 2.
    double ItemTaxRate(int tax_number);

private:
    bool find_item(platform::data::DataSet& line);
    // Positions the order lines on the line of an order and code.
    bool find_line(const std::string& ponum, const std::string& code);
    platform::data::DataSet& item();
    bool order_flag(const char* name);
    double order_num(const char* name);
    // The line's own working row or the row of its style, positioned (the merge's row when it
    // is being written); null when there is none.
    platform::data::Table* working_row_of(platform::data::DataSet& line);
    // The discount share of a net amount n (gross g, deposit d).
    double discount_share(double n, double g, double d);
    double tagalong_deposit(double deposit);
    // The line's quantity q into the totals; with line_fields, also into the line's and its
    // working row's share fields.
    void line_into_totals(platform::data::DataSet& line, double q, bool line_fields);
    void add_totals(double n_share, double b, double c, double d, double q, double freight, double rate1,
                    double rate2);
    void refresh();

    CostingTables t_;
    OrderAccumulators acc_;
    TotalsView view_;
};

} // namespace orderdesk
