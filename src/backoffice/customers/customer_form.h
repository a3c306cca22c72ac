// TFrmCustman "Customer Maintenance": the back office's editor of the customer file
// CUSTOMER.DBF, on the maintenance pattern (MaintenanceForm: header, search panel, navigator,
// close button, keys). The header panel PanelHeader holds the code, names, store and the most
// used flags; the page control PageControl1 holds the General and A/R tabs first (the other
// tabs are added after them).
//
// Directories: the customer data directory (the set-up's standard_windows_directory when not
// empty, else the data directory) holds CUSTOMER.DBF, AT_POINT.DBF and AT_PROMO.DBF; the
// images folder is its parent plus "IMAGES\"; every other table is in the data directory.
//
// FormCreate runs the opening steps 1 to 15 in order, each group under its own trap: an
// exception shows the group's prefix ("a ", "b ", "c ", "3 ", "e ", "f ", "g ", "h ", "i ",
// "4 ", "k ", "L ", "1 ", "2 ", "m ", "n ") and its message, and the opening goes on.
//
// A new customer is stored at once (Table1AfterInsert): its code comes from the number file
// (customer_codes.h) or the New Customer Code dialog, the defaults are set, the row is posted
// with the form's handlers off and put back into edit state; Esc afterwards keeps it.
//
// Keys (form-wide): Esc close / cancel; Page Up, Page Down, Home, End; F2 insert / post (not
// with Alt alone); F3 edit / post; F4 with no modifier in browse state: the "Delete Record"
// question (ignored in the Quillan edition outside head-office mode); F6 next index; Alt+F9
// the promotion unlock flag.
#pragma once

#include <QTabWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <string>
#include <utility>
#include <vector>

#include "backoffice/language/maintenance_form.h"
#include "platform/ui/db_grid.h"

class QAction;
class QGridLayout;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QWidget;

namespace platform::data {
class DataSet;
class DataSource;
class Field;
} // namespace platform::data
namespace shared {
class FeedRecord;
}
namespace platform::report {
class TPrinter;
}
namespace platform::native {
class ProcessLauncher;
}
namespace platform::ui {
class Button;
class DBCheckBox;
class DBComboBox;
class DBEdit;
class DBGrid;
class DBNavigator;
class DBText;
} // namespace platform::ui

namespace bo {

struct BreakoutFormEnv;
class TCustomer_Tablefields;
class CustomDataCombo;
struct MatrixListTexts;
class TFormCustQuery1;
class TTablePlu;
class TTextDataSet;
class TI_CUSTAGtype;
class TTableCustOff;
class TTableLicense;
class TTableShipAddr;
class TUpdatesTablefields;
struct ReportingContext;
struct Session;

// The change code of a CUSTOMER.DBF field in the customer change lines (names matched without
// case; the promotion and search slots PROMOCOD00..SEARCH09 take "M0:".."S9:"); empty for a
// field that is not recorded. Answers from the field-code table that InitCustomerFieldCodes
// builds (empty before it and after FreeCustomerFieldCodes).
std::string CustomerFieldCode(std::string_view field_name);

inline constexpr int kCustomersMenuCode = 39;
inline constexpr const char* kCustomerFormCaption = "Customer Maintenance";

class TFrmCustman : public MaintenanceForm {
    Q_OBJECT
public:
    // The unit's called-from-menu flag (clear: FormCreate runs TestSetup first).
    static void SetCalledFromMenu(bool on);
    static bool CalledFromMenu();

    // `user`: the signed-in user (null: user 0).
    TFrmCustman(const MaintenanceEnv& env, const Session* user = nullptr, QWidget* parent = nullptr);
    ~TFrmCustman() override;

