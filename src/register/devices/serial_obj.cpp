/*
 * Drives a serial device through a chain that starts at the registry: serial_open finds or creates
 * the port object of a name and stores its settings, Open gives them to the device and may start a
 * receive thread, and DoRxChar carries each byte through the handler slot into the buffer. Output
 * goes the other way, from Write into pending_ and on to the driver as it takes bytes. Received
 * state is shared between threads under rxMutex_, while the pending output and the error state
 * have no lock. Settings and a receive handler have to be in place before Open, since it reads
 * both.
 */
#include "register/devices/serial_obj.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/core/error.h"
#include "platform/fs/paths.h"
#include "platform/time/clock.h"
#include "platform/ui/event_pump.h"
#include "platform/ui/ui_service.h"

namespace reg {

namespace {

// A write's wait polls the driver this often (on the clock), pumping events in between.
constexpr int kWritePollMs = 10;

// Not owned: nothing here deletes the registry, so whoever installs it keeps it alive until it is
// replaced.
std::atomic<PortRegistry*> g_registry{nullptr};

std::string join_setups(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) {
        if (!out.empty()) out += ", ";
        out += n;
    }
    return out;
}

} // namespace

// Each call with a callback allocates a new object, so two slot values made from the same callback
// still compare unequal. ReplaceRxHandlerIf relies on that identity to tell one device's handler
// from another's.
RxHandlerRef make_rx_handler(TNotifyEvent handler) {
    if (!handler) return nullptr;
    return std::make_shared<const TNotifyEvent>(std::move(handler));
}

// ---------------------------------------------------------------------------------------
// TCustomPort

TCustomPort::TCustomPort(PortEnvironment& environment) : env_(environment) {}

// Calls CloseDevice directly because a virtual call made here would no longer reach a derived
// Close. After a derived class has closed the port, CloseDevice finds the device closed and
// returns at once.
TCustomPort::~TCustomPort() {
    try {
        CloseDevice();
    } catch (...) {
    }
    open_ = false;
}

// Opens no device and leaves open_ alone, so on a closed port the answer is false even though the
// name was taken.
bool TCustomPort::Open(std::string_view name) {
    if (!open_ && !name.empty()) name_ = std::string(name);
    return open_;
}

void TCustomPort::Close() { open_ = false; }

void TCustomPort::Log(std::string_view line) const {
    if (env_.log) env_.log(line);
}

// Keeps the SerialPort object across reopenings and makes a new one only when the name has changed
// since the last one was made. An exception from the lookup, the construction or the open itself
// is logged and becomes false.
bool TCustomPort::OpenDevice() {
    try {
        if (!device_ || deviceName_ != name_) {
            std::string path = env_.map.device_for(name_);
            device_ = std::make_unique<platform::io::SerialPort>(name_, std::move(path), env_.clock);
            deviceName_ = name_;
        }
        device_->open();
    } catch (const std::exception& e) {
        Log(name_ + ": cannot open: " + e.what());
        return false;
    }
    // Output left from an earlier open must not go out on the new one. writtenTotal_ is kept, as
    // it counts over all opens.
    pending_.clear();
    lastError_ = 0;
    writeTimedOut_ = false;
    return true;
}

// The wait comes first, giving earlier writes up to kWritePendingMs to reach the driver; clearing
// pending_ before it would lose them.
void TCustomPort::CloseDevice() {
    if (!device_ || !device_->is_open()) return;
    WaitPending();
    pending_.clear();
    try {
        // Unsent output is dropped so that closing never waits for a stuck line.
        device_->purge_output();
    } catch (const std::exception&) {
    }
    device_->close();
}

