// A day's first two sales on terminal 1 of the demo store with all of its serial devices
// attached at once, each on a socat pseudo-terminal that the till's tillpoint.INI maps in its
// [Ports] section, as a store wires real devices: the scanner (COM4), the scale (COM5), the
// customer display (COM7), a cash drawer on a port of its own (COM8) and the SoftPay payment
// terminal (COM1, demostore --card-terminal softpay). The far ends speak each device's
// protocol; the test checks what reached each device and what the sales recorded.
#include <atomic>
#include <set>
#include <string>

#include "demo_program_fixture.h"
#include "demo_store.h"
#include "far_devices.h"
#include "platform/binary/record_image.h"
#include "pty_pair.h"
#include "shared/settings/termtag.h"
#include "shared/settings/termtag_layout.h"

namespace demo_program {
namespace {

// The drawer's kick code as the terminal record holds it (ESC p 0 25 250).
const std::string kDrawerKick("\x1bp\x00\x19\xfa", 5);

class DemoDevicesRoadTest : public DemoProgramTest {
protected:
    bool build_store_with_card_terminal() {
        testsupport::ChildProcess builder;
        builder.start(build_paths::demostore_program(), {"--card-terminal", "softpay", store});
        builder.close_stdin();
        while (builder.read_line(30000)) {
        }
        return builder.wait() == 0;
    }
    void map_port(int number, const std::string& path) {
        platform::IniFile(term + "/tillpoint.INI").WriteString("Ports", "COM" + std::to_string(number), path);
    }
    // The drawer on COM8 with its kick code, as the terminal's "Cash Drawer" page sets it.
    void drawer_on_its_own_port() {
        shared::TTermTag tag(term, "termtag.dat");
        tag.writecd_port(8);
        tag.writecd_baud(9600);
        tag.writecd_parity(0);
        tag.writecd_data_bits(8);
        tag.writecd_stop_bits(1);
        const std::size_t at = shared::termtag_field(shared::TermTagField::cd_control).offset;
        tag.image()[at] = static_cast<std::uint8_t>(kDrawerKick.size());
        std::copy(kDrawerKick.begin(), kDrawerKick.end(),
                  tag.image().begin() + static_cast<std::ptrdiff_t>(at) + 1);
        ASSERT_TRUE(tag.Post());
    }
    std::optional<DemoProgramSale> open_sale() { return demo_program_last_sale(term + "/CURRENT.DAT"); }
    // Waits until the open sale's item lines are `codes`, in that order.
    bool open_sale_holds(const std::vector<std::string>& codes) {
        return demo_program_wait(
            [&] {
                const auto sale = open_sale();
                return sale && sale_codes(*sale, kItems) == codes;
            },
            20000);
    }
    std::size_t sales() { return demo_program_records(term + "/SALES.DAT").size(); }

