// Tests of the tobacco tracking over small item and customer tables: the limit test at and
// above the limit, the sale's grams, missing fields, a customer code without a loaded
// customer, a store without a limit, posting to the customer and the panel text.
#include "register/core/tobacco_tracking.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "sale_item_tables.h"

namespace {

using shared::StoreTagField;
using namespace saleitems;

class tobacco_TrackingTest : public testsupport::RegisterContextTest {
protected:
    // Items T20 (20 g), T25 (25 g), T30 (30 g), T30H (30.5 g) and N (no tobacco); customer C1
    // with 150 g; the store's limit; C1 on the open sale, loaded, the customer table on it.
    void store(double limit, bool item_weights = true, bool customer_totals = true) {
        set_store_real(fx, StoreTagField::monthly_tobacco_limit, limit);
        context.LoadSettingsRecords();
        if (item_weights)
            make_items(fx);
        else
            make_items(fx, {"tobacco_wt"});
        struct Item {
            const char* code;
            double grams;
        };
        for (const Item& item :
             {Item{"T20", 20}, Item{"T25", 25}, Item{"T30", 30}, Item{"T30H", 30.5}, Item{"N", 0}}) {
            add_item(fx, [&](Table& t) {
                t.FieldByName("code").SetAsString(item.code);
                if (item_weights) t.FieldByName("tobacco_wt").SetAsFloat(item.grams);
            });
        }
        make_customers(fx, customer_totals ? std::vector<std::string>{"tobacco numeric(9,2)"}
                                           : std::vector<std::string>{});
        add_customer(fx, [&](Table& t) {
            t.FieldByName("code").SetAsString("C1");
            if (customer_totals) t.FieldByName("tobacco").SetAsFloat(150);
        });
        customers().FindKey("C1");
        context.Sale.customerLoaded = true;
    }
    void sale(const std::vector<Line>& lines, const char* customer = "C1") {
        make_sale(context, lines);
        context.Transaction->header().set_text("custcode", customer);
    }
    reg::TTableCustomer& customers() { return reg::main_form_tables(context).Customers; }
    double customer_total() {
        customers().FindKey("C1");
        return customers().FieldByName("tobacco").AsFloat();
    }
};

TEST_F(tobacco_TrackingTest, LimitIsReachedButNotPassed) {
    store(200);
    sale({{"T30"}});
    EXPECT_FALSE(reg::TobaccoLimitExceeded(context, "T20", 1)); // 150 + 30 + 20 = 200
    sale({{"T30"}, {"T20"}});
    EXPECT_TRUE(reg::TobaccoLimitExceeded(context, "T20", 1)); // 220
    EXPECT_FALSE(reg::TobaccoLimitExceeded(context, "N", 1));  // no tobacco in it: 200
    EXPECT_FALSE(reg::TobaccoLimitExceeded(context, "NOSUCH", 1));
}

TEST_F(tobacco_TrackingTest, SaleWeightCountsQuantitiesOfItemLines) {
    store(200);
    sale({{"T25", 2}, {"T25", 9, 5, "MMO"}, {"NOSUCH", 3}, {"N", 4}});
    EXPECT_DOUBLE_EQ(reg::SaleTobaccoWeight(context), 50.0);
    EXPECT_FALSE(reg::TobaccoLimitExceeded(context, "T25", 0)); // 200
    EXPECT_TRUE(reg::TobaccoLimitExceeded(context, "T25", 0.1));
}

TEST_F(tobacco_TrackingTest, ItemTableWithoutWeightsSwitchesTrackingOff) {
    store(100, false);
    sale({{"T30", 5}});
    EXPECT_DOUBLE_EQ(reg::SaleTobaccoWeight(context), 0.0);
    EXPECT_FALSE(reg::TobaccoTrackingActive(context));
    EXPECT_FALSE(reg::TobaccoLimitExceeded(context, "T30", 100));
}

TEST_F(tobacco_TrackingTest, CustomerTableWithoutTotalsSwitchesTrackingOff) {
    store(100, true, false);
    sale({{"T30", 5}});
    EXPECT_FALSE(reg::TobaccoTrackingActive(context));
    EXPECT_FALSE(reg::TobaccoLimitExceeded(context, "T30", 100));
    EXPECT_NO_THROW(reg::PostTobaccoPurchases(context));
}

TEST_F(tobacco_TrackingTest, CustomerCodeWithoutALoadedCustomerIsNotRefused) {
    store(100);
    context.Sale.customerLoaded = false;
    sale({{"T30", 5}});
    EXPECT_TRUE(reg::TobaccoTrackingActive(context)); // the code is enough for tracking
    EXPECT_FALSE(reg::TobaccoLimitExceeded(context, "T30", 1));
    sale({{"T30", 5}}, "");
    EXPECT_FALSE(reg::TobaccoTrackingActive(context));
}

TEST_F(tobacco_TrackingTest, UnknownCustomerIsNotRefused) {
    store(100);
    sale({{"T30", 5}}, "C9");
    EXPECT_FALSE(reg::TobaccoLimitExceeded(context, "T30", 1));
}

TEST_F(tobacco_TrackingTest, DatabaseErrorsReachTheCaller) {
    store(200);
    platform::fs::remove_file(fx.sharedData + "/customer.dbf");
    reg::main_form_tables(context).Customers.Close();
    sale({{"T30"}});
    EXPECT_THROW(reg::TobaccoLimitExceeded(context, "T20", 1), platform::Error);
}

TEST_F(tobacco_TrackingTest, TrackingLeavesTheCustomerTableAsItFoundIt) {
    store(200);
    sale({});
    customers().Close();
    EXPECT_TRUE(reg::TobaccoTrackingActive(context));
    EXPECT_FALSE(customers().Active());
    customers().Open();
    EXPECT_TRUE(reg::TobaccoTrackingActive(context));
    EXPECT_TRUE(customers().Active());
}

TEST_F(tobacco_TrackingTest, NoLimitNeverRefusesNorShowsButStillPosts) {
    store(0);
    sale({{"T30", 10}});
    EXPECT_FALSE(reg::TobaccoTrackingActive(context));
    EXPECT_FALSE(reg::TobaccoLimitExceeded(context, "T30", 100));
    reg::ShowTobaccoPurchases(context);
    EXPECT_TRUE(fx.form.calls_of("SetCellText").empty());
    reg::PostTobaccoPurchases(context);
    EXPECT_DOUBLE_EQ(customer_total(), 450.0);
}

TEST_F(tobacco_TrackingTest, PostingAddsTheSaleToTheCustomerItStandsOn) {
    store(1000);
    sale({{"T20", 2}, {"T25"}});
    reg::PostTobaccoPurchases(context);
    EXPECT_DOUBLE_EQ(customer_total(), 215.0);
    context.Sale.customerLoaded = false;
    reg::PostTobaccoPurchases(context); // no customer loaded: nothing
    EXPECT_DOUBLE_EQ(customer_total(), 215.0);
}

TEST_F(tobacco_TrackingTest, PanelShowsTheCustomerTotalWithTheSale) {
    store(200);
    sale({{"T30H"}});
    reg::ShowTobaccoPurchases(context);
    EXPECT_EQ(fx.form.CellText(reg::kTobaccoCell), "Tobacco Purchases : 180.50g");
    sale({{"T20"}}, "C9"); // a customer not in the table counts 0
    reg::ShowTobaccoPurchases(context);
    EXPECT_EQ(fx.form.CellText(reg::kTobaccoCell), "Tobacco Purchases : 20.00g");
    EXPECT_EQ(reg::TobaccoPurchasesText(0.005), "Tobacco Purchases : 0.01g");
}

TEST_F(tobacco_TrackingTest, SaleHasCustomerNeedsTheFlagAndTheCode) {
    EXPECT_FALSE(reg::SaleHasLoadedCustomer(context)); // no sale
    make_sale(context, {});
    context.Sale.customerLoaded = true;
    EXPECT_FALSE(reg::SaleHasLoadedCustomer(context));
    context.Transaction->header().set_text("custcode", "C1");
    EXPECT_TRUE(reg::SaleHasLoadedCustomer(context));
    context.Sale.customerLoaded = false;
    EXPECT_FALSE(reg::SaleHasLoadedCustomer(context));
}

} // namespace
