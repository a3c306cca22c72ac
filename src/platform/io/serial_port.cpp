/*
 * Drives a serial port: QSerialPort opens and configures the line, while bytes are read and
 * written straight on its descriptor. Input comes either through read(), timed on the clock, or
 * from a receive thread that hands bytes to a callback or collects them in a buffer for
 * take_received(); the two cannot be used together. The buffer and its notice flags are shared
 * with that thread under buffer_mutex_. The thread uses the descriptor and the wake-up pipe, so it
 * is joined before either is closed.
 */
#include "platform/io/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <QSerialPort>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <vector>

#include "platform/ui/window_messages.h"

namespace platform::io {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

char lower_ascii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Empty text is false, which lets parse_mode_text index the first character and call std::stoi
// after this check.
bool all_digits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

QSerialPort::Parity qt_parity(Parity parity) {
    switch (parity) {
    case Parity::None:
        return QSerialPort::NoParity;
    case Parity::Odd:
        return QSerialPort::OddParity;
    case Parity::Even:
        return QSerialPort::EvenParity;
    case Parity::Mark:
        return QSerialPort::MarkParity;
    case Parity::Space:
        return QSerialPort::SpaceParity;
    }
    // Reached only by a value outside the enumeration, which a cast can produce.
    return QSerialPort::NoParity;
}

QSerialPort::FlowControl qt_flow(Handshake handshake) {
    switch (handshake) {
    case Handshake::None:
        return QSerialPort::NoFlowControl;
    case Handshake::Hardware:
        return QSerialPort::HardwareControl;
    case Handshake::XonXoff:
        return QSerialPort::SoftwareControl;
    }
    return QSerialPort::NoFlowControl;
}

// The modem lines of a real port, through QSerialPort.
class QtModemLines final : public ModemLines {
public:
    // Holds a reference to the port, so it must be destroyed before it; SerialPort::close() resets
    // the two in that order.
    QtModemLines(QSerialPort& port, std::function<void(const std::string&)> fail)
        : port_(port), fail_(std::move(fail)) {}

    void set_dtr(bool on) override {
        if (!port_.setDataTerminalReady(on)) fail_("cannot set DTR: " + error());
    }
    void set_rts(bool on) override {
        if (!port_.setRequestToSend(on)) fail_("cannot set RTS: " + error());
    }
    bool cts() override { return signal(QSerialPort::ClearToSendSignal, "CTS"); }
    bool dsr() override { return signal(QSerialPort::DataSetReadySignal, "DSR"); }
    bool dcd() override { return signal(QSerialPort::DataCarrierDetectSignal, "DCD"); }
    bool ring() override { return signal(QSerialPort::RingIndicatorSignal, "RI"); }
    void set_break(bool on) override {
        if (!port_.setBreakEnabled(on)) fail_("cannot set break: " + error());
    }

private:
    std::string error() const { return port_.errorString().toStdString(); }
    bool signal(QSerialPort::PinoutSignal which, const char* label) {
        // pinoutSignals() returns only flags and no success value. Clearing the old error first
        // means that an error found afterwards belongs to this call.
        port_.clearError();
        const QSerialPort::PinoutSignals signals_now = port_.pinoutSignals();
        if (port_.error() != QSerialPort::NoError)
            fail_(std::string("cannot read ") + label + ": " + error());
        return signals_now.testFlag(which);
    }

    QSerialPort& port_;
    std::function<void(const std::string&)> fail_;
};

} // namespace

