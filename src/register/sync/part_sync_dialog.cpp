// The synchronisation dialog's window: controls, timers, message 1131 and the counters.
#include "register/sync/part_sync_dialog.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include "platform/text/cp1252.h"
#include "platform/ui/window_messages.h"
#include "register/core/register_context.h"
#include "register/customers/customer_host.h"
#include "register/sync/feed_records.h"

namespace reg {

namespace {

constexpr int kClientWidth = 313;
constexpr int kClientHeight = 181;
constexpr int kTimerIntervalMs = 10;

QLabel* make_label(QWidget* parent, const char* name, const QString& text, int x, int y, int width) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(x, y, width, 20);
    return label;
}

} // namespace

TPartSyncDlg::TPartSyncDlg(RegisterContext& context, SyncEngineHooks hooks, QWidget* parent)
    : Form(parent, "PartSyncDlg"), engine_(context, window_hooks(context, std::move(hooks))) {
    // A dialog border without border icons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(kClientWidth, kClientHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    GroupBox1 = new QGroupBox("SALES.DAT", this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(8, 8, 297, 82);
    wscr_pos_0_2 = make_label(GroupBox1, "wscr_pos_0_2", "#:", 16, 22, 24);
    wscr_pos_2_2 = make_label(GroupBox1, "wscr_pos_2_2", "", 48, 22, 120);
    wscr_pos_0_4 = make_label(GroupBox1, "wscr_pos_0_4", "#:", 16, 50, 24);
    wscr_pos_2_4 = make_label(GroupBox1, "wscr_pos_2_4", "", 48, 50, 120);

    GroupBox2 = new QGroupBox("UPDATES.PLU", this);
    GroupBox2->setObjectName("GroupBox2");
    GroupBox2->setGeometry(8, 98, 297, 75);
    wscr_pos_40_2 = make_label(GroupBox2, "wscr_pos_40_2", "#:", 16, 30, 24);
    wscr_pos_42_2 = make_label(GroupBox2, "wscr_pos_42_2", "", 48, 30, 120);

    TimerPartSync = new QTimer(this);
    TimerPartSync->setObjectName("TimerPartSync");
    TimerPartSync->setInterval(kTimerIntervalMs);
    TimerLocalDB = new QTimer(this);
    TimerLocalDB->setObjectName("TimerLocalDB");
    TimerLocalDB->setInterval(kTimerIntervalMs);
    TimerLocalDB->setSingleShot(true);
    connect(TimerLocalDB, &QTimer::timeout, this, [this] { engine_.TimerLocalDBTimer(); });
}

TPartSyncDlg::~TPartSyncDlg() = default;

SyncEngineHooks TPartSyncDlg::window_hooks(RegisterContext& context, SyncEngineHooks hooks) {
    hooks.pump = [&context] { context.ui().pump_events(0); };
    hooks.counter = [this](SyncCounter counter, long value) { show_counter(counter, value); };
    hooks.post_posting_message = [this] {
        TimerPartSync->setInterval(0); // the request's mark; message 1131 runs the pass
        platform::ui::post_window_message(this, platform::ui::WM_SYNC_POSTING_PASS);
    };
    hooks.start_feed_timer = [this] { TimerLocalDB->start(); };
    hooks.hide = [this] { hide(); };
    hooks.close = [this] { Close(); };
    hooks.set_caption = [this](const std::string& caption) { SetCaption(caption); };
    return hooks;
}

int TPartSyncDlg::Prepare(RegisterContext&) {
    return engine_.Prepare();
}

bool TPartSyncDlg::event(QEvent* event) {
    if (const platform::ui::WindowMessageEvent* message = platform::ui::as_window_message(event);
        message && message->number() == platform::ui::WM_SYNC_POSTING_PASS) {
        engine_.TimerPartSyncTimer();
        return true;
    }
    return Form::event(event);
}

void TPartSyncDlg::show_counter(SyncCounter counter, long value) {
    if (!isVisible()) return;
    QLabel* label = counter == SyncCounter::SalesRead     ? wscr_pos_2_2
                    : counter == SyncCounter::LinesPosted ? wscr_pos_2_4
                                                          : wscr_pos_42_2;
    label->setText(QString::asprintf("%ld", value));
    label->repaint();
}

void InstallSyncCustomerAppliers(RegisterContext& context, const std::shared_ptr<TPartSyncDlg>& dialog) {
    if (!context.CustomersHost) return;
    const std::weak_ptr<TPartSyncDlg> weak = dialog;
    // The feed pass of the dialog while it lives.
    const auto feed = [weak]() -> FeedPass* {
        const std::shared_ptr<TPartSyncDlg> live = weak.lock();
        return live ? &live->Engine().Feed() : nullptr;
    };
    const auto applier = [feed](int (*apply)(FeedPass&, bool)) {
        return [feed, apply](const std::vector<std::string>& fields, bool force) {
            FeedPass* pass = feed();
            if (!pass) return 0;
            // The information file's lines come as UTF-8; the records read feed bytes.
            std::vector<std::string> bytes;
            for (const std::string& field : fields)
                bytes.push_back(platform::utf8_to_cp1252(field));
            pass->SetFields(std::move(bytes));
            try {
                return apply(*pass, force);
            } catch (const std::exception& e) {
                pass->context().LogDiagnostic(std::string("customer information record except: ") + e.what());
                return 0;
            }
        };
    };
    CustomerHost::SyncAppliers appliers;
    appliers.present = [weak] { return !weak.expired(); };
    appliers.begin = [feed] {
        if (FeedPass* pass = feed()) pass->PrepareRecordFiles();
    };
    appliers.end = [feed] {
        if (FeedPass* pass = feed()) pass->RestoreRecordFiles();
    };
    appliers.set_record = [feed](std::uint8_t* record) -> std::uint8_t* {
        FeedPass* pass = feed();
        return pass ? pass->SetCustomerRecord(record) : nullptr;
    };
    appliers.apply_customer = applier(ApplyCustomerRecordLine);
    appliers.apply_points = applier(ApplyCustomerPointsLine);
    context.CustomersHost->SetSyncAppliers(std::move(appliers));
}

std::shared_ptr<PartSyncDialog> MakePartSyncDialog(RegisterContext& context) {
    auto dialog = std::make_shared<TPartSyncDlg>(context);
    InstallSyncCustomerAppliers(context, dialog);
    return dialog;
}

} // namespace reg
