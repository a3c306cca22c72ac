// Tests of the video recorder's text link against an in-process TCP server as the recorder:
// the two wire forms and their start-up line, the camera text, the overlay's length limit, no
// link, the address's blanks, a recorder that is off and then starts, the shut-down LOGOUT
// line of the current user, and the LOGIN/LOGOUT line itself.
#include "register/core/dvr_link.h"

#include <QHostAddress>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>

#include "../../platform/io/scripted_tcp_server.h"
#include "platform/time/datetime.h"
#include "register/core/register_context.h"
#include "register_fixture.h"

namespace {

using platform::data::Table;
using testsupport::ScriptedTcpServer;

// A local port with nothing listening on it.
std::uint16_t dvr_free_port() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const std::uint16_t port = probe.serverPort();
    probe.close();
    return port;
}

// Waits (in real time, as a safety net only) until the server has received `size` bytes.
std::string dvr_received(const ScriptedTcpServer& server, std::size_t size) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (server.received().size() < size && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // A short look for bytes that should not come.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    return server.received();
}

class dvr_LinkTest : public testsupport::RegisterContextTest {
protected:
    // The fixed clock runs a bounded wait out in a few real milliseconds; a loaded machine
    // needs longer to connect and send to the in-process recorder.
    void SetUp() override {
        testsupport::RegisterContextTest::SetUp();
        context.DvrConnectWaitMs = 5000;
        context.DvrSendWaitMs = 5000;
    }
    void configure(int device, int port, int camera = 7, int emulation = 0,
                   std::string_view address = "127.0.0.1") {
        fx.set_terminal_number(shared::TermTagField::dvr_device, device);
        fx.set_terminal_text(shared::TermTagField::dvr_address, address);
        fx.set_terminal_number(shared::TermTagField::dvr_port, port);
        fx.set_terminal_number(shared::TermTagField::dvr_camera, camera);
        fx.set_terminal_number(shared::TermTagField::dvr_pos_emulation, emulation);
        context.LoadSettingsRecords();
    }
    bool connected() const { return context.DvrSocket && context.DvrSocket->client.is_connected(); }
    void TearDown() override { context.DvrSocket.reset(); }
};

// ---- Wire forms ----

struct dvr_FormCase {
    const char* name;
    int device;
    int camera;
    int emulation;
    std::string start; // the start-up line
    std::string line;  // what "COFFEE 1.50" becomes
};

void PrintTo(const dvr_FormCase& c, std::ostream* os) {
    *os << c.name;
}

class dvr_FormTest : public dvr_LinkTest, public ::testing::WithParamInterface<dvr_FormCase> {};

