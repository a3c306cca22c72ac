// The posting record POSTING.DAT: a redo journal of the posting in progress, so that a
// register stopped in the middle of posting a sale (killed, crashed, the power cut) finishes
// that posting at its next start-up, each write done once.
//
// The record lies beside SALES.DAT (sales_file.h). Its start, with every stock write the
// posting plans, is written in one go and flushed (with its folder entry) before the first
// write of the posting; what follows is appended without a flush, and before the record is
// removed every file the posting wrote (the record too) is flushed once. A step's redo looks at
// the file it writes: the sale is appended unless SALES.DAT holds it, a totals file is written
// only while it holds its image before the posting, and a stock record is changed by the
// posting's change unless it shows the write was made.
//
// Whether a stock write was made: every stock write takes the record's lock, reads the record
// again, announces the write ('I', the values under the lock), writes, marks it ('D') and lets
// go. When the machine has not been restarted since the record was written (the boot id it
// holds is this boot's), every entry appended is there even unflushed, so the marks tell: no
// announcement, not begun; a mark, done; an announcement alone, done when the record holds its
// values after, to do when it holds those before. After a restart of the machine (a power cut)
// unflushed entries and writes may be lost in any order, and the images alone decide: the
// record holding the values after (of the announcement, else of the plan) is done, holding
// those before is to do. Anything else (another program changed the record meanwhile and
// nothing tells whether this sale's change is in it) is left as it is and named to the clerk.
// A step run at most once (pack breaking, rentals, serial numbers, credit notes) cannot be told
// by images: its start ('O') is flushed before it runs.
//
// A stock write whose record another program holds locked beyond the record layer's wait is not
// dropped: its change goes to the kept changes beside the record (kept_changes.h, flushed there
// before the posting goes on, naming this sale and the step) and the step is marked written
// here. A recovery skips a step the kept changes hold, so the change is made once, by them.
//
// It holds (all integers little-endian):
//   0  8  "TPPOST2\0" ("TPPOST1\0" for a record written before plans and boot ids: its
//         announcements were flushed before each write and are read as this boot's)
//   then entries back to back, each: kind (1 byte), payload length L (u32), payload (L bytes),
//   CRC-32 of kind, length and payload (u32). The entries, by kind:
//   'B' the start: flags (u8: 1 the totals are part of the posting, 2 the stock posting
//       follows, 4 the key data is written), the backup register number (i32) and its text
//       (u16 length + bytes), the sale's record exactly as SALES.DAT gets it (u32 length +
//       bytes), then with flag 1 the totals and grand totals records before the posting
//       (3558 + 64 bytes) and after it (3558 + 64 bytes); then the machine's boot id (u16
//       length + bytes) and the number of planned stock writes that follow (u32); neither in
//       TPPOST1. A start whose planned writes are not all there was cut short before anything
//       was posted.
//   'P' a stock write the posting plans (written with the start): line (i32), component (i32),
//       operation (u8), item code (u16 length + bytes), store (i32), field count (u8), then per
//       field its name (u16 length + bytes), the change (f64), the value before and after
//       (f64 each) as read when the posting began, without the lock.
//   'I' a stock record about to be written, under its lock: line, component, operation, item
//       code, store, field count, then per field its name and its value before and after
//       (f64 each) as read under the lock.
//   'M' a step done (u8): 1 the sale appended to SALES.DAT, 2 both totals files written,
//       3 the stock posting finished, 4 the rental fines the sale paid marked paid.
//   'D' that stock record written: line, component, operation.
//   'O' a stock step that is run at most once (pack breaking, allocation, rental, serial
//       number, credit note) started: line, component, operation.
// A last entry cut short (the process stopped while writing it) announced a write that had not
// begun and is dropped; any other damage makes the recovery refuse the record.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/fs/files.h"

