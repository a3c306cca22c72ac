// TLang_frm ("Language Maintenance", unit T_Lang1p, menu code 26): the language editor. The
// modules of LANGTAG.INI in the data directory are listed in a tree; the module selected
// shows its texts in a two-column grid (English text, translation) for the language chosen,
// and the translations are written back to the module's file <BASE>.<language code> of the
// data directory. Only the current module's file is open; every path that drops it (another
// module, another language, closing) first asks to save when a text was changed, and a save
// that cannot write its file is shown and keeps the editor where it was.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/form.h"

class QLabel;
class QStackedWidget;
class QTreeWidget;

namespace platform::ui {
class Button;
class ComboBox;
class Panel;
class StringGrid;
class UiService;
} // namespace platform::ui
namespace shared {
struct SetupContext;
}

namespace bo {

class SettingsFrameWiring;
class TLangRootData;
class TSplitControl;
class TTess_Ini_readwrite;
class TTreeNodeData;

inline constexpr int kMenuCodeLanguageEditor = 26;

class TLang_frm : public platform::ui::Form {
    Q_OBJECT
public:
    // The set-up context and the UI service outlive the form. Not called from the menu: the
    // set-up loader runs first. called_from_menu: the form frees itself when closed.
    // CreateFailed() tells that LANGTAG.INI had no modules (the window closed at once).
    TLang_frm(shared::SetupContext& ctx, platform::ui::UiService& ui, QWidget* parent, bool called_from_menu);
    ~TLang_frm() override;

    // The menu's flag for the next form made.
    static void SetCalledFromMenu(bool value);
    static bool CalledFromMenu();

    bool CreateFailed() const { return create_failed_; }

    // Tree selection of module M (TLangRootData's show).
    void ShowModule(TLangRootData& module);
    void StringGrid1SetEditText(int col, int row, const std::string& value);
    void Button1Click();
    void ComboBox1Change();
    // Saves the current module; false when a file could not be written (shown).
    bool SaveTerminal();
    void CancelBtnClick() { Close(); }

    TLangRootData* CurrentModule() const { return current_; }
    TTess_Ini_readwrite* OpenFile() const { return open_file_.get(); }
    bool Unchanged() const { return unchanged_; }
    const std::string& LanguageCode() const { return lang_code_; }
    std::vector<TLangRootData*> Modules() const;
    shared::SetupContext& Setup() { return ctx_; }
    platform::ui::UiService& Ui() { return ui_; }

    platform::ui::Panel* TitlePanel = nullptr;
    platform::ui::Panel* ModulesPanel = nullptr;
    QLabel* Label1 = nullptr;
    platform::ui::ComboBox* ComboBox1 = nullptr;
    QTreeWidget* TreeView = nullptr;
    QWidget* LeftPanel = nullptr;
    QWidget* Splitter = nullptr;
    platform::ui::Panel* TextPanel = nullptr;
    QStackedWidget* Notebook = nullptr;
    platform::ui::Panel* ModuleCaption = nullptr;
    platform::ui::Panel* BottomPanel = nullptr;
    platform::ui::Button* Button1 = nullptr;
    platform::ui::Button* CancelBtn = nullptr;
    platform::ui::StringGrid* StringGrid1 = nullptr;

private:
    void FormCreate();
    void FormClose(platform::ui::CloseAction& action);
    // Opens the module's file in the current language; false when it cannot be read (shown).
    bool OpenModuleFile(TLangRootData& module);
    void DropOpenFile();
    // Asks "Save Changes" when a text changed and saves on OK: false when the save failed.
    bool AskAndSave();
    void FillGrid(TLangRootData& module);
    void ReselectCurrent();

    shared::SetupContext& ctx_;
    platform::ui::UiService& ui_;
    bool called_from_menu_ = false;
    bool create_failed_ = false;
    std::unique_ptr<TSplitControl> split_;
    std::unique_ptr<TTreeNodeData> root_;
    SettingsFrameWiring* wiring_ = nullptr;
    TLangRootData* current_ = nullptr;
    std::unique_ptr<TTess_Ini_readwrite> open_file_;
    bool unchanged_ = true;
    bool filling_ = true;
    std::string lang_code_ = "ENG";
};

} // namespace bo
