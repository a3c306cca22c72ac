// The named-field accessors of purchase orders: the order headers (PORDERS.DBF), the saved
// order lines (PDETAILS.DBF) and the ordering program's working copy of the open order's
// lines, with the look-ups of a header and of a line and the range over an order's lines.
#pragma once

#include <cstdint>
#include <string>

#include "orderdesk/helpers/data/document_line_fields.h"

namespace orderdesk {

// clang-format off
// The header's slots, in slot order (REDISTRIB has no accessor of its own).
#define ORDERDESK_PORDERS_FIELDS(A, S) \
    A(PONUM) A(SOURCE) A(TYPE) A(STATUS) A(EMPLOYEE_) A(VENDOR) A(DATE) A(DDATE) A(POSTED_) A(STORE_) \
    A(STORENAME) A(SHIPINFO) A(INVOICE_) A(TTL_COST) A(FREIGHT) A(TTL_BTLDEP) A(DISCOUNT) A(DISCTYPE) \
    A(DISCGROSS) A(TAX01) A(TAX02) A(ORDER_TTL) A(ADDRESS00) A(ADDRESS01) A(ADDRESS02) A(ADDRESS03) A(FOB) \
    A(TERMS) A(EXPORTED_) A(CONFIRMD_) S(REDISTRIB) A(COST__RETL) A(COST__TAX) A(COST__BTTL) A(ORD_COST) \
    A(POST_COST) A(TAX1EXEMPT) A(TAX2EXEMPT) A(INVDATE)
// The saved line's slots after PONUM, STYLE_, CODE and ESN, in slot order (ORD_FGHT has no
// accessor). LineType_ is the working copy's LINETYPE_: names are looked up without regard
// to case.
#define ORDERDESK_PDETAILS_FIELDS(A, S) \
    A(O_CASES) A(DESC) A(ORDERED) A(RECEIVED) A(UNP_RCPT) A(VEND_CODE) A(VENDCODE2) A(VENDCODE3) A(OH_QTY) \
    A(UNIT_COST) A(DEPT) A(CASE_DESC) A(O_UNITS) A(O_COST) A(FREIGHT) A(BOTTLE_DEP) A(TAX_CODE) A(DISPCOST) \
    A(NEXT_REC_) A(LineType_) A(COMMENTS) A(COSTCHANGE) A(PRICECHANG) A(CONFIRMED) A(PRICE) A(RETLCOST) \
    A(GMP) A(NET_COST) A(ORD_COST) S(ORD_FGHT) A(ORD_BDEP) A(LABELTYPE) A(PLU_NUM) A(PLU_CHANG) A(ORD_ACOST) \
    A(ALT_COST)
// The working copy's slots after PONUM, STYLE_, CODE and ESN, in slot order.
#define ORDERDESK_PWDET_FIELDS(A, S) \
    A(DESC) A(ORDERED) A(RECEIVED) A(UNP_RCPT) A(VEND_CODE) A(VENDCODE2) A(VENDCODE3) A(OH_QTY) A(UNIT_COST) \
    A(O_UNITS) A(O_CASES) A(CASE_DESC) A(O_COST) A(FREIGHT) A(BOTTLE_DEP) A(TAX_CODE) A(DISPCOST) A(ORD_COST) \
    A(ORD_FGHT) A(ORD_BDEP) A(ORD_TAX01) A(ORD_TAX02) A(REC_COST) A(REC_FGHT) A(REC_BDEP) A(REC_TAX01) \
    A(REC_TAX02) A(NEXT_REC_) A(LINETYPE_) A(COMMENTS) A(COSTCHANGE) A(PRICECHANG) A(CONFIRMED) A(PRICE) \
    A(RETLCOST) A(GMP) A(Dept) A(NET_COST) A(LABELTYPE) A(PLU_NUM) A(PLU_CHANG) A(ORD_ACOST) A(ALT_COST)
// clang-format on

// What the saved lines and the working copy share: the order number slot, the remembered
// order number of the line sought, the line look-up, the style tests and the order's range.
class OrderLineFields : public DocumentLineFields {
public:
    OrderLineFields(platform::data::DataSet* table, platform::data::Table* search_table,
                    bo::RecordLockWait* wait = nullptr);

    BO_FIELD_ACCESSOR(PONUM)

    // Whether the order has a line of that item code (or a style's own line, given the style
    // number as the code) in the search table; found, it becomes the current row.
    bool Line_Exists(const std::string& ponum, const std::string& code);
    // Whether the current line is a member of a style: false when the table lacks STYLE_,
    // STYLE_ is null or equals CODE (the style's own line); otherwise true for an empty style,
    // else whether STYLE_ equals it. Texts compare exactly, case included.
    bool StyleItemMatches(const std::string& style);

    // In insert or key entry of the search table: CODE := the key value (the item code),
    // PONUM := KeyPONUM.
    void AssignKeyFields() override;
    // PONUM is the key field; the range end also puts the high sort value into CODE.
    bool AssignRangeFields(bool is_end) override;

    int PONUM_ind = -1;
    std::string KeyPONUM; // the order number of the line sought
};

// PDETAILS.DBF: the saved lines of every order (tags "CODE": CODE+PONUM, "PONUM":
// PONUM+CODE, "POREC": PONUM+NEXT_REC_+STYLE_+CODE+ESN).
class TPDetailsTablefields : public OrderLineFields {
public:
    TPDetailsTablefields(platform::data::DataSet* table, platform::data::Table* search_table,
                         bo::RecordLockWait* wait = nullptr);

    ORDERDESK_PDETAILS_FIELDS(BO_FIELD_ACCESSOR, BO_FIELD_NONE)
    ORDERDESK_PDETAILS_FIELDS(BO_FIELD_SLOT, BO_FIELD_SLOT)
};

// The ordering program's working copy of the open order's lines (a table of its own, search
// copy on the tag "CODE": PONUM+CODE). Partner is the saved-line accessor of the same order,
// set by the owner after creating both.
class TPWDet_Tablefields : public OrderLineFields {
public:
    TPWDet_Tablefields(platform::data::DataSet* table, platform::data::Table* search_table,
                       bo::RecordLockWait* wait = nullptr);

    ORDERDESK_PWDET_FIELDS(BO_FIELD_ACCESSOR, BO_FIELD_NONE)
    ORDERDESK_PWDET_FIELDS(BO_FIELD_SLOT, BO_FIELD_SLOT)

    TPDetailsTablefields* Partner = nullptr; // not owned
};

// PORDERS.DBF: the order headers (tag "PONUM").
class TPOrdersTablefields : public bo::TBaseTablefields {
public:
    TPOrdersTablefields(platform::data::DataSet* table, platform::data::Table* search_table,
                        bo::RecordLockWait* wait = nullptr);

    ORDERDESK_PORDERS_FIELDS(BO_FIELD_ACCESSOR, BO_FIELD_NONE)

    // Whether the search table holds the order (PONUM the key field); found, the header is the
    // search table's current row and a linked DetailFields is ranged on the order's lines.
    // A closed search table is opened for the look-up and closed again; an error answers false.
    bool PONUM_Exists(const std::string& ponum);

    ORDERDESK_PORDERS_FIELDS(BO_FIELD_SLOT, BO_FIELD_SLOT)

    TPDetailsTablefields* DetailFields = nullptr; // not owned; empty when created
    std::uint8_t Flag = 0;                        // the owner's one-byte mark, cleared when created
};

} // namespace orderdesk
