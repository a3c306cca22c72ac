// Tests of the points dialogs' hooks: until the dialogs exist, each beeps, says so in the log
// and shows nothing; the quick points dialog needs the sale's customer.
#include "register/features/points_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "register_fixture.h"

namespace {

class PointsDialogsTest : public testsupport::RegisterContextTest {
protected:
    PointsDialogsTest() { context.Options.DiagnosticLog = true; }
    ~PointsDialogsTest() override { context.CloseDiagnosticLog(); }
    std::size_t beeps() const { return fx.ui.calls_of(platform::ui::CallKind::Beep).size(); }
};

TEST_F(PointsDialogsTest, ThePartnerPointsHookBeepsAndShowsNothing) {
    reg::RunPontelPoints(context);
    EXPECT_EQ(beeps(), 1u);
    EXPECT_TRUE(fx.ui.calls_of(platform::ui::CallKind::Dialog).empty());
    EXPECT_EQ(fx.diagnostic_log_texts(), (std::vector<std::string>{"TFormPontelPoints not available"}));
}

TEST_F(PointsDialogsTest, QuickPointsWithoutACustomerShowsNothing) {
    reg::ShowQuickPoints(context);
    EXPECT_EQ(beeps(), 0u);
    EXPECT_TRUE(fx.ui.calls().empty());
}

TEST_F(PointsDialogsTest, TheQuickPointsHookBeepsAndShowsNothing) {
    reg::QuickPointsDialog(context);
    EXPECT_EQ(beeps(), 1u);
    EXPECT_EQ(fx.diagnostic_log_texts(), (std::vector<std::string>{"TFormQuickPoints not available"}));
}

} // namespace
