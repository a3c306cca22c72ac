// The receiving program's main form: the receipt list page (filter, index choice and active
// search, navigation, store drop-downs) and the receipt page, with the
// start-up, the editions, the diagnostic log and the Quillan item checks.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backoffice/language/scanner_input.h"
#include "orderdesk/helpers/data/serial_master_fields.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form.h"
#include "platform/ui/ui_service.h"
#include "receivedesk/app/auto_generate_page.h"
#include "receivedesk/app/clipboard.h"
#include "receivedesk/app/line_feeds.h"
#include "receivedesk/app/receipt_model.h"
#include "receivedesk/app/receipt_texts.h"
#include "receivedesk/app/receive_options.h"
#include "receivedesk/app/receive_settings.h"
#include "receivedesk/app/working_table.h"
#include "receivedesk/forms/prod_list_form.h"
#include "receivedesk/itemlist/item_list.h"
#include "shared/signin/companion_sign_in.h"

class QAction;
class QComboBox;
class QFont;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPainter;
class QPushButton;
class QRadioButton;
class QRect;
class QTabWidget;

namespace platform {
class Clock;
}
namespace platform::native {
class ProcessLauncher;
}
namespace platform::report {
class TPrinter;
}
namespace platform::data {
class DataSource;
class DataSet;
class Field;
class Table;
} // namespace platform::data
namespace platform::ui {
class ComboBox;
class DBLookupComboBox;
class Edit;
class RecordLockNotice;
class UiService;
} // namespace platform::ui
namespace shared {
struct SetupContext;
class TXMLLanguage;
} // namespace shared
namespace bo {
struct ReportingContext;
class RecordLockWait;
class TTextDataSet;
class TOrvantaTable;
class TPLU_Tablefields;
class TTableDept;
class TTablePlu;
class TTableVendor;
} // namespace bo

namespace receivedesk {

class TL_XferLangtype;
class TList_OptionDlg;
class ReceiveWaitBox;
class OrderReceiptMarks;
class TREC_HeadTablefields;
class TTableTranDet;
class TTableGiftCard;

inline constexpr const char* kReceiveTitle = "Stock Receipts";

class TForm1;

// What the start's sign-in answered.
using SignInAnswer = shared::SignInAnswer;

// What the form works with; the program entry fills it with its real parts. The hooks are
// start-up steps; unset, each keeps its default.
struct ReceiveDeskServices {
    shared::SetupContext& setup;
    platform::ui::UiService& ui;
    platform::Clock& clock;
    std::string current_directory{};
    std::function<void(shared::SetupContext&, platform::ui::UiService&)> setup_check{};
    std::function<SignInAnswer(shared::SetupContext&)> companion_sign_in{};
    std::function<void(TForm1&)> open_working_lines{};            // step 15
    std::function<bool(TForm1&)> prepare_auto_generate{};         // step 17: shows the tab
    // The receipt numbering: the next number proposed and the one the options dialog sets
    // (unset: no number is proposed, nothing is stored).
    std::function<std::string()> proposed_receipt_number{};
    std::function<void(const std::string& number)> store_receipt_number{};
    // The new receipt's questions; unset, the new-receipt dialog (AskNewReceipt).
    std::function<bool(const std::string& proposed, NewReceiptValues& values)> ask_new_receipt{};
    // The customer-transfer creation (CreateStoreTransfers); unset, nothing is created.
    std::function<void()> create_store_transfers{};
    // The scanner relay's sink; unset, the launcher's relay named after its window.
    bo::TCommObj2::SinkFactory scan_sink{};
    // The program's report helpers (explicit preview, current printer); null: the kit's.
    bo::ReportingContext* reporting = nullptr;
    // The clipboard of the item lists; null: the system clipboard.
    ReceiveClipboard* clipboard = nullptr;
    // The starter of the import program; null: the form's own, over the program directory.
    platform::native::ProcessLauncher* launcher = nullptr;
    // The program's current printer (shared with the program's report helpers); null: the
    // form's own.
    std::shared_ptr<platform::report::TPrinter> printer{};
    // One run of the item list engine for the auto-generate page; unset: RunItemList.
    std::function<bool(int mode, const TFormCustList2Inputs& choices)> run_item_list{};
};

class TForm1 : public platform::ui::Form {
    Q_OBJECT
public:
    explicit TForm1(ReceiveDeskServices services, QWidget* parent = nullptr);
    ~TForm1() override;

