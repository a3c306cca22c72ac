/*
 * Binds the fields of an AR entry to numbered slots and fills in the key of a new or searched
 * entry. The constructor registers each slot under its field name, and the header's accessors then
 * reach a field through its slot index. The caller sets the remembered key texts before the base
 * class asks for the key fields.
 */
#include "matchdesk/ar_tablefields.h"

#include "platform/core/error.h"
#include "platform/data/table.h"

namespace matchdesk {

using platform::data::DataSetState;

TARTablefields::TARTablefields(platform::data::DataSet* table, platform::data::Table* search_table,
                               bo::RecordLockWait* wait)
    : TBaseTablefields(table, search_table, wait) {
    add_slot(BATCH__ind, "BATCH_");
    add_slot(YEAR_ind, "YEAR");
    add_slot(PERIOD_ind, "PERIOD");
    add_slot(SOURCE_ind, "SOURCE");
    add_slot(AR_TYPE_ind, "AR_TYPE");
    add_slot(POSTED_AR_ind, "POSTED_AR");
    add_slot(POSTED_GL_ind, "POSTED_GL");
    add_slot(MATCHED_ind, "MATCHED");
    add_slot(HISTORY_ind, "HISTORY");
    add_slot(MATCHREC_ind, "MATCHREC");
    add_slot(CUSTCODE_ind, "CUSTCODE");
    add_slot(JDATE_ind, "JDATE");
    add_slot(TRANSTYPE_ind, "TRANSTYPE");
    add_slot(DR_CR_ind, "DR_CR");
    add_slot(NARRATIVE_ind, "NARRATIVE");
    add_slot(REFERENCE_ind, "REFERENCE");
    add_slot(AMOUNT_ind, "AMOUNT");
    add_slot(TAXAMTS00_ind, "TAXAMTS00");
    add_slot(TAXAMTS01_ind, "TAXAMTS01");
    add_slot(TAXAMTS02_ind, "TAXAMTS02");
    add_slot(TAXAMTS03_ind, "TAXAMTS03");
    add_slot(TOTAMT_ind, "TOTAMT");
    add_slot(MAT_AMT_ind, "MAT_AMT");
}

// The base does the binding; the answer is its _Active flag.
bool TARTablefields::FillFlds() {
    TBaseTablefields::FillFlds();
    return _Active;
}

void TARTablefields::AssignKeyFields() {
    if (!Search_Table || !Search_Table->Active()) return;
    const DataSetState state = Search_Table->State();
    // In other states nothing is written, so an existing record keeps its key.
    if (state != DataSetState::Insert && state != DataSetState::SetKey) return;
    KeyField_0 = Search_Table->FindField("BATCH_");
    if (KeyField_0) {
        // An empty key value leaves BATCH_ null instead of converting an empty text.
        if (KeyValue_0.empty())
            KeyField_0->Clear();
        else
            KeyField_0->SetAsString(KeyValue_0);
    }
    // FindField lets a table without the field pass.
    if (platform::data::Field* f = Search_Table->FindField("CUSTCODE")) f->SetAsString(KeyCustCode);
    if (platform::data::Field* f = Search_Table->FindField("REFERENCE")) f->SetAsString(KeyReference);
}

} // namespace matchdesk
