// The posting record and the start-up's recovery of a posting left unfinished (layout and rules
// in posting_journal.h).
#include "register/sale/posting_journal.h"

#include <array>
#include <cmath>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <utility>

#include "platform/binary/record_image.h"
#include "platform/core/error.h"
#include "platform/fs/paths.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/ui/ui_service.h"
#include "register/core/current_sale_mirror.h"
#include "register/core/record_framing.h"
#include "register/core/register_context.h"
#include "register/core/sales_file.h"
#include "register/data/data_context.h"
#include "register/data/record_file.h"
#include "register/data/settings_files.h"
#include "register/data/totals_files.h"
#include "register/sale/kept_changes.h"
#include "register/sale/rental_fines.h"
#include "register/sale/sale_transaction.h"
#include "register/sale/stock_posting.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace fs = platform::fs;

namespace {

// The form begin writes. parse accepts both forms, and as the two marks have the same length, the
// entries start at the same offset in either.
constexpr std::array<std::uint8_t, 8> kMagic{'T', 'P', 'P', 'O', 'S', 'T', '2', 0};
// The earlier form: no plans and no boot id; every announcement was flushed before its write.
constexpr std::array<std::uint8_t, 8> kMagicWithoutPlans{'T', 'P', 'P', 'O', 'S', 'T', '1', 0};
using framing::crc32;
using framing::framed_entry;
using framing::kEntryHead;
using framing::kEntryTail;
using framing::Reader;
using framing::Writer;
// These bits are stored in the first byte of the 'B' entry. Changing a value would make a record
// left by an earlier run read wrongly at start-up.
constexpr std::uint8_t kFlagTotals = 1;
constexpr std::uint8_t kFlagStock = 2;
constexpr std::uint8_t kFlagKeyData = 4;
// Quantities are kept with three decimals in the item files; a value read back within this of
// the one written is that value.
constexpr double kQuantityTolerance = 0.0005;
// The place of the register number in the sale header, bytes 2 to 8. same_sale leaves them out of
// its comparison, so they must agree with the header layout.
constexpr std::size_t kPosnumOffset = 2;
constexpr std::size_t kPosnumWidth = 7;
constexpr const char* kRecoveryCaption = "Posting not finished";

PostingCrashHook crash_hook = nullptr;
bool record_enabled = true;
// Counts the flushes to disk made for posting records: two in begin, one for each entry appended
// with sync, one in finish.
std::uint64_t flush_count = 0;

bool same_quantity(double a, double b) {
    // The tolerance is half of the third decimal: 9.0004 and 9.000 are the same quantity, 9.001
    // and 9.000 are not.
    return std::fabs(a - b) <= kQuantityTolerance;
}

std::string quantity_text(double v) {
    return platform::format_c("%.3f", v);
}

std::string posnum_of(std::span<const std::uint8_t> record) {
    // A record too short for a header gives an empty number, the same answer as a blank one.
    // Callers take empty as "not known" and do not match on it.
    if (record.size() < shared::kSaleHeaderSize) return {};
    const shared::ConstSaleFields header(record.first(shared::kSaleHeaderSize), shared::kSaleHeaderFields);
    return platform::trim(header.text("posnum"));
}

// Whether a record of SALES.DAT is the journal's sale: the same bytes, except the register
// number when the journal's is blank (add_sales_dat fills it in from the backup).
bool same_sale(const std::vector<std::uint8_t>& journal, const std::vector<std::uint8_t>& stored) {
    if (journal.size() != stored.size()) return false;
    // With a register number in the journal each byte must agree. Only a blank one lets bytes 2 to
    // 8 differ, because the stored copy may have had its number filled in when it was appended.
    if (!posnum_of(journal).empty()) return journal == stored;
    for (std::size_t i = 0; i < journal.size(); ++i)
        if ((i < kPosnumOffset || i >= kPosnumOffset + kPosnumWidth) && journal[i] != stored[i]) return false;
    return true;
}

SalesFileForm sales_form(RegisterContext& context, int& slot, std::int64_t& browse, const PostingJournal& j) {
    // The caller's slot and browse variables are tied into the form: OpenSalesFile sets the slot
    // through it and the caller then reads with that slot. Both variables must therefore outlive
    // the form.
    return SalesFileForm{.files = context.recordFiles(),
                         .settings = context.settings(),
                         .backup_posnum_text = j.backup_posnum_text(),
                         .backup_posnum = j.backup_posnum(),
                         .log = [&context](std::string_view text) { context.LogDiagnostic(text); },
                         .report_file_error = {},
                         .browse_position = browse,
                         .sales_slot = slot};
}

// 1 when SALES.DAT holds the journal's sale, 0 when not, -1 when it cannot be read.
int sales_file_holds(RegisterContext& context, const PostingJournal& journal) {
    int slot = -1;
    std::int64_t browse = 0;
    SalesFileForm form = sales_form(context, slot, browse, journal);
    const std::string path = sales_file_path(context.settings());
    if (path.empty()) return -1;
    // A SALES.DAT that does not exist cannot hold the sale, so this answers 0 and the recovery
    // goes on to append. The -1 answers make RecoverPosting stop and keep the record instead.
    if (!fs::file_exists(path)) return 0;
    if (OpenSalesFile(form) != 0) return -1;
    RecordFiles& files = context.recordFiles();
    std::vector<std::uint8_t> record;
    int found = 0;
    for (int read = files.recfile_first(slot, record); read == 1; read = files.recfile_next(slot, record)) {
        if (same_sale(journal.record(), record)) {
            found = 1;
            break;
        }
    }
    CloseSalesFile(form);
    return found;
}

// Brings one totals file's bytes to the journal's after image: "done" when it holds it,
// "written" when it held the before image, else a problem.
enum class ImageState { Done, Write, Changed };
ImageState image_state(const std::vector<std::uint8_t>& now, const std::vector<std::uint8_t>& before,
                       const std::vector<std::uint8_t>& after) {
    // The after image is tested first, so a block whose two images are equal counts as done and is
    // not written. If a total was 100 before and 130 after, 130 now means done, 100 means write,
    // and 115 means that something else changed it.
    if (now == after) return ImageState::Done;
    if (now == before) return ImageState::Write;
    return ImageState::Changed;
}

void recover_totals(RegisterContext& context, PostingJournal& journal, std::vector<std::string>& done) {
    TotalsFiles& totals = context.totals();
    // Without the lock the totals cannot be checked: the record is kept for the next start.
    if (totals.read_totals(true) < 0)
        throw std::runtime_error("the terminal totals " + totals.totals_path() +
                                 " could not be locked and read within 30 seconds");
    // Each file is judged on its own, since the register may have stopped after writing one and
    // before the other.
    const ImageState terminal =
        image_state(totals.totals_block(), journal.totals_before(), journal.totals_after());
    const ImageState grand = image_state(totals.grand_block(), journal.grand_before(), journal.grand_after());
    if (terminal == ImageState::Changed)
        journal.problems().push_back("the terminal totals " + totals.totals_path() +
                                     " were changed by another program; the sale was not added to them");
    if (grand == ImageState::Changed)
        journal.problems().push_back("the grand totals " + totals.grand_path() +
                                     " were changed by another program; the sale was not added to them");
    // Only a block still holding its before image is replaced. The other keeps the bytes just
    // read, whether they are already right or were changed by another program.
    if (terminal == ImageState::Write) totals.totals_block() = journal.totals_after();
    if (grand == ImageState::Write) totals.grand_block() = journal.grand_after();
    if (terminal != ImageState::Write && grand != ImageState::Write) {
        totals.unlock_totals();
    } else if (totals.write_grand_totals(true) != kTotalsWritten) {
        totals.unlock_totals();
        journal.problems().push_back("the totals could not be written to " + totals.totals_path() + " and " +
                                     totals.grand_path());
        return;
    } else {
        done.push_back("totals written");
    }
    // A block found changed is marked as dealt with too: it has been put among the problems for
    // the clerk, and trying again would find the same mismatch.
    journal.mark(PostingStep::TotalsWritten);
}

// The transaction types posted as sales, whose fines lines pay rental fines.
bool is_sale_type(std::int64_t type) {
    // RecoverPosting asks this before it marks rental fines paid; a posted transaction of another
    // type skips that step.
    return type == 0 || type == 1 || type == 11 || type == 18 || type == 26 || type == 27 || type == 28;
}

std::string mirror_path(const RegisterContext& context) {
    const std::string folder =
        context.settings().text(context.settings().terminal_block(),
                                shared::termtag_field(shared::TermTagField::current_sale_directory));
    // An empty answer means that no mirror folder is set, and clear_mirror then has nothing to do.
    if (folder.empty()) return {};
    return platform::format_c("%s\\CURRENT.DAT", folder.c_str());
}

// The open-sale mirror still holding the posted sale as open is given the posted sale, or an
// empty transaction when the posted record itself is open, so that the start-up does not bring
// it back to be rung again.
void clear_mirror(RegisterContext& context, const PostingJournal& journal, std::vector<std::string>& done) {
    const std::string path = mirror_path(context);
    if (path.empty() || !fs::file_exists(path)) return;
    // A rewrite of the mirror cut short by the stop is finished before the mirror is read.
    RecoverCurrentTransaction(path);
    RecordFiles& files = context.recordFiles();
    const int slot = files.recfile_open(path, 0, false, true, false);
    // A mirror that cannot be opened is only logged. It does not undo or hold up a posting whose
    // other steps are done.
    if (slot < 0) {
        context.LogDiagnostic("posting record: CURRENT.DAT could not be opened");
        return;
    }
    std::vector<std::uint8_t> record;
    // The mirror is touched only when its first record has the same, non-blank number as the
    // posted sale. Without this a different sale left open at the stop would be lost.
    const std::string posnum = posnum_of(journal.record());
    if (files.recfile_first(slot, record) == 1 && record.size() >= shared::kSaleHeaderSize &&
        !posnum.empty() && posnum_of(record) == posnum) {
        const shared::ConstSaleFields open(
            std::span<const std::uint8_t>(record).first(shared::kSaleHeaderSize), shared::kSaleHeaderFields);
        const std::int64_t status = open.integer("status");
        // A mirror with any other status is not open and would not come back to be rung, so it is
        // left as it is.
        if (status == 0 || status == kOpenSaleStatus) {
            std::vector<std::uint8_t> posted = journal.record();
            const shared::ConstSaleFields header(
                std::span<const std::uint8_t>(posted).first(shared::kSaleHeaderSize),
                shared::kSaleHeaderFields);
            const std::int64_t posted_status = header.integer("status");
            // Writing an open posted record into the mirror would leave the sale open there. The
            // header of a new transaction, without lines, is written in its place.
            if (posted_status == 0 || posted_status == kOpenSaleStatus) {
                shared::TransactionBuffer empty = shared::TransactionBuffer::for_reading();
                empty.new_transaction();
                const auto head = empty.bytes().first(shared::kSaleHeaderSize);
                posted.assign(head.begin(), head.end());
            }
            if (rewrite_current_transaction(files, slot, posted.data(), posted.size()) == 0)
                done.push_back("CURRENT.DAT no longer holds the sale open");
            else
                context.LogDiagnostic("posting record: CURRENT.DAT could not be rewritten");
        }
    }
    files.recfile_close(slot);
}

// A damaged record is kept aside for support and named to the clerk; nothing of it is posted.
int refuse(RegisterContext& context, const std::string& path, const std::string& why) {
    const std::size_t cut = path.find_last_of("\\/");
    // The kept copy goes into the same folder under its own name. Moving it frees the path, so the
    // next start finds no record to refuse and begin can create a new one.
    const std::string kept =
        (cut == std::string::npos ? std::string() : path.substr(0, cut + 1)) + kRefusedPostingRecordFileName;
    const bool moved = fs::replace_file(path, kept, fs::OnFailure::Report);
    context.LogDiagnostic("posting record " + path + " refused: " + why + "; nothing of it was posted");
    context.ui().error(kRecoveryCaption, "The record of a sale being posted when the register stopped, " +
                                             path + ", is damaged (" + why + ") and was not used" +
                                             (moved ? "; it is kept as " + kept : std::string()) +
                                             ". Check the last sale in SALES.DAT, the totals and the stock.");
    // RecoverPosting passes this on as its own answer, meaning that the clerk was told of a
    // problem.
    return -1;
}

} // namespace

