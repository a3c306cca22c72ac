// The real register program on a fresh demo store: tillpoint runs in terminal 1's directory on
// a virtual X display, and a cashier signs in, rings two items (one by its alternate code) and
// tenders cash by typing on the keyboard; the sale record lands in the terminal's SALES.DAT.
#include <gtest/gtest.h>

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

namespace {

// The first executable `name` on the PATH, or nothing.
std::optional<std::string> program_on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "/usr/bin:/bin";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string folder = rest.substr(0, colon);
        rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

// Real-time polling with a bound: the program runs on its own, so the test can only look
// again until the condition holds or the bound passes.
bool demo_program_wait(const std::function<bool()>& done, int bound_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(bound_ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// The records of a record file (32-byte header, then blocks of: 2-byte length L, a free flag,
// a byte, 4 bytes of free-list link, L - 10 bytes of record, the length again).
std::vector<std::vector<std::uint8_t>> demo_program_records(const std::string& path) {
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

std::optional<DemoProgramSale> demo_program_last_sale(const std::string& path) {
    auto records = demo_program_records(path);
    if (records.empty() || records.back().size() < shared::kSaleHeaderSize) return std::nullopt;
    return DemoProgramSale{std::move(records.back())};
}

// The register's diagnostic logs in `term`, one after another.
std::string demo_program_log_text(const std::string& term) {
    std::string text;
    try {
        for (const std::string& name : platform::fs::list_directory(term))
            if (name.rfind("ZuzLog", 0) == 0) text += platform::fs::read_file(term + "/" + name);
    } catch (const std::exception&) {
    }
    return text;
}

// The last lines of those logs, for a failure message.
std::string demo_program_log_tail(const std::string& term) {
    const std::string text = demo_program_log_text(term);
    std::size_t at = text.size();
    for (int lines = 0; lines < 25 && at > 0; ++lines)
        at = text.rfind('\n', at - 1) == std::string::npos ? 0 : text.rfind('\n', at - 1);
    return "\nthe register's log ends:\n" + text.substr(at);
}

// The "<name> not available" notes of the register's logs in the terminal's folder, each once
// and without its time stamp (which stands before two spaces).
std::set<std::string> demo_program_unavailable(const std::string& term) {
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
        xvfb_path = program_on_path("Xvfb");
        xdotool_path = program_on_path("xdotool");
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
        if (!xvfb_path) return "Xvfb is not installed";
        if (!xdotool_path) return "xdotool is not installed";
        if (!env_path) return "env is not on the PATH";
        // The server keeps running between clients (-noreset): a reset when the last client
        // leaves refuses the connections made meanwhile. A server whose display takes no
        // client is ended and another started.
        for (int attempt = 0; attempt < 3; ++attempt) {
            try {
                xvfb.start(*xvfb_path, {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                                        "-noreset"});
            } catch (const std::exception& e) {
                return std::string("Xvfb cannot start: ") + e.what();
            }
            const std::optional<std::string> number = xvfb.read_line(5000);
            if (!number || number->empty()) return "Xvfb did not report a display";
            display = ":" + *number;
            ::setenv("DISPLAY", display.c_str(), 1);
            if (demo_program_wait([&] { return xdotool({"getdisplaygeometry"}) == 0; }, 5000))
                return std::nullopt;
            stop_display();
        }
        return "Xvfb's display takes no clients";
    }
    // Ends the display server (SIGTERM, so that it removes its socket and lock).
    void stop_display() {
        xvfb.kill(SIGTERM);
        xvfb.wait();
    }

    // Runs xdotool with `args`; its exit code.
    int xdotool(const std::vector<std::string>& args) {
        testsupport::ChildProcess tool;
        tool.start(*xdotool_path, args);
        tool.close_stdin();
        while (tool.read_line(5000)) {
        }
        return tool.wait();
    }

    // The name of the window holding the keyboard focus: the main window is "Orvanta
    // Tallyhall", a dialog over it carries its own title before the program's name.
    std::string focused_window_name() {
        testsupport::ChildProcess tool;
        tool.start(*xdotool_path, {"getwindowfocus", "getwindowname"});
        tool.close_stdin();
        std::string name;
        while (const std::optional<std::string> line = tool.read_line(5000))
            if (name.empty()) name = *line;
        tool.wait();
        return name;
    }
    static bool is_dialog_name(const std::string& name) {
        return name.find("Orvanta") != std::string::npos && name != "Orvanta Tallyhall";
    }
    static bool is_main_name(const std::string& name) { return name == "Orvanta Tallyhall"; }

    // Whether the window holding the focus is the one `wanted` names; if not, the focus is
    // given to a shown window of that name. The display runs no window manager, so a window
    // the program raises before it is mapped can be left without the focus it asked for.
    bool focus_window(bool (*wanted)(const std::string&)) {
        if (wanted(focused_window_name())) return true;
        testsupport::ChildProcess search;
        search.start(*xdotool_path, {"search", "--onlyvisible", "--name", "Orvanta"});
        search.close_stdin();
        std::vector<std::string> ids;
        while (const std::optional<std::string> line = search.read_line(5000))
            if (!line->empty()) ids.push_back(*line);
        search.wait();
        for (const std::string& id : ids) {
            testsupport::ChildProcess naming;
            naming.start(*xdotool_path, {"getwindowname", id});
            naming.close_stdin();
            std::string name;
            while (const std::optional<std::string> line = naming.read_line(5000))
                if (name.empty()) name = *line;
            naming.wait();
            if (wanted(name)) xdotool({"windowfocus", id});
        }
        return wanted(focused_window_name());
    }

    void type(const std::string& text) { ASSERT_EQ(xdotool({"type", "--delay", "20", text}), 0) << text; }
    void key(const std::string& name) { ASSERT_EQ(xdotool({"key", name}), 0) << name; }

    // Whether the open sale mirrored in CURRENT.DAT holds a line of item `code` (the receipt
    // header's text lines come with the sale's first line, so a count of lines says less).
    bool open_sale_has(const std::string& code) {
        const auto sale = demo_program_last_sale(store + "/term1/CURRENT.DAT");
        return sale && sale->has_code(code);
    }

    testsupport::TempDir tmp;
    std::string store = tmp.file("ds");
    std::optional<std::string> xvfb_path, xdotool_path, env_path, saved_display;
    std::string display;
    testsupport::ChildProcess xvfb;
    testsupport::ChildProcess register_program;
};

TEST_F(DemoProgramTest, CashierRingsAndTendersASaleByKeyboard) {
    if (const std::optional<std::string> reason = start_display()) GTEST_SKIP() << *reason;

    {
        testsupport::ChildProcess builder;
        builder.start(build_paths::demostore_program(), {store});
        builder.close_stdin();
        while (builder.read_line(30000)) {
        }
        ASSERT_EQ(builder.wait(), 0) << "the demo store builder failed in " << store;
    }

    const std::string term = store + "/term1";
    // The register's diagnostic log, shown when a step does not come about.
    platform::IniFile(term + "/tillpoint.INI").WriteString("Diagnostic", "LogFile", "YES");
    register_program.start(*env_path, {"-C", term, "QT_QPA_PLATFORM=xcb", "DISPLAY=" + display,
                                       build_paths::tillpoint_program()});
    register_program.close_stdin();

    // The sign-in dialog over the main window: user number, Return, password, Return.
    ASSERT_TRUE(demo_program_wait([&] { return focus_window(is_dialog_name); }, 30000))
        << "the register did not reach its sign-in" << demo_program_log_tail(term);
    type("2");
    key("Return");
    type("cashier2");
    key("Return");
    // Keys typed before the entry prompt takes the focus would go to another widget: the first
    // entry waits until the sale-entry loop has given the prompt its keys back.
    ASSERT_TRUE(demo_program_wait(
        [&] { return demo_program_log_text(term).find("call RestoreTermKey() a") != std::string::npos; },
        20000))
        << "the entry prompt did not open" << demo_program_log_tail(term);
    ASSERT_TRUE(demo_program_wait([&] { return focus_window(is_main_name); }, 20000))
        << "the sign-in did not close";

    // Bread by its code, the cola by its alternate code.
    type("1001");
    key("Return");
    ASSERT_TRUE(demo_program_wait([&] { return open_sale_has("1001"); }, 20000))
        << "1001 did not ring" << demo_program_log_tail(term);
    type("712345678904");
    key("Return");
    ASSERT_TRUE(demo_program_wait([&] { return open_sale_has("4001"); }, 20000))
        << "the alternate code did not ring" << demo_program_log_tail(term);

    // Subtotal and cash for the amount due, on the demo key layout's keys.
    const auto key_name = [](const char* function) {
        for (const demostore::DemoFunctionKey& k : demostore::demo_function_keys())
            if (std::string(k.function) == function) return std::string(k.key_name);
        return std::string();
    };
    ASSERT_EQ(key_name("SUBTOTAL"), "F4");
    ASSERT_EQ(key_name("TENDER_1"), "F5");
    key("F4");
    key("F5");

    std::optional<DemoProgramSale> sale;
    ASSERT_TRUE(demo_program_wait(
        [&] {
            sale = demo_program_last_sale(term + "/SALES.DAT");
            return sale.has_value();
        },
        20000))
        << "no sale record in " << term << "/SALES.DAT" << demo_program_log_tail(term);

    const shared::ConstSaleFields header = sale->header();
    EXPECT_EQ(header.integer("terminal"), 1);
    EXPECT_EQ(header.integer("cashier"), 2);
    EXPECT_EQ(header.integer("type"), 0);
    EXPECT_TRUE(header.integer("status") == 1 || header.integer("status") == 2) << header.integer("status");
    EXPECT_TRUE(sale->has_code("1001"));
    EXPECT_TRUE(sale->has_code("4001")); // rung by 712345678904
    double bread = 0.0;
    for (int n = 0; n < sale->line_count(); ++n)
        if (sale->line(n).text("code") == "1001") bread = sale->line(n).real("amount");
    EXPECT_DOUBLE_EQ(bread, 2.49);
    const double total = header.real("total");
    EXPECT_GT(total, 2.49 + 1.00);
    // The cola carries both taxes.
    EXPECT_GT(header.real("tax1"), 0.0);
    EXPECT_GT(header.real("tax2"), 0.0);
    // Paid in cash (tender 1), exactly.
    EXPECT_NEAR(header.real("payamoun", 0), total, 0.005);
    EXPECT_NEAR(header.real("change"), 0.0, 0.005);
    // The other terminal saw nothing of it.
    EXPECT_TRUE(demo_program_records(store + "/term2/SALES.DAT").empty());

    // The program reached every routine this road calls, but the notice that this machine has
    // no desktop printer for the printer slots, which print to their files instead.
    const std::set<std::string> later = {
        "Windows printer output not available",
    };
    std::string unexpected;
    for (const std::string& line : demo_program_unavailable(term))
        if (!later.count(line)) unexpected += line + "\n";
    EXPECT_EQ(unexpected, "");
}

} // namespace
