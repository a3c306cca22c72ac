// Window search over a fake desktop: the title patterns, process searches, the slots of
// simultaneous searches, bringing to the front, closing the scheduler's windows and the
// editor's list window.
#include "scheduler/window_search.h"

#include <gtest/gtest.h>

#include <ostream>

#include "platform/desktop/desktop_windows.h"
#include "scheduler/editor_contract.h"

namespace {

using platform::desktop::RecordingDesktopWindows;
using platform::desktop::WindowInfo;
using scheduler::WindowId;

RecordingDesktopWindows search_desktop() {
    RecordingDesktopWindows d;
    d.list = {{1, "Notepad", "Edit", 100, true, false}, {2, "Monthly REPORT", "Rep", 101, true, false},
              {3, "report", "Rep", 102, true, false},   {4, "rexxrt", "X", 103, true, false},
              {5, "Résumé", "Doc", 104, true, false},   {6, "the re*rt here", "X", 105, true, false},
              {7, "hidden", "H", 106, false, false},    {8, "shown", "H", 106, true, false}};
    return d;
}

struct TitleCase {
    std::string pattern;
    std::vector<std::string> title_lists; // the windows it matches, each alone on the desktop
    WindowId first = 0;                   // the first found on the whole desktop
};

void PrintTo(const TitleCase& c, std::ostream* os) {
    *os << "\"" << c.pattern << "\"";
}

class TitlePatternTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TitlePatternTest, FindsTheFirstTitleHoldingThePattern) {
    const TitleCase& c = GetParam();
    RecordingDesktopWindows d = search_desktop();
    EXPECT_EQ(scheduler::FindWindowByTitle(d, c.pattern), c.first);
    // Each window alone: which titles match.
    std::vector<std::string> matched;
    for (const WindowInfo& info : search_desktop().list) {
        RecordingDesktopWindows one;
        one.list = {info};
        if (scheduler::FindWindowByTitle(one, c.pattern) != 0) matched.push_back(info.title);
    }
    EXPECT_EQ(matched, c.title_lists);
    EXPECT_EQ(scheduler::SearchTable().in_use(), 0);
}

INSTANTIATE_TEST_SUITE_P(Patterns, TitlePatternTest,
                         ::testing::Values(TitleCase{"*report*", {"Monthly REPORT", "report"}, 2},
                                           TitleCase{"report", {"Monthly REPORT", "report"}, 2},
                                           TitleCase{"*REPORT", {"Monthly REPORT", "report"}, 2},
                                           // A star inside is an ordinary character.
                                           TitleCase{"re*rt", {"the re*rt here"}, 6},
                                           // Accented letters keep their case.
                                           TitleCase{"RÉSUMÉ", {}, 0}, TitleCase{"résumé", {"Résumé"}, 5},
                                           TitleCase{"RéSUMé", {"Résumé"}, 5}, TitleCase{"**", {}, 0},
                                           TitleCase{"*", {}, 0}, TitleCase{"", {}, 0},
                                           TitleCase{"***", {"the re*rt here"}, 6}));

TEST(WindowSearchTest, TheEleventhSimultaneousSearchFindsNothing) {
    RecordingDesktopWindows d = search_desktop();
    scheduler::SearchSlots slots;
    std::vector<WindowId> found;
    int depth = 0;
    // Each listing starts the next search while its own still holds its slot.
    d.on_list = [&] {
        if (++depth > 11) return;
        found.push_back(scheduler::FindWindowByTitle(d, "notepad", slots));
    };
    found.insert(found.begin(), scheduler::FindWindowByTitle(d, "notepad", slots));
    // The outer search, then the nested ones as they ended: the eleventh (no slot left, so no
    // listing of its own) first, then the ten that held slots while it ran.
    ASSERT_EQ(found.size(), 11u);
    EXPECT_EQ(found[1], 0u) << "the eleventh search";
    for (std::size_t i = 2; i < found.size(); ++i)
        EXPECT_EQ(found[i], 1u) << i;
    EXPECT_EQ(found[0], 1u);
    EXPECT_EQ(slots.in_use(), 0);
}

