// The receiving options of ITEMLIST.INI (data directory): section RECEIPTS (integer switches,
// 1 meaning on) and section VisibleFields (the optional line columns, 1 shown), and the
// settings the form reads from the store, application and system records at start.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace shared {
struct SetupContext;
class TStoreTag;
} // namespace shared

namespace receivedesk {

inline constexpr const char* kItemListFile = "ITEMLIST.INI";
inline constexpr const char* kReceiptsSection = "RECEIPTS";
inline constexpr const char* kVisibleFieldsSection = "VisibleFields";

// The optional columns of the line grid, in the order of their VisibleFields keys in the file.
enum class LineColumn {
    AltCode,
    Vendor,
    Dept,
    UnitCost,
    Size,
    Style,
    Colour,
    UnitPrice,
    Desc2,
    TotPrice,
    TotCost,
    DiscPerc,
    ActualCost
};
inline constexpr std::size_t kLineColumnCount = 13;

struct LineColumnInfo {
    LineColumn column;
    const char* key;   // VisibleFields key
    const char* field; // the working line table's field
};
// In the file's order.
const std::array<LineColumnInfo, kLineColumnCount>& LineColumns();
const LineColumnInfo& LineColumnOf(LineColumn column);

struct ReceiveOptions {
    bool mandatory_po = false; // FORCE_INVOICE
    bool narrow_receipt = false;
    bool fashion = false;
    bool accumulate_details = true;
    bool use_actual_cost = false;
    bool use_ship_qty = false; // UseShipQty
    bool use_vendor_product_code = false;
    bool show_cost = true;
    bool show_signature = true;
    int vendor_selection_by = 0; // 0 by vendor code, 1 by vendor name
    std::array<bool, kLineColumnCount> visible{};

    bool Visible(LineColumn column) const { return visible[static_cast<std::size_t>(column)]; }
    void SetVisible(LineColumn column, bool on) { visible[static_cast<std::size_t>(column)] = on; }
};

// ITEMLIST.INI of the directory: a missing file or key gives the default; a switch is on only
// for 1 (a text that is no number takes the default); VENDOR_SELECTION_BY 0 when not a number.
ReceiveOptions ReadReceiveOptions(const std::string& data_dir);
// Rewrites RECEIPTS then VisibleFields key by key (other keys and sections stay), the switches
// as 0 or 1. Write errors reach the caller.
void WriteReceiveOptions(const std::string& data_dir, const ReceiveOptions& options);

// The settings read from the shared records at start.
struct ReceivingSettings {
    int store_num = 0;
    bool serialized_inventory = false;
    bool kit_handling = false;
    int gc_host = 0;                        // STORETAG.DAT GC_host (4: the house gift cards)
    std::vector<std::string> terminal_dirs; // each with its trailing backslash
    int default_from_store = 0;             // ApplTag.Dat "Default From Store #"
    bool keep_leading_zeros = false;        // ApplTag.Dat byte 1210
    int multi_store_qvm = 0;                // system INI MULTI_STORE_QVM
    int actualcost_definition = 0;          // 0 per line, 1 global, 2 net of deposit and taxes
    double actualcost_global_disc_perc = 0;
};

// TerminalDirs 1 to 15, then TerminalDirsMore 0 to 16, non-empty ones, each with a trailing
// backslash.
std::vector<std::string> ReceivingTerminalDirs(const shared::TStoreTag& store);
// The store record (STORETAG.DAT), ApplTag.Dat of the data directory and the system INI;
// missing or short records read as zeros.
ReceivingSettings ReadReceivingSettings(const shared::SetupContext& setup, const shared::TStoreTag& store);

} // namespace receivedesk