void SetPostingRecordEnabled(bool on) {
    // Read only by begin: switching it off makes later postings run without a record, but does not
    // stop one already begun or the recovery at start-up.
    record_enabled = on;
}

std::uint64_t PostingRecordFlushes() {
    return flush_count;
}

void SetPostingCrashHook(PostingCrashHook hook) {
    crash_hook = hook;
}

void PostingCrashPoint(PostingPoint point, int index) {
    // Without a hook this does nothing. The index tells one stock write from another; the points
    // that happen once per posting do not need it.
    if (crash_hook) crash_hook(point, index);
}

std::string PostingRecordPath(const RegisterContext& context) {
    // The record lives beside SALES.DAT, so begin and the start-up recovery find the same file as
    // long as that setting stays the same. With no sales path the answer is empty: begin then
    // declines and RecoverPosting answers 0.
    const std::string sales = sales_file_path(context.settings());
    if (sales.empty()) return {};
    const std::size_t cut = sales.find_last_of("\\/");
    return (cut == std::string::npos ? std::string() : sales.substr(0, cut + 1)) + kPostingRecordFileName;
}

PostingJournal::PostingJournal(RegisterContext& context) : context_(context) {}

// Does not call finish. When RecoverPosting gives up on an error, the journal simply goes out of
// scope and its file stays for the next start.
PostingJournal::~PostingJournal() = default;

