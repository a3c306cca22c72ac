// The working rows of the order screen: how one saved order line (PDETAILS) is merged into the
// working detail table (one row per line, per item code or per style), the load of an order's
// rows through the record walk, and the item detail dialog's binding to a row (fed from the
// row, written back to every line the row stands for).
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/data/dataset.h"

namespace platform::data {
class Table;
}
namespace bo {
class TBaseTablefields;
class TPLU_Tablefields;
class TStyle_Tablefields;
} // namespace bo

namespace orderdesk {

// Field reads and writes by name on a line or row: a missing field reads as 0, empty or
// false and takes no write.
namespace working_fields {
double wr_num(const platform::data::DataSet& ds, const char* name);
std::string wr_text(const platform::data::DataSet& ds, const char* name);
// A logical field, or a number field read as not 0.
bool wr_flag(const platform::data::DataSet& ds, const char* name);
void wr_put_flag(platform::data::DataSet& ds, const char* name, bool on);
void wr_put_num(platform::data::DataSet& ds, const char* name, double value);
void wr_put_text(platform::data::DataSet& ds, const char* name, const std::string& value);
// Copies a field present on both sides (from `from_name` when given).
void wr_copy(platform::data::DataSet& to, const platform::data::DataSet& from, const char* name,
             const char* from_name = nullptr);
// Whether the data set is in edit or insert; a data set put into edit when it is not (the
// answer says so, and `finish_edit` then saves it).
bool in_edit(const platform::data::DataSet& ds);
bool begin_edit(platform::data::DataSet& ds);
void finish_edit(platform::data::DataSet& ds, bool own);
} // namespace working_fields

// Kinds of working row (LINETYPE_).
enum class WorkingRowKind { Line = 0, ItemCode = 1, Style = 2 };

// The line costing and fill routines the rows call. Each one left empty does nothing (or
// answers 0) until the line costing and order totals are built.
struct WorkingRowHooks {
    // Adds the saved line's quantity to the order's cost bases and totals, refilling its
    // ORD_BDEP, ORD_COST and ORD_ACOST (only for a line whose code is an item).
    std::function<void(platform::data::DataSet& line)> AddLineToTotalsForLine;
    // Fill a new row from the item (the item table stands on it) or from the style.
    std::function<void(platform::data::DataSet& row)> LoadLineFromItem;
    std::function<void(platform::data::DataSet& row)> LoadLineFromStyle;
    // The saved line's discount, actual unit cost and actual cost.
    std::function<double(platform::data::DataSet& line)> LineDiscount;
    std::function<double(platform::data::DataSet& line)> LineActualUnitCost;
    std::function<double(platform::data::DataSet& line)> LineActualCost;
    // A quantity of the saved line added to (or, negative, taken out of) the cost bases and
    // the order totals; 0 recomputes the discount and totals.
    std::function<void(platform::data::DataSet& line, double quantity)> AddLineCostBases;
    std::function<void(platform::data::DataSet& line, double quantity)> AddLineToOrderTotals;
    // The totals panel redrawn.
    std::function<void()> LabelTTLCOSTChange;
    // The tax code of a department (DEPT.DBF's TAXCODE); empty: "0".
    std::function<std::string(int department)> DepartmentTaxCode;
    // The item detail dialog run on the current row (mode; its result), installed by the
    // window; empty (rows without a window): opening it answers 0.
    std::function<int(int mode)> RunItemDetailDialog;
};

// What the rows are merged with. Tables and accessors are the workbench's; none is owned.
struct WorkingRowTables {
    platform::data::Table& grid;   // TablePWdet, on POREC: the grid's cursor
    platform::data::Table& search; // TablePWDet_Search, on CODE: the merge's cursor
    bo::TPLU_Tablefields& items;
    bo::TStyle_Tablefields& styles;
};

class WorkingRows {
public:
    explicit WorkingRows(WorkingRowTables tables) : t_(tables) {}

    // The order the rows belong to and the settings the merge reads.
    std::string ponum;
    bool summarize_by_style = true;
    bool multi_store = false;
    WorkingRowHooks hooks;

