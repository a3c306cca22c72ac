// The named-field accessors of the stores (STORES.DBF, tag "STORE#") and of the hand-held
// order imports (IMPORTPO.DBF, tag "CODE").
#pragma once

#include <cstdint>

#include "shared/tables/item_fields.h"

namespace orderdesk {

// clang-format off
#define ORDERDESK_STORES_FIELDS(A, S) \
    A(STORE_) S(NAME) S(ADDRESS00) S(ADDRESS01) S(ADDRESS02) S(ADDRESS03) S(FILLER) S(PHONE) S(FAX) \
    S(CONTACT) S(POLL_) S(INVOICE_) S(COS_ACC00) S(COS_ACC01) S(DISCOUNT) S(TAX_REG_) S(COMPCODE) \
    S(GROUPIND) S(PRICEZONE) S(FILLER2)
#define ORDERDESK_IMPORTPO_FIELDS(A, S) \
    A(JDATE) A(CODE) A(QTY) A(VENDOR) A(DEPT) A(SUBDEPT) A(CATEGORY) A(FAMILY) A(STYLE)
// clang-format on

class TStores_Tablefields : public bo::TBaseTablefields {
public:
    TStores_Tablefields(platform::data::DataSet* table, platform::data::Table* search_table,
                        bo::RecordLockWait* wait = nullptr);

    ORDERDESK_STORES_FIELDS(BO_FIELD_ACCESSOR, BO_FIELD_NONE)

    // In insert or key entry of the search table: Store_ := KeyStore (the key field), in
    // place of the base's text key.
    void AssignKeyFields() override;

    ORDERDESK_STORES_FIELDS(BO_FIELD_SLOT, BO_FIELD_SLOT)

    std::int32_t KeyStore = 0; // the store number sought
};

class TImportPO_Tablefields : public bo::TBaseTablefields {
public:
    TImportPO_Tablefields(platform::data::DataSet* table, platform::data::Table* search_table,
                          bo::RecordLockWait* wait = nullptr);

    ORDERDESK_IMPORTPO_FIELDS(BO_FIELD_ACCESSOR, BO_FIELD_NONE)
    ORDERDESK_IMPORTPO_FIELDS(BO_FIELD_SLOT, BO_FIELD_SLOT)
};

} // namespace orderdesk
