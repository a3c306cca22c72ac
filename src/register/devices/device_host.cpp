#include "register/devices/device_host.h"

#include "register/core/register_context.h"

namespace reg {

DeviceHost& device_host(RegisterContext& context) {
    static DeviceHost none;
    return context.DevicesHost ? *context.DevicesHost : none;
}

} // namespace reg
