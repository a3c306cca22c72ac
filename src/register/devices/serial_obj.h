// The register's serial port layer: one TSerialObj per COM port for the whole run, shared by
// the devices that use the port, over platform/io's SerialPort.
//
// - TCustomPort: the COM device itself (open, close, a write that first waits for the
//   previous one, a read of what the driver holds, purge).
// - TSerialObj: the line settings from the terminal record, the optional "*.DCB" settings
//   file, ten handler slots (only OnRxChar is ever driven), the last byte and a 256-byte
//   receive buffer filled on the port's receive thread.
// - The port registry (one per process, installed by the program) and serial_open, which
//   hands out the port object of a name, upper-cased.
//
// Threads: the GUI thread opens, closes and writes ports, swaps receive handlers and reads
// the receive buffer. The receive thread runs DoRxChar and the receive handler for each byte.
// The buffer, the last byte and the handler slots are guarded by one lock per port, held
// while a byte goes through the handler, so a handler swap happens between two bytes and
// GetByte never sees a half-written buffer. A handler runs with that lock held: it may use the
// port's buffer and last byte, but must not wait for the GUI thread, and must not write.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/io/serial_port.h"
#include "register/devices/dcb_file.h"

namespace platform {
class Clock;
}
namespace platform::ui {
class UiService;
}

namespace reg {

class TSerialObj;

// A handler slot's callback, called with the port as sender.
using TNotifyEvent = std::function<void(TSerialObj& sender)>;
// A handler as it sits in a slot; a device keeps the one it replaced by this reference.
using RxHandlerRef = std::shared_ptr<const TNotifyEvent>;

// Makes a slot value of a callback (an empty callback gives an empty slot).
RxHandlerRef make_rx_handler(TNotifyEvent handler);

// What every port of a run works with.
struct PortEnvironment {
    platform::Clock& clock;
    platform::ui::UiService& ui;
    platform::io::PortMap map; // COMn to device paths
    // Folder of the "*.DCB" files (names matched without regard to case); empty: the current
    // directory.
    std::string settingsDirectory;
    // The register's diagnostic log (LogDiagnostic); may be empty.
    std::function<void(std::string_view line)> log;
};

// The comm events of the handler slots, in slot order.
enum class CommEvent { Error, RxChar, TxEmpty, Break, Ring, Cts, Dsr, RxFlag, Rlsd, Rx80Full };
inline constexpr std::size_t kCommEventCount = 10;

// Purge flags (any combination).
inline constexpr unsigned kPurgeTxAbort = 0x1;
inline constexpr unsigned kPurgeRxAbort = 0x2;
inline constexpr unsigned kPurgeTxClear = 0x4;
inline constexpr unsigned kPurgeRxClear = 0x8;

class TCustomPort {
public:
    // How long a write waits for the previous one to reach the driver.
    static constexpr int kWritePendingMs = 3000;

    explicit TCustomPort(PortEnvironment& environment);
    // Closes the port (through Close).
    virtual ~TCustomPort();
    TCustomPort(const TCustomPort&) = delete;
    TCustomPort& operator=(const TCustomPort&) = delete;

    // The base only remembers the name while closed / clears the open flag.
    virtual bool Open(std::string_view name);
    virtual void Close();

    bool IsOpen() const { return open_; }
    const std::string& Name() const { return name_; }
    // Names change only while the port is closed (false when open).
    bool SetName(std::string_view name);
    PortEnvironment& Environment() const { return env_; }
    // The device under the port; null until the first open attempt.
    platform::io::SerialPort* Device() const { return device_.get(); }

    // Writes the block: a closed port gives 0 and shows nothing. Otherwise waits up to 3000 ms
    // (pumping events) for the bytes of earlier writes that the driver has not yet taken; when
    // they do not go, or the port fails, shows the port's error text in an error box and
    // gives 0. Else hands the block to the driver, keeps what it cannot take yet for the next
    // write, and gives the block's size. Never raises. GUI thread only.
    std::size_t Write(const void* bytes, std::size_t count);
    // The bytes the driver holds now, at most count; 0 when closed or while the receive
    // thread owns the input.
    std::size_t Read(void* bytes, std::size_t count);
    // The wait of Write: true when nothing is left of earlier writes.
    bool WaitPending();
    // Bytes of earlier writes the driver has not taken yet.
    std::size_t PendingCount() const { return pending_.size(); }
    // Bytes the driver has taken from the writes so far (all opens of the port together).
    std::uint64_t WrittenTotal() const { return writtenTotal_; }

