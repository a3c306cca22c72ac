/*
 * Turns an order's status, flags and options into a description of the order screen, without
 * touching a window. LayOutOrderScreen adds the flags up to a state number, sorts it into a group
 * and uses the group as the index into a command table that shows, enables and captions controls;
 * the EOD button, the grid columns and the header's read-only marks follow from there. The
 * caller's OrderControls carries state from one layout to the next: cells marked Keep, and the
 * import rule of open orders, depend on what the previous layout left. ArrangeOrderButtons places
 * the buttons still shown, so it belongs after the layout.
 */
#include "orderdesk/workbench/order_screen_layout.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "platform/text/strings.h"

namespace orderdesk {

// The weights 8, 16 and 32 leave the low three bits to the status, so the number can be told apart
// again while the status stays in 0 to 7. Status 1, exported and posted gives 1 + 8 + 32 = 41 with
// a text export enabled and 33 without one: the group is Received both times, but the EOD button
// follows a different branch.
int OrderStateNumber(const OrderStateInputs& in) {
    int number = static_cast<int>(in.status);
    if (in.exported && in.text_export) number += 8;
    if (in.confirmed && in.text_export) number += 16;
    if (in.posted) number += 32;
    return number;
}

// Posting counts for status 1 alone: a posted order of status 0 still answers 1, one of status 2
// still 3. For statuses 0 to 2 this gives Open 1, Printed 2, Closed 3 and Received 4, the values
// ApplyColumnRules tests.
int OrderDisplayState(long status, bool posted) {
    if (status == 2) return 3;
    if (status == 1) return posted ? 4 : 2;
    return 1;
}

namespace {
bool in_set(int n, std::initializer_list<int> set) {
    return std::find(set.begin(), set.end(), n) != set.end();
}
} // namespace

// The lists are one status each with the flag sums added: Open is status 0, Printed is status 1
// without the 32 of a posted order, Received is status 1 with it, Closed is status 2 posted or
// not. A number in no list, such as 3, falls to Other, for which LayOutOrderScreen applies neither
// the command table nor new columns.
OrderStateGroup StateGroupOf(int n) {
    if (in_set(n, {0, 8, 16, 24, 32, 40, 48, 56})) return OrderStateGroup::Open;
    if (in_set(n, {1, 9, 17, 25})) return OrderStateGroup::Printed;
    if (in_set(n, {33, 41, 49, 57})) return OrderStateGroup::Received;
    if (in_set(n, {2, 10, 18, 26, 34, 42, 50, 58})) return OrderStateGroup::Closed;
    return OrderStateGroup::Other;
}

namespace {
// ControlInfo finds a row by its position, so the rows have to stand in the order of the
// OrderControl enumerators. A row in the wrong place would give a control the name and caption of
// another.
constexpr OrderControlInfo kControls[] = {
    {OrderControl::Add, "btnAdd", "Add"},
    {OrderControl::Del, "btnDel", "Del"},
    {OrderControl::AutoGenerate, "btnAutoGenerate", "Auto Generate"},
    {OrderControl::SortByProductCode, "btnSortByCode", "Sort by Product Code"},
    {OrderControl::SortByVendorCode, "btnSortByVendCode", "Sort by Vendor Code"},
    {OrderControl::Import, "btnImport", "Import"},
    {OrderControl::QtyAll, "btnQtyAll", "Qty All"},
    {OrderControl::PostOrderQty, "btnPostOrderQty", "Post Order Qty"},
    {OrderControl::PostOrder, "btnPostOrder", "Post Order"},
    {OrderControl::PrintPurchaseOrder, "btnPrintPO", "Print Purchase Order"},
    {OrderControl::PrintReceipt, "btnPrintReceipt", "Print Receipt"},
    {OrderControl::PrintOutstanding, "btnPrintOutstanding", "Print Outstanding"},
    {OrderControl::EnterInvoiceDetails, "btnInvoiceDetails", "Enter Invoice Details"},
    {OrderControl::CreateBackOrder, "btnBackOrder", "Create Back Order"},
    {OrderControl::CloneOrder, "btnCloneOrder", "Clone Order"},
    {OrderControl::ClosePurchaseOrder, "btnClosePO", "Close Purchase Order"},
    {OrderControl::PrintLabels, "btnPrintLabels", "Print Labels"},
    {OrderControl::EodOutFile, "btnEODOutFile", "EOD Out File"},
    {OrderControl::VendorFill, "btnVendorFill", "Vendor Fill"},
    {OrderControl::Compress, "btnCompress", "Compress"},
    {OrderControl::Close, "btnClose", "Close"},
    {OrderControl::EnterNewProductCodes, "GroupBoxNewCodes", "Enter New Product Codes"},
    {OrderControl::CreateAllPurchaseOrders, "btnCreateAllPOs", "Create All Purchase Orders"},
    {OrderControl::MenuClosePO, "ClosePO1", "Close P/O"},
    {OrderControl::MenuPostPO, "PostPO1", "Post P/O"},
    {OrderControl::MenuPrintPurchaseOrder, "PrintPurchaseOrder1", "Print Purchase Order"},
    {OrderControl::MenuReceiveAll, "ReceiveAll1", "Receive All"},
    {OrderControl::MenuAdd, "Add1", "Add"},
    {OrderControl::MenuDeleteItem, "DeleteItem1", "Delete Item"},
    {OrderControl::MenuImportTextFile, "ImportTextFile2", "Import Text File"},
    {OrderControl::MenuUnPost, "UnPost1", "UnPost"},
    {OrderControl::MenuPrintReceipt, "PrintReceipt1", "Print Receipt"},
    {OrderControl::MenuPurchaseOrderReport, "PurchaseOrderReport1", "Purchase Order Report"},
};
// Stops the build when an enumerator is added without its row, or a row without its enumerator. It
// compares the counts only, so the order of the rows has to be kept by hand.
static_assert(std::size(kControls) == kOrderControlCount);

// A cell of the command table: what one state group does to a control.
enum class Set : char { Keep, On, Off };
// Keep is the default of both settings, so an empty cell changes nothing and the control goes on
// with what the previous layout left.
struct Cell {
    Set shown = Set::Keep;
    Set enabled = Set::Keep;
    const char* caption = nullptr; // null: unchanged
};
// The cells are indexed by the numeric value of OrderStateGroup, so reordering that enum means
// reordering the cells of each row. Other has the value 4 and no cell; LayOutOrderScreen returns
// before it would index with it.
struct CommandRow {
    OrderControl control;
    Cell cells[4]; // open, printed, received, closed
};

// The first member is visibility, the second enabling. kShow and kHide leave enabling as it was,
// kEnable and kDisable leave visibility; kOnShown and kOffHidden set both.
constexpr Cell kShow{Set::On};
constexpr Cell kHide{Set::Off};
constexpr Cell kKeep{};
constexpr Cell kEnable{Set::Keep, Set::On};
constexpr Cell kDisable{Set::Keep, Set::Off};
constexpr Cell kOnShown{Set::On, Set::On};
constexpr Cell kOffHidden{Set::Off, Set::Off};

// The commands per state group; the import entries of open orders and the "EOD Out File"
// button follow their own rules.
constexpr CommandRow kCommandTable[] = {
    {OrderControl::MenuClosePO, {kEnable, kEnable, kEnable, kDisable}},
    {OrderControl::MenuPostPO,
     {{Set::Keep, Set::Off, "Post"},
      {Set::Keep, Set::On, "Post Received Qty"},
      {Set::Keep, Set::On, "Post Received Qty"},
      kDisable}},
    {OrderControl::MenuPrintPurchaseOrder, {kEnable, kEnable, kEnable, kKeep}},
    {OrderControl::MenuReceiveAll, {kOffHidden, kOnShown, kOnShown, kOffHidden}},
    {OrderControl::QtyAll, {kOffHidden, kOnShown, kOnShown, kOffHidden}},
    {OrderControl::EnterNewProductCodes, {kShow, kShow, kShow, kHide}},
    {OrderControl::Add, {kShow, kShow, kShow, kHide}},
    {OrderControl::Del, {kShow, kHide, kShow, kHide}},
    {OrderControl::SortByProductCode, {kShow, kKeep, kKeep, kKeep}},
    {OrderControl::MenuAdd, {kEnable, kDisable, kDisable, kDisable}},
    {OrderControl::MenuDeleteItem, {kEnable, kDisable, kDisable, kDisable}},
    {OrderControl::MenuImportTextFile, {kKeep, kShow, kShow, kHide}},
    {OrderControl::Import, {kKeep, kShow, kShow, kHide}},
    {OrderControl::EodOutFile, {kKeep, kKeep, kKeep, kHide}},
    {OrderControl::PrintPurchaseOrder, {kShow, kHide, kHide, kHide}},
    {OrderControl::MenuUnPost,
     {kHide, {Set::On, Set::Keep, "Reopen"}, kHide, {Set::On, Set::Keep, "Reopen"}}},
    {OrderControl::ClosePurchaseOrder, {kHide, kShow, kShow, kHide}},
    {OrderControl::EnterInvoiceDetails, {kHide, kShow, kShow, kHide}},
    {OrderControl::PrintReceipt, {kHide, kHide, kShow, kShow}},
    {OrderControl::PrintOutstanding, {kHide, kHide, kShow, kShow}},
    {OrderControl::CreateBackOrder, {kHide, kHide, kShow, kShow}},
    {OrderControl::CloneOrder, {kShow, kShow, kShow, kShow}},
    {OrderControl::PrintLabels, {kShow, kShow, kShow, kShow}},
    {OrderControl::Close, {kShow, kShow, kShow, kShow}},
    {OrderControl::AutoGenerate, {kShow, kHide, kHide, kHide}},
    {OrderControl::PostOrderQty, {kKeep, kHide, kHide, kHide}},
};

// Overwrites only what the cell decides, so a caption stays until a cell with another caption
// replaces it. The closed cell of MenuPostPO has none: after a printed order the entry is disabled
// but still reads "Post Received Qty".
void apply(const Cell& cell, ControlState& state) {
    if (cell.shown != Set::Keep) state.shown = cell.shown == Set::On;
    if (cell.enabled != Set::Keep) state.enabled = cell.enabled == Set::On;
    if (cell.caption) state.caption = cell.caption;
}

// The eight menu entries the multi-store layout hides (the others show them again) and the
// buttons it hides.
constexpr OrderControl kMultiStoreMenus[] = {OrderControl::MenuReceiveAll,
                                             OrderControl::MenuPostPO,
                                             OrderControl::MenuClosePO,
                                             OrderControl::MenuPrintReceipt,
                                             OrderControl::MenuPrintPurchaseOrder,
                                             OrderControl::MenuPurchaseOrderReport,
                                             OrderControl::MenuUnPost,
                                             OrderControl::MenuImportTextFile};
constexpr OrderControl kMultiStoreButtons[] = {OrderControl::ClosePurchaseOrder,
                                               OrderControl::PrintPurchaseOrder,
                                               OrderControl::QtyAll,
                                               OrderControl::Import,
                                               OrderControl::EnterInvoiceDetails,
                                               OrderControl::CreateBackOrder,
                                               OrderControl::CloneOrder,
                                               OrderControl::PostOrderQty,
                                               OrderControl::AutoGenerate,
                                               OrderControl::PrintOutstanding,
                                               OrderControl::EodOutFile,
                                               OrderControl::PostOrder};

// Printed and received orders mark these read-only one by one. Open and closed orders name no
// single field and set the mark of the whole header instead.
constexpr const char* kEditableWhenOpen[] = {"EMPLOYEE_", "VENDOR",   "DATE",
                                             "DISCOUNT",  "DISCTYPE", "DISCGROSS"};
// Still editable while the order is printed or received; a closed order locks them through
// all_header_read_only.
constexpr const char* kEditableUntilClosed[] = {"DDATE",   "STORENAME",  "SHIPINFO", "INVOICE_", "TTL_COST",
                                                "FREIGHT", "TTL_BTLDEP", "TAX01",    "TAX02",    "ORDER_TTL"};

// The sequence here is the sequence in the grid, after COSTCHANGE. CONFIRMED, ORDERED, RECEIVED,
// UNP_RCPT and CASES are absent because lay_out_columns appends them according to the order's
// state.
constexpr const char* kStandardColumns[] = {
    "KEEP_PACK", "CODE",     "DESC",       "OH_QTY",   "QTY_SOLD",  "LS_DATE",    "VEND_CODE", "VENDCODE2",
    "VENDCODE3", "STYLE_",   "UNIT_COST",  "O_UNITS",  "DISC_PERC", "ACTUALCOST", "O_CASES",   "CASE_DESC",
    "O_COST",    "FREIGHT",  "BOTTLE_DEP", "TAX_CODE", "COMMENTS",  "PRICE",      "GMP",       "ORD_BDEP",
    "ORD_COST",  "DISCOUNT", "NET_COST",   "PLU_NUM",  "ALT_COST"};
constexpr const char* kCasavelColumns[] = {
    "KEEP_PACK", "CODE",   "DESC",    "OH_QTY",    "QTY_SOLD", "LS_DATE",  "VEND_CODE", "VENDCODE2",
    "VENDCODE3", "STYLE_", "O_UNITS", "CASE_DESC", "TAX_CODE", "COMMENTS", "ORD_BDEP",  "PLU_NUM"};

// COSTCHANGE goes in first without being asked about, then the names that pass `visible`, in list
// order. An empty std::function lets every name through; it is tested first because calling an
// empty one throws.
std::vector<std::string> line_columns(std::span<const char* const> names,
                                      const std::function<bool(const std::string&)>& visible) {
    std::vector<std::string> columns{"COSTCHANGE"};
    for (const char* name : names)
        if (!visible || visible(name)) columns.emplace_back(name);
    return columns;
}

// Field names come in both cases ("UNIT_COST" in the lists, "unit_cost" in the rules), so name
// comparisons and title lookups go through this.
std::string lower(const std::string& text) {
    return platform::lower_cp1252(text);
}

} // namespace

// The argument must be one of the enumerators, as its value is used directly as the array index.
const OrderControlInfo& ControlInfo(OrderControl control) {
    return kControls[static_cast<std::size_t>(control)];
}

// Works because the buttons come first in OrderControl, ending with Close. A new button has to
// stand before Close, or neither this nor ArrangeOrderButtons will count it as one.
bool IsOrderButton(OrderControl control) {
    return static_cast<int>(control) < kOrderButtonCount;
}

// Each control starts shown and enabled, from the defaults of ControlState, with its caption from
// the table. For a first layout of an open order this means that the import entries find the Post
// command available and come out shown.
OrderControls::OrderControls() : states(kOrderControlCount) {
    for (const OrderControlInfo& info : kControls)
        states[static_cast<std::size_t>(info.control)].caption = info.caption;
}

// Compares a lower-case copy of the name while the column keeps its own spelling. The rules drop a
// column, set its width or open it for editing; none makes a column read-only, so one that arrives
// editable, as UNP_RCPT does, stays editable.
std::optional<GridColumnSpec> ApplyColumnRules(GridColumnSpec column, int display_state) {
    const std::string name = lower(column.field);
    if (name.empty()) return std::nullopt;
    // An open order loses the two receiving columns here although lay_out_columns asks for them,
    // while ORDERED and UNIT_COST become editable.
    if (display_state == 1) {
        if (name == "unp_rcpt" || name == "received") return std::nullopt;
        if (name == "ordered" || name == "unit_cost") column.read_only = false;
        if (name == "desc") column.pixel_width = 250;
        // Matches a part of the name, so VEND_CODE, VENDCODE2 and VENDCODE3 get 100 pixels, and so
        // would a later field with "vend" in its name.
        if (name.find("vend") != std::string::npos) column.pixel_width = 100;
        if (name == "costchange") column.pixel_width = 20;
    } else if (display_state >= 2 && display_state <= 4) {
        // Removes these three even when the user's visible fields include them, so they appear for
        // open orders only.
        if (name == "qty_sold" || name == "oh_qty" || name == "ls_date") return std::nullopt;
    }
    // Stands apart from the chain above because it spans states 1 and 2. In states 3 and 4 both
    // fields keep the read-only mark they arrive with.
    if ((display_state == 1 || display_state == 2) && (name == "disc_perc" || name == "price"))
        column.read_only = false;
    return column;
}

std::vector<std::string> StandardLineColumns(const std::function<bool(const std::string&)>& visible) {
    return line_columns(kStandardColumns, visible);
}
std::vector<std::string> CasavelLineColumns(const std::function<bool(const std::string&)>& visible) {
    return line_columns(kCasavelColumns, visible);
}

std::span<const char* const> HeaderFieldsEditableWhenOpen() {
    return kEditableWhenOpen;
}
std::span<const char* const> HeaderFieldsEditableUntilClosed() {
    return kEditableUntilClosed;
}

bool IsMultiStoreOrder(bool head_office, long type) {
    return head_office && type == 2;
}

// Goes by the flags in the state number: with the 16 of a confirmed order the button is hidden,
// with the 8 of an exported one it asks for the confirmation, with neither it offers to send. An
// unposted printed order with a text export gives 1 for "Send Request", 9 for "Confirmation" and
// 17 for no button.
void LayOutEodButton(const OrderScreenInputs& in, int n, OrderStateGroup group, ControlState& button) {
    const bool posted = in.order.posted;
    if (group == OrderStateGroup::Open) {
        if (in_set(n, {16, 24, 48, 56})) {
            button.shown = false;
            return;
        }
        // Posting hides the button for the export formats, but not when nbl_or_pharmaclick is set:
        // n = 40, exported and posted, then still shows "Confirmation". A hidden button keeps its
        // old caption.
        button.shown = (in.any_export && !posted) || in.nbl_or_pharmaclick;
        if (button.shown) button.caption = in_set(n, {8, 40}) ? "Confirmation" : "Send Request";
        return;
    }
    // Closed and Other leave the button as it is; for closed orders the command table has hidden
    // it.
    if (group != OrderStateGroup::Printed && group != OrderStateGroup::Received) return;
    // 33 here and 41 below contain the 32 of a posted order, so the test on `posted` hides the
    // button for them, though the caption is set all the same.
    if (in_set(n, {1, 33})) {
        button.shown = in.order.text_export && !posted;
        button.caption = "Send Request";
    } else if (in_set(n, {9, 41})) {
        button.shown = !posted;
        button.caption = "Confirmation";
    } else {
        button.shown = false;
    }
}

namespace {

// With `rules` the column may be changed or dropped for the display state, so layout.display_state
// must be set before the first call. Without them only a column with no field name is skipped.
void add_column(OrderScreenLayout& layout, GridColumnSpec column, bool rules) {
    if (rules) {
        auto ruled = ApplyColumnRules(std::move(column), layout.display_state);
        if (ruled) layout.columns.push_back(std::move(*ruled));
    } else if (!column.field.empty()) {
        layout.columns.push_back(std::move(column));
    }
}

// The command table is not applied to a multi-store order, so a control in neither list, such as
// Add or Close, keeps its state from before. Of the columns, storeqty00 is the only one open for
// editing.
void lay_out_multi_store(const OrderScreenInputs& in, OrderScreenLayout& layout, OrderControls& controls) {
    layout.multi_store = true;
    layout.grid_top_height = 120;
    layout.columns_set = true;
    // A store column without its language text keeps an English title (not the field's name).
    const auto text_or = [](const std::string& text, const char* english) {
        // A text of 255 bytes is still used; an empty one or one of 256 gives way to the English
        // title.
        return !text.empty() && text.size() <= 255 ? text : std::string(english);
    };
    const GridColumnSpec columns[] = {{"code"},
                                      {"vend_code"},
                                      {"desc"},
                                      {"o_units", "PQT"},
                                      {in.use_actual_cost ? "actualcost" : "unit_cost"},
                                      {"ord_cost"},
                                      {"StoreOh00", "OH", 12},
                                      {"storeqty00", text_or(in.store_qty_title, "Qty"), 12, false},
                                      {"storeamt00", text_or(in.store_amount_title, "Amount"), 12},
                                      {"StrOnOrd00", "On Ord", 12},
                                      {"StrBkOrd00", "BK", 12}};
    for (const GridColumnSpec& column : columns)
        add_column(layout, column, false);
    controls[OrderControl::CreateAllPurchaseOrders].shown = true;
    for (OrderControl hidden : kMultiStoreMenus)
        controls[hidden].shown = false;
    for (OrderControl hidden : kMultiStoreButtons)
        controls[hidden].shown = false;
}

void lay_out_columns(const OrderScreenInputs& in, OrderScreenLayout& layout) {
    const int n = layout.state_number;
    layout.columns_set = true;
    // The Casavel list counts for printed and received orders only; open and closed orders of that
    // edition get the standard columns.
    const bool casavel_lines =
        in.casavel && (layout.group == OrderStateGroup::Printed || layout.group == OrderStateGroup::Received);
    for (const std::string& field :
         casavel_lines ? CasavelLineColumns(in.visible) : StandardLineColumns(in.visible)) {
        GridColumnSpec column{field};
        if (field == "PLU_NUM" && layout.group == OrderStateGroup::Open) column.read_only = false;
        add_column(layout, std::move(column), true);
    }
    layout.titles.push_back({"UNIT_COST", in.cost_is_retail ? "Price" : "Cost"});
    layout.titles.push_back({"ORDERED", "Order Qty"});
    layout.titles.push_back({"RECEIVED", "Recd Qty"});
    // Both sets add CONFIRMED and give ORDERED a second title, which replaces "Order Qty" because
    // it stands later in the list: n = 17 shows "Orig Order" beside "Confirmed". The second set,
    // posted and confirmed but not closed, also asks for the field to be hidden.
    const bool confirmed_set = in_set(n, {16, 24, 17, 25, 10, 18, 42, 50, 58});
    const bool confirmed_hidden = in_set(n, {48, 56, 49, 57});
    if (confirmed_set || confirmed_hidden) {
        layout.titles.push_back({"CONFIRMED", "Orig Order"});
        layout.titles.push_back({"ORDERED", "Confirmed"});
        layout.confirmed_field_hidden = confirmed_hidden;
        add_column(layout, {"CONFIRMED"}, true);
    }
    add_column(layout, {"ORDERED"}, true);
    add_column(layout, {"RECEIVED"}, true);
    // The column rules drop this again for an open order, so the input column appears for printed
    // and received orders.
    if (layout.group != OrderStateGroup::Closed)
        add_column(layout, {"UNP_RCPT", "Input Qty", 0, false}, true);
    add_column(layout, {"CASES", "Cases"}, true);
    // The column titles follow the field titles set here (the last title of a field wins).
    std::map<std::string, std::string> titles;
    for (const FieldTitleSpec& title : layout.titles)
        titles[lower(title.field)] = title.title;
    // Fills empty titles only, so "Input Qty" and "Cases" stay as given. It has to follow the last
    // add_column call, or a column added later would miss its title.
    for (GridColumnSpec& column : layout.columns)
        if (auto it = titles.find(lower(column.field)); it != titles.end() && column.title.empty())
            column.title = it->second;
}

} // namespace

// The steps build on each other: old control states are read, the menu entries shown again, the
// table applied, and then the rules that need the table's result. A multi-store order leaves early
// with its own grid; one of group Other leaves with columns_set false, so the grid keeps its
// columns.
OrderScreenLayout LayOutOrderScreen(const OrderScreenInputs& in, OrderControls& controls) {
    OrderScreenLayout layout;
    layout.state_number = OrderStateNumber(in.order);
    layout.display_state = OrderDisplayState(in.order.status, in.order.posted);
    layout.group = StateGroupOf(layout.state_number);
    if (IsMultiStoreOrder(in.head_office, in.type)) {
        lay_out_multi_store(in, layout, controls);
        return layout;
    }
    layout.grid_top_height = 19;
    controls[OrderControl::CreateAllPurchaseOrders].shown = false;
    // The import entries of an open order read the commands as they stood before.
    const bool import_open =
        (controls[OrderControl::MenuPostPO].enabled && controls[OrderControl::MenuPostPO].shown) ||
        controls[OrderControl::PrintPurchaseOrder].shown;
    // Undoes an earlier multi-store layout. It comes before the table, which may hide some of
    // these again; MenuPrintReceipt and MenuPurchaseOrderReport have no row there and return
    // through this loop alone.
    for (OrderControl menu : kMultiStoreMenus)
        controls[menu].shown = true;
    if (layout.group == OrderStateGroup::Other) return layout;
    const auto slot = static_cast<std::size_t>(layout.group);
    for (const CommandRow& row : kCommandTable)
        apply(row.cells[slot], controls[row.control]);
    if (layout.group == OrderStateGroup::Open) {
        controls[OrderControl::MenuImportTextFile].shown = import_open;
        controls[OrderControl::Import].shown = import_open;
    }
    // PostOrder has no row in the table. It takes over the menu entry's caption, which the table
    // has just set to "Post Received Qty" for both groups, so this has to follow the table.
    ControlState& post = controls[OrderControl::PostOrder];
    post.shown = layout.group == OrderStateGroup::Printed || layout.group == OrderStateGroup::Received;
    if (post.shown) post.caption = controls[OrderControl::MenuPostPO].caption;
    if (layout.group != OrderStateGroup::Closed)
        LayOutEodButton(in, layout.state_number, layout.group, controls[OrderControl::EodOutFile]);
    lay_out_columns(in, layout);
    switch (layout.group) {
    case OrderStateGroup::Open:
        layout.all_header_read_only = false;
        break;
    case OrderStateGroup::Closed:
        layout.all_header_read_only = true;
        break;
    default:
        for (const char* field : kEditableWhenOpen)
            layout.header_read_only[field] = true;
        for (const char* field : kEditableUntilClosed)
            layout.header_read_only[field] = false;
        break;
    }
    return layout;
}

// A hidden button takes neither room nor a tab number, so the column closes up. With the panel's
// bottom at 100 and heights of 25, the first shown button stands at 105 with tab 1 and the next at
// 105 + 25 + 2 = 132 with tab 2. `height` is asked for shown buttons only.
std::vector<ButtonPlace> ArrangeOrderButtons(const OrderControls& controls, int top_panel_bottom,
                                             const std::function<int(OrderControl)>& height) {
    std::vector<ButtonPlace> places;
    int top = top_panel_bottom + 5;
    int tab = 1;
    for (int i = 0; i < kOrderButtonCount; ++i) {
        const auto button = static_cast<OrderControl>(i);
        if (!controls[button].shown) continue;
        places.push_back({button, top, tab++});
        top += height(button) + 2;
    }
    return places;
}

} // namespace orderdesk
