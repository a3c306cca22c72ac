// TMan_Term_frm: termsetup's main form. A tree of settings pages on the left ("Terminals"),
// the page chosen in the tree on the right, the menu File (Refresh, Save, Close) and Preview.
// It decides which layout files are edited and where, builds the tree with its root page,
// tracks unsaved changes and saves on request or when closing.
#pragma once

#include <QPixmap>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/form.h"
#include "termsetup/term_controls.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QTreeWidget;

namespace platform::ui {
class Panel;
class UiService;
} // namespace platform::ui
namespace shared {
class ScreenInfo;
struct SetupContext;
} // namespace shared
namespace bo {
class SettingsFrameWiring;
class TSplitControl;
class TTreeNodeData;
} // namespace bo

namespace termsetup {

class DataFileBaseInfo;
class TMan_Term_frm;
class TTermRootData;

inline constexpr const char* kTermSetupTitle = "POS Screen Configuration";
inline constexpr const char* kVariantWord = "ov_main";

// The touch-key editor that "Edit Panel" opens, as the settings pages use it.
class TouchPanelEditor {
public:
    virtual ~TouchPanelEditor() = default;
    // The touch panel is shown on the register's screen ("Visible" checked).
    virtual void SetPanelShown(bool shown) = 0;
    virtual void SetPanelLook(int height, int width, const shared::LayoutFont& font,
                              shared::ScreenColor color) = 0;
    // Edits one panel (section) of the touch layout file; returns when the editor closes.
    // Alignment: 4 left or right, 2 top or bottom, 0 none.
    virtual void EditPanel(const std::string& file, const std::string& section, int width, int height,
                           int alignment) = 0;
};

// Makes the touch-key editor, owned by the main form; empty (or answering null): no editor is
// available and "Edit Panel" only saves and keeps a new panel name.
using TouchEditorFactory = std::function<std::unique_ptr<TouchPanelEditor>(TMan_Term_frm&)>;

// What the form works with.
struct TermSetupServices {
    shared::SetupContext& setup;
    platform::ui::UiService& ui;
    const shared::ScreenInfo& screen;
    std::vector<std::string> arguments; // the command-line arguments after the program's name
    // The set-up loader (TestSetup); tests may replace it.
    std::function<void(shared::SetupContext&, platform::ui::UiService&)> setup_check;
    // The register screen preview, shown modally with the model; empty: nothing is shown.
    std::function<void(TMan_Term_frm&, DataFileBaseInfo&)> show_preview;
    TouchEditorFactory touch_editor;
};

// The controls of one panel page; null where the page has none.
struct PanelPageControls {
    QCheckBox* Visible = nullptr;     // CheckBox1
    QLineEdit* Height = nullptr;      // Edit4
    QLineEdit* Left = nullptr;        // Edit5
    QLineEdit* Top = nullptr;         // Edit6
    QLineEdit* Width = nullptr;       // Edit7
    TFontField* FontBox = nullptr;    // Edit2
    TColorList* Colors = nullptr;     // ComboBox1
    QComboBox* Alignment = nullptr;   // ComboBox2
    QLineEdit* TopMargin = nullptr;   // Edit11
    QLineEdit* LeftMargin = nullptr;  // Edit12
    QLineEdit* RightMargin = nullptr; // Edit13
    QLineEdit* RightColumn = nullptr; // Edit14
    QLineEdit* Precision = nullptr;   // Edit8
    TGenericMultiMonitor* MultiMonitor = nullptr;
};

class TMan_Term_frm : public platform::ui::Form {
public:
    // Runs the start-up: file names and variant, picture folder, the set-up loader, the root
    // page and its tree, the first entry shown (which loads the model).
    explicit TMan_Term_frm(TermSetupServices services, QWidget* parent = nullptr);
    ~TMan_Term_frm() override;

    void SetLayoutSaved(bool saved);
    bool LayoutSaved() const { return layout_saved_; }
    bool IsPasteSlotFilled(int index) const;
    void SetPasteSlot(int index, bool filled);

    // The commands.
    void Refresh1Click();
    void Save1Click();
    void Close1Click() { Close(); }
    void Preview1Click();
    // Stores every page and saves; false (the error shown) when the file was not written.
    bool SaveLayout();
    // The one change handler of every page control.
    void ControlChanged();

    // The register screen preview of the root's model, when the program gives one.
    void ShowScreenPreview(DataFileBaseInfo& layout);

    // The pickers.
    // A colour chosen in a list: the background of the page's font field, or the colour kept
    // with the list on pages without a font; reported as a change.
    void ColorPicked(TColorList* list, TFontField* field, int index);
    // The font dialog for a font field; on OK the field takes the font and the change is reported.
    void EditFont(TFontField* field);
    // The root page's "..." beside "Screen Area:".
    void EditScreenArea();
    // The drawer picture's "..." and clear buttons.
    void OpenDrawerPicture();
    void ClearDrawerPicture();
    // "Edit Panel" on the touch screen page.
    void OpenTouchEditor();
    // The editor of the last "Edit Panel" while it runs (null otherwise).
    TouchPanelEditor* TouchEditor() const { return touch_editor_.get(); }