    // --- the design's handlers ---
    void FormCreate();
    void FormClose(platform::ui::CloseAction& action);
    void FormDestroy();
    void PageControl1Change() {}
    void CheckBox1Click(ReceiptView view);
    void TableMasterFilterRecord(platform::data::DataSet& table, bool& accept);
    void TableMasterAfterScroll();
    void ComboBox2Change();
    // Draws an entry of the index choice or of a store drop-down: the entry's shown text (the
    // index caption, or "<number> - <name>") when it carries one, else its own text. Outside
    // head-office mode this store's entry of the from-store list stays blank.
    void ComboBox2DrawItem(platform::ui::ComboBox& box, QPainter& painter, int index, const QRect& rect,
                           bool selected);
    std::string ComboBox2ItemText(const platform::ui::ComboBox& box, int index) const;
    // The entry is this store's in the from-store list outside head-office mode: drawn blank and
    // not to be picked.
    bool OwnStoreEntry(const platform::ui::ComboBox& box, int index) const;
    // Makes another form's store list (the new-receipt dialog's "From Store #") a from-store
    // list for OwnStoreEntry and the drawing above.
    static void MarkFromStoreList(platform::ui::ComboBox& box);
    void Edit2Change();
    // List navigation by the button's tag: 1 next, -1 previous, -9 first, 9 last.
    void ButtonP8B4Click(int tag);
    void ButtonP11B4Click(int tag);
    void ButtonP8B11Click();
    // Back to the list from the receipt page.
    void DMOpeningScreen1Click();
    void EditLISTNUMKeyDown() {}
    std::string TableMASTERSTATUSGetText(platform::data::Field& field);
    std::string TableMASTERRCPT_TYPEGetText(platform::data::Field& field);
    // 1 "PO Number:", 2 "Reference #:", else the text passed in.
    std::string TableMASTERINVOICE_GetText(int type_code, const std::string& text);
    std::string TableMASTERDOLLARVALUEGetText(const platform::data::Field& field);
    std::string QtyAsIntegerBlankZero(const platform::data::Field& field);

    // --- receiving settings and options ---
    // Start-up step 9: the store, application and system settings, ITEMLIST.INI, the launch
    // record; the receipt type list; the scanner relay on the code and search boxes.
    void LoadReceivingSettings();
    // "Options": the options dialog, saved on OK.
    void Button1Click();
    void SaveReceivingOptions(TList_OptionDlg& dialog);
    // The numbering's next receipt number and the number the dialog sets (hooks).
    std::string ProposedReceiptNumber();
    void StoreReceiptNumber(const std::string& number);
    // Start-up step 13: the list fields' captions and display texts (missing fields skipped).
    void SetupListDisplayTexts(platform::data::Table& table);

    // --- the receipt page ---
    // The working line table the line grid shows (null: none); binds the line display texts.
    void SetWorkingLines(platform::data::DataSet* lines);
    platform::data::DataSet* WorkingLines() const { return work_lines_; }
    // The line grid and the page commands for the current header's status.
    void LayoutDetailGrid();
    void LayoutStyleDetailGrid();
    // Appends a column bound to the field (window colour, read-only as given, "DESC" 300
    // pixels); null when the grid is missing or the name empty.
    platform::ui::DBGrid::Column* AddGridColumn(std::vector<platform::ui::DBGrid::Column>& columns,
                                                const platform::ui::DBGrid* grid,
                                                const std::string& field_name, bool read_only);
    // The cell font of a line grid column: bold for the columns the options mark.
    void DBGrid2DrawColumnCell(int column, QFont& font) const;
    bool LineColumnBold(const std::string& field_name) const;
    std::string DollarGetText(const platform::data::Field& field);
    std::string PercentageGetText(const platform::data::Field& field);
    std::string SourceGetText(const platform::data::Field& field);
    std::string StoreGetText(const platform::data::Field& field);
    std::string DateGetText(const platform::data::Field& field);
    std::string LineApproveGetText(const platform::data::Field& field);
    std::string HeaderApproveGetText(const platform::data::Field& field);
    // The vendor label: "<code> - <name>" for a vendor receipt (type 0 or 1) whose vendor is
    // in VENDOR.DBF, hidden otherwise.
    void ShowVendorName();
    // Enter in a notes box moves on to the next control.
    void dbedNotesKeyPress(QWidget* sender, char& key);
    // The new-receipt dialog's helpers: the vendor name field shown as "<code> - <name>";
    // Delete in a look-up box clears its field; Enter moves on and is swallowed.
    std::string VendorNameGetText(const platform::data::Field& field);
    void LookupKeyDown(platform::ui::DBLookupComboBox& box, int& key);
    void EnterKeyPress(QWidget* sender, char& key);

