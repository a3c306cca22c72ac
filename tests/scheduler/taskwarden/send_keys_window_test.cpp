// The window's own wiring of the send-keys scripts: a run-now Run Task types its SendKeys
// through the window's input after the start, with the TurnOffCaps preference, and a script
// with a syntax error leaves a detail line.
#include <QCoreApplication>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "platform/desktop/desktop_windows.h"
#include "platform/desktop/input_synth.h"
#include "platform/native/process_launcher.h"
#include "platform/time/clock.h"
#include "platform/ui/window_messages.h"
#include "scheduler/event_access.h"
#include "scheduler/taskwarden_window.h"
#include "temp_dir.h"

namespace {

namespace dkeys = platform::desktop::keys;

class KeysWindowTest : public testsupport::DataDirTest {
protected:
    platform::FixedClock clock{platform::encode_date(2026, 3, 6) + platform::encode_time(10, 0, 0, 0)};
    platform::native::RecordingLauncher launcher;
    std::unique_ptr<scheduler::TaskwardenWindow> window;
    platform::desktop::RecordingInputSynth* input = nullptr;

    void open_tray(const std::string& preferences) {
        testsupport::write_text_file(dir.file("Preferences.ini"),
                                     "[Preferences]\r\nPDT=1\r\nLogFile=true\r\nLogFileName=" + dir.file("tw.log") +
                                         "\r\nLogEventsOnly=false\r\nKeypressDelay=0\r\n" + preferences);
        testsupport::write_text_file(dir.file("tools/editor"), "#!/bin/sh\n");
        ::chmod(dir.file("tools/editor").c_str(), 0755);
        scheduler::EngineSetup setup;
        setup.user_name = "ann";
        setup.program_folder = dir.path();
        setup.drivers_folder = dir.file("no_drivers");
        window = std::make_unique<scheduler::TaskwardenWindow>(scheduler::TaskwardenOptions{}, setup, clock,
                                                               launcher);
        window->set_quit([] {});
        window->set_desktop(std::make_unique<platform::desktop::RecordingDesktopWindows>());
        auto fake = std::make_unique<platform::desktop::RecordingInputSynth>();
        input = fake.get();
        window->set_input(std::move(fake));
        window->StartUp();
        QCoreApplication::processEvents();
    }
    void run_now_with_keys(const std::string& keys) {
        const std::string name = scheduler::EventFileName("01/03/26 08:00:00", clock) + ".INI";
        testsupport::write_text_file(dir.file("Events/" + name),
                                     "[EventInfo]\r\nCronID=01/03/26 08:00:00\r\nCronType=1\r\nTaskName=typing\r\n"
                                     "ProgramName=" + dir.file("tools/editor") + "\r\nSendKeys=" + keys +
                                         "\r\nRepeatType=0\r\nDate=01/01/28\r\nRunNowFlag=1\r\n"
                                         "UseCredentials=0\r\nOwnerName=ann\r\n");
        platform::ui::post_window_message(window.get(), platform::ui::WM_SCHEDULER_EVENT_DUE_NOW);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    std::string log() const { return testsupport::read_whole_file(dir.file("tw.log")); }
    static std::vector<platform::desktop::RecordingInputSynth::Event> taps(std::initializer_list<platform::desktop::KeySym> keys) {
        std::vector<platform::desktop::RecordingInputSynth::Event> out;
        for (platform::desktop::KeySym k : keys) {
            out.push_back({"down", k});
            out.push_back({"up", k});
        }
        return out;
    }
};

TEST_F(KeysWindowTest, ARunTasksKeysAreTypedAfterItsStartWithCapsLockOff) {
    open_tray("TurnOffCaps=true\r\n");
    input->caps = true;
    run_now_with_keys("hi~");
    ASSERT_EQ(launcher.calls().size(), 1u) << log();
    EXPECT_EQ(input->events, taps({dkeys::CapsLock, 'h', 'i', dkeys::Return, dkeys::CapsLock})) << log();
    EXPECT_TRUE(input->caps);
}

TEST_F(KeysWindowTest, WithoutTurnOffCapsAndWithASyntaxErrorTheFailureIsLogged) {
    open_tray("TurnOffCaps=false\r\n");
    input->caps = true;
    run_now_with_keys("a{WAIT}");
    EXPECT_EQ(input->events, taps({'a'})) << log();
    EXPECT_NE(log().find("Send keys failed: Incorrect WAIT syntax"), std::string::npos) << log();
}

} // namespace
