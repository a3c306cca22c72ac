// Raw printer output: the bytes of a receipt or label printer (its control sequences
// included) go unchanged to the target a printer slot names: a device file, a serial port
// (COMn), a CUPS queue in raw mode ("cups:QUEUE") or a plain file. Page printers are listed
// here too, so a caller can tell an installed printer's name from a target.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/error.h"

namespace platform::io {

// A raw target could not be opened or written. The message names the target (and the device
// path where there is one).
class RawOutputError : public Error {
public:
    using Error::Error;
};

enum class RawTargetKind { DeviceFile, SerialPort, CupsQueue, PlainFile };

struct RawTarget {
    RawTargetKind kind = RawTargetKind::PlainFile;
    // The device path, the port name ("COM1", upper case), the queue name or the file name.
    std::string name;
};

// How a slot's target text is read: "cups:NAME" (any case) is a CUPS queue; "COMn" (any
// case, an optional trailing colon) a serial port; a path under /dev/ a device file;
// anything else a plain file. Surrounding blanks are ignored.
RawTarget parse_raw_target(std::string_view text);

// An open raw output.
class RawSink {
public:
    virtual ~RawSink() = default;
    // Writes every byte or throws RawOutputError.
    virtual void write(std::string_view bytes) = 0;
    // Ends the output (for a CUPS queue: submits the job). Further writes are errors.
    // Destroying an open sink closes it without reporting errors.
    virtual void close() = 0;
    // The target text it was opened with, for messages.
    virtual const std::string& target() const = 0;
};

// Opens the sink for a slot's target text. A write to a device or port gives up with
// RawOutputError when the target takes no bytes for timeout_ms (it does not drain).
std::unique_ptr<RawSink> open_raw_sink(std::string_view target, int timeout_ms);

// Throws RawOutputError when `target` is a CUPS queue ("cups:NAME") that cannot take a job
// now: no scheduler answers, or it has no such queue. Other targets are not checked here.
void check_cups_queue(std::string_view target);

// Opens a serial port (by its COMn name) as a raw sink; the serial port class provides it.
using SerialSinkFactory = std::function<std::unique_ptr<RawSink>(const std::string& port, int timeout_ms)>;
// Installs the factory and returns the previous one (empty: COMn targets cannot be opened).
SerialSinkFactory set_serial_sink_factory(SerialSinkFactory factory);

// Names of the page printers installed on this machine (CUPS printers), as the system lists
// them.
std::vector<std::string> installed_page_printers();
// True when `name`, trimmed, equals one of them ignoring case.
bool is_installed_page_printer(std::string_view name);

} // namespace platform::io
