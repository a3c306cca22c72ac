// The scanner relay's socket: a second copy under a live name leaves it to the first.
#include "backoffice/shell/scan_relay.h"

#include <QCoreApplication>
#include <QLocalSocket>

#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

namespace {

// Puts two relays on one local socket name and shows that the name belongs to the first for as
// long as it lives. The process id in each name keeps parallel runs apart, and the tail separates
// the tests.
std::string relay_name(const char* tail) {
    return "orvanta-scan-test-" + std::to_string(::getpid()) + "-" + tail;
}

TEST(ScanRelaySocketTest, ASecondRelayUnderALiveNameLeavesItToTheFirst) {
    int targets = 0;
    bo::ScanRelay first(relay_name("live"), [&targets] { ++targets; });
    ASSERT_TRUE(first.Listening());
    bo::ScanRelay second(relay_name("live"), [] {});
    EXPECT_FALSE(second.Listening());

    QLocalSocket companion;
    companion.connectToServer(QString::fromStdString(relay_name("live")));
    ASSERT_TRUE(companion.waitForConnected(1000));
    companion.write("1043 42\n");
    companion.flush();
    // The relay answers from this process's event loop, so the test has to pump it; the round
    // limit ends the wait if nothing arrives.
    for (int i = 0; i < 200 && targets == 0; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(targets, 1) << "the first relay still takes the companions";
    EXPECT_TRUE(first.HasTarget());
}

TEST(ScanRelaySocketTest, TheNameIsTakenAgainOnceTheFirstRelayEnds) {
    {
        // The inner scope destroys this relay before the next one asks for the name.
        bo::ScanRelay ended(relay_name("stale"), [] {});
        ASSERT_TRUE(ended.Listening());
    }
    bo::ScanRelay next(relay_name("stale"), [] {});
    EXPECT_TRUE(next.Listening());
}

} // namespace
