// COM port names: which names are ports, the default devices, the [Ports] section of the
// installation INI, and the error for a device that is not there.
#include "platform/io/port_names.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/io/serial_port.h"
#include "temp_dir.h"

namespace {

using platform::io::PortError;

struct PortNameCase {
    const char* name;
    int number; // 0: refused
};

void PrintTo(const PortNameCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }

class SerialPortNameTest : public ::testing::TestWithParam<PortNameCase> {};

TEST_P(SerialPortNameTest, NumberOrRefusal) {
    const PortNameCase& c = GetParam();
    if (c.number == 0) {
        try {
            platform::io::com_port_number(c.name);
            FAIL() << "accepted " << c.name;
        } catch (const PortError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("\"") + c.name + "\""), std::string::npos) << e.what();
        }
    } else {
        EXPECT_EQ(platform::io::com_port_number(c.name), c.number);
        EXPECT_EQ(platform::io::canonical_port_name(c.name), "COM" + std::to_string(c.number));
        EXPECT_EQ(platform::io::PortMap().device_for(c.name), "/dev/ttyS" + std::to_string(c.number - 1));
    }
}

INSTANTIATE_TEST_SUITE_P(Names, SerialPortNameTest,
                         ::testing::Values(PortNameCase{"COM1", 1}, PortNameCase{"com2", 2},
                                           PortNameCase{"Com10", 10}, PortNameCase{"COM99", 99},
                                           PortNameCase{"COM0", 0}, PortNameCase{"COM100", 0},
                                           PortNameCase{"COM01", 0}, PortNameCase{"COM", 0},
                                           PortNameCase{"LPT1", 0}, PortNameCase{"COM1:", 0},
                                           PortNameCase{" COM1", 0}, PortNameCase{"COM1x", 0},
                                           PortNameCase{"", 0}, PortNameCase{"/dev/ttyS0", 0}));

class SerialPortMapTest : public testsupport::DataDirTest {};

TEST_F(SerialPortMapTest, IniPortsSectionMapsPortsAndOthersKeepTheDefault) {
    const std::string device = dir.file("scanner");
    testsupport::write_text_file(device, "");
    const std::string ini = dir.file("suite.ini");
    testsupport::write_text_file(ini, "[Drives]\nRoot=" + dir.path() + "\n[Ports]\nCOM2=" + device +
                                          "\ncom5 = /dev/ttyUSB1\nLPT1=/dev/lp0\nCOM7=\nCOM8\n");
    const platform::io::PortMap map = platform::io::load_port_map(ini);
    EXPECT_EQ(map.device_for("COM2"), device);
    EXPECT_EQ(map.device_for("com2"), device);
    EXPECT_EQ(map.device_for("COM5"), "/dev/ttyUSB1");
    EXPECT_EQ(map.device_for("COM7"), "/dev/ttyS6");
    EXPECT_EQ(map.device_for("COM8"), "/dev/ttyS7");
    EXPECT_EQ(map.device_for("COM1"), "/dev/ttyS0");
    EXPECT_EQ(platform::io::existing_device_for("cOm2", map), device);

    // The same section's LPT1..LPT9 entries are the parallel ports.
    const std::map<int, std::string> parallel = platform::io::load_parallel_port_map(ini);
    EXPECT_EQ(parallel, (std::map<int, std::string>{{1, "/dev/lp0"}}));

    // "com2" opens as the same port, under its canonical name.
    const auto port = platform::io::SerialPort::for_port("com2", map);
    EXPECT_EQ(port->name(), "COM2");
    EXPECT_EQ(port->device(), device);
}

TEST_F(SerialPortMapTest, MissingIniGivesTheDefaults) {
    const platform::io::PortMap map = platform::io::load_port_map(dir.file("none.ini"));
    EXPECT_EQ(map.device_for("COM3"), "/dev/ttyS2");
    EXPECT_TRUE(platform::io::load_parallel_port_map(dir.file("none.ini")).empty());
}

TEST_F(SerialPortMapTest, MissingDeviceNamesThePortAndThePath) {
    const std::string missing = dir.file("gone/ttyUSB0");
    const std::string ini = dir.file("suite.ini");
    testsupport::write_text_file(ini, "[Ports]\nCOM2=" + missing + "\n");
    const platform::io::PortMap map = platform::io::load_port_map(ini);
    for (const char* name : {"COM2", "com2"}) {
        try {
            platform::io::SerialPort::for_port(name, map);
            FAIL() << "opened a missing device";
        } catch (const PortError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("COM2"), std::string::npos) << message;
            EXPECT_NE(message.find(missing), std::string::npos) << message;
        }
    }
    // Opening a port object made for a device that has gone says the same.
    platform::io::SerialPort port("COM2", missing);
    try {
        port.open();
        FAIL() << "opened a missing device";
    } catch (const PortError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("COM2"), std::string::npos) << message;
        EXPECT_NE(message.find(missing), std::string::npos) << message;
    }
}

} // namespace