bool PostingJournal::append(char kind, const std::vector<std::uint8_t>& payload, bool sync) {
    // An entry is added only while the record is in use. Once a write has failed, active_ is false
    // and the later stock calls let the posting run on unrecorded.
    if (!active_) return false;
    const std::vector<std::uint8_t> entry = framed_entry(kind, payload);
    try {
        file_.write_at(file_.size(), entry.data(), entry.size());
        // An entry without sync has been handed to the system, so it outlives a stop of the
        // program but perhaps not a restart of the machine. recovered_write makes the same
        // distinction through sameMachineRun_.
        if (sync) {
            file_.sync_data();
            ++flush_count;
        }
        return true;
    } catch (const platform::Error& e) {
        // The posting goes on without its record, as it did before there was one.
        context_.LogDiagnostic("posting record " + path_ + " not written: " + e.what());
        // path_ is left set, so that finish still removes the file although the record is no
        // longer active.
        active_ = false;
        file_.close();
        return false;
    }
}

bool PostingJournal::begin(const Start& start) {
    // A second call while the record is active answers true and writes nothing. True means that
    // the record is on the disk; false means that the caller posts without one.
    if (active_) return true;
    PostingCrashPoint(PostingPoint::BeforeRecord);
    if (!record_enabled) return false;
    path_ = PostingRecordPath(context_);
    if (path_.empty()) return false;
    totals_ = start.totals;
    stock_ = start.stock;
    keyData_ = start.keyData;
    // A copy, so that the number and the check sum of the sale stay those of the recorded bytes
    // even if the caller's buffer changes during the posting.
    record_.assign(start.record.begin(), start.record.end());
    // parse reads these fields back in exactly this order and refuses an entry with bytes left
    // over, so both sides must change together.
    Writer w;
    w.u8(static_cast<std::uint8_t>((totals_ ? kFlagTotals : 0) | (stock_ ? kFlagStock : 0) |
                                   (keyData_ ? kFlagKeyData : 0)));
    w.i32(start.backupPosnum);
    w.text(start.backupPosnumText);
    w.u32(static_cast<std::uint32_t>(start.record.size()));
    w.bytes(start.record);
    if (totals_) {
        // The four images are written without lengths. parse takes kTotalsBytes and
        // kGrandTotalsBytes for them, so the caller's blocks must have exactly those sizes.
        w.bytes(start.totalsBefore);
        w.bytes(start.grandBefore);
        w.bytes(start.totalsAfter);
        w.bytes(start.grandAfter);
    }
    // Compared at start-up with the id of that moment: equal means that the machine has not
    // restarted since, so unflushed entries can be relied on.
    w.text(fs::machine_boot_id());
    // The number of plans lets parse see that the start was cut short between two whole entries.
    // With 5 announced and 3 present, the posting had not begun.
    w.u32(stock_ ? static_cast<std::uint32_t>(plan_.size()) : 0u);
    // The start and the planned stock writes go in one write.
    std::vector<std::uint8_t> bytes(kMagic.begin(), kMagic.end());
    const auto add_entry = [&bytes](char kind, const std::vector<std::uint8_t>& payload) {
        const std::vector<std::uint8_t> entry = framed_entry(kind, payload);
        bytes.insert(bytes.end(), entry.begin(), entry.end());
    };
    add_entry('B', w.out);
    if (stock_)
        for (const PlannedStockWrite& step : plan_) {
            // A plan holds the change as well as both images. An 'I' entry leaves the change out,
            // and parse works it out from the images.
            Writer p;
            p.i32(step.line);
            p.i32(step.component);
            p.u8(static_cast<std::uint8_t>(step.op));
            p.text(step.code);
            p.i32(step.store);
            p.u8(static_cast<std::uint8_t>(step.fields.size()));
            for (const StockFieldChange& f : step.fields) {
                p.text(f.name);
                p.f64(f.change);
                p.f64(f.before);
                p.f64(f.after);
            }
            add_entry('P', p.out);
            planned_[{step.line, step.component, static_cast<int>(step.op)}] =
                Intent{step.code, step.store, step.fields};
        }
    // A record already there is another posting's (one the start-up could not finish, kept
    // for the next start): it is left alone and this posting goes without one.
    if (fs::file_exists(path_)) {
        context_.LogDiagnostic("posting record " + path_ + " is in use; the sale is posted without one");
        // Clearing the path matters: finish removes whatever path_ names, and would otherwise
        // delete the other posting's record.
        path_.clear();
        return false;
    }
    try {
        file_.open(path_, fs::OpenMode::CreateNew);
        file_.write_at(0, bytes.data(), bytes.size());
        // On the disk, with its folder entry, before anything of the posting is written.
        file_.sync_data();
        fs::sync_folder(fs::ExtractFilePath(path_).empty() ? std::string(".") : fs::ExtractFilePath(path_));
        flush_count += 2;
    } catch (const platform::Error& e) {
        context_.LogDiagnostic("posting record " + path_ + " not written: " + e.what());
        // The file is removed only if this call opened it. Half a record left behind would make
        // later postings go without one until the next start-up.
        if (file_.is_open()) {
            file_.close();
            fs::remove_file(path_, fs::OnFailure::Report);
        }
        path_.clear();
        return false;
    }
    // Set only now that the record is on the disk, since the other methods take active_ to mean
    // that the posting can be recovered.
    active_ = true;
    // finish syncs this set before it removes the record.
    written_files_ = std::make_unique<fs::WrittenFiles>();
    PostingCrashPoint(PostingPoint::RecordWritten);
    return true;
}

