// The register's product search by code (the Dunmere edition's look-up of an unknown code):
// the neutral keys host opens the inventory check on the register's item file and answers
// the chosen item's code, or nothing when the check is cancelled.
#include <gtest/gtest.h>

#include <QDialog>

#include <string>

#include "../keys/keys_fixture.h"
#include "register/customers/inventory_check.h"
#include "register/data/record_view.h"
#include "register/keys/keys_host.h"

namespace {

namespace ui = platform::ui;

class ProductSearchTest : public keystest::KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        fx.make_table("PLU");
        reg::RecordHandle& file = context.Handles.items;
        file.handle = fx.layer.bp_open("PLU");
        ASSERT_GE(file.handle, 0);
        file.buffer = fx.layer.bp_alloc_record(file.handle);
        for (const char* code : {"100", "200", "300"}) {
            reg::BpRecord rec = fx.layer.bp_alloc_record(file.handle);
            fx.layer.view(file.handle, rec).set_text("CODE", code);
            ASSERT_EQ(fx.layer.bp_append(file.handle, rec), 1);
        }
        fx.layer.bp_select_tag(file.handle, "CODE");
    }
    reg::KeysHost neutral;
};

TEST_F(ProductSearchTest, ChosenItemAnswersItsCodeAndCancelAnswersNothing) {
    fx.ui.expect_dialog([](QDialog& d) {
        EXPECT_NE(dynamic_cast<reg::TJ_invchkForm*>(&d), nullptr);
        return ui::ModalResult::OK;
    });
    std::string code;
    EXPECT_TRUE(neutral.ProductCodeSearch(context, "0250", code));
    EXPECT_EQ(code, "300") << "the nearest code after the entry";

    fx.ui.expect_dialog([](QDialog&) { return ui::ModalResult::Cancel; });
    code.clear();
    EXPECT_FALSE(neutral.ProductCodeSearch(context, "100", code));
    EXPECT_EQ(code, "");
}

} // namespace
