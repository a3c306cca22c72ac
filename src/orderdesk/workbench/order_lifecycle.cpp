/*
 * Takes an order from its number through header defaults, copying, splitting and closing to
 * deletion, working on the header and line tables. The free functions act on the values or data
 * set they are given, while the OrderLifecycle methods fetch their tables from the workbench and
 * use the current header row, so the caller positions that row first. Numbering has two stages: a
 * proposal that reserves nothing, then a take that checks again, creates the header and records
 * the number. The alternate-currency flag lives in the workbench's costing options and is shared
 * by all orders, so it is set anew when a header is filled or scrolled to. Searches walk a table's
 * own cursor, and some callers rely on where it stops.
 */
#include "orderdesk/workbench/order_lifecycle.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "orderdesk/workbench/order_workbench.h"
#include "orderdesk/workbench/working_rows.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "shared/tables/history_fields.h"
#include "shared/tables/item_fields.h"

namespace orderdesk {

namespace pd = platform::data;

// The candidate itself is tested first and then up to kOrderNumberSteps successors, so with 101
// steps at most 102 numbers are asked about. An empty candidate skips the loop and `taken` is
// never called.
std::string FreeOrderNumber(std::string candidate, int width,
                            const std::function<bool(const std::string&)>& taken) {
    // Trimming comes before the cut so that leading blanks do not use up the width: "  12345" with
    // width 4 gives "1234". The width is tested for being positive before the cast, since a
    // negative one would become a huge size.
    const auto cut = [width](std::string text) {
        text = platform::trim(text);
        if (width > 0 && text.size() > static_cast<std::size_t>(width))
            text.resize(static_cast<std::size_t>(width));
        return text;
    };
    candidate = cut(std::move(candidate));
    for (int step = 0; !candidate.empty() && step <= kOrderNumberSteps; ++step) {
        if (!taken(candidate)) return candidate;
        // The successor is cut again, so every number tested fits the field. An empty successor
        // ends the loop as if no number were free.
        candidate =
            cut(bo::TSysVars_Tablefields::FormatNextCode(candidate, static_cast<int>(candidate.size())));
    }
    return {};
}

// Any TYPE other than 2 is worked out afresh from the vendor, so a value of 0 or 1 set earlier
// does not survive if it disagrees. A vendor of blanks only counts as none.
void TablePOBeforePost(pd::DataSet& header) {
    pd::Field& type = header.FieldByName("TYPE");
    if (type.AsInteger() == 2) return;
    type.SetAsInteger(platform::trim(header.FieldByName("VENDOR").AsString()).empty() ? 0 : 1);
}

namespace {
// Both sides are trimmed because stored values may be padded, but case still counts: "A1 " matches
// "A1" and not "a1".
bool SameText(const pd::DataSet& row, const char* field, const std::string& value) {
    return platform::trim(row.FieldByName(field).AsString()) == platform::trim(value);
}
} // namespace

// Moves the cursor of `lines`: it stays on the matching row, or at the end when there is none.
bool FindOrderLine(pd::DataSet& lines, const std::string& ponum, const std::string& code) {
    for (lines.First(); !lines.Eof(); lines.Next())
        if (SameText(lines, "PONUM", ponum) && SameText(lines, "CODE", code)) return true;
    return false;
}

// The quantity is compared exactly, without a tolerance, so pass a value read from a stored field;
// a computed 0.1 + 0.2 would not match a stored 0.3. DeleteOrderLineOfWorkingLine goes on to work
// with the row this leaves current.
bool FindOrderLineQty(pd::DataSet& lines, const std::string& ponum, double quantity,
                      const std::string& code) {
    const bool any_order = platform::trim(ponum).empty();
    for (lines.First(); !lines.Eof(); lines.Next())
        if ((any_order || SameText(lines, "PONUM", ponum)) && SameText(lines, "CODE", code) &&
            lines.FieldByName("UNP_RCPT").AsFloat() == quantity)
            return true;
    return false;
}

// The emptiness test comes before TYPE is read, so no field is read from a table without rows.
bool IsMultiStoreOrder(bool head_office, pd::DataSet& header) {
    return head_office && !header.IsEmpty() && header.FieldByName("TYPE").AsInteger() == 2;
}

namespace {

// The order number's display width (0 when the table has no such field).
int NumberWidth(pd::Table& orders) {
    const pd::Field* field = orders.FindField("PONUM");
    return field ? field->DisplayWidth() : 0;
}

// The store number of a store list entry ("12 - Main Street").
std::optional<long> StoreOfEntry(const std::string& text) {
    // Without a " - " the find gives npos and the whole text is taken, so a plain "12" parses as
    // well.
    const std::string number = platform::trim(std::string_view(text).substr(0, text.find(" - ")));
    long value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // The number must fill the whole part before the dash: "12A" stops at the A and gives nothing,
    // as does an empty part. A minus sign is accepted, so callers that need real stores test for a
    // positive value.
    if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
    return value;
}

} // namespace

std::optional<long> StoreNumberOfEntry(const std::string& text) {
    return StoreOfEntry(text);
}

namespace {
// ponum.dat opened and locked (shared to read it, exclusive to take a number); nothing when the
// file does not exist. Its writer truncates and rewrites it under the exclusive lock, so a
// reader holding the shared lock never sees it half written.
std::optional<platform::fs::File> LockNumberFile(const PoNumberFile& numbers, platform::fs::LockKind kind) {
    if (!platform::fs::file_exists(numbers.path())) return std::nullopt;
    std::optional<platform::fs::File> file;
    try {
        // Taking a number rewrites the file, so the exclusive lock goes with read-write access
        // while a reader opens it for reading only.
        file.emplace(numbers.path(), kind == platform::fs::LockKind::Shared
                                         ? platform::fs::OpenMode::Read
                                         : platform::fs::OpenMode::ReadWrite);
    } catch (const platform::FileError&) {
        return std::nullopt; // removed meanwhile
    }
    // The lock lives with the returned File, so the caller must keep the result in a variable for
    // as long as the lock is needed. This call stands outside the try block, so a locking error
    // reaches the caller.
    file->lock(0, 0, kind);
    return file;
}
} // namespace

// The result is only a suggestion: another program may use the number before it is confirmed,
// which is why TakeNumber checks it again.
std::string OrderLifecycle::ProposeNumber() {
    pd::Table* orders = wb_.Table(WorkbenchTable::Orders);
    if (!orders) return {};
    std::optional<StoredPoNumber> stored;
    {
        // The inner block gives the lock up before the search for a free number, so other programs
        // do not wait for that search.
        const auto lock = LockNumberFile(wb_.Numbers(), platform::fs::LockKind::Shared);
        if (lock) stored = wb_.Numbers().Read();
    }
    // The counter steps in both when there is no file and when the file yields no number.
    const std::string candidate = stored ? stored->number : wb_.CounterNumber();
    return FreeOrderNumber(candidate, NumberWidth(*orders),
                           [this](const std::string& n) { return NumberExists(n); });
}

// The lookup uses the OrderSearch table and not Orders, so the current header row keeps its place.
// When that table is absent or does not open the answer is false, and callers then treat the
// number as free.
bool OrderLifecycle::NumberExists(const std::string& number) {
    pd::Table* search = wb_.Table(WorkbenchTable::OrderSearch);
    if (!search || !wb_.TableOpen(WorkbenchTable::OrderSearch)) return false;
    return search->FindKey({pd::FieldValue{number}});
}

// Called from TakeNumber while its file lock is held, so the number read here is still the one in
// the file when it is written. With 120 in the file, taking 118 changes nothing, while 120 or 125
// goes on to WriteAfter. The counter is stored only when the file gives no number.
void OrderLifecycle::record(const std::string& number) {
    if (const auto stored = wb_.Numbers().Read()) {
        // The file never steps back: a number below the one another program recorded
        // meanwhile leaves it. A number without trailing digits leaves it as well.
        const auto used = PoNumericSuffix(number);
        const auto held = PoNumericSuffix(stored->number);
        if (used && held && *used < *held) return;
        wb_.Numbers().WriteAfter(number);
        return;
    }
    // A number not ending in digits is used but not advanced (SetVar stores nothing then).
    wb_.StoreCounter(number);
}

OrderLifecycle::TakeResult OrderLifecycle::TakeNumber(const std::string& number,
                                                      const std::function<void()>& create) {
    const std::string trimmed = platform::trim(number);
    if (trimmed.empty()) return TakeResult::Invalid;
    // Held until the function returns, so it spans the check, the new header and the record.
    // Releasing it earlier would let a second program pass the check with the same number.
    const auto lock = LockNumberFile(wb_.Numbers(), platform::fs::LockKind::Exclusive);
    if (NumberExists(trimmed)) return TakeResult::Exists;
    // The header is made before the number is recorded, so an exception from `create` leaves the
    // file and the counter as they were.
    create();
    record(trimmed);
    return TakeResult::Taken;
}

// Later steps override earlier ones: the vendor table fills terms and discount, the vendor list
// then replaces TERMS, and the alternate-currency flag finally forces both tax exemptions on. Keep
// that order when adding defaults.
void OrderLifecycle::SetNewHeaderDefaults(const NewHeader& in) {
    pd::Table& orders = *wb_.Table(WorkbenchTable::Orders);
    // A read-only field would refuse the assignments that follow. The flag is not set back here.
    for (int i = 0; i < orders.FieldCount(); ++i)
        orders.Fields(i).SetReadOnly(false);
    // These setters skip a field the table does not have, so optional columns go through them,
    // while the columns every order needs are reached with FieldByName.
    const auto set_bool = [&](const char* name, bool value) {
        if (pd::Field* f = orders.FindField(name)) f->SetAsBoolean(value);
    };
    const auto set_text = [&](const std::string& name, const std::string& value) {
        if (pd::Field* f = orders.FindField(name)) f->SetAsString(value);
    };
    const bool head_office = wb_.Dirs().head_office;
    orders.FieldByName("PONUM").SetAsString(in.number);
    orders.FieldByName("VENDOR").SetAsString(in.vendor);
    orders.FieldByName("SOURCE").SetAsInteger(1);
    // TYPE starts at 1 even without a vendor; TablePOBeforePost or LeaveOrder turns it into 0
    // later. A multi-store request outside head-office mode also gives 1.
    orders.FieldByName("TYPE").SetAsInteger(head_office && in.multi_store ? 2 : 1);
    orders.FieldByName("STATUS").SetAsInteger(0);
    for (const char* date : {"DATE", "DDATE"})
        if (pd::Field* f = orders.FindField(date)) f->SetAsDate(in.today);
    if (pd::Field* f = orders.FindField("EMPLOYEE_")) f->SetAsInteger(in.employee);
    set_bool("POSTED_", false);
    orders.FieldByName("STORE_").SetAsInteger(in.store);
    const OrderSettings& options = wb_.Options();
    set_bool("COST__RETL", options.COST__RETL);
    set_bool("COST__TAX", options.NewOrderCostTax);
    set_bool("COST__BTTL", options.COST__BTTL);
    set_bool("POST_COST", true);
    const PordersSettings& settings = wb_.Settings();
    // Any text that is not blank switches the exemption on; what it says is not looked at.
    set_bool("TAX1EXEMPT", !platform::trim(settings.TAX1EXEMPT).empty());
    set_bool("TAX2EXEMPT", !platform::trim(settings.TAX2EXEMPT).empty());
    if (head_office) {
        for (const PickEntry& entry : wb_.StoreList()) {
            const auto* details = std::get_if<StoreEntry>(&entry.object);
            // An entry without a store number gives nullopt, which is unequal to every store and
            // so is skipped. When no entry matches, the address fields and sendupdate are left
            // untouched.
            if (!details || StoreOfEntry(entry.text) != in.store) continue;
            for (std::size_t i = 0; i < 4; ++i)
                set_text("ADDRESS0" + std::to_string(i), details->address[i]);
            set_bool("sendupdate", true);
            break;
        }
    } else {
        for (std::size_t i = 0; i < 4; ++i)
            set_text("ADDRESS0" + std::to_string(i), options.shipping[i]);
    }
    // The vendor's address, terms and discount; a vendor missing or unreadable copies nothing.
    const std::string vendor = platform::trim(in.vendor);
    if (!vendor.empty() && wb_.TableOpen(WorkbenchTable::Vendors)) {
        // An error part way keeps the fields copied so far, and the vendor list step below still
        // runs.
        try {
            pd::Table& vendors = *wb_.Table(WorkbenchTable::Vendors);
            if (vendors.Locate("CODE", {pd::FieldValue{vendor}})) {
                const auto from = [&](const char* field) {
                    const pd::Field* f = vendors.FindField(field);
                    return f ? f->AsString() : std::string();
                };
                // The target fields count from 0 and the vendor's from 1, so VendAddr00 takes
                // address1 and VendAddr03 takes address4. The terms further down use the same
                // number on both sides.
                for (int i = 0; i < 4; ++i)
                    set_text("VendAddr0" + std::to_string(i),
                             from(("address" + std::to_string(i + 1)).c_str()));
                set_text("TERMS", from("terms"));
                for (int i = 2; i <= 4; ++i)
                    set_text("VendTerms" + std::to_string(i), from(("terms" + std::to_string(i)).c_str()));
                // A zero percentage leaves DISCTYPE and DISCOUNT alone; a DISCTYPE that is still
                // null is then set to false near the end.
                if (const pd::Field* perc = vendors.FindField("DISC_PERC"); perc && perc->AsFloat() != 0) {
                    set_bool("DISCTYPE", true);
                    if (pd::Field* f = orders.FindField("DISCOUNT")) f->SetAsFloat(perc->AsFloat());
                }
            }
        } catch (const std::exception&) {
        }
    }
    // A reference into the shared costing options, cleared first so that the previous order's flag
    // does not carry over when the vendor is not in the list.
    bool& alt_currency = wb_.Costing().options.alt_currency;
    alt_currency = false;
    const long type = orders.FieldByName("TYPE").AsInteger();
    if (type == 1 || type == 2) {
        const int at = FindCodeEntry(wb_.VendorList(), vendor);
        if (at >= 0) {
            const PickEntry& entry = wb_.VendorList()[static_cast<std::size_t>(at)];
            if (const auto* details = std::get_if<VendorEntry>(&entry.object)) {
                set_text("TERMS", details->terms);
                alt_currency = details->alt_flag == "1";
            }
        }
        if (alt_currency) {
            set_bool("TAX1EXEMPT", true);
            set_bool("TAX2EXEMPT", true);
        }
    }
    if (pd::Field* f = orders.FindField("DISCTYPE"); f && f->IsNull()) f->SetAsBoolean(false);
    // DISCGROSS 0: a logical field in some layouts, a number in others.
    if (pd::Field* f = orders.FindField("DISCGROSS")) {
        if (f->DataType() == pd::FieldType::Boolean)
            f->SetAsBoolean(false);
        else
            f->SetAsInteger(0);
    }
}

// The flag is cleared before the first check, so each early return leaves it false and not at the
// value of the row just left.
void OrderLifecycle::TablePOAfterScroll() {
    bool& alt_currency = wb_.Costing().options.alt_currency;
    alt_currency = false;
    pd::Table* orders = wb_.Table(WorkbenchTable::Orders);
    if (!orders || !orders->Active() || orders->IsEmpty()) return;
    if (wb_.Page() == WorkbenchPage::Opening) return;
    if (platform::trim(orders->FieldByName("PONUM").AsString()).empty()) return;
    if (orders->FieldByName("TYPE").AsInteger() != 1) return;
    alt_currency = wb_.VendorAltCurrency(platform::trim(orders->FieldByName("VENDOR").AsString()));
}

bool OrderLifecycle::CurrentOrderOpen() {
    pd::Table* orders = wb_.Table(WorkbenchTable::Orders);
    return orders && !orders->IsEmpty() && orders->FieldByName("STATUS").AsInteger() == 0;
}

void OrderLifecycle::DeleteCurrentOrder() {
    pd::Table& orders = *wb_.Table(WorkbenchTable::Orders);
    const std::string number = orders.FieldByName("PONUM").AsString();
    pd::Table& lines = *wb_.Table(WorkbenchTable::SavedLines);
    lines.First();
    // Delete makes the following row current, so Next is called only for rows that stay; calling
    // it after a delete would skip a line.
    while (!lines.Eof()) {
        if (SameText(lines, "PONUM", number))
            lines.Delete();
        else
            lines.Next();
    }
    orders.Delete();
}

// Once TYPE is 0 the checks return early, so a repeated call saves nothing.
void OrderLifecycle::LeaveOrder() {
    pd::Table* orders = wb_.Table(WorkbenchTable::Orders);
    if (!orders || !orders->Active() || orders->IsEmpty() || !CurrentOrderOpen()) return;
    if (orders->FieldByName("TYPE").AsInteger() != 1) return;
    if (!platform::trim(orders->FieldByName("VENDOR").AsString()).empty()) return;
    orders->Edit();
    orders->FieldByName("TYPE").SetAsInteger(0);
    orders->Post();
}

} // namespace orderdesk

