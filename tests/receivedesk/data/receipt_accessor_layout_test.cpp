// The receiving program's field accessor classes over tables built from their layouts in
// schema/: every registered field is bound, holds the kind the program uses it as, and reads
// back a value of that kind written through the accessor.
#include <gtest/gtest.h>

#include <memory>

#include "accessor_layout_check.h"
#include "platform/ui/record_lock_window.h"
#include "receivedesk/data/receipt_fields.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/record_lock_wait.h"
#include "table_classes_fixture.h"

namespace {

class ReceiptAccessorLayoutTest : public bo_test::TablesTest {
protected:
    std::unique_ptr<bo::TOrvantaTable> open(const char* name) {
        auto t = std::make_unique<bo::TOrvantaTable>(setup, clock);
        t->SetTableName(name);
        t->Open();
        return t;
    }
    platform::ui::RecordLockNotice notice;
    bo::RecordLockWait wait{clock, [](int) {}, notice};
};

TEST_F(ReceiptAccessorLayoutTest, TheReceiptHeaderAccessorReadsAndWritesItsFieldsWithTheirKinds) {
    // The transfer headers are probed for the optional RMA_ and REASON when the slots bind.
    make_tables({"RECHEAD", "TRANHEAD"});
    auto table = open("RECHEAD");
    receivedesk::TREC_HeadTablefields fields(table.get(), table.get(), setup, clock, &wait);
    accessorcheck::check_fields(
        fields, *table, "RECHEAD", "TREC_HeadTablefields",
        "IDNUM:T STORE_:N FSTORE_:N JDATE:D POSTED_:B SOURCE:N TYPE:N STATUS:N CTRL_QTY:N "
        "COST__TAX:B COST__BTTL:B INVOICE_:T SHIPINFO:T RCPT_TYPE:N");
    table->Post();
}

TEST_F(ReceiptAccessorLayoutTest, TheReceiptLineAccessorReadsAndWritesItsFieldsWithTheirKinds) {
    make_tables({"RECDET"});
    auto table = open("RECDET");
    receivedesk::TREC_DetTablefields fields(table.get(), table.get(), &wait);
    accessorcheck::check_fields(
        fields, *table, "RECDET", "TREC_DetTablefields",
        "CODE:T STYLE_:T ESN:T IDNUM:T XFER_QTY:N RECEIVED:N UNP_RCPT:N UNIT_COST:N "
        "BOTTLE_DEP:N TAX_CODE:T COSTCHANGE:B REC_COST:N INVOICE_:T POSTED_:B DESC2:T");
    table->Post();
}

} // namespace
