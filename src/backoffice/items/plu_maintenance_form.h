// TFrmPLUman "PLU Maintenance" (menu code 30): the item maintenance window over PLU.DBF, a
// member of the maintenance pattern (MaintenanceForm). This file holds the window's skeleton:
// its pages, its tables and owned objects, the 49 opening steps of FormCreate, the look-up
// and fixed lists, the options read at opening, closing and tear-down. The work of the later
// item parts (field bindings, store and zone grids, captions, the record life cycle ...) is
// reached through the named virtual hooks below, which do nothing until those parts fill them.
//
// Opening (FormCreate) runs the steps in order. A guarded step runs in its own guard: a
// failure shows the step's text followed by the error's message ("Tax Info error: " ...) and
// the opening goes on. An error outside the guards ends the sequence; the window then opens
// with what was set up (the menu's creation shows the error).
//
// Tables (all in the data directory):
//   Table1 / Table1b   PLU.DBF on CODE (the edited table, and the item accessor's cursor)
//   TableDept          DEPT.DBF on CODE        TempTable    the look-up work table
//   TablePLUStore      PLUSTORE.DBF on CODE    TableStore   STORES.DBF on STORE#
//   TableTERMHIST      TERMHIST.DBF on REC_ID  (head-office mode or when termhist.dbf exists)
//   TablePLUZONE       PLUZONE.DBF on CODE     TableZone    TERRITRY.DBF on COMPCODE
//   TableMonthly       MONTHLY.DBF on C/D/S, or SALES.DBF on S/C/D when MONTHLY.DBF is
//                      missing (then serving the weekly history too)
//   TableWeekly        WEEKLY.DBF on C/D/S     TableKitdets KITDETS.DBF on KITCODE
//   TableSysVars       SYSVARS.DBF on VARCODE (made sure of, not opened)
#pragma once

#include <QColor>
#include <QTabWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backoffice/items/plu_caption_lists.h"
#include "backoffice/items/plu_change_records.h"
#include "backoffice/items/plu_quick_add.h"
#include "backoffice/language/maintenance_form.h"
#include "backoffice/language/session.h"
#include "platform/data/data_source.h"
#include "platform/ui/db_navigator.h"
#include "shared/tables/item_fields.h"

class QCheckBox;
class QPlainTextEdit;
class QDateEdit;
class QLabel;
class QListWidget;
class QRadioButton;
class QComboBox;
class QObject;
class QPlainTextEdit;
class QProgressBar;
class QTimer;

namespace platform::ui {
class DBComboBox;
class DBEdit;
class DBCheckBox;
} // namespace platform::ui

namespace platform::ui {
class DBGrid;
}
namespace platform::report {
class TPrinter;
}
namespace shared {
class TStore;
class TStoreTag;
} // namespace shared

namespace bo {

class ShellHost;
class TI_PLUMANlangtype;
class TIngredients;
class TNutriFacts;
class TMonthly_DataTablefields;
class TOrvantaTable;
class TPLUStoreTablefields;
class TPLU_Tablefields;
class TQrySalesLite;
class TQryTranHist;
class TStringObj;
class TSysVars_Tablefields;
class TTableBmPluEx;
class TTablePDetails;
class TTablePOrders;
class TTablePlu;
class TTablePluStore;
class TTablePriceChg;
class TTableSpecDets;
class TTableSpecial;
class TTableVendor;
class TTextDataSet;
class TUpdatesTablefields;
class TWeekly_DataTablefields;

inline constexpr int kMenuCodePluMaintenance = 30;
inline constexpr const char* kPluMaintenanceCaption = "PLU Maintenance";
inline constexpr int kPluSearchTimerMs = 700;

// The form options read at opening (storedesk.INI of the program folder, i_plumn.ini of the
// data directory).
struct PluFormOptions {
    // storedesk.INI; a missing file: both switches off, both precisions 0, no client name.
    bool QuickEditPrintLabel = false; // [PLU_MAINTENANCE] QUICK_EDIT_PRINT_LABEL, "YES"
    bool PriceChangeHistory = false;  // [PLU_MAINTENANCE] PriceChangeHistory, "YES"
    std::string ClientName;           // [CLIENT] NAME
    int PricePrecision = 0;           // [PRECISION] PRICE
    int CostPrecision = 0;            // [PRECISION] COST
    // i_plumn.ini.
    bool PriceChangeLabelBatch = false;                     // [Labels] PriceChangeLabelBatch "1"
    bool EditAllocQty = false;                              // [EDIT] EditAlloc_Qty "1" (default "0")
    int ReturnToTableViewOptions = 0;                       // [General], 0 or 1
    bool LoadMemo = true;                                   // [memo] load "yes"
    std::array<bool, 4> LoadImages{true, true, true, true}; // [images] image1..image4 "yes"
    // [revenue_code]: each entry's text after its first "="; a missing section: none.
    std::vector<std::string> RevenueCodes;
};

// Reads the options above: storedesk.INI at `main_ini`, i_plumn.ini in `data_dir`.
PluFormOptions ReadPluFormOptions(const std::string& main_ini, const std::string& data_dir);

// The folder beside the data directory named IMAGES (C:\SHOP\DATA\ gives C:\SHOP\IMAGES).
std::string ItemImageDirectory(const std::string& data_dir);

// The text of a look-up combo item: "code - description"; a category under the sort "desc"
// "description - code"; a mix and match group "%s - %d/$%.2f - %s"; the code alone without a
// description field.
enum class LookupKind { Plain, CategoryByDescription, MixMatch, CodeOnly };
std::string LookupItemText(LookupKind kind, const std::string& code, const std::string& desc,
                           int base_qty = 0, double base_price = 0);

class TFormProductFilters;

class TFrmPLUman : public MaintenanceForm {
    Q_OBJECT
public:
    static void SetCalledFromMenu(bool on);
    static bool CalledFromMenu();

    // Builds the window and runs FormCreate; env.services is required (options, edition
    // switches, sort names, log, open windows).
    explicit TFrmPLUman(const MaintenanceEnv& env, QWidget* parent = nullptr);
    ~TFrmPLUman() override;

    // --- Pages ---
    QTabWidget* PageControl2; // tabs hidden
    QWidget* TabSheet10;      // record view (holds PageControl1)
    QWidget* TabSheet11;      // product list
    QWidget* TabSheet12;      // quick add
    QTabWidget* PageControl1;
    std::vector<QWidget*> TabSheets; // TabSheet1 ("Page 1") .. TabSheet9
    QWidget* SummarySheet;
    QWidget* BoatSheet;
    QWidget* BrantelSheet;
    QWidget* NotesSheet;
    QWidget* IngredientsSheet;
    QWidget* TabSheet(int n) const { return TabSheets.at(static_cast<std::size_t>(n - 1)); }
    QWidget* TabSheet5() const { return TabSheet(5); }

    // --- Controls the opening sets ---
    platform::ui::Button* bitbtnPrintLabelQuickAdd;
    platform::ui::Button* bbtnSendToStores; // "Send to Stores"
    platform::ui::Button* bbtnTable;        // "Table" (product list)
    QLabel* LabelP1L13;
    QWidget* DBEditP1E13;
    QLabel* lblAdditionalMessages;
    QCheckBox* dbchkbxPrintMess;
    QLabel* Label129;
    QWidget* dbedCaliber;
    QListWidget* ListBox1;
    QListWidget* ListBox1Edit;
    QListWidget* ListBox2;
    QListWidget* ListBox2Edit;
    platform::ui::DBGrid* DBGrid1; // per-store rows
    platform::ui::DBGrid* DBGrid2; // per-zone rows
    QWidget* PanelBitMap;
    QLabel* Label25; // inventory type
    QLabel* GroupBoxLabelP2L3;
    QLabel* LabelDBEditP2L3E1b;
    QWidget* GroupBoxVendor2;
    QWidget* GroupBoxVendor3;
    platform::ui::StringGrid* StringGridStep;     // stepwise price levels
    std::vector<QWidget*> SummaryHistoryControls; // hidden without ShowGrid
    QWidget* SheetVerdellInventoryHistory;
    QLabel* Label81;
    platform::ui::ComboBox* dbcmbxQuillanRevenueLetter;

    // Look-up combos.
    platform::ui::ComboBox* DBComboBoxP1E5E; // CATEGORY
    platform::ui::ComboBox* SheetVerdellCategory;
    platform::ui::ComboBox* DBComboBoxP1E2; // DEPT
    platform::ui::ComboBox* SheetVerdellDept;
    platform::ui::ComboBox* DBComboBoxP1E32; // SUB_DEPT
    platform::ui::ComboBox* SheetVerdellSubDept;
    platform::ui::ComboBox* DBComboBoxP1E33E;   // FAMILY
    platform::ui::ComboBox* DBComboBoxP2E7;     // TARE_TABLE
    platform::ui::ComboBox* DBComboBoxP2E7E;    // CASE_DESC
    platform::ui::ComboBox* Grp4DBComboBox1;    // volume discount group
    platform::ui::ComboBox* DBComboBoxMixMatch; // GROUP
    // Vendor combos, in fill order.
    platform::ui::ComboBox* DBComboBoxP1E12;
    platform::ui::ComboBox* DBComboBoxP1E13;
    platform::ui::ComboBox* DBComboBoxP1E14;
    platform::ui::ComboBox* DBComboBoxP2E12;
    platform::ui::ComboBox* DBComboBoxP2E13;
    platform::ui::ComboBox* DBComboBoxP2E14;
    platform::ui::ComboBox* SheetVerdellVendor;
    std::vector<platform::ui::ComboBox*> VendorCombos() const;
    // Fixed lists.
    platform::ui::ComboBox* DBComboBoxP1E21; // TYPE
    platform::ui::ComboBox* DBComboBoxP2E6;  // TARE_TYPE
    platform::ui::ComboBox* DBComboBoxP1C32; // ITEM_PTS
    platform::ui::ComboBox* DBComboBoxP2E8E; // UOM_CONV
    platform::ui::ComboBox* DBComboBoxLabelType;
    platform::ui::ComboBox* DBComboBox3; // INV_TYPE
    // Yes/no combos (DBComboBoxP1C31 ... dbcmbxPrintLabel) and the two "NO"-first ones.
    std::vector<platform::ui::ComboBox*> YesNoCombos;
    platform::ui::ComboBox* DBComboBox5;
    platform::ui::ComboBox* DBComboBoxQTY_REQ;

