// The first step of a sales summary run: the invoice summaries that can belong to the report
// are copied from salesdigest.DBF (through its JDATE index, narrowed by the date range) into a
// fresh work table TmpSINV.DBF in the work directory, filtered by store, transaction type and,
// on request, with staff purchases left out. The functions work over the report settings and
// the tables the window binds; the window only supplies the progress step and the error box.
#pragma once
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/time/datetime.h"

namespace platform::data {
class Table;
}
namespace bo {
class TTableCustomer;
class Tinvoice_summaryTablefields;
} // namespace bo

namespace salesdigest {

class ReportSettings;

inline constexpr const char* kWorkTable = "TmpSINV.DBF";

// The store numbers a run keeps: 0 to 999 unless the store filter is checked.
struct StoreRange {
    int low = 0;
    int high = 999;
};

// What a run reports back to its window.
struct RunFeedback {
    // One step of the progress bar (the window also repaints and pumps events).
    std::function<void()> step;
    // An error box with the text.
    std::function<void(const std::string&)> error;
};

// The tables of the copy, bound by the window to the data directory; the work table gets the
// work directory here.
struct SalesFileTables {
    platform::data::Table& invoices; // salesdigest.DBF
    platform::data::Table& stores;   // STORES.DBF, index "STORE#"
    platform::data::Table& work;     // TmpSINV.DBF
    bo::TTableCustomer* customers = nullptr;
    std::string staffsale_category; // the store record's staff-sale category
    // Copies through the tables' fields (Append, the fields' SetAs and Post) even where the
    // direct copy of the records has a step for every field (tests compare the two).
    bool copy_through_fields = false;
};

// A work directory that the report's SQL cannot name (it holds a double quote).
class WorkDirectoryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The full path of a file of the work directory in double quotes, for the SQL of a run;
// WorkDirectoryError naming the directory when it holds a double quote.
std::string QuotedWorkPath(const ReportSettings& settings, const std::string& name);

// A date field that shows only its separators (a masked field left blank), or nothing.
bool IsBlankDateText(const std::string& text);
// The text read in the set-up's short date format; false when it is no date.
bool ReadFilterDate(const ReportSettings& settings, const std::string& text, platform::TDateTime& date);

// The store range of the settings: the store filter's low and high texts as whole numbers
// when it is checked (0 and 999 for a text that is not one).
StoreRange SalesStoreRange(const ReportSettings& settings);

// The range step: makes JDATE the active index of the invoice table, opens it when closed,
// cancels any range and, when the date filter is checked, limits it to the filter's days
// (and, for a single day, to the store range). A blank date field means today without a
// message; any other text that is no date means today too, but shows "Invalid Date: " + the
// text and the step answers false.
bool SetSalesDateRange(ReportSettings& settings, platform::data::Table& invoices, const StoreRange& stores,
                       const RunFeedback& feedback);

// Whether the invoice summary of store and type passes the store range and the
// transaction-type choice.
bool InFilterRange(const ReportSettings& settings, const StoreRange& stores, int store, int type);

// The paid-out types 7 and 32 to 35.
bool isPosPaidOutType(int type);

// Whether the current row of the invoice table is a staff purchase: a non-empty customer code
// of a customer whose category equals the staff-sale category exactly.
bool isStaffPurchase(bo::Tinvoice_summaryTablefields& invoice, bo::TTableCustomer& customers,
                     const std::string& staffsale_category);

// Builds the work table for the current settings: 1 when the report may go on, 0 when the
// date filter held an invalid date or the work table could not be created (the message has
// been shown). The invoice, store and work tables are closed again on every way out.
int BuildSalesFile(ReportSettings& settings, const SalesFileTables& tables, const RunFeedback& feedback);

} // namespace salesdigest
