// The real storedesk program in a real window on a fresh demo store: started in the station's
// start directory on a virtual X display, the manager signs in at the login window, opens
// Items > PLU Maintenance through the menu, finds item 1001 and changes its price on Page 1
// with keys and clicks. The item table holds the new price and every register's change feed
// the item's change line; a screenshot of Page 1 is kept beside the test program. And every
// companion program starts from its menu entry, signed in by the launch record, in a window
// that fits the screen.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>

#include <filesystem>
#include <sstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "build_paths.h"
#include "child_process.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "shared/feed/feed_files.h"
#include "shared/feed/feed_line.h"
#include "temp_dir.h"
#include "virtual_display.h"

namespace storedesk_window_test {
namespace {

// Places in the item window and the main menu, relative to the main window (which a display
// without a window manager shows at the screen's top left corner, over the whole screen). The menu bar
// of the "Main Menu" window: its first menu ("Setup").
constexpr int kFirstMenuX = 30, kMenuBarY = 51;
// The item window: its "Active Search" box, its "Page 1" tab and Page 1's "Description:" box
// (in its top rows, which stay in place while the rows below follow the item's panels).
constexpr int kSearchX = 450, kSearchY = 96;
constexpr int kPage1TabX = 65, kPage1TabY = 150;
constexpr int kDescriptionX = 240, kDescriptionY = 234;
// Tab steps from "Description:" to "Price:" (Department, Sub-Department, Category, Family).
constexpr int kTabsToPrice = 5;

// Lines of the item window's diagnostic log that mark its steps.
constexpr const char* kWindowOpened = "After Scroll manual by Form Create";
constexpr const char* kKeyDown = "xx form key down";
constexpr const char* kPosted = "After Post done";

class StoreDeskWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* d = std::getenv("DISPLAY")) saved_display = d;
    }
    void TearDown() override {
        // A failed step leaves the screen it failed on beside Page 1's picture.
        if (HasFailure() && !screen.name().empty()) {
            const std::string picture = artefact("item_window_failure.png");
            if (!screen.screenshot(picture)) std::cout << "the screen at the failure: " << picture << "\n";
        }
        desk.kill();
        desk.wait();
        for (const pid_t pid : companions)
            ::kill(pid, SIGKILL);
        screen.stop();
        if (saved_display)
            ::setenv("DISPLAY", saved_display->c_str(), 1);
        else
            ::unsetenv("DISPLAY");
    }

    // A file of the artefacts folder beside the test program.
    static std::string artefact(const std::string& name) {
        const std::filesystem::path folder =
            std::filesystem::read_symlink("/proc/self/exe").parent_path() / "artefacts";
        std::filesystem::create_directories(folder);
        return (folder / name).string();
    }

    void build_store() {
        testsupport::ChildProcess builder;
        builder.start(build_paths::demostore_program(), {store});
        builder.close_stdin();
        while (builder.read_line(60000)) {
        }
        ASSERT_EQ(builder.wait(), 0) << "the demo store builder failed in " << store;
    }
    // storedesk as scripts/run-demo --back-office starts it: in the station's start directory,
    // with its diagnostic log on (the log marks the item window's steps). Its single-copy
    // socket lives in this test's own folder, apart from other tests' copies.
    void start_desk() {
        platform::IniFile(store + "/programs/storedesk.INI").WriteString("DIAGNOSTIC", "LOGFILE", "yes");
        const std::string sockets = tmp.file("s");
        testsupport::make_dirs(sockets);
        desk.start("/usr/bin/env", {"-C", office, "TMPDIR=" + sockets, "QT_QPA_PLATFORM=xcb",
                                    "DISPLAY=" + screen.name(), build_paths::storedesk_program()});
        desk.close_stdin();
    }

    // The diagnostic logs of the start directory (storedesk<yyyymmdd>.txt), one after another.
    std::string log_text() {
        std::string text;
        try {
            for (const std::string& name : platform::fs::list_directory(office))
                if (name.rfind("storedesk2", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".txt")
                    text += platform::fs::read_file(office + "/" + name);
        } catch (const std::exception&) {
        }
        return text;
    }
    int log_count(const std::string& mark) {
        const std::string text = log_text();
        int n = 0;
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1))
            ++n;
        return n;
    }
    std::string log_tail() {
        const std::string text = log_text();
        return "\nstoredesk's log ends:\n" + text.substr(text.size() > 1500 ? text.size() - 1500 : 0);
    }

    void key(const std::string& name) { ASSERT_EQ(screen.xdotool({"key", name}), 0) << name; }
    void type(const std::string& text) { ASSERT_EQ(screen.xdotool({"type", "--delay", "20", text}), 0) << text; }
    void click(int x, int y, int times = 1) {
        ASSERT_EQ(screen.xdotool({"mousemove", "--window", main_window, std::to_string(x), std::to_string(y),
                                  "click", "--repeat", std::to_string(times), "1"}),
                  0)
            << x << "," << y;
    }
    // A shown popup menu: a window of the program's name alone (a name xdotool's search by
    // name does not find, so every shown window is asked for its name).
    bool menu_shown() {
        for (const std::string& id : screen.visible_windows(""))
            if (screen.window_name(id) == "Orvanta POS") return true;
        return false;
    }

    // The manager at the login window: user number, Tab, password, Return; then the main
    // window, titled with the store's name, is `main_window`.
    void sign_in_as_manager() {
        // The login window: user number, Tab, password, Return.
        const auto is_login = [](const std::string& name) { return name.find("Orvanta POS Login") != std::string::npos; };
        ASSERT_TRUE(testsupport::wait_until([&] { return screen.focus_window(is_login, "Orvanta"); }, 30000))
            << "storedesk did not show its login window";
        type("1");
        key("Tab");
        type("manager1");
        key("Return");
        // The main window, titled with the store's name.
        const auto is_main = [](const std::string& name) { return name.rfind("DEMO STORE", 0) == 0; };
        ASSERT_TRUE(testsupport::wait_until(
            [&] { return platform::fs::file_exists(office + "/UserInfo.dat") && screen.focus_window(is_main, "Orvanta"); },
            30000))
            << "the manager's login did not reach the main window";
        for (const std::string& id : screen.visible_windows("Orvanta"))
            if (is_main(screen.window_name(id))) main_window = id;
        ASSERT_FALSE(main_window.empty());
    }
    // A click on the first menu of the "Main Menu" window opens it. The menu bar is built after
    // the login, so the click is tried again until a menu opens.
    void open_first_menu() {
        bool opened = false;
        for (int attempt = 0; attempt < 10 && !opened; ++attempt) {
            ASSERT_NO_FATAL_FAILURE(click(kFirstMenuX, kMenuBarY));
            opened = testsupport::wait_until([&] { return menu_shown(); }, 2000);
        }
        ASSERT_TRUE(opened) << "the main menu did not open";
    }

    // The item's field in the store's item table, "(missing)" without the item.
    std::string plu_field(const std::string& code, const char* field) {
        platform::data::Table t;
        t.SetDatabaseName(store + "/data");
        t.SetTableName("PLU");
        t.SetIndexName("CODE");
        t.Open();
        if (!t.FindKey({platform::data::FieldValue(code)})) return "(missing)";
        return platform::trim(t.FieldByName(field).AsString());
    }
    // The lines of a terminal's register feed about item `code`, as their fields.
    std::vector<std::vector<std::string>> feed_lines_of(const std::string& terminal, const std::string& code) {
        const std::string feed = shared::FeedFiles(terminal, shared::kItemFeedExtension).feed;
        std::vector<std::vector<std::string>> out;
        if (!platform::fs::file_exists(feed)) return out;
        for (const std::string& line : platform::split_text_lines(platform::fs::read_file(feed))) {
            std::vector<std::string> fields = platform::split(line, shared::kFeedSeparator);
            if (fields.size() > 3 && fields[0] == "183" && fields[1] == "1" && fields[2] == code)
                out.push_back(std::move(fields));
        }
        return out;
    }

    testsupport::TempDir tmp;
    const std::string store = tmp.file("ds");
    const std::string office = store + "/office";
    std::optional<std::string> saved_display;
    testsupport::VirtualDisplay screen;
    testsupport::ChildProcess desk;
    std::string main_window;
    std::vector<pid_t> companions; // the companion programs this test saw start
};

