// Tests of the item accessors: tax information from the store record, the tax code through
// the department, cost by unit of measure, net price, bottle deposit through the tag-along
// item, store ranges and missing store rows, and the null field for missing columns.
#include "shared/tables/item_fields.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/core/error.h"
#include "platform/data/table.h"
#include "platform/ui/record_lock_window.h"
#include "platform/xbase/dbf_table.h"
#include "shared/settings/storetag.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/record_lock_wait.h"
#include "table_classes_fixture.h"

namespace bo {
namespace {

using Values = std::initializer_list<std::pair<const char*, const char*>>;

class ItemFieldsTest : public bo_test::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        make_tables({"PLU", "DEPT", "PLUSTORE"});
        plu = open("PLU", "CODE");
        dept = open("DEPT", "CODE");
        // Tax code 2: taxes 5 % and 7 %, prices include taxes and deposit; code 3: 13 %.
        store.writetax_rate(0, 1, 5.0f);
        store.writetax_rate(1, 1, 7.0f);
        store.writetax_min(0, 1, 0.5f);
        store.writetax_included_pricing2(1, true);
        store.writeprices_include_bottle_deposit2(1, true);
        store.writetax_rate(0, 2, 13.0f);
        store.writebottle_deposit_dept(90);
    }
    std::unique_ptr<TOrvantaTable> open(const char* name, const char* index) {
        auto t = std::make_unique<TOrvantaTable>(setup, clock);
        t->SetTableName(name);
        t->SetIndexName(index);
        t->Open();
        return t;
    }
    static void add(platform::data::Table& t, Values values) {
        t.Append();
        for (auto [field, text] : values)
            t.FieldByName(field).SetAsString(text);
        t.Post();
    }
    platform::ui::RecordLockNotice notice;
    RecordLockWait wait{clock, [](int) {}, notice};
    shared::TStoreTag store{"", ""};
    std::unique_ptr<TOrvantaTable> plu, dept;
};

TEST_F(ItemFieldsTest, TaxInformationHasElevenEntriesAndTheRatesOfEachCode) {
    TPLU_Tablefields f(plu.get(), plu.get(), &wait);
    f.LoadTaxInfo(&store);
    ASSERT_EQ(f.TaxInfoCount(), 11u);
    for (int code = 0; code <= 10; ++code)
        EXPECT_EQ(f.TaxInfoList[code].first, std::to_string(code));
    EXPECT_EQ(f.TaxInfo(0)->Rates[0], 0);
    EXPECT_FALSE(f.TaxInfo(0)->IncludesTax);
    EXPECT_TRUE(f.TaxInfo(2)->IncludesTax);
    EXPECT_DOUBLE_EQ(f.TaxInfo(2)->Minimums[0], 0.5);
    EXPECT_EQ(f.DepositDept, 90);
    struct Rate {
        int code, n;
        double rate;
    };
    for (const Rate& r : {Rate{2, 0, 0}, Rate{2, 1, 5}, Rate{2, 2, 7}, Rate{2, 5, 12}, Rate{2, -1, 12},
                          Rate{3, 1, 13}, Rate{11, 1, 0}}) {
        SCOPED_TRACE(std::to_string(r.code) + "/" + std::to_string(r.n));
        EXPECT_DOUBLE_EQ(f.GetTaxCodeRate(r.code, r.n), r.rate);
    }
}

TEST_F(ItemFieldsTest, AnItemWithoutAValidTaxCodeTakesItsDepartmentsForFlagsAndRates) {
    add(*dept, {{"CODE", "4"}, {"TAXCODE", "2"}});
    add(*plu, {{"CODE", "A1"}, {"DEPT", "4"}, {"TAX_CODE", "11"}, {"PRICE", "11.20"}});
    TPLU_Tablefields f(plu.get(), plu.get(), &wait);
    f.LoadTaxInfo(&store);
    ASSERT_TRUE(f.CODE_Exists("A1"));
    EXPECT_TRUE(f.TaxCodeIncludesTax(dept.get()));
    EXPECT_TRUE(f.TaxCodeIncludesDeposit(dept.get()));
    EXPECT_DOUBLE_EQ(f.GetItemTaxRate(dept.get(), 9), 12);
    EXPECT_FALSE(f.TaxCodeIncludesTax(nullptr)); // without the department: code 0
    // TAX_CODE 11 is not null, so the removal looks for entry 11, finds none, removes no tax.
    EXPECT_DOUBLE_EQ(f.RemoveIncludedTaxes(dept.get(), 11.20), 11.20);
}

