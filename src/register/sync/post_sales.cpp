// The posting pass over the local SALES.DAT (see post_sales.h).
#include "register/sync/post_sales.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/error.h"
#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "platform/xbase/dbf_table.h"
#include "register/core/day_close.h"
#include "register/core/register_context.h"
#include "register/core/sales_file.h"
#include "register/core/serial_line_text.h"
#include "register/core/setting_numbers.h"
#include "register/customers/rentals.h"
#include "register/customers/serial_items.h"
#include "register/data/data_context.h"
#include "register/data/messages.h"
#include "register/data/record_file.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/data/table_files.h"
#include "register/sync/customer_totals.h"
#include "register/sync/day_close_handover.h"
#include "register/sync/relay_to_terminals.h"
#include "register/sync/sync_engine.h"
#include "register/tables/ohqty_plu.h"
#include "register/tables/table_classes.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

namespace fs = platform::fs;
using platform::TDateTime;
using platform::data::Field;
using shared::StoreTagField;

// Lines with a type below 4 are handled as goods. A line of this type is looked at only for a
// serial number, and its "dept" letter (E, T, K or R) then says how the number is written in it.
constexpr int kTenderLine = 5;
constexpr int kKitParent = 2;
constexpr int kThreeDecimalType = 6;
constexpr std::uint8_t kRentalLine = 0x40;
constexpr int kSerialStatusStock = 0;
constexpr int kSerialStatusSold = 2;
constexpr int kSerialStatusRedeemed = 3;
constexpr int kSerialTypeCreditNote = 3;
constexpr int kSerialTypeQuantity = 4;
// Pay types count from 1, while the header's "payamoun" array counts from 0, so type 12 is the
// element with index 11. Both helpers below test this range before an index is formed.
constexpr int kPayTypes = 12;
constexpr const char* kAllocationTable = "ALLOCATE";

std::string trimmed(const shared::ConstSaleFields& fields, std::string_view name) {
    return platform::trim(fields.text(name));
}

// The next number of an allocation record's hand-overs (AMOUNT holds 8 whole digits).
double next_stamp(double stamp) {
    // The result differs from the stamp passed in, which finish_hand_over relies on to tell a
    // taken record from an untouched one. For example 41 gives 42, 99999999 starts again at 1, and
    // a negative stamp gives 1 as well. A fraction is cut off first.
    return stamp >= 99999999.0 || stamp < 0.0 ? 1.0 : std::floor(stamp) + 1.0;
}

// The item's decimals: three for type 6, two for every other type.
int item_decimals(TTablePlu& table) {
    // A table without a "type" field counts as two decimals. The rounding of ALLOC_QTY and of both
    // on-hand quantities goes by this number: 1.2346 is kept as 1.235 for type 6 and as 1.23
    // otherwise.
    const Field* type = table.FindField("type");
    return type && type->AsInteger() == kThreeDecimalType ? 3 : 2;
}

// The tender amount of pay type `type` (1 to 12); zero for a type that names none.
double tender_of(const shared::TransactionBuffer& sale, std::int64_t type) {
    // The range test must come before the cast: type 0 would turn into a huge index. The types
    // come from store settings, where a tender may be left unassigned.
    if (type < 1 || type > kPayTypes) return 0.0;
    return sale.header().real("payamoun", static_cast<std::size_t>(type - 1));
}
bool names_pay_type(std::int64_t type) {
    return type >= 1 && type <= kPayTypes;
}

// How a serial line posts, by the sale's transaction type (none: it posts nothing).
std::optional<int> serial_state(int type, double goods_quantity) {
    // The result is a reduced transaction type that post_serial branches on: 0 and 6 sell or
    // redeem, 1 receives, 26 returns. Type 27 is split by the sign of the goods line, so a
    // quantity of -1 posts as a return. Types 11 and 29 post stock but give no state here, so
    // their serial lines change nothing.
    switch (type) {
    case 0:
    case 1:
    case 6:
    case 26:
        return type;
    case 27:
        return goods_quantity >= 0.0 ? 0 : 26;
    case 28:
        return 1;
    default:
        return std::nullopt;
    }
}

// The serial number of a "T" line: the description after its first "(", cut at ")" or a
// blank.
std::string ticket_serial(std::string_view description) {
    // "Ticket (A123) x" gives "A123". Without an opening bracket the result is empty, and
    // post_serial then does nothing. Without a closing bracket or a blank the whole rest is taken,
    // because substr accepts npos as its length.
    const std::size_t open = description.find('(');
    if (open == std::string_view::npos) return {};
    std::string_view rest = description.substr(open + 1);
    rest = rest.substr(0, rest.find_first_of(") "));
    return std::string(rest);
}

// One object serves one pass: run() works out the mode, hands over the allocations, then takes the
// local sales one by one through stock, customer, copy and rewrite. sale_ is the shared buffer
// that these steps read and mark, and it is valid only for the sale being posted. The flags
// closed_ and in_place_ hold for the pass, marked_ for one sale, and error_ stays set from the
// first failure to the end of the pass.
class PostingPass {
public:
    // The references are initialised in the order in which the members are declared: context_
    // comes from the engine and files_ from context_, so engine_, context_ and files_ must keep
    // their order below. The engine must outlive the pass.
    explicit PostingPass(SyncEngine& engine)
        : engine_(engine), context_(engine.context()), files_(context_.recordFiles()),
          sale_(shared::TransactionBuffer::for_reading()) {}

    void run();
    // Closes what the pass opened after a failure that ended it.
    void abandon();

private:
    // Steps of the pass.
    void post_allocations();
    // One allocation record's hand-over (post_sales.h) and its parts.
    struct AllocationHandOver {
        // The record number in ALLOCATE. It is trusted after a stop only together with code, since
        // the same number can later hold another item.
        std::uint32_t recno = 0;
        // The stamps are the values of the record's AMOUNT field before and after the quantity is
        // taken. QTY and AMOUNT change in one write, so AMOUNT holding stamp_after shows that the
        // quantity has already left the record.
        double stamp_before = 0.0;
        double stamp_after = 0.0;
        double quantity = 0.0;
        double before = 0.0; // ALLOC_QTY of the store's item under its lock
        double after = 0.0;
        std::string code{};
        // The machine's boot identifier when the hand-over began, empty when it is not known. It
        // decides how much the item mark proves after a stop.
        std::string boot{};
        // True once the item was posted and the "D" line was added to the hand-over record.
        bool item_written = false;
    };
    void hand_over_allocation(int handle, BpRecord& rec, std::uint32_t recno);
    // The hand-over a stopped pass left; false while it cannot be finished.
    bool finish_hand_over(int handle, BpRecord& rec);
    // On true the caller holds the record's lock and rec has its contents as read under that lock.
    // On false there is no lock to give back.
    bool lock_allocation(int handle, BpRecord& rec, std::uint32_t recno);
    void add_to_item(AllocationHandOver& h);
    void take_from_allocation(int handle, BpRecord& rec, const AllocationHandOver& h);
    void write_hand_over(const AllocationHandOver& h);
    std::optional<AllocationHandOver> read_hand_over();
    void remove_hand_over();
    void allocation_step(AllocationStep step, std::uint32_t recno);
    void post_sale(std::int64_t position, const std::vector<std::uint8_t>& record);
    void post_stock(std::int64_t position, int first_line);
    void post_line_stock(std::int64_t position, int line);
    void post_kit(const std::string& parent, double quantity);
    void post_store_stock(const std::string& code, double quantity, int decimals);
    void cover_shortfall(const std::string& code, double on_hand);
    void post_serial_line(int line);
    void post_serial(int line, const std::string& kind, const std::string& serial, double quantity,
                     double redeemed);
    void post_change_as_credit();
    void copy_sale(const std::vector<std::uint8_t>& record);
    void index_transaction();
    void index_in_place();
    void list_prescriptions();

