// The cash drawer close watch against a receipt printer on the far end of a socat
// pseudo-terminal pair (COM1, the primary printer's port): the printer's answers to the drawer
// status request, what it is sent, targets that are no serial port, the switch, and the drawer
// window as the pumped events see it while the register waits, on the fixture's fixed clock.
#include "register/features/drawer_close_watch.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPalette>

#include <chrono>
#include <cstdint>
#include <memory>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "drawer_status_peer.h"
#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "pty_pair.h"
#include "register/core/printer_slots.h"
#include "register/sale/form_drawer_dialogs.h"
#include "register_fixture.h"
#include "shared/settings/termtag_layout.h"

namespace {

using shared::TermTagField;
using testsupport::DrawerStatusPeer;
using testsupport::kDrawerStatusRequestBytes;

// Builds the whole byte stream expected after a number of questions. Comparing it with everything
// received also shows that nothing else was sent to the printer.
std::string requests(int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += kDrawerStatusRequestBytes;
    return bytes;
}

// Knows one installed page printer, "EPSON TM-T88".
class dw_OnePagePrinter final : public reg::WindowsPrinterOutput {
public:
    // Answers 1 for the one known device name and 0 for others, which is how a slot's device can
    // be told to be a page printer.
    int windows_printer_setup(int, std::string_view device, std::int16_t) override {
        return device == "EPSON TM-T88" ? 1 : 0;
    }
    void windows_print_spool(int, std::FILE*) override {}
    void windows_abort_job(int) override {}
    void SetPrinterSlotFont(int, const reg::FontSpec&) override {}
    void windows_set_value(int, std::int16_t) override {}
    std::vector<std::string> installed_printers() override { return {"EPSON TM-T88"}; }
};

// Looks through the application's top-level widgets, visible or not. A null result therefore means
// that the window is gone and not merely hidden, which the tests use to check that it was freed.
reg::TFormCashDrawerState* drawer_window() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<reg::TFormCashDrawerState*>(widget)) return window;
    return nullptr;
}

// The drawer window and the main form as a pumped event last saw them while the window showed.
struct dw_Seen {
    // Counts only the pumped events that found the window visible, so 0 means that it was never
    // seen.
    int pumps = 0;
    // Starts as true so that a check for a disabled form can pass only after look() has really
    // recorded one.
    bool formEnabled = true;
    QPoint position; // of the frame
    QSize size;      // inside the frame
    std::string caption;
    QColor windowColor;
    bool imageVisible = false;
    bool labelVisible = false;
    std::string labelText;
    QRect labelGeometry;
    QColor labelBack;
    QColor labelFore;
};

class DrawerWatchTest : public testsupport::RegisterContextTest {
protected:
    // The pump hook is the tests' view into the wait: ShowDrawerState returns only after the
    // window is gone, so its looks must be recorded while events are processed.
    void SetUp() override {
        fx.set_option("Diagnostic", "LogFile", "yes");
        context.Options.DiagnosticLog = true;
        compulsory(true);
        fx.ui.set_pump([this](int) { look(); });
    }
    // Members of this class, pagePrinter and pair among them, are destroyed before those of the
    // base class. The slot table was given pagePrinter and an open port of the pair, so it has to
    // go first.
    void TearDown() override { context.PrinterSlots.reset(); }

