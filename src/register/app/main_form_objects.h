// The objects the register's main window owns from its construction to its end: the receipt
// list, the table and query objects made (not opened) by construction, the customer tables,
// the serial-number tables, the payment terminal of the terminal's authorization type, the
// hidden card-payment form, and the helpers of the creation event. Each is made at its step
// of TForm1::Construct or TForm1::FormCreate; a member stays null when its step does not make
// it (a switch off, another terminal type).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/fs/files.h"

#include "register/app/multi_monitor.h"
#include "register/app/roa_request.h"
#include "register/cards/dsi_client_x_form.h"
#include "register/core/customer_tables.h"
#include "register/core/tender_facts.h"
#include "register/customers/customer_statement_run.h"
#include "register/devices/ls6_form.h"
#include "register/devices/moneris_pospad.h"
#include "register/features/drawer_close_watch.h"
#include "register/sale/receipt_list.h"
#include "register/tables/ohqty_plu.h"
#include "register/tables/orvanta_queries.h"
#include "register/tables/orvanta_utilities.h"
#include "register/tables/table_classes.h"
#include "shared/security/password_digest.h"

namespace reg {

// The table and query objects of construction, in the order they are made.
struct ConstructionTables {
    explicit ConstructionTables(RegisterSettings& settings);

    TTablePreEntryDetails PreEntryDetails;
    TTableBusiness Business;
    TTableVehicle Vehicle;
    TTableMaterial Material;
    TTableSource Source;
    TTableProvince Province;
    TTableShipAddr ShipAddr;
    TTableUser User;
    TTableDiscTabl DiscTabl;
    TQryCurrTransCustFinesApplied CustFinesApplied;
    TTablePlu Plu;
    TTableStores Stores;
    TOhQtyPlu_Frnt OhQtyPlu;
    TQryCurrTransRentals CurrTransRentals;
    TTableDept Dept;
    TTablePromos Promos;
    TTableOffMenu OffMenu;
    TQryCurrTransPluAdditionalMessages PluAdditionalMessages;
    TTableSpecial Special;
    TTableSpecDets SpecDets;
    TTableBookings Bookings;
    TTablePromoDet PromoDet;
    TTableCustomer Customer;
    TTableLayaway Layaway;
    TTableLayDets LayDets;
    TTableRentals Rentals;
    TTableRentHist RentHist;
    TTableMixMatch MixMatch;
};

// What the staged start-up keeps in the form besides the context's handles and tables.
struct StartupState {
    // The start-up ran (it runs once per process).
    bool ran = false;
    // What the start-up opened has been released (the release runs once).
    bool released = false;
    // The sign-in's result (1 in received-on-account mode).
    int result = 0;
    // The work buffers of the price groups ((maximum detail lines + 1) x 99 bytes) and of the
    // volume discounts (1596 bytes).
    std::vector<std::uint8_t> priceGroupBuffer;
    std::vector<std::uint8_t> volumeDiscountBuffer;
    // The layout file of POINTS exists.
    bool pointsLayout = false;
    bool drawersEnabled = false;
    // The store's and the terminal's numbers, the customer-collection mode (1 or 3) and the
    // receipt switch (the terminal's receipt_on_off).
    int storeNumber = 0;
    int terminalNumber = 0;
    int customerCollectionMode = 1;
    int receiptSwitch = 0;
    // The item counter on the screen and on the receipt.
    bool itemCounterScreen = false;
    bool itemCounterReceipt = false;
    int bottleDepositTaxCode = 1;
    // CURRENT.DAT is this register's open-sale mirror; the share lock that keeps other
    // registers out of it for the run; the backup register number read from its header.
    bool currentMirror = false;
    platform::fs::File currentShareHold;
    std::string backupPosnumText;
    std::int32_t backupPosnum = 0;
    // The close flags that the busy mirror sets: the two close confirmations are skipped and
    // the close is the busy one.
    bool confirmCloseSale = true;
    bool confirmCloseExit = true;
    bool busyClose = false;
    // The position in SALES.DAT of the last sale loaded at start (0: none).
    std::int64_t lastSalePosition = 0;
    // The kitchen display's prepared code list and whether its link answered.
    std::vector<std::string> kitchenCodes;
    bool kitchenLinkOn = false;
};

struct MainFormObjects {
    // ---- The staged start-up's state ----
    StartupState Startup;

    // ---- Made by the creation event ----
    std::unique_ptr<TOrvantaUtils> Utilities;
    std::unique_ptr<TListJobFileNames> JobFileNames;
    std::unique_ptr<shared::TOrvantaMd5> Digest;
    // The received-on-account request read once at creation (acted on only by the idle handler).
    std::unique_ptr<TRoaRequestInfo> RoaRequest;

    // ---- Made by construction ----
    std::unique_ptr<TRCPTPtrObj> ReceiptList;
    std::unique_ptr<CustomerStatementState> CustomerStatement;
    // The drawer window's looks, filled by the screen layout.
    TDrawerOpenWarning DrawerOpenWarning;
    std::unique_ptr<ConstructionTables> Tables;
    // The payment terminal of a Moneris type ("a", "d"); the SoftPay and Telium terminals are
    // the context's (SoftPayTerminal, TeliumTerminal).
    std::shared_ptr<TMonerisPospad> MonerisPinpad;
    // The hidden card-payment form of the Mercury types ("^", "_").
    std::unique_ptr<TDSIClientXForm> CardPaymentForm;
    // The terminal summary's temporary query and table (si_paper_type 4 or 5).
    std::unique_ptr<TQryTempVuvoDeza> TempSummaryQuery;
    std::unique_ptr<TTableTempVuvoDeza> TempSummaryTable;
    // The serial-number master and redemption tables (sn_sync_method 0: the register's own
    // data directory, 1: the store's shared data directory).
    std::unique_ptr<TTableSnMasterAncester> SerialMaster;
    std::unique_ptr<TTableSnRedeemAncester> SerialRedeem;
    std::unique_ptr<CustomerTableSet> CustomerTables;
    // The second-monitor mirror, made with the screen.
    std::unique_ptr<TMultiMonitorForms> MultiMonitor;

    // ---- Made by the start-up ----
    // The eNet kitchen display link of a terminal with kitchen_video on and kitchen_system 1
    // (also the context's KitchenDisplay while it lives); freed by the form's destroy work.
    std::unique_ptr<TFormLs6> KitchenDisplay;
};

} // namespace reg
