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

// One function key of the demo touch menu: its place in the menu's grid (columns 0 to 6, rows
// 0 to 5; the numeric pad takes columns 0 to 2 of rows 0 to 3), the register function (by its
// name in the function table), its caption ('|' breaks the line), its colour and what it does.
struct DemoTouchKey {
    int column;
    int row;
    const char* function;
    const char* caption;
    const char* colour;
    const char* meaning;
};

// The function keys of the demo touch menu, in the order the README lists them.
const std::vector<DemoTouchKey>& demo_touch_keys();

// One key of the touch keypad shown while an order's "Find Order" prompt is open (beside a
// numeric pad): its place, its action (the same for both kinds, or one for a layaway and one
// for a special order: the keyboard key of the kind's function), whether only special orders
// have it, its caption, colour and what it does.
struct DemoOrderPromptKey {
    int column;
    int row;
    const char* action;
    const char* layaway_action;
    const char* special_action;
    bool special_only;
    const char* caption;
    const char* colour;
    const char* meaning;
};

// The keys of the "Find Order" prompt's keypads (touch sections FIND_LAYAWAY and
// FIND_SPECIAL_ORDER).
const std::vector<DemoOrderPromptKey>& demo_order_prompt_keys();

// The touch menu's place on the 1024 x 768 screen and the size of its grid's cells.
inline constexpr int kTouchMenuLeft = 572;
inline constexpr int kTouchMenuTop = 404;
inline constexpr int kTouchCellWidth = 63;
inline constexpr int kTouchCellHeight = 57;

// The screen point in the middle of a touch key (the register's window fills the screen).
struct TouchKeyCentre {
    int x;
    int y;
};
TouchKeyCentre demo_touch_key_centre(const DemoTouchKey& key);

// The register's key code of a PC key (the code the key path makes of the key press).
int demo_key_code(int vk, platform::ui::ShiftState shift);

// The amount limits of the clerk's discounts: a line discount above 5.00, or a subtotal
// discount above 10.00 (or above 10 percent), asks for a supervisor.
inline constexpr double kDemoLineDiscountLimit = 5.00;
inline constexpr double kDemoSubtotalDiscountLimit = 10.00;

// Fills `record` with the demo key layout: every demo function key at its function's key
// position and the limits of the clerk's discounts; no preset, department or modifier keys,
// no security levels, no custom jobs.
void fill_demo_keyboard(reg::KeyboardRecord& record);

// Writes keybdtag.dat, touch.ini and the screen layout sections of tillpoint.INI into the
// terminal directory `term` (other sections of tillpoint.INI are kept). Throws
// platform::Error naming the file that could not be written.
void write_demo_layouts(const std::string& term);

} // namespace demostore