void PostingJournal::mark(PostingStep step) {
    if (!active_) return;
    // The crash points belong to the live posting; a recovery marks its steps without calling
    // them.
    const bool crash_points = !recovering_;
    if (crash_points && step == PostingStep::SaleAppended) PostingCrashPoint(PostingPoint::SaleAppended);
    if (crash_points && step == PostingStep::TotalsWritten) PostingCrashPoint(PostingPoint::TotalsWritten);
    // The mark is not flushed, because losing it does no harm: the recovery then looks into
    // SALES.DAT, compares the totals with their images or repeats a step that may be repeated. The
    // points before and after this line bracket the gap between a step done and a step marked.
    append('M', {static_cast<std::uint8_t>(step)}, false);
    marks_.insert(static_cast<std::uint8_t>(step));
    if (crash_points && step == PostingStep::SaleAppended) PostingCrashPoint(PostingPoint::SaleMarked);
    if (crash_points && step == PostingStep::TotalsWritten) PostingCrashPoint(PostingPoint::TotalsMarked);
    if (crash_points && step == PostingStep::StockPosted) PostingCrashPoint(PostingPoint::StockDone);
}

std::optional<std::vector<double>> PostingJournal::stock_write(int line, int component, StockOperation op,
                                                               const std::string& code, int store,
                                                               const std::vector<StockFieldChange>& fields) {
    // The caller asks here before each stock write, writes the values returned and then calls
    // stock_written. No value means that the write must be skipped. For a sale of 3 from a stock
    // of 12, the field comes in as before 12 and after 9, and 9 is returned.
    std::vector<double> after;
    for (const StockFieldChange& f : fields)
        after.push_back(f.after);
    if (!active_) return after;
    const StepKey key{line, component, static_cast<int>(op)};
    if (recovering_) return recovered_write(key, code, op, fields);
    // The same line, component and operation is written once per posting; asking again after
    // stock_written gets no value.
    if (written_.count(key)) return std::nullopt;
    Writer w;
    w.i32(line);
    w.i32(component);
    w.u8(static_cast<std::uint8_t>(op));
    w.text(code);
    w.i32(store);
    w.u8(static_cast<std::uint8_t>(fields.size()));
    for (const StockFieldChange& f : fields) {
        w.text(f.name);
        w.f64(f.before);
        w.f64(f.after);
    }
    // Needs no flush: the plan of this write is already on the disk from begin. The announcement
    // adds the values read just before the write, which may differ from the planned ones.
    append('I', w.out, false);
    intents_[key] = Intent{code, store, fields};
    // The count goes up only in stock_written, so the announced, written and marked points of one
    // write share an index as long as the two calls take turns.
    PostingCrashPoint(PostingPoint::StockAnnounced, stockWrites_);
    return after;
}

