// The purchase-order program's settings: the system INI's order section, PORDERS.INI's
// options and visible columns, the store values it needs, the launch record's caller window
// and the terminal's import device; loaded once when the window is built and stored back by
// the options dialog.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "orderdesk/helpers/data/workbench_host.h"

namespace shared {
class TTermTag;
}

namespace orderdesk {

inline constexpr const char* kPordersIniName = "PORDERS.INI";

// The working-table fields whose columns PORDERS.INI's VisibleFields can show, in the order
// the keys are written.
const std::vector<std::string>& VisibleFieldWriteOrder();

// The terminal's import device, remembered when Terminal.sys names one (io_setup2 entry 0).
struct ImportDevice {
    std::string io_setup2;  // entry 0
    std::string cc_auxinfo; // entry 0
    int io_port = 0;
    std::array<std::uint8_t, 9> io_location{}; // the first nine bytes
    int io_data_bits = 0;
    int io_stop_bits = 0;
};

// The import device as the terminal record holds it (io_setup2 entry 0 and the layout with it).
ImportDevice ReadImportDevice(shared::TTermTag& term);

struct OrderSettings {
    // System INI, section String.
    bool MULTIVENDOR = false;
    // System INI, section PORDERS (the helpers' view in `porders`).
    PordersSettings porders;
    bool NBLEnable = false, PharmaClickEnable = false;
    int LOOKUPFORMAT = 0;
    bool AUTOPLUCREATE = false;
    int VENDOR_SELECTION_BY = 0;
    bool COST__TAX = false;
    bool SUMMARIZE_BY_STYLE = true;
    bool ReOrdQtyForceMultiple = false, UseReserveQty = false;
    bool SupportMultiStorePo = false;
    long NumOfStores = 0;
    // PORDERS.INI, section PORDERS.
    std::string File1, File2, File4, LCDFile1, LCDFile2, LCDFile4, BDLFile1, BDLFile2, BDLFile4;
    bool COST__RETL = false;
    bool COST__BTTL = false;
    // PORDERS.INI's COST__TAX: a new order's costs include tax.
    bool NewOrderCostTax = false;
    // PORDERS.INI, section VisibleFields: field -> shown.
    std::map<std::string, bool> visible;
    bool AccumulateDetails = false;
    // Store values.
    int store_num = 0;
    // The store's updateho_plu flag: sent with every order line of the order file.
    bool updateho_plu = false;
    // Posting received orders: kits exploded into their components, freight in the average
    // cost, serial numbers entered for serial-numbered items.
    bool support_kit_handling = false, avgcost_include_freight = false, support_serialized_inventory = false;
    std::string tax_name[2];
    TaxCodeList tax_codes;
    bool tax_included_pricing = false;
    // 0 off, 1 by quantity, 2 by value.
    int auto_freight_dist = 0;
    int ActualCostDefinition = 0; // 0 line discount, 1 the global discount, 2 net of the item's taxes
    double ActualCostGlobalDiscPerc = 0;
    int bottle_deposit_dept = 0;
    double purch_exchange_rate = 0;
    std::string purch_exchange_desc;
    std::vector<std::string> terminal_dirs;
    // ApplTag.Dat: the four shipping lines, the directory of the head office's store order
    // files (head-office mode; empty otherwise) and the item-code flag.
    std::array<std::string, 4> shipping;
    std::string order_file_dir;
    bool allow_leading_zeroes = false;
    // Launch record and terminal.
    bool caller_window = false;
    bool edit_hook = false;
    bool import_text_file = false;
    ImportDevice import_device; // empty unless import_text_file

    bool Visible(const std::string& field) const;
};

struct OrderSettingsSources {
    std::string data_dir;    // the system INI, PORDERS.INI, StoreTag.Dat
    std::string system_ini;  // the system INI's file name
    std::string current_dir; // LRUN.SYS and Terminal.sys
    bool head_office = false;
};

// Loads the settings in the program's order: store values, tax table and terminal
// directories; the system INI; PORDERS.INI; LRUN.SYS; Terminal.sys and the edit hook.
OrderSettings LoadOrderSettings(const OrderSettingsSources& sources);

// Writes the shipping lines into ApplTag.Dat (each cut to 76 characters); false when the
// record could not be saved.
bool SaveShippingAddress(const OrderSettings& settings, const OrderSettingsSources& sources);

// Writes what the options dialog stores: PORDERS.INI (section PORDERS, then VisibleFields)
// and the system INI's section PORDERS, each in its fixed key order. Answers the name of
// each file that could not be written (the rest of that file is skipped).
std::vector<std::string> SaveOrderSettings(const OrderSettings& settings,
                                           const OrderSettingsSources& sources);

} // namespace orderdesk