    // --- the working line table (receive_form_lines.cpp) ---
    // Start-up step 15: claims and creates this copy's working table in the alternate data
    // directory (the current directory when none is set) and opens it with its search copy;
    // an error when every name is held by a running copy.
    void OpenWorkingLines();
    // At exit: closes the line tables and deletes the working table unless its database name
    // is "QVM".
    void CloseWorkingLines();
    // The receipt the page shows: the header's current IDNUM (empty when none).
    std::string ReceiptNumber() const;
    // Empties the working table and fills it from the open receipt's stored lines.
    void LoadWorkingLines();
    // Adds a stored line (the data set's current or inserted row) to the working table.
    void MergeStoredLine(platform::data::DataSet& stored);
    void TableDetail_orgBeforePost();
    void TableDetailBeforeDelete();
    // The set-text of UNP_RCPT, UNIT_COST and XFER_QTY of the working table.
    void TabledetailQTYSetText(platform::data::Field& field, std::string_view text);
    void LocateWorkingLine();
    void DataSourceDetailDataChange(platform::data::Field* field);
    double LineDiscountPercent(platform::data::DataSet& line);
    double LineActualCost(platform::data::DataSet& line);
    // Written only while the line is edited or inserted; fields the line table lacks are
    // skipped.
    static void FillLineFromItem(platform::data::DataSet& line, const platform::data::DataSet& item);
    static void FillLineFromStyle(platform::data::DataSet& line, const platform::data::DataSet& style);
    // The line display texts looked up by the line's CODE in the read-only item copy.
    std::string LineSizeGetText(const platform::data::Field& field);
    std::string LineColourGetText(const platform::data::Field& field);
    std::string LineDeptGetText(const platform::data::Field& field);
    std::string LineVendorGetText(const platform::data::Field& field);
    std::string LineUnitPriceGetText(const platform::data::Field& field);
    std::string LineTotPriceGetText(const platform::data::Field& field);
    std::string LineTotCostGetText(const platform::data::Field& field);
    std::string LineDesc2GetText(const platform::data::Field& field);
    std::string LineShipQtyGetText(const platform::data::Field& field);
    const WorkingTableClaim* WorkingClaim() const { return claim_.get(); }

    const ReceivingSettings& Settings() const { return settings_; }
    ReceivingSettings& Settings() { return settings_; }
    bo::TCommObj2* CommObj2() const { return comm_obj_.get(); }
    bo::TPLU_Tablefields* PluFields() const { return plu_fields_.get(); }

    // --- settings, editions, log ---
    void ReadClientSettings();
    bool IsCasavelEdition() const { return client_.IsCasavelEdition(); }
    bool IsQuillanEdition() const { return client_.IsQuillanEdition(); }
    int TransferHub() const { return client_.transfer_hub; }
    void ReadLogSetting();
    void WriteLog(const std::string& text);
    ReceiveLog* Log() { return log_.get(); }
    // A drop-down from a table: an empty entry, then "<key> - <name>" (the key alone without a
    // name) per row in index order; each entry's data is the key text.
    void FillStoreCombo(platform::ui::ComboBox* box, const std::string& table_name, const std::string& name_field,
                        const std::string& key_field, const std::string& index_name);

    // The Quillan item checks (quillan_items.h) for this store; failures are logged ("except: ")
    // and shown, and answer false / write nothing.
    bool CheckQuillanItemInfo(const std::string& code, std::vector<std::string>& missing);
    void WriteQuillanItemChanges(platform::data::DataSet& item);

    // Shows the receipt page laid out for the current receipt, with its vendor label (the
    // receipt opening work calls it).
    void ShowReceiptPage();
    bool ReceiptPageShown() const;
    // "Print": the full-page print of the current receipt (receive_form_print.cpp).
    void ButtonPrintClick();
    // "Print Receipt" (the menu entry and the "Print" button): the narrow roll print, else the
    // full-page print the options choose; "Close Receipt"; "Print Labels" and the line grid's
    // "Print Label" (receive_form_print_commands.cpp).
    void DMPrintOrder1Click();
    void PrintNarrowReceipt();
    void PrintFullPageReceipt();
    // The comment of the prints: the description box's text, else the header's DESC.
    std::string ReceiptDescription();
    void DMCloseOrder1Click();
    void Barcodes1Click();
    void DBGrid2PopupMenuPrintLabelClick();
    // The label dialog over the receipt's stored lines (single_code empty: every line).
    void RunLabelDialog(const std::string& single_code);
    QAction* PrintReceipt1 = nullptr;
    QAction* Barcodes1 = nullptr;
    QAction* DBGrid2PopupMenuPrintLabel = nullptr;

