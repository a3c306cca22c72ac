// Raw printer output to a serial port: what open_raw_sink does with a "COMn" target once a
// program has said where its ports are.
#pragma once

#include "platform/io/port_names.h"
#include "platform/io/raw_output.h"
#include "platform/io/serial_port.h"

namespace platform::io {

// Opens `port` (COMn) through `map` with `settings` as a raw sink. A write gives up with
// RawOutputError naming the port and its device when the port takes no byte for timeout_ms;
// a slow port that keeps taking bytes is waited for. Open failures are RawOutputError too.
std::unique_ptr<RawSink> open_serial_raw_sink(const std::string& port, int timeout_ms, const PortMap& map,
                                              const LineSettings& settings = {});

// Installs the factory through which open_raw_sink opens COMn targets: the ports of `map`
// with `settings`. Answers the factory it replaces.
SerialSinkFactory use_serial_ports_for_raw_output(PortMap map, LineSettings settings = {});

} // namespace platform::io
