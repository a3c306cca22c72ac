// TTerm_frm ("TERMINAL Configuration", menu code 23): the registers' settings on the settings
// tree frame. One node per terminal of the store record (TerminalDirs 1 to 15, TerminalDirsMore
// 0 to 16) with its eighteen pages below it. The current terminal's four working records
// (Termtag.dat, Printers.dat, Systag.dat, POSNUM.Dat) are open while it is edited; switching
// terminals offers the changed ones for saving and creates the missing files of the new one.
//
// Pages move their controls through binding rows (TermBinding): a row remembers the raw bytes
// it loaded, and a row whose control has not changed since writes those bytes back unchanged,
// so a value the control cannot show is never rewritten by a save or a copy.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backoffice/config/term_binding.h"
#include "backoffice/config/term_credit_page.h"
#include "backoffice/config/term_device_pages.h"
#include "backoffice/config/term_general_pages.h"
#include "backoffice/config/term_system_pages.h"
#include "backoffice/config/tree_node.h"
#include "platform/ui/form.h"

class QAction;
class QComboBox;
class QDomDocument;
class QMenu;
class QMenuBar;
class QPrinter;
class QStackedWidget;
class QTreeWidget;

namespace platform::data {
class Table;
}
namespace platform::report {
class TPrinter;
}
namespace platform::ui {
class Edit;
class Panel;
class UiService;
} // namespace platform::ui
namespace shared {
class TTess_Conf_readwrite;
class TTerminal;
class TPOSPrinters;
class TPOSNUMtype;
class TPRINTRS;
class TStore;
class TSysTag;
class TSystem;
class TTermTag;
struct SetupContext;
} // namespace shared

namespace bo {

class TSplitControl;
class SettingsFrameWiring;
class TTerm_frm;
class TTerm_FrmPrn;

inline constexpr int kMenuCodeTerminal = 23;
inline constexpr int kTerminalCount = 32;
inline constexpr int kPageFlagCount = 17;

// Where one grabbed page image lands on the printer pages.
struct PagePlacement {
    int page = 0; // printer page, from 0
    int y = 0;
    int width = 0;
    int height = 0;
};
enum class PrintScale { Proportional, FitToPage, None };
// The printed size of an image and the running line position: a new printer page when the
// next image does not fit below `line`. Screen and printer resolutions in pixels per inch.
PagePlacement PlacePageImage(int image_width, int image_height, int page_width, int page_height, int& line,
                             int& page, PrintScale scale, int screen_dpi = 96, int printer_dpi = 96);

namespace term {

class TTermRootData : public TTreeNodeData {
public:
    TTermRootData(const std::string& caption, QWidget* page_control, TTerm_frm& form);
    ~TTermRootData() override;

    void ShowPage() override;
    void Populate() override;
    virtual void LoadPages();
    virtual void SavePages();
    virtual void PrintPages(int& line, QPrinter& printer, class QPainter& canvas, int& page);
    // full 1: the working record; 0: the clipboard (store sets the page flag, load needs it).
    virtual void StoreToRecord(shared::TTess_Conf_readwrite& record, int full);
    virtual void LoadFromRecord(shared::TTess_Conf_readwrite& record, int full);
    virtual void SavePrinterPages();
    virtual void SaveSystemPages();
    // Writes the "Next Receipt #:" box into the receipt number record.
    void SaveReceiptNumber();
    void CopyAllPages();
    void PasteAllPages();
    void PaintPageToPrinter(int& line, QPrinter& printer, QPainter& canvas, int& page);
    // A binding's control changed: its row stores the control's state from now on.
    void ControlChanged(QWidget* control);
    // Whether this node is the tree's selected node.
    bool Selected() const;

    std::int32_t TerminalNumber = 0;
    TTermRootData* TerminalRoot = nullptr;
    std::string Directory;
    std::int32_t CopyIndex = 1;
    std::int32_t RecordKind = 0;
    void* TempRecord = nullptr;
    std::unique_ptr<QDomDocument> XmlDocument;
    std::vector<TermBinding> Bindings;

