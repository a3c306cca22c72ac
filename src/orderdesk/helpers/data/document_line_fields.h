// The common part of the accessors of document lines (order lines, the working copy of an
// order's lines, receipt lines): the item code, style and serial-number slots, the test for a
// style's own line, and the range over the lines of one document.
#pragma once

#include <string>
#include <string_view>

#include "shared/tables/item_fields.h"

namespace platform::data {
class DataSet;
}

namespace orderdesk {

// Whether a data set is in key entry or inserting a row: the states in which the accessors
// write their key fields.
bool key_entry_or_insert(const platform::data::DataSet& dataset);

// A line's own style slots: CODE (the item code), STYLE_ (the style of a style member; equal
// to CODE on the style's own line) and ESN (the serial number). Subclasses add their other
// slots and the document number slot.
class DocumentLineFields : public bo::TBaseTablefields {
public:
    DocumentLineFields(platform::data::DataSet* table, platform::data::Table* search_table,
                       bo::RecordLockWait* wait = nullptr);

    BO_FIELD_ACCESSOR(CODE)
    BO_FIELD_ACCESSOR(STYLE_)
    BO_FIELD_ACCESSOR(ESN)

    // Whether the current line is a style's own line: false when the table lacks STYLE_ or
    // ESN, STYLE_ is null or differs from CODE; otherwise true for an empty code, else whether
    // CODE equals it. Texts compare exactly, case included.
    bool StyleMatchesCode(const std::string& code);

    int CODE_ind = -1, STYLE__ind = -1, ESN_ind = -1;

protected:
    // The range assignment over one document's lines: the data set's `document_field` is the
    // key field; in key entry the base writes the document number and the end of the range
    // also gets the high sort value in CODE (every item code of the document), answering true;
    // otherwise the base check on the first row. The field missing raises MissingFieldError.
    bool assign_document_range(std::string_view document_field, bool is_end);
};

} // namespace orderdesk
