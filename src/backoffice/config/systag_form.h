// TSysTag_Frm ("SYSTEM Configuration", menu code 25): the directories of SysTag.Dat in the
// program's working directory and its multi-user switch. It opens locked; the toggle button
// (or F3) unlocks ("Update" -> "Save") and, pressed again, locks and saves: the boxes
// trimmed, the two standard_ copies, multi_user "Y"/"N", the whole record posted, and the
// running program's directories taken from it. A double click on an unlocked box picks a
// folder. Texts from L_SYSTAG.<language code> of the data directory when that file is valid.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/form.h"

class QCheckBox;
class QLabel;

namespace platform::ui {
class Button;
class Edit;
class Panel;
class UiService;
} // namespace platform::ui
namespace shared {
class TSysTag;
struct SetupContext;
} // namespace shared

namespace bo {

inline constexpr int kMenuCodeSystemSettings = 25;

class TSysTag_Frm : public platform::ui::Form {
    Q_OBJECT
public:
    // The set-up context and the UI service outlive the form. called_from_menu: the form is
    // the main window's child and is freed when closed. SysTag.Dat unreadable (a folder of
    // that name): platform::FileError.
    TSysTag_Frm(shared::SetupContext& ctx, platform::ui::UiService& ui, QWidget* parent,
                bool called_from_menu);
    ~TSysTag_Frm() override;

    // The menu's flag for the next form made (the unit's SetCalledFromMenu).
    static void SetCalledFromMenu(bool value);
    static bool CalledFromMenu();

    void LoadControls();
    void Button1Click();
    // Answers whether the record was written (a failure is shown, the form stays unlocked).
    bool SaveRecord();
    // A double click on box n (1 to 6).
    void EditDblClick(int box);
    bool Locked() const { return locked_; }
    shared::TSysTag& Record() { return *systag_; }

    platform::ui::Edit* Edit[6] = {};
    QLabel* Label[6] = {};
    QCheckBox* CheckBox1 = nullptr;
    platform::ui::Panel* Header = nullptr;
    platform::ui::Button* Button1 = nullptr;
    platform::ui::Button* CloseButton = nullptr;

private:
    void SetLocked(bool locked);

    shared::SetupContext& ctx_;
    platform::ui::UiService& ui_;
    std::unique_ptr<shared::TSysTag> systag_;
    std::string toggle_first_ = "Update";
    std::string toggle_second_ = "Save";
    bool locked_ = true;
};

} // namespace bo
