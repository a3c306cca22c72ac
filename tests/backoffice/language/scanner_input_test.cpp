// The scanner input object: when it is enabled (signed launch record naming a user,
// Terminal.sys with a reader port), the focus news it sends as the focus moves, the window-
// message sink, and the companion's relay sink against a real local server.
#include "backoffice/language/scanner_input.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/time/clock.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/window_messages.h"
#include "shared/security/launch_signature.h"
#include "shared/settings/lruntag.h"
#include "shared/settings/termtag.h"
#include "shared/settings/termtag_layout.h"
#include "temp_dir.h"

namespace {

using bo::TCommObj2;

// Pumps events until done() or about two seconds passed.
bool pump_until(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Records what it is told: "1043 <id>" or "1044".
class FakeSink : public bo::ScanFocusSink {
public:
    explicit FakeSink(std::vector<std::string>& log) : log_(log) {}
    void focus_entered(int box_id) override { log_.push_back("1043 " + std::to_string(box_id)); }
    void focus_left() override { log_.push_back("1044"); }

private:
    std::vector<std::string>& log_;
};

// A shown window with two edit boxes and a check box, the boxes attached to the object.
struct ScanWindow {
    explicit ScanWindow(TCommObj2& scan)
        : a(new QLineEdit(&window)), b(new QLineEdit(&window)), check(new QCheckBox(&window)) {
        scan.AttachEdit(a);
        scan.AttachEdit(b);
        window.show();
    }
    QWidget window;
    QLineEdit* a;
    QLineEdit* b;
    QCheckBox* check;
};

class ScanInputTest : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        testsupport::make_dirs(prog());
        testsupport::make_dirs(cur());
        ASSERT_TRUE(shared::ensure_launch_key(prog()));
    }
    std::string prog() const { return dir.file("prog"); }
    std::string cur() const { return dir.file("cur"); }

    void write_launch(bool user, std::uint64_t handle, bool signed_record = true) {
        shared::TLRUNTag rec(dir.path(), shared::kLRUNFileName, prog(), clock);
        if (user) {
            rec.writename(1, "LUSER");
            rec.writedata(1, "7");
        }
        rec.writeWINHandle(handle);
        ASSERT_TRUE(rec.Post());
        if (!signed_record) {
            ASSERT_TRUE(shared::remove_launch_signature(dir.file(shared::kLRUNFileName)));
        }
    }
    void write_terminal(std::uint8_t port) {
        shared::TTermTag term(cur(), shared::kTerminalSysFileName);
        term.writebc_reader_port(port);
        ASSERT_TRUE(term.Post());
    }
    std::unique_ptr<TCommObj2> make(std::uint64_t handle, bool enable) {
        return std::make_unique<TCommObj2>(
            slot, handle, enable,
            [this](const bo::ScanBoxRegistry&) { return std::make_unique<FakeSink>(log); },
            [this](int) { ++pumps; });
    }

    platform::FixedClock clock{45000.5};
    bo::ScanInputSlot slot;
    std::vector<std::string> log;
    int pumps = 0;
};

struct SettingsCase {
    const char* name;
    bool user;
    bool signed_record;
    int port; // -1: no Terminal.sys
    bool handle;
    bool enable;
};

void PrintTo(const SettingsCase& c, std::ostream* os) {
    *os << c.name;
}

class ScanInputSettingsTest : public ScanInputTest, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(ScanInputSettingsTest, EnabledOnlyWithASignedUserRecordAndAReaderPort) {
    const SettingsCase& c = GetParam();
    write_launch(c.user, 4242, c.signed_record);
    if (c.port >= 0) write_terminal(static_cast<std::uint8_t>(c.port));
    const bo::ScanInputSettings got = bo::scan_input_settings(dir.path(), prog(), cur(), clock);
    EXPECT_EQ(got.window_handle, c.handle ? 4242u : 0u);
    EXPECT_EQ(got.enable, c.enable);

    // Whatever is missing, a disabled object sends nothing as the focus moves or at its end;
    // an enabled one does.
    auto scan = make(got.window_handle, got.enable);
    EXPECT_EQ(scan->Enabled(), c.handle && c.enable);
    ScanWindow w(*scan);
    platform::ui::set_focus(*w.a);
    platform::ui::set_focus(*w.b);
    scan.reset();
    EXPECT_EQ(log.empty(), !(c.handle && c.enable));
}