    // --- Tables and data sets (design names; TempTable and Table1 are the pattern's) ---
    TOrvantaTable* Table1b;
    TOrvantaTable* TableDept;
    TOrvantaTable* TablePLUStore;
    TOrvantaTable* TableStore;
    TOrvantaTable* TableTERMHIST;
    TOrvantaTable* TablePLUZONE;
    TOrvantaTable* TableZone;
    TOrvantaTable* TableMonthly;
    TOrvantaTable* TableWeekly;
    TOrvantaTable* TableKitdets;
    TOrvantaTable* TableSysVars;
    TTextDataSet* TextDataSetMonthly;
    TTextDataSet* TextDataSetWeekly;
    TTextDataSet* TextDataKitdets;
    // The table the weekly history reads (TableMonthly when MONTHLY.DBF is missing).
    TOrvantaTable* WeeklyTable() const { return weekly_table_; }
    QTimer* TimerEdit2Change; // incremental search, disabled, 700 ms
    platform::data::DataSource DataSourcePLUStore;
    platform::data::DataSource DataSourcePLUZONE;
    platform::data::DataSource DatasourcePriceChg;
    platform::data::DataSource DataSourceSales;
    platform::data::DataSource DataSourceTranHist;
    platform::data::DataSource DataSourceBmPluEx;

    // --- Owned objects ---
    TPLU_Tablefields* PluFields() const { return plu_fields_.get(); }
    TPLUStoreTablefields* PluStoreFields() const { return plu_store_fields_.get(); }
    TUpdatesTablefields* UpdatesFields() const { return updates_fields_.get(); }
    TSysVars_Tablefields* SysVarsFields() const { return sysvars_fields_.get(); }
    shared::TStore* Store() const { return store_.get(); }
    TI_PLUMANlangtype* LangTexts() const { return lang_.get(); }

    // --- Values the opening keeps ---
    const PluFormOptions& FormOptions() const { return options_; }
    struct StoreFlags {
        bool TaxIncludedPricing = false;
        bool DefaultDeptDiscountable = false;
        bool UpdateHoPlu = false;
        bool SupportKitHandling = false;
        bool PrintKitDefault = false;
        bool TwoDecimalPlacesImplied = false;
        int DefaultUomPrice = 0; // low four bits
        int DefaultUomMix = 0;   // high four bits
        bool UniqueUpc1 = false;
        int StoreNum = 0;
    };
    const StoreFlags& Flags() const { return flags_; }
    double PurchExchangeRate() const { return exchange_rate_; }
    const std::string& PurchExchangeDesc() const { return exchange_desc_; }
    bool LeadingZeros() const { return leading_zeros_; }
    bool ScannerPresent() const { return scanner_present_; }
    int FirstWeekDay() const { return first_week_day_; }
    bool MultiVendor() const { return multi_vendor_; }
    const std::string& ImageDirectory() const { return image_dir_; }
    const std::string& LastPictureFolder() const { return last_picture_folder_; }
    const std::string& NotesDirectory() const { return notes_dir_; }
    const std::vector<std::string>& StoreDirectories() const { return store_dirs_; }
    // Tax codes "0" to "10" with their rates and minimums.
    const std::vector<std::pair<std::string, TTaxInfo>>& TaxList() const;
    // Size, colour and width lists: code and description (the code when it has none).
    using CodeList = std::vector<std::pair<std::string, std::string>>;
    const CodeList& SizeList() const { return size_list_; }
    const CodeList& ColourList() const { return colour_list_; }
    const CodeList& WidthList() const { return width_list_; }
    const std::string& ColumnKinds() const { return column_kinds_; }
    // The fixed texts of the window (language texts replace them).
    struct FixedTexts {
        std::string None = "None", ReordLevel = "Reord Level", ReordQty = "Reord Qty";
        std::string Territory = "Territory", Add = "Add", Abort = "Abort", Rate = "Rate";
        std::string AllStores = "All Stores", LB = "LB", KG = "KG";
    };
    const FixedTexts& Texts() const { return texts_; }

    // --- Handlers and methods under their design names ---
    // The opening sequence (the pattern's steps are replaced by the item window's own).
    void FormCreate(bool called_from_menu);
    void FormClose(platform::ui::CloseAction& action) override;
    void FormDestroy();
    // Lays each record page out as a form (captions beside their boxes, boxes in columns, the
    // page scrolling when it cannot fit); the last piece of the opening.
    void ArrangePageLayouts();
    // The captions the pages lack beside their boxes and the boxes they lack beside their
    // captions (opening step 48, before the captions lists are built).
    void MakeFormCaptionsAndBoxes();
    // Gives this window the place and size of `other`.
    void FitToForm(const QWidget& other);
    void ReadFormOptions();
    // Fills the combo from a look-up table (see LookupItemText); nothing without the table's
    // layout file; an index the table lacks reads the natural order.
    void LoadLookupCombo(platform::ui::ComboBox& combo, const std::string& table_name,
                         const std::string& desc_field, const std::string& code_field,
                         const std::string& index_name);
    void LoadVendorCombos(TOrvantaTable& work);
    void LoadCodeDescriptions(CodeList& list, const std::string& table_name);
    void InitFixedLists();

    // --- Change records of the item (the register and full change lists) ---
    // The recorders bound to the fields by type (step 33).
    void Table1BooleanChange(platform::data::Field& field);
    void Table1DollarChange(platform::data::Field& field);
    void Table1DATETIMEChange(platform::data::Field& field);
    void Table1StdChange(platform::data::Field& field);
    // TYPE as its register pricing type, then the follow-up fields of the new type.
    void Table1TYPEChange(platform::data::Field& field);
    void Table1STATUSChange(platform::data::Field& field);
    void Table1ITEM_PTSChange(platform::data::Field& field);
    void Table1KIT_Change(platform::data::Field& field);
    void MandateUpdateFields();
    static std::string FieldChangeText(const platform::data::Field& field) {
        return bo::FieldChangeText(field);
    }
    // Whole-record lines of the current record of `table`.
    void SendItemRecord(platform::data::DataSet& table);
    // Whole-record lines of every item (a separate PLU.DBF cursor); SendAllProgress, when
    // set, runs with (done, total) before the first and after every item.
    void SendAllItems();
    std::function<void(int done, int total)> SendAllProgress;
    const ItemChangeLists& ChangeLists() const { return change_lists_; }
    // The signed-in user the price-change rows name (none: number 0, no name).
    const Session* SignedInUser = nullptr;
    // The price-change history row of a post (pricechg.dbf present, PriceChangeHistory on,
    // and a new item or a changed price or cost); true when the row was appended.
    bool AppendPriceChange(double posted_price, double posted_cost);

    // --- The record life cycle (events of Table1, DataSource1 and DBNavigator1) ---
    void Table1BeforeOpen();
    void Table1BeforeInsert();
    // Reactions to the changed field (none: the record moved); never runs inside itself.
    void DataSource1DataChange(platform::data::Field* field);
    // Before every post: the code checks, then the item's store rows (and zone rows in
    // head-office mode).
    void DataSource1UpdateData();
    void Table1AfterPost();
    void Table1BeforeCancel();
    void Table1AfterCancel();
    // The question before deleting an item with stock on hand; false: the action is dropped.
    bool DBNavigator1BeforeAction(platform::ui::NavigateButton button);
    // Store rows (and zone rows, and the deletion record in head-office mode) go with the item.
    void Table1BeforeDelete();
    // Outside head-office mode the registers' deletion line follows the delete.
    void Table1AfterDelete();
    // The shown record's refresh: current code, remembered price and cost, page contents.
    virtual void Table1AfterScroll();
    // The store and zone grids follow the current item.
    void FollowStoreAndZoneRows();
    bool InsertingItem() const { return inserting_; }
    bool PriceChanged() const { return price_changed_; }
    const std::string& CurrentCode() const { return current_code_; }
    double RememberedPrice() const { return remembered_price_; }
    double RememberedCost() const { return remembered_cost_; }
    // ORIGPRICE ("0.00") and DATE1RCPT ("mm/dd/yyyy") of the shown record, empty when absent,
    // null or 0.
    const std::string& OriginalPriceText() const { return orig_price_text_; }
    const std::string& FirstReceiptText() const { return first_receipt_text_; }

    // --- Field bindings: handlers by field, controls by the fields PLU.DBF has ---
    // Whether the item table has the field (a real field, not the accessor's null field).
    bool HasItemField(std::string_view name) const;
    // The caption label paired with a bound control (null: none).
    QLabel* CaptionOf(const QWidget* control) const;
    // Controls the bindings show, hide, bind or grey (design names).
    platform::ui::DBEdit* DBEditP1E1;                       // CODE
    platform::ui::DBEdit* DBEditP1E1b;                      // PLU_NUM
    std::array<platform::ui::DBEdit*, 4> DBEditP1PLU_NUM{}; // PLU_NUM2 .. PLU_NUM5
    platform::ui::DBComboBox* DBComboBox2;                  // serial kind
    platform::ui::DBComboBox* DBComboBox4;                  // status
    QLabel* Label24;
    QLabel* Label26;
    QWidget* PanelDBComboBox2; // rental days and due time
    QWidget* Panel15;          // alternate cost
    QLabel* LabelDBEditP2E7;
    QLabel* LabelPanel15DBEdit1;
    QLabel* LabelPanel15DBEdit2;
    platform::ui::Edit* Panel15DBEdit2;
    QLabel* LabelAvailable; // "Available:" box text
    platform::ui::DBComboBox* dbcmbxWicEligible;
    // Page 3's pricing panels.
    QWidget* GroupBoxP2L1;   // price group
    QLabel* LabelPriceGroup; // "Price Group:"
    QWidget* GroupBoxP2L2;   // split
    QWidget* GroupBoxP2L3;   // scale
    QWidget* GroupBoxP2L4;   // stepwise levels
    QWidget* PanelCalcType;
    QWidget* GroupBox4;     // gross margin
    QWidget* GroupBox4b;    // volume discounts
    QWidget* GroupBoxScale; // "Scale" with "Send To Scale?:"
    // Monthly sales page (Page 7).
    QWidget* MonthlySalesSheet() const { return TabSheet(7); }
    QWidget* KitDetailsSheet() const { return TabSheet(9); }
    QWidget* ImageSheet() const { return TabSheet(8); }
    // The optional-field pass at the end of the opening.
    void EnableControlsByFieldsExist();
    // Pricing panels by the selected pricing type.
    void DBComboBoxP1E21Change();
    // Status, quantity-required ... combos: nothing.
    void DBComboBoxP1E24Change() {}
    // The price-group label's colours (button face and black without GROUP, white on green
    // while the group runs today, white on dark red otherwise).
    void ShowPriceGroupState();
    bool IsPriceGroupActiveToday(const std::string& group);
    // Barcode reader of Terminal.sys (working directory), kept at opening.
    void ReadScannerPresent();
    // The scanner target follows the focused code and search edits.
    void Edit2Enter(QWidget* control);
    void Edit2Exit(QWidget* control);
    void FormActivate();
    void FormDeactivate();
    // The main window's scanner (null: none); set by the menu that opens the window.
    ShellHost* Shell = nullptr;
    // The label types of QPOSBAR.INI as the default-label-type combo lists them.
    static std::vector<std::string> ReadLabelTypes(const std::string& data_dir);
    // "0." and n zeros for n above 2, else "0.00".
    static std::string FormatByPrecision(int precision, double value);

