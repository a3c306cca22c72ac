// Item input's windows, offscreen: the minimum-age check (asked once per sale, a cancelled form
// refuses the line) and the kit scan check (a kit opens it and is still sold, the next scanned
// components go to it and make no line).
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <string>

#include "../sale/item_input_fixture.h"
#include "platform/data/table.h"
#include "platform/ui/scripted_ui.h"
#include "register/sale/form_min_age.h"
#include "register/sale/serial_pick.h"

namespace {

using platform::ui::ModalResult;
using shared::StoreTagField;
using shared::TermTagField;

class input_AgeTest : public input_Test {
protected:
    void SetUp() override {
        input_Test::SetUp();
        add_department("10", 0, [](reg::RecordView& v) { v.set_number("MIN_AGE", 19); });
        add_item("BEER", 2.00);
        add_item("WINE", 9.00);
    }
    // The minimum-age form's next showing closes with `result`; its age label is kept.
    void expect_age_form(ModalResult result) {
        fx.ui.expect_dialog([this, result](QDialog& dialog) {
            ++forms;
            auto* form = dynamic_cast<reg::TFormMin_Age*>(&dialog);
            if (form != nullptr) age_shown = form->LabelMinAgeValue->text().toStdString();
            return result;
        });
    }
    int forms = 0;
    std::string age_shown;
};

TEST_F(input_AgeTest, AskedOncePerSale) {
    ASSERT_EQ(reg::add_filesys_rec(context, true), 1);
    expect_age_form(ModalResult::OK);
    EXPECT_EQ(input("BEER"), 1);
    EXPECT_EQ(forms, 1);
    EXPECT_EQ(age_shown, "19");
    EXPECT_EQ(input("WINE"), 1); // verified for the sale
    EXPECT_EQ(forms, 1);
    ASSERT_EQ(reg::add_filesys_rec(context, true), 1);
    expect_age_form(ModalResult::OK);
    EXPECT_EQ(input("WINE"), 1);
    EXPECT_EQ(forms, 2);
}

TEST_F(input_AgeTest, CancelledFormRefusesWithABeep) {
    expect_age_form(ModalResult::Cancel);
    EXPECT_EQ(input("BEER"), 0);
    EXPECT_GT(beeps(), 0u);
    EXPECT_FALSE(context.Sale.itemInput.ageVerified);
    EXPECT_TRUE(reg::CheckMinimumAge(context, 0)); // no age: accepted without the form
    EXPECT_EQ(forms, 1);
}

class input_KitTest : public input_Test {
protected:
    void SetUp() override {
        input_Test::SetUp();
        terminal(TermTagField::bc_scanner_type, 1);
        store(StoreTagField::support_kit_handling, 1);
        add_department("10", 0);
        add_item("KIT", 20.00, [](reg::RecordView& v) { v.set_number("KIT?", 1); });
        add_item("C1", 5.00);
        add_item("C2", 5.00);
        fx.make_table("KITDETS");
        for (const char* component : {"C1", "C2"})
            fx.add_row(fx.own, "kitdets.dbf", [&](platform::data::Table& t) {
                t.FieldByName("kitcode").SetAsString("KIT");
                t.FieldByName("code").SetAsString(component);
                t.FieldByName("qty").SetAsFloat(1);
            });
    }
};

TEST_F(input_KitTest, KitOpensTheCheckAndComponentsGoToIt) {
    EXPECT_EQ(input("KIT"), 1);
    EXPECT_EQ(platform::trim(line().text("code")), "KIT");
    EXPECT_DOUBLE_EQ(line().real("amount"), 20.00);
    QPointer<reg::TFormShooter> form = context.Sale.itemInput.kitScanForm.get();
    ASSERT_FALSE(form.isNull());
    EXPECT_EQ(form->KitCode, "KIT");
    EXPECT_EQ(form->SGrid->rowCount(), 3);
    EXPECT_EQ(features->scannerBytes, std::string("\x06")); // the kit's good read

    EXPECT_EQ(input("C1"), 0); // counted by the form, no line
    EXPECT_EQ(features->scannerBytes, std::string("\x06\x06"));
    EXPECT_FALSE(form->AllFilled());
    EXPECT_EQ(input("C2"), 0);
    EXPECT_TRUE(form.isNull() || form->Closed());
    EXPECT_FALSE(context.Sale.itemInput.kitScanForm);
    EXPECT_EQ(input("C1"), 1); // the check is over: an ordinary line again
}

TEST_F(input_KitTest, NoCheckWithoutASerialScannerOrKitHandling) {
    terminal(TermTagField::bc_scanner_type, 0);
    EXPECT_EQ(input("KIT"), 1);
    EXPECT_FALSE(context.Sale.itemInput.kitScanForm);
    terminal(TermTagField::bc_scanner_type, 2);
    store(StoreTagField::support_kit_handling, 0);
    EXPECT_EQ(input("KIT"), 1);
    EXPECT_FALSE(context.Sale.itemInput.kitScanForm);
}

} // namespace
