// The register's headless state for one run: references to the clock, the UI service, the
// register's data objects and the main form's services, and, as plain data named by their
// roles, everything the main form keeps: settings records, keyboard layout, language block,
// options, start-up switches, the open sale and the entry line, the key path's state, modes,
// signed-in users, printer slots, record handles, tender tables and screen flags. Nothing in
// it needs a window. Values that the register shares program-wide (the barcode font, the
// lodge tarr flag, the published terminal record, the font size correction) live here too.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "register/core/card_slip_sources.h"
#include "register/core/custom_label.h"
#include "register/core/custom_prompts.h"
#include "register/core/customer_panel_model.h"
#include "register/core/customer_reward_state.h"
#include "register/core/function_names.h"
#include "register/core/gift_host_state.h"
#include "register/core/keyboard_record.h"
#include "register/core/language_block.h"
#include "register/core/record_fields.h"
#include "register/core/register_options.h"
#include "register/core/sale_state.h"
#include "register/core/screen_layout_settings.h"
#include "register/core/tax_model.h"
#include "register/data/record_layer.h"
#include "shared/sale/card_field_cipher.h"
#include "shared/sale/transaction_buffer.h"

// The dialogs' keypad latches held by value below.
#include "platform/ui/touch_keypad_keys.h"

// The card authorization blocks held by value below.
#include "register/core/card_auth_blocks.h"

namespace platform {
class Clock;
}
namespace platform::ui {
class UiService;
}

namespace reg {

class BpLayer;
class CardDataStore;
class CustomerHost;
class DeviceHost;
class DvrLink;
class Jenter;
class KeysHost;
struct LinePassMemo;
class LaunchParams;
class MainFormServices;
class MainFormTables;
class TCOUPDETS_DBF;
class TCOUPON_DBF;
class TPOINTS_DBF;
struct FlyerEventQueries;
class PageReportPrinter;
class PartSyncDialog;
class T_atget_field;
class PrinterSlotTable;
class PrintHost;
class PromptContext;
class RecordFiles;
class RegisterDataContext;
class RegisterSettings;
class SaleFeatures;
class TenderFeatures;
class SerialDevices;
class TChequeEnabled;
class TGlobalSoftPay;
class TTelium;
class TChk_Auth_Enabled;
class TMagCardEnabled;
class TUnifiedPOSDataModule;
class TFormLs6;
class TLogUserInOut;
class TLotteryBarcode;
class TPrescriptionBarcode;
class TOrvantaLogFile;
class TScaleEnabled;
class ScaleStandIn;
class TTARE_DBF;
class TSTAFF_DBF;
class TPLU_DBF;
class TMIXMATCH_DBF;
class TVOLDISC_DBF;
class TTableMixMatch;
class TSurveyRevelbox;
class TTableOffMenu;
class TRCPTPtrObj;        // register/sale/receipt_list.h
class TFormPanelReceipt2; // register/sale/customer_panels.h
class TFormPanelTotal2;
// Touch keys and menus (register/signin/keypad_list.h; they hold widgets).
struct KeypadEntry;
struct TouchKeyRef;
struct TouchShortcut;
class TotalsFiles;
struct TsrrtfBinding;
class RegisterContext;

// The item quick add and edit form's entry points, installed by the register's wiring
// (InstallRegisterHosts; the form's folder lies above every folder that opens it): the add
// form for a code (may be empty), the edit form on the sale's selected line, and the edit
// form for an item code. Each answers the form's result (1 when it closed with OK, else 0).
// The keys' host calls them directly: every route is required.
struct QuickAddRoutes {
    std::function<int(RegisterContext&, std::string_view)> addProduct;
    std::function<int(RegisterContext&)> editSaleLine;
    std::function<int(RegisterContext&, std::string_view)> editItem;
};

// The register's data objects, owned by whoever builds the context (register/app, tests).
struct RegisterDataObjects {
    RegisterDataContext& data;
    RegisterSettings& settings;
    BpLayer& layer;
    RecordFiles& recordFiles;
    TotalsFiles& totals;
    LaunchParams& launch;
    PromptContext& prompts;
    Jenter& jenter;
};

inline constexpr std::size_t kEntryLineBytes = 263;
inline constexpr std::size_t kCusmanTextBytes = 2246;
inline constexpr std::size_t kShiftScanFlags = 9;
inline constexpr std::size_t kAreaCount = 11;
inline constexpr int kMaxHeldTransactions = 50;
inline constexpr int kMaxTenders = 12;
inline constexpr std::int32_t kFirstSyntheticKeyCode = 2004;
inline constexpr const char* kCusmanFileName = "I_CUSMAN.ENG";

// A record-layer (or record-file) handle with its record buffer; -1 while closed.
struct RecordHandle {
    int handle = -1;
    BpRecord buffer;
    bool open() const { return handle >= 0; }
};

// The handles the main form keeps (all closed at construction).
struct RecordHandles {
    // Customer, order and item files of the record layer (opened in the groups that
    // CustomerBpOpen, LayawayBpOpen and SpecialBpOpen tell).
    RecordHandle customer, customerList, special, specialDetails, layaway, layawayDetails;
    RecordHandle items, itemsByStore, sales, currentTransaction;
    // Files of the staged start-up.
    RecordHandle user, stores, dept, discTabl, autoType, negative, kitDets, messages, refTable, modifier,
        snTemp, onHold, current;
    RecordHandle snRedeem; // the serial-number redemption file, opened when SNREDEEM.DEF exists
    int ccAuthFile = -1;   // plain file handle of ccauth.dat
};

// The tender table: up to 12 tender names of 5 characters with one card-number prefix
// character each.
struct TenderTable {
    std::array<std::string, kMaxTenders> names;
    std::array<char, kMaxTenders> cardPrefix{};
    int count = 0;
};

// The transaction-type table: two tables of 20 one-byte values and the menu flag.
struct TransactionTypeTable {
    std::array<std::uint8_t, 20> first{};
    std::array<std::uint8_t, 20> second{};
    bool menu = false;
};

// What the sale screen's receipt list shows: whether it has its grid, the index of the last
// sale line it shows (-1 when none) and the grid's current row.
struct ReceiptGridState {
    bool hasGrid = false;
    int lastShownLine = -1;
    int currentRow = 0;
    // The receipt list's rows as its last refresh left them (register/sale/receipt_list.h):
    // the row count, the first and last selectable rows and item rows (-1: none), the row a
    // click last accepted, the selection's open flag with its open and close counts, and the
    // list object itself (owned by the main form; null while there is none).
    int rowCount = 0;
    int firstSelectableRow = -1;
    int lastSelectableRow = -1;
    int firstItemRow = -1;
    int lastItemRow = -1;
    int lastValidRow = 0;
    bool selectionOpen = false;
    int openCount = 0;
    int closeCount = 0;
    TRCPTPtrObj* list = nullptr;
};

// Areas of the screen whose change the second-monitor mirror is told of.
enum class ScreenArea : int {
    Receipt,
    TransInfo,
    Summary,
    Total,
    AccountInfo,
    CustomerImage,
    ProductImage,
    ProductInfo,
    Scale,
    TerminalImage,
    SlideShow
};

class RegisterContext {
public:
    RegisterContext(const RegisterDataObjects& objects, MainFormServices& form);
    ~RegisterContext();
    RegisterContext(const RegisterContext&) = delete;
    RegisterContext& operator=(const RegisterContext&) = delete;

