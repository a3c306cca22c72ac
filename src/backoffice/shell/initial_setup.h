// The first start after installation: CheckInitialSetup looks for the installation's marker
// in the system record and, when it is there, shows the "Initial Setup" window
// Tstoredesk4pForm, which asks for the base folder and the folders derived from it and then
// writes the system, application and store settings and sets up each register's folder.
//
// Folders written by SaveSetup (each without a trailing "\"):
//   SysTag.Dat (current directory)  windows_program_directory = Edit1, standard_ and
//       program_directory = Edit2, standard_ and data_directory = Edit3, multi_user "Y",
//       alternate_program_directory = Edit2, alternate_data_directory = Edit3
//   ApplTag.Dat (Edit3)             plu_transfer_file = Edit4, polling_directory = Edit5
//   StoreTag.Dat (Edit3)            TerminalDirs[0] = Edit5, register i's folder in
//       TerminalDirs[i] (1..15) or TerminalDirsMore[i - 16] (16..32)
//   register folder F               F\UPDATES, TermTag.Dat (terminal_num i), POSNUM.Dat
//       (i x 100000), SysTag.Dat and Printers.dat copies
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/form.h"
#include "shared/setup/test_setup.h"

class QWidget;

namespace platform::ui {
class Button;
class Edit;
class Panel;
class UiService;
} // namespace platform::ui
namespace shared {
struct SetupContext;
}

namespace bo {

class TForm1;

// windows_program_directory of a freshly installed system record, upper-cased.
inline constexpr const char* kInitialSetupMarker = shared::kInstallationMarker;
// A company name under which the installation has no register folders.
inline constexpr const char* kNoRegisterCompany = "<QUENDAPOS MARLSTONE>";
inline constexpr int kMaxSetupRegisters = 32;

// Step 8 of the main window's start: false ends the program.
bool CheckInitialSetup(TForm1& main);
bool CheckInitialSetup(shared::SetupContext& ctx, platform::ui::UiService& ui);

// The start-up file's new text. old_text: the file's text, or none when it does not exist.
// config_nt: the file is Config.nt (no expanded-memory line). windows_dir: the Windows
// folder (a "\" is added when it lacks one). Lines end with CR LF.
std::string UpdateConfigSysText(const std::optional<std::string>& old_text, bool config_nt,
                                std::string_view windows_dir);

class Tstoredesk4pForm : public platform::ui::Form {
    Q_OBJECT
public:
    Tstoredesk4pForm(shared::SetupContext& ctx, platform::ui::UiService& ui, QWidget* parent = nullptr);
    ~Tstoredesk4pForm() override;

    // Each field of Edit1 to Edit6 that is empty or began with the previous base follows the
    // new base; the others stay.
    void EditBaseChange();
    // The folder picker of EditBase (0) or Edit1 .. Edit6 (1 .. 6; 4 is the file picker).
    void EditBaseDblClick(platform::ui::Edit& edit);
    void Edit4DblClick();
    // Drops characters at or above blank that are not digits.
    static void Edit6aKeyPress(char& key);
    void Button1Click();
    void Button2Click();

    // The folder of register i: Edit6 with its first "#" replaced by i, or i appended.
    std::string TerminalDirectory(int i) const;
    // The number of registers of Edit6a, 0 when not a number, limited to 0..32.
    int RegisterCount() const;
    // Writes the set-up (see the file's head). Failures of a register folder's groups are
    // skipped; records that cannot be written are reported.
    void SaveSetup();
    // The start-up file's update: nothing is written on this system (see the README).
    static std::string UpdateConfigSys(const std::optional<std::string>& old_text, bool config_nt,
                                       std::string_view windows_dir) {
        return UpdateConfigSysText(old_text, config_nt, windows_dir);
    }

    platform::ui::Panel* Panel1 = nullptr;
    platform::ui::Panel* Panel4 = nullptr; // the register fields
    platform::ui::Edit* EditBase = nullptr;
    platform::ui::Edit* Edit[7] = {}; // Edit[1] .. Edit[6] = Edit1 .. Edit6
    platform::ui::Edit* Edit6a = nullptr;
    platform::ui::Button* Button1 = nullptr;
    platform::ui::Button* Button2 = nullptr;

private:
    shared::SetupContext& ctx_;
    platform::ui::UiService& ui_;
    std::string previous_base_;
};

} // namespace bo