    // Sets inv_upd and rewrites the record at once, the first time only.
    void mark_stock_posted();
    bool rewrite_sale();
    void write_progress(std::int64_t position, int line);
    void clear_progress();
    void close_store_copy();
    void relay(int kind) { engine_.RelayToTerminals(kind); }
    bool serials_on() const {
        // Both settings have to agree: serial inventory is supported and the sync method is 0.
        // Otherwise neither the serial lines nor the credit for change touch the serial table.
        return StoreNumber(context_, StoreTagField::support_serialized_inventory) != 0 &&
               StoreNumber(context_, StoreTagField::sn_sync_method) == 0;
    }
    std::string posnum() const { return trimmed(sale_.header(), "posnum"); }
    // The sale's number in the progress record (one word).
    std::string progress_key() const {
        // ReadPostingProgress splits its line at blanks, so an empty number or one with a blank
        // inside would shift the fields. Such a number becomes "-", and the position alone then
        // tells the sales apart.
        const std::string number = posnum();
        return number.empty() || number.find(' ') != std::string::npos ? std::string("-") : number;
    }

    SyncEngine& engine_;
    RegisterContext& context_;
    RecordFiles& files_;
    shared::TransactionBuffer sale_;
    int link_ = 0;
    // The engine's slot, only borrowed: the pass does not close it. recfile_rewrite is given no
    // position, so the slot has to stand on the current sale while that sale is posted.
    int local_slot_ = -1;
    // Opened by this pass and closed by close_store_copy; -1 means that there is nothing to close.
    int store_slot_ = -1;
    // No store copy to append to, either because the engine says so or because none was opened.
    // Stock and customers are still posted; copying, merging and the status write are left out.
    bool closed_ = false;
    bool in_place_ = false; // the local SALES.DAT is the store's copy
    // Not reset between sales: after the first failed stock or customer posting no later sale of
    // this pass is copied or indexed. Their "uploaded" mark stays 0, so a later pass still finds
    // them to copy.
    bool error_ = false;
    // The sale in memory has marks that SALES.DAT does not hold yet. post_sale clears it for each
    // sale and rewrites the record at its end if it is set.
    bool marked_ = false;
    long sales_read_ = 0;
    long lines_posted_ = 0;
};

// The order of the steps matters: the store copy is opened or ruled out first, then the day close
// is checked, local files are merged, the local slot is fetched, and only then are allocations and
// sales posted. Each early return after the store copy was opened has to close it.
void PostingPass::run() {
    engine_.LogLine("partsync 1");
    const std::string directory = engine_.OwnDirectory();
    if (directory.empty()) return;
    engine_.LogLine("partsync 2");
    link_ = engine_.LinkMode();
    // Without synchronisation the local SALES.DAT is the terminal's own: nothing to post.
    if (link_ == link_mode::None) return;
    RegisterSettings& settings = context_.settings();
    // Without CUSTOMER.DBF in the data directory the pass ends before it has opened or changed a
    // file, so a data directory that cannot be reached posts nothing.
    if (!fs::file_exists(path_join(table_directory(settings, TableDirectory::Data), "CUSTOMER.DBF"))) return;

    closed_ = engine_.Closed();
    const std::string day_close = path_join(directory, kDayCloseFileName);
    if (!closed_) {
        if (fs::file_exists(day_close)) SpillAfterDayClose(engine_);
        const std::string store_copy = path_join(directory, kSalesFileName);
        // A working directory that is the terminal's own would copy each sale onto the file
        // being read: the pass then posts without copying.
        const auto local_identity = fs::identity_of(sales_file_path(settings));
        // The first test keeps two files whose identity could not be had from comparing as one and
        // the same. The comparison goes by file identity and not by path, so two spellings of one
        // directory are still recognised.
        if (local_identity && local_identity == fs::identity_of(store_copy)) {
            context_.LogDiagnostic(
                "posting pass: the local SALES.DAT is the store's copy; sales are not copied");
            in_place_ = true;
        } else {
            store_slot_ = files_.recfile_open(store_copy, 1, true, true, true);
        }
        // This also covers the in-place case, where no slot was opened: copy_sale is then left out
        // and post_sale calls index_in_place instead.
        if (store_slot_ < 0) closed_ = true;
    }
    // A second look at the same file: it may still be there after SpillAfterDayClose, it may have
    // appeared since, or closed_ may have skipped the first look. While it exists no sale is
    // posted.
    if (fs::file_exists(day_close)) {
        close_store_copy();
        return;
    }
    if (!closed_) MergeLocalFiles(engine_);
    // Fetched after the merge, so the pass reads through the slot that the engine holds at that
    // point.
    local_slot_ = engine_.SalesSlot();
    if (local_slot_ < 0) {
        close_store_copy();
        return;
    }
    if (link_ == link_mode::DirectStockAndCustomers && !OpenStoreCustomers(engine_)) {
        close_store_copy();
        return;
    }

    post_allocations();

    std::vector<std::uint8_t> record;
    for (int read = files_.recfile_first(local_slot_, record); read == 1;
         read = files_.recfile_next(local_slot_, record)) {
        // Noted before anything is posted, because the position identifies the sale in the
        // progress record and leads the loop back to it after the pump.
        const std::int64_t position = files_.recfile_tell(local_slot_);
        post_sale(position, record);
        engine_.ShowCounter(SyncCounter::SalesRead, ++sales_read_);
        engine_.Pump();
        // The pump may have served a request that used the file: read on from this sale.
        files_.recfile_seek(local_slot_, position);
        // Reading the sale once more makes it the current record again, so that recfile_next goes
        // on with the one after it. If it can no longer be read, the loop ends and the remaining
        // sales wait.
        if (files_.recfile_read_at(local_slot_, record) != 1) break;
    }

    if (link_ == link_mode::DirectStockAndCustomers) CloseStoreCustomers(engine_);
    engine_.NetPlu().Close();
    engine_.NetPluStore().Close();
    // Reached with closed_ false only when the store copy was opened and the loop has ended. A
    // pass that returned early or threw does not write the open status.
    if (!closed_) {
        close_store_copy();
        engine_.WriteStatusOpen();
    }
}

// Called after run() has thrown, at whatever step that was, so it can assume nothing about what is
// open. The store copy goes first and outside the try block, so that trouble with the tables
// cannot leave its slot open.
void PostingPass::abandon() {
    close_store_copy();
    try {
        if (link_ == link_mode::DirectStockAndCustomers) CloseStoreCustomers(engine_);
        engine_.NetPlu().Close();
        engine_.NetPluStore().Close();
    } catch (const std::exception&) {
        // Closing is best effort here; the engine's tables close with it.
    }
}

void PostingPass::close_store_copy() {
    // The slot number is the only sign that the copy is open. Setting it back to -1 makes a second
    // call harmless, as when run() has closed it and a later step throws into abandon().
    if (store_slot_ < 0) return;
    files_.recfile_close(store_slot_);
    store_slot_ = -1;
}

// ---- allocations (the hand-over is described in post_sales.h) ----

