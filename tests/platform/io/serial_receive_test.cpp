// The receive thread of a serial port on a socat pseudo-terminal pair: every byte reaches the
// GUI thread's handler in order, a full buffer drops the oldest bytes and says so once,
// stopping is prompt and safe, and a byte callback runs on the receive thread.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/io/serial_port.h"
#include "platform/ui/window_messages.h"
#include "pty_pair.h"

namespace {

using platform::io::ReceiveOptions;
using platform::io::SerialPort;

constexpr int kSerialTestMessage = 1276;

// A window on the GUI thread that takes the port's bytes when told they are there.
class SerialReceiveWindow : public QObject {
public:
    explicit SerialReceiveWindow(SerialPort& port) : port_(port) {}
    bool event(QEvent* e) override {
        const auto* message = platform::ui::as_window_message(e);
        if (!message || message->number() != kSerialTestMessage) return QObject::event(e);
        ++messages;
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) ++off_gui_thread;
        got += port_.take_received();
        return true;
    }
    std::string got;
    int messages = 0;
    int off_gui_thread = 0;

private:
    SerialPort& port_;
};

// Pumps the GUI thread's events until done() or 10 s of real time have passed.
template <typename Done>
bool serial_pump_until(Done done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::string serial_pattern(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

TEST(SerialReceiveTest, HandlerGetsEveryByteInOrderOnTheGuiThread) {
    testsupport::PtyPair pair;
    SerialPort port("COM2", pair.near_path());
    port.open();
    SerialReceiveWindow window(port);
    ReceiveOptions options;
    options.receiver = &window;
    options.message = kSerialTestMessage;
    port.start_receiving(options);

    const std::string sent = serial_pattern(10000, 1234);
    std::thread far([&] {
        std::mt19937 random(99);
        std::size_t done = 0;
        while (done < sent.size()) {
            const std::size_t burst = std::min<std::size_t>(1 + random() % 700, sent.size() - done);
            pair.far_write(std::string_view(sent).substr(done, burst));
            done += burst;
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        }
    });
    const bool all_came = serial_pump_until([&] { return window.got.size() >= sent.size(); });
    far.join();
    ASSERT_TRUE(all_came) << window.got.size() << " of " << sent.size() << " bytes";
    EXPECT_EQ(window.got, sent);
    EXPECT_GT(window.messages, 0);
    EXPECT_EQ(window.off_gui_thread, 0);
    port.stop_receiving();
}

TEST(SerialReceiveTest, FullBufferDropsTheOldestBytesAndSaysSoOnce) {
    testsupport::PtyPair pair;
    SerialPort port("COM2", pair.near_path());
    port.open();
    std::mutex notices_mutex;
    std::vector<std::string> notices;
    ReceiveOptions options;
    options.capacity = 1000;
    options.on_overflow = [&](const std::string& notice) {
        std::lock_guard lock(notices_mutex);
        notices.push_back(notice);
    };
    port.start_receiving(options);
    const auto notice_count = [&] {
        std::lock_guard lock(notices_mutex);
        return notices.size();
    };

    // 3,000 bytes into a 1,000-byte buffer, in several bursts: the last 1,000 stay.
    const std::string sent = serial_pattern(3000, 7);
    for (std::size_t at = 0; at < sent.size(); at += 500) {
        pair.far_write(sent.substr(at, 500));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The last byte is known to have come when the buffer ends with the last 1,000 sent;
    // take nothing until then.
    ASSERT_TRUE(serial_pump_until([&] { return port.received_total() >= sent.size(); }));
    EXPECT_EQ(port.take_received(), sent.substr(2000));
    ASSERT_EQ(notice_count(), 1u);
    EXPECT_NE(notices[0].find("COM2"), std::string::npos) << notices[0];
    EXPECT_NE(notices[0].find(pair.near_path()), std::string::npos) << notices[0];
    EXPECT_NE(notices[0].find("dropped"), std::string::npos) << notices[0];

    // Once emptied, a new overflow is told again.
    pair.far_write(sent);
    ASSERT_TRUE(serial_pump_until([&] { return port.received_total() >= 2 * sent.size(); }));
    EXPECT_EQ(port.take_received(), sent.substr(2000));
    EXPECT_EQ(notice_count(), 2u);
}

TEST(SerialReceiveTest, StoppingEndsTheThreadPromptlyAndClosingStopsIt) {
    testsupport::PtyPair pair;
    {
        SerialPort port("COM2", pair.near_path());
        port.open();
        port.start_receiving({});
        ASSERT_TRUE(port.receiving());
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the thread is blocked in poll
        const auto before = std::chrono::steady_clock::now();
        port.stop_receiving();
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(500));
        EXPECT_FALSE(port.receiving());

        // It can start again; closing stops it first.
        port.start_receiving({});
        pair.far_write("after restart");
        ASSERT_TRUE(serial_pump_until([&] { return port.received_total() >= 13; }));
        EXPECT_EQ(port.take_received(), "after restart");
        port.close();
        EXPECT_FALSE(port.receiving());
        EXPECT_FALSE(port.is_open());
    }
    // Destroying a port whose thread is receiving while the far side keeps sending is safe.
    std::atomic<bool> stop_far{false};
    std::thread far([&] {
        while (!stop_far) {
            pair.far_write(std::string(64, 'z'));
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    for (int i = 0; i < 5; ++i) {
        SerialPort port("COM2", pair.near_path());
        port.open();
        port.start_receiving({});
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    stop_far = true;
    far.join();
}

TEST(SerialReceiveTest, ByteCallbackSeesTheBytesOnTheReceiveThread) {
    testsupport::PtyPair pair;
    SerialPort port("COM2", pair.near_path());
    port.open();
    std::mutex seen_mutex;
    std::string seen;
    std::vector<std::thread::id> threads;
    ReceiveOptions options;
    options.on_bytes = [&](std::string_view bytes) {
        std::lock_guard lock(seen_mutex);
        seen.append(bytes);
        threads.push_back(std::this_thread::get_id());
    };
    port.start_receiving(options);
    const std::string sent = serial_pattern(2000, 3);
    pair.far_write(sent);
    ASSERT_TRUE(serial_pump_until([&] {
        std::lock_guard lock(seen_mutex);
        return seen.size() >= sent.size();
    }));
    port.stop_receiving();
    EXPECT_EQ(seen, sent);
    for (const std::thread::id id : threads) EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_EQ(port.take_received(), ""); // nothing went to the buffer
}

} // namespace
