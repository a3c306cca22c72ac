// The purchase-order program's tables: whether an item is on a customer's order (special
// orders, or the contract orders of the Brantel edition), and the store-order scratch table.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "shared/tables/orvanta_table.h"
#include "shared/tables/table_classes.h"

namespace orderdesk {

// Contract orders: CONTRACTNM, INVOICED.
class TTableBntOrdMt : public bo::TTableSpecial {
public:
    TTableBntOrdMt(const shared::SetupContext& setup, platform::Clock& clock);
    bool FindRecordByContract(std::string_view contract); // index "CONTRACTNM", exact key
};

// Contract order lines: code, CONTRACTNM, type.
class TTableBntOrdDt : public bo::TTableSpecDets {
public:
    TTableBntOrdDt(const shared::SetupContext& setup, platform::Clock& clock);
};

// Owns a special-order master and detail pair; has no table of its own.
class TTableSpecialOrder : public bo::TOrvantaTable {
public:
    TTableSpecialOrder(const shared::SetupContext& setup, platform::Clock& clock);
    ~TTableSpecialOrder() override;
    bo::TTableSpecial& Special() { return *special_; }
    bo::TTableSpecDets& SpecDets() { return *specdets_; }

private:
    std::unique_ptr<bo::TTableSpecial> special_;
    std::unique_ptr<bo::TTableSpecDets> specdets_;
};

// Walks an item's detail rows (range on "CODE"): a row whose order number, trimmed, is
// empty is skipped; a row whose master is missing is passed over; true as soon as a
// master's INVOICED equals `invoiced`. Both tables are opened when closed and stay open.
bool item_on_order(bo::TOrvantaTable& master, bo::TTableSpecDets& details, std::string_view order_field,
                   std::string_view code, bool invoiced,
                   const std::function<bool(std::string_view)>& find_master);

class TTableCustomerOrder : public TTableSpecialOrder {
public:
    TTableCustomerOrder(const shared::SetupContext& setup, platform::Clock& clock);
    ~TTableCustomerOrder() override;
    // The workbench asks with invoiced false: is the item on an order not yet invoiced?
    bool ItemOnOrder(std::string_view code, bool invoiced);
    bo::TTableSpecial& LookupSpecial() { return *special_; }
    bo::TTableSpecDets& LookupSpecDets() { return *specdets_; }

private:
    std::unique_ptr<bo::TTableSpecial> special_;
    std::unique_ptr<bo::TTableSpecDets> specdets_;
};

class TTableBrantelOrder : public TTableSpecialOrder {
public:
    TTableBrantelOrder(const shared::SetupContext& setup, platform::Clock& clock);
    ~TTableBrantelOrder() override;
    bool ItemOnOrder(std::string_view code, bool invoiced);
    TTableBntOrdMt& BntOrdMt() { return *master_; }
    TTableBntOrdDt& BntOrdDt() { return *details_; }

private:
    std::unique_ptr<TTableBntOrdMt> master_;
    std::unique_ptr<TTableBntOrdDt> details_;
};

// tempStoreOrders.dbf in the set-up's current directory, opened exclusively: two copies of
// the program in one directory would otherwise mix their gatherings in the one file.
class TTableTempStoreOrders : public bo::TOrvantaTable {
public:
    TTableTempStoreOrders(const shared::SetupContext& setup, platform::Clock& clock);
    // Opens the table for a gathering; when it cannot be opened (another copy holds it) an
    // error box names the file and the answer is false.
    bool OpenForGathering();
    // Opens when closed, index "pcode", key pcode: whether found (the row is then current).
    bool FindItem(std::string_view code);
};

} // namespace orderdesk
