// The scanner input object: tells the back-office program that launched this one which edit
// box has the focus (so that program can paste scanned codes into it) and when the focus
// leaves it. The messages go through a sink: in the same process as window-message events
// 1043/1044 to a receiver object, between programs as lines to the launcher's local-socket
// relay, which answers with the codes to paste.
//
// Relay lines (text, each ended by "\n"), on the socket "orvanta-scan-<uid>-<handle>":
//   to the relay:   "1043 <id>"          box <id> now takes scanned codes
//                   "1044"               no box takes scanned codes
//   from the relay: "PASTE <id> <code>"  insert <code> at the cursor of box <id>
#pragma once

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/event_pump.h"

class QLineEdit;
class QLocalSocket;
class QWidget;

namespace platform {
class Clock;
}

namespace bo {

// The edit boxes attached to one scanner input object, each with its id (from 1).
class ScanBoxRegistry {
public:
    // The box's id, registered on first use.
    int id_of(QLineEdit* box);
    // The box of an id, or null (unknown id, or the box is gone).
    QLineEdit* box(int id) const;

private:
    std::vector<QPointer<QLineEdit>> boxes_;
};

// Where the focus news goes.
class ScanFocusSink {
public:
    virtual ~ScanFocusSink() = default;
    virtual void focus_entered(int box_id) = 0;
    virtual void focus_left() = 0;
};

// In-process: posts WM_SCAN_FOCUS_ENTERED (wParam: the box id) and WM_SCAN_FOCUS_LEFT to the
// receiver; a receiver that is gone takes nothing.
class WindowMessageScanSink : public ScanFocusSink {
public:
    explicit WindowMessageScanSink(QObject* receiver) : receiver_(receiver) {}
    void focus_entered(int box_id) override;
    void focus_left() override;

private:
    QPointer<QObject> receiver_;
};

// "orvanta-scan-" + the Linux user id + "-" + the launcher's window handle.
std::string scan_relay_name(std::uint64_t window_handle);

// A companion's sink: a local-socket client of the launcher's relay. It connects without
// waiting; lines written before the connection is made are sent once it is. A relay that
// is not there, or goes away, is not retried: the lines are dropped. Received PASTE lines
// are inserted into the registry's box at its cursor, as a paste does.
class RelayScanSink : public QObject, public ScanFocusSink {
    Q_OBJECT
public:
    RelayScanSink(const std::string& relay_name, const ScanBoxRegistry& boxes, QObject* parent = nullptr);
    ~RelayScanSink() override;
    void focus_entered(int box_id) override;
    void focus_left() override;
    // True once the connection failed or closed.
    bool dead() const { return dead_; }

private:
    void send(const std::string& line);
    void flush();
    void read_lines();

    const ScanBoxRegistry& boxes_;
    QLocalSocket* socket_;
    std::string pending_;
    std::string received_;
    bool dead_ = false;
};

class TCommObj2;

// The program's current scanner input object, kept in the program's context and handed to
// the forms that attach their search boxes (null: none).
struct ScanInputSlot {
    TCommObj2* current = nullptr;
};

class TCommObj2 : public QObject {
    Q_OBJECT
public:
    // enabled = window_handle not 0 and enable; becomes slot's current instance. The sink
    // is made over the object's box registry (null: nothing is ever sent).
    using SinkFactory = std::function<std::unique_ptr<ScanFocusSink>(const ScanBoxRegistry& boxes)>;
    TCommObj2(ScanInputSlot& slot, std::uint64_t window_handle, bool enable, const SinkFactory& make_sink,
              platform::ui::EventPump pump = platform::ui::pump_events);
    // Sends the focus-left news (when enabled) and clears the slot when it is the current one.
    ~TCommObj2() override;

    std::uint64_t WindowHandle() const { return handle_; }
    bool Enabled() const { return enabled_; }
    ScanFocusSink* Sink() const { return sink_.get(); }
    const ScanBoxRegistry& Boxes() const { return boxes_; }

    // A plain or data-aware edit box gets this object's focus handlers; anything else (or
    // null) is left alone.
    void AttachEdit(QWidget* control);
    // Focus entered an edit box: when enabled, sends its id and lets pending events run.
    void EditEnter(QWidget* control);
    // Focus left: when enabled, sends the news and lets pending events run.
    void EditExit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ScanInputSlot& slot_;
    std::uint64_t handle_;
    bool enabled_;
    ScanBoxRegistry boxes_;
    std::vector<QPointer<QLineEdit>> attached_;
    std::unique_ptr<ScanFocusSink> sink_;
    platform::ui::EventPump pump_;
};

// How a companion creates its scanner input object.
struct ScanInputSettings {
    std::uint64_t window_handle = 0; // 0: no launcher to tell
    bool enable = false;
};

// The receiving window: the launch record's window handle, only when the record names a user
// and its signature checks; enabled when Terminal.sys in current_directory exists and its
// barcode-reader port is not 0.
ScanInputSettings scan_input_settings(std::string_view launch_directory, std::string_view program_directory,
                                      std::string_view current_directory, const platform::Clock& clock);

// The companions' creation: the settings above and a relay sink named after the handle (or the
// sink make_sink gives, when set).
std::unique_ptr<TCommObj2> create_companion_scan_input(ScanInputSlot& slot, std::string_view launch_directory,
                                                       std::string_view program_directory,
                                                       std::string_view current_directory,
                                                       const platform::Clock& clock,
                                                       TCommObj2::SinkFactory make_sink = {});

} // namespace bo
