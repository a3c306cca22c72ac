// The inventory synchronisation window (see inventory_sync_form.h).
#include "backoffice/config/inventory_sync_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include "backoffice/config/inventory_sync.h"

namespace bo {

namespace pu = platform::ui;

namespace {

// Draws the run's log from the top, one line per text height, while the lines fit.
class LogArea final : public QWidget {
public:
    LogArea(TInvFixRun& run, QWidget* parent) : QWidget(parent), run_(run) { setObjectName("PaintBox1"); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const int step = painter.fontMetrics().height();
        int y = 0;
        for (const std::string& line : run_.DrawnLogLines()) {
            // A line is drawn only when its full height fits: in an area 360 high with text 16
            // high, 22 lines take 352 and a 23rd would end at 368, so the loop stops.
            if (y + step > height()) break;
            painter.drawText(0, y + painter.fontMetrics().ascent(), QString::fromStdString(line));
            y += step;
        }
    }

private:
    TInvFixRun& run_;
};

} // namespace

// env's setup, clock and ui are dereferenced here, so none may be null. The run is made before the
// widgets because LogArea keeps a reference to it.
TFormInvFix::TFormInvFix(const MaintenanceEnv& env, QWidget* owner)
    : pu::Form(owner, "FormInvFix"), env_(env),
      run_(std::make_unique<TInvFixRun>(*env.setup, *env.clock, *env.ui)) {
    SetCaption("Force Inventory Syncronization");
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    Label1 = new QLabel("Code :", this);
    Label1->setObjectName("Label1");
    LabelCode = new QLabel(this);
    LabelCode->setObjectName("LabelCode");
    top->addWidget(Label1);
    top->addWidget(LabelCode, 1);
    layout->addLayout(top);
    PaintBox1 = new LogArea(*run_, this);
    PaintBox1->setMinimumSize(480, 360);
    layout->addWidget(PaintBox1, 1);
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    // Single shot, because Batch pumps events: a repeating timer could fire during a batch and
    // enter Batch again. Timer1Timer restarts it once a batch has returned.
    Timer1->setSingleShot(true);
    Timer1->setInterval(kInvFixTimerMs);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

    run_->OnShowCode = [this](const std::string& text) { LabelCode->setText(QString::fromStdString(text)); };
    // update() merely queues a repaint, so new log lines appear when events are next handled,
    // during a batch's pumping or between two ticks.
    run_->OnLogChanged = [this] { PaintBox1->update(); };
    OnActivate = [this] { FormActivate(); };
    OnClose = [this](pu::CloseAction& action) { FormClose(action); };
    FormCreate();
}

TFormInvFix::~TFormInvFix() {
    FormDestroy();
}

void TFormInvFix::FormCreate() {
    // The tables take the set-up's data directory when they are made (TInvFixRun).
}

void TFormInvFix::FormActivate() {
    // Activation can come several times in one run, for example on return from another window; a
    // second Start would repeat the mark pass and go back to the items step.
    if (run_->InProgress()) return; // a run under way goes on
    try {
        run_->Start();
    } catch (const std::exception& e) {
        pu::report_error(e);
        return;
    }
    Timer1->start();
}

void TFormInvFix::Timer1Timer() {
    Timer1->stop();
    bool more = false;
    try {
        // A failure is caught here since an exception must not leave a slot into Qt's event loop.
        // The timer stays stopped and the window open.
        more = run_->Batch();
    } catch (const std::exception& e) {
        pu::report_error(e);
        return;
    }
    if (more) {
        Timer1->start();
    } else {
        run_->CloseTables();
        if (Modal())
            SetModalResult(pu::ModalResult::OK);
        else
            Close();
    }
}

void TFormInvFix::FormClose(pu::CloseAction&) {
    Timer1->stop();
    run_->CloseTables();
}

void TFormInvFix::FormDestroy() {
    // The timer is a child widget, freed by the base class after run_ has gone, so it must be
    // stopped while the run still exists.
    Timer1->stop();
}

void ShowInventorySync(const MaintenanceEnv& env, QWidget& owner) {
    auto form = std::make_unique<TFormInvFix>(env, &owner);
    form->ShowModal(*env.ui);
}

} // namespace bo
