/*
 * Turns a COM port name into its number and that number into a device path. One parser reads every
 * COM name and answers 0 for a bad one: calls given a name by a caller turn the 0 into PortError,
 * while the INI loader skips the entry. The map is keyed by number, so "com3" and "COM3" find the
 * same device. Parallel ports have their own reader and stay a plain map from number to target
 * text.
 */
#include "platform/io/port_names.h"

#include <sys/stat.h>

#include "platform/ini/ini_file.h"

namespace platform::io {

namespace {

char upper_ascii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The number of a COM port name, or 0 when the name is not one.
int parse_com_number(std::string_view name) {
    // Four or five characters leave one or two digits after "COM", so the number cannot pass 99
    // and digits[0] below exists.
    if (name.size() < 4 || name.size() > 5) return 0;
    if (upper_ascii(name[0]) != 'C' || upper_ascii(name[1]) != 'O' || upper_ascii(name[2]) != 'M')
        return 0;
    const std::string_view digits = name.substr(3);
    // Refusing a leading zero also keeps 0 free as the answer for a bad name.
    if (digits[0] == '0') return 0;
    int number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        number = number * 10 + (c - '0');
    }
    return number;
}

} // namespace

int com_port_number(std::string_view name) {
    const int number = parse_com_number(name);
    if (number == 0)
        throw PortError("serial port \"" + std::string(name) + "\": not a port name (COM1 to COM99)");
    return number;
}

std::string canonical_port_name(std::string_view name) {
    return "COM" + std::to_string(com_port_number(name));
}

void PortMap::set_device(int number, std::string device_path) {
    devices_[number] = std::move(device_path);
}

std::string PortMap::device_for(std::string_view name) const {
    const int number = com_port_number(name);
    const auto it = devices_.find(number);
    if (it != devices_.end()) return it->second;
    // The tty numbers start at 0, so COM1 without an entry gives /dev/ttyS0.
    return "/dev/ttyS" + std::to_string(number - 1);
}

PortMap load_port_map(const std::string& ini_path) {
    const IniFile ini(ini_path);
    PortMap map;
    for (const std::string& entry : ini.ReadSectionValues("Ports")) {
        const std::size_t eq = entry.find('=');
        const int number = parse_com_number(std::string_view(entry).substr(0, eq));
        const std::string device = entry.substr(eq + 1);
        if (number != 0 && !device.empty()) map.set_device(number, device);
    }
    return map;
}

std::map<int, std::string> load_parallel_port_map(const std::string& ini_path) {
    const IniFile ini(ini_path);
    std::map<int, std::string> map;
    for (const std::string& entry : ini.ReadSectionValues("Ports")) {
        const std::size_t eq = entry.find('=');
        // The key must be exactly four characters, which also makes key[0] to key[3] valid.
        // "LPT2=cups:Labels" has its '=' at index 4 and stores "cups:Labels" under 2.
        if (eq != 4) continue;
        const std::string_view key = std::string_view(entry).substr(0, eq);
        if (upper_ascii(key[0]) != 'L' || upper_ascii(key[1]) != 'P' || upper_ascii(key[2]) != 'T' ||
            key[3] < '1' || key[3] > '9')
            continue;
        const std::string target = entry.substr(eq + 1);
        if (!target.empty()) map[key[3] - '0'] = target;
    }
    return map;
}

std::string existing_device_for(std::string_view name, const PortMap& map) {
    const std::string device = map.device_for(name);
    struct stat st {};
    // stat follows symbolic links, so a link whose target is gone counts as missing.
    if (::stat(device.c_str(), &st) != 0)
        throw PortError("serial port " + canonical_port_name(name) + ": device " + device +
                        " does not exist");
    return device;
}

} // namespace platform::io
