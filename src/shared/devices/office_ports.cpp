#include "shared/devices/office_ports.h"

#include "platform/fs/paths.h"
#include "platform/io/serial_raw_sink.h"
#include "shared/settings/setup_context.h"

namespace shared {

platform::io::PortMap LoadOfficePortMap(const SetupContext& setup) {
    if (setup.winprog.empty()) return {};
    return platform::io::load_port_map(platform::fs::join(setup.winprog, BackOfficeIniName));
}

ScopedOfficePorts::ScopedOfficePorts(const SetupContext& setup)
    : previous_(platform::io::set_serial_sink_factory([&setup](const std::string& port, int timeout_ms) {
          return platform::io::open_serial_raw_sink(port, timeout_ms, LoadOfficePortMap(setup), {});
      })) {}

ScopedOfficePorts::~ScopedOfficePorts() {
    platform::io::set_serial_sink_factory(std::move(previous_));
}

} // namespace shared
