// The scanner relay for the companion programs the back office starts: they cannot receive
// its window messages, so a local socket stands in for them.
//
// Server name: "orvanta-scan-<Linux user id>-<window id>", the window id being the low 16
// bits of the main window's handle as LRUN.SYS carries it. Lines are "\n" ended text:
//   companion -> back office   "1043 <id>"   the companion's box <id> wants scanned codes
//                              "1044"        that box lost the focus
//   back office -> companion   "PASTE <id> <code>"  a scanned code for box <id>
// A companion's box replaces any other paste target; a dropped client clears its target;
// malformed lines are ignored. Nothing here blocks the event loop.
#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <string>

class QLocalServer;
class QLocalSocket;

namespace bo {

std::string ScanRelayName(std::uint64_t window_handle);

class ScanRelay : public QObject {
    Q_OBJECT
public:
    // Listens under the name; on_target runs when a companion asks for codes (the main
    // window starts its scanner and drops its own paste target).
    ScanRelay(const std::string& name, std::function<void()> on_target, QObject* parent = nullptr);
    ~ScanRelay() override;

    bool Listening() const;
    // A scanned code: sent to the companion box that asked for it, if any.
    void Deliver(const std::string& code);
    // The main window's own box took the codes.
    void ClearTarget();
    bool HasTarget() const { return target_ != nullptr; }

private:
    void accept();
    void read(QLocalSocket* client);
    void dropped(QLocalSocket* client);

    QLocalServer* server_ = nullptr;
    std::function<void()> on_target_;
    QLocalSocket* target_ = nullptr;
    std::string target_id_;
};

} // namespace bo