    // Display and entry texts of coded fields.
    void Table1BTTLDEP_GetText(platform::data::Field& f, std::string& text, bool display);
    void Table1BTTLDEP_SetText(platform::data::Field& f, std::string_view text);
    void Table1PrintLabel_GetText(platform::data::Field& f, std::string& text, bool display);
    void Table1PrintLabel_SetText(platform::data::Field& f, std::string_view text);
    void Table1NON_DISCGetText(platform::data::Field& f, std::string& text, bool display);
    void Table1NON_DISCSetText(platform::data::Field& f, std::string_view text);
    void Table1ITEM_PTSGetText(platform::data::Field& f, std::string& text, bool display);
    void Table1ITEM_PTSSetText(platform::data::Field& f, std::string_view text);
    void Table1KIT_GetText(platform::data::Field& f, std::string& text, bool display);
    void Table1KIT_SetText(platform::data::Field& f, std::string_view text);
    void Table1DOLLARGetText(platform::data::Field& f, std::string& text, bool display);
    void Table1PRICEGetText(platform::data::Field& f, std::string& text, bool display);
    void Table1COSTGetText(platform::data::Field& f, std::string& text, bool display);
    void Table1AltFactorGetText(platform::data::Field& f, std::string& text, bool display);
    void Table12DecimalGetText(platform::data::Field& f, std::string& text, bool display);
    void Table1DISC_PERCGetText(platform::data::Field& f, std::string& text, bool display);
    void Table1RESERVEQTYGetText(platform::data::Field& f, std::string& text, bool display);
    void Table1OH_QTYGetText(platform::data::Field& f, std::string& text, bool display);
    void Table1ALLOC_QTYGetText(platform::data::Field& f, std::string& text, bool display);
    void Table1COMPCODE00_GetText(platform::data::Field& f, std::string& text, bool display);
    void Table1COMPCODE01_GetText(platform::data::Field& f, std::string& text, bool display);
    void Table1COMPCODE02_GetText(platform::data::Field& f, std::string& text, bool display);
    void WicGetText(platform::data::Field& f, std::string& text, bool display);
    void WicSetText(platform::data::Field& f, std::string_view text);
    void Table1LeadZerosSetText(platform::data::Field& f, std::string_view text);
    void Table1AltNumbersSetText(platform::data::Field& f, std::string_view text);

protected:
    // --- Display and entry texts of the item's fields ---
    virtual void Table1DEPTGetText(platform::data::Field& f, std::string& text, bool display);
    virtual void Table1DEPTSetText(platform::data::Field& f, std::string_view text);
    virtual void Table1CATEGORYGetText(platform::data::Field& f, std::string& text, bool display);
    virtual void Table1CATEGORYSetText(platform::data::Field& f, std::string_view text);
    virtual void Table1GROUPGetText(platform::data::Field& f, std::string& text, bool display);
    virtual void Table1GROUPSetText(platform::data::Field& f, std::string_view text);
    virtual void Table1FAMILYGetText(platform::data::Field& f, std::string& text, bool display);
    virtual void Table1FAMILYSetText(platform::data::Field& f, std::string_view text);
    virtual void Table1SUB_DEPTGetText(platform::data::Field& f, std::string& text, bool display);
    virtual void Table1SUB_DEPTSetText(platform::data::Field& f, std::string_view text);
    virtual void Table1VENDORGetText(platform::data::Field& f, std::string& text, bool display);
    virtual void Table1VENDORSetText(platform::data::Field& f, std::string_view text);
    virtual void Table1VENDOR_2GetText(platform::data::Field& f, std::string& text, bool display);
    virtual void Table1VENDOR_2SetText(platform::data::Field& f, std::string_view text);
    virtual void Table1VENDOR_3GetText(platform::data::Field& f, std::string& text, bool display);
    virtual void Table1VENDOR_3SetText(platform::data::Field& f, std::string_view text);
    virtual void Table1UOMGetText(platform::data::Field& f, std::string& text, bool display);
    virtual void Table1UOMSetText(platform::data::Field& f, std::string_view text);
    virtual void Table1SERIAL_GetText(platform::data::Field& f, std::string& text, bool display);
    virtual void Table1SERIAL_SetText(platform::data::Field& f, std::string_view text);
    virtual void Table1INV_TYPE_GetText(platform::data::Field& f, std::string& text, bool display);
    virtual void Table1INV_TYPE_SetText(platform::data::Field& f, std::string_view text);
    virtual void Table1STATUS_GetText(platform::data::Field& f, std::string& text, bool display);
    virtual void Table1STATUS_SetText(platform::data::Field& f, std::string_view text);
    virtual void FldsStyleDUETIMEGetText(platform::data::Field& f, std::string& text, bool display);
    virtual void FldsStyleDUETIMESetText(platform::data::Field& f, std::string_view text);
    virtual void FldsStyleRENTALDaysGetText(platform::data::Field& f, std::string& text, bool display);
    virtual void FldsStyleRENTALDaysSetText(platform::data::Field& f, std::string_view text);
    virtual void FldsStyleFINEMETHODGetText(platform::data::Field& f, std::string& text, bool display);
    virtual void FldsStyleFINEMETHODSetText(platform::data::Field& f, std::string_view text);
    virtual void Table1VD_GROUPGetText(platform::data::Field& f, std::string& text, bool display);
    virtual void Table1VD_GROUPSetText(platform::data::Field& f, std::string_view text);
    virtual void Table1UOM_CONVGetText(platform::data::Field& f, std::string& text, bool display);
    virtual void Table1UOM_CONVSetText(platform::data::Field& f, std::string_view text);
    virtual void Table1MEMBERSHIPGetText(platform::data::Field& f, std::string& text, bool display);
    virtual void Table1MEMBERSHIPSetText(platform::data::Field& f, std::string_view text);
    virtual void MembershipGetText(platform::data::Field& f, std::string& text, bool display);
    virtual void MembershipSetText(platform::data::Field& f, std::string_view text);
    virtual void Table1MANAGER_GetText(platform::data::Field& f, std::string& text, bool display);
    virtual void Table1MANAGER_SetText(platform::data::Field& f, std::string_view text);
    virtual void Table1FS_EXMPTGetText(platform::data::Field& f, std::string& text, bool display);
    virtual void Table1FS_EXMPTSetText(platform::data::Field& f, std::string_view text);
    virtual void Table1QTY_REQ_GetText(platform::data::Field& f, std::string& text, bool display);
    virtual void Table1QTY_REQ_SetText(platform::data::Field& f, std::string_view text);
    virtual void Table1LABELTYPEGetText(platform::data::Field& f, std::string& text, bool display);
    virtual void Table1LABELTYPESetText(platform::data::Field& f, std::string_view text);
    virtual void NewUsedGetText(platform::data::Field& f, std::string& text, bool display);
    virtual void NewUsedSetText(platform::data::Field& f, std::string_view text);
    virtual void ClassifyGetText(platform::data::Field& f, std::string& text, bool display);
    virtual void ClassifySetText(platform::data::Field& f, std::string_view text);
    virtual void KeepPackGetText(platform::data::Field& f, std::string& text, bool display);
    virtual void KeepPackSetText(platform::data::Field& f, std::string_view text);
    virtual void SoPrintLocGetText(platform::data::Field& f, std::string& text, bool display);
    virtual void SoPrintLocSetText(platform::data::Field& f, std::string_view text);
    virtual void SaPrintLocGetText(platform::data::Field& f, std::string& text, bool display);
    virtual void SaPrintLocSetText(platform::data::Field& f, std::string_view text);
    virtual void TicketFileGetText(platform::data::Field& f, std::string& text, bool display);
    virtual void TicketMethodGetText(platform::data::Field& f, std::string& text, bool display);
    virtual void Table1ImageSetText(platform::data::Field& f, std::string_view text);
    // Page refreshes: store line quantities, monthly and weekly
    // history, kit lines, the item's note, ingredients and nutrition facts.
    virtual void RefreshStoreLineQuantities();
    virtual void RefreshMonthlyHistory();
    virtual void RefreshWeeklyHistory();
    virtual void RefreshKitLines();
    virtual void RefreshItemNote();
    virtual void RefreshIngredients();
    // The remote printer list of the order and sale printer combos.
    virtual void FillRemotePrinterItems(platform::ui::ComboBox& combo);

public:
    // --- Serial kinds, rental terms, ticket files, serial-number prices and labels ---
    // The property-rental panel (rental days and "Has Electricity:"), hidden until kind 7.
    QWidget* PropertyRentals = nullptr;
    platform::ui::DBEdit* PropertyRentalDays = nullptr; // RENTALDAYS
    QCheckBox* hasElectricity = nullptr;                // ELECTRIC
    platform::ui::DBEdit* dbedTicketQty = nullptr;
    platform::ui::DBEdit* dbedTobaccoWeight = nullptr;
    platform::ui::DBComboBox* DBComboBoxRENTALDays = nullptr;
    platform::ui::DBComboBox* DBComboBoxDUETIME = nullptr;
    platform::ui::DBComboBox* DBComboBoxFineMethod = nullptr;
    // The ticket sheet: file name, printing method, the editor and its "Load" and "Save".
    platform::ui::DBEdit* ticketFilename = nullptr;
    QPlainTextEdit* ticketContents = nullptr;
    platform::ui::Button* loadTicketFileContentsButton = nullptr;
    platform::ui::Button* saveTicket = nullptr;
    platform::ui::Button* bitbtnPrintLabels = nullptr;   // "Print Labels", navigator panel
    platform::ui::Button* bbtnQuickEditDelete = nullptr; // "Delete", quick view
    // The serial kind of the shown record (the field's tag).
    int SerialKindTag() const { return serial_kind_tag_; }
    void DBComboBox2Change();
    void PlacePropertyRentalPanel(QWidget& panel);
    void PropertyRentalDaysClick();
    // The ticket file of that name in the data directory into the editor; a name that is not
    // a bare file name, or a file that cannot be opened, shows its error line instead.
    void LoadTicketFile(const std::string& name);
    void loadTicketFileContentsButtonClick();
    void ticketFilenameKeyDown(int& key, platform::ui::ShiftState shift);
    void saveTicketClick();
    // The label dialog over the item table and code; "Add to Batch" (result 11) hands its
    // Quantity to the label batch.
    void bitbtnPrintLabelsClick();
    void bitbtnPrintLabelQuickAddClick();
    // Appends one line (code, ",", labels) for the table's current item to the label batch.
    void AddToLabelBatch(platform::data::DataSet& table, int labels);
    void AppendLabelBatchLine(const std::string& code, int labels);
    // The packing-slip boxes: a box checked while editing clears the others.
    void dbchkbxSlipClick(QCheckBox* sender);
    void ShowAdditionalMessageCaption();
    void bbtnQuickEditDeleteClick();
    // The label dialog, shown modally over the table and code; answers its modal result and
    // the text of its Quantity edit. Unset: the suite's label printing dialog.
    std::function<int(platform::data::DataSet* table, const std::string& code, std::string& quantity)>
        LabelDialog;

private:
    void build_serial_and_ticket_controls();
    void show_optional_at(QWidget* control, bool on, bool label_at_edit);
    void show_property_rentals();
    int serial_kind_tag_ = 0;
    bool slip_click_running_ = false;
    std::string ticket_shown_; // record and name the ticket editor was loaded for
    std::shared_ptr<platform::report::TPrinter> label_printer_;

public:
    // --- Quick add and quick edit, record copy, automatic codes, remote printers ---
    // Who runs "OK": the OK button, the item list (quick edit), or the form itself.
    enum class QuickAddCaller { None, OkButton, ItemList };
    static constexpr int kQuickAddRowCount = 21;
    // A row of the quick-add page: caption, data edit and data combo (one of the two shown).
    struct QuickAddRow {
        QWidget* Panel = nullptr;
        QLabel* Label = nullptr;
        platform::ui::DBEdit* Edit = nullptr;
        platform::ui::DBComboBox* Combo = nullptr;
    };
    std::vector<QuickAddRow> QuickAddRows;   // PanelQickAdd1 .. PanelQickAdd21
    QWidget* PanelQickAdd22 = nullptr;       // OK, Done, Print Label, Delete
    platform::ui::Button* Button7 = nullptr; // "Quick Add"
    platform::ui::Button* BitBtn2 = nullptr; // "OK"
    platform::ui::Button* BitBtn3 = nullptr; // "Done"
    bool QuickAddBuilt() const { return quick_add_built_; }
    // Fills the rows from [i_PLUMN] of `ini` (null: I_PLUMN.INI of the data directory).
    void BuildQuickAddPanels(const platform::IniFile* ini = nullptr);
    void Button7Click();
    void BitBtn2Click(QuickAddCaller caller);
    void BitBtn3Click();
    // Enter moves the focus to the next control and is swallowed.
    void DBEditP1QuickAddKeyPress(QWidget* sender, char& key);
    void WidenQuickAddCombos();
    void WriteRecentQuickAdded(const std::string& code);
    std::string ReadRecentQuickAdded();
    // Casavel: the item of that code copied into the record being inserted, field by field.
    void CopyFieldsFromItem(const std::string& code);
    // The quick view on the item list's current item.
    virtual void ShowQuickEdit();
    // Copies the current item into a new record (Alt+F2 and "OK").
    void CopyRecord();
    TListCopyRecordFields& CopyRecordFields();
    const TAutoProductCode& AutoProductCode() const { return auto_code_; }
    // 0 before a post, 1 before a cancel.
    void SettleAutoProductCode(int kind);
    // Puts PLU_CODE back to the code `taken` handed out, only while the counter still holds
    // the successor stored with it (under the row's lock; SYSVARS.DBF opened and closed
    // again when closed). True when it moved back.
    bool StepBackAutoProductCode(const TAutoProductCode& taken);
    void LoadRemotePrinterNames(platform::ui::ComboBox& combo);
    static bool IsAlternateNumberField(std::string_view name);
    static bool IsCodeField(std::string_view name);

protected:
    // Tidemoor: the marine row of a quick-added item of a marine category (not wired yet).
    virtual void AddQuickAddMarineRow(const std::string& saved_code);

private:
    void build_quick_add_controls();
    platform::ui::ComboBox* quick_add_template(const std::string& field);
    platform::ui::ComboBox* remote_printer_combo(const platform::data::Field& field);
    void print_location_text(platform::data::Field& f, std::string& text);
    void set_print_location(platform::data::Field& f, std::string_view text);
    void show_quick_add_page(int tag);
    TListCopyRecordFields copy_record_fields_;
    TAutoProductCode auto_code_;
    bool quick_add_built_ = false;
    QObject* quick_add_keys_ = nullptr;

public:
    // Where the opening stopped: the number of the last step that ran (49 when complete).
    int LastOpeningStep() const { return last_step_; }

