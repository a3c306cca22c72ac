// The purchase-order program's main window: the opening and viewing pages over the headless
// workbench, the menus and the command buttons.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backoffice/language/scanner_input.h"
#include "orderdesk/workbench/handheld_table.h"
#include "orderdesk/workbench/item_list.h"
#include "orderdesk/workbench/order_line_grid.h"
#include "orderdesk/workbench/order_workbench.h"
#include "platform/ui/form.h"
#include "platform/ui/ui_service.h"
#include "shared/signin/companion_sign_in.h"

class QAbstractItemDelegate;
class QAction;
class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QMenuBar;
class QPainter;
class QPlainTextEdit;
class QProgressBar;
class QRect;
class QPushButton;
class QTabBar;
class QTabWidget;

namespace platform {
class Clock;
}
namespace platform::data {
class DataSource;
class Field;
class Table;
} // namespace platform::data
namespace bo {
class TFormProdList;
class TI_L_PORDERlangtype;
struct ReportingContext;
} // namespace bo
namespace platform::native {
class ProcessLauncher;
}
namespace platform::report {
class TPrinter;
}
namespace platform::ui {
class ComboBox;
class DataControl;
class DBCheckBox;
class DBGrid;
class StatusBar;
class Edit;
class UiService;
} // namespace platform::ui
namespace shared {
struct SetupContext;
}

namespace orderdesk {

class TPO_OptionDlg;
class TFormStyleList;

// What the start's sign-in answered.
using SignInAnswer = shared::SignInAnswer;

// What the window works with; the program entry fills it with its real parts.
struct OrderDeskServices {
    shared::SetupContext& setup;
    platform::ui::UiService& ui;
    platform::Clock& clock;
    std::string current_directory{};
    std::function<void(shared::SetupContext&, platform::ui::UiService&)> setup_check{};
    std::function<SignInAnswer(shared::SetupContext&)> companion_sign_in{};
    platform::report::TPrinter* printer = nullptr;
    // The program's report helpers (explicit preview, current printer); may be null.
    bo::ReportingContext* reporting = nullptr;
    // A line for the program's dated log (empty: nothing logged).
    std::function<void(const std::string&)> log{};
    // The scanner edit hook's sink (empty: the relay of the launching back office).
    bo::TCommObj2::SinkFactory scan_sink{};
    // Starts the hand-held pre-import program (null: none can be started, which is logged).
    platform::native::ProcessLauncher* launcher = nullptr;
};

struct TFormReOrd2Inputs;
class ReorderPage;

class TForm1 : public platform::ui::Form {
    Q_OBJECT
public:
    explicit TForm1(OrderDeskServices services, QWidget* parent = nullptr);
    ~TForm1() override;

    // --- the design's handlers ---
    void FormCreate();
    // The focused plain edit's enter handler (activate) or exit handler (deactivate), so the
    // edit hook announces the focused edit again.
    void FormActivate();
    void FormDeactivate();
    void FormClose(platform::ui::CloseAction& action);
    void FormCloseQuery(bool& can_close);
    // Posts the order header when it is being edited or inserted (writing its order-file
    // records); on an error the error is shown, the header stays in edit and false answered.
    bool SaveOrderHeader();
    void FormDestroy();
    void Options1Click();
    // "Print Labels": the label printing dialog over the current order's lines.
    void PrintLabels1Click();
    // ---- printing the order (order_window_printing.cpp) ----
    // "Print Purchase Order" (outstanding false) and "Print Outstanding": the order saved, the
    // layout of the edition and POFORMAT printed on the ordered quantities, then an open order
    // printed (its lines sent to the order file, STATUS 1). Buttons and the order menus come
    // back on every way out.
    void PrintPurchaseOrder1Click(bool outstanding = false);
    // The same with the direct-print mark (no control calls it).
    void DirectPrintPurchaseOrder1Click();
    // "Print Staff Copy (Standard Format)": nothing saved, changed or written.
    void MnuPrintStaffCopyClick();
    // "Print Receipt" and "Purchase Order Report".
    void DMPrintOrder1Click();
    void DMReceivingReport1Click();
    // "Printer Setup": the program's printer chosen for the print forms.
    void DMPrintSetupClick();
    // "Sort" (hidden): the line sort numbers emptied.
    void SpeedButton3Click();
    // Key presses in the line grid: no action.
    void DBGrid2KeyDown(int&, platform::ui::ShiftState) {}
    // The PDF copy's name for the current order today (the first free number).
    std::string POExportFileName();
    // The codes of the line grid's selected rows in selection order (empty codes skipped).
    std::vector<std::string> SelectedLineCodes();
    // The item detail dialog on the current working line (kItemDetailSalesOnly: only its
    // "Sales" window); 1 when
    // confirmed and written back.
    int RunItemDetailDialog(int mode);
    QAction* DMPrintSetup1 = nullptr; // File "Printer Setup"
    QAction* DMPrintSetup2 = nullptr; // Order "Printer Setup"
    QPushButton* SpeedButton3 = nullptr; // "Sort", hidden
    // "Import Text File": the hand-held file into the current order (as "Import").
    void ImportTextFile1Click();
    // "Create Multi Store P/O": a new order of TYPE 2 (head-office mode), confirmed without
    // the store list.
    void CreateMultiStorePOClick();

