// The card tenders of terminal 1 on the real register: a demo store set up with a payment
// terminal on COM1 (demostore --card-terminal), the port mapped through [Ports] of
// tillpoint.INI to a socat pseudo-terminal whose far end plays the terminal's protocol; and
// the card driver's manual authorization, whose Continue asks before a card tender goes on
// without an authorization number.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "demo_program_fixture.h"
#include "far_devices.h"
#include "pty_pair.h"

namespace demo_program {
namespace {

class DemoCardTerminalTest : public DemoProgramTest {
protected:
    // Builds the demo store with terminal 1 set up for `kind`; false when the builder fails.
    bool build_store_with(const std::string& kind) {
        testsupport::ChildProcess builder;
        builder.start(build_paths::demostore_program(), {"--card-terminal", kind, store});
        builder.close_stdin();
        while (builder.read_line(30000)) {
        }
        return builder.wait() == 0;
    }
    // The [Ports] section of terminal 1 maps COM1 to the pair's near end.
    void map_com1() {
        platform::IniFile(term + "/tillpoint.INI").WriteString("Ports", "COM1", pair.near_path());
    }
    // The last sale once it holds an authorization number or a card tender of `authed`.
    std::optional<DemoProgramSale> finished_sale(int authed) {
        std::optional<DemoProgramSale> sale;
        demo_program_wait(
            [&] {
                sale = demo_program_last_sale(term + "/SALES.DAT");
                return sale && sale->header().integer("authed") == authed;
            },
            60000);
        return sale;
    }
    // The rings of the card sale: the chocolate bar (1.40 with its taxes), subtotal, card.
    void ring_card_sale() {
        type("1003");
        key("Return");
        ASSERT_TRUE(demo_program_wait([&] { return open_sale_has("1003"); }, 20000))
            << demo_program_log_tail(term);
        key("F4");
        key("F7");
    }
    std::string receipt() {
        return platform::fs::file_exists(term + "/RECEIPT.PRN")
                   ? platform::fs::read_file(term + "/RECEIPT.PRN")
                   : std::string();
    }
    // The program's shown windows (the main window, the card form, a question over it).
    std::size_t shown_windows() {
        return screen.xdotool_lines({"search", "--onlyvisible", "--class", "tillpoint"}).size();
    }
    // The question box (no caption of its own: the program's name) takes the keyboard, as a
    // window manager would give it.
    static bool is_question_name(const std::string& name) { return name.rfind("tillpoint —", 0) == 0; }
    bool question_has_keyboard() { return focus_window(is_question_name); }