    // The Brantel edition's look-up of a related-product field: a chosen code goes into the
    // field while the item is edited or inserted. Answers the code ("" when none was chosen, or
    // outside the Brantel edition).
    std::string LookUpRelatedProduct(const std::string& field_name);
    // The Casavel edition's new-item prompt: name, model, size and colour of the item being
    // inserted, and the description built from them.
    void PromptNewItemDetails();

    // --- Cost and price rules of the edited item ---
    // The store's actual cost definition (0 without store settings).
    int ActualCostDefinition() const;
    double ActualCostByDefinition();
    // Actual cost, discount and landed cost after `field` changed (edit or insert only).
    void RecalcCostFields(platform::data::Field& field);
    // LANDEDCOST from the cost by unit of measure and LCMARKUP (or FREIGHT).
    void ApplyLandedCostMarkup();
    void Table1COSTChange(platform::data::Field& field);
    void Table1DISC_PERCChange(platform::data::Field& field);
    void Table1ACTUALCOSTChange(platform::data::Field& field);
    void Table1FREIGHTChange(platform::data::Field& field);
    void Table1ALT_COSTChange(platform::data::Field& field);
    void Table1O_UNITSChange(platform::data::Field& field);
    void Table1O_COSTChange(platform::data::Field& field);
    void Table1O_FREIGHTChange(platform::data::Field& field);
    void Table1COST_TAXChange(platform::data::Field& field);
    void Table1COST_BTTLChange(platform::data::Field& field);
    void Table1GMPChange(platform::data::Field& field);
    void Table1PRICEChange(platform::data::Field& field);
    double AltUnitPrice();
    void ShowMarginAndMarkup();
    void ShowSuggestedPrice();
    // The edition sheet's sale discount display (the edition sheet fills it).
    virtual void ShowSaleDiscount();
    void EditGrp4CB1XClick();
    void ButtonGrp4E5Click();
    bool FindDepartment(int code);
    static double PriceFromMargin(double margin, double cost);
    void LockCostFieldsForDefinition2();
    void ShowSaleDates();
    void dtpSaleStartDateChange();
    void dtpSaleEndDateChange();
    double LastMarkup() const { return last_markup_; }
    // The gross-margin group: "Calc Marg %", "Suggest'd Price:", "GMP Based On" (Cost,
    // Average Cost, Landed Cost) and "Set".
    platform::ui::Edit* EditGrp4E2 = nullptr;
    platform::ui::Edit* EditGrp4E5 = nullptr;
    platform::ui::RadioGroup* EditGrp4CB1X = nullptr;
    platform::ui::Button* ButtonGrp4E5 = nullptr;
    QDateEdit* dtpSaleStartDate = nullptr;
    QDateEdit* dtpSaleEndDate = nullptr;

    // --- Stepwise price levels (StringGridStep: Qty, Price, Rate) ---
    platform::ui::ComboBox* ComboBoxTeiredType = nullptr; // N/A, markdown, markup, gross margin
    platform::ui::Button* Button5 = nullptr;              // "Re-calculate Prices"
    void RefreshPricingDisplay();
    void StoreStepGrid();
    void StringGrid1SetEditText(int col, int row, const std::string& text);
    // `sender` is the changed field when a COST or PRICE change calls it.
    void Button5Click(const platform::data::Field* sender = nullptr);

