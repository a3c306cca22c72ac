// Touch-screen key panels built from the touch layout file (touch_ini.h): one section of the
// file becomes a scrolling panel of keys inside a parent control. The main screen builds its
// menus with it (PANEL_MAINMENU and the sub-menus its keys open, kept in the context's
// touchMenuList) and every dialog with a touch keypad builds its own section (without a list).
//
// Each key carries its tag (touch_tag bits of touch_ini.h; read it with TouchKeyTag): a key
// stroke (virtual key and modifiers), a register function, or the index + 1 of its entry in
// the menu list for a menu or action key. What a press does is the caller's click handler's
// business; dialogs decode the tag themselves.
//
// Faces: the face colour fills (1, 1) to (width - 3, height - 3); the caption, "|" starting a
// new line, is drawn in (3, 3) to (width - 6, height - 6) with its alignment. A speed key with a
// picture shows the picture with the caption lines laid over it so that dark text shows.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/keys.h"
#include "register/signin/jinput.h"
#include "register/signin/keypad_list.h"

class QAbstractButton;
class QFont;
class QWidget;

namespace reg {

class RegisterContext;

// What the keys of a panel call.
struct TouchKeyHandlers {
    // A key was pressed: the key and its tag.
    std::function<void(QAbstractButton& key, int tag)> click;
    // A focusable key got a key press (its virtual key and shift state); without a handler
    // the key handles the press itself.
    std::function<void(QAbstractButton& key, int vk, platform::ui::ShiftState shift)> keyDown;
};

// The tag of a touch key (0 for any other widget).
int TouchKeyTag(const QWidget& key);

// Builds the panel of the touch layout section `section` (through [CROSS_REF_TABLE]) into
// `parent`, then updates and shows the parent. Answers 1 when keys were built, 0 when the file,
// the section or its KEYCOUNT is missing.
//
//   list, menu_index  the menu list to register the panel and its menu and action keys in
//                     (null for a dialog's keypad). A menu_index inside the list gives that
//                     entry the panel (a sub-menu opened by its key); otherwise a new entry
//                     of kind 1 named `section` is appended.
//   focusable         focusable push buttons that also get handlers.keyDown, else flat speed
//                     buttons (the main menu, prompt keypads and most dialogs).
//
// A parent that is not visible while the keys are built (a popup) grows to hold every key
// with the margin, and its tag (TouchKeyTag) becomes at least the keys' right edge plus the
// margin; the caller sizes the popup from it.
//
// A dialog's keypad: BuildTouchKeypad(context, *panel, "KEY_DATA_ENTRY", {on_key}).
// An off-menu table that cannot be opened (item keys) raises the table layer's error.
int BuildTouchKeypad(RegisterContext& context, QWidget& parent, std::string_view section,
                     const TouchKeyHandlers& handlers, KeypadList* list = nullptr, int menu_index = -1,
                     bool focusable = false);

// The building step of BuildTouchKeypad on a section's lines; `name` names the panel in the
// list. Answers 1 when the section has a KEYCOUNT above 0, else 0 (nothing built).
int BuildTouchKeys(RegisterContext& context, const std::vector<std::string>& lines, QWidget& parent,
                   std::string_view name, const TouchKeyHandlers& handlers, KeypadList* list, int menu_index,
                   bool focusable);

// The same on a layout held in memory whose keys come split already: `lines` give KEYCOUNT,
// SIZE, MARGIN and BACKGROUND as a section's lines do, and (*keys)[i - 1] the fields of key i
// (a missing or short entry builds no key). The fields are taken as given, so one may hold a
// comma. Without `keys` the key lines are read from `lines` (BuildTouchKeys).
int BuildTouchKeyFields(RegisterContext& context, const std::vector<std::string>& lines,
                        const std::vector<std::vector<std::string>>* keys, QWidget& parent,
                        std::string_view name, const TouchKeyHandlers& handlers, KeypadList* list,
                        int menu_index, bool focusable);

// Sets one key from its fields: place and size on the context's grid, caption, font (when
// `font` is given: fields 7 to 9), alignment, tag and list entry (when `list` is given, with
// parent menu_index and key number `number`), visibility, the tender name of a tender key,
// the price of an item key and its off-menu state, the face, and the shortcut list.
// [PREVMENU] keys are shown only when show_previous is true.
void ConfigureTouchKey(RegisterContext& context, QAbstractButton& key, const std::vector<std::string>& fields,
                       int number, QFont* font, bool show_previous, int menu_index, KeypadList* list);

// Frees the built menu panel of entry `index` (kind 1 with a panel; anything else is left) with
// every control on it, then every entry hanging from it (sub-menus destroyed first), from the
// end of the list down; the entry itself goes too when it is a top panel (parent -1). Entries
// before `index` keep their indexes.
void DestroyTouchMenu(KeypadList& list, int index);

// The prompt field's keypad builder: builds the section as speed keys into the host, in the
// list under `parent`, each key passing its tag to the field's OnKeypadKey.
KeypadBuilder TouchKeypadBuilder(RegisterContext& context);

} // namespace reg
