// The wait form: a small always-on-top progress window a record walk can show while it works
// through many records (it is the walk's progress display), with a counter and, at the end,
// an OK button that closes it.
#pragma once

#include "platform/ui/form.h"
#include "shared/tables/record_walk_progress.h"

class QLabel;

namespace platform::ui {
class Button;
class UiService;
} // namespace platform::ui

namespace bo {

class TFormWait : public platform::ui::Form, public RecordWalkProgress {
    Q_OBJECT
public:
    // Caption "xxxxx" until the user sets one. ui shows the closing modal run and gives the
    // walk's turns to the event pump.
    explicit TFormWait(platform::ui::UiService& ui, QWidget* parent = nullptr);
    ~TFormWait() override;

    QLabel* lblPleaseWait;
    QLabel* lblProcessing;
    QLabel* lblCounter;
    QLabel* lblCompleteMsg;
    QLabel* lblNOF;                 // hidden "NOF:"
    QLabel* lblNOFCounter;          // hidden
    platform::ui::Button* bitbtnOK; // hidden until the end; closes with OK

    // The progress display of a record walk: shown (without blocking) at its start, the
    // counter after each record; at a completed end it is hidden, shows its OK button and
    // runs modally until OK. A walk ended by an error only hides it.
    void started() override;
    void record_done(int count) override;
    void ended(bool completed) override;

private:
    platform::ui::UiService& ui_;
};

} // namespace bo
