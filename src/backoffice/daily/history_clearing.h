// The sales history clearing engine behind the history clearing window: the eleven clearing
// steps (sales summary, invoice summary, journal files, customer profile, physical counts,
// receipts, orders, inventory movement, sales update log, inactive customers, inactive items),
// each run on its own against a run flag and a progress sink, so that the window only shows
// what the engine reports. Every dated table is packed after its step.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/time/datetime.h"
#include "shared/tables/tablefields_routines.h"

namespace platform {
class Clock;
}
namespace platform::data {
class Table;
}
namespace platform::ui {
class UiService;
}
namespace shared {
struct SetupContext;
}

namespace bo {

class TTablePack;
class TTableCustomer;
class TTablePlu;
class TTablePlu_Arch;

inline constexpr int kHistClearMenuCode = 43;
inline constexpr int kHistClearStepCount = 11;

// The steps, in the order they run.
enum HistClearStep : int {
    kClearSalesSummary = 0,
    kClearInvoiceSummary = 1,
    kClearJournalFiles = 2,
    kClearCustomerProfile = 3,
    kClearPhysicalCounts = 4,
    kClearReceipts = 5,
    kClearOrders = 6,
    kClearMovement = 7,
    kClearSalesUpdateLog = 8,
    kClearInactiveCustomers = 9,
    kClearInactiveItems = 10,
};

// The built-in texts of a step: its group caption on the opening page, the title of the
// progress group and the caption above the total count while it runs.
struct HistClearStepTexts {
    const char* group;
    const char* title;
    const char* count;
};
const std::array<HistClearStepTexts, kHistClearStepCount>& hist_clear_step_texts();
inline constexpr const char* kHistClearClearedCaption = "Cleared";
inline constexpr const char* kHistClearNoTerminalDir = "No terminal directory";

// Whether a step has From and To dates (all but the two inactive steps).
inline bool hist_clear_step_is_dated(int step) {
    return step >= 0 && step < kClearInactiveCustomers;
}

// 01/01/1980: the date of a date text or journal name that does not convert.
platform::TDateTime hist_clear_default_date();

// The date of a journal file name "J" + yymmdd + extension (upper-cased first): fewer than six
// characters between the "J" and the extension, a part that is no number or a day that does
// not exist give 01/01/1980; a year below 80 is 2000 plus it, else 1900 plus it.
platform::TDateTime journal_name_date(std::string_view name);
// The store of a journal file name: its extension without the dot (at most six characters)
// as a number, 0 when it is none.
int journal_name_store(std::string_view name);

// What the engine shows while a step runs. The window implements it; tests record it.
class HistClearProgress {
public:
    virtual ~HistClearProgress() = default;
    // The progress page with the step's title and captions.
    virtual void ShowProgressPage(int step) = 0;
    // The values under the count caption and under the cleared caption.
    virtual void ShowCounts(const std::string& total, const std::string& cleared) = 0;
    virtual void ShowCleared(const std::string& cleared) = 0;
};

// One step to run with its dates (ignored by the two inactive steps).
struct HistClearPlan {
    int step = 0;
    platform::TDateTime from = 0;
    platform::TDateTime to = 0;
};

class THistClearEngine {
public:
    // The set-up, clock, UI service (boxes, pumping events) and sink must outlive the engine.
    THistClearEngine(shared::SetupContext& setup, platform::Clock& clock, platform::ui::UiService& ui,
                     HistClearProgress& progress);
    ~THistClearEngine();

    // The chosen store (-1: all stores), head-office mode and the first terminal directory
    // (upper case with its trailing backslash, or empty).
    int Store = -1;
    bool HeadOffice = false;
    std::string TerminalDirectory;

    // Runs the steps in order. An error that escapes a step ends the run: its message is
    // answered (empty when every step ran). The steps before it stay done.
    std::string Run(const std::vector<HistClearPlan>& plan);
    // Runs one step; errors escape.
    void RunStep(const HistClearPlan& plan);
    // Clears the run flag: the running step ends at its next record, later steps still run.
    void StopStep() { running_ = false; }
    bool Running() const { return running_; }
    // True from the start of Run until it returns.
    bool Busy() const { return busy_; }

    // The cleared count of the last step run.
    int Cleared() const { return cleared_; }

    TTablePack& Table1() { return *table1_; }
    TTablePack& Table2() { return *table2_; }
    TTablePack& Table3() { return *table3_; }
    TTableCustomer& Customers() { return *customers_; }
    TTablePlu& Items() { return *items_; }
    TTablePlu_Arch& Archive() { return *archive_; }

private:
    using RecordTest = std::function<bool()>;

    void process_messages();
    void count_one();
    void show_total(platform::data::Table& table);
    bool in_range(platform::data::Table& table, std::string_view date_field) const;
    bool store_matches(platform::data::Table& table) const;
    // Points a table at the data directory, a table name and an index (closed first).
    void point(TTablePack& table, std::string_view name, std::string_view index);
    // Opens; on failure rebuilds the table from its layout and opens again (errors escape).
    void open_or_rebuild(TTablePack& table, std::string_view rebuild_name);
    // Opens when the availability check allows, with one repaired retry (errors escape).
    void open_if_available(TTablePack& table);
    // The record-deletion scan: from the first record, deletes those the test marks.
    void delete_scan(platform::data::Table& table, bool counted, const RecordTest& test);
    void pack(TTablePack& table);

    void seek_step(const HistClearPlan& plan, std::string_view table, std::string_view index,
                   std::string_view rebuild_name);
    void full_scan_step(const HistClearPlan& plan, std::string_view table, std::string_view index,
                        std::string_view date_field);
    void header_step(const HistClearPlan& plan);
    void journal_step(const HistClearPlan& plan);
    void inactive_customers_step();
    void inactive_items_step();
    // Opens a detail table when closed (an error leaves it closed) and deletes the records of
    // the range from `start` to `end` (field name and value pairs) with CODE at the table's
    // high sort value.
    void delete_details(TTablePack& table, const std::vector<std::pair<std::string, std::string>>& start,
                        const std::vector<std::pair<std::string, std::string>>& end);

    shared::SetupContext& setup_;
    platform::Clock& clock_;
    platform::ui::UiService& ui_;
    HistClearProgress& progress_;
    std::unique_ptr<TTablePack> table1_, table2_, table3_;
    std::unique_ptr<TTableCustomer> customers_;
    std::unique_ptr<TTablePlu> items_;
    std::unique_ptr<TTablePlu_Arch> archive_;
    CollationMemory collation_;
    bool running_ = false;
    bool busy_ = false;
    int cleared_ = 0;
    platform::TDateTime from_ = 0, to_ = 0;
};

} // namespace bo