namespace reg {

class RegisterContext;

inline constexpr const char* kPostingRecordFileName = "POSTING.DAT";
// Where a refused posting record is kept for support, beside the record.
inline constexpr const char* kRefusedPostingRecordFileName = "POSTING.BAD";

// The points of a posting where the crash-point hook is called.
enum class PostingPoint {
    BeforeRecord,  // nothing of the posting written yet
    RecordWritten, // the posting record holds the sale; nothing else written
    SaleAppended,  // SALES.DAT holds the sale, the step not yet marked
    SaleMarked,
    TotalsWritten, // both totals files written, the step not yet marked
    TotalsMarked,
    StockLocked,    // a stock record locked and read again (index: its number in the posting)
    StockAnnounced, // its write announced under the lock, the record not yet written
    StockWritten,   // the stock record written, not yet marked
    StockMarked,
    StockDone,     // the stock posting finished and marked
    BeforeRemove,  // the record is about to be removed
    KeptAnnounced, // a kept change's write announced under its lock (index: its number in the
                   // kept changes, kept_changes.h), the record not yet written
    KeptWritten,   // that record written, the change not yet marked
    KeptMarked,    // the change marked made
};
// The crash-point hook: tests set it to end the process at one point of a posting. The
// program never sets it.
using PostingCrashHook = void (*)(PostingPoint point, int index);
void SetPostingCrashHook(PostingCrashHook hook);

// The steps a posting record marks done.
enum class PostingStep : std::uint8_t { SaleAppended = 1, TotalsWritten = 2, StockPosted = 3, FinesPaid = 4 };

// The stock operations of one sale line (or one kit component) that the record follows.
enum class StockOperation : std::uint8_t {
    ItemRecord = 0, // OH_QTY / ALLOC_QTY of the item file
    PackBreaking = 1,
    Allocation = 2,
    StoreRecord = 3, // OH_QTY of the per-store record
    Rental = 4,
    SerialLine = 5,
    CreditNote = 6,
};

// One field of a stock record as the posting changes it: the change, and the value before and
// after it.
struct StockFieldChange {
    std::string name;
    double change = 0.0;
    double before = 0.0;
    double after = 0.0;
};

// A stock write of the posting, planned before its first write.
struct PlannedStockWrite {
    int line = 0;
    int component = -1;
    StockOperation op = StockOperation::ItemRecord;
    std::string code;
    int store = 0;
    std::vector<StockFieldChange> fields;
};

// Measuring only (the benchmarks): off, postings go without a record, as they do when one
// cannot be written. The program never turns it off.
void SetPostingRecordEnabled(bool on);
// How many flushes the posting records of this process have made (each flush of the record, of
// its folder, and each round that flushes the files a posting wrote counts one).
std::uint64_t PostingRecordFlushes();

// A posting record, open for one posting (or for the recovery of one).
class PostingJournal {
public:
    explicit PostingJournal(RegisterContext& context);
    ~PostingJournal();
    PostingJournal(const PostingJournal&) = delete;
    PostingJournal& operator=(const PostingJournal&) = delete;

    struct Start {
        std::span<const std::uint8_t> record; // the sale as SALES.DAT gets it
        bool totals = false;                  // the totals images below are part of it
        bool stock = false;                   // the stock posting follows
        bool keyData = false;
        std::int32_t backupPosnum = 0;
        std::string backupPosnumText{};
        std::span<const std::uint8_t> totalsBefore{}, grandBefore{}, totalsAfter{}, grandAfter{};
    };
    // Writes the record with its start and syncs it. False (logged) when it cannot be
    // written: the posting then goes on without it, as it always did.
    bool begin(const Start& start);
    bool active() const { return active_; }
    bool recovering() const { return recovering_; }
    bool stock_follows() const { return stock_; }
    // Before begin: the stock posting of the sale follows LogSale under this record, with these
    // writes planned (written with the start).
    void set_stock_follows(bool on) { stock_ = on; }
    void plan_stock(std::vector<PlannedStockWrite> plan) { plan_ = std::move(plan); }

    // A step done: marked in the record (nothing when inactive).
    void mark(PostingStep step);
    bool marked(PostingStep step) const { return marks_.count(static_cast<std::uint8_t>(step)) != 0; }

    // A stock record about to be written, locked and read again: `fields` hold the value the
    // record holds now, the posting's change and the value after it. Answers the values to
    // write, or nothing when the write must not be done: in a recovery, one the record shows
    // done (marked done here), or one that cannot be told (another program changed the record:
    // kept as a problem of the recovery, marked done). Outside a recovery the write is
    // announced first. After the write (or when it could not be made), call stock_written.
    std::optional<std::vector<double>> stock_write(int line, int component, StockOperation op,
                                                   const std::string& code, int store,
                                                   const std::vector<StockFieldChange>& fields);
    void stock_written(int line, int component, StockOperation op);
    // Whether the kept changes (kept_changes.h) hold this posting's change of the step, kept
    // because its record was busy: such a step is not written again (read once a record).
    bool kept(int line, int component, StockOperation op);
    // The sale as the kept changes name it: its register number and the CRC-32 of its record
    // (0 while no record is active).
    std::string sale_posnum() const;
    std::uint32_t sale_check() const;
    // A stock step run at most once: true when it is to run now (recorded as started and
    // flushed first); false when a recovered record shows it started.
    bool stock_once(int line, int component, StockOperation op);