    // The register's parts.
    platform::Clock& clock() const;
    platform::ui::UiService& ui() const;
    RegisterDataContext& data() const { return data_; }
    RegisterSettings& settings() const { return settings_; }
    BpLayer& layer() const { return layer_; }
    RecordFiles& recordFiles() const { return recordFiles_; }
    TotalsFiles& totals() const { return totals_; }
    LaunchParams& launch() const { return launch_; }
    PromptContext& prompts() const { return prompts_; }
    Jenter& jenter() const { return jenter_; }
    MainFormServices& form() const { return *form_; }
    void setForm(MainFormServices& form) { form_ = &form; }

    // One line of the dated diagnostic log "ZuzLog<yyyymmdd>.txt" of the working directory,
    // only while Options.DiagnosticLog is on; the file is opened by the first line. Never
    // raises: a line that cannot be written is lost.
    void LogDiagnostic(std::string_view text) noexcept;
    // Frees the diagnostic log file (at shutdown); the next line opens it again.
    void CloseDiagnosticLog();
    const TOrvantaLogFile* diagnosticLogFile() const { return diagnosticLogFile_.get(); }
    // Log lines kept until the switch is read (LogDiagnosticDeferred); the first line written
    // while the switch is on writes them first.
    std::vector<std::string> DeferredDiagnosticLines;
    bool DiagnosticSwitchRead = false; // once read, a line is written or dropped, never kept