    // The page objects below a terminal node, in tree order.
    std::vector<TTermRootData*> pages() const;

protected:
    // The record of this page's kind (null when the record given is of another class).
    bool accepts(shared::TTess_Conf_readwrite& record) const;
    shared::TTess_Conf_readwrite* working_record();
    TTerm_frm& form_;
};

#define BO_TERM_PAGE(Name)                                                                                   \
    class Name : public TTermRootData {                                                                      \
    public:                                                                                                  \
        using TTermRootData::TTermRootData;                                                                  \
        void Populate() override;                                                                            \
    };
BO_TERM_PAGE(TPage1bData)
BO_TERM_PAGE(TPage2Data)
BO_TERM_PAGE(TPage7Data)
BO_TERM_PAGE(TPage4Data)
BO_TERM_PAGE(TPage5Data)
BO_TERM_PAGE(TPage5bData)
BO_TERM_PAGE(TPage5cData)
BO_TERM_PAGE(TPage6Data)
BO_TERM_PAGE(TPage3Data)
BO_TERM_PAGE(TPage8Data)
BO_TERM_PAGE(TKitchenVideoData)
#undef BO_TERM_PAGE

// "Local Directories": the shared controls of "SystagP1" over the terminal's Systag.dat.
// TempRecord holds the record while StoreToRecord or LoadFromRecord runs.
class TTermSys1Data : public TTermRootData {
public:
    using TTermRootData::TTermRootData;
    void Populate() override;
    void ShowPage() override;
    void HidePage() override;
    void StoreToRecord(shared::TTess_Conf_readwrite& record, int full) override;
    void LoadFromRecord(shared::TTess_Conf_readwrite& record, int full) override;
};

// "UnifiedPOS": the device switches of Terminal.xml in the terminal's directory, loaded and
// saved with the terminal record; never copied or pasted. The file is never created.
class TUnifiedPOSData : public TTermRootData {
public:
    using TTermRootData::TTermRootData;
    void Populate() override;
    void LoadPages() override;
    void SavePages() override;
    std::string XmlFileName() const;
};

// "DVR": its visibility rule runs whenever the page is shown.
class TDVRData : public TTermRootData {
public:
    using TTermRootData::TTermRootData;
    void Populate() override;
    void ShowPage() override;
};

// The four printer nodes share the controls of "PrinterP1": each fills them from its printer
// record when shown and stores them back when left (when the printers are marked changed).
class TTermPrnData : public TTermRootData {
public:
    using TTermRootData::TTermRootData;
    void Populate() override;
    void ShowPage() override;
    void HidePage() override;
    void StoreToRecord(shared::TTess_Conf_readwrite& record, int full) override;
    void LoadFromRecord(shared::TTess_Conf_readwrite& record, int full) override;
    std::int32_t PrinterIndex = 0;
};
class TTermPrn1Data : public TTermPrnData {
public:
    using TTermPrnData::TTermPrnData;
};
class TTermPrn2Data : public TTermPrnData {
public:
    using TTermPrnData::TTermPrnData;
};
class TTermPrn3Data : public TTermPrnData {
public:
    using TTermPrnData::TTermPrnData;
};
class TTermPrn4Data : public TTermPrnData {
public:
    using TTermPrnData::TTermPrnData;
};

} // namespace term

// The printer-name list's entry: the IBM flag and thirty control codes of a Printers.DBF row.
struct TPrinterCodeObj {
    std::uint8_t ibm = 0;
    std::array<std::array<char, 11>, 30> codes{};
};

// "Add Terminal #:".
class TTerm_frmAdd1 : public platform::ui::Form {
    Q_OBJECT
public:
    TTerm_frmAdd1(platform::ui::UiService& ui, QWidget* parent = nullptr);
    struct Existing {
        std::string key;       // "%2d"
        std::string directory; // no trailing backslash, upper case
    };
    // Fills the dialog from the existing terminals (without showing it).
    void Prepare(std::vector<Existing> existing);
    // The checks of "Ok"; true closes the dialog.
    bool OkChecks();
    void DirectoryDblClick(platform::ui::Edit& box);
    QComboBox* ComboBox1 = nullptr;            // "Terminal #"
    platform::ui::Edit* Edit1 = nullptr;       // "Networks Sales Directory:"
    platform::ui::Edit* Edit2 = nullptr;       // "Local Sales Directory:"
    platform::ui::Panel* CountPanel = nullptr; // beside "Current #:"
    QWidget* Focused = nullptr;                // the box the checks put the focus on

private:
    platform::ui::UiService& ui_;
    std::vector<Existing> existing_;
};

struct AddedTerminal {
    int number = 0;
    std::string network_dir;
    std::string local_dir;
};

class TTerm_frm : public platform::ui::Form {
    Q_OBJECT
public:
    // The context, UI service and printer outlive the form (printer null: the desktop's).
    TTerm_frm(shared::SetupContext& ctx, platform::ui::UiService& ui, platform::report::TPrinter* printer,
              QWidget* parent, bool called_from_menu);
    ~TTerm_frm() override;

