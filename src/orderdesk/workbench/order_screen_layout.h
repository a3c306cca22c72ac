// The order screen's layout as data: the order state number and its four state groups, the
// commands (buttons and menu entries) each group shows, enables and captions, the "EOD Out
// File" rules, the line and quantity columns with their column rules, the header fields'
// read-only marks, the multi-store layout and the button column's arrangement. The window
// only applies what these answer.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orderdesk {

// What the state number is made of.
struct OrderStateInputs {
    long status = 0;
    bool exported = false;  // EXPORTED_
    bool confirmed = false; // CONFIRMD_
    bool posted = false;    // POSTED_
    // Electronic Order Desk, Liquor Connect or BDL export is enabled.
    bool text_export = false;
};
// STATUS + 8 exported + 16 confirmed (both only with a text export enabled) + 32 posted.
int OrderStateNumber(const OrderStateInputs& in);
// 3 for STATUS 2; 4 for STATUS 1 posted, 2 not posted; 1 otherwise.
int OrderDisplayState(long status, bool posted);

enum class OrderStateGroup { Open, Printed, Received, Closed, Other };
OrderStateGroup StateGroupOf(int state_number);

// The button column, in its arrangement order, then the other controls the layout sets.
enum class OrderControl {
    // buttons
    Add,
    Del,
    AutoGenerate,
    SortByProductCode,
    SortByVendorCode,
    Import,
    QtyAll,
    PostOrderQty,
    PostOrder,
    PrintPurchaseOrder,
    PrintReceipt,
    PrintOutstanding,
    EnterInvoiceDetails,
    CreateBackOrder,
    CloneOrder,
    ClosePurchaseOrder,
    PrintLabels,
    EodOutFile,
    VendorFill,
    Compress,
    Close,
    // the entry boxes' panel and the multi-store command
    EnterNewProductCodes,
    CreateAllPurchaseOrders,
    // menu entries
    MenuClosePO,
    MenuPostPO,
    MenuPrintPurchaseOrder,
    MenuReceiveAll,
    MenuAdd,
    MenuDeleteItem,
    MenuImportTextFile,
    MenuUnPost,
    MenuPrintReceipt,
    MenuPurchaseOrderReport,
};
inline constexpr int kOrderControlCount = static_cast<int>(OrderControl::MenuPurchaseOrderReport) + 1;
inline constexpr int kOrderButtonCount = static_cast<int>(OrderControl::Close) + 1;

// The control's default caption and design name.
struct OrderControlInfo {
    OrderControl control;
    const char* name;
    const char* caption;
};
const OrderControlInfo& ControlInfo(OrderControl control);
bool IsOrderButton(OrderControl control);

// A control's state as the window shows it.
struct ControlState {
    bool shown = true;
    bool enabled = true;
    std::string caption;
};
// Every control's state, indexed by OrderControl.
struct OrderControls {
    OrderControls();
    ControlState& operator[](OrderControl c) { return states[static_cast<std::size_t>(c)]; }
    const ControlState& operator[](OrderControl c) const { return states[static_cast<std::size_t>(c)]; }
    std::vector<ControlState> states;
};

// One grid column as the layout asks for it.
struct GridColumnSpec {
    std::string field;
    std::string title{}; // empty: the field's display label
    int width = 0;       // characters; 0: the field's own
    bool read_only = true;
    int pixel_width = 0; // pixels, in place of width when positive
};

// A field's title set by the layout (the field's display label).
struct FieldTitleSpec {
    std::string field;
    std::string title;
};

// The column rules of the order-state rules, by field name without regard to case: nullopt
// when the column is not added in that display state, else the column with its width and
// editability. A column without a field name is never added.
std::optional<GridColumnSpec> ApplyColumnRules(GridColumnSpec column, int display_state);

// The standard and the Casavel line columns, those whose field is visible (COSTCHANGE always).
std::vector<std::string> StandardLineColumns(const std::function<bool(const std::string&)>& visible);
std::vector<std::string> CasavelLineColumns(const std::function<bool(const std::string&)>& visible);

// The header fields (PORDERS.DBF) the state groups make read-only.
std::span<const char* const> HeaderFieldsEditableWhenOpen();
std::span<const char* const> HeaderFieldsEditableUntilClosed();

// What the layout is given.
struct OrderScreenInputs {
    OrderStateInputs order;
    bool head_office = false;
    long type = 0;               // TYPE
    bool cost_is_retail = false; // COST__RETL
    bool use_actual_cost = true; // USE_ACTUAL_COST
    bool casavel = false;        // the Casavel edition
    bool any_export = false;     // any vendor export format enabled
    bool nbl_or_pharmaclick = false;
    std::function<bool(const std::string&)> visible; // PORDERS.INI's VisibleFields
    std::string store_qty_title;                     // language texts of the store columns
    std::string store_amount_title;
};

// What the window applies.
struct OrderScreenLayout {
    bool multi_store = false;
    int state_number = 0;
    int display_state = 1;
    OrderStateGroup group = OrderStateGroup::Other;
    int grid_top_height = 19; // Panel6
    bool columns_set = false; // false: the grid keeps its columns
    std::vector<GridColumnSpec> columns;
    std::vector<FieldTitleSpec> titles;
    bool confirmed_field_hidden = false;
    // Header fields and whether each is read-only (fields not named keep their mark);
    // `all_header_read_only`: every header control (a closed order).
    std::map<std::string, bool> header_read_only;
    std::optional<bool> all_header_read_only;
};

// A multi-store order: head-office mode and TYPE 2 (or one being created).
bool IsMultiStoreOrder(bool head_office, long type);

// Lays out the screen: `controls` are the states before (the rules that leave a control
// unchanged read them) and come back as the window shows them afterwards.
OrderScreenLayout LayOutOrderScreen(const OrderScreenInputs& in, OrderControls& controls);

// The "EOD Out File" button of the open, printed and received groups.
void LayOutEodButton(const OrderScreenInputs& in, int state_number, OrderStateGroup group,
                     ControlState& button);

// The button column: every shown button in the arrangement order, from 5 pixels below the top
// panel's bottom, 2 pixels apart, tab order from 1.
struct ButtonPlace {
    OrderControl button;
    int top;
    int tab_order;
};
std::vector<ButtonPlace> ArrangeOrderButtons(const OrderControls& controls, int top_panel_bottom,
                                             const std::function<int(OrderControl)>& height);

} // namespace orderdesk
