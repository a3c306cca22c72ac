// Tests of the store and hand-held import accessors: their slots on the suite's layouts and
// the store search by the integer store number.
#include "orderdesk/helpers/data/store_fields.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "shared/tables/orvanta_table.h"
#include "table_classes_fixture.h"

namespace orderdesk {
namespace {

// Checks the store and import accessors over tables made from the fixture's own layouts. Each test
// creates the table files, opens them under an index and wraps one table as both the data and the
// search table, so that a search moves the very row the accessors read. The slot test walks the
// field lists of both accessors and compares each slot with the column's real position.
class StoreFieldsTest : public bo_test::TablesTest {
protected:
};

TEST_F(StoreFieldsTest, TheStoreSearchTakesTheIntegerKey) {
    make_tables({"STORES"});
    auto t = open("STORES", "STORE_");
    for (int store : {3, 7}) {
        t->Append();
        t->FieldByName("STORE_").SetAsInteger(store);
        t->FieldByName("NAME").SetAsString("Store " + std::to_string(store));
        t->Post();
    }
    TStores_Tablefields f(t.get(), t.get());
    // The integer key and the text argument disagree, and both name an existing store. Landing on
    // store 7 shows that KeyStore decides.
    f.KeyStore = 7;
    ASSERT_TRUE(f.CODE_Exists("3")); // the text key is not used
    EXPECT_EQ(f.STORE_().AsInteger(), 7);
    EXPECT_EQ(t->FieldByName("NAME").AsString(), "Store 7");
    // The reverse case: the text "7" names an existing store but the integer 5 does not, so the
    // search must fail.
    f.KeyStore = 5;
    EXPECT_FALSE(f.CODE_Exists("7"));
}

TEST_F(StoreFieldsTest, TheSuiteLayoutsBindEverySlot) {
    make_tables({"STORES", "IMPORTPO"});
    auto stores = open("STORES", "STORE_");
    auto imports = open("IMPORTPO", "CODE");
    TStores_Tablefields s(stores.get(), stores.get());
    TImportPO_Tablefields i(imports.get(), imports.get());
    s.FillFlds();
    i.FillFlds();
    // One counter serves both lists, 20 columns of STORES and 9 of IMPORTPO, so it must end at 29.
    int bound = 0;
    auto expect_bound = [&](int slot, bo::TOrvantaTable& t, const char* name) {
        EXPECT_EQ(slot, t.FieldByName(name).Index()) << name;
        ++bound;
    };
#define ORDERDESK_TEST_STORE(name) expect_bound(s.name##_ind, *stores, #name);
#define ORDERDESK_TEST_IMPORT(name) expect_bound(i.name##_ind, *imports, #name);
    ORDERDESK_STORES_FIELDS(ORDERDESK_TEST_STORE, ORDERDESK_TEST_STORE)
    ORDERDESK_IMPORTPO_FIELDS(ORDERDESK_TEST_IMPORT, ORDERDESK_TEST_IMPORT)
#undef ORDERDESK_TEST_STORE
#undef ORDERDESK_TEST_IMPORT
    EXPECT_EQ(bound, 20 + 9);
}

TEST_F(StoreFieldsTest, ImportRowsReadThroughTheirAccessors) {
    make_tables({"IMPORTPO"});
    auto t = open("IMPORTPO", "CODE");
    t->Append();
    t->FieldByName("CODE").SetAsString("4011");
    t->FieldByName("QTY").SetAsFloat(12);
    t->FieldByName("VENDOR").SetAsString("ACME");
    t->FieldByName("JDATE").SetAsDateTime(platform::encode_date(2026, 3, 9));
    t->Post();
    TImportPO_Tablefields f(t.get(), t.get());
    // The accessors read the current row, so the table is put on the imported row before they are
    // used.
    t->First();
    EXPECT_EQ(f.CODE().AsString(), "4011");
    EXPECT_EQ(f.VENDOR().AsString(), "ACME");
    EXPECT_EQ(f.JDATE().AsDateTime(), platform::encode_date(2026, 3, 9));
    // STYLE was not set on the appended row and must read as null.
    EXPECT_TRUE(f.STYLE().IsNull());
}

} // namespace
} // namespace orderdesk