    // ---- shared operations ----
    // A modal box with the screen texts of its buttons ("Ok", "Cancel", "Abort", "Ignore" and
    // the set-up's yes and no words); the button pressed (ok 1, cancel 2, abort 3, ignore 5,
    // yes 6, no 7).
    int ShowMessageDlg(const std::string& text, platform::ui::DialogType type, int help_context,
                       platform::ui::Buttons buttons);
    // The same box with the focus on the given button.
    int AskWithDefault(const std::string& text, platform::ui::DialogType type, platform::ui::Buttons buttons,
                       platform::ui::ModalResult default_button, int help_context);

    // ---- entering items (order_window_items.cpp) ----
    // The item code of a typed, scanned or imported code ("" when it names none).
    std::string ResolveItemCode(const std::string& code);
    std::string VendorCodeOfItem(const std::string& vendor);
    // "Add": interactive (the code and quantity boxes), or the vendor fill's silent add of
    // the code in FillCode.
    void Button1Click(bool interactive = true);
    std::string FillCode;
    // The code search: sender Edit1 (by code), LabelDescSearch (by description) or
    // LabelVendCodeSearch (by vendor code).
    void Edit1DblClick(QObject* sender);
    // "Select List Type": 0 "Product List", 1 "Style List", 255 when cancelled.
    int AskListType();
    void Edit3Enter();
    // The reserved-quantity dialog; true when confirmed with OK.
    bool AskReserveQty(const std::string& code, double quantity);
    // The line grid on the working row the search cursor stands on.
    void GotoWorkingRow();
    // The default per-line action of an item-list walk over the selection data set, under
    // the running command's mark.
    void SelItemListDataSetFilterRecord(platform::data::DataSet& list);
    ItemListCommand ItemListMark = ItemListCommand::None;
    // The reorder page's hand-held import table once it is open (null before).
    platform::data::DataSet* ImportPOTable = nullptr;
    // The keys of the window (previewed), the code box, the order list and the vendor box.
    void FormKeyDown(int& key, platform::ui::ShiftState shift);
    void Edit1KeyDown(int& key, platform::ui::ShiftState shift);
    void Edit1KeyPress(char& key);
    void DBGrid1KeyDown(int& key, platform::ui::ShiftState shift);
    void DBLookupComboBox2KeyDown(int& key, platform::ui::ShiftState shift);
    // A vendor is drawn red when its list entry marks an alternate currency (the vendor as
    // its code or as the text the order list shows for it).
    bool VendorDrawnRed(const std::string& vendor) const;
    // The order list's drawing of its VENDOR cells (DBGrid1DrawColumnCell).
    QAbstractItemDelegate* VendorCellDelegate();
    // The style matrix entry on the grid's current row (the order's STATUS); replaceable.
    std::function<void(int status)> EditStyleMatrix;
    // The product and style lists, created on first use and kept.
    bo::TFormProdList* ProductList();
    TFormStyleList* StyleList();
    // The labels that search by description and by vendor code.
    QLabel* LabelDescSearch = nullptr;
    QLabel* LabelVendCodeSearch = nullptr;
    // The order lines as stored, the grid that Alt+J swaps with the working rows.
    platform::ui::DBGrid* DBGrid3 = nullptr;
    std::unique_ptr<platform::data::DataSource> DataSourcePDetStored;
    // Every push button of the window enabled or disabled; with `cursor` the hourglass while
    // disabled and the normal cursor when enabled.
    void EnableButtons(bool enable, bool cursor);
    // Every push button disabled (EnableButtons(false, cursor)) while it lives, enabled again
    // when it goes, whatever way the command ends.
    class ButtonsOff {
    public:
        ButtonsOff(TForm1& form, bool cursor) : form_(form), cursor_(cursor) {
            form_.EnableButtons(false, cursor_);
        }
        ~ButtonsOff() { form_.EnableButtons(true, cursor_); }
        ButtonsOff(const ButtonsOff&) = delete;
        ButtonsOff& operator=(const ButtonsOff&) = delete;