    // Purges the driver's queues (kPurge* flags); false when closed or the purge failed.
    bool PurgeComm(unsigned flags);
    // Clears the comm error state (the last error).
    void ClearCommError() { lastError_ = 0; }
    // The last system error code (errno) of a wait or write; 0 when none.
    int LastError() const { return lastError_; }
    // The text the error box of a failed write shows.
    std::string LastErrorText() const;

protected:
    // Opens the device of the port's name; false (port closed) when the name maps to no
    // device or it cannot be opened.
    bool OpenDevice();
    // Waits for earlier writes (result ignored), drops what is left and closes the device.
    void CloseDevice();
    void Log(std::string_view line) const;

    PortEnvironment& env_;
    std::string name_;
    bool open_ = false;

private:
    bool FlushPending();

    std::unique_ptr<platform::io::SerialPort> device_;
    std::string deviceName_; // the name device_ was made for
    std::string pending_;
    std::uint64_t writtenTotal_ = 0;
    int lastError_ = 0;
    bool writeTimedOut_ = false;
};

class TSerialObj : public TCustomPort {
public:
    static constexpr std::size_t kBufferBytes = 256;

    explicit TSerialObj(PortEnvironment& environment);
    ~TSerialObj() override;

    // Does nothing when open. A non-empty name becomes the port's name. Opens the device,
    // applies the settings, purges both queues and, when OnRxChar is set, starts the receive
    // thread. False when the device cannot be opened (the port stays closed).
    bool Open(std::string_view name) override;
    // Stops the receive thread (waiting for a running handler), then closes the device.
    void Close() override;

    // Line settings for the next open; a null settings-file name keeps the stored one.
    void SetLineSettings(int baud, int parity, int dataBits, int stopBits, const char* settingsFile);
    int BaudRate() const { return baud_; }
    int Parity() const { return parity_; }
    int DataBits() const { return dataBits_; }
    int StopBits() const { return stopBits_; }
    const std::string& SettingsFile() const { return settingsFile_; }
    // What the last open applied (for the devices and the tests).
    const PortSetup& AppliedSetup() const { return applied_; }
    bool SettingsFileRead() const { return settingsFileRead_; }
    bool ReceiveThreadRunning() const;

    // ---- Handler slots ----
    void SetHandler(CommEvent event, TNotifyEvent handler);
    bool HasHandler(CommEvent event) const;
    void SetOnRxChar(TNotifyEvent handler) { SetHandler(CommEvent::RxChar, std::move(handler)); }
    bool HasRxHandler() const { return HasHandler(CommEvent::RxChar); }
    RxHandlerRef RxHandler() const;
    // Puts handler into OnRxChar and answers the one it replaces, in one step.
    RxHandlerRef ExchangeRxHandler(RxHandlerRef handler);
    // Puts replacement into OnRxChar only while `expected` is the handler there.
    bool ReplaceRxHandlerIf(const RxHandlerRef& expected, RxHandlerRef replacement);

    // The comm event slots: each calls its handler when set. DoRxChar takes received bytes,
    // in order: each becomes the last byte, goes to OnRxChar, and is buffered unless the
    // handler set the last byte to 0 (so a 0 byte is never buffered).
    virtual void DoEvent(CommEvent event);
    virtual void DoRxChar(std::string_view bytes);

    // The byte just received; a receive handler may change it (0 drops it).
    char LastByte() const;
    void SetLastByte(char byte);

    // ---- Receive buffer: up to 256 bytes, oldest first, followed by a zero ----
    void ClearBuffer();
    // Appends b; when 256 bytes are held the oldest is dropped first.
    void PutByte(std::uint8_t b);
    // The oldest byte (0..255), or -1 when empty.
    int GetByte();
    int BufferCount() const;
    // The buffered bytes, oldest first, without taking them.
    std::string BufferedBytes() const;
    // Bytes waiting in the driver's input queue; 0 when closed or the query fails.
    int QueuedCount() const;

private:
    void ApplySettings();
    void PutByteLocked(std::uint8_t b);
    void StartReceiving();

    mutable std::recursive_mutex rxMutex_;
    std::array<RxHandlerRef, kCommEventCount> handlers_{};
    char lastByte_ = 0;
    std::array<char, kBufferBytes + 1> buffer_{};
    std::size_t count_ = 0;

