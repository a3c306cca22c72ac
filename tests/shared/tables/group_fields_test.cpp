// Tests of the group, vendor and bonus-code accessors: the numeric department key, the text
// keys, and fields a table lacks.
#include "shared/tables/group_fields.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/data/table.h"
#include "platform/ui/record_lock_window.h"
#include "platform/xbase/dbf_table.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/record_lock_wait.h"
#include "table_classes_fixture.h"

namespace bo {
namespace {

class GroupFieldsTest : public bo_test::TablesTest {
protected:
    std::unique_ptr<TOrvantaTable> open(const char* name, const char* index) {
        auto t = std::make_unique<TOrvantaTable>(setup, clock);
        t->SetTableName(name);
        t->SetIndexName(index);
        t->Open();
        return t;
    }
    platform::ui::RecordLockNotice notice;
    RecordLockWait wait{clock, [](int) {}, notice};
};

TEST_F(GroupFieldsTest, TheDepartmentIsFoundByItsNumberAndItsKeyIsWrittenAsANumber) {
    make_tables({"DEPT"});
    auto t = open("DEPT", "CODE");
    for (int code : {3, 7, 70}) {
        t->Append();
        t->FieldByName("CODE").SetAsInteger(code);
        t->FieldByName("NAME").SetAsString("D" + std::to_string(code));
        t->Post();
    }
    TDept_Tablefields f(t.get(), t.get(), &wait);
    ASSERT_TRUE(f.CODE_Exists(7));
    EXPECT_EQ(f.NAME().AsString(), "D7");
    EXPECT_EQ(f.KeyCode, 7);
    EXPECT_FALSE(f.CODE_Exists(8));
    f.KeyCode = 7;
    t->Append();
    f.AssignKeyFields();
    EXPECT_EQ(t->FieldByName("CODE").AsInteger(), 7);
    t->Cancel();
}

TEST_F(GroupFieldsTest, TextKeysFindCategoriesFamiliesAndBonusCodes) {
    make_tables({"CATEGORY", "FAMILY", "BONUSAIR"});
    auto cat = open("CATEGORY", "CODE");
    cat->Append();
    cat->FieldByName("CODE").SetAsString("DAIRY");
    cat->FieldByName("DESC").SetAsString("Milk and cheese");
    cat->Post();
    TCategory_TableFields c(cat.get(), cat.get(), &wait);
    EXPECT_TRUE(c.CODE_Exists("DAIRY"));
    EXPECT_EQ(c.DESC().AsString(), "Milk and cheese");
    EXPECT_FALSE(c.CODE_Exists("DAIR"));
    auto fam = open("FAMILY", "CODE");
    TFamily_TableFields f(fam.get(), fam.get(), &wait);
    EXPECT_FALSE(f.CODE_Exists("F1"));
    EXPECT_EQ(&f.STEP_PRI09(), &fam->FieldByName("STEP_PRI09"));
    EXPECT_EQ(f.STEP_RAT09_ind, fam->FieldByName("STEP_RAT09").Index()); // bound, no accessor
}

TEST_F(GroupFieldsTest, AFamilyTableWithoutSalePriceReadsItAsZeroAndNull) {
    platform::xbase::DbfTable::create(dir.file("FAMILY.DBF"), {{"CODE", 'C', 10, 0}, {"PRICE", 'N', 9, 2}});
    auto t = open("FAMILY", "");
    t->Append();
    t->FieldByName("CODE").SetAsString("F1");
    t->FieldByName("PRICE").SetAsFloat(4);
    t->Post();
    TFamily_TableFields f(t.get(), nullptr, &wait);
    EXPECT_DOUBLE_EQ(f.PRICE().AsFloat(), 4);
    EXPECT_DOUBLE_EQ(f.SALE_PRICE().AsFloat(), 0);
    EXPECT_TRUE(f.SALE_PRICE().IsNull());
    EXPECT_EQ(f.SALE_PRICE_ind, -1);
}

TEST_F(GroupFieldsTest, StyleVendorAndSubDepartmentBindTheirLayouts) {
    make_tables({"STYLE", "VENDOR", "SUBDEPT"});
    auto style = open("STYLE", "CODE");
    auto vendor = open("VENDOR", "CODE");
    auto sub = open("SUBDEPT", "CODE");
    TStyle_Tablefields s(style.get(), style.get(), &wait);
    TVendor_Tablefields v(vendor.get(), vendor.get(), &wait);
    TSub_Dept_Tablefields d(sub.get(), sub.get(), &wait);
    EXPECT_EQ(&s.CODE(), &style->FieldByName("CODE"));
    EXPECT_GE(s.FILLER1_ind, 0);
    EXPECT_EQ(&v.FAX(), &vendor->FieldByName("FAX"));
    EXPECT_GE(v.FILLER_ind, 0);
    EXPECT_EQ(&d.DEPT(), &sub->FieldByName("DEPT"));
}

} // namespace
} // namespace bo
