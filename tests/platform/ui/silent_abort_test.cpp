// The silent abort: an event handler that gives up with it shows no box, while any other
// error it raises is shown through the UI service.
#include "platform/ui/silent_abort.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/data/data_errors.h"
#include "platform/ui/form.h"
#include "platform/ui/scripted_ui.h"

namespace {

namespace pu = platform::ui;

TEST(SilentAbortTest, ReportErrorSaysNothingOfItAndShowsOtherErrors) {
    pu::ScriptedUi ui;
    pu::ScopedUi scoped{ui};
    pu::report_error(pu::SilentAbort());
    EXPECT_TRUE(ui.calls().empty()) << ui.transcript();
    EXPECT_EQ(std::string(pu::SilentAbort().what()), "Operation aborted");

    pu::report_error(platform::data::DataError("Code Invalid"));
    pu::report_error(std::runtime_error("other"));
    ASSERT_EQ(ui.calls().size(), 2u) << ui.transcript();
    EXPECT_EQ(ui.calls()[0].kind, pu::CallKind::Error);
    EXPECT_EQ(ui.calls()[0].text, "Code Invalid");
    EXPECT_EQ(ui.calls()[1].text, "other");
}

} // namespace
