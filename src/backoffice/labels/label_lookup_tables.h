// The group tables the label dialogs look descriptions up in (departments, sub-departments,
// styles, vendors, categories, families, volume discount groups and the size, colour and
// width lists), each on index "CODE" of the data directory with its field-accessor object.
// A table is opened on its first use and stays open until close_all.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/record_lock_window.h"
#include "shared/tables/group_fields.h"
#include "shared/tables/history_fields.h"
#include "shared/tables/record_lock_wait.h"

namespace platform {
class Clock;
}
namespace platform::ui {
class UiService;
}
namespace shared {
struct SetupContext;
}

namespace bo {

class TOrvantaTable;

struct LabelLookupTables {
    // The set-up, the clock and the UI are kept by reference and must outlive the object.
    LabelLookupTables(const shared::SetupContext& setup, platform::Clock& clock, platform::ui::UiService& ui);
    ~LabelLookupTables();
    LabelLookupTables(const LabelLookupTables&) = delete;
    LabelLookupTables& operator=(const LabelLookupTables&) = delete;

    // Opens a closed table, its file first made from its layout when it is missing
    // (CheckTableAvailable, the program directory holding the table tool). Errors are not
    // raised: `error` (when given) gets the message. Answers whether the table is open.
    bool ensure_open(TOrvantaTable& table, std::string* error = nullptr);
    // The text of `field_name` in the row of `table` keyed by `code` (the department table
    // takes the code as a whole number); `found` tells whether the row exists. A table that
    // cannot be opened finds nothing.
    std::string look_up(TOrvantaTable& table, const std::string& code, const char* field_name, bool& found);
    // The field-accessor object of one of the tables.
    TBaseTablefields& fields_of(const TOrvantaTable& table);
    void close_all();

    const shared::SetupContext& setup;
    platform::Clock& clock;
    platform::ui::UiService& ui;
    platform::ui::RecordLockNotice notice;
    RecordLockWait wait;
    std::unique_ptr<TOrvantaTable> dept, style, vendor, category, family, sub_dept, size, colour, width,
        voldisc;
    TDept_Tablefields dept_fields;
    TStyle_Tablefields style_fields;
    TVendor_Tablefields vendor_fields;
    TCategory_TableFields category_fields;
    TFamily_TableFields family_fields;
    TSub_Dept_Tablefields sub_dept_fields;
    TMatrixLookup_Tablefields size_fields, colour_fields, width_fields;
    TVOLDISC_Tablefields voldisc_fields;
};

} // namespace bo
