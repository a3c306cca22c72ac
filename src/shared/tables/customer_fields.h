// The named-field accessors of the customers (CUSTOMER.DBF), the customer statements
// (STATMAST.DBF) and the customers' item sales profile (PROFILE.DBF).
#pragma once

#include <array>
#include <string>

#include "shared/tables/group_fields.h"

namespace bo {

// clang-format off
#define BO_CUSTOMER_FIELDS(A, S) \
    A(CODE) A(STORE_) A(LASTNAME) A(FIRSTNAME) S(ADDRESS00) S(ADDRESS01) S(ADDRESS02) S(ADDRESS03) \
    S(CONTACT00) S(CONTACT01) S(PHONE) S(FAX) A(GSTEXEMPT) A(PSTEXEMPT) A(STATUS) A(MAINTAIN) S(LASTSALE) \
    A(UPD_STAT) A(BALANCE) A(LIMIT) A(TYPE) A(JOINJDATE) S(BIRTHDATE) A(PTS_AWRD) A(PTS_REDM) A(PTS_BAL) \
    A(LP_JDATE) A(LP_STORE) S(TOT_TRANS) A(TOT_PURCH) A(TOT_COST) S(RUNGP) A(MEMBER) A(CHEQALLOW) \
    A(AIRMILES_) A(EMAIL) A(CATEGORY) S(CO_NAME) S(SADDRESS00) S(SADDRESS01) S(SADDRESS02) S(SADDRESS03) \
    S(PHONE2) S(TERMS)
#define BO_CUSTOMER_TAIL_FIELDS(A, S) \
    S(EXPIRY) A(IMAGE) S(WELCOME) S(WL_PRTDATE) S(RENEWAL) S(RN_PRTDATE) S(WARNING) S(WN_PRTDATE) \
    S(CUSTINFO) A(SHIFTSCAN) A(TX3EXEMPT) A(TX4EXEMPT)
#define BO_STATMAST_FIELDS(A, S) \
    A(INV_NUM) A(CUSTCODE) A(INV_DATE) S(PREV_BAL) S(CHARGES) S(PAYMENTS) S(NEW_BAL)
#define BO_PROFILE_FIELDS(A, S) \
    A(STORE_) S(JDATE) S(CUST_ID) A(CODE) S(DEPT) A(QTY) A(AMOUNT) S(POSNUM) S(CATEGORY) S(VENDOR) S(CLERK_) \
    S(TYPE) S(FILLER) S(PDATE) S(CDISC_QTY) S(CDISC_AMT) S(CLDISC_QTY) S(CLDISC_AMT) S(POVER_QTY) \
    S(POVER_AMT) S(COUPON_QTY) S(COUPON_AMT) S(VOID_FLAG) S(AUTH_USER)
// clang-format on

// CUSTOMER.DBF. The seventy indexed fields PROMOCOD00..09, PROMODAT, PROMOQTY, PROMOSOL,
// PROMONEG, PROMOSTA and SEARCH00..09 are one slot array, ten per group in that order.
class TCustomer_Tablefields : public TBaseTablefields {
public:
    TCustomer_Tablefields(platform::data::DataSet* table, platform::data::Table* search_table,
                          RecordLockWait* wait = nullptr);

    BO_CUSTOMER_FIELDS(BO_FIELD_ACCESSOR, BO_FIELD_NONE)
    BO_CUSTOMER_TAIL_FIELDS(BO_FIELD_ACCESSOR, BO_FIELD_NONE)

    // Field i (0..9, not checked) of a group.
    platform::data::Field& PROMOCOD(int i) { return Basefields(Indexed[0 * 10 + i]); }
    platform::data::Field& PROMODAT(int i) { return Basefields(Indexed[1 * 10 + i]); }
    platform::data::Field& PROMOQTY(int i) { return Basefields(Indexed[2 * 10 + i]); }
    platform::data::Field& PROMOSOL(int i) { return Basefields(Indexed[3 * 10 + i]); }
    platform::data::Field& PROMONEG(int i) { return Basefields(Indexed[4 * 10 + i]); }
    platform::data::Field& PROMOSTA(int i) { return Basefields(Indexed[5 * 10 + i]); }
    platform::data::Field& SEARCH(int i) { return Basefields(Indexed[6 * 10 + i]); }

    // The customer search on index "CODE"; the table's open state and index are put back
    // (a failure to switch the index reaches the caller).
    bool CODE_Exists(const std::string& code);

    BO_CUSTOMER_FIELDS(BO_FIELD_SLOT, BO_FIELD_SLOT)
    std::array<int, 70> Indexed{};
    BO_CUSTOMER_TAIL_FIELDS(BO_FIELD_SLOT, BO_FIELD_SLOT)
};

class TStatMastTablefields : public TBaseTablefields {
    BO_FIELD_CLASS_BODY(TStatMastTablefields, BO_STATMAST_FIELDS)
};

class TProfile_DataTablefields : public TBaseTablefields {
    BO_FIELD_CLASS_BODY(TProfile_DataTablefields, BO_PROFILE_FIELDS)
};

} // namespace bo
