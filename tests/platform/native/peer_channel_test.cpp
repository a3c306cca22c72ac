#include "platform/native/peer_channel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "child_process.h"
#include "temp_dir.h"

namespace {

using platform::native::parse_peer_line;
using platform::native::peer_line;
using platform::native::peer_socket_name;
using platform::native::PeerChannel;
using platform::native::PeerListener;
using platform::native::PeerMessage;
using testsupport::ChildProcess;

// A name of this test run only, so runs in parallel never meet.
std::string peer_test_name(const std::string& base) {
    return base + " " + std::to_string(::getpid());
}

TEST(PeerChannel, AListenerInAnotherProcessIsFoundOnlyWhileItListensAndGetsTheLineOnce) {
    const std::string name = peer_test_name("Quenda POS Store Close Scheduler");
    EXPECT_FALSE(PeerChannel::find(name));
    ChildProcess child;
    child.start(testsupport::helper_path("PEER_LISTENER"), {name});
    ASSERT_EQ(child.read_line(), std::optional<std::string>("listening"));
    EXPECT_TRUE(PeerChannel::find(name));
    EXPECT_TRUE(PeerChannel::post(name, 1035, 0, 4242));
    EXPECT_EQ(child.read_line(), std::optional<std::string>("got 1035 0 4242"));
    EXPECT_TRUE(PeerChannel::post(name, -1, 7, -9));
    EXPECT_EQ(child.read_line(), std::optional<std::string>("got -1 7 -9")) << "the first line came once";
    child.close_stdin();
    EXPECT_EQ(child.wait(), 0);
    EXPECT_FALSE(PeerChannel::find(name));
}

TEST(PeerChannel, PostingToANameNobodyListensOnFailsAtOnce) {
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(PeerChannel::post(peer_test_name("nobody here"), 1035, 0, 1));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500));
}

TEST(PeerChannel, AnotherUsersListenerOfTheSameNameIsNotReached) {
    if (::getuid() != 0) GTEST_SKIP() << "switching users needs root";
    const std::string name = peer_test_name("Store Close Scheduler of another user");
    ChildProcess child;
    child.start(testsupport::helper_path("PEER_LISTENER"), {name, "65534"});
    ASSERT_EQ(child.read_line(), std::optional<std::string>("listening"));
    EXPECT_FALSE(PeerChannel::find(name));
    EXPECT_FALSE(PeerChannel::post(name, 1035, 0, 1));
    EXPECT_EQ(peer_socket_name(name).rfind("orvanta-peer-" + std::to_string(::getuid()) + "-", 0), 0u)
        << peer_socket_name(name);
    child.close_stdin();
    EXPECT_EQ(child.wait(), 0);
}

TEST(PeerChannel, ListenerInThisProcessReceivesOnTheEventLoopAndALiveNameIsNotTakenOver) {
    const std::string name = peer_test_name("in process");
    std::vector<std::string> received;
    PeerListener listener(name, [&](const PeerMessage& m) { received.push_back(peer_line(m)); });
    ASSERT_TRUE(listener.Listening());
    PeerListener second(name, nullptr);
    EXPECT_FALSE(second.Listening()) << "a live listener keeps its name";
    ASSERT_TRUE(PeerChannel::post(name, 1035, 0, 99));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (received.empty() && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(received, std::vector<std::string>{"1035 0 99"});
}

struct PeerLineCase {
    const char* name;
    const char* line;
    std::optional<PeerMessage> expected;
};

void PrintTo(const PeerLineCase& c, std::ostream* os) {
    *os << c.name;
}

class PeerLineTest : public ::testing::TestWithParam<PeerLineCase> {};

TEST_P(PeerLineTest, ReadsThreeDecimalIntegers) {
    const auto& c = GetParam();
    const auto got = parse_peer_line(c.line);
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (!got) return;
    EXPECT_EQ(got->message, c.expected->message);
    EXPECT_EQ(got->wparam, c.expected->wparam);
    EXPECT_EQ(got->lparam, c.expected->lparam);
}

INSTANTIATE_TEST_SUITE_P(Lines, PeerLineTest,
                         ::testing::Values(PeerLineCase{"plain", "1035 0 123", PeerMessage{1035, 0, 123}},
                                           PeerLineCase{"negative", "-5 -6 -7", PeerMessage{-5, -6, -7}},
                                           PeerLineCase{"cr_lf", "1035 0 1\r", PeerMessage{1035, 0, 1}},
                                           PeerLineCase{"two_fields", "1035 0", std::nullopt},
                                           PeerLineCase{"four_fields", "1 2 3 4", std::nullopt},
                                           PeerLineCase{"word", "close 0 1", std::nullopt},
                                           PeerLineCase{"double_blank", "1  2 3", std::nullopt},
                                           PeerLineCase{"empty", "", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
