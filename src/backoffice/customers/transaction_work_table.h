// The transaction summary's work table TmpSINV.DBF: the invoice summaries of salesdigest.DBF
// that pass the report's store range, date range and type choice, with each store's
// territory code. The table is written under a name of this process's own in the settings
// directory and renamed over TmpSINV.DBF once complete, so another back office running the
// report at the same time never opens a half-written work table.
#pragma once

#include <functional>
#include <string>

#include "platform/time/datetime.h"

namespace platform {
class Clock;
}

namespace bo {

inline constexpr const char* kTransactionWorkTable = "TmpSINV.DBF";

struct TransactionWorkTableRequest {
    std::string data_dir;     // salesdigest.DBF and STORES.DBF
    std::string settings_dir; // where TmpSINV.DBF goes
    platform::Clock* clock = nullptr;
    int store_low = 0, store_high = 999;
    // With a date range: the rows of those days through the JDATE index (one day: only the
    // store range's stores of it); without: the whole table.
    bool date_range = false;
    platform::TDateTime low_date = 0, high_date = 0;
    // The type choice of the row test (null: every type passes).
    std::function<bool(int type)> type_passes{};
    // After every row read (progress, pending messages).
    std::function<void()> step{};
};

// The row test: the store within the bounds (both included) and the type passing.
bool InFilterRange(const TransactionWorkTableRequest& request, int store, int type);

// Builds the work table; the number of rows written. Engine and file errors reach the
// caller (the tables are closed and the unfinished file removed first).
int BuildTransactionWorkTable(const TransactionWorkTableRequest& request);

} // namespace bo