    // The first command-line parameter: "please" (any case) clears RunFrontEndAtExit, "/doh"
    // (any case) sets DeleteHeldOnStart and Options.DeleteOnHold, exactly "/ROA" sets RoaMode
    // (any other clears it).
    void ApplyCommandLine(std::string_view first);
    // The options of the creation event (which runs first), then those of construction, with
    // the values construction derives from them: the barcode font, the lodge tarr flag,
    // DeleteHeldOnStart and SupportPromos. A whole number that does not convert gives 0, the
    // reading goes on, and a line naming the option goes to the diagnostic log once it is on.
    void ReadCreationOptions();
    void ReadConstructionOptions(std::string_view touch_file_name = "touch.ini");
    // Loads the system, terminal and store records (the working tax table follows the store
    // record; the cashback and surcharge codes of tillpoint.INI, read afresh, then replace the
    // store record's), the application record and the
    // keyboard record, and sets ProductCodeLength and GiftCardNumberLength from the store record.
    void LoadSettingsRecords();
    // The language block of the terminal's language descriptor: the French date switch, the
    // block loaded into LanguageTexts, PromptTextsPresent, AltPromptText cleared, the
    // fixed-width texts padded.
    void LoadLanguage();
    // The first 2246 bytes of I_CUSMAN.ENG of the register's own data directory
    // (alternate_data_directory). A file that cannot be opened shows the error box and leaves
    // the texts zero; answers whether it was read.
    bool ReadCusmanTexts();

    // The entry line as text (up to its zero byte) and its replacement (cut to 262 bytes).
    std::string EntryText() const;
    void SetEntryText(std::string_view text);

    // Marks a screen area changed for the second monitor.
    void MarkAreaChanged(ScreenArea area) { areaChanged[static_cast<int>(area)] = true; }

    // ---- Settings records (owned by the settings readers; null before loading) ----
    std::uint8_t* SystemSettings = nullptr;
    std::uint8_t* TerminalSettings = nullptr;
    std::uint8_t* StoreSettings = nullptr;
    std::uint8_t* ApplSettings = nullptr;
    KeyboardRecord KeyboardLayout;
    LanguageBlock LanguageTexts;
    std::array<std::uint8_t, kCusmanTextBytes> CusmanTexts{};
    // The terminal summary's language block (summary_texts.h): null until the first load and
    // after a free; the folder it is read from, chosen once per run (0 not yet, 1 the
    // register's directory, 2 the data directory).
    std::unique_ptr<std::uint8_t[]> SummaryTextBlock;
    std::uint8_t SummaryTextFolder = 0;

    // ---- Options ----
    RegisterOptions Options;
    ClientEdition Client;

    // ---- Start-up switches ----
    bool RoaMode = false;
    bool DeleteHeldOnStart = false;
    bool SupportPromos = false;
    bool RunFrontEndAtExit = true;
    bool Constructing = false;
    bool Creating = false;
    bool StartingUp = false; // cleared by the first select-operation prompt
    bool Closing = false;    // set once the register has begun to close
    bool MustExit = false;   // the register is to close (its last synchronisation request follows)
    bool PromptTextsPresent = false;
    bool AltPromptText = false;
    bool SiemensKeyboard = false;
    std::int8_t OfflineFlag = 0;
    // The front-end menu program's window handle from qfepos_app_state.ini (0: none).
    std::int32_t AppStateHandle = 0;
    // The program's file name (the touch layout file follows it); set by the application.
    std::string ProgramFileName;
    // Cash rounding is active (cash_rounding.h's TakeCashRoundingActive, once at start-up), and
    // the screen layout shows a third tax row ([PANEL_SUMMARY] SHOW_TAX3; a configured third
    // tax rate counts too), which moves the rounded balance one row down.
    bool CashRoundingActive = false;
    bool ThirdTaxShown = false;
    // Clerk points come from the POINTS table: its layout POINTS.DEF was in the data directory
    // at start-up (register/sale/points.h's DetectPointsTable).
    bool PointsTableInUse = false;

    // ---- The open sale ----
    std::unique_ptr<shared::TransactionBuffer> Transaction; // allocated by the start-up
    shared::SaleLine CurrentLine;
    std::int32_t MaxDetailLines = 0;
    std::vector<std::int64_t> HeldTransactions; // record positions, newest first (up to 50)
    // The held sale loaded last: its 1-based entry of HeldTransactions, 0 for none.
    int HeldCurrent = 0;
    // The on-hold notice a parked sale leaves in the first message area: while shown, the
    // caption that area held before " / " and the on-hold text were added to it. The next sale
    // on the screen (a new one or a recalled one) puts the caption back.
    bool OnHoldNoticeShown = false;
    std::string OnHoldNoticeCaption;
    // Sales written to SALES.DAT since the last upload (compared with auto_upload_count).
    std::int32_t SalesSinceUpload = 0;
    // The open sale's state and texts (sale_state.h); the hosts register/sale calls upward
    // (installed by register/app; register/sale uses neutral ones while none is); the cipher
    // of the header's card fields (keyless until the application gives the installation's).
    SaleState Sale;
    SaleTexts SaleDisplayTexts;
    std::shared_ptr<SaleFeatures> SaleFeatureHost;
    // The store features the tender step calls upward (register/tender's tender_features.h).
    std::shared_ptr<TenderFeatures> TenderFeatureHost;
    shared::CardFieldCipher CardCipher;
    // The receipt list of the sale screen (line_tags.h reads the selected line from it).
    ReceiptGridState ReceiptGrid;
    // The second receipt and total windows (register/sale/second_panels.h): made by the screen
    // layout when their tillpoint.INI sections enable them, else none.
    std::shared_ptr<TFormPanelReceipt2> ReceiptPanel2;
    std::shared_ptr<TFormPanelTotal2> TotalPanel2;
    // The working tax table (tax_model.h), filled from the store record.
    TaxModel Taxes;

