// The forced inventory synchronisation run behind TFormInvFix: makes PLUSTORE.DBF hold one row
// per item of PLU.DBF and store of STORES.DBF and, in head-office mode, PLUZONE.DBF one row
// per item and territory of TERRITRY.DBF; removes rows of stores, territories and items that
// are gone, gives duplicated item codes distinct codes, sets empty logical fields to false and
// packs PLUSTORE.DBF when rows were removed from it.
//
// A run: Start (the lists, the tables, the mark pass: FILLER "~" on every item), then timed
// batches (Batch) of at most 30 records each: items in CODE order, the duplicates pass, the
// PLUSTORE.DBF rows, in head-office mode the PLUZONE.DBF rows, and the finish (pack). Events
// are pumped after the 1st, 6th, 11th ... record of a batch. No Qt widgets: the window shows
// the texts and log and drives Batch from its timer; tests call the steps directly.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Clock;
}
namespace platform::ui {
class UiService;
}
namespace shared {
struct SetupContext;
}

namespace bo {

class TOrvantaTable;
class TTablePack;

inline constexpr int kInvFixBatchRecords = 30;
inline constexpr int kInvFixMaxStores = 999;
inline constexpr std::size_t kInvFixLogLines = 25;

class TInvFixRun {
public:
    enum class Step { Idle, Items, StoreRows, TerritoryRows, Finish, Done };

    // The set-up (data and program directories, head-office mode), the clock and the UI
    // service must outlive the run.
    TInvFixRun(shared::SetupContext& setup, platform::Clock& clock, platform::ui::UiService& ui);
    ~TInvFixRun();

    // The code or step text shown beside "Code :", and a change of the log.
    std::function<void(const std::string& text)> OnShowCode;
    std::function<void()> OnLogChanged;

    // Builds the lists, opens the tables and runs the mark pass; the run then stands on the
    // items step. A stores table that cannot be opened or read stops it with an error naming
    // STORES.DBF before anything changes (the run is then not in progress).
    void Start();
    // One batch of the current step. True while more batches follow; false after the finish
    // step (the pack done: the window closes). A failure stops the run (not in progress) and
    // reaches the caller; the next Start begins again.
    bool Batch();
    // Whether a run has started and not yet finished or failed.
    bool InProgress() const { return in_progress_; }
    // Closes PLU.DBF, PLUSTORE.DBF and PLUZONE.DBF.
    void CloseTables();

    // The steps.
    void BuildStoreList();
    void BuildTerritoryList();
    void MarkAllItems();
    // Synchronises the current item of PLU.DBF.
    void SyncItem();
    void SeparateDuplicates();
    // The current row of PLUSTORE.DBF (PLUZONE.DBF): removed, or its empty logical fields
    // set to false and the table moved on.
    void CheckStoreRow();
    void CheckTerritoryRow();
    // Packs PLUSTORE.DBF when a row was deleted in this run (EPackError family on failure).
    void PackAndClose();
    void AddLogLine(const std::string& text);

    Step CurrentStep() const { return step_; }
    const std::vector<std::string>& Stores() const { return stores_; }
    const std::vector<std::string>& Territories() const { return territories_; }
    // Newest first, at most 25.
    const std::deque<std::string>& Log() const { return log_; }
    // The log lines as drawn from the top of the area: each followed by five blanks and
    // padded with blanks to the width of the line that stood at that height before (the
    // next one of the list); the bottom line gets ten blanks.
    std::vector<std::string> DrawnLogLines() const;
    int ItemsCounted() const { return items_; }
    bool RowsDeleted() const { return rows_deleted_; }
    bool HeadOffice() const { return head_office_; }

    TOrvantaTable& Plu() { return *plu_; }
    TOrvantaTable& PluStore() { return *plu_store_; }
    TOrvantaTable& PluZone() { return *plu_zone_; }

private:
    void show(const std::string& text);
    void pump();
    void open_table(TOrvantaTable& table);
    void begin_store_rows();
    void begin_territory_rows();
    void set_empty_logicals_false(TOrvantaTable& table);
    bool is_store(const std::string& store) const;
    bool is_territory(const std::string& territory) const;
    std::string unique_code(const std::string& code);
    void stop();

    shared::SetupContext& setup_;
    platform::Clock& clock_;
    platform::ui::UiService& ui_;
    bool head_office_ = false;
    std::unique_ptr<TOrvantaTable> stores_table_;
    std::unique_ptr<TOrvantaTable> plu_;
    std::unique_ptr<TOrvantaTable> plu_check_; // looks up codes and items
    std::unique_ptr<TOrvantaTable> plu_store_;
    std::unique_ptr<TOrvantaTable> plu_zone_;
    std::unique_ptr<TTablePack> pack_;
    std::vector<std::string> stores_;
    std::vector<std::string> territories_;
    std::deque<std::string> log_;
    Step step_ = Step::Idle;
    int items_ = 0;
    bool rows_deleted_ = false;
    bool in_progress_ = false;
    bool last_only_ = false; // a row step jumped to its last row: that row is still checked
};

} // namespace bo
