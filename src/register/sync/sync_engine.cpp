// The register's synchronisation engine: preparation, the two passes' busy flags and timers,
// the terminal's directory, STATUS.DAT and UPDATES.LOG.
#include "register/sync/sync_engine.h"

#include <exception>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "register/core/client_switches.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/data/log_files.h"
#include "register/data/settings_files.h"
#include "register/features/inventory_store_and_forward.h"
#include "register/sale/online_state.h"
#include "register/sale/sale_display.h"
#include "register/sale/sale_hosts.h"
#include "register/sync/post_sales.h"
#include "register/sync/relay_to_terminals.h"
#include "register/tables/ohqty_plu.h"
#include "register/tables/table_classes.h"
#include "register/tender/roa_payments.h"
#include "shared/settings/appltag.h"

namespace reg {

namespace fs = platform::fs;

namespace {

// The register's stock queue over the store's product table.
class InventoryStoreAndForwardLink final : public StoreAndForwardLink {
public:
    InventoryStoreAndForwardLink(RegisterContext& context, TTablePlu& target, std::int16_t batch_limit)
        : queue_(context) {
        queue_.TargetTable = &target;
        queue_.BatchLimit = batch_limit;
        queue_.Prepare();
    }
    void Forward() override { queue_.Forward(); }
    bool Store(const std::string& posnum, const std::string& code, const std::string& esn,
               double quantity) override {
        queue_.PendingPosNum = posnum;
        queue_.PendingCode = code;
        queue_.PendingEsn = esn;
        queue_.PendingQty = quantity;
        return queue_.Store();
    }

private:
    TInventoryUpdateStoreAndForward queue_;
};

constexpr std::string_view kClosedText = "CLOSED";

} // namespace

SyncEngine::SyncEngine(RegisterContext& context, SyncEngineHooks hooks)
    : context_(context), hooks_(std::move(hooks)),
      net_plu_(std::make_unique<TTableNetPlu>(context.settings())),
      net_plu_store_(std::make_unique<TTablePluStore>(context.settings(), TableDirectory::Data)),
      plu_(std::make_unique<TTablePlu>(context.settings())),
      sn_redeem_qvm_(std::make_unique<TTableSnRedeemQvm>(context.settings())),
      sn_master_frnt_(std::make_unique<TTableSnMasterFrnt>(context.settings())),
      sn_master_qvm_(std::make_unique<TTableSnMasterQvm>(context.settings())),
      oh_qty_plu_(std::make_unique<TOhQtyPlu_Qvm>(context.settings())),
      trans_num_(std::make_unique<TTableTransNum>(context.settings())),
      rx_list_(std::make_unique<TTableRxList>(context.settings())),
      store_customer_(std::make_unique<RecordHandle>()), sale_buffer_(kSyncSaleBufferBytes, 0),
      feed_(context) {
    feed_.SetTables(plu_.get(), sn_master_frnt_.get());
    if (!hooks_.make_store_and_forward)
        hooks_.make_store_and_forward = [](SyncEngine& engine) -> std::unique_ptr<StoreAndForwardLink> {
            const auto limit = static_cast<std::int16_t>(
                StoreNumber(engine.context(), shared::StoreTagField::offline_update_iterations));
            return std::make_unique<InventoryStoreAndForwardLink>(engine.context(), engine.NetPlu(), limit);
        };
    if (!hooks_.apply_roa_payments)
        hooks_.apply_roa_payments = [](RegisterContext& c) { PostRoaPayments(c); };
    if (!hooks_.posting_pass) hooks_.posting_pass = PostSales;
}

SyncEngine::~SyncEngine() = default;

int SyncEngine::Prepare() {
    try {
        RegisterSettings& settings = context_.settings();
        settings.store_tag(); // read again: the back office may have changed it
        if (IsStoreAndForward()) {
            if (!store_and_forward_) store_and_forward_ = hooks_.make_store_and_forward(*this);
            if (store_and_forward_) store_and_forward_->Forward();
        }
        if (hooks_.set_caption) hooks_.set_caption(context_.LanguageTexts.TextAt(kSyncCaptionText));
        const auto appl = settings.appl_block();
        const platform::BinaryField& zeros =
            shared::appltag_field(shared::ApplTagField::allow_leading_zeroes);
        keep_zeros_ = appl.size() >= zeros.offset + zeros.width && settings.number(appl, zeros) != 0;
        feed_.set_keep_zeros(keep_zeros_);
        closed_ = false;
        closed_ = read_closed_flag();
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}

bool SyncEngine::read_closed_flag() const {
    const std::string path = TerminalDataPath(context_, kStatusFileName);
    try {
        if (!fs::file_exists(path)) return false;
        fs::File file(path, fs::OpenMode::Read);
        char head[kClosedText.size()] = {};
        const std::size_t got = file.read_at(0, head, sizeof head);
        return got == sizeof head && std::string_view(head, sizeof head) == kClosedText;
    } catch (const std::exception&) {
        return false; // an unreadable flag leaves the register open
    }
}

void SyncEngine::StartPosting(std::function<void()> done) {
    if (IsClientBrantel(context_) || IsClientCasavel(context_)) hooks_.apply_roa_payments(context_);
    done_ = std::move(done);
    set_busy(posting_busy_);
    posting_timer_ = true;
    if (hooks_.post_posting_message) hooks_.post_posting_message();
}

void SyncEngine::StartFeedApply() {
    set_busy(feed_busy_);
    feed_timer_ = true;
    if (hooks_.start_feed_timer) hooks_.start_feed_timer();
}

void SyncEngine::TimerPartSyncTimer() {
    posting_timer_ = false;
    hooks_.posting_pass(*this);
    if (done_) {
        const std::function<void()> done = std::move(done_);
        done_ = nullptr;
        done();
    }
    clear_busy(posting_busy_);
}

void SyncEngine::TimerLocalDBTimer() {
    feed_timer_ = false;
    try {
        FeedPassEnvironment environment;
        environment.terminal_dir = OwnDirectory();
        environment.batch_limit =
            static_cast<long>(StoreNumber(context_, shared::StoreTagField::offline_update_iterations));
        environment.keep_zeros = keep_zeros_;
        environment.show_count = [this](long applied) { ShowCounter(SyncCounter::FeedLines, applied); };
        environment.pump = [this] { Pump(); };
        environment.log = [this](std::string_view text) { LogLine(text); };
        feed_.ApplyFeed(environment);
    } catch (const std::exception& e) {
        context_.LogDiagnostic(std::string("update local databases except: ") + e.what());
    } catch (...) {
        context_.LogDiagnostic("update local databases except: unknown error");
    }
    // A feed longer than one batch is taken a batch at a time until it is empty; the message
    // loop runs between two batches, so the sale screen stays with the clerk.
    if (feed_.LeftLines()) {
        feed_timer_ = true;
        if (hooks_.start_feed_timer) {
            hooks_.start_feed_timer();
            return;
        }
        feed_timer_ = false;
    }
    clear_busy(feed_busy_);
}

void SyncEngine::set_busy(bool& flag) {
    const bool was_idle = !posting_busy_ && !feed_busy_;
    flag = true;
    if (was_idle && hooks_.hide) hooks_.hide();
}

void SyncEngine::clear_busy(bool& flag) {
    flag = false;
    if (!posting_busy_ && !feed_busy_ && hooks_.close) hooks_.close();
}

int SyncEngine::LinkMode() const {
    return static_cast<int>(StoreNumber(context_, shared::StoreTagField::support_network_offline));
}

bool SyncEngine::IsDirectStock() const {
    const int mode = LinkMode();
    return mode == link_mode::DirectStock || mode == link_mode::DirectStockAndCustomers;
}

std::string SyncEngine::TerminalDirectory(int n) const {
    return context_.settings().terminal_directory(n);
}

std::array<std::string, kTerminalDirectories> SyncEngine::TerminalDirectories() const {
    std::array<std::string, kTerminalDirectories> out;
    for (int n = 0; n < kTerminalDirectories; ++n)
        out[static_cast<std::size_t>(n)] = TerminalDirectory(n);
    return out;
}

std::string SyncEngine::OwnDirectory() const {
    return TerminalDirectory(static_cast<int>(TerminalNumber(context_, shared::TermTagField::terminal_num)));
}

int SyncEngine::WriteStatusOpen() {
    return MarkStatusOpen(context_);
}

void SyncEngine::LogLine(std::string_view text) {
    if (!context_.Options.PartSyncDiagnostic) return;
    try {
        if (!log_) {
            const std::string directory = OwnDirectory();
            if (directory.empty()) return;
            log_ = std::make_unique<TPartSyncLog>(
                context_.clock(), fs::join(directory, std::string_view(kSyncLogName).substr(1)));
        }
        if (!log_->is_open()) log_->Open();
        log_->WriteLine(text);
    } catch (const std::exception&) {
        // A log that cannot be written loses its line; the pass goes on.
    }
}

int SyncEngine::RelayToTerminals(int kind) {
    RelaySources sources;
    sources.item = net_plu_.get();
    sources.serial = sn_master_qvm_.get();
    sources.layer = &context_.layer();
    sources.customer = store_customer_.get();
    return reg::RelayToTerminals(*this, kind, sources,
                                 shared::FeedLockWait{&context_.clock(), kRelayLockWaitMs});
}

void SyncEngine::ShowCounter(SyncCounter counter, long value) {
    if (hooks_.counter) hooks_.counter(counter, value);
}

void SyncEngine::Pump() {
    if (hooks_.pump) hooks_.pump();
}

} // namespace reg
