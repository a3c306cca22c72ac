// The back office's barcode scanner on a serial port: opening and configuring the port, a
// registry of open ports by port index, waiting for and reading one scan.
//
// Ports are known by small integer handles (>= 0) into a process-wide table that owns the
// open ports; -1 is the invalid handle. The registry and every open and close belong to the
// user-interface thread; while a reader thread runs, it is the only user of its port.
#pragma once

#include <string>
#include <string_view>

#include "platform/io/port_names.h"

namespace platform::io {
class SerialPort;
}

namespace shared {

constexpr int kInvalidCommHandle = -1;

// One open port in the registry.
struct TCommObj {
    int handle = kInvalidCommHandle;
};

// Where COM1..COM99 live on this machine; the default map (COMn = /dev/ttyS<n-1>) until set.
void set_comm_port_map(platform::io::PortMap map);

// Opens port index 0 (COM1) .. 98 (COM99) with the mode text "COMn:baud,parity,data,stop,p"
// (parity index 0..4 = N O E M S; the p asks for hardware handshake) and configures it:
// read interval 50 ms, read total 50 ms per byte + 100 ms, write total 100 ms per byte +
// 100 ms, both directions purged, DTR and RTS raised, break cleared. An index already in the
// registry reuses its handle and applies the new settings. A negative index, an unusable mode
// text or a port that cannot be opened or set up gives kInvalidCommHandle; the reason is kept
// for comm_last_error().
int OpenCommPort(int port_index, int parity_index, int data_bits, int baud, int stop_bits);

// Removes every registry entry holding `handle` and closes its port; a negative handle
// empties the registry and closes every port.
void CloseCommPort(int handle);

// Blocks until a byte can be read from the port. False when the handle is unknown, the wait
// fails, the far side is gone (hang-up or error on the device), or `wake_fd` (when >= 0)
// becomes readable, which is how a waiting reader is stopped.
bool WaitCommChar(int handle, int wake_fd = -1);

// One read of at most 20 bytes under the port's time-outs, as scan_text gives it; empty when
// nothing was read, the read failed or the handle is unknown.
std::string ReadCommPort(int handle);
// The same read's bytes as they came (a reader tells from a full read that more may follow).
std::string read_comm_bytes(int handle);

// The text of a scan: from the first byte that is not '0' (only zeros give ""), or the bytes
// whole when leading zeros are kept. Line ends stay.
std::string scan_text(std::string_view bytes, bool keep_leading_zeros);

// Set from the application settings (allow_leading_zeroes) before a reader starts.
void set_keep_leading_zeros(bool keep);
bool keep_leading_zeros();

// Why the last OpenCommPort failed (names the port and, once known, its device path); empty
// after a successful open.
std::string comm_last_error();

// The registry's handle for a port index, or kInvalidCommHandle.
int registered_comm_handle(int port_index);
// The number of registry entries.
int comm_registry_size();

// The open port behind a handle, or nullptr.
platform::io::SerialPort* comm_port(int handle);

} // namespace shared
