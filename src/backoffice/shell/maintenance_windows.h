// The registration of the maintenance windows the menus open: item maintenance (30, one),
// user maintenance (38, at most two), the stores list (52), territories (53), departments (31,
// at most two), sub-departments (49), the style matrices (55) and the size, colour and width
// lists (58 to 60).
#pragma once

#include <utility>

#include "backoffice/shell/menu_dispatcher.h"

namespace bo {

class TForm1;

// The registry entry of a maintenance window class: its class name, at most `limit` open at
// once (2 for departments, categories, mix and match, vendors and users, 1 for the others),
// counted by the window's C++ class, made by `create` (called_from_menu false: the window
// runs the set-up loader itself).
template <class Window, class Create>
WindowClass MaintenanceWindowClass(const char* class_name, int limit, Create&& create) {
    WindowClass window;
    window.class_name = class_name;
    window.limit = limit;
    window.is_of_class = [](const platform::ui::Form& f) {
        return dynamic_cast<const Window*>(&f) != nullptr;
    };
    window.create = std::forward<Create>(create);
    return window;
}

void RegisterMaintenanceWindows(TForm1& main);

} // namespace bo
