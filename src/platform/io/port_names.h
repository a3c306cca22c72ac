// Serial port names as the programs write them ("COM1".."COM99", any case) and the device
// path each stands for on this machine.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/core/error.h"

namespace platform::io {

// A serial port could not be named, opened, set up, read or written. The message names the
// port and, once known, its device path.
class PortError : public Error {
public:
    using Error::Error;
};

// The number n of "COMn" (any case, n from 1 to 99, no leading zero, nothing else around it);
// any other name throws PortError naming it.
int com_port_number(std::string_view name);

// "COMn" spelled the one canonical way (upper case) for any accepted spelling.
std::string canonical_port_name(std::string_view name);

// Where each COM port lives. By default COMn is /dev/ttyS<n-1>; explicit entries override
// single ports. Programs load it from the installation's INI file (load_port_map); tests
// build it in code.
class PortMap {
public:
    void set_device(int number, std::string device_path);
    // The device path of a port name; a name other than COM1..COM99 throws PortError.
    std::string device_for(std::string_view name) const;

private:
    std::map<int, std::string> devices_;
};

// Reads section [Ports] of an installation INI ("COM1=/dev/ttyUSB0"), the same file whose
// [Drives] section gives the drive map. Keys that are not COM1..COM99 and empty values are
// ignored; a missing file gives the default map.
PortMap load_port_map(const std::string& ini_path);

// Where each parallel port prints: LPT1..LPT9 of the same [Ports] section, each a raw output
// target ("LPT1=/dev/usb/lp0", "LPT2=cups:Labels"). Ports the section does not name are left
// out (the caller's default applies); other keys and empty values are ignored.
std::map<int, std::string> load_parallel_port_map(const std::string& ini_path);

// The device path of a port, which must exist: a missing device throws PortError naming both
// the port and the path.
std::string existing_device_for(std::string_view name, const PortMap& map);

} // namespace platform::io
