/*
 * Moves the receiving options between ITEMLIST.INI and ReceiveOptions, and gathers the start
 * settings from the store, application and system records. Reading and writing the switches both
 * run over kSwitches, so one row there serves both directions. The line columns are read through
 * LineColumns() but written through kWrittenColumns, so a new column belongs in both lists.
 * SSectName selects the section for the RString and WString calls after it and therefore has to
 * come first.
 */
#include "receivedesk/app/receive_options.h"

#include "shared/settings/appltag.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/sys_file.h"
#include "shared/settings/sys_text.h"
#include "shared/tables/updates_tablefields.h"

namespace receivedesk {

namespace {

// One switch of RECEIPTS: the key read (without regard to case), the key written, the default.
struct OptionSwitch {
    const char* key;
    const char* written_key;
    // The pointer to member lets one loop read, and another write, any switch without naming its
    // field.
    bool ReceiveOptions::*member;
    bool on_by_default;
};

// In the order they are written.
const OptionSwitch kSwitches[] = {
    {"FORCE_INVOICE", "FORCE_INVOICE", &ReceiveOptions::mandatory_po, false},
    {"NARROW_RECEIPT", "NARROW_RECEIPT", &ReceiveOptions::narrow_receipt, false},
    {"FASHION_OPTION", "FASHION_OPTION", &ReceiveOptions::fashion, false},
    {"ACCUMULATE_DETAILS", "ACCUMULATE_DETAILS", &ReceiveOptions::accumulate_details, true},
    {"USE_ACTUAL_COST", "USE_ACTUAL_COST", &ReceiveOptions::use_actual_cost, false},
    {"UseShipQty", "UseShipQty", &ReceiveOptions::use_ship_qty, false},
    {"USE_Vendor_Product_Code", "USE_VENDOR_PRODUCT_CODE", &ReceiveOptions::use_vendor_product_code, false},
    {"ShowCost", "ShowCost", &ReceiveOptions::show_cost, true},
    {"ShowSignature", "ShowSignature", &ReceiveOptions::show_signature, true},
};
// Kept out of kSwitches because its value is a number and not an on/off switch.
constexpr const char* kVendorSelectionKey = "VENDOR_SELECTION_BY";

// The order VisibleFields is written in.
constexpr LineColumn kWrittenColumns[] = {LineColumn::AltCode,   LineColumn::Vendor, LineColumn::Dept,
                                          LineColumn::UnitCost,  LineColumn::Style,  LineColumn::Colour,
                                          LineColumn::UnitPrice, LineColumn::Desc2,  LineColumn::TotPrice,
                                          LineColumn::TotCost,   LineColumn::Size,   LineColumn::DiscPerc,
                                          LineColumn::ActualCost};

// The key's integer, or the default for an empty text or one that is no number.
long integer_or(shared::TSysFile& file, const char* key, long def) {
    // The conversion's result decides, not the value: a text of "0" is a valid number and gives 0
    // even when the default is 1.
    long value = 0;
    return shared::ini_text_to_integer(file.RString(key), value) ? value : def;
}

const char* bit(bool on) {
    return on ? "1" : "0";
}

} // namespace

// The rows must stand in the order of the LineColumn enumeration, because LineColumnOf uses the
// enumeration value as the index. The array is built once and lives until the program ends, so
// references into it stay valid.
const std::array<LineColumnInfo, kLineColumnCount>& LineColumns() {
    static const std::array<LineColumnInfo, kLineColumnCount> columns = {{
        {LineColumn::AltCode, "ALT-CODE", "ALT_CODE"},
        {LineColumn::Vendor, "VENDOR", "Vendor"},
        {LineColumn::Dept, "DEPT", "Dept"},
        {LineColumn::UnitCost, "UNIT_COST", "UNIT_COST"},
        {LineColumn::Size, "SIZE", "SIZE"},
        {LineColumn::Style, "STYLE_", "STYLE_"},
        {LineColumn::Colour, "COLOUR", "Colour"},
        {LineColumn::UnitPrice, "UNIT_PRICE", "unit_price"},
        {LineColumn::Desc2, "DESC2", "DESC2"},
        {LineColumn::TotPrice, "TOT_PRICE", "tot_price"},
        {LineColumn::TotCost, "TOT_COST", "tot_cost"},
        {LineColumn::DiscPerc, "DISC_PERC", "DISC_PERC"},
        {LineColumn::ActualCost, "ACTUALCOST", "ActualCost"},
    }};
    return columns;
}

// Style has the value 5 and so gives the sixth row, "STYLE_". A value of kLineColumnCount or more
// would read past the array.
const LineColumnInfo& LineColumnOf(LineColumn column) {
    return LineColumns()[static_cast<std::size_t>(column)];
}

ReceiveOptions ReadReceiveOptions(const std::string& data_dir) {
    ReceiveOptions options;
    shared::TSysFile file(kItemListFile, data_dir);
    file.SSectName(3, kReceiptsSection);
    // For ACCUMULATE_DETAILS, which is on by default, a missing key or the text "abc" gives 1 and
    // so on, while "2" is a number other than 1 and gives off.
    for (const OptionSwitch& option : kSwitches)
        options.*option.member = integer_or(file, option.key, option.on_by_default ? 1 : 0) == 1;
    // The number is taken as it stands; values other than 0 and 1 are not turned into the default
    // here.
    options.vendor_selection_by = static_cast<int>(integer_or(file, kVendorSelectionKey, 0));
    file.SSectName(3, kVisibleFieldsSection);
    // The default is 0 for all columns, so a column without a key stays hidden.
    for (const LineColumnInfo& column : LineColumns())
        options.SetVisible(column.column, integer_or(file, column.key, 0) == 1);
    return options;
}

void WriteReceiveOptions(const std::string& data_dir, const ReceiveOptions& options) {
    shared::TSysFile file(kItemListFile, data_dir);
    file.SSectName(3, kReceiptsSection);
    // Uses written_key, which differs from the key read only in the case of its letters, and only
    // for the vendor product code.
    for (const OptionSwitch& option : kSwitches)
        file.WString(option.written_key, bit(options.*option.member));
    file.WString(kVendorSelectionKey, std::to_string(options.vendor_selection_by));
    file.SSectName(3, kVisibleFieldsSection);
    // A column left out of kWrittenColumns would keep its old value in the file. The order, with
    // Style before Size for example, has no effect on reading, which goes by key.
    for (const LineColumn column : kWrittenColumns)
        file.WString(LineColumnOf(column).key, bit(options.Visible(column)));
}

std::vector<std::string> ReceivingTerminalDirs(const shared::TStoreTag& store) {
    std::vector<std::string> dirs;
    // Keeps the order of StoreTerminalList and ends each directory with a backslash, so callers
    // can append a file name directly.
    for (const bo::StoreTerminal& terminal : bo::StoreTerminalList(store))
        dirs.push_back(shared::SysAddBackSlash(terminal.directory));
    return dirs;
}

// Fields that no record supplies keep the defaults of ReceivingSettings.
ReceivingSettings ReadReceivingSettings(const shared::SetupContext& setup, const shared::TStoreTag& store) {
    ReceivingSettings settings;
    settings.store_num = store.readstore_num();
    settings.serialized_inventory = store.readsupport_serialized_inventory();
    settings.actualcost_definition = store.readActualCostDefinition();
    settings.actualcost_global_disc_perc = store.readActualCostGlobalDiscPerc();
    settings.kit_handling = store.readsupport_kit_handling();
    settings.gc_host = store.readGC_host();
    settings.terminal_dirs = ReceivingTerminalDirs(store);
    {
        // The inner block ends the application record's life before the system INI is opened.
        const shared::TInventTag appl(setup.DataDir, shared::kApplTagFileName);
        settings.default_from_store = appl.readdefault_from_store();
        settings.keep_leading_zeros = appl.readallow_leading_zeroes();
    }
    // Without a system file name there is nothing to open, and multi_store_qvm stays 0, which the
    // stock posting takes as off.
    if (!setup.CompFile.empty()) {
        shared::TSysFile system(setup.CompFile, setup.DataDir);
        settings.multi_store_qvm = static_cast<int>(integer_or(system, "MULTI_STORE_QVM", 0));
    }
    return settings;
}

} // namespace receivedesk