    // --- Sales history by month and week, history grids, order quantities ---
    // Monthly rows of TextDataSetMonthly with the year-to-date and last-year figures; weekly
    // rows of TextDataSetWeekly with the four last-year week figures (plu_history.h).
    void LoadMonthlyHistory();
    void LoadWeeklyHistory();
    // The first day of the week (FirstWeekDay) holding the same day a year earlier; 29
    // February counts as 28 February. 0 for a date not above 0.
    platform::TDateTime SameWeekLastYear(platform::TDateTime date) const;
    // The store the history beside `box` shows: -1 all stores.
    int HistoryStore(const QListWidget* box) const;
    // The store lines the history store lists show (the store-line builder fills them).
    std::vector<std::string>& HistoryStoreLines() { return store_lines_; }
    // The form's "YTD" and "Totals" texts of the monthly figures (language texts replace them).
    std::string HistoryYtdText = "YTD";
    std::string HistoryTotalsText = "Totals";
    platform::ui::DBGrid* dbgMonthly = nullptr; // in SheetVerdellMonthly
    platform::ui::DBGrid* dbgWeekly = nullptr;  // in SheetVerdellWeekly
    platform::data::DataSource DataSourceMonthly;
    platform::data::DataSource DataSourceWeekly;
    QLabel* LabelThisYtd = nullptr; // "This YTD:"
    QLabel* LabelThisYtdAmount = nullptr;
    QLabel* LabelThisYtdQty = nullptr;
    QLabel* LabelLastYear = nullptr; // "Last Year:"
    QLabel* LabelLastYearAmount = nullptr;
    QLabel* LabelLastYearQty = nullptr;
    // The weeks b + 14, b + 7, b and b - 7 of last year, in that order.
    std::array<QLabel*, 4> LabelWeekLastYear{};
    std::array<QLabel*, 4> LabelWeekLastYearAmount{};
    std::array<QLabel*, 4> LabelWeekLastYearQty{};
    // The price-change, sales and transaction grids (inside their design placeholders).
    platform::ui::DBGrid* dbgPriceChgGrid = nullptr;
    platform::ui::DBGrid* SalesHistoryGrid = nullptr;
    platform::ui::DBGrid* InventoryHistoryGrid = nullptr;
    QLabel* lblQtyOnOrder = nullptr;   // "On Order:"
    QLabel* lblQtyBackOrder = nullptr; // "Back Order:"
    QLabel* EditQtyOnOrder = nullptr;
    QLabel* EditQtyBackOrder = nullptr;
    platform::ui::Button* ButtonPO = nullptr; // "Order Info"
    TTablePriceChg* PriceChanges() const { return price_chg_.get(); }
    TQrySalesLite* SalesQuery() const { return sales_query_.get(); }
    TQryTranHist* TranHistQuery() const { return tran_hist_query_.get(); }
    // The item's code when the item table is open and not inserting; otherwise empty.
    std::string CurrentItemCode() const;
    void SelectPriceChanges();
    void SetPriceChangeColumns();
    void SetPriceChangeTexts();
    void SetSalesTexts();
    void SetTransactionTexts();
    // A white column of `field_name`; nothing for no grid or an empty name.
    void AddGridColumn(platform::ui::DBGrid* grid, const std::string& field_name, bool read_only);
    void RefreshTransactions();
    void RefreshPriceAndSales();
    void ShowOrderQuantities();
    // Store 0: all stores.
    virtual double OnOrderQuantity(int store);
    virtual double BackOrderQuantity(int store);
    double AllocationShortfall();
    void ButtonPOClick();
    // --- Search, keys, control states, field texts and store lines ---
    platform::ui::Edit* Edit3 = nullptr;            // complex search (DESC, DESC2 or CODE)
    platform::ui::DBGrid* DBGridProdList = nullptr; // product list (TabSheet11)
    platform::ui::DBEdit* DBEditOnHand = nullptr;   // OH_QTY (Page 4)
    platform::ui::DBEdit* DBEditP1E8 = nullptr;     // ALLOC_QTY (Page 4)
    // The index list from the table's indexes (none: emptied). An index's key field is the
    // first field its expression names; an index whose key field the item table lacks is left
    // out.
    void BuildIndexList(TOrvantaTable* table);
    // With from_user false the combo only follows the table's index.
    void ComboBox2Change(bool from_user);
    // Typed: restarts the search timer; not typed: the search text follows the record.
    void Edit2Change(bool typed);
    // With a sender: the incremental search; without: the search text follows the record.
    void TimerEdit2ChangeTimer(bool sender);
    void Edit2KeyPress(char& key);
    platform::ui::ModalResult NotFoundDialog(const std::string& message, platform::ui::DialogType type,
                                             const std::vector<platform::ui::ModalResult>& buttons);
    void Edit3Change();
    // Whether the item filter accepts the current record of `set`.
    bool AcceptItem(const platform::data::DataSet& set);
    bool CanNavigateByKey(const QWidget* focused) const;
    void FormKeyDown(int& key, platform::ui::ShiftState shift);
    void FormResize();
    bool Building() const { return building_; }
    bool Searching() const { return searching_; }
    // Store lines of the monthly and weekly list boxes: store number, tab, store name, then the
    // quantities of the column kinds "3", "4", "5".
    void FillStoreLines(const std::vector<std::pair<int, std::string>>* stores);
    void FillWeeklyStoreLines();
    void UpdateStoreLineQuantities();
    const std::vector<std::string>& StoreLines() const { return store_lines_; }
    void ListBox1Click();
    void ListBox2Click();
    // The text of a cell of a store list box (row 0: the headings).
    std::string ListBox1CellText(int row, int col) const;
    // The nutrition-fact edits: Tab and Enter move the focus on, other characters go through
    // the edit's character filter.
    enum class NutriFactsKind { AlphaNumeric, Decimal, Integer };
    void edNutriFactsKeyPress(QWidget* edit, NutriFactsKind kind, char& key);
    void DataSource1StateChange();
    void SetDataControlsReadOnly(bool read_only);
    // Steps the automatic code counter back after an abandoned quick-add record.
    void StepBackAutomaticCode(const std::string& abandoned_code);
    // The columns of the product list (I_PLUMN.INI [i_PLUMN] OutputCount, OUTPUT<n>).
    void BuildProductListColumns();

protected:
    // The product-selection filters of the item filter.
    virtual bool PassesProductFilters(const platform::data::DataSet& set);

private:
    void install_search_and_keys();
    void quick_add_escape();
    void record_view_escape();
    void refresh_search_text();
    bool searching_ = false;

protected:
    // --- Steps of the form's start-up, each written beside the page it sets up ---
    // Step 10: ingredients, nutrition facts, their edit list and the copy-record field list.
    virtual void CreateMemoObjects();
    // Step 5: the Tidemoor boat sheet's set-up.
    virtual void SetupBoatSheet();
    // Step 22: the change recorders of the item.
    virtual void CreateChangeRecorders() {}
    // Step 23: scanner input handed to the main window when a reader is present.
    virtual void InstallScannerHooks();
    // Step 32: the related-product display handlers.
    virtual void BindRelatedProductFields();
    // Step 33: the change handler of every field by type.
    virtual void BindFieldChangeHandlers();
    // Step 34: the field handlers (three groups, each its own guard).
    virtual void BindDisplayConfiguration();
    virtual void BindOptionalFieldHandlers();
    virtual void BindComboboxHandlers();
    virtual void BindEventAssignments();
    // Step 35: the serial kind, inventory type and status controls, then the data controls by
    // the fields PLU.DBF has.
    virtual void HideKindControls();
    virtual void BindControlsByFields();
    // Steps 36 to 40: the store and zone lists and grids (step 40: FollowStoreAndZoneRows).
    virtual void FillStoreList();
    virtual void SetupStoreGrid();
    virtual void FillZoneList();
    virtual void SetupZoneGrid();
    virtual void RangeStoreAndZoneRows() { FollowStoreAndZoneRows(); }
    // Step 41.
    virtual void ApplyFieldTexts();
    // Step 42 and the end of 48: the Quillan edition's layout.
    virtual void ApplyQuillanLayout();
    // Step 43: the index list and the store lines (after Table1AfterScroll).
    virtual void BuildIndexList();
    virtual void BuildStoreLines();
    // Step 44: the index combo follows the table; the data-change work.
    virtual void SelectCurrentIndex();
    virtual void Table1DataChange() { DataSource1DataChange(nullptr); }
    // Step 48: the "Table" button (product list), the caption lists and page settings, the
    // tab headings and the controls by fields.
    virtual void bbtnTableClick();
    virtual void BuildCaptionLists();
    virtual void ApplyTabHeadings();
    // (EnableControlsByFieldsExist, public above)
    // Step 45 end / 49: nothing more here.

    // --- The record life cycle's rules ---
    // Cost and price rules while fields are typed: the rules of the changed field, the
    // alternate-unit price after a PRICE change, the landed-cost, case-cost and alternate-unit
    // rules of any other field.
    virtual void ApplyCostRules(platform::data::Field& field);
    virtual void ApplyAlternateUnitPrice();
    virtual void ApplyOtherFieldCostRules(platform::data::Field& field);
    // Sale-date pickers of the shown record.
    virtual void SetSaleDatePickers() { ShowSaleDates(); }
    // Label colours: the sale price (edition colours) and the price group.
    virtual void ColourSalePriceLabel() { ShowSalePriceState(); }
    virtual void ColourPriceGroupLabel() { ShowPriceGroupState(); }
    // Control states while browsing and while editing.
    virtual void SetBrowseControlStates();
    virtual void SetEditControlStates();
    // The stepwise pricing grid and the pricing displays; the grid stored into the record.
    virtual void RefreshStepwisePricing() { RefreshPricingDisplay(); }
    virtual void StoreStepwiseGrid() { StoreStepGrid(); }
    // The store grid's own filter (not in the Quillan edition); the page refresh.
    virtual void FilterStoreRows();
    virtual void PageControl1Change();
    // Page contents of the shown record: order figures (Page 1), the Summary sheet's grids,
    // the inventory grid (Page 2), the Tidemoor boat sheet, the pictures, the Quillan edition
    // fields, and the ORIGPRICE and DATE1RCPT texts.
    virtual void RefreshOrderFigures();
    virtual void RefreshSummaryGrids();
    virtual void RefreshInventoryGrid();
    virtual void RefreshBoatSheet() { ShowMarineGroups(); }
    virtual void RefreshPictures();
    virtual void RefreshQuillanFields() { BindQuillanFields(); }
    virtual void ShowInitialValues(const std::string& orig_price, const std::string& first_receipt) {
        (void)orig_price;
        (void)first_receipt;
    }
    // New-record work: the automatic CODE and PLU_NUM from SYSVARS.DBF (open while it runs),
    // the extended defaults of i_plumn.ini, the Quillan edition's revenue and ledger fields.
    virtual void AssignAutomaticCodes();
    virtual void ApplyExtendedDefaults();
    virtual void BindQuillanRevenueFields() { BindQuillanFields(); }
    // Automatic product codes: checked before a post, rolled back by a cancel.
    virtual void CheckAutomaticCode();
    virtual void RollBackAutomaticCode();
    // The Summary sheet's price-change grid after a history row.
    virtual void RefreshPriceChangeGrid();
    // The Quillan edition's item values copied into the own store row before a post.
    virtual void CopyQuillanValuesToStoreRow();
    // The item change log entry of a modified record; the scale update record after a post.
    virtual void WriteItemChangeLog();
    virtual void WriteScaleUpdate();
    // After a post: serial-number master rows of status 0 take the new price; the item goes
    // into the label batch (quantity 1); the zone price overrides are cleared.
    virtual void UpdateSerialMasterPrice();
    virtual void AddToLabelBatch();
    virtual void ApplyDefaultsToPluZone();
    // The item's notes file, removed with the item.
    virtual void DeleteItemNotes();

