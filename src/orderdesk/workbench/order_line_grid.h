// The rules behind the order screen's line grid that need no widgets: which quantity column
// takes a key, the rows' colours, the store and vendor of the order, the multi-store quantities
// and amounts (store slots, suggested quantities, minimum order amounts), the multi-store
// vendor fill, the Vendor Fill options and the vendor export's item line. The window
// (order_window_grid.cpp) hands them its keys, clicks and cells.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform {
class Clock;
}
namespace platform::data {
class DataSet;
class Field;
class Table;
} // namespace platform::data
namespace shared {
struct SetupContext;
}

namespace orderdesk {

class OrderWorkbench;

// The grid's cursor row is painted in this colour ($FFF8B9: red B9, green F8, blue FF).
inline constexpr std::uint32_t kCursorRowRgb = 0xB9F8FF;

// The font of a grid row, decided at its first column.
enum class RowFont { Black, Red, Blue };

// The Vendor Fill options of PORDERS.INI.
struct VendorFillOptions {
    bool by_date = true;
    bool all = false;
};

// The answer of the vendor export's item line.
enum class ExportLineResult { Written, Skipped, Ignored };

class OrderLineGrid {
public:
    OrderLineGrid(OrderWorkbench& bench, const shared::SetupContext& setup, platform::Clock& clock)
        : wb_(bench), setup_(setup), clock_(clock) {}

    // ---- hooks the window fills ----
    // The style matrix entry form for a style with its mode (TFrmSTYLEmatrix with its binding).
    std::function<void(const std::string& style, int mode)> OpenStyleMatrix;
    // The refresh message 1124 posted to the window.
    std::function<void()> PostRefresh;
    // The hourglass cursor on or off.
    std::function<void(bool on)> Hourglass;
    // A plain message box.
    std::function<void(const std::string& text)> Message;
    // A warning with OK and Ignore: true when OK.
    std::function<bool(const std::string& text)> WarnOkIgnore;
    // The vendor fill's progress: started with its maximum, stepped, ended (-1).
    std::function<void(int maximum)> ProgressStart;
    std::function<void()> ProgressStep;
    std::function<void()> ProgressEnd;
    // Waiting messages run (the progress bar moves).
    std::function<void()> ProcessMessages;
    // The grid's updates frozen (true) and thawed.
    std::function<void(bool frozen)> FreezeGrid;

    // ---- keys and rows ----
    // The order shows the multi-store layout (head-office mode and TYPE 2).
    bool MultiStoreLayout();
    // The current working row may have its quantity typed (mode: the check's argument); a style
    // summary row opens the style matrix instead and answers false.
    bool CanEditLineQty(int mode);
    // The style matrix for the current style summary row: the row saved, the matrix run, the
    // row deleted when its style has no order line left, the refresh posted.
    void EditStyleMatrix(int mode);
    // A key typed in the column of `field`: the key, or 0 when it is dropped. Enter and Escape
    // save the row (an error shown in a message box). `reset_cursor` runs when a key is dropped
    // while lines are summarised by style.
    char KeyPress(const std::string& field, char key);
    // The mode the ORDERED column checks: 0 for an open order (STATUS <= 0), else 9.
    int OrderedMode();
    // The quantity check of a column for a double-click (true: no check or it passes).
    bool QuantityColumnCheck(const std::string& field);
    // The font of the working row the grid stands on.
    RowFont RowFontOf(platform::data::DataSet& row);
    // Whether the order counted as finished when its details were last shown.
    std::function<bool()> OrderWasFinished;

    // The grid row of the current order line, and the order line of the current row.
    bool LocateGridRowOfLine();
    bool LocateLineOfGridRow();

    // ---- store and vendor of the order ----
    void TablePOSTORE_SetText(const std::string& text);
    void TablePOVENDORSetText(const std::string& text);
    void TablePOVENDORChange();
    // "Next", "Prev", "First", "Last" of the order list by tag (1, -1, -9, 9).
    void MoveOrderList(int tag);

