// TStor_frm ("Store Configuration", menu code 22): the settings of the store whose files lie in
// the system's data directory, on the settings tree frame. One store node with its pages below
// it; the store node's object (store::TStoreRootData) and the pages load from and save to the
// store record (StoreTag.Dat) and the seven further records some pages edit: the application
// record, the next receipt number, the company identity, the receivables settings, the
// customer form texts, the system variables and the membership letter settings.
//
// Changes are tracked per record with eight flags in a fixed order; Save writes the store
// record always and each other changed record after it; closing asks one question per changed
// record. A record that could not be written is reported and stays marked changed.
//
// The store record is kept as it was read when the store was made current (or refreshed);
// the registers' change feed may change it meanwhile. Save writes only the fields changed in
// the form onto the record as the file holds it then (under its lock: TStoreTag's Post),
// tells the user of each field that another program had changed too, with both values (the
// form's is saved), and shows the pages again from the record as written.
//
// The pages move their values through binding rows (TermBinding): the page's copy group
// decides whether a paste reaches it, and only groups 0 to 8 are ever marked as copied.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/config/term_binding.h"
#include "backoffice/config/term_form.h"
#include "backoffice/config/tree_node.h"
#include "platform/ui/form.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPainter;
class QPrinter;
class QProgressBar;
class QStackedWidget;
class QTreeWidget;

namespace platform {
class Clock;
}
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
class TACCTag;
class TInvent;
class TInventTag;
class TPOSNUMtype;
class TRECVBLE;
class TStore;
class TStoreTag;
class TSysTag;
struct SetupContext;
} // namespace shared

namespace bo {

class SettingsFrameWiring;
class StoreFormRules;
struct RecalcOutcome;
enum class RecalcMode : int;
class StoreCustomerPages;
class StoreGeneralPages;
class StoreMessagePages;
class TI_CUSTAGtype;
class T_SysVarstype;
class TSplitControl;
class TStor_frm;
class Tw_MemLtrtype;

inline constexpr int kMenuCodeStore = 22;
// Copy groups 0 to 8 can be marked as copied; a group of 9 or more never is.
inline constexpr int kStoreCopyFlags = 9;

// The eight records of the store form, in their fixed order (saves and close questions).
enum class StoreRecord : int {
    Store = 0,       // StoreTag.Dat
    Application,     // ApplTag.Dat
    ReceiptNumber,   // POSNUM.Dat
    Identity,        // the company identity lines
    Receivables,     // AccTag.Dat
    CustomerTexts,   // I_CUSMAN.<language>
    SystemVariables, // SYSVARS.DBF
    Membership,      // w_MemLtr.ini
};
inline constexpr int kStoreRecordKinds = 8;

// The company identity settings: the company name and four address lines (31 characters each)
// of the system record SysTag.Dat in the program's current directory, the fields the set-up
// loader reads as the company identity. Identity line 1 is the company name, lines 2 and 3
// the first two address lines.
class StoreIdentity {
public:
    explicit StoreIdentity(const std::string& directory);
    ~StoreIdentity();
    // Lines 1 to 3; empty for any other.
    std::string Line(int n) const;
    void SetLine(int n, const std::string& text);
    shared::TSysTag& Record() { return *record_; }

private:
    std::unique_ptr<shared::TSysTag> record_;
};

// One grabbed page image on the printer: where PlacePageImage put it.
struct StorePrintedImage {
    std::string page_name;
    PagePlacement at;
};

namespace store {

class TStoreRootData : public TTreeNodeData {
public:
    // The store node by default: page "Page1", its own store root, store 0, copy group 1; and
    // the system record of the program's current directory.
    TStoreRootData(const std::string& caption, QWidget* notebook, TStor_frm& form);
    ~TStoreRootData() override;

    // Makes the store current on its first showing, then shows the page.
    void ShowPage() override;
    // Store node: adds the pages; a page: sets its copy group.
    void Populate() override;
    virtual void Load();
    // Store node: every page into the current store record, then posts it. False when
    // something was not written (already reported).
    virtual bool Save();
    virtual void Print(int& line, QPrinter& printer, QPainter& canvas, int& sheet);
    // full 1: the current store record; 0: the clipboard (only copied groups are pasted, a
    // copy marks the page's group copied).
    virtual void ControlsToRecord(shared::TStoreTag& record, int full);
    virtual void RecordToControls(shared::TStoreTag& record, int full);

