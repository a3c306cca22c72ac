// The real register program on a demo store under a virtual X display: the display, the
// program, xdotool's keys and clicks, and readers of the files the program writes.
#pragma once

#include <gtest/gtest.h>

#include <csignal>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "build_paths.h"
#include "child_process.h"
#include "demo_layouts.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "shared/sale/transaction_buffer.h"
#include "temp_dir.h"
#include "virtual_display.h"

namespace demo_program {

using testsupport::program_on_path;

// Real-time polling with a bound (the register runs on its own).
inline bool demo_program_wait(const std::function<bool()>& done, int bound_ms) {
    return testsupport::wait_until(done, bound_ms);
}

// The records of a record file (32-byte header, then blocks of: 2-byte length L, a free flag,
// a byte, 4 bytes of free-list link, L - 10 bytes of record, the length again).
inline std::vector<std::vector<std::uint8_t>> demo_program_records(const std::string& path) {
    std::vector<std::vector<std::uint8_t>> records;
    std::string bytes;
    try {
        if (!platform::fs::file_exists(path)) return records;
        bytes = platform::fs::read_file(path);
    } catch (const std::exception&) {
        return records;
    }
    std::size_t at = 32;
    while (at + 10 <= bytes.size()) {
        const std::size_t length =
            static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8);
        if (length < 10 || at + length > bytes.size()) break;
        if (bytes[at + 2] == 0)
            records.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at + 8),
                                 bytes.begin() + static_cast<std::ptrdiff_t>(at + length - 2));
        at += length;
    }
    return records;
}

// One sale record: its header and the codes of its lines.
struct DemoProgramSale {
    std::vector<std::uint8_t> bytes;
    shared::ConstSaleFields header() const {
        return {std::span<const std::uint8_t>(bytes.data(), shared::kSaleHeaderSize),
                shared::kSaleHeaderFields};
    }
    int line_count() const {
        return static_cast<int>((bytes.size() - shared::kSaleHeaderSize) / shared::kSaleLineSize);
    }
    shared::ConstSaleFields line(int n) const {
        return {
            std::span<const std::uint8_t>(bytes.data() + shared::kSaleHeaderSize + n * shared::kSaleLineSize,
                                          shared::kSaleLineSize),
            shared::kSaleLineFields};
    }
    bool has_code(const std::string& code) const {
        for (int n = 0; n < line_count(); ++n)
            if (line(n).text("code") == code) return true;
        return false;
    }
};

inline std::optional<DemoProgramSale> demo_program_last_sale(const std::string& path) {
    auto records = demo_program_records(path);
    if (records.empty() || records.back().size() < shared::kSaleHeaderSize) return std::nullopt;
    return DemoProgramSale{std::move(records.back())};
}

// The register's diagnostic logs in `term`, one after another.
inline std::string demo_program_log_text(const std::string& term) {
    std::string text;
    try {
        for (const std::string& name : platform::fs::list_directory(term))
            if (name.rfind("ZuzLog", 0) == 0) text += platform::fs::read_file(term + "/" + name);
    } catch (const std::exception&) {
    }
    return text;
}

// The last lines of those logs, for a failure message.
inline std::string demo_program_log_tail(const std::string& term) {
    const std::string text = demo_program_log_text(term);
    std::size_t at = text.size();
    for (int lines = 0; lines < 25 && at > 0; ++lines)
        at = text.rfind('\n', at - 1) == std::string::npos ? 0 : text.rfind('\n', at - 1);
    return "\nthe register's log ends:\n" + text.substr(at);
}

// The "<name> not available" notes of the register's logs in the terminal's folder, each once
// and without its time stamp (which stands before two spaces).
inline std::set<std::string> demo_program_unavailable(const std::string& term) {
    std::set<std::string> out;
    std::istringstream in(demo_program_log_text(term));
    const std::string mark = " not available";
    for (std::string line; std::getline(in, line);) {
        const std::size_t at = line.find(mark);
        if (at == std::string::npos) continue;
        const std::size_t stamp = line.find("  ");
        const std::size_t from = stamp == std::string::npos || stamp > at ? 0 : stamp + 2;
        out.insert(line.substr(from, at + mark.size() - from));
    }
    return out;
}

class DemoProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        env_path = program_on_path("env");
        if (const char* display = std::getenv("DISPLAY")) saved_display = display;
    }
    void TearDown() override {
        // The register first, then the display it runs on.
        register_program.kill();
        register_program.wait();
        stop_display();
        if (saved_display)
            ::setenv("DISPLAY", saved_display->c_str(), 1);
        else
            ::unsetenv("DISPLAY");
    }

    // Starts Xvfb on a free display; the reason when it cannot.
    std::optional<std::string> start_display() {
        if (!env_path) return "env is not on the PATH";
        if (std::optional<std::string> reason = screen.start()) return reason;
        display = screen.name();
        return std::nullopt;
    }
    void stop_display() { screen.stop(); }

    // Runs xdotool with `args`; its exit code.
    int xdotool(const std::vector<std::string>& args) { return screen.xdotool(args); }

    // The name of the window holding the keyboard focus: the main window is "Orvanta
    // Tallyhall", a dialog over it carries its own title before the program's name.
    std::string focused_window_name() { return screen.focused_window_name(); }
    static bool is_dialog_name(const std::string& name) {
        return name.find("Orvanta") != std::string::npos && name != "Orvanta Tallyhall";
    }
    static bool is_main_name(const std::string& name) { return name == "Orvanta Tallyhall"; }

    // Whether the window holding the focus is the one `wanted` names; if not, the focus is
    // given to a shown window of that name.
    bool focus_window(bool (*wanted)(const std::string&)) { return screen.focus_window(wanted, "Orvanta"); }
    // Whether the start-up's sign-in dialog holds the keyboard: a shown window of the program
    // that is not the main window, which is on the screen under it with its own title; a shown
    // dialog the display left without the focus is given it. While it starts, the main window
    // alone can carry a name that reads like a dialog's, and keys typed then reach it, not the
    // sign-in (the start-up drops them): the dialog is told by its window, not by a name.
    // (The program's windows are found by their class: a dialog's own name is blank, the name
    // it shows is its title with the program's name.)
    bool sign_in_has_keyboard() {
        std::string main, dialog;
        for (const std::string& id : screen.xdotool_lines({"search", "--onlyvisible", "--class", "tillpoint"})) {
            const std::string name = screen.window_name(id);
            if (is_main_name(name))
                main = id;
            else if (is_dialog_name(name))
                dialog = id;
        }
        if (main.empty() || dialog.empty()) return false;
        const auto focused = [&] {
            const std::vector<std::string> lines = screen.xdotool_lines({"getwindowfocus"});
            return !lines.empty() && lines.front() == dialog;
        };
        if (focused()) return true;
        xdotool({"windowfocus", dialog});
        return focused();
    }

    void type(const std::string& text) { ASSERT_EQ(xdotool({"type", "--delay", "20", text}), 0) << text; }
    void key(const std::string& name) { ASSERT_EQ(xdotool({"key", name}), 0) << name; }
    // A click on the demo touch menu's key of `function`.
    void touch(const char* function) {
        for (const demostore::DemoTouchKey& k : demostore::demo_touch_keys()) {
            if (std::string(k.function) != function) continue;
            const demostore::TouchKeyCentre at = demostore::demo_touch_key_centre(k);
            ASSERT_EQ(xdotool({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"}), 0)
                << function;
            return;
        }
        FAIL() << "the demo touch menu has no key for " << function;
    }

    // Builds the demo store, starts the register of terminal 1 on the display with its
    // diagnostic log on, and signs the cashier in: the entry prompt waits for an item.
    void start_signed_in() {
        ASSERT_TRUE(build_store()) << "the demo store builder failed in " << store;
        start_register();
        sign_in("2", "cashier2");
    }
    // Builds the demo store; false when the builder fails.
    bool build_store() {
        testsupport::ChildProcess builder;
        builder.start(build_paths::demostore_program(), {store});
        builder.close_stdin();
        while (builder.read_line(30000)) {
        }
        return builder.wait() == 0;
    }
    // Starts the register in terminal 1's folder on the display, its diagnostic log on (the
    // log is shown when a step does not come about).
    void start_register() {
        platform::IniFile(term + "/tillpoint.INI").WriteString("Diagnostic", "LogFile", "YES");
        register_program.start(*env_path, {"-C", term, "QT_QPA_PLATFORM=xcb", "DISPLAY=" + display,
                                           build_paths::tillpoint_program()});
        register_program.close_stdin();
    }
    // The sign-in dialog over the main window: user number, Return, password, Return.
    void sign_in(const std::string& user, const std::string& password) {
        ASSERT_TRUE(demo_program_wait([&] { return sign_in_has_keyboard(); }, 30000))
            << "the register did not reach its sign-in" << demo_program_log_tail(term);
        // The display gives the dialog the focus before the program has taken it in: on a busy
        // machine keys typed at once can reach the window behind it.
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        type(user);
        key("Return");
        type(password);
        key("Return");
        // Keys typed before the entry prompt takes the focus would go to another widget: the
        // first entry waits until the sale-entry loop has given the prompt its keys back.
        ASSERT_TRUE(demo_program_wait(
            [&] { return demo_program_log_text(term).find("call RestoreTermKey() a") != std::string::npos; },
            20000))
            << "the entry prompt did not open" << demo_program_log_tail(term);
        ASSERT_TRUE(demo_program_wait([&] { return focus_window(is_main_name); }, 20000))
            << "the sign-in did not close";
    }
    // The "<name> not available" notes of the road but the notice that this machine has no
    // desktop printer for the printer slots, which print to their files instead; one a line.
    std::string unexpected_unavailable() {
        std::string unexpected;
        for (const std::string& line : demo_program_unavailable(term))
            if (line != "Windows printer output not available") unexpected += line + "\n";
        return unexpected;
    }

    // Whether the open sale mirrored in CURRENT.DAT holds a line of item `code` (the receipt
    // header's text lines come with the sale's first line, so a count of lines says less).
    bool open_sale_has(const std::string& code) {
        const auto sale = demo_program_last_sale(store + "/term1/CURRENT.DAT");
        return sale && sale->has_code(code);
    }

    // The codes of the item lines of a sale that are among `items`, in the order they were rung.
    static std::vector<std::string> sale_codes(const DemoProgramSale& sale, const std::set<std::string>& items) {
        std::vector<std::string> codes;
        for (int n = 0; n < sale.line_count(); ++n) {
            const std::string code = sale.line(n).text("code");
            if (items.count(code)) codes.push_back(code);
        }
        return codes;
    }

    testsupport::TempDir tmp;
    std::string store = tmp.file("ds");
    std::string term = store + "/term1";
    std::optional<std::string> env_path, saved_display;
    std::string display;
    testsupport::VirtualDisplay screen;
    testsupport::ChildProcess register_program;
};

} // namespace demo_program
