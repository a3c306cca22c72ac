// The feed pass: this terminal's change feed (UPDATES\UPDATES.PLU in its directory on the
// store's drive) applied to the register's own tables, one line at a time, at most a batch
// of lines per pass; the lines beyond the batch go back ahead of the lines written meanwhile.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "register/sync/feed_busy_flag.h"

namespace shared {
struct FeedFiles;
}

namespace reg {

class RegisterContext;
struct RecordHandle;
class TTablePlu;
class TTableSnMasterFrnt;

// Name of the progress note of a pass, beside UPDATES.STA in the UPDATES folder.
inline constexpr std::string_view kFeedProgressName = "UPDATES.POS";

// The record-layer files of the register that the handlers change.
enum class FeedRecordFile { Items, Departments, Customers };

// What the synchronisation dialog hands the pass.
struct FeedPassEnvironment {
    // This terminal's data directory (empty: the terminal has none, the pass does nothing).
    std::string terminal_dir;
    // The store's offline_update_iterations: lines applied per pass.
    long batch_limit = 0;
    // ApplTag "Allow Leading Zeroes On PLU": item codes keep their leading zeros.
    bool keep_zeros = false;
    // The dialog's counter of lines applied (shown only while the dialog is visible).
    std::function<void(long applied)> show_count;
    // Pumps the register's window messages after each applied line.
    std::function<void()> pump;
    // One line of the synchronisation log UPDATES.LOG (written only when its option is on).
    std::function<void(std::string_view text)> log;
};

class FeedPass {
public:
    explicit FeedPass(RegisterContext& context);
    ~FeedPass();
    FeedPass(const FeedPass&) = delete;
    FeedPass& operator=(const FeedPass&) = delete;

    // One pass over the feed: nothing when a live pass holds UPDATES.STA (or this one is
    // already running); with a stale UPDATES.STA, a log line and the stopped pass's work
    // finished first (feed_busy_flag.h). Otherwise the feed is taken (UPDATES.LAR), up to
    // batch_limit non-empty lines go through the handlers, each counted, shown and followed
    // by a pump, the rest goes back to UPDATES.PLU ahead of newer lines; the last update is
    // stamped when a line was applied. A limit below 1 applies nothing and leaves the feed as
    // it is, with one log line. Raises what a failure outside the handlers raises (the
    // dialog's timer catches it), leaving the busy flag for the next pass's recovery.
    void ApplyFeed(const FeedPassEnvironment& environment);
    // Whether the last pass left lines of its feed beyond its batch for the next one.
    bool LeftLines() const { return left_lines_; }

    // The current line (set by the pass, or by a caller applying a line of its own): split
    // into at most 99 fields at byte 0xBA, or at commas when it holds none.
    void SetLine(std::string_view line);
    const std::string& Line() const { return line_; }
    // Tries the handlers in their order: 1 when one applied the line, else 0. A handler
    // that raises leaves the line not applied.
    int ApplyLine();

    // A line given as its fields (the customer information step's records).
    void SetFields(std::vector<std::string> fields);

    // Fields of the current line.
    int FieldCount() const;
    long FieldInt(int n) const;         // 0 when missing or not a number
    std::string FieldText(int n) const; // empty when missing
    // An item code field: leading zeros removed unless the pass keeps them.
    std::string FieldCode(int n) const;

    // Before the pass: the item, department and customer files that are open get their
    // current index remembered and the index CODE selected, and a record buffer each for the
    // handlers. After it: the indexes restored and the buffers released.
    void PrepareRecordFiles();
    void RestoreRecordFiles();
    // The handlers' record buffer of one of those files (empty while the file is closed or
    // outside a pass) and its handle (-1 when closed).
    std::vector<std::uint8_t>& FileRecord(FeedRecordFile file);
    int FileHandle(FeedRecordFile file) const;
    // The buffer the customer records work in: the record a caller pointed the pass at, else
    // the pass's own (allocated when missing; empty while the customer file is closed).
    std::span<std::uint8_t> CustomerRecord();
    // Points the customer records at `record` (a buffer of the customer file; null: the pass's
    // own) and answers the one they used.
    std::uint8_t* SetCustomerRecord(std::uint8_t* record);
    // Deletes this terminal's UPDATES.STA: this pass's own, or one that no live pass holds
    // (a live pass's flag stays).
    void ClearBusyFlag();

    // One handler of the table: it tests the record code, sub-code and field count itself
    // and answers 0 without touching anything when the line is not its own; 1 when it
    // applied the line.
    struct Handler {
        std::string name;
        std::function<int(FeedPass&)> apply;
    };
    std::vector<Handler>& Handlers() { return handlers_; }

    RegisterContext& context() { return context_; }
    // The product table and the serial master the item and serial records change (owned by
    // the synchronisation engine; null while none was handed over: those records then change
    // nothing).
    void SetTables(TTablePlu* plu, TTableSnMasterFrnt* serials) {
        plu_ = plu;
        serials_ = serials;
    }
    TTablePlu* Plu() const { return plu_; }
    TTableSnMasterFrnt* SnMaster() const { return serials_; }
    bool keep_zeros() const { return keep_zeros_; }
    void set_keep_zeros(bool keep) { keep_zeros_ = keep; }

private:
    struct PassFile {
        int saved_tag = -1; // the index selected before the pass; -1 while not prepared
        std::vector<std::uint8_t> record;
    };
    RecordHandle& file_handle(FeedRecordFile file) const;
    // Applies the lines of UPDATES.LAR from `offset` on, up to the batch limit, spills the
    // rest to UPDATES.SAV and puts it back; answers whether a handler applied a line.
    bool RunBatch(const FeedPassEnvironment& environment, const shared::FeedFiles& files,
                  std::uint64_t offset);
    // Finishes the work of a pass that stopped, as its note says; answers the offset of
    // UPDATES.LAR to go on from, or nothing when the feed is to be taken afresh.
    std::optional<std::uint64_t> Recover(const FeedPassEnvironment& environment,
                                         const shared::FeedFiles& files, const std::string& note_path);
    // The end of a pass that worked: the note and the busy flag deleted, the files restored.
    void Finish();

    RegisterContext& context_;
    std::vector<Handler> handlers_;
    std::string line_;
    std::vector<std::string> fields_;
    bool keep_zeros_ = false;
    bool left_lines_ = false;
    TTablePlu* plu_ = nullptr;
    TTableSnMasterFrnt* serials_ = nullptr;
    std::uint8_t* customer_record_ = nullptr;
    PassFile files_[3];
    std::string busy_path_;
    FeedBusyFlag busy_;
    FeedProgressNote progress_;
};

// The item code of a feed field: leading "0"s removed unless keep_zeros.
std::string feed_item_code(std::string_view text, bool keep_zeros);

} // namespace reg
