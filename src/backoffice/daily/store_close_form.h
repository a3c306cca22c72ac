// TForm_Sched1 ("Store Close", menu code 28): the options of the nightly store close that the
// outside end-of-day program nightwork2 carries out, kept in TEODSYS.INI of the data
// directory as the office's defaults ([EndOfDayDefault]) and as the options of the run
// ([EndOfDayBatch]); Run writes the run's options and starts nightwork2 with "/B", or wakes
// a running copy through the peer channel with message 1035.
//
// TEODSYS.INI, both sections of one layout (cp1252 text):
//   count=20
//   1=flag                          Create SALESALL.DAT File
//   2=flag,file                     Create POLL File, the poll definition file
//   3=flag,source,t1,t2,t3          Duplicate POLL File
//   4=flag                          Update Sales History Database (first)
//   5=flag,name                     Short Cut 1
//   6=flag,hh:mm                    Wait for (second)
//   7=flag,name                     Short Cut 2
//   8=flag,name                     Build Update Status Log, the log file
//   9=flag                          Update Sales History Database (second)
//   10=flag                         Process Head Office Updates
//   11=flag,loop,hh:mm              Wait for (first), Continuous Loop
//   12=flag,name                    Short Cut 3
//   15=flag                         Close Terminals
//   16=flag,suppress                Accounting Interface, Suppress Prompting
//   17=flag  18=flag  19=flag       Membership Letters, PC Charge Batch Settle, Customer
//                                   Balance Reset
// Flags are written 1 or 0; keys 13, 14 and 20 never. Reading takes the first `count`
// numbered keys; fields split at byte 0xBA when the value holds one, else at ","; a flag
// is a first field that reads as a non-zero integer; an absent or empty key keeps the
// option's default.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/form.h"

class QCheckBox;
class QLabel;
class QGroupBox;
class QWidget;

namespace platform {
class Clock;
}
namespace platform::native {
class ProcessLauncher;
}
namespace platform::ui {
class Button;
class Edit;
class MaskEdit;
class Panel;
class UiService;
} // namespace platform::ui
namespace shared {
class TXMLLanguage;
struct SetupContext;
} // namespace shared

namespace bo {

inline constexpr int kMenuCodeStoreClose = 28;
// The message that wakes a running end-of-day program (wparam 0, lparam this form's id).
inline constexpr int kWakeEndOfDayMessage = 1035;
inline constexpr const char* kEndOfDayIniName = "TEODSYS.INI";
inline constexpr const char* kEndOfDayDefaultSection = "EndOfDayDefault";
inline constexpr const char* kEndOfDayBatchSection = "EndOfDayBatch";
inline constexpr const char* kEndOfDayProgram = "nightwork2";

class TForm_Sched1 : public platform::ui::Form {
    Q_OBJECT
public:
    // The set-up context, UI service, clock and launcher outlive the form. called_from_menu
    // clear: the stand-alone set-up runs first. The form frees itself when closed.
    TForm_Sched1(shared::SetupContext& ctx, platform::ui::UiService& ui, platform::Clock& clock,
                 platform::native::ProcessLauncher& launcher, QWidget* parent, bool called_from_menu);
    ~TForm_Sched1() override;

    // The unit's flag the menu sets before creating the form.
    static void SetCalledFromMenu(bool value);
    static bool CalledFromMenu();

    // Run: the defaults question when not saved, [EndOfDayBatch] written, nightwork2 woken
    // or started, the form closed.
    void Button1Click();
    void Button2Click();
    void FormClose(platform::ui::CloseAction& action);
    void SpeedButton1Click(); // All
    void SpeedButton2Click(); // None
    void Edit1DblClick();
    void Edit2DblClick(platform::ui::Edit& sender);
    void Edit4DblClick(platform::ui::Edit& sender);

    // The options as the form holds them written to a section; false (the failed-save error
    // shown) when the file could not be written.
    bool WriteSection(const std::string& section);
    void ReadSection(const std::string& section);
    bool Saved() const { return saved_; }
    const std::string& StartDirectory() const { return start_directory_; }
    std::string IniPath() const;
    // The command line shown when the start fails.
    std::string CommandLine() const;