    // ---- Entry line and key path ----
    std::array<char, kEntryLineBytes> EntryLine{};
    std::string TypeAhead;
    std::uint16_t AcceptedKey = 0;
    std::int32_t KeySecurityResult = 0;
    std::int64_t BrowsePosition = 0;
    std::uint8_t DiscountPresetIndex = 0;
    std::int32_t LastKey = 0;
    std::int32_t PreviousKey = 0;
    std::string EntryCopy;
    std::string PendingDepartment;
    bool BrowseFlag = false;
    double PendingAmount = 0.0;
    double ComputedAmount = 0.0;
    std::vector<std::int32_t> EntryKeyList;
    std::int32_t NextSyntheticKeyCode = kFirstSyntheticKeyCode;
    // The key codes handed out to register functions that have no key slot in the keyboard
    // record, by function number (0: none yet; keyboard_mapping.h).
    std::array<std::int32_t, 256> SyntheticFunctionKeys{};
    int ShiftLevel = 0;
    bool ShiftLocked = false;
    bool stickyShift = false;
    bool stickyCtrl = false;
    bool stickyAlt = false;
    std::array<char, 30> ScanBuffer{};
    std::string DeviceBuffer;

    // ---- Quantity and multiply ----
    double Quantity = 1.0;
    double MultiplyQuantity = 0.0;
    double MultiplyPrice = 0.0;
    bool MultiplyPending = false;

    // ---- Input-busy guard (form_predicates.h) ----
    bool InputBusy = false;             // changed only through SetInputBusy
    int OpenCardAuthorizationForms = 0; // raised and lowered by the card-authorization form

    // ---- Modes and marks ----
    bool RefundMode = false;
    bool VoidMode = false;
    bool WicMode = false;
    bool ManualTax = false;
    bool TrainingMode = false;
    std::array<std::uint8_t, kShiftScanFlags> ShiftScanFlags{};

    // ---- Signed-in users ----
    std::int32_t Cashier = 0;
    std::string CashierName; // the signed-in cashier's name (journal sign lines)
    std::int32_t Clerk = 0;
    std::string ClerkName; // the signed-in clerk's name (validation prints, card slips)

    // ---- Serial scanner, drawers and pole display (register/devices/serial_devices.h) ----
    std::shared_ptr<SerialDevices> Devices;

    // ---- Card-authorization driver binding (register/devices/card_driver_link.h); made by
    // its first use ----
    std::shared_ptr<TsrrtfBinding> CardDriver;
    // The device code's host of the folders above (register/devices/device_host.h), installed
    // by register/app; while none is, the device code reaches nothing above.
    std::shared_ptr<DeviceHost> DevicesHost;

    // ---- Card authorization blocks (card_auth_blocks.h): the card block, the copy of the
    // last approval's answer, the driver set-up block and request, the cheque request ----
    CardAuthBlock CardAuth;
    CardAuthBlock CardAuthResult;
    BankDriverSetup DriverSetup;
    BankDriverRequest DriverRequest;
    ChequeAuthRequest ChequeRequest;
    ChequeWorkFields Cheque;
    // The driver's capability flags (0x400 the driver reads cards itself, 0x800 no journal).
    std::int32_t DriverCapabilityFlags = 0;
    // The journal text buffer (holds the modem error text of the driver set-up).
    std::string JournalText;
    // Where driver requests go (bank_driver_request); unset: no driver answers. The driver
    // link's binding points it at tsrrtf_call when it is made (register/devices:
    // tsrrtf_binding, driver_requests.h).
    DriverRequestHook driver_request_hook;
    // The cheque authorization library binding (register/tender/cheque_authorization.h),
    // made by the first cheque and kept until the register closes.
    std::shared_ptr<TChk_Auth_Enabled> ChequeAuthLibrary;

