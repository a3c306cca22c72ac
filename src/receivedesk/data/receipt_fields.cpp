// The receipt accessors (see receipt_fields.h).
#include "receivedesk/data/receipt_fields.h"

#include <exception>

#include "platform/data/dataset.h"
#include "platform/data/table.h"
#include "platform/text/strings.h"
#include "receivedesk/data/receiving_queries.h"

namespace receivedesk {

using platform::data::DataSetState;
using platform::data::Field;

// ---- headers ----

TREC_HeadTablefields::TREC_HeadTablefields(platform::data::DataSet* table,
                                           platform::data::Table* search_table,
                                           const shared::SetupContext& setup, platform::Clock& clock,
                                           bo::RecordLockWait* wait)
    : TBaseTablefields(table, search_table, wait), setup_(setup), clock_(clock) {
    // Both macro arguments are the register macro, so the S fields, which get no accessor, are
    // registered along with the A fields. RMA_ and REASON are not in the list and are bound in
    // FillFlds.
    RECEIVEDESK_RECHEAD_FIELDS(BO_FIELD_REGISTER, BO_FIELD_REGISTER)
}

bool TREC_HeadTablefields::FillFlds() {
    if (TBaseTablefields::FillFlds()) {
        // Reset on every successful binding, so that an index found for an earlier table cannot
        // survive when the column is no longer there.
        RMA__ind = -1;
        REASON_ind = -1;
        // A closed table binds nothing: the transfer headers are only probed for an open one.
        if (_Active) {
            try {
                // One query object serves both column tests, so TranHead.dbf is probed once per
                // binding, and a later binding reads its columns afresh.
                TQryTranHead transfers(setup_, clock_);
                if (transfers.FieldExists("RMA_")) RMA__ind = BasefieldIndex("RMA_");
                if (transfers.FieldExists("REASON")) REASON_ind = BasefieldIndex("REASON");
            } catch (...) {
                _Active = false; // not bound: the next access binds (and probes) again
                throw;
            }
        }
    }
    return _Active;
}

bool TREC_HeadTablefields::IDNUM_Exists(const std::string& idnum) {
    // Without a search table the main data set takes its place, and the look-up then moves that
    // table's own row. The cast gives null when the data set is not a Table, and the answer is
    // false.
    if (!Search_Table) Search_Table = dynamic_cast<platform::data::Table*>(Table);
    if (!Search_Table) return false;
    platform::data::Table& search = *Search_Table;
    try {
        // Opened first when closed, so that the key field is the open table's own IDNUM.
        return look_up(search, {}, [&] {
            KeyField_0 = search.FindField("IDNUM");
            return KeyField_0 && _CODE_Exists(idnum);
        });
    } catch (const std::exception&) {
        return false; // the table could not be opened: no such receipt
    }
}

// ---- lines ----

TREC_DetTablefields::TREC_DetTablefields(platform::data::DataSet* table, platform::data::Table* search_table,
                                         bo::RecordLockWait* wait)
    : DocumentLineFields(table, search_table, wait) {
    RECEIVEDESK_RECDET_FIELDS(BO_FIELD_REGISTER, BO_FIELD_REGISTER)
}

bool TREC_DetTablefields::Line_Exists(const std::string& idnum, const std::string& code,
                                      const std::string& third) {
    // Stored before the search because _CODE_Exists carries only the receipt number;
    // AssignKeyFields takes the other two key parts from these members.
    KeyCode = code;
    KeyThird = third;
    return _CODE_Exists(idnum);
}

void TREC_DetTablefields::AssignKeyFields() {
    // With the table missing, closed or in another state nothing is written, so a browsed row
    // keeps its values.
    if (!Search_Table || !Search_Table->Active() || !orderdesk::key_entry_or_insert(*Search_Table)) return;
    KeyField_0 = &Search_Table->FieldByName("IDNUM");
    TBaseTablefields::AssignKeyFields();
    Search_Table->FieldByName("CODE").SetAsString(KeyCode);
    // The third key part depends on the index in use: a KeyThird of "A1" goes into ESN on "CODE"
    // but into STYLE_ on "idnum". On another index KeyThird is ignored and the key is IDNUM and
    // CODE alone.
    const std::string index = Search_Table->IndexName();
    if (platform::same_text(index, "CODE"))
        Search_Table->FieldByName("ESN").SetAsString(KeyThird);
    else if (platform::same_text(index, "IDNUM"))
        Search_Table->FieldByName("STYLE_").SetAsString(KeyThird);
}

bool TREC_DetTablefields::AssignNearestFields() {
    if (!Table) return false;
    KeyField_0 = &Table->FieldByName("IDNUM");
    Field& code = Table->FieldByName("CODE");
    // In key entry the call writes the values sought; in other states it tests the current row and
    // leaves CODE unchanged.
    if (Table->State() == DataSetState::SetKey) {
        TBaseTablefields::AssignNearestFields();
        code.SetAsString(KeyCode);
        return true;
    }
    // The code is compared only once the base has accepted the receipt number, and the comparison
    // is exact, so "ab1" does not match "AB1".
    return TBaseTablefields::AssignNearestFields() && code.AsString() == KeyCode;
}

bool TREC_DetTablefields::AssignRangeFields(bool is_end) {
    return assign_document_range("IDNUM", is_end);
}

} // namespace receivedesk
