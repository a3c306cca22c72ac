// The tray instance's menu, commands, hot keys and icon on the program's window, with a
// recording launcher, desktop and hot keys on a fixed clock; and the menu texts, grabs, tip
// and icon file by themselves.
#include <QCoreApplication>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/desktop/desktop_windows.h"
#include "platform/desktop/hot_keys.h"
#include "platform/native/process_launcher.h"
#include "platform/time/clock.h"
#include "platform/ui/window_messages.h"
#include "scheduler/run_programs.h"
#include "scheduler/taskwarden_window.h"
#include "scheduler/tray_menu.h"
#include "temp_dir.h"

namespace {

namespace desktop = platform::desktop;
namespace native = platform::native;

// --- The texts by themselves ---

struct HotKeyLabelCase {
    int modifier, key;
    std::string label;
};

void PrintTo(const HotKeyLabelCase& c, std::ostream* os) {
    *os << "modifier " << c.modifier << " key " << c.key;
}

class TrayHotKeyLabelTest : public ::testing::TestWithParam<HotKeyLabelCase> {};

TEST_P(TrayHotKeyLabelTest, TheLabelNamesTheModifiersAndTheFunctionKey) {
    EXPECT_EQ(scheduler::HotKeyLabel(GetParam().modifier, GetParam().key), GetParam().label);
}

INSTANTIATE_TEST_SUITE_P(Labels, TrayHotKeyLabelTest,
                         ::testing::Values(HotKeyLabelCase{3, 12, " (Ctrl+Alt+F12)"},
                                           HotKeyLabelCase{1, 5, " (Ctrl+F5)"},
                                           HotKeyLabelCase{2, 1, " (Alt+F1)"}, HotKeyLabelCase{0, 7, " (F7)"},
                                           HotKeyLabelCase{3, 0, ""}, HotKeyLabelCase{1, 13, ""},
                                           HotKeyLabelCase{1, -1, ""}));

TEST(TrayMenuTextTest, TheMenuHoldsItsItemsInOrderWithTheirIds) {
    const std::vector<scheduler::TrayMenuItem> items = scheduler::TrayMenuItems({3, 12, 1, 5});
    const std::vector<scheduler::TrayMenuItem> expected = {
        {"&Help", 72},
        {"&About...", 65},
        {"", 0},
        {"&Preferences", 80},
        {"&View All Events (Ctrl+Alt+F12)", 86},
        {"Schedule New &Event (Ctrl+F5)", 69},
        {"", 0},
        {"E&xit", 88},
    };
    EXPECT_EQ(items, expected);
    const std::vector<scheduler::HotKeyGrab> grabs = scheduler::HotKeyGrabs({3, 12, 1, 5});
    EXPECT_EQ(grabs, (std::vector<scheduler::HotKeyGrab>{{3025, 3, 12}, {3026, 1, 5}}));
    EXPECT_TRUE(scheduler::HotKeyGrabs({3, 0, 1, 13}).empty());
    EXPECT_EQ(scheduler::HotKeyCommand(3025), 86);
    EXPECT_EQ(scheduler::HotKeyCommand(3026), 69);
    EXPECT_EQ(scheduler::HotKeyCommand(3027), 0);
}

TEST(TrayMenuTextTest, TheTipShowsTheDateInTheUsersShortFormatAndTheVersion) {
    const platform::TDateTime day = platform::encode_date(2026, 1, 5) + platform::encode_time(15, 4, 0, 0);
    EXPECT_EQ(scheduler::TrayTipText(day, "M/d/yyyy"), "1/5/2026 (Tp v3.73)");
    EXPECT_EQ(scheduler::TrayTipText(day, "dd.MM.yy"), "05.01.26 (Tp v3.73)");
}

TEST(TrayMenuTextTest, OnlyAnExactTrueHidesTheIcon) {
    EXPECT_TRUE(scheduler::TrayIconHiddenValue("true"));
    for (const char* value : {"TRUE", "True", "1", "", "false", "yes"})
        EXPECT_FALSE(scheduler::TrayIconHiddenValue(value)) << value;
}

// --- On the window ---

class TrayWindowTest : public testsupport::DataDirTest {
protected:
    platform::FixedClock clock{platform::encode_date(2026, 1, 5) + platform::encode_time(10, 0, 0, 0)};
    native::RecordingLauncher launcher;
    std::unique_ptr<scheduler::TaskwardenWindow> window;
    desktop::RecordingHotKeys* hot_keys = nullptr;
    desktop::RecordingDesktopWindows* windows = nullptr;
    int quits = 0;

