// Where the till's ports live: section [Ports] of its own tillpoint.INI ("COM2=/dev/ttyUSB0",
// "LPT1=/dev/usb/lp0"). Each till of a store runs in its own working directory, so each has
// its own map; a port the section does not name keeps its default device.
#pragma once

#include <map>
#include <string>

#include "platform/io/port_names.h"

namespace reg {

class RegisterDataContext;

// The serial ports (COM1..COM99).
platform::io::PortMap LoadRegisterPortMap(const RegisterDataContext& context);
// The parallel ports (LPT1..LPT9), each a raw output target.
std::map<int, std::string> LoadRegisterParallelPorts(const RegisterDataContext& context);

} // namespace reg
