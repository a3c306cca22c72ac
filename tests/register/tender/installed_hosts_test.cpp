// The sale, tender and printing hosts reached through the context: a context without one is a
// wiring fault, named in the error, and the host installed is the one reached.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "fake_sale_hosts.h"
#include "register/print/print_host.h"
#include "register/sale/sale_hosts.h"
#include "register/tender/tender_features.h"
#include "register_fixture.h"

namespace {

class hosts_Test : public testsupport::RegisterContextTest {};

TEST_F(hosts_Test, AContextWithoutAHostThrowsNamingTheHost) {
    context.SaleFeatureHost.reset();
    context.TenderFeatureHost.reset();
    context.PrintingHost.reset();
    struct Case {
        std::string host;
        std::function<void()> reach;
    };
    const Case cases[] = {
        {"SaleFeatures", [&] { reg::sale_features(context); }},
        {"TenderFeatures", [&] { reg::tender_features(context); }},
        {"TenderFeatures", [&] { reg::sale_finish(context); }},
        {"TenderFeatures", [&] { reg::mercury_state(context); }},
        {"PrintHost", [&] { reg::print_host(context); }},
    };
    for (const Case& c : cases) {
        try {
            c.reach();
            ADD_FAILURE() << c.host << " reached without a host";
        } catch (const std::logic_error& e) {
            EXPECT_EQ(std::string(e.what()), c.host + " is not installed");
        }
    }
    // Nothing was made in their place.
    EXPECT_EQ(context.SaleFeatureHost, nullptr);
    EXPECT_EQ(context.TenderFeatureHost, nullptr);
    EXPECT_EQ(context.PrintingHost, nullptr);
}

TEST_F(hosts_Test, TheInstalledHostsAreTheOnesReachedAndKeepTheirState) {
    auto sale = std::make_shared<testsupport::FakeSaleFeatures>();
    auto tender = std::make_shared<testsupport::FakeTenderFeatures>();
    auto printing = std::make_shared<testsupport::FakePrintHost>();
    context.SaleFeatureHost = sale;
    context.TenderFeatureHost = tender;
    context.PrintingHost = printing;
    EXPECT_EQ(&reg::sale_features(context), sale.get());
    EXPECT_EQ(&reg::tender_features(context), tender.get());
    EXPECT_EQ(&reg::print_host(context), printing.get());
    reg::sale_finish(context).pendingClerk = 7;
    EXPECT_EQ(tender->finish.pendingClerk, 7);
    EXPECT_EQ(&reg::mercury_state(context), &tender->mercury);
}

} // namespace