    // --- controls (objectName as the member's name) ---
    QWidget* PanelHeader;
    QTabWidget* PageControl1;
    QWidget* tsGeneral;
    QWidget* tsAR;
    platform::ui::DBEdit* DBEdit3;  // CODE
    platform::ui::DBEdit* DBEdit1;  // STORE_
    platform::ui::DBEdit* DBEdit4;  // LASTNAME
    platform::ui::DBEdit* DBEdit21; // FIRSTNAME
    platform::ui::DBEdit* dbedBus_Name;
    platform::ui::DBComboBox* DBComboBox3; // MEMBER
    platform::ui::DBEdit* DBEdit2;         // AIRMILES_
    platform::ui::DBComboBox* DBComboBox4; // MAINTAIN
    platform::ui::DBText* DBText11;        // BALANCE
    platform::ui::DBComboBox* dbcbxProvince;
    platform::ui::DBEdit* dbedAccount_;
    platform::ui::DBEdit* dbedAffil_;
    platform::ui::DBComboBox* dbcmbxInt_Ext;
    platform::ui::DBComboBox* dbcmbxBillCycle;
    platform::ui::DBEdit* DBEdit7;
    platform::ui::DBEdit* DBEdit9;
    platform::ui::DBEdit* DBEdit10;
    platform::ui::DBEdit* DBEdit11;
    platform::ui::DBEdit* DBEdit16;
    platform::ui::DBEdit* DBEdit17;
    platform::ui::DBEdit* DBEdit12;
    platform::ui::DBEdit* DBEdit13;
    platform::ui::DBEdit* DBEdit6; // BIRTHDATE
    platform::ui::DBEdit* DBEdit14;
    platform::ui::DBEdit* DBEdit15;
    platform::ui::DBEdit* dbedTx3Exempt;
    platform::ui::DBEdit* dbedTx4Exempt;
    platform::ui::DBEdit* DBEdit19;
    platform::ui::DBEdit* DBEdit20;
    platform::ui::DBComboBox* DBComboBox1; // TYPE
    platform::ui::DBComboBox* DBComboBox2; // CHEQALLOW
    platform::ui::DBEdit* DBEdit8;
    platform::ui::DBEdit* DBEdit22;
    platform::ui::DBEdit* DBEdit23;
    platform::ui::DBEdit* DBEdit24;
    platform::ui::DBEdit* DBEdit35;
    platform::ui::DBComboBox* DBCmbxCustShiftScan;
    platform::ui::DBEdit* dbedPostalCode;
    platform::ui::DBEdit* dbedBusinessCode;
    platform::ui::DBEdit* dbedSourceCode;
    platform::ui::DBEdit* dbedPayType;
    platform::ui::DBEdit* dbedBusPhone;
    platform::ui::DBEdit* dbedCellPhone;
    platform::ui::DBComboBox* dbcmbxMemberShip;
    platform::ui::DBComboBox* dbcmbxMemberType;
    platform::ui::DBCheckBox* dbchkbxInactive;
    platform::ui::DBEdit* DBEdit5; // BALANCE (A/R)
    platform::ui::DBEdit* dbedTobaccoPurchases;
    // The A/R tab's "Reports" group: "Sales History" (Button2).
    QGroupBox* gbxReports = nullptr;
    platform::ui::Button* Button2 = nullptr;
    // The report preview's context and the printer of the reports the form opens (null:
    // the report kit's own preview, the default printer).
    ReportingContext* Reporting = nullptr;
    platform::report::TPrinter* Printer = nullptr;
    // "Sales History": the transaction summary for the current customer, shown modally.
    void Button2Click();
    // "Sales Analysis" (Button3): the customer sales analysis for the current customer.
    platform::ui::Button* Button3 = nullptr;
    void Button3Click();
    // The label beside each control, by the control's name.
    QLabel* LabelOf(const QWidget* control) const;

    // --- the Notes, Ship To Addresses, License, Offense, Brantel and Custom Data tabs ---
    QWidget* tsNotes;
    QWidget* tsShipTo;
    QWidget* tsLicense;
    QWidget* tsOffense;
    QWidget* tsBrantel;
    QWidget* tsCustomData;
    platform::ui::DBEdit* dbedNotes[6];  // notes1..notes6 (dbedNotes1..dbedNotes6)
    QLabel* lblNotes[6];
    platform::ui::DBEdit* dbedPal_Num;
    platform::ui::DBEdit* dbedGun_Club;
    platform::ui::DBEdit* dbedBirthPlace;
    platform::ui::DBEdit* dbedGunClubMem;
    platform::ui::DBEdit* dbedShipSeq;     // seq_
    platform::ui::DBEdit* dbedShipAddr[8]; // address00..address07
    platform::ui::DBNavigator* DBNavigatorShipTo;
    platform::ui::DBGrid* DBGridLicense;
    platform::ui::DBGrid* DBGridOffense;
    CustomDataCombo* DBEditCustom[10]; // SEARCH00..SEARCH09 (Custom Data: DBEditCustom1..10)
    // Whether the tab is one the page control shows.
    bool TabShown(QWidget* tab) const;