    testsupport::PtyPair pair;
};

TEST_F(DemoCardTerminalTest, TheSoftPayTerminalOnComOneIsTestedThenAuthorizesTheCardSale) {
    if (std::optional<std::string> reason = start_display()) GTEST_SKIP() << *reason;
    ASSERT_TRUE(build_store_with("softpay"));
    map_com1();
    FarTerminal far(pair, [](const std::string& body) -> std::string {
        const std::string application = softpay_tag(body, "10001");
        if (application == "66") return softpay_frame({"11010", "103"}); // the vx810's test
        if (application == "1" && softpay_tag(body, "10002") == "1")
            return softpay_frame({"11001", "************1111",
                                  "11002", "1228",
                                  "11003", softpay_tag(body, "10007"),
                                  "11004", "AP1234",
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
    start_register();
    sign_in("2", "cashier2");
    // The start-up found the terminal by its test request.
    ASSERT_TRUE(far.got([](const std::string& b) { return softpay_tag(b, "10001") == "66"; }))
        << demo_program_log_tail(term);

    ring_card_sale();
    const std::optional<DemoProgramSale> sale = finished_sale(3);
    ASSERT_TRUE(sale) << demo_program_log_tail(term);
    EXPECT_EQ(sale->header().text("authnum"), "AP1234");
    // The request: the Global sale of the amount due by the signed-in clerk.
    const std::string request = "10001^1^10002^1^10007^140^10010^2^10022^65613^";
    EXPECT_TRUE(far.got([&](const std::string& b) { return b == request; })) << far.bodies().size();
    EXPECT_NE(far.loose().find(kAck), std::string::npos);
    // The card brand moved the tender to VISA.
    EXPECT_NE(receipt().find("VISA :      1.40"), std::string::npos) << receipt();
    const std::string log = demo_program_log_text(term);
    EXPECT_NE(log.find("SoftPay response accepted: check byte matches"), std::string::npos);
    EXPECT_EQ(log.find("SoftPay Terminal Unavailable"), std::string::npos);
    EXPECT_EQ(unexpected_unavailable(), "");
}

TEST_F(DemoCardTerminalTest, TheTeliumTerminalOnComOneIsFoundThenAuthorizesTheCardSale) {
    if (std::optional<std::string> reason = start_display()) GTEST_SKIP() << *reason;
    ASSERT_TRUE(build_store_with("telium"));
    map_com1();
    const std::string fs(1, kFs);
    FarTerminal far(pair, [fs](const std::string& body) -> std::string {
        if (body == "00" + fs + "0010200") return card_frame("300"); // ready
        if (body.rfind("00" + fs + "001", 0) == 0)
            return card_frame("000" + fs + "1000" + fs + "1010" + fs + "104" + body.substr(6) + fs + "3002" +
                              fs + "302************4242" + fs + "400TL5678" + fs + "500007");
        return {};
    });
    start_register();
    sign_in("2", "cashier2");
    ASSERT_TRUE(far.got([&](const std::string& b) { return b == "00" + fs + "0010200"; }))
        << demo_program_log_tail(term);
    // Its "ready" was taken (and acknowledged) before the first sale.
    EXPECT_NE(demo_program_log_text(term).find("Telium response accepted"), std::string::npos);

    ring_card_sale();
    const std::optional<DemoProgramSale> sale = finished_sale(3);
    ASSERT_TRUE(sale) << demo_program_log_tail(term);
    EXPECT_EQ(sale->header().text("authnum"), "TL5678");
    EXPECT_TRUE(far.got([&](const std::string& b) { return b == "00" + fs + "001140"; }));
    // Both answers were acknowledged.
    EXPECT_GE(std::count(far.loose().begin(), far.loose().end(), kAck), 2) << far.loose().size();
    // Card type 2 is network card plan 1: the VISA tender.
    EXPECT_NE(receipt().find("VISA :      1.40"), std::string::npos) << receipt();
    EXPECT_NE(demo_program_log_text(term).find("Telium terminal on the pinpad's serial line"),
              std::string::npos);
    EXPECT_EQ(unexpected_unavailable(), "");
}

TEST_F(DemoCardTerminalTest, WithoutTheCardDriverContinueAsksBeforeTheSaleGoesOnUnauthorized) {
    if (std::optional<std::string> reason = start_display()) GTEST_SKIP() << *reason;
    ASSERT_TRUE(build_store_with("manual"));
    start_register();
    ASSERT_TRUE(demo_program_wait([&] { return sign_in_has_keyboard(); }, 30000))
        << demo_program_log_tail(term);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    type("2");
    key("Return");
    type("cashier2");
    key("Return");
    // The missing driver is reported after the sign-in, and the register goes on.
    ASSERT_TRUE(demo_program_wait(
        [&] {
            return demo_program_log_text(term).find("LoadLibrary() failure on CDCAUTH.DLL") !=
                       std::string::npos &&
                   focus_window(is_dialog_name);
        },
        20000))
        << demo_program_log_tail(term);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    key("Return");
    ASSERT_TRUE(demo_program_wait(
        [&] { return demo_program_log_text(term).find("call RestoreTermKey() a") != std::string::npos; },
        20000))
        << demo_program_log_tail(term);
    ASSERT_TRUE(demo_program_wait([&] { return focus_window(is_main_name); }, 20000));

    const std::size_t main_only = shown_windows();
    ring_card_sale();
    // The card form: Continue holds the focus (Space presses it).
    ASSERT_TRUE(demo_program_wait(
        [&] {
            return shown_windows() > main_only &&
                   demo_program_log_text(term).find("End AuthorizationSequence()") != std::string::npos;
        },
        20000))
        << shown_windows() << demo_program_log_tail(term);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::size_t with_form = shown_windows();
    key("space");
    // The question over it: No (Alt+N) keeps the form and the sale open.
    ASSERT_TRUE(
        demo_program_wait([&] { return shown_windows() > with_form && question_has_keyboard(); }, 20000))
        << shown_windows() << demo_program_log_tail(term);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    key("alt+n");
    ASSERT_TRUE(demo_program_wait([&] { return shown_windows() == with_form; }, 20000));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(demo_program_last_sale(term + "/SALES.DAT"));
    // Continue again and Yes (Return): the sale is a CARD sale authorized by hand without a
    // number.
    key("space");
    ASSERT_TRUE(
        demo_program_wait([&] { return shown_windows() > with_form && question_has_keyboard(); }, 20000))
        << shown_windows() << demo_program_log_tail(term);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    key("Return");
    const std::optional<DemoProgramSale> sale = finished_sale(2);
    ASSERT_TRUE(sale) << demo_program_log_tail(term);
    EXPECT_EQ(sale->header().text("authnum"), "");
    EXPECT_NE(receipt().find("CARD :      1.40"), std::string::npos) << receipt();
    // The card authorization journal took the tender.
    EXPECT_TRUE(platform::fs::file_exists(term + "/ccauth.dat"));
}

} // namespace
} // namespace demo_program
