// The named-field accessor of the account-receivable entries (AR.DBF) that the matching
// program works through: its slots in the table's field order, the key of a new entry
// (batch number, customer code and reference) and the fields the program reads by name.
#pragma once

#include <string>

#include "shared/tables/tablefields.h"

namespace matchdesk {

class TARTablefields : public bo::TBaseTablefields {
public:
    TARTablefields(platform::data::DataSet* table, platform::data::Table* search_table,
                   bo::RecordLockWait* wait = nullptr);

    // Binds the 23 slots by name when the base asks for it; answers whether they are valid.
    bool FillFlds() override;
    // While the searched table inserts or takes a key: BATCH_ from the base key value, then
    // CUSTCODE and REFERENCE from the two remembered texts.
    void AssignKeyFields() override;

    platform::data::Field& MATCHED() { return Basefields(MATCHED_ind); }
    platform::data::Field& HISTORY() { return Basefields(HISTORY_ind); }
    platform::data::Field& CUSTCODE() { return Basefields(CUSTCODE_ind); }
    platform::data::Field& JDATE() { return Basefields(JDATE_ind); }
    platform::data::Field& NARRATIVE() { return Basefields(NARRATIVE_ind); }
    platform::data::Field& REFERENCE() { return Basefields(REFERENCE_ind); }

    std::string KeyCustCode;
    std::string KeyReference;

    int BATCH__ind = -1, YEAR_ind = -1, PERIOD_ind = -1, SOURCE_ind = -1, AR_TYPE_ind = -1, POSTED_AR_ind = -1,
        POSTED_GL_ind = -1, MATCHED_ind = -1, HISTORY_ind = -1, MATCHREC_ind = -1, CUSTCODE_ind = -1,
        JDATE_ind = -1, TRANSTYPE_ind = -1, DR_CR_ind = -1, NARRATIVE_ind = -1, REFERENCE_ind = -1,
        AMOUNT_ind = -1, TAXAMTS00_ind = -1, TAXAMTS01_ind = -1, TAXAMTS02_ind = -1, TAXAMTS03_ind = -1,
        TOTAMT_ind = -1, MAT_AMT_ind = -1;
};

} // namespace matchdesk
