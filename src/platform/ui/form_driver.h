// Driving forms without a person: find a control by name, type text, press keys, click
// buttons, read what a control shows, and render a form to a PNG picture (offscreen too).
#pragma once

#include <QWidget>

#include <string>

#include "platform/core/error.h"
#include "platform/ui/keys.h"

class QAbstractButton;
class QTableView;

namespace platform::ui {

// The control named name (its objectName) under root; platform::Error naming both when none.
QWidget& find_control(const QWidget& root, const std::string& name);

// The control as its kind; platform::Error when it is another kind.
template <class T> T& control(const QWidget& root, const std::string& name) {
    QWidget& w = find_control(root, name);
    if (auto* t = dynamic_cast<T*>(&w)) return *t;
    throw Error("Control '" + name + "' of '" + root.objectName().toStdString() + "' is a " +
                w.metaObject()->className() + ", not the kind asked for");
}

// Makes target's window the active one and gives target the focus (the old focus control
// gets its focus-out event first).
void set_focus(QWidget& target);

// Where keys typed at target go: the window's focus control when target is a window that has
// one, else target.
QWidget& key_receiver(QWidget& target);

// Sends a key press and release of the virtual key with the shift state to key_receiver(target),
// as typing it does (letters, digits and space carry their character; Shift makes a letter
// a capital). Answers whether the press was accepted by someone.
bool press_key(QWidget& target, int vk_key, ShiftState shift = shift::None);
// Types each character of text (UTF-8) as a key press with that character.
void type_text(QWidget& target, const std::string& text);
// Clicks a button as the mouse does (nothing when it is disabled or hidden).
void click(QAbstractButton& button);

// Clicks the cell (row, col) of a table view with the left mouse button, holding the shift
// state's modifiers (Ctrl and Shift pick rows of a multiple selection). The view is shown
// first when it is hidden; nothing happens for a cell outside the view.
void click_cell(QTableView& view, int row, int col, ShiftState shift = shift::None);

// What a control shows: an edit's or memo's text, a label's text, a combo box's shown text,
// a button's or check box's caption, a group box's title; "" for others.
std::string shown_text(const QWidget& control);

// Renders widget (laid out at its current size) to a PNG file; false when it cannot be written.
bool render_png(QWidget& widget, const std::string& path);

// When the environment variable SUITE_FORM_PICTURES names a folder, writes widget's picture
// there as <objectName>.png, so that people can look at the forms the tests build. Answers
// the path written, or "" when none was asked for (or it could not be written).
std::string save_picture_if_asked(QWidget& widget);

} // namespace platform::ui