    // --- the tables (owned) ---
    TOrvantaTable* TableTERMHIST = nullptr;
    std::unique_ptr<TTableShipAddr> TableShipAddr;
    std::unique_ptr<TTableLicense> TableLicense;
    std::unique_ptr<TTableCustOff> TableCustOff;
    std::unique_ptr<platform::data::DataSource> DataSourceShipAddr;
    std::unique_ptr<platform::data::DataSource> DataSourceLicense;
    std::unique_ptr<platform::data::DataSource> DataSourceOffense;
    // The form's language texts (I_CUSMAN.<language>) when they are usable, else null.
    std::unique_ptr<TI_CUSTAGtype> CustomerTexts;
    // The promotion statuses N/A, Awarded, Redeemed.
    std::string TextPromoStatus[3] = {"N/A", "Awarded", "Redeemed"};

    // --- form state ---
    int UserNumber = 0;
    bool PromoEditRight = false;
    bool PromoUnlocked = false;
    bool CreateReceivables = false;
    int TransferToHeadOffice = 0;
    bool CustomerLeadZeros = false;
    double MonthlyTobaccoLimit = 0;
    int StoreNumber = 0;
    std::vector<std::string> TerminalDirs;
    std::vector<std::pair<std::string, std::string>> StoreList; // number, name
    std::string CustomerDataDir;
    std::string ImagesDir;
    std::string TextAirMileInvalid = "Air Mile Card# is Invalid";
    // The text the last typed search looked for (leading zeros dropped on CODE).
    std::string LastSearchText;
    // The last post was made in insert state (for the change records).
    bool PostedInsert = false;

    // --- handlers under their design names ---
    void FormCreate(bool called_from_menu);
    void FormClose(platform::ui::CloseAction& action) override;
    void FormKeyDown(int& key, platform::ui::ShiftState shift);
    void FormKeyPress(char& key);
    void DBEdit3KeyPress(char& key);
    void Edit2KeyPress(char& key);
    void SetFieldsReadOnly();
    void LoadActiveIndexes();
    void ComboBox2Change();
    void Edit2Change();
    void SyncSearchBox();
    void Table1AfterInsert() override;
    void DataSource1UpdateData();
    void Table1BeforePost();
    void Table1AfterPost();
    void Table1AfterCancel();
    void Table1BeforeDelete();
    // After a delete outside head-office mode: the registers' deletion line of the customer.
    void Table1AfterDelete();
    void Table1AfterScroll();
    void DataSource1DataChange();
    void DataSource1StateChange();
    void PageControl1Change();
    void Table1LeadZerosSetText(platform::data::Field& field, std::string_view text);
    void Table1AIRMILES_Validate(platform::data::Field& field);

    // --- customer codes ---
    std::string FormatNewCustomerCode(const std::string& number_text) const;
    std::string ReadNextCustomerNumber();
    void AdvanceNextCustomerNumber();
    std::string AskNewCustomerCode();
    std::string NextCustomerNumberPath() const;
    // The code of a new customer: taken from the number file, else asked (empty: none).
    std::string NewCustomerCode();

    // --- the opening steps of other parts of the form (named so that they hook in) ---
    void LoadLanguageTexts() override;
    void SetupFieldLabels();
    void SetupOptionalFields() override;
    void SetupNotesTab();
    void SetupBusinessName();
    void SetupProvince();
    void SetupLicenseTabs();
    void SetupShipToTab();
    // A text on a label (with ":"), a button, panel, group box or tab sheet; empty: unchanged.
    void SetControlCaption(QWidget* control, const std::string& text);
    void SetupCustomFieldLabel(int n); // 1 to 10
    void LoadProvinceItems();
    void DataSourceShipAddrStateChange();
    void SetShipToReadOnly(bool read_only);
    void dbedBrantelKeyPress(char& key);
    void dbedPostalCodeKeyPress(char& key);
    // The ship-to, licence and offence rows of the current customer.
    void SetDetailRanges();
    // The Dunmere internal/external and billing-cycle texts, and the Quillan membership
    // combos by index.
    void AttachDunmereConversions();
    void AttachQuillanConversions();
    // The customer change records: field codes, the change lists, the collection and the
    // writes after a post and before a delete (nothing written yet).
    void InitCustomerFieldCodes();
    void FreeCustomerFieldCodes();
    void ClearChangeLists();
    void Table1UpdatableFldChange(platform::data::Field& field);
    void WriteCustomerChangeRecord();
    void WriteCustomerDeleteMark();
    // Outside head-office mode, the customer deleted last (noted before the delete): the line
    // 183/41 with the code and tag 1 "X" (the registers delete the customer), to the feeds the
    // customer's change lines go to: every terminal's UPDATES.CUS and the UPDATES.PLU of each
    // terminal whose register updates customers in real time ("Transfer To Head Office" 3 in
    // the store record it works under). A failure of the item feeds raises FileError.
    void WriteCustomerDeleteLine();
    // The field's entry (its change code and the value text) stored in the lists, replacing
    // the entry of the same code in place; a field without a code does nothing.
    static void LogCustomerFieldChange(std::string_view field_name, const std::string& value,
                                       std::vector<std::string>& list, std::vector<std::string>& keys);
    static void RecordCustomerChange(const std::string& code, const std::string& value,
                                     std::vector<std::string>& list, std::vector<std::string>& keys);
    // The value text of a field as the change line holds it (nullopt: not recorded, an empty
    // date).
    static std::optional<std::string> CustomerChangeValue(const platform::data::Field& field);
    // The lists rebuilt from every field of the current row, in field order.
    void CollectAllFields(platform::data::DataSet& table);
    void TableTERMHISTAfterInsert();
    // The customer change line of the current row as the post writes it (the sorted change
    // list, or every field after an insert-state post).
    std::unique_ptr<shared::FeedRecord> CustomerChangeLine();
    // The change list (change code + value text) and its keys, in order.
    std::vector<std::string> ChangeList;
    std::vector<std::string> ChangeKeys;
    // The writer of the change lines and of the TERMHIST.DBF marks.
    TUpdatesTablefields* UpdatesFields() const { return updates_.get(); }

