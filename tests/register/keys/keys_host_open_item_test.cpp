// The keys folder's own host runs the open-item entry as the quick add of an item not on file:
// the price, department and description are asked and the line joins the sale.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "../sale/item_input_fixture.h"
#include "fake_keys_host.h"
#include "platform/text/strings.h"
#include "register/keys/keys_host.h"

namespace {

class hostopen_Test : public input_Test {
protected:
    void SetUp() override {
        input_Test::SetUp();
        context.KeyFunctionHost = std::make_shared<testsupport::FakeKeysHost>();
        add_department("10", 0);
    }
    std::string line_text(int i, const char* field) const {
        return platform::trim(std::as_const(*context.Transaction).line(i).text(field));
    }
};

TEST_F(hostopen_Test, OpenItemAsksPriceDepartmentAndDescriptionAndAddsTheLine) {
    store(shared::StoreTagField::allow_skus, 1);
    answer(13, "2.50");
    answer(13, "10");
    answer(13, "WIDGET");
    EXPECT_EQ(reg::keys_host(context).EnterOpenItem(context, " NEWCODE ", false, false, 1.0), 1);
    ASSERT_EQ(features->prompts.size(), 3u);
    ASSERT_EQ(context.Transaction->line_count(), 1);
    EXPECT_EQ(line_text(0, "code"), "NEWCODE");
    EXPECT_EQ(line_text(0, "dept"), "10");
    EXPECT_EQ(line_text(0, "desc"), "WIDGET");
    EXPECT_DOUBLE_EQ(std::as_const(*context.Transaction).line(0).real("amount"), 2.50);
}

TEST_F(hostopen_Test, OpenItemIsRefusedWithoutSkusOrItemCreation) {
    EXPECT_EQ(reg::keys_host(context).EnterOpenItem(context, "NEWCODE", false, false, 1.0), -1);
    EXPECT_TRUE(features->prompts.empty());
    EXPECT_EQ(context.Transaction->line_count(), 0);
}

} // namespace
