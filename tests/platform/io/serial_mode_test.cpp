// Mode texts in the Windows form: the port name, speed, parity, data bits, stop bits and
// handshake they give, and the texts refused.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "platform/io/serial_port.h"

namespace {

using platform::io::Handshake;
using platform::io::LineSettings;
using platform::io::Parity;
using platform::io::StopBits;

struct ModeCase {
    const char* text;
    std::optional<platform::io::ModeText> expected; // nullopt: refused
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

platform::io::ModeText mode_of(const char* port, int baud, Parity parity, int bits, StopBits stop, Handshake hs) {
    return {port, LineSettings{baud, parity, bits, stop, hs}};
}

class SerialModeTextTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(SerialModeTextTest, ParsesOrRefuses) {
    const ModeCase& c = GetParam();
    if (c.expected) {
        EXPECT_EQ(platform::io::parse_mode_text(c.text), *c.expected);
        return;
    }
    try {
        platform::io::parse_mode_text(c.text);
        FAIL() << "accepted";
    } catch (const platform::io::PortError& e) {
        EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SerialModeTextTest,
    ::testing::Values(
        ModeCase{"COM2:9600,N,8,1,p", mode_of("COM2", 9600, Parity::None, 8, StopBits::One, Handshake::Hardware)},
        ModeCase{"9600,n,8,1", mode_of("", 9600, Parity::None, 8, StopBits::One, Handshake::None)},
        ModeCase{"com12: 19200 , e , 7 , 2 , X",
                 mode_of("COM12", 19200, Parity::Even, 7, StopBits::Two, Handshake::XonXoff)},
        ModeCase{"1200,O,5,1.5", mode_of("", 1200, Parity::Odd, 5, StopBits::OneAndHalf, Handshake::None)},
        ModeCase{"115200,m,8,1,", mode_of("", 115200, Parity::Mark, 8, StopBits::One, Handshake::None)},
        ModeCase{"4800,S,6,2", mode_of("", 4800, Parity::Space, 6, StopBits::Two, Handshake::None)},
        ModeCase{"", std::nullopt}, ModeCase{"9600,N,8", std::nullopt},
        ModeCase{"9600,N,8,1,p,x", std::nullopt}, ModeCase{"9600,Q,8,1", std::nullopt},
        ModeCase{"9600,N,9,1", std::nullopt}, ModeCase{"9600,N,4,1", std::nullopt},
        ModeCase{"9600,N,8,3", std::nullopt}, ModeCase{"9600,N,8,1,h", std::nullopt},
        ModeCase{"fast,N,8,1", std::nullopt}, ModeCase{"0,N,8,1", std::nullopt},
        ModeCase{"-9600,N,8,1", std::nullopt}, ModeCase{"LPT1:9600,N,8,1", std::nullopt},
        ModeCase{"COM0:9600,N,8,1", std::nullopt}, ModeCase{"9600,NN,8,1", std::nullopt}));

} // namespace
