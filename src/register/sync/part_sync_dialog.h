// The synchronisation dialog: a small window with the three counters of the passes, hidden
// while a pass runs and closed when none does, so it is rarely seen. It runs the posting pass
// when the message loop delivers message 1131 and the feed pass on the tick of its feed timer;
// the work is the engine's (sync_engine.h).
#pragma once

#include <functional>
#include <memory>

#include "platform/ui/form.h"
#include "register/keys/escape_exit.h"
#include "register/sync/sync_engine.h"

class QGroupBox;
class QLabel;
class QTimer;

namespace reg {

class RegisterContext;

class TPartSyncDlg final : public platform::ui::Form, public PartSyncDialog {
    Q_OBJECT
public:
    // hooks: the engine's hooks; those of the window (pump, counters, message, timer, hide,
    // close, caption) are filled in here.
    explicit TPartSyncDlg(RegisterContext& context, SyncEngineHooks hooks = {}, QWidget* parent = nullptr);
    ~TPartSyncDlg() override;

    // PartSyncDialog
    int Prepare(RegisterContext& context) override;
    void SetSalesSlot(int slot) override { engine_.SetSalesSlot(slot); }
    int SalesSlot() const override { return engine_.SalesSlot(); }
    void StartPartSync(std::function<void()> done) override { engine_.StartPosting(std::move(done)); }
    void StartLocalUpdate() override { engine_.StartFeedApply(); }
    bool PostingBusy() const override { return engine_.PostingBusy(); }
    bool UpdatingBusy() const override { return engine_.FeedBusy(); }
    bool PostingTimerRunning() const override { return engine_.PostingTimerEnabled(); }

    SyncEngine& Engine() { return engine_; }

    QGroupBox* GroupBox1 = nullptr;
    QLabel* wscr_pos_0_2 = nullptr;
    QLabel* wscr_pos_2_2 = nullptr;
    QLabel* wscr_pos_0_4 = nullptr;
    QLabel* wscr_pos_2_4 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLabel* wscr_pos_40_2 = nullptr;
    QLabel* wscr_pos_42_2 = nullptr;
    // The posting timer stands for the posting request (enabled at interval 0, which never
    // ticks: message 1131 runs the pass); the feed timer ticks once after 10 ms.
    QTimer* TimerPartSync = nullptr;
    QTimer* TimerLocalDB = nullptr;

protected:
    bool event(QEvent* event) override;

private:
    SyncEngineHooks window_hooks(RegisterContext& context, SyncEngineHooks hooks);
    void show_counter(SyncCounter counter, long value);

    SyncEngine engine_;
};

// Points the context's customer host's synchronisation appliers at the dialog's feed pass
// while the dialog lives: the customer information step's lines go through the 183/41 and
// 183/99 records, the pass's record files prepared and restored around them.
void InstallSyncCustomerAppliers(RegisterContext& context, const std::shared_ptr<TPartSyncDlg>& dialog);

// The program's dialog factory: the register's synchronisation dialog for a context, with the
// customer host's appliers installed.
std::shared_ptr<PartSyncDialog> MakePartSyncDialog(RegisterContext& context);

} // namespace reg
