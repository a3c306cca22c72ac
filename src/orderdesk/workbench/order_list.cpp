/*
 * Turns raw order, vendor, store and user rows into the texts, lists and filters that an order
 * list shows. The loaders walk a table into a PickList, and the display functions later find a
 * row's code in such a list and show the matching entry, so both sides depend on the code format
 * that CodeAndName writes and CodePart reads. The cost functions work on a plain LineRow, which
 * BindLineDisplayTexts fills from the working table's current row at the moment a field asks for
 * its text. Captions are keyed by their English wording: WindowTexts starts in English,
 * ApplyLanguage overlays a language table, and Order() hands the resulting words to the status,
 * source and vendor functions. Missing fields and untranslated captions mostly fall back to a
 * blank, zero or the English text instead of an error.
 */
#include "orderdesk/workbench/order_list.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "backoffice/language/porder_lang.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/report/report.h"
#include "platform/text/strings.h"

namespace orderdesk {

namespace data = platform::data;

// ---- views ----

const OrderViewInfo& ViewInfo(OrderView view) {
    // The row's position is the numeric value of its OrderView, so this table must keep the order
    // of the enumerators. Being static, it lets ViewInfo hand out a reference that stays valid.
    static const OrderViewInfo infos[] = {
        {"MMHeadOffice1", "Active HeadOffice P/O's", "SOURCE <> 1 .AND. STATUS <= 1"},
        {"MMStoreOrders1", "Active Store P/O's", "STATUS <= 1"},
        {"MMHeadOffice2", "Closed HeadOffice P/O's", "SOURCE <> 1 .AND. STATUS > 1"},
        {"MMStoreOrders2", "Closed Store P/O's", "STATUS > 1"},
        {"MMAllOrders1", "All P/O's", ""}};
    return infos[static_cast<int>(view)];
}

// Switches the filter of an open orders table to the one of the view; a closed table is left
// alone. For OrderView::All it also places the cursor: back on the order that was current before,
// or on the last row if that fails. The filtered views do no positioning of their own.
void ApplyOrderView(data::Table& orders, OrderView view) {
    if (!orders.Active()) return;
    data::Bookmark remembered;
    // The bookmark has to be taken before the filter changes, since the current row is what the
    // user was looking at. A row with a blank PONUM is not remembered, so the cursor then goes to
    // the last order.
    if (view == OrderView::All && !orders.IsEmpty()) {
        data::Field* ponum = orders.FindField("PONUM");
        if (ponum && !platform::trim(ponum->AsString()).empty()) remembered = orders.GetBookmark();
    }
    const OrderViewInfo& info = ViewInfo(view);
    if (view == OrderView::All) {
        orders.SetFiltered(false);
        orders.SetFilter("");
    } else {
        // The expression is set before filtering is switched on, so the table does not filter by
        // the previous view's expression in between. The branch above runs the other way round for
        // the same reason.
        orders.SetFilter(info.filter);
        orders.SetFiltered(true);
    }
    if (view != OrderView::All) return;
    try {
        // The remembered row may no longer be reachable. An invalid bookmark and an exception from
        // the jump both end at Last() below.
        if (remembered && orders.BookmarkValid(remembered)) {
            orders.GotoBookmark(remembered);
            return;
        }
    } catch (const std::exception&) {
    }
    orders.Last();
}

// ---- pick lists ----

std::string CodeAndName(std::string_view code, std::string_view name) {
    // Code "12" with name "Main Street" gives "12 - Main Street"; a blank name gives just "12",
    // without a dangling dash. CodePart must be able to undo this, so the separator has to stay
    // the same in both.
    const std::string c = platform::trim(code), n = platform::trim(name);
    return n.empty() ? c : c + " - " + n;
}

// Cuts at the first " - ", blanks included, so a code such as "A-1" survives whole while a code
// containing " - " itself would be shortened. A text without the separator counts as a code
// entirely.
std::string CodePart(std::string_view entry_text) {
    const auto dash = entry_text.find(" - ");
    return platform::trim(dash == std::string_view::npos ? entry_text : entry_text.substr(0, dash));
}

// Returns the index of the entry whose code part equals the trimmed code exactly, case and leading
// zeros included, or -1. The search runs from the end, so with duplicate codes the later entry
// wins.
int FindCodeEntry(const PickList& list, std::string_view code) {
    const std::string wanted = platform::trim(code);
    // A blank code would otherwise match the empty entry that the loaded lists start with.
    if (wanted.empty()) return -1;
    for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i)
        if (CodePart(list[static_cast<std::size_t>(i)].text) == wanted) return i;
    return -1;
}

