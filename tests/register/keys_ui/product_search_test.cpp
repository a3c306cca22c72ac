// The register's product search by code (the Dunmere edition's look-up of an unknown code):
// the neutral keys host opens the inventory check on the register's item file and answers
// the chosen item's code, or nothing when the check is cancelled.
#include <gtest/gtest.h>

#include <QDialog>

#include <string>
#include <utility>

#include "../keys/keys_fixture.h"
#include "fake_keys_host.h"
#include "register/customers/inventory_check.h"
#include "register/customers/product_inquiry.h"
#include "register/data/record_view.h"
#include "register/keys/keys_host.h"

namespace {

namespace ui = platform::ui;

// Looks codes up in a real PLU table with three rows: 100 in department 5, 200 and 300 in
// department 7. SetUp opens the table through the record layer and leaves its handle in
// context.Handles.items, where the calls on neutral find the item file by way of the context. Each
// test queues the dialog's answer before the call that opens it. A search reports twice, by its
// result and by the code it fills in, and the tests check both.
class ProductSearchTest : public keystest::KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        fx.make_table("PLU");
        reg::RecordHandle& file = context.Handles.items;
        file.handle = fx.layer.bp_open("PLU");
        ASSERT_GE(file.handle, 0);
        file.buffer = fx.layer.bp_alloc_record(file.handle);
        // Two rows share department 7 and one does not, so a department filter has something to
        // keep and something to drop.
        for (const auto& [code, dept] : {std::pair{"100", 5}, std::pair{"200", 7}, std::pair{"300", 7}}) {
            reg::BpRecord rec = fx.layer.bp_alloc_record(file.handle);
            fx.layer.view(file.handle, rec).set_text("CODE", code);
            fx.layer.view(file.handle, rec).set_number("DEPT", dept);
            ASSERT_EQ(fx.layer.bp_append(file.handle, rec), 1);
        }
        fx.layer.bp_select_tag(file.handle, "CODE");
    }
    testsupport::FakeKeysHost neutral;
};

TEST_F(ProductSearchTest, ChosenItemAnswersItsCodeAndCancelAnswersNothing) {
    fx.ui.expect_dialog([](QDialog& d) {
        EXPECT_NE(dynamic_cast<reg::TJ_invchkForm*>(&d), nullptr);
        return ui::ModalResult::OK;
    });
    std::string code;
    // The entry counts as 250: as plain text "0250" would sort before "100", yet the answer is
    // 300, the first code above 250.
    EXPECT_TRUE(neutral.ProductCodeSearch(context, "0250", code));
    EXPECT_EQ(code, "300") << "the nearest code after the entry";

    fx.ui.expect_dialog([](QDialog&) { return ui::ModalResult::Cancel; });
    // The text still holds 300 from the first search; without emptying it, the check below could
    // not tell a cancelled search from that old answer.
    code.clear();
    EXPECT_FALSE(neutral.ProductCodeSearch(context, "100", code));
    EXPECT_EQ(code, "");
}

TEST_F(ProductSearchTest, DepartmentLookUpListsOnlyThatDepartmentsItems) {
    fx.ui.expect_dialog([](QDialog& d) {
        auto* check = dynamic_cast<reg::TJ_invchkForm*>(&d);
        EXPECT_NE(check, nullptr);
        if (check) {
            EXPECT_EQ(check->Options.department, 7);
            EXPECT_TRUE(check->Options.filterMode);
        }
        return ui::ModalResult::OK;
    });
    std::string code;
    // The leading blank does not matter: " 7" reaches the form as department 7.
    EXPECT_TRUE(neutral.DepartmentItemSearch(context, " 7", code));
    // Either row of department 7 will do, since the test does not fix which one the form opens on;
    // 100 would mean that the filter failed.
    EXPECT_TRUE(code == "200" || code == "300") << code;

    fx.ui.expect_dialog([](QDialog&) { return ui::ModalResult::Cancel; });
    code.clear();
    EXPECT_FALSE(neutral.DepartmentItemSearch(context, "7", code));
    EXPECT_EQ(code, "");
}

TEST_F(ProductSearchTest, ProductInquiryOpensOnTheTypedCode) {
    std::string shown;
    fx.ui.expect_dialog([&shown](QDialog& d) {
        auto* inquiry = dynamic_cast<reg::TJ_invInqForm*>(&d);
        EXPECT_NE(inquiry, nullptr);
        // The code is copied out while the dialog is open, because the form is reachable only
        // inside this handler.
        if (inquiry) shown = inquiry->CurrentCode();
        return ui::ModalResult::Cancel;
    });
    neutral.ProductInquiry(context, "200", 1);
    EXPECT_EQ(shown, "200");
    EXPECT_FALSE(logged("ProductInquiry not available"));
}

} // namespace