    private:
        TForm1& form_;
        bool cursor_;
    };
    // Busy: buttons off, the busy mark (closing is refused), the hourglass and a small window
    // with the text; not busy: all undone.
    void ShowBusy(bool busy, const std::string& text);
    QWidget* BusyWindow() const { return busy_window_; }
    // "Warning - PLU already exists" with "Add", "Replace", "Cancel": 1, 2 or 3.
    int AskAddReplace();
    // The quantity sold of an item in the loaded sales query (0 when none is loaded).
    double QtySoldOf(const std::string& code);
    // The item is on a customer's special order.
    bool ItemOnCustomerOrder(const std::string& code);

    // What "Confirm P/O #" answers on OK.
    struct ConfirmedOrder {
        std::string number;
        std::string vendor;
        long store = 0;
    };
    // The confirmation of a new order: "P/O #" (as long as the invoice number may be), the
    // vendor look-up (unless hidden), at a head office the store list (unless a multi-store
    // order is made) and "Ok"; closing the dialog cancels (nullopt).
    std::optional<ConfirmedOrder> ConfirmNewOrder(const std::string& number, const std::string& vendor,
                                                  long store);
    // The item list copies and reorder runs fill (tab-separated lines, a column line first).
    std::vector<std::string> ItemList;
    // ---- the item list engine (order_window_itemlist.cpp) ----
    // Fills ItemList from the current order: kind 1 the current line, 2 the outstanding lines,
    // -1 and others every line with its copy quantity.
    void BuildItemList(int kind);
    // Walks ItemList in mode 0 (every line through the action; none: the default action) or
    // 2 (the vendor only); answers how many lines were handed on.
    int RunItemList(int mode, const ItemListAction& action = {});
    // The waiting list into the newly opened order, under the mark of the command that filled it.
    void ImportItemListIntoOrder();
    // "Import", "Import Text File": the hand-held file into the current order.
    void DMImportFile1Click();
    // The hand-held file as an item list ("{CODE}" tab "{QTY}"); nullopt when the import is
    // off or cancelled, an empty list when the file gave no line.
    std::optional<std::vector<std::string>> ReadHandHeldFile();
    // "Paste From Clipboard": clipboard text with a column line into the current order.
    void DBGrid2PopupMenuPasteFromClpbrdClick();
    QAction* PasteFromClipboard1 = nullptr;
    // The single-store vendor fill: every item of the order's vendor through the silent "Add".
    void VendorFillSingleStore();
    // "Add", "Replace" or "Cancel" for a code already on the order; true when merged.
    bool MergeIntoExistingLine(const std::string& code, double quantity);
    // Enter moves the focus to the next control and is swallowed.
    void StdKeyPress(char& key);
    SelItemList SelItemListDataSet;
    // ---- the vendor export and confirmations (order_window_export.cpp) ----
    // The request button ("Send Request" / "Confirmation"): sends the order, sends it again
    // after a question, or reads the vendor's confirmation; the details page rebuilt after.
    void ButtonExportOrder1Click();
    // The one enabled format, else "Select Connection" over the enabled text formats; -1 on
    // Cancel.
    int SelectConnection();
    bool SendNBLRequest();
    bool SendPharmaClickRequest();
    // The hidden Order menu entries: back to "Send Request" / to "Confirmation".
    void MnuAllowResendRequestClick();
    void MnuAllowReconfirmClick();
    std::string StripLeadingZeros(const std::string& code);
    QAction* MnuAllowResendRequest = nullptr;
    QAction* MnuAllowReconfirm = nullptr;
    // The vendor-export writer while the order screen is open (null otherwise).
    TOrdersTxt* ExportWriter() const { return export_writer_.get(); }
    // Run on each order line as its quantity moves to CONFIRMED, before it is posted.
    std::function<void(platform::data::DataSet& line)> OnConfirmLineMoved;
    // ---- the reorder page (order_window_reorder.cpp) ----
    ReorderPage* TabSheet2 = nullptr;
    void LoadReorderPage();
    // The page shown; tag 1 when opened from an order's details.
    void ShowReorderPage(int tag);
    // A reorder run with the page's choices: -1 fills ItemList, 1 preview, 0 print.
    bool RunReorderReport(int mode);
    void GenerateFromReorderPage();
    // "&Close" of the page: back to the order it was opened from, else the window closes.
    void Button7Click();
    // ---- the page's hand-held table and store orders (order_window_handheld.cpp) ----
    // The hand-held method chosen: the table checked and opened, the panel shown when open.
    void OpenHandHeldTable();
    void TableImportPOAfterOpen();
    // "Import": a hand-held file into the hand-held table; "Clear All".
    void Button12Click();
    void Button13Click();
    // One hand-held line into the hand-held table.
    void SelItemListButton12List(platform::data::DataSet& list);
    // An "Active index" entry chosen (with_sender), or only the entry of the current index.
    void ComboBox2bChange(bool with_sender = true);
    HandHeldImportTable* HandHeldTable() const { return handheld_.get(); }
    // "Store Orders By Vendor": one order per vendor from the open special orders; whether
    // an order was made.
    bool CreateStoreOrdersByVendor();