void PostingPass::post_allocations() {
    // Works in three stages: a hand-over record without its table is dropped, a hand-over left by
    // a stopped pass is finished, and then the records are walked from 1 to the count. The table
    // is closed on each way out, also when an error passes through.
    RegisterSettings& settings = context_.settings();
    const std::string table = settings.data_path(kAllocationTable) + ".dbf";
    const std::string record = settings.data_path(kAllocationHandOverFileName);
    if (!fs::file_exists(table)) {
        // The record names a row of ALLOCATE. With the table gone there is no row to settle it
        // against, and keeping the file would make a later table look half handed over.
        if (fs::file_exists(record)) {
            context_.LogDiagnostic("allocation hand-over record dropped: ALLOCATE is gone");
            fs::remove_file(record);
        }
        return;
    }
    BpLayer& layer = context_.layer();
    const int handle = layer.bp_open(kAllocationTable);
    if (handle < 0) return;
    try {
        BpRecord rec = layer.bp_alloc_record(handle);
        // While a hand-over is unfinished, no other is begun (its record would be taken twice).
        if (fs::file_exists(record) && !finish_hand_over(handle, rec)) {
            layer.bp_close(handle);
            return;
        }
        // Records a register appends meanwhile are taken by the next pass.
        const std::uint32_t count = layer.bp_reccount(handle);
        // Record numbers start at 1. A record that fails or is locked is left to a later pass and
        // does not stop the walk, as hand_over_allocation catches its own errors.
        for (std::uint32_t recno = 1; recno <= count; ++recno)
            hand_over_allocation(handle, rec, recno);
    } catch (...) {
        layer.bp_close(handle);
        throw;
    }
    layer.bp_close(handle);
}

bool PostingPass::lock_allocation(int handle, BpRecord& rec, std::uint32_t recno) {
    BpLayer& layer = context_.layer();
    // The first read makes recno the current record, since the lock call takes no record number.
    // What it read may be out of date by the time the lock is granted, hence the second read
    // below: if a register raises QTY from 3 to 5 during the wait, the caller sees 5.
    if (layer.bp_read_record(handle, recno, rec) != 1) return false;
    // The layer's bounded wait, without its message: a record a register is writing now is
    // taken by a later pass.
    platform::Clock& clock = context_.clock();
    const std::int64_t start = clock.ticks_ms();
    // A result of 0 means that the lock is held. The time limit is tested after a failed try, so
    // at least one try is made even if the limit is very short.
    while (layer.bp_lock_record(handle) != 0) {
        if (clock.ticks_ms() - start >= kBpLockWaitMs) return false;
        clock.sleep_ms(kBpLockRetryMs);
    }
    // The record may have been deleted during the wait. The lock is given back here, because a
    // caller that gets false does not unlock.
    if (layer.bp_read_record(handle, recno, rec) != 1 || layer.bp_deleted(handle)) {
        layer.bp_unlock_record(handle);
        return false;
    }
    return true;
}

void PostingPass::allocation_step(AllocationStep step, std::uint32_t recno) {
    // The hook is optional. It is told of each step right after that step is done, with the
    // ALLOCATE record number.
    if (engine_.hooks().allocation_step) engine_.hooks().allocation_step(step, recno);
}

void PostingPass::write_hand_over(const AllocationHandOver& h) {
    // Two lines, for example "ALLOCHND1 7 41 42 2.5 10 12.5 -" and then "A100". The code has a
    // line of its own because it may contain blanks. %.17g brings each double back exactly, which
    // matters for the comparison with ALLOC_QTY. An unknown boot identifier is written as "-" so
    // that the number of words stays the same.
    std::string text;
    format_string(text, "ALLOCHND1 %u %.0f %.0f %.17g %.17g %.17g %s\n", h.recno, h.stamp_before,
                  h.stamp_after, h.quantity, h.before, h.after, h.boot.empty() ? "-" : h.boot.c_str());
    // Whole and on the disk before the item is written (a side file renamed over the name).
    fs::write_file_atomic(context_.settings().data_path(kAllocationHandOverFileName), text + h.code + "\n");
}

