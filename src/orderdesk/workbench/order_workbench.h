// The headless state of the purchase-order window: its directories and launch context, the
// client and editions, the settings, the order-number source, the pages and the list's
// columns. The Qt window (order_window.h) sits over it; tests run it without widgets.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "orderdesk/workbench/invoice_details.h"
#include "orderdesk/workbench/item_entry.h"
#include "orderdesk/workbench/order_costing.h"
#include "orderdesk/workbench/order_field_rules.h"
#include "orderdesk/workbench/order_file.h"
#include "orderdesk/workbench/order_list.h"
#include "orderdesk/workbench/order_screen_layout.h"
#include "orderdesk/workbench/order_settings.h"
#include "orderdesk/workbench/po_number_file.h"
#include "orderdesk/workbench/working_rows.h"

namespace platform {
class Clock;
}
namespace platform::data {
class DataSet;
class Table;
} // namespace platform::data
namespace shared {
struct SetupContext;
}

namespace orderdesk {

inline constexpr const char* kOrderTitle = "Purchase Orders";

// Where the window starts: the data directory of the set-up, the current directory (ponum.dat,
// LRUN.SYS, Terminal.sys, orderdesk_local.ini, storedesk.INI) and the program directory.
struct WorkbenchDirs {
    std::string data_dir;
    std::string current_dir;
    std::string program_dir;
    std::string system_ini;
    bool head_office = false;
    // The parent of the program directory: the PDF folder goes under it (the current
    // directory when empty).
    std::string base_dir{};
    // The alternate data directory: the working table's folder when usable.
    std::string alternate_data_dir{};
};

// The steps of opening an order that the window gives; each left empty does nothing.
struct OrderScreenHooks {
    // The window's item list holds lines for a new order (a clone, back order or reorder run)
    // and their import into it.
    std::function<bool()> ItemListHasLines;
    std::function<void()> ImportItemList;
    // The line grid's page-change step.
    std::function<void()> PageChange;
    // The multi-store store pages: created for the first store, refreshed with the totals.
    std::function<void()> CreateStorePages;
    std::function<void()> RefreshStorePage;
    std::function<void()> RefreshTotals;
    // The second order-file writer of the vendor export.
    std::function<void()> CreateExportWriter;
    // The window's item list filled from the current order's lines (kind -1: back order,
    // 2: clone quantities); until the import of order lines arrives a copy has no lines.
    std::function<void(int kind)> BuildItemList;
};

// The optional fields of PORDERS.DBF: each one missing hides or disables its controls.
struct OptionalOrderFields {
    bool VendAddr03 = false;
    bool VendTerms2 = false;
    bool memo00 = false;
    bool memo02 = false;
    bool NoPrntCost = false;
};
// Which optional fields the table has, asked by name.
OptionalOrderFields DetectOptionalFields(const std::function<bool(std::string_view)>& has_field);

// The pages of the window.
enum class WorkbenchPage { Opening, Viewing, AutoGenerate };
// What closing the window does on a page.
enum class CloseOutcome { ToOpening, ToList, End };

// The answer of a command that cannot run here: "Auto Generate" where the store has no order
// types, "Print Screen" and "Print Labels" without a printer.
inline constexpr const char* kNotAvailable = "not available";

// The alternate data directory is used only when it exists and holds no "..".
bool UsableAlternateDir(const std::string& dir);

// The window title: "%-45s %s" of the product title and "Purchase Orders".
std::string WorkbenchTitle(const std::string& product_title);

// The window's tables as the workbench opens them, in the order they are opened.
// Working: the working copy of the order's lines, which the order screen creates and opens.
enum class WorkbenchTable {
    Orders,
    OrderSearch,
    SavedLines,
    Counters,
    Vendors,
    Items,
    SecondItems,
    Styles,
    Working
};

// A field's title (before the language rule) and display width (0: its own).
struct FieldTitle {
    const char* field;
    const char* title;
    int width = 0;
};
// The order fields' and the working lines' titles.
std::span<const FieldTitle> OrderFieldTitles();
std::span<const FieldTitle> LineFieldTitles();

// The helpers' view of the workbench (WorkbenchHost). Members whose data the order screen
// sets up (the working lines' table, language texts, totals, the list's display handlers)
// answer empty values before it has.
class OrderWorkbench : public WorkbenchHost {
public:
    explicit OrderWorkbench(WorkbenchDirs dirs);
    ~OrderWorkbench() override;
    OrderWorkbench(OrderWorkbench&&) noexcept;
    OrderWorkbench& operator=(OrderWorkbench&&) noexcept;