    // --- line entry by code (receive_form_entry.cpp) ---
    // The item code a typed or scanned code stands for (itself, without leading zeros, an
    // alternate number, a vendor code); empty when none.
    std::string Validate_TablePWdetCODE(const std::string& code);
    // "Add": a line added, or its quantity increased, from the code and quantity boxes.
    void Button5Click();
    // Enter in the code box moves to the quantity box, in the quantity box to "Add"; the key
    // is consumed.
    void Edit1KeyPress(char& key);
    void Edit3KeyPress(char& key);
    // Enter in the search box: the grid on the code's row and its quantity, else a beep.
    void Edit4KeyPress(char& key);
    // "Del": the current row deleted after confirmation (its stored lines go with it).
    void Button8Click();
    // A message box with the chosen focused button: its answer, Cancel when showing failed.
    platform::ui::ModalResult AskWithDefaultButton(const std::string& text, platform::ui::DialogType type,
                                                   platform::ui::Buttons buttons,
                                                   platform::ui::ModalResult focused);
    // The receipt page's File and Receipt menus on the window's menu bar, and off it.
    void MergeReceiptMenu();
    void UnmergeReceiptMenu();
    bool ReceiptMenuMerged() const;
    // "Edit" until the receipt opening work replaces it: the receipt's lines loaded, its page
    // shown with its menus.
    bool OpenReceiptPage();
    // The item search (the product list of Edit1DblClick), the style matrix of the working
    // line's style in the mode (1 to receive, 2 received) and the serial-number entry of the
    // code (receive_form_grid.cpp).
    void OpenItemSearch();
    void OpenStyleMatrix(int mode);
    void EnterSerialNumbers(const std::string& code);
    // The quantity handed to the serial-number entry (the quantity box's whole number).
    int SerialControlQuantity() const { return serial_control_qty_; }
    // The "Please Wait" box of the vendor-code search (null until it first ran).
    ReceiveWaitBox* WaitBox() const { return wait_box_; }
    // The item table of the code look-ups (its search copy).
    bo::TTablePlu* ItemSearchTable() const { return plu_search_.get(); }

    // --- line grid editing, styles and serial numbers (receive_form_grid.cpp) ---
    // Runs the dialog the current working line needs (style matrix, serial-number entry) and
    // answers whether the grid may go on editing. request: the header status for UNP_RCPT,
    // 0 or 9 for XFER_QTY, 2 for RECEIVED.
    bool CheckLineEdit(int request);
    // The serial-number entry's hooks: no stored line of the open receipt has the code and
    // serial; the next serial of the code put into the entry list (first: from the start).
    bool IsNewSerialForReceipt(const std::string& code, const std::string& serial);
    bool NextReceiptSerial(bo::TTextDataSet& list, const std::string& code, bool first);
    void DBGrid2DblClick();
    void DBGrid2KeyPress(char& key);
    // The line grid's pop-up "Create/Edit PLU Master Record".
    void DBGrid2PopupMenuEditClick();
    // The code box's item search: the product list.
    void Edit1DblClick();
    // The product list of the item search (null until it first opened).
    TFormProdList* ProdList() const { return prod_list_.get(); }
    QAction* DBGrid2PopupMenuEdit = nullptr;

