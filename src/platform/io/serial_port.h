// A serial port the Windows way over QSerialPort: line settings from a mode text or fields,
// read and write time-outs with the Windows meaning, modem lines, purge and break, and an
// optional receive thread that fills the port's buffer and posts a window message.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/io/port_names.h"
#include "platform/time/clock.h"

class QObject;
class QSerialPort;

namespace platform::io {

enum class Parity { None, Odd, Even, Mark, Space };
enum class StopBits { One, OneAndHalf, Two };
enum class Handshake { None, Hardware, XonXoff };

struct LineSettings {
    int baud = 9600;
    Parity parity = Parity::None;
    int data_bits = 8; // 5 to 8
    StopBits stop_bits = StopBits::One;
    Handshake handshake = Handshake::None;
    bool operator==(const LineSettings&) const = default;
};

// A mode text: "COM2:9600,N,8,1,p" or "9600,n,8,1" (port name and colon optional). Parity is
// one of N O E M S, stop bits 1, 1.5 or 2; a fifth field p asks for hardware handshake, x for
// XON/XOFF, none (or no fifth field) for none. Letters in any case, blanks around fields
// allowed. Anything else throws PortError naming the text.
struct ModeText {
    std::string port; // canonical "COMn", or empty when the text names no port
    LineSettings settings;
    bool operator==(const ModeText&) const = default;
};
ModeText parse_mode_text(std::string_view text);

// XON/XOFF flow control: the characters and the buffer limits (bytes free / bytes used at
// which XON / XOFF is sent). The kernel's line discipline chooses when to send them, so the
// limits are kept for the caller only.
struct XonXoff {
    int xon_limit = 2048;
    int xoff_limit = 512;
    char xon_char = 0x11;
    char xoff_char = 0x13;
};

// Time-outs in milliseconds with the Windows meaning. Read: the interval is the longest gap
// between two bytes once the first has come (0 = none); the total is multiplier x bytes asked
// + constant (both 0 = none). All three 0: a read waits until every byte asked for has come.
// Interval kMaxTimeout with both totals 0: a read returns at once with what is there.
// Interval and multiplier kMaxTimeout with a constant between: return as soon as any byte is
// there, or after the constant with nothing. Write: total = multiplier x bytes + constant
// (both 0 = none).
struct Timeouts {
    static constexpr std::uint32_t kMaxTimeout = 0xFFFFFFFFu;
    std::uint32_t read_interval = 0;
    std::uint32_t read_total_multiplier = 0;
    std::uint32_t read_total_constant = 0;
    std::uint32_t write_total_multiplier = 0;
    std::uint32_t write_total_constant = 0;
};

// The modem lines and break of an open port. The real one works on the port's descriptor;
// tests give a fake (pseudo-terminals have no modem lines). Failures throw PortError.
class ModemLines {
public:
    virtual ~ModemLines() = default;
    virtual void set_dtr(bool on) = 0;
    virtual void set_rts(bool on) = 0;
    virtual bool cts() = 0;
    virtual bool dsr() = 0;
    virtual bool dcd() = 0;
    // The ring indicator; lines without one answer false.
    virtual bool ring() { return false; }
    virtual void set_break(bool on) = 0;
};

// What the receive thread does with the bytes it reads.
struct ReceiveOptions {
    // Bytes go to the port's buffer (take_received) and message `message` is posted to
    // `receiver` (if any) when the buffer gets bytes and no such message is pending.
    QObject* receiver = nullptr;
    int message = 1276;
    // The buffer keeps at most this many bytes; when full the oldest are dropped.
    std::size_t capacity = 64 * 1024;
    // Told once, when the buffer first overflows after being emptied by take_received; by
    // default the notice goes to stderr.
    std::function<void(const std::string& notice)> on_overflow;
    // When set, every chunk read goes to this callback on the receive thread instead of the
    // buffer (keep it short and thread-safe); nothing is posted.
    std::function<void(std::string_view bytes)> on_bytes;
};

// QSerialPort sets speed, parity, data bits, stop bits, handshake, the modem lines, break and
// purge. termios on the port's descriptor sets only what QSerialPort has no call for: the
// XON/XOFF characters and 1.5 stop bits. The time-outs are timed here on the Clock over the
// non-blocking descriptor.
class SerialPort {
public:
    // `name` is the port's name in messages (normally "COMn"); `device` its device path.
    SerialPort(std::string name, std::string device, Clock& clock = system_clock());
    // Looks the device up through the map (a missing device throws PortError).
    static std::unique_ptr<SerialPort> for_port(std::string_view name, const PortMap& map,
                                                Clock& clock = system_clock());
    // Stops the receive thread, then closes.
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    const std::string& name() const { return name_; }
    const std::string& device() const { return device_; }

