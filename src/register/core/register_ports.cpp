#include "register/core/register_ports.h"

#include "register/core/register_options.h"

namespace reg {

platform::io::PortMap LoadRegisterPortMap(const RegisterDataContext& context) {
    return platform::io::load_port_map(RegisterOptionReader(context).path());
}

std::map<int, std::string> LoadRegisterParallelPorts(const RegisterDataContext& context) {
    return platform::io::load_parallel_port_map(RegisterOptionReader(context).path());
}

} // namespace reg
