// The back office's port map in storedesk.INI, as label output to a COM port uses it.
#include <gtest/gtest.h>

#include <string>

#include "platform/ini/ini_file.h"
#include "platform/io/raw_output.h"
#include "pty_pair.h"
#include "shared/devices/office_ports.h"
#include "shared/settings/setup_context.h"

namespace {

TEST(OfficePortsTest, RawOutputToAComPortReachesTheDeviceStoredeskIniNames) {
    testsupport::PtyPair pty;
    shared::SetupContext setup;
    setup.winprog = pty.dir().path();
    platform::IniFile ini(pty.dir().file("storedesk.INI"));
    ini.WriteString("Ports", "COM3", pty.near_path());
    ini.WriteString("Ports", "COM4", pty.dir().file("no-such-device"));
    {
        const shared::ScopedOfficePorts ports(setup);
        auto sink = platform::io::open_raw_sink("COM3", 2000);
        sink->write("^XA label ^XZ");
        sink->close();
        EXPECT_EQ(pty.far_read(13, 3000), "^XA label ^XZ");

        // A port mapped to a device that is not there says which port and which device.
        try {
            platform::io::open_raw_sink("com4", 2000);
            FAIL() << "opened a missing device";
        } catch (const platform::io::RawOutputError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("COM4"), std::string::npos) << message;
            EXPECT_NE(message.find("no-such-device"), std::string::npos) << message;
        }
    }
    // Once the program's ports are gone, serial output says it is not available.
    EXPECT_THROW(platform::io::open_raw_sink("COM3", 2000), platform::io::RawOutputError);
}

TEST(OfficePortsTest, TheMapIsTheDefaultUntilTheProgramFolderIsKnown) {
    const shared::SetupContext setup;
    EXPECT_EQ(shared::LoadOfficePortMap(setup).device_for("COM2"), "/dev/ttyS1");
}

} // namespace