TEST_F(ItemFieldsTest, NetPriceRemovesTheIncludedTaxesAndStartsFromThePer100PriceForType6) {
    add(*plu, {{"CODE", "A1"}, {"TAX_CODE", "2"}, {"PRICE", "11.20"}});
    add(*plu, {{"CODE", "A2"},
               {"TAX_CODE", "2"},
               {"PRICE", "99"},
               {"TYPE", "6"},
               {"PRICE100", "T"},
               {"PRICE_AUOM", "2.24"}});
    add(*plu, {{"CODE", "A3"}, {"TAX_CODE", "3"}, {"PRICE", "5"}});
    TPLU_Tablefields f(plu.get(), plu.get(), &wait);
    f.LoadTaxInfo(&store);
    ASSERT_TRUE(f.CODE_Exists("A1"));
    EXPECT_NEAR(f.GetNetPrice(nullptr), 10.0, 1e-9);
    ASSERT_TRUE(f.CODE_Exists("A2"));
    EXPECT_NEAR(f.GetNetPrice(nullptr), 20.0, 1e-9);
    ASSERT_TRUE(f.CODE_Exists("A3"));
    EXPECT_DOUBLE_EQ(f.GetNetPrice(nullptr), 5); // code 3 does not include taxes
}

TEST_F(ItemFieldsTest, CostByUnitOfMeasure) {
    struct Case {
        const char* uom;
        double cost;
    };
    const Case cases[] = {{"1", 4.545}, {"2", 22}, {"0", 10}, {"", 10}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uom);
        const std::string code = "U" + std::to_string(n++);
        add(*plu, {{"CODE", code.c_str()}, {"COST", "10.00"}, {"UOM_CONV", c.uom}});
        TPLU_Tablefields f(plu.get(), plu.get(), &wait);
        ASSERT_TRUE(f.CODE_Exists(code));
        EXPECT_DOUBLE_EQ(f.GetCostByUom(), c.cost);
    }
}

TEST_F(ItemFieldsTest, CostTakesActualAndAverageCostAndRemovesDepositAndTax) {
    add(*plu, {{"CODE", "C1"},
               {"COST", "10"},
               {"ACTUALCOST", "11.4"},
               {"AVG_COST", "12"},
               {"TAX_CODE", "3"},
               {"COST__TAX", "T"},
               {"COST__BTTL", "T"},
               {"BOTTLE_DEP", "0.1"}});
    TPLU_Tablefields f(plu.get(), plu.get(), &wait);
    f.LoadTaxInfo(&store);
    ASSERT_TRUE(f.CODE_Exists("C1"));
    EXPECT_NEAR(f.GetCost(false, false), 10.0, 1e-9);       // (11.4 - 0.1) / 1.13
    EXPECT_NEAR(f.GetCost(false, true), 8.761061947, 1e-6); // (10 - 0.1) / 1.13
    EXPECT_NEAR(f.GetCost(true, false), 10.53097345, 1e-6); // (12 - 0.1) / 1.13
}

TEST_F(ItemFieldsTest, TheDepositComesFromTheTagAlongItemAndMovesTheSearchTable) {
    add(*plu, {{"CODE", "BEER"}, {"TAGALONG", "DEP10"}, {"PRICE", "2.50"}});
    add(*plu, {{"CODE", "DEP10"}, {"DEPT", "90"}, {"PRICE", "0.10"}});
    add(*plu, {{"CODE", "WINE"}, {"TAGALONG", "BEER"}});
    auto lookup = open("PLU", "CODE");
    TPLU_Tablefields f(plu.get(), lookup.get(), &wait);
    f.LoadTaxInfo(&store);
    ASSERT_TRUE(plu->Locate("CODE", {std::string("BEER")}));
    EXPECT_DOUBLE_EQ(f.GetBottleDeposit(), 0.10);
    EXPECT_EQ(f.KeyValue_0, "DEP10");
    EXPECT_EQ(lookup->FieldByName("CODE").AsString(), "DEP10");
    ASSERT_TRUE(plu->Locate("CODE", {std::string("WINE")})); // its tag-along is no deposit item
    EXPECT_DOUBLE_EQ(f.GetBottleDeposit(), 0);
    EXPECT_DOUBLE_EQ(f.GrossOfTaxAndDeposit(nullptr, false, 1, 0, false, 6, 12), 12);
    ASSERT_TRUE(plu->Locate("CODE", {std::string("BEER")}));
    EXPECT_DOUBLE_EQ(f.NetOfTaxAndDeposit(nullptr, false, 1, 0, true, 6, 12), 11.4);
    EXPECT_DOUBLE_EQ(f.GrossOfTaxAndDeposit(nullptr, false, 1, 0, false, 6, 12), 12.6);
}

TEST_F(ItemFieldsTest, PriceTypesMapToLevels) {
    const int levels[] = {1, 2, 3, 5, 6, 4, 7, 1};
    for (int type = 0; type <= 7; ++type)
        EXPECT_EQ(TPLU_Tablefields::PriceTypeToLevel(type), levels[type]) << type;
}