    // The record hooks: each page writes its fields of the record (no effect here, but
    // SaveReceiptNumberFields of the store node).
    virtual void SaveApplicationFields(shared::TInventTag&) {}
    virtual void SaveReceiptNumberFields(shared::TPOSNUMtype& record);
    virtual void SaveIdentityFields(StoreIdentity&) {}
    virtual void SaveReceivablesFields(shared::TACCTag&) {}
    virtual void SaveCustomerTextFields(TI_CUSTAGtype&) {}
    virtual void SaveSystemVariableFields(T_SysVarstype&) {}
    virtual void SaveMembershipFields(Tw_MemLtrtype&) {}

    // The number in decimal, or empty when it is 0 or less.
    static std::string NumberText(std::int32_t number);

    // The save operations of the records two to eight (store node); each answers whether its
    // record was written (a failure is reported first).
    bool SaveApplicationRecord();
    bool SaveReceiptNumber();
    bool SaveIdentityRecord();
    bool SaveReceivablesRecord();
    bool SaveCustomerTexts();
    bool SaveSystemVariables();
    bool SaveMembershipLetters();

    void CopyAllPages();
    void PasteAllPages();
    // The notebook's current page as an image on the printer, below `line`.
    void PrintPageImage(int& line, QPrinter& printer, QPainter& canvas, int& sheet);

    // NextCustomerNum.dat of the system record's data directory. Load: an empty box for a
    // missing file or a number that is not above 0. Save: nothing without the file (it is
    // never created); else the box's number, or an empty line. False when the file could not
    // be written (the error was shown).
    bool SaveNextCustomerNumber(QLineEdit& box);
    void LoadNextCustomerNumber(QLineEdit& box);
    std::string NextCustomerNumberPath() const;

    // The page objects below this node, in tree order.
    std::vector<TStoreRootData*> pages() const;
    // A bound control changed: its row stores the control's state from now on.
    void ControlChanged(QWidget* control);

    std::unique_ptr<shared::TSysTag> SysTag;
    std::int32_t StoreNumber = 0;
    std::int32_t CopyGroup = 1;
    TStoreRootData* StoreRoot = nullptr;
    std::string StoreDirectory;
    // The page's binding rows over the store record (the page issues add them).
    std::vector<TermBinding> Bindings;

protected:
    void rows_to_record(shared::TStoreTag& record, int full);
    void record_to_rows(shared::TStoreTag& record, int full);
    TStor_frm& form_;
    // Set by a full ControlsToRecord that could not write what it must (the next customer
    // number); Save answers false then.
    bool write_failed_ = false;
};

#define BO_STORE_PAGE(Name)                                                                                  \
    class Name : public TStoreRootData {                                                                     \
    public:                                                                                                  \
        using TStoreRootData::TStoreRootData;                                                                \
        void Populate() override;                                                                            \
    };
// TStrPage2Data, TStrPage3Data and TStrPage4Data: store_tax_tender_pages.h.
// TStrPage5Data to TStrPage14Data: store_message_option_pages.h.
// TStrACCPageData, TStrPage15Data to TStrPage17bData: store_customer_pages.h.
#undef BO_STORE_PAGE

} // namespace store

class TStor_frm : public platform::ui::Form {
    Q_OBJECT
public:
    // The actual cost recalculation the "Recalculate Actual Cost" button runs, given by the back
    // office's main window that owns the item tables.
    using ActualCostRecalcRoutine = std::function<RecalcOutcome(RecalcMode, QProgressBar*, double)>;

    // The context, UI service, clock and printer outlive the form (printer null: the desktop's);
    // the recalculation is required.
    TStor_frm(shared::SetupContext& ctx, platform::ui::UiService& ui, platform::Clock& clock,
              platform::report::TPrinter* printer, QWidget* parent, bool called_from_menu,
              ActualCostRecalcRoutine actual_cost_recalc);
    ~TStor_frm() override;