TEST(WindowSearchTest, SlotsAreTakenOnceAndFreedAgain) {
    scheduler::SearchSlots slots;
    std::vector<int> taken;
    for (int i = 0; i < 10; ++i)
        taken.push_back(slots.Take());
    EXPECT_EQ(taken, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(slots.Take(), 0);
    slots.Free(4);
    EXPECT_EQ(slots.Take(), 4);
    slots.Clear();
    EXPECT_EQ(slots.in_use(), 0);
}

TEST(WindowSearchTest, ProcessSearchesFindTheFirstOwnedAndTheFirstVisibleWindow) {
    RecordingDesktopWindows d = search_desktop();
    EXPECT_EQ(scheduler::FindProcessWindow(d, 106), 7u);
    EXPECT_EQ(scheduler::FindVisibleProcessWindow(d, 106), 8u);
    EXPECT_EQ(scheduler::FindProcessWindow(d, 999), 0u);
}

TEST(WindowSearchTest, BringToFrontRestoresRaisesAndActivates) {
    RecordingDesktopWindows d = search_desktop();
    d.list[0].minimised = true;
    EXPECT_TRUE(scheduler::BringToFront(d, 1));
    EXPECT_EQ(d.actions.front().kind, "restore");
    EXPECT_EQ(d.foreground(), std::optional<WindowId>(1));
    // Already in front: nothing more is asked.
    d.actions.clear();
    EXPECT_TRUE(scheduler::BringToFront(d, 1));
    EXPECT_TRUE(d.actions.empty());
    // Not shown: only raised.
    EXPECT_FALSE(scheduler::BringToFront(d, 7));
    EXPECT_EQ(d.actions, (std::vector<RecordingDesktopWindows::Action>{{"raise", 7, 0}}));
    EXPECT_FALSE(scheduler::BringToFront(d, 99));
    scheduler::FrontProcessWindow(d, 101);
    EXPECT_EQ(d.foreground(), std::optional<WindowId>(2));
}

TEST(WindowSearchTest, CloseSchedulerWindowsPostsOnlyWhileOneIsFound) {
    RecordingDesktopWindows none = search_desktop();
    EXPECT_EQ(scheduler::CloseSchedulerWindows(none), 0);
    EXPECT_TRUE(none.actions_of("close").empty());

    RecordingDesktopWindows two = search_desktop();
    two.list.push_back({20, "Cronvale - List", "Editor", 300, true, false});
    two.list.push_back({21, "cronvale - Preferences", "Editor", 300, true, false});
    EXPECT_EQ(scheduler::CloseSchedulerWindows(two), 2);
    EXPECT_EQ(two.actions_of("close").size(), 2u);

    // Windows that do not close at once are asked again, 21 times at most.
    RecordingDesktopWindows slow = search_desktop();
    slow.keep_on_close = true;
    slow.list.push_back({20, "Cronvale - List", "Editor", 300, true, false});
    slow.list.push_back({21, "Cronvale - Preferences", "Editor", 300, true, false});
    EXPECT_EQ(scheduler::CloseSchedulerWindows(slow), scheduler::kCloseAttempts);
    EXPECT_EQ(slow.actions_of("close").size(), 21u);
}

TEST(WindowSearchTest, TheListWindowIsToldToReloadOnlyByItsExactTitle) {
    RecordingDesktopWindows d = search_desktop();
    EXPECT_FALSE(scheduler::NotifyListWindow(d));
    d.list.push_back({30, "Cronvale - List of old", "Editor", 1, true, false});
    EXPECT_FALSE(scheduler::NotifyListWindow(d));
    d.list.push_back({31, scheduler::kEditorListTitle, "Editor", 1, true, false});
    EXPECT_TRUE(scheduler::NotifyListWindow(d));
    EXPECT_EQ(d.actions_of("message"), (std::vector<RecordingDesktopWindows::Action>{
                                           {"message", 31, scheduler::kEditorReloadListMessage}}));
}

} // namespace