    // --- receipt numbering and header maintenance (receive_form_receipts.cpp) ---
    // The header table's after-insert event: numbers and fills the new header, or cancels it.
    void TableMasterAfterInsert();
    // The new-receipt dialog for the proposed number (receive_form_newrcpt.cpp): true when a
    // new receipt is to be made, with the values the dialog handed back.
    bool AskNewReceipt(const std::string& proposed, NewReceiptValues& values);
    // The vendor table of the vendor look-ups and the vendor name (created when first asked
    // for, opened by its users).
    bo::TTableVendor& VendorTable();
    // "Add", "Create New": a new header appended and opened. by_generate: called by Clone or
    // the auto-generate page, so the item list is kept.
    void ButtonP8B9Click(bool by_generate = false);
    // "Copy Receipt": a new receipt with the current one's stores and lines.
    void Button3Click();
    // "Del": the current receipt and its lines deleted after confirmation.
    void ButtonP8B10Click();
    // "Edit", "Continue", a double-click on the list: the current receipt opened.
    void ButtonP8B8Click();
    // The customer-transfer creation of a type 3 receipt without a from-store.
    void CreateStoreTransfers();
    // "Send Head Office" on the receipt page: the confirmation with the button's caption; Yes
    // sends the receipt and, once it is sent, disables the button.
    void bbtnSendHeadOfficeClick();
    // --- customer transfers and the head-office send (receive_form_transfers.cpp) ---
    // The current customer transfer's batch line and one line per working line appended to
    // RECEIPTS.DAT in one write, then the header set SENT (STATUS 4) and stored. False, with
    // the file and the header as they were, when anything failed (logged and shown).
    bool SendToHeadOffice();
    // --- the posted line's records (receive_form_feeds.cpp) ---
    // WriteLineFeeds for the current header, the current stored line (TableDetail_org) and
    // the item table (the line's item made current), the receipts-file line to `receipts`.
    void WriteLineFeeds(ReceiptsFile& receipts);
    LineFeedWriter& LineFeeds();
    // --- the stored line's stock movement (receive_form_stock.cpp, line_stock.h) ---
    // Start-up step 16: PLUSTORE.DBF, TRANHIST.DBF and KitDets.DBF opened for the posting (a
    // table that cannot be opened is logged and stays closed).
    void OpenStockTables();
    // PostLineStock for the current header and stored line (TableDetail_org) over the item
    // table, the line's records written to `receipts`. Failures reach the caller.
    void PostLineStock(ReceiptsFile& receipts);
    // A store number that is not 0 and is an entry of the from-store list.
    bool StoreKnown(int store) const;
    // The record-lock wait of the posting (the form's clock, the event pump, its own window).
    bo::RecordLockWait& StockLockWait();
    std::unique_ptr<bo::TOrvantaTable> TablePluStore;
    std::unique_ptr<bo::TOrvantaTable> TableTranHist;
    std::unique_ptr<bo::TOrvantaTable> TableKitDets;
    // --- receipt posting (receive_form_posting.cpp) ---
    // "Post Receipt" (the button and the Receipt menu): the store guard, the item check, the
    // walk over the receipt's unposted lines, then the header posted when every line is.
    // A receipt that is posted, received or cancelled is refused and nothing changes.
    void Panel9Button1Click();
    // The walk's callbacks over the stored lines (the current one of `lines`).
    void PreScanLine(platform::data::DataSet& lines, bool& advance);
    void PostReceiptLine(platform::data::DataSet& lines, bool& advance);
    // GiftCard.dbf and SNMASTER.DBF (index "CODE") opened for the posting, once; a table that
    // cannot be opened is logged and stays closed.
    void OpenPostingTables();
    // Set while a posting's files are open and nothing failed the item check or the walk.
    bool PostingFlag() const { return posting_flag_; }
    std::unique_ptr<TTableGiftCard> TableGiftCard;
    std::unique_ptr<bo::TOrvantaTable> TableSNMaster;
    bool posting_flag_ = false;
    ReceiptsFile* posting_receipts_ = nullptr; // the open RECEIPTS.DAT during a posting
    // The order a purchase-order receipt names, while it posts (null for any other receipt).
    std::unique_ptr<OrderReceiptMarks> posting_order_;
    // The order's line of the posted line's item counts `quantity` as received (logged when
    // the order has no line of it; a failure is reported, the receipt's posting goes on).
    void MarkOrderLine(const std::string& code, double quantity);
    // File > "Save": a pending edit of the header and of the current line stored.
    void Save1Click();
    // The next receipt number: the "RECEIPTS" counter's STRING; without the counter "000001"
    // for an empty header table, else the last number's successor. Empty on failure.
    std::string NextReceiptNumber();
    // The options dialog's number stored as the counter (STRING the text, INTEGER its
    // trailing number; the row added when missing). The number proposed, unchanged, stores
    // nothing; false when nothing could be stored.
    bool SetNextReceiptNumber(const std::string& number);

    // --- the item list text exchange (receive_form_itemlist.cpp) ---
    // "{CODE}", tab, "{QTY}", tab, "{DESC}".
    static std::string ItemListHeader();
    // Mode 1: the current stored line's line appended; other modes: the list emptied, the
    // header and every line of the open receipt (mode -1 first restricts the stored lines).
    void BuildItemList(int mode);
    // Every data line read into the item list record and handed to the handler (none:
    // AddItemListLine).
    void ProcessItemList(const std::function<void(platform::data::DataSet& record)>& handler = {});
    // One record of the item list turned into a line of the open receipt.
    void AddItemListLine(platform::data::DataSet& record);
    // "Copy Items to Clipboard": the current receipt's item list on the clipboard.
    void DBGrid1PopupMenuCopytoClbrdClick();
    std::vector<std::string>& ItemList() { return item_list_; }
    const std::vector<std::string>& ItemList() const { return item_list_; }
    ReceiveClipboard& Clipboard();

    // --- the item list ---
    // One View (mode 1), Print (0) or Generate (-1) command of the filter page: an item list
    // engine made for the command, given the filter groups, report order, hand-over list and
    // printer, run once and freed. False when no report was produced (a definition table that
    // cannot be opened shows its error and abandons the command).
    bool RunItemList(int mode, const TFormCustList2Inputs& choices);

    // --- the import file and the clipboard lines (receive_form_import.cpp) ---
    // Reads the import settings of Terminal.sys in the start directory; "Import File" is
    // enabled only when they name an import file.
    void SetUpImport();
    const ImportSettings& Import() const { return import_; }
    // "Import File": the import program started (not waited for), the file read through the
    // import reader into the item list and its lines added to the open receipt.
    void DMImportFile1Click();
    // "Paste From Clipboard" (the line grid's pop-up menu and File): an item list on the
    // clipboard added to the open receipt.
    void DBGrid2PopupMenuPasteFromClpbrdClick();
    // "Copy To Clipboard" (the line grid's pop-up menu): the selected item's stored lines
    // appended to the item list on the clipboard (a new list when it holds none).
    void DBGrid2PopupMenuCopyToClpbrdClick();
    QAction* DBGrid2PopupMenuPasteFromClpbrd = nullptr;
    QAction* DBGrid2PopupMenuCopyToClpbrd = nullptr;