TEST_F(StoreDeskWindow, TheManagerChangesAnItemsPriceOnPageOneAndTheRegistersGetIt) {
    if (const std::optional<std::string> reason = screen.start()) GTEST_SKIP() << *reason;
    ASSERT_NO_FATAL_FAILURE(build_store());
    ASSERT_EQ(plu_field("1001", "PRICE"), "2.49");
    ASSERT_NO_FATAL_FAILURE(start_desk());

    ASSERT_NO_FATAL_FAILURE(sign_in_as_manager());

    // Items > PLU Maintenance: a click opens the first menu of the "Main Menu" window, three
    // steps right reach Items with its first entry chosen.
    ASSERT_NO_FATAL_FAILURE(open_first_menu());
    key("Right");
    key("Right");
    key("Right");
    key("Return");
    ASSERT_TRUE(testsupport::wait_until([&] { return log_count(kWindowOpened) == 1; }, 30000))
        << "the item window did not open" << log_tail();

    // Item 1001 by the active search (the item code index), then its record view (Esc).
    ASSERT_NO_FATAL_FAILURE(click(kSearchX, kSearchY, 3));
    type("1001");
    key("Return");
    const int keys_before = log_count(kKeyDown);
    key("Escape");
    ASSERT_TRUE(testsupport::wait_until([&] { return log_count(kKeyDown) > keys_before; }, 10000))
        << "the item window took no keys" << log_tail();
    ASSERT_NO_FATAL_FAILURE(click(kPage1TabX, kPage1TabY));

    // Edit (F3), the new price in Page 1's "Price:" box, reached from "Description:" by Tab,
    // save (F2).
    key("F3");
    ASSERT_NO_FATAL_FAILURE(click(kDescriptionX, kDescriptionY));
    for (int n = 0; n < kTabsToPrice; ++n)
        key("Tab");
    key("ctrl+a");
    type("2.99");
    key("F2");
    ASSERT_TRUE(testsupport::wait_until([&] { return log_count(kPosted) == 1; }, 20000))
        << "the item was not saved" << log_tail();

    // Page 1 after the save, kept as the test's picture.
    const std::string picture = artefact("item_window_page1.png");
    if (const std::optional<std::string> failed = screen.screenshot(picture))
        std::cout << "no screenshot of Page 1: " << *failed << "\n";
    else
        std::cout << "screenshot of Page 1: " << picture << "\n";
    RecordProperty("screenshot", picture);

    // The item table: the new price on item 1001, its neighbour as it was.
    EXPECT_EQ(plu_field("1001", "PRICE"), "2.99");
    EXPECT_EQ(plu_field("1001", "DESC"), "WHITE BREAD");
    EXPECT_EQ(plu_field("1002", "PRICE"), "5.99");

    // Every register of the store has one change line of the item in its feed, with the
    // price in cents (tag 5) and the description (tag 3).
    for (const char* terminal : {"term1", "term2", "term3", "term4"}) {
        const auto lines = feed_lines_of(store + "/" + terminal, "1001");
        ASSERT_EQ(lines.size(), 1u) << terminal;
        const std::vector<std::string>& fields = lines.front();
        const auto has = [&](const std::string& item) {
            return std::find(fields.begin(), fields.end(), item) != fields.end();
        };
        EXPECT_TRUE(has("5299")) << terminal;
        EXPECT_TRUE(has("3WHITE BREAD")) << terminal;
        EXPECT_TRUE(feed_lines_of(store + "/" + terminal, "1002").empty()) << terminal;
    }
}