    void write_preferences(const std::string& extra, const std::string& pdt = "1") const {
        testsupport::write_text_file(dir.file("Preferences.ini"),
                                     "[Preferences]\r\nPDT=" + pdt + "\r\nLogFile=true\r\nLogFileName=" +
                                         dir.file("tw.log") + "\r\nLogEventsOnly=false\r\n" + extra);
    }
    void install_editor() const {
        testsupport::write_text_file(dir.file("Scheduler"), "#!/bin/sh\nexit 0\n");
        ::chmod(dir.file("Scheduler").c_str(), 0755);
    }
    scheduler::TaskwardenWindow& start(bool service = false) {
        scheduler::EngineSetup setup;
        setup.user_name = "ann";
        setup.program_folder = dir.path();
        setup.drivers_folder = dir.file("no_drivers");
        scheduler::TaskwardenOptions options;
        options.service_mode = service;
        window = std::make_unique<scheduler::TaskwardenWindow>(options, setup, clock, launcher);
        window->set_quit([this] { ++quits; });
        auto keys = std::make_unique<desktop::RecordingHotKeys>();
        hot_keys = keys.get();
        window->set_hot_keys(std::move(keys));
        auto desk = std::make_unique<desktop::RecordingDesktopWindows>();
        windows = desk.get();
        window->set_desktop(std::move(desk));
        window->StartUp();
        pump();
        return *window;
    }
    void pump() {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // The editor starts the launcher saw: their arguments.
    std::vector<std::vector<std::string>> editor_starts() const {
        std::vector<std::vector<std::string>> starts;
        for (const auto& call : launcher.calls())
            if (call.direct && call.program == dir.file("Scheduler")) starts.push_back(call.arguments);
        return starts;
    }
};

TEST_F(TrayWindowTest, TheMenuLabelsAndTheHotKeysComeFromThePreferences) {
    write_preferences("GUIModifier=3\r\nGUIHotKey=12\r\nNewEventModifier=1\r\nNewEventHotKey=5\r\n");
    start();
    ASSERT_EQ(window->tray_menu_items().size(), 8u);
    EXPECT_EQ(window->tray_menu_items()[4].text, "&View All Events (Ctrl+Alt+F12)");
    EXPECT_EQ(window->tray_menu_items()[5].text, "Schedule New &Event (Ctrl+F5)");
    const desktop::RecordingHotKeys::Key ctrl_alt_f12{desktop::kHotKeyControl | desktop::kHotKeyAlt, 12};
    const desktop::RecordingHotKeys::Key ctrl_f5{desktop::kHotKeyControl, 5};
    EXPECT_EQ(hot_keys->taken,
              (std::map<int, desktop::RecordingHotKeys::Key>{{3025, ctrl_alt_f12}, {3026, ctrl_f5}}));
}

TEST_F(TrayWindowTest, AKeyOfNoneGivesNoLabelAndNoHotKeyAndATakenKeyStaysUntaken) {
    write_preferences("GUIModifier=3\r\nGUIHotKey=0\r\nNewEventModifier=2\r\nNewEventHotKey=4\r\n");
    start();
    EXPECT_EQ(window->tray_menu_items()[4].text, "&View All Events");
    EXPECT_EQ(window->tray_menu_items()[5].text, "Schedule New &Event (Alt+F4)");
    EXPECT_EQ(hot_keys->taken.count(3025), 0u);
    EXPECT_EQ(hot_keys->taken.count(3026), 1u);

    // A new reading of the preferences takes the keys again, without changing the labels.
    hot_keys->taken_elsewhere = {{desktop::kHotKeyAlt, 4}};
    write_preferences("GUIModifier=1\r\nGUIHotKey=2\r\nNewEventModifier=2\r\nNewEventHotKey=4\r\n", "2");
    window->engine().ReadPreferences();
    EXPECT_EQ(hot_keys->taken.count(3026), 0u);
    EXPECT_EQ(hot_keys->taken.at(3025), (desktop::RecordingHotKeys::Key{desktop::kHotKeyControl, 2}));
    EXPECT_EQ(window->tray_menu_items()[4].text, "&View All Events");
}

TEST_F(TrayWindowTest, TheServiceTakesNoHotKeysAndShowsNoIcon) {
    write_preferences("GUIModifier=3\r\nGUIHotKey=12\r\n");
    start(true);
    EXPECT_TRUE(hot_keys->taken.empty());
    EXPECT_EQ(hot_keys->registrations, 0);
    EXPECT_FALSE(window->tray_icon_added());
    EXPECT_TRUE(window->tray_menu_items().empty());
}

TEST_F(TrayWindowTest, ViewAllEventsBringsAnOpenListForwardElseStartsTheEditor) {
    write_preferences("GUIModifier=3\r\nGUIHotKey=12\r\n");
    install_editor();
    start();
    windows->list = {{41, "Cronvale - List", "editor", 77, true, false}};
    window->DoCommand(scheduler::kViewEventsCommand);
    EXPECT_TRUE(editor_starts().empty());
    ASSERT_EQ(windows->actions_of("message").size(), 1u);
    EXPECT_EQ(windows->actions_of("message")[0].number, 2025);
    EXPECT_EQ(windows->actions_of("message")[0].id, 41u);

    windows->list.clear();
    window->DoCommand(scheduler::kViewEventsCommand);
    EXPECT_EQ(editor_starts(), (std::vector<std::vector<std::string>>{{}}));

    // The hot key and the icon's left click do the same.
    ASSERT_TRUE(hot_keys->press(3025));
    window->OnMessage(platform::ui::WM_SCHEDULER_TRAY_CALLBACK, 0, scheduler::kTrayLeftButtonDown);
    EXPECT_EQ(editor_starts().size(), 3u);
}

struct TrayCommandCase {
    int id;
    std::vector<std::string> arguments;
};

void PrintTo(const TrayCommandCase& c, std::ostream* os) {
    *os << "command " << c.id;
}

class TrayCommandTest : public TrayWindowTest, public ::testing::WithParamInterface<TrayCommandCase> {};

TEST_P(TrayCommandTest, TheCommandStartsTheEditorWithItsLetter) {
    write_preferences("");
    install_editor();
    start();
    window->DoCommand(GetParam().id);
    EXPECT_EQ(editor_starts(), std::vector<std::vector<std::string>>{GetParam().arguments});
}

INSTANTIATE_TEST_SUITE_P(Commands, TrayCommandTest,
                         ::testing::Values(TrayCommandCase{65, {"B", "3.73"}}, TrayCommandCase{69, {"N"}},
                                           TrayCommandCase{80, {"P"}}, TrayCommandCase{86, {}}));

TEST_F(TrayWindowTest, PreferencesBringsItsOpenWindowForwardAndExitClosesTheEngine) {
    write_preferences("");
    install_editor();
    start();
    windows->list = {{43, "Cronvale - Preferences", "editor", 77, true, false}};
    window->DoCommand(scheduler::kPreferencesCommand);
    EXPECT_TRUE(editor_starts().empty());
    EXPECT_EQ(windows->actions_of("message").size(), 1u);

    // Help with no help file beside the program does nothing.
    window->DoCommand(scheduler::kHelpCommand);
    EXPECT_TRUE(launcher.calls().empty());

    window->DoCommand(scheduler::kExitCommand);
    EXPECT_FALSE(window->closed()); // WM_CLOSE is posted
    pump();
    EXPECT_TRUE(window->closed());
    EXPECT_EQ(quits, 1);
}

TEST_F(TrayWindowTest, HelpOpensTheHelpFileBesideTheProgramWithTheDesktopsOpener) {
    write_preferences("");
    start();
    std::vector<std::string> opened;
    window->runner().open_document = [&](const std::string& path) {
        opened.push_back(path);
        return true;
    };
    const auto log = [&] { return testsupport::read_whole_file(dir.file("tw.log")); };
    const std::string help = dir.path() + "\\taskwarden.HLP";
    window->DoCommand(scheduler::kHelpCommand);
    EXPECT_TRUE(opened.empty());
    EXPECT_NE(log().find(",Help file " + help + " not found (ann)"), std::string::npos) << log();
    testsupport::write_text_file(dir.file("taskwarden.HLP"), "help");
    window->DoCommand(scheduler::kHelpCommand);
    EXPECT_EQ(opened, std::vector<std::string>{help});
    EXPECT_EQ(log().find("not opened"), std::string::npos) << log();
    // An opener that cannot take it leaves the reason.
    window->runner().open_document = [&](const std::string& path) {
        opened.push_back(path);
        return false;
    };
    window->DoCommand(scheduler::kHelpCommand);
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_NE(log().find(",Help file " + help + " not opened: no program of this desktop opens it (ann)"),
              std::string::npos)
        << log();
    // A right click without a tray menu of its own (no desktop tray here) does nothing.
    window->OnMessage(platform::ui::WM_SCHEDULER_TRAY_CALLBACK, 0, scheduler::kTrayRightButtonDown);
    EXPECT_TRUE(launcher.calls().empty());
    EXPECT_FALSE(window->closed());
}

TEST_F(TrayWindowTest, TheIconFileBesideTheProgramIsUsedAndAMissingOneGivesTheOwnIcon) {
    testsupport::write_text_file(dir.file("shop.ico"), "not really an icon");
    write_preferences("TrayIcon=.\\shop.ico\r\n");
    start();
    EXPECT_TRUE(window->tray_icon_added());
    EXPECT_EQ(window->tray_icon_file(), dir.path() + "\\shop.ico");
    EXPECT_EQ(window->LoadTrayIcon(), dir.path() + "\\shop.ico");

    write_preferences("TrayIcon=.\\missing.ico\r\n");
    EXPECT_EQ(window->LoadTrayIcon(), "");
    write_preferences("TrayIcon=\r\n");
    EXPECT_EQ(window->LoadTrayIcon(), "");
}

TEST_F(TrayWindowTest, HideTrayIconHidesOnlyWhenExactlyTrue) {
    write_preferences("HideTrayIcon=TRUE\r\n");
    start();
    EXPECT_TRUE(window->tray_icon_added());
    const std::string tip = window->tray_tip();
    EXPECT_NE(tip.find(" (Tp v3.73)"), std::string::npos) << tip;
    EXPECT_EQ(tip, scheduler::TrayTipText(clock.now(), window->user_formats().short_date));

    window.reset();
    write_preferences("HideTrayIcon=true\r\n");
    start();
    EXPECT_FALSE(window->tray_icon_added());
    EXPECT_EQ(window->tray_tip(), "");
}

} // namespace