    // "Create New", "Add": a new order. The own store must be in the store list; the
    // proposed number is confirmed in "Confirm P/O #" (closing it cancels), a taken number
    // shows "PO Number Exists" and the dialog again; the new header is saved and opened.
    void MMNewOrder1Click();
    // "Auto Generate" of the opening screen: the reorder page.
    void AutoGenerate1Click();
    // "Next", "Prev", "First", "Last" of the order list: the clicked button's "Tag" (1, -1, -9, 9).
    void ButtonP8B4Click();
    void ButtonP8B4Click(int tag);

    // ---- the line grid (order_window_grid.cpp) ----
    // The grid's rules over the workbench (null before the start).
    OrderLineGrid* LineGrid() { return line_grid_.get(); }
    // A key typed in the line grid (0: dropped).
    void DBEditGrp4E1KeyPress(char& key);
    // A double-click on a cell (row -1: the title row) of the line grid.
    void DBGrid2DblClick(int row, int column);
    // The costing boxes: the refresh message while the order screen shows.
    void DBCheckBox5Click();
    // "Auto Generate" of the order screen: the order saved, then the reorder page for it.
    void BitBtn4Click();
    // "Delete Item": the "Del" button clicked; "Find Item": the product code search box focused;
    // the grid pop-up's "Edit": the item detail dialog.
    void DMDelete1Click();
    void DMFindItem1Click();
    void Label2DblClick();
    QAction* DMFindItem1 = nullptr;
    // The column sort by a title's field: true when the lines were sorted, false (the
    // double-click goes on) when the tables are not open or the field sorts nothing (replaceable).
    std::function<bool(const std::string& field)> SortLinesByColumn;
    // The quick item form for a code; true when it reports a change (replaceable).
    std::function<bool(const std::string& code)> QuickItemEdit;
    // "Vendor Fill" of the order screen.
    void bbtnVendorFillClick();
    // The multi-store panel: the store tabs, the minimum and store amounts and their buttons.
    void BuildMultiStorePanel(int left, int width);
    void StoreTabChange();
    void StoreReorderClick();
    void StoreClearClick();
    void ShowStoreOrderAmount(int slot);
    QWidget* MultiStorePanel = nullptr;
    QTabBar* StoreTabs = nullptr;
    QLabel* LabelMinOrderAmt = nullptr;
    QLabel* LabelStoreOrderAmt = nullptr;
    QPushButton* StoreReorderButton = nullptr;
    QPushButton* StoreClearButton = nullptr;
    // The row of the product code entry; the multi-store panel stands at its right.
    QHBoxLayout* EntryRow = nullptr;
    // The store slot whose tab is selected (0 without the panel).
    int SelectedStoreSlot() const;
    // "&Edit Order Details", "Edit", "Continue": opens the current order on the order screen.
    void MMOrderDetails1Click();
    // The totals panel shows the costing's labels; the discount line above or below the net.
    void ShowTotals(const TotalsView& view);
    bool TotalsDiscountAboveNet() const;
    // "Read": the current grid row's costs read again from its item.
    void SpeedButton4Click();
    // The line search box's and the quantity box's keys.
    void Edit4KeyPress(char& key);
    void Edit3KeyDown(int& key, platform::ui::ShiftState shift);
    void Edit3KeyPress(char& key);
    // "Enter Invoice Details" (also the first step of closing an order): the sender's "Tag"
    // property is 1 while the dialog runs and back to 0 only when it ends with OK.
    void Button8Click(QObject* sender);
    // The invoice dialog's boxes: Enter moves to the next box.
    static void Def_KeyPress(QWidget& control, char& key);
    // The grid gets the focus on the column of a working-line field.
    void FocusGridColumn(const std::string& field);
    // Applies the workbench's layout of the order screen to the controls.
    void ApplyOrderScreenLayout();
    // The Brantel notes layout of the header.
    void ApplyBrantelNotesLayout();
    // MainMenu3 (File, Order) merged into MainMenu1, or taken out of it.
    void MergeMainMenu3();
    void UnmergeMainMenu3();
    bool MainMenu3Merged() const;
    // The control of the order screen (button, panel or menu entry) of a layout entry.
    QWidget* OrderWidget(OrderControl control) const;
    QAction* OrderAction(OrderControl control) const;
    // "Del", "Delete Order": an open order is deleted after a question, its lines first.
    void MMDeleteOrder1Click();
    // "Sort by Product Code": the line grid switches between the item code order (caption
    // "Sort by Original Order") and the original order; "Sort by Vendor Code": the vendor's
    // item code order.
    void ButtonSortClick();
    void bbtnVendCodeSortClick();
    // "Clone" of the order list: a new order with the current order's header fields (its
    // store included); its lines follow through the item list.
    void MMCopyOrder1Click();
    // "Create Back Order" (back_order true) and "Clone Order": a new order described "Back
    // Order for " / "Copy Of Order " + the number, with the remembered header fields and the
    // new order's own store; the confirmation hides the vendor box.
    void Button9Click(bool back_order);
    // "Del" of the order screen: the current working line and its order line deleted after
    // "delete record: <code>?"; an error shows "xxUnable to delete <code>  <error>".
    void Button5Click();
    // The working line's delete: its order line out of the totals and deleted.
    void TablePWDetBeforeDelete();
    // "Close Purchase Order": the invoice dialog first (Cancel: nothing closed), then
    // UNP_RCPT zeroed, STATUS 2 and the refresh message.
    void DMCloseOrder1Click();
    // "Post Order" / "Post P/O": the received quantities booked into stock (caption: the
    // pressed button's, empty from the menu); "Qty All" / "Receive All"; "UnPost".
    void DMPostOrder1Click(const std::string& caption = {});
    void DMReceiveAll1Click();
    void DMUnPost1Click();
    // ---- received serial numbers (order_window_posting.cpp) ----
    // The working line's UNP_RCPT changed: the serial numbers asked for when needed.
    void TablePWdetUNP_RCPTChange(platform::data::Field& field);
    // The store keeps serial numbers, the order is printed (STATUS 1) and not being closed, and
    // the working line's item is serial-numbered.
    bool NeedsSerialNumbers();
    // "Serial Number Entry" for the code, asking for UNP_RCPT rounded to the nearest whole
    // number of serial numbers; errors inside are swallowed.
    void EnterSerialNumbers(const std::string& code);
    bool AcceptSerialNumber(const std::string& code, const std::string& esn) { return true; }
    // The pending table holds that row / a pending row inserted (date_rcvd today).
    bool FindPOSerialNumber(const std::string& ponum, const std::string& code, const std::string& esn);
    bool FindPOSerialNumber2(const std::string& ponum, const std::string& code, const std::string& esn);
    // How many serial numbers the last entry asked for (0 before any).
    int LastSerialCount() const { return last_serial_count_; }
    // "Exit" of the order screen: saves and goes back to the opening page.
    void DMOpeningScreen1Click();
    // "Save": the header, the working line and the order lines.
    void DMSave1Click();
    // "Options": the options dialog.
    void MMAddressMaint1Click() { Options1Click(); }
    // Posts the refresh message to the window (handled when the event loop runs it).
    void PostRefresh();
    int RefreshCount() const { return refresh_count_; }
    // "Create All Purchase Orders": the multi-store order split into one order per store.
    void bbtnCreateAllPOClick();
    // "Compress": the empty working lines deleted, the progress bar stepping over the lines.
    void bbtnCompressPoClick();
    // "Copy Items to Clipboard" and the line grid's "Copy To Clipboard".
    void DBGrid1PopupMenuCopytoClbrdClick();
    void DBGrid2PopupMenuCopyToClpbrdClick();
    // The column line of this order's item list.
    std::string ItemListColumnLine();
    // "Print Screen": an image of the window on the program's current printer.
    void mnuPrintScreenClick();
    // "Generate" of the reorder page.
    void Button2Click();
    // "View All" clicked: checked gives all orders, unchecked the active store orders.
    void CheckBox1Click();
    bool event(QEvent* e) override;
    // "&Close" and File "Exit": closes the window.
    void MMClose1Click();
    // The View menu's order views.
    void MMHeadOffice1Click() { ApplyView(OrderView::ActiveHeadOffice); }
    void MMStoreOrders1Click() { ApplyView(OrderView::ActiveStore); }
    void MMHeadOffice2Click() { ApplyView(OrderView::ClosedHeadOffice); }
    void MMStoreOrders2Click() { ApplyView(OrderView::ClosedStore); }
    void MMAllOrders1Click() { ApplyView(OrderView::All); }
    void ApplyView(OrderView view);
    QAction* ViewEntry(OrderView view) const;
    // Index choice and incremental search; sender null: the refresh.
    void ComboBox2Change(QObject* sender);
    void Edit2Change(QObject* sender);
    // The record moved or a field changed (field null: the record).
    void DataSourcePODataChange(platform::data::Field* field);
    // The owner drawing of the index list: the entry's caption (ComboBox2DrawItem).
    std::string ComboBox2ItemText(int index) const;
    void ComboBox2DrawItem(QPainter& painter, int index, const QRect& rect, bool selected);
    // The hourglass cursor on or off.
    void SetHourglass(bool on);
    // MainMenu2 (File and View) merged into MainMenu1, or taken out of it.
    void MergeMainMenu2();
    void UnmergeMainMenu2();
    bool MainMenu2Merged() const;