    // The construction's steps that need no widgets: settings, client and editions, the local
    // INI, the legend, the PDF folder and the order-number position.
    void Load(const std::string& product_title);

    const WorkbenchDirs& Dirs() const { return dirs_; }
    OrderSettings& Options() { return settings_; }
    const OrderSettings& Options() const { return settings_; }

    // storedesk.INI's CLIENT and NAME.
    const std::string& ClientName() const { return client_; }
    bool isClientBrantel() const { return brantel_; }
    // orderdesk_local.ini.
    const std::string& FilePath() const { return file_path_; }
    const std::string& AlternatePluSearchPath() const { return alt_plu_path_; }
    const std::string& Legend() const { return legend_; }
    const std::string& PdfDir() const { return pdf_dir_; }
    const std::string& Title() const { return title_; }

    // LOOKUPFORMAT 0: the product list, 1: the style list, 2: both.
    bool HasProductList() const { return settings_.LOOKUPFORMAT != 1; }
    bool HasStyleList() const { return settings_.LOOKUPFORMAT == 1 || settings_.LOOKUPFORMAT == 2; }

    // The order list's columns in the current mode.
    std::vector<std::string> OrderListColumns() const;
    // Store mode hides "Send To Store" and "Create Multi Store P/O".
    bool SendToStoreShown() const { return dirs_.head_office; }
    bool MultiStoreShown() const { return dirs_.head_office && settings_.SupportMultiStorePo; }

    const OptionalOrderFields& Optional() const { return optional_; }
    void SetOptional(const OptionalOrderFields& fields) { optional_ = fields; }
    // Note lines 3 and 4: the Brantel edition with memo02 only.
    bool NoteLines34Shown() const { return brantel_ && optional_.memo02; }

    // The order-number file and the number the list is positioned on at start ("" when none).
    PoNumberFile& Numbers() { return numbers_; }
    const std::string& StartNumber() const { return start_number_; }

    // "Last P/O Number" as confirmed in the options dialog, stored only when the user changed
    // it: the order-number file gets the number after it. Returns false (and stores nothing)
    // when a changed text has no trailing digits.
    bool StoreLastPoNumber(const std::string& shown, const std::string& entered);

    // Creates the table objects over the data directory and opens each through `open` (the
    // window's guarded open; it answers whether the table is open). The second item table is
    // opened directly. The members answering from tables throw std::logic_error before this.
    void OpenTables(const shared::SetupContext& setup, platform::Clock& clock,
                    const std::function<bool(platform::data::Table&)>& open);
    // Closes the tables; the working table's file (and its index file) is deleted, as it
    // belongs to this run only.
    void CloseTables();
    // The table object, or nullptr before OpenTables.
    platform::data::Table* Table(WorkbenchTable which);
    // Which tables are open.
    bool TableOpen(WorkbenchTable which);

    // The working lines' field events: before the working table opens, the calculated field
    // CASES and its calculation; once open, the display widths and titles of its columns and
    // their display handlers (the order screen calls it when it opens the working table).
    void PrepareWorkingTable();
    void BindWorkingFields();
    // The calculation: CASES is "C" for a line ordered in cases, else empty.
    static void TablePWdetCalcFields(platform::data::DataSet& lines);

    // The SYSVARS counter PORDERS, used when ponum.dat is not: its next order number (empty
    // when the counter table is not open) and the store of a typed number (its successor is
    // kept; false when the text does not end in a number or could not be stored).
    std::string CounterNumber();
    bool StoreCounter(const std::string& entered);
    // "Last P/O Number" as the options dialog shows it: ponum.dat's number, else the counter.
    std::string LastPoNumber();

    // Positions the order table at start: on "PO-" + (ponum.dat's number - 1) when the file
    // is in use, else on the order before the counter's number (nearest key). A number
    // without trailing digits leaves the table on its first order.
    void PositionOrderList();

    // PORDERS.INI's DetailGridColumnWidth.
    std::map<std::string, int> DetailGridColumnWidths() const;
    // Writes every column's width; false when the file could not be written.
    bool SaveDetailGridColumnWidths(const std::vector<std::pair<std::string, int>>& widths) const;