TEST_P(dvr_FormTest, StartUpLineThenOneLine) {
    const dvr_FormCase& c = GetParam();
    ScriptedTcpServer recorder({});
    configure(c.device, recorder.port(), c.camera, c.emulation);
    reg::OpenDvrLink(context);
    ASSERT_TRUE(connected());
    EXPECT_EQ(dvr_received(recorder, c.start.size()), c.start);
    reg::DvrShowText(context, "COFFEE 1.50");
    EXPECT_EQ(dvr_received(recorder, c.start.size() + c.line.size()), c.start + c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Dvr, dvr_FormTest,
    ::testing::Values(
        dvr_FormCase{"OverlayCamera7", 1, 7, 2, "showtext,07,", "showtext,07,COFFEE 1.50"},
        dvr_FormCase{"OverlayCamera10", 1, 10, 0, "showtext,10,", "showtext,10,COFFEE 1.50"},
        dvr_FormCase{"OverlayCameraMinus1", 1, -1, 0, "showtext,-1,", "showtext,-1,COFFEE 1.50"},
        dvr_FormCase{"OverlayCamera123", 1, 123, 0, "showtext,123,", "showtext,123,COFFEE 1.50"},
        dvr_FormCase{"ReceiptCrLf", 2, 7, 2, "\r\n", "COFFEE 1.50\r\n"},
        dvr_FormCase{"ReceiptLf", 2, 7, 1, "\n", "COFFEE 1.50\n"},
        dvr_FormCase{"ReceiptWithoutLineEnd", 2, 7, 0, "", "COFFEE 1.50"},
        dvr_FormCase{"ReceiptUnknownEmulation", 2, 7, 3, "", "COFFEE 1.50"},
        dvr_FormCase{"OtherDeviceSendsEmptyLines", 3, 7, 2, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(dvr_LinkTest, OverlayTextIsCutTo99BytesOfTheStoredForm) {
    ScriptedTcpServer recorder({});
    configure(1, recorder.port());
    reg::OpenDvrLink(context);
    const std::string start = "showtext,07,";
    // 98 letters and "é" (one byte on the wire) fill the 99; the rest is cut.
    const std::string text = std::string(98, 'x') + "\xC3\xA9" + "TAIL";
    reg::SendDvrText(context, 2, 5, text);
    const std::string expected = start + start + std::string(98, 'x') + "\xE9";
    EXPECT_EQ(dvr_received(recorder, expected.size()), expected);
}

TEST_F(dvr_LinkTest, CameraTextOfTheSetting) {
    struct Case {
        int camera;
        const char* text;
    };
    for (const Case& c : {Case{0, "00"}, Case{5, "05"}, Case{12, "12"}, Case{-1, "-1"}, Case{-12, "-12"}}) {
        configure(1, 1, c.camera);
        EXPECT_EQ(reg::DvrCameraText(context), c.text) << c.camera;
    }
}

TEST_F(dvr_LinkTest, LineEndsOfTheEmulation) {
    struct Case {
        int emulation;
        const char* text;
    };
    for (const Case& c : {Case{0, "T"}, Case{1, "T\n"}, Case{2, "T\r\n"}, Case{3, "T"}}) {
        configure(2, 1, 7, c.emulation);
        EXPECT_EQ(reg::AppendDvrLineEnd(context, "T"), c.text) << c.emulation;
    }
}

// ---- No link ----

TEST_F(dvr_LinkTest, DeviceZeroMakesNoLinkAndSendsNothing) {
    ScriptedTcpServer recorder({});
    configure(0, recorder.port());
    reg::OpenDvrLink(context);
    EXPECT_EQ(context.DvrSocket, nullptr);
    EXPECT_FALSE(reg::PrepareDvrSocket(context));
    EXPECT_NO_THROW(reg::DvrShowText(context, "COFFEE"));
    EXPECT_EQ(reg::SendDvrText(context, 1, 0, "COFFEE"), 0);
    EXPECT_NO_THROW(reg::CloseDvrLink(context));
    EXPECT_EQ(dvr_received(recorder, 0), "");
}

TEST_F(dvr_LinkTest, ShowTextNeedsADeviceAsWellAsTheLink) {
    ScriptedTcpServer recorder({});
    configure(1, recorder.port());
    reg::OpenDvrLink(context);
    configure(0, recorder.port()); // the device switched off while the link stays
    reg::DvrShowText(context, "SKIPPED");
    reg::SendDvrText(context, 0, 0, "SENT"); // formats by the device: an empty line
    configure(1, recorder.port());
    reg::DvrShowText(context, "SHOWN");
    EXPECT_EQ(dvr_received(recorder, 29), "showtext,07,showtext,07,SHOWN");
}

// ---- Address and reconnection ----

TEST_F(dvr_LinkTest, AddressIsUsedWithoutItsBlanks) {
    ScriptedTcpServer recorder({});
    configure(1, recorder.port(), 7, 0, "  127.0.0.1  ");
    reg::OpenDvrLink(context);
    EXPECT_EQ(context.DvrSocket->address, "127.0.0.1");
    EXPECT_TRUE(connected());
    EXPECT_EQ(dvr_received(recorder, 12), "showtext,07,");
    EXPECT_FALSE(reg::PrepareDvrSocket(context)); // connected already
}

TEST_F(dvr_LinkTest, RecorderOffDropsLinesUntilItStarts) {
    const std::uint16_t port = dvr_free_port();
    configure(1, port);
    EXPECT_NO_THROW(reg::OpenDvrLink(context));
    ASSERT_NE(context.DvrSocket, nullptr);
    EXPECT_FALSE(connected());
    EXPECT_NO_THROW(reg::DvrShowText(context, "LOST"));
    EXPECT_FALSE(connected());

    ScriptedTcpServer recorder({}, port);
    ASSERT_EQ(recorder.port(), port);
    reg::DvrShowText(context, "AFTER");
    EXPECT_TRUE(connected());
    EXPECT_EQ(dvr_received(recorder, 17), "showtext,07,AFTER");
}

TEST_F(dvr_LinkTest, PrepareTakesTheSettingsWhileUnconnected) {
    EXPECT_FALSE(reg::PrepareDvrSocket(context)); // no link
    configure(1, 70000, 7, 0, " 10.1.2.3");
    context.DvrSocket = std::make_unique<reg::DvrLink>(context.clock());
    EXPECT_TRUE(reg::PrepareDvrSocket(context));
    EXPECT_EQ(context.DvrSocket->address, "10.1.2.3");
    EXPECT_FALSE(context.DvrSocket->portValid); // a port no recorder can have
    EXPECT_NO_THROW(reg::DvrShowText(context, "NEVER"));
    EXPECT_FALSE(connected());
}

// ---- Shut-down ----

struct dvr_UserCase {
    const char* name;
    int security;
    int user;
};

void PrintTo(const dvr_UserCase& c, std::ostream* os) {
    *os << c.name;
}

class dvr_ShutDownTest : public dvr_LinkTest, public ::testing::WithParamInterface<dvr_UserCase> {};

TEST_P(dvr_ShutDownTest, LogoutLineOfTheCurrentUserThenTheLinkIsFreed) {
    ScriptedTcpServer recorder({});
    configure(1, recorder.port());
    fx.set_store_number(shared::StoreTagField::security_setting, GetParam().security);
    context.LoadSettingsRecords();
    context.Clerk = 4;
    context.Cashier = 9;
    EXPECT_EQ(reg::CurrentUserNumber(context), GetParam().user);
    reg::OpenDvrLink(context);
    reg::CloseDvrLink(context);
    EXPECT_EQ(context.DvrSocket, nullptr);
    const std::string expected_start = "showtext,07,showtext,07,LOGOUT: Jun 15/2026 14:03:";
    const std::string expected_end = " USER ID: " + std::to_string(GetParam().user) + " (  )";
    const std::string got = dvr_received(recorder, expected_start.size() + 2 + expected_end.size());
    EXPECT_EQ(got.substr(0, expected_start.size()), expected_start);
    ASSERT_GE(got.size(), expected_end.size());
    EXPECT_EQ(got.substr(got.size() - expected_end.size()), expected_end);
    EXPECT_EQ(got.size(), expected_start.size() + 2 + expected_end.size());
}

INSTANTIATE_TEST_SUITE_P(Dvr, dvr_ShutDownTest,
                         ::testing::Values(dvr_UserCase{"ClerkSignIn", 1, 4},
                                           dvr_UserCase{"CashierSignIn", 0, 9},
                                           dvr_UserCase{"OtherSetting", 2, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- LOGIN and LOGOUT lines ----

TEST_F(dvr_LinkTest, LoginAndLogoutLinesNameTheUser) {
    fx.make_table("USER");
    fx.add_row(fx.own, "user.dbf", [](Table& t) {
        t.FieldByName("user").SetAsInteger(12);
        t.FieldByName("name").SetAsString("FRONT DESK");
    });
    fx.clock.set(platform::encode_date(2024, 1, 5) + platform::encode_time(13, 45, 10));
    EXPECT_EQ(reg::SendLoginLine(context, 1, 12), "LOGIN : Jan 05/2024 13:45:10 USER ID: 12 ( FRONT DESK )");
    EXPECT_EQ(reg::SendLoginLine(context, 2, 12), "LOGOUT: Jan 05/2024 13:45:10 USER ID: 12 ( FRONT DESK )");
    EXPECT_EQ(reg::SendLoginLine(context, 0, 12), "LOGOUT: Jan 05/2024 13:45:10 USER ID: 12 ( FRONT DESK )");
    EXPECT_EQ(reg::SendLoginLine(context, 1, 13), "LOGIN : Jan 05/2024 13:45:10 USER ID: 13 (  )");
}

TEST_F(dvr_LinkTest, LoginLineWithoutAUserTable) {
    fx.clock.set(platform::encode_date(2024, 12, 31) + platform::encode_time(23, 59, 59));
    EXPECT_EQ(reg::SendLoginLine(context, 1, 7), "LOGIN : Dec 31/2024 23:59:59 USER ID: 7 (  )");
}

} // namespace
