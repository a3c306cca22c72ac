// The named-field accessors of the item groups (departments, sub-departments, categories,
// families, styles), the vendors and the air-miles bonus codes.
#pragma once

#include <cstdint>
#include <string>

#include "shared/tables/item_fields.h"

namespace bo {

// clang-format off
#define BO_DEPT_FIELDS(A, S) \
    A(CODE) A(NAME) A(TAXCODE) A(REGMULT) A(TYPE) A(DISCOUNT_) A(AUTOTYPE) A(AUTO_) A(STAMP) A(DISCABLE) \
    A(IMAGE) A(MIN_AGE) A(ACCOUNT) A(ACCUM_SR) A(TRANSMIN) A(COGSACCT) S(FILLER)
#define BO_SUBDEPT_FIELDS(A, S) \
    A(CODE) A(NAME) A(TAXCODE) A(REGMULT) A(TYPE) A(DISCOUNT_) A(AUTOTYPE) A(AUTO_) A(STAMP) A(DEPT) S(FILLER)
#define BO_CATEGORY_FIELDS(A, S) A(CODE) A(DESC)
#define BO_FAMILY_FIELDS(A, S) \
    A(CODE) A(DESC) A(TYPE) A(PRICE) A(COST) A(GMP) A(GROUP) A(BASE_QTY) A(BASE_PRICE) A(UNIT_PRICE) \
    A(CALC_TYPE) A(STEP_QTY00) A(STEP_QTY01) A(STEP_QTY02) A(STEP_QTY03) A(STEP_QTY04) A(STEP_QTY05) \
    A(STEP_QTY06) A(STEP_QTY07) A(STEP_QTY08) A(STEP_QTY09) A(STEP_PRI00) A(STEP_PRI01) A(STEP_PRI02) \
    A(STEP_PRI03) A(STEP_PRI04) A(STEP_PRI05) A(STEP_PRI06) A(STEP_PRI07) A(STEP_PRI08) A(STEP_PRI09) \
    A(STEP_RAT00) S(STEP_RAT01) S(STEP_RAT02) S(STEP_RAT03) S(STEP_RAT04) S(STEP_RAT05) S(STEP_RAT06) \
    S(STEP_RAT07) S(STEP_RAT08) S(STEP_RAT09) A(ENFORCED) A(TARE_TYPE) A(TARE_TABLE) A(PRICE100) A(A_PRICE) \
    A(B_PRICE) A(C_PRICE) A(D_PRICE) A(E_PRICE) A(F_PRICE) A(G_PRICE) A(H_PRICE) A(I_PRICE) A(J_PRICE) \
    A(SALE_PRICE) A(SALE_SDATE) A(SALE_EDATE)
#define BO_STYLE_FIELDS(A, S) \
    A(CODE) A(DESC) A(MATRX_CODE) A(TAX_CODE) A(DEPT) A(SUB_DEPT) A(CATEGORY) A(FAMILY) A(TAGALONG) A(BIN_) \
    A(NOREMOTE) A(ITEM_PTS) A(NON_DISC) A(DISCABLE) A(VENDOR) A(VENDCODE1) A(REORD_LVL) A(REORD_QTY) \
    A(COST__TAX) A(COST) A(FREIGHT) A(LANDEDCOST) A(GMP) A(PRICE) A(A_PRICE) A(B_PRICE) A(C_PRICE) A(D_PRICE) \
    A(E_PRICE) A(F_PRICE) A(G_PRICE) A(H_PRICE) A(I_PRICE) A(J_PRICE) S(IMAGE) A(SERIAL_) A(RENTALDAYS) \
    A(DUETIME) S(FINEAMOUNT) S(FINEMETHOD) S(ELECTRIC) S(FILLER1)
#define BO_VENDOR_FIELDS(A, S) \
    A(CODE) A(NAME) A(ADDRESS1) A(ADDRESS2) A(ADDRESS3) A(ADDRESS4) A(CONTACT) A(PHONE) S(PHONE2) A(FAX) \
    A(TERMS) S(CATEGORY) S(YTDPURCH) S(LASTYEAR) A(ALT_FLAG) S(FILLER)
#define BO_BONUSAIR_FIELDS(A, S) \
    A(CODE) A(ACTIVE) A(TYPE) S(MILES) S(MAX_MILES) S(MIN_SALE) S(SS_DATE) S(SE_DATE)
// clang-format on

// The body every field class of this kind shares: constructor, accessors and slots.
#define BO_FIELD_CLASS_BODY(Class, FIELDS)                                                                   \
public:                                                                                                      \
    Class(platform::data::DataSet* table, platform::data::Table* search_table,                               \
          RecordLockWait* wait = nullptr)                                                                    \
        : TBaseTablefields(table, search_table, wait){FIELDS(BO_FIELD_REGISTER, BO_FIELD_REGISTER)} FIELDS(  \
              BO_FIELD_ACCESSOR, BO_FIELD_NONE) FIELDS(BO_FIELD_SLOT, BO_FIELD_SLOT)

// DEPT.DBF (CODE numeric).
class TDept_Tablefields : public TBaseTablefields {
    BO_FIELD_CLASS_BODY(TDept_Tablefields, BO_DEPT_FIELDS)
    // The department of number n (KeyCode := n).
    bool CODE_Exists(std::int32_t n);
    // In insert or key entry: CODE := KeyCode as a number.
    void AssignKeyFields() override;
    std::int32_t KeyCode = 0;
};

class TSub_Dept_Tablefields : public TBaseTablefields {
    BO_FIELD_CLASS_BODY(TSub_Dept_Tablefields, BO_SUBDEPT_FIELDS)
};

// Tables keyed by a text CODE: the search makes CODE the key field.
class TCodeKeyedTablefields : public TBaseTablefields {
public:
    using TBaseTablefields::TBaseTablefields;
    bool CODE_Exists(const std::string& code);
    void AssignKeyFields() override;
};

class TCategory_TableFields : public TCodeKeyedTablefields {
public:
    TCategory_TableFields(platform::data::DataSet* table, platform::data::Table* search_table,
                          RecordLockWait* wait = nullptr)
        : TCodeKeyedTablefields(table, search_table, wait){BO_CATEGORY_FIELDS(
              BO_FIELD_REGISTER, BO_FIELD_REGISTER)} BO_CATEGORY_FIELDS(BO_FIELD_ACCESSOR, BO_FIELD_NONE)
              BO_CATEGORY_FIELDS(BO_FIELD_SLOT, BO_FIELD_SLOT)
};

class TFamily_TableFields : public TCodeKeyedTablefields {
public:
    TFamily_TableFields(platform::data::DataSet* table, platform::data::Table* search_table,
                        RecordLockWait* wait = nullptr)
        : TCodeKeyedTablefields(table, search_table, wait){BO_FAMILY_FIELDS(
              BO_FIELD_REGISTER, BO_FIELD_REGISTER)} BO_FAMILY_FIELDS(BO_FIELD_ACCESSOR, BO_FIELD_NONE)
              BO_FAMILY_FIELDS(BO_FIELD_SLOT, BO_FIELD_SLOT)
};

class TBonusAirTablefields : public TCodeKeyedTablefields {
public:
    TBonusAirTablefields(platform::data::DataSet* table, platform::data::Table* search_table,
                         RecordLockWait* wait = nullptr)
        : TCodeKeyedTablefields(table, search_table, wait){BO_BONUSAIR_FIELDS(
              BO_FIELD_REGISTER, BO_FIELD_REGISTER)} BO_BONUSAIR_FIELDS(BO_FIELD_ACCESSOR, BO_FIELD_NONE)
              BO_BONUSAIR_FIELDS(BO_FIELD_SLOT, BO_FIELD_SLOT)
};

class TStyle_Tablefields : public TBaseTablefields {
    BO_FIELD_CLASS_BODY(TStyle_Tablefields, BO_STYLE_FIELDS)
};

class TVendor_Tablefields : public TBaseTablefields {
    BO_FIELD_CLASS_BODY(TVendor_Tablefields, BO_VENDOR_FIELDS)
};

} // namespace bo
