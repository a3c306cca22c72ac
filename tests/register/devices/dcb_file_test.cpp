// The port settings record of "*.DCB" files: its field table, reading a file (whole, short,
// missing), and the set-up a port applies from the terminal's line settings and a file.
#include "register/devices/dcb_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>

#include "temp_dir.h"

namespace {

using platform::io::Handshake;
using platform::io::Parity;
using platform::io::StopBits;
using reg::DcbField;
using reg::dcb_file_record;
using reg::LineControl;

TEST(DcbFileRecordTest, FieldTableIsContiguousAndCovers44Bytes) {
    EXPECT_EQ(reg::dcb_file_layout().check_contiguous(), "");
    EXPECT_EQ(reg::dcb_file_layout().record_size(), 44u);
    // The enumeration and the table agree, field by field.
    EXPECT_EQ(reg::dcb_file_field(DcbField::rts_control).offset, 11u);
    EXPECT_EQ(reg::dcb_file_field(DcbField::xon_limit).offset, 14u);
    EXPECT_EQ(reg::dcb_file_field(DcbField::xoff_char).offset, 19u);
    EXPECT_EQ(reg::dcb_file_field(DcbField::read_interval).offset, 24u);
    EXPECT_EQ(reg::dcb_file_field(DcbField::write_constant).offset, 40u);
}

TEST(DcbFileRecordTest, FlagsCountOnlyTheLowestBitAndValuesAreLittleEndian) {
    dcb_file_record r;
    r.bytes[2] = 0x02; // CTS flow: bit 0 clear
    r.bytes[7] = 0x03; // XON/XOFF out: bit 0 set
    r.bytes[14] = 0x34;
    r.bytes[15] = 0x12;
    r.bytes[32] = 0x78;
    r.bytes[33] = 0x56;
    r.bytes[34] = 0x34;
    r.bytes[35] = 0x12;
    EXPECT_FALSE(r.flag(DcbField::outx_cts_flow));
    EXPECT_TRUE(r.flag(DcbField::outx));
    EXPECT_EQ(r.value(DcbField::xon_limit), 0x1234u);
    EXPECT_EQ(r.value(DcbField::read_constant), 0x12345678u);
}

class DcbFileReadTest : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::string& bytes) {
        const std::string path = dir.file(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    testsupport::TempDir dir;
};

TEST_F(DcbFileReadTest, AWholeFileIsReadAndBytesAfterThe44thAreIgnored) {
    std::string bytes(50, '\x01');
    const std::string path = write("SCALE.DCB", bytes);
    dcb_file_record r;
    ASSERT_TRUE(reg::read_dcb_file(r, path));
    EXPECT_EQ(r.value(DcbField::write_constant), 0x01010101u);
}

TEST_F(DcbFileReadTest, AShortFileFailsAndTheBytesNotReadAreZero) {
    const std::string path = write("SHORT.DCB", std::string(20, '\x7f'));
    dcb_file_record r;
    r.bytes.fill(0xEE);
    EXPECT_FALSE(reg::read_dcb_file(r, path));
    EXPECT_EQ(r.bytes[19], 0x7f);
    for (std::size_t i = 20; i < r.bytes.size(); ++i) EXPECT_EQ(r.bytes[i], 0) << "byte " << i;
}

TEST_F(DcbFileReadTest, AMissingFileFailsWithAZeroRecord) {
    dcb_file_record r;
    r.bytes.fill(0xEE);
    EXPECT_FALSE(reg::read_dcb_file(r, dir.file("NO.DCB")));
    for (auto b : r.bytes) EXPECT_EQ(b, 0);
}

// --- Parity codes of the terminal record ---

struct DcbParityCase {
    int code;
    Parity parity;
};

void PrintTo(const DcbParityCase& c, std::ostream* os) {
    if (c.code >= 'A')
        *os << "letter_" << static_cast<char>(c.code);
    else
        *os << "code_" << c.code;
}

class DcbParityTest : public ::testing::TestWithParam<DcbParityCase> {};

TEST_P(DcbParityTest, MapsToTheLineParity) { EXPECT_EQ(reg::parity_of_code(GetParam().code), GetParam().parity); }

INSTANTIATE_TEST_SUITE_P(Codes, DcbParityTest,
                         ::testing::Values(DcbParityCase{0, Parity::None}, DcbParityCase{'N', Parity::None},
                                           DcbParityCase{1, Parity::Odd}, DcbParityCase{'O', Parity::Odd},
                                           DcbParityCase{2, Parity::Even}, DcbParityCase{3, Parity::Even},
                                           DcbParityCase{'E', Parity::Even}, DcbParityCase{4, Parity::Mark},
                                           DcbParityCase{'M', Parity::Mark}, DcbParityCase{'n', Parity::Mark},
                                           DcbParityCase{255, Parity::Mark}));

// --- The set-up a port applies ---

TEST(DcbPortSetupTest, WithoutAFileTheDefaultsApply) {
    const reg::PortSetup s = reg::port_setup(19200, 'E', 7, 0, nullptr);
    EXPECT_EQ(s.line.baud, 19200);
    EXPECT_EQ(s.line.data_bits, 7);
    EXPECT_EQ(s.line.parity, Parity::Even);
    EXPECT_EQ(s.line.stop_bits, StopBits::One);
    EXPECT_EQ(s.line.handshake, Handshake::None);
    EXPECT_FALSE(s.xon_xoff_out);
    EXPECT_FALSE(s.xon_xoff_in);
    EXPECT_EQ(s.dtr, LineControl::On);
    EXPECT_EQ(s.rts, LineControl::On);
    EXPECT_FALSE(s.has_xon_xoff);
    EXPECT_TRUE(s.read_timeouts_only);
    EXPECT_EQ(s.timeouts.read_interval, 0u);
    EXPECT_EQ(s.timeouts.read_total_multiplier, 200u);
    EXPECT_EQ(s.timeouts.read_total_constant, 50u);
    EXPECT_TRUE(s.unsupported.empty());
    EXPECT_EQ(reg::port_setup(9600, 0, 8, 2, nullptr).line.stop_bits, StopBits::Two);
    EXPECT_EQ(reg::port_setup(9600, 0, 8, 1, nullptr).line.stop_bits, StopBits::One);
}

// One file field set over a zero record, and what the set-up shows of it.
struct DcbSetupCase {
    const char* name;
    DcbField field;
    std::uint32_t value;
    Handshake handshake;
    bool xon_out;
    bool xon_in;
    LineControl dtr;
    LineControl rts;
    const char* unsupported; // "" when none
};

void PrintTo(const DcbSetupCase& c, std::ostream* os) { *os << c.name; }

class DcbSetupTest : public ::testing::TestWithParam<DcbSetupCase> {};

TEST_P(DcbSetupTest, FileFieldOverlaysTheDefaults) {
    const DcbSetupCase& c = GetParam();
    dcb_file_record r;
    r.set(DcbField::dtr_control, 1);
    r.set(DcbField::rts_control, 1);
    r.set(c.field, c.value);
    const reg::PortSetup s = reg::port_setup(9600, 0, 8, 1, &r);
    EXPECT_EQ(s.line.handshake, c.handshake);
    EXPECT_EQ(s.xon_xoff_out, c.xon_out);
    EXPECT_EQ(s.xon_xoff_in, c.xon_in);
    EXPECT_EQ(s.dtr, c.dtr);
    EXPECT_EQ(s.rts, c.rts);
    if (*c.unsupported) {
        ASSERT_EQ(s.unsupported.size(), 1u);
        EXPECT_EQ(s.unsupported[0], c.unsupported);
    } else {
        EXPECT_TRUE(s.unsupported.empty());
    }
}

constexpr auto kNone = Handshake::None;
constexpr auto kOn = LineControl::On;
constexpr auto kOff = LineControl::Off;

INSTANTIATE_TEST_SUITE_P(
    Fields, DcbSetupTest,
    ::testing::Values(
        DcbSetupCase{"cts_flow", DcbField::outx_cts_flow, 1, Handshake::Hardware, false, false, kOn, kOn, ""},
        DcbSetupCase{"cts_flow_even_byte", DcbField::outx_cts_flow, 2, kNone, false, false, kOn, kOn, ""},
        DcbSetupCase{"xon_out", DcbField::outx, 1, Handshake::XonXoff, true, false, kOn, kOn, ""},
        DcbSetupCase{"xon_in", DcbField::inx, 1, Handshake::XonXoff, false, true, kOn, kOn, ""},
        DcbSetupCase{"dtr_off", DcbField::dtr_control, 0, kNone, false, false, kOff, kOn, ""},
        DcbSetupCase{"dtr_handshake", DcbField::dtr_control, 2, kNone, false, false, kOn, kOn, "DTR handshake"},
        DcbSetupCase{"dtr_3_keeps_on", DcbField::dtr_control, 3, kNone, false, false, kOn, kOn, ""},
        DcbSetupCase{"rts_off", DcbField::rts_control, 0, kNone, false, false, kOn, kOff, ""},
        DcbSetupCase{"rts_handshake", DcbField::rts_control, 2, Handshake::Hardware, false, false, kOn,
                     LineControl::Handshake, ""},
        DcbSetupCase{"rts_toggle", DcbField::rts_control, 3, kNone, false, false, kOn, kOn, "RTS toggle"},
        DcbSetupCase{"rts_9_keeps_on", DcbField::rts_control, 9, kNone, false, false, kOn, kOn, ""},
        DcbSetupCase{"dsr_flow", DcbField::outx_dsr_flow, 1, kNone, false, false, kOn, kOn, "DSR output flow"},
        DcbSetupCase{"dsr_sensitivity", DcbField::dsr_sensitivity, 1, kNone, false, false, kOn, kOn,
                     "DSR sensitivity"},
        DcbSetupCase{"error_char", DcbField::error_char_replace, 1, kNone, false, false, kOn, kOn,
                     "error character replacement"},
        DcbSetupCase{"null_discard", DcbField::null_discard, 1, kNone, false, false, kOn, kOn, "null discarding"},
        DcbSetupCase{"binary_no_effect", DcbField::binary, 1, kNone, false, false, kOn, kOn, ""},
        DcbSetupCase{"abort_no_effect", DcbField::abort_on_error, 1, kNone, false, false, kOn, kOn, ""}));

TEST(DcbPortSetupTest, AFileGivesAllFiveTimeOutsAndTheXonXoffCharacters) {
    dcb_file_record r;
    r.set(DcbField::read_interval, 10);
    r.set(DcbField::read_multiplier, 20);
    r.set(DcbField::read_constant, 30);
    r.set(DcbField::write_multiplier, 40);
    r.set(DcbField::write_constant, 50);
    r.set(DcbField::xon_limit, 100);
    r.set(DcbField::xoff_limit, 200);
    r.set(DcbField::xon_char, 0x11);
    r.set(DcbField::xoff_char, 0x13);
    const reg::PortSetup s = reg::port_setup(9600, 0, 8, 1, &r);
    EXPECT_FALSE(s.read_timeouts_only);
    EXPECT_EQ(s.timeouts.read_interval, 10u);
    EXPECT_EQ(s.timeouts.read_total_multiplier, 20u);
    EXPECT_EQ(s.timeouts.read_total_constant, 30u);
    EXPECT_EQ(s.timeouts.write_total_multiplier, 40u);
    EXPECT_EQ(s.timeouts.write_total_constant, 50u);
    ASSERT_TRUE(s.has_xon_xoff);
    EXPECT_EQ(s.xon_xoff.xon_limit, 100);
    EXPECT_EQ(s.xon_xoff.xoff_limit, 200);
    EXPECT_EQ(s.xon_xoff.xon_char, 0x11);
    EXPECT_EQ(s.xon_xoff.xoff_char, 0x13);
    // A zero record (a file of zeros) turns DTR and RTS off.
    EXPECT_EQ(s.dtr, LineControl::Off);
    EXPECT_EQ(s.rts, LineControl::Off);
}

} // namespace
