// Entering items on the open order without widgets: how a typed, scanned or imported code
// becomes an item code, the item checks of "Add" (vendor, status, reorder multiple, reserved
// quantity), the new order line and style row, and the default per-line action of an item
// list walk. The window (order_window.h) asks its questions through the callbacks.
#pragma once

#include <functional>
#include <string>

namespace platform::data {
class DataSet;
}

namespace orderdesk {

class OrderWorkbench;

// The long operation an item-list walk runs under (the window's marks).
enum class ItemListCommand { None, Generate, BackOrder, Clone, ImportText };

// The values of a new item line that "Add" decides.
struct NewItemLine {
    std::string code;
    double ordered = 0;
    double qty_sold = 0;
};

class ItemEntry {
public:
    explicit ItemEntry(OrderWorkbench& workbench) : wb_(workbench) {}

    // Lets waiting events run during the long walks (empty: nothing).
    std::function<void()> pump;
    // The question "Process Invalid Code: <code>" of the per-line action; true keeps the code.
    std::function<bool(const std::string& text)> confirm_invalid_code;
    // The vendor shown in the order's vendor box (empty when the box is hidden).
    std::function<std::string()> shown_vendor;
    // A new order for another vendor in the per-line action (the order table is saved and a
    // header appended and saved; true when it stands on the new order).
    std::function<bool(const std::string& vendor)> start_vendor_order;

    // The item's CODE of an entered code, or "" when it names none (always "" for a style
    // code when the order look-up lists styles). A found item is the current item.
    std::string ResolveItemCode(const std::string& code);
    // The code names a style of STYLE.DBF.
    bool IsStyleCode(const std::string& code);
    // The item's code at the vendor (the item row is the item table's current record).
    static std::string VendorCodeOfItem(const std::string& vendor, const platform::data::DataSet& item);

    // The reorder-multiple rule.
    bool MustOrderReorderMultiple(const std::string& code);
    double ItemReorderQty(const std::string& code);
    static bool IsReorderMultiple(double quantity, double reorder_quantity);

    // The reserved-quantity rule: the setting, an item with a reserve above 0, and the
    // reserve lowered by a quantity (the item record edited under its lock and saved).
    bool UseReserveQty() const;
    bool ItemHasReserveQty(const std::string& code);
    void TakeFromReserveQty(const std::string& code, double quantity);

    // kind 0 item, 1 style.
    bool IsVendorItem(int kind, const std::string& code);
    bool IsItemActive(int kind, const std::string& code);
    // STATUS 2 or POSTED_.
    static bool IsOrderFinished(const platform::data::DataSet& orders);

    // The order has a saved line of the code; found, it is the saved lines' current row.
    bool OrderHasLine(const std::string& code);
    // The working row of the style on the order (the search cursor stands on it).
    bool FindStyleRow(const std::string& style);
    // Appends and saves the order line of an item; its NEXT_REC_.
    double AppendItemLine(const NewItemLine& line);
    // Appends and saves a style row of the working table (LINETYPE_ 2); its NEXT_REC_.
    double AppendStyleRow(const std::string& style);
    // The line number the next new line or style row takes.
    double NextLineNumber();

    // The default per-line action over the selection data set (one item-list line: CODE,
    // QTY, UNITS, DESC, VENDOR, PRICE, IMPORTPO; columns it lacks or leaves null are not
    // used); the command is the running walk's mark. The hand-held import table, when open,
    // loses the row of an imported code.
    void SelItemListDataSetFilterRecord(platform::data::DataSet& list, ItemListCommand command,
                                        platform::data::DataSet* import_table = nullptr);

private:
    bool found(const std::string& code);
    bool alternate(const std::string& code);
    std::string current_code();
    OrderWorkbench& wb_;
    double highest_ = 0;
    std::string highest_ponum_;
};

} // namespace orderdesk
