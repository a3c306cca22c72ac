// The field rules of the order header and of the working lines: the order total and freight
// distribution on header changes, the discount and unit cost entries, the recomputation of a
// line's ordered and received sides, the display texts, the line search box and the quantity
// box's keys. The line cost functions and the running totals are OrderCosting's.
#pragma once

#include <functional>
#include <set>
#include <string>

namespace platform::data {
class DataSet;
class Field;
class Table;
} // namespace platform::data

namespace orderdesk {

class OrderCosting;

// The tables the rules work over; none is owned.
struct FieldRuleTables {
    platform::data::Table& orders; // PORDERS.DBF, standing on the open order
    platform::data::Table& lines;  // PDETAILS.DBF
    platform::data::Table& grid;   // the working rows' grid (index POREC)
};

// The result of a line search.
enum class LineSearchResult { Found, FoundByText, NotFound };

// A plain number for the entries: blanks, then only digits, "-" and "."; an empty text is 0.
bool PlainNumberText(const std::string& text);

// Two decimals, or empty within 0.01 of 0.
std::string MoneyOrEmpty(double value);

class OrderFieldRules {
public:
    OrderFieldRules(FieldRuleTables tables, OrderCosting& costing) : t_(tables), costing_(costing) {}

    // 0 off, 1 by quantity, 2 by value (the store settings' auto_freight_dist).
    int auto_freight_dist = 0;
    // The O_COST column of the grid is shown; the order screen is the page shown.
    std::function<bool()> case_cost_shown;
    std::function<bool()> order_screen_shown;
    // The unit-of-measure list's description of a code (empty when it has none).
    std::function<std::string(const std::string& code)> unit_description;
    // A line left half-updated by a storing error: one line for the program's log.
    std::function<void(const std::string& line)> Log;
    // The item code of a typed code (empty: no item), given by the workbench; unset, no item.
    std::function<std::string(const std::string& typed)> ResolveItemCode;
    // The per-store quantity rules of a working row, given by the window's line grid; unset,
    // nothing happens.
    std::function<void(platform::data::DataSet& row, const std::string& field)> StoreQuantityChanged;
    // The grid moved to a column (by field name) after a search; the grid has the focus.
    std::function<void(const std::string& field)> FocusGridColumn;

    // Binds the header's change, entry and display handlers and the working lines' ones.
    void BindHeader();
    void BindWorkingLines();
    // The order lines' own ORDERED and UNP_RCPT entries.
    void BindSavedLines();

    // ---- header ----
    // ORDER_TTL := TTL_COST + FREIGHT + TTL_BTLDEP + TAX01 + TAX02.
    void TablePOORDER_TTLChange();
    // Distribution over the lines, then the order total.
    void TablePOFREIGHTChange();
    // A percentage is stored as typed; an amount above the gross cost becomes 0. A text that
    // is no plain number is refused with a warning.
    void TablePODISCOUNTSetText(platform::data::Field& field, const std::string& text);
    std::string TablePOFREIGHTGetText();

    // ---- working lines ----
    // The unit cost entry of the row; false when the text was refused (no plain number).
    bool TablePDetUNIT_COSTSetText(platform::data::DataSet& row, const std::string& text);
    void TablePDetPLU_NUMSetText(platform::data::DataSet& row, const std::string& text);
    // ORDERED or UNP_RCPT typed on a working row (on_line: on an order line itself).
    void QuantitySetText(platform::data::DataSet& ds, const std::string& field, const std::string& text,
                         bool on_line);
    std::string CostChangeText(platform::data::DataSet& row);
    void CostChangeSetText(platform::data::DataSet& row, const std::string& text);
    // While the working rows are written in bulk their data-change rules are held.
    void HoldDataChanges(bool held) { held_ = held; }
    bool DataChangesHeld() const { return held_; }
    // A field of the row in edit changed: ORDERED, DISC_PERC, STOREQTY00-04 (never re-entered).
    void WorkingDataChange(platform::data::DataSet& row, const std::string& field);

    // ---- recomputation ----
    void RecalcOrderedSide(platform::data::DataSet& row);
    void RecalcReceivedSide(platform::data::DataSet& row);

    // ---- freight ----
    // posting: the posting command runs it.
    void DistributeFreight(bool posting);

    // Whether a line of the order has an unprocessed receipt (lines or working rows).
    bool CheckUnprocessedReceipts(const std::string& ponum);

    // ---- the details page's boxes ----
    // The search box's Enter with the typed text.
    LineSearchResult Edit4KeyPress(const std::string& typed);
    // The quantity box: Enter (no shift keys) presses "Add" (answers true).
    static bool Edit3KeyDown(int key, bool shift_keys);
    // The character kept (0: swallowed).
    static char Edit3KeyPress(char key);

private:
    double header_num(const char* name);
    bool header_flag(const char* name);
    bool header_has(const char* name);
    void set_header(const char* name, double value);
    // Each order line of the open order and code, edited with `apply` and saved.
    void for_lines_of_code(const std::string& code,
                           const std::function<void(platform::data::DataSet&)>& apply);
    // The tax factors of a line for an amount (0: no tax).
    double tax_factor(platform::data::DataSet& line, int tax, double amount);
    void beep_found();

    FieldRuleTables t_;
    OrderCosting& costing_;
    bool in_data_change_ = false;
    bool held_ = false;
    std::set<std::string> logged_lines_;
};

} // namespace orderdesk