    // Set by the menu before it makes the form; when it is clear the form runs the set-up
    // check (shared::TestSetup) on the context first. Once set it stays set.
    static void SetCalledFromMenu(bool value);
    static bool CalledFromMenu();

    // Menus.
    void DisplayTerminal(); // Refresh
    void SaveTerminal();    // Save
    void PrintTerminal();   // Print
    void Copy1Click();
    void PasteThisPageClick();
    void PasteAllPagesClick();

    // Copy groups 0 to 8; any other group is ignored (Set) or reads 0 (Get).
    void SetCopyFlag(int group, int value);
    int GetCopyFlag(int group) const;

    // Change handlers (the page controls are wired to them); each sets its record's flag.
    void Edit3Change(QWidget* control = nullptr);          // store settings
    void AAControlChange(QWidget* control = nullptr);      // store settings
    void tenderTableAfterEdit(QWidget* control = nullptr); // store settings
    void chkbxSupportCustomerRewardProgramClick(QWidget* control = nullptr);
    // A cell of the string grids: store settings; row 1 also the application record.
    void StringGrid1SetEditText(QWidget* grid, int column, int row, const std::string& text);
    void Edit2Change(QWidget* control = nullptr);        // application record
    void Edit1Change(QWidget* control = nullptr);        // next receipt number
    void MemoGrp15M1Change(QWidget* control = nullptr);  // company identity
    void Edit3P14Change(QWidget* control = nullptr);     // receivables settings
    void EditCustom01Change(QWidget* control = nullptr); // customer form texts
    void EditSysVarChange(QWidget* control = nullptr);   // system variables
    void EditGr31E1Change(QWidget* control = nullptr);   // membership letters
    // "Store #:": the store node's number and caption follow the box; store settings changed.
    void Edit4Change();
    // Enter opens the list of a drop-down list; answers whether the key was taken.
    bool ComboBox2KeyDown(QComboBox& box, int key);

    bool Changed(StoreRecord record) const { return changed_[static_cast<std::size_t>(record)]; }
    void SetChanged(StoreRecord record, bool value);
    // The store node's save posted the store record built as `built`: tells the user of the
    // fields another program had changed too, and notes that the pages are to be shown again
    // when the record as written holds other programs' changes.
    void StoreRecordPosted(const std::vector<std::uint8_t>& built);
    bool AnyChanged() const;
    bool Loading() const { return loading_; }

    // The store node, and the store whose records are open (null until it is first shown).
    store::TStoreRootData* StoreNode() const { return store_node_; }
    store::TStoreRootData* Current() const { return current_; }
    // Opens the store's records, loads every page and clears the flags (the store node's
    // first ShowPage).
    void MakeCurrent(store::TStoreRootData& store);

    // The records (null where none is open).
    shared::TStoreTag* StoreRecordOpen();
    shared::TInventTag* Application();
    shared::TPOSNUMtype* ReceiptNumber() { return posnum_.get(); }
    StoreIdentity* Identity() { return identity_.get(); }
    shared::TACCTag* Receivables();
    TI_CUSTAGtype* CustomerTexts() { return customer_texts_.get(); }
    T_SysVarstype* SystemVariables() { return sysvars_.get(); }
    Tw_MemLtrtype* MembershipLetters() { return membership_.get(); }
    shared::TStoreTag& Clipboard() { return *clipboard_; }
    platform::data::Table& ArTypes() { return *artypes_; }
    const std::string& DataDirectory() const { return data_dir_; }
    const std::string& ProgramDirectory() const { return program_dir_; }
    shared::SetupContext& Setup() { return ctx_; }
    platform::ui::UiService& Ui() { return ui_; }
    platform::Clock& GetClock() { return clock_; }

    // The tax grid buffer of "Tax Tables": per tax code 1 to 10 and tax 1 to 4.
    struct TaxCell {
        std::string rate, shift_rate, minimum; // at most 10 characters each
        bool item = false, retro = false;
    };
    std::array<std::array<TaxCell, 4>, 10> TaxGrid{};
    // The controls of the store, "Tax Tables", "Tender Types" and "Tender Authorization" pages.
    std::unique_ptr<StoreGeneralPages> GeneralPages;
    // The controls of the prefix, message, directory, security and option pages.
    std::unique_ptr<StoreMessagePages> MessagePages;
    // The receivables, customer, head-office transfer, gift card and staff pages.
    std::unique_ptr<StoreCustomerPages> CustomerPages;
    // The form's own grid drawing, editors, field rules and cost recalculations.
    std::unique_ptr<StoreFormRules> Rules;
    // The actual cost recalculation given at construction.
    ActualCostRecalcRoutine ActualCostRecalc;

