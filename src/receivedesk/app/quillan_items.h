// The Quillan edition's item services: the check of an item's accounting information in its
// per-store row, and the announcement of an item's coded fields to the registers' feeds and,
// when the store records item changes for head office, to head office.
#pragma once

#include <string>
#include <vector>

namespace platform {
class Clock;
}
namespace platform::data {
class DataSet;
}
namespace platform::ui {
class UiService;
}
namespace shared {
struct SetupContext;
}

namespace receivedesk {

// The per-store row of the code and store (PLUSTORE.DBF of the data directory) is appended
// when missing; `missing` gets, in order, "Category" (when the table has it), "Revenue Type
// Letter", "Revenue Code", "G/L Entity", "G/L Number" for each empty value, then "Status"
// when the item (PLU.DBF) is not active. True when nothing is missing. Table errors reach
// the caller.
bool CheckQuillanItemInfo(const shared::SetupContext& setup, platform::Clock& clock, const std::string& code,
                          int store, std::vector<std::string>& missing);

// The item of `item` (its current row): one 183º1º<CODE> line with the register codes of its
// fields that have a value, to every terminal of the store record's feed; with `updateho_plu`
// the line with the full codes for head office: appended to RECEIPTS.DAT, or in head-office
// mode recorded as a change of the item under the kind "183,1". Errors reach the caller.
void WriteQuillanItemChanges(shared::SetupContext& setup, platform::Clock& clock, platform::ui::UiService& ui,
                             platform::data::DataSet& item);

} // namespace receivedesk
