// Tests of the per-table look-ups: items by code and alternate numbers, customers, special
// orders' received-on-account slots, departments, ship-to ranges, stores, the sales profile
// filter and the terminal summary's expression tags.
#include "register/tables/table_classes.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/data/data_errors.h"
#include "platform/data/query.h"
#include "register/tables/orvanta_queries.h"
#include "tables_fixture.h"

namespace {

using platform::data::Table;

class TableClassesTest : public regtables_test::RegisterTablesTest {
protected:
    void add_item(const std::string& code, const std::function<void(Table&)>& more = {}) {
        add_row(alt, "plu.dbf", [&](Table& t) {
            t.FieldByName("code").SetAsString(code);
            if (more) more(t);
        });
    }
};

TEST_F(TableClassesTest, FindAnyNumberFindsAnItemThroughItsThirdAlternateNumber) {
    make_table("PLU", alt);
    add_item("100", [](Table& t) { t.FieldByName("PLU_NUM").SetAsString("555"); });
    add_item("200", [](Table& t) { t.FieldByName("PLU_NUM3").SetAsString("777"); });
    reg::TTablePlu plu(settings);
    EXPECT_TRUE(plu.FindAnyNumber("777"));
    EXPECT_EQ(plu.FieldByName("code").AsString(), "200");
    EXPECT_EQ(plu.IndexName(), "PLU_NUM3");
    EXPECT_EQ(plu.CodeOf("555"), "100");
    EXPECT_EQ(plu.CodeOf("100"), "100"); // the code itself first
    EXPECT_EQ(plu.CodeOf("999"), "");
    EXPECT_EQ(plu.IndexName(), "PLU_NUM5"); // the last tag tried stays
}

TEST_F(TableClassesTest, ItemKindsAndFields) {
    make_table("PLU", alt);
    add_item("GC", [](Table& t) { t.FieldByName("serial_").SetAsInteger(5); });
    add_item("RENT", [](Table& t) {
        t.FieldByName("serial_").SetAsInteger(6);
        t.FieldByName("print_mess").SetAsBoolean(true);
        t.FieldByName("inv_type").SetAsInteger(3);
    });
    reg::TTablePlu plu(settings);
    EXPECT_TRUE(plu.IsGiftCard("GC"));
    EXPECT_FALSE(plu.IsGiftCard("RENT"));
    EXPECT_FALSE(plu.IsGiftCard("NONE"));
    EXPECT_TRUE(plu.IsRentalItem("RENT"));
    EXPECT_TRUE(plu.IsInvType(3));
    EXPECT_TRUE(plu.HasPrintMessage("RENT"));
    EXPECT_FALSE(plu.HasPrintMessage("GC"));
    EXPECT_TRUE(plu.HasField("PARENT_PC"));
    EXPECT_FALSE(plu.HasField("NOSUCH"));
}

TEST_F(TableClassesTest, IntegerFieldOfGoesBackToTheSavedPosition) {
    make_table("PLU", alt);
    add_item("A", [](Table& t) { t.FieldByName("inv_type").SetAsInteger(4); });
    add_item("B");
    reg::TTablePlu plu(settings);
    ASSERT_TRUE(plu.FindCode("B"));
    EXPECT_EQ(plu.IntegerFieldOf("A", "inv_type"), 4);
    EXPECT_EQ(plu.FieldByName("code").AsString(), "B");
    EXPECT_FALSE(plu.HasSavedPosition());
    EXPECT_EQ(plu.IntegerFieldOf("A", "nosuch"), 0);
    EXPECT_EQ(plu.IntegerFieldOf("Z", "inv_type"), 0);
    plu.RestorePosition(); // nothing saved: nothing happens
}

struct PriceTypeCase {
    int type;
    const char* text;
};

TEST_F(TableClassesTest, CustomerPriceTypesNamesAndActivity) {
    make_table("CUSTOMER", data);
    add_row(data, "customer.dbf", [](Table& t) {
        t.FieldByName("code").SetAsString("C1");
        t.FieldByName("lastname").SetAsString("Tremblay");
        t.FieldByName("firstname").SetAsString("Anne");
    });
    add_row(data, "customer.dbf", [](Table& t) {
        t.FieldByName("code").SetAsString("C2");
        t.FieldByName("lastname").SetAsString("Roy");
        t.FieldByName("inactive").SetAsBoolean(true);
    });
    reg::TTableCustomer customer(settings);
    ASSERT_TRUE(customer.FindKey("C1"));
    EXPECT_EQ(customer.LastCommaFirstName(), "Tremblay, Anne");
    EXPECT_TRUE(customer.FindActive("C1"));
    EXPECT_FALSE(customer.FindActive("C2"));
    ASSERT_TRUE(customer.FindKey("C2"));
    EXPECT_EQ(customer.LastCommaFirstName(), "Roy");

    const PriceTypeCase cases[] = {{0, "None"}, {1, "A"},   {26, "Z"},    {27, "None"}, {32, "None"},
                                   {33, "AA"},  {58, "ZZ"}, {59, "None"}, {-1, "None"}};
    for (const PriceTypeCase& c : cases) {
        customer.Edit();
        customer.FieldByName("type").SetAsInteger(c.type);
        EXPECT_EQ(customer.PriceTypeIntToStr(), c.text) << c.type;
        customer.Cancel();
    }
}

TEST_F(TableClassesTest, ReceivedOnAccountSlotsOfASpecialOrder) {
    make_table("SPECIAL", data);
    add_row(data, "special.dbf", [](Table& t) {
        t.FieldByName("posnum").SetAsString("000100");
        for (int n = 0; n < 12; ++n) {
            char name[16];
            std::snprintf(name, sizeof name, "ROATRANS%02d", n);
            t.FieldByName(name).SetAsString("T" + std::to_string(n));
            std::snprintf(name, sizeof name, "ROAAMT%02d", n);
            t.FieldByName(name).SetAsFloat(1.25);
        }
    });
    add_row(data, "special.dbf", [](Table& t) {
        t.FieldByName("posnum").SetAsString("000200");
        t.FieldByName("ROATRANS00").SetAsString("T0");
        t.FieldByName("ROATRANS01").SetAsString("   ");
        t.FieldByName("ROAAMT00").SetAsFloat(10.5);
        t.FieldByName("total").SetAsFloat(99.0);
    });
    reg::TTableSpecial special(settings);
    ASSERT_TRUE(special.FindPosnum("000100"));
    EXPECT_EQ(special.FirstFreeRoaSlot(), -1);
    EXPECT_DOUBLE_EQ(special.RoaTotal(), 15.0);
    ASSERT_TRUE(special.FindPosnum("000200"));
    EXPECT_EQ(special.FirstFreeRoaSlot(), 1); // blanks count as free
    EXPECT_DOUBLE_EQ(special.RoaTotal(), 10.5);
    EXPECT_DOUBLE_EQ(special.TotalField().AsFloat(), 99.0);
    EXPECT_FALSE(special.FindOrder("000200"));
    EXPECT_FALSE(special.FindPosnum("000300"));
}

TEST_F(TableClassesTest, CustomerEditionOrderTableFindsByContract) {
    platform::data::Query q(&clock);
    q.SQL().Add("create table '" + data +
                "/BntOrdMt.dbf' (contractnm varchar(12), totalcont decimal(11, 2))");
    q.ExecSQL();
    q.SQL().Clear();
    q.SQL().Add("create index contractnm on '" + data + "/BntOrdMt.dbf' (contractnm)");
    q.ExecSQL();
    add_row(data, "BntOrdMt.dbf", [](Table& t) {
        t.FieldByName("contractnm").SetAsString("K42");
        t.FieldByName("totalcont").SetAsFloat(12.5);
    });
    reg::TTableBntOrdMt orders(settings);
    reg::TTableSpecial& special = orders;
    ASSERT_TRUE(special.FindOrder("K42"));
    EXPECT_EQ(special.PosnumField().AsString(), "K42");
    EXPECT_DOUBLE_EQ(special.TotalField().AsFloat(), 12.5);
}

TEST_F(TableClassesTest, DepartmentCaptionsScaleAndClerkTotals) {
    make_table("DEPT", alt);
    add_row(alt, "dept.dbf", [](Table& t) {
        t.FieldByName("code").SetAsInteger(12);
        t.FieldByName("name").SetAsString("DELI");
        t.FieldByName("scale").SetAsInteger(1);
    });
    add_row(alt, "dept.dbf", [](Table& t) {
        t.FieldByName("code").SetAsInteger(14);
        t.FieldByName("name").SetAsString("MEAT");
        t.FieldByName("clerktot").SetAsBoolean(true);
    });
    reg::TTableDept dept(settings);
    EXPECT_EQ(dept.CaptionOf(12), "12 - DELI");
    EXPECT_EQ(dept.CaptionOf(99), "99");
    EXPECT_TRUE(dept.IsScaleDept(12));
    EXPECT_FALSE(dept.IsScaleDept(14));
    EXPECT_TRUE(dept.IsClerkTotal(14));
    EXPECT_FALSE(dept.IsClerkTotal(12));
    dept.First();
    EXPECT_TRUE(dept.AnyClerkTotal());
    EXPECT_EQ(dept.FieldByName("code").AsInteger(), 14); // stopped on it
}

TEST_F(TableClassesTest, ShipToRangeAndLookUps) {
    make_table("SHIPADDR", data);
    for (int seq : {0, 1, 2})
        add_row(data, "shipaddr.dbf", [&](Table& t) {
            t.FieldByName("code").SetAsString("C1");
            t.FieldByName("seq_").SetAsInteger(seq);
        });
    add_row(data, "shipaddr.dbf", [](Table& t) {
        t.FieldByName("code").SetAsString("C2");
        t.FieldByName("seq_").SetAsInteger(1);
    });
    reg::TTableShipAddr ship(settings);
    EXPECT_EQ(ship.SetCodeRange("C1"), 0); // closed: not opened
    EXPECT_FALSE(ship.Active());
    EXPECT_FALSE(ship.FindShipTo("C1", -1));
    EXPECT_FALSE(ship.Active());
    EXPECT_TRUE(ship.FindShipTo("C2", 1));
    EXPECT_FALSE(ship.FindShipTo("C2", 2));
    EXPECT_EQ(ship.SetCodeRange("C1"), 3);
    ship.SetDisplayLabels();
    ship.SetFieldsReadOnly();
    ship.HideCodeField();
    EXPECT_EQ(ship.FieldByName("address01").DisplayLabel(), "Address Line 2");
    EXPECT_TRUE(ship.FieldByName("seq_").ReadOnly());
    EXPECT_FALSE(ship.FieldByName("code").Visible());
}

TEST_F(TableClassesTest, UsersStoresAndItemStores) {
    make_table("USER", alt);
    make_table("STORES", alt);
    make_table("PLUSTORE", alt);
    add_row(alt, "user.dbf", [](Table& t) {
        t.FieldByName("user").SetAsInteger(7);
        t.FieldByName("name").SetAsString("Marie");
    });
    add_row(alt, "stores.dbf", [](Table& t) { t.FieldByName("store_").SetAsInteger(3); });
    add_row(alt, "plustore.dbf", [](Table& t) {
        t.FieldByName("code").SetAsString("100");
        t.FieldByName("store_").SetAsInteger(3);
    });
    reg::TTableUser user(settings);
    EXPECT_TRUE(user.FindCode(7));
    EXPECT_FALSE(user.FindCode(8));
    EXPECT_TRUE(user.HasEnabledField());
    reg::TTableStores stores(settings);
    EXPECT_TRUE(stores.FindStore(3));
    EXPECT_FALSE(stores.FindStore(4));
    reg::TTablePluStore plustore(settings);
    EXPECT_TRUE(plustore.FindCodeStore("100", 3));
    EXPECT_FALSE(plustore.FindCodeStore("100", 4));
}

TEST_F(TableClassesTest, LookUpsThatReadErrorsAsFalse) {
    reg::TTableSnMasterFrnt sn(settings); // no file at all
    EXPECT_FALSE(sn.FindEsn("E1"));
    EXPECT_FALSE(sn.FindCodeEsn("100", "E1"));
    reg::TTableUser user(settings);
    EXPECT_FALSE(user.HasEnabledField());
    reg::TTableProvince province(settings);
    EXPECT_FALSE(province.FindKey("QC"));
}

TEST_F(TableClassesTest, SerialNumbersAndGiftCards) {
    make_table("SNMASTER", data);
    make_table("GIFTCARD", data);
    add_row(data, "snmaster.dbf", [](Table& t) {
        t.FieldByName("code").SetAsString("100");
        t.FieldByName("esn").SetAsString("E1");
    });
    add_row(data, "giftcard.dbf", [](Table& t) { t.FieldByName("cardnum").SetAsString("6000123"); });
    reg::TTableSnMasterQvm sn(settings);
    EXPECT_TRUE(sn.FindEsn("E1"));
    EXPECT_TRUE(sn.FindCodeEsn("100", "E1"));
    EXPECT_FALSE(sn.FindCodeEsn("200", "E1"));
    reg::TTableGiftCard card(settings);
    EXPECT_TRUE(card.FindCard("6000123"));
    EXPECT_FALSE(card.FindCard("6000999"));
}

TEST_F(TableClassesTest, ProfileFilterTakesOnlyARegisterNumber) {
    make_table("PROFILE", data);
    for (const char* posnum : {"100", "100", "1000", "200"})
        add_row(data, "profile.dbf", [&](Table& t) { t.FieldByName("posnum").SetAsString(posnum); });
    reg::TTableProfile profile(settings);
    EXPECT_EQ(profile.FilterPosnum("100"), 2);
    EXPECT_TRUE(profile.Filtered());
    EXPECT_EQ(profile.FilterPosnum(" 200 "), 1);
    for (const char* typed : {"100 .OR. .T.", "", "1e3", "\"100\""})
        EXPECT_THROW(profile.FilterPosnum(typed), platform::data::DataError) << typed;
    EXPECT_EQ(profile.RecordCount(), 1); // the last good filter stays
}

TEST_F(TableClassesTest, TerminalSummaryTablesGetTheirExpressionTags) {
    reg::TQryTempVuvoDezaDeptClerk create(settings);
    create.CreateTable();
    for (auto [dept, clerk] : {std::pair{1, 1}, {1, 2}, {2, 1}, {1, 0}})
        add_row(alt, "TempVuvoDezaDeptClerk.dbf", [&](Table& t) {
            t.FieldByName("dept").SetAsInteger(dept);
            t.FieldByName("clerk").SetAsInteger(clerk);
        });
    reg::TTableTempVuvoDezaDeptClerk table(settings);
    table.EnsureActive();
    table.CreateDeptClerkIndex();
    EXPECT_FALSE(table.Active());
    EXPECT_TRUE(table.FindDeptClerk(1, 2));
    EXPECT_FALSE(table.FindDeptClerk(2, 2));
    table.SetDeptRange(1);
    EXPECT_EQ(table.RecordCount(), 2); // clerks 1 to 9999

    reg::TQryTempVuvoDezaSubDept create_sub(settings);
    create_sub.CreateTable();
    add_row(alt, "TempVuvoDezaSubDept.dbf", [](Table& t) {
        t.FieldByName("dept").SetAsInteger(3);
        t.FieldByName("sub_dept").SetAsInteger(4);
    });
    reg::TTableTempVuvoDezaSubDept sub(settings);
    sub.CreateDeptSubIndex();
    EXPECT_TRUE(sub.FindDeptSub(3, 4));
    EXPECT_FALSE(sub.FindDeptSub(4, 3));
}

TEST_F(TableClassesTest, PreEntryDirectiveAndRewardPosnum) {
    platform::data::Query q(&clock);
    q.SQL().Add("create table '" + alt + "/PreEntryDetails.dbf' (directive varchar(30))");
    q.ExecSQL();
    add_row(alt, "PreEntryDetails.dbf",
            [](Table& t) { t.FieldByName("directive").SetAsString("Ask Phone"); });
    reg::TTablePreEntryDetails details(settings);
    EXPECT_TRUE(details.HasDirective("ASK PHONE"));
    EXPECT_FALSE(details.HasDirective("ask"));

    reg::TQryCustomerGcRewardTransReference reward_query(settings);
    reward_query.CreateTable();
    add_row(alt, "CustomerGcReward.dbf", [](Table& t) { t.FieldByName("posnum").SetAsString("P1"); });
    add_row(alt, "CustomerGcReward.dbf", [](Table& t) { t.FieldByName("posnum").SetAsString("P2"); });
    reg::TTableCustomerGcRewardTransReference reward(settings);
    EXPECT_TRUE(reward.LocatePosnum("P2"));
    EXPECT_EQ(reward.FieldByName("posnum").AsString(), "P2");
    EXPECT_FALSE(reward.LocatePosnum("P"));
}

TEST_F(TableClassesTest, CodeTablesAndNearestSearches) {
    make_table("PROVINCE", data);
    add_row(data, "province.dbf", [](Table& t) { t.FieldByName("code").SetAsString("QC"); });
    reg::TTableProvince province(settings);
    EXPECT_TRUE(province.FindKey("QC"));
    EXPECT_FALSE(province.FindKey("ON"));

    platform::data::Query q(&clock);
    for (const char* sql : {"create table '%s/business.dbf' (bus_code varchar(6))",
                            "create index bus_code on '%s/business.dbf' (bus_code)",
                            "create table '%s/source.dbf' (src_code varchar(6))",
                            "create index src_code on '%s/source.dbf' (src_code)"}) {
        char text[512];
        std::snprintf(text, sizeof text, sql, alt.c_str());
        q.SQL().Clear();
        q.SQL().Add(text);
        q.ExecSQL();
    }
    add_row(alt, "business.dbf", [](Table& t) { t.FieldByName("bus_code").SetAsString("B1"); });
    add_row(alt, "source.dbf", [](Table& t) { t.FieldByName("src_code").SetAsString("S1"); });
    reg::TTableBusiness business(settings);
    reg::TTableSource source(settings);
    reg::TOrvantaTable& any_business = business; // reached without knowing the class
    EXPECT_TRUE(any_business.FindKey("B1"));
    EXPECT_FALSE(business.FindKey("S1"));
    EXPECT_TRUE(source.FindKey("S1"));

    make_table("PLU", alt);
    for (const char* code : {"100", "300"})
        add_item(code);
    reg::TTablePlu plu(settings);
    plu.GotoNearestCode("200");
    EXPECT_EQ(plu.FieldByName("code").AsString(), "300");
}

TEST_F(TableClassesTest, RedemptionByPosnumDateAndSerial) {
    make_table("SNREDEEM", alt);
    const platform::TDateTime day = platform::encode_date(2026, 6, 1);
    add_row(alt, "snredeem.dbf", [&](Table& t) {
        t.FieldByName("posnum").SetAsString("P1");
        t.FieldByName("date_redm").SetAsDateTime(day);
        t.FieldByName("esn").SetAsString("E1");
    });
    reg::TTableSnRedeemFrnt redeem(settings);
    EXPECT_TRUE(redeem.FindRedemption("P1", day, "E1"));
    EXPECT_FALSE(redeem.FindRedemption("P1", day + 1, "E1"));
}

} // namespace
