// The popup pick list of a touch terminal: the choice that the pick-list dialog (pick_list.h)
// offers, shown as a keypad in the main-menu area instead. The keys come from a section of the
// touch layout file or from a plain text file (one key per line and an Esc key); the call
// waits in a nested event loop until a key decides, removes the keypad again and answers.
//
// While it waits, timers, devices and clicks elsewhere keep running: whatever the caller holds
// must stay consistent across the call. The popup's entries are appended to the context's
// touchMenuList and removed before the call returns.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <QPointer>

#include "register/core/touch_layout.h"

class QAbstractButton;
class QWidget;

namespace reg {

class RegisterContext;

// The pick-list dialog's six window hints (position and size in its own units); the popup
// takes them for the callers' sake and ignores them.
using PopupWindowHints = std::array<int, 6>;

// What the popup answers: the deciding key's value - 1.
namespace popup_result {
inline constexpr int NothingBuilt = -1; // the source gave no keys (key result 27)
inline constexpr int Escape = -2;       // the Esc key (key result 27)
} // namespace popup_result

// The label that a file line shows on its key: p is the 1-based position of the line's first
// ":" (or its length when it has none), reduced by 5 when above 5; the first p characters with
// trailing blanks removed. So the last five characters before the colon, or the last five of a
// line without one, never show; a line of five characters or fewer shows whole.
std::string PopupLineLabel(std::string_view line);

// The lines of a text file as the popup lists them: CR LF, LF or CR end a line; a last line
// without an end counts. Throws platform's FileError when the file cannot be read.
std::vector<std::string> ReadPopupLines(const std::string& path);

// A popup pick list over the main-menu area `menuArea`.
class PopupKeypad {
public:
    // menuHandlers: what a sub-menu opened by a [MENU] key of the popup is built with (the
    // main menu's handlers); without a click handler the sub-menu answers the popup as its
    // root does.
    PopupKeypad(RegisterContext& context, QWidget& menuArea, TouchKeyHandlers menuHandlers = {});

    // Builds the popup from `source`, waits for a key and answers:
    //   source  a file path when it contains "\" and names an existing file (one key per
    //           line, labelled by PopupLineLabel, and an Esc key), else a touch layout
    //           section (through [CROSS_REF_TABLE]).
    //   answer  -1 when nothing was built (text emptied, key 27, at once); else the deciding
    //           key's value - 1: a file line's 0-based number, an item or modifier key's
    //           number in its section - 1, a function key's number with touch_tag::Function
    //           (0x40000) added, -2 for Esc.
    //   key     13 when the answer is 0 or more, else 27.
    //   text    the first 17 characters of the deciding key's text (a file line whole, empty
    //           for a function key and for Esc), zero-ended; the buffer holds at least 18
    //           bytes (a smaller one gets size - 1 characters).
    // The keys are focusable and named "PopupMenu" in the menu list, as a root. A menu area
    // destroyed during the wait ends the popup as Esc does.
    int BuildKeypadLayout(std::span<char> text, std::string_view source, int& key,
                          const PopupWindowHints& hints = {});

    // A popup key was clicked (its tag, touch_tag bits): a function key decides with its
    // number; an item ([PLU], [TRANS_DAT]) or modifier key with its entry's key number and
    // text; a menu key shows its built panel, or builds its sub-menu, or ([PREVMENU]) hides the
    // last shown menu panel and shows the one shown before it (none: nothing more is shown);
    // any other key with a low byte passes it to PopupKeyDown.
    void PopupKeyClick(QAbstractButton& key, int tag);
    // A key code at a popup key: Esc decides as Esc; PgUp and Home focus the popup's first key,
    // PgDn and End its last (the Esc key of a file list). Other codes do nothing.
    void PopupKeyDown(int key);

    // The handlers the popup's own keys get.
    TouchKeyHandlers Handlers();

private:
    // The panel that the last menu entry's keys lie on (the popup's, or a sub-menu's).
    QWidget* current_panel() const;
    int build_file(const std::string& path);
    int build_section(std::string_view section);

    RegisterContext& context_;
    QPointer<QWidget> area_;
    TouchKeyHandlers menuHandlers_;
};

// One popup over `menuArea` with the popup's own handlers for its sub-menus.
int BuildKeypadLayout(RegisterContext& context, QWidget& menuArea, std::span<char> text,
                      std::string_view source, int& key, const PopupWindowHints& hints = {});

} // namespace reg
