#include "platform/native/controls.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace platform::native {

namespace {

std::string control_key(std::string_view name) {
    std::string key(name);
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return key;
}

struct ControlTable {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<NativeControl>> controls;
};

ControlTable& control_table() {
    static ControlTable table;
    return table;
}

} // namespace

std::string not_installed_message(std::string_view control_name) {
    return std::string(control_name) + " is not installed";
}

void ControlRegistry::put(const std::string& name, std::shared_ptr<NativeControl> control) {
    ControlTable& table = control_table();
    std::lock_guard lock(table.mutex);
    if (control)
        table.controls[control_key(name)] = std::move(control);
    else
        table.controls.erase(control_key(name));
}

void ControlRegistry::remove(const std::string& name) {
    ControlTable& table = control_table();
    std::lock_guard lock(table.mutex);
    table.controls.erase(control_key(name));
}

std::shared_ptr<NativeControl> ControlRegistry::find(const std::string& name) {
    ControlTable& table = control_table();
    std::lock_guard lock(table.mutex);
    auto it = table.controls.find(control_key(name));
    return it == table.controls.end() ? nullptr : it->second;
}

ScopedControl::ScopedControl(std::string name, std::shared_ptr<NativeControl> control)
    : name_(std::move(name)), previous_(ControlRegistry::find(name_)) {
    ControlRegistry::put(name_, std::move(control));
}

ScopedControl::~ScopedControl() {
    ControlRegistry::put(name_, previous_);
}

} // namespace platform::native