    // ---- Scale driver (register/devices/scale.h): made by the first scale_read or
    // scale_device when sc_port is set, destroyed by scale_close ----
    std::shared_ptr<TScaleEnabled> ScaleDriver;
    // Decimals of weights on the scale panel ([PANEL_Scale] PRECISION, 2 or 3, read with the
    // screen layout); scale types 6 and 12 round their weight to it.
    std::int32_t WeightDecimals = 2;
    // The scale panel's no-weight text ([PANEL_Scale] NO_WEIGHT); empty while not set.
    std::string NoWeightText;
    // What scale_read and scale_device answer from instead of the driver when set (a scripted
    // scale in tests; scale.h).
    std::shared_ptr<ScaleStandIn> ScaleReplacement;

    // ---- Weighing (register/sale/item_weighing.h, weight_tare.h) ----
    // The tare weight the next weighed line subtracts (0: none), set by the tare entry; the
    // tare table of item input (TARE by TARE_NUM), made and opened on first use.
    double PendingTare = 0.0;
    std::unique_ptr<TTARE_DBF> TareTable;

    // ---- Cash drawers (register/devices/cash_drawer.h) ----
    // The drawer the open transaction opens (0: the default drawer; reset after each
    // decision) and the default drawer of the terminal or clerk (1 or 2).
    int TransactionDrawer = 0;
    int DefaultDrawer = 1;

    // ---- Card and cheque readers, UnifiedPOS devices (register/devices: card_data.h,
    // card_reader.h, cheque_reader.h, unified_pos.h); destroyed before Devices ----
    std::shared_ptr<CardDataStore> CardData; // the last card or cheque read; made on first use
    std::shared_ptr<TMagCardEnabled> MagCardReader;
    bool MagCardCtrlFlag = false; // the last key-down other than C was Ctrl
    std::shared_ptr<TChequeEnabled> ChequeReader;
    std::shared_ptr<TUnifiedPOSDataModule> UnifiedPOS;

    // ---- eNet kitchen display link (register/devices/ls6_form.h) ----
    // The link's form while the main form has one (not owned: the main form makes and frees
    // it; the form clears this when it goes). The kitchen order sender reaches the station
    // through it: its LS6 control, Station, KdsAddress, KdsPort and colour rotation.
    TFormLs6* KitchenDisplay = nullptr;

    // ---- Video recorder text link (dvr_link.h); absent unless dvr_device is 1 or more ----
    std::unique_ptr<DvrLink> DvrSocket;
    // Its bounds on the context's clock (kDvrConnectWaitMs and kDvrSendWaitMs of dvr_link.h).
    int DvrConnectWaitMs = 100;
    int DvrSendWaitMs = 100;

    // ---- Gift-card host (gift_host_state.h): the binding, the pending receipt lines and the
    // copies of the hosts' last results ----
    GiftHostState GiftHost;

    // ---- Customer reward program (customer_reward.h): the start-up check's answer, the
    // earned reward and the reward step's marks, the reward reference table ----
    CustomerRewardState Reward;

    // ---- Long-lived tables of the sale's wrappers and the sign-in journal (main_form_tables.h) ----
    std::unique_ptr<MainFormTables> SaleTables;
    std::unique_ptr<TLogUserInOut> UserInOutLog;

    // ---- Coupons (register/sale/coupon_entry.h): COUPON and COUPDETS, opened the first time
    // a validated coupon is entered and kept open ----
    std::shared_ptr<TCOUPON_DBF> CouponTable;
    std::shared_ptr<TCOUPDETS_DBF> CouponItems;

    // ---- Clerk points (register/sale/points.h): the POINTS table, made on first use and kept ----
    std::shared_ptr<TPOINTS_DBF> PointsTable;

    // ---- Flyer event (register/sale/flyer_events.h): the start-up's three query objects
    // (null when they could not be made) and whether SUBTOTAL logged their absence ----
    std::shared_ptr<FlyerEventQueries> FlyerEvents;
    bool FlyerEventsMissingLogged = false;

    // ---- How much of the open sale a step redoes ----
    // Off (the default), a step redoes only what its changed lines cause: the receipt list
    // formats and sizes the rows whose lines changed, the subtotal's line pass goes on from
    // the first line that changed, and the open-sale mirror writes the bytes that changed.
    // On, every step goes over the whole sale; the results are the same (tests compare them).
    bool FullRecompute = false;
    // Where the subtotal's last line pass stood (register/sale/subtotal.cpp).
    std::shared_ptr<LinePassMemo> LinePass;

    // ---- Survey printout (survey.h) ----
    std::unique_ptr<TSurveyRevelbox> Survey;
    // Set by the subtotal calculation when the sale holds a line of kind 4 (no survey then).
    bool SaleHasKind4Line = false;

    // ---- Custom jobs (custom_prompts.h, key_data.h) ----
    // The prompts of the job that runs (at most 100; the count is the size) and the ten
    // preset texts that some functions set for prompts 1 to 10 before they run a job.
    std::vector<CustomPrompt> CustomPrompts;
    std::array<std::string, kPresetPromptValues> PresetPromptValues;

