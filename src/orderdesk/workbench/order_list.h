// The opening screen's order list and the texts of the order window, without widgets: the five
// views and their filters, the pick lists and their look-ups, the display texts of the order
// and line fields, the header change marks, and the window's texts with the language rule.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/data/dataset.h"

namespace bo {
class TI_L_PORDERlangtype;
}
namespace platform::data {
class Field;
class Table;
} // namespace platform::data
namespace platform::report {
class Report;
}

namespace orderdesk {

// ---- views ----

enum class OrderView { ActiveHeadOffice, ActiveStore, ClosedHeadOffice, ClosedStore, All };
struct OrderViewInfo {
    const char* menu_name; // the View menu entry
    const char* caption;   // its caption after start
    const char* filter;    // the xBase filter on PORDERS.DBF ("" for none)
};
inline constexpr std::array<OrderView, 5> kOrderViews = {OrderView::ActiveHeadOffice, OrderView::ActiveStore,
                                                         OrderView::ClosedHeadOffice, OrderView::ClosedStore,
                                                         OrderView::All};
const OrderViewInfo& ViewInfo(OrderView view);
// "View All" checked gives all orders, unchecked the active store orders.
inline OrderView ViewOfViewAll(bool checked) {
    return checked ? OrderView::All : OrderView::ActiveStore;
}

// Applies a view to the order table: the filter (and filtering) set; "All Orders" returns to
// the order it stood on (its PONUM not empty), the last order when that fails.
void ApplyOrderView(platform::data::Table& orders, OrderView view);

// ---- pick lists ----

// The objects of the list entries.
struct IndexEntry {
    std::string caption;
    std::string key_field;
};
struct StoreEntry {
    std::string display; // number, " - " and name
    std::array<std::string, 4> address;
};
struct VendorEntry {
    std::string terms;
    std::string alt_flag; // "1" or "0"
};
struct NamedNumber {
    std::string name;
    long number = 0; // the AutoGenerate stores: COMPCODE (-1 for all stores); departments: TAXCODE
};
struct UnitEntry {
    std::string description;
};
using EntryObject = std::variant<std::monostate, IndexEntry, StoreEntry, VendorEntry, NamedNumber, UnitEntry>;
struct PickEntry {
    std::string text;
    EntryObject object{};
};
// A list owns its entries and their objects.
using PickList = std::vector<PickEntry>;

// "%s - %s" of a code and name; the code alone when the name is empty.
std::string CodeAndName(std::string_view code, std::string_view name);
// The code part of an entry: the text before " - " (trimmed), the whole text otherwise.
std::string CodePart(std::string_view entry_text);
// The entry of a code, searched from the last entry; -1 for an empty or unknown code.
int FindCodeEntry(const PickList& list, std::string_view code);
// The code part of the entry at `index` ("" out of range).
std::string CodeAt(const PickList& list, int index);
// What the owner drawing shows: ComboBox2DrawItem and ListBox2DrawItem.
std::string ComboDrawText(const PickEntry& entry);
std::string ListBox2DrawText(const PickEntry& entry);

// The index list of the order table: PONUM, VENDOR, INVOICE# (when the table has that index),
// DDATE, DATE and STATUS (its caption the language text at 379, empty without one).
PickList OrderIndexList(const std::vector<std::string>& index_names, const std::string& status_caption);

// Loaders, over an open table positioned by its index; each list starts with an empty entry.
PickList LoadUserList(platform::data::Table& users);
PickList LoadVendorList(platform::data::Table& vendors);
PickList LoadStoreList(platform::data::Table& stores);
PickList LoadAutoGenStoreList(platform::data::Table& stores);
PickList LoadDepartmentList(platform::data::Table& departments);
PickList LoadUnitList(platform::data::Table& units);
// Store mode: this store's entry (added when missing) carries the shipping lines.
void AddThisStore(PickList& stores, int store_number, const std::array<std::string, 4>& shipping);

// ---- display texts ----

// "%.2f" with "." whatever the locale.
std::string MoneyText(double value);

// What the order fields' texts are made of.
struct OrderRow {
    std::string ponum;
    long source = 0;
    long type = 0;
    long status = 0;
    bool posted = false;
    std::string vendor;
    std::string employee;
    std::string store;
};
struct OrderTexts {
    std::string store = "Store", head_office = "Head Office", warehouse = "Warehouse";
    std::string printed = "PRINTED", closed = "CLOSED", open = "OPEN", received = "RECEIVED";
    std::string type_two;   // the language text at 3080
    std::string type_other; // the language text at 3050
};
std::string SourceText(const OrderRow& row, bool store_mode, const OrderTexts& texts);
std::string TypeText(const OrderRow& row, bool head_office, const OrderTexts& texts);
std::string StatusText(const OrderRow& row, const OrderTexts& texts);
std::string VendorText(const OrderRow& row, const PickList& vendors, const OrderTexts& texts);
std::string EmployeeText(const OrderRow& row, const PickList& users);
std::string StoreText(const OrderRow& row, const PickList& stores);

// A working line's costs and how the order shows them.
struct LineRow {
    bool alt_vendor = false;   // the order's vendor is an alternate-currency vendor
    bool o_cost_shown = false; // the O_COST column is shown
    bool in_cases = false;     // O_CASES
    double UNIT_COST = 0, O_COST = 0, ALT_COST = 0, O_UNITS = 0, ORD_ACOST = 0, value = 0;
};
std::string LineTotalCostText(const LineRow& line); // DISPCOST, ORD_COST (value: the field)
std::string LineUnitCostText(const LineRow& line);
std::string LineCaseCostText(const LineRow& line);
// PRICE and ALT_COST: empty strictly between -0.01 and 0.01.
std::string LineFillerText(double value);

// Binds the line display handlers to the working table's fields: DISPCOST, ORD_COST,
// UNIT_COST, O_COST, PRICE, ALT_COST. alt_vendor and o_cost_shown are asked at each text.
void BindLineDisplayTexts(platform::data::Table& working, std::function<bool()> alt_vendor,
                          std::function<bool()> o_cost_shown);

// TableVendorNAMEGetText and TableUserNAMEGetText: NAME shows "%s - %s" of the vendor's CODE,
// or of the user table's field before NAME (the user number), and the name.
void BindVendorNameText(platform::data::Table& vendors);
void BindUserNameText(platform::data::Table& users);

// ---- header change marks ----

struct HeaderChangeMarks {
    bool header_changed = false;
    bool status_changed = false;
    void Reset() { header_changed = status_changed = false; }
};
// A field of the order changed in `state` (null field: the record moved).
void NoteOrderChange(HeaderChangeMarks& marks, platform::data::DataSetState state, std::string_view field);

// ---- window texts ----

// The English defaults of the window's messages and captions, in the window's order.
const std::vector<std::string>& WindowTextDefaults();

// Whether a language record replaces texts: valid (longer than 1674 bytes) with a text at 31.
bool LanguageApplies(const bo::TI_L_PORDERlangtype* lang);

// The window's texts by their default; the language texts where the record applies.
class WindowTexts {
public:
    WindowTexts();
    void ApplyLanguage(const bo::TI_L_PORDERlangtype* lang);
    // The text of a default (the default itself when it is not in the list).
    std::string Text(std::string_view english) const;
    // The language text of an English caption ("" when none or the record does not apply);
    // "File Name:" style captions take the text and ":".
    std::string LanguageText(std::string_view english) const;
    OrderTexts Order() const;

private:
    std::map<std::string, std::string, std::less<>> texts_;
    const bo::TI_L_PORDERlangtype* lang_ = nullptr;
};

// The nine texts of the serial-number entry dialog.
std::array<std::string, 9> SerialEntryTexts(const WindowTexts& texts);
// Replaces the captions of a print form's labels by their language texts where not empty.
void TranslateReportCaptions(platform::report::Report& form, const WindowTexts& texts);

} // namespace orderdesk
