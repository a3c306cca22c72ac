#include "shared/devices/scanner.h"

#include <poll.h>

#include <atomic>
#include <cerrno>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/io/serial_port.h"

namespace shared {

namespace {

using platform::io::PortError;
using platform::io::SerialPort;

constexpr int kMaxPortIndex = 98; // COM99
constexpr std::size_t kMaxModeText = 30;
constexpr std::size_t kScanBytes = 20;

// The open ports by handle (a null slot is free), the registry by port index as decimal text,
// the port map and the last open error. The user-interface thread opens and closes; a reader
// thread only looks its port up, so the mutex guards the lookups against a concurrent open.
struct CommState {
    std::mutex mutex;
    std::vector<std::unique_ptr<SerialPort>> ports;
    std::map<std::string, TCommObj> registry;
    platform::io::PortMap port_map;
    std::string last_error;
};

CommState& state() {
    static CommState s;
    return s;
}

std::atomic<bool> g_keep_leading_zeros{false};

int store_port(CommState& s, std::unique_ptr<SerialPort> port) {
    for (std::size_t i = 0; i < s.ports.size(); ++i)
        if (!s.ports[i]) {
            s.ports[i] = std::move(port);
            return static_cast<int>(i);
        }
    s.ports.push_back(std::move(port));
    return static_cast<int>(s.ports.size() - 1);
}

SerialPort* port_at(CommState& s, int handle) {
    if (handle < 0 || static_cast<std::size_t>(handle) >= s.ports.size()) return nullptr;
    return s.ports[static_cast<std::size_t>(handle)].get();
}

void close_handle(CommState& s, int handle) {
    for (auto it = s.registry.begin(); it != s.registry.end();)
        it = it->second.handle == handle ? s.registry.erase(it) : std::next(it);
    if (port_at(s, handle)) s.ports[static_cast<std::size_t>(handle)].reset();
}

// Time-outs, purge, modem lines and break of an open port. A pseudo-terminal (and some USB
// adapters) have no modem lines, and a scanner needs none to send, so DTR, RTS and break
// failures are not failures of the open.
void configure(SerialPort& port) {
    platform::io::Timeouts t;
    t.read_interval = 50;
    t.read_total_multiplier = 50;
    t.read_total_constant = 100;
    t.write_total_multiplier = 100;
    t.write_total_constant = 100;
    port.set_timeouts(t);
    port.purge_output();
    port.purge_input();
    const auto optional = [](auto&& step) {
        try {
            step();
        } catch (const PortError&) {
        }
    };
    optional([&] { port.set_dtr(true); });
    optional([&] { port.set_rts(true); });
    optional([&] { port.set_break(false); });
}

} // namespace

void set_comm_port_map(platform::io::PortMap map) {
    CommState& s = state();
    std::lock_guard lock(s.mutex);
    s.port_map = std::move(map);
}

int OpenCommPort(int port_index, int parity_index, int data_bits, int baud, int stop_bits) {
    CommState& s = state();
    std::lock_guard lock(s.mutex);
    if (port_index < 0) return kInvalidCommHandle;
    s.last_error.clear();
    if (port_index > kMaxPortIndex) {
        s.last_error = "serial port index " + std::to_string(port_index) + " is not one of COM1 to COM99";
        return kInvalidCommHandle;
    }
    static constexpr char kParity[] = {'N', 'O', 'E', 'M', 'S'};
    if (parity_index < 0 || parity_index > 4) {
        s.last_error = "serial port COM" + std::to_string(port_index + 1) + ": parity index " +
                       std::to_string(parity_index) + " is not one of 0 to 4";
        return kInvalidCommHandle;
    }
    const std::string name = "COM" + std::to_string(port_index + 1);
    std::string mode = name + ":" + std::to_string(baud) + "," + kParity[parity_index] + "," +
                       std::to_string(data_bits) + "," + std::to_string(stop_bits) + ",p";
    if (mode.size() > kMaxModeText) mode.resize(kMaxModeText);

    const std::string key = std::to_string(port_index);
    int handle = kInvalidCommHandle;
    try {
        const platform::io::LineSettings settings = platform::io::parse_mode_text(mode).settings;
        if (const auto it = s.registry.find(key); it != s.registry.end() && port_at(s, it->second.handle)) {
            handle = it->second.handle;
            SerialPort& port = *port_at(s, handle);
            port.apply(settings);
            configure(port);
            return handle;
        }
        auto port = SerialPort::for_port(name, s.port_map);
        port->open(settings);
        configure(*port);
        handle = store_port(s, std::move(port));
        s.registry[key] = TCommObj{handle};
        return handle;
    } catch (const PortError& e) {
        // A reused port that cannot take the new settings is closed, as a new one would be.
        if (handle != kInvalidCommHandle) close_handle(s, handle);
        s.last_error = e.what();
        return kInvalidCommHandle;
    }
}

void CloseCommPort(int handle) {
    CommState& s = state();
    std::lock_guard lock(s.mutex);
    if (handle < 0) {
        s.registry.clear();
        s.ports.clear();
        return;
    }
    close_handle(s, handle);
}

platform::io::SerialPort* comm_port(int handle) {
    CommState& s = state();
    std::lock_guard lock(s.mutex);
    return port_at(s, handle);
}

bool WaitCommChar(int handle, int wake_fd) {
    SerialPort* port = comm_port(handle);
    if (!port || !port->is_open()) return false;
    pollfd fds[2] = {{port->descriptor(), POLLIN, 0}, {wake_fd, POLLIN, 0}};
    const nfds_t count = wake_fd >= 0 ? 2 : 1;
    for (;;) {
        const int ready = ::poll(fds, count, -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (count == 2 && fds[1].revents != 0) return false;
        if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return false;
        if (fds[0].revents & POLLIN) return true;
    }
}

std::string read_comm_bytes(int handle) {
    SerialPort* port = comm_port(handle);
    if (!port) return {};
    try {
        return port->read(kScanBytes);
    } catch (const PortError&) {
        return {};
    }
}

std::string ReadCommPort(int handle) { return scan_text(read_comm_bytes(handle), keep_leading_zeros()); }

std::string scan_text(std::string_view bytes, bool keep_leading_zeros) {
    if (keep_leading_zeros) return std::string(bytes);
    const std::size_t first = bytes.find_first_not_of('0');
    return first == std::string_view::npos ? std::string() : std::string(bytes.substr(first));
}

void set_keep_leading_zeros(bool keep) { g_keep_leading_zeros = keep; }

bool keep_leading_zeros() { return g_keep_leading_zeros; }

std::string comm_last_error() {
    CommState& s = state();
    std::lock_guard lock(s.mutex);
    return s.last_error;
}

int registered_comm_handle(int port_index) {
    CommState& s = state();
    std::lock_guard lock(s.mutex);
    const auto it = s.registry.find(std::to_string(port_index));
    return it == s.registry.end() ? kInvalidCommHandle : it->second.handle;
}

int comm_registry_size() {
    CommState& s = state();
    std::lock_guard lock(s.mutex);
    return static_cast<int>(s.registry.size());
}

} // namespace shared
