// The real register program on a demo store with its customer display and cash drawers on
// socat pseudo-terminals, mapped through the [Ports] section of the till's tillpoint.INI: the
// far ends play the devices. A pole display gets each line rung and each total; a cash sale
// opens the drawer the demo wires (its receipt printer's drawer, in RECEIPT.PRN), a drawer on
// its own port, and a drawer on a receipt printer on a port, whose open drawer holds the
// register behind the drawer-open window until the printer reports it shut.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>

#include "demo_program_fixture.h"
#include "far_devices.h"
#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "pty_pair.h"
#include "register/core/printer_slots.h"
#include "shared/settings/termtag.h"
#include "shared/settings/termtag_layout.h"

namespace {

using namespace demo_program;
using shared::TermTagField;

// The demo receipt printer's drawer kick (its control sequence 11, drawer 1).
const std::string kPoleDrawerKick("\x1bp\x00\x19\xfa", 5);
// The drawer status request the close watch sends the receipt printer (GS "r" 2).
const std::string kPoleDrawerStatusRequest("\x1dr\x02", 3);

// A device on a pseudo-terminal of its own: everything its far end receives is kept. With an
// answer set, each drawer status request read is answered with that byte; a printer's drawer
// opens (answers 0) when its kick comes.
class PolePtyDevice {
public:
    const std::string& near_path() const { return pair_.near_path(); }
    std::string received() const { return device_.received(); }
    void answer_status(int byte) { answer_ = byte; }

private:
    std::string answer(std::string& pending) {
        if (answer_ >= 0 && pending.find(kPoleDrawerKick) != std::string::npos) answer_ = 0;
        std::string answers;
        for (std::size_t at = pending.find(kPoleDrawerStatusRequest); at != std::string::npos;
             at = pending.find(kPoleDrawerStatusRequest)) {
            pending.erase(0, at + kPoleDrawerStatusRequest.size());
            if (answer_ >= 0) answers += static_cast<char>(answer_.load());
        }
        // What no request or kick can still start with is done with.
        const std::size_t keep = std::min<std::size_t>(pending.size(), kPoleDrawerKick.size() - 1);
        pending.erase(0, pending.size() - keep);
        return answers;
    }

    testsupport::PtyPair pair_;
    std::atomic<int> answer_{-1};
    FarDevice device_{pair_, [this](std::string& pending) { return answer(pending); }};
};

std::size_t pole_count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// Readable bytes for a failure message: control bytes as \xNN.
std::string pole_shown(const std::string& bytes) {
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 32 && b < 127) {
            out += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", b);
            out += hex;
        }
    }
    return out;
}

class DemoPoleDrawerTest : public DemoProgramTest {
protected:
    // The till's terminal record changed in place (before the register starts).
    void terminal(const std::function<void(std::span<std::uint8_t>)>& change) {
        shared::TTermTag tag(term, "termtag.dat");
        change(tag.image());
        ASSERT_TRUE(tag.Post());
    }
    static void set(std::span<std::uint8_t> image, TermTagField field, std::int64_t value) {
        platform::write_int(image, shared::termtag_field(field), value);
    }
    // Code `index` of a field of 7-byte codes: its length, then its bytes.
    static void set_code(std::span<std::uint8_t> image, TermTagField field, int index,
                         const std::string& code) {
        const std::size_t at = shared::termtag_field(field).offset + static_cast<std::size_t>(index) * 7;
        image[at] = static_cast<std::uint8_t>(code.size());
        for (std::size_t i = 0; i < code.size(); ++i)
            image[at + 1 + i] = static_cast<std::uint8_t>(code[i]);
    }
    void map_port(int number, const std::string& path) {
        platform::IniFile(term + "/tillpoint.INI").WriteString("Ports", "COM" + std::to_string(number), path);
    }
    // The receipt printer of printers.dat (slot 2) moved to another device.
    void receipt_printer_on(const std::string& device) {
        const std::string path = term + "/" + reg::kPrintersFileName;
        std::string bytes = platform::fs::read_file(path);
        std::span<std::uint8_t> record(reinterpret_cast<std::uint8_t*>(bytes.data()) +
                                           reg::kPrinterRecordBytes,
                                       reg::kPrinterRecordBytes);
        platform::write_text(record, reg::printer_field("device"), device);
        platform::fs::write_file(path, bytes);
    }
    std::string receipt_file() {
        const std::string path = term + "/RECEIPT.PRN";
        return platform::fs::file_exists(path) ? platform::fs::read_file(path) : std::string();
    }
    // Waits for SALES.DAT to hold `count` sales.
    bool sales_reach(std::size_t count) {
        return demo_program_wait([&] { return demo_program_records(term + "/SALES.DAT").size() >= count; },
                                 30000);
    }
    void ring(const std::string& code) {
        type(code);
        key("Return");
        ASSERT_TRUE(demo_program_wait([&] { return open_sale_has(code); }, 20000))
            << code << " did not ring" << demo_program_log_tail(term);
    }
};