    // --- the auto-generate page (receive_form_autogen.cpp) ---
    // Start-up step 17: the filter groups and breakouts of ITEMLIST.INI, the states of
    // DEFAULT.EXQ; true when there is a breakout (the "List" and "Auto Generate" tabs show).
    bool LoadAutoGenerateSettings();
    // Every filter check box: the list stale, the group's range boxes shown while ticked, the
    // range captions while any group is.
    void Panel3CheckBox1Click(int group);
    // The breakout and every range box: the list stale.
    void ComboBox3Change();
    void Panel2Button1Click(); // "&View"
    void Panel2Button2Click(); // "&Print"
    // "Generate": the list built when it is stale, then a new receipt from it.
    void Button2Click();
    // "Printer Setup": the program's current printer chosen.
    void Button4Click();
    // One run of the item list engine over the page's filters (mode 1 previews, 0 prints, -1
    // only builds the list) into the emptied item list; false when it failed (swallowed).
    bool RunItemListReport(int mode);
    AutoGeneratePage& AutoGenerate() { return *auto_generate_; }

    bool EndRequested() const { return end_requested_; }
    // The exit code of a start that ended before the form showed: 0 for a cancelled sign-in,
    // 1 for a refused one or a failed start.
    int EndCode() const { return end_code_; }
    int SignedInUser() const { return user_; }
    const ReceiptTypes& Types() const { return types_; }
    ReceiptTypes& Types() { return types_; }
    const ReceiveOptions& Options() const { return options_; }
    ReceiveOptions& Options() { return options_; }
    ReceiptView View() const { return view_; }
    bool HasDesc() const { return has_desc_; }
    int StoreNum() const { return store_num_; }
    std::string Translate(std::string_view english);

