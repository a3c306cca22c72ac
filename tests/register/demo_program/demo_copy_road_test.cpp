// The receipt copy on the real register program, pressed on the demo store's keys (Ctrl+F8
// copy, Ctrl+F9 terminal summary): with no sale yet a box says there is none; after a cash
// sale the copy is that sale's receipt, line for line with its date and time, after the
// clear-screen timer and after the terminal summary alike; during a sale being rung up the
// key prints nothing and a box says why; a parked sale does not come back open at the next
// start, which shows no sale, and the copy there is again the last sale's. RECEIPT.PRN is read
// after each key; with DEMO_PROGRAM_PICTURES set, pictures of the screen are kept there.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "demo_layouts.h"
#include "demo_program_fixture.h"
#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/termtag_layout.h"

namespace {

using namespace demo_program;

// The clear-screen timer of the road's terminal, in seconds.
constexpr int kCopyRoadRefreshSeconds = 2;

class DemoCopyRoadTest : public DemoProgramTest {
protected:
    std::string receipt() const {
        const std::string path = term + "/RECEIPT.PRN";
        try {
            return platform::fs::file_exists(path) ? platform::fs::read_file(path) : std::string();
        } catch (const std::exception&) {
            return {};
        }
    }
    // The demo key of a register function (its name as xdotool spells it).
    static std::string demo_key(const char* function) {
        for (const demostore::DemoFunctionKey& k : demostore::demo_function_keys())
            if (std::string(k.function) == function) {
                std::string name = k.key_name;
                if (name.rfind("Ctrl+", 0) == 0) name = "ctrl+" + name.substr(5);
                return name;
            }
        return {};
    }
    // What RECEIPT.PRN gained after `before` once it holds `must_hold` and, for a receipt, the
    // cut at its end.
    std::string printed_after(const std::string& before, const std::string& must_hold, bool cut = true) {
        std::string added;
        demo_program_wait(
            [&] {
                const std::string now = receipt();
                added = now.size() > before.size() ? now.substr(before.size()) : std::string();
                return added.find(must_hold) != std::string::npos &&
                       (!cut || added.find("\x1dV\x01") != std::string::npos);
            },
            20000);
        return added;
    }
    // A picture of the screen into the folder DEMO_PROGRAM_PICTURES names, when it is set.
    void picture(const std::string& name) {
        const char* folder = std::getenv("DEMO_PROGRAM_PICTURES");
        if (!folder || !*folder) return;
        if (const std::optional<std::string> why = screen.screenshot(std::string(folder) + "/" + name))
            ADD_FAILURE() << *why;
    }
    // A receipt from its date line to its end.
    static std::string from_date_line(const std::string& printed, const std::string& date_line) {
        const std::size_t at = printed.find(date_line);
        return at == std::string::npos ? std::string() : printed.substr(at);
    }
    // The first line of `printed` that begins with the date of the sale's day.
    static std::string date_line_of(const std::string& printed) {
        const std::size_t at = printed.find("/20");
        if (at == std::string::npos) return {};
        const std::size_t start = printed.rfind('\n', at);
        const std::size_t end = printed.find('\r', at);
        return printed.substr(start == std::string::npos ? 0 : start + 1,
                              end - (start == std::string::npos ? 0 : start + 1));
    }
    std::size_t log_count(const std::string& text) {
        const std::string log = demo_program_log_text(term);
        std::size_t n = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++n;
        return n;
    }
    // The copy key pressed where it prints nothing: a box over the register says why (the
    // log names the reason), and Return closes it.
    void copy_refused(const std::string& reason, const std::string& picture_name) {
        const std::size_t refusals = log_count(reason);
        const std::string before = receipt();
        key(demo_key("REPRINT_PRIMARY"));
        ASSERT_TRUE(demo_program_wait([&] { return log_count(reason) > refusals; }, 20000))
            << "the copy key did not refuse: " << reason << demo_program_log_tail(term);
        ASSERT_TRUE(demo_program_wait([&] { return focus_window(is_dialog_name); }, 20000))
            << "no box says why the copy prints nothing";
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        picture(picture_name);
        key("Return");
        ASSERT_TRUE(demo_program_wait([&] { return focus_window(is_main_name); }, 20000)) << "the box stayed";
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_EQ(receipt(), before) << "the refused copy printed";
    }
    // The register left with Escape and OK, started again and the cashier signed in.
    void restart_signed_in() {
        key("Escape");
        ASSERT_TRUE(demo_program_wait([&] { return focus_window(is_dialog_name); }, 20000)) << "no exit question";
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        key("Return");
        ASSERT_TRUE(register_program.wait_for(30000).has_value()) << "the register did not end";
        const std::size_t prompts = log_count("call RestoreTermKey() a");
        start_register();
        ASSERT_TRUE(demo_program_wait([&] { return sign_in_has_keyboard(); }, 30000))
            << "the register did not reach its sign-in again" << demo_program_log_tail(term);
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        type("2");
        key("Return");
        type("cashier2");
        key("Return");
        ASSERT_TRUE(demo_program_wait([&] { return log_count("call RestoreTermKey() a") > prompts; }, 20000))
            << "the entry prompt did not open after the restart" << demo_program_log_tail(term);
        ASSERT_TRUE(demo_program_wait([&] { return focus_window(is_main_name); }, 20000));
    }
};

TEST_F(DemoCopyRoadTest, TheCopyKeyPrintsTheLastSalesReceiptOrSaysWhyItCannot) {
    if (const std::optional<std::string> reason = start_display()) GTEST_SKIP() << *reason;
    ASSERT_EQ(demo_key("REPRINT_PRIMARY"), "ctrl+F8");
    ASSERT_EQ(demo_key("PRINT_SUMMARY"), "ctrl+F9");
    ASSERT_TRUE(build_store()) << "the demo store builder failed in " << store;
    // The terminal's clear-screen timer: a finished sale leaves the screen after two seconds.
    {
        const std::string path = term + "/termtag.dat";
        std::string bytes = platform::fs::read_file(path);
        std::vector<std::uint8_t> image(bytes.begin(), bytes.end());
        ASSERT_EQ(image.size(), shared::kTermTagSize);
        platform::write_int(image, shared::termtag_field(shared::TermTagField::refresh_timeout),
                            kCopyRoadRefreshSeconds);
        platform::fs::write_file(path, std::string(image.begin(), image.end()));
    }
    start_register();
    sign_in("2", "cashier2");
    if (HasFatalFailure()) return;

    // No sale yet.
    copy_refused("Reprint refused: no finished sale", "copy-no-sale.png");
    if (HasFatalFailure()) return;

    // Bread, paid in cash: its receipt.
    std::string before = receipt();
    type("1001");
    key("Return");
    ASSERT_TRUE(demo_program_wait([&] { return open_sale_has("1001"); }, 20000)) << demo_program_log_tail(term);
    key("F4");
    key("F5");
    ASSERT_TRUE(demo_program_wait([&] { return demo_program_last_sale(term + "/SALES.DAT").has_value(); }, 20000))
        << demo_program_log_tail(term);
    const std::string first = printed_after(before, "WHITE BREAD");
    const std::string date_line = date_line_of(first);
    ASSERT_NE(date_line.find("#1  1"), std::string::npos) << first;
    const std::string sale_receipt = from_date_line(first, date_line);
    ASSERT_NE(sale_receipt.find("CASH"), std::string::npos) << first;
    const std::string banner = "----------------- COPY -----------------";
    EXPECT_EQ(first.find(banner), std::string::npos);

    // The clear-screen timer empties the screen; the copy is the sale's receipt all the same,
    // with the sale's own time, not the time of the copy.
    std::this_thread::sleep_for(std::chrono::seconds(kCopyRoadRefreshSeconds + 2));
    before = receipt();
    key(demo_key("REPRINT_PRIMARY"));
    std::string copied = printed_after(before, "WHITE BREAD");
    EXPECT_NE(copied.find(banner), std::string::npos) << copied;
    EXPECT_EQ(from_date_line(copied, date_line), sale_receipt) << "receipt:\n" << first << "\ncopy:\n" << copied;

    // The terminal summary, then the copy: the sale again.
    before = receipt();
    key(demo_key("PRINT_SUMMARY"));
    const std::string summary = printed_after(before, "Department Sales", false);
    ASSERT_NE(summary.find("Terminal Summary Report"), std::string::npos) << summary << demo_program_log_tail(term);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    before = receipt();
    key(demo_key("REPRINT_PRIMARY"));
    copied = printed_after(before, "WHITE BREAD");
    EXPECT_NE(copied.find(banner), std::string::npos) << copied;
    EXPECT_EQ(from_date_line(copied, date_line), sale_receipt) << "copy after the summary:\n" << copied;

    // Rice being rung up: the copy prints nothing and says why; the sale goes on.
    type("1002");
    key("Return");
    ASSERT_TRUE(demo_program_wait([&] { return open_sale_has("1002"); }, 20000)) << demo_program_log_tail(term);
    copy_refused("Reprint refused: the sale is not finished", "copy-open-sale.png");
    if (HasFatalFailure()) return;
    EXPECT_TRUE(open_sale_has("1002"));

    // The rice parked, and the register started again: no sale on the screen, the rice held
    // once and not open in CURRENT.DAT, and the copy is still the bread's receipt.
    key("F8");
    ASSERT_TRUE(demo_program_wait([&] { return !demo_program_records(term + "/ONHOLD.DAT").empty(); }, 20000))
        << demo_program_log_tail(term);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    restart_signed_in();
    if (HasFatalFailure()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    picture("copy-restarted.png");
    EXPECT_EQ(demo_program_records(term + "/ONHOLD.DAT").size(), 1u);
    const std::optional<DemoProgramSale> mirrored = demo_program_last_sale(term + "/CURRENT.DAT");
    ASSERT_TRUE(mirrored.has_value());
    const std::int64_t status = mirrored->header().integer("status");
    EXPECT_FALSE(mirrored->has_code("1002") && (status == 0 || status == 3)) << "the parked rice came back open";
    before = receipt();
    key(demo_key("REPRINT_PRIMARY"));
    copied = printed_after(before, "WHITE BREAD");
    EXPECT_NE(copied.find(banner), std::string::npos) << copied;
    EXPECT_EQ(from_date_line(copied, date_line), sale_receipt) << "copy after the restart:\n" << copied;
    EXPECT_EQ(copied.find("RICE"), std::string::npos) << copied;

    EXPECT_EQ(unexpected_unavailable(), "");
}

} // namespace