TEST_F(DemoPoleDrawerTest, ThePoleDisplayShowsEachLineAndTotalAndTheCashSaleOpensThePrintersDrawer) {
    if (const std::optional<std::string> reason = start_display()) GTEST_SKIP() << *reason;
    ASSERT_TRUE(build_store()) << "the demo store builder failed in " << store;
    PolePtyDevice display;
    // A two-row display of 20 characters on COM7: the lines between their codes, each ended
    // by a carriage return; the display's select code before the second row.
    terminal([](std::span<std::uint8_t> image) {
        set(image, TermTagField::ad_port, 7);
        set(image, TermTagField::ad_baud, 9600);
        set(image, TermTagField::ad_data_bits, 8);
        set(image, TermTagField::ad_stop_bits, 1);
        set(image, TermTagField::ad_height, 2);
        set(image, TermTagField::ad_width, 20);
        set(image, TermTagField::ad_PeriodIsChar, 1);
        set_code(image, TermTagField::ad_control, 0, "\x1b@");
        set_code(image, TermTagField::ad_control, 2, "\x1bS");
        set_code(image, TermTagField::ad_control, 3, "<1>");
        set_code(image, TermTagField::ad_control, 4, "<2>");
        set_code(image, TermTagField::ad_control, 6, "\r");
    });
    if (HasFatalFailure()) return;
    map_port(7, display.near_path());
    start_register();
    sign_in("2", "cashier2");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(demo_program_wait([&] { return display.received().rfind("\x1b@", 0) == 0; }, 5000))
        << "the display did not get its opening code: " << pole_shown(display.received());

    // Each line rung: the item and its amount on row 1, the sale's total on row 2.
    const std::string bread = "<1>WHITE BREAD     2.49\r\x1bS3<2>TOTAL           2.49\r";
    ring("1001");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(demo_program_wait([&] { return display.received().find(bread) != std::string::npos; }, 10000))
        << pole_shown(display.received());
    const std::string rice = "<1>RICE 2KG        5.99\r\x1bS3<2>TOTAL           8.48\r";
    ring("1002");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(demo_program_wait([&] { return display.received().find(rice) != std::string::npos; }, 10000))
        << pole_shown(display.received());
    EXPECT_LT(display.received().find(bread), display.received().find(rice));

    // The subtotal, then ten dollars of cash: the change, each with the sale's total.
    const std::size_t before_subtotal = display.received().size();
    key("F4");
    ASSERT_TRUE(demo_program_wait(
        [&] {
            return display.received().find("<1>SUBTOTAL        8.48\r\x1bS3<2>TOTAL           8.48\r",
                                           before_subtotal) != std::string::npos;
        },
        10000))
        << "the subtotal did not show: " << pole_shown(display.received().substr(before_subtotal));
    const std::size_t before_tender = display.received().size();
    const std::string kicks_before = receipt_file();
    type("10.00");
    key("F5");
    ASSERT_TRUE(sales_reach(1)) << "the cash sale was not recorded" << demo_program_log_tail(term);
    ASSERT_TRUE(demo_program_wait(
        [&] {
            return display.received().find("<1>Change          1.52\r\x1bS3<2>TOTAL           8.48\r",
                                           before_tender) != std::string::npos;
        },
        10000))
        << pole_shown(display.received().substr(before_tender));

    // The demo's drawer is the receipt printer's: its kick went to RECEIPT.PRN once, ahead of
    // the receipt's header.
    ASSERT_TRUE(demo_program_wait([&] { return receipt_file().size() > kicks_before.size(); }, 10000));
    const std::string receipt = receipt_file().substr(kicks_before.size());
    EXPECT_EQ(pole_count_of(receipt, kPoleDrawerKick), 1u) << pole_shown(receipt);
    EXPECT_LT(receipt.find(kPoleDrawerKick), receipt.find("DEMO STORE")) << pole_shown(receipt);
    const std::string log = demo_program_log_text(term);
    EXPECT_NE(log.find("drawer_open_maybe()"), std::string::npos);
    EXPECT_NE(log.find("printer drawer 1 open on: 2"), std::string::npos) << demo_program_log_tail(term);

    // The next sale's first line shows on its own, with that sale's total.
    const std::size_t before_next = display.received().size();
    ring("1003");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(demo_program_wait(
        [&] {
            return display.received().find("<1>CHOCOLATE BAR   1.25\r\x1bS3<2>TOTAL", before_next) !=
                   std::string::npos;
        },
        10000))
        << pole_shown(display.received().substr(before_next));
    EXPECT_EQ(display.received().find("8.48", before_next), std::string::npos)
        << "the last sale's total came back: " << pole_shown(display.received().substr(before_next));
}

