// The receiving program's "Please Wait" box: a small window without caption or border icons,
// shown while a record walk runs and closed when it ends.
#pragma once

#include <QWidget>

#include "shared/tables/record_walk_progress.h"

namespace receivedesk {

inline constexpr const char* kPleaseWait = "Please Wait";

class ReceiveWaitBox : public QWidget, public bo::RecordWalkProgress {
    Q_OBJECT
public:
    explicit ReceiveWaitBox(QWidget* owner);

    void started() override;
    void record_done(int count) override;
    void ended(bool completed) override;

    // How often the box was shown and closed (a walk that ran shows it once and closes it once).
    int TimesShown() const { return shown_; }
    int TimesClosed() const { return closed_; }

private:
    int shown_ = 0;
    int closed_ = 0;
};

} // namespace receivedesk
