// The named-field accessors of the receipts: headers (RECHEAD.DBF, tag "IDNUM") and lines
// (RECDET.DBF, tags "CODE": IDNUM+CODE+ESN and "IDNUM": IDNUM+CODE+STYLE_, and the receiving
// program's working copy of a receipt's lines).
#pragma once

#include <string>

#include "orderdesk/helpers/data/document_line_fields.h"

namespace platform {
class Clock;
}
namespace shared {
struct SetupContext;
}

namespace receivedesk {

// clang-format off
// The header's slots bound by name whatever the table (RMA_ and REASON follow apart).
#define RECEIVEDESK_RECHEAD_FIELDS(A, S) \
    A(IDNUM) A(STORE_) A(FSTORE_) A(JDATE) A(POSTED_) S(SOURCE) A(TYPE) A(STATUS) S(CTRL_QTY) S(COST__TAX) \
    S(COST__BTTL) A(INVOICE_) S(SHIPINFO) A(RCPT_TYPE)
// The line's slots after CODE, STYLE_ and ESN.
#define RECEIVEDESK_RECDET_FIELDS(A, S) \
    A(IDNUM) A(XFER_QTY) A(RECEIVED) A(UNP_RCPT) A(UNIT_COST) A(BOTTLE_DEP) A(TAX_CODE) A(COSTCHANGE) \
    S(REC_COST) S(INVOICE_) A(POSTED_) A(DESC2)
// clang-format on

class TREC_HeadTablefields : public bo::TBaseTablefields {
public:
    // The set-up and the clock serve the column test of the transfer headers (TranHead.dbf of
    // the data directory) when the slots are bound; they must outlive the accessor.
    TREC_HeadTablefields(platform::data::DataSet* table, platform::data::Table* search_table,
                         const shared::SetupContext& setup, platform::Clock& clock,
                         bo::RecordLockWait* wait = nullptr);

    RECEIVEDESK_RECHEAD_FIELDS(BO_FIELD_ACCESSOR, BO_FIELD_NONE)

    // Binds the slots as the base does; RMA_ and REASON only when TranHead.dbf has a column of
    // that name, else they stay -1. Binding an open table probes TranHead.dbf, whose errors
    // (table missing) reach the caller of the accessor; the slots then count as unbound, so
    // the next access binds again.
    bool FillFlds() override;
    // Whether the search table holds the receipt (IDNUM the key field, on the search table's
    // own index); found, it is the search table's current row. A closed search table is
    // opened for the look-up and closed again; an error answers false.
    bool IDNUM_Exists(const std::string& idnum);

    RECEIVEDESK_RECHEAD_FIELDS(BO_FIELD_SLOT, BO_FIELD_SLOT)
    int RMA__ind = -1, REASON_ind = -1;

private:
    const shared::SetupContext& setup_;
    platform::Clock& clock_;
};

class TREC_DetTablefields : public orderdesk::DocumentLineFields {
public:
    TREC_DetTablefields(platform::data::DataSet* table, platform::data::Table* search_table,
                        bo::RecordLockWait* wait = nullptr);

    RECEIVEDESK_RECDET_FIELDS(BO_FIELD_ACCESSOR, BO_FIELD_NONE)

    // Whether the receipt has the line (idnum, code and the third key part, see
    // AssignKeyFields) in the search table; found, it becomes the current row.
    bool Line_Exists(const std::string& idnum, const std::string& code, const std::string& third);

    // In insert or key entry of the search table: IDNUM := the key value (the receipt number),
    // CODE := KeyCode, and KeyThird into ESN on the index "CODE", into STYLE_ on the index
    // "IDNUM", nowhere on any other index (names compared without regard to case).
    void AssignKeyFields() override;
    // IDNUM is the key field. Key entry of the data set: IDNUM := the receipt number,
    // CODE := KeyCode, true; otherwise whether the current row has both.
    bool AssignNearestFields() override;
    // IDNUM is the key field; the range end also puts the high sort value into CODE.
    bool AssignRangeFields(bool is_end) override;

    RECEIVEDESK_RECDET_FIELDS(BO_FIELD_SLOT, BO_FIELD_SLOT)

    std::string KeyCode;  // the item code of the line sought
    std::string KeyThird; // its serial number or style, by the search table's index
};

} // namespace receivedesk
