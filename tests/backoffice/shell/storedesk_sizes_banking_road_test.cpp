// The real storedesk program in a real window on a fresh demo store: the manager signs in,
// opens Setup > Sizes through the menu and adds a size with keys alone (F2 adds, the code is
// typed into the grid's Code cell, Enter writes the cell, F2 saves): SIZE.DBF holds the new
// code beside the demo's three. And in Setup > Daily Banking, 20 "*" 5 typed into a Counted
// cell counts 100.00 while 1234 alone counts 12.34.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "build_paths.h"
#include "child_process.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "temp_dir.h"
#include "virtual_display.h"

namespace storedesk_sizes_banking_road_test {
namespace {

// The first menu ("Setup") of the "Main Menu" window, relative to the main window.
constexpr int kFirstMenuX = 30, kMenuBarY = 51;
// Steps down the open Setup menu to "Sizes" (its disabled "Store" entry is passed over).
constexpr int kDownsToSizes = 15;
// Daily Banking: its place in the Setup menu, and the places it is driven at (relative to the
// main window, the banking window maximized): each page's Continue, the cash calculator's
// Close, the Counted cells of the CHECK, CARD and VISA rows, the window's Close and the No of
// its close question.
constexpr int kDownsToBanking = 8;
constexpr int kOpeningContinueX = 76, kOpeningContinueY = 235;
constexpr int kTimeContinueX = 76, kTimeContinueY = 215;
constexpr int kStatusContinueX = 292, kStatusContinueY = 117;
constexpr int kCalculatorCloseX = 501, kCalculatorCloseY = 495;
constexpr int kCountedX = 172, kCheckRowY = 273, kCardRowY = 297, kVisaRowY = 321;
constexpr int kCloseX = 188, kCloseY = 565;
constexpr int kNoX = 548, kNoY = 362;

class StoreDeskSizesAndBanking : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* d = std::getenv("DISPLAY")) saved_display = d;
    }
    void TearDown() override {
        if (HasFailure() && !screen.name().empty()) {
            const std::string picture = artefact("size_list_failure.png");
            if (!screen.screenshot(picture)) std::cout << "the screen at the failure: " << picture << "\n";
        }
        desk.kill();
        desk.wait();
        screen.stop();
        if (saved_display)
            ::setenv("DISPLAY", saved_display->c_str(), 1);
        else
            ::unsetenv("DISPLAY");
    }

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
    void start_desk() {
        const std::string sockets = tmp.file("s");
        testsupport::make_dirs(sockets);
        desk.start("/usr/bin/env", {"-C", office, "TMPDIR=" + sockets, "QT_QPA_PLATFORM=xcb",
                                    "DISPLAY=" + screen.name(), build_paths::storedesk_program()});
        desk.close_stdin();
    }

    void key(const std::string& name) { ASSERT_EQ(screen.xdotool({"key", name}), 0) << name; }
    void type(const std::string& text) { ASSERT_EQ(screen.xdotool({"type", "--delay", "20", text}), 0) << text; }
    void click(int x, int y) {
        ASSERT_EQ(screen.xdotool({"mousemove", "--window", main_window, std::to_string(x), std::to_string(y),
                                  "click", "1"}),
                  0);
    }
    bool menu_shown() {
        for (const std::string& id : screen.visible_windows(""))
            if (screen.window_name(id) == "Orvanta POS") return true;
        return false;
    }
    static void settle(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

    void sign_in_as_manager() {
        const auto is_login = [](const std::string& name) { return name.find("Orvanta POS Login") != std::string::npos; };
        ASSERT_TRUE(testsupport::wait_until([&] { return screen.focus_window(is_login, "Orvanta"); }, 30000))
            << "storedesk did not show its login window";
        type("1");
        key("Tab");
        type("manager1");
        key("Return");
        const auto is_main = [](const std::string& name) { return name.rfind("DEMO STORE", 0) == 0; };
        ASSERT_TRUE(testsupport::wait_until(
            [&] { return platform::fs::file_exists(office + "/UserInfo.dat") && screen.focus_window(is_main, "Orvanta"); },
            30000))
            << "the manager's login did not reach the main window";
        for (const std::string& id : screen.visible_windows("Orvanta"))
            if (is_main(screen.window_name(id))) main_window = id;
        ASSERT_FALSE(main_window.empty());
    }
    void open_first_menu() {
        bool opened = false;
        for (int attempt = 0; attempt < 10 && !opened; ++attempt) {
            ASSERT_NO_FATAL_FAILURE(click(kFirstMenuX, kMenuBarY));
            opened = testsupport::wait_until([&] { return menu_shown(); }, 2000);
        }
        ASSERT_TRUE(opened) << "the main menu did not open";
    }

    // "CODE|DESC" of every row of the store's size list.
    std::vector<std::string> sizes() {
        platform::data::Table t;
        t.SetDatabaseName(store + "/data");
        t.SetTableName("SIZE");
        t.Open();
        std::vector<std::string> rows;
        for (t.First(); !t.Eof(); t.Next())
            rows.push_back(platform::trim(t.FieldByName("CODE").AsString()) + "|" +
                           platform::trim(t.FieldByName("DESC").AsString()));
        return rows;
    }

    testsupport::TempDir tmp;
    const std::string store = tmp.file("ds");
    const std::string office = store + "/office";
    std::optional<std::string> saved_display;
    testsupport::VirtualDisplay screen;
    testsupport::ChildProcess desk;
    std::string main_window;
};

