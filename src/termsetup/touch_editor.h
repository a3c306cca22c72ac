// TForm_TouchScreen: the touch key editor. A modal window showing one menu of the touch layout
// file the way the register draws it: the panel on the left with the menu list and the grid
// fields ("Layout Information") above the key property controls, the white menu area on the
// right with a flat button for every key. Picking another menu in the list opens it; the grid
// fields relayout the keys after a short delay. The property controls edit the selected key's
// fields, the File menu and the area's popup add, move and delete keys, and Save writes the
// open menu back into the file.
#pragma once

#include <QPixmap>
#include <QPoint>

#include <array>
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
class QWidget;

namespace platform {
class Clock;
}
namespace shared {
struct SetupContext;
}
namespace bo {
class TFormProdList;
class TOrvantaTable;
struct ProdListLanguage;
} // namespace bo

namespace termsetup {

// Where the editor finds the register's tables and pictures. Without a set-up the look-ups
// find nothing and the tender captions are "Tender_<n>".
struct TouchEditorSources {
    shared::SetupContext* setup = nullptr; // DosData: the register's table directory
    platform::Clock* clock = nullptr;      // for the tables; the system clock when null
    std::string images_dir;                // the main form's pictures folder
};

class TForm_TouchScreen : public platform::ui::Form, public TouchPanelEditor {
    Q_OBJECT
public:
    static constexpr int kPanelWidth = 185;
    static constexpr int kPanelHeight = 610;
    static constexpr int kLayoutEditDelayMs = 700;

    TForm_TouchScreen(platform::ui::UiService& ui, const shared::ScreenInfo& screen,
                      QWidget* parent = nullptr, TouchEditorSources sources = {});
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
    // Asks "Save Changes"; Yes writes the open menu (every key line in the order read, the
    // hidden keys included, deleted keys left out, added keys after them), reopens the file
    // object and marks the menu saved. No writes nothing.
    void SaveOpenMenu();
    // The key buttons now in the menu area.
    std::vector<QToolButton*> KeyButtons() const;

    // Shows a key's fields in the property panel; null (or a line of three fields or fewer)
    // empties and disables it.
    void SelectKey(TMenuList_info* entry);
    void UpdateKeyCount();
    // The popup of a button going up at `at` (coordinates of the keys' scrolling area): the
    // grid cell clicked, the key under it selected, the commands enabled to fit.
    void KeyPopup(QPoint at, bool open = true);
    // The key commands.
    void AddKey();
    void NewKey();
    void MoveKey();
    void DeleteKey();
    void ChooseImage();
    void ClearShortCut();
    // Captures a key pressed in edKeyCode: the virtual key and the Shift, Ctrl and Alt states.
    void CaptureShortCut(int vk, bool shift, bool ctrl, bool alt);
    void Nudge(int dx, int dy);
    void LookUpProduct();
    void ChooseProgram();
    void KeyNumberChosen(int index);

    // Editor state.
    std::unique_ptr<Tmy_IniFile> IniFile;
    std::string FileName;
    std::string SectionName;
    std::string LoadedSection;
    std::vector<std::string> SectionLines;
    TMenuEntries Entries;
    TMenuList_info* SelectedKey = nullptr;
    int UnitWidth = 0;
    int UnitHeight = 0;
    int Margin = 0;
    bool Saved = true;
    QLineEdit* PendingLayoutEdit = nullptr;
    int ClickColumn = 0;
    int ClickRow = 0;
    std::string KeyImageName;
    int KeyShortCut = 0;
    std::array<std::string, 12> TenderNames;
    std::unique_ptr<bo::TFormProdList> ProductList;
    std::unique_ptr<bo::TOrvantaTable> ModifierTable;
    std::unique_ptr<bo::TOrvantaTable> Table1;
    std::string ImagesDir;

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
    QComboBox* ComboBox8a; // key names
    QComboBox* ComboBox8b; // menus
    QComboBox* ComboBox8c; // functions
    QLineEdit* Edit8d;     // transaction menu entry
    QLineEdit* Edit8e;     // item, modifier or program
    QToolButton* bbtnOpenFileDialog;
    QComboBox* ComboBox8f; // departments
    QToolButton* UpButton;
    QToolButton* DownButton;
    QToolButton* LeftButton;
    QToolButton* RightButton;
    QComboBox* ComboBox7;
    QLabel* LabelKeyCount;
    QFrame* sDrawbox_0_0M;
    QScrollArea* Scroller = nullptr; // "sDrawbox_0_0Mc" of the open menu
    QTimer* LayoutTimer;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One key line of the open menu in save order: a shown key by its button, or a line the
    // editor keeps as read (a keyboard-tag key, a key without an action).
    struct KeySlot {
        QWidget* Button = nullptr;
        std::string Line;
    };
    // What the last look-up of a table found.
    struct LookUpState {
        bool Found = false;
        std::string Code;
    };

    void prepare_tables(const TouchEditorSources& sources);
    void build_property_controls();
    void property_changed(QObject* control);
    void kind_chosen(int kind);
    std::string action_of_kind(int kind);
    bool look_up(bo::TOrvantaTable& table, bool close_after, LookUpState& state, const std::string& code,
                 bool caption);
    void store_caption(const std::string& caption);
    void store_field(int field, const std::string& text);
    void set_panel_enabled(bool enabled);
    void clear_panel();
    void fill_menu_names();
    void set_border(QWidget* button, bool on);
    QScrollArea* ensure_scroller();
    QToolButton* new_key_button(QWidget* content);
    void grow_content(const QWidget* holder);
    void renumber_keys();
    TMenuEntry* entry_of(QWidget* button);
    void layout_edit_changed(QLineEdit* edit);
    void menu_chosen(int index);
    void set_fields(const TouchGridFields& fields);
    TouchGrid grid() const { return {UnitWidth, UnitHeight, Margin}; }
    void place_button(QToolButton* button, const TouchKeyLine& line, int part);
    void draw_face(QToolButton* button, const TouchKeyLine& line);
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
    std::vector<KeySlot> key_order_;
    bool filling_ = false;
    LookUpState plu_found_;
    LookUpState modifier_found_;
    std::unique_ptr<platform::Clock> own_clock_;
    std::unique_ptr<bo::ProdListLanguage> language_;
};

} // namespace termsetup
