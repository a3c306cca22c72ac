// The label dialogs' look-up tables.
#include "backoffice/labels/label_lookup_tables.h"

#include <cstdlib>
#include <exception>

#include "platform/data/field.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/table_creation.h"

namespace bo {

namespace {

// Looks codes up in the label dialogs' group tables, opening each table only when it is first
// asked for. The constructor pairs every table with a field accessor, and all accessors share one
// record-lock wait. A look-up passes through ensure_open, lets the accessor find the row by its
// code, then reads the wanted field from the table itself. close_all shuts whatever is open, and a
// later look-up simply opens its table again.
std::unique_ptr<TOrvantaTable> group_table(const shared::SetupContext& setup, platform::Clock& clock,
                                           const char* name) {
    return MakeOrvantaTable(setup, clock, name, "CODE");
}

} // namespace

// Members are initialised in the header's declaration order, not in the order written here: notice
// before wait, and wait and the tables before the accessors that take their raw pointers. Moving a
// declaration in the header can hand an accessor a pointer that is not set yet.
LabelLookupTables::LabelLookupTables(const shared::SetupContext& setup_context, platform::Clock& clock_ref,
                                     platform::ui::UiService& ui_service)
    : setup(setup_context), clock(clock_ref), ui(ui_service),
      wait(
          clock_ref, [&ui_service](int ms) { ui_service.pump_events(ms); }, notice),
      dept(group_table(setup_context, clock_ref, "DEPT.DBF")),
      style(group_table(setup_context, clock_ref, "STYLE.DBF")),
      vendor(group_table(setup_context, clock_ref, "VENDOR.DBF")),
      category(group_table(setup_context, clock_ref, "Category.DBF")),
      family(group_table(setup_context, clock_ref, "Family.DBF")),
      sub_dept(group_table(setup_context, clock_ref, "SUBDEPT.DBF")),
      size(group_table(setup_context, clock_ref, "SIZE.DBF")),
      colour(group_table(setup_context, clock_ref, "COLOUR.DBF")),
      width(group_table(setup_context, clock_ref, "WIDTH.DBF")),
      voldisc(group_table(setup_context, clock_ref, "VOLDISC.DBF")),
      dept_fields(dept.get(), dept.get(), &wait), style_fields(style.get(), style.get(), &wait),
      vendor_fields(vendor.get(), vendor.get(), &wait),
      category_fields(category.get(), category.get(), &wait),
      family_fields(family.get(), family.get(), &wait),
      sub_dept_fields(sub_dept.get(), sub_dept.get(), &wait), size_fields(size.get(), size.get(), &wait),
      colour_fields(colour.get(), colour.get(), &wait), width_fields(width.get(), width.get(), &wait),
      voldisc_fields(voldisc.get(), voldisc.get(), &wait) {}

// An exception leaving a destructor would terminate the program, so it stops here.
LabelLookupTables::~LabelLookupTables() {
    try {
        close_all();
    } catch (const std::exception&) {
        // Closing a read-only look-up table has nothing to report.
    }
}

// Compares addresses, so only this object's own tables are told apart; any other table falls
// through to the department accessor.
TBaseTablefields& LabelLookupTables::fields_of(const TOrvantaTable& table) {
    if (&table == style.get()) return style_fields;
    if (&table == vendor.get()) return vendor_fields;
    if (&table == category.get()) return category_fields;
    if (&table == family.get()) return family_fields;
    if (&table == sub_dept.get()) return sub_dept_fields;
    if (&table == size.get()) return size_fields;
    if (&table == colour.get()) return colour_fields;
    if (&table == width.get()) return width_fields;
    if (&table == voldisc.get()) return voldisc_fields;
    return dept_fields;
}

void LabelLookupTables::close_all() {
    for (TOrvantaTable* t : {dept.get(), style.get(), vendor.get(), category.get(), family.get(),
                             sub_dept.get(), size.get(), colour.get(), width.get(), voldisc.get()})
        if (t->Active()) t->Close();
}

bool LabelLookupTables::ensure_open(TOrvantaTable& table, std::string* error) {
    if (table.Active()) return true;
    try {
        TableCreationContext creation{clock, ui, {}};
        // A false answer from CheckTableAvailable skips Open without an exception, so `error`
        // keeps its old text. Callers should test the returned value, not the message.
        if (CheckTableAvailable(&table, false, setup.winprog, creation)) table.Open();
    } catch (const std::exception& e) {
        if (error) *error = e.what();
    }
    return table.Active();
}

std::string LabelLookupTables::look_up(TOrvantaTable& table, const std::string& code, const char* field_name,
                                       bool& found) {
    found = false;
    if (!ensure_open(table)) return {};
    // Department codes are compared as numbers: "007" finds department 7, while an empty or
    // non-numeric code becomes 0 and searches for department 0.
    if (&table == dept.get())
        found = dept_fields.CODE_Exists(static_cast<std::int32_t>(std::atol(code.c_str())));
    else if (&table == voldisc.get())
        found = voldisc_fields.CODE_Exists(code);
    else
        found = fields_of(table).CODE_Exists(code);
    if (!found) return {};
    // Reads from the current row, so it depends on the CODE_Exists call just before it. A field
    // the table lacks gives "" with `found` still true.
    platform::data::Field* value = table.FindField(field_name);
    return value != nullptr ? value->AsString() : std::string();
}

} // namespace bo