    int baud_ = 9600;
    int parity_ = 0;
    int dataBits_ = 8;
    int stopBits_ = 1;
    std::string settingsFile_;
    PortSetup applied_;
    bool settingsFileRead_ = false;
    bool unsupportedLogged_ = false;
    bool modemLinesLogged_ = false;
};

// Swaps a device's receive handler into a port and puts the kept one back when it goes out of
// scope (the way a device borrows a port that another device opened).
class RxHandlerSwap {
public:
    RxHandlerSwap(TSerialObj& port, TNotifyEvent handler);
    ~RxHandlerSwap();
    RxHandlerSwap(const RxHandlerSwap&) = delete;
    RxHandlerSwap& operator=(const RxHandlerSwap&) = delete;

private:
    TSerialObj& port_;
    RxHandlerRef mine_;
    RxHandlerRef kept_;
};

// The ports of a run, by upper-cased name. Owns them; Free (or the destructor) closes and
// destroys each one once.
class PortRegistry {
public:
    explicit PortRegistry(PortEnvironment environment);
    ~PortRegistry();
    PortRegistry(const PortRegistry&) = delete;
    PortRegistry& operator=(const PortRegistry&) = delete;

    PortEnvironment& Environment() { return env_; }
    TSerialObj* Find(std::string_view name) const;
    // Registers port under the upper-cased name (a name already there keeps its port and the
    // new one is destroyed); answers the registered port.
    TSerialObj& Add(std::string_view name, std::unique_ptr<TSerialObj> port);
    void Free();
    std::size_t Count() const { return ports_.size(); }

private:
    PortEnvironment env_;
    std::vector<std::pair<std::string, std::unique_ptr<TSerialObj>>> ports_;
};

// The process's registry: the program installs one at start-up (tests with the scoped form).
// port_registry() throws platform::Error when none is installed.
PortRegistry& port_registry();
PortRegistry* set_port_registry(PortRegistry* registry);

class ScopedPortRegistry {
public:
    explicit ScopedPortRegistry(PortRegistry& registry) : previous_(set_port_registry(&registry)) {}
    ~ScopedPortRegistry() { set_port_registry(previous_); }
    ScopedPortRegistry(const ScopedPortRegistry&) = delete;
    ScopedPortRegistry& operator=(const ScopedPortRegistry&) = delete;

private:
    PortRegistry* previous_;
};

// "COM1" for "com1": the registry's spelling of a port name.
std::string port_key(std::string_view name);

// On the installed registry.
TSerialObj* port_registry_find(std::string_view name);
TSerialObj& port_registry_add(std::string_view name, std::unique_ptr<TSerialObj> port);
// At shut-down, after the devices: closes and destroys every port.
void port_registry_free();

// The port of name (created and registered on first use), given the line settings (a null
// settings-file name keeps the stored one) and, when handler is set, the receive handler (an
// empty one keeps the handler in place). Does not open the port.
TSerialObj& serial_open(std::string_view name, int baud, int parity, int dataBits, int stopBits,
                        const char* settingsFile, TNotifyEvent handler);
// A receiving device's hold on its port: Take gets the port through serial_open with the
// device's receive handler and opens it, unless another device holds it open already (the
// port is then shared); Release closes a port of its own, and gives a shared one back the
// handler it had before, when the device's handler is still the one in place.
class SerialReceiverPort {
public:
    TSerialObj& Take(std::string_view name, int baud, int parity, int dataBits, int stopBits,
                     const char* settingsFile, TNotifyEvent handler);
    // Never throws (called by destructors).
    void Release() noexcept;
    TSerialObj* Port() const { return port_.load(); }
    bool Shared() const { return shared_; }

private:
    std::atomic<TSerialObj*> port_{nullptr};
    RxHandlerRef handler_; // the handler the device put into the port
    RxHandlerRef kept_;    // a shared port's handler before it
    bool shared_ = false;
};

// A device borrowing a port another device holds open: puts mine into the port's OnRxChar and
// keeps the handler it replaces in kept, setting has_kept, once; borrowing again (mine already
// in place, or a handler kept) leaves kept alone, so that it stays the owner's.
void borrow_rx_handler(TSerialObj& port, const RxHandlerRef& mine, RxHandlerRef& kept, bool& has_kept);
// A device opening a port of its own: `idle` (a handler that only lets the port buffer) put in
// when the port has no receive handler, and the port opened.
void open_own_port(TSerialObj& port, const RxHandlerRef& idle);

// Opens the port under its current name, or closes it. A null port does nothing.
void port_set_open(TSerialObj* port, bool open);
// Writes the bytes; true when they were counted as written.
bool port_send(TSerialObj* port, const void* bytes, std::size_t count);
bool port_send(TSerialObj* port, std::string_view bytes);

} // namespace reg
