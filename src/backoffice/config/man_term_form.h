// TMan_Term_frm ("Manager Terminal Configuration", menu code 50): the back-office station's
// own terminal record, Terminal.sys in the program's working directory (the layout of
// TTermTag), on the settings tree frame. One node "Managers Terminal" (the scanner) with
// "Handheld Interface", "Card Reader" and "Misc Configuration" below it; a live scanner test
// through the main window's scanner, and a test of the handheld import layout through the
// import reader Ti_flord1Form. TMan_Term_Statusfrm shows the state of the scanner's port.
//
// Handheld layout bytes (io_location, bytes 0 to 8, each an 8-bit number):
//   0 header size, 1 record size, 2/3 item code offset/length, 4/5 quantity offset/length
//   ("Fixed Record" page, type 0); 6 header lines, 7 item field no., 8 quantity field no.
//   ("Comma Delimited" page, types 1 and 2); 2 to 6 on the "Fixed Fields" page (types 3, 4).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/config/tree_node.h"
#include "platform/ui/form.h"

class QComboBox;
class QMenu;
class QMenuBar;
class QAction;
class QPlainTextEdit;
class QStackedWidget;
class QTreeWidget;

namespace platform::ui {
class Button;
class Edit;
class Panel;
class UiService;
} // namespace platform::ui
namespace platform::data {
class Table;
}
namespace shared {
class TTermTag;
class TPRINTRS;
class TSysTag;
struct SetupContext;
} // namespace shared

namespace bo {

class ShellHost;
class TSplitControl;
class SettingsFrameWiring;
class TMan_Term_frm;

inline constexpr int kMenuCodeManagerTerminal = 50;

namespace man_term {

// The manager form's node classes (the terminal form has its own of the same names).
class TTermRootData : public TTreeNodeData {
public:
    TTermRootData(const std::string& caption, QWidget* page_control, TMan_Term_frm& form);

    void ShowPage() override;
    void Populate() override;
    virtual void LoadPages();
    virtual void SavePages();
    // Prints from line `line` on; the root prints the header block.
    virtual void PrintPages(int& line);
    // Stores the page's controls into `record`; flag 0 (the clipboard) also sets the page's
    // clipboard flag.
    virtual void StoreToRecord(shared::TTermTag& record, int flag);
    // Fills the page's controls from `record`; flag 0 only when the page's clipboard flag is set.
    virtual void LoadFromRecord(shared::TTermTag& record, int flag);
    virtual void SavePrinterPages();
    virtual void SaveSystemPages();

    std::int32_t TerminalNumber = 0;
    TTermRootData* TerminalRoot = nullptr;
    std::string Directory;
    std::int32_t CopyIndex = 0;
    std::int32_t RecordKind = 0;
    void* Reserved = nullptr;

protected:
    TMan_Term_frm& form_;
    // The page objects below the root, in order.
    std::vector<TTermRootData*> pages() const;
};

class TPage2Data : public TTermRootData {
public:
    using TTermRootData::TTermRootData;
    void StoreToRecord(shared::TTermTag& record, int flag) override;
    void LoadFromRecord(shared::TTermTag& record, int flag) override;
};
class TPage5bData : public TTermRootData {
public:
    using TTermRootData::TTermRootData;
    void PrintPages(int& line) override;
    void StoreToRecord(shared::TTermTag& record, int flag) override;
    void LoadFromRecord(shared::TTermTag& record, int flag) override;
};
class TPage1Data : public TTermRootData {
public:
    using TTermRootData::TTermRootData;
    void StoreToRecord(shared::TTermTag& record, int flag) override;
    void LoadFromRecord(shared::TTermTag& record, int flag) override;
};

} // namespace man_term

// One printed line of the manager form's print-out.
struct ManTermPrintLine {
    enum class Align { Left, Centre, Right };
    int line = 0;
    std::string text;
    Align align = Align::Left;
};

class TMan_Term_Statusfrm : public platform::ui::Form {
    Q_OBJECT
public:
    explicit TMan_Term_Statusfrm(QWidget* parent = nullptr);
    // The port's kind, an empty line, then each modem line that is on; a failed query ends
    // the list.
    void FillStatus(int port_handle);
    QPlainTextEdit* Memo1 = nullptr;
};

// The provider subtype's text ("RS-232 serial port" for 1); empty for other values.
std::string ProviderSubtypeText(int subtype);

class TMan_Term_frm : public platform::ui::Form {
    Q_OBJECT
public:
    // The set-up context, the UI service and the shell outlive the form (shell may be null:
    // no scanner test then). called_from_menu: a child of the main window, freed on close.
    // Outside head-office mode Printers.DBF of the data directory is opened, rebuilt from its
    // layout when that fails; a second failure reaches the caller.
    TMan_Term_frm(shared::SetupContext& ctx, platform::ui::UiService& ui, ShellHost* shell, QWidget* parent,
                  bool called_from_menu);
    ~TMan_Term_frm() override;

    static void SetCalledFromMenu(bool value);
    static bool CalledFromMenu();