    // ---- Printers ----
    int PrinterSlotPrimary = 2;
    int PrinterSlotSecondary = 1;
    int PrinterSlotRemote = 3;
    int PrinterSlotExtended = 4;
    int PrimaryPrinterPortKind = 0; // 0 other, 1 parallel, 3 serial
    // The printer slot table (printer_slots.h); made by its first use.
    std::unique_ptr<PrinterSlotTable> PrinterSlots;
    // The streams of the journal, the screen copy and the receipt text copy (journal_files.h).
    std::FILE* JournalStream = nullptr;
    std::FILE* ScreenStream = nullptr;
    std::FILE* ReceiptCopyStream = nullptr;
    // Where the printing routines write (register/print): the current slot and stream.
    int CurrentPrinterSlot = 0;
    std::FILE* CurrentPrinterStream = nullptr;
    // A sale line is being formatted for output (register/print): a call made from inside
    // that formatting (an event pumped while it ran) is refused.
    bool DetailLineBusy = false;
    // The printing host of the folders above (register/print/print_host.h), installed by
    // register/app; while none is, printing reaches nothing above.
    std::shared_ptr<PrintHost> PrintingHost;
    // The page printer of the report forms (register/print/page_printing.h): the system's
    // printers, made by its first use; tests set a recording one.
    std::shared_ptr<PageReportPrinter> PageReports;
    // The page invoice's five column totals: its lines add to them, the grouped body prints
    // them per department and clears them.
    struct InvoiceColumnTotals {
        double quantity = 0.0, price = 0.0, extension = 0.0, deposit = 0.0, tax = 0.0;
    };
    InvoiceColumnTotals InvoiceColumns;
    // The sale's switch for the store's additional-messages file: set by the paid sale's end
    // job when an item of the sale asked for the message (its record then consumed), read when
    // the sale's receipt or invoice prints.
    bool AdditionalMessagesWanted = false;
    // The kit data of a sale line's description (the serial, and the Q and R counts), for
    // the item tickets; the sale-line code installs its parser. Without one there is no kit
    // data: the answer is false and the outputs stay as they are.
    std::function<bool(std::string_view description, std::string& serial, double& q, double& r)>
        ParseSerialLineText = [](std::string_view, std::string&, double&, double&) { return false; };

    // ---- Card slips (card_slip_sources.h): the sale's card authorization, the pending-copy
    // flags, and the two semi-integrated terminals (not owned; null while there is none, and
    // cleared by their owner before it destroys them) ----
    CardSlipState CardSlip;
    MonerisSlipSource* MonerisSlip = nullptr;
    TeliumSlipSource* TeliumSlip = nullptr;
    // The SoftPay terminal of a SoftPay authorization type (register/devices/softpay_terminal.h),
    // made by the main form; null for any other type.
    std::shared_ptr<TGlobalSoftPay> SoftPayTerminal;
    // The Telium terminal of the Global Telium authorization type
    // (register/devices/telium_transports.h), made by the main form; null for any other type.
    // It is also TeliumSlip while it exists.
    std::shared_ptr<TTelium> TeliumTerminal;

    // ---- Record files ----
    RecordHandles Handles;
    bool CustomerBpOpen = false;
    bool LayawayBpOpen = false;
    bool SpecialBpOpen = false;
    // Field slots bound into the files' record buffers, the receipt list's own item and
    // department handles, and the item record object attached to the item file while the
    // item files are bound.
    RecordFieldSlots Fields;
    ReceiptListFiles ReceiptList;
    std::unique_ptr<TPLU_DBF> ItemRecord;
    // Item pricing's mix-and-match and volume-discount record objects and the mix-and-match
    // table, made by their first use and kept for the register's life.
    std::unique_ptr<TMIXMATCH_DBF> MixMatchRecord;
    std::unique_ptr<TVOLDISC_DBF> VolumeDiscountRecord;
    std::unique_ptr<TTableMixMatch> MixMatchTable;
    // Openers of the customer files (installed by the customer code).
    CustomerFileOpeners CustomerOpeners;

    // ---- The sale's customer (register/customers) ----
    // The balance of the last loaded customer, the panel flags that every load sets (the
    // screen layout then shows the customer panel and its picture), the phone number entered
    // for the sale, the customer panel itself, and the host through which customer code
    // reaches the folders above it (installed by register/app; none: nothing is reached).
    double CustomerBalance = 0.0;
    bool CustomerPanelFlag = false;
    bool CustomerImageFlag = false;
    std::string SalePhoneNumber;
    CustomerPanelModel CustomerPanel;
    std::shared_ptr<CustomerHost> CustomersHost;
    // The repeat-order request of the purchase-history check (TForm1::HasRepeatOrder: made()).
    RepeatOrderRequest RepeatOrder;

