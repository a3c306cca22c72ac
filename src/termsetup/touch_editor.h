// TForm_TouchScreen: the touch key editor. A modal window showing one menu of the touch layout
// file the way the register draws it: the panel on the left with the menu list and the grid
// fields ("Layout Information") above the key property controls, the white menu area on the
// right with a flat button for every key. Picking another menu in the list opens it; the grid
// fields relayout the keys after a short delay.
#pragma once

#include <QPixmap>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/form.h"
#include "termsetup/term_form.h"
#include "termsetup/touch_layout.h"
#include "termsetup/touch_menu.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPainter;
class QScrollArea;
class QStackedWidget;
class QTimer;
class QToolButton;

namespace termsetup {

class TForm_TouchScreen : public platform::ui::Form, public TouchPanelEditor {
    Q_OBJECT
public:
    static constexpr int kPanelWidth = 185;
    static constexpr int kLayoutEditDelayMs = 700;

    TForm_TouchScreen(platform::ui::UiService& ui, const shared::ScreenInfo& screen,
                      QWidget* parent = nullptr);
    ~TForm_TouchScreen() override;

    // TouchPanelEditor: the "Edit Panel" calls, in this order.
    void SetPanelShown(bool shown) override;
    void SetPanelLook(int height, int width, const shared::LayoutFont& font,
                      shared::ScreenColor color) override;
    void EditPanel(const std::string& file, const std::string& section, int width, int height,
                   int alignment) override;

    // Opens the file object and rebuilds the menu list, keeping its selected index.
    void SetIniFile(std::unique_ptr<Tmy_IniFile> file);
    std::string ResolveSection(const std::string& name);
    void LoadPanel(QFrame* area, const std::string& section, int menu_index);
    void BuildKeys();
    // Applies a key line to its button: all fields (part 0) or one field (from 1). With
    // `create`, a key entry is added for a key with an action and the tag set.
    void ApplyKeyFields(QToolButton* button, const TouchKeyLine& line, int part, int key_number, bool create,
                        const TouchKeyPlacement* placed = nullptr);
    // Paints a key face of a button `width` by `height`.
    static void DrawKeyFace(QPainter& canvas, int width, int height, char justification, const QFont& font,
                            const QColor& font_color, const QColor& color, const std::string& caption);
    void RelayoutKeys();
    void ClearKeys();
    // The timer's expiry: applies the layout edit still waiting.
    void ApplyPendingLayoutEdit();
    // A click on a key button: selects the entry its tag names.
    void KeyClicked(int tag);
    // Saves the open menu (the key commands' Save); until that exists unsaved edits are
    // discarded and the menu counts as saved.
    void SaveOpenMenu();
    // The key buttons now in the menu area.
    std::vector<QToolButton*> KeyButtons() const;

    // Editor state.
    std::unique_ptr<Tmy_IniFile> IniFile;
    std::string FileName;
    std::string SectionName;
    std::string LoadedSection;
    std::vector<std::string> SectionLines;
    TMenuEntries Entries;
    const TMenuList_info* SelectedKey = nullptr;
    int UnitWidth = 0;
    int UnitHeight = 0;
    int Margin = 0;
    bool Saved = true;
    QLineEdit* PendingLayoutEdit = nullptr;

    // The window.
    QMenuBar* MainMenu1;
    QAction* Save1;
    QAction* NewButton1;
    QAction* DeleteButton1;
    QMenu* PopupMenu1;
    QAction* AddButton2;
    QAction* DeleteButton2;
    QAction* MoveButton2;
    QAction* Image2;
    QFrame* Panel1;
    QGroupBox* GroupBox1;
    QComboBox* ComboBox1; // menus
    QLineEdit* Edit1;     // comment
    QLineEdit* Edit2;     // key height
    QLineEdit* Edit3;     // key width
    QLineEdit* Edit4;     // margin
    // The key properties, laid out empty and disabled here.
    QGroupBox* GroupBox2;
    QLineEdit* Edit5;
    QComboBox* ComboBox2;
    QLineEdit* Edit6;
    QLineEdit* Edit7;
    QLineEdit* Edit9;
    QLineEdit* Edit10;
    QComboBox* ComboBox3;
    QLineEdit* Edit11;
    QComboBox* ComboBox4;
    QComboBox* ComboBox5;
    QCheckBox* CheckBox1;
    QLineEdit* edKeyCode;
    QToolButton* SpeedButton2;
    QComboBox* ComboBox6;
    QStackedWidget* PageControl1;
    QComboBox* ComboBox7;
    QLabel* LabelKeyCount;
    QFrame* sDrawbox_0_0M;
    QScrollArea* Scroller = nullptr; // "sDrawbox_0_0Mc" of the open menu
    QTimer* LayoutTimer;

private:
    void layout_edit_changed(QLineEdit* edit);
    void menu_chosen(int index);
    void set_fields(const TouchGridFields& fields);
    TouchGrid grid() const { return {UnitWidth, UnitHeight, Margin}; }
    void place_button(QToolButton* button, const TouchKeyLine& line, int part);
    void draw_face(QToolButton* button, const TouchKeyLine& line);
    void update_key_count();
    void place_area(int width, int height);

    platform::ui::UiService& ui_;
    const shared::ScreenInfo& screen_;
    QWidget* body_;
    int dock_ = 0; // 0 none, 4 right, 2 bottom
    shared::LayoutFont area_font_;
    int menu_index_ = 0;
    bool drawing_ = false;
    bool loading_ = false;
    TouchMenu menu_; // the open menu's key lines
};

} // namespace termsetup
