// Every back-office field accessor class over a table built from its layout in schema/: each
// registered field is bound, its table field has the kind the accessor is used with, and a
// value of that kind written through the accessor reads back the same. A layout that gives a
// field another type (a logical where a number is kept, a date where text is read) fails here
// naming the table, the field and the accessor class.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

#include "accessor_layout_check.h"
#include "platform/data/field.h"
#include "platform/time/datetime.h"
#include "platform/ui/record_lock_window.h"
#include "platform/ui/scripted_ui.h"
#include "shared/tables/customer_fields.h"
#include "shared/tables/group_fields.h"
#include "shared/tables/history_fields.h"
#include "shared/tables/invoice_summary_fields.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/record_lock_wait.h"
#include "shared/tables/updates_tablefields.h"
#include "table_classes_fixture.h"

namespace bo {
namespace {

namespace pd = platform::data;

// What an accessor class needs besides its data set.
struct AccessorDeps {
    const shared::SetupContext& setup;
    platform::Clock& clock;
    platform::ui::UiService& ui;
    RecordLockWait& wait;
};

using Maker = std::function<std::unique_ptr<TBaseTablefields>(TOrvantaTable&, AccessorDeps&)>;

template <class T> std::unique_ptr<TBaseTablefields> make(TOrvantaTable& t, AccessorDeps& d) {
    if constexpr (std::is_same_v<T, TUpdatesTablefields>)
        return std::make_unique<T>(&t, &t, d.setup, d.clock, d.ui, &d.wait);
    else
        return std::make_unique<T>(&t, &t, &d.wait);
}

// One accessor class, the layout of its table, and each registered field with its kind
// ("NAME:K", K one of T N B D).
struct AccessorCase {
    const char* accessor;
    const char* table;
    Maker make;
    const char* fields;
};

void PrintTo(const AccessorCase& c, std::ostream* os) {
    *os << c.accessor << " over " << c.table;
}

const AccessorCase kAccessorCases[] = {
    {"TBonusAirTablefields", "BONUSAIR", make<TBonusAirTablefields>,
     "CODE:T ACTIVE:B TYPE:N MILES:N MAX_MILES:N MIN_SALE:N SS_DATE:D SE_DATE:D"},
    {"TCategory_TableFields", "CATEGORY", make<TCategory_TableFields>, "CODE:T DESC:T"},
    {"TCustomer_Tablefields", "CUSTOMER", make<TCustomer_Tablefields>,
     "CODE:T STORE_:N LASTNAME:T FIRSTNAME:T ADDRESS00:T ADDRESS01:T ADDRESS02:T ADDRESS03:T CONTACT00:T "
     "CONTACT01:T PHONE:T FAX:T GSTEXEMPT:T PSTEXEMPT:T STATUS:T MAINTAIN:B LASTSALE:D UPD_STAT:B "
     "BALANCE:N LIMIT:N TYPE:N JOINJDATE:D BIRTHDATE:N PTS_AWRD:N PTS_REDM:N PTS_BAL:N LP_JDATE:D "
     "LP_STORE:N TOT_TRANS:N TOT_PURCH:N TOT_COST:N RUNGP:N MEMBER:B CHEQALLOW:B AIRMILES_:T EMAIL:T "
     "CATEGORY:T CO_NAME:T SADDRESS00:T SADDRESS01:T SADDRESS02:T SADDRESS03:T PHONE2:T TERMS:T "
     "PROMOCOD00:T PROMOCOD01:T PROMOCOD02:T PROMOCOD03:T PROMOCOD04:T PROMOCOD05:T PROMOCOD06:T "
     "PROMOCOD07:T PROMOCOD08:T PROMOCOD09:T PROMODAT00:D PROMODAT01:D PROMODAT02:D PROMODAT03:D "
     "PROMODAT04:D PROMODAT05:D PROMODAT06:D PROMODAT07:D PROMODAT08:D PROMODAT09:D PROMOQTY00:N "
     "PROMOQTY01:N PROMOQTY02:N PROMOQTY03:N PROMOQTY04:N PROMOQTY05:N PROMOQTY06:N PROMOQTY07:N "
     "PROMOQTY08:N PROMOQTY09:N PROMOSOL00:N PROMOSOL01:N PROMOSOL02:N PROMOSOL03:N PROMOSOL04:N "
     "PROMOSOL05:N PROMOSOL06:N PROMOSOL07:N PROMOSOL08:N PROMOSOL09:N PROMONEG00:T PROMONEG01:T "
     "PROMONEG02:T PROMONEG03:T PROMONEG04:T PROMONEG05:T PROMONEG06:T PROMONEG07:T PROMONEG08:T "
     "PROMONEG09:T PROMOSTA00:N PROMOSTA01:N PROMOSTA02:N PROMOSTA03:N PROMOSTA04:N PROMOSTA05:N "
     "PROMOSTA06:N PROMOSTA07:N PROMOSTA08:N PROMOSTA09:N SEARCH00:T SEARCH01:T SEARCH02:T SEARCH03:T "
     "SEARCH04:T SEARCH05:T SEARCH06:T SEARCH07:T SEARCH08:T SEARCH09:T EXPIRY:D IMAGE:T WELCOME:N "
     "WL_PRTDATE:D RENEWAL:N RN_PRTDATE:D WARNING:N WN_PRTDATE:D CUSTINFO:B SHIFTSCAN:N TX3EXEMPT:T "
     "TX4EXEMPT:T"},
    {"TDept_Tablefields", "DEPT", make<TDept_Tablefields>,
     "CODE:N NAME:T TAXCODE:N REGMULT:N TYPE:N DISCOUNT_:N AUTOTYPE:N AUTO_:N STAMP:N DISCABLE:N IMAGE:T "
     "MIN_AGE:N ACCOUNT:T ACCUM_SR:B TRANSMIN:B COGSACCT:T FILLER:T"},
    {"TFamily_TableFields", "FAMILY", make<TFamily_TableFields>,
     "CODE:T DESC:T TYPE:N PRICE:N COST:N GMP:N GROUP:N BASE_QTY:N BASE_PRICE:N UNIT_PRICE:N CALC_TYPE:N "
     "STEP_QTY00:N STEP_QTY01:N STEP_QTY02:N STEP_QTY03:N STEP_QTY04:N STEP_QTY05:N STEP_QTY06:N "
     "STEP_QTY07:N STEP_QTY08:N STEP_QTY09:N STEP_PRI00:N STEP_PRI01:N STEP_PRI02:N STEP_PRI03:N "
     "STEP_PRI04:N STEP_PRI05:N STEP_PRI06:N STEP_PRI07:N STEP_PRI08:N STEP_PRI09:N STEP_RAT00:N "
     "STEP_RAT01:N STEP_RAT02:N STEP_RAT03:N STEP_RAT04:N STEP_RAT05:N STEP_RAT06:N STEP_RAT07:N "
     "STEP_RAT08:N STEP_RAT09:N ENFORCED:B TARE_TYPE:N TARE_TABLE:T PRICE100:B A_PRICE:N B_PRICE:N "
     "C_PRICE:N D_PRICE:N E_PRICE:N F_PRICE:N G_PRICE:N H_PRICE:N I_PRICE:N J_PRICE:N SALE_PRICE:N "
     "SALE_SDATE:D SALE_EDATE:D"},
    {"TMatrix_Tablefields", "MATRIX", make<TMatrix_Tablefields>,
     "CODE:T DESC:T BASELEN:N XCOMPLEN:N XCOMPDESC:T YCOMPLEN:N YCOMPDESC:T Z1COMPLEN:N Z1COMPDESC:T "
     "Z2COMPLEN:N Z2COMPDESC:T Z3COMPLEN:N Z3COMPDESC:T MATRIX_UPD:B FILLER:T"},
    {"TMatrix2_Tablefields", "MATRIX2", make<TMatrix2_Tablefields>,
     "CODE:T BASETYPE:N COMPCODE:T COMPVALUE:T"},
    {"TMatrixLookup_Tablefields", "SIZE", make<TMatrixLookup_Tablefields>, "CODE:T DESC:T"},
    {"TMonthly_DataTablefields", "MONTHLY", make<TMonthly_DataTablefields>,
     "STORE_:N CODE:T JDATE:D QTY:N VALUE:N"},
    {"TWeekly_DataTablefields", "WEEKLY", make<TWeekly_DataTablefields>,
     "STORE_:N CODE:T JDATE:D QTY:N VALUE:N"},
    {"TPLU_Tablefields", "PLU", make<TPLU_Tablefields>,
     "CODE:T PLU_NUM:T DESC:T DEPT:N PRICE:N NON_DISC:B COST:N AVG_COST:N ACTUALCOST:N OH_QTY:N "
     "ALLOC_QTY:N TAGALONG:T TYPE:N GROUP:N BASE_QTY:N BASE_PRICE:N UNIT_PRICE:N STEP_QTY00:N "
     "STEP_PRI00:N PLU_UPDATE:B SALE_:B SALE_PRICE:N ORG_PRICE:N ORG_UNIT:N ORG_TYPE:N DISCABLE:N "
     "A_PRICE:N B_PRICE:N C_PRICE:N ENFORCED:B TARE_TYPE:N TARE_TABLE:N TAX_CODE:T CATEGORY:T NOREMOTE:B "
     "ORG_GROUP:N EVENT_CODE:T VENDOR:T REORD_LVL:N REORD_QTY:N PUMP_NUM:N HOSE_NUM:N GRADE:N BLEND:N "
     "CASH_PRICE:N CRED_PRICE:N GAS_ITEM_:B UPDATE:B SUB_DEPT:N FAMILY:T STYLE_:T BOTTLE_DEP:N "
     "BOTDEP_PTS:N ITEM_PTS:N O_CASES:B CASE_DESC:T O_UNITS:N O_COST:N FREIGHT:N D_PRICE:N E_PRICE:N "
     "F_PRICE:N G_PRICE:N H_PRICE:N I_PRICE:N J_PRICE:N VENDOR_2:T VENDOR_3:T VENDCODE1:T VENDCODE2:T "
     "VENDCODE3:T SIZE:T COST__TAX:B COST__BTTL:B GMP:N SERIAL_:N INV_TYPE:N STATUS:N COMPCODE00:T "
     "COMPCODE01:T COMPCODE02:T COMPCODE03:T COMPCODE04:T KIT_:N PRICE100:B IMAGE:T BIN_:T O_FREIGHT:N "
     "LANDEDCOST:N PLU_DESC:T KITPRINT:B LABELTYPE:N CALC_TYPE:N STEP_RAT00:N DESC2:T COMMENTS:T "
     "LS_DATE:D LP_DATE:D QTY_REQ:N VD_GROUP:T VD_QTY:N VD_DISC:N VD_DESC:T VD_D_QTY:N ALT_COST:N "
     "UOM_CONV:N COST1:N COST2:N COST3:N POINTVAL:N BANDITEM:T BANDPRICE:N PRICE_AUOM:N MEMBERSHIP:N "
     "MANAGER_:B FS_EXMPT:B RENTALDAYS:N DUETIME:T FINEAMOUNT:N FINEMETHOD:N ELECTRIC:B LCMARKUP:N"},
    {"TPLUStoreTablefields", "PLUSTORE", make<TPLUStoreTablefields>,
     "STORE_:N CODE:T OH_QTY:N BIN_:T REORD_LVL:N REORD_QTY:N"},
    {"TPLUZONETablefields", "PLUZONE", make<TPLUZONETablefields>,
     "CODE:T COMPCODE:T ENABLED:B PRICE:N COST:N A_PRICE:N B_PRICE:N C_PRICE:N D_PRICE:N E_PRICE:N "
     "F_PRICE:N G_PRICE:N H_PRICE:N I_PRICE:N J_PRICE:N ZONEDESC:B DESC:T"},
    {"TProfile_DataTablefields", "PROFILE", make<TProfile_DataTablefields>,
     "STORE_:N JDATE:D CUST_ID:T CODE:T DEPT:N QTY:N AMOUNT:N POSNUM:T CATEGORY:T VENDOR:T CLERK_:N "
     "TYPE:N FILLER:T PDATE:D CDISC_QTY:N CDISC_AMT:N CLDISC_QTY:N CLDISC_AMT:N POVER_QTY:N POVER_AMT:N "
     "COUPON_QTY:N COUPON_AMT:N VOID_FLAG:B AUTH_USER:N"},
    {"TStatMastTablefields", "STATMAST", make<TStatMastTablefields>,
     "INV_NUM:N CUSTCODE:T INV_DATE:D PREV_BAL:N CHARGES:N PAYMENTS:N NEW_BAL:N"},
    {"TStyle_Tablefields", "STYLE", make<TStyle_Tablefields>,
     "CODE:T DESC:T MATRX_CODE:T TAX_CODE:T DEPT:N SUB_DEPT:N CATEGORY:T FAMILY:T TAGALONG:T BIN_:T "
     "NOREMOTE:B ITEM_PTS:N NON_DISC:B DISCABLE:N VENDOR:T VENDCODE1:T REORD_LVL:N REORD_QTY:N "
     "COST__TAX:B COST:N FREIGHT:N LANDEDCOST:N GMP:N PRICE:N A_PRICE:N B_PRICE:N C_PRICE:N D_PRICE:N "
     "E_PRICE:N F_PRICE:N G_PRICE:N H_PRICE:N I_PRICE:N J_PRICE:N IMAGE:T SERIAL_:N RENTALDAYS:N "
     "DUETIME:T FINEAMOUNT:N FINEMETHOD:N ELECTRIC:B FILLER1:T"},
    {"TSub_Dept_Tablefields", "SUBDEPT", make<TSub_Dept_Tablefields>,
     "CODE:N NAME:T TAXCODE:N REGMULT:N TYPE:N DISCOUNT_:N AUTOTYPE:N AUTO_:N STAMP:N DEPT:N FILLER:T"},
    {"TSysVars_Tablefields", "SYSVARS", make<TSysVars_Tablefields>,
     "VARCODE:T VARDESC:T STRING:T FLOAT:N INTEGER:N DATE:D BOOLEAN:B"},
    {"TUpdatesTablefields", "TERMHIST", make<TUpdatesTablefields>,
     "REC_ID:T CODE:T UPDATED:B NEW:B DELETE:B CHANGES:T"},
    {"TVOLDISC_Tablefields", "VOLDISC", make<TVOLDISC_Tablefields>,
     "CODE:T THRESH_QTY:N DISCOUNT:N DESC:T DEPT:N"},
    {"TVendor_Tablefields", "VENDOR", make<TVendor_Tablefields>,
     "CODE:T NAME:T ADDRESS1:T ADDRESS2:T ADDRESS3:T ADDRESS4:T CONTACT:T PHONE:T PHONE2:T FAX:T TERMS:T "
     "CATEGORY:T YTDPURCH:N LASTYEAR:N ALT_FLAG:B FILLER:T"},
    {"Tinvoice_summaryTablefields", "SALESDIGEST", make<Tinvoice_summaryTablefields>,
     "POSNUM:T JDATE:D TIME:T STORE_:N TERMINAL_:N CLERK_:N CASHIER_:N TYPE:N SUB:N FOID:N DISCOUNT:N "
     "TAXABLE:N TAX1:N TAX2:N TOTAL:N TIPS:N CASHBACK:N SURCHARGE:N PAYAMOUN00:N PAYAMOUN01:N "
     "PAYAMOUN02:N PAYAMOUN03:N PAYAMOUN04:N PAYAMOUN05:N PAYAMOUN06:N PAYAMOUN07:N PAYAMOUN08:N "
     "PAYAMOUN09:N PAYAMOUN10:N PAYAMOUN11:N CUSTCODE:T PTS_AWRD:N PTS_REDM:N PDATE:D QTY:N TAX3:N TAX4:N "
     "CLK_SALES:N CLK_POINTS:N ORIG_TRANS:T ORIG_CLERK:N ORIG_SALES:N ORIG_PTS:N ORIG_STORE:N SUB_TXBL:N "
     "SUB_NONTAX:N CATEGORY:T"},
};

class AccessorLayoutTest : public bo_test::TablesTest, public ::testing::WithParamInterface<AccessorCase> {
protected:
    platform::ui::ScriptedUi ui;
    platform::ui::RecordLockNotice notice;
    RecordLockWait wait{clock, [](int) {}, notice};
};

TEST_P(AccessorLayoutTest, EveryAccessorReadsAndWritesItsFieldWithItsOwnKind) {
    const AccessorCase& c = GetParam();
    make_tables({c.table});
    TOrvantaTable table(setup, clock);
    table.SetTableName(c.table);
    table.Open();
    AccessorDeps deps{setup, clock, ui, wait};
    const std::unique_ptr<TBaseTablefields> fields = c.make(table, deps);
    accessorcheck::check_fields(*fields, table, c.table, c.accessor, c.fields);
    table.Post();
}

INSTANTIATE_TEST_SUITE_P(Classes, AccessorLayoutTest, ::testing::ValuesIn(kAccessorCases),
                         [](const ::testing::TestParamInfo<AccessorCase>& info) {
                             return std::string(info.param.accessor);
                         });

} // namespace
} // namespace bo
