// The "Main Menu" window TMDIChildCountForm: the MDI child that stays open, maximised, behind
// every other back-office window, carrying the menus the records give besides the main
// window's own part, the store's background colour and picture with the program version.
#pragma once

#include "platform/ui/form.h"

class QColor;
class QLabel;
class QMenu;
class QMenuBar;

namespace bo {

class TForm1;

// The window colour of a BACKGROUND value: 0 black, 1 navy, 2 green, 3 teal, 4 maroon,
// 5 purple, 6 olive, 7 silver, 8 gray, 9 blue, 10 lime, 11 aqua, 12 red, 13 fuchsia,
// 14 yellow, 15 white, 16 and above the button face; false (as designed) when negative.
bool BackgroundColour(int background, const QColor& button_face, QColor& colour);

class TMDIChildCountForm : public platform::ui::Form {
    Q_OBJECT
public:
    explicit TMDIChildCountForm(TForm1& main);
    ~TMDIChildCountForm() override;

    // Colour, picture, menus (loaded when the loader is empty), binding and security.
    void FormCreate();
    // Shows and enables the items of both menus by the signed-in level.
    void ApplySecurity();
    // Passes the chosen entry to the main window's dispatcher.
    void opt01Click(int position);

    QMenuBar* MainMenu1 = nullptr;
    QLabel* Image1 = nullptr;
    // The "E&xit" item added when no exit entry has an item (null otherwise).
    QAction* ExitItem() const { return exit_item_; }
    int Tag() const;

private:
    void bind_menu_items();

    TForm1& main_;
    QAction* exit_item_ = nullptr;
};

// Opens a new Main Menu window as a child of the main window (at start and after each
// log-on); the create_main_menu hook of the program.
TMDIChildCountForm* OpenMainMenuWindow(TForm1& main);

} // namespace bo