ModeText parse_mode_text(std::string_view text) {
    // Builds the exception and leaves the throw to the caller, so the compiler sees that each
    // failing branch ends there.
    const auto bad = [&](const std::string& why) -> PortError {
        return PortError("serial mode \"" + std::string(text) + "\": " + why);
    };
    ModeText mode;
    // Example: "com2: 9600,e,7,2,x" gives port COM2, 9600 baud, even parity, 7 data bits, two stop
    // bits and XonXoff. Without a colon the port keeps its default and the whole text is read as
    // fields.
    std::string_view rest = trim(text);
    if (const std::size_t colon = rest.find(':'); colon != std::string_view::npos) {
        const std::string_view port = trim(rest.substr(0, colon));
        try {
            mode.port = canonical_port_name(port);
        } catch (const PortError&) {
            throw bad("not a port name");
        }
        rest = rest.substr(colon + 1);
    }
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t comma = rest.find(',');
        // With no comma left, substr(0, npos) takes the rest as the last field. Empty fields are
        // kept, so "9600,n,8,1," has five, the last of them empty, and is read as no handshake.
        fields.push_back(trim(rest.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        rest = rest.substr(comma + 1);
    }
    if (fields.size() < 4 || fields.size() > 5) throw bad("expected speed,parity,data bits,stop bits[,p|x]");

    LineSettings& s = mode.settings;
    // Seven digits at most keep the speed within 9999999, so std::stoi cannot overflow; refusing a
    // leading zero also refuses a speed of 0.
    if (!all_digits(fields[0]) || fields[0].size() > 7 || fields[0][0] == '0') throw bad("bad speed");
    s.baud = std::stoi(std::string(fields[0]));

    if (fields[1].size() != 1) throw bad("bad parity");
    switch (lower_ascii(fields[1][0])) {
    case 'n':
        s.parity = Parity::None;
        break;
    case 'o':
        s.parity = Parity::Odd;
        break;
    case 'e':
        s.parity = Parity::Even;
        break;
    case 'm':
        s.parity = Parity::Mark;
        break;
    case 's':
        s.parity = Parity::Space;
        break;
    default:
        throw bad("bad parity");
    }

    if (fields[2].size() != 1 || fields[2][0] < '5' || fields[2][0] > '8') throw bad("bad data bits");
    s.data_bits = fields[2][0] - '0';

    if (fields[3] == "1")
        s.stop_bits = StopBits::One;
    else if (fields[3] == "1.5")
        s.stop_bits = StopBits::OneAndHalf;
    else if (fields[3] == "2")
        s.stop_bits = StopBits::Two;
    else
        throw bad("bad stop bits");

    s.handshake = Handshake::None;
    if (fields.size() == 5 && !fields[4].empty()) {
        if (fields[4].size() != 1) throw bad("bad handshake");
        switch (lower_ascii(fields[4][0])) {
        case 'p':
            s.handshake = Handshake::Hardware;
            break;
        case 'x':
            s.handshake = Handshake::XonXoff;
            break;
        default:
            throw bad("bad handshake");
        }
    }
    return mode;
}

SerialPort::SerialPort(std::string name, std::string device, Clock& clock)
    : name_(std::move(name)), device_(std::move(device)), clock_(clock) {}

std::unique_ptr<SerialPort> SerialPort::for_port(std::string_view name, const PortMap& map, Clock& clock) {
    // Throws PortError for a bad name or a missing device before any object is made.
    std::string device = existing_device_for(name, map);
    return std::make_unique<SerialPort>(canonical_port_name(name), std::move(device), clock);
}

SerialPort::~SerialPort() {
    // close() stops the thread too; the second call finds nothing to join and returns.
    stop_receiving();
    close();
}

void SerialPort::fail(const std::string& what) const {
    throw PortError("serial port " + name_ + " (" + device_ + "): " + what);
}

void SerialPort::require_open(const char* what) const {
    if (!is_open()) fail(std::string(what) + ": the port is not open");
}

bool SerialPort::is_open() const {
    return port_ && port_->isOpen();
}

int SerialPort::descriptor() const {
    // The -1 for a closed port is also a value that poll ignores and read and write reject.
    return is_open() ? static_cast<int>(port_->handle()) : -1;
}

void SerialPort::open(const LineSettings& settings) {
    if (is_open()) fail("already open");
    if (::access(device_.c_str(), F_OK) != 0) fail("device does not exist");
    // Kept in a local until the open succeeds, so a failure leaves port_ empty and open() can be
    // tried again.
    auto port = std::make_unique<QSerialPort>();
    port->setPortName(QString::fromStdString(device_));
    if (!port->open(QIODevice::ReadWrite)) fail("cannot open: " + port->errorString().toStdString());
    // QSerialPort watches the descriptor for reading in its owner's event loop and would take
    // bytes into its own buffer; every read here goes to the descriptor directly (read() or
    // the receive thread), so that watch is switched off.
    for (QSocketNotifier* notifier : port->findChildren<QSocketNotifier*>())
        if (notifier->type() == QSocketNotifier::Read) notifier->setEnabled(false);
    port_ = std::move(port);
    try {
        apply(settings);
        // Sends the characters kept from an earlier call, which may have been made while the port
        // was closed.
        set_xon_xoff(xon_xoff_);
    } catch (...) {
        // A port that took only part of its settings is not left open; the caller gets the first
        // error and a closed port.
        close();
        throw;
    }
}

void SerialPort::close() {
    // The order matters: the thread polls this descriptor, and the port's modem lines refer to
    // *port_, so both must be gone before the port is. Lines given through set_modem_lines stay
    // for the next open.
    stop_receiving();
    port_lines_.reset();
    if (port_) {
        if (port_->isOpen()) port_->close();
        port_.reset();
    }
}

// Speed, parity (Mark and Space too), data bits, one or two stop bits and the handshake go
// through QSerialPort; 1.5 stop bits, which QSerialPort refuses on this system, go through
// termios as CSTOPB (the UART sends 1.5 stop bits for "two" with 5 data bits).
void SerialPort::apply(const LineSettings& s) {
    require_open("apply settings");
    // Both ranges are checked before the line is touched, so a bad value changes nothing.
    if (s.data_bits < 5 || s.data_bits > 8) fail("bad data bits " + std::to_string(s.data_bits));
    if (s.baud <= 0) fail("bad speed " + std::to_string(s.baud));
    const auto check = [&](bool ok, const char* what) {
        if (!ok) fail(std::string("cannot set ") + what + ": " + port_->errorString().toStdString());
    };
    check(port_->setBaudRate(s.baud), "speed");
    check(port_->setDataBits(static_cast<QSerialPort::DataBits>(s.data_bits)), "data bits");
    check(port_->setParity(qt_parity(s.parity)), "parity");
    if (s.stop_bits == StopBits::OneAndHalf) {
        termios tio{};
        if (::tcgetattr(descriptor(), &tio) != 0)
            fail(std::string("cannot read line settings: ") + std::strerror(errno));
        // Only this bit is changed in the settings just read, which keeps the speed, data bits and
        // parity set above.
        tio.c_cflag |= CSTOPB;
        if (::tcsetattr(descriptor(), TCSANOW, &tio) != 0)
            fail(std::string("cannot set stop bits: ") + std::strerror(errno));
    } else {
        check(port_->setStopBits(s.stop_bits == StopBits::Two ? QSerialPort::TwoStop : QSerialPort::OneStop),
              "stop bits");
    }
    check(port_->setFlowControl(qt_flow(s.handshake)), "handshake");
    // Stored only after every step has succeeded, so settings_ does not take on values the line
    // refused.
    settings_ = s;
}

// The XON/XOFF characters go through termios (VSTART/VSTOP); QSerialPort has no setting for
// them. The limits are only kept (see XonXoff).
void SerialPort::set_xon_xoff(const XonXoff& x) {
    // On a closed port the values are only kept, and open() applies them. On an open one they are
    // kept only after the line has accepted them.
    if (is_open()) {
        termios tio{};
        if (::tcgetattr(descriptor(), &tio) != 0)
            fail(std::string("cannot read line settings: ") + std::strerror(errno));
        tio.c_cc[VSTART] = static_cast<cc_t>(x.xon_char);
        tio.c_cc[VSTOP] = static_cast<cc_t>(x.xoff_char);
        if (::tcsetattr(descriptor(), TCSANOW, &tio) != 0)
            fail(std::string("cannot set XON/XOFF characters: ") + std::strerror(errno));
    }
    xon_xoff_ = x;
}

// Whether the descriptor has bytes now; when it has none, waits wait_ms on the clock.
bool SerialPort::wait_readable(std::int64_t wait_ms) {
    pollfd pfd{descriptor(), POLLIN, 0};
    if (::poll(&pfd, 1, 0) > 0 && (pfd.revents & POLLIN)) return true;
    clock_.sleep_ms(static_cast<int>(wait_ms));
    return false;
}

// The time-outs are kept here and timed on the clock: the descriptor stays non-blocking and
// reads poll it in one-millisecond steps.
std::string SerialPort::read(std::size_t count) {
    require_open("read");
    // Two readers on one descriptor would each get part of the stream.
    if (receiving()) fail("read: the receive thread owns the port's input");
    const Timeouts& t = timeouts_;
    constexpr std::uint32_t kMax = Timeouts::kMaxTimeout;
    // The rules are those of the Windows COMMTIMEOUTS structure. A maximum interval with both
    // totals 0 returns what is there now; a maximum interval and multiplier with a constant in
    // between waits up to that constant for the first bytes. Otherwise the total and the interval
    // apply independently, each only when not 0. With all three 0 the read waits until count bytes
    // have come.
    const bool at_once =
        t.read_interval == kMax && t.read_total_multiplier == 0 && t.read_total_constant == 0;
    const bool first_byte = t.read_interval == kMax && t.read_total_multiplier == kMax &&
                            t.read_total_constant > 0 && t.read_total_constant < kMax;
    const bool use_total =
        !at_once && !first_byte && (t.read_total_multiplier != 0 || t.read_total_constant != 0);
    const bool use_interval = !at_once && !first_byte && t.read_interval != 0;
    const std::int64_t start = clock_.ticks_ms();
    // With multiplier 2, constant 100 and count 10 the total is 2 * 10 + 100 = 120 ms. The factors
    // are widened to 64 bits first, since a large multiplier times count would overflow 32.
    const std::int64_t deadline =
        first_byte
            ? start + t.read_total_constant
            : start + static_cast<std::int64_t>(t.read_total_multiplier) * static_cast<std::int64_t>(count) +
                  t.read_total_constant;
    // -1 means nothing has come yet: the interval runs between bytes, so it cannot end a read that
    // has received none.
    std::int64_t last_byte = -1;
    std::string out;
    char chunk[4096];
    while (out.size() < count) {
        // Reading comes before the time-out checks, so bytes already waiting are returned even
        // when the deadline has passed.
        const ssize_t n = ::read(descriptor(), chunk, std::min(count - out.size(), sizeof chunk));
        if (n > 0) {
            out.append(chunk, static_cast<std::size_t>(n));
            last_byte = clock_.ticks_ms();
            // This mode returns after one successful read, with up to 4096 of the bytes that were
            // waiting, not just one.
            if (first_byte) break;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            fail(std::string("read failed: ") + std::strerror(errno));
        if (at_once) break;
        const std::int64_t now = clock_.ticks_ms();
        if ((use_total || first_byte) && now >= deadline) break;
        if (use_interval && last_byte >= 0 && now - last_byte >= t.read_interval) break;
        // The result is not needed, as the next round reads anyway; the call is here to let a
        // millisecond pass on the clock.
        wait_readable(1);
    }
    return out;
}

// Returns how many bytes the descriptor took. On a time-out that is fewer than asked, without an
// exception, so the caller must compare the count.
std::size_t SerialPort::write(std::string_view bytes) {
    require_open("write");
    const Timeouts& t = timeouts_;
    // With both values 0 there is no deadline and the loop waits as long as the line is held.
    // Otherwise one deadline covers the whole call and progress does not extend it: multiplier 1,
    // constant 50 and 200 bytes give 250 ms.
    const bool timed = t.write_total_multiplier != 0 || t.write_total_constant != 0;
    const std::int64_t deadline =
        clock_.ticks_ms() +
        static_cast<std::int64_t>(t.write_total_multiplier) * static_cast<std::int64_t>(bytes.size()) +
        t.write_total_constant;
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(descriptor(), bytes.data() + written, bytes.size() - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            fail(std::string("write failed: ") + std::strerror(errno));
        if (timed && clock_.ticks_ms() >= deadline) break;
        pollfd pfd{descriptor(), POLLOUT, 0};
        // poll only looks; the waiting is done on clock_, the same clock the deadline is measured
        // on.
        if (::poll(&pfd, 1, 0) <= 0) clock_.sleep_ms(1);
    }
    return written;
}

void SerialPort::purge_input() {
    require_open("purge input");
    if (!port_->clear(QSerialPort::Input)) fail("cannot purge input: " + port_->errorString().toStdString());
    // Bytes the receive thread had already collected are input too, so they go as well.
    // message_pending_ stays as it was, so a receiver must expect a message that finds the buffer
    // empty.
    std::lock_guard lock(buffer_mutex_);
    buffer_.clear();
}

void SerialPort::purge_output() {
    require_open("purge output");
    if (!port_->clear(QSerialPort::Output))
        fail("cannot purge output: " + port_->errorString().toStdString());
}

void SerialPort::set_modem_lines(std::unique_ptr<ModemLines> lines) {
    // A null pointer brings back the port's own lines.
    replacement_lines_ = std::move(lines);
}

ModemLines& SerialPort::modem_lines() {
    // A replacement works without an open port. The port's own lines are made on first use and
    // live until close(), so a reference to them must not be kept beyond that.
    if (replacement_lines_) return *replacement_lines_;
    if (!port_lines_) {
        require_open("modem lines");
        port_lines_ = std::make_unique<QtModemLines>(*port_, [this](const std::string& what) { fail(what); });
    }
    return *port_lines_;
}

void SerialPort::start_receiving(ReceiveOptions options) {
    require_open("start receiving");
    if (receiving()) fail("start receiving: already receiving");
    if (options.capacity == 0) fail("start receiving: the buffer capacity is 0");
    if (::pipe2(wake_pipe_, O_CLOEXEC) != 0)
        fail(std::string("cannot make the wake-up pipe: ") + std::strerror(errno));
    // The thread reads these options without a lock, so they must be in place before it starts and
    // stay unchanged until it is joined.
    receive_ = std::move(options);
    {
        std::lock_guard lock(buffer_mutex_);
        // A flag left set from an earlier run would suppress the first message or overflow notice
        // of this one. Bytes still in buffer_ are kept.
        message_pending_ = false;
        overflow_told_ = false;
    }
    receiver_thread_ = std::thread([this] { receive_loop(); });
}

// Wakes the thread with one byte, waits for it to end, then closes the pipe it was polling. It
// must not be called from on_bytes or on_overflow: those run on the receive thread, which cannot
// join itself.
void SerialPort::stop_receiving() {
    if (!receiver_thread_.joinable()) return;
    const char stop = 1;
    while (::write(wake_pipe_[1], &stop, 1) < 0 && errno == EINTR) {
    }
    receiver_thread_.join();
    ::close(wake_pipe_[0]);
    ::close(wake_pipe_[1]);
    wake_pipe_[0] = wake_pipe_[1] = -1;
}

std::string SerialPort::take_received() {
    std::lock_guard lock(buffer_mutex_);
    std::string out = std::move(buffer_);
    // A moved-from string has unspecified contents, so it is emptied explicitly.
    buffer_.clear();
    // Clearing the flags together with the buffer, under one lock, means that the next bytes to
    // arrive post a new message.
    message_pending_ = false;
    overflow_told_ = false;
    return out;
}

// The receive thread: blocks in poll on the port and the wake-up pipe; a byte on the pipe
// ends it. When the device reports an error or hang-up it waits on the pipe alone for a
// moment before trying again, so a vanished far side does not make it spin.
void SerialPort::receive_loop() {
    const int fd = descriptor();
    char chunk[4096];
    for (;;) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {wake_pipe_[0], POLLIN, 0}};
        const int ready = ::poll(fds, 2, -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // The stop request is checked before the port, so a steady stream of input cannot delay
        // the end of the thread.
        if (fds[1].revents != 0) return;
        bool trouble = (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
        // A hang-up can be flagged together with bytes still waiting, so those are read before the
        // pause below.
        if (fds[0].revents & POLLIN) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n > 0)
                deliver(chunk, static_cast<std::size_t>(n));
            else if (n == 0 || (errno != EAGAIN && errno != EINTR))
                trouble = true;
        }
        if (trouble) {
            pollfd wake{wake_pipe_[0], POLLIN, 0};
            // Waits 20 ms at most; a stop request during the pause ends the thread at once.
            if (::poll(&wake, 1, 20) > 0) return;
        }
    }
}

