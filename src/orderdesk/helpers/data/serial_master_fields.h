// The named-field accessor of the serial-number master (SNMASTER.DBF, tags "CODE": CODE+ESN
// and "ESNONLY": ESN), with the look-up of one serial number of an item.
#pragma once

#include <string>

#include "shared/tables/item_fields.h"

namespace orderdesk {

// clang-format off
#define ORDERDESK_SNMASTER_FIELDS(A, S) \
    A(CODE) A(ESN) A(STATUS) A(DATE_RCVD) S(DATE_RETN) S(RETURNTYPE) S(DATE_SOLD) S(DATE_WH) A(TYPE) \
    A(STORE_RCVD) S(STORE_SOLD) S(TRANS_SOLD) S(CUST_SOLD) A(PRICE) S(DATE_REDM) S(STORE_REDM) S(TRANS_REDM) \
    S(CUST_REDM) A(UPDATE)
// clang-format on

class TSNMaster_Tablefields : public bo::TBaseTablefields {
public:
    TSNMaster_Tablefields(platform::data::DataSet* table, platform::data::Table* search_table,
                          bo::RecordLockWait* wait = nullptr);

    ORDERDESK_SNMASTER_FIELDS(BO_FIELD_ACCESSOR, BO_FIELD_NONE)

    // Whether the search table holds (code, serial number), found on its index "code"; the
    // search table's index is put back whatever happens (also when the look-up fails or the
    // index cannot be selected, which answers false). Found, the row is current.
    bool Serial_Exists(const std::string& code, const std::string& esn);
    // In insert or key entry of the search table: CODE := the key value, ESN := KeyESN.
    void AssignKeyFields() override;

    ORDERDESK_SNMASTER_FIELDS(BO_FIELD_SLOT, BO_FIELD_SLOT)

    std::string KeyESN; // the serial number sought
};

} // namespace orderdesk
