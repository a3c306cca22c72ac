// TForm_PollfileDef ("Poll File Definition", menu code 29): edits one poll file definition,
// the list of total groups and records that the end-of-day program puts into the poll file
// for the head office, and whether polling reads or reads and resets the totals.
//
// A definition (".PFD", in the data directory; cp1252 text, lines ending in CR LF) holds one
// line "T/" + three digits per entry that is on, written in this order:
//   198 Poll Mode READ/RESET (absent: READ ONLY)   199 Compatibility Mode 42SF3/4 (absent: NORMAL)
//   001 DAILY TOTALS   002 CASHIER TOTALS   003 CLERK TOTALS   004 HOURLY TOTALS
//   010 DEPT TOTALS    030 CASH IN DRAWER   080 PLU SALES      085 SKU SALES
//   120 NEW CUSTOMERS  110 TRANSACTION SUMMARIES  111 TRANSACTION DETAILS
//   130 TRANSFER INFORMATION
// Reading splits a line at "/": a first field other than exactly "T", a code that does not
// read as an integer or one not listed is skipped ("T/1" and "T/001" are the same entry).
#pragma once

#include <array>
#include <string>

#include "platform/ui/form.h"

class QCheckBox;
class QLabel;

namespace platform {
class Clock;
}
namespace platform::ui {
class Button;
class ComboBox;
class Panel;
class UiService;
} // namespace platform::ui
namespace shared {
struct SetupContext;
}

namespace bo {

inline constexpr int kMenuCodePollFileDefinition = 29;

class TForm_PollfileDef : public platform::ui::Form {
    Q_OBJECT
public:
    // The set-up context, UI service and clock outlive the form. called_from_menu clear: the
    // stand-alone set-up runs first. Loads the first "*.PFD" of the data directory in name
    // order (without regard to case), or "Daily.PFD". The form frees itself when closed.
    TForm_PollfileDef(shared::SetupContext& ctx, platform::ui::UiService& ui, platform::Clock& clock,
                      QWidget* parent, bool called_from_menu);
    ~TForm_PollfileDef() override;

    static void SetCalledFromMenu(bool value);
    static bool CalledFromMenu();

    // Loads a definition: a name holding a path separator or ":" as it is, any other in
    // the data directory. A missing file keeps the controls and is created by a save.
    void LoadFile(const std::string& name);
    // Writes the definition whole (a new file renamed over the old one). False, with the
    // failed-save error naming the file and the form left unsaved, when it was not written.
    bool SaveFile();
    void BitBtn1Click(); // Close
    void BitBtn2Click(); // Load
    void FormClose(platform::ui::CloseAction& action);

    const std::string& FilePath() const { return path_; }
    bool Saved() const { return saved_; }

    platform::ui::ComboBox* ComboBox1 = nullptr; // Poll Mode
    platform::ui::ComboBox* ComboBox2 = nullptr; // Compatibility Mode
    std::array<QCheckBox*, 12> CheckBoxes{};     // CheckBox1 .. CheckBox12
    QLabel* LabelHdrDate = nullptr;
    platform::ui::Panel* Panel1 = nullptr;
    platform::ui::Button* BitBtn1 = nullptr;
    platform::ui::Button* BitBtn2 = nullptr;

private:
    void CheckBox1Click();
    // "Save Changes" when not saved; Yes saves. False when the save failed.
    bool offer_save();

    shared::SetupContext& ctx_;
    platform::ui::UiService& ui_;
    std::string path_;
    bool saved_ = true;
    bool loading_ = false;
};

} // namespace bo