    // --- controls under their design names ---
    QTabWidget* PageControl1 = nullptr; // the list page and the receipt page (no tab row)
    QWidget* ListPage = nullptr;
    QWidget* ReceiptPage = nullptr;
    QTabWidget* PageControl2 = nullptr; // "List", "Details", "Auto Generate"
    QWidget* TabList = nullptr;
    QWidget* TabDetails = nullptr;
    QWidget* TabAutoGenerate = nullptr;
    platform::ui::DBGrid* DBGrid1 = nullptr;
    QRadioButton* RadioAll = nullptr;
    QRadioButton* RadioOpen = nullptr;
    QRadioButton* RadioPosted = nullptr;
    QRadioButton* RadioClosed = nullptr; // hidden
    QLabel* StatusPanel = nullptr;       // the status bar's first panel
    platform::ui::ComboBox* ComboBox2 = nullptr; // the index choice
    platform::ui::Edit* Edit2 = nullptr; // the active search
    platform::ui::ComboBox* ComboFromStore = nullptr;
    platform::ui::ComboBox* ComboToStore = nullptr;
    QPushButton* ButtonP8B4 = nullptr;  // "Next" (tag 1)
    QPushButton* ButtonP8B5 = nullptr;  // "Prev" (tag -1)
    QPushButton* ButtonP8B6 = nullptr;  // "First" (tag -9)
    QPushButton* ButtonP8B7 = nullptr;  // "Last" (tag 9)
    QPushButton* ButtonP8B8 = nullptr;  // "Edit"
    QPushButton* ButtonP8B9 = nullptr;  // "Add"
    QPushButton* ButtonP8B10 = nullptr; // "Del"
    QPushButton* ButtonP8B12 = nullptr; // "Options"
    QPushButton* ButtonP8B11 = nullptr; // "Close"
    QPushButton* BitBtnCreateNew = nullptr;
    QPushButton* ButtonContinue = nullptr;
    QPushButton* ButtonClone = nullptr;
    // The receipt page's header boxes.
    platform::ui::Edit* EditLISTNUM = nullptr;
    platform::ui::Edit* EditCtrlQty = nullptr;
    // The type, reference, description and notes boxes show the current receipt's header.
    platform::ui::DBEdit* EditRcptType = nullptr;
    platform::ui::DBEdit* EditInvoice = nullptr;
    QLabel* LabelInvoice = nullptr;
    platform::ui::DBEdit* EditDesc = nullptr;
    QGroupBox* GroupNotes = nullptr;
    platform::ui::DBEdit* EditNotes[3] = {nullptr, nullptr, nullptr};
    QLabel* LabelVendor = nullptr;
    // The receipt page's line grid, commands and entry boxes.
    platform::ui::DBGrid* DBGrid2 = nullptr;
    QWidget* PanelButtons = nullptr; // the right-hand buttons, stacked
    QPushButton* ButtonPost = nullptr;
    QPushButton* ButtonEODOut = nullptr;
    QPushButton* ButtonCloseOrder = nullptr;
    QPushButton* ButtonPrint = nullptr;
    QPushButton* bbtnSendHeadOffice = nullptr; // "Send Head Office" (Casavel, customer transfers)
    QPushButton* ButtonP11B4 = nullptr;  // lines: "Next" (tag 1)
    QPushButton* ButtonP11B5 = nullptr;  // "Prev" (tag -1)
    QPushButton* ButtonP11B6 = nullptr;  // "First" (tag -9)
    QPushButton* ButtonP11B7 = nullptr;  // "Last" (tag 9)
    QGroupBox* GroupCodeEntry = nullptr; // "Enter New Product Codes"
    platform::ui::Edit* EditCode = nullptr;
    platform::ui::Edit* EditQty = nullptr;
    QGroupBox* GroupSearch = nullptr; // "Product Code Search"
    platform::ui::Edit* EditSearch = nullptr;
    QPushButton* Button5 = nullptr; // "&Add"
    QPushButton* Button8 = nullptr; // "D&el"
    QMenuBar* MainMenu1 = nullptr;
    QMenu* MenuFile = nullptr;
    QMenu* MenuReceipt = nullptr;
    QAction* Exit1 = nullptr; // File: "Exit"
    QAction* ImportFile1 = nullptr;
    QAction* PasteFromClipboard1 = nullptr;
    QAction* CopytoClbrd1 = nullptr;                // File: "Copy Items to Clipboard"
    QAction* DBGrid1PopupMenuCopytoClbrd = nullptr; // the list grid's pop-up menu: the same
    QAction* PostReceipt1 = nullptr;
    QAction* CloseReceipt1 = nullptr;
    QAction* Save1 = nullptr; // File: "Save"
    // The list grid's pop-up menu: "New", "Edit", "Copy Receipt" (the clone) and "Delete".
    QAction* ListNew1 = nullptr;
    QAction* ListEdit1 = nullptr;
    QAction* ListClone1 = nullptr;
    QAction* ListDelete1 = nullptr;
    // RECHEAD.DBF: the list table and its search copy.
    std::unique_ptr<bo::TOrvantaTable> TableMaster;
    std::unique_ptr<bo::TOrvantaTable> TableMasterSearch;
    std::unique_ptr<platform::data::DataSource> DataSourceMaster;
    std::unique_ptr<TREC_HeadTablefields> RecHead;
    std::unique_ptr<TL_XferLangtype> XferLang;
    // RECDET.DBF (index "CODE"), the working line table (index "IDNUM") and its search copy
    // (index "ITEMCODE").
    std::unique_ptr<bo::TOrvantaTable> TableDetail_org;
    std::unique_ptr<bo::TOrvantaTable> TableDetail;
    std::unique_ptr<bo::TOrvantaTable> TableDetailSearch;
    // STYLE.DBF (index "CODE"), for the style codes of the line entry.
    std::unique_ptr<bo::TOrvantaTable> TableStyle;

private:
    void build_controls();
    void end_program(int code);
    void open_tables();
    bool TryOpen(platform::data::Table& table);
    void setup_columns();
    void apply_caption(platform::data::Field* field, const std::string& text, QWidget* box, QLabel* label);
    void refresh_tab_states();
    std::string record_number() const;
    void create_scan_relay();
    void apply_layout(const DetailLayout& layout);
    void stack_buttons();
    int header_status() const;
    std::optional<std::string> store_name(int store);
    void open_line_lookups();
    void bind_line_texts(platform::data::DataSet& lines);
    bool item_on(const std::string& code);
    std::string line_item_text(const platform::data::Field& field, const char* item_field);
    bool find_stored_line(const std::string& idnum, const std::string& code);
    void report_failure(const std::exception& error);
    bool open_item_search();
    bool item_code_exists(const std::string& code);
    bool alternate_exists(const std::string& code);
    bool style_exists(const std::string& code);
    bool working_row_exists(const std::string& code);
    bool locate_grid_row(const std::string& code);
    bool serial_numbered_item();
    bool item_active();
    void add_line(const std::string& typed, bool& keep_boxes);
    void move_grid_to(const std::string& code);
    void focus_quantity_column();
    void wire_item_list_commands();
    void wire_list_menu();
    void wire_import_commands();
    void build_auto_generate_page();
    void mark_generated_list_stale();
    void report_swallowed(const std::exception& error);
    platform::report::TPrinter& current_printer();
    std::string item_list_line(platform::data::DataSet& stored);
    std::string item_description(const std::string& code);
    // The line grid (receive_form_grid.cpp).
    void wire_grid_commands();
    void wire_print_commands();
    bool grid_double_click();
    std::string grid_column_name() const;
    bool quantity_column_check(const std::string& column, bool& checked);
    void quick_item_for_line(bool copy_costs, bool post);
    bool serialized_line();
    bool open_serial_master();
    void store_serials(const std::string& code, const std::vector<std::string>& serials);
    // The longest serial number every table a received number goes to keeps whole: the
    // stored lines, the working lines, the serial master and the stock history (its file
    // when the table is closed), each as its file is (a store's older files may be narrower
    // than the suite's layouts). 0: no limit known.
    std::size_t serial_width() const;
    void post_working_line();
    // Receipt numbering (receive_form_receipts.cpp).
    int receipt_number_width() const;
    bool number_taken(const std::string& number);
    std::string free_number_from(std::string candidate, int& steps);
    bool store_counter_after(const std::string& used);
    bool post_new_header(int& steps);
    void choose_detail_layout();

