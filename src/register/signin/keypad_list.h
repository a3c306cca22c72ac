// The list of on-screen keypads and touch menus: one entry per keypad or menu panel built
// from a section of the touch layout file, and one per menu or action key on such a panel.
// The prompt field walks it for its sub-keypads; the register's main screen keeps its touch
// menus in one (the touch key builder of register/core/touch_layout.h fills both).
#pragma once

#include <QPointer>

#include <string>
#include <vector>

class QAbstractButton;
class QWidget;

namespace reg {

// One entry of a keypad list.
struct KeypadEntry {
    QPointer<QWidget> panel; // its keypad panel, or none yet
    // A panel's or sub-menu's section of the touch-layout file, or the text of an action key
    // (an item, department, modifier, program or front-screen code); empty: a back key.
    std::string section;
    // 1: a keypad or menu shown on its own panel; 3 item, 4 department, 5 modifier, 6 program,
    // 7 front screen, 8 clerk auto log-in, 10 back key.
    int kind = 0;
    QPointer<QWidget> host;           // the control it is built on
    int parent = -1;                  // parent entry index, or -1
    QPointer<QAbstractButton> button; // the key that made the entry; none for a panel's entry
    int key = 0;                      // that key's number in its section (1..KEYCOUNT)
};
using KeypadList = std::vector<KeypadEntry>;

// A touch key that may be freed with its panel (it then reads null).
struct TouchKeyRef {
    QPointer<QAbstractButton> key;
};

// One key of the register's touch shortcut list: "MENU:sckeyNNNN" and the key it clicks.
struct TouchShortcut {
    std::string text;
    QPointer<QAbstractButton> key;
};

} // namespace reg
