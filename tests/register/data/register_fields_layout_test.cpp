// The register's reads and writes of table fields, through its record views and its table
// classes, against tables built from the layouts in schema/: every field the register uses
// by name is in the layout, holds the kind the register reads it as, and a value of that kind
// written reads back the same. A mismatch fails naming the table, the field and the path.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <sstream>
#include <string>

#include "build_paths.h"
#include "platform/binary/record_image.h"
#include "platform/core/error.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/scripted_ui.h"
#include "register/data/data_context.h"
#include "register/data/dates.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"
#include "shared/settings/systag_layout.h"
#include "temp_dir.h"

namespace {

namespace pd = platform::data;

// One table and the fields the register uses in it: "NAME:PK", P the path (v a record view,
// t a table class), K the kind (T text, N number, B boolean, D date).
struct RegisterTableCase {
    // Serves as the layout's file name without ".DEF", as the name both paths open, and as the
    // last part of the test's name. It must therefore be unique in the list and made of letters,
    // digits and underscores.
    const char* table;
    // Entries are split at white space, and adjacent literals are joined with nothing between
    // them, so each piece needs its closing blank. Without it, "roaamt00:tN" and "roatend00:tT"
    // would merge into one item, which the last colon would split into a field named
    // "roaamt00:tNroatend00".
    const char* fields;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RegisterTableCase. Failures then show the table's name in place of a dump of the struct's bytes.
void PrintTo(const RegisterTableCase& c, std::ostream* os) {
    *os << c.table;
}

// A field used through both paths has an entry for each, spelled as that path looks it up: PLU has
// KIT?:vN and kit_:tN, CUSTOMER has PTS-AWRD:vN and PTS_AWRD:tN. The kinds may differ too, as in
// DEPT, where TAXCODE is text to the record view and a number to the table class. Record view
// names must match the layout's case exactly. The order of entries within a string does not
// matter, because each pass picks out its own.
const RegisterTableCase kRegisterTableCases[] = {
    {"ALLOCATE", "CODE:vT ORDER:vN POSNUM:vT QTY:vN STORE#:vN "},
    {"AUTOTYPE", "PRICETYPE:vT SS_DATE:vD SS_TIME:vT TYPE:vT "},
    {"BNTORDMT", "contractnm:tT totalcont:tN closed:tB roatrans00:tT roadate00:tD roatime00:tT roaamt00:tN "
                 "roatend00:tT "},
    {"BOOKINGS", "amount:tN associate:tN custcode:tT custname:tT date:tD desc:tT hours:tN time:tT "},
    {"COUPON", "CODE:vT "},
    {"CUSTOM", "HIGH_RANGE:vT LENGTH:vN LINE#:vN LOW_RANGE:vT PRINT:vT PROMPT:vT TYPE:vN "},
    {"CUSTOMER",
     "ADDRESS:vT BALANCE:vN CATEGORY:vT CODE:vT CONTACT:vT EXPIRY:vD FAX:vT FIRSTNAME:vT GSTEXEMPT:tT "
     "GSTEXEMPT:vT IMAGE:vT JOINJDATE:vD LASTNAME:vT LASTSALE:vD LIMIT:vN LP-JDATE:vD LP-STORE:vN "
     "PHONE:vT PROMOCODE:vT PROMODATE:vD PROMOQTY:vN PROMOSOLD:vN PROMOSTAT:vN PSTEXEMPT:tT PSTEXEMPT:vT "
     "PTS-AWRD:vN PTS-BAL:vN PTS-REDM:vN PTS_AWRD:tN RUNGP:vN SEARCH:vT STORE#:vN TOT-COST:vN "
     "TOT-PURCH:vN TOT-TRANS:vN TX3EXEMPT:tT TX4EXEMPT:tT TYPE:vN UPD_STAT:vN affil_:tT balance:tN "
     "birthdate:tN bus_name:tT code:tT email:tT expiry:tD firstname:tT image:tT inactive:tB lastname:tT "
     "limit:tN maintain:tB member:tB membership:tN membertype:tN phone:tT pts_bal:tN shiftscan:tN "
     "status:tT store_:tN type:tN upd_stat:tB "},
    {"CUST_LST", "CODE:vT "},
    {"DEPT", "ACCUM_SR:vN AUTO%:vN AUTOTYPE:vN DISCOUNT%:vN NAME:vT REGMULT:vN STAMP:vN TAXCODE:vT TYPE:vN "
             "clerktot:tB code:tN name:tT scale:tN taxcode:tN "},
    {"DISCTABL",
     "BASE_FIELD:vN METHOD:vN PERCENT:vN PLUSMINUS:vN ROUNDMETHD:vN ROUNDVALUE:vN TYPE:vT percent:tN "
     "plusminus:tN type:tT "},
    {"GIFTCARD",
     "EFF_AMT00:tN EFF_DATE00:tD balance:tN cust_act:tT date_act:tD date_eff:tD store_act:tN trans_act:tT "},
    {"KEYDATA", "CLEAR?:vT CUSTOM_JOB:vT ENFORCE?:vT JOB#:vN NO_SAVE?:vT OUT_FILE:vT STD_1:vT STD_54:vT "},
    {"KITDETS", "CODE:vT KITCODE:vT QTY:vN code:tT qty:tN "},
    {"LABELDET", "code:tT idnum:tT qty:tN "},
    {"MESSAGES", "CODE:vT LINE1:vT LINE2:vT LINE3:vT "},
    {"MIXMATCH",
     "BASE_PRICE:vN BASE_QTY:vN CODE:vN ENDDATE:vD STARTDATE:vD STEP_PRICE:vN STEP_QTY:vN TYPE:vN "
     "UNIT_PRICE:vN "},
    {"MODIFIER", "CODE:vT DESC:vT "},
    {"NEGATIVE", "CODE:vT NAME:vT "},
    {"PLU",
     "ALLOC_QTY:tN BANDITEM:vT BANDPRICE:vN BASE_PRICE:vN BASE_QTY:vN BOTDEP_PTS:vN BOTTLE_DEP:vN "
     "CHILD_QTY:vN CLERKSPLIT:vN CODE:vT COST:vN COST__BTTL:vN COST__TAX:vN DESC:vT DESC2:tT DESC2:vT "
     "DISCABLE:vN ENFORCED:vN EVENT_CODE:vT FAMILY:vT FS_EXMPT:vN GROUP:vN IMAGE:vT ITEM_PTS:vN "
     "J-PRICE:vN KIT?:vN KITPRINT:vN MEMBERSHIP:vN MODIFIER:vT NAME:vT NON_DISC:vN NOREMOTE:vN OH_QTY:vN "
     "ORG_PRICE:vN PARENT_PC:vT PARENT_QTY:vN PLU_DESC:vT PLU_NUM:vT POINTVAL:vN PRICE:vN PRICE100:vN "
     "QTY_REQ:vN SALE_EDATE:vD SALE_PRICE:vN SALE_SDATE:vD SERIAL?:vN SIZE:vT SOLABELS:vN STATUS:vN "
     "STEP_PRICE:vN STEP_QTY:vN TAGALONG:vT TARE_TABLE:vN TARE_TYPE:vN TAX_CODE:vT TCK_FNAME:tT "
     "UNIT_PRICE:vN VD_DESC:vT VD_DISC:vN VD_D_QTY:vN VD_GROUP:vT VD_QTY:vN WIC:vN bottle_dep:tN "
     "c_price:tN code:tT cost:tN desc:tT discable:tN event_code:tT freight:tN group:tN inv_type:tN "
     "kit_:tN ls_date:tD membertype:tN noremote:tB oh_qty:tN plu_num:tT plu_num5:tT price:tN "
     "print_mess:tB sale_edate:tD sub_dept:tN tax_code:tT type:tN "},
    {"PLUSTORE", "CODE:vT OH_QTY:vN STORE#:vN code:tT store_:tN "},
    {"POINTS", "AMOUNT:vN POINTS:vN "},
    {"PREENTRYDETAILS", "descript:tT directive:tT "},
    {"PROFILE",
     "AMOUNT:vN CODE:vT CUST_ID:vT Code:tT DEPT:vT DESC:vT Dept:tN JDATE:vD POSNUM:vT QTY:vN Qty:tN "
     "STORE#:vN amount:tN "},
    {"PROMODET", "CODE:tT CUSTCODE:tT QTYPROMO:tN QTYPURCH:tN buyqty:tN getqty:tN "},
    {"PROMOS", "DISCCODE:tT buyqty:tN enddate:tD getqty:tN startdate:tD "},
    {"PROVINCE", "code:tT compound:tB tax1rate:tN tax2rate:tN tax3rate:tN tax4rate:tN "},
    {"REFTABLE", "CODE:vT DAYS:vN REFUND:vN "},
    {"RENTALS",
     "CODE:vT CUSTCODE:vT DUETIME:vT STATUS:vT clerk_:tN code:tT custcode:tT duedate:tD duetime:tT "
     "fine:tN jdate:tD posnum:tT retdate:tD status:tT "},
    {"RXLIST", "clerk:tN custcode:tT jdate:tD posnum:tT rxamount:tN rxnum:tT tax1:tN tax2:tN tax3:tN tax4:tN "
               "taxable:tN total:tN "},
    {"SHIPADDR", "code:tT seq_:tN "},
    {"SNMASTER",
     "CODE:vT STATUS:vN code:tT cust_redm:tT cust_sold:tT date_retn:tD desc:tT esn:tT price:tN "
     "returntype:tN status:tN store_rcvd:tN store_redm:tN store_sold:tN tqty_redm:tN tqty_sold:tN "
     "trans_redm:tT trans_sold:tT type:tN update:tB "},
    {"SNREDEEM",
     "cust_redm:tT date_redm:tD esn:tT filler:tT posnum:tT qty_redm:tN store_redm:tN time_redm:tT "
     "update:tB "},
    {"SNTEMP", "ESN:vT PRICE:vN "},
    {"SPECIAL", "clerk:tN closed:tB posnum:tT time:tT total:tN "
                "closed:tB roatrans11:tT roadate11:tD roatime11:tT roaamt11:tN roatend11:tT "},
    {"STAFF", "USER:vN "},
    {"STORES", "NAME:vT STORE#:vN compcode:tT name:tT store_:tN "},
    {"SUBDEPT", "code:tN name:tT "},
    {"TARE", "TARE_NUM:vN WEIGHT:vN weight:tN "},
    {"TRANSNUM", "amount:tT clerk:tT custcode:tT posnum:tT "},
    {"USER", "DRAWER:vN DT_CREATE:vD DT_LOCKOUT:vD ENABLED:vN NAME:vT PASSWORD:vT SECURITY:vN TM_CREATE:vT "
             "TM_LOCKOUT:vT USER:vN name:tT security02:tN user:tN "},
    {"VOLDISC", "CODE:vT DEPT:vT DESC:vT DISCOUNT:vN THRESH_QTY:vN "},
};

// Used for the table path only; a record view judges the kind itself and throws. Several stored
// types satisfy one letter: a Memo passes as text, a Currency as a number, a DateTime as a date. A
// letter outside T, N, B and D matches nothing, so a mistyped kind shows up as a failure.
bool holds(pd::FieldType type, char kind) {
    switch (kind) {
    case 'T':
        return type == pd::FieldType::String || type == pd::FieldType::Memo;
    case 'N':
        return type == pd::FieldType::SmallInt || type == pd::FieldType::Integer ||
               type == pd::FieldType::Word || type == pd::FieldType::Float || type == pd::FieldType::Currency;
    case 'B':
        return type == pd::FieldType::Boolean;
    case 'D':
        return type == pd::FieldType::Date || type == pd::FieldType::DateTime;
    }
    return false;
}

class RegisterFieldsLayoutTest : public testsupport::DataDirTest,
                                 public ::testing::WithParamInterface<RegisterTableCase> {
protected:
    platform::FixedClock clock;
    platform::ui::ScriptedUi ui;
    reg::RegisterDataContext context{clock, ui, dir.path()};
    reg::RegisterSettings settings{context};
    reg::BpLayer layer{settings};

    // Only the system tag is prepared here, so that the layer looks for its files in the temporary
    // folder. The layout differs for each case and is copied in by the test itself.
    void SetUp() override {
        std::vector<std::uint8_t> sys(shared::kSysTagSize, 0);
        platform::write_text(sys, shared::systag_field(shared::SysTagField::data_directory), dir.path());
        testsupport::write_binary_file(dir.file("systag.dat"), sys);
        settings.read_system_tag();
    }
};

// Each case runs its field list twice, first in a record in memory and then in a new row of the
// table. Mismatches are reported without ending the test, so one run lists the faulty fields of
// both paths. The fatal assertions are kept for what the rest cannot do without: the layout, the
// handle and a well-formed entry.
TEST_P(RegisterFieldsLayoutTest, EveryFieldTheRegisterUsesHoldsTheKindItIsUsedAs) {
    const RegisterTableCase& c = GetParam();
    const std::string def = std::string(c.table) + ".DEF";
    ASSERT_TRUE(platform::fs::copy_file(build_paths::schema_dir() + "/" + def, dir.file(def), true));
    const int handle = layer.bp_open(c.table);
    ASSERT_GE(handle, 0) << c.table << ": " << ui.transcript();
    reg::BpRecord rec = layer.bp_alloc_record(handle);
    // The view writes straight into rec's bytes, so rec has to outlive it. Nothing here stores rec
    // in the table, so the second pass does not see the values set in the first.
    reg::RecordView view = layer.view(handle, rec);
    pd::Table table;
    const reg::PackedDate day = reg::pack_date(26, 6, 15);

    // The record views first, over the record layer's open file; then the table classes'
    // access, over the same table opened as they open it.
    for (const char pass : {'v', 't'}) {
        // The record layer lets go of the table before the table class opens it, which is why the
        // record view entries have to come first. Append starts a new row, giving the setters
        // below something to write to. This happens even for a case without table class entries,
        // such as COUPON.
        if (pass == 't') {
            layer.bp_close(handle);
            table.SetDatabaseName(dir.path());
            table.SetTableName(c.table);
            table.Open();
            table.Append();
        }
        // A new stream for each pass, since the previous one has been read to its end.
        std::istringstream in(c.fields);
        std::string item;
        while (in >> item) {
            const auto colon = item.rfind(':');
            ASSERT_NE(colon, std::string::npos) << item;
            // "STORE#:vN" gives the name "STORE#", the path v and the kind N. Exactly two letters
            // must follow the colon, in that order.
            const std::string name = item.substr(0, colon);
            const char path = item[colon + 1];
            const char kind = item[colon + 2];
            if (path != pass) continue;
            const std::string where =
                std::string(c.table) + "." + name + (path == 'v' ? " (record view)" : " (table class)");
            if (path == 'v') {
                // Asked first so that a missing field is told apart from one of the wrong kind,
                // which surfaces as an error thrown by the setter or getter below.
                if (!view.has_field(name)) {
                    ADD_FAILURE() << where << ": the layout has no such field";
                    continue;
                }
                try {
                    if (kind == 'T') {
                        view.set_text(name, "7");
                        // A raw field reads back its whole width.
                        const std::string got = view.text(name);
                        // Cuts at the first zero: a raw field 4 bytes wide comes back as "7" and
                        // three zeros, and is compared as "7". Where there is no zero, find gives
                        // npos and substr keeps the whole text.
                        EXPECT_EQ(got.substr(0, got.find('\0')), "7") << where;
                    } else if (kind == 'N') {
                        view.set_number(name, 1);
                        // Exact comparison is sound here because 1 has an exact floating-point
                        // form.
                        EXPECT_EQ(view.number(name), 1) << where;
                    } else if (kind == 'D') {
                        view.set_date(name, day);
                        EXPECT_EQ(view.date(name), day) << where;
                    } else {
                        ADD_FAILURE() << where << ": a record view has no boolean kind";
                    }
                } catch (const platform::Error& e) {
                    ADD_FAILURE() << where << ": " << e.what();
                }
                continue;
            }
            pd::Field* f = table.FindField(name);
            if (f == nullptr) {
                ADD_FAILURE() << where << ": the table has no such field";
                continue;
            }
            // The declared type is compared before a value is set, so a mismatch is reported with
            // both kinds and no setter runs on a field of the wrong type. Unlike the record view
            // branch, this one has no try around it, so an exception ends the whole case.
            if (!holds(f->DataType(), kind)) {
                ADD_FAILURE() << where << ": the table holds " << pd::field_type_name(f->DataType())
                              << ", the register uses it as " << kind;
                continue;
            }
            if (kind == 'T') {
                f->SetAsString("7");
                EXPECT_EQ(f->AsString(), "7") << where;
            } else if (kind == 'N') {
                f->SetAsInteger(1);
                EXPECT_EQ(f->AsInteger(), 1) << where;
            } else if (kind == 'B') {
                f->SetAsBoolean(true);
                EXPECT_TRUE(f->AsBoolean()) << where;
            } else {
                // Only D can reach this branch, since holds has already turned away unknown
                // letters. The date is the same 15 June 2026 that the record view pass uses in
                // packed form.
                f->SetAsDate(platform::encode_date(2026, 6, 15));
                EXPECT_EQ(f->AsDate(), platform::encode_date(2026, 6, 15)) << where;
            }
        }
    }
    // The row is posted once, after all its fields are set, so the table must also accept them
    // together. For a case without table class entries, the row posted has no field set.
    table.Post();
    table.Close();
}

// The generator ends each test's name with its table, as in ".../PLU", where GoogleTest would
// otherwise use a running index. Names must not repeat within the suite, so further fields of a
// listed table belong in its existing entry, not in a second one.
INSTANTIATE_TEST_SUITE_P(Tables, RegisterFieldsLayoutTest, ::testing::ValuesIn(kRegisterTableCases),
                         [](const ::testing::TestParamInfo<RegisterTableCase>& info) {
                             return std::string(info.param.table);
                         });

} // namespace
