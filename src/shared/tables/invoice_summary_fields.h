// The named-field accessor of the invoice summary table (salesdigest.DBF): one slot per field,
// accessors for the fields the programs read, and the search by transaction number, date and
// store that the sales summary program uses.
#pragma once

#include <cstdint>
#include <string>

#include "platform/time/datetime.h"
#include "shared/tables/tablefields.h"

namespace bo {

class Tinvoice_summaryTablefields : public TBaseTablefields {
public:
    Tinvoice_summaryTablefields(platform::data::DataSet* table, platform::data::Table* search_table,
                                RecordLockWait* wait = nullptr);

    // Writes POSNUM (looked up by name on the searched table, which becomes the key field),
    // then JDATE := KeyValue_1 and STORE_ := KeyValue_2, in insert or key-entry state.
    void AssignKeyFields() override;

    using TBaseTablefields::CODE_Exists;
    // The search by the whole key of the POSNUM tag: transaction number, store and date.
    bool CODE_Exists(const std::string& value, std::int32_t store, platform::TDateTime date);

    platform::data::Field& POSNUM() { return Basefields(POSNUM_ind); }
    platform::data::Field& JDATE() { return Basefields(JDATE_ind); }
    platform::data::Field& STORE_() { return Basefields(STORE__ind); }
    platform::data::Field& TYPE() { return Basefields(TYPE_ind); }

    int POSNUM_ind, JDATE_ind, TIME_ind, STORE__ind, TERMINAL__ind, CLERK__ind, CASHIER__ind, TYPE_ind;
    int SUB_ind, FOID_ind, DISCOUNT_ind, TAXABLE_ind, TAX1_ind, TAX2_ind, TOTAL_ind, TIPS_ind;
    int CASHBACK_ind, SURCHARGE_ind;
    int PAYAMOUN00_ind, PAYAMOUN01_ind, PAYAMOUN02_ind, PAYAMOUN03_ind, PAYAMOUN04_ind, PAYAMOUN05_ind;
    int PAYAMOUN06_ind, PAYAMOUN07_ind, PAYAMOUN08_ind, PAYAMOUN09_ind, PAYAMOUN10_ind, PAYAMOUN11_ind;
    int CUSTCODE_ind, PTS_AWRD_ind, PTS_REDM_ind, PDATE_ind, QTY_ind, TAX3_ind, TAX4_ind;
    int CLK_SALES_ind, CLK_POINTS_ind, ORIG_TRANS_ind, ORIG_CLERK_ind, ORIG_SALES_ind, ORIG_PTS_ind;
    int ORIG_STORE_ind, SUB_TXBL_ind, SUB_NONTAX_ind, CATEGORY_ind;

    platform::TDateTime KeyValue_1 = 0; // the remembered key date
    std::int32_t KeyValue_2 = 0;        // the remembered key store number
};

} // namespace bo
