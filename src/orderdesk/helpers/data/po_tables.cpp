// Customer-order look-ups over the special-order and contract tables, and the store-order
// scratch table.
#include "orderdesk/helpers/data/po_tables.h"

#include <exception>

#include "orderdesk/helpers/data/po_queries.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"

namespace orderdesk {

namespace {

// Finds out whether an item stands on a customer order by walking its detail lines and checking
// the master record of each. The walk is shared; the customer and contract classes each supply
// their own table pair, the field that links them and a function that finds the master. The
// scratch table for store orders is separate: it is opened exclusively, then searched by item
// code.
std::string_view trimmed(std::string_view s) {
    const std::size_t first = s.find_first_not_of(' ');
    // Text of spaces alone has no first character to keep, so it ends here as empty. Tabs are not
    // treated as blanks.
    if (first == std::string_view::npos) return {};
    const std::size_t last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

} // namespace

TTableBntOrdMt::TTableBntOrdMt(const shared::SetupContext& setup, platform::Clock& clock)
    : TTableSpecial(setup, clock) {
    SetTableName("BNTORDMT.dbf");
}

bool TTableBntOrdMt::FindRecordByContract(std::string_view contract) {
    return find_by_key("CONTRACTNM", {{"CONTRACTNM", std::string(contract)}});
}

TTableBntOrdDt::TTableBntOrdDt(const shared::SetupContext& setup, platform::Clock& clock)
    : TTableSpecDets(setup, clock) {
    SetTableName("BNTORDDT.dbf");
}

// This pair is private to the base. The derived classes create their own pair for ItemOnOrder, so
// its walk does not move the rows seen through Special() and SpecDets().
TTableSpecialOrder::TTableSpecialOrder(const shared::SetupContext& setup, platform::Clock& clock)
    : TOrvantaTable(setup, clock), special_(std::make_unique<bo::TTableSpecial>(setup, clock)),
      specdets_(std::make_unique<bo::TTableSpecDets>(setup, clock)) {}

TTableSpecialOrder::~TTableSpecialOrder() = default;

bool item_on_order(bo::TOrvantaTable& master, bo::TTableSpecDets& details, std::string_view order_field,
                   std::string_view code, bool invoiced,
                   const std::function<bool(std::string_view)>& find_master) {
    master.EnsureActive();
    details.EnsureActive();
    // The range is not lifted on return, so the detail table stays limited to this item and on the
    // row where the walk stopped.
    details.SetRangeByCode(code);
    if (details.IsEmpty()) return false;
    for (details.First(); !details.Eof(); details.Next()) {
        const std::string order = details.FieldByName(order_field).AsString();
        if (trimmed(order).empty()) continue;
        // The order number is passed on untrimmed; trimming serves only the blank test above. The
        // function must make the found record current in the same master object, because INVOICED
        // is read from there next.
        if (!find_master(order)) continue;
        // One match is enough. Asked with invoiced false for an item on order 10 (invoiced) and
        // order 11 (not), the walk passes 10 and answers true at 11.
        if (master.FieldByName("INVOICED").AsBoolean() == invoiced) return true;
    }
    return false;
}

TTableCustomerOrder::TTableCustomerOrder(const shared::SetupContext& setup, platform::Clock& clock)
    : TTableSpecialOrder(setup, clock), special_(std::make_unique<bo::TTableSpecial>(setup, clock)),
      specdets_(std::make_unique<bo::TTableSpecDets>(setup, clock)) {}

TTableCustomerOrder::~TTableCustomerOrder() {
    // Details go before their master, and both before the pair held by the base.
    specdets_.reset();
    special_.reset();
}

bool TTableCustomerOrder::ItemOnOrder(std::string_view code, bool invoiced) {
    return item_on_order(*special_, *specdets_, "POSNUM", code, invoiced,
                         [this](std::string_view posnum) { return special_->FindRecordByPOSNum(posnum); });
}

TTableBrantelOrder::TTableBrantelOrder(const shared::SetupContext& setup, platform::Clock& clock)
    : TTableSpecialOrder(setup, clock), master_(std::make_unique<TTableBntOrdMt>(setup, clock)),
      details_(std::make_unique<TTableBntOrdDt>(setup, clock)) {}

TTableBrantelOrder::~TTableBrantelOrder() {
    details_.reset();
    master_.reset();
}

bool TTableBrantelOrder::ItemOnOrder(std::string_view code, bool invoiced) {
    return item_on_order(
        *master_, *details_, "CONTRACTNM", code, invoiced,
        [this](std::string_view contract) { return master_->FindRecordByContract(contract); });
}

TTableTempStoreOrders::TTableTempStoreOrders(const shared::SetupContext& setup, platform::Clock& clock)
    : TOrvantaTable(setup, clock) {
    SetDatabaseName(temp_store_orders_directory(setup));
    SetTableName("tempStoreOrders.dbf");
    // Set while the table is still closed, since exclusive use is decided when it opens.
    SetExclusive(true);
}

bool TTableTempStoreOrders::OpenForGathering() {
    try {
        // A table that is already open passes straight through, so repeated calls also answer
        // true.
        EnsureActive();
        return true;
    } catch (const std::exception& e) {
        platform::ui::ui().error("Error", e.what());
        return false;
    }
}

bool TTableTempStoreOrders::FindItem(std::string_view code) {
    return find_by_key("pcode", {{"pcode", std::string(code)}});
}

} // namespace orderdesk