    // ---- the order screen ----
    // The working table's folder: the alternate data directory when usable, else the current
    // directory.
    std::string WorkingDirectory() const;
    // Creates this run's working table (the first free PWDnnnn.DBF, created anew) and opens
    // its grid cursor on POREC and its search cursor on CODE. platform::FileError when every
    // name is taken; the program then ends.
    void CreateWorkingTable();
    const std::string& WorkingTablePath() const { return working_path_; }
    // The merge of saved lines into the working rows, over the working table's cursors.
    WorkingRows& Rows();
    OrderScreenHooks& ScreenHooks() { return screen_hooks_; }
    // The line costing and order totals over the order, its lines and working rows (the rows'
    // hooks call it).
    OrderCosting& Costing();
    // The header's and working lines' field rules (bound with the display texts).
    OrderFieldRules& FieldRules();
    // Entering items on the open order: code resolution, the item checks and new lines.
    ItemEntry& Entry();
    // The invoice details dialog's boxes for the current order (`today`: the date text when
    // the order has no invoice date), and their store on OK: the header set and saved (an
    // error reaches the caller), then the invoice register row.
    InvoiceBoxes InvoiceDetails(const std::string& today);
    void StoreInvoiceDetails(const InvoiceBoxes& boxes);
    // The invoice register (invoice.dbf on INVOICE#); null before OpenTables.
    platform::data::Table* InvoiceRegister();
    // The order's working rows merged anew from its lines and the totals built from them
    // (opening, sorting, re-reading a line), then the totals panel.
    void RebuildLinesAndTotals();
    // The order lines' before-post and CODE change events bound to the two handlers below.
    void BindSavedLineEvents();
    // A line being inserted through the order table's own editor: its working row merged and
    // its quantity added to the totals (only a line of the order on the order screen).
    void TablePDet_orgBeforePost();
    // "Read" (Re-read cost from PLU File): the grid row seeded again from its item; false when
    // there is no row or its item is not found.
    bool SpeedButton4Click();
    // A line's CODE changed in the order table: a line being inserted is seeded from its item
    // when the code is an item's.
    void TablePWDet_orgCODEChange(platform::data::DataSet& line);
    // DEPT.DBF's TAXCODE of a department (0 when not found).
    int DepartmentTaxCode(int department);

    // Opens the current order (the headless steps of the "Edit Order Details" command):
    // posts its pending edit, finds it again when posting renumbered it, loads the working
    // rows, resets the change marks, takes its cost options and lays out the screen. An order
    // without a number changes nothing and answers false.
    bool OpenOrder();
    // The next OpenOrder opens a header just made (saved already to record its number), so the
    // item list is imported into it as into a header being inserted.
    void ExpectNewHeader() { new_header_ = true; }
    // The caption of the order screen: "%s  [Order#: %s]" of the title and the number.
    std::string OrderScreenCaption() const;
    // Lays out the screen for the current order; the control states stay in Controls().
    const OrderScreenLayout& LayOutOrderScreen();
    OrderControls& Controls() { return controls_; }
    const OrderScreenLayout& Layout() const { return layout_; }
    // The current order is finished (posted, or STATUS 2); "Send To Store" is enabled.
    bool OrderFinished() const { return order_finished_; }
    bool SendToStoreEnabled() const { return send_to_store_enabled_; }
    // The vendor look-up is shown (TYPE 1 or 2), and "Warehouse" exactly when it is not.
    bool VendorLookupShown() const { return vendor_lookup_shown_; }
    // The order's vendor code as remembered on opening.
    const std::string& OpenedVendor() const { return opened_vendor_; }
    // The opened order's STORE_, the current store of the screen.
    int CurrentStore() const { return current_store_; }
    // Whether a vendor export format is enabled (the export writer is then created).
    bool AnyExportEnabled() const;