    // The code checks of a post: an empty code ("Code Invalid" unless the table is empty), a
    // new record's code another item has ("Already Exists").
    void CheckRecord() override;
    // The stock question before the delete question.
    bool MayAskDelete() override { return DBNavigator1BeforeAction(platform::ui::NavigateButton::Delete); }

    // The change records of a post (the item's line, receipts line, TERMHIST row) and the
    // deletion record.
    void NoteChangeRecord(bool deleting) override;
    // After a delete: the registers' deletion line of the item noted before it.
    void SendItemDeletion();
    // New-record defaults (the inserting flag, costs, switches, zeros), the Casavel edition's
    // description prompt; the lists are cleared.
    void Table1AfterInsert() override;
    ItemChangeTargets ChangeTargets();

    // --- Store and zone rows, kits, the product list view, look-up fields and keys ---
public:
    // Store grid (DBGrid1) and its table's handlers.
    void TablePLUStoreFilterRecord(platform::data::DataSet& rows, bool& accept);
    void TablePLUStoreCODEGetText(platform::data::Field& f, std::string& text, bool display);
    void TablePLUStoreBeforeInsert();
    void TablePLUStoreBeforeDelete();
    void TablePLUStoreAfterInsert();
    void TablePLUStoreBeforePost();
    void TablePLUStoreCalcFields();
    void TableTERMHISTAfterInsert();
    // The colour of a store grid cell of the field: white for the editable reorder columns
    // while the item is edited or inserted, grey otherwise.
    QColor StoreGridCellColor(const std::string& field_name) const;
    // Zone grid (DBGrid2) and its table's handlers.
    void TablePLUZONEBeforePost();
    void DataSourcePLUZONEStateChange();
    void TablePLUZONECOMPCODEGetText(platform::data::Field& f, std::string& text, bool display);
    // PRICE, A_PRICE .. J_PRICE, COST, DISC_PERC and ACTUALCOST: the zone's value while the
    // zone is enabled, else the item's.
    void TablePLUZONEPRICEGetText(platform::data::Field& f, std::string& text, bool display);
    void TablePLUZONECostGetText(platform::data::Field& f, std::string& text, bool display);
    void TablePLUZONEDisc_PercGetText(platform::data::Field& f, std::string& text, bool display);
    void TablePLUZONEActualCostGetText(platform::data::Field& f, std::string& text, bool display);
    void TablePLUZONEDESCGetText(platform::data::Field& f, std::string& text, bool display);
    void TablePLUZONEENABLEDGetText(platform::data::Field& f, std::string& text, bool display);
    void TablePLUZONEZoneDescGetText(platform::data::Field& f, std::string& text, bool display);
    void TablePLUZONEENABLEDSetText(platform::data::Field& f, std::string_view text);
    void TablePLUZONEZoneDescSetText(platform::data::Field& f, std::string_view text);
    void TablePLUZONEPRICEChange(platform::data::Field& f);
    void TablePLUZONECostChange(platform::data::Field& f);
    void TablePLUZONEDisc_PercChange(platform::data::Field& f);
    void TablePLUZONEActualCostChange(platform::data::Field& f);
    void TablePLUZONEDESCChange(platform::data::Field& f);
    void btnPluZoneApplyDefaultClick();
    void bbtnSendToStoresClick();
    void dbchkbxNpcClick();
    // The store list (STORES.DBF; null: emptied), the zone list (TERRITRY.DBF; null: emptied)
    // and the tax table (null store settings: emptied).
    void LoadStoreList(TOrvantaTable* stores);
    void LoadZoneList(TOrvantaTable* territories);
    void LoadTaxTable(const shared::TStoreTag* store);
    // Zone codes and territory names, in table order.
    const std::vector<std::pair<std::string, std::string>>& ZoneList() const { return zone_list_; }
    void SetZoneGridColumns();
    void SetZoneFieldLabels();
    void ShowZoneDefaults();
    // Every zone row of the current item (ApplyZoneDefaults) or of `code` back to defaults.
    void ApplyZoneDefaults();
    void ClearZoneOverrides(const std::string& code);
    QWidget* gbxTerritoryDefault = nullptr;
    platform::ui::Button* btnPluZoneApplyDefault = nullptr; // "Apply Defaults To All PLU"
    QWidget* Panel6b = nullptr;                             // zone price levels, kept hidden

    // Kit sheet ("Kit Details").
    void LoadKitDetails();
    void Button4Click(); // "Add Item"
    void Button3Click(); // "Remove Item"
    void TextDataKitdetsQTYChange(platform::data::Field& f);
    void TextDataKitdetsAfterInsert(); // refuses a row typed into the grid
    void TextDataKitdetsTTLPriceGetText(platform::data::Field& f, std::string& text, bool display);
    void TextDataKitdetsTTLCostGetText(platform::data::Field& f, std::string& text, bool display);
    platform::ui::DBGrid* DBGrid5 = nullptr;
    platform::data::DataSource DataSourceKitdets;
    QLabel* LabelKitTotalPrice = nullptr; // "0.00"
    QLabel* LabelKitTotalCost = nullptr;  // "0.00"
    platform::ui::Button* Button3 = nullptr;
    platform::ui::Button* Button4 = nullptr;

    // Product list view (TabSheet11).
    virtual void Button6Click(); // "Table"
    virtual void DBGridProdListDblClick();
    void DBGridProdListKeyPress(char& key);
    // The colours of a product list cell: highlight when selected, else the grid's.
    std::pair<QColor, QColor> DBGridProdListDrawColumnCell(bool selected) const;
    QRadioButton* RadioButtonNormal = nullptr;    // "Normal", checked at start
    QRadioButton* RadioButtonQuickEdit = nullptr; // "Quick Edit"
    // The control that gets the focus back when a row is opened in the form view.
    QWidget* RememberedFocus() const { return remembered_focus_; }

    // Keys and input limits.
    void StdKeyPress(QWidget* sender, char& key);
    void DBEdit1KeyPress(QWidget* sender, char& key) { StdKeyPress(sender, key); }
    void dbedDescKeyPress(QWidget* sender, char& key) { StdKeyPress(sender, key); }
    void DBComboBoxP1E2KeyPress(QWidget* sender, char& key);
    // After a letter or digit key is released in a look-up combo bound to a field: a text
    // longer than the field's display width loses its last character.
    void ComboKeyUp(QComboBox& combo, int key);
    void Grp4DBComboBox1Change();

private:
    void build_store_kit_list_controls();
    void build_kit_and_list_controls();
    void bind_key_rules();
    void bind_store_and_zone_handlers();
    void zone_switch_on(bool copy_item_values);
    void clear_zone_rows();
    std::string add_kit_component(const std::string& code);
    void refresh_store_grid_colours();
    // The item field of the look-up tables: the combo bound to it (null: none).
    QComboBox* lookup_combo_of(const std::string& field_name) const;
    std::vector<std::pair<std::string, std::string>> zone_list_;
    QWidget* remembered_focus_ = nullptr;
    bool kit_handlers_detached_ = false;
    bool store_kit_list_built_ = false;
    // --- Side files of an item: notes, pictures, ingredients and nutrition facts, the change
    // log and the scale update table (plu_side_files.cpp, plu_change_log.cpp) ---
public:
    // Notes page: the memo and its "Save" and "Cancel".
    QPlainTextEdit* mmoOverview = nullptr;
    platform::ui::Button* bbtnNotesSave = nullptr;
    platform::ui::Button* bbtnNotesCancel = nullptr;
    // The note of `code` (trimmed; empty: the current record's): notes folder + "P_" + code +
    // ".mmo"; empty while the item table is closed or when the code cannot name a side file.
    std::string NotesFileName(std::string_view code = {}) const;
    void LoadNotes();
    void SaveNotes();
    void DeleteNotesFile();

    // Page 1's four picture slots (1 to 4), their "Update" and clear buttons, the Summary
    // page's copy of slot 1.
    std::array<QLabel*, 4> TabSheet1Images{};
    std::array<platform::ui::Button*, 4> UpdatePictureButtons{};
    std::array<platform::ui::Button*, 4> ClearPictureButtons{};
    QLabel* SummaryImage = nullptr;
    QLabel* TabSheet1Image(int slot) const { return TabSheet1Images.at(static_cast<std::size_t>(slot - 1)); }
    // The folder of the slot pictures (beside the program directory).
    std::string SlotPictureFolder() const;
    void LoadPictures();
    void UpdatePicture(int slot);
    void ClearPicture(int slot);
    // The slot last pressed with the mouse (0: none), the target of PastePicture.
    int PressedPictureSlot() const { return pressed_slot_; }
    void SetPressedPictureSlot(int slot) { pressed_slot_ = slot; }
    void PastePicture();

    // Image page: the picture, its thumbnail, "Resize" and "Delete".
    QLabel* Image_Product_Image = nullptr;
    QLabel* Image2 = nullptr;
    platform::ui::Button* Button1 = nullptr; // "Resize"
    platform::ui::Button* Button2 = nullptr; // "Delete"
    platform::ui::DBEdit* DBEdit_ImageName = nullptr;
    void Table1ImageChange();
    void ShowImageSheetPicture();
    void DBEdit_ImageNameDblClick();
    void DBEdit_ImageNameKeyDown(int& key, platform::ui::ShiftState shift);
    void DBEdit_ImageNameKeyPress(char& key);
    void Button1Click();
    void Button2Click();