    // Reloads the settings after the change, so a test can turn the switch in the middle of its
    // run.
    void compulsory(bool on) {
        fx.set_terminal_number(TermTagField::compulsory_drawer_close, on ? 1 : 0);
        context.LoadSettingsRecords();
    }
    // printers.dat with slot 2 (the primary printer) on `device`, COM1 being the pair's near
    // end; the slot opened unless the device is empty.
    void primary_printer(const std::string& device) {
        // Starts from an all-zero file, so every field but the one device name is blank. The
        // function returns void because ASSERT_NE can only be used in such a function.
        std::vector<std::uint8_t> bytes(reg::kPrintersFileBytes, 0);
        // Records follow one another from slot 1, so slot 2 starts one record length into the
        // file.
        std::span<std::uint8_t> record(bytes.data() + reg::kPrinterRecordBytes, reg::kPrinterRecordBytes);
        platform::write_text(record, reg::printer_field("device"), device);
        testsupport::write_binary_file(fx.term + "/printers.dat", bytes);
        context.PrinterSlots = std::make_unique<reg::PrinterSlotTable>(context);
        context.PrinterSlots->SetWindowsOutput(pagePrinter);
        platform::io::PortMap ports;
        // COM1 leads to the near end of the pair, while DrawerStatusPeer plays the printer on the
        // far end. LPT1 leads to a plain file, where a request sent by mistake would show up.
        ports.set_device(1, pair.near_path());
        context.PrinterSlots->SetPortMap(ports);
        context.PrinterSlots->SetParallelPorts({{1, fx.term + "/lpt1.out"}});
        if (!device.empty()) {
            ASSERT_NE(reg::open_printer(context, 2, false), nullptr);
        }
    }
    // Waits (real time) for the peer to have taken `count` requests.
    bool peer_took(const DrawerStatusPeer& peer, int count) {
        // Uses the real steady clock because the peer works in real time, while the fixture's
        // clock moves only in simulated steps. After five seconds without enough requests the
        // answer is false, so a lost request fails the test instead of hanging it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (peer.requests() < count) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    std::vector<std::string> form_switches() const { return fx.form.calls_of("SetFormEnabled"); }
    // Counts the log lines that begin with the text; the same words further along a line do not
    // count.
    int logged_starting(std::string_view text) const {
        int n = 0;
        for (const std::string& line : fx.diagnostic_log_texts())
            if (line.rfind(text, 0) == 0) ++n;
        return n;
    }
    // Runs inside the code under test whenever it pumps events. Each look overwrites the one
    // before, so the tests compare the last state seen, while the count of looks keeps growing.
    void look() {
        reg::TFormCashDrawerState* window = drawer_window();
        if (window == nullptr || !window->isVisible()) return;
        ++seen.pumps;
        seen.formEnabled = fx.form.enabled;
        seen.position = window->frameGeometry().topLeft();
        seen.size = window->size();
        seen.caption = window->Caption();
        seen.windowColor = window->palette().color(QPalette::Window);
        // A child widget reports itself visible only while its window is shown, so this has to be
        // read during the wait; afterwards it would be false for picture and label alike.
        seen.imageVisible = window->Image1->isVisible();
        seen.labelVisible = window->lblDefault->isVisible();
        seen.labelText = window->lblDefault->text().toStdString();
        seen.labelGeometry = window->lblDefault->geometry();
        seen.labelBack = window->lblDefault->palette().color(QPalette::Window);
        seen.labelFore = window->lblDefault->palette().color(QPalette::WindowText);
    }

    testsupport::PtyPair pair;
    dw_OnePagePrinter pagePrinter;
    reg::TDrawerOpenWarning warning;
    dw_Seen seen;
};

// ---- The printer's answer ----

struct DrawerAnswerCase {
    const char* name;
    int answer; // -1: the printer says nothing
    bool open;
};

void PrintTo(const DrawerAnswerCase& c, std::ostream* os) {
    *os << c.name;
}

class DrawerAnswerTest : public DrawerWatchTest, public ::testing::WithParamInterface<DrawerAnswerCase> {};

// Asks once through IsDrawerOpen, without the window. Only the byte 0x00 counts as open; any other
// answer, and silence too, counts as closed.
TEST_P(DrawerAnswerTest, OnlyZeroMeansOpenAndTheRequestIsSentOnce) {
    const DrawerAnswerCase& c = GetParam();
    primary_printer("COM1");
    DrawerStatusPeer peer(pair, {c.answer});
    const std::int64_t start = fx.clock.ticks_ms();
    EXPECT_EQ(reg::IsDrawerOpen(context), c.open);
    // The request may still be on its way through the pseudo-terminal when a silent question ends,
    // so the peer is given time before its bytes are compared.
    ASSERT_TRUE(peer_took(peer, 1));
    EXPECT_EQ(peer.received(), requests(1));
    if (c.answer < 0) {
        // At least one read, each waiting the port's read time-out: one read of a silent
        // printer ends the question.
        EXPECT_GE(fx.clock.ticks_ms() - start, 50);
        // Together with the lower bound this leaves room for a single time-out of 50 ms on the
        // fixture's clock; a second read would bring the time to about 100.
        EXPECT_LE(fx.clock.ticks_ms() - start, 51);
    }
    // Events were processed after the purge, after the request and between reads.
    EXPECT_GE(fx.ui.pump_count(), 2);
}

// 0x10 is there because its lowest bit is clear like that of 0x00: a check of that bit alone would
// take it for an open drawer.
INSTANTIATE_TEST_SUITE_P(
    Answers, DrawerAnswerTest,
    ::testing::Values(DrawerAnswerCase{"Zero", 0x00, true}, DrawerAnswerCase{"One", 0x01, false},
                      DrawerAnswerCase{"EvenNotZero", 0x10, false}, DrawerAnswerCase{"Silence", -1, false}),
    [](const ::testing::TestParamInfo<DrawerAnswerCase>& info) { return std::string(info.param.name); });

TEST_F(DrawerWatchTest, ClosedOrSilentPrinterShowsNoWindow) {
    for (const int answer : {0x01, 0x10, -1}) {
        SCOPED_TRACE(answer);
        primary_printer("COM1");
        DrawerStatusPeer peer(pair, {answer});
        const std::int64_t start = fx.clock.ticks_ms();
        reg::ShowDrawerState(context, warning);
        // Less than one watch pause has passed, so the call ended with its first question instead
        // of entering the wait.
        EXPECT_LT(fx.clock.ticks_ms() - start, reg::kDrawerWatchPauseMs);
        ASSERT_TRUE(peer_took(peer, 1));
        EXPECT_EQ(peer.received(), requests(1));
        EXPECT_TRUE(form_switches().empty());
        EXPECT_EQ(seen.pumps, 0);
        // Closes the port at the end of the round, because the next round opens COM1 again with a
        // new peer.
        context.PrinterSlots.reset();
    }
}

// ---- The wait ----

TEST_F(DrawerWatchTest, OpenDrawerKeepsTheFormDisabledBehindTheWindowUntilItCloses) {
    primary_printer("COM1");
    warning.Left = 30;
    warning.Top = 40;
    warning.Width = 200;
    warning.Height = 120;
    warning.LabelColor = 0x0000FF; // red
    warning.FontColor = 0xFFFFFF;  // white
    // Three open answers and one closed one: the first brings up the window, the next two keep it
    // there and the fourth ends the wait, which makes four requests.
    DrawerStatusPeer peer(pair, {0x00, 0x00, 0x00, 0x01});
    const std::int64_t start = fx.clock.ticks_ms();
    reg::ShowDrawerState(context, warning);

    // No waiting for the peer is needed here: the call ends on the fourth answer, and the peer
    // must have taken the request before giving it.
    EXPECT_EQ(peer.requests(), 4);
    EXPECT_EQ(peer.received(), requests(4));
    // The first question finds it open, then a pause before each of the other three but the last.
    EXPECT_GE(fx.clock.ticks_ms() - start, 2 * reg::kDrawerWatchPauseMs);
    // Four questions cost two pauses and not three, so the elapsed time stays below three times
    // kDrawerWatchPauseMs.
    EXPECT_LT(fx.clock.ticks_ms() - start, 3 * reg::kDrawerWatchPauseMs);
    // While it waited.
    ASSERT_GT(seen.pumps, 0) << "the window never showed while events were processed";
    EXPECT_FALSE(seen.formEnabled);
    EXPECT_EQ(seen.position, QPoint(30, 40));
    EXPECT_EQ(seen.size, QSize(200, 120));
    EXPECT_FALSE(seen.imageVisible);
    EXPECT_TRUE(seen.labelVisible);
    EXPECT_EQ(seen.labelText, reg::kDrawerOpenText);
    EXPECT_EQ(seen.labelGeometry.left(), 0);
    EXPECT_EQ(seen.labelGeometry.width(), 200);
    // The label is centred vertically: 60 is half the window height of 120, so a label 20 high
    // would start at 50.
    EXPECT_EQ(seen.labelGeometry.top(), 60 - seen.labelGeometry.height() / 2);
    // The colour numbers keep red in the lowest byte, so 0x0000FF becomes (255, 0, 0). The window
    // takes the label colour as well, leaving no strip of another colour around the label.
    EXPECT_EQ(seen.labelBack, QColor(255, 0, 0));
    EXPECT_EQ(seen.labelFore, QColor(255, 255, 255));
    EXPECT_EQ(seen.windowColor, QColor(255, 0, 0));
    // After.
    EXPECT_EQ(form_switches(), (std::vector<std::string>{"SetFormEnabled 0", "SetFormEnabled 1"}));
    EXPECT_TRUE(fx.form.enabled);
    EXPECT_EQ(drawer_window(), nullptr);
}

TEST_F(DrawerWatchTest, AFailureWhileWaitingStillFreesTheWindowAndEnablesTheForm) {
    primary_printer("COM1");
    DrawerStatusPeer peer(pair, {0x00});
    // Replaces the look() hook. It throws only once the window exists, so the events pumped during
    // the first question pass and the failure falls inside the wait.
    fx.ui.set_pump([this](int) {
        if (drawer_window() != nullptr) throw std::runtime_error("event handler failed");
    });
    // The exception must reach the caller unchanged, and the form and the window must be put right
    // on the way out. A form left disabled would leave the register unusable.
    EXPECT_THROW(reg::ShowDrawerState(context, warning), std::runtime_error);
    EXPECT_TRUE(fx.form.enabled);
    EXPECT_EQ(drawer_window(), nullptr);
}

// ---- What never waits ----

struct NoPortCase {
    const char* name;
    const char* device; // "": the primary printer is not open
    const char* output; // the file that would receive the request ("": none)
};

void PrintTo(const NoPortCase& c, std::ostream* os) {
    *os << c.name;
}

class DrawerNoPortTest : public DrawerWatchTest, public ::testing::WithParamInterface<NoPortCase> {};

// Both entry points must return at once for a target that is no serial port: the form is not
// switched, no events are pumped and the clock does not move, so not even one read time-out is
// spent.
TEST_P(DrawerNoPortTest, PrinterNotOnASerialPortIsNeverAsked) {
    const NoPortCase& c = GetParam();
    primary_printer(c.device);
    const std::int64_t start = fx.clock.ticks_ms();
    EXPECT_FALSE(reg::IsDrawerOpen(context));
    reg::ShowDrawerState(context, warning);
    EXPECT_TRUE(form_switches().empty());
    EXPECT_EQ(fx.ui.pump_count(), 0);
    EXPECT_EQ(fx.clock.ticks_ms(), start);
    // An empty name means that there is no file to look into, as in the case where the printer is
    // not open.
    if (*c.output != '\0') {
        EXPECT_EQ(testsupport::read_whole_file(fx.term + "/" + c.output), "");
    }
}

// The device names decide the kind of target: the page printer's must equal the one
// dw_OnePagePrinter knows, and LPT1 must be the port mapped in primary_printer.
INSTANTIATE_TEST_SUITE_P(Targets, DrawerNoPortTest,
                         ::testing::Values(NoPortCase{"File", "RECEIPT.PRN", "RECEIPT.PRN"},
                                           NoPortCase{"PagePrinter", "EPSON TM-T88", "PRINTER2.TXT"},
                                           NoPortCase{"ParallelPort", "LPT1", "lpt1.out"},
                                           NoPortCase{"NotOpen", "", ""}),
                         [](const ::testing::TestParamInfo<NoPortCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(DrawerWatchTest, CompulsoryCloseOffNeverAsks) {
    primary_printer("COM1");
    // The peer would report an open drawer if asked, so a false result with the switch off cannot
    // come from the printer's answer.
    DrawerStatusPeer peer(pair, {0x00});
    compulsory(false);
    EXPECT_FALSE(reg::CompulsoryDrawerClose(context));
    EXPECT_FALSE(reg::IsDrawerOpen(context));
    reg::ShowDrawerState(context, warning);
    EXPECT_TRUE(form_switches().empty());
    EXPECT_EQ(fx.ui.pump_count(), 0);
    // Switched on, one question is the first thing the printer is sent.
    compulsory(true);
    EXPECT_TRUE(reg::CompulsoryDrawerClose(context));
    EXPECT_TRUE(reg::IsDrawerOpen(context));
    // received() covers the peer's whole life, so exactly one request also proves that nothing was
    // sent while the switch was off.
    EXPECT_EQ(peer.received(), requests(1));
}

// ---- Picture or label ----

struct PictureCase {
    const char* name;
    const char* imageName;
    bool fileThere;
    bool picture; // the picture shows (else the label)
    int logged;   // "Image close drawer Except: " lines
};

void PrintTo(const PictureCase& c, std::ostream* os) {
    *os << c.name;
}

class DrawerPictureTest : public DrawerWatchTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(DrawerPictureTest, PictureOfTheImagesFolderOrTheLabel) {
    const PictureCase& c = GetParam();
    // The picture is made in the IMAGES folder under the fixture's root. QImage picks the file
    // format from the name's extension.
    if (c.fileThere) {
        testsupport::make_dirs(fx.root + "/IMAGES");
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        ASSERT_TRUE(picture.save(QString::fromStdString(fx.root + "/IMAGES/" + c.imageName)));
    }
    primary_printer("COM1");
    warning.ImageName = c.imageName;
    // One open answer is enough to show the window, and the closed one after it ends the wait.
    DrawerStatusPeer peer(pair, {0x00, 0x01});
    reg::ShowDrawerState(context, warning);
    ASSERT_GT(seen.pumps, 0);
    EXPECT_EQ(seen.imageVisible, c.picture);
    EXPECT_EQ(seen.labelVisible, !c.picture);
    if (c.picture) {
        // With a picture the label is hidden, so the window's caption has to carry the text.
        EXPECT_EQ(seen.caption, reg::kDrawerOpenText);
    }
    EXPECT_EQ(logged_starting("Image close drawer Except: "), c.logged);
}

// An empty name means that no picture is wanted and logs nothing, while a name without a file logs
// one line. Both fall back to the label.
INSTANTIATE_TEST_SUITE_P(Pictures, DrawerPictureTest,
                         ::testing::Values(PictureCase{"NoPicture", "", false, false, 0},
                                           PictureCase{"MissingPicture", "missing.png", false, false, 1},
                                           PictureCase{"Picture", "drawer.png", true, true, 0}),
                         [](const ::testing::TestParamInfo<PictureCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