    // Opens the device read/write with the given settings.
    void open(const LineSettings& settings = {});
    void close();
    bool is_open() const;
    int descriptor() const;

    void apply(const LineSettings& settings);
    const LineSettings& settings() const { return settings_; }
    void set_xon_xoff(const XonXoff& xon_xoff);
    const XonXoff& xon_xoff() const { return xon_xoff_; }
    void set_timeouts(const Timeouts& timeouts) { timeouts_ = timeouts; }
    const Timeouts& timeouts() const { return timeouts_; }

    // Reads up to `count` bytes under the read time-outs, timed on the clock; fewer bytes
    // mean a time-out. Not while a receive thread runs (PortError).
    std::string read(std::size_t count);
    // Writes under the write time-out; returns the bytes written (fewer on a time-out).
    std::size_t write(std::string_view bytes);

    // Discards bytes not yet read (and the receive buffer) / not yet sent.
    void purge_input();
    void purge_output();

    // Modem lines through `modem_lines()`: the open port's own, unless a replacement is set
    // (tests; nullptr goes back to the port's own).
    void set_modem_lines(std::unique_ptr<ModemLines> lines);
    ModemLines& modem_lines();
    void set_dtr(bool on) { modem_lines().set_dtr(on); }
    void set_rts(bool on) { modem_lines().set_rts(on); }
    bool cts() { return modem_lines().cts(); }
    bool dsr() { return modem_lines().dsr(); }
    bool dcd() { return modem_lines().dcd(); }
    bool ring() { return modem_lines().ring(); }
    void set_break(bool on) { modem_lines().set_break(on); }

    // Starts the receive thread (the port must be open; one thread at a time).
    void start_receiving(ReceiveOptions options);
    // Stops the receive thread and waits for it; nothing when none runs. Not from on_bytes or
    // on_overflow (they run on that thread).
    void stop_receiving();
    bool receiving() const { return receiver_thread_.joinable(); }
    // Takes every byte in the buffer (safe from any thread).
    std::string take_received();
    // Bytes the receive threads of this object have read so far (dropped ones included).
    std::uint64_t received_total() const { return received_total_.load(); }

private:
    [[noreturn]] void fail(const std::string& what) const;
    void require_open(const char* what) const;
    void receive_loop();
    void deliver(const char* data, std::size_t size);
    bool wait_readable(std::int64_t wait_ms);

    std::string name_;
    std::string device_;
    Clock& clock_;
    std::unique_ptr<QSerialPort> port_;
    std::unique_ptr<ModemLines> replacement_lines_; // set_modem_lines; kept across open/close
    std::unique_ptr<ModemLines> port_lines_;        // over the open QSerialPort
    LineSettings settings_;
    XonXoff xon_xoff_;
    Timeouts timeouts_;

    ReceiveOptions receive_;
    std::thread receiver_thread_;
    int wake_pipe_[2] = {-1, -1};
    std::mutex buffer_mutex_;
    std::string buffer_;
    bool message_pending_ = false;
    bool overflow_told_ = false;
    std::atomic<std::uint64_t> received_total_{0};
};

} // namespace platform::io