    const std::set<std::string> kItems = {"1001", "1003", demostore::kScaleWeighedItemCode};
};

TEST_F(DemoDevicesRoadTest, ScannerScaleDisplayDrawerAndCardTerminalServeOneTill) {
    if (const std::optional<std::string> reason = start_display()) GTEST_SKIP() << *reason;
    ASSERT_TRUE(build_store_with_card_terminal()) << "the demo store builder failed in " << store;
    drawer_on_its_own_port();
    if (HasFatalFailure()) return;

    testsupport::PtyPair scanner_pair, scale_pair, display_pair, drawer_pair, pinpad;
    FarDevice scanner(scanner_pair);
    std::atomic<int> weighings{0};
    // A type 1 scale: "W" CR asks; the weight, CR, the status S00, CR and ETX answer.
    FarDevice scale(
        scale_pair,
        [&weighings](std::string& pending) {
            std::string answers;
            for (std::size_t at = pending.find("W\r"); at != std::string::npos; at = pending.find("W\r")) {
                pending.erase(0, at + 2);
                ++weighings;
                answers += "1.250\rS00\r\x03";
            }
            return answers;
        },
        true);
    FarDevice display(display_pair);
    FarDevice drawer(drawer_pair);
    FarTerminal terminal(pinpad, [](const std::string& body) -> std::string {
        const std::string application = softpay_tag(body, "10001");
        if (application == "66") return softpay_frame({"11010", "103"});
        if (application == "1" && softpay_tag(body, "10002") == "1")
            return softpay_frame({"11001", "************1111",
                                  "11002", "1228",
                                  "11003", softpay_tag(body, "10007"),
                                  "11004", "AP7788",
                                  "11005", "",
                                  "11006", "0",
                                  "11007", "x",
                                  "11008", "y",
                                  "11009", "z",
                                  "11010", "0",
                                  "11011", "A",
                                  "11031", "4"});
        return {};
    });
    map_port(1, pinpad.near_path());
    map_port(demostore::kDemoScannerPort, scanner_pair.near_path());
    map_port(demostore::kScalePort, scale_pair.near_path());
    map_port(demostore::kPoleDisplayPort, display_pair.near_path());
    map_port(8, drawer_pair.near_path());

    start_register();
    sign_in("2", "cashier2");
    if (HasFatalFailure()) return;
    // The start-up found the payment terminal by its test request and reset the display.
    ASSERT_TRUE(demo_program_wait(
        [&] { return terminal.got([](const std::string& b) { return softpay_tag(b, "10001") == "66"; }); },
        10000))
        << demo_program_log_tail(term);
    EXPECT_EQ(display.received().rfind("\x1b@", 0), 0u);
    EXPECT_EQ(weighings, 0) << "the scale was asked before an item needed a weight";

    // Sale 1: white bread scanned, tomatoes weighed as they ring, paid in cash.
    scanner_pair.far_write("1001\r");
    ASSERT_TRUE(open_sale_holds({"1001"})) << "the scan did not ring" << demo_program_log_tail(term);
    ASSERT_TRUE(demo_program_wait(
        [&] { return display.received().find("<1>WHITE BREAD     2.49\r") != std::string::npos; }, 10000))
        << display.received();
    type(demostore::kScaleWeighedItemCode);
    key("Return");
    ASSERT_TRUE(open_sale_holds({"1001", demostore::kScaleWeighedItemCode}))
        << "the weighed item did not ring" << demo_program_log_tail(term);
    const DemoProgramSale weighed = *open_sale();
    for (int n = 0; n < weighed.line_count(); ++n) {
        if (weighed.line(n).text("code") == demostore::kScaleWeighedItemCode) {
            EXPECT_NEAR(weighed.line(n).real("qty"), 1.25, 1e-9) << "the line is not the scale's weight";
        }
    }
    EXPECT_GE(weighings, 1);
    ASSERT_TRUE(
        demo_program_wait([&] { return display.received().find("TOMATOES") != std::string::npos; }, 10000))
        << display.received();
    const std::string drawer_before = drawer.received();
    key("F4");
    key("F5");
    ASSERT_TRUE(demo_program_wait([&] { return sales() >= 1; }, 30000))
        << "the cash sale was not recorded" << demo_program_log_tail(term);
    ASSERT_TRUE(demo_program_wait([&] { return drawer.received() == drawer_before + kDrawerKick; }, 10000))
        << "the drawer was not kicked once" << demo_program_log_tail(term);
    EXPECT_EQ(drawer_before, "") << "the drawer opened before the sale was paid";
    // The display showed the sale's total beneath its lines.
    EXPECT_NE(display.received().find("<2>TOTAL           7.98\r"), std::string::npos) << display.received();

    // Sale 2: a chocolate bar scanned and paid by card on the payment terminal.
    scanner_pair.far_write("1003\r");
    ASSERT_TRUE(open_sale_holds({"1003"})) << "the second scan did not ring" << demo_program_log_tail(term);
    key("F4");
    key("F7");
    std::optional<DemoProgramSale> card;
    ASSERT_TRUE(demo_program_wait(
        [&] {
            card = demo_program_last_sale(term + "/SALES.DAT");
            return sales() >= 2 && card && card->header().text("authnum") == "AP7788";
        },
        60000))
        << "the card sale did not record the terminal's answer" << demo_program_log_tail(term);
    EXPECT_TRUE(terminal.got([](const std::string& b) { return softpay_tag(b, "10007") == "140"; }))
        << "the terminal got no request for 1.40";
    EXPECT_EQ(drawer.received(), kDrawerKick) << "a card sale opened the drawer";
    EXPECT_EQ(unexpected_unavailable(), "");
}

} // namespace
} // namespace demo_program