    // Ingredient page: the ingredients memo, the 26 nutrition edits in file order, "Save" and
    // "Cancel".
    QPlainTextEdit* mmoIngredient = nullptr;
    std::vector<platform::ui::Edit*> NutriFactsEdits;
    platform::ui::Button* bbtnIngredientSave = nullptr;
    platform::ui::Button* bbtnIngredientCancel = nullptr;
    TIngredients* Ingredients() const { return ingredients_.get(); }
    TNutriFacts* NutriFacts() const { return nutri_facts_.get(); }
    void bbtnIngredientSaveClick();
    void bbtnIngredientCancelClick();
    void mmoIngredientKeyPress(char& key);
    // Key filters of the nutrition edits: the key, or 0 when it is dropped.
    virtual char FilterNutriFactsAlphaNumeric(char key);
    virtual char FilterNutriFactsDecimal(char key);
    virtual char FilterNutriFactsInteger(char key);

    // Change log and scale update table.
    void WriteChangeLogEntry();
    // 3 scale item priced per 100 g, 1 other scale item, 2 normal item sent to the scales, 0
    // anything else.
    static int ScaleClass(platform::data::DataSet& item);
    void UpdateScaleFile(platform::data::DataSet& item);
    void ShowSendScaleGroup();
    // The computer name of the change log (the host name unless a test replaces it).
    std::function<std::string()> ComputerName;

private:
    void build_side_file_controls();
    std::string side_file_code() const;
    bool editing_item() const;
    void set_slot_field(int slot, const std::string& name);
    std::shared_ptr<TIngredients> ingredients_;
    std::shared_ptr<TNutriFacts> nutri_facts_;
    std::shared_ptr<platform::data::DataLink> image_link_;
    std::shared_ptr<QObject> side_file_keys_;
    std::optional<std::string> notes_loaded_for_; // the code whose note the memo shows
    int pressed_slot_ = 0;

private:
    using Step = void (TFrmPLUman::*)();
    // Runs one guarded piece: a failure shows text + message and the opening goes on.
    template <class Fn> void guarded(const char* text, Fn&& fn);
    // Opens a table after making sure it exists (CheckTableAvailable without the busy test).
    void open_available(TOrvantaTable& table);
    // The data directory for a table not yet open.
    void read_data_directory(TOrvantaTable& table);
    // Opens a table, ignoring any failure.
    void open_ignoring(TOrvantaTable& table);
    std::unique_ptr<TOrvantaTable> make_table(const char* name, const char* index);
    void build_controls();
    void build_field_controls();
    // One page (scrolling) or group of the record view rebuilt as a grid of caption and box.
    void arrange_as_form(QWidget* container, bool page);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Control helpers of the bindings.
    QWidget* control(const char* name) const;
    void bind_to(QWidget* control, const std::string& field);
    void show_with_caption(QWidget* control, bool on);
    void disable_missing(QWidget* control, bool grey, bool hide);
    void bind_optional(QWidget* control, const char* field, bool grey, bool hide);
    void bind_yes_no(const char* field);
    void bind_texts(const char* field, void (TFrmPLUman::*get)(platform::data::Field&, std::string&, bool),
                    void (TFrmPLUman::*set)(platform::data::Field&, std::string_view));
    // Replaces the pattern's table and data-source events with the item window's own.
    void bind_record_events();
    // The item's store rows (every store of STORES.DBF) and, in head-office mode, zone rows.
    void make_store_rows(const std::string& code, bool is_new);
    void make_zone_rows(const std::string& code);
    void remove_store_and_zone_rows(const std::string& code);
    MainServices& services() const { return *env_.services; }
    const shared::SetupContext& setup() const { return *env_.setup; }

    // The opening steps, in order.
    void Step01CreateObjects();
    void Step02ShowFirstPageAndOptions();
    void Step03QueriesAndNavigator();
    void Step04RecordViewAndSearchPanel();
    void Step05EditionSheets();
    void Step06CreateLists();
    void Step07CreateFieldObjects();
    void Step08Header();
    void Step09SetupWhenNotFromMenu();
    void Step10MemoObjects();
    void Step11LanguageTexts();
    void Step12SendToStores();
    void Step13ChangeListsAndImageDir();
    void Step14StoreSettings();
    void Step15ScaleTable();
    void Step16AdditionalMessages();
    void Step17StoreDirectories();
    void Step18TaxList();
    void Step19StoreFlags();
    void Step20ExchangeRate();
    void Step21LeadingZeros();
    void Step22UpdateWriter();
    void Step23Scanner();
    void Step24FixedLists();
    void Step25Departments();
    void Step26LookupCombos();
    void Step27VendorCombos();
    void Step28CodeLists();
    void Step29TermHist();
    void Step30HistoryTables();
    void Step31HistoryListBoxes();
    void Step32OpenItemTable();
    void Step33FieldChangeHandlers();
    void Step34FieldHandlers();
    void Step35ControlsByFields();
    void Step36Stores();
    void Step37StoreRows();
    void Step38ListBoxColumns();
    void Step39Zones();
    void Step40RangeRowsAndCounters();
    void Step41FieldTexts();
    void Step42QuillanCategory();
    void Step43RefreshAndLists();
    void Step44IndexCombo();
    void Step45Sheets();
    void Step46SkipEmptyCodes();
    void Step47InventoryHistory();
    void Step48CaptionAndPages();
    void Step49SearchPanelPlace();

    std::vector<std::unique_ptr<TOrvantaTable>> tables_;
    std::unique_ptr<TTextDataSet> text_monthly_, text_weekly_, text_kitdets_;
    TOrvantaTable* weekly_table_ = nullptr;
    std::unique_ptr<TTablePluStore> quillan_store_table_;
    std::unique_ptr<TTablePriceChg> price_chg_;
    std::unique_ptr<TTableVendor> vendor_table_;
    std::unique_ptr<TTableSpecial> special_;
    std::unique_ptr<TTableSpecDets> spec_dets_;
    std::unique_ptr<TTablePOrders> porders_;
    std::unique_ptr<TTablePDetails> pdetails_;
    std::unique_ptr<TTablePlu> plu_read_only_;
    std::unique_ptr<TQrySalesLite> sales_query_;
    std::unique_ptr<TQryTranHist> tran_hist_query_;
    std::unique_ptr<TTableBmPluEx> bm_plu_ex_;
    std::unique_ptr<TPLU_Tablefields> plu_fields_;
    std::unique_ptr<TPLUStoreTablefields> plu_store_fields_;
    std::unique_ptr<TMonthly_DataTablefields> monthly_fields_;
    std::unique_ptr<TWeekly_DataTablefields> weekly_fields_;
    std::unique_ptr<TUpdatesTablefields> updates_fields_;
    std::unique_ptr<TSysVars_Tablefields> sysvars_fields_;
    std::unique_ptr<TStringObj> line_splitter_;
    std::unique_ptr<TI_PLUMANlangtype> lang_;
    std::unique_ptr<shared::TStore> store_;

    std::vector<std::string> filter_defs_, filter_values_;
    ItemChangeLists change_lists_;
    // The code of the item being deleted, for the registers' deletion line after the delete.
    std::string pending_deletion_;
    bool inserting_ = false;
    bool price_changed_ = false;
    bool in_data_change_ = false;
    double last_markup_ = 0;
    bool filling_step_grid_ = false;   // cells written by the form, not typed
    bool storing_step_grid_ = true;    // off while the display refresh posts a record itself
    bool giving_pricing_type_ = false; // on while the display refresh gives a record its type
    // Builds the gross-margin, sale-date and stepwise-method controls; binds the cost and
    // price handlers to their fields.
    void build_price_controls();
    void bind_cost_and_price_handlers();
    // Records the field in the change lists (a missing field: nothing).
    void record_field(const char* name);
    void freight_rules();
    // DEPT.DBF for the item's tax helpers when it is open (none: the item's own tax code).
    TOrvantaTable* open_dept() const;
    void apply_case_cost(const std::string& changed_field);
    double margin_basis();
    int step_method() const;
    double remembered_price_ = 0, remembered_cost_ = 0;
    std::string current_code_;
    std::string orig_price_text_, first_receipt_text_;
    std::vector<std::string> store_lines_;
    std::vector<std::string> store_dirs_;
    CodeList size_list_, colour_list_, width_list_;
    std::string column_kinds_;
    PluFormOptions options_;
    StoreFlags flags_;
    FixedTexts texts_;
    double exchange_rate_ = 0;
    std::string exchange_desc_;
    bool leading_zeros_ = false;
    bool scanner_present_ = false;
    std::vector<std::pair<const QWidget*, QLabel*>> captions_;
    std::vector<QWidget*> scanner_edits_;
    int first_week_day_ = 1;
    bool multi_vendor_ = false;
    std::string image_dir_;
    std::string last_picture_folder_;
    std::string notes_dir_;
    // Sales history, history grids: controls, and the code each grid last showed.
    void build_history_controls();
    std::string transactions_code_, sales_code_;
    bool price_columns_set_ = false;
    int last_step_ = 0;
    bool building_ = false;
    bool destroyed_ = false;

    // --- Language captions, captions lists, page controls and tab headings ---
public:
    // The language texts of I_PLUMAN.<language> and the standard texts, applied once at
    // opening (at the end of InitFixedLists).
    void ApplyLanguageCaptions();
    // Vendor groups 2 and 3 and the zone page by the installation (before the captions).
    void ArrangeVendorGroups();
    // [PageNum<p>] of i_plumn.ini over page p's captions list; [TabHeadings] over the pages.
    // Run at the end of opening and again after the options dialog.
    void ApplyPageControls(int page);
    void ApplyTabVisibility();
    void ApplyTabCaptions();
    // The captioned controls of each page of PageControl1 (built at the end of opening).
    const TListCaptionsLists* CaptionsLists() const { return caption_lists_.get(); }

private:
    // The captioned controls the language texts address that the window has not made yet.
    void build_caption_controls();
    // The button of that name the caption controls made (moved under `parent`), or a new one.
    platform::ui::Button* captioned_button(QWidget* parent, const char* name, const char* caption);
    void apply_item_texts();
    void apply_common_texts();
    std::unique_ptr<TListCaptionsLists> caption_lists_;
    // What the page settings hid, so a later "1" shows it again without showing controls and
    // tabs the opening hid for its own reasons.
    struct HiddenControl {
        QWidget* control;
        bool was_enabled;
    };
    std::vector<HiddenControl> hidden_by_page_settings_;
    std::vector<QWidget*> tabs_hidden_by_settings_;
    void hide_by_page_settings(QWidget* control, bool show);
    // The control a caption label belongs to (its buddy, else the pair of the bindings).
    QWidget* focus_control_of(QWidget* label) const;
    // The captions of the vendor groups, for the display labels of VENDOR .. VENDOR_3.
    std::array<std::string, 3> vendor_group_captions_;

