#include "orderdesk/workbench/order_lifecycle.h"

#include <charconv>
#include <optional>

#include "orderdesk/workbench/order_workbench.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "shared/tables/history_fields.h"

namespace orderdesk {

namespace pd = platform::data;

std::string FreeOrderNumber(std::string candidate, int width,
                            const std::function<bool(const std::string&)>& taken) {
    const auto cut = [width](std::string text) {
        text = platform::trim(text);
        if (width > 0 && text.size() > static_cast<std::size_t>(width))
            text.resize(static_cast<std::size_t>(width));
        return text;
    };
    candidate = cut(std::move(candidate));
    for (int step = 0; !candidate.empty() && step <= kOrderNumberSteps; ++step) {
        if (!taken(candidate)) return candidate;
        candidate =
            cut(bo::TSysVars_Tablefields::FormatNextCode(candidate, static_cast<int>(candidate.size())));
    }
    return {};
}

void TablePOBeforePost(pd::DataSet& header) {
    pd::Field& type = header.FieldByName("TYPE");
    if (type.AsInteger() == 2) return;
    type.SetAsInteger(platform::trim(header.FieldByName("VENDOR").AsString()).empty() ? 0 : 1);
}

namespace {
bool SameText(const pd::DataSet& row, const char* field, const std::string& value) {
    return platform::trim(row.FieldByName(field).AsString()) == platform::trim(value);
}
} // namespace

bool FindOrderLine(pd::DataSet& lines, const std::string& ponum, const std::string& code) {
    for (lines.First(); !lines.Eof(); lines.Next())
        if (SameText(lines, "PONUM", ponum) && SameText(lines, "CODE", code)) return true;
    return false;
}

bool FindOrderLineQty(pd::DataSet& lines, const std::string& ponum, double quantity,
                      const std::string& code) {
    const bool any_order = platform::trim(ponum).empty();
    for (lines.First(); !lines.Eof(); lines.Next())
        if ((any_order || SameText(lines, "PONUM", ponum)) && SameText(lines, "CODE", code) &&
            lines.FieldByName("UNP_RCPT").AsFloat() == quantity)
            return true;
    return false;
}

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
    const std::string number = platform::trim(std::string_view(text).substr(0, text.find(" - ")));
    long value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
    return value;
}

} // namespace

std::string OrderLifecycle::ProposeNumber() {
    pd::Table* orders = wb_.Table(WorkbenchTable::Orders);
    if (!orders) return {};
    const auto stored = wb_.Numbers().Read();
    const std::string candidate = stored ? stored->number : wb_.CounterNumber();
    return FreeOrderNumber(candidate, NumberWidth(*orders),
                           [this](const std::string& n) { return NumberExists(n); });
}

bool OrderLifecycle::NumberExists(const std::string& number) {
    pd::Table* search = wb_.Table(WorkbenchTable::OrderSearch);
    if (!search || !wb_.TableOpen(WorkbenchTable::OrderSearch)) return false;
    return search->FindKey({pd::FieldValue{number}});
}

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
    std::optional<platform::fs::File> lock;
    if (wb_.Numbers().InUse()) {
        lock.emplace(wb_.Numbers().path(), platform::fs::OpenMode::ReadWrite);
        lock->lock(0, 0);
    }
    if (NumberExists(trimmed)) return TakeResult::Exists;
    create();
    record(trimmed);
    return TakeResult::Taken;
}

void OrderLifecycle::SetNewHeaderDefaults(const std::string& number, const std::string& vendor, long store) {
    pd::Table& orders = *wb_.Table(WorkbenchTable::Orders);
    const auto set_bool = [&](const char* name, bool value) {
        if (pd::Field* f = orders.FindField(name)) f->SetAsBoolean(value);
    };
    orders.FieldByName("PONUM").SetAsString(number);
    orders.FieldByName("SOURCE").SetAsInteger(1);
    orders.FieldByName("STATUS").SetAsInteger(0);
    orders.FieldByName("STORE_").SetAsInteger(store);
    orders.FieldByName("VENDOR").SetAsString(vendor);
    orders.FieldByName("TYPE").SetAsInteger(vendor.empty() ? 0 : 1);
    set_bool("POSTED_", false);
    set_bool("POST_COST", true);
    const PordersSettings& settings = wb_.Settings();
    set_bool("TAX1EXEMPT", !platform::trim(settings.TAX1EXEMPT).empty());
    set_bool("TAX2EXEMPT", !platform::trim(settings.TAX2EXEMPT).empty());
    // The ship-to address: the order's store in the store list.
    for (const PickEntry& entry : wb_.StoreList()) {
        const auto* details = std::get_if<StoreEntry>(&entry.object);
        if (!details || StoreOfEntry(entry.text) != store) continue;
        for (int i = 0; i < 4; ++i)
            if (pd::Field* f = orders.FindField("ADDRESS0" + std::to_string(i)))
                f->SetAsString(details->address[static_cast<std::size_t>(i)]);
        break;
    }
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
    while (!lines.Eof()) {
        if (SameText(lines, "PONUM", number))
            lines.Delete();
        else
            lines.Next();
    }
    orders.Delete();
}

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