    // ---- WorkbenchHost ----
    TPOrdersTablefields& OrderHeader() override;
    bool OrderAltCurrency() override;
    TPWDet_Tablefields& WorkingLines() override;
    TPDetailsTablefields& SavedLines() override;
    bo::TPLU_Tablefields& Items() override;
    bo::TTablePlu& SecondItems() override;
    bo::TStyle_Tablefields& Styles() override;
    bo::TVendor_Tablefields& Vendors() override;
    TQryPOrderSerialNumbers& SerialNumbers() override;
    int POStatusKind() override;
    std::string HeaderDisplayText(std::string_view field) override;
    std::string TablePOSTORE_GetText() override;
    bool isClientCasavelPO() override { return casavel_; }
    bool HasVendorAddress() override;
    double LineOrderCost() override;
    double LineQuantity(LineQuantityMode mode = LineQuantityMode::Normal) override;
    double LineActualCost() override;
    double OrderDiscount() override;
    const PordersSettings& Settings() override { return settings_.porders; }
    const TaxCodeList& TaxCodes() override { return settings_.tax_codes; }
    std::string TaxName(int tax) override;
    AltCurrencyMarks AltCurrency() override;
    TotalsPanel Totals() override;
    std::string TermsCaption() override;
    bool GridShowsVendCode() override { return settings_.Visible("VEND_CODE"); }
    std::string VendorSelectorText() override;
    std::string StoreCaption() override { return texts_.Text("Store"); }
    int StoreNumber() override { return settings_.store_num; }
    bool DirectPrint() override { return direct_print_; }
    void SetDirectPrint(bool on) { direct_print_ = on; }
    void TranslatePrintCaptions(platform::report::Report& form, std::string_view form_name) override;
    QtySoldPeriod& QtySold() override { return qty_sold_; }
    // The loaded sales query of the quantity-sold column (rows of code and qty); null until
    // loaded. LoadSales runs it over the days since..until.
    platform::data::DataSet* SalesQuery();
    void LoadSales(const shared::SetupContext& setup, platform::Clock& clock, double since, double until);
    // The item is on a customer's special order (the Brantel edition's contract orders, else
    // the counting query over SPECIAL and SPECDETS); errors answer false.
    bool ItemOnCustomerOrder(const std::string& code);
    std::array<std::string, 9> SerialFormTexts() override { return SerialEntryTexts(texts_); }

    // ---- the order list, its pick lists and texts ----
    // The language record (null or not applying: the English texts); the record outlives the
    // workbench's use of it.
    void SetLanguage(const bo::TI_L_PORDERlangtype* lang);
    const bo::TI_L_PORDERlangtype* Language() const { return lang_; }
    const bo::TI_L_PORDERlangtype* PorderLanguage() override { return lang_; }
    const WindowTexts& Texts() const { return texts_; }
    // Loads every pick list through `open` (the window's guarded open) over a temporary table
    // closed again after each list; in store mode the store lists get this store's entry.
    void LoadPickLists(const shared::SetupContext& setup, platform::Clock& clock,
                       const std::function<bool(platform::data::Table&)>& open);
    // The vendor list (also after the options dialog): VENDOR.DBF by NAME when
    // VENDOR_SELECTION_BY is 1, else by CODE; copied to the AutoGenerate vendor list.
    void LoadVendorList(const shared::SetupContext& setup, platform::Clock& clock,
                        const std::function<bool(platform::data::Table&)>& open);
    const PickList& Users() const { return users_; }
    const PickList& VendorList() const { return vendors_; }
    const PickList& AutoGenVendors() const { return autogen_vendors_; }
    const PickList& StoreList() const { return stores_; }
    const PickList& AutoGenStores() const { return autogen_stores_; }
    const PickList& Departments() const { return departments_; }
    const PickList& Units() const { return units_; }
    void SetPickLists(PickList users, PickList vendors, PickList stores, PickList autogen_stores);
    // The index list of the order table.
    PickList OrderIndexes();
    // The current order as the display texts read it.
    OrderRow CurrentOrder();
    // The vendor list entry of a code has the alternate-currency flag "1".
    bool VendorAltCurrency(std::string_view code) const;
    // The display handlers of the order fields, the vendors' and users' NAME.
    void BindOrderDisplayTexts();
    std::string TablePOSOURCEGetText();
    std::string TablePOTYPEGetText();
    std::string TablePOSTATUSGetText();
    std::string TablePOVENDORGetText();
    std::string TablePOEMPLOYEE_GetText();
    // The working lines' display handlers; o_cost_shown: the O_COST column is shown.
    void BindLineDisplayTexts(std::function<bool()> o_cost_shown);
    // Titles (language text where one applies, else the title) and display widths.
    void ApplyFieldTitles(platform::data::Table& table, std::span<const FieldTitle> titles);
    // The header and status change marks; the store order file writer and the opening of an
    // order reset them.
    HeaderChangeMarks& ChangeMarks() { return marks_; }

