// storedesk on the day's display, as the manager drives it: started in the office folder with
// its diagnostic log on (the store's own setting comes back when it ends), keys, typing and
// clicks relative to its main window, its menus opened by a click, and the log's lines that
// mark the item window's steps waited for.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "build_paths.h"
#include "child_process.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "store_day.h"

namespace storeday {

// The main window's "System" menu (the main window at the screen's top left).
inline constexpr int kDeskSystemX = 30, kDeskSystemY = 8;
// The "Main Menu" bar's first menu, "Setup".
inline constexpr int kDeskSetupX = 30, kDeskMenuBarY = 51;
// The item window (Items > PLU Maintenance): its "Active Search", its "Page 1" tab, Page 1's
// "Description:". Tab steps on Page 1: from "Description:" over Department, Sub-Department,
// Category and Family to "Price:"; "Tax Code:" follows "Price:".
inline constexpr int kItemSearchX = 450, kItemSearchY = 96;
inline constexpr int kItemPage1X = 65, kItemPage1Y = 150;
inline constexpr int kItemDescriptionX = 240, kItemDescriptionY = 234;
inline constexpr int kItemTabsDescriptionToPrice = 5;
// Lines of the item window's diagnostic log that mark its steps.
inline constexpr const char* kItemWindowOpened = "After Scroll manual by Form Create";
inline constexpr const char* kItemKeyDown = "xx form key down";
inline constexpr const char* kItemInsert = "Before insert";
inline constexpr const char* kItemPosted = "After Post done";

class StoreDesk {
public:
    explicit StoreDesk(StoreDay& day) : day_(day) {}
    ~StoreDesk() {
        // A step that failed half-way leaves no program behind.
        if (desk_.pid() > 0) {
            desk_.kill();
            desk_.wait();
        }
        restore_log_setting();
    }

    // `programs_first`: a folder whose programs storedesk finds before the system's (its
    // desktop opener, say).
    void start(const std::string& programs_first = {}) {
        // The diagnostic log marks the item window's steps; the store's own setting comes
        // back when the step ends.
        platform::IniFile ini(day_.programs() + "/storedesk.INI");
        saved_log_setting_ = ini.ReadString("DIAGNOSTIC", "LOGFILE", "no");
        ini.WriteString("DIAGNOSTIC", "LOGFILE", "yes");
        if (programs_first.empty()) {
            day_.launch(desk_, day_.office(), build_paths::storedesk_program());
            return;
        }
        const char* path = std::getenv("PATH");
        day_.launch(desk_, day_.office(), "/usr/bin/env",
                    {"PATH=" + programs_first + ":" + (path ? path : "/usr/bin:/bin"), build_paths::storedesk_program()});
    }
    // The store's diagnostic log setting as it was before the step.
    void restore_log_setting() {
        if (saved_log_setting_)
            platform::IniFile(day_.programs() + "/storedesk.INI")
                .WriteString("DIAGNOSTIC", "LOGFILE", *saved_log_setting_);
        saved_log_setting_.reset();
    }

    testsupport::VirtualDisplay& screen() { return day_.screen; }
    pid_t pid() const { return desk_.pid(); }
    int wait() { return desk_.wait(); }

    void key(const std::string& name) { ASSERT_EQ(screen().xdotool({"key", name}), 0) << name; }
    void type(const std::string& text) {
        ASSERT_EQ(screen().xdotool({"type", "--delay", "20", text}), 0) << text;
    }
    void click(int x, int y, int times = 1) {
        ASSERT_EQ(screen().xdotool({"mousemove", "--window", main_window, std::to_string(x), std::to_string(y),
                                    "click", "--repeat", std::to_string(times), "1"}),
                  0)
            << x << "," << y;
    }
    // A shown popup menu: a window of the program's name alone.
    bool menu_shown() {
        for (const std::string& id : screen().visible_windows(""))
            if (screen().window_name(id) == "Orvanta POS") return true;
        return false;
    }
    // A click opens a menu; the menu bar is built after the login, so it is tried again.
    void open_menu(int x, int y) {
        bool opened = false;
        for (int attempt = 0; attempt < 10 && !opened; ++attempt) {
            ASSERT_NO_FATAL_FAILURE(click(x, y));
            opened = testsupport::wait_until([&] { return menu_shown(); }, 2000);
        }
        ASSERT_TRUE(opened) << "the menu at " << x << "," << y << " did not open";
    }
    // Items (three right of Setup) > Customers (its fourth entry): the customer form, on its
    // first customer.
    void open_customers() {
        ASSERT_NO_FATAL_FAILURE(open_menu(kDeskSetupX, kDeskMenuBarY));
        for (const char* step : {"Right", "Right", "Right", "Down", "Down", "Down", "Return"})
            ASSERT_NO_FATAL_FAILURE(key(step));
    }