// Recovery: whether the stock write the record names was made, from its entries and from what
// the stock record (locked, read again: `fields`' before) holds now.
std::optional<std::vector<double>> PostingJournal::recovered_write(const StepKey& key, const std::string& code,
                                                                   StockOperation op,
                                                                   const std::vector<StockFieldChange>& fields) {
    const auto [line, component, operation] = key;
    std::vector<double> after;
    for (const StockFieldChange& f : fields)
        after.push_back(f.after);
    // The announced images come before the planned ones, as they were read right before the write.
    // Other sales may have moved the stock between the planning and that moment.
    const auto found = intents_.find(key);
    const Intent* announced = found == intents_.end() ? nullptr : &found->second;
    const auto planned_at = planned_.find(key);
    const Intent* images = announced ? announced
                                     : (planned_at == planned_.end() ? nullptr : &planned_at->second);
    // Compares what the stock record holds now with one side of the recorded images. If they say
    // 12 to 9, then 9 now matches the after side, 12 the before side and 7 neither. A different
    // item code or different field names match neither.
    const auto holds = [&](const Intent* intent, bool after_image) {
        if (!intent || intent->code != code || intent->fields.size() != fields.size()) return false;
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (intent->fields[i].name != fields[i].name ||
                !same_quantity(fields[i].before, after_image ? intent->fields[i].after : intent->fields[i].before))
                return false;
        return true;
    };
    // Enters the write as made without the caller writing anything, so that a second recovery does
    // not take up the question again.
    const auto done = [&] {
        stock_written(line, component, op);
        return std::nullopt;
    };
    if (sameMachineRun_) {
        // Every entry appended is there: the marks tell.
        if (written_.count(key)) return std::nullopt;
        if (!announced) return after; // not begun: the change goes onto what the record holds
        if (holds(announced, true)) return done();
        // The write was announced but did not reach the record, so it is made now.
        if (holds(announced, false)) return after;
    } else {
        // A restart of the machine may have lost any unflushed entry or write: the images tell.
        if (holds(images, true)) return done();
        if (holds(images, false)) return after;
        if (written_.count(key)) return std::nullopt; // its mark survived; the record moved on since
    }
    // Reached when the stock matches neither side. Taking the quantity off again could count the
    // sale twice and leaving it could miss it, so nothing is written and the values go to the
    // clerk.
    std::string values;
    if (images)
        for (std::size_t i = 0; i < images->fields.size(); ++i)
            values += " " + images->fields[i].name + " " + quantity_text(images->fields[i].before) + " -> " +
                      quantity_text(images->fields[i].after) +
                      (i < fields.size() ? " (now " + quantity_text(fields[i].before) + ")" : std::string());
    const std::string file = op == StockOperation::StoreRecord ? "PLUSTORE" : "PLU";
    // Lines count from 0 inside the register and from 1 in the message.
    problems_.push_back("item " + code + " of line " + std::to_string(line + 1) + " in " + file +
                        " was changed by another program meanwhile, so whether this sale took its stock "
                        "off cannot be told; it was left as it is:" +
                        values);
    return done();
}

void PostingJournal::stock_written(int line, int component, StockOperation op) {
    if (!active_) return;
    // Taken and raised in one step, so that the next stock_write announces the following index.
    const int index = stockWrites_++;
    // A stop between this point and the entry below leaves a stock change made but not marked;
    // recovered_write then recognises it by its after image.
    if (!recovering_) PostingCrashPoint(PostingPoint::StockWritten, index);
    Writer w;
    w.i32(line);
    w.i32(component);
    w.u8(static_cast<std::uint8_t>(op));
    append('D', w.out, false);
    written_.insert({line, component, static_cast<int>(op)});
    if (!recovering_) PostingCrashPoint(PostingPoint::StockMarked, index);
}