    // --- the Loyalty and Promos tabs: points and prepaid promotions (customer_points_promos.cpp) ---
    QWidget* tsLoyalty = nullptr;
    QWidget* tsPromos = nullptr;
    platform::ui::DBEdit* dbedPtsBal = nullptr;
    platform::ui::DBEdit* dbedPtsRedm = nullptr;
    platform::ui::DBEdit* dbedPtsAwrd = nullptr;
    platform::ui::DBEdit* dbedTotPurch = nullptr;
    platform::ui::DBEdit* dbedTotCost = nullptr;
    platform::ui::DBEdit* dbedTotTrans = nullptr;
    platform::ui::DBEdit* dbedLpStore = nullptr;
    platform::ui::DBEdit* dbedLpJDate = nullptr;
    platform::ui::DBEdit* dbedJoinJDate = nullptr;
    platform::ui::DBComboBox* dbcmbxBlockRed = nullptr; // "Disable Points Redemption:"
    platform::ui::DBEdit* dbedArLpStore = nullptr;      // the A/R tab's last-sale store
    platform::ui::DBEdit* dbedArLpJDate = nullptr;      // the A/R tab's last-sale date
    platform::ui::Button* Button5 = nullptr;            // "Award Points"
    platform::ui::Button* Button6 = nullptr;            // "Add Promo"
    platform::ui::Button* Button7 = nullptr;            // "Delete Promo"
    platform::ui::DBGrid* DBGrid3 = nullptr;
    std::unique_ptr<TTextDataSet> TextDataSet1;
    std::unique_ptr<platform::data::DataSource> DSTextDataSet1;
    // The points and promotions dialog, made once with the form.
    TFormCustQuery1* FormCustQuery1 = nullptr;
    // The audit logs of the customer data directory (opened on first use).
    std::unique_ptr<TOrvantaTable> TableAtPoint;
    std::unique_ptr<TOrvantaTable> TableAtPromo;
    void BuildLoyaltyTabs();
    void SetupLoyaltyTabs();
    void LoadPromoGrid();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void TextDataSet1BeforeInsert();
    void TextDataSet1PROMOCODESetText(platform::data::Field& field, std::string_view text);
    void TextDataSet1PROMODATESetText(platform::data::Field& field, std::string_view text);
    void TextDataSet1PROMOQTYSetText(platform::data::Field& field, std::string_view text);
    void TextDataSet1PROMOSOLDSetText(platform::data::Field& field, std::string_view text);
    void TextDataSet1PROMONEGSetText(platform::data::Field& field, std::string_view text);
    void TextDataSet1PROMOSTATSetText(platform::data::Field& field, std::string_view text);
    void TextDataSet1PROMOSTATGetText(platform::data::Field& field, std::string& text);
    // Whether the promotion grid takes typing (the promotion-edit right and Alt+F9).
    bool PromoGridEditable() const;
    // Opens a log table of the customer data directory when its layout is there; whether it
    // is open.
    bool OpenAuditTable(TOrvantaTable& table, const char* name);
    // An audit row waiting for the customer record's post (the record was already in edit).
    struct PendingAuditRow {
        bool promo = false;
        std::string custcode, code, reason;
        int type = 0;
        double qty = 0, old_bal = 0, new_bal = 0;
        double when = 0;
    };
    std::vector<PendingAuditRow> PendingAuditRows;
    // TextDataSet1's insert guard: on, every insert is given up silently.
    bool PromoInsertGuard = true;
    void WriteAuditRow(const PendingAuditRow& row);
    // After the customer's post: the waiting rows are written; after a cancel: dropped.
    void FlushPendingAuditRows();
    void DropPendingAuditRows() { PendingAuditRows.clear(); }
    // The slot of a promotion being added: the code's slot, else an empty one, else a used-up
    // one taken over (reset first); -1 when every slot is active. `date` becomes the slot's
    // kept date where it has one.
    int FindPromoSlot(const std::string& code, bool add, double& date);

