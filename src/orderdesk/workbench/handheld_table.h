// The hand-held import table IMPORTPO.dbf of the reorder page: one row per item code, the
// quantities of hand-held count files added up until a reorder run turns them into order lines.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "orderdesk/workbench/order_list.h"
#include "shared/settings/setup_context.h"

namespace platform {
class Clock;
}
namespace platform::data {
class DataSet;
class Table;
} // namespace platform::data
namespace platform::ui {
class UiService;
}
namespace shared {
struct SetupContext;
}

namespace orderdesk {

inline constexpr const char* kHandHeldTable = "IMPORTPO.DBF";

// What a row takes from its item.
struct HandHeldItem {
    std::string vendor, dept, subdept, category, family, style, desc;
};

// How a hand-held line's code is read.
struct HandHeldLineRules {
    // The item code of an entered code ("" when it names none).
    std::function<std::string(const std::string&)> resolve;
    // The item whose CODE is exactly this (none when there is none).
    std::function<std::optional<HandHeldItem>(const std::string&)> item;
    bool allow_leading_zeroes = false;
    // "Process Invalid Code: <code>": true keeps the code.
    std::function<bool(const std::string& text)> confirm_invalid;
    std::string invalid_text = "Process Invalid Code";
    double today = 0;
};

class HandHeldImportTable {
public:
    HandHeldImportTable(const shared::SetupContext& setup, platform::Clock& clock, platform::ui::UiService& ui);
    ~HandHeldImportTable();

    // Checked (made from IMPORTPO.DEF when missing, with the program directory's tool) and
    // opened on its index "CODE"; false, and closed, when that fails.
    bool Open();
    bool IsOpen() const;
    platform::data::Table& Table() { return *table_; }

    // One line of the selected-item list into its row: a new row for a new code (with the
    // item's groups), else the row's QTY grows by the line's quantity (with a "{QTY}" column).
    // The table's index is restored afterwards. False when the line named no code.
    bool AddLine(platform::data::DataSet& list, const HandHeldLineRules& rules);

    // Every row deleted (one that cannot be is skipped); when none is left the table is packed.
    // Answers how many rows are left.
    int ClearAll();

    // The texts the grid shows: the vendor list's entry of a vendor, the description of an item.
    static std::string VendorText(const std::string& vendor, const PickList& vendors);

private:
    shared::SetupContext setup_;
    platform::Clock& clock_;
    platform::ui::UiService& ui_;
    std::unique_ptr<platform::data::Table> table_;
};

} // namespace orderdesk
