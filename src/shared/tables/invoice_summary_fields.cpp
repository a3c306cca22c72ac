// The invoice summary accessor (see invoice_summary_fields.h).
#include "shared/tables/invoice_summary_fields.h"

#include "platform/data/dataset.h"
#include "platform/data/table.h"

namespace bo {

Tinvoice_summaryTablefields::Tinvoice_summaryTablefields(platform::data::DataSet* table,
                                                         platform::data::Table* search_table,
                                                         RecordLockWait* wait)
    : TBaseTablefields(table, search_table, wait) {
    struct Named {
        int& slot;
        const char* name;
    };
    const Named names[] = {
        {POSNUM_ind, "POSNUM"},
        {JDATE_ind, "JDATE"},
        {TIME_ind, "TIME"},
        {STORE__ind, "STORE_"},
        {TERMINAL__ind, "TERMINAL_"},
        {CLERK__ind, "CLERK_"},
        {CASHIER__ind, "CASHIER_"},
        {TYPE_ind, "TYPE"},
        {SUB_ind, "SUB"},
        {FOID_ind, "FOID"},
        {DISCOUNT_ind, "DISCOUNT"},
        {TAXABLE_ind, "TAXABLE"},
        {TAX1_ind, "TAX1"},
        {TAX2_ind, "TAX2"},
        {TOTAL_ind, "TOTAL"},
        {TIPS_ind, "TIPS"},
        {CASHBACK_ind, "CASHBACK"},
        {SURCHARGE_ind, "SURCHARGE"},
        {PAYAMOUN00_ind, "PAYAMOUN00"},
        {PAYAMOUN01_ind, "PAYAMOUN01"},
        {PAYAMOUN02_ind, "PAYAMOUN02"},
        {PAYAMOUN03_ind, "PAYAMOUN03"},
        {PAYAMOUN04_ind, "PAYAMOUN04"},
        {PAYAMOUN05_ind, "PAYAMOUN05"},
        {PAYAMOUN06_ind, "PAYAMOUN06"},
        {PAYAMOUN07_ind, "PAYAMOUN07"},
        {PAYAMOUN08_ind, "PAYAMOUN08"},
        {PAYAMOUN09_ind, "PAYAMOUN09"},
        {PAYAMOUN10_ind, "PAYAMOUN10"},
        {PAYAMOUN11_ind, "PAYAMOUN11"},
        {CUSTCODE_ind, "CUSTCODE"},
        {PTS_AWRD_ind, "PTS_AWRD"},
        {PTS_REDM_ind, "PTS_REDM"},
        {PDATE_ind, "PDATE"},
        {QTY_ind, "QTY"},
        {TAX3_ind, "TAX3"},
        {TAX4_ind, "TAX4"},
        {CLK_SALES_ind, "CLK_SALES"},
        {CLK_POINTS_ind, "CLK_POINTS"},
        {ORIG_TRANS_ind, "ORIG_TRANS"},
        {ORIG_CLERK_ind, "ORIG_CLERK"},
        {ORIG_SALES_ind, "ORIG_SALES"},
        {ORIG_PTS_ind, "ORIG_PTS"},
        {ORIG_STORE_ind, "ORIG_STORE"},
        {SUB_TXBL_ind, "SUB_TXBL"},
        {SUB_NONTAX_ind, "SUB_NONTAX"},
        {CATEGORY_ind, "CATEGORY"},
    };
    for (const auto& s : names)
        add_slot(s.slot, s.name);
}

void Tinvoice_summaryTablefields::AssignKeyFields() {
    if (!Search_Table) return;
    KeyField_0 = &Search_Table->FieldByName("POSNUM");
    auto s = Search_Table->State();
    if (s != platform::data::DataSetState::Insert && s != platform::data::DataSetState::SetKey) return;
    KeyField_0->SetAsString(KeyValue_0);
    Search_Table->FieldByName("JDATE").SetAsDateTime(KeyValue_1);
    Search_Table->FieldByName("STORE_").SetAsInteger(KeyValue_2);
}

bool Tinvoice_summaryTablefields::CODE_Exists(const std::string& value, std::int32_t store,
                                              platform::TDateTime date) {
    if (!Search_Table) Search_Table = dynamic_cast<platform::data::Table*>(Table);
    if (Search_Table && Search_Table->Active()) KeyField_0 = Search_Table->FindField("POSNUM");
    KeyValue_1 = date;
    KeyValue_2 = store;
    return _CODE_Exists(value);
}

} // namespace bo
