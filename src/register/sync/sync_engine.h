// The register's synchronisation, without its window: the posting pass (finished sales into
// the store's shared data) and the feed pass (this terminal's change feed into the register's
// tables), their busy flags and timers, the terminal's directory on the store's drive, its
// STATUS.DAT and the synchronisation log UPDATES.LOG.
//
// Both passes run on the GUI thread. A posting request sets the posting busy flag and posts
// message 1131 to the dialog; the pass runs when the message loop delivers it. A feed request
// sets the feed busy flag and enables the feed timer; the pass runs on its next tick. The
// window (TPartSyncDlg) is hidden while a pass is busy and closed when neither is; what it
// shows and how it pumps and posts come in through the hooks, so the engine runs headless in
// tests.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "register/data/text_routines.h"
#include "register/sync/feed_pass.h"

namespace reg {

class RegisterContext;
class TPartSyncLog;
class TTableNetPlu;
class TTablePluStore;
class TTablePlu;
class TTableSnRedeemQvm;
class TTableSnMasterFrnt;
class TTableSnMasterQvm;
class TOhQtyPlu_Qvm;
class TTableTransNum;
class TTableRxList;
struct RecordHandle;

// Link modes (the store's support_network_offline).
namespace link_mode {
inline constexpr int None = 0;
inline constexpr int DirectStock = 2;
inline constexpr int DirectStockAndCustomers = 3;
inline constexpr int StoreAndForward = 4;
} // namespace link_mode

// The largest SALES.DAT record: a 359-byte header and 450 lines of 141 bytes.
inline constexpr std::size_t kSyncSaleBufferBytes = 359 + 450 * 141;
// Terminal directories: 0 the combined poll directory, 1 to 32 the registers.
inline constexpr int kTerminalDirectories = 33;
// The language block's text that captions the dialog.
inline constexpr std::size_t kSyncCaptionText = 654;
// The counters of the dialog.
enum class SyncCounter { SalesRead = 0, LinesPosted = 1, FeedLines = 2 };

// The stock queue of link mode 4 as the synchronisation uses it.
class StoreAndForwardLink {
public:
    virtual ~StoreAndForwardLink() = default;
    // Applies queued stock changes to the store's product table.
    virtual void Forward() = 0;
    // Queues one sold quantity (transaction number, item code, serial number, quantity); false
    // when it could not be stored (the queue logs why).
    virtual bool Store(const std::string& posnum, const std::string& code, const std::string& esn,
                       double quantity) = 0;
};

class SyncEngine;

// The steps of one allocation's hand-over to the store's item (post_sales.h), after which the
// posting pass calls the allocation hook.
enum class AllocationStep {
    Recorded,          // the hand-over record written, nothing else
    ItemWritten,       // ALLOC_QTY of the store's item written, the record not yet marked
    ItemMarked,        // the record marked
    AllocationWritten, // the allocation's QTY taken to 0, the hand-over record not yet removed
};

struct SyncEngineHooks {
    // Pumps the window messages (between sale records, after each feed line).
    std::function<void()> pump;
    // A counter's new value (the window writes it while it is visible).
    std::function<void(SyncCounter counter, long value)> counter;
    // Posts message 1131 to the dialog.
    std::function<void()> post_posting_message;
    // The feed timer enabled (its tick runs TimerLocalDBTimer).
    std::function<void()> start_feed_timer;
    // A busy flag set while neither was set / cleared while the other is clear.
    std::function<void()> hide;
    std::function<void()> close;
    // The caption from the language block, at each preparation.
    std::function<void(const std::string& caption)> set_caption;
    // The store-and-forward queue of link mode 4 (default: the register's
    // TInventoryUpdateStoreAndForward over the store's product table).
    std::function<std::unique_ptr<StoreAndForwardLink>(SyncEngine&)> make_store_and_forward;
    // The received-on-account payments applied to special orders before posting (Brantel and
    // Casavel editions; default PostRoaPayments).
    std::function<void(RegisterContext&)> apply_roa_payments;
    // The posting pass (default PostSales, post_sales.h).
    std::function<void(SyncEngine&)> posting_pass;
    // Called by the posting pass after the stock of line `line` (0-based) of the sale at
    // `position` in the local SALES.DAT was posted; tests stop the program there.
    std::function<void(std::int64_t position, int line)> stock_line_posted;
    // Called by the posting pass after each step of an allocation's hand-over (the record
    // number of the allocation); tests stop the program there.
    std::function<void(AllocationStep step, std::uint32_t recno)> allocation_step;
};

class SyncEngine {
public:
    explicit SyncEngine(RegisterContext& context, SyncEngineHooks hooks = {});
    ~SyncEngine();
    SyncEngine(const SyncEngine&) = delete;
    SyncEngine& operator=(const SyncEngine&) = delete;

    // Binds the settings, the store-and-forward queue (link mode 4: made once, forwarded at
    // every preparation), the caption, the keep-zeros flag and the closed flag. 0, or -1 when
    // anything in it raised.
    int Prepare();
    void SetSalesSlot(int slot) { sales_slot_ = slot; }
    int SalesSlot() const { return sales_slot_; }

