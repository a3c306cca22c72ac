// The posting record POSTING.DAT: a redo journal of the posting in progress, so that a
// register stopped in the middle of posting a sale (killed, crashed, the power cut) finishes
// that posting at its next start-up, each write done once.
//
// The record lies beside SALES.DAT (sales_file.h). It is written and synced before the first
// write of a posting and removed after the last. A step's redo looks at the file it writes: the
// sale is appended unless SALES.DAT holds it, a totals file is written only while it holds its
// image before the posting, a stock record only while it holds its quantities before the write.
// It holds (all integers little-endian):
//   0  8  "TPPOST1\0"
//   then entries back to back, each: kind (1 byte), payload length L (u32), payload (L bytes),
//   CRC-32 of kind, length and payload (u32). The entries, by kind:
//   'B' the start: flags (u8: 1 the totals are part of the posting, 2 the stock posting
//       follows, 4 the key data is written), the backup register number (i32) and its text
//       (u16 length + bytes), the sale's record exactly as SALES.DAT gets it (u32 length +
//       bytes), then with flag 1 the totals and grand totals records before the posting
//       (3558 + 64 bytes) and after it (3558 + 64 bytes).
//   'M' a step done (u8): 1 the sale appended to SALES.DAT, 2 both totals files written,
//       3 the stock posting finished, 4 the rental fines the sale paid marked paid.
//   'I' a stock record about to be written: line (i32), component (i32), operation (u8), item
//       code (u16 length + bytes), store (i32), field count (u8), then per field its name
//       (u16 length + bytes), its value before and after (f64 each).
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
    StockWritten, // a stock record written (index: its number in the posting), not yet marked
    StockMarked,
    StockDone,   // the stock posting finished and marked
    BeforeRemove // the record is about to be removed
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

// One field of a stock record as the posting changes it.
struct StockFieldChange {
    std::string name;
    double before = 0.0;
    double after = 0.0;
};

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
    // Before begin: the stock posting of the sale follows LogSale under this record.
    void set_stock_follows(bool on) { stock_ = on; }

    // A step done: marked in the record (nothing when inactive).
    void mark(PostingStep step);
    bool marked(PostingStep step) const { return marks_.count(static_cast<std::uint8_t>(step)) != 0; }

    // A stock record about to be written with `fields` (each with the value the record holds
    // now and the one the posting computed). Answers the values to write, or nothing when the
    // write must not be done: in a recovery, a write the record marks done, or one whose
    // record already holds the values written (marked done here), or one whose record holds
    // neither its values before nor after (another program changed it: logged, kept as a
    // problem of the recovery, marked done). Outside a recovery the intent is recorded and
    // synced first. After the write, call stock_written.
    std::optional<std::vector<double>> stock_write(int line, int component, StockOperation op,
                                                   const std::string& code, int store,
                                                   const std::vector<StockFieldChange>& fields);
    void stock_written(int line, int component, StockOperation op);
    // A stock step run at most once: true when it is to run now (recorded as started first);
    // false when a recovered record shows it started.
    bool stock_once(int line, int component, StockOperation op);

    // Removes the record; the posting is over.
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
    // Appends one entry; `sync` for the entries that must be on the disk before the write they
    // announce (the start, a stock intent, a step started). A mark that a power cut loses is
    // found again from the files themselves.
    bool append(char kind, const std::vector<std::uint8_t>& payload, bool sync);
    // Puts every write made so far on the disks of the record's, the data's and the totals'
    // folders, so that no mark (and no removal of the record) reaches the disk before the
    // write it stands for: a power cut then never leaves a mark whose write the cache lost.
    void make_writes_durable();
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
    std::map<StepKey, Intent> intents_;
    std::set<StepKey> written_;
    std::set<StepKey> started_;
    int stockWrites_ = 0;
    std::vector<std::string> problems_;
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
