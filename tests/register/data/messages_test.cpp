// Tests of the register library's message boxes, beeps and bounded format_string.
#include "register/data/messages.h"

#include <gtest/gtest.h>

#include "platform/time/clock.h"
#include "platform/ui/scripted_ui.h"
#include "register/data/data_context.h"

namespace {

using platform::ui::CallKind;
using platform::ui::ModalResult;

class MessagesTest : public ::testing::Test {
protected:
    platform::FixedClock clock;
    platform::ui::ScriptedUi ui;
    reg::RegisterDataContext context{clock, ui};
};

TEST_F(MessagesTest, ErrorBoxAnswersZeroOnlyForCancel) {
    ui.expect(ModalResult::Cancel);
    EXPECT_EQ(reg::error_box(context, "Disk full"), 0);
    ui.expect(ModalResult::OK);
    EXPECT_EQ(reg::error_box(context, "Disk full"), 1);
    ASSERT_EQ(ui.calls().size(), 2u);
    EXPECT_EQ(ui.calls()[0].kind, CallKind::Error);
    EXPECT_EQ(ui.calls()[0].text, "Disk full");
    EXPECT_EQ(ui.calls()[0].buttons, platform::ui::buttons::OKCancel);
}

TEST_F(MessagesTest, ShowMessageTypeFollowsKind) {
    const std::pair<int, CallKind> cases[] = {{1, CallKind::Confirmation},
                                              {2, CallKind::Warning},
                                              {3, CallKind::Error},
                                              {0, CallKind::Information},
                                              {9, CallKind::Information}};
    for (const auto& [kind, expected] : cases) {
        ui.clear();
        ui.expect(ModalResult::OK);
        EXPECT_EQ(reg::show_message(context, kind, "Saved"), 32);
        ASSERT_EQ(ui.calls().size(), 1u);
        EXPECT_EQ(ui.calls()[0].kind, expected) << kind;
        EXPECT_EQ(ui.calls()[0].buttons, platform::ui::buttons::OK);
    }
}

TEST_F(MessagesTest, IntegrityBoxAddsTheLineAndOffersCancelAndIgnore) {
    ui.expect(ModalResult::Ignore);
    EXPECT_EQ(reg::integrity_box(context, "Cannot open SALES.DAT"), 1);
    ui.expect(ModalResult::Cancel);
    EXPECT_EQ(reg::integrity_box(context, "Cannot open SALES.DAT"), 0);
    EXPECT_EQ(ui.calls()[0].text, "Cannot open SALES.DAT\nFilesystem integrity questionable.");
    EXPECT_EQ(ui.calls()[0].buttons, (platform::ui::Buttons{ModalResult::Cancel, ModalResult::Ignore}));
}

TEST_F(MessagesTest, BeepsTwiceThenWaitsOnTheClock) {
    reg::beep(context);
    EXPECT_EQ(ui.calls_of(CallKind::Beep).size(), 2u);
    EXPECT_EQ(clock.ticks_ms(), 100);
    reg::beep_kind(context, 0x30);
    EXPECT_EQ(ui.calls_of(CallKind::Beep).size(), 4u);
    EXPECT_EQ(clock.ticks_ms(), 200);
}

TEST(FormatStringTest, FormatsWithCSemantics) {
    std::string out;
    EXPECT_EQ(reg::format_string(out, "%s %d %f", "Total", 3, 2.5), "Total 3 2.500000");
    EXPECT_EQ(reg::format_string(out, "%05.1f|%-4s|", 3.14159, "ab"), "003.1|ab  |");
}

TEST(FormatStringTest, CutsATooLongTextAtTheBufferEnd) {
    std::string out;
    const std::string long_text(2000, 'x');
    reg::format_string(out, "%s%s", "head:", long_text.c_str());
    EXPECT_EQ(out.size(), reg::kFormatBufferSize - 1);
    EXPECT_EQ(out.substr(0, 5), "head:");
}

} // namespace