    // The working counter (NEXT_REC_ of the last new row) and the highest NEXT_REC_ seen.
    double Counter() const { return counter_; }
    double HighestLine() const { return highest_; }

    // Merges the line the saved-lines data set stands on; a line of another order changes
    // nothing. `do_next` is always true afterwards (the walk goes on).
    void MergeLineIntoWorkingRows(platform::data::DataSet& line, bool& do_next);

    // Empties the working table, resets the counters and merges every line of the order
    // (index POREC, ranged to the order) through the record walk of `walker` (the saved
    // lines' accessor); the saved lines are left on index PONUM ranged to the order. Grid
    // updates are suspended meanwhile. An error of a line ends the walk and reaches the
    // caller.
    void Load(platform::data::Table& lines, bo::TBaseTablefields& walker);

    // The item detail dialog on the current row (0 without a window's dialog or when it fails).
    int OpenItemDetailDialog(int mode);
    // Feeds the dialog's record from the row (after moving to the next row, or the previous,
    // unless `tag` is negative). The order header gives COST__TAX and COST__BTTL.
    void LoadDetailDialogFromRow(platform::data::DataSet& dialog, bool next, int tag,
                                 platform::data::DataSet& header);
    // The dialog's values as it was fed, before the person typed (by field name).
    using DialogValues = std::vector<std::pair<std::string, platform::data::FieldValue>>;
    static DialogValues DialogValuesOf(const platform::data::DataSet& dialog);
    // Writes the dialog back to every saved line of the order that the current row stands
    // for (its style for a style row, else its code). With `as_fed` (the dialog's values when
    // it was fed), only the fields the person changed are written, each onto the line as it
    // is under its lock, so what another program (the receiving of the order) changed in the
    // others stays; a changed field another program also changed meanwhile keeps the line's
    // value, and is answered as "FIELD: yours X, now Y" (one text per field and line).
    std::vector<std::string> ApplyDialogToLines(platform::data::DataSet& dialog, platform::data::Table& lines,
                                                const DialogValues* as_fed = nullptr);
    // Whether the dialog changes the line's costs (cases, case cost, deposit, freight, unit
    // cost or units per case differ).
    static bool DialogChangesLineCosts(platform::data::DataSet& dialog, platform::data::DataSet& line);
    // Writes the dialog to one line and saves it; a change between units and cases divides or
    // multiplies ORDERED, RECEIVED and UNP_RCPT by O_UNITS (not when O_UNITS is 0). With
    // `as_fed`, as ApplyDialogToLines says; the clashes are added to `clashes`.
    void ApplyDialogToLine(platform::data::DataSet& dialog, platform::data::DataSet& line,
                           const DialogValues* as_fed = nullptr, std::vector<std::string>* clashes = nullptr);

    // Called while the rows are written in bulk: the grid's updates and the rows' per-field
    // events are held meanwhile.
    std::function<void(bool suspended)> OnBulkWrite;
    // The grid's multiple selection cleared (the write-back does it after each line).
    std::function<void()> OnClearSelection;

private:
    void merge_style_line(platform::data::DataSet& line);
    void merge_item_code_line(platform::data::DataSet& line);
    void merge_own_line(platform::data::DataSet& line);
    bool find_row(const std::string& code);
    // The style's or code's row: appended with the line's order number, or put into edit;
    // its STYLE_ and CODE become the code.
    platform::data::Table& open_row(platform::data::DataSet& line, const std::string& code, bool is_new);
    // The line's code, or the item code its correction after the walk will write.
    std::string current_code(platform::data::DataSet& line) const;
    void correct_alternate_number(platform::data::DataSet& line);
    double next_number();

    WorkingRowTables t_;
    double counter_ = 0;
    double highest_ = 0;
    bool walking_ = false;
    // Lines whose alternate number is corrected after the walk: their bookmark and item code.
    std::vector<std::pair<platform::data::Bookmark, std::string>> corrections_;
};

} // namespace orderdesk
