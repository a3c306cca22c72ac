// Tests of the remote-item check of a sale over a real plu.dbf: noremote items, text lines,
// non-item tags, unknown and blank codes, and the answer without the noremote field.
#include "register/core/remote_items.h"

#include <gtest/gtest.h>

#include <string>

#include "register/core/register_context.h"
#include "sale_item_tables.h"

namespace {

using namespace saleitems;

class remote_Test : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        create_table(fx, fx.own, "plu.dbf", {"code varchar(16)", "noremote logical"}, "code", "code");
        item("SOUP", false);
        item("WATER", true);
        item("BREAD", true);
    }
    void item(const std::string& code, bool no_remote) {
        add_item(fx, [&](Table& t) {
            t.FieldByName("code").SetAsString(code);
            t.FieldByName("noremote").SetAsBoolean(no_remote);
        });
    }
};

TEST_F(remote_Test, OnlyNoRemoteItemsAnswerFalseOneMoreItemTrue) {
    make_sale(context, {{"WATER"}, {"BREAD"}});
    EXPECT_FALSE(reg::SaleHasRemoteItems(context));
    make_sale(context, {{"WATER"}, {"BREAD"}, {"SOUP"}});
    EXPECT_TRUE(reg::SaleHasRemoteItems(context));
}

TEST_F(remote_Test, TextLinesNonItemTagsBlankAndUnknownCodesNeverCount) {
    make_sale(context, {{"SOUP", 1, 5},
                        {"SOUP", 1, 0, "C"},
                        {"SOUP", 1, 0, "X"},
                        {"SOUP", 1, 0, "T"},
                        {"   "},
                        {"GONE"},
                        {"WATER"}});
    EXPECT_FALSE(reg::SaleHasRemoteItems(context));
    make_sale(context, {{"SOUP", 1, 0, "CP"}});
    EXPECT_TRUE(reg::SaleHasRemoteItems(context)) << "only the exact tags are not items";
}

TEST_F(remote_Test, FalseWithoutASale) {
    context.Transaction.reset();
    EXPECT_FALSE(reg::SaleHasRemoteItems(context));
}

class remoteNoField_Test : public testsupport::RegisterContextTest {};

TEST_F(remoteNoField_Test, FalseWithoutTheNoRemoteFieldOrWithoutTheTable) {
    make_sale(context, {{"SOUP"}});
    EXPECT_FALSE(reg::SaleHasRemoteItems(context)) << "no plu.dbf";
    create_table(fx, fx.own, "plu.dbf", {"code varchar(16)"}, "code", "code");
    add_item(fx, [](Table& t) { t.FieldByName("code").SetAsString("SOUP"); });
    make_sale(context, {{"SOUP"}});
    EXPECT_FALSE(reg::SaleHasRemoteItems(context));
}

TEST(nonItemTag_Test, ExactlyXCOrT) {
    for (const char* tag : {"X", "C", "T"})
        EXPECT_TRUE(reg::IsNonItemTag(tag)) << tag;
    for (const char* tag : {"", "x", "CP", "TX", " C"})
        EXPECT_FALSE(reg::IsNonItemTag(tag)) << tag;
}

} // namespace