INSTANTIATE_TEST_SUITE_P(Records, ScanInputSettingsTest,
                         ::testing::Values(SettingsCase{"UserAndPort", true, true, 3, true, true},
                                           SettingsCase{"NoUser", false, true, 3, false, true},
                                           SettingsCase{"UnsignedRecord", true, false, 3, false, true},
                                           SettingsCase{"NoTerminalSys", true, true, -1, true, false},
                                           SettingsCase{"PortZero", true, true, 0, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScanInputTest, MovingTheFocusBetweenBoxesSendsLeftThenEnteredWithTheSecondBox) {
    auto scan = make(77, true);
    EXPECT_EQ(slot.current, scan.get());
    ScanWindow w(*scan);
    QLineEdit* a = w.a;
    QLineEdit* b = w.b;
    QCheckBox* check = w.check;
    scan->AttachEdit(check); // not an edit box: left alone
    scan->AttachEdit(nullptr);
    platform::ui::set_focus(*a);
    log.clear();
    platform::ui::set_focus(*b);
    const int b_id = 2;
    EXPECT_EQ(log, (std::vector<std::string>{"1044", "1043 " + std::to_string(b_id)}));
    EXPECT_EQ(scan->Boxes().box(b_id), b);
    EXPECT_GT(pumps, 0);

    // The check box sends nothing; the box it took the focus from sends its leaving.
    log.clear();
    platform::ui::set_focus(*check);
    EXPECT_EQ(log, (std::vector<std::string>{"1044"}));
    log.clear();
    scan->EditEnter(check);
    EXPECT_EQ(log, std::vector<std::string>{});

    scan.reset();
    EXPECT_EQ(log, (std::vector<std::string>{"1044"}));
    EXPECT_EQ(slot.current, nullptr);
}

TEST_F(ScanInputTest, WithoutAHandleTheFlagDoesNotEnable) {
    auto scan = make(0, true);
    EXPECT_FALSE(scan->Enabled());
    scan->EditExit();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(pumps, 0);
}

// Records the window messages it receives.
class MessageReceiver : public QObject {
public:
    std::vector<std::pair<int, qintptr>> got;

protected:
    bool event(QEvent* e) override {
        if (const auto* m = platform::ui::as_window_message(e)) {
            got.emplace_back(m->number(), m->wparam());
            return true;
        }
        return QObject::event(e);
    }
};

TEST_F(ScanInputTest, TheInProcessSinkPostsWindowMessages1043And1044) {
    MessageReceiver receiver;
    bo::WindowMessageScanSink sink(&receiver);
    sink.focus_entered(3);
    sink.focus_left();
    QCoreApplication::processEvents();
    const std::vector<std::pair<int, qintptr>> want = {{1043, 3}, {1044, 0}};
    EXPECT_EQ(receiver.got, want);
    bo::WindowMessageScanSink nobody(nullptr);
    nobody.focus_left(); // posting to no window fails silently
}

TEST_F(ScanInputTest, TheCompanionsRelaySinkTalksToTheLaunchersRelayAndPastesCodes) {
    write_launch(true, 4242);
    write_terminal(1);
    const QString name = QString::fromStdString(bo::scan_relay_name(4242));
    EXPECT_TRUE(name.startsWith("orvanta-scan-"));
    EXPECT_TRUE(name.endsWith("-4242"));
    QLocalServer::removeServer(name);
    QLocalServer server;
    ASSERT_TRUE(server.listen(name));

    auto scan = bo::create_companion_scan_input(slot, dir.path(), prog(), cur(), clock);
    ASSERT_TRUE(scan->Enabled());
    EXPECT_EQ(scan->WindowHandle(), 4242u);
    ScanWindow w(*scan);
    QLineEdit* a = w.a;
    QLineEdit* b = w.b;
    platform::ui::set_focus(*b);

    ASSERT_TRUE(pump_until([&] { return server.hasPendingConnections(); }));
    QLocalSocket* peer = server.nextPendingConnection();
    std::string received;
    auto read = [&] {
        received += peer->readAll().toStdString();
        return received;
    };
    EXPECT_TRUE(pump_until([&] { return read().find("1043 2\n") != std::string::npos; })) << received;

    b->setText("AB");
    b->setCursorPosition(1);
    peer->write("PASTE 2 12345\nPASTE 9 1\nNOISE\n");
    peer->flush();
    EXPECT_TRUE(pump_until([&] { return b->text() == "A12345B"; })) << b->text().toStdString();
    EXPECT_EQ(a->text(), "");

    received.clear();
    platform::ui::set_focus(*a);
    EXPECT_TRUE(pump_until([&] { return read().find("1044\n1043 1\n") != std::string::npos; })) << received;
}

TEST_F(ScanInputTest, WithNoRelayListeningNothingFails) {
    bo::ScanBoxRegistry boxes;
    const std::string name = bo::scan_relay_name(9999);
    QLocalServer::removeServer(QString::fromStdString(name));
    bo::RelayScanSink sink(name, boxes);
    sink.focus_entered(1);
    sink.focus_left();
    EXPECT_TRUE(pump_until([&] { return sink.dead(); }));
    sink.focus_entered(1); // not retried
    EXPECT_TRUE(sink.dead());
}

} // namespace
