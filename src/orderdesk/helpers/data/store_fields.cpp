// The store and hand-held import accessors (see store_fields.h).
#include "orderdesk/helpers/data/store_fields.h"

#include "orderdesk/helpers/data/document_line_fields.h"
#include "platform/data/table.h"

namespace orderdesk {

TStores_Tablefields::TStores_Tablefields(platform::data::DataSet* table, platform::data::Table* search_table,
                                         bo::RecordLockWait* wait)
    : TBaseTablefields(table, search_table, wait) {
    // Both list arguments are the register macro, so the S columns are registered too, although
    // the class gives accessors to the A columns alone.
    ORDERDESK_STORES_FIELDS(BO_FIELD_REGISTER, BO_FIELD_REGISTER)
}

void TStores_Tablefields::AssignKeyFields() {
    // Outside insert or key entry nothing is written, so a row that is merely being browsed keeps
    // its store number.
    if (!Search_Table || !Search_Table->Active() || !key_entry_or_insert(*Search_Table)) return;
    KeyField_0 = &Search_Table->FieldByName("Store_");
    // KeyStore must be set before the search; left at its default, 0 is written as the key.
    KeyField_0->SetAsInteger(KeyStore);
}

TImportPO_Tablefields::TImportPO_Tablefields(platform::data::DataSet* table,
                                             platform::data::Table* search_table, bo::RecordLockWait* wait)
    : TBaseTablefields(table, search_table, wait) {
    ORDERDESK_IMPORTPO_FIELDS(BO_FIELD_REGISTER, BO_FIELD_REGISTER)
}

} // namespace orderdesk