    QCheckBox* CheckBox1 = nullptr;  // 2 Create POLL File
    QCheckBox* CheckBox2 = nullptr;  // 3 Duplicate POLL File
    QCheckBox* CheckBox3 = nullptr;  // 1 Create SALESALL.DAT File
    QCheckBox* CheckBox4 = nullptr;  // 4 Update Sales History Database
    QCheckBox* CheckBox5 = nullptr;  // 9 Update Sales History Database
    QCheckBox* CheckBox6 = nullptr;  // 10 Process Head Office Updates
    QCheckBox* CheckBox7 = nullptr;  // 5 Short Cut 1
    QCheckBox* CheckBox8 = nullptr;  // 6 Wait for
    QCheckBox* CheckBox9 = nullptr;  // 7 Short Cut 2
    QCheckBox* CheckBox10 = nullptr; // 8 Build Update Status Log
    QCheckBox* CheckBox11 = nullptr; // 11 Wait for
    QCheckBox* CheckBox12 = nullptr; // Continuous Loop (of 11)
    QCheckBox* CheckBox13 = nullptr; // Create POLL File: sets keys 1 and 2
    QCheckBox* CheckBox14 = nullptr; // 12 Short Cut 3
    QCheckBox* closeTerminals = nullptr;
    QCheckBox* CheckBox16 = nullptr; // Accounting Interface
    QCheckBox* EditBox16 = nullptr;  // Suppress Prompting (of 16)
    QCheckBox* CheckBox17 = nullptr;
    QCheckBox* checkbox18 = nullptr;
    QCheckBox* CheckBox19 = nullptr;
    platform::ui::Edit* Edit1 = nullptr;
    platform::ui::Edit* Edit2 = nullptr;
    platform::ui::Edit* Edit3 = nullptr;
    platform::ui::Edit* Edit3b = nullptr;
    platform::ui::Edit* Edit3c = nullptr;
    platform::ui::Edit* Edit4 = nullptr;
    platform::ui::Edit* Edit6 = nullptr;
    platform::ui::Edit* Edit7 = nullptr;
    platform::ui::Edit* Edit14 = nullptr;
    platform::ui::MaskEdit* MaskEdit1 = nullptr;
    platform::ui::MaskEdit* MaskEdit5 = nullptr;
    QLabel* Label1 = nullptr; // "Poll Definition File"
    QLabel* Label2 = nullptr; // "Source"
    QLabel* Label3 = nullptr; // "Targets"
    platform::ui::Panel* Panel1 = nullptr;
    QLabel* Panel1Label1 = nullptr;
    QLabel* Panel1Label2 = nullptr;
    QLabel* Panel1Label3 = nullptr;
    QGroupBox* GroupBox1 = nullptr; // "Group Select:"
    platform::ui::Button* SpeedButton1 = nullptr;
    platform::ui::Button* SpeedButton2 = nullptr;
    platform::ui::Button* Button1 = nullptr; // "&Run"
    platform::ui::Button* Button2 = nullptr; // "Close"

private:
    struct Option;
    void build();
    void load_defaults();
    // The enabled state and caption colour of every option from its box.
    void apply_dependent_controls();
    void apply_dependent(const Option& option);
    void changed();
    // A file chosen in a browse dialog: the bare name when it lies in the starting folder.
    void browse(platform::ui::Edit& edit, const std::string& folder, int filter_index);
    std::string text(const char* english);

    shared::SetupContext& ctx_;
    platform::ui::UiService& ui_;
    platform::Clock& clock_;
    platform::native::ProcessLauncher& launcher_;
    std::unique_ptr<shared::TXMLLanguage> language_;
    std::vector<Option> options_;
    std::string start_directory_;
    std::string first_terminal_directory_;
    bool saved_ = true;
    bool loading_ = false;
};

} // namespace bo