    // --- Options dialog, form options, new-item defaults and product-selection filters ---
public:
    // [Labels] PriceChangeLabelBatch and [EDIT] EditAlloc_Qty as "1"/"0", [General]
    // ReturnToTableViewOptions as its number, from the window's switches.
    void SaveFormOptions();
    // [i_plumn] ShowReOrderLevel / ShowClerkNumer exactly "1" (default "1"), read at each call.
    bool ShowReorderLevelOption() const;
    bool ShowClerkNumberOption() const;
    // "yes" or "true" in any case.
    static bool IsYesOrTrue(std::string_view text);
    // [allow_edit] <key> of i_plumn.ini (default "no"), read at each call: IsYesOrTrue.
    bool AllowEditOption(std::string_view key) const;
    // [defaults] of i_plumn.ini onto the current record of `table` (edit or insert only).
    void ApplyNewItemDefaults(platform::data::DataSet& table);
    // The switches the options dialog sets (kept by SaveFormOptions).
    void SetFormSwitches(bool price_change_label_batch, bool edit_alloc_qty, int return_to_table_view);
    // "Options": the options dialog; on OK the switches, the page settings, the tab headings
    // and (head-office mode) the re-order level controls follow it.
    platform::ui::Button* Button8 = nullptr;
    void Button8Click();
    // The progress bar of the open options dialog (null otherwise); SendAllItems steps it.
    QProgressBar* ProgressBar = nullptr;
    // Head-office mode: "Re-order Level:" and its edit shown exactly when ShowReorderLevelOption.
    void ApplyReorderLevelOption();
    // ApplyPageControls for every page of PageControl1, in page order.
    void ApplyPageSettings();
    bool HeadOfficeMode() const;
    const std::string& DataDirectory() const;
    // storedesk.INI [PLU_MAINTENANCE] SupportIngredients.
    bool IngredientsSupported() const;

    // The item table's record filter: AcceptItem.
    void Table1FilterRecord(platform::data::DataSet& set, bool& accept);
    // "Prod.Selection" on the product list (hidden by design).
    platform::ui::Button* bbtnProductFilter = nullptr;
    void bbtnProductFilterClick();
    void ShowProductFilters();
    // [filters] and [FilterValues] of i_plumn.ini into the two lists (emptied first; nothing
    // without the file); the filters are parsed here, once, for the record filter.
    void LoadProductFilters();
    // The dialog's rows as [FilterValues] Filter1, Filter2 ... (nothing without the file).
    void SaveProductFilters(TFormProductFilters& dialog);
    bool AnyFilterEnabled() const;
    // Neither DESC nor logical (also true without a field).
    static bool FilterHasRange(const platform::data::Field* field);
    const std::vector<std::string>& FilterDefinitions() const { return filter_defs_; }
    const std::vector<std::string>& FilterValueList() const { return filter_values_; }
    // The field of the item table a filter definition names (null: none).
    platform::data::Field* FilterField(const std::string& definition) const;
    // Whether the current record of `set` passes every enabled product-selection filter.
    bool ProductFiltersAccept(const platform::data::DataSet& set) const;

protected:
    // The view's filter switched on (installing the record filter) or off.
    void SwitchItemFilter(bool on);

private:
    void build_option_controls();
    // A loaded filter, parsed once: its field, kind and bounds.
    struct ProductFilter {
        enum class Kind { Missing, Desc, Logical, Text, Whole, Number, Date, Unbounded };
        Kind kind = Kind::Missing;
        bool enabled = false;
        std::string field;
        int index = -1;   // the field's position in the item table when loaded
        std::string text; // DESC: the text looked for; logical: the wanted value
        bool has_lower = false, has_upper = false;
        std::string lower_text, upper_text;
        std::int64_t lower_whole = 0, upper_whole = 0;
        double lower_number = 0, upper_number = 0; // numbers and dates
    };
    std::vector<ProductFilter> parsed_filters_;
    // The complex search as AcceptItem last read it: the edit's text, upper-cased once per
    // change, and where DESC, DESC2 and CODE stood in the last data set filtered; the room
    // the searched fields are upper-cased in.
    std::string search_upper_;
    bool search_read_ = false;
    std::string search_scratch_;
    int search_fields_[3] = {-1, -1, -1};
    const platform::data::DataSet* search_set_ = nullptr;

    // --- Edition sheets: the Summary page, the Boat page, the Brantel page, the Quillan fields ---
public:
    // Summary page: the boxes bound to the item's fields (null until the opening made them) and
    // the three work fields the page computes with.
    platform::ui::DBEdit* SheetVerdellVendCode1 = nullptr;
    platform::ui::DBEdit* sheetVerdell2ndDesc = nullptr;
    platform::ui::DBEdit* SheetVerdellListPrice = nullptr;
    platform::ui::DBEdit* SheetVerdellCurrentCost = nullptr;
    platform::ui::DBEdit* SheetVerdellSellingPrice = nullptr;
    platform::ui::DBEdit* SheetVerdellDiscPerc = nullptr;
    platform::ui::DBEdit* SheetVerdellSalePrice = nullptr;
    platform::ui::DBEdit* SheetVerdellSaleStart = nullptr;
    platform::ui::DBEdit* SheetVerdellSaleEnd = nullptr;
    platform::ui::Edit* SheetVerdellGMPerc = nullptr;
    platform::ui::Edit* SheetVerdellMarkupPerc = nullptr;
    platform::ui::Edit* SheetVerdellSaleDiscPerc = nullptr;
    QLabel* lblSalePrice = nullptr;
    // The new-item flag: set by an insert; cleared by a post, a cancel, a delete, the table's
    // opening and any key in the selling price. While set, the price follows the department's
    // target margin.
    bool NewItemFlag() const { return new_item_flag_; }
    void SetNewItemFlag(bool on) { new_item_flag_ = on; }
    void SheetVerdellDeptChange();
    void SheetVerdellGMPercChange();
    void SheetVerdellGMPercKeyPress(char& key);
    void SheetVerdellMarkupPercChange();
    void SheetVerdellMarkupPercKeyPress(char& key);
    void SheetVerdellSaleDiscPercKeyPress(char& key);
    void SheetVerdellCurrentCostChange();
    void SheetVerdellSellingPriceKeyPress(char& key);
    // The department code of the page's list: the text before "-", trimmed ("" without "-").
    std::string SheetDeptCode() const;
    // targetgm of DEPT.DBF for the department (0 when the department or the field is missing).
    double DeptTargetGM(int dept);
    // "Sale Price:" white on green while the sale is on, on red 200 otherwise; button face and
    // black without a sale price.
    void ShowSalePriceState();
    bool IsSaleActiveToday() const;
    // The page's work fields made before the captions find their boxes (opening step 48), and
    // the page's handlers attached once the boxes exist.
    void BuildSummaryWorkFields();
    void WireSummarySheet();

    // Boat page (Tidemoor edition) over BmPluEx.dbf.
    QWidget* gbxBoat = nullptr;
    QWidget* gbxMotor = nullptr;
    QWidget* gbxMotor2 = nullptr;
    QWidget* gbxTrailer = nullptr;
    std::array<platform::ui::DBCheckBox*, 8> MarineChecks{}; // DBCheckBox1 .. DBCheckBox8
    TTableBmPluEx* MarineTable() const { return bm_plu_ex_.get(); }
    void BindMarineControls();
    void BoatSheetShow();
    void ShowMarineGroups();
    // Clicks of the New and Used boxes: BOATNEW, BOATUSED, MTR1NEW, MTR1USED, MTR2NEW,
    // MTR2USED, TRLNEW, TRLUSED.
    void DBCheckBox1Click();
    void DBCheckBox2Click();
    void DBCheckBox3Click();
    void DBCheckBox4Click();
    void DBCheckBox5Click();
    void DBCheckBox6Click();
    void DBCheckBox7Click();
    void DBCheckBox8Click();
    // A marine category given to an item without a marine row appends the row.
    void AddMarineRowForCategory(const std::string& code, const std::string& category);
    // Pending edits of the marine row posted (when the form moves on or closes).
    void PostPendingMarineRow();

    // Brantel page.
    void RelatedProductGetText(platform::data::Field& f, std::string& text, bool display);
    void dbedRelatedPcDblClick(const std::string& field_name);
    void dbedBrantelSheetKeyPress(QWidget* sender, char& key);

    // Quillan edition.
    void BindQuillanFields();
    void CopyGLFieldsToStore();
    void CopyGLFieldsFromStore();
    static bool FindStoreRow(platform::data::DataSet& table, const std::string& code, int store);
    void QuillanRevenueLetterGetText(platform::data::Field& f, std::string& text, bool display);
    void QuillanRevenueLetterSetText(platform::data::Field& f, std::string_view text);
    void MemberTypeGetText(platform::data::Field& f, std::string& text, bool display);
    void MemberTypeSetText(platform::data::Field& f, std::string_view text);
    QWidget* QuillanGroup() const { return gbxQuillan_; }
    // The group's category list (bound like the other four; Page 1's look-up list stays).
    platform::ui::DBComboBox* QuillanCategoryList() const { return quillan_category_; }
    // Quillan: a binding asked for while a table evaluates its filter runs once it ends.
    void RunPendingQuillanBinding();

private:
    bool new_item_flag_ = false;
    bool writing_work_fields_ = false;  // the form itself writes the page's work fields
    bool sale_price_detached_ = false;  // the sale discount display is not run for SALE_PRICE
    bool binding_quillan_ = false;
    bool quillan_binding_pending_ = false;
    std::shared_ptr<QObject> edition_keys_;
    platform::data::DataSource quillan_store_source_;
    QWidget* gbxQuillan_ = nullptr;
    platform::ui::DBComboBox* quillan_category_ = nullptr;
    void summary_box(platform::ui::DBEdit*& box, const char* name);
    void gather_summary_fields();
    void set_item_price(double price);
};

} // namespace bo