    // Menus.
    void Save1Click();
    void Refresh1Click();
    void Print1Click();
    void Copy1Click();
    void PasteThisPageClick();
    void PasteAllPagesClick();
    // The record's and the two other parts' change state.
    bool TerminalChanged() const { return !clean_[0]; }
    bool PrintersChanged() const { return !clean_[1]; }
    bool SystemChanged() const { return !clean_[2]; }
    void AAControlChange();
    // The inner notebook's page for the handheld type.
    void ShowLayoutPage(int type);
    // The import layout test ("Test"), and the next record (double click on the record box).
    void TestButtonClick();
    void RecordBoxDblClick();
    // The file boxes' picker (EditFileName or EditUtility).
    void FileBoxDblClick(platform::ui::Edit& box);
    // The scanner test box.
    void ScannerTestEnter();
    void ScannerTestExit();
    void RestartScannerTest();
    bool ScannerTestActive() const { return scanner_test_active_; }
    void ShowPortStatus(int port_handle);
    // The clipboard page flags (index 0 to 2).
    int PageFlag(int index) const;
    void SetPageFlag(int index);

    // Where Print sends its lines (title, lines); the default prints on the desktop's printer.
    std::function<void(const std::string& title, const std::vector<ManTermPrintLine>& lines)> PrintOutput;
    // Called with the status form before it is shown (tests read it).
    std::function<void(TMan_Term_Statusfrm&)> OnStatusShown;

    // The open records of the manager terminal.
    shared::TTermTag& Term() { return *term_; }
    man_term::TTermRootData* Root() const { return root_; }
    shared::SetupContext& Setup() { return ctx_; }
    bool Loading() const { return loading_; }
    std::string ReportHeader() const { return report_header_; }
    std::vector<ManTermPrintLine>& PrintLines() { return print_lines_; }

    // The frame.
    QTreeWidget* TreeView1 = nullptr;
    QStackedWidget* Notebook1 = nullptr;
    platform::ui::Panel* TitlePanel = nullptr;
    QWidget* TreePanel = nullptr;
    QWidget* SplitPanel = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Mnu1Save1 = nullptr;
    QAction* MnuPasteThis = nullptr;
    QAction* MnuPasteAll = nullptr;
    // Root page ("Scanner").
    QComboBox* ComboPort = nullptr;
    QComboBox* ComboAddress = nullptr;
    QComboBox* ComboIrq = nullptr;
    QComboBox* ComboBaud = nullptr;
    QComboBox* ComboParity = nullptr;
    platform::ui::Edit* EditDataBits = nullptr;
    platform::ui::Edit* EditStopBits = nullptr;
    platform::ui::Edit* EditStripLead = nullptr;
    platform::ui::Edit* EditStripTrail = nullptr;
    platform::ui::Edit* EditScannerTest = nullptr;
    // Page2 ("Handheld Interface").
    QComboBox* ComboType = nullptr;
    platform::ui::Edit* EditFileName = nullptr;
    platform::ui::Edit* EditUtility = nullptr;
    platform::ui::Edit* EditIoStripLead = nullptr;
    platform::ui::Edit* EditIoStripTrail = nullptr;
    QStackedWidget* LayoutBook = nullptr;
    // "Fixed Record": bytes 0 to 5; "Comma Delimited": 6 to 8; "Fixed Fields": 2 to 6.
    std::array<platform::ui::Edit*, 6> FixedRecord{};
    std::array<platform::ui::Edit*, 3> Comma{};
    std::array<platform::ui::Edit*, 5> FixedFields{};
    platform::ui::Button* ButtonTest = nullptr;
    platform::ui::Edit* Edit1 = nullptr; // the record
    platform::ui::Edit* Edit3 = nullptr; // item code
    platform::ui::Edit* Edit4 = nullptr; // quantity
    // Page5b ("Card Reader").
    QComboBox* ComboMsrTrack = nullptr;
    platform::ui::Edit* EditSentinel = nullptr;
    platform::ui::Edit* EditIdStart = nullptr;
    platform::ui::Edit* EditIdLength = nullptr;
    platform::ui::Edit* EditPwStart = nullptr;
    platform::ui::Edit* EditPwLength = nullptr;
    // Page1 ("Misc Configuration").
    QComboBox* ComboLanguage = nullptr;
    platform::ui::Edit* EditTerminalNum = nullptr;

    // Used by the pages.
    void OpenRecords();
    void MarkAllClean();
    void StoreScannerPage(shared::TTermTag& record);
    void LoadScannerPage(shared::TTermTag& record);
    shared::TTermTag& ClipTerm() { return *clip_term_; }
    void AddPrintLine(int line, std::string text, ManTermPrintLine::Align align);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_controls();
    void set_clean(int part, bool clean);
    bool query_close();
    void run_import_test(bool next_record);

    shared::SetupContext& ctx_;
    platform::ui::UiService& ui_;
    ShellHost* shell_;
    std::unique_ptr<TSplitControl> split_;
    std::unique_ptr<TTreeNodeData> root_data_;
    SettingsFrameWiring* wiring_ = nullptr;
    man_term::TTermRootData* root_ = nullptr;
    man_term::TTermRootData* current_ = nullptr;
    std::unique_ptr<shared::TTermTag> term_;
    std::unique_ptr<shared::TPRINTRS> printers_;
    std::unique_ptr<shared::TSysTag> systag_;
    std::unique_ptr<shared::TTermTag> clip_term_;
    std::unique_ptr<platform::data::Table> printers_table_; // Printers.DBF, not in head-office mode
    std::array<bool, 3> clean_{true, true, true};
    std::array<int, 3> page_flags_{};
    bool loading_ = false;
    bool keep_leading_zeros_ = false;
    bool scanner_test_active_ = false;
    std::int64_t test_position_ = -1;
    std::string report_header_;
    std::vector<ManTermPrintLine> print_lines_;
};

} // namespace bo