    // Set by the menu before it makes the form; when it is clear the form runs the set-up
    // check (shared::TestSetup) on the context first.
    static void SetCalledFromMenu(bool value);
    static bool CalledFromMenu();

    // Menus.
    void SaveTerminal();
    void DisplayTerminal();
    void PrintTerminal();
    void Mnu1Delete1Click();
    void Mnu1Add1Click();
    void Mnu1PrinterConfiguration1Click();
    void Copy1Click();
    void PasteThisPageClick();
    void PasteAllPagesClick();
    void ReActivate();
    std::optional<AddedTerminal> ExecuteAddTerminal();
    // The Local Directories boxes' picker.
    void DirectoryBoxDblClick(platform::ui::Edit& box);

    // Change tracking. Every change also runs the Credit/Debit page's markup check.
    void AAControlChange(QWidget* control = nullptr);
    void Edit1Change(QWidget* control = nullptr);
    void Edit5Change(QWidget* control = nullptr);
    void Edit10Change(QWidget* control = nullptr);
    bool TermClean() const { return clean_[0]; }
    bool PrintersClean() const { return clean_[1]; }
    bool SystemClean() const { return clean_[2]; }
    bool ReceiptClean() const { return clean_[3]; }
    void MarkAllClean();
    bool Loading() const { return loading_; }
    void SetLoading(bool on) { loading_ = on; }
    int PageFlag(int index) const;
    void SetPageFlag(int index, int value = 1);

    // The working records of the current terminal (null when none is open).
    shared::TTermTag* Term();
    shared::TPRINTRS* Printers();
    shared::TSysTag* SysTag() { return systag_.get(); }
    shared::TPOSNUMtype* PosNum() { return posnum_.get(); }
    shared::TTermTag& ClipTerm() { return *clip_term_; }
    shared::TPRINTRS& ClipPrinters() { return *clip_printers_; }
    shared::TSysTag& ClipSys() { return *clip_sys_; }
    term::TTermRootData* Current() const { return current_; }
    shared::TStore& Store() { return *store_; }
    shared::SetupContext& Setup() { return ctx_; }
    platform::ui::UiService& Ui() { return ui_; }
    const std::string& ReportHeader() const { return report_header_; }
    const std::vector<TPrinterCodeObj>& PrinterCodes() const { return printer_codes_; }
    // The terminal nodes in tree order.
    std::vector<term::TTermRootData*> Terminals() const;

    // Used by the terminal nodes.
    void SwitchTo(term::TTermRootData& terminal);
    // Selects the current terminal's node of a notebook page, which shows the page.
    void ShowNotebookPage(const std::string& page_name);
    PrintScale Scale = PrintScale::FitToPage;

    // Tests replace the dialogs.
    std::function<std::optional<AddedTerminal>(TTerm_frmAdd1&)> RunAddDialog;
    std::function<void(TTerm_FrmPrn&)> RunPrinterForm;