bool PostingJournal::kept(int line, int component, StockOperation op) {
    if (!active_ || record_.empty()) return false;
    // The steps are fetched on the first question and held for the rest of the posting; steps kept
    // after that are not seen by this journal.
    if (!kept_) {
        kept_.emplace();
        // Looked up by the sale's number and check sum together, since the number alone may be
        // blank.
        for (const KeptStep& step : KeptStepsOf(context_, sale_posnum(), sale_check()))
            kept_->insert({step.line, step.component, step.operation});
    }
    return kept_->count({line, component, static_cast<int>(op)}) != 0;
}

std::string PostingJournal::sale_posnum() const {
    return posnum_of(record_);
}

std::uint32_t PostingJournal::sale_check() const {
    // The check is taken over the recorded bytes, so a recovery gets the same value as the posting
    // that was cut off. It is 0 when no record is in use.
    return active_ && !record_.empty() ? crc32(record_) : 0;
}

bool PostingJournal::stock_once(int line, int component, StockOperation op) {
    // Without a record there is nothing to remember the step in, so each call may go ahead.
    if (!active_) return true;
    const StepKey key{line, component, static_cast<int>(op)};
    // parse fills this set from the 'O' entries, so a step entered before the stop is refused at
    // recovery as well.
    if (started_.count(key)) return false;
    Writer w;
    w.i32(line);
    w.i32(component);
    w.u8(static_cast<std::uint8_t>(op));
    // Flushed before the step is carried out, as there are no images to tell afterwards whether it
    // happened. If the register stops between entry and step, the step is not repeated: it runs at
    // most once.
    append('O', w.out, true);
    started_.insert(key);
    return true;
}

void PostingJournal::finish() {
    // Nothing to remove when begin declined, as path_ is then empty. A record that failed halfway
    // still has its path and goes on to be removed.
    if (!active_ && path_.empty()) return;
    if (!recovering_) PostingCrashPoint(PostingPoint::BeforeRemove);
    if (written_files_) {
        // Every file of the posting on the disk before its record goes.
        try {
            // Removing the record first could lose both it and the sale's changes if the machine
            // stopped before they reached the disk.
            written_files_->sync();
            ++flush_count;
        } catch (const platform::Error& e) {
            context_.LogDiagnostic("posting record " + path_ + " kept: " + e.what());
            written_files_.reset();
            file_.close();
            // The record stays because it may still be needed: the next start-up compares it with
            // the files and redoes what did not get there.
            active_ = false;
            return;
        }
        written_files_.reset();
    }
    file_.close();
    if (!path_.empty() && fs::file_exists(path_) && !fs::remove_file(path_, fs::OnFailure::Report))
        context_.LogDiagnostic("posting record " + path_ + " could not be removed");
    active_ = false;
}

