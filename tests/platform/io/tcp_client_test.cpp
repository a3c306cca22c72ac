#include "platform/io/tcp_client.h"

#include <QHostAddress>
#include <QTcpServer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/time/clock.h"
#include "scripted_tcp_server.h"

using platform::FixedClock;
using platform::io::TcpClient;
using platform::io::TcpError;
using platform::io::TcpTimeout;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testsupport::ScriptedTcpServer;
using testsupport::TcpScriptStep;

namespace {

constexpr char kTcpFs = '\x1C';
constexpr char kTcpEot = '\x04';

std::string tcp_frame(std::initializer_list<std::string> fields) {
    std::string frame;
    for (const auto& field : fields) {
        frame += kTcpFs;
        frame += field;
    }
    frame += kTcpEot;
    return frame;
}

std::string tcp_peer_of(const ScriptedTcpServer& server) {
    return "127.0.0.1:" + std::to_string(server.port());
}

TEST(TcpClientTest, FramedRequestIsAnsweredUpToTheEndByteAndLaterBytesWait) {
    const std::string request = tcp_frame({"SALE", "0001", "12.50"});
    const std::string reply = tcp_frame({"APPROVED", "A1B2C3"});
    const std::string second = tcp_frame({"RECEIPT", std::string("\x00\xFF\x1B", 3)});
    // The second answer arrives with the first; it must wait for the next receive.
    ScriptedTcpServer server({{request, reply + second}});
    ASSERT_NE(server.port(), 0);

    TcpClient client;
    client.connect("127.0.0.1", server.port(), 5000);
    EXPECT_TRUE(client.is_connected());
    EXPECT_EQ(client.peer(), tcp_peer_of(server));
    client.send(request, 5000);
    EXPECT_EQ(client.receive_until(kTcpEot, 5000), reply);
    EXPECT_EQ(client.receive_until(kTcpEot, 5000), second);
    EXPECT_EQ(server.received(), request);
    EXPECT_THAT(server.mismatches(), IsEmpty());
}

TEST(TcpClientTest, ReceivesExactLengthsAndWhateverComesBeforeATimeOut) {
    std::string all_bytes;
    for (int b = 0; b < 256; ++b)
        all_bytes += static_cast<char>(b);
    // A two-byte length, the body, then the start of the next message.
    const std::string reply = std::string("\x01\x00", 2) + all_bytes + "NEXT";
    ScriptedTcpServer server({{"LEN?", reply}, {"BYE", "OK"}});

    TcpClient client;
    client.connect("127.0.0.1", server.port(), 5000);
    client.send("LEN?", 5000);
    EXPECT_EQ(client.receive_exactly(2, 5000), std::string("\x01\x00", 2));
    EXPECT_EQ(client.receive_exactly(256, 5000), all_bytes);
    EXPECT_EQ(client.receive_exactly(4, 5000), "NEXT");
    client.send("BYE", 5000);
    // The server says no more after "OK": collecting until the time-out answers just that.
    EXPECT_EQ(client.receive_for(300), "OK");
    EXPECT_THAT(server.mismatches(), IsEmpty());
}

TEST(TcpClientTest, SilentServerTimesOutOnTheClockWithoutWaitingInRealTime) {
    ScriptedTcpServer server({{"PING", "", TcpScriptStep::Then::StaySilent}});
    FixedClock clock;
    TcpClient client(clock);
    client.connect("127.0.0.1", server.port(), 5000);
    client.send("PING", 5000);

    constexpr int kTimeoutMs = 10'000;
    const auto real_start = std::chrono::steady_clock::now();
    const std::int64_t clock_start = clock.ticks_ms();
    try {
        client.receive_until(kTcpEot, kTimeoutMs);
        FAIL() << "a silent server must time the receive out";
    } catch (const TcpTimeout& e) {
        EXPECT_THAT(e.what(), HasSubstr(tcp_peer_of(server)));
        EXPECT_THAT(e.what(), HasSubstr("timed out after 10000 ms"));
    }
    EXPECT_GE(clock.ticks_ms() - clock_start, kTimeoutMs);
    EXPECT_LT(clock.ticks_ms() - clock_start, kTimeoutMs + 1000);
    // Collecting until a time-out answers what came (nothing) instead of failing.
    EXPECT_EQ(client.receive_for(2000), "");
    const auto real_ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - real_start)
            .count();
    EXPECT_LT(real_ms, 3000) << "the time-outs ran on the clock, not in real time";
    EXPECT_EQ(server.received(), "PING");
}

TEST(TcpClientTest, PeerClosingBeforeTheEndByteIsAnErrorNotATimeOut) {
    ScriptedTcpServer server({{"REQ", std::string(1, kTcpFs) + "APPR", TcpScriptStep::Then::Close}});
    TcpClient client;
    client.connect("127.0.0.1", server.port(), 5000);
    client.send("REQ", 5000);
    try {
        client.receive_until(kTcpEot, 5000);
        FAIL() << "a closed connection must end the receive";
    } catch (const TcpTimeout& e) {
        FAIL() << "closing is not a time-out: " << e.what();
    } catch (const TcpError& e) {
        EXPECT_THAT(e.what(), HasSubstr(tcp_peer_of(server)));
        EXPECT_THAT(e.what(), HasSubstr("closed"));
        EXPECT_THAT(e.what(), HasSubstr("5 bytes received"));
    }
}

TEST(TcpClientTest, RefusedConnectionNamesThePeer) {
    std::uint16_t port = 0;
    {
        // A port that was just free: nothing listens on it any more.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    TcpClient client;
    try {
        client.connect("127.0.0.1", port, 5000);
        FAIL() << "nothing listens on port " << port;
    } catch (const TcpTimeout& e) {
        FAIL() << "a refusal is not a time-out: " << e.what();
    } catch (const TcpError& e) {
        EXPECT_THAT(e.what(), HasSubstr("127.0.0.1:" + std::to_string(port)));
        EXPECT_THAT(e.what(), HasSubstr("cannot connect"));
        EXPECT_THAT(e.what(), HasSubstr("refused"));
    }
    EXPECT_FALSE(client.is_connected());
    EXPECT_THROW(client.send("X", 100), TcpError);
}

} // namespace
