// The real register program with a serial barcode scanner: the demo terminal's scanner port
// (COM4) is mapped in terminal 1's tillpoint.INI to the near end of a socat pseudo-terminal
// pair, and the far end plays the scanner, sending each code ended by CR. A scan rings its item
// as the typed code does, and a scan sent straight after a cash tender, while the register
// prints and posts the sale, rings in the next sale.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "demo_program_fixture.h"
#include "demo_store.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "pty_pair.h"

namespace {

using namespace demo_program;

class DemoScannerRoadTest : public DemoProgramTest {
protected:
    std::vector<std::string> open_sale_codes() {
        const auto sale = demo_program_last_sale(term + "/CURRENT.DAT");
        return sale ? sale_codes(*sale, kItems) : std::vector<std::string>{};
    }
    std::string serial_log() {
        try {
            const std::string path = term + "/SerialLog.txt";
            return platform::fs::file_exists(path) ? platform::fs::read_file(path) : std::string();
        } catch (const std::exception&) {
            return {};
        }
    }
    // A picture of the screen now, for a person to look at; its path or why there is none.
    std::string picture(const std::string& name) {
        const std::string path = ::testing::TempDir() + "demo_scanner_road_" + name + ".png";
        const std::optional<std::string> failed = screen.screenshot(path);
        return failed ? *failed : path;
    }

    testsupport::PtyPair scanner;
    const std::set<std::string> kItems = {"1001", "1003", "4001"};
};

TEST_F(DemoScannerRoadTest, AScanRingsItsItemAndAScanDuringTheTenderRingsInTheNextSale) {
    if (const std::optional<std::string> reason = start_display()) GTEST_SKIP() << *reason;
    ASSERT_TRUE(build_store()) << "the demo store builder failed in " << store;
    platform::IniFile(term + "/tillpoint.INI")
        .WriteString("Ports", "COM" + std::to_string(demostore::kDemoScannerPort), scanner.near_path());
    start_register();
    sign_in("2", "cashier2");
    if (HasFatalFailure()) return;

    type("1001");
    key("Return");
    ASSERT_TRUE(demo_program_wait([&] { return open_sale_codes().size() == 1; }, 20000))
        << "1001 did not ring" << demo_program_log_tail(term);

    scanner.far_write("1003\r");
    ASSERT_TRUE(demo_program_wait([&] { return open_sale_codes().size() == 2; }, 20000))
        << "the scan did not ring\nthe serial log:\n"
        << serial_log() << demo_program_log_tail(term);
    EXPECT_EQ(open_sale_codes(), (std::vector<std::string>{"1001", "1003"}));
    EXPECT_NE(serial_log().find("Final<32>:<32>1003\r\n"), std::string::npos) << serial_log();
    RecordProperty("screen_after_scan", picture("after_scan"));

    // Subtotal and cash, and the next customer's first item scanned at once.
    key("F4");
    key("F5");
    scanner.far_write("4001\r");
    std::optional<DemoProgramSale> paid;
    ASSERT_TRUE(demo_program_wait(
        [&] {
            paid = demo_program_last_sale(term + "/SALES.DAT");
            return paid.has_value();
        },
        20000))
        << "the sale was not posted" << demo_program_log_tail(term);
    EXPECT_EQ(sale_codes(*paid, kItems), (std::vector<std::string>{"1001", "1003"}));
    ASSERT_TRUE(demo_program_wait([&] { return open_sale_codes() == std::vector<std::string>{"4001"}; }, 20000))
        << "the scan sent during the tender did not ring in the next sale: " << open_sale_codes().size()
        << " lines" << demo_program_log_tail(term);
    RecordProperty("screen_next_sale", picture("next_sale"));
    EXPECT_EQ(unexpected_unavailable(), "");
}

} // namespace
