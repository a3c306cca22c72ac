// Tests of the per-table classes: key look-ups, the change-history scan, the scale-update
// fallback, purchase-order states and the item export marks.
#include "shared/tables/table_classes.h"

#include <gtest/gtest.h>

#include <utility>

#include "platform/data/data_errors.h"
#include "table_classes_fixture.h"

namespace {

class TableClassesTest : public bo_test::TablesTest {};

TEST_F(TableClassesTest, KeyLookUpsFindTheExactKeyAndStayThere) {
    make_tables({"DEPT", "PLUSTORE"});
    bo::TTableDept dept(setup, clock);
    dept.Open();
    for (int code : {3, 12, 40}) {
        dept.Append();
        dept.Field("CODE").SetAsInteger(code);
        dept.Field("NAME").SetAsString("D" + std::to_string(code));
        dept.Post();
    }
    EXPECT_TRUE(dept.FindRecordByCode(12));
    EXPECT_EQ(dept.Field("NAME").AsString(), "D12");
    EXPECT_FALSE(dept.FindRecordByCode(13));

    bo::TTablePluStore stores(setup, clock);
    stores.Open();
    for (int store : {1, 2}) {
        stores.Append();
        stores.Field("CODE").SetAsString("A100");
        stores.Field("STORE_").SetAsInteger(store);
        stores.Post();
    }
    stores.Close(); // look-ups open a closed table
    EXPECT_TRUE(stores.FindRecordByCodeStore("A100", 2));
    EXPECT_EQ(stores.Field("STORE_").AsInteger(), 2);
    EXPECT_FALSE(stores.FindRecordByCodeStore("A100", 3));
}

TEST_F(TableClassesTest, ALookUpWithoutItsIndexRaises) {
    make_tables({"SYSVARS"});
    bo::TTablePlu plu(setup, clock);
    plu.SetTableName("sysvars.dbf"); // a table without the item index
    EXPECT_THROW(plu.FindRecordByCode("A"), platform::data::DataError);
}

TEST_F(TableClassesTest, TermHistMatchesKindWithoutCaseButCodeExactly) {
    make_tables({"TERMHIST"});
    bo::TTableTermHist hist(setup, clock);
    hist.Open();
    hist.Append();
    hist.Field("REC_ID").SetAsString("183,1");
    hist.Field("CODE").SetAsString("abc");
    hist.Post();
    hist.Append();
    hist.Field("REC_ID").SetAsString("ITEM");
    hist.Field("CODE").SetAsString("ABC");
    hist.Post();

    EXPECT_TRUE(hist.FindRecordByCodeRecId("abc", "183,1"));
    EXPECT_TRUE(hist.FindRecordByCodeRecId("ABC", "item"));
    EXPECT_EQ(hist.Field("REC_ID").AsString(), "ITEM");
    EXPECT_FALSE(hist.FindRecordByCodeRecId("Abc", "183,1"));
    EXPECT_TRUE(hist.IndexName().empty()); // natural order
}

TEST_F(TableClassesTest, ScaleUpdFallsBackToAScanWithoutItsIndex) {
    // A store's own scale-update table without the index "code".
    for (bool with_index : {true, false}) {
        SCOPED_TRACE(with_index ? "with index" : "without index");
        testsupport::TempDir data;
        setup.DataDir = data.path();
        std::string layout = "$Scale updates\r\n#1\r\n!           !                                 !    !   "
                             " !    !    !   !   !\r\n"
                             "CODE        item code                         12        17   16\r\n";
        layout += with_index ? "#1\r\n!           !             !   !\r\nCODE        CODE              0\r\n"
                             : "#0\r\n";
        testsupport::write_text_file(data.file("SCALEUPD.DEF"), layout);
        shared::TablesmithOptions options;
        options.marker_directory = data.path();
        ASSERT_EQ(shared::build_table("SCALEUPD", data.path(), options).status, shared::BuildStatus::Built);

        bo::TTableScaleUpd scale(setup, clock);
        scale.Open();
        for (const char* code : {"4011", "4013"}) {
            scale.Append();
            scale.Field("CODE").SetAsString(code);
            scale.Post();
        }
        scale.Close();
        EXPECT_TRUE(scale.FindRecordByCode("4013"));
        EXPECT_EQ(scale.Field("CODE").AsString(), "4013");
        EXPECT_FALSE(scale.FindRecordByCode("4012"));
    }
}

TEST_F(TableClassesTest, OrderStateFollowsStatusAndPosting) {
    make_tables({"PORDERS"});
    bo::TTablePOrders orders(setup, clock);
    orders.Open();
    struct Case {
        const char* ponum;
        int status;
        bool posted;
        int state;
    };
    const Case cases[] = {{"P1", 1, true, 4},
                          {"P2", 1, false, 2},
                          {"P3", 2, false, 3},
                          {"P4", 0, true, 1},
                          {"P5", 5, false, 1}};
    for (const Case& c : cases) {
        orders.Append();
        orders.Field("PONUM").SetAsString(c.ponum);
        orders.Field("STATUS").SetAsInteger(c.status);
        orders.Field("POSTED_").SetAsBoolean(c.posted);
        orders.Post();
    }
    for (const Case& c : cases) {
        ASSERT_TRUE(orders.FindRecordByPONum(c.ponum)) << c.ponum;
        EXPECT_EQ(orders.GetOrderState(), c.state) << c.ponum;
    }
}

TEST_F(TableClassesTest, AppendCodePostsTheNewMark) {
    make_tables({"BMPLUEX"});
    bo::TTableBmPluEx marks(setup, clock);
    marks.Open();
    marks.AppendCode("A100");
    EXPECT_EQ(marks.State(), platform::data::DataSetState::Browse);
    marks.Close();
    EXPECT_TRUE(marks.FindRecordByCode("A100"));
    EXPECT_FALSE(marks.FindRecordByCode("A101"));
}

TEST_F(TableClassesTest, SpecDetsRangeShowsTheRowsOfOneCode) {
    make_tables({"SPECDETS"});
    bo::TTableSpecDets dets(setup, clock);
    dets.Open();
    for (const char* code : {"A", "B", "B", "C"}) {
        dets.Append();
        dets.Field("CODE").SetAsString(code);
        dets.Post();
    }
    dets.Close();
    dets.SetRangeByCode("B");
    EXPECT_EQ(dets.RecordCount(), 2);
}

TEST_F(TableClassesTest, FamilyDescriptionsFallBackToTheCode) {
    make_tables({"FAMILY"});
    {
        bo::TTableFamily fill(setup, clock);
        fill.Open();
        for (auto [code, desc] : {std::pair{"F1", "Fruit"}, std::pair{"F2", ""}}) {
            fill.Append();
            fill.Field("CODE").SetAsString(code);
            fill.Field("DESC").SetAsString(desc);
            fill.Post();
        }
    }
    bo::TTableFamily family(setup, clock);
    ASSERT_FALSE(family.Active());
    const struct {
        const char* code;
        const char* desc;
        const char* desc_def;
    } cases[] = {{"F1", "Fruit", "Fruit"}, {"F2", "", "F2"}, {"ZZ", "", "ZZ"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(family.GetDesc(c.code), c.desc);
        EXPECT_EQ(family.GetDescDef(c.code), c.desc_def);
    }
    EXPECT_TRUE(family.Active()); // the first look-up opened it and it stays open
    EXPECT_EQ(family.TableName(), "Family.dbf");
    EXPECT_TRUE(family.FindRecordByCode("F1"));
    EXPECT_EQ(family.Field("DESC").AsString(), "Fruit");
}

} // namespace
