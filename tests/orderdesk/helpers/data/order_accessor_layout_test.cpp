// The order program's field accessor classes over tables built from their layouts in schema/:
// every registered field is bound, holds the kind the program uses it as, and reads back a
// value of that kind written through the accessor.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "accessor_layout_check.h"
#include "orderdesk/helpers/data/order_fields.h"
#include "orderdesk/helpers/data/serial_master_fields.h"
#include "orderdesk/helpers/data/store_fields.h"
#include "platform/ui/record_lock_window.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/record_lock_wait.h"
#include "table_classes_fixture.h"

namespace {

using Maker = std::unique_ptr<bo::TBaseTablefields> (*)(bo::TOrvantaTable&, bo::RecordLockWait&);

// C++ gives no pointer to a constructor, so each accessor class gets one plain function with a
// common signature that the case table can store. A class not derived from TBaseTablefields does
// not compile here.
template <class T>
std::unique_ptr<bo::TBaseTablefields> make(bo::TOrvantaTable& t, bo::RecordLockWait& wait) {
    // The same table goes in for the first two arguments. Table and wait are handed over as
    // pointers, so both have to outlive the accessor.
    return std::make_unique<T>(&t, &t, &wait);
}

// One accessor class, the layout of its table and its fields with their kinds.
struct OrderAccessorCase {
    // Serves as the name of the test case too, so it must be unique and made of letters, digits
    // and underscores.
    const char* accessor;
    const char* table;
    Maker make;
    // One string of NAME:KIND pairs, each followed by a space.
    const char* fields;
};

// Names the class and its table when a case fails, for example "TStores_Tablefields over STORES".
void PrintTo(const OrderAccessorCase& c, std::ostream* os) {
    *os << c.accessor << " over " << c.table;
}

// The pieces of a field list are joined by the compiler with nothing in between, so the space at
// the end of each piece matters: without it "TYPE:N " and "STORE_RCVD:N" would run together into
// one entry. A new accessor class needs only a new row here, as the suite at the end takes its
// cases from this array.
const OrderAccessorCase kOrderAccessorCases[] = {
    {"TSNMaster_Tablefields", "SNMASTER", make<orderdesk::TSNMaster_Tablefields>,
     "CODE:T ESN:T STATUS:N DATE_RCVD:D DATE_RETN:D RETURNTYPE:N DATE_SOLD:D DATE_WH:D TYPE:N "
     "STORE_RCVD:N STORE_SOLD:N TRANS_SOLD:T CUST_SOLD:T PRICE:N DATE_REDM:D STORE_REDM:N TRANS_REDM:T "
     "CUST_REDM:T UPDATE:B "},
    {"TStores_Tablefields", "STORES", make<orderdesk::TStores_Tablefields>,
     "STORE_:N NAME:T ADDRESS00:T ADDRESS01:T ADDRESS02:T ADDRESS03:T FILLER:T PHONE:T FAX:T CONTACT:T "
     "POLL_:N INVOICE_:T COS_ACC00:T COS_ACC01:T DISCOUNT:N TAX_REG_:T COMPCODE:T GROUPIND:N PRICEZONE:T "
     "FILLER2:T "},
    {"TImportPO_Tablefields", "IMPORTPO", make<orderdesk::TImportPO_Tablefields>,
     "JDATE:D CODE:T QTY:N VENDOR:T DEPT:T SUBDEPT:T CATEGORY:T FAMILY:T STYLE:T "},
    {"TPDetailsTablefields", "PDETAILS", make<orderdesk::TPDetailsTablefields>,
     "CODE:T STYLE_:T ESN:T PONUM:T O_CASES:B DESC:T ORDERED:N RECEIVED:N UNP_RCPT:N VEND_CODE:T "
     "VENDCODE2:T VENDCODE3:T OH_QTY:N UNIT_COST:N DEPT:N CASE_DESC:T O_UNITS:N O_COST:N FREIGHT:N "
     "BOTTLE_DEP:N TAX_CODE:T DISPCOST:N NEXT_REC_:N LineType_:N COMMENTS:T COSTCHANGE:B PRICECHANG:B "
     "CONFIRMED:N PRICE:N RETLCOST:N GMP:N NET_COST:N ORD_COST:N ORD_FGHT:N ORD_BDEP:N LABELTYPE:N "
     "PLU_NUM:T PLU_CHANG:B ORD_ACOST:N ALT_COST:N "},
    {"TPOrdersTablefields", "PORDERS", make<orderdesk::TPOrdersTablefields>,
     "PONUM:T SOURCE:N TYPE:N STATUS:N EMPLOYEE_:N VENDOR:T DATE:D DDATE:D POSTED_:B STORE_:N STORENAME:T "
     "SHIPINFO:T INVOICE_:T TTL_COST:N FREIGHT:N TTL_BTLDEP:N DISCOUNT:N DISCTYPE:B DISCGROSS:B TAX01:N "
     "TAX02:N ORDER_TTL:N ADDRESS00:T ADDRESS01:T ADDRESS02:T ADDRESS03:T FOB:T TERMS:T EXPORTED_:B "
     "CONFIRMD_:B REDISTRIB:B COST__RETL:B COST__TAX:B COST__BTTL:B ORD_COST:N POST_COST:B TAX1EXEMPT:B "
     "TAX2EXEMPT:B INVDATE:D "},
};

// The base class supplies the temporary tables, the settings and the clock; the parameter picks
// the accessor to check.
class OrderAccessorLayoutTest : public bo_test::TablesTest,
                                public ::testing::WithParamInterface<OrderAccessorCase> {
protected:
    // Declared before wait, which is built with it: members are constructed in this order and
    // destroyed in reverse.
    platform::ui::RecordLockNotice notice;
    // The callback does nothing, so it adds no delay to the test. The clock belongs to the base
    // class and therefore exists before this member is built.
    bo::RecordLockWait wait{clock, [](int) {}, notice};
};

// Takes one case from an empty directory to a checked accessor: build the table, open it, put the
// accessor over it, then compare with the field list.
TEST_P(OrderAccessorLayoutTest, EveryAccessorReadsAndWritesItsFieldWithItsOwnKind) {
    const OrderAccessorCase& c = GetParam();
    make_tables({c.table});
    bo::TOrvantaTable table(setup, clock);
    table.SetTableName(c.table);
    table.Open();
    // Declared after the table so that it is destroyed first; it was given a pointer to that
    // table.
    const std::unique_ptr<bo::TBaseTablefields> fields = c.make(table, wait);
    accessorcheck::check_fields(*fields, table, c.table, c.accessor, c.fields);
    // Comes after the check, so the values written through the accessor go to the table together
    // as one record.
    table.Post();
}

INSTANTIATE_TEST_SUITE_P(Classes, OrderAccessorLayoutTest, ::testing::ValuesIn(kOrderAccessorCases),
                         [](const ::testing::TestParamInfo<OrderAccessorCase>& info) {
                             // Replaces the running number in the test name with the class name,
                             // so a failure can be traced to its accessor.
                             return std::string(info.param.accessor);
                         });

} // namespace