// Hands the bytes of earlier writes to the driver as far as it takes them now; false when the
// descriptor fails (the error stays in lastError_).
bool TCustomPort::FlushPending() {
    // True means that nothing failed, not that pending_ is empty. With 10 bytes pending and a
    // driver that takes 6, the first pass erases 6 and adds 6 to writtenTotal_; if the next write
    // gives EAGAIN, the result is true with 4 bytes left.
    const int fd = device_->descriptor();
    while (!pending_.empty()) {
        const ssize_t n = ::write(fd, pending_.data(), pending_.size());
        if (n > 0) {
            pending_.erase(0, static_cast<std::size_t>(n));
            writtenTotal_ += static_cast<std::uint64_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return true;
        // A write that returns 0 sets no errno, so EIO stands in for it and the loop ends instead
        // of spinning.
        lastError_ = n < 0 ? errno : EIO;
        // Without this reset, LastErrorText would still give the text of an earlier timeout
        // instead of this error.
        writeTimedOut_ = false;
        return false;
    }
    return true;
}

// A closed port has nothing to wait for and gives true. After a timeout the unsent bytes stay in
// pending_, so the next call tries them again.
bool TCustomPort::WaitPending() {
    if (!device_ || !device_->is_open()) return true;
    bool failed = false;
    // The condition also ends the wait on a failure, so a dead descriptor is reported at once
    // rather than after the full time. done is then true as well, which is why failed is tested
    // first.
    const bool done = platform::ui::wait_until(
        env_.clock, kWritePendingMs,
        [&] {
            if (!FlushPending()) failed = true;
            return failed || pending_.empty();
        },
        kWritePollMs, env_.ui);
    if (failed) return false;
    if (!done) {
        lastError_ = ETIMEDOUT;
        writeTimedOut_ = true;
        return false;
    }
    return true;
}

std::string TCustomPort::LastErrorText() const {
    if (writeTimedOut_)
        return "The previous write to " + name_ + " did not finish within " + std::to_string(kWritePendingMs) +
               " ms.";
    return name_ + ": " + std::strerror(lastError_);
}

// When the wait fails, the new block is dropped and the older bytes stay pending. A count of 0
// gives 0 even on success, so a caller can't tell that from a failure by the result.
std::size_t TCustomPort::Write(const void* bytes, std::size_t count) {
    try {
        if (!open_ || !device_ || !device_->is_open()) return 0;
        if (!WaitPending()) {
            Log(name_ + ": write failed: " + LastErrorText());
            env_.ui.message_dlg(LastErrorText(), platform::ui::DialogType::Error, platform::ui::buttons::OK);
            // Has to follow the log line and the box, which both build their text from lastError_.
            // Afterwards LastError gives 0, even though this write failed.
            ClearCommError();
            return 0;
        }
        // Like an overlapped write, the block counts as written once started: what the driver
        // cannot take now goes at the next write (or at close).
        pending_.append(static_cast<const char*>(bytes), count);
        // The result is ignored on purpose of the contract: the block already counts as written.
        // If the driver takes 6 of 10 bytes, Write gives 10 and PendingCount 4; an error here
        // shows up when the next Write flushes again.
        FlushPending();
        return count;
    } catch (...) {
        return 0;
    }
}

// Refusing while the receive thread runs keeps two readers from splitting one input stream between
// them. An error and an empty queue both give 0.
std::size_t TCustomPort::Read(void* bytes, std::size_t count) {
    if (!open_ || !device_ || !device_->is_open() || device_->receiving() || count == 0) return 0;
    const ssize_t n = ::read(device_->descriptor(), bytes, count);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

// The abort and clear flags of a direction act alike. For example, kPurgeTxClear | kPurgeRxClear
// is 0xC and purges both directions, while 0 purges nothing and still gives true.
bool TCustomPort::PurgeComm(unsigned flags) {
    if (!open_ || !device_ || !device_->is_open()) return false;
    try {
        if (flags & (kPurgeTxAbort | kPurgeTxClear)) {
            // Bytes not yet handed over count as output too; if they stayed, the next write would
            // send them after the purge.
            pending_.clear();
            device_->purge_output();
        }
        if (flags & (kPurgeRxAbort | kPurgeRxClear)) device_->purge_input();
        return true;
    } catch (const std::exception& e) {
        lastError_ = EIO;
        Log(name_ + ": purge failed: " + e.what());
        return false;
    }
}

bool TCustomPort::SetName(std::string_view name) {
    if (open_) return false;
    name_ = std::string(name);
    return true;
}

// ---------------------------------------------------------------------------------------
// TSerialObj

TSerialObj::TSerialObj(PortEnvironment& environment) : TCustomPort(environment) {}

// The port must close here and not in the base destructor: the receive thread uses the lock, the
// slots and the buffer of this class, which are gone by the time the base destructor runs.
TSerialObj::~TSerialObj() {
    try {
        Close();
    } catch (...) {
    }
}

// Stores the values without touching the device; ApplySettings reads them during Open, so a port
// that is already open keeps its current line. An empty, non-null file name clears the stored one,
// and the next open then uses no file.
void TSerialObj::SetLineSettings(int baud, int parity, int dataBits, int stopBits, const char* settingsFile) {
    baud_ = baud;
    parity_ = parity;
    dataBits_ = dataBits;
    stopBits_ = stopBits;
    if (settingsFile) settingsFile_ = settingsFile;
}

bool TSerialObj::Open(std::string_view name) {
    if (open_) return true;
    if (!name.empty()) name_ = std::string(name);
    if (!OpenDevice()) return false;
    // Set before the purge, because PurgeComm refuses a port that isn't marked open.
    open_ = true;
    ApplySettings();
    // Comes after the settings, so bytes that arrived under the previous line settings are
    // dropped, and before the receive thread, so the handler doesn't see them.
    PurgeComm(kPurgeRxClear | kPurgeTxClear);
    // The slot is tested only at this point: a handler put into an empty slot later doesn't start
    // the thread until the port is closed and opened again.
    if (HasRxHandler()) StartReceiving();
    return true;
}

void TSerialObj::Close() {
    if (!open_) return;
    // The receive thread ends first (a handler in progress finishes), then the device closes.
    if (Device()) Device()->stop_receiving();
    CloseDevice();
    open_ = false;
}

bool TSerialObj::ReceiveThreadRunning() const { return Device() && Device()->receiving(); }

// The callback holds a plain this pointer, so the thread has to stop before the object goes. A
// failed start is only logged, and Open still gives true.
void TSerialObj::StartReceiving() {
    platform::io::ReceiveOptions options;
    options.on_bytes = [this](std::string_view bytes) { DoRxChar(bytes); };
    try {
        Device()->start_receiving(std::move(options));
    } catch (const std::exception& e) {
        Log(name_ + ": receive thread not started: " + e.what());
    }
}

// Works in stages: file, line, modem lines, timeouts. An unreadable file just means that
// port_setup gets no record. A failure in the line stage skips all that follows, while one in the
// modem stage doesn't.
void TSerialObj::ApplySettings() {
    dcb_file_record record;
    bool read = false;
    if (!settingsFile_.empty()) {
        try {
            const std::string path = platform::fs::resolve(env_.settingsDirectory.empty()
                                                               ? settingsFile_
                                                               : platform::fs::join(env_.settingsDirectory, settingsFile_));
            read = read_dcb_file(record, path);
        } catch (const std::exception&) {
            read = false;
        }
    }
    settingsFileRead_ = read;
    PortSetup setup = port_setup(baud_, parity_, dataBits_, stopBits_, read ? &record : nullptr);
    // Stored before the device is touched, so AppliedSetup gives the computed setup even if a
    // later step fails.
    applied_ = setup;
    platform::io::SerialPort& dev = *Device();

    try {
        dev.apply(setup.line);
        if (read) {
            dev.set_xon_xoff(setup.xon_xoff);
            // termios switches XON/XOFF flow per direction; the line settings set both or none.
            termios tio {};
            // Reads the attributes back after the calls above, so that only the two flow bits
            // change. IXON lets received XOFF/XON stop and restart output; IXOFF sends them to
            // hold back input. With xon_xoff_out set and xon_xoff_in clear, IXON is set and IXOFF
            // cleared.
            if (::tcgetattr(dev.descriptor(), &tio) == 0) {
                tio.c_iflag = setup.xon_xoff_out ? (tio.c_iflag | IXON) : (tio.c_iflag & ~tcflag_t(IXON));
                tio.c_iflag = setup.xon_xoff_in ? (tio.c_iflag | IXOFF) : (tio.c_iflag & ~tcflag_t(IXOFF));
                ::tcsetattr(dev.descriptor(), TCSANOW, &tio);
            }
        }
    } catch (const std::exception& e) {
        // The port stays open with what was set so far.
        Log(name_ + ": line settings not applied: " + e.what());
        return;
    }

    try {
        dev.set_dtr(setup.dtr == LineControl::On);
        // Under hardware handshake RTS belongs to the flow control, so it isn't set by hand.
        if (setup.line.handshake != platform::io::Handshake::Hardware) dev.set_rts(setup.rts == LineControl::On);
    } catch (const std::exception& e) {
        if (!modemLinesLogged_) Log(name_ + ": modem lines not set: " + e.what());
        modemLinesLogged_ = true;
    }

    platform::io::Timeouts timeouts = setup.timeouts;
    // Carries the device's current write timeouts over, since set_timeouts takes the whole
    // structure and would otherwise replace them too.
    if (setup.read_timeouts_only) {
        timeouts.write_total_multiplier = dev.timeouts().write_total_multiplier;
        timeouts.write_total_constant = dev.timeouts().write_total_constant;
    }
    dev.set_timeouts(timeouts);

    if (!setup.unsupported.empty() && !unsupportedLogged_) {
        Log(name_ + " (" + settingsFile_ + "): not supported on this system: " + join_setups(setup.unsupported));
        unsupportedLogged_ = true;
    }
}

void TSerialObj::SetHandler(CommEvent event, TNotifyEvent handler) {
    RxHandlerRef ref = make_rx_handler(std::move(handler));
    std::lock_guard lock(rxMutex_);
    handlers_[static_cast<std::size_t>(event)] = std::move(ref);
}

bool TSerialObj::HasHandler(CommEvent event) const {
    std::lock_guard lock(rxMutex_);
    return handlers_[static_cast<std::size_t>(event)] != nullptr;
}

RxHandlerRef TSerialObj::RxHandler() const {
    std::lock_guard lock(rxMutex_);
    return handlers_[static_cast<std::size_t>(CommEvent::RxChar)];
}

// Taking the old handler and placing the new one under a single lock leaves no moment in which a
// byte could find the slot empty.
RxHandlerRef TSerialObj::ExchangeRxHandler(RxHandlerRef handler) {
    std::lock_guard lock(rxMutex_);
    RxHandlerRef previous = std::move(handlers_[static_cast<std::size_t>(CommEvent::RxChar)]);
    handlers_[static_cast<std::size_t>(CommEvent::RxChar)] = std::move(handler);
    return previous;
}

// Compares pointers, not callbacks. A null expected matches an empty slot.
bool TSerialObj::ReplaceRxHandlerIf(const RxHandlerRef& expected, RxHandlerRef replacement) {
    std::lock_guard lock(rxMutex_);
    RxHandlerRef& slot = handlers_[static_cast<std::size_t>(CommEvent::RxChar)];
    if (slot != expected) return false;
    slot = std::move(replacement);
    return true;
}

// The receive event takes one chunk of at most 256 bytes from the driver, and gets none while the
// receive thread owns the input. The other events call their handler with the lock held.
void TSerialObj::DoEvent(CommEvent event) {
    if (event == CommEvent::RxChar) {
        char chunk[kBufferBytes];
        const std::size_t n = Read(chunk, sizeof chunk);
        if (n > 0) DoRxChar(std::string_view(chunk, n));
        return;
    }
    std::lock_guard lock(rxMutex_);
    const RxHandlerRef handler = handlers_[static_cast<std::size_t>(event)];
    if (handler) (*handler)(*this);
}

void TSerialObj::DoRxChar(std::string_view bytes) {
    for (const char byte : bytes) {
        // Locked per byte, so another thread can swap the handler or take bytes in between. The
        // mutex has to be recursive, because the handler calls LastByte, SetLastByte or GetByte on
        // this same thread while it is held.
        std::lock_guard lock(rxMutex_);
        lastByte_ = byte;
        // A local reference: the handler may replace itself while it runs.
        const RxHandlerRef handler = handlers_[static_cast<std::size_t>(CommEvent::RxChar)];
        if (handler) (*handler)(*this);
        // Reads lastByte_ again instead of byte, so the handler's change counts: if 'A' arrives
        // and the handler sets 'B', 'B' is buffered. With no handler, the bytes 'A', 0, 'B' leave
        // 'A', 'B'.
        if (lastByte_ != 0) PutByteLocked(static_cast<std::uint8_t>(lastByte_));
    }
}

char TSerialObj::LastByte() const {
    std::lock_guard lock(rxMutex_);
    return lastByte_;
}

void TSerialObj::SetLastByte(char byte) {
    std::lock_guard lock(rxMutex_);
    lastByte_ = byte;
}

void TSerialObj::ClearBuffer() {
    std::lock_guard lock(rxMutex_);
    buffer_.fill(0);
    count_ = 0;
}

void TSerialObj::PutByte(std::uint8_t b) {
    std::lock_guard lock(rxMutex_);
    PutByteLocked(b);
}

// The caller must hold rxMutex_. In a full buffer, the move shifts indexes 1 to 256 down to 0 to
// 255 and count_ becomes 255; the new byte then goes to index 255 and the zero to 256, the extra
// place in the array.
void TSerialObj::PutByteLocked(std::uint8_t b) {
    if (count_ == kBufferBytes) {
        std::memmove(buffer_.data(), buffer_.data() + 1, count_);
        --count_;
    }
    buffer_[count_++] = static_cast<char>(b);
    buffer_[count_] = 0;
}

int TSerialObj::GetByte() {
    std::lock_guard lock(rxMutex_);
    if (count_ == 0) return -1;
    // The cast keeps a 0xFF byte at 255; as a signed char it would come out as -1, the mark for an
    // empty buffer.
    const int b = static_cast<unsigned char>(buffer_[0]);
    // The bytes and their terminating zero move one place to the front.
    std::memmove(buffer_.data(), buffer_.data() + 1, count_);
    --count_;
    return b;
}

int TSerialObj::BufferCount() const {
    std::lock_guard lock(rxMutex_);
    return static_cast<int>(count_);
}

std::string TSerialObj::BufferedBytes() const {
    std::lock_guard lock(rxMutex_);
    // Takes the length from count_ and not from the closing zero, since PutByte can store a 0
    // byte.
    return std::string(buffer_.data(), count_);
}

// Bytes already moved into buffer_ aren't included; BufferCount gives those.
int TSerialObj::QueuedCount() const {
    if (!open_ || !Device() || !Device()->is_open()) return 0;
    int queued = 0;
    if (::ioctl(Device()->descriptor(), FIONREAD, &queued) != 0) return 0;
    return queued;
}

// ---------------------------------------------------------------------------------------
// Borrowing

RxHandlerSwap::RxHandlerSwap(TSerialObj& port, TNotifyEvent handler)
    : port_(port), mine_(make_rx_handler(std::move(handler))), kept_(port.ExchangeRxHandler(mine_)) {}

// If another handler has taken the slot since, it stays and kept_ is dropped. The port must
// outlive this object, which holds it by reference.
RxHandlerSwap::~RxHandlerSwap() { port_.ReplaceRxHandlerIf(mine_, kept_); }

TSerialObj& SerialReceiverPort::Take(std::string_view name, int baud, int parity, int dataBits, int stopBits,
                                     const char* settingsFile, TNotifyEvent handler) {
    // Has to run before serial_open, which overwrites the slot.
    if (TSerialObj* existing = port_registry_find(name)) kept_ = existing->RxHandler();
    TSerialObj& port = serial_open(name, baud, parity, dataBits, stopBits, settingsFile, std::move(handler));
    handler_ = port.RxHandler();
    port_.store(&port);
    // Sampled before the Open below, as it records whether someone else had the port open; Release
    // uses it to decide about closing. The result of Open isn't passed on, so callers check IsOpen
    // on the returned port.
    shared_ = port.IsOpen();
    if (!shared_) port.Open("");
    return port;
}

// A port of its own is closed first, so its receive thread has ended before the handler leaves the
// slot. A shared port goes on receiving, and the lock places the swap between two bytes.
void SerialReceiverPort::Release() noexcept {
    try {
        TSerialObj* port = port_.load();
        if (!port) return;
        if (!shared_) port->Close();
        // The handler is bound to the device: it leaves the slot with it.
        port->ReplaceRxHandlerIf(handler_, kept_);
    } catch (...) {
    }
}

// ---------------------------------------------------------------------------------------
// Registry

std::string port_key(std::string_view name) {
    // Changes only a to z, whatever the locale; other characters pass through unchanged.
    std::string key(name);
    for (char& c : key)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return key;
}

PortRegistry::PortRegistry(PortEnvironment environment) : env_(std::move(environment)) {}

PortRegistry::~PortRegistry() { Free(); }

TSerialObj* PortRegistry::Find(std::string_view name) const {
    const std::string key = port_key(name);
    for (const auto& [k, port] : ports_)
        if (k == key) return port.get();
    return nullptr;
}

// The vector holds pointers, so a returned reference stays valid when later ports make it grow, up
// to Free.
TSerialObj& PortRegistry::Add(std::string_view name, std::unique_ptr<TSerialObj> port) {
    if (TSerialObj* existing = Find(name)) return *existing;
    ports_.emplace_back(port_key(name), std::move(port));
    return *ports_.back().second;
}

void PortRegistry::Free() {
    // Each port is destroyed once: its receive thread stops, then its device closes.
    auto ports = std::move(ports_);
    ports_.clear();
    for (auto& entry : ports) {
        try {
            entry.second.reset();
        } catch (...) {
        }
    }
}

PortRegistry& port_registry() {
    PortRegistry* r = g_registry.load();
    if (!r) throw platform::Error("no serial port registry is installed");
    return *r;
}

// Gives back the registry it replaces, which lets scoped installations nest and undo themselves in
// reverse order.
PortRegistry* set_port_registry(PortRegistry* registry) { return g_registry.exchange(registry); }

TSerialObj* port_registry_find(std::string_view name) { return port_registry().Find(name); }

TSerialObj& port_registry_add(std::string_view name, std::unique_ptr<TSerialObj> port) {
    return port_registry().Add(name, std::move(port));
}

void port_registry_free() {
    // Does nothing without a registry, where port_registry would throw, so shut-down can call it
    // either way.
    if (PortRegistry* r = g_registry.load()) r->Free();
}

// "com3" and "COM3" lead to the same object. On a port that is already open, the new handler takes
// effect at once but the line settings wait for the next open.
TSerialObj& serial_open(std::string_view name, int baud, int parity, int dataBits, int stopBits,
                        const char* settingsFile, TNotifyEvent handler) {
    PortRegistry& registry = port_registry();
    const std::string key = port_key(name);
    TSerialObj* port = registry.Find(key);
    if (!port) {
        auto created = std::make_unique<TSerialObj>(registry.Environment());
        created->SetName(key);
        port = &registry.Add(key, std::move(created));
    }
    port->SetLineSettings(baud, parity, dataBits, stopBits, settingsFile);
    if (handler) port->SetOnRxChar(std::move(handler));
    return *port;
}

void borrow_rx_handler(TSerialObj& port, const RxHandlerRef& mine, RxHandlerRef& kept, bool& has_kept) {
    RxHandlerRef previous = port.ExchangeRxHandler(mine);
    // has_kept is separate from kept because an empty slot is a valid thing to keep. If the
    // owner's handler is A, the first call keeps A; a second call finds mine in the slot and
    // changes nothing.
    if (!has_kept && previous != mine) {
        kept = std::move(previous);
        has_kept = true;
    }
}

void open_own_port(TSerialObj& port, const RxHandlerRef& idle) {
    // Must come before the open, which starts the receive thread only when a handler is set.
    if (!port.HasRxHandler()) port.ExchangeRxHandler(idle);
    port_set_open(&port, true);
}

void port_set_open(TSerialObj* port, bool open) {
    if (!port) return;
    if (open)
        port->Open(port->Name());
    else
        port->Close();
}

// A null port and an empty block both give false.
bool port_send(TSerialObj* port, const void* bytes, std::size_t count) {
    return port && port->Write(bytes, count) > 0;
}

bool port_send(TSerialObj* port, std::string_view bytes) { return port_send(port, bytes.data(), bytes.size()); }

} // namespace reg