namespace orderdesk {

// With 10 ordered, 6 received and 3 unprocessed, an order not posted gives 10, a posted one of
// status 1 gives 9 and a posted one of status 2 gives 6.
double CloneQuantity(int status, bool posted, double ordered, double received, double unp_rcpt) {
    if (!posted) return ordered;
    return status > 1 ? received : received + unp_rcpt;
}

// 10 ordered and 6 received leaves 4. Receiving 10 or 12 gives nullopt, so a result is always
// above zero.
std::optional<double> BackOrderQuantity(double ordered, double received) {
    if (received < ordered) return ordered - received;
    return std::nullopt;
}

// An active filter with equal bounds decides alone: if both are empty, the answer is empty and the
// item list is not consulted. The filter value is returned as it stands, while the list value is
// trimmed.
std::string DefaultVendor(const DefaultVendorInputs& in) {
    if (!in.reorder_page_shown) return {};
    if (in.vendor_filter_on && in.filter_low == in.filter_high) return in.filter_low;
    if (in.item_list.size() < 2) return {};
    // A line without a tab counts as a single column and is taken whole.
    const auto first_column = [](const std::string& line) { return line.substr(0, line.find('\t')); };
    if (platform::upper_cp1252(platform::trim(first_column(in.item_list[0]))) != "{VENDOR}") return {};
    return platform::trim(first_column(in.item_list[1]));
}

namespace {
// These three readers turn a missing column into an empty text, 0 or false, so a header can be
// remembered from a layout that lacks some fields.
std::string text_of(const pd::DataSet& row, const char* field) {
    const pd::Field* f = row.FindField(field);
    return f ? f->AsString() : std::string();
}
long number_of(const pd::DataSet& row, const char* field) {
    const pd::Field* f = row.FindField(field);
    return f ? static_cast<long>(f->AsInteger()) : 0;
}
bool flag_of(const pd::DataSet& row, const char* field) {
    const pd::Field* f = row.FindField(field);
    return f && f->AsBoolean();
}
} // namespace

// The values are copied out because the source row is no longer current once a new header is
// appended. ApplyCopiedHeader does not write `ponum`, so the new order keeps its own number.
CopiedHeader RememberHeader(pd::DataSet& header) {
    CopiedHeader c;
    c.ponum = platform::trim(text_of(header, "PONUM"));
    c.source = number_of(header, "SOURCE");
    c.type = number_of(header, "TYPE");
    c.employee = number_of(header, "EMPLOYEE_");
    c.store = number_of(header, "STORE_");
    c.vendor = text_of(header, "VENDOR");
    c.storename = text_of(header, "STORENAME");
    c.shipinfo = text_of(header, "SHIPINFO");
    c.fob = text_of(header, "FOB");
    c.terms = text_of(header, "TERMS");
    c.cost_retl = flag_of(header, "COST__RETL");
    c.cost_tax = flag_of(header, "COST__TAX");
    c.cost_bttl = flag_of(header, "COST__BTTL");
    return c;
}

// A field missing in the target is skipped, but one that was missing in the source is written as
// empty, 0 or false.
void ApplyCopiedHeader(pd::DataSet& header, const CopiedHeader& c, bool with_store, bool with_storename) {
    const auto put_text = [&](const char* name, const std::string& value) {
        if (pd::Field* f = header.FindField(name)) f->SetAsString(value);
    };
    const auto put_number = [&](const char* name, long value) {
        if (pd::Field* f = header.FindField(name)) f->SetAsInteger(value);
    };
    const auto put_flag = [&](const char* name, bool value) {
        if (pd::Field* f = header.FindField(name)) f->SetAsBoolean(value);
    };
    put_number("SOURCE", c.source);
    put_number("TYPE", c.type);
    put_number("EMPLOYEE_", c.employee);
    // Only the vendor assignment may fail quietly; an error on another field reaches the caller.
    try {
        put_text("VENDOR", c.vendor);
    } catch (const std::exception&) {
    }
    if (with_store) put_number("STORE_", c.store);
    if (with_storename) put_text("STORENAME", c.storename);
    put_text("SHIPINFO", c.shipinfo);
    put_text("FOB", c.fob);
    put_text("TERMS", c.terms);
    put_flag("COST__RETL", c.cost_retl);
    put_flag("COST__TAX", c.cost_tax);
    put_flag("COST__BTTL", c.cost_bttl);
}

// The first source that applies gives the final answer, and a false from it does not lead on to
// the next. An unset function counts as false, since calling an empty std::function would throw.
bool ItemOnCustomerOrder(const CustomerOrderSources& sources, const std::string& code) {
    if (sources.brantel) return sources.brantel_order && sources.brantel_order(code);
    if (sources.customer_table_has_code) return sources.customer_order && sources.customer_order(code);
    return sources.count_query && sources.count_query(code);
}

// The caller must bind :pcode, and bind it already trimmed, because the query trims only the
// column side. The table names become part of the text.
std::vector<std::string> CustomerOrderCountSql(const std::string& header_table,
                                               const std::string& line_table) {
    return {" select count(code) as CountCode from " + header_table + " h , ", line_table + " d ",
            " where trim(h.posnum) = trim(d.posnum) ", " and trim(d.code) = :pcode "};
}

// Answers with the first matching row and adds nothing up, so the query has to deliver one row per
// item. An error while reading also gives 0.
double QtySoldOf(pd::DataSet* sold, const std::string& code) {
    if (!sold || !sold->Active()) return 0;
    try {
        const std::string wanted = platform::trim(code);
        for (sold->First(); !sold->Eof(); sold->Next())
            if (platform::trim(sold->FieldByName("code").AsString()) == wanted)
                return sold->FieldByName("qty").AsFloat();
    } catch (const std::exception&) {
    }
    return 0;
}

// The name is built with a fixed zero, so slot 3 reads STOREQTY03; a missing column counts as 0.
double SlotQuantity(pd::DataSet& line, int slot) {
    const pd::Field* f = line.FindField("STOREQTY0" + std::to_string(slot));
    return f ? f->AsFloat() : 0;
}

namespace {
// Switches the header table's after-insert, after-scroll and before-post events off for its
// lifetime; they come back on every way out.
class HeaderEventsOff {
public:
    // The handlers are moved out and then set to null explicitly, because a moved-from handler is
    // not guaranteed to be empty.
    explicit HeaderEventsOff(pd::DataSet& header)
        : header_(header), insert_(std::move(header.AfterInsert)), scroll_(std::move(header.AfterScroll)),
          post_(std::move(header.BeforePost)) {
        header.AfterInsert = nullptr;
        header.AfterScroll = nullptr;
        header.BeforePost = nullptr;
    }
    // Needs the header to outlive this object, as only a reference to it is kept.
    ~HeaderEventsOff() {
        header_.AfterInsert = std::move(insert_);
        header_.AfterScroll = std::move(scroll_);
        header_.BeforePost = std::move(post_);
    }
    // A copy would restore the handlers a second time, so copying is ruled out.
    HeaderEventsOff(const HeaderEventsOff&) = delete;
    HeaderEventsOff& operator=(const HeaderEventsOff&) = delete;

private:
    pd::DataSet& header_;
    pd::DataSet::Event insert_, scroll_, post_;
};

// One source line held in memory: its values in field order, plus the store quantities by slot. It
// lets new lines be appended to the table the originals were read from.
struct CopiedLine {
    std::vector<pd::FieldValue> values;
    std::array<double, kStoreSlots> slots{};
};
} // namespace

// Unlike ProposeNumber this starts from the counter even when ponum.dat is in use. As the counter
// stays put, a second call moves on only once an order with the first number can be found.
std::string OrderLifecycle::NextFreeOrderNumber() {
    pd::Table* orders = wb_.Table(WorkbenchTable::Orders);
    if (!orders) return {};
    return FreeOrderNumber(wb_.CounterNumber(), NumberWidth(*orders),
                           [this](const std::string& n) { return NumberExists(n); });
}

// Number, vendor and bookmark are taken up front, because each store order appends to the same
// header table and moves its cursor.
std::vector<std::string> OrderLifecycle::SplitMultiStoreOrder(double now, std::vector<StoreSplit>* outcome) {
    pd::Table& orders = *wb_.Table(WorkbenchTable::Orders);
    const std::string ponum = platform::trim(orders.FieldByName("PONUM").AsString());
    const std::string vendor = orders.FieldByName("VENDOR").AsString();
    const auto bookmark = orders.GetBookmark();
    std::vector<std::string> made;
    // Slot n is the n-th store by number; rows without a store number are not stores.
    std::vector<long> stores;
    // Entries that are not stores use up no slot: with entries 0, 3 and 7, store 3 gets slot 0 and
    // store 7 gets slot 1.
    for (const PickEntry& entry : wb_.StoreList())
        if (const auto store = StoreOfEntry(entry.text); store && *store > 0) stores.push_back(*store);
    // Stores beyond the first kStoreSlots have no quantity column and are not tried.
    for (int slot = 0; slot < kStoreSlots && static_cast<std::size_t>(slot) < stores.size(); ++slot) {
        const long store = stores[static_cast<std::size_t>(slot)];
        StoreSplit::Why why = StoreSplit::Why::Made;
        std::string number = CreateStoreOrder(slot, store, vendor, ponum, now, why);
        // The outcome copies the number before the next line moves it away; swapping the two would
        // report an empty one.
        if (outcome) outcome->push_back(StoreSplit{store, number, why});
        if (!number.empty()) made.push_back(std::move(number));
    }
    if (orders.BookmarkValid(bookmark)) orders.GotoBookmark(bookmark);
    return made;
}

// Reads all lines of the order first and writes afterwards, so the walk never meets the rows it
// appends. Both refusals come before the first write and leave the tables unchanged.
std::string OrderLifecycle::CreateStoreOrder(int slot, long store, const std::string& vendor,
                                             const std::string& ponum, double now, StoreSplit::Why& why) {
    pd::Table& lines = *wb_.Table(WorkbenchTable::SavedLines);
    std::vector<CopiedLine> copied;
    double slot_total = 0;
    for (lines.First(); !lines.Eof(); lines.Next()) {
        if (!SameText(lines, "PONUM", ponum)) continue;
        CopiedLine line;
        for (int i = 0; i < lines.FieldCount(); ++i)
            line.values.push_back(lines.Fields(i).Value());
        for (int s = 0; s < kStoreSlots; ++s)
            line.slots[static_cast<std::size_t>(s)] = SlotQuantity(lines, s);
        slot_total += line.slots[static_cast<std::size_t>(slot)];
        copied.push_back(std::move(line));
    }
    // The test is on the sum, so slot quantities of 2 and -2 also count as no quantity.
    if (slot_total == 0) {
        why = StoreSplit::Why::NoQuantity;
        return {};
    }
    const std::string number = NextFreeOrderNumber();
    if (number.empty()) {
        why = StoreSplit::Why::NoFreeNumber;
        return {};
    }
    why = StoreSplit::Why::Made;
    for (const CopiedLine& line : copied) {
        const double quantity = line.slots[static_cast<std::size_t>(slot)];
        if (quantity == 0) continue;
        lines.Append();
        // Every field is copied, the old order number and ordered quantity included, so PONUM and
        // ORDERED must be set after this loop.
        for (int i = 0; i < lines.FieldCount() && static_cast<std::size_t>(i) < line.values.size(); ++i)
            lines.Fields(i).SetValue(line.values[static_cast<std::size_t>(i)]);
        lines.FieldByName("PONUM").SetAsString(number);
        lines.FieldByName("ORDERED").SetAsFloat(quantity);
        lines.Post();
    }
    pd::Table& orders = *wb_.Table(WorkbenchTable::Orders);
    // Lasts to the end of the function, so the append and post of the new header run without the
    // handlers that serve the order on screen.
    HeaderEventsOff off(orders);
    const auto set_bool = [&](const char* name, bool value) {
        if (pd::Field* f = orders.FindField(name)) f->SetAsBoolean(value);
    };
    try {
        orders.Append();
        orders.FieldByName("PONUM").SetAsString(number);
        orders.FieldByName("VENDOR").SetAsString(vendor);
        orders.FieldByName("TYPE").SetAsInteger(1);
        orders.FieldByName("SOURCE").SetAsInteger(1);
        orders.FieldByName("STORE_").SetAsInteger(store);
        for (const char* date : {"DATE", "DDATE"})
            if (pd::Field* f = orders.FindField(date)) f->SetAsDateTime(now);
        for (const char* flag : {"POSTED_", "COST__RETL", "COST__TAX", "COST__BTTL", "POST_COST",
                                 "TAX1EXEMPT", "TAX2EXEMPT", "DISCTYPE"})
            set_bool(flag, false);
        if (pd::Field* f = orders.FindField("ORD_COST")) f->SetAsFloat(0);
        set_bool("SENDUPDATE", true);
        orders.Post();
    } catch (...) {
        // An unfinished insert is dropped before the error goes on, so the header table is left in
        // browse state.
        if (orders.State() != pd::DataSetState::Browse) orders.Cancel();
        throw;
    }
    return number;
}

int OrderLifecycle::CompressLines(bool multi_store, const std::function<void(int, int)>& step) {
    pd::Table& working = *wb_.Table(WorkbenchTable::Working);
    int deleted = 0;
    const int total = static_cast<int>(working.RecordCount());
    int checked = 0;
    if (step) step(0, total);
    working.First();
    while (!working.Eof()) {
        // Each line is reported when the next one begins, and the call after the loop reports the
        // last: three lines give 0, 1, 2 and 3 of 3. The min keeps the count from passing the
        // total.
        if (step && checked > 0) step(std::min(checked, total), total);
        ++checked;
        bool empty = false;
        if (multi_store) {
            double sum = 0;
            for (int s = 0; s < kStoreSlots; ++s)
                sum += SlotQuantity(working, s);
            empty = sum == 0;
        } else {
            empty = working_fields::wr_num(working, "RECEIVED") == 0 &&
                    working_fields::wr_num(working, "UNP_RCPT") == 0 &&
                    working_fields::wr_num(working, "ORDERED") == 0;
        }
        if (!empty) {
            working.Next();
            continue;
        }
        try {
            const auto before = working.RecordCount();
            working.Delete();
            // A delete can return without removing the row. The count shows this, and moving on
            // then keeps the loop from meeting the same row forever.
            if (working.RecordCount() < before)
                ++deleted;
            else
                working.Next();
        } catch (const std::exception&) {
            // The table must be out of edit state before moving on, or the failed row's changes
            // would still be pending.
            if (working.State() != pd::DataSetState::Browse) working.Cancel();
            working.Next();
        }
    }
    if (step) step(total, total);
    return deleted;
}

// The order of steps matters: the search makes the line current, the delete record and the totals
// are drawn from it, and only then is the row removed.
bool OrderLifecycle::DeleteOrderLineOfWorkingLine() {
    pd::Table& working = *wb_.Table(WorkbenchTable::Working);
    pd::Table& orders = *wb_.Table(WorkbenchTable::Orders);
    pd::Table& lines = *wb_.Table(WorkbenchTable::SavedLines);
    const std::string ponum = platform::trim(orders.FieldByName("PONUM").AsString());
    const std::string code = platform::trim(working.FieldByName("CODE").AsString());
    if (!FindOrderLineQty(lines, ponum, working_fields::wr_num(working, "UNP_RCPT"), code)) return false;
    // This edit is never posted; the Cancel ahead of the delete discards it.
    if (IsMultiStoreOrder(wb_.Dirs().head_office, orders)) lines.Edit();
    wb_.SendLineDelete(lines);
    // For an item that no longer exists the totals stay as they are, yet the line is still
    // deleted.
    if (wb_.Items().CODE_Exists(code)) {
        const long status = orders.FieldByName("STATUS").AsInteger();
        // With 10 ordered, 6 received and 2 unprocessed, status 3 takes 8 out of the totals and
        // status 0 takes out 10.
        const double quantity =
            status > 2 ? working_fields::wr_num(lines, "RECEIVED") + working_fields::wr_num(lines, "UNP_RCPT")
                       : working_fields::wr_num(lines, "ORDERED");
        wb_.Costing().AddLineCostBases(lines, -quantity);
        wb_.Costing().AddLineToOrderTotals(lines, -quantity);
    }
    if (lines.State() != pd::DataSetState::Browse) lines.Cancel();
    lines.Delete();
    wb_.Costing().LabelTTLCOSTChange();
    return true;
}

void OrderLifecycle::CloseCurrentOrder() {
    pd::Table& working = *wb_.Table(WorkbenchTable::Working);
    pd::Table& lines = *wb_.Table(WorkbenchTable::SavedLines);
    pd::Table& orders = *wb_.Table(WorkbenchTable::Orders);
    const std::string ponum = platform::trim(orders.FieldByName("PONUM").AsString());
    if (working.Active()) {
        const auto at = working.GetBookmark();
        for (working.First(); !working.Eof(); working.Next()) {
            // Rows already at zero are passed over, so they are not saved again for nothing.
            if (working_fields::wr_num(working, "UNP_RCPT") == 0) continue;
            working.Edit();
            working.FieldByName("UNP_RCPT").SetAsFloat(0);
            working.Post();
        }
        if (!working.IsEmpty() && working.BookmarkValid(at)) working.GotoBookmark(at);
    }
    // A pending edit is saved first, so the walk starts with no row half changed.
    if (lines.State() == pd::DataSetState::Edit || lines.State() == pd::DataSetState::Insert) lines.Post();
    for (lines.First(); !lines.Eof(); lines.Next()) {
        if (!SameText(lines, "PONUM", ponum) || working_fields::wr_num(lines, "UNP_RCPT") == 0) continue;
        lines.Edit();
        lines.FieldByName("UNP_RCPT").SetAsFloat(0);
        lines.Post();
    }
    // The status comes last: an error while zeroing quantities leaves this function before the
    // order is marked closed.
    orders.Edit();
    orders.FieldByName("STATUS").SetAsInteger(2);
    orders.Post();
}

} // namespace orderdesk