    PrintScale Scale = PrintScale::FitToPage;
    // The images of the last print, in order.
    std::vector<StorePrintedImage> LastPrint;

    // The frame.
    QTreeWidget* TreeView = nullptr;
    QStackedWidget* NotebookView = nullptr;
    platform::ui::Panel* TitlePanel = nullptr;
    platform::ui::Panel* Panel5 = nullptr; // the page caption
    QWidget* Panel2 = nullptr;             // the tree panel
    QWidget* SplitPanel = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction *Mnu1File1 = nullptr, *Mnu1Add1 = nullptr, *Mnu1Refresh1 = nullptr, *Mnu1Save1 = nullptr,
            *Mnu1Print1 = nullptr, *Mnu1Delete1 = nullptr, *Mnu1Exit1 = nullptr, *Mnu1Edit1 = nullptr,
            *Mnu1Copy1 = nullptr, *Mnu1Paste1 = nullptr, *Mnu1PasteCurr1 = nullptr, *Mnu1PasteAll1 = nullptr,
            *Pop1Copy1 = nullptr, *Pop1Paste1 = nullptr, *Pop1PastePage1 = nullptr, *Pop1PasteAll1 = nullptr;

    // The controls the form itself works with; the page layouts add the rest.
    // "Page1": "Store #:", "If STORE, next #:", "Process Multiple Stores:", "Next Customer #:",
    // and the coupon tax code lists.
    platform::ui::Edit* Edit4 = nullptr;
    platform::ui::Edit* Edit1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    platform::ui::Edit* edNextCustomerNum = nullptr;
    QComboBox* ComboBox16 = nullptr;
    QComboBox* ComboBox17 = nullptr;
    // "Page8": the first fiscal month.
    QComboBox* ComboBox8 = nullptr;
    // "Page14": cash rounding.
    QGroupBox* gbxSupportCashRounding = nullptr;
    QCheckBox* chkbxSupportCashRounding = nullptr;
    QLabel* lblCashRoundingProductCode = nullptr;
    platform::ui::Edit* edCashRoundingProductCode = nullptr;

    // A notebook page by name (null when there is none).
    QWidget* NotebookPage(const std::string& name) const;

private:
    void build_controls();
    void fill_lists();
    bool ask(const std::string& text);
    bool query_close();
    bool save_record(StoreRecord record);
    std::string question(StoreRecord record) const;
    store::TStoreRootData* selected_node() const;

    shared::SetupContext& ctx_;
    platform::ui::UiService& ui_;
    platform::Clock& clock_;
    platform::report::TPrinter* printer_;
    std::string data_dir_;
    std::string program_dir_;
    std::unique_ptr<TSplitControl> split_;
    std::unique_ptr<TTreeNodeData> root_data_;
    SettingsFrameWiring* wiring_ = nullptr;
    store::TStoreRootData* store_node_ = nullptr;
    store::TStoreRootData* current_ = nullptr;
    std::unique_ptr<shared::TStoreTag> clipboard_;
    std::array<int, kStoreCopyFlags> copy_flags_{};
    std::array<bool, kStoreRecordKinds> changed_{};
    bool loading_ = false;
    bool reload_pages_ = false; // the save wrote other programs' changes of the store record
    std::unique_ptr<shared::TRECVBLE> receivables_;
    std::unique_ptr<TI_CUSTAGtype> customer_texts_;
    std::unique_ptr<T_SysVarstype> sysvars_;
    std::unique_ptr<Tw_MemLtrtype> membership_;
    std::unique_ptr<platform::data::Table> artypes_;
    std::unique_ptr<shared::TStore> store_;
    std::unique_ptr<shared::TInvent> invent_;
    std::unique_ptr<shared::TPOSNUMtype> posnum_;
    std::unique_ptr<StoreIdentity> identity_;
};

} // namespace bo