    // ---- per-store columns ----
    static bool IsStoreQtyField(const std::string& field);
    // The store of a column's slot (its last two characters); 0 for names under 3 characters.
    int StoreNumberOfField(const std::string& field);
    // The n-th store of STORES.DBF on STORE#; 0 when the slot has no store of its own.
    int StoreNumberOfSlot(int slot);
    // The slot's store name ("" without a store).
    std::string StoreNameOfSlot(int slot);
    double StoreOnOrderQty(int store);
    double StoreSpecialOrderQty(int store);
    // The display of STRONORDnn / STRBKORDnn of the current row.
    std::string StoreOnOrderGetText(platform::data::Field& field);
    std::string StoreSpecialOrderGetText(platform::data::Field& field);
    bool ItemHasReorderQty(const std::string& code);
    bool ForceReorderMultiple();

    // ---- multi-store quantities and amounts ----
    // The shortfall level - on_hand up to a whole multiple of the reorder quantity; 0 at or above
    // the level or without a reorder quantity.
    static double SuggestedStoreQty(double on_hand, double level, double reorder_qty);
    void FillStoreReorderQty(int slot);
    void ClearStoreQty(int slot);
    void SaveStoreAmounts();
    double RecalcStoreAmounts();
    // A quantity typed into the product code entry of a multi-store order: added to the slot's
    // STOREQTYnn of the order's line of the code, with the line's store amounts and ORD_COST
    // worked out again. False when the order has no line of the code.
    bool AddStoreQuantity(const std::string& code, int slot, double quantity);
    double StoreOrderAmount(int slot);
    // The order vendor's minordamt (0 when the vendor or the field is missing).
    double VendorMinimumOrderAmount();
    // The store's amount as shown and whether it is red (below the minimum).
    struct StoreAmountView {
        std::string text;
        bool red = false;
    };
    StoreAmountView ShowStoreOrderAmount(int slot);
    // Re-order and clear buttons of a slot; false when an error was shown.
    bool StoreReorderClick(int slot);
    bool StoreClearClick(int slot);
    // The working rows' data change of STOREQTYnn (the field rules call it).
    void StoreQuantityChanged(platform::data::DataSet& row, int shown_slot);
    bool IsLineEmpty(platform::data::DataSet& line);
    static double FieldTotal(platform::data::DataSet& data, const std::string& field);
    static bool FieldTotalNotZero(platform::data::DataSet& data, const std::string& field);
    static std::string CaseUnitsGetText(platform::data::DataSet& row);

    // ---- vendor fill ----
    static bool IsItemOrderable(platform::data::DataSet& item);
    // Adds every orderable item of the order's vendor not yet on the order; the lines added.
    int VendorFillMultiStore();
    VendorFillOptions LoadVendorFillOptions();
    bool SaveVendorFillOptions(const VendorFillOptions& options);

    // ---- the vendor export's item line ----
    // The line of a code and quantity in an export of kind 0, 1 or 2 (nullopt when the code
    // does not fit six characters).
    static std::optional<std::string> ItemOrderLineText(const std::string& code, char marker, double qty,
                                                        int kind);
    // One confirmed item (the list stands on it): written to `write`, skipped or refused.
    // `import` is the export's import table (null when not open).
    ExportLineResult WriteSelectedItemOrderLine(platform::data::DataSet& list, int kind, char marker,
                                                platform::data::Table* import,
                                                const std::function<void(const std::string&)>& write);
    // The import table's filter: its code field equals the remembered code.
    bool TablePLU2FilterRecord(platform::data::DataSet& import) const;

private:
    // Every store's STOREAMTnn of the row (in edit) worked out again from its STOREQTYnn at the
    // line's cost; answers their sum.
    double put_store_amounts(platform::data::Table& row);
    // The store quantities changed by `change` over every working row, each row's store amounts
    // saved, the slot's amount shown and the totals recalculated; an error is shown with its prefix.
    bool StoreQuantityPass(int slot, const std::function<void()>& change, const char* error_prefix);
    platform::data::Table& working();
    platform::data::Table& lines();
    platform::data::Table& orders();
    int order_status();
    bool summarized_by_style();
    // The working rows' data-change events held while a bulk pass runs.
    struct HeldEvents;

    OrderWorkbench& wb_;
    const shared::SetupContext& setup_;
    platform::Clock& clock_;
    std::string filter_code_;
    int shown_slot_ = 0;
};

} // namespace orderdesk