    // --- the Discount tab and "Refresh Head Office" (customer_discounts.cpp) ---
    QWidget* tsDiscount = nullptr;
    platform::ui::DBGrid* dbgCustDisc = nullptr;
    platform::ui::Button* bbtntsDiscountAdd = nullptr;    // "Add"
    platform::ui::Button* bbtntsDiscountRemove = nullptr; // "Remove "
    platform::ui::Button* bbtnRefresHeadOffice = nullptr; // "Refresh Head Office"
    // custdisc (CustDISC.DBF of the data directory) with its calculated desc, PriceOrig and
    // PriceNew; the item table of the look-ups.
    std::unique_ptr<TOrvantaTable> TableCustDisc;
    std::unique_ptr<platform::data::DataSource> DataSourceCustDisc;
    std::unique_ptr<TTablePlu> TablePlu;
    // custdisc's insert guard: on, TableCustDiscAfterInsert cancels every insert.
    bool CustDiscInsertGuard = true;
    void BuildDiscountTab();
    void SetupDiscountTab();
    int SelectCustomerDiscounts(const std::string& customer_code);
    bool CustDiscExists(const std::string& customer_code, const std::string& product_code);
    void AddCustomerDiscount();
    double CalcDiscountPrice();
    void SetupDiscountGrid();
    static void AddDiscountGridColumn(std::vector<platform::ui::DBGrid::Column>& grid, const std::string& field_name,
                                      bool read_only);
    void RefreshHeadOffice();
    void TableCustDiscCalcFields();
    void TableCustDiscAfterInsert();
    void bbtntsDiscountAddClick();
    void bbtntsDiscountRemoveClick();
    void bbtnRefresHeadOfficeClick();
    // A pending edit of the discount row is posted (before the customer table scrolls and on
    // close) while the Discount tab is there.
    void PostPendingDiscount();

    // --- the A/R tab: statements and the charges matching link (customer_account_tab.cpp) ---
    platform::ui::Button* btnArStatement = nullptr; // "A/R Statement"
    QGroupBox* gbxStatements = nullptr;             // "Statements"
    QListWidget* lbxStatements = nullptr;
    platform::ui::Button* bbtnViewStatement = nullptr; // "View"
    // The full path of each line of lbxStatements, in the same order.
    std::vector<std::string> StatementPaths;
    QGroupBox* gbxArDunmere = nullptr;
    platform::ui::Button* bbtnPairdesk = nullptr; // "Charges Matching"
    // The statement folder (the main services' PdfDir of ArStatement.ini, read when the form
    // opens); empty: no statements are listed.
    std::string StatementPdfDir;
    // Starts the charges matching program (null: not started).
    platform::native::ProcessLauncher* Launcher = nullptr;
    // The folder of the matching INI: the current working directory unless set.
    std::string MatchIniFolder;
    void btnArStatementClick();
    void bbtnViewStatementClick();
    void lbxStatementsDblClick();
    void bbtnPairdeskClick();
    // The list text of one statement file: "mmm dd/yyyy", or empty without a date.
    static std::string StatementDateText(std::string_view file_name);
    // Whether a file name is one of the customer's statements: the code and "~" at its start,
    // compared literally without regard to case.
    static bool IsStatementOf(std::string_view file_name, std::string_view code);
    std::string MatchIniName() const;
    std::string MatchIniPath() const;
    void WriteMatchCustomer();
    std::int64_t ReadMatchAppHandle() const;
    void StartPairdesk();
    // After the current customer changed ("WinMsgCustCodeUpdate") and when the form goes
    // ("WinMsgRequestAppClose"): the code written and the message posted, when a matching
    // program listens.
    void NotifyMatchProgram(const char* message_name);
    // The list emptied and hidden with its button (the group stays).
    void HideStatementList();
    // The edition's group and the statement folder, when the form opens.
    void SetupAccountTab();