    QTreeWidget* TreeView1 = nullptr;
    QStackedWidget* Notebook1 = nullptr;
    platform::ui::Panel* TitlePanel = nullptr;
    platform::ui::Panel* PageCaption = nullptr;
    QWidget* TreePanel = nullptr;
    QWidget* SplitPanel = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction *Mnu1Add1 = nullptr, *Mnu1Refresh1 = nullptr, *Mnu1Save1 = nullptr, *Mnu1Print1 = nullptr,
            *Mnu1Delete1 = nullptr, *Mnu1PrinterConfiguration1 = nullptr, *Mnu1Exit1 = nullptr,
            *Mnu1Copy1 = nullptr, *Pop1Copy1 = nullptr, *Mnu1Paste1 = nullptr, *Pop1Paste1 = nullptr,
            *Mnu1PasteCurr1 = nullptr, *Pop1PastePage1 = nullptr, *Mnu1PasteAll1 = nullptr,
            *Pop1PasteAll1 = nullptr;
    QComboBox* PrinterNameList = nullptr;                // the printer pages' name list
    std::array<platform::ui::Edit*, 5> DirectoryBoxes{}; // Local Directories
    // "PrinterP1", "SystagP1", "UnifiedPOSPage", "KitchenVideoPage" and "DVRPage".
    TermPrinterPage PrinterPage;
    TermLocalDirsPage LocalDirsPage;
    TermUnifiedPosPage UnifiedPosPage;
    TermKitchenVideoPage KitchenVideoPage;
    TermDvrPage DvrPage;
    // The controls of the notebook pages "Root Page", "Page1b" and "Page2".
    TermRootPage RootPage;
    TermMiscPage MiscPage;
    TermReceiptPage ReceiptPage;
    // "Page7" (Credit/Debit) and the serial device pages.
    TermCreditPage CreditPage;
    TermDrawerPage DrawerPage;
    TermScannerPage ScannerPage;
    TermMsrPage MsrPage;
    TermMicrPage MicrPage;
    TermDisplayPage DisplayPage;
    TermHandheldPage HandheldPage;
    TermScalePage ScalePage;
    // The binding rows of a notebook page's controls (empty for a page without any); each
    // page object takes its own copy when it is made.
    const std::vector<TermBinding>& PageRows(const std::string& page_name) const;

private:
    void build_controls();
    void set_clean(int part, bool clean);
    void update_save();
    bool query_close();
    bool ask(const std::string& text);
    void leave_current();
    void open_records(term::TTermRootData& terminal, bool create_missing);
    void load_printer_codes();
    void mark_pasted(int kind);
    term::TTermRootData* add_terminal_node(int number, const std::string& directory);

    shared::SetupContext& ctx_;
    platform::ui::UiService& ui_;
    platform::report::TPrinter* printer_;
    std::unique_ptr<TSplitControl> split_;
    std::unique_ptr<TTreeNodeData> root_data_;
    SettingsFrameWiring* wiring_ = nullptr;
    term::TTermRootData* current_ = nullptr;
    std::unique_ptr<shared::TTerminal> terminal_;
    std::unique_ptr<shared::TPOSPrinters> printers_;
    std::unique_ptr<shared::TSysTag> systag_;
    std::unique_ptr<shared::TPOSNUMtype> posnum_;
    std::unique_ptr<shared::TTermTag> clip_term_;
    std::unique_ptr<shared::TPRINTRS> clip_printers_;
    std::unique_ptr<shared::TSysTag> clip_sys_;
    std::unique_ptr<shared::TSystem> system_;
    std::unique_ptr<shared::TStore> store_;
    std::unique_ptr<platform::data::Table> printers_table_;
    bool printers_open_ = false;
    std::array<bool, 4> clean_{true, true, true, true};
    std::array<int, kPageFlagCount> page_flags_{};
    bool loading_ = true;
    std::string report_header_;
    std::vector<TPrinterCodeObj> printer_codes_;
    std::map<std::string, std::vector<TermBinding>> page_rows_;
};

} // namespace bo