// The answer is a problem text, empty when the record can be used. An end cut short is no problem;
// if nothing of the posting can have begun, the answer is empty and so is record_.
std::string PostingJournal::parse(const std::string& text) {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()),
                                              text.size());
    if (bytes.size() < kMagic.size()) return {}; // cut short while it was created
    const bool with_plans = std::equal(kMagic.begin(), kMagic.end(), bytes.begin());
    if (!with_plans && !std::equal(kMagicWithoutPlans.begin(), kMagicWithoutPlans.end(), bytes.begin()))
        return "it does not begin as a posting record";
    sameMachineRun_ = true; // the earlier form flushed each announcement before its write
    std::size_t at = kMagic.size();
    bool begun = false;
    std::uint32_t plans_announced = 0;
    std::uint32_t plans_read = 0;
    while (at < bytes.size()) {
        const std::size_t left = bytes.size() - at;
        if (left < kEntryHead + kEntryTail) break; // the last entry cut short
        // An entry is a kind byte, a four-byte length with the low byte first, the contents, and a
        // check sum over all that precedes it in the entry.
        const std::uint32_t length = platform::get_u32le(bytes.data() + at + 1);
        // Subtracting from what is left, which the test above has shown to be large enough, avoids
        // the overflow that adding an unreadable length to the position could cause.
        if (length > left - kEntryHead - kEntryTail) break;
        const std::size_t end = at + kEntryHead + length;
        // Only the entry that ends the file can have been interrupted while it was written. A
        // wrong check sum there is dropped; one with more entries behind it means damage and
        // refuses the record.
        const bool last = end + kEntryTail == bytes.size();
        if (crc32(bytes.subspan(at, kEntryHead + length)) != platform::get_u32le(bytes.data() + end)) {
            if (last) break; // cut short while it was written
            return "entry at byte " + std::to_string(at) + " fails its check";
        }
        const char kind = static_cast<char>(bytes[at]);
        Reader r(bytes.subspan(at + kEntryHead, length));
        try {
            // The later entries make sense only for a known sale, so anything before the 'B' entry
            // refuses the record.
            if (!begun && kind != 'B') return "it does not start with the sale";
            switch (kind) {
            case 'B': {
                if (begun) return "it holds two sales";
                begun = true;
                const std::uint8_t flags = r.u8();
                totals_ = (flags & kFlagTotals) != 0;
                stock_ = (flags & kFlagStock) != 0;
                keyData_ = (flags & kFlagKeyData) != 0;
                backupPosnum_ = r.i32();
                backupPosnumText_ = r.text();
                // The length is read first, then that many bytes.
                record_ = r.bytes(r.u32());
                if (const std::string problem = stored_sale_problem(record_.data(), record_.size());
                    !problem.empty())
                    return "its sale is not a sale record: " + problem;
                if (totals_) {
                    totalsBefore_ = r.bytes(kTotalsBytes);
                    grandBefore_ = r.bytes(kGrandTotalsBytes);
                    totalsAfter_ = r.bytes(kTotalsBytes);
                    grandAfter_ = r.bytes(kGrandTotalsBytes);
                }
                if (with_plans) {
                    const std::string boot = r.text();
                    // A blank id proves nothing, so it counts as a restart, and recovered_write
                    // then judges by the images before it looks at the marks.
                    sameMachineRun_ = !boot.empty() && boot == fs::machine_boot_id();
                    plans_announced = r.u32();
                }
                break;
            }
            case 'M': {
                const std::uint8_t step = r.u8();
                // A further step above 4 needs this limit raised as well, or the recovery would
                // refuse the whole record on meeting its mark.
                if (step < 1 || step > 4) return "it marks an unknown step " + std::to_string(step);
                marks_.insert(step);
                break;
            }
            case 'I':
            case 'P': {
                if (kind == 'P' && !with_plans) return "entry at byte " + std::to_string(at) + " is of an unknown kind";
                const int line = r.i32();
                const int component = r.i32();
                const int op = r.u8();
                Intent intent;
                intent.code = r.text();
                intent.store = r.i32();
                const int count = r.u8();
                for (int i = 0; i < count; ++i) {
                    StockFieldChange f;
                    f.name = r.text();
                    if (kind == 'P') f.change = r.f64();
                    f.before = r.f64();
                    f.after = r.f64();
                    // Images of 12 and 9 give a change of -3.
                    if (kind == 'I') f.change = f.after - f.before;
                    intent.fields.push_back(f);
                }
                (kind == 'P' ? planned_ : intents_)[{line, component, op}] = intent;
                // Counts entries rather than keys, to match the number begin wrote.
                if (kind == 'P') ++plans_read;
                break;
            }
            case 'D':
            case 'O': {
                const int line = r.i32();
                const int component = r.i32();
                const int op = r.u8();
                (kind == 'D' ? written_ : started_).insert({line, component, op});
                break;
            }
            default:
                return "entry at byte " + std::to_string(at) + " is of an unknown kind";
            }
            // Bytes left over mean that writer and reader disagree about the layout, so the values
            // read cannot be relied on either.
            if (!r.at_end()) return "entry at byte " + std::to_string(at) + " is longer than its contents";
        } catch (const std::exception& e) {
            // A Reader that runs past the contents throws; this turns it into a refusal that names
            // the entry.
            return "entry at byte " + std::to_string(at) + ": " + e.what();
        }
        at = end + kEntryTail;
    }
    // The start is written in one go before anything is posted: one cut short (its plans not
    // all there) means nothing of the posting had begun.
    if (!begun || plans_read < plans_announced) record_.clear();
    return {};
}

std::string PostingJournal::load(const std::string& path) {
    // Set before anything can fail, so that finish can remove the file even when it holds no whole
    // sale.
    path_ = path;
    recovering_ = true;
    std::string bytes;
    try {
        bytes = fs::read_file(path);
    } catch (const platform::Error& e) {
        return std::string("it cannot be read: ") + e.what();
    }
    if (std::string problem = parse(bytes); !problem.empty()) return problem;
    // The file is not opened and active_ stays false, since there is nothing to carry on with.
    // RecoverPosting sees the empty record and only removes the file.
    if (record_.empty()) return {};
    try {
        file_.open(path, fs::OpenMode::ReadWrite);
        // A last entry cut short goes, so that what the recovery adds follows whole entries.
        std::size_t whole = kMagic.size();
        // Walks the entries by the same tests as parse and stops at the first one that is not
        // whole. If whole entries end at byte 900 of a 930-byte file, it is cut back to 900; an
        // entry appended after the torn bytes could not be read at the next start.
        while (whole + kEntryHead + kEntryTail <= bytes.size()) {
            const std::uint32_t length =
                platform::get_u32le(reinterpret_cast<const std::uint8_t*>(bytes.data()) + whole + 1);
            if (length > bytes.size() - whole - kEntryHead - kEntryTail) break;
            const std::size_t end = whole + kEntryHead + length;
            if (crc32({reinterpret_cast<const std::uint8_t*>(bytes.data()) + whole, kEntryHead + length}) !=
                platform::get_u32le(reinterpret_cast<const std::uint8_t*>(bytes.data()) + end))
                break;
            whole = end + kEntryTail;
        }
        if (whole < bytes.size()) file_.truncate(whole);
        // From here on the steps redone are added to the same record, so a second stop during the
        // recovery loses none of them.
        active_ = true;
        written_files_ = std::make_unique<fs::WrittenFiles>();
    } catch (const platform::Error& e) {
        return std::string("it cannot be opened for writing: ") + e.what();
    }
    return {};
}