    // --- the Custom Data lists and the Image tab (customer_search_image.cpp) ---
    platform::ui::Button* Button4 = nullptr; // "List Maintenance"
    QMenu* SearchMenu = nullptr;
    QAction* SearchEntry[10] = {};            // Search001 .. Search091, tags 0 to 9
    // Per list: the codes and the shown texts, in CODE order.
    std::vector<std::string> SearchCodes[10];
    std::unique_ptr<TOrvantaTable> TableSearch;
    std::unique_ptr<MatrixListTexts> ListTexts;
    void Button4Click();
    void Search001Click(int tag);
    void LoadSearchList(int list);
    void Table1SearchGetText(platform::data::Field& field, std::string& text);
    void Table1SearchSetText(platform::data::Field& field, std::string_view text);
    void SetupSearchLists();
    QWidget* tsImage = nullptr;
    platform::ui::DBEdit* DBEdit_ImageName = nullptr;
    QWidget* ImageFrame = nullptr; // the picture frame (its size: 132)
    QLabel* Image1 = nullptr;      // the picture, stretched over the frame
    platform::ui::Button* Button9 = nullptr; // "Delete"
    static constexpr int kImageFrameSize = 132;
    void ShowCustomerImage();
    void LoadImageFile(const std::string& path);
    void DBEdit_ImageNameDblClick();
    void DBEdit_ImageNameKeyDown(int& key, platform::ui::ShiftState shift);
    void DBEdit_ImageNameKeyPress(char& key);
    void Table1ImageSetText(platform::data::Field& field, std::string_view text);
    void Table1ImageChange();
    void Button9Click();
    void SetupImageTab();
    // The images folder as a native path.
    std::string ImagesFolder() const;

    // Whether the form's data-source and post handling is switched on (off while the new row
    // is stored by Table1AfterInsert).
    bool HandlersOn() const { return handlers_on_; }
    // The messages the opening steps showed (prefix and message), in order.
    const std::vector<std::string>& OpeningErrors() const { return opening_errors_; }

protected:
    CopyKeyRule CopyKey() const override { return CopyKeyRule::None; }
    bool MayAskDelete() override;
    void CheckRecord() override {}
    std::vector<MaintenanceIndexEntry> IndexEntries() const override { return {}; }

private:
    void build_controls();
    void build_ar_reports(QGridLayout& grid, int row);
    // The sales reports' setting for the current customer: its CODE ("" when the table is
    // closed or empty) and the form's context.
    std::string report_customer_code() const;
    BreakoutFormEnv report_env() const;
    void build_ar_statements(QGridLayout& grid, int row);
    void build_custom_data_tab();
    void build_image_tab();
    bool match_close_posted_ = false;
    void add_row(QGridLayout& grid, int row, int column, QWidget* control, const char* caption);
    template <class Step> void step(const char* prefix, Step&& body);
    void open_customer_table();
    void open_termhist_table();
    void create_update_writer();
    void build_more_tabs();
    void show_tab(QWidget* tab, bool shown);
    void bind_or_hide(QWidget* control, const char* field, bool disable_only = false);
    void attach_field_handlers();
    void set_read_only(QWidget* control, bool read_only);
    bool quillan_outside_head_office() const;
    bool brantel() const;

    const Session* user_ = nullptr;
    std::unique_ptr<TCustomer_Tablefields> fields_;
    std::unique_ptr<TUpdatesTablefields> updates_;
    std::vector<std::string> change_fields_; // the field name of each ChangeList entry
    // A new customer stored at once by Table1AfterInsert: its next post counts as made in
    // insert state.
    bool new_row_pending_ = false;
    std::string deleted_code_; // the customer whose deletion line is due after the delete
    std::vector<std::pair<const QWidget*, QLabel*>> labels_;
    std::vector<QWidget*> state_controls_;  // follow the state unless AutoEdit
    std::vector<QWidget*> always_controls_; // follow the state whatever AutoEdit says
    std::vector<std::string> opening_errors_;
    bool handlers_on_ = true;
    bool data_changing_ = false;
    bool searching_ = false;
    bool in_scroll_ = false;
};

} // namespace bo