TEST_F(DemoPoleDrawerTest, ACashSaleKicksADrawerOnItsOwnPort) {
    if (const std::optional<std::string> reason = start_display()) GTEST_SKIP() << *reason;
    ASSERT_TRUE(build_store()) << "the demo store builder failed in " << store;
    PolePtyDevice drawer;
    terminal([](std::span<std::uint8_t> image) {
        set(image, TermTagField::cd_port, 8);
        set(image, TermTagField::cd_baud, 9600);
        set(image, TermTagField::cd_data_bits, 8);
        set(image, TermTagField::cd_stop_bits, 1);
        set_code(image, TermTagField::cd_control, 0, kPoleDrawerKick);
    });
    if (HasFatalFailure()) return;
    map_port(8, drawer.near_path());
    start_register();
    sign_in("2", "cashier2");
    if (HasFatalFailure()) return;
    // The start-up's kick sends the second code, which is empty.
    EXPECT_EQ(drawer.received(), "");

    ring("1001");
    if (HasFatalFailure()) return;
    EXPECT_EQ(drawer.received(), "") << "ringing an item opened the drawer";
    key("F4");
    key("F5");
    ASSERT_TRUE(sales_reach(1)) << "the cash sale was not recorded" << demo_program_log_tail(term);
    ASSERT_TRUE(demo_program_wait([&] { return drawer.received() == kPoleDrawerKick; }, 10000))
        << pole_shown(drawer.received()) << demo_program_log_tail(term);
    EXPECT_EQ(pole_count_of(receipt_file(), kPoleDrawerKick), 0u)
        << "the receipt printer's drawer was kicked too";
    EXPECT_NE(demo_program_log_text(term).find("serial drawer open"), std::string::npos);
}

TEST_F(DemoPoleDrawerTest, AnOpenDrawerOnTheReceiptPrinterHoldsTheRegisterBehindItsWindow) {
    if (const std::optional<std::string> reason = start_display()) GTEST_SKIP() << *reason;
    ASSERT_TRUE(build_store()) << "the demo store builder failed in " << store;
    PolePtyDevice printer;
    printer.answer_status(1); // closed until the sale kicks it open
    terminal([](std::span<std::uint8_t> image) { set(image, TermTagField::compulsory_drawer_close, 1); });
    if (HasFatalFailure()) return;
    receipt_printer_on("COM9");
    map_port(9, printer.near_path());
    start_register();
    sign_in("2", "cashier2");
    if (HasFatalFailure()) return;

    ring("1001");
    if (HasFatalFailure()) return;
    key("F4");
    key("F5");
    ASSERT_TRUE(sales_reach(1)) << "the cash sale was not recorded" << demo_program_log_tail(term);
    ASSERT_TRUE(demo_program_wait(
        [&] { return printer.received().find(kPoleDrawerKick) != std::string::npos; }, 10000))
        << "the printer got no drawer kick: " << pole_shown(printer.received());

    // The register asks the printer and shows its window over the middle of the screen: the
    // demo's text, black on yellow.
    const std::string picture = tmp.file("drawer_open.png");
    const QRect window(262, 309, 500, 150);
    const auto window_shown = [&] {
        if (screen.screenshot(picture)) return false;
        const QImage image(QString::fromStdString(picture));
        if (image.isNull()) return false;
        return image.pixelColor(window.left() + 10, window.top() + 10) == QColor(255, 255, 0) &&
               image.pixelColor(window.right() - 10, window.bottom() - 10) == QColor(255, 255, 0);
    };
    ASSERT_TRUE(demo_program_wait(window_shown, 20000))
        << "no drawer-open window; the screen is in " << picture << demo_program_log_tail(term);
    const QImage image(QString::fromStdString(picture));
    int text_pixels = 0, first = window.right(), last = window.left();
    for (int y = window.top(); y <= window.bottom(); ++y)
        for (int x = window.left(); x <= window.right(); ++x)
            if (image.pixelColor(x, y) == QColor(0, 0, 0)) {
                ++text_pixels;
                first = std::min(first, x);
                last = std::max(last, x);
            }
    EXPECT_GT(text_pixels, 500) << "the window shows no text: " << picture;
    // The text stands whole inside the window.
    EXPECT_GT(first, window.left() + 4) << picture;
    EXPECT_LT(last, window.right() - 4) << picture;

    // The printer reports the drawer shut: the window goes and the next item rings.
    printer.answer_status(1);
    ASSERT_TRUE(demo_program_wait([&] { return !window_shown(); }, 20000)) << picture;
    ring("1003");
}

} // namespace