    // Flushes every file the posting wrote and removes the record; the posting is over. When
    // the files cannot be flushed the record stays for the next start.
    void finish();

    // Recovery: reads the record at `path`. Empty when it was read; otherwise why not.
    std::string load(const std::string& path);
    const std::vector<std::uint8_t>& record() const { return record_; }
    bool totals_included() const { return totals_; }
    bool key_data() const { return keyData_; }
    std::int32_t backup_posnum() const { return backupPosnum_; }
    const std::string& backup_posnum_text() const { return backupPosnumText_; }
    const std::vector<std::uint8_t>& totals_before() const { return totalsBefore_; }
    const std::vector<std::uint8_t>& grand_before() const { return grandBefore_; }
    const std::vector<std::uint8_t>& totals_after() const { return totalsAfter_; }
    const std::vector<std::uint8_t>& grand_after() const { return grandAfter_; }
    // The problems met while the recovered posting was finished (for the clerk's box).
    std::vector<std::string>& problems() { return problems_; }
    const std::string& path() const { return path_; }

private:
    using StepKey = std::tuple<int, int, int>;
    struct Intent {
        std::string code;
        int store = 0;
        std::vector<StockFieldChange> fields;
    };
    // Appends one entry; `sync` for the entry that must be on the disk before the step it
    // starts (a step run at most once).
    bool append(char kind, const std::vector<std::uint8_t>& payload, bool sync);
    std::optional<std::vector<double>> recovered_write(const StepKey& key, const std::string& code,
                                                       StockOperation op,
                                                       const std::vector<StockFieldChange>& fields);
    std::string parse(const std::string& bytes);

    RegisterContext& context_;
    platform::fs::File file_;
    std::string path_;
    bool active_ = false;
    bool recovering_ = false;
    bool totals_ = false;
    bool stock_ = false;
    bool keyData_ = false;
    std::int32_t backupPosnum_ = 0;
    std::string backupPosnumText_;
    std::vector<std::uint8_t> record_;
    std::vector<std::uint8_t> totalsBefore_, grandBefore_, totalsAfter_, grandAfter_;
    std::set<std::uint8_t> marks_;
    std::vector<PlannedStockWrite> plan_;
    // Whether the entries appended without a flush can be trusted: the record was written in
    // this run of the machine (or in the earlier form that flushed each announcement).
    bool sameMachineRun_ = true;
    std::map<StepKey, Intent> planned_;
    std::map<StepKey, Intent> intents_;
    std::set<StepKey> written_;
    std::set<StepKey> started_;
    int stockWrites_ = 0;
    std::optional<std::set<StepKey>> kept_;
    std::vector<std::string> problems_;
    // The files written since the record was begun, flushed before it is removed.
    std::unique_ptr<platform::fs::WrittenFiles> written_files_;
};

// The path of the posting record: beside SALES.DAT; empty when SALES.DAT has no place.
std::string PostingRecordPath(const RegisterContext& context);

// Calls the crash-point hook when one is set.
void PostingCrashPoint(PostingPoint point, int index = 0);

// Start-up: when a posting record is left over, finishes its posting (the sale appended to
// SALES.DAT unless it is there, the totals files brought to their images, the rental fines the
// sale paid marked paid, the stock lines not yet posted posted, the open-sale mirror
// CURRENT.DAT cleared of the posted sale) and removes the record, logging what it did. Runs
// with the item, totals and held-sale files open and the transaction buffer allocated, before
// the mirror is read. A file that another program changed
// meanwhile is left as it is and named in an error box; a SALES.DAT or totals file that cannot
// be had now keeps the record for the next start (an error box says so); a damaged record is
// refused (renamed POSTING.BAD, logged, an error box) and nothing of it posted. Answers 0 when
// nothing was left over, 1 when a posting was finished, -1 when something could not be.
int RecoverPosting(RegisterContext& context);

} // namespace reg
