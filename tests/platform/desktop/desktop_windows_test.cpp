// The desktop's windows: the double's rules, the desktop without a display, and the X11
// desktop under Xvfb with a helper program's windows (listing, title, class and process,
// the foreground, minimise and restore, the close request, numbered messages and pings).
#include "platform/desktop/desktop_windows.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <thread>

#include "child_process.h"
#include "temp_dir.h"
#include "virtual_display.h"

namespace {

using platform::desktop::DesktopWindows;
using platform::desktop::RecordingDesktopWindows;
using platform::desktop::WindowId;
using platform::desktop::WindowInfo;

// The order of the steps matters. Window 2 is made the foreground one first, so that minimising it
// can be seen to clear the foreground, and window 1 is closed last because closing takes it out of
// the list.
TEST(DesktopDoubleTest, ActionsAreRecordedAndApplied) {
    RecordingDesktopWindows d;
    d.list = {{1, "Monthly REPORT", "Rep", 10, true, false}, {2, "Other", "Oth", 11, true, false}};
    EXPECT_TRUE(d.activate(2));
    EXPECT_EQ(d.foreground(), std::optional<WindowId>(2));
    EXPECT_TRUE(d.minimise(2));
    EXPECT_TRUE(d.window(2)->minimised);
    // Minimising the foreground window leaves no foreground at all; the double does not hand it on
    // to window 1.
    EXPECT_FALSE(d.foreground().has_value());
    EXPECT_TRUE(d.restore(2));
    EXPECT_FALSE(d.window(2)->minimised);
    EXPECT_TRUE(d.post_message(1, 2026));
    // No window has id 9, so the post returns false. The double records the attempt all the same,
    // which is why two "message" actions are counted below.
    EXPECT_FALSE(d.post_message(9, 2026));
    EXPECT_TRUE(d.close(1));
    EXPECT_FALSE(d.window(1).has_value());
    ASSERT_EQ(d.actions_of("message").size(), 2u);
    // Actions keep the order of the calls, so index 0 is the post to window 1 with its number
    // 2026.
    EXPECT_EQ(d.actions_of("message")[0], (RecordingDesktopWindows::Action{"message", 1, 2026}));
}

// Letters outside A to Z must match exactly. "ÉTE" finds "Éte" because only T and E differ in
// case, while "éTE" does not, since é and É count as different characters.
TEST(DesktopDoubleTest, ExactTitlesIgnoreTheCaseOfAToZOnly) {
    RecordingDesktopWindows d;
    d.list = {{1, "Cronvale - List x", "", 0, true, false},
              {2, "CRONVALE - LIST", "", 0, true, false},
              {3, "Éte", "", 0, true, false}};
    ASSERT_TRUE(d.find_exact("Cronvale - List").has_value());
    // Window 1 stands first in the list and begins with the same words, so a prefix match would
    // give id 1. Id 2 shows that the whole title is compared.
    EXPECT_EQ(d.find_exact("Cronvale - List")->id, 2u);
    EXPECT_FALSE(d.find_exact("Cronvale").has_value());
    EXPECT_TRUE(d.find_exact("ÉTE").has_value());
    EXPECT_FALSE(d.find_exact("éTE").has_value());
}

// DISPLAY is taken away only while the desktop is opened and put back before the checks, because
// the variable belongs to the whole process and other tests run in it.
TEST(DesktopUnsupportedTest, WithoutADisplayNothingIsFoundAndNothingDone) {
    const char* old = std::getenv("DISPLAY");
    // The value is copied before the variable is changed, since the pointer from getenv may no
    // longer be valid after unsetenv or setenv.
    const std::string saved = old ? old : "";
    ::unsetenv("DISPLAY");
    std::unique_ptr<DesktopWindows> d = platform::desktop::open_desktop_windows();
    if (!saved.empty()) ::setenv("DISPLAY", saved.c_str(), 1);
    EXPECT_FALSE(d->supported());
    EXPECT_TRUE(d->windows().empty());
    EXPECT_FALSE(d->foreground().has_value());
    // The braced list runs every action, in order, before the loop body looks at the first result.
    // An action added to the interface belongs in this list too.
    for (bool done : {d->activate(1), d->minimise(1), d->maximise(1), d->hide(1), d->close(1),
                      d->responds(1, 10), d->post_message(1, 2026, 0, 0), d->restore(1), d->raise(1)})
        EXPECT_FALSE(done);
    // A display that cannot be opened is the same.
    EXPECT_FALSE(platform::desktop::open_desktop_windows(":987654")->supported());
}

// --- X11 under Xvfb ---

std::vector<WindowId> helper_ready_ids(const std::string& line) {
    // Reads the numbers behind the first word: "ready 41 42" gives {41, 42}, and "ready" alone
    // gives an empty list, which the callers' size checks then catch.
    std::istringstream in(line);
    std::string word;
    in >> word;
    std::vector<WindowId> ids;
    // The extraction is the loop's condition, so the loop ends at the end of the line or at the
    // first word that is not a number.
    for (WindowId id = 0; in >> id;)
        ids.push_back(id);
    return ids;
}

// The virtual display is started once and shared by the tests of this suite, while each test opens
// its own desktop on it. Windows therefore have to go away with the helper that owns them.
class X11DesktopTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        screen_ = new testsupport::VirtualDisplay();
        // A failed start is kept as a reason instead of failing here, so that SetUp can skip each
        // test and say why.
        reason_ = screen_->start();
    }
    static void TearDownTestSuite() {
        delete screen_;
        screen_ = nullptr;
    }
    void SetUp() override {
        // The skip returns from SetUp before the desktop is opened; the test body does not run
        // then, so it never meets the null pointer.
        if (reason_) GTEST_SKIP() << "no virtual display: " << *reason_;
        desktop = platform::desktop::open_desktop_windows();
        ASSERT_TRUE(desktop->supported());
    }
    // Starts the helper with title/class pairs; the ids of its windows.
    std::vector<WindowId> open_windows(testsupport::ChildProcess& helper,
                                       const std::vector<std::string>& pairs) {
        helper.start(testsupport::helper_path("WINDOW_HELPER"), pairs);
        // The helper prints this line only after all its windows are mapped, so the ids returned
        // can be used at once. The wait is bounded in case it never gets that far.
        const std::optional<std::string> line = helper.read_line(10000);
        // rfind with position 0 tests whether the line begins with "ready". ASSERT macros cannot
        // be used in a function that returns a value, so the failure is added by hand and the
        // empty list stops the caller at its own size check.
        if (!line || line->rfind("ready", 0) != 0) {
            ADD_FAILURE() << "the helper did not open its windows";
            return {};
        }
        return helper_ready_ids(*line);
    }
    // Window changes pass through the X server and show up some time after the call returns, so
    // tests poll for the new state instead of reading it once.
    static bool soon(const std::function<bool()>& done) { return testsupport::wait_until(done, 5000); }

    static testsupport::VirtualDisplay* screen_;
    static std::optional<std::string> reason_;
    std::unique_ptr<DesktopWindows> desktop;
};