TEST_F(StoreDeskSizesAndBanking, TheManagerAddsASizeWithKeysAndSizeDbfHoldsIt) {
    if (const std::optional<std::string> reason = screen.start()) GTEST_SKIP() << *reason;
    ASSERT_NO_FATAL_FAILURE(build_store());
    const std::vector<std::string> demo{"S|Small", "M|Medium", "L|Large"};
    ASSERT_EQ(sizes(), demo);
    ASSERT_NO_FATAL_FAILURE(start_desk());
    ASSERT_NO_FATAL_FAILURE(sign_in_as_manager());

    ASSERT_NO_FATAL_FAILURE(open_first_menu());
    for (int n = 0; n < kDownsToSizes; ++n)
        key("Down");
    key("Return");
    settle(3000); // the list window opens on its table

    // F2 adds a row with the Code cell current; the code goes into it, Enter writes the cell,
    // and F2 saves.
    key("F2");
    settle(500);
    type("XS");
    key("Return");
    settle(500);
    key("F2");
    const std::vector<std::string> wanted{"S|Small", "M|Medium", "L|Large", "XS|"};
    EXPECT_TRUE(testsupport::wait_until([&] { return sizes() == wanted; }, 15000))
        << "SIZE.DBF holds " << platform::join_text_lines(sizes());
    const std::string picture = artefact("size_list_saved.png");
    if (!screen.screenshot(picture)) std::cout << "the size list after the save: " << picture << "\n";
}

// Setup > Daily Banking for the store: Continue on the opening, time and terminal pages, the
// cash calculator closed, then counts typed into the Counted column with clicks and keys:
// 20 "*" 5 on CHECK shows 100.00 when the cell is left, 1234 alone on VISA shows 12.34.
// Closing without printing keeps both counts, in cents, in the store's banking file.
TEST_F(StoreDeskSizesAndBanking, DailyBankingCountsTwentyTimesFiveAsOneHundred) {
    if (const std::optional<std::string> reason = screen.start()) GTEST_SKIP() << *reason;
    ASSERT_NO_FATAL_FAILURE(build_store());
    ASSERT_NO_FATAL_FAILURE(start_desk());
    ASSERT_NO_FATAL_FAILURE(sign_in_as_manager());
    ASSERT_NO_FATAL_FAILURE(open_first_menu());
    for (int n = 0; n < kDownsToBanking; ++n)
        key("Down");
    key("Return");
    settle(3000);
    ASSERT_NO_FATAL_FAILURE(click(kOpeningContinueX, kOpeningContinueY));
    settle(1500);
    ASSERT_NO_FATAL_FAILURE(click(kTimeContinueX, kTimeContinueY));
    settle(3000);
    ASSERT_NO_FATAL_FAILURE(click(kStatusContinueX, kStatusContinueY));
    settle(3000);
    ASSERT_NO_FATAL_FAILURE(click(kCalculatorCloseX, kCalculatorCloseY));
    settle(1000);
    ASSERT_NO_FATAL_FAILURE(click(kCountedX, kCheckRowY));
    settle(300);
    type("20*5");
    ASSERT_NO_FATAL_FAILURE(click(kCountedX, kVisaRowY));
    settle(300);
    type("1234");
    ASSERT_NO_FATAL_FAILURE(click(kCountedX, kCardRowY));
    settle(500);
    const std::string picture = artefact("banking_counted.png");
    if (!screen.screenshot(picture)) std::cout << "the banking grid: " << picture << "\n";
    // Close, "Print before closing?" No.
    ASSERT_NO_FATAL_FAILURE(click(kCloseX, kCloseY));
    settle(1500);
    ASSERT_NO_FATAL_FAILURE(click(kNoX, kNoY));
    // A counted line: kind 3, the tender row, the counted cents, then expected and difference.
    const auto counted = [](int row, const std::string& cents) {
        return "\xBA" "3\xBA" + std::to_string(row) + "\xBA" + cents + "\xBA";
    };
    std::string saved;
    const bool found = testsupport::wait_until(
        [&] {
            for (const std::string folder : {store + "/data", store + "/term1"})
                if (platform::fs::file_exists(folder + "/Banking.dat")) {
                    saved = platform::fs::read_file(folder + "/Banking.dat");
                    if (saved.find(counted(2, "10000")) != std::string::npos) return true;
                }
            return false;
        },
        15000);
    EXPECT_TRUE(found) << "Banking.dat: " << saved;
    EXPECT_NE(saved.find(counted(4, "1234")), std::string::npos) << saved;
}

} // namespace
} // namespace storedesk_sizes_banking_road_test