TEST_F(ItemFieldsTest, AStoreRangeEndsAtStore999AndMissingStoresAreCreated) {
    auto rows = open("PLUSTORE", "CODE");
    for (const char* store_no : {"1", "999", "1000"})
        add(*rows, {{"CODE", "A1"}, {"STORE_", store_no}});
    add(*plu, {{"CODE", "A1"}});
    TPLUStoreTablefields stores(rows.get(), rows.get(), &wait);
    TPLU_Tablefields f(plu.get(), plu.get(), &wait);
    f.PluStoreFields = &stores;
    ASSERT_TRUE(f.CODE_Exists("A1"));
    EXPECT_EQ(rows->RecordCount(), 2);
    rows->CancelRange();
    EXPECT_TRUE(stores.CODE_Exists("A1", 1000));
    EXPECT_FALSE(stores.CODE_Exists("A1", 2));

    make_tables({"STORES"});
    auto list = open("STORES", "STORE_");
    add(*list, {{"STORE_", "1"}, {"NAME", "MAIN"}});
    add(*list, {{"STORE_", "999"}, {"NAME", "LAST"}});
    stores.LoadStores(list.get());
    ASSERT_EQ(stores.StoreList.size(), 2u);
    EXPECT_EQ(stores.StoreList[1].second.SaveString, "LAST");
    stores.CreateMissingStores("A1");
    EXPECT_EQ(rows->RecordCount(), 3); // nothing written: both rows exist
    add(*list, {{"STORE_", "2"}, {"NAME", "EAST"}});
    stores.LoadStores(list.get());
    stores.CreateMissingStores("A1");
    EXPECT_EQ(rows->RecordCount(), 4);
    EXPECT_TRUE(stores.CODE_Exists("A1", 2));
}

TEST_F(ItemFieldsTest, ZoneRowsAreRangedOnTheItemAndMissingZonesCreated) {
    make_tables({"PLUZONE", "TERRITRY"});
    auto rows = open("PLUZONE", "CODE");
    add(*rows, {{"CODE", "A1"}, {"COMPCODE", "ZZZZZ"}});
    add(*rows, {{"CODE", "A2"}, {"COMPCODE", "1"}});
    add(*plu, {{"CODE", "A1"}, {"PLU_NUM", "0061"}});
    TPLUZONETablefields zones(rows.get(), rows.get(), &wait);
    TPLU_Tablefields f(plu.get(), plu.get(), &wait);
    f.PluZoneFields = &zones;
    ASSERT_TRUE(f.PLU_NUM_Exists("0061"));
    EXPECT_EQ(f.KeyValue_0, "A1");
    EXPECT_EQ(plu->IndexName(), "CODE");
    ASSERT_TRUE(f.CODE_Exists("A1"));
    EXPECT_EQ(rows->RecordCount(), 1); // the high end keeps zone ZZZZZ, not A2's rows
    rows->CancelRange();
    auto territories = open("TERRITRY", "COMPCODE");
    add(*territories, {{"COMPCODE", "12"}, {"NAME", "NORTH"}});
    add(*territories, {{"COMPCODE", "ZZZZZ"}, {"NAME", "FAR"}});
    zones.LoadZones(territories.get());
    ASSERT_EQ(zones.ZoneList.size(), 2u);
    EXPECT_EQ(zones.ZoneList[0].second.Number, 12);
    EXPECT_EQ(zones.ZoneList[1].second.Number, 0);
    zones.CreateMissingZones("A1");
    EXPECT_EQ(rows->RecordCount(), 3);
    EXPECT_TRUE(zones.CODE_Exists("A1", "12"));
    EXPECT_FALSE(f.PLU_NUM_Exists("0062"));
}

TEST_F(ItemFieldsTest, AnItemTableThatCannotBeSearchedHoldsNoItemButABugIsNotHidden) {
    add(*plu, {{"CODE", "A1"}});
    plu->Close();
    TPLU_Tablefields f(plu.get(), plu.get(), &wait);
    plu->AfterOpen = [](platform::data::DataSet&) { throw platform::Error("PLU.DBF: cannot be read"); };
    EXPECT_FALSE(f.CODE_Exists("A1"));
    EXPECT_FALSE(plu->Active()); // closed again, as the search found it
    plu->AfterOpen = [](platform::data::DataSet&) { throw std::logic_error("a handler's bug"); };
    EXPECT_THROW(f.CODE_Exists("A1"), std::logic_error);
    EXPECT_FALSE(plu->Active());
    plu->AfterOpen = nullptr;
    EXPECT_TRUE(f.CODE_Exists("A1"));
}

TEST_F(ItemFieldsTest, AnItemTableWithoutSomeFieldsReadsThemAsNull) {
    platform::xbase::DbfTable::create(dir.file("OLDPLU.DBF"), {{"CODE", 'C', 16, 0}, {"PRICE", 'N', 9, 2}});
    auto old = std::make_unique<TOrvantaTable>(setup, clock);
    old->SetTableName("OLDPLU");
    old->Open();
    add(*old, {{"CODE", "X"}, {"PRICE", "3.5"}});
    TPLU_Tablefields f(old.get(), nullptr, &wait);
    old->First();
    EXPECT_DOUBLE_EQ(f.PRICE().AsFloat(), 3.5);
    EXPECT_EQ(&f.UOM_CONV(), &f.Nullfield);
    EXPECT_EQ(f.DESC().AsString(), "");
    EXPECT_DOUBLE_EQ(f.GetCostByUom(), 0);
    EXPECT_DOUBLE_EQ(f.RegularPrice(), 3.5);
    EXPECT_EQ(f.SerialAsNumber(), 0);
    EXPECT_EQ(f.LCMARKUP_ind, -1);
}

} // namespace
} // namespace bo