    // ---- the order file (order_file_writers.cpp) ----
    // The writer, closed between records (held open only by the posting).
    TOrdersTxt& OrdersTxt() { return *orders_txt_; }
    // Closes the writer and opens the file of an order of `order_store` (ORDERS.DAT in store
    // mode, the store's file in head-office mode); false when nothing is written for it.
    bool ChooseOrderFile(long order_store);
    // A save of the order header (its record not yet written): kinds 1, 11 and 12 when the
    // header mark is clear, then 4 when the status mark is clear (a new order: all four);
    // both marks set after. A refused value or a file error stops the save and reaches the
    // caller, with the file unchanged and the marks kept.
    void DataSourcePOUpdateData();
    // An order line at the first printing: UNP_RCPT cleared in the line and the working copy,
    // kind 2 written unless it is a summarised style line (SendOrderLineToStore in head-office
    // mode). Lines of other orders, and every line of an order already printed, are skipped.
    void SendOrderLine(platform::data::DataSet& line);
    void SendOrderLineToStore(platform::data::DataSet& line);
    // The posting keeps the order file open from its first line to its header records: while
    // held, a working line's save leaves the file as it is.
    void HoldOrderFile(bool held) { order_file_held_ = held; }
    bool OrderFileHeld() const { return order_file_held_; }
    // Kind 3 for a stock movement just written for an order line (the header gives the order
    // date), written to the file the posting holds open. A closed file or a failed write is a
    // platform::FileError naming the file and the item.
    void WriteReceiptRecords(const platform::data::DataSet& movement, const platform::data::DataSet& line);
    // An item's company codes by code for a line with a style; nullopt otherwise.
    std::optional<std::array<std::string, 3>> LineCompanyCodes(const std::string& code,
                                                               const std::string& style);
    // Before the order header is deleted: kind 5 (head-office mode: not for a status above 1).
    void TablePOBeforeDelete();
    // Before an order line is deleted: kind 52 (head-office mode: a printed order only; store
    // mode: only while the posting holds the file open).
    void SendLineDelete(platform::data::DataSet& line);
    // A save of the working line: a code without description takes the item's; no code among
    // other lines is refused with " Code # is Invalid "; the order file is opened and closed.
    void DataSourcePDetUpdateData();

    WorkbenchPage Page() const { return page_; }
    void SetPage(WorkbenchPage page) { page_ = page; }
    bool Busy() const { return busy_; }
    void SetBusy(bool busy) { busy_ = busy; }
    // Closing: the order screen returns to the opening screen, the AutoGenerate page to the
    // list, anything else ends the program. The page moves accordingly.
    CloseOutcome Close();
    // Refused while busy.
    bool CanClose() const { return !busy_; }

private:
    struct Tables;
    Tables& tables();

    std::unique_ptr<Tables> tables_;
    QtySoldPeriod qty_sold_;
    struct OrderQueries;
    std::unique_ptr<OrderQueries> queries_;
    WorkbenchDirs dirs_;
    OrderSettings settings_;
    PoNumberFile numbers_;
    std::string product_title_, client_, file_path_, alt_plu_path_, legend_, pdf_dir_, title_, start_number_;
    bool brantel_ = false, casavel_ = false;
    OptionalOrderFields optional_;
    std::string working_path_;
    std::unique_ptr<OrderCosting> costing_;
    std::unique_ptr<OrderFieldRules> rules_;
    std::unique_ptr<ItemEntry> entry_;
    std::unique_ptr<WorkingRows> rows_;
    OrderScreenHooks screen_hooks_;
    OrderControls controls_;
    OrderScreenLayout layout_;
    bool order_finished_ = false, send_to_store_enabled_ = false, vendor_lookup_shown_ = false;
    std::string opened_vendor_, opened_number_;
    // A line being inserted joined the screen's working rows and totals (until it is stored).
    bool line_joined_totals_ = false;
    int current_store_ = 0;
    bool new_header_ = false;
    WorkbenchPage page_ = WorkbenchPage::Opening;
    bool busy_ = false;
    bool direct_print_ = false;
    const bo::TI_L_PORDERlangtype* lang_ = nullptr;
    WindowTexts texts_;
    PickList users_, vendors_, autogen_vendors_, stores_, autogen_stores_, departments_, units_;
    HeaderChangeMarks marks_;
    std::unique_ptr<TOrdersTxt> orders_txt_;
    bool order_file_held_ = false;
};

} // namespace orderdesk
