// "Store Orders By Vendor": the open customer special orders gathered into
// tempStoreOrders.dbf (one row per item, its need against the own store's on hand) and turned
// into one purchase order per vendor.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class Clock;
}
namespace platform::data {
class Table;
}
namespace shared {
struct SetupContext;
}

namespace orderdesk {

inline constexpr const char* kStoreOrdersLoDate = "01/01/1999";
inline constexpr const char* kStoreOrdersHiDate = "01/01/2030";
inline constexpr const char* kStoreOrdersCaption = "Store Orders By Vendor";

// The special-order lines query; with the date filter its range parameters :aLoDate and
// :aHiDate on the header's date.
std::vector<std::string> SpecialOrderSql(bool date_filter);

// The needs of an item's special-order lines: its on-hand quantity is used up line by line in
// the order the lines come, so the item needs what is ordered beyond its on hand (never less
// than 0).
class SpecialOrderNetting {
public:
    // The need of one line; on_hand is asked once per item.
    double Need(const std::string& code, double ordered, const std::function<double()>& on_hand);

private:
    std::map<std::string, double> left_;
};

struct StoreOrdersInputs {
    const shared::SetupContext* setup = nullptr; // the data directory, the date format, the current directory
    platform::Clock* clock = nullptr;
    long store = 0; // the own store (its on hand)
    bool date_filter = false;
    std::string lo_date, hi_date; // the date group's texts
    // The order lines (PDETAILS) the new lines go into.
    platform::data::Table* lines = nullptr;
    // Makes a new order header with that vendor and answers its order number (raises on failure).
    std::function<std::string(const std::string& vendor)> create_order;
};

struct StoreOrdersResult {
    bool refused = false;                                   // tempStoreOrders.dbf held by another run
    std::vector<std::pair<std::string, std::string>> orders; // vendor, order number, in the order made
    std::string error;                                      // what ended the run (empty: none)
};

// The run. Errors end it: what was written stays, and the result names it.
StoreOrdersResult RunStoreOrdersByVendor(const StoreOrdersInputs& in);

// The box text of a run that ended with an error, naming the orders already made.
std::string StoreOrdersErrorText(const StoreOrdersResult& result);

} // namespace orderdesk
