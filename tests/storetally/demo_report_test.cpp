// The store summary over the demo store: a helper process adds a day of transactions to the
// store's tables, and the program's own parts (as main.cpp builds them) print the report to
// printer slot 2's file.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "build_paths.h"
#include "child_process.h"
#include "platform/time/clock.h"
#include "platform/ui/scripted_ui.h"
#include "register/signin/program_sign_in.h"
#include "shared/security/launch_signature.h"
#include "storetally/entry.h"
#include "storetally/filter_group.h"
#include "storetally/summary_window.h"
#include "temp_dir.h"

namespace ui = platform::ui;
using storetally::TFormSummary;

namespace demo_report_test {

// Formats into a fixed 256-byte buffer, so longer text is cut off rather than overrun. The
// arguments go through C varargs: each must match its conversion exactly, which is why strings are
// passed as c_str() and the %4ld counts as 3L or 5L.
std::string fmt(const char* format, auto... args) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

// Returns void because ASSERT_EQ can only be used in a function that returns nothing.
void run_helper(const char* name, const std::vector<std::string>& arguments) {
    testsupport::ChildProcess helper;
    helper.start(testsupport::helper_path(name), arguments);
    helper.close_stdin();
    ASSERT_EQ(helper.wait(), 0) << name;
}

TEST(StoreTallyDemoStore, DayAddedByAnotherProcessPrintsToTheSlotFile) {
    testsupport::TempDir tmp;
    const std::string store = tmp.file("ds");
    const std::string term = store + "/term1";
    const std::string programs = store + "/programs";
    {
        testsupport::ChildProcess builder;
        builder.start(build_paths::demostore_program(), {store});
        builder.close_stdin();
        // Reads the builder's output until read_line yields nothing more, so that the child is not
        // left blocked on unread output when wait() is called.
        while (builder.read_line(30000)) {
        }
        ASSERT_EQ(builder.wait(), 0) << "the demo store builder failed in " << store;
    }
    // The key comes before WRITE_LAUNCH, which is handed the same programs folder, and both come
    // before the program is built.
    shared::ensure_launch_key(programs);
    run_helper("ADD_DAY", {term, "2024", "1", "5"});
    run_helper("WRITE_LAUNCH", {term, programs, "1"});

    ui::ScriptedUi scripted;
    ui::ScopedUi scoped(scripted);
    platform::SystemClock clock;
    storetally::StoreTallyProgram program(clock, scripted, term, true);
    QPointer<storetally::TForm1> window = program.CreateMainWindow();
    window->Show();
    QElapsedTimer waited;
    waited.start();
    // No event loop runs in this test, so events are pumped by hand while sign-in still answers
    // -1, for about five seconds at most.
    while (program.SignIn().user_may_exit("VuvoDeza") == -1 && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // The QPointer turns null if the window was deleted while events ran.
    ASSERT_FALSE(window.isNull());
    // Only the added day: the demo store holds sales of its own around today.
    window->DateRow().writeChecked(true);
    // Both ends hold the date given to ADD_DAY (2024, 1, 5), making a range of one day.
    window->DateRow().writeLoText("01/05/2024");
    window->DateRow().writeHiText("01/05/2024");
    EXPECT_EQ(window->RunStoreSummary(1), 0) << scripted.transcript();

    // Slot 2 of the demo terminal prints to RECEIPT.PRN, each line ended by CR LF.
    const std::string printed = testsupport::read_whole_file(term + "/RECEIPT.PRN");
    // The CR LF pins the end of the line but not its start: text before the match goes unnoticed.
    auto has = [&](const std::string& line) { return printed.find(line + "\r\n") != std::string::npos; };
    // An amount of 30 fills twelve places: seven spaces, then 30.00.
    auto row25 = [](const char* label, double value) {
        return fmt("%s : %12.2f", TFormSummary::PadLabel(25, label).c_str(), value);
    };
    auto dept = [](const std::string& label, double qty, double amount) {
        return fmt("%s :%5.0f %12.2f", TFormSummary::PadLabel(20, label).c_str(), qty, amount);
    };
    EXPECT_TRUE(has(TFormSummary::CenterText(39, "--- Store Summary Report ----"))) << printed;
    EXPECT_TRUE(has(row25("Sales", 30)));
    EXPECT_TRUE(has(row25("Voids", 3)));
    EXPECT_TRUE(has(row25("Returns", 2)));
    // 30 sales less 3 voids and 2 returns.
    EXPECT_TRUE(has(row25("Net Sales", 25)));
    EXPECT_TRUE(has(row25("Float In", 50)));
    EXPECT_TRUE(has(fmt("%s : %4ld", TFormSummary::PadLabel(20, "Customer Count").c_str(), 3L)));
    EXPECT_TRUE(has(fmt("%s : %4ld", TFormSummary::PadLabel(20, "No Sales").c_str(), 1L)));
    // Cash: the sales' payments and the float in.
    EXPECT_TRUE(has(fmt("%s : %4ld %12.2f", TFormSummary::PadLabel(20, "CASH").c_str(), 5L, 76.5)));
    EXPECT_TRUE(has("Regular Dept Sales"));
    EXPECT_TRUE(has(dept(fmt("%3i %-12.12s", 1, "GROCERY"), 2, 10)));
    EXPECT_TRUE(has(dept(fmt("%3i %-12.12s", 2, "PRODUCE"), 1, 20)));
    // Sums the two departments: 2 + 1 items, 10 + 20 in amount, the same 30 as Sales.
    EXPECT_TRUE(has(dept("Grand Total", 3, 30)));
    // Deleted while the program and the scripted UI, declared earlier, still exist.
    delete window.data();
}

} // namespace demo_report_test