int RecoverPosting(RegisterContext& context) {
    const std::string path = PostingRecordPath(context);
    // The answers are 0 when there was nothing to finish, 1 when the posting was completed, and -1
    // when the clerk was shown an error, even if the posting itself was finished apart from the
    // listed problems.
    if (path.empty() || !fs::file_exists(path)) return 0;
    PostingJournal journal(context);
    if (const std::string why = journal.load(path); !why.empty()) return refuse(context, path, why);
    if (journal.record().empty()) {
        // Stopped while the record itself was written: nothing of the posting had begun.
        context.LogDiagnostic("posting record " + path + " holds no whole sale; nothing had been posted");
        journal.finish();
        return 0;
    }
    if (!context.Transaction) return refuse(context, path, "the register has no transaction buffer");
    shared::TransactionBuffer& sale = *context.Transaction;
    // The steps below work on the register's own transaction buffer. Whatever it held is replaced,
    // so this has to run before a sale is opened; the buffer is emptied again on the way out.
    if (!sale.load(journal.record(), kPostingRecordFileName, 0))
        return refuse(context, path, "its sale does not fit the transaction buffer");

    const std::string posnum = posnum_of(journal.record());
    std::vector<std::string> done;
    // The steps run under the cashier of the recorded sale, and the present one is put back on
    // success and on failure.
    const std::int32_t cashier = context.Cashier;
    try {
        context.Cashier = static_cast<std::int32_t>(std::as_const(sale).header().integer("cashier"));
        LoadHeaderTotals(context);
        if (!journal.marked(PostingStep::SaleAppended)) {
            // The missing mark does not prove that the sale is missing: the stop may have come
            // between the append and its mark. Looking first keeps the sale from being entered
            // twice.
            const int held = sales_file_holds(context, journal);
            if (held == 1) {
                journal.mark(PostingStep::SaleAppended);
            } else {
                int slot = -1;
                std::int64_t browse = 0;
                SalesFileForm form = sales_form(context, slot, browse, journal);
                // A copy, because the append may fill in the register number, while the journal's
                // bytes must stay the ones its check sum and comparisons rest on.
                std::vector<std::uint8_t> record = journal.record();
                // A SALES.DAT that cannot be had now is tried again at the next start.
                if (held != 0 || add_sales_dat(form, record.data(), record.size()) != 0)
                    throw std::runtime_error("the sale could not be written to " +
                                             sales_file_path(context.settings()));
                journal.mark(PostingStep::SaleAppended);
                done.push_back("appended to SALES.DAT");
            }
        }
        if (journal.totals_included() && !journal.marked(PostingStep::TotalsWritten))
            recover_totals(context, journal, done);
        // SaleAppended is asked for here so that fines are not marked paid for a sale that is not
        // in SALES.DAT.
        if (!journal.marked(PostingStep::FinesPaid) && journal.marked(PostingStep::SaleAppended) &&
            is_sale_type(std::as_const(sale).header().integer("type"))) {
            // Marking fines paid again changes nothing.
            if (MarkPostedSaleFinesPaid(context) > 0) done.push_back("rental fines marked paid");
            journal.mark(PostingStep::FinesPaid);
        }
        if (journal.stock_follows() && !journal.marked(PostingStep::StockPosted)) {
            // The journal goes along so that stock_write can answer, for each change, whether it
            // still has to be made.
            AllocateOrderStock(context, -1, 0, &journal);
            journal.mark(PostingStep::StockPosted);
            done.push_back("stock posted");
        }
        // Comes last, once the sale is in SALES.DAT. Cleared earlier, a failure to append would
        // leave the sale in neither file.
        clear_mirror(context, journal, done);
    } catch (const std::exception& e) {
        // The record stays for the next start-up; what was finished is marked in it. A sale
        // already in SALES.DAT must not come back open to be rung again meanwhile.
        if (journal.marked(PostingStep::SaleAppended)) {
            // Has its own handler, so that trouble with the mirror cannot keep the cashier and the
            // buffer from being put back or hide the first error.
            try {
                clear_mirror(context, journal, done);
            } catch (const std::exception& mirror) {
                context.LogDiagnostic(std::string("posting record: CURRENT.DAT: ") + mirror.what());
            }
        }
        context.Cashier = cashier;
        sale.new_transaction();
        context.LogDiagnostic("posting record " + path + ": the posting of sale " + posnum +
                              " could not be finished: " + e.what());
        context.ui().error(kRecoveryCaption, "The sale " + posnum +
                                                 ", being posted when the register stopped, could not be "
                                                 "finished: " +
                                                 e.what() + ". Its record " + path +
                                                 " is kept and tried again at the next start.");
        // finish is not called on this path, so the record with its new marks remains.
        return -1;
    }
    context.Cashier = cashier;
    sale.new_transaction();
    journal.finish();
    std::string what;
    for (const std::string& step : done)
        what += (what.empty() ? "" : ", ") + step;
    context.LogDiagnostic("posting of sale " + posnum + " finished at start-up" +
                          (what.empty() ? std::string(": every step had been done") : ": " + what));
    // The problems are those the next start could not settle either, so by now the record has been
    // given up and they are only reported.
    if (journal.problems().empty()) return 1;
    std::string text = "The sale " + posnum +
                       ", being posted when the register stopped, was finished at start-up "
                       "except:";
    for (const std::string& problem : journal.problems()) {
        context.LogDiagnostic("posting of sale " + posnum + ": " + problem);
        text += "\r- " + problem;
    }
    context.ui().error(kRecoveryCaption, text);
    return -1;
}

} // namespace reg
