// Tests of the customer, statement and profile accessors: the seventy indexed customer
// fields, a customer table lacking a group, and the customer search's index and open state.
#include "shared/tables/customer_fields.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/data/table.h"
#include "platform/ui/record_lock_window.h"
#include "platform/xbase/dbf_table.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/record_lock_wait.h"
#include "table_classes_fixture.h"

namespace bo {
namespace {

class CustomerFieldsTest : public bo_test::TablesTest {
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

TEST_F(CustomerFieldsTest, TheIndexedFieldsRunFromPromoCode0ToSearch9) {
    make_tables({"CUSTOMER"});
    auto t = open("CUSTOMER", "CODE");
    TCustomer_Tablefields f(t.get(), t.get(), &wait);
    EXPECT_EQ(&f.PROMOCOD(0), &t->FieldByName("PROMOCOD00"));
    EXPECT_EQ(&f.PROMOSTA(4), &t->FieldByName("PROMOSTA04"));
    EXPECT_EQ(&f.SEARCH(9), &t->FieldByName("SEARCH09"));
    EXPECT_EQ(f.Indexed[0], t->FieldByName("PROMOCOD00").Index());
    EXPECT_EQ(f.Indexed[69], t->FieldByName("SEARCH09").Index());
    EXPECT_EQ(&f.TX4EXEMPT(), &t->FieldByName("TX4EXEMPT"));
}

TEST_F(CustomerFieldsTest, ACustomerTableWithoutThePromotionStatesReadsThemEmpty) {
    std::vector<platform::xbase::FieldSpec> fields = {{"CODE", 'C', 10, 0}};
    for (int i = 0; i < 10; ++i) {
        fields.push_back({"PROMOCOD0" + std::to_string(i), 'C', 10, 0});
        fields.push_back({"SEARCH0" + std::to_string(i), 'C', 20, 0});
    }
    platform::xbase::DbfTable::create(dir.file("CUSTOMER.DBF"), fields);
    auto t = open("CUSTOMER", "");
    t->Append();
    t->FieldByName("CODE").SetAsString("C1");
    t->FieldByName("PROMOCOD03").SetAsString("SPRING");
    t->FieldByName("SEARCH09").SetAsString("BROWN");
    t->Post();
    TCustomer_Tablefields f(t.get(), nullptr, &wait);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(&f.PROMOSTA(i), &f.Nullfield);
        EXPECT_EQ(f.PROMOSTA(i).AsString(), "");
    }
    EXPECT_EQ(f.PROMOCOD(3).AsString(), "SPRING");
    EXPECT_EQ(f.SEARCH(9).AsString(), "BROWN");
    EXPECT_EQ(f.LASTNAME().AsString(), "");
}

TEST_F(CustomerFieldsTest, TheCustomerSearchLeavesTheTableOnItsIndexAndOpenState) {
    make_tables({"CUSTOMER"});
    auto t = open("CUSTOMER", "LASTNAME");
    t->Append();
    t->FieldByName("CODE").SetAsString("C100");
    t->FieldByName("LASTNAME").SetAsString("BROWN");
    t->Post();
    TCustomer_Tablefields f(t.get(), t.get(), &wait);
    EXPECT_TRUE(f.CODE_Exists("C100"));
    EXPECT_EQ(f.LASTNAME().AsString(), "BROWN");
    EXPECT_EQ(t->IndexName(), "LASTNAME");
    EXPECT_FALSE(f.CODE_Exists("C200"));
    t->Close();
    EXPECT_TRUE(f.CODE_Exists("C100"));
    EXPECT_FALSE(t->Active());
    EXPECT_EQ(t->IndexName(), "LASTNAME");
}

TEST_F(CustomerFieldsTest, StatementsAndProfileBindTheirFields) {
    make_tables({"STATMAST", "PROFILE"});
    auto s = open("STATMAST", "INV_NUM");
    auto p = open("PROFILE", "CODE");
    TStatMastTablefields statements(s.get(), s.get(), &wait);
    TProfile_DataTablefields profile(p.get(), nullptr, &wait);
    EXPECT_EQ(&statements.CUSTCODE(), &s->FieldByName("CUSTCODE"));
    EXPECT_GE(statements.NEW_BAL_ind, 0);
    EXPECT_EQ(&profile.AMOUNT(), &p->FieldByName("AMOUNT"));
    EXPECT_GE(profile.AUTH_USER_ind, 0);
}

} // namespace
} // namespace bo
