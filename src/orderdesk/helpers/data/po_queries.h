// The purchase-order program's queries: special-order and contract-order lines, the serial
// numbers received against orders, the serial master, and the scratch table that gathers
// store orders by item and vendor. Every value reaches the SQL as a named parameter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shared/tables/orvanta_query.h"

namespace orderdesk {

// The database directory, a backslash and the table file with its extension replaced by
// ".CDX": the production index that is deleted with the table before it is recreated.
std::string FullPathToIndexFile(const bo::TOrvantaQuery& query);

class TQrySpecial : public bo::TOrvantaQuery {
public:
    TQrySpecial(const shared::SetupContext& setup, platform::Clock& clock);
};

class TQrySpecDets : public bo::TOrvantaQuery {
public:
    TQrySpecDets(const shared::SetupContext& setup, platform::Clock& clock);
    // Whether the item has order lines of type 0 to 3 (or without a type).
    virtual bool ItemHasOrderLines(std::string_view code);
};

class TQryBntOrdMt : public TQrySpecial {
public:
    TQryBntOrdMt(const shared::SetupContext& setup, platform::Clock& clock);
};

class TQryBntOrdDt : public TQrySpecDets {
public:
    TQryBntOrdDt(const shared::SetupContext& setup, platform::Clock& clock);
    bool ItemHasOrderLines(std::string_view code) override;
};

class TQrySnMaster : public bo::TOrvantaQuery {
public:
    TQrySnMaster(const shared::SetupContext& setup, platform::Clock& clock);
};

// Failures of SerialExists, SelectByOrder, SelectByOrderAndCode and DeleteSerials are shown
// in an error box through the UI service; the others reach the caller.
class TQryPOrderSerialNumbers : public bo::TOrvantaQuery {
public:
    TQryPOrderSerialNumbers(const shared::SetupContext& setup, platform::Clock& clock);
    bool CreateTable();
    bool SerialExists(std::string_view ponum, std::string_view pcode, std::string_view esn);
    // date_rcvd is today (the clock's day).
    bool InsertSerial(std::string_view ponum, std::string_view pcode, std::string_view esn);
    // Leaves the query open on the order's rows; false when it could not be opened. live is
    // kept in RequestLive (a result over this one table can delete its current row).
    bool SelectByOrder(std::string_view ponum, bool live);
    bool RequestLive = false;
    bool SelectByOrderAndCode(std::string_view ponum, std::string_view pcode);
    // An empty item code: every serial of the order; an empty serial: every serial of the
    // item on the order. An empty order number deletes nothing and answers false.
    bool DeleteSerials(std::string_view ponum, std::string_view pcode, std::string_view esn);

private:
    void show_open_error(const std::exception& error) const;
    platform::Clock& clock_;
};

// Its database is the set-up's current directory (the process's when that is empty), taken
// once when the object is created.
class TQryTempStoreOrders : public bo::TOrvantaQuery {
public:
    TQryTempStoreOrders(const shared::SetupContext& setup, platform::Clock& clock);
    void CreateTable();
    void CreateIndex();
    // Rows of the vendor; an empty code: rows without a vendor. The row count.
    std::int64_t SelectByVendor(std::string_view vendor);
};

// The directory tempStoreOrders.dbf lives in: the set-up's current directory, else the
// process's.
std::string temp_store_orders_directory(const shared::SetupContext& setup);

} // namespace orderdesk