std::string CodeAt(const PickList& list, int index) {
    // An index of -1, as FindCodeEntry answers for no match, comes back as an empty code and not
    // as an out-of-range access.
    if (index < 0 || index >= static_cast<int>(list.size())) return {};
    return CodePart(list[static_cast<std::size_t>(index)].text);
}

// The type of the attached object decides what is drawn. Entries that carry a VendorEntry, a
// NamedNumber or nothing show their own text.
std::string ComboDrawText(const PickEntry& entry) {
    if (const auto* index = std::get_if<IndexEntry>(&entry.object)) return index->caption;
    if (const auto* store = std::get_if<StoreEntry>(&entry.object)) return store->display;
    if (const auto* unit = std::get_if<UnitEntry>(&entry.object)) return unit->description;
    return entry.text;
}

std::string ListBox2DrawText(const PickEntry& entry) {
    if (const auto* named = std::get_if<NamedNumber>(&entry.object); named && !named->name.empty())
        return entry.text + " - " + named->name;
    return entry.text;
}

// The invoice entry appears if the table has such an index, and at most once because the loop
// stops at the first hit. Its text keeps the spelling found in index_names, while the IndexEntry
// carries the fixed tag INVOICE_.
PickList OrderIndexList(const std::vector<std::string>& index_names, const std::string& status_caption) {
    PickList list = {{"PONUM", IndexEntry{"P/O #", "PONUM"}}, {"VENDOR", IndexEntry{"Vendor", "VENDOR"}}};
    // The tag is stored as INVOICE_ by the table tool ('#' is not a tag character there).
    for (const std::string& name : index_names)
        if (const std::string upper = platform::upper_cp1252(name);
            upper == "INVOICE#" || upper == "INVOICE_") {
            list.push_back({name, IndexEntry{"Invoice num", "INVOICE_"}});
            break;
        }
    list.push_back({"DDATE", IndexEntry{"Delivery Date", "DDATE"}});
    list.push_back({"DATE", IndexEntry{"Order Date", "DATE"}});
    list.push_back({"STATUS", IndexEntry{status_caption, "STATUS"}});
    return list;
}

