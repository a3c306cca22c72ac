// TFormInvFix "Force Inventory Syncronization": the window of the forced inventory
// synchronisation (TInvFixRun). "Code :" with the code or step under way beside it, and the
// log below, newest line first. Each activation starts a run when none is in progress; a
// 50 ms single-shot timer drives the batches; the window closes itself after the finish
// step. A failure is reported and stops the timer (the next activation starts over); a
// failing pack leaves the window open.
#pragma once

#include <memory>

#include "backoffice/language/maintenance_form.h"
#include "platform/ui/form.h"

class QLabel;
class QTimer;

namespace bo {

class TInvFixRun;

inline constexpr int kInvFixTimerMs = 50;

class TFormInvFix : public platform::ui::Form {
    Q_OBJECT
public:
    // env's set-up, clock and UI service must outlive the window.
    explicit TFormInvFix(const MaintenanceEnv& env, QWidget* owner = nullptr);
    ~TFormInvFix() override;

    QLabel* Label1; // "Code :"
    QLabel* LabelCode;
    QWidget* PaintBox1; // the log
    QTimer* Timer1;

    TInvFixRun& Run() { return *run_; }

    void FormCreate();
    void FormActivate();
    void Timer1Timer();
    void FormClose(platform::ui::CloseAction& action);
    void FormDestroy();

private:
    MaintenanceEnv env_;
    std::unique_ptr<TInvFixRun> run_;
};

// Shows the window modally, owned by owner, and frees it.
void ShowInventorySync(const MaintenanceEnv& env, QWidget& owner);

} // namespace bo