    ReceiveDeskServices services_;
    std::unique_ptr<shared::TXMLLanguage> language_;
    std::unique_ptr<ReceiveLog> log_;
    ClientSettings client_;
    ReceiptTypes types_;
    ReceiveOptions options_;
    ReceivingSettings settings_;
    bool mandatory_po_offered_ = true; // off in head-office mode or without INVOICE_
    bo::ScanInputSlot scan_slot_;
    std::unique_ptr<bo::TCommObj2> comm_obj_;
    std::unique_ptr<bo::TTablePlu> plu_table_;
    std::unique_ptr<bo::TTablePlu> plu_search_;
    std::unique_ptr<bo::TPLU_Tablefields> plu_fields_;
    std::unique_ptr<bo::TTableVendor> vendor_table_;
    std::unique_ptr<bo::TOrvantaTable> stores_table_;
    std::unique_ptr<TTableTranDet> tran_det_;
    std::unique_ptr<LineFeedWriter> line_feeds_; // the posted lines' records (first use)
    std::shared_ptr<platform::ui::RecordLockNotice> stock_notice_;
    std::shared_ptr<bo::RecordLockWait> stock_wait_;
    platform::data::DataSet* work_lines_ = nullptr;
    std::unique_ptr<WorkingTableClaim> claim_;
    // Read-only copies of plu.dbf, dept.dbf and vendor.dbf (index "code") for the line texts
    // and the line costs; the item accessor over the item copy.
    std::unique_ptr<bo::TTablePlu> plu_lookup_;
    std::unique_ptr<bo::TTableDept> dept_lookup_;
    std::unique_ptr<bo::TTableVendor> vendor_lookup_;
    std::unique_ptr<bo::TPLU_Tablefields> item_lookup_;
    std::unique_ptr<platform::data::DataSource> DataSourceDetail;
    ReceiveWaitBox* wait_box_ = nullptr;
    int serial_control_qty_ = 0;
    ReceiptView view_ = ReceiptView::Open;
    ReceiptFilter filter_ = ReceiptFilter::For(ReceiptView::Open);
    bool has_desc_ = false;
    bool has_rcpt_type_ = false;
    int store_num_ = 0;
    int user_ = 0;
    bool end_requested_ = false;
    int end_code_ = 0;
    bool created_ = false;
    bool destroyed_ = false;
    // Set when a new receipt turned into the customer-transfer path: the receipt Add made is
    // not opened.
    bool customer_transfer_made_ = false;
    // Numbers stepped over by the current new receipt (at most 100).
    int numbering_steps_ = 0;
    // The receipt "Add" has just stored, until it is opened (its item list becomes its lines).
    std::string added_receipt_;
    // The item list's text lines (clipboard, cloning, auto-generation).
    std::vector<std::string> item_list_;
    // While the item list is turned into lines: an existing stored line took a quantity, so
    // the working lines are read again at the end.
    bool processing_item_list_ = false;
    bool item_line_edited_ = false;
    SystemClipboard system_clipboard_;
    // The item search's product list, created once; the serial master (SNMASTER.DBF, read
    // only), opened by the first serial-number entry.
    std::unique_ptr<TFormProdList> prod_list_;
    std::unique_ptr<bo::TOrvantaTable> serial_master_table_;
    std::unique_ptr<orderdesk::TSNMaster_Tablefields> serial_master_;
    bool serial_master_tried_ = false;
    // NextReceiptSerial's last stored line (empty: none yet).
    platform::data::Bookmark next_serial_{};
    ImportSettings import_;
    std::shared_ptr<platform::native::ProcessLauncher> own_launcher_;
    std::unique_ptr<AutoGeneratePage> auto_generate_;
};

} // namespace receivedesk