testsupport::VirtualDisplay* X11DesktopTest::screen_ = nullptr;
// Empty as long as the display started; a value here makes every test of the suite skip.
std::optional<std::string> X11DesktopTest::reason_;

TEST_F(X11DesktopTest, ListsTheHelpersWindowsWithTitleClassAndProcess) {
    testsupport::ChildProcess helper;
    const std::vector<WindowId> ids =
        open_windows(helper, {"Monthly Report", "ReportClass", "Ünïcode title", "Other"});
    ASSERT_EQ(ids.size(), 2u);
    const std::vector<WindowInfo> all = desktop->windows();
    // Counts the helper's windows found. Without it the loop would pass when neither of them was
    // listed.
    int seen = 0;
    for (const WindowInfo& info : all) {
        if (info.id == ids[0]) {
            ++seen;
            EXPECT_EQ(info.title, "Monthly Report");
            EXPECT_EQ(info.class_name, "ReportClass");
            // The helper writes its own process id into _NET_WM_PID, so the two must agree.
            EXPECT_EQ(info.pid, helper.pid());
            EXPECT_TRUE(info.visible);
            EXPECT_FALSE(info.minimised);
        }
        if (info.id == ids[1]) {
            ++seen;
            EXPECT_EQ(info.title, "Ünïcode title");
        }
    }
    EXPECT_EQ(seen, 2);
    // The later window lies on top: it comes first.
    std::vector<WindowId> order;
    // The filter drops any other window on the display, so only the order of the helper's two is
    // compared.
    for (const WindowInfo& info : all)
        if (info.id == ids[0] || info.id == ids[1]) order.push_back(info.id);
    EXPECT_EQ(order, (std::vector<WindowId>{ids[1], ids[0]}));
    ASSERT_TRUE(desktop->find_exact("MONTHLY REPORT").has_value());
    EXPECT_EQ(desktop->find_exact("MONTHLY REPORT")->id, ids[0]);
}

