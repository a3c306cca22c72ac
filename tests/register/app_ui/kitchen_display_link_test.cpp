// The eNet kitchen display link through the program's own wiring: the register's main form
// with the program's hosts and no test hooks for the link, on a terminal with kitchen_video on
// and kitchen_system 1. With the shipped LS6 control the start-up reports that the station does
// not answer and goes on; with a fake control in the control registry the station connects,
// shows the company's name and the log-in line, and is closed when the form goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "fake_ls6.h"
#include "platform/native/controls.h"
#include "platform/native/process_launcher.h"
#include "platform/ui/scripted_ui.h"
#include "register/app/main_form.h"
#include "register/app/main_form_objects.h"
#include "register/app/register_entry.h"
#include "register/core/register_context.h"
#include "register/devices/ls6_form.h"
#include "register_fixture.h"
#include "shared/settings/systag_layout.h"
#include "shared/settings/termtag_layout.h"
#include "start_up_store.h"

namespace {

using shared::TermTagField;

const char* const kNoResponse = "No response from eNet KDS: 5, 10.0.0.9 : 9100";
const char* const kConnected = "eNet KDS connected: 5, 10.0.0.9 : 9100";

class kdslink_Test : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        testsupport::prepare_start_up_store(fx, context);
        fx.set_terminal_number(TermTagField::kitchen_video, 1);
        fx.set_terminal_number(TermTagField::kitchen_system, 1);
        fx.set_terminal_number(TermTagField::kitchen_id, 5);
        fx.set_terminal_number(TermTagField::kitchen_port, 9100);
        fx.set_terminal_text(TermTagField::kitchen_IP, "10.0.0.9");
        fx.set_system_text(shared::SysTagField::company_name, "Corner Deli");
    }
    void TearDown() override {
        context.InfoLine.reset();
        form.reset();
    }

    // The main form as the program makes it; only the sign-in, the first prompt and the close
    // are answered by the test.
    reg::TForm1& start() {
        form = std::make_unique<reg::TForm1>(context);
        context.setForm(*form);
        form->resize(800, 600);
        reg::InstallRegisterHosts(*form, context);
        form->launcher = std::make_shared<platform::native::RecordingLauncher>();
        form->processRunning = [](std::int64_t) { return false; };
        form->pauseMs = [this](int ms) { pauses.push_back({ms, form->StatusPanelText(0)}); };
        form->programChainExit = [](std::string_view) { return -1; };
        form->startUpSignIn = [](int, int) { return 7; };
        form->closeMainForm = [] {};
        form->selectOperation = [this] {
            ++prompts;
            return 0;
        };
        form->flushKeyboard = [] {};
        form->Construct({});
        return *form;
    }
    std::vector<platform::ui::ScriptedUi::Call> kds_boxes() const {
        std::vector<platform::ui::ScriptedUi::Call> out;
        for (const auto& call : fx.ui.calls())
            if (call.text.find("eNet KDS") != std::string::npos) out.push_back(call);
        return out;
    }

    struct Pause {
        int ms;
        std::string panel;
        bool operator==(const Pause&) const = default;
    };
    std::unique_ptr<reg::TForm1> form;
    std::vector<Pause> pauses;
    int prompts = 0;
};

TEST_F(kdslink_Test, ShippedControlReportsNoResponseOnceAndTheStartUpGoesOn) {
    start();
    fx.ui.expect(platform::ui::ModalResult::Abort);
    form->Timer1Timer();
    const auto boxes = kds_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, platform::ui::CallKind::Error);
    EXPECT_EQ(boxes[0].text, kNoResponse);
    EXPECT_EQ(boxes[0].buttons, platform::ui::Buttons{platform::ui::ModalResult::Abort});
    EXPECT_TRUE(pauses.empty());
    EXPECT_FALSE(form->Objects().Startup.kitchenLinkOn);
    // The start-up went on to the first prompt.
    EXPECT_EQ(prompts, 1);
}

TEST_F(kdslink_Test, FakeControlConnectsShowsTheStatusLinesAndIsClosedWithTheForm) {
    auto ls6 = std::make_shared<testsupport::FakeLs6>();
    ls6->connectOnRun = true;
    platform::native::ScopedControl guard(reg::kLs6Control, ls6);
    start();
    form->Timer1Timer();

    EXPECT_TRUE(kds_boxes().empty());
    EXPECT_EQ(pauses, (std::vector<Pause>{{1000, kConnected}}));
    ASSERT_TRUE(form->Objects().Startup.kitchenLinkOn);
    // The kitchen order sender's way to the station.
    ASSERT_NE(context.KitchenDisplay, nullptr);
    EXPECT_EQ(context.KitchenDisplay, form->Objects().KitchenDisplay.get());
    EXPECT_EQ(context.KitchenDisplay->LS6, ls6);
    EXPECT_EQ(context.KitchenDisplay->Station, 5);
    EXPECT_EQ(context.KitchenDisplay->KdsAddress, "10.0.0.9");
    EXPECT_EQ(context.KitchenDisplay->KdsPort, 9100);
    EXPECT_EQ(context.KitchenDisplay->StatusText, "Corner Deli");

    const std::vector<std::string> connect(ls6->calls.begin(), ls6->calls.begin() + 4);
    EXPECT_EQ(connect, (std::vector<std::string>{"KsGetStatus 5", "KmAddStation 5 10.0.0.9 9100", "KmRun",
                                                 "KitchenDrawScreen 5"}));
    // The company's name, then the log-in line, each after a blank line.
    const auto status = ls6->calls_starting("KsDisplayStringAtStatusLine");
    ASSERT_EQ(status.size(), 4u);
    const std::string blanks = "KsDisplayStringAtStatusLine 5 0 [" + std::string(80, ' ') + "] 49344 0";
    EXPECT_EQ(status[0], blanks);
    EXPECT_EQ(status[1], "KsDisplayStringAtStatusLine 5 35 [Corner Deli] 49344 0");
    EXPECT_EQ(status[2], blanks);
    EXPECT_NE(status[3].find("[LOGIN"), std::string::npos) << status[3];

    ls6->calls.clear();
    form.reset();
    EXPECT_EQ(ls6->calls, (std::vector<std::string>{"KmRemoveStation 5", "KmClose"}));
    EXPECT_EQ(context.KitchenDisplay, nullptr);
}

TEST_F(kdslink_Test, StationAlreadyOnlineIsConnectedWithoutBeingAdded) {
    auto ls6 = std::make_shared<testsupport::FakeLs6>();
    ls6->status = 1;
    platform::native::ScopedControl guard(reg::kLs6Control, ls6);
    start();
    ASSERT_GE(form->begin_stuff(), 1);
    EXPECT_TRUE(kds_boxes().empty());
    EXPECT_EQ(pauses, (std::vector<Pause>{{1000, kConnected}}));
    EXPECT_EQ(ls6->calls, std::vector<std::string>{"KsGetStatus 5"});
}

TEST_F(kdslink_Test, TerminalWithoutTheLinkMakesNoForm) {
    fx.set_terminal_number(TermTagField::kitchen_system, 0);
    auto ls6 = std::make_shared<testsupport::FakeLs6>();
    platform::native::ScopedControl guard(reg::kLs6Control, ls6);
    start();
    ASSERT_GE(form->begin_stuff(), 1);
    EXPECT_EQ(context.KitchenDisplay, nullptr);
    form.reset();
    EXPECT_TRUE(ls6->calls.empty());
}

} // namespace