    // The controls of a panel page ("Page2" ... "Page14", "Page7b").
    PanelPageControls ControlsOf(const std::string& page) const;
    platform::ui::UiService& Ui() const { return services_.ui; }
    shared::SetupContext& Setup() const { return services_.setup; }
    const shared::ScreenInfo& Screen() const { return services_.screen; }
    // The notebook page of a name (its caption panel shows the tree caption).
    QWidget* NotebookPage(const std::string& name) const;
    void SetPageCaption(const std::string& page, const std::string& caption);

    std::string LayoutIniName = "tillpoint.ini";
    std::string TouchIniName = "touch.ini";
    std::string VariantWord;
    std::string ImagesDir;
    std::string DrawerImageName;
    QLabel* DrawerImage = nullptr; // the drawer-open warning picture box
    std::unique_ptr<bo::TTreeNodeData> RootNodeData;
    TTermRootData* CurrentRoot = nullptr;
    std::unique_ptr<bo::TSplitControl> SplitControl;

    // Frame.
    platform::ui::Panel* TitlePanel = nullptr;
    QFrame* TreePanel = nullptr; // the header "Terminals" and the tree
    platform::ui::Panel* TerminalsHeader = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    platform::ui::Panel* Splitter1 = nullptr;
    platform::ui::Panel* PageHeader = nullptr;
    QStackedWidget* Notebook1 = nullptr;
    QAction* Refresh1 = nullptr;
    QAction* Save1 = nullptr;
    QAction* Close1 = nullptr;
    QAction* Preview1 = nullptr;
    QMenu* PagePopup = nullptr;
    QAction* PopupCopy = nullptr;
    QAction* PastePage = nullptr;
    QAction* PasteAllPages = nullptr;
    bo::SettingsFrameWiring* Wiring = nullptr;

    // Root page.
    QGroupBox* GroupBox1 = nullptr; // caption: the layout's title
    QLabel* Label2 = nullptr;       // version
    QLabel* Label4 = nullptr;       // the system screen area
    QLineEdit* Edit1 = nullptr;     // the layout's area
    QToolButton* Edit1Button = nullptr;
    TColorList* ComboBox2 = nullptr;
    TFontField* Edit3 = nullptr;
    QCheckBox* EnableMultiMonitor = nullptr; // "Enable Multi-Monitor Support"
    QComboBox* MonitorResolution = nullptr;  // "Monitor Resolution"
    QCheckBox* LockPanels = nullptr;         // "Lock Panels"

