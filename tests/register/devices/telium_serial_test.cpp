// The Telium terminal on the pinpad's serial line: the far end of a socat pair reads what the
// register writes and writes the terminal's frames.
#include "register/devices/telium_transports.h"

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "pty_pair.h"
#include "register/core/card_auth_blocks.h"
#include "register/devices/serial_devices.h"
#include "register/devices/serial_obj.h"
#include "register_fixture.h"
#include "serial_test_env.h"
#include "shared/settings/termtag_layout.h"
#include "temp_dir.h"

namespace {

using reg::TGlobalTeliumSerial;
using shared::TermTagField;

const std::string ts_kFs = "\x1c";

class TeliumSerialTest : public ::testing::Test {
protected:
    TeliumSerialTest() {
        context.TerminalSettings = terminal_record.data();
        context.Options.DiagnosticLog = true;
        set(TermTagField::pp_port, 2);
        set(TermTagField::pp_baud, 9600);
        set(TermTagField::pp_data_bits, 8);
        set(TermTagField::pp_stop_bits, 1);
        registry.Environment().map.set_device(2, pair.near_path());
    }
    void set(TermTagField field, std::int64_t value) {
        platform::write_int(std::span<std::uint8_t>(terminal_record), shared::termtag_field(field), value);
    }
    std::uint64_t delivered() const {
        reg::TSerialObj* port = registry.Find("COM2");
        return port && port->Device() ? port->Device()->received_total() : 0;
    }
    std::string log_text() const {
        const std::string path = fx.term + "/ZuzLog20260615.txt";
        return platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string();
    }

    testsupport::TempDir dir;
    testsupport::RegisterFixture fx{dir.path()};
    reg::RegisterContext& context = fx.context;
    std::vector<std::uint8_t> terminal_record = std::vector<std::uint8_t>(reg::kTerminalRecordBytes, 0);
    testsupport::PtyPair pair;
    reg::PortRegistry registry{reg::PortEnvironment{fx.clock, fx.ui, {}, {}, {}}};
    reg::ScopedPortRegistry installed{registry};
};

TEST_F(TeliumSerialTest, ThePresenceTestWritesItsFrameAndReadsNoAnswer) {
    TGlobalTeliumSerial t(context);
    EXPECT_FALSE(t.DetectTerminal());
    const std::string frame = "\x02"
                              "00" +
                              ts_kFs +
                              "0010200"
                              "\x03"
                              "\x2c";
    EXPECT_EQ(pair.far_read(frame.size()), frame);
    EXPECT_EQ(pair.far_read(1, 200), "");
}

TEST_F(TeliumSerialTest, AFrameOnTheLineIsReadUpToItsCheckByte) {
    TGlobalTeliumSerial t(context);
    ASSERT_EQ(t.Port->Attach(), 0);
    const std::string frame = "\x02"
                              "300"
                              "\x03"
                              "\x30";
    pair.far_write("\x06" + frame + "more");
    ASSERT_TRUE(devicestest::wait_real([&] { return delivered() >= frame.size() + 5; }));
    EXPECT_EQ(t.AwaitFrame(5), "\x06" + frame);
    EXPECT_NE(log_text().find("await Telium response"), std::string::npos);
    EXPECT_NE(log_text().find("Telium response: <6><2>300<3>0"), std::string::npos);

    // An abort gives "abort" and empties what was received.
    t.AbortRequested = true;
    EXPECT_EQ(t.AwaitFrame(5), "abort");
    t.AbortRequested = false;
    EXPECT_EQ(t.AwaitFrame(1), "");
}

TEST_F(TeliumSerialTest, AnAuthorizationWritesTheRequestAsItIsAndEndsWithoutAResponse) {
    TGlobalTeliumSerial t(context);
    reg::CardAuthBlock record;
    record.SetAmount(1250);
    t.GetAuthorize(record);
    const std::string request = "00" + ts_kFs + "0011250";
    EXPECT_EQ(pair.far_read(request.size()), request);
    EXPECT_EQ(record.Result(), 0);
    EXPECT_EQ(record.ResponseText(), "Pinpad Unavailable, Please try again");
}

} // namespace