std::optional<PostingPass::AllocationHandOver> PostingPass::read_hand_over() {
    const std::string path = context_.settings().data_path(kAllocationHandOverFileName);
    try {
        // Reads what write_hand_over wrote plus the "D" line that add_to_item appends. A missing
        // "D" is a valid state (item not known to be written), while a missing word, number or
        // code line makes the record unusable and gives no result.
        std::istringstream in(fs::read_file(path));
        std::string marker, boot, code, mark;
        AllocationHandOver h;
        if (!(in >> marker >> h.recno >> h.stamp_before >> h.stamp_after >> h.quantity >> h.before >>
              h.after >> boot) ||
            marker != "ALLOCHND1")
            return std::nullopt;
        // The extraction stops before the line break after the boot word. Without skipping it
        // getline would return an empty code instead of the next line.
        in.ignore(1);
        if (!std::getline(in, code)) return std::nullopt;
        h.code = code;
        h.boot = boot == "-" ? std::string() : boot;
        h.item_written = static_cast<bool>(in >> mark) && mark == "D";
        return h;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void PostingPass::remove_hand_over() {
    // A failure must throw here. A file that silently stayed behind would be taken by the next
    // pass for an unfinished hand-over.
    fs::remove_file(context_.settings().data_path(kAllocationHandOverFileName), fs::OnFailure::Throw);
}

// Step 4: the quantity handed over leaves the allocation record, which the caller holds
// locked and has read under the lock.
void PostingPass::take_from_allocation(int handle, BpRecord& rec, const AllocationHandOver& h) {
    BpLayer& layer = context_.layer();
    RecordView view = layer.view(handle, rec);
    // The quantity is subtracted and QTY is not simply set to 0, because it may have grown since a
    // stopped pass noted its hand-over: with 2.5 noted and 7.5 now in the record, 5 stays for the
    // next one.
    view.set_number("QTY", round_decimals_n(view.number("QTY") - h.quantity, 3));
    view.set_number("AMOUNT", h.stamp_after);
    // A successful write also gives up the record's lock, so the callers do not unlock after it.
    // On failure the exception goes to the caller's handler, which unlocks.
    if (layer.bp_write_release(handle, rec) != 1)
        throw platform::Error("allocation of " + h.code + " in ALLOCATE: its record could not be written");
    allocation_step(AllocationStep::AllocationWritten, h.recno);
}

// Steps 2 and 3 on the store's item, which the caller holds in edit (locked, read again).
void PostingPass::add_to_item(AllocationHandOver& h) {
    TTableNetPlu& items = engine_.NetPlu();
    Field& allocated = items.FieldByName("ALLOC_QTY");
    // Both values are taken from the item while it is held in edit. With ALLOC_QTY at 10 and 2.5
    // handed over, before is 10 and after 12.5. finish_hand_over compares the item with exactly
    // these two numbers, so after has to be rounded the way the field keeps it.
    h.before = allocated.AsFloat();
    h.after = round_decimals_n(h.before + h.quantity, item_decimals(items));
    h.item_written = false;
    // Must come before Post(). With the record on the disk first, a stop at any later point leaves
    // enough to tell whether the item was changed; the other way round the quantity could be added
    // a second time. Writing the record anew also drops an earlier "D" line.
    write_hand_over(h);
    allocation_step(AllocationStep::Recorded, h.recno);
    allocated.SetAsFloat(h.after);
    items.Post();
    allocation_step(AllocationStep::ItemWritten, h.recno);
    // The mark follows the post and so proves it. Between the two steps only the item's value
    // tells what happened, which is why before and after are kept.
    fs::append_file(context_.settings().data_path(kAllocationHandOverFileName), "D\n");
    h.item_written = true;
    allocation_step(AllocationStep::ItemMarked, h.recno);
    relay(relay_kind::Stock);
}

void PostingPass::hand_over_allocation(int handle, BpRecord& rec, std::uint32_t recno) {
    BpLayer& layer = context_.layer();
    RecordView view = layer.view(handle, rec);
    // A first look without the lock: most records hold nothing to take.
    if (layer.bp_read_record(handle, recno, rec) != 1 || layer.bp_deleted(handle) ||
        view.number("QTY") == 0.0)
        return;
    // The code comes from the unlocked read. It is used to find the item; the quantity and stamp
    // are read again under the record's lock.
    const std::string code = platform::trim(view.text("CODE"));
    TTableNetPlu& items = engine_.NetPlu();
    // Created before the first write and synced before the hand-over record is removed, so the
    // record outlives the moment at which the item and the allocation are still on their way to
    // the disk.
    fs::WrittenFiles written;
    try {
        if (code.empty() || !items.FindCode(code)) {
            // Nothing in the store to allocate to: the quantity is dropped.
            if (!lock_allocation(handle, rec, recno)) return;
            const double quantity = view.number("QTY");
            // before, after and boot stay empty, and no hand-over record is written: no item
            // changes, so a single write to ALLOCATE is the whole step. If it is cut short, the
            // next pass simply does it again.
            AllocationHandOver h{.recno = recno,
                                 .stamp_before = view.number("AMOUNT"),
                                 .stamp_after = next_stamp(view.number("AMOUNT")),
                                 .quantity = quantity,
                                 .code = code};
            take_from_allocation(handle, rec, h);
            if (!code.empty())
                context_.LogDiagnostic("allocation of " + code + " (" +
                                       platform::format_c("%+.3f", quantity) +
                                       ") dropped: the item is not in the store's product table");
            return;
        }
        // The item is locked before the allocation record, the same order as in finish_hand_over.
        // Two machines doing this at once therefore cannot each hold the lock that the other one
        // waits for.
        items.Edit(); // the item's lock, the item read again
        if (!lock_allocation(handle, rec, recno)) {
            items.Cancel();
            context_.LogDiagnostic("allocation of " + code + " kept for the next pass: its record is locked");
            return;
        }
        AllocationHandOver h{.recno = recno,
                             .stamp_before = view.number("AMOUNT"),
                             .stamp_after = next_stamp(view.number("AMOUNT")),
                             .quantity = view.number("QTY"),
                             .code = code,
                             .boot = fs::machine_boot_id()};
        // The first look was made without the lock, and another machine may have taken the
        // quantity since. Both locks are given back and nothing is written.
        if (h.quantity == 0.0) {
            items.Cancel();
            layer.bp_unlock_record(handle);
            return;
        }
        add_to_item(h);
        take_from_allocation(handle, rec, h);
        written.sync();
        remove_hand_over();
    } catch (const std::exception& e) {
        // The item is cancelled only while it is still in edit, that is when the failure came
        // before its post was done. An item already posted keeps its new quantity, and the
        // hand-over record tells the next pass about it.
        if (items.State() == platform::data::DataSetState::Edit) items.Cancel();
        layer.bp_unlock_record(handle);
        context_.LogDiagnostic("allocation of " + code + " not posted: " + e.what());
        // A hand-over record left behind is finished by the next pass.
    }
}

bool PostingPass::finish_hand_over(int handle, BpRecord& rec) {
    // True means that the old hand-over is settled, by finishing or by dropping it, and new ones
    // may begin. False keeps its record and ends the allocations of this pass; the sales are
    // posted all the same.
    std::optional<AllocationHandOver> h = read_hand_over();
    if (!h) {
        // Cut short while it was written: nothing of its hand-over was done.
        remove_hand_over();
        return true;
    }
    BpLayer& layer = context_.layer();
    RecordView view = layer.view(handle, rec);
    TTableNetPlu& items = engine_.NetPlu();
    fs::WrittenFiles written;
    try {
        // The record number alone is not enough: once the table has been packed or refilled, the
        // number can belong to another item, so the code has to match too.
        if (layer.bp_read_record(handle, h->recno, rec) != 1 ||
            platform::trim(view.text("CODE")) != h->code) {
            context_.LogDiagnostic("allocation hand-over of " + h->code + " dropped: its ALLOCATE record " +
                                   std::to_string(h->recno) + " is gone");
            remove_hand_over();
            return true;
        }
        if (!items.FindCode(h->code)) {
            context_.LogDiagnostic("allocation hand-over of " + h->code +
                                   " dropped: the item is no longer in the store's product table");
            remove_hand_over();
            return true;
        }
        items.Edit();
        if (!lock_allocation(handle, rec, h->recno)) {
            items.Cancel();
            context_.LogDiagnostic("allocation hand-over of " + h->code + " waits: its record is locked");
            return false;
        }
        // With stamps 41 and 42, AMOUNT at 42 means that take_from_allocation has finished, and 41
        // that the quantity is still in the record.
        const bool taken = view.number("AMOUNT") == h->stamp_after;
        // As long as the machine has not restarted, writes of a stopped process are still seen by
        // later reads, so the "D" mark or the new stamp proves the item's change. After a restart
        // either may have reached the disk without the item, and only the item's value counts.
        const bool same_boot = !h->boot.empty() && h->boot == fs::machine_boot_id();
        const double now = items.FieldByName("ALLOC_QTY").AsFloat();
        // The value has gone through a decimal field of the table, so it is compared with a small
        // tolerance and not for equality.
        const auto holds = [now](double value) { return std::fabs(now - value) < 1e-6; };
        // With before 10 and after 12.5, an item at 12.5 is Added, at 10 NotAdded, and at 11
        // Unknown unless the marks of the same boot prove the change. after is tested before
        // before: if rounding made the two equal, the item counts as Added, and nothing is missing
        // from it.
        enum class Item { Added, NotAdded, Unknown } item = Item::Unknown;
        if (same_boot && (h->item_written || taken))
            item = Item::Added;
        else if (holds(h->after))
            item = Item::Added;
        else if (holds(h->before))
            item = Item::NotAdded;

        if (item == Item::NotAdded && taken) {
            // Only after a restart of the machine: the record's change reached the disk, the
            // item's did not. The quantity goes onto the item as it is now.
            add_to_item(*h);
            layer.bp_unlock_record(handle);
        } else {
            // The item needs no change in the remaining cases. If the quantity is in the item, or
            // its fate is unknown, it leaves the allocation record unless it already has. If
            // nothing was done at all, the record is only unlocked, and the loop in
            // post_allocations hands it over afresh.
            items.Cancel();
            if (item == Item::Added) relay(relay_kind::Stock); // the stopped pass may not have relayed it
            if (item == Item::Unknown) {
                std::string text;
                format_string(text,
                              "allocation hand-over of %s (%+.3f) cut short: ALLOC_QTY holds %g, neither %g "
                              "before nor %g after it; it is not added again",
                              h->code.c_str(), h->quantity, now, h->before, h->after);
                context_.LogDiagnostic(text);
            }
            if (taken || item == Item::NotAdded)
                layer.bp_unlock_record(handle); // done, or nothing done: the record is taken as usual
            else
                take_from_allocation(handle, rec, *h);
        }
        written.sync();
        remove_hand_over();
        return true;
    } catch (const std::exception& e) {
        if (items.State() == platform::data::DataSetState::Edit) items.Cancel();
        layer.bp_unlock_record(handle);
        context_.LogDiagnostic("allocation hand-over of " + h->code + " not finished: " + e.what());
        return false;
    }
}

void PostingPass::post_sale(std::int64_t position, const std::vector<std::uint8_t>& record) {
    try {
        // load() fills sale_ for all the steps below. A record that is not a sale, or one that
        // cannot be decoded, is left as it is and the pass goes on with the next.
        if (!sale_.load(record, kSalesFileName, position)) return; // another kind of record
    } catch (const std::exception& e) {
        context_.LogDiagnostic(std::string("posting pass: ") + e.what());
        return;
    }
    // Reset only after a successful load, as the marks belong to the sale now in sale_. The stock
    // step precedes the copy because its failure sets error_, which holds the copy back.
    marked_ = false;
    const shared::ConstSaleFields header = sale_.header();

    // 1. Stock and serial numbers.
    std::optional<PostingProgress> progress = ReadPostingProgress(context_);
    if (progress && (progress->position != position || progress->posnum != progress_key())) progress.reset();
    if (header.integer("inv_upd") == 0 || progress) {
        try {
            post_stock(position, progress ? progress->line + 1 : 0);
        } catch (const std::exception& e) {
            error_ = true;
            context_.LogDiagnostic("posting pass: stock of sale " + posnum() + " not posted: " + e.what());
        }
    }

    // 2. Customer.
    if (header.integer("member_upd") != 0 && link_ == link_mode::DirectStockAndCustomers &&
        !trimmed(header, "custcode").empty()) {
        try {
            // A true result means that the sale's header has to go back to the file, which the
            // rewrite at the end of this method does together with the other marks.
            if (PostSaleCustomer(engine_, sale_)) marked_ = true;
        } catch (const std::exception& e) {
            error_ = true;
            context_.LogDiagnostic("posting pass: customer of sale " + posnum() + " not posted: " + e.what());
        }
    }

    // 3. Copy.
    if (!closed_ && header.integer("uploaded") == 0 && !error_) copy_sale(record);
    // A sale already in the store's copy is still indexed (once: the index keeps no second row
    // of one sale).
    if (in_place_ && !error_) index_in_place();

    // 4. Rewrite.
    if (marked_) rewrite_sale();
}

void PostingPass::post_stock(std::int64_t position, int first_line) {
    const int type = static_cast<int>(sale_.header().integer("type"));
    // In the other link modes, and for types that post no stock, no line is touched, but the sale
    // still gets inv_upd below and is not looked at again.
    const bool posts = (link_ == link_mode::DirectStock || link_ == link_mode::DirectStockAndCustomers ||
                        link_ == link_mode::StoreAndForward) &&
                       TransactionPostsStock(type);
    if (posts) {
        const int count = sale_.line_count();
        for (int line = first_line; line < count; ++line) {
            const shared::ConstSaleFields fields = sale_.line(line);
            const std::int64_t kind = fields.integer("type");
            if (kind < 4 && !trimmed(fields, "code").empty()) {
                // Written before the line is posted. Written after it, a stop between the two
                // would let the next pass take the same quantity off again.
                write_progress(position, line);
                post_line_stock(position, line);
            } else if (kind == kTenderLine && serials_on()) {
                post_serial_line(line);
            }
        }
        // The lines were only stored in the queue by post_line_stock; they are sent on once, after
        // the last line of the sale.
        if (link_ == link_mode::StoreAndForward && engine_.StoreAndForward())
            engine_.StoreAndForward()->Forward();
        post_change_as_credit();
    }
    // Cleared when all lines are through. If a goods line was posted, mark_stock_posted has
    // already taken inv_upd to the file, so a stop right here does not make the sale look new. The
    // assignment below serves sales that posted no goods line.
    clear_progress();
    if (sale_.header().integer("inv_upd") == 0) {
        sale_.header().set_integer("inv_upd", 1);
        marked_ = true;
    }
}

void PostingPass::post_line_stock(std::int64_t position, int line) {
    const shared::ConstSaleFields fields = sale_.line(line);
    const std::string code = trimmed(fields, "code");
    const double quantity = fields.real("qty");
    TTableNetPlu& items = engine_.NetPlu();
    try {
        // A code that is not in the store's product table changes nothing and is no error. The
        // line still counts in the counter and is reported to the hook below.
        if (items.FindCode(code)) {
            const Field* kit = items.FindField("kit_");
            if (StoreNumber(context_, StoreTagField::support_kit_handling) != 0 && kit &&
                kit->AsInteger() == kKitParent) {
                // Only the components of a kit leave the stock; the parent's own on-hand quantity
                // stays as it is.
                post_kit(code, quantity);
                mark_stock_posted();
            } else {
                const bool queued = link_ == link_mode::StoreAndForward;
                if (queued && !engine_.StoreAndForward())
                    throw platform::Error("the store-and-forward queue is missing");
                // The queue must have taken the line before the item is edited. If it refuses, the
                // exception leaves the item untouched, including its last-sold date.
                if (queued && !engine_.StoreAndForward()->Store(posnum(), code, "", quantity))
                    throw platform::Error("the store-and-forward queue did not take the line");
                const std::optional<TDateTime> sold =
                    shared::sale_day_date(static_cast<std::uint16_t>(sale_.header().integer("date")));
                // A queued line changes only the last-sold date here, as its quantity travels with
                // the queue. Otherwise the quantity is subtracted: 10 on hand and 2 sold leave 8,
                // and a returned -1 makes it 11.
                edit_and_post(items, [&] {
                    if (!queued) {
                        Field& on_hand = items.FieldByName("oh_qty");
                        on_hand.SetAsFloat(
                            round_decimals_n(on_hand.AsFloat() - quantity, item_decimals(items)));
                    }
                    if (Field* last_sold = items.FindField("ls_date")) SetDateOrClear(*last_sold, sold);
                });
                if (!queued) post_store_stock(code, quantity, item_decimals(items));
                const double on_hand = items.FieldByName("oh_qty").AsFloat();
                if (on_hand < 0.0) {
                    // This failure has a handler of its own because the line itself is already
                    // posted. It must not set error_ or skip the rental update, the mark and the
                    // relay that follow.
                    try {
                        cover_shortfall(code, on_hand);
                    } catch (const std::exception& e) {
                        context_.LogDiagnostic(std::string("Part Sync parent PC except: ") + e.what());
                    }
                }
                // Tested as a single bit, so other bits in scale_uom do not matter.
                if ((fields.integer("scale_uom") & kRentalLine) != 0)
                    RentalUpdate(context_, code, trimmed(sale_.header(), "custcode"), quantity);
                // Marked with the first posted line, not at the end of the sale. From here on only
                // a matching progress record can bring the sale back to post_stock.
                mark_stock_posted();
                relay(relay_kind::Stock);
            }
        }
    } catch (const std::exception& e) {
        error_ = true;
        std::string text;
        format_string(text, "posting pass: stock not posted: sale %s item %s qty %g: ", posnum().c_str(),
                      code.c_str(), quantity);
        context_.LogDiagnostic(text + e.what());
    }
    // Outside the try block, so a failed line and a line with an unknown item are counted and
    // reported as well.
    engine_.ShowCounter(SyncCounter::LinesPosted, ++lines_posted_);
    if (engine_.hooks().stock_line_posted) engine_.hooks().stock_line_posted(position, line);
}

void PostingPass::post_kit(const std::string& parent, double quantity) {
    RecordHandle& kits = context_.Handles.kitDets;
    if (!kits.open()) return;
    BpLayer& layer = context_.layer();
    TTableNetPlu& items = engine_.NetPlu();
    // The cleared record with only KITCODE set is the lowest key of this kit, so the near seek
    // lands on its first component. The loop ends as soon as a record of another kit comes up.
    layer.bp_clear_record(kits.handle, kits.buffer);
    RecordView view = layer.view(kits.handle, kits.buffer);
    view.set_text("KITCODE", parent);
    for (int read = layer.bp_seek_near(kits.handle, kits.buffer);
         read == 1 && platform::trim(view.text("KITCODE")) == parent;) {
        // Code and quantity are copied out before bp_next, which reads the following record into
        // the same buffer. Moving on this early also lets the continue below skip a component
        // without repeating it. At the end of the table read becomes 0, and the component already
        // copied is still posted.
        const std::string component = platform::trim(view.text("CODE"));
        const double per_kit = view.number("QTY");
        read = layer.bp_next(kits.handle, kits.buffer);
        if (layer.bp_last_status() == kBpAtEnd) read = 0;
        if (!items.FindCode(component)) continue;
        edit_and_post(items, [&] {
            Field& on_hand = items.FieldByName("oh_qty");
            // Two kits sold with 3 of the component in each take 6 off its stock. A returned kit
            // has a negative quantity and adds them back.
            on_hand.SetAsFloat(
                round_decimals_n(on_hand.AsFloat() - quantity * per_kit, item_decimals(items)));
        });
        post_store_stock(component, quantity * per_kit, item_decimals(items));
        const double on_hand = items.FieldByName("oh_qty").AsFloat();
        if (on_hand < 0.0) {
            try {
                cover_shortfall(component, on_hand);
            } catch (const std::exception& e) {
                engine_.LogLine(std::string("part sync kit parent PC except: ") + e.what());
            }
        }
        relay(relay_kind::Stock);
    }
}

// The sold quantity off the store's own row of the item by store, as a register on the shared
// tables takes it at the sale, kept to the item's decimals; an item without a row for the
// store has none to change.
void PostingPass::post_store_stock(const std::string& code, double quantity, int decimals) {
    TTablePluStore& stores = engine_.NetPluStore();
    if (!fs::file_exists(stores.FullPathToTable())) return;
    // The store is the one in the sale's header, not the one in the settings, so the row changed
    // is that of the store where the sale was made.
    const int store = static_cast<int>(sale_.header().integer("store"));
    try {
        if (stores.FindCodeStore(code, store))
            edit_and_post(stores, [&] {
                Field& on_hand = stores.FieldByName("oh_qty");
                on_hand.SetAsFloat(round_decimals_n(on_hand.AsFloat() - quantity, decimals));
            });
    } catch (...) {
        // The table is closed before the error goes on to post_line_stock, which logs it and sets
        // error_.
        stores.Close();
        throw;
    }
}

// Breaks parent packs to cover a negative on-hand quantity; the item's record is read again
// afterwards so that the relay carries what the store table holds.
void PostingPass::cover_shortfall(const std::string& code, double on_hand) {
    // The view is the engine's and is filled anew for each call. ShortQty is a positive number: an
    // on-hand quantity of -3 asks for 3.
    TOhQtyPlu_Qvm& view = engine_.OhQtyPlu();
    view.ItemCode = code;
    view.ShortQty = std::fabs(on_hand);
    view.BreakParentPacks();
    engine_.NetPlu().FindCode(code);
}

void PostingPass::mark_stock_posted() {
    // Later lines of the sale return here, so the record is rewritten once for the whole sale and
    // not once for each line.
    if (sale_.header().integer("inv_upd") != 0) return;
    sale_.header().set_integer("inv_upd", 1);
    rewrite_sale();
}

bool PostingPass::rewrite_sale() {
    // The whole stored record is written, not the header alone, so any other mark set in sale_
    // goes along and marked_ can be cleared. Success is 1 here, while recfile_append reports it
    // with 0.
    const std::span<const std::uint8_t> bytes(sale_.bytes().data(), sale_.stored_size());
    if (files_.recfile_rewrite(local_slot_, bytes) == 1) {
        marked_ = false;
        return true;
    }
    context_.LogDiagnostic("posting pass: sale " + posnum() + " not rewritten in SALES.DAT");
    return false;
}

void PostingPass::write_progress(std::int64_t position, int line) {
    // One small write: a process that ends never leaves half of it. No sync: it guards against
    // a register that stops, not against a machine that loses power.
    fs::write_file(context_.data().local_file(kPostingProgressFileName),
                   std::to_string(position) + " " + progress_key() + " " + std::to_string(line) + "\n");
}

void PostingPass::clear_progress() {
    const std::string path = context_.data().local_file(kPostingProgressFileName);
    // A sale without goods lines writes no progress, so the file is often not there.
    if (fs::file_exists(path)) fs::remove_file(path);
}

// "E" has its number after a colon, so "ESN: 12345" gives "12345", and "T" has it in brackets. "K"
// and "R" are parsed by ParseSerialLineText, which also yields the redeemed amount; the quantity
// comes from the line's own field and not from the text. A dept with any other value posts
// nothing.
void PostingPass::post_serial_line(int line) {
    const shared::ConstSaleFields fields = sale_.line(line);
    const std::string kind = trimmed(fields, "dept");
    const std::string description = fields.text("desc");
    const bool voided = fields.integer("void") != 0;
    if (kind == "E") {
        if (voided) return;
        const std::size_t colon = description.find(':');
        if (colon == std::string::npos) return;
        post_serial(line, kind, platform::trim(description.substr(colon + 1)), fields.real("qty"), 0.0);
    } else if (kind == "T") {
        post_serial(line, kind, ticket_serial(description), fields.real("qty"), 0.0);
    } else if (kind == "K" || kind == "R") {
        if (voided) return;
        std::string serial;
        double parsed_quantity = 0.0;
        double redeemed = 0.0;
        ParseSerialLineText(description, serial, parsed_quantity, redeemed);
        post_serial(line, kind, serial, fields.real("qty"), redeemed);
    }
}

void PostingPass::post_serial(int line, const std::string& kind, const std::string& serial, double quantity,
                              double redeemed) {
    if (serial.empty()) return;
    // The goods line the serial belongs to: the nearest line of kind below 4 before it.
    int goods = -1;
    for (int i = line - 1; i >= 0; --i)
        if (sale_.line(i).integer("type") < 4) {
            goods = i;
            break;
        }
    const std::string code = goods >= 0 ? trimmed(sale_.line(goods), "code") : std::string();
    const double goods_quantity = goods >= 0 ? sale_.line(goods).real("qty") : 0.0;
    const std::string goods_description = goods >= 0 ? sale_.line(goods).text("desc") : std::string();
    const std::optional<int> state =
        serial_state(static_cast<int>(sale_.header().integer("type")), goods_quantity);
    if (!state) return;
    const double amount = sale_.line(line).real("amount");
    const std::optional<TDateTime> date = SerialSaleDate(sale_);
    const std::string customer = trimmed(sale_.header(), "custcode");
    const std::int64_t store = StoreNumber(context_, StoreTagField::store_num);
    TTableSnMasterQvm& master = engine_.SnMasterQvm();
    // Two ways to find the serial's row: "E" lines, returns and received goods need item and
    // number to match, while "T", "K" and "R" go by the number alone.
    const auto by_code = [&] { return master.FindCodeEsn(code, serial); };
    const auto by_serial = [&] { return master.FindEsn(serial); };
    const auto sold = [&] {
        master.FieldByName("status").SetAsInteger(kSerialStatusSold);
        SetDateOrClear(master.FieldByName("date_sold"), date);
        master.FieldByName("trans_sold").SetAsString(posnum());
        master.FieldByName("cust_sold").SetAsString(customer);
        master.FieldByName("store_sold").SetAsInteger(store);
    };
    // The fields tqty_sold, tqty_redm and desc are looked up with FindField because a serial table
    // may lack them. Without tqty_sold nothing at all is set here, the type included.
    const auto quantities = [&] {
        if (Field* sold_quantity = master.FindField("tqty_sold")) {
            sold_quantity->SetAsFloat(quantity);
            master.FieldByName("type").SetAsInteger(kSerialTypeQuantity);
            if (Field* redeemed_quantity = master.FindField("tqty_redm"))
                redeemed_quantity->SetAsFloat(redeemed);
            if (Field* desc = master.FindField("desc")) desc->SetAsString(goods_description);
        }
    };
    // Becomes false only when an "E" or "T" line finds no row, since those kinds do not append
    // one. Nothing is relayed to the terminals then.
    bool changed = true;

    // State 0 alone does not mean goods going out: a negative quantity in an ordinary sale is a
    // return and goes to the last branch.
    if ((*state == 0 && goods_quantity >= 0.0) || *state == 6) {
        if (kind == "E") {
            changed = by_code();
            if (changed)
                edit_and_post(master, [&] {
                    sold();
                    // An amount of 0 keeps the price that the row already has. A row newly
                    // appended for a "K" line takes the amount as it is, having no earlier price.
                    if (amount != 0.0) master.FieldByName("price").SetAsFloat(amount);
                    master.FieldByName("update").SetAsBoolean(true);
                });
        } else if (kind == "T") {
            changed = by_serial();
            if (changed)
                edit_and_post(master, [&] {
                    master.FieldByName("status").SetAsInteger(kSerialStatusRedeemed);
                    SetDateOrClear(master.FieldByName("date_redm"), date);
                    master.FieldByName("trans_redm").SetAsString(posnum());
                    master.FieldByName("cust_redm").SetAsString(customer);
                    master.FieldByName("store_redm").SetAsInteger(store);
                    if (amount != 0.0) master.FieldByName("price").SetAsFloat(amount);
                    master.FieldByName("update").SetAsBoolean(true);
                });
        } else if (kind == "K") {
            // An existing row is updated and a missing one appended, so a "K" serial needs no
            // entry in the table before it is sold.
            update_or_append(
                master, by_serial,
                [&] {
                    sold();
                    if (amount != 0.0) master.FieldByName("price").SetAsFloat(amount);
                    master.FieldByName("update").SetAsBoolean(true);
                    quantities();
                },
                [&] {
                    master.FieldByName("code").SetAsString(code);
                    master.FieldByName("esn").SetAsString(serial);
                    sold();
                    master.FieldByName("price").SetAsFloat(amount);
                    master.FieldByName("update").SetAsBoolean(false);
                    master.FieldByName("store_rcvd").SetAsInteger(0);
                    master.FieldByName("returntype").SetAsInteger(0);
                    master.FieldByName("type").SetAsInteger(kSerialTypeQuantity);
                    quantities();
                });
        } else { // "R"
            update_or_append(
                master, by_serial,
                [&] {
                    // Adds to what was redeemed before, unlike quantities(), which sets the totals
                    // from the line.
                    if (Field* redeemed_quantity = master.FindField("tqty_redm"))
                        redeemed_quantity->SetAsFloat(redeemed_quantity->AsFloat() + quantity);
                },
                [&] {
                    master.FieldByName("code").SetAsString("");
                    master.FieldByName("esn").SetAsString(serial);
                    master.FieldByName("type").SetAsInteger(kSerialTypeQuantity);
                    master.FieldByName("status").SetAsInteger(kSerialStatusSold);
                    master.FieldByName("price").SetAsFloat(0.0);
                    if (Field* sold_quantity = master.FindField("tqty_sold")) sold_quantity->SetAsFloat(0.0);
                    if (Field* redeemed_quantity = master.FindField("tqty_redm"))
                        redeemed_quantity->SetAsFloat(1.0);
                });
        }
    } else {
        // Returns (state 0 with a negative quantity, state 26) and received goods (state 1).
        const std::int64_t status = *state == 1
                                        ? kSerialStatusStock
                                        : StoreNumber(context_, StoreTagField::serialized_status_upon_return);
        // Shared by the update and the append below. The status was chosen above: received goods
        // go to stock, returned ones take the status that the store's settings name.
        const auto restock = [&] {
            master.FieldByName("status").SetAsInteger(status);
            SetDateOrClear(master.FieldByName("date_rcvd"), date);
            master.FieldByName("update").SetAsBoolean(true);
        };
        update_or_append(master, by_code, restock, [&] {
            master.FieldByName("code").SetAsString(code);
            master.FieldByName("esn").SetAsString(serial);
            restock();
        });
    }
    if (changed) relay(relay_kind::Serial);
    // The redemption itself is recorded apart from the serial's row, and whether or not that row
    // was found. A "K" line gets here only with a redeemed amount other than 0.
    if (kind == "R" || (kind == "K" && redeemed != 0.0)) {
        if (RedeemSerialNumber(context_, engine_.SnRedeemQvm(), sale_, line, serial) == kRedeemDropped)
            context_.LogDiagnostic("posting pass: redemption of " + serial + " of sale " + posnum() +
                                   " dropped");
    }
}

void PostingPass::post_change_as_credit() {
    const shared::ConstSaleFields header = sale_.header();
    const std::int64_t credit_type = StoreNumber(context_, StoreTagField::credit_note_type);
    double change_credit = 0.0;
    const double change = header.real("change");
    if (change != 0.0) {
        const std::int64_t cash_type = StoreNumber(context_, StoreTagField::cash_type);
        const std::int64_t gift_type = StoreNumber(context_, StoreTagField::gift_certificate_type);
        // A cash tender in the sale means that the change is not turned into credit. Otherwise it
        // is, if a credit note or a gift certificate was tendered: a credit note of 50 for goods
        // of 30 with a change of 20 leaves 20.
        if (!(names_pay_type(cash_type) && tender_of(sale_, cash_type) != 0.0)) {
            if (names_pay_type(credit_type) && tender_of(sale_, credit_type) != 0.0)
                change_credit = change;
            else if (names_pay_type(gift_type) && tender_of(sale_, gift_type) != 0.0)
                change_credit = change;
        }
    }
    // Without a valid credit note type in the settings no credit is written, even if a gift
    // certificate left change.
    if (!names_pay_type(credit_type)) return;
    const double credit_tender = tender_of(sale_, credit_type);
    if (credit_tender == 0.0 && change_credit == 0.0) return;
    // With a total of 0 or more only the change counts, so a credit note used up exactly leaves
    // nothing. With a negative total the credit tender is what the customer got back, stored as a
    // negative amount: -40 becomes a credit of 40.
    const double credit = header.real("total") >= 0.0 ? change_credit : -credit_tender;
    if (credit == 0.0 || !serials_on()) return;

    std::string number;
    // The credit's serial number joins store and sale, for example "3-1001", so equal sale numbers
    // of two stores do not meet in one table.
    format_string(number, "%i-%s", static_cast<int>(StoreNumber(context_, StoreTagField::store_num)),
                  posnum().c_str());
    TTableSnMasterQvm& master = engine_.SnMasterQvm();
    // The append below is not preceded by a search, and the sale may have had no serial line that
    // used the table before.
    master.EnsureActive();
    append_and_post(master, [&] {
        master.FieldByName("code").SetAsString("");
        master.FieldByName("esn").SetAsString(number);
        master.FieldByName("type").SetAsInteger(kSerialTypeCreditNote);
        master.FieldByName("price").SetAsFloat(credit);
        master.FieldByName("status").SetAsInteger(kSerialStatusSold);
        SetDateOrClear(master.FieldByName("date_sold"), SerialSaleDate(sale_));
        master.FieldByName("trans_sold").SetAsString(posnum());
        master.FieldByName("cust_sold").SetAsString(trimmed(sale_.header(), "custcode"));
        master.FieldByName("store_sold").SetAsInteger(StoreNumber(context_, StoreTagField::store_num));
        master.FieldByName("update").SetAsBoolean(true);
    });
    relay(relay_kind::Serial);
}

// Appends the sale to the store's copy, then does the follow-up work on the index and the
// prescriptions. A failed append leaves "uploaded" at 0, so a later pass tries the sale again.
// Failures of the follow-up work are only logged, because the sale is already in the copy and must
// not be appended twice.
void PostingPass::copy_sale(const std::vector<std::uint8_t>& record) {
    // The record as it was read, enciphered card fields and all.
    const std::size_t size = 359 + 141 * static_cast<std::size_t>(std::max(0, sale_.line_count()));
    if (record.size() < size ||
        files_.recfile_append(store_slot_, std::span<const std::uint8_t>(record.data(), size)) != 0) {
        context_.LogDiagnostic("posting pass: sale " + posnum() + " not copied to the store's SALES.DAT");
        return;
    }
    // Set only after the append has succeeded. The mark reaches SALES.DAT with the rewrite at the
    // end of post_sale.
    sale_.header().set_integer("uploaded", 1);
    marked_ = true;
    try {
        index_transaction();
    } catch (const std::exception& e) {
        context_.LogDiagnostic("posting pass: transaction index of sale " + posnum() + ": " + e.what());
    }
    try {
        list_prescriptions();
    } catch (const std::exception& e) {
        context_.LogDiagnostic("posting pass: prescriptions of sale " + posnum() + ": " + e.what());
    }
}

void PostingPass::index_in_place() {
    // The same index step as in copy_sale, for a sale that needs no copying. An error is logged
    // and leaves the sale's other marks as they are.
    try {
        index_transaction();
    } catch (const std::exception& e) {
        context_.LogDiagnostic("posting pass: transaction index of sale " + posnum() + ": " + e.what());
    }
}

void PostingPass::index_transaction() {
    TTableTransNum& index = engine_.TransNum();
    // The index is optional: without its file, or for a sale without a number, there is nothing to
    // enter.
    if (!fs::file_exists(index.FullPathToTable()) || posnum().empty()) return;
    const std::optional<TDateTime> date =
        shared::sale_day_date(static_cast<std::uint16_t>(sale_.header().integer("date")));
    const shared::ConstSaleFields header = sale_.header();
    try {
        std::string total;
        // The total is compared and stored as text, so search and append have to use the same
        // string: 12.5 becomes "12.500000" in both.
        format_string(total, "%f", header.real("total"));
        const std::string clerk = std::to_string(header.integer("clerk"));
        const std::string customer = trimmed(header, "custcode");
        // A sale posted again (a pass stopped before the sale was marked) finds its own row;
        // another sale of the same date and number gets one of its own.
        if (!date || !index.FindSale(*date, posnum(), clerk, customer, total)) {
            append_and_post(index, [&] {
                SetDateOrClear(index.FieldByName("jdate"), date);
                index.FieldByName("posnum").SetAsString(posnum());
                index.FieldByName("clerk").SetAsString(clerk);
                index.FieldByName("custcode").SetAsString(customer);
                index.FieldByName("amount").SetAsString(total);
            });
        }
    } catch (...) {
        index.Close();
        throw;
    }
    index.Close();
}

void PostingPass::list_prescriptions() {
    // Needs both the terminal's setting and a product code in the store's settings. An empty code
    // must end the method here, since it would match goods lines that have no code.
    if (TerminalNumber(context_, shared::TermTagField::support_prescription_barcode) == 0) return;
    RegisterSettings& settings = context_.settings();
    const std::string product = platform::trim(settings.text(
        settings.store_block(), shared::storetag_field(StoreTagField::prescription_product_code)));
    if (product.empty()) return;
    const shared::ConstSaleFields header = sale_.header();
    const std::optional<TDateTime> date =
        shared::sale_day_date(static_cast<std::uint16_t>(header.integer("date")));
    TTableRxList& list = engine_.RxList();
    const int count = sale_.line_count();
    // A prescription takes two lines, the goods line with the product code and right after it a
    // line with dept "Rx". The loop therefore stops one line before the last, so that line + 1
    // exists.
    for (int line = 0; line + 1 < count; ++line) {
        const shared::ConstSaleFields goods = sale_.line(line);
        if (goods.integer("type") >= 4 || trimmed(goods, "code") != product) continue;
        const shared::ConstSaleFields next = sale_.line(line + 1);
        if (trimmed(next, "dept") != "Rx") continue;
        ++line; // the prescription number's line is not read again
        const std::string description = next.text("desc");
        // The first four characters are a prefix: "Rx: 7788" gives "7788". A description of four
        // characters or fewer gives no number, and the pair is skipped.
        const std::string number =
            description.size() > 4 ? platform::trim(description.substr(4)) : std::string();
        if (number.empty()) continue;
        try {
            // A number already listed is left as it is, so a sale that is copied a second time, or
            // the same prescription sold again, adds no further row.
            if (!list.FindPrescription(number)) {
                append_and_post(list, [&] {
                    list.FieldByName("rxnum").SetAsString(number);
                    list.FieldByName("rxamount").SetAsFloat(goods.real("amount"));
                    SetDateOrClear(list.FieldByName("jdate"), date);
                    list.FieldByName("posnum").SetAsString(posnum());
                    list.FieldByName("clerk").SetAsInteger(header.integer("clerk"));
                    list.FieldByName("custcode").SetAsString(trimmed(header, "custcode"));
                    list.FieldByName("taxable").SetAsFloat(header.real("taxable"));
                    list.FieldByName("tax1").SetAsFloat(header.real("tax1"));
                    list.FieldByName("tax2").SetAsFloat(header.real("tax2"));
                    list.FieldByName("tax3").SetAsFloat(header.real("tax3"));
                    list.FieldByName("tax4").SetAsFloat(header.real("tax4"));
                    list.FieldByName("total").SetAsFloat(header.real("total"));
                });
            }
        } catch (...) {
            list.Close();
            throw;
        }
        // Closed after each prescription and, in the handler above, before an error goes on to
        // copy_sale, so the list does not stay open between sales.
        list.Close();
    }
}

} // namespace

bool TransactionPostsStock(int type) {
    // serial_state takes a narrower set, so a type added here posts goods lines at once but serial
    // lines only after it has a case there.
    return type == 0 || type == 1 || type == 6 || type == 11 || (type >= 26 && type <= 29);
}

std::optional<PostingProgress> ReadPostingProgress(const RegisterContext& context) {
    const std::string path = context.data().local_file(kPostingProgressFileName);
    // A missing, unreadable or incomplete file gives the same empty result, which post_sale takes
    // as "no sale was interrupted". A line such as "782 1001 3" names the position, the sale's
    // number and the last goods line begun.
    if (!fs::file_exists(path)) return std::nullopt;
    try {
        std::istringstream in(fs::read_file(path));
        PostingProgress progress;
        if (!(in >> progress.position >> progress.posnum >> progress.line)) return std::nullopt;
        return progress;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void PostSales(SyncEngine& engine) {
    // The pass lives on the stack for this one call, so no flag, counter or slot carries over to
    // the next. What has to survive a stop is kept in files: the marks in SALES.DAT, the progress
    // record and the hand-over record.
    PostingPass pass(engine);
    try {
        pass.run();
    } catch (const std::exception& e) {
        // Nothing leaves the message handler; what is not done waits for the next pass.
        engine.context().LogDiagnostic(std::string("part sync except: ") + e.what());
        pass.abandon();
    }
}

} // namespace reg