    // Receipt.
    QLineEdit *Page2Edit4 = nullptr, *Page2Edit5 = nullptr, *Page2Edit6 = nullptr, *Page2Edit7 = nullptr;
    TFontField* Page2Edit2 = nullptr;
    TColorList* Page2ComboBox1 = nullptr;
    QComboBox* Page2ComboBox2 = nullptr;
    TGenericMultiMonitor* receiptMultiMonitor = nullptr;
    // Entry.
    QLineEdit *Page3Edit4 = nullptr, *Page3Edit5 = nullptr, *Page3Edit6 = nullptr, *Page3Edit7 = nullptr;
    TFontField* Page3Edit2 = nullptr;
    TColorList* Page3ComboBox1 = nullptr;
    // Transaction information.
    QCheckBox* Page4CheckBox1 = nullptr;
    QLineEdit *Page4Edit4 = nullptr, *Page4Edit5 = nullptr, *Page4Edit6 = nullptr, *Page4Edit7 = nullptr;
    TFontField* Page4Edit2 = nullptr;
    TColorList* Page4ComboBox1 = nullptr;
    QLineEdit *Page4Edit11 = nullptr, *Page4Edit12 = nullptr, *Page4Edit13 = nullptr, *Page4Edit14 = nullptr;
    TGenericMultiMonitor* transInfoMultiMonitor = nullptr;
    // Transaction summary.
    QCheckBox* Page5CheckBox1 = nullptr;
    QLineEdit *Page5Edit4 = nullptr, *Page5Edit5 = nullptr, *Page5Edit6 = nullptr, *Page5Edit7 = nullptr;
    TFontField* Page5Edit2 = nullptr;
    TColorList* Page5ComboBox1 = nullptr;
    QLineEdit *Page5Edit11 = nullptr, *Page5Edit12 = nullptr, *Page5Edit13 = nullptr, *Page5Edit14 = nullptr;
    TGenericMultiMonitor* transSumMultiMonitor = nullptr;
    // Total.
    QCheckBox* Page6CheckBox1 = nullptr;
    QLineEdit *Page6Edit4 = nullptr, *Page6Edit5 = nullptr, *Page6Edit6 = nullptr, *Page6Edit7 = nullptr;
    TFontField* Page6Edit2 = nullptr;
    TColorList* Page6ComboBox1 = nullptr;
    QLineEdit *Page6Edit11 = nullptr, *Page6Edit12 = nullptr, *Page6Edit13 = nullptr;
    TGenericMultiMonitor* totalMultiMonitor = nullptr;
    // Customer account.
    QCheckBox* Page7CheckBox1 = nullptr;
    QLineEdit *Page7Edit4 = nullptr, *Page7Edit5 = nullptr, *Page7Edit6 = nullptr, *Page7Edit7 = nullptr;
    TFontField* Page7Edit2 = nullptr;
    TColorList* Page7ComboBox1 = nullptr;
    QLineEdit *Page7Edit11 = nullptr, *Page7Edit12 = nullptr, *Page7Edit13 = nullptr;
    TGenericMultiMonitor* custAccountMultiMonitor = nullptr;
    // Customer image.
    QCheckBox* Page7bCheckBox1 = nullptr;
    QLineEdit *Page7bEdit4 = nullptr, *Page7bEdit5 = nullptr, *Page7bEdit6 = nullptr, *Page7bEdit7 = nullptr;
    TColorList* Page7bComboBox1 = nullptr;
    TGenericMultiMonitor* custImgMultiMonitor = nullptr;
    // Item image.
    QCheckBox* Page8CheckBox1 = nullptr;
    QLineEdit *Page8Edit4 = nullptr, *Page8Edit5 = nullptr, *Page8Edit6 = nullptr, *Page8Edit7 = nullptr;
    TColorList* Page8ComboBox1 = nullptr;
    TGenericMultiMonitor* productImgMultiMonitor = nullptr;
    // Item information.
    QCheckBox* Page9CheckBox1 = nullptr;
    QLineEdit *Page9Edit4 = nullptr, *Page9Edit5 = nullptr, *Page9Edit6 = nullptr, *Page9Edit7 = nullptr;
    TFontField* Page9Edit2 = nullptr;
    TColorList* Page9ComboBox1 = nullptr;
    QLineEdit* Page9Edit11 = nullptr;
    TGenericMultiMonitor* productInfoMultiMonitor = nullptr;
    // Scale.
    QCheckBox* Page10CheckBox1 = nullptr;
    QLineEdit *Page10Edit4 = nullptr, *Page10Edit5 = nullptr, *Page10Edit6 = nullptr, *Page10Edit7 = nullptr;
    TFontField* Page10Edit2 = nullptr;
    TColorList* Page10ComboBox1 = nullptr;
    QLineEdit* Page10Edit11 = nullptr;
    QLineEdit* Page10Edit8 = nullptr; // "Scale Precision:"
    TGenericMultiMonitor* scaleMultiMonitor = nullptr;
    // Main logo.
    QCheckBox* Page11CheckBox1 = nullptr;
    QLineEdit *Page11Edit4 = nullptr, *Page11Edit5 = nullptr, *Page11Edit6 = nullptr, *Page11Edit7 = nullptr;
    TColorList* Page11ComboBox1 = nullptr;
    TGenericMultiMonitor* termImgMultiMonitor = nullptr;
    // Slide show.
    QCheckBox* Page12CheckBox1 = nullptr;
    QLineEdit *Page12Edit4 = nullptr, *Page12Edit5 = nullptr, *Page12Edit6 = nullptr, *Page12Edit7 = nullptr;
    TColorList* Page12ComboBox1 = nullptr;
    TGenericMultiMonitor* slideShowMultiMonitor = nullptr;
    // Touch screen panel.
    QCheckBox* Page13CheckBox1 = nullptr;
    QLineEdit *Page13Edit4 = nullptr, *Page13Edit5 = nullptr, *Page13Edit6 = nullptr, *Page13Edit7 = nullptr;
    TFontField* Page13Edit2 = nullptr;
    TColorList* Page13ComboBox1 = nullptr;
    QComboBox* Page13ComboBox2 = nullptr;
    QComboBox* P13bComboBox1 = nullptr;     // "Touch Panels"
    QPushButton* EditPanelButton = nullptr; // "Edit Panel"
    // Drawer open warning.
    QLineEdit *Page14Edit4 = nullptr, *Page14Edit5 = nullptr, *Page14Edit6 = nullptr, *Page14Edit7 = nullptr;
    TFontField* Page14Edit2 = nullptr;
    TColorList* Page14ComboBox1 = nullptr;
    QGroupBox* Page14GroupBox1 = nullptr; // "Image: " and the picture name
    QToolButton* Page14OpenButton = nullptr;
    QToolButton* Page14ClearButton = nullptr;

private:
    void build_frame();
    void build_root_page();
    void build_panel_pages();
    void connect_changes();
    void close_query(bool& can_close);
    void connect_pickers();

    TermSetupServices services_;
    bool layout_saved_ = true;
    bool paste_slots_[3] = {false, false, false};
    std::unique_ptr<TouchPanelEditor> touch_editor_;
};

// The picture folder of the drawer-open warning for a current directory: cut at "\term1" or
// "/term1" (any case) when it holds one, then "images" appended.
std::string ImagesDirFor(const std::string& current_directory);
// Whether an argument selects the variant: its lower-cased text holds "ov_main".
bool IsVariantArgument(const std::string& argument);

} // namespace termsetup
