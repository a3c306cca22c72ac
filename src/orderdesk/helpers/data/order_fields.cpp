// The purchase-order accessors (see order_fields.h): the header and line look-ups and the
// key and range assignments of the order lines.
#include "orderdesk/helpers/data/order_fields.h"

#include <exception>

#include "platform/data/dataset.h"
#include "platform/data/table.h"

namespace orderdesk {

using platform::data::Field;

// ---- what the saved lines and the working copy share ----

OrderLineFields::OrderLineFields(platform::data::DataSet* table, platform::data::Table* search_table,
                                 bo::RecordLockWait* wait)
    : DocumentLineFields(table, search_table, wait) {
    add_slot(PONUM_ind, "PONUM");
}

bool OrderLineFields::Line_Exists(const std::string& ponum, const std::string& code) {
    KeyPONUM = ponum;
    return _CODE_Exists(code);
}

bool OrderLineFields::StyleItemMatches(const std::string& style) {
    Field& line_style = STYLE_();
    if (&line_style == &Nullfield || line_style.IsNull()) return false;
    const std::string text = line_style.AsString();
    if (text == CODE().AsString()) return false;
    return style.empty() || text == style;
}

void OrderLineFields::AssignKeyFields() {
    if (!Search_Table || !Search_Table->Active() || !key_entry_or_insert(*Search_Table)) return;
    KeyField_0 = &Search_Table->FieldByName("CODE");
    TBaseTablefields::AssignKeyFields();
    Search_Table->FieldByName("PONUM").SetAsString(KeyPONUM);
}

bool OrderLineFields::AssignRangeFields(bool is_end) {
    return assign_document_range("PONUM", is_end);
}

// ---- the saved lines and the working copy ----

TPDetailsTablefields::TPDetailsTablefields(platform::data::DataSet* table,
                                           platform::data::Table* search_table, bo::RecordLockWait* wait)
    : OrderLineFields(table, search_table, wait) {
    ORDERDESK_PDETAILS_FIELDS(BO_FIELD_REGISTER, BO_FIELD_REGISTER);
}

TPWDet_Tablefields::TPWDet_Tablefields(platform::data::DataSet* table, platform::data::Table* search_table,
                                       bo::RecordLockWait* wait)
    : OrderLineFields(table, search_table, wait) {
    ORDERDESK_PWDET_FIELDS(BO_FIELD_REGISTER, BO_FIELD_REGISTER);
}

// ---- the headers ----

TPOrdersTablefields::TPOrdersTablefields(platform::data::DataSet* table, platform::data::Table* search_table,
                                         bo::RecordLockWait* wait)
    : TBaseTablefields(table, search_table, wait) {
    ORDERDESK_PORDERS_FIELDS(BO_FIELD_REGISTER, BO_FIELD_REGISTER)
}

bool TPOrdersTablefields::PONUM_Exists(const std::string& ponum) {
    if (!Search_Table) Search_Table = dynamic_cast<platform::data::Table*>(Table);
    if (!Search_Table) return false;
    platform::data::Table& search = *Search_Table;
    bool found = false;
    try {
        // Opened first when closed, so that the key field is the open table's own PONUM.
        found = look_up(search, {}, [&] {
            KeyField_0 = search.FindField("PONUM");
            return KeyField_0 && _CODE_Exists(ponum);
        });
    } catch (const std::exception&) {
        found = false; // the table could not be opened: no such order
    }
    if (found && DetailFields) DetailFields->Select_Range(ponum);
    return found;
}

} // namespace orderdesk
