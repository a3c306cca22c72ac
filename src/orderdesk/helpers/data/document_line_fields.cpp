// The common part of the document line accessors (see document_line_fields.h).
#include "orderdesk/helpers/data/document_line_fields.h"

#include "platform/data/dataset.h"
#include "platform/data/table.h"

namespace orderdesk {

using platform::data::DataSetState;
using platform::data::Field;

bool key_entry_or_insert(const platform::data::DataSet& dataset) {
    return dataset.State() == DataSetState::Insert || dataset.State() == DataSetState::SetKey;
}

DocumentLineFields::DocumentLineFields(platform::data::DataSet* table, platform::data::Table* search_table,
                                       bo::RecordLockWait* wait)
    : TBaseTablefields(table, search_table, wait) {
    // The base constructor finishes before a subclass's constructor body runs, so these three
    // slots are added ahead of any the subclass adds there.
    add_slot(CODE_ind, "CODE");
    add_slot(STYLE__ind, "STYLE_");
    add_slot(ESN_ind, "ESN");
}

bool DocumentLineFields::StyleMatchesCode(const std::string& code) {
    Field& style = STYLE_();
    // A missing column is recognised by the address of the shared Nullfield, not by its value, so
    // both accessors must return references.
    if (&style == &Nullfield || &ESN() == &Nullfield || style.IsNull()) return false;
    const std::string line_code = CODE().AsString();
    if (style.AsString() != line_code) return false;
    // With CODE and STYLE_ both "AB1", an empty code or "AB1" gives true and "ab1" gives false.
    return code.empty() || line_code == code;
}

bool DocumentLineFields::assign_document_range(std::string_view document_field, bool is_end) {
    if (!Table) return false;
    // Set before the base call, which works on this key field.
    KeyField_0 = &Table->FieldByName(document_field);
    const bool answer = TBaseTablefields::AssignRangeFields(is_end);
    // Only the end bound is widened; for the start bound CODE is left untouched here.
    if (is_end && Table->State() == DataSetState::SetKey)
        Table->FieldByName("CODE").SetAsString(HighSortValue());
    return answer;
}

} // namespace orderdesk