    // StartPartSync: the Brantel and Casavel editions first apply received-on-account
    // payments; then the callback is kept, posting busy set, the posting timer enabled at
    // interval 0 and message 1131 posted.
    void StartPosting(std::function<void()> done);
    // StartLocalUpdate: feed busy set and the feed timer enabled.
    void StartFeedApply();
    // Message 1131 and the posting timer: the timer disabled, the posting pass, the callback,
    // posting busy cleared.
    void TimerPartSyncTimer();
    // The feed timer: disabled, the feed pass with everything it raises caught (and logged in
    // the diagnostic log), feed busy cleared.
    void TimerLocalDBTimer();

    bool PostingBusy() const { return posting_busy_; }
    bool FeedBusy() const { return feed_busy_; }
    bool PostingTimerEnabled() const { return posting_timer_; }
    bool FeedTimerEnabled() const { return feed_timer_; }
    bool Closed() const { return closed_; }
    bool KeepZeros() const { return keep_zeros_; }

    // The store's link mode and its three tests.
    int LinkMode() const;
    bool IsStoreAndForward() const { return LinkMode() == link_mode::StoreAndForward; }
    bool IsDirectStock() const;
    bool IsCustomerLinked() const { return LinkMode() == link_mode::DirectStockAndCustomers; }

    // Entry n (0 to 32) of the store's terminal directories; this terminal's entry.
    std::string TerminalDirectory(int n) const;
    std::array<std::string, kTerminalDirectories> TerminalDirectories() const;
    std::string OwnDirectory() const;

    // "OPEN" into this terminal's STATUS.DAT unless it reads "CLOSED" (read again now: the
    // day close may have started during the pass). 0, or 1 when it could not be written.
    int WriteStatusOpen();
    // One line of UPDATES.LOG, while the register's PartSync diagnostic option is on; a log
    // that cannot be opened is skipped.
    void LogLine(std::string_view text);

    // A counter's new value, for the passes.
    void ShowCounter(SyncCounter counter, long value);
    void Pump();

    RegisterContext& context() { return context_; }
    SyncEngineHooks& hooks() { return hooks_; }
    FeedPass& Feed() { return feed_; }
    std::vector<std::uint8_t>& SaleBuffer() { return sale_buffer_; }
    TStringObj& LineSplitter() { return splitter_; }
    StoreAndForwardLink* StoreAndForward() { return store_and_forward_.get(); }

    // The tables the passes work on.
    TTableNetPlu& NetPlu() { return *net_plu_; }
    // The store's items by store (PLUSTORE of the shared data directory).
    TTablePluStore& NetPluStore() { return *net_plu_store_; }
    TTablePlu& Plu() { return *plu_; }
    TTableSnRedeemQvm& SnRedeemQvm() { return *sn_redeem_qvm_; }
    TTableSnMasterFrnt& SnMasterFrnt() { return *sn_master_frnt_; }
    TTableSnMasterQvm& SnMasterQvm() { return *sn_master_qvm_; }
    TOhQtyPlu_Qvm& OhQtyPlu() { return *oh_qty_plu_; }
    TTableTransNum& TransNum() { return *trans_num_; }
    TTableRxList& RxList() { return *rx_list_; }
    // The store customer file of link mode 3 and its record buffer (closed until the posting
    // pass opens it).
    RecordHandle& StoreCustomer() { return *store_customer_; }

    // RelayToTerminals: the change of `kind` (relay_to_terminals.h) from the current records of
    // the store product table and the serial master, or the store customer buffer, into the
    // feeds of the other terminals, each feed lock waited for 10 s on the context's clock.
    int RelayToTerminals(int kind);

private:
    void set_busy(bool& flag);
    void clear_busy(bool& flag);
    bool read_closed_flag() const;

    RegisterContext& context_;
    SyncEngineHooks hooks_;
    std::unique_ptr<TTableNetPlu> net_plu_;
    std::unique_ptr<TTablePluStore> net_plu_store_;
    std::unique_ptr<TTablePlu> plu_;
    std::unique_ptr<TTableSnRedeemQvm> sn_redeem_qvm_;
    std::unique_ptr<TTableSnMasterFrnt> sn_master_frnt_;
    std::unique_ptr<TTableSnMasterQvm> sn_master_qvm_;
    std::unique_ptr<TOhQtyPlu_Qvm> oh_qty_plu_;
    std::unique_ptr<TTableTransNum> trans_num_;
    std::unique_ptr<TTableRxList> rx_list_;
    std::unique_ptr<RecordHandle> store_customer_;
    std::vector<std::uint8_t> sale_buffer_;
    TStringObj splitter_;
    FeedPass feed_;
    std::unique_ptr<StoreAndForwardLink> store_and_forward_;
    std::unique_ptr<TPartSyncLog> log_;
    bool log_tried_ = false;
    std::function<void()> done_;
    int sales_slot_ = -1;
    bool posting_busy_ = false;
    bool feed_busy_ = false;
    bool posting_timer_ = false;
    bool feed_timer_ = false;
    bool closed_ = false;
    bool keep_zeros_ = false;
};

} // namespace reg