// A companion's menu entry: the keys that reach it once the first menu is open (a step right
// chooses the next menu's first entry; the first menu opens with none chosen, and its
// disabled Store entry is passed over), the program and its main window's title.
struct CompanionEntry {
    const char* entry;
    std::vector<const char*> keys;
    const char* program;
    const char* title;
};

const CompanionEntry kCompanions[] = {
    {"Setup > Screen Setup", {"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down"}, "termsetup",
     "POS Screen Configuration"},
    {"Setup > Stock Receipts",
     {"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down"},
     "receivedesk", "Stock Receipts"},
    {"Reports > Store Summary", {"Right"}, "storetally", "Store Summary Report"},
    {"Reports > Sales Analysis", {"Right", "Down"}, "salesdigest", "Sales Summary Report"},
    {"Items > Purchase Orders", {"Right", "Right", "Right", "Down", "Down"}, "orderdesk", "Purchase Orders"},
    {"Items > Account Matching", {"Right", "Right", "Right", "Down", "Down", "Down", "Down"}, "matchdesk",
     "AR INVOICE - CREDIT MATCHING"},
};

// Whether the process runs (an ended one its parent has not yet collected does not).
bool running(pid_t pid) {
    std::string stat;
    try {
        stat = platform::fs::read_file("/proc/" + std::to_string(pid) + "/stat");
    } catch (const std::exception&) {
        return false;
    }
    const std::size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

// A shown window's place and size, as the window system has it.
struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

TEST_F(StoreDeskWindow, EveryCompanionStartsFromItsMenuEntryWithoutASignInAndFitsTheScreen) {
    if (const std::optional<std::string> reason = screen.start()) GTEST_SKIP() << *reason;
    ASSERT_NO_FATAL_FAILURE(build_store());
    ASSERT_NO_FATAL_FAILURE(start_desk());
    ASSERT_NO_FATAL_FAILURE(sign_in_as_manager());

    const auto geometry = [&](const std::string& id) {
        Geometry g;
        for (const std::string& line : screen.xdotool_lines({"getwindowgeometry", id})) {
            std::istringstream in(line);
            std::string word;
            char separator = 0;
            in >> word;
            if (word == "Position:") in >> g.x >> separator >> g.y;
            if (word == "Geometry:") in >> g.width >> separator >> g.height;
        }
        return g;
    };
    // The main window takes the whole office screen.
    const Geometry desk_area = geometry(main_window);
    EXPECT_EQ(desk_area.x, 0);
    EXPECT_EQ(desk_area.y, 0);
    EXPECT_EQ(desk_area.width, 1024);
    EXPECT_EQ(desk_area.height, 768);
    const auto shown_windows_of = [&](const char* program) {
        return screen.xdotool_lines({"search", "--onlyvisible", "--classname", std::string("^") + program + "$"});
    };
    for (const CompanionEntry& companion : kCompanions) {
        SCOPED_TRACE(companion.entry);
        ASSERT_NO_FATAL_FAILURE(open_first_menu());
        for (const char* step : companion.keys)
            ASSERT_NO_FATAL_FAILURE(key(step));
        ASSERT_NO_FATAL_FAILURE(key("Return"));

        // Its main window within 10 s: a sign-in would have shown its small dialog instead and
        // waited there.
        std::string window;
        ASSERT_TRUE(testsupport::wait_until(
            [&] {
                for (const std::string& id : shown_windows_of(companion.program))
                    if (screen.window_name(id).find(companion.title) != std::string::npos &&
                        geometry(id).height >= 400)
                        window = id;
                return !window.empty();
            },
            10000))
            << companion.program << " showed no main window titled \"" << companion.title << "\"";
        const std::vector<std::string> lines = screen.xdotool_lines({"getwindowpid", window});
        ASSERT_FALSE(lines.empty());
        const pid_t pid = static_cast<pid_t>(std::stol(lines.front()));
        companions.push_back(pid);
        EXPECT_EQ(shown_windows_of(companion.program).size(), 1u) << "a window besides the main one";
        const Geometry g = geometry(window);
        std::cout << companion.entry << ": " << companion.program << " \"" << screen.window_name(window) << "\" at "
                  << g.x << "," << g.y << " " << g.width << "x" << g.height << "\n";
        EXPECT_GE(g.x, 0);
        EXPECT_GE(g.y, 0);
        EXPECT_LE(g.x + g.width, 1024);
        EXPECT_LE(g.y + g.height, 768);
        if (std::string(companion.program) == "storetally") {
            // View opens the report window: with no window manager to maximise it, it shows at
            // its own width, which holds the report's 40-column lines.
            screen.xdotool({"windowfocus", window});
            ASSERT_NO_FATAL_FAILURE(key("alt+v"));
            std::string report;
            ASSERT_TRUE(testsupport::wait_until(
                [&] {
                    for (const std::string& id : shown_windows_of(companion.program))
                        if (id != window) report = id;
                    return !report.empty();
                },
                10000))
                << "View showed no report window";
            const Geometry r = geometry(report);
            std::cout << "  its report window at " << r.x << "," << r.y << " " << r.width << "x" << r.height << "\n";
            EXPECT_GE(r.width, 360);
            EXPECT_LE(r.x + r.width, 1024);
            EXPECT_LE(r.y + r.height, 768);
        }
        if (std::string(companion.program) == "orderdesk") {
            // Titled with the store's product title, the system INI's program name.
            EXPECT_EQ(screen.window_name(window).rfind("Orvanta POS ", 0), 0u) << screen.window_name(window);
            const std::string picture = artefact("companion_orderdesk.png");
            if (!screen.screenshot(picture)) RecordProperty("orderdesk", picture);
        }

        // Ended as a store's office would close it, before the next entry.
        ::kill(pid, SIGTERM);
        if (!testsupport::wait_until([&] { return !running(pid); }, 10000)) ::kill(pid, SIGKILL);
        ASSERT_TRUE(testsupport::wait_until([&] { return shown_windows_of(companion.program).empty(); }, 10000));
        const std::string main_name = screen.window_name(main_window);
        screen.focus_window([&](const std::string& name) { return name == main_name; }, "Orvanta");
    }
}

} // namespace
} // namespace storedesk_window_test