void SerialPort::deliver(const char* data, std::size_t size) {
    // With a callback the bytes bypass the buffer, so capacity, overflow notices and window
    // messages play no part. The view points into the thread's chunk and is valid only during the
    // call.
    if (receive_.on_bytes) {
        receive_.on_bytes(std::string_view(data, size));
        received_total_ += size;
        return;
    }
    bool tell = false;
    bool post = false;
    std::size_t dropped = 0;
    {
        std::lock_guard lock(buffer_mutex_);
        buffer_.append(data, size);
        received_total_ += size;
        if (buffer_.size() > receive_.capacity) {
            // With capacity 100, 90 bytes held and 30 arriving, the buffer reaches 120 and loses
            // its oldest 20.
            dropped = buffer_.size() - receive_.capacity;
            buffer_.erase(0, dropped);
            // One notice is given per overflow period; take_received() allows the next.
            if (!overflow_told_) tell = overflow_told_ = true;
        }
        // At most one message is outstanding, so fast input does not flood the window's queue. The
        // receiver must answer with take_received(), or no further message is posted.
        if (receive_.receiver && !message_pending_) post = message_pending_ = true;
    }
    // The notice and the message go out after the lock is released, so on_overflow can call
    // take_received() without deadlock.
    if (tell) {
        const std::string notice = "serial port " + name_ + " (" + device_ + "): receive buffer full (" +
                                   std::to_string(receive_.capacity) + " bytes), oldest bytes dropped";
        if (receive_.on_overflow)
            receive_.on_overflow(notice);
        else
            std::cerr << notice << '\n';
    }
    if (post) ui::post_window_message(receive_.receiver, receive_.message);
}

} // namespace platform::io