    // Fills the options dialog from the settings and, confirmed, stores it (false: an error
    // was shown and nothing stored).
    void FillOptions(TPO_OptionDlg& dialog);
    bool SaveDefaults(TPO_OptionDlg& dialog);

    // The reorder engine driver of the auto-generate page's View, Print and Generate commands:
    // a new engine gets the choices (filter groups, method, options, store, hand-over list and
    // printer), runs with mode 1, 0 or -1 on the program's report preview and printer, and is
    // freed. Whether the run made its report.
    bool RunReorderEngine(int mode, const TFormReOrd2Inputs& choices);

    OrderWorkbench* Workbench() { return workbench_.get(); }
    // The edit hook attached to `Edit1` and `Edit4` (null before the start or after the end).
    bo::TCommObj2* CommObj2() const { return comm_obj_.get(); }
    bool EndRequested() const { return end_requested_; }
    int SignedInUser() const { return user_; }

    QTabWidget* PageControl3 = nullptr;
    QWidget* Opening = nullptr;
    QWidget* Viewing = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    // MainMenu2: its File and View menus.
    QMenu* MainMenu2File = nullptr;
    QMenu* MainMenu2View = nullptr;
    QAction* Options1 = nullptr;
    QAction* ImportTextFile1 = nullptr;
    QAction* PrintLabels1 = nullptr;
    QAction* Exit1 = nullptr;
    // The list's File menu: "&New Purchase Order", "&Edit P/O Details", "Delete Purchase Order"
    // and "Copy Items to Clipboard".
    QAction* MMNewOrder1 = nullptr;
    QAction* MMOrderDetails1 = nullptr;
    QAction* MMDeleteOrder1 = nullptr;
    QAction* MMCopyItems1 = nullptr;
    // The list page's commands under their design names.
    QPushButton* BitBtn3 = nullptr; // "Create New"
    QPushButton* AutoGenerate1 = nullptr;
    QPushButton* ButtonP8B4 = nullptr;  // "Next"
    QPushButton* ButtonP8B5 = nullptr;  // "Prev"
    QPushButton* ButtonP8B6 = nullptr;  // "First"
    QPushButton* ButtonP8B7 = nullptr;  // "Last"
    QPushButton* ButtonP8B8 = nullptr;  // "Edit"
    QPushButton* ButtonP8B9 = nullptr;  // "Add"
    QPushButton* ButtonP8B10 = nullptr; // "Del"
    QPushButton* Button3 = nullptr;     // "Clone"
    QPushButton* BitBtn2 = nullptr;     // "&Close"
    QCheckBox* CheckBox1 = nullptr;     // "View All"
    // The active index and the incremental search box, with their labels.
    platform::ui::ComboBox* ComboBox2 = nullptr;
    platform::ui::Edit* Edit2 = nullptr;
    QLabel* Label9 = nullptr;  // "Active index"
    QLabel* Label10 = nullptr; // "Active Search"
    // The hidden status bar: its first panel shows the view.
    platform::ui::StatusBar* StatusBar1 = nullptr;
    QPushButton* btnOptions = nullptr;
    QGroupBox* grpCreateMultiStorePO = nullptr;
    QPushButton* btnCreateMultiStorePO = nullptr;
    QPlainTextEdit* mmoLegend = nullptr;
    // ---- the order screen ----
    QMenu* MainMenu3File = nullptr;
    QMenu* MainMenu3Order = nullptr;
    QAction* PrintStaffCopy1 = nullptr; // "Print Staff Copy (Standard Format)"
    QWidget* Panel4 = nullptr;          // the header panel
    QGroupBox* gbxNotes = nullptr;
    std::array<QWidget*, 4> NoteEdits{};   // dbedMemo00 to dbedMemo03
    QWidget* Panel23b = nullptr;           // the button column
    QWidget* Panel7 = nullptr;             // its top panel
    QWidget* Panel6 = nullptr;             // the grid's top panel
    QGroupBox* GroupBoxNewCodes = nullptr; // "Enter New Product Codes"
    platform::ui::Edit* Edit1 = nullptr;   // the product code
    platform::ui::Edit* Edit3 = nullptr;   // the quantity next to the product code
    QLabel* Label15 = nullptr;             // "Warehouse"
    QLabel* lblVendName = nullptr;
    QWidget* DBEdit2 = nullptr;           // the order date
    QWidget* DBLookupComboBox2 = nullptr; // the vendor
    // "Send To Store" (head-office mode): the order's `sendupdate` mark when the table has it.
    platform::ui::DBCheckBox* dbchkbxSendUpdate = nullptr;
    // The progress of the order screen's long line passes ("Compress"): its label and bar,
    // shown only while a pass runs.
    QWidget* PanelProgress = nullptr;
    QLabel* LabelProgress = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    // The Order menu's "Print Screen".
    QAction* mnuPrintScreen = nullptr;
    // The header controls by their PORDERS.DBF field.
    std::map<std::string, platform::ui::DataControl*> HeaderControls;
    // The working rows' grid over the working table.
    platform::ui::DBGrid* DBGrid2 = nullptr;
    std::unique_ptr<platform::data::DataSource> DataSourcePDet;
    QPushButton* CreateAllPurchaseOrders_button_ = nullptr; // "Create All Purchase Orders"
    QPushButton* SpeedButton4 = nullptr;                    // "Read"
    platform::ui::Edit* Edit4 = nullptr;                    // "Product Code Search"
    // The totals panel: the value label of each line by its design name (LabelTTLCOST, ...,
    // LabelTTLACOST the converted total of an alternate-currency order).
    QWidget* PanelTotals = nullptr;
    std::map<std::string, QLabel*> TotalsLabels;
    platform::ui::Edit* TermsLine2 = nullptr;
    QCheckBox* NoPrintCost = nullptr;
    // The order list over PORDERS.DBF.
    platform::ui::DBGrid* DBGrid1 = nullptr;
    // PORDERS.DBF (the workbench's), opened with the guarded open; closed when busy.
    platform::data::Table* TablePORDERS = nullptr;
    std::unique_ptr<platform::data::DataSource> DataSourcePO;
    // The purchase-order language record (null when it could not be read).
    std::unique_ptr<bo::TI_L_PORDERlangtype> LangTexts;
    // The system name text of the print headers.
    std::string SystemName;

private:
    void build_controls();
    void build_order_screen();
    void build_totals_panel();
    void OpenOrderTable();
    bool GuardedOpen(platform::data::Table& table);
    void BindOrderFields();
    void BuildOrderList();
    void BuildIndexList();
    void SetWindowTexts();
    // The box of a command that cannot run here: its name and kNotAvailable.
    void not_available(const char* command);
    // The new-order command: from "Generate" the item list is kept; multi_store makes a TYPE 2
    // order; vendor_box shows the vendor in the confirmation. Whether a header was made.
    bool NewOrder(bool from_generate, bool multi_store, bool vendor_box);
    void BindWorkingEvents(platform::data::Table& working);
    QWidget* busy_window_ = nullptr;
    int last_serial_count_ = 0;
    void BindSerialEntry(platform::data::Table& working);
    bool confirm_vendor_box_ = true, confirm_multi_store_ = false, closing_ = false;
    // "Store Orders By Vendor" chosen on the reorder page.
    bool store_orders_by_vendor_ = false;
    int refresh_count_ = 0;
    bool grid_key_ = false;
    bool long_command_ = false;
    void end_program();
    void BindItemList();
    void BuildReorderPage();
    int reorder_printer_ = -1;
    bool reorder_printer_chosen_ = false;
    void BindItemListHooks();
    void BindHandHeld();
    std::unique_ptr<HandHeldImportTable> handheld_;
    std::unique_ptr<platform::data::DataSource> handheld_source_;
    void BindVendorExport();
    void BindVendorExportHooks();
    void FreeExportWriter();
    bool SetOrderMark(const char* field, bool value);
    void SendVendorRequest();
    bool HasUnpostedQuantities();
    std::optional<std::string> AskRequestFile(const char* folder_key, const char* default_ext);
    void ReadConfirmation();
    void ApplyConfirmation(int connection);
    std::unique_ptr<TOrdersTxt> export_writer_;
    ItemListCommand pending_list_mark_ = ItemListCommand::Clone;
    std::shared_ptr<platform::native::ProcessLauncher> own_launcher_;
    // The line grid's handlers bound (once) and its hooks on the workbench.
    void BindLineGrid();
    void bind_line_grid_rows();
    std::unique_ptr<OrderLineGrid> line_grid_;
    // The busy mark of a long command (clone, back order, generate) until the guard goes.
    std::shared_ptr<void> MarkBusy();
    // The grid row's font colour, cached per row while the grid reads its rows.
    bool order_finished_shown_ = false;

    OrderDeskServices services_;
    std::unique_ptr<OrderWorkbench> workbench_;
    bo::ScanInputSlot scan_slot_;
    std::unique_ptr<bo::TCommObj2> comm_obj_;
    int user_ = 0;
    bool end_requested_ = false;
    std::string shown_po_number_;
    bool searching_ = false;
    bool refreshing_ = false;
    std::unique_ptr<bo::TFormProdList> prod_list_;
    std::unique_ptr<TFormStyleList> style_list_;
    QAbstractItemDelegate* vendor_delegate_ = nullptr;
    void build_item_entry();
    // The print commands of the order screen bound to their handlers.
    void bind_print_commands();
    // Runs a print with the program's print context; the order menus taken out meanwhile and
    // the buttons disabled, both back on every way out.
    void run_print(const std::function<void(const struct OrderPrintContext&)>& print, bool save);
    // The end of "Add": the order saved, the reserve taken, the lines rebuilt, the boxes emptied.
    void finish_add(bool interactive, const std::string& reserve_code, double reserve_taken);
};

} // namespace orderdesk