namespace {

// A field the table lacks reads as an empty text, so the loaders also work with a table that has
// fewer columns.
std::string text_of(const data::Table& table, std::string_view field) {
    const data::Field* f = table.FindField(field);
    return f ? platform::trim(f->AsString()) : std::string();
}
// Gives 0 both for a missing field and for content that does not convert to a number, so a caller
// cannot tell these from a stored 0.
long number_of(const data::Table& table, std::string_view field) {
    const data::Field* f = table.FindField(field);
    try {
        return f ? static_cast<long>(f->AsInteger()) : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

// Every row of an open table, the list starting with its empty entry.
template <class Row> PickList load(data::Table& table, Row row) {
    // Starts with one default entry even when the table is closed or cannot be read.
    // LoadAutoGenStoreList depends on this when it writes to front().
    PickList list(1);
    if (!table.Active()) return list;
    // The try surrounds the whole walk, so a failing row ends the loading instead of being
    // skipped. The walk also uses the table's own cursor and does not put it back.
    try {
        for (table.First(); !table.Eof(); table.Next())
            list.push_back(row(table));
    } catch (const std::exception&) {
        // The rows read so far stay.
    }
    return list;
}

} // namespace

PickList LoadUserList(data::Table& users) {
    return load(
        users, [](data::Table& t) { return PickEntry{CodeAndName(text_of(t, "USER"), text_of(t, "NAME"))}; });
}

PickList LoadVendorList(data::Table& vendors) {
    return load(vendors, [](data::Table& t) {
        // The alt flag starts as "0" and turns to "1" for a true ALT_FLAG. A missing or unreadable
        // flag therefore counts as no alternate.
        VendorEntry vendor{text_of(t, "TERMS"), "0"};
        if (const data::Field* flag = t.FindField("ALT_FLAG")) {
            try {
                if (flag->AsBoolean()) vendor.alt_flag = "1";
            } catch (const std::exception&) {
            }
        }
        return PickEntry{CodeAndName(text_of(t, "CODE"), text_of(t, "NAME")), vendor};
    });
}

namespace {
// STORES.DBF's STORE#, which the table layer names STORE_.
std::string store_number_of(const data::Table& t) {
    // The choice depends on whether the field STORE_ exists, not on whether it has content; a
    // blank STORE_ does not fall through to STORE#.
    return t.FindField("STORE_") ? text_of(t, "STORE_") : text_of(t, "STORE#");
}
} // namespace

PickList LoadStoreList(data::Table& stores) {
    return load(stores, [](data::Table& t) {
        const std::string number = store_number_of(t);
        // The entry's text is the bare store number, which FindCodeEntry matches, while the
        // readable "number - name" sits in the StoreEntry and is what ComboDrawText shows. The
        // four address parts come from ADDRESS00 to ADDRESS03.
        StoreEntry store{CodeAndName(number, text_of(t, "NAME")), {}};
        for (int i = 0; i < 4; ++i)
            store.address[static_cast<std::size_t>(i)] = text_of(t, "ADDRESS0" + std::to_string(i));
        return PickEntry{number, store};
    });
}

PickList LoadAutoGenStoreList(data::Table& stores) {
    PickList list = load(stores, [](data::Table& t) {
        return PickEntry{store_number_of(t), NamedNumber{text_of(t, "NAME"), number_of(t, "COMPCODE")}};
    });
    // The empty leading entry becomes the choice for all stores. Its number -1 keeps it apart from
    // a store whose COMPCODE is missing, which number_of reports as 0.
    list.front().object = NamedNumber{"All Stores", -1};
    return list;
}

PickList LoadDepartmentList(data::Table& departments) {
    return load(departments, [](data::Table& t) {
        return PickEntry{text_of(t, "CODE"), NamedNumber{text_of(t, "NAME"), number_of(t, "TAXCODE")}};
    });
}

PickList LoadUnitList(data::Table& units) {
    return load(units, [](data::Table& t) {
        return PickEntry{text_of(t, "CODE"), UnitEntry{text_of(t, "DESC")}};
    });
}

// Makes sure the list has an entry for the store and puts the shipping address into it, replacing
// an address loaded from the table. If store 7 is not listed, an entry with text "7" and display
// "7" is appended at the end, so existing indexes do not shift.
void AddThisStore(PickList& stores, int store_number, const std::array<std::string, 4>& shipping) {
    const std::string number = std::to_string(store_number);
    int at = FindCodeEntry(stores, number);
    if (at < 0) {
        stores.push_back({number, StoreEntry{number, {}}});
        at = static_cast<int>(stores.size()) - 1;
    }
    PickEntry& entry = stores[static_cast<std::size_t>(at)];
    // std::get below throws when the variant holds another type, so an entry without a StoreEntry
    // receives one first. An existing StoreEntry keeps its display text.
    if (!std::holds_alternative<StoreEntry>(entry.object)) entry.object = StoreEntry{number, {}};
    std::get<StoreEntry>(entry.object).address = shipping;
}

// ---- display texts ----

std::string MoneyText(double value) {
    // Built by hand so that the locale's decimal point never enters.
    const double rounded = std::round(std::fabs(value) * 100.0);
    // Working in whole cents makes the sign test reliable: -12.5 becomes 1250 cents and "-12.50",
    // while -0.004 rounds to 0 cents and shows "0.00" instead of "-0.00". Halves round away from
    // zero.
    const auto cents = static_cast<long long>(rounded);
    const bool negative = value < 0 && cents != 0;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s%lld.%02lld", negative ? "-" : "", cents / 100, cents % 100);
    return buffer;
}

namespace {
bool has_number(const OrderRow& row) {
    return !platform::trim(row.ponum).empty();
}
} // namespace

// A row without an order number shows nothing. The store wording needs both store mode and source
// 1; other combinations read as head office.
std::string SourceText(const OrderRow& row, bool store_mode, const OrderTexts& texts) {
    if (!has_number(row)) return {};
    return store_mode && row.source == 1 ? texts.store : texts.head_office;
}

// Unlike SourceText this does not look at the order number: in head-office mode even a row without
// one gets the type_other text, unless its type is 2.
std::string TypeText(const OrderRow& row, bool head_office, const OrderTexts& texts) {
    if (!head_office) return {};
    return platform::trim(row.type == 2 ? texts.type_two : texts.type_other);
}

// Status 1 splits on the posted flag into received or printed, and 2 is closed. Other values, such
// as 0, read as open, but just for a row with an order number, so that a blank row stays blank.
std::string StatusText(const OrderRow& row, const OrderTexts& texts) {
    if (row.status == 1) return row.posted ? texts.received : texts.printed;
    if (row.status == 2) return texts.closed;
    return has_number(row) ? texts.open : std::string();
}

// Types 1 and 2 name a vendor; other types are supplied from the warehouse. A vendor code missing
// from the list shows as blank, whereas EmployeeText and StoreText fall back to the raw code.
std::string VendorText(const OrderRow& row, const PickList& vendors, const OrderTexts& texts) {
    if (!has_number(row)) return {};
    if (row.type == 1 || row.type == 2) {
        const int at = FindCodeEntry(vendors, row.vendor);
        return at < 0 ? std::string() : vendors[static_cast<std::size_t>(at)].text;
    }
    return texts.warehouse;
}

std::string EmployeeText(const OrderRow& row, const PickList& users) {
    const int at = FindCodeEntry(users, row.employee);
    return at < 0 ? row.employee : users[static_cast<std::size_t>(at)].text;
}

std::string StoreText(const OrderRow& row, const PickList& stores) {
    const int at = FindCodeEntry(stores, row.store);
    if (at < 0) return row.store;
    const std::string shown = ComboDrawText(stores[static_cast<std::size_t>(at)]);
    // Keeps the name part alone: "7 - Main Street" becomes "Main Street". A store without a name
    // has no dash in its display, so its number is shown.
    const auto dash = shown.find("- ");
    return dash == std::string::npos ? shown : shown.substr(dash + 2);
}

// The value is that of the field being drawn, so the same function serves both DISPCOST and
// ORD_COST. With an alternate vendor both columns show ORD_ACOST instead.
std::string LineTotalCostText(const LineRow& line) {
    return MoneyText(line.alt_vendor ? line.ORD_ACOST : line.value);
}

// Picks the cost by vendor and by whether the line is ordered in cases. While the case cost has
// its own column (o_cost_shown), this one shows the cost of a unit: ALT_COST 24 with O_UNITS 12
// gives "2.00". Without that column a case line shows its case cost here, and a line not in cases
// uses ALT_COST or UNIT_COST directly.
std::string LineUnitCostText(const LineRow& line) {
    double cost = 0;
    if (line.in_cases && line.o_cost_shown) {
        if (line.alt_vendor)
            cost = std::round(line.O_UNITS * 100.0) != 0 ? line.ALT_COST / line.O_UNITS : line.ALT_COST;
        else
            cost = line.UNIT_COST;
    } else if (line.in_cases) {
        cost = line.alt_vendor ? line.ALT_COST : line.O_COST;
    } else {
        cost = line.alt_vendor ? line.ALT_COST : line.UNIT_COST;
    }
    return MoneyText(cost);
}

std::string LineCaseCostText(const LineRow& line) {
    return MoneyText(line.alt_vendor ? line.ALT_COST : line.O_COST);
}

std::string LineFillerText(double value) {
    // Amounts smaller than one cent either way are left blank, so an unset price does not fill the
    // column with "0.00". The test precedes rounding: 0.009 is blank although MoneyText would give
    // "0.01".
    return value > -0.01 && value < 0.01 ? std::string() : MoneyText(value);
}

// Installs text handlers on the cost and price fields of the working rows. The handlers keep a
// pointer to the table and copies of the two functions, so the table and whatever those functions
// refer to must outlive the handlers. Both functions are asked again for each text, so a changed
// setting shows at the next repaint.
void BindLineDisplayTexts(data::Table& working, std::function<bool()> alt_vendor,
                          std::function<bool()> o_cost_shown) {
    data::Table* table = &working;
    const auto row = [table, alt_vendor, o_cost_shown](data::Field& field) {
        // A missing field or an unreadable number counts as 0, so one bad cost column does not
        // stop the row from being drawn.
        const auto value = [table](const char* name) {
            const data::Field* f = table->FindField(name);
            try {
                return f ? f->AsFloat() : 0.0;
            } catch (const std::exception&) {
                return 0.0;
            }
        };
        LineRow line;
        // An empty function is allowed and means false; calling it without the test would throw.
        line.alt_vendor = alt_vendor && alt_vendor();
        line.o_cost_shown = o_cost_shown && o_cost_shown();
        if (const data::Field* cases = table->FindField("O_CASES")) {
            try {
                line.in_cases = cases->AsBoolean();
            } catch (const std::exception&) {
            }
        }
        line.UNIT_COST = value("UNIT_COST");
        line.O_COST = value("O_COST");
        line.ALT_COST = value("ALT_COST");
        line.O_UNITS = value("O_UNITS");
        line.ORD_ACOST = value("ORD_ACOST");
        line.value = field.AsFloat();
        return line;
    };
    const auto bind = [&](const char* name, std::function<std::string(const LineRow&)> show) {
        // Fields the table does not have are passed over. The handler ignores the display flag, so
        // the text asked for editing has the same format as the one shown.
        if (data::Field* f = working.FindField(name))
            f->OnGetText = [row, show](data::Field& field, std::string& text, bool) {
                text = show(row(field));
            };
    };
    bind("DISPCOST", LineTotalCostText);
    bind("ORD_COST", LineTotalCostText);
    bind("UNIT_COST", LineUnitCostText);
    bind("O_COST", LineCaseCostText);
    // These two show their own field value and do not follow the alternate vendor choice; they
    // differ from the cost columns in leaving near-zero amounts blank.
    bind("PRICE", [](const LineRow& l) { return LineFillerText(l.value); });
    bind("ALT_COST", [](const LineRow& l) { return LineFillerText(l.value); });
}

namespace {
void bind_code_and_name(data::Table& table, std::function<const data::Field*()> code) {
    data::Field* name = table.FindField("NAME");
    if (!name) return;
    // The code is fetched at the time of drawing, so it belongs to the table's current row. When
    // the text is not for display, or no code field is found, the plain name is given, which keeps
    // the code prefix out of an edited name.
    name->OnGetText = [code](data::Field& field, std::string& text, bool display) {
        const data::Field* c = display ? code() : nullptr;
        text =
            c ? platform::trim(c->AsString()) + " - " + platform::trim(field.AsString()) : field.AsString();
    };
}
} // namespace

void BindVendorNameText(data::Table& vendors) {
    data::Table* table = &vendors;
    bind_code_and_name(vendors, [table] { return table->FindField("CODE"); });
}

// Uses as code the field directly in front of NAME, whatever it is called, so this depends on the
// column order of the user table.
void BindUserNameText(data::Table& users) {
    data::Table* table = &users;
    bind_code_and_name(users, [table]() -> const data::Field* {
        // Starts at 1 because the code is taken from i - 1. If NAME is the first field there is no
        // code, and the name is shown alone.
        for (int i = 1; i < table->FieldCount(); ++i)
            if (platform::upper_cp1252(table->Fields(i).FieldName()) == "NAME") return &table->Fields(i - 1);
        return nullptr;
    });
}

// ---- change marks ----

void NoteOrderChange(HeaderChangeMarks& marks, data::DataSetState state, std::string_view field) {
    // An empty field name leaves the marks untouched, even outside editing.
    if (field.empty()) return;
    // A change reported while the row is neither edited nor inserted clears the marks, so they
    // cover the current edit alone. During an edit they accumulate.
    if (state != data::DataSetState::Edit && state != data::DataSetState::Insert) {
        marks.Reset();
        return;
    }
    // Field names are compared in upper case, in the table layer's spelling, where '#' is written
    // as '_' (EMPLOYEE_, STORE_). STATUS has its own mark and does not count as a header change.
    const std::string name = platform::upper_cp1252(field);
    for (const char* header :
         {"PONUM", "EMPLOYEE_", "VENDOR", "DATE", "DDATE", "STORE_", "STORENAME", "SHIPINFO"})
        if (name == header) marks.header_changed = true;
    if (name == "STATUS") marks.status_changed = true;
}

// ---- window texts ----

namespace {

using Lang = bo::TI_L_PORDERlangtype;
using Accessor = std::string (Lang::*)() const;

struct TextSlot {
    const char* english;
    Accessor slot; // null: English only
};

// The plain list in the window's order, each with its language slot.
const std::vector<TextSlot>& text_slots() {
    // WindowTexts stores the captions of this list, so Text() can translate these. A caption from
    // the second list is reached through LanguageText alone; Text() returns it in English. The
    // keys are case-sensitive: "RECEIVED" here and "Received" there are separate entries.
    static const std::vector<TextSlot> slots = {
        {"Confirm P/O #", &Lang::ConfirmPONumberText},
        {"P/O #", &Lang::PONumberText},
        {"P/O", &Lang::POText},
        {"Post", &Lang::PostText},
        {"Post Received Qty", &Lang::PostReceivedQtyText},
        {"Single Consolidated Purchase Order", &Lang::SingleConsolidatedOrderText},
        {"Multiple Purchase Orders By Vendor", &Lang::MultipleOrdersByVendorText},
        {"Price", &Lang::PriceText},
        {"Cost", &Lang::CostText},
        {"Order Qty", &Lang::OrderQtyText},
        {"Recd Qty", &Lang::RecdQtyText},
        {"Orig Order", &Lang::OrigOrderText},
        {"Confirmed", &Lang::ConfirmedText},
        {"Input Qty", &Lang::InputQtyText},
        {"Cases", &Lang::CasesText},
        {"Store", &Lang::StoreText},
        {"Head Office", &Lang::HeadOfficeText},
        {"Warehouse", &Lang::WarehouseText},
        {"PRINTED", &Lang::PrintedText},
        {"CLOSED", &Lang::ClosedText},
        {"OPEN", &Lang::OpenText},
        {"RECEIVED", &Lang::ReceivedText},
        {"Vendor", &Lang::VendorText},
        {"Invoice num", &Lang::InvoiceNumberText},
        {"Delivery Date", &Lang::DeliveryDateText},
        {"Order Date", &Lang::OrderDateText},
        {"Order Has Been Posted", &Lang::OrderPostedText},
        {"Delete Order num", &Lang::DeleteOrderNumberText},
        {"Invalid WareHouse", &Lang::InvalidWarehouseText},
        {"code invalid", &Lang::code_invalid},
        {"already exists", &Lang::already_exists},
        {"create new item", &Lang::CreateNewItemText},
        {"InActive Item", &Lang::InactiveItemText},
        {"Invalid Vendor", &Lang::InvalidVendorText},
        {"delete record", &Lang::delete_record},
        {"Posting Error", &Lang::PostingErrorText},
        {"Unposted Item Found", &Lang::UnpostedItemFoundText},
        {"Delete", &Lang::delete_},
        {"Inactive", &Lang::InactiveText},
        {"Substituted", &Lang::SubstitutedText},
        {"Press OK to Skip", &Lang::PressOKToSkipText},
        {"Process Invalid Code", &Lang::ProcessInvalidCodeText},
        {"Please Wait", &Lang::please_Wait},
        {"Ok", &Lang::OkText},
        {"Cancel", &Lang::cancel},
        {"Abort", &Lang::AbortText},
        {"Ignore", &Lang::IgnoreText},
        {"Invoice Date", &Lang::InvoiceDateText},
        {"SubTotal", &Lang::SubTotalText},
        {"Apply Cost Change", &Lang::ApplyCostChangeText},
        {"Apply Price Change", &Lang::ApplyPriceChangeText},
        {"Apply UPC PLU num Change", &Lang::ApplyUPCChangeText},
        {"Gross Margin Calculation", &Lang::GrossMarginCalculationText},
        {"Suggested GMP", &Lang::SuggestedGMPText},
        {"New GMP", &Lang::NewGMPText},
        {"Suggested Price", &Lang::SuggestedPriceText},
        {"Last Cost", &Lang::LastCostText},
        {"Last Case Cost", &Lang::LastCaseCostText},
        {"Alt Cost", &Lang::AltCostText},
        {"Alt Currency", &Lang::AltCurrencyText},
        {"Select List Type", &Lang::SelectListTypeText},
        {"Product List", &Lang::ProductListText},
        {"Style List", &Lang::StyleListText},
        {"File Name:", &Lang::FileNameText},
        {"File Type:", &Lang::FileTypeText},
        {"Use Order Qty's", &Lang::UseOrderQtysText},
        {"Confirmation", &Lang::ConfirmationText},
        {"Send Request", &Lang::SendRequestText},
        {"Select Connection", &Lang::SelectConnectionText},
        {"Reopen", nullptr}};
    return slots;
}

// Captions of the window and its print forms outside the plain list, with their slots.
const std::vector<TextSlot>& caption_slots() {
    static const std::vector<TextSlot> slots = {{"Purchase Order", &Lang::PurchaseOrderText},
                                                {"Date", &Lang::DateText},
                                                {"Status", &Lang::StatusText},
                                                {"Product Code", &Lang::ProductCodeText},
                                                {"Vendor Code", &Lang::VendorCodeText},
                                                {"Description", &Lang::DescriptionText},
                                                {"Source", &Lang::SourceText},
                                                {"Employee", &Lang::EmployeeText},
                                                {"Item Comment", &Lang::ItemCommentText},
                                                {"P/O Qty", &Lang::POQtyText},
                                                {"Qty", &Lang::QtyText},
                                                {"Bottle Deposit", &Lang::BottleDepositText},
                                                {"UOM", &Lang::UOMText},
                                                {"Posted Qty", &Lang::PostedQtyText},
                                                {"Received", &Lang::ReceivedText},
                                                {"TTL Cost", &Lang::TTLCostText},
                                                {"Total Deposit", &Lang::TotalDepositText},
                                                {"Total Cost", &Lang::TotalCostText},
                                                {"Net Cost", &Lang::NetCostText},
                                                {"Comments", &Lang::CommentsText},
                                                {"Case Cost", &Lang::CaseCostText},
                                                {"Case Size", &Lang::CaseSizeText},
                                                {"Order in Cases", &Lang::OrderInCasesText},
                                                {"Style Code", &Lang::StyleCodeText},
                                                {"Freight", &Lang::FreightText},
                                                {"Tax Code", &Lang::TaxCodeText},
                                                {"UPC/PLU#", &Lang::UPCPLUText},
                                                {"P/O Total", &Lang::POTotalText},
                                                {"Address", &Lang::AddressText},
                                                {"Ship Info", &Lang::ShipInfoText},
                                                {"FOB", &Lang::FOBText},
                                                {"Terms", &Lang::TermsText},
                                                {"Gross", &Lang::GrossText},
                                                {"Net", &Lang::NetText},
                                                {"Discount", &Lang::DiscountText},
                                                {"Total", &Lang::TotalText},
                                                {"Requisitioned By", &Lang::RequisitionedByText},
                                                {"Ship By", &Lang::ShipByText},
                                                {"Ship Via", &Lang::ShipViaText},
                                                {"To", &Lang::ToText},
                                                {"Ship To", &Lang::ShipToText},
                                                {"Exemption Number", &Lang::ExemptionNumberText},
                                                {"Authorized By", &Lang::AuthorizedByText},
                                                {"P/O Receipt", &Lang::POReceiptText},
                                                {"Bill To", &Lang::BillToText},
                                                {"Colour", &Lang::ColourText},
                                                {"Width", &Lang::WidthText},
                                                {"Department", &Lang::DepartmentText},
                                                {"Add", &Lang::add},
                                                {"Del", &Lang::Del},
                                                {"First", &Lang::first},
                                                {"Prev", &Lang::prev},
                                                {"Next", &Lang::next},
                                                {"Last", &Lang::last},
                                                {"Save", &Lang::save},
                                                {"Exit", &Lang::close},
                                                {"Printer Setup", &Lang::printer_setup},
                                                {"Active index", &Lang::active_index},
                                                {"Active Search", &Lang::active_search}};
    return slots;
}

// A translation that is empty or longer than 255 bytes is rejected, and LanguageText then reports
// that it has none.
bool usable(const std::string& text) {
    return !text.empty() && text.size() <= 255;
}

// The first exact match counts, with the window's list searched before the captions. Null means
// either an unknown caption or one such as "Reopen" that exists in English alone; callers treat
// both alike.
Accessor slot_of(std::string_view english) {
    for (const auto* list : {&text_slots(), &caption_slots()})
        for (const TextSlot& slot : *list)
            if (english == slot.english) return slot.slot;
    return nullptr;
}

} // namespace

const std::vector<std::string>& WindowTextDefaults() {
    static const std::vector<std::string> defaults = [] {
        std::vector<std::string> all;
        for (const TextSlot& slot : text_slots())
            all.emplace_back(slot.english);
        return all;
    }();
    return defaults;
}

// A language table needs valid texts and a non-empty purchase order title. A table that fails this
// is treated as no language at all.
bool LanguageApplies(const bo::TI_L_PORDERlangtype* lang) {
    return lang && lang->TextsValid() && !lang->PurchaseOrderText().empty();
}

// With the English texts in place from the start, Text() gives usable captions before a language
// has been applied.
WindowTexts::WindowTexts() {
    for (const std::string& english : WindowTextDefaults())
        texts_[english] = english;
}

void WindowTexts::ApplyLanguage(const bo::TI_L_PORDERlangtype* lang) {
    // Must be set before the loop, because LanguageText reads lang_. The pointer is kept for later
    // calls, so the language table has to outlive this object or be replaced by another
    // ApplyLanguage.
    lang_ = LanguageApplies(lang) ? lang : nullptr;
    for (auto& [english, text] : texts_) {
        // Going back to English first removes the previous language's wording where the new one
        // has no text; applying null restores English throughout.
        text = english;
        if (const std::string translated = LanguageText(english); !translated.empty()) text = translated;
    }
}

std::string WindowTexts::Text(std::string_view english) const {
    const auto it = texts_.find(english);
    return it == texts_.end() ? std::string(english) : it->second;
}

std::string WindowTexts::LanguageText(std::string_view english) const {
    if (!lang_ || english.empty()) return {};
    // Label texts are stored without their colon, which the caption keeps.
    const bool colon = english.back() == ':';
    // The full caption is tried first, since some keys such as "File Name:" include their colon.
    // Otherwise "Status:" is looked up as "Status", and the colon is added again to the
    // translation at the end.
    Accessor slot = slot_of(english);
    if (!slot && colon) slot = slot_of(platform::trim(english.substr(0, english.size() - 1)));
    if (!slot) return {};
    const std::string text = platform::trim((lang_->*slot)());
    if (!usable(text)) return {};
    return colon ? text + ":" : text;
}

OrderTexts WindowTexts::Order() const {
    OrderTexts order;
    order.store = Text("Store");
    order.head_office = Text("Head Office");
    order.warehouse = Text("Warehouse");
    order.printed = Text("PRINTED");
    order.closed = Text("CLOSED");
    order.open = Text("OPEN");
    order.received = Text("RECEIVED");
    // The type texts have no English key in the lists. Without a language the defaults of
    // OrderTexts stay; with one they are taken untrimmed, and TypeText trims them.
    if (lang_) {
        order.type_two = lang_->OrderTypeTwoText();
        order.type_other = lang_->OrderTypeOtherText();
    }
    return order;
}

std::array<std::string, 9> SerialEntryTexts(const WindowTexts& texts) {
    std::array<std::string, 9> out = {"Product Code", "Quantity: ", "Control Qty :", "S/N",      "Add",
                                      "Del",          "Receive",    "Cancel",        "Add Range"};
    // Lookup uses the trimmed text, but the original is replaced just when a translation exists.
    // "Quantity: " has no slot even without its colon, so it keeps its wording and trailing blank.
    for (std::string& text : out)
        if (std::string translated = texts.LanguageText(platform::trim(text)); !translated.empty())
            text = std::move(translated);
    return out;
}

// Rewrites the label captions of the form in place and passes over other report items. The present
// caption is the lookup key, so this has to run while the captions are still English; one without
// a translation stays as it is.
void TranslateReportCaptions(platform::report::Report& form, const WindowTexts& texts) {
    for (const auto& band : form.bands())
        for (const auto& item : band->items())
            if (auto* label = dynamic_cast<platform::report::Label*>(item.get())) {
                std::string translated = texts.LanguageText(platform::trim(label->caption));
                if (!translated.empty()) label->caption = translated;
            }
}

} // namespace orderdesk
