/*
 * Builds one OrderSettings from the store, application, launch and terminal records and two ini
 * files, and writes part of it back. LoadOrderSettings passes a fresh object through a chain of
 * loaders that fill their own members. The store values have to come before the PORDERS ini,
 * because ALT_COST can be shown only with the exchange rate read from the store record. Saving is
 * split in two: SaveShippingAddress for the application record and SaveOrderSettings for the ini
 * files; what the launch and terminal records gave is not written back.
 */
#include "orderdesk/workbench/order_settings.h"

#include <algorithm>
#include <cmath>

#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/strings.h"
#include "shared/settings/appltag.h"
#include "shared/settings/lruntag.h"
#include "shared/settings/storetag.h"
#include "shared/settings/sys_file.h"
#include "shared/settings/termtag.h"

namespace orderdesk {
namespace {

// The VisibleFields keys read at start with their defaults (ALT_COST and O_COST apart).
const std::vector<std::pair<std::string, bool>>& VisibleFieldDefaults() {
    // Built on the first call and kept. The second member answers when the key is blank in the
    // ini, so CODE, DESC and UNIT_COST are the ones shown by default. A field added here also has
    // to be written by SaveOrderSettings, or the user's choice is lost at the next load.
    static const std::vector<std::pair<std::string, bool>> fields = {
        {"STYLE_", false},   {"CODE", true},       {"DESC", true},       {"VEND_CODE", false},
        {"OH_QTY", false},   {"VENDCODE2", false}, {"VENDCODE3", false}, {"QTY_SOLD", false},
        {"LS_DATE", false},  {"KEEP_PACK", false}, {"UNIT_COST", true},  {"O_UNITS", false},
        {"O_CASES", false},  {"CASE_DESC", false}, {"FREIGHT", false},   {"BOTTLE_DEP", false},
        {"TAX_CODE", false}, {"COMMENTS", false},  {"CONFIRMED", false}, {"PRICE", false},
        {"GMP", false},      {"ORD_BDEP", false},  {"ORD_COST", false},  {"NET_COST", false},
        {"PLU_NUM", false},  {"DISC_PERC", false}, {"DISCOUNT", false},  {"ACTUALCOST", false}};
    return fields;
}

// The default answers for a blank value alone. Text that does not convert, or a number other than
// 1, is false even when the default is true: for NARROW_RECEIPT a blank gives true and "2" gives
// false.
bool Flag(shared::TSysFile& file, const char* key, bool def) {
    const std::string text = platform::trim(file.RString(key));
    if (text.empty()) return def;
    long value = 0;
    return shared::ini_text_to_integer(text, value) && value == 1;
}

// Text that does not convert gives 0, so a caller cannot tell it from a stored 0.
long Number(shared::TSysFile& file, const char* key) {
    long value = 0;
    return shared::ini_text_to_integer(platform::trim(file.RString(key)), value) ? value : 0;
}

// The form that Flag and the plain comparisons with "1" read back as the same value.
const char* Bit(bool on) {
    return on ? "1" : "0";
}

void LoadStoreValues(OrderSettings& s, const std::string& data_dir) {
    shared::TStoreTag store(data_dir, "STORETAG.DAT");
    s.store_num = store.readstore_num();
    s.updateho_plu = store.readupdateho_plu();
    s.support_kit_handling = store.readsupport_kit_handling();
    s.avgcost_include_freight = store.readavgcost_include_freight();
    s.support_serialized_inventory = store.readsupport_serialized_inventory();
    s.tax_name[0] = platform::trim(store.readtax_name(0));
    s.tax_name[1] = platform::trim(store.readtax_name(1));
    // The keys are the tax codes as decimal text. Code "0" gets default rates without a look at
    // the record; codes 1 to 10 stand there at 0 to 9, hence `code - 1`: code 10 reads place 9.
    // The first argument of the readers picks the first or second tax.
    s.tax_codes["0"] = TaxCodeRates{};
    for (int code = 1; code <= 10; ++code) {
        TaxCodeRates rates;
        rates.tax1_rate = store.readtax_rate(0, code - 1);
        rates.tax2_rate = store.readtax_rate(1, code - 1);
        rates.tax1_minimum = store.readtax_min(0, code - 1);
        rates.tax2_minimum = store.readtax_min(1, code - 1);
        s.tax_codes[std::to_string(code)] = rates;
    }
    s.tax_included_pricing = store.readtax_included_pricing();
    s.auto_freight_dist = store.readauto_freight_dist();
    s.ActualCostDefinition = store.readActualCostDefinition();
    s.ActualCostGlobalDiscPerc = store.readActualCostGlobalDiscPerc();
    s.bottle_deposit_dept = store.readbottle_deposit_dept();
    s.purch_exchange_desc = platform::trim(store.readpurch_exchange_desc());
    // Rounded to four decimals: 1.23456 becomes 12345.6, then 12346, then 1.2346. A blank
    // description makes the rate 0, which LoadPordersIni takes as having no second currency cost
    // to show.
    s.purch_exchange_rate =
        s.purch_exchange_desc.empty() ? 0.0 : std::round(store.readpurch_exchange_rate() * 10000.0) / 10000.0;
    s.terminal_dirs.clear();
    // Blank entries are skipped, so a position in terminal_dirs is not a terminal number. The two
    // readers count differently, the first from 1 to 15 and the second from 0 to 16, which gives
    // at most 32 directories.
    auto add_dir = [&s](std::string dir) {
        dir = platform::trim(dir);
        if (!dir.empty()) s.terminal_dirs.push_back(platform::fs::AddBackSlash(dir));
    };
    for (int i = 1; i <= 15; ++i)
        add_dir(store.readTerminalDirs(i));
    for (int i = 0; i <= 16; ++i)
        add_dir(store.readTerminalDirsMore(i));
}

void LoadSystemIni(OrderSettings& s, const OrderSettingsSources& src) {
    shared::TSysFile ini(src.system_ini, src.data_dir);
    // SSectName chooses the section for the reads that follow: MULTIVENDOR comes from "String",
    // the keys after the next call from "PORDERS". A read moved across that call would look in the
    // other section.
    ini.SSectName(3, "String");
    s.MULTIVENDOR = Number(ini, "MULTIVENDOR") > 0;
    ini.SSectName(3, "PORDERS");
    PordersSettings& p = s.porders;
    p.EODEnable = Flag(ini, "EODEnable", false);
    p.LCDEnable = Flag(ini, "LCDEnable", false);
    p.BDLEnable = Flag(ini, "BDLEnable", false);
    s.NBLEnable = Flag(ini, "NBLEnable", false);
    s.PharmaClickEnable = Flag(ini, "PharmaClickEnable", false);
    p.bottle_deposit = Flag(ini, "bottle_deposit", false);
    p.POFORMAT = static_cast<int>(Number(ini, "POFORMAT"));
    s.LOOKUPFORMAT = static_cast<int>(Number(ini, "LOOKUPFORMAT"));
    s.AUTOPLUCREATE = Number(ini, "AUTOPLUCREATE") != 0;
    p.TAX1EXEMPT = ini.RString("TAX1EXEMPT");
    p.TAX2EXEMPT = ini.RString("TAX2EXEMPT");
    // PSTEXEMPT is read only when TAX2EXEMPT is empty. Saving writes the value under TAX2EXEMPT,
    // which then goes first at the next load.
    if (p.TAX2EXEMPT.empty()) p.TAX2EXEMPT = ini.RString("PSTEXEMPT");
    p.NARROW_RECEIPT = Flag(ini, "NARROW_RECEIPT", true);
    p.USE_ACTUAL_COST = Flag(ini, "USE_ACTUAL_COST", true);
    p.ShowShipDate = Flag(ini, "ShowShipDate", true);
    p.PRINTED_TOTAL_BY = Number(ini, "PRINTED_TOTAL_BY") == 1;
    // Every number but 1 becomes 0, so the member holds 0 or 1 and is saved as such.
    s.VENDOR_SELECTION_BY = Number(ini, "VENDOR_SELECTION_BY") == 1 ? 1 : 0;
    s.COST__TAX = Flag(ini, "COST__TAX", false);
    s.ReOrdQtyForceMultiple = Flag(ini, "ReOrdQtyForceMultiple", false);
    s.UseReserveQty = Flag(ini, "UseReserveQty", false);
    s.SupportMultiStorePo = Flag(ini, "SupportMultiStorePo", false);
    s.NumOfStores = Number(ini, "NumOfStores");
}

// Opens the system ini again and has to select the section itself, as the choice made in
// LoadSystemIni belongs to another object. A blank key counts as true.
bool SummarizeByStyle(const OrderSettingsSources& src) {
    shared::TSysFile ini(src.system_ini, src.data_dir);
    ini.SSectName(3, "PORDERS");
    return Flag(ini, "SUMMARIZE_BY_STYLE", true);
}

constexpr const char* kApplTagName = "ApplTag.Dat";

void LoadApplicationRecord(OrderSettings& s, const OrderSettingsSources& src) {
    shared::TInventTag appl(src.data_dir, kApplTagName);
    for (std::size_t i = 0; i < s.shipping.size(); ++i)
        s.shipping[i] = appl.readorder_address(static_cast<int>(i));
    s.order_file_dir.clear();
    // Outside head-office mode the directory stays empty. Within it only the folder of the
    // transfer file is kept: C:\DATA\PLU.TXT gives C:\DATA\.
    if (src.head_office) {
        const std::string path = platform::trim(appl.readplu_transfer_file());
        if (!path.empty()) s.order_file_dir = platform::fs::AddBackSlash(platform::fs::ExtractFilePath(path));
    }
    s.allow_leading_zeroes = appl.readallow_leading_zeroes();
}

void LoadPordersIni(OrderSettings& s, const OrderSettingsSources& src) {
    shared::TSysFile ini(kPordersIniName, src.data_dir);
    ini.SSectName(3, "PORDERS");
    s.File1 = ini.RString("File1");
    s.File2 = ini.RString("File2");
    s.File4 = ini.RString("File4");
    s.LCDFile1 = ini.RString("LCDFile1");
    s.LCDFile2 = ini.RString("LCDFile2");
    s.LCDFile4 = ini.RString("LCDFile4");
    s.BDLFile1 = ini.RString("BDLFile1");
    s.BDLFile2 = ini.RString("BDLFile2");
    s.BDLFile4 = ini.RString("BDLFile4");
    // The array counts from 0 and the keys from 1: BILLTO[0] is BILLTO_1 and BILLTO[3] is
    // BILLTO_4.
    for (int i = 0; i < 4; ++i)
        s.porders.BILLTO[i] = ini.RString("BILLTO_" + std::to_string(i + 1));
    // These compare the text itself: only "1" turns them on, and an empty value is off.
    s.COST__RETL = ini.RString("COST__RETL") == "1";
    s.COST__BTTL = ini.RString("COST__BTTL") == "1";
    // Same key name as the one LoadSystemIni puts into s.COST__TAX, but from the other ini file
    // and held apart from it.
    s.NewOrderCostTax = ini.RString("COST__TAX") == "1";
    ini.SSectName(3, "VisibleFields");
    // Rebuilt from nothing, so a field that is not loaded below is absent from the map and Visible
    // answers false for it.
    s.visible.clear();
    for (const auto& [field, def] : VisibleFieldDefaults())
        s.visible[field] = Flag(ini, field.c_str(), def);
    // With a rate of 0 the column is off whatever the ini says, so LoadStoreValues must have run
    // before.
    s.visible["ALT_COST"] = s.purch_exchange_rate != 0 && Flag(ini, "ALT_COST", false);
    s.visible["O_COST"] = false; // shown only once the option is set while the program runs
    // These three are options and not columns, yet they are stored in the VisibleFields section;
    // SaveOrderSettings writes them to the same place.
    s.AccumulateDetails = Flag(ini, "AccumulateDetails", false);
    s.porders.PrintRequisitionBy = Flag(ini, "PrintRequisitionBy", false);
    s.porders.PrintFaxNumber = Flag(ini, "PrintFaxNumber", false);
}

// Where the terminal record holds io_location's bytes.
constexpr std::size_t kIoLocationOffset = 364;

// Both records are looked up in the current directory, not the data directory. The flags are
// cleared before Terminal.sys is looked for, so without that file edit_hook and import_text_file
// are false.
void LoadLaunchAndTerminal(OrderSettings& s, const OrderSettingsSources& src) {
    shared::TLRUNTag lrun(src.current_dir, shared::kLRUNFileName);
    s.caller_window = platform::trim(lrun.readname(1)) == "LUSER" && lrun.readWINHandle() != 0;
    s.edit_hook = false;
    s.import_text_file = false;
    const std::string term_path = platform::fs::join(src.current_dir, "Terminal.sys");
    if (!platform::fs::file_exists(term_path)) return;
    shared::TTermTag term(src.current_dir, "Terminal.sys");
    // Needs both the calling window and a reader port above 0; a port alone is not enough.
    s.edit_hook = s.caller_window && term.readbc_reader_port() > 0;
    s.import_text_file = !platform::trim(term.readio_setup2(0)).empty();
    s.import_device = {};
    // A blank first io_setup2 means that no import device is set up, and import_device then stays
    // at its defaults.
    if (!s.import_text_file) return;
    s.import_device = ReadImportDevice(term);
}

} // namespace

// Takes io_location as raw bytes from the record's buffer, as many as the member holds, so the
// buffer must reach at least 364 plus that size. The bytes are copied, so the result does not
// depend on `term` staying open.
ImportDevice ReadImportDevice(shared::TTermTag& term) {
    ImportDevice device;
    device.io_setup2 = term.readio_setup2(0);
    device.cc_auxinfo = term.readcc_auxinfo(0);
    device.io_port = term.readio_port();
    const std::uint8_t* location = term.BuffPtr() + kIoLocationOffset;
    std::copy(location, location + device.io_location.size(), device.io_location.begin());
    device.io_data_bits = term.readio_data_bits();
    device.io_stop_bits = term.readio_stop_bits();
    return device;
}

// Holds O_COST and ALT_COST, which the table of defaults leaves out, but not ACTUALCOST, which
// SaveOrderSettings writes separately.
const std::vector<std::string>& VisibleFieldWriteOrder() {
    static const std::vector<std::string> order = {
        "STYLE_",    "CODE",      "DESC",      "OH_QTY",    "QTY_SOLD",   "LS_DATE",
        "KEEP_PACK", "VEND_CODE", "VENDCODE2", "VENDCODE3", "UNIT_COST",  "O_UNITS",
        "O_CASES",   "CASE_DESC", "O_COST",    "FREIGHT",   "BOTTLE_DEP", "TAX_CODE",
        "COMMENTS",  "CONFIRMED", "PRICE",     "GMP",       "ORD_BDEP",   "ORD_COST",
        "NET_COST",  "PLU_NUM",   "ALT_COST",  "DISC_PERC", "DISCOUNT"};
    return order;
}

// An unknown field counts as hidden, and asking for it does not add it to the map.
bool OrderSettings::Visible(const std::string& field) const {
    const auto it = visible.find(field);
    return it != visible.end() && it->second;
}

OrderSettings LoadOrderSettings(const OrderSettingsSources& sources) {
    OrderSettings s;
    LoadStoreValues(s, sources.data_dir);
    LoadSystemIni(s, sources);
    s.SUMMARIZE_BY_STYLE = SummarizeByStyle(sources);
    LoadApplicationRecord(s, sources);
    LoadPordersIni(s, sources);
    LoadLaunchAndTerminal(s, sources);
    return s;
}

// The lines are cut to 76 bytes, so one of 80 loses its last 4, while shorter ones pass whole.
// They are all set first and then stored by the one Post, whose result is the answer.
bool SaveShippingAddress(const OrderSettings& s, const OrderSettingsSources& sources) {
    shared::TInventTag appl(sources.data_dir, kApplTagName);
    for (std::size_t i = 0; i < s.shipping.size(); ++i)
        appl.writeorder_address(static_cast<int>(i), s.shipping[i].substr(0, 76));
    return appl.Post();
}

// The two files are written independently: an exception ends the writing of its own file, adds
// that file's path to the result, and the other file is still tried. An empty result means that
// neither threw.
std::vector<std::string> SaveOrderSettings(const OrderSettings& s, const OrderSettingsSources& sources) {
    std::vector<std::string> failed;
    try {
        shared::TSysFile ini(kPordersIniName, sources.data_dir);
        ini.SSectName(3, "PORDERS");
        const std::pair<const char*, const std::string*> files[] = {
            {"File1", &s.File1},       {"File2", &s.File2},       {"File4", &s.File4},
            {"LCDFile4", &s.LCDFile4}, {"LCDFile1", &s.LCDFile1}, {"LCDFile2", &s.LCDFile2},
            {"BDLFile4", &s.BDLFile4}, {"BDLFile1", &s.BDLFile1}, {"BDLFile2", &s.BDLFile2}};
        for (const auto& [key, value] : files)
            ini.WString(key, *value);
        for (int i = 0; i < 4; ++i)
            ini.WString("BILLTO_" + std::to_string(i + 1), s.porders.BILLTO[i]);
        // From here the keys go to VisibleFields, the section LoadPordersIni reads them from, so
        // the field keys and the four writes after them must stay below this call.
        ini.SSectName(3, "VisibleFields");
        for (const std::string& field : VisibleFieldWriteOrder())
            ini.WString(field, Bit(s.Visible(field)));
        ini.WString("AccumulateDetails", Bit(s.AccumulateDetails));
        ini.WString("ACTUALCOST", Bit(s.Visible("ACTUALCOST")));
        ini.WString("PrintRequisitionBy", Bit(s.porders.PrintRequisitionBy));
        ini.WString("PrintFaxNumber", Bit(s.porders.PrintFaxNumber));
    } catch (const std::exception&) {
        failed.push_back(platform::fs::join(sources.data_dir, kPordersIniName));
    }
    try {
        shared::TSysFile ini(sources.system_ini, sources.data_dir);
        // The flags are written as "1" or "0", never blank, so after a save the defaults given to
        // Flag no longer decide, not even for those that default to true.
        ini.SSectName(3, "PORDERS");
        const PordersSettings& p = s.porders;
        ini.WString("EODEnable", Bit(p.EODEnable));
        ini.WString("LCDEnable", Bit(p.LCDEnable));
        ini.WString("BDLEnable", Bit(p.BDLEnable));
        ini.WString("NBLEnable", Bit(s.NBLEnable));
        ini.WString("PharmaClickEnable", Bit(s.PharmaClickEnable));
        ini.WString("bottle_deposit", Bit(p.bottle_deposit));
        ini.WString("POFORMAT", std::to_string(p.POFORMAT));
        ini.WString("LOOKUPFORMAT", std::to_string(s.LOOKUPFORMAT));
        ini.WString("AUTOPLUCREATE", Bit(s.AUTOPLUCREATE));
        ini.WString("TAX1EXEMPT", p.TAX1EXEMPT);
        ini.WString("TAX2EXEMPT", p.TAX2EXEMPT);
        ini.WString("NARROW_RECEIPT", Bit(p.NARROW_RECEIPT));
        ini.WString("SUMMARIZE_BY_STYLE", Bit(s.SUMMARIZE_BY_STYLE));
        ini.WString("VENDOR_SELECTION_BY", std::to_string(s.VENDOR_SELECTION_BY));
        ini.WString("PRINTED_TOTAL_BY", Bit(p.PRINTED_TOTAL_BY));
        ini.WString("USE_ACTUAL_COST", Bit(p.USE_ACTUAL_COST));
        ini.WString("COST__TAX", Bit(s.COST__TAX));
        ini.WString("ReOrdQtyForceMultiple", Bit(s.ReOrdQtyForceMultiple));
        ini.WString("UseReserveQty", Bit(s.UseReserveQty));
        ini.WString("SupportMultiStorePo", Bit(s.SupportMultiStorePo));
        ini.WString("NumOfStores", std::to_string(s.NumOfStores));
        ini.WString("ShowShipDate", Bit(p.ShowShipDate));
    } catch (const std::exception&) {
        failed.push_back(platform::fs::join(sources.data_dir, sources.system_ini));
    }
    return failed;
}

} // namespace orderdesk
