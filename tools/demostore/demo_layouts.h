// The demo terminals' layouts: the key layout keybdtag.dat (register functions on the PC's
// function keys), the touch layout touch.ini and the screen layout sections of tillpoint.INI,
// sized for a 1024 x 768 screen.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/keys.h"

namespace reg {
class KeyboardRecord;
}

namespace demostore {

// One function key of the demo key layout: the register function (by its name in the
// function table), the PC key that runs it and how the README names that key.
struct DemoFunctionKey {
    const char* function;
    int vk;
    platform::ui::ShiftState shift;
    const char* key_name; // "F4", "Shift+F1"
    const char* meaning;  // what the key does, for people
};

// The function keys of the demo key layout, in the order the README lists them.
const std::vector<DemoFunctionKey>& demo_function_keys();

// The register's key code of a PC key (the code the key path makes of the key press).
int demo_key_code(int vk, platform::ui::ShiftState shift);

// Fills `record` with the demo key layout: every demo function key at its function's key
// position; no preset, department or modifier keys, no security levels, no custom jobs.
void fill_demo_keyboard(reg::KeyboardRecord& record);

// Writes keybdtag.dat, touch.ini and the screen layout sections of tillpoint.INI into the
// terminal directory `term` (other sections of tillpoint.INI are kept). Throws
// platform::Error naming the file that could not be written.
void write_demo_layouts(const std::string& term);

} // namespace demostore