    // ---- Store-derived values ----
    int ProductCodeLength = 4;
    int GiftCardNumberLength = 0;
    int CardEntryLengthShort = 20;
    int CardEntryLengthLong = 25;
    bool MultiUser = false;
    bool RentalSupport = false;
    // Rentals are run: set at start-up when the rental support test passes and the store
    // supports rentals.
    bool RentalsEnabled = false;

    // ---- Tender and transaction types ----
    TenderTable Tenders;
    TransactionTypeTable TransactionTypes;

    // ---- Screen ----
    std::array<bool, kAreaCount> areaChanged{};
    bool inPayment = false;
    std::vector<KeypadEntry> touchMenuList; // the touch menus of the main-menu area (a KeypadList)
    std::string currentMenuName;
    bool restoreMainMenu = false;
    // The popup pick list's answer (popup_keypad.h): 0 while it waits, else the deciding
    // key's value + 1 (-1 for Esc), with the deciding key's text.
    int popupKeypadResult = 0;
    std::string popupKeypadText;
    // What the pick-list menus (pick_list.h) call before and after a showing (the screen
    // layout installs the menu overlay's open and close when the touch menu is on).
    std::function<void()> pickListBeforeHook;
    std::function<void()> pickListAfterHook;
    // What the screen layout of tillpoint.INI keeps for the rest of the register (column
    // widths, order-mode words, item search columns, ...; read once with the layout).
    ScreenLayoutSettings ScreenLayout;

    // ---- Touch layouts (touch_ini.h, touch_layout.h) ----
    // The shared reader of the touch layout file, kept while its path stays the same.
    std::unique_ptr<TmyIniFile> touchIniCache;
    // The touch grid: cell width and height and the margin added to every key's left and top.
    int touchCellWidth = 0;
    int touchCellHeight = 0;
    int touchMargin = 0;
    std::vector<TouchShortcut> touchShortcutList; // "MENU:sckeyNNNN" and the key it clicks
    // The section that FORCED_TENDER resolves to (set at start-up) and the key the touch layout
    // makes for it (null while the layout has made none, and again once it is freed).
    std::string forcedTenderSection;
    std::unique_ptr<TouchKeyRef> forcedTenderKey;
    // The off-menu table of the item keys, made and opened by the first item key that needs it.
    std::unique_ptr<TTableOffMenu> touchOffMenu;
    // The modifier latches of the dialogs' touch keypads, one set per dialog class, kept for
    // the run (platform/ui/touch_keypad_keys.h).
    platform::ui::KeypadLatchRegistry DialogKeypadLatches;

    // ---- Custom labels (custom_label.h): the accepted expiry dates waiting for the custom
    // label printer, in the order they were accepted; printed and emptied by the sale's end
    // and emptied when a sale is voided ----
    std::vector<CustomLabel> CustomLabelQueue;

    // ---- Register functions (register/keys) ----
    // The custom job of the preset discount key that last raised LINE_DISCOUNT or
    // SUBTOTAL_DISCOUNT (0: none; nothing clears it), the open sale's header-printed mark, the
    // cash-rounding switch of the start-up, and the keys' host of the folders above (installed
    // by register/app; keys_host() takes a context without one as a wiring fault).
    std::int32_t DiscountKeyJob = 0;
    bool SaleHeaderPrinted = false;
    bool CashRoundingOn = false;
    std::shared_ptr<KeysHost> KeyFunctionHost;
    // Item entry (register/keys/return_key_operation.h): the scale state (1 while a weighed
    // department waits for its weight), the repeat flag the item input sets to have the same
    // entry added again, the gift-card numbers collected for a line, the transaction-type
    // choice (27 an exchange) and the multiply key's companion flag.
    int ScaleState = 0;
    bool RepeatEntry = false;
    std::vector<std::string> GiftCardNumbers;
    int TransactionTypeChoice = 0;
    bool MultiplyCompanion = false;
    // The clerk points base and the clerk points of the earlier receipt that a return or an
    // exchange was started against (its "C4" and "C3" lines), 0 otherwise: the clerk points
    // step adds the base to this sale's and takes the points already given off.
    double CarriedClerkBase = 0.0;
    double CarriedClerkPoints = 0.0;
    // The customer code the phone prompt built before the sale (the customer-profile line).
    std::string ProfileCustomerCode;
    // The prescription of the line being entered (set by the item input for a prescription
    // barcode): the flag and the prescription number the "Rx" line carries.
    bool PrescriptionLine = false;
    std::string PrescriptionNumber;
    // The prescription barcode reader (made at construction when terminal byte 1335 is set)
    // and the lottery barcode reader (made exactly when SupportLottery is on); none otherwise.
    std::shared_ptr<TPrescriptionBarcode> PrescriptionBarcode;
    std::shared_ptr<TLotteryBarcode> LotteryBarcode;
    // The code and serial number of the last line of a sale of type 1, 26 or 28, kept for
    // the receipt.
    std::string ReceiptLineCode;
    std::string ReceiptSerialNumber;
    // The void, return or exchange opened against an earlier receipt (register/keys:
    // sale_mode_keys.h, original_receipt_lookup.h): the register function that last opened a
    // void or a return (166 or 167, 0 none; the card driver link sends a negative card amount
    // as the driver's void when it is 166), the earlier receipt's number (its points and
    // amount are CarriedClerkPoints and CarriedClerkBase), the two job texts a custom job reads
    // and writes, and the staff table of the earlier clerk's check, opened by its first use.
    int LastTransTypeFunction = 0;
    std::string OriginalReceiptNumber;
    std::array<std::string, 2> JobTexts;
    std::shared_ptr<TSTAFF_DBF> StaffTable;