TEST_F(X11DesktopTest, ActivatingMakesTheWindowTheForegroundOne) {
    testsupport::ChildProcess helper;
    const std::vector<WindowId> ids = open_windows(helper, {"First", "A", "Second", "B"});
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_TRUE(desktop->activate(ids[0]));
    EXPECT_TRUE(soon([&] { return desktop->foreground() == ids[0]; }));
    // The second switch shows that the foreground also moves away from a window that was activated
    // before.
    EXPECT_TRUE(desktop->activate(ids[1]));
    EXPECT_TRUE(soon([&] { return desktop->foreground() == ids[1]; }));
}

TEST_F(X11DesktopTest, MinimiseRestoreMaximiseAndHide) {
    testsupport::ChildProcess helper;
    const std::vector<WindowId> ids = open_windows(helper, {"Shown", "S"});
    ASSERT_EQ(ids.size(), 1u);
    // The result only tells that the request was made; the state itself is polled for afterwards.
    EXPECT_TRUE(desktop->minimise(ids[0]));
    EXPECT_TRUE(
        soon([&] { return desktop->window(ids[0])->minimised && !desktop->window(ids[0])->visible; }));
    EXPECT_TRUE(desktop->restore(ids[0]));
    EXPECT_TRUE(
        soon([&] { return !desktop->window(ids[0])->minimised && desktop->window(ids[0])->visible; }));
    // Only the result is checked here, not the window's size or state.
    EXPECT_TRUE(desktop->maximise(ids[0]));
    EXPECT_TRUE(desktop->hide(ids[0]));
    // The lambda dereferences window() directly, so a hidden window must still be found by its id
    // and merely be reported as not visible.
    EXPECT_TRUE(soon([&] { return !desktop->window(ids[0])->visible; }));
    // An id that none of the helper's windows has must be refused.
    EXPECT_FALSE(desktop->minimise(0x7ffffff0));
}

TEST_F(X11DesktopTest, TheCloseRequestEndsTheHelper) {
    testsupport::ChildProcess helper;
    const std::vector<WindowId> ids = open_windows(helper, {"Closing", "C"});
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_TRUE(desktop->close(ids[0]));
    // The helper prints this line just before it returns, so it is read first and the exit is
    // awaited afterwards.
    EXPECT_EQ(helper.read_line(5000), std::optional<std::string>("closed Closing"));
    // Exit code 0 is the helper's own return after the close request, so the window was asked to
    // close and the program ended by itself.
    EXPECT_EQ(helper.wait(), 0);
}

TEST_F(X11DesktopTest, NumberedMessagesArriveWithTheirNumber) {
    testsupport::ChildProcess helper;
    const std::vector<WindowId> ids = open_windows(helper, {"Cronvale - List", "Editor"});
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_TRUE(desktop->post_message(ids[0], 2026, 0, 0));
    // The helper looks the title up from the window the event names, so this one line proves both
    // the number and the target window.
    EXPECT_EQ(helper.read_line(5000), std::optional<std::string>("message 2026 Cronvale - List"));
}

TEST_F(X11DesktopTest, AHelperThatStopsAnsweringDoesNotRespond) {
    testsupport::ChildProcess helper;
    const std::vector<WindowId> ids = open_windows(helper, {"Pinged", "P"});
    ASSERT_EQ(ids.size(), 1u);
    // The same call succeeds while the helper still answers, so the refusal further down can be
    // put down to the freeze.
    EXPECT_TRUE(desktop->responds(ids[0], 1000));
    ASSERT_TRUE(helper.write_line("freeze"));
    // Gives the helper time to read the line. Until it has done so it still serves its display
    // events and could answer the ping.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(desktop->responds(ids[0], 1000));
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // The lower bound shows that responds() waited for its limit of 1000 ms instead of giving up
    // at once, with 100 ms of slack; the upper one catches a wait that runs on far beyond it.
    EXPECT_GE(took.count(), 900);
    EXPECT_LT(took.count(), 3000);
}

} // namespace
