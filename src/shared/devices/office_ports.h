// The back office's ports: section [Ports] of storedesk.INI in the program folder
// ("COM3=/dev/ttyUSB0"), the office's one installation file. The map is read afresh each time
// a port opens, so an edit of the file needs no restart.
#pragma once

#include "platform/io/port_names.h"
#include "platform/io/raw_output.h"

namespace shared {

struct SetupContext;

// The map as the file holds it now; the default map until the program folder is known.
platform::io::PortMap LoadOfficePortMap(const SetupContext& setup);

// While it lives, raw output to "COMn" (label printers) reaches the mapped serial device, 9600
// 8N1 with no handshake; the set-up is read at each open. The output in place before comes
// back when it ends.
class ScopedOfficePorts {
public:
    explicit ScopedOfficePorts(const SetupContext& setup);
    ~ScopedOfficePorts();
    ScopedOfficePorts(const ScopedOfficePorts&) = delete;
    ScopedOfficePorts& operator=(const ScopedOfficePorts&) = delete;

private:
    platform::io::SerialSinkFactory previous_;
};

} // namespace shared
