// Saving an item that other programs change while the person types in the item window: the
// save keeps the stock they moved meanwhile (the item's and its store row's) and writes what
// the person typed; a price changed meanwhile on both sides is told with both values, and the
// person's price is kept for a second save.
#include <QLineEdit>

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/db_controls.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "plu_form_fixture.h"

namespace plu_test {
namespace {

class PluSaveTest : public PluFormTest {
protected:
    void SetUp() override {
        PluFormTest::SetUp();
        add("STORES", [](pd::Table& t) {
            t.FieldByName("STORE_").SetAsInteger(1);
            t.FieldByName("NAME").SetAsString("Main");
        });
        add("PLUSTORE", [](pd::Table& t) {
            t.FieldByName("CODE").SetAsString("1001");
            t.FieldByName("STORE_").SetAsInteger(1);
            t.FieldByName("OH_QTY").SetAsFloat(10);
        });
        other_program([](pd::Table& item) {
            item.FieldByName("OH_QTY").SetAsFloat(10);
            item.FieldByName("ALLOC_QTY").SetAsFloat(1);
            item.FieldByName("PRICE").SetAsFloat(2.49);
        });
    }

    // A change of item 1001 by another program, made while the window has it in edit.
    template <class Change> void other_program(Change&& change, const char* table = "PLU") {
        pd::Table t;
        t.SetDatabaseName(data());
        t.SetTableName(table);
        t.Open();
        ASSERT_TRUE(t.Locate("CODE", {std::string("1001")}));
        t.Edit();
        change(t);
        t.Post();
    }
    double stored(const char* table, const char* field) {
        pd::Table t;
        t.SetDatabaseName(data());
        t.SetTableName(table);
        t.Open();
        EXPECT_TRUE(t.Locate("CODE", {std::string("1001")}));
        return t.FieldByName(field).AsFloat();
    }
    // Item 1001 found by its code in the product list and opened, as a person does: the window
    // then has it in edit.
    bo::TFrmPLUman& open_item() {
        bo::TFrmPLUman& w = open();
        w.Show();
        type_over(*w.Edit2, "1001");
        pu::press_key(*w.Edit2, pu::vk::Return);
        pu::set_focus(*w.DBGridProdList);
        pu::press_key(*w.DBGridProdList, pu::vk::Return);
        EXPECT_EQ(w.Table1->State(), pd::DataSetState::Edit) << ui.transcript();
        EXPECT_EQ(w.Table1->FieldByName("CODE").AsString(), "1001");
        return w;
    }
    static void type_over(QLineEdit& box, const std::string& text) {
        pu::set_focus(box);
        box.selectAll();
        pu::type_text(box, text);
    }
    void save(bo::TFrmPLUman& w) { pu::click(*w.DBNavigator1->Button(pu::NavigateButton::Post)); }
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const auto& call : ui.calls_of(pu::CallKind::Error))
            out.push_back(call.text);
        return out;
    }
};

TEST_F(PluSaveTest, TheSaveKeepsTheStockOtherProgramsMovedWhileThePersonTyped) {
    bo::TFrmPLUman& w = open_item();
    EXPECT_EQ(w.Table1->RecordLockState(), pd::Table::LockState::Free);
    type_over(pu::control<pu::DBEdit>(w, "DBEditP1Desc"), "FRESH BREAD");
    // Three sold and one allocated meanwhile; the store row sold the same three.
    other_program([](pd::Table& item) {
        item.FieldByName("OH_QTY").SetAsFloat(item.FieldByName("OH_QTY").AsFloat() - 3);
        item.FieldByName("ALLOC_QTY").SetAsFloat(item.FieldByName("ALLOC_QTY").AsFloat() + 1);
    });
    other_program(
        [](pd::Table& row) { row.FieldByName("OH_QTY").SetAsFloat(row.FieldByName("OH_QTY").AsFloat() - 3); },
        "PLUSTORE");
    save(w);
    EXPECT_EQ(w.Table1->State(), pd::DataSetState::Browse) << ui.transcript();
    EXPECT_TRUE(errors().empty()) << ui.transcript();
    EXPECT_DOUBLE_EQ(stored("PLU", "OH_QTY"), 7);
    EXPECT_DOUBLE_EQ(stored("PLU", "ALLOC_QTY"), 2);
    EXPECT_DOUBLE_EQ(stored("PLUSTORE", "OH_QTY"), 7);
    EXPECT_DOUBLE_EQ(stored("PLU", "PRICE"), 2.49);
    pd::Table t;
    t.SetDatabaseName(data());
    t.SetTableName("PLU");
    t.Open();
    ASSERT_TRUE(t.Locate("CODE", {std::string("1001")}));
    EXPECT_EQ(t.FieldByName("DESC").AsString(), "FRESH BREAD");
    // What the window shows after the save is the item as stored.
    EXPECT_DOUBLE_EQ(w.Table1->FieldByName("OH_QTY").AsFloat(), 7);
}

TEST_F(PluSaveTest, APriceChangedOnBothSidesIsToldWithBothValuesAndASecondSaveKeepsThePersons) {
    bo::TFrmPLUman& w = open_item();
    auto& price = pu::control<pu::DBEdit>(w, "DBEditP1E3");
    ASSERT_EQ(price.DataField(), "PRICE");
    type_over(price, "2.59");
    other_program([](pd::Table& item) {
        item.FieldByName("PRICE").SetAsFloat(2.79);
        item.FieldByName("OH_QTY").SetAsFloat(8);
    });
    save(w);
    ASSERT_EQ(errors().size(), 1u) << ui.transcript();
    const std::string told = errors()[0];
    EXPECT_NE(told.find("another program changed this record while it was edited"), std::string::npos)
        << told;
    EXPECT_NE(told.find("PRICE: yours 2.59, now 2.79"), std::string::npos) << told;
    EXPECT_EQ(told.find("OH_QTY"), std::string::npos) << "the stock is no clash: " << told;
    // Nothing was written; the edit goes on with the person's price over the item as it is now.
    EXPECT_DOUBLE_EQ(stored("PLU", "PRICE"), 2.79);
    EXPECT_EQ(w.Table1->State(), pd::DataSetState::Edit);
    EXPECT_EQ(price.text().toStdString(), "2.59");
    EXPECT_DOUBLE_EQ(w.Table1->FieldByName("OH_QTY").AsFloat(), 8);

    save(w);
    EXPECT_EQ(w.Table1->State(), pd::DataSetState::Browse) << ui.transcript();
    EXPECT_EQ(errors().size(), 1u) << ui.transcript();
    EXPECT_DOUBLE_EQ(stored("PLU", "PRICE"), 2.59);
    EXPECT_DOUBLE_EQ(stored("PLU", "OH_QTY"), 8);
}

} // namespace
} // namespace plu_test