    // ---- Sign-in, exit and synchronisation (register/keys: sign_in.h, escape_exit.h) ----
    // The sign-in in progress; the signed-in cashier's drawer (the user record's DRAWER); the
    // register-wide last clerk; the automatic clerk of the start-up (0: none); the secure
    // password mode (the users table has the field ENABLED: passwords are kept as salted
    // digests or in the modern form, and disabled or locked-out users are refused); the
    // caption of the sign-in prompts; the video-recorder options of showing the cashier or
    // the clerk at sign-in; the form's tag (-1: leave without asking); the clock's enabled
    // flag; the synchronisation dialog once made.
    bool SignInInProgress = false;
    std::int32_t CashierDrawer = 0;
    std::int32_t LastClerk = 0;
    std::int32_t AutomaticClerk = 0;
    bool SecurePasswordMode = false;
    std::string SignInPromptCaption;
    bool DvrShowCashier = false;
    bool DvrShowClerk = false;
    int FormTag = 0;
    bool ClockEnabled = true;
    std::shared_ptr<PartSyncDialog> PartSync;
    // Makes the synchronisation dialog (the program hands in its factory, the dialog's folder
    // lying above the register's; none: no dialog, see KeysHost::CreatePartSyncDialog).
    std::function<std::shared_ptr<PartSyncDialog>(RegisterContext&)> PartSyncFactory;
    // The item quick add and edit form's routes (handed in by the program, as the factory).
    QuickAddRoutes QuickAdd;

    // ---- The key input path and the idle prompt (register/keys: key_input_path.h,
    // select_operation.h) ----
    // The input gate that the main form's event filter honours: Open lets keys, key presses,
    // key-ups and mouse moves reach the key path; Buffering (a key is being taken) swallows
    // printable characters into TypeAhead and drops the rest; Closed (KillTermKey) drops all.
    enum class InputGateState { Open, Buffering, Closed };
    InputGateState InputGate = InputGateState::Open;
    // The idle prompt (the info line), built once by SelectOperation in the entry area.
    std::shared_ptr<T_atget_field> InfoLine;
    // The end-of-sale flags (the first is set by the functions that finish a transaction),
    // the print mark of the reprint keys, and the repeat memory that REPEAT reads: the
    // previous entry's quantity and second factor, its entry line and department code.
    std::array<std::uint8_t, 13> EndOfSaleFlags{};
    int PrintMark = 1;
    double RepeatQuantity = 0.0;
    double RepeatSecondFactor = 0.0;
    std::string RepeatCodeText;
    std::string RepeatPreviousDepartment;

    // ---- Program-wide values ----
    std::string barcodeFontName;
    int barcodeFontSize = 0;
    bool lodgeTarr = false;
    const std::uint8_t* publishedTerminalRecord = nullptr;
    int fontSizeCorrection = 0;

private:
    RegisterDataContext& data_;
    RegisterSettings& settings_;
    BpLayer& layer_;
    RecordFiles& recordFiles_;
    TotalsFiles& totals_;
    LaunchParams& launch_;
    PromptContext& prompts_;
    Jenter& jenter_;
    MainFormServices* form_;
    std::unique_ptr<TOrvantaLogFile> diagnosticLogFile_;
};

// The gift-card number entry length of a gift-card host: 22, 40, 31 and 21 for hosts 1 to 4,
// 0 for any other.
int gift_card_number_length(int host);
// The store's product code length, raised to 4 and lowered to 16.
int clamp_product_code_length(int length);

} // namespace reg