    std::string log_text() {
        std::string text;
        try {
            for (const std::string& name : platform::fs::list_directory(day_.office()))
                if (name.rfind("storedesk2", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".txt")
                    text += platform::fs::read_file(day_.office() + "/" + name);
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
    // Waits until the log holds `mark` `count` times.
    bool logged(const std::string& mark, int count, int bound_ms) {
        return testsupport::wait_until([&] { return log_count(mark) >= count; }, bound_ms);
    }

    bool login_shown() {
        const auto is_login = [](const std::string& name) {
            return name.find("Orvanta POS Login") != std::string::npos;
        };
        return screen().focus_window(is_login, "Orvanta");
    }

    // The manager (user 1, password manager1) at the login window; main_window is then the
    // program's main window.
    void sign_in_as_manager() {
        ASSERT_TRUE(testsupport::wait_until([&] { return login_shown(); }, 30000))
            << "storedesk did not show its login window";
        type("1");
        key("Tab");
        type("manager1");
        key("Return");
        const auto is_main = [](const std::string& name) { return name.rfind("DEMO STORE", 0) == 0; };
        ASSERT_TRUE(testsupport::wait_until([&] { return screen().focus_window(is_main, "Orvanta"); }, 30000))
            << "the manager's login did not reach the main window";
        for (const std::string& id : screen().visible_windows("Orvanta"))
            if (is_main(screen().window_name(id))) main_window = id;
        ASSERT_FALSE(main_window.empty());
    }
    // System > Exit signs the manager out; the login window's Close ends the program.
    void sign_out_and_close() {
        ASSERT_NO_FATAL_FAILURE(open_menu(kDeskSystemX, kDeskSystemY));
        for (const char* step : {"Down", "Down", "Return"})
            ASSERT_NO_FATAL_FAILURE(key(step));
        ASSERT_TRUE(testsupport::wait_until([&] { return login_shown(); }, 10000))
            << "System > Exit did not sign the manager out";
        for (const char* step : {"Tab", "Tab", "Tab", "space"}) // User Number, Password, Ok, Close
            ASSERT_NO_FATAL_FAILURE(key(step));
        const pid_t p = pid();
        const bool ended = testsupport::wait_until([&] { return !process_running(p); }, 10000);
        EXPECT_TRUE(ended) << "storedesk did not end from its login window's Close";
        if (!ended && p > 0) ::kill(p, SIGKILL);
        EXPECT_EQ(wait(), 0) << "storedesk's exit status";
        restore_log_setting();
    }
    // Gives the keyboard back to the main window (after another program took it): the window
    // within it that had the focus has it again.
    void focus_main() {
        const auto is_main = [](const std::string& name) { return name.rfind("DEMO STORE", 0) == 0; };
        ASSERT_TRUE(testsupport::wait_until([&] { return screen().focus_window(is_main, "Orvanta"); }, 10000))
            << "storedesk's main window did not take the focus";
    }
    // The names of the shown windows but the main window and the popup menus (the dialogs).
    std::vector<std::string> others() {
        std::vector<std::string> out;
        for (const std::string& id : screen().visible_windows(""))
            if (id != main_window) {
                const std::string name = screen().window_name(id);
                if (!name.empty() && name != "Orvanta POS") out.push_back(name);
            }
        return out;
    }
    bool window_shown(const std::string& title) {
        for (const std::string& id : screen().visible_windows(""))
            if (screen().window_name(id) == title) return true;
        return false;
    }
    // The colour of the screen's pixel at x, y ("EFEFEF"), "" without a screenshot: tells
    // apart the windows storedesk shows inside its own (which no window search finds).
    std::string pixel(int x, int y) {
        const std::string picture = day_.tmp + "/pixel.png";
        if (screen().screenshot(picture)) return "";
        testsupport::ChildProcess convert;
        convert.start("/usr/bin/env", {"convert", picture, "-format",
                                       "%[hex:p{" + std::to_string(x) + "," + std::to_string(y) + "}]", "info:"});
        convert.close_stdin();
        std::string colour;
        while (const std::optional<std::string> line = convert.read_line(10000))
            colour += *line;
        return convert.wait() == 0 ? colour : "";
    }

    std::string main_window;

private:
    StoreDay& day_;
    testsupport::ChildProcess desk_;
    std::optional<std::string> saved_log_setting_;
};

// The daily banking, as both days' closes do it in storedesk. `Desk` drives storedesk with
// keys, typing, clicks relative to its main window, menu_shown() and others() (the names of its
// shown dialogs).
//
// Setup > Daily Banking for one terminal: "Terminal #" (Down from "Store"), the terminal typed
// into the list beside it, Continue; today from 00:00 to 23:59, Continue: the terminal's sales
// are read and the cash calculator opens over the banking window.
template <class Desk>
void desk_open_terminal_banking(Desk& desk, StoreDay& day, int terminal) {
    // The menu bar is built after the login: the click is tried again until the menu opens.
    bool opened = false;
    for (int attempt = 0; attempt < 10 && !opened; ++attempt) {
        ASSERT_NO_FATAL_FAILURE(desk.click(kDeskSetupX, kDeskMenuBarY));
        opened = testsupport::wait_until([&] { return desk.menu_shown(); }, 2000);
    }
    ASSERT_TRUE(opened) << "storedesk's main menu did not open";
    // Setup's eighth entry.
    for (int n = 0; n < 8; ++n)
        ASSERT_NO_FATAL_FAILURE(desk.key("Down"));
    ASSERT_NO_FATAL_FAILURE(desk.key("Return"));
    ASSERT_TRUE(testsupport::wait_until([&] { return !desk.menu_shown(); }, 10000));
    // The opening page: Terminal # under Store, then the terminal in its list; Continue.
    ASSERT_NO_FATAL_FAILURE(desk.key("Down"));
    ASSERT_NO_FATAL_FAILURE(desk.key("Tab"));
    ASSERT_NO_FATAL_FAILURE(desk.key("Tab"));
    ASSERT_NO_FATAL_FAILURE(desk.type(std::to_string(terminal)));
    ASSERT_NO_FATAL_FAILURE(desk.click(76, 235));
    // The time page with today from 00:00 to 23:59: Continue reads the sales and opens the
    // cash calculator.
    ASSERT_NO_FATAL_FAILURE(desk.click(76, 215));
    ASSERT_TRUE(testsupport::wait_until([&] { return !desk.others().empty(); }, 15000))
        << "terminal " << terminal << ": the banking's cash calculator did not open ("
        << day.snapshot("banking_calculator_" + std::to_string(terminal)) << ")";
}

// The cash calculator's Close (over the banking window).
template <class Desk>
void desk_close_banking_calculator(Desk& desk) {
    ASSERT_NO_FATAL_FAILURE(desk.click(501, 513));
    ASSERT_TRUE(testsupport::wait_until([&] { return desk.others().empty(); }, 10000))
        << "the cash calculator did not close";
}

// F9 (Manager Mode) shows the expected amounts (kept in the picture `picture`); the banking
// window's Close, then No to "Print before closing?": the banking is saved without a print.
template <class Desk>
void desk_save_banking(Desk& desk, StoreDay& day, const std::string& picture) {
    ASSERT_NO_FATAL_FAILURE(desk.key("F9"));
    day.snapshot(picture);
    ASSERT_NO_FATAL_FAILURE(desk.click(189, 565));
    ASSERT_TRUE(testsupport::wait_until(
        [&] {
            for (const std::string& name : desk.others())
                if (name.rfind("Confirm", 0) == 0) return true;
            return false;
        },
        10000))
        << "closing the banking asked nothing (" << day.snapshot(picture + "_close") << ")";
    ASSERT_NO_FATAL_FAILURE(desk.key("alt+n"));
    ASSERT_TRUE(testsupport::wait_until([&] { return desk.others().empty(); }, 10000));
}

// storetally's "Close" button, in its window.
inline constexpr int kDeskTallyCloseX = 499, kDeskTallyCloseY = 407;

// A companion storedesk's menu started: its main window, its process and the folder it runs in.
struct DeskCompanion {
    std::string window;
    pid_t pid = 0;
    std::string folder;
};

// The companion `program` just started from the menu entry `caption`: its window titled
// `title` waited for, its process and folder found.
inline void desk_find_companion(StoreDay& day, const std::string& caption, const char* program, const char* title,
                                DeskCompanion& out) {
    testsupport::VirtualDisplay& screen = day.screen;
    const auto windows = [&] {
        return screen.xdotool_lines({"search", "--onlyvisible", "--classname", std::string("^") + program + "$"});
    };
    const bool shown = testsupport::wait_until(
        [&] {
            for (const std::string& id : windows())
                if (screen.window_name(id).find(title) != std::string::npos) out.window = id;
            return !out.window.empty();
        },
        20000);
    if (!shown) {
        std::string names;
        for (const std::string& id : screen.visible_windows(""))
            names += " \"" + screen.window_name(id) + "\"";
        FAIL() << program << " showed no window titled \"" << title << "\" from " << caption << "; shown:" << names;
    }
    const std::vector<std::string> lines = screen.xdotool_lines({"getwindowpid", out.window});
    ASSERT_FALSE(lines.empty());
    out.pid = static_cast<pid_t>(std::stol(lines.front()));
    ASSERT_GT(out.pid, 0);
    out.folder = std::filesystem::read_symlink("/proc/" + std::to_string(out.pid) + "/cwd").string();
    day.figure(caption + ": " + program + " \"" + screen.window_name(out.window) + "\" in " + out.folder +
               ", signed in by the launch record");
}

// The companion closed by a click on its window's "Close" button (at x, y in the window),
// killed only when it does not end.
inline void desk_close_companion(testsupport::VirtualDisplay& screen, const DeskCompanion& companion, int x, int y) {
    if (companion.pid <= 0) return;
    screen.xdotool({"mousemove", "--window", companion.window, std::to_string(x), std::to_string(y), "click", "1"});
    if (!testsupport::wait_until([&] { return !process_running(companion.pid); }, 10000)) {
        ADD_FAILURE() << "the companion " << companion.pid << " did not end at its Close button";
        ::kill(companion.pid, SIGKILL);
    }
}

// One banking of a Banking.dat: its tender rows (row -> counted, expected) in cents.
struct DeskBankingBlock {
    std::map<int, std::pair<long, long>> tenders;
    bool ended = false;
};

// The last banking of id `id` (100 + the terminal) in the file at `path` (fields split at the
// byte 0xBA).
inline std::optional<DeskBankingBlock> desk_banking_block(const std::string& path, int id) {
    std::string bytes;
    try {
        if (platform::fs::file_exists(path)) bytes = platform::fs::read_file(path);
    } catch (const std::exception&) {
    }
    std::optional<DeskBankingBlock> last;
    std::istringstream in(bytes);
    std::optional<DeskBankingBlock> open;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> fields;
        for (std::size_t from = 0;;) {
            const std::size_t at = line.find('\xBA', from);
            fields.push_back(line.substr(from, at == std::string::npos ? std::string::npos : at - from));
            if (at == std::string::npos) break;
            from = at + 1;
        }
        if (fields.size() < 3 || fields[0] != "8" || fields[1] != std::to_string(id)) continue;
        if (fields[2] == "1") open = DeskBankingBlock{};
        if (!open) continue;
        if (fields[2] == "3" && fields.size() >= 6)
            open->tenders[std::atoi(fields[3].c_str())] = {std::atol(fields[4].c_str()), std::atol(fields[5].c_str())};
        if (fields[2] == "99") {
            open->ended = true;
            last = open;
            open.reset();
        }
    }
    return last;
}

// The last banking of a terminal saved in its folder's Banking.dat, waited for (the window may
// close before its save has landed on a loaded machine).
inline std::optional<DeskBankingBlock> desk_saved_banking(StoreDay& day, int terminal) {
    std::optional<DeskBankingBlock> block;
    testsupport::wait_until(
        [&] {
            block = desk_banking_block(day.term(terminal) + "/Banking.dat", 100 + terminal);
            return block && block->ended;
        },
        10000);
    return block;
}

} // namespace storeday
