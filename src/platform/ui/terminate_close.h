// The desktop's close request: SIGTERM closes a given main window as its close box does
// (close query included). The signal handler only writes a byte to a pipe; a socket notifier
// on the GUI thread reads it and closes the window. One watcher at a time.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QSocketNotifier;

namespace platform::ui {

class CloseOnTerminate : public QObject {
public:
    // Installs the SIGTERM handler (the previous one comes back with the destructor).
    explicit CloseOnTerminate(QWidget& window, QObject* parent = nullptr);
    ~CloseOnTerminate() override;
    CloseOnTerminate(const CloseOnTerminate&) = delete;
    CloseOnTerminate& operator=(const CloseOnTerminate&) = delete;

private:
    void on_request();
    QPointer<QWidget> window_;
    QSocketNotifier* notifier_ = nullptr;
    int fds_[2] = {-1, -1};
};

} // namespace platform::ui
