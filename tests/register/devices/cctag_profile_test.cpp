// CCTAG.DAT and the driver's registry values, rebuilt from fixture settings records and
// checked against images built by hand from the record's offsets.
#include "register/devices/cctag_profile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "cdca_test_env.h"
#include "platform/ini/ini_file.h"
#include "shared/settings/systag_layout.h"

namespace {

using cdcatest::CdcaTest;
using shared::StoreTagField;
using shared::SysTagField;
using shared::TermTagField;

TEST(CctagTable, FieldsLieInsideTheRecordWithoutOverlap) {
    std::vector<std::pair<std::size_t, std::size_t>> spans; // [begin, end) of every element
    for (const platform::BinaryField& f : reg::cctag_fields())
        for (std::size_t i = 0; i < f.count; ++i)
            spans.emplace_back(f.offset + i * f.width, f.offset + (i + 1) * f.width);
    std::sort(spans.begin(), spans.end());
    for (std::size_t i = 0; i < spans.size(); ++i) {
        EXPECT_LT(spans[i].first, spans[i].second);
        EXPECT_LE(spans[i].second, reg::kCctagBytes) << spans[i].first;
        if (i > 0) {
            EXPECT_LE(spans[i - 1].second, spans[i].first) << "overlap at " << spans[i].first;
        }
    }
    EXPECT_EQ(reg::cctag_field(reg::CctagField::profile_number).offset, 2111u);
    EXPECT_EQ(reg::cctag_fields().back().offset + reg::cctag_fields().back().size(), reg::kCctagBytes);
}

TEST(CctagTable, PlanNumbersAndProfileNumbers) {
    EXPECT_EQ(reg::cctag_plan_number("12"), 12);
    EXPECT_EQ(reg::cctag_plan_number(" 3"), 3);
    EXPECT_EQ(reg::cctag_plan_number("7x"), 7);
    EXPECT_EQ(reg::cctag_plan_number("+2"), 2);
    EXPECT_EQ(reg::cctag_plan_number("V"), 0);
    EXPECT_EQ(reg::cctag_plan_number(""), 0);
    EXPECT_EQ(reg::cctag_profile_number(0), 0);
    EXPECT_EQ(reg::cctag_profile_number(1), 0);
    EXPECT_EQ(reg::cctag_profile_number(2), 1);
    EXPECT_EQ(reg::cctag_profile_number(14), 13);
}

// A hand-built image: texts written with their zero only, numbers little-endian.
class CctagImage {
public:
    explicit CctagImage(std::uint8_t fill) : bytes(reg::kCctagBytes, fill) {}
    void text(std::size_t offset, std::string_view s) {
        std::memcpy(bytes.data() + offset, s.data(), s.size());
        bytes[offset + s.size()] = 0;
    }
    void byte(std::size_t offset, std::uint8_t v) { bytes[offset] = v; }
    void le16(std::size_t offset, std::uint16_t v) {
        bytes[offset] = v & 0xff;
        bytes[offset + 1] = v >> 8;
    }
    void le32(std::size_t offset, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = (v >> (8 * i)) & 0xff;
    }
    std::vector<std::uint8_t> bytes;
};

// First differing offset, for readable failures.
std::string cctag_first_difference(const std::vector<std::uint8_t>& want, const std::string& got) {
    if (got.size() != want.size()) return "size " + std::to_string(got.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        if (static_cast<std::uint8_t>(got[i]) != want[i])
            return "offset " + std::to_string(i) + ": want " + std::to_string(want[i]) + " got " +
                   std::to_string(static_cast<std::uint8_t>(got[i]));
    return "";
}

const char* const kCctagLongSlip = "THANK YOU FOR SHOPPING WITH US - PLEASE KEEP THIS COPY"; // 54 characters

class CctagTest : public CdcaTest {
protected:
    // Settings records of a terminal with a modem and a pinpad, a store with card plans, the
    // company identity and the two AUTH blocks.
    void SetUp() override {
        CdcaTest::SetUp();
        fx.set_terminal_text(TermTagField::network_terminal_num, "TERM0042");
        fx.set_terminal_number(TermTagField::md_port, 2);
        fx.set_terminal_number(TermTagField::md_baud, 9600);
        fx.set_terminal_number(TermTagField::md_parity, 2);
        fx.set_terminal_number(TermTagField::md_data_bits, 7);
        fx.set_terminal_number(TermTagField::md_stop_bits, 1);
        fx.set_terminal_number(TermTagField::CC_TermNum, 513);
        fx.set_terminal_number(TermTagField::pp_port, 3);
        fx.set_terminal_number(TermTagField::pp_baud, 19200);
        fx.set_terminal_number(TermTagField::pp_parity, 0);
        fx.set_terminal_number(TermTagField::pp_data_bits, 8);
        fx.set_terminal_number(TermTagField::pp_stop_bits, 1);
        for (std::size_t k = 0; k < 6; ++k)
            terminal_text_at(TermTagField::cc_auxinfo, k, "AUX LINE " + std::to_string(k + 1));
        fx.set_store_text(StoreTagField::network_phone_number, "5551234567");
        const char* plans[] = {"1", " 3", "12", "7x", "99", "V"};
        for (std::size_t i = 0; i < 6; ++i)
            store_text_at(StoreTagField::network_pay_code, i, plans[i]);
        fx.set_store_number(StoreTagField::CC_DelayLevel, 5);
        fx.set_store_number(StoreTagField::CC_PhoneType, 2);
        fx.set_store_text(StoreTagField::CC_RoutingAddress, "ROUTE-9");
        fx.set_store_text(StoreTagField::CC_ServerDirectory, "/srv/cdca");
        fx.set_system_text(SysTagField::company_name, "Corner Store");
        fx.set_system_text(SysTagField::address1, "12 Main St");
        fx.set_system_text(SysTagField::address2, "Springfield");
        fx.set_system_text(SysTagField::address4, "Canada");
        auth_block("AUTH.ENG", "ENG");
        auth_block("AUTH.FR", "FR");
    }

    void auth_block(const char* name, const std::string& tag) {
        std::vector<std::uint8_t> block(reg::kAuthBlockBytes, 0);
        auto put = [&](std::size_t at, const std::string& s) {
            std::copy(s.begin(), s.end(), block.begin() + at);
        };
        for (std::size_t k = 0; k < 6; ++k) {
            put(176 + 71 * k, k == 2 ? std::string(kCctagLongSlip) : tag + " FIRST " + std::to_string(k + 1));
            put(1107 + 71 * k, tag + " SECOND " + std::to_string(k + 1));
        }
        fx.write_file(fx.own, name, block);
    }

    // Refreshes the profile for the bank type, with network_service set to match.
    reg::CctagRefresh refresh(int bank_type) {
        service(bank_type + 1);
        return reg::tsrrtf_update_profile(context, bank_type);
    }

    // The fields every bank type writes, as the fixture sets them.
    static void common_fields(CctagImage& img, int profile) {
        img.text(0, "TERM0042");
        img.text(13, "5551234567");
        img.byte(44, 2);
        img.le32(45, 9600);
        img.byte(49, 2);
        img.byte(50, 7);
        img.byte(51, 1);
        img.le16(52, 513);
        for (int p = 0; p < 7; ++p)
            img.byte(56 + p, p == 0 || p == 2 || p == 6); // plans 1, 3, 7
        img.byte(67, 1);                                  // plan 12
        img.byte(68, 5);
        img.byte(478, 2);
        for (int k = 0; k < 6; ++k)
            img.text(1154 + 31 * k, "AUX LINE " + std::to_string(k + 1));
        img.byte(1341, 3);
        img.le32(1342, 19200);
        img.byte(1346, 0);
        img.byte(1347, 8);
        img.byte(1348, 1);
        img.text(2037, "ROUTE-9");
        img.text(2058, "/srv/cdca");
        img.le32(2111, static_cast<std::uint32_t>(profile));
    }

    static void slip_fields(CctagImage& img) {
        img.byte(75, 1);
        img.text(77, "$ccrcpt.prn");
        img.byte(128, 1);
        img.text(139, "Corner Store");
        img.text(180, "12 Main St");
        img.text(221, "Springfield");
        img.text(262, "");
        img.text(303, "Canada");
        const std::string cut = std::string(kCctagLongSlip).substr(0, 40);
        auto set = [&](std::size_t first, std::size_t second, const std::string& tag) {
            for (int k = 0; k < 6; ++k) {
                img.text(first + 41 * k, k == 2 ? cut : tag + " FIRST " + std::to_string(k + 1));
                img.text(second + 41 * k, tag + " SECOND " + std::to_string(k + 1));
            }
            img.text(first + 246, "");
            img.text(first + 287, "");
            img.text(second + 246, "");
            img.text(second + 287, "");
        };
        set(496, 824, "ENG");
        img.byte(1152, 1);
        set(1354, 1682, "FR");
        img.byte(2010, 11);
    }

    std::string cctag_bytes() const { return testsupport::read_whole_file(cctag_file()); }
};

// ---- Golden images ----

struct CctagGoldenCase {
    const char* label;
    int bankType;
    bool heldBefore; // a record of 0xEE bytes lies there before (else no file)
};

void PrintTo(const CctagGoldenCase& c, std::ostream* os) {
    *os << c.label;
}

class CctagGoldenTest : public CctagTest, public ::testing::WithParamInterface<CctagGoldenCase> {};

TEST_P(CctagGoldenTest, RecordMatchesTheHandBuiltImage) {
    const CctagGoldenCase& c = GetParam();
    const std::uint8_t fill = c.heldBefore ? 0xEE : 0x00;
    if (c.heldBefore)
        testsupport::write_binary_file(cctag_file(), std::vector<std::uint8_t>(reg::kCctagBytes, fill));

    const reg::CctagRefresh r = refresh(c.bankType);
    EXPECT_TRUE(r.changed);
    EXPECT_TRUE(r.written);

    CctagImage want(fill);
    common_fields(want, c.bankType);
    if (reg::cctag_carries_slips(c.bankType))
        slip_fields(want);
    else
        want.byte(75, 0);
    EXPECT_EQ(cctag_first_difference(want.bytes, cctag_bytes()), "");
}

INSTANTIATE_TEST_SUITE_P(BankTypes, CctagGoldenTest,
                         ::testing::Values(CctagGoldenCase{"Bank13New", 13, false},
                                           CctagGoldenCase{"Bank13OverHeldBytes", 13, true},
                                           CctagGoldenCase{"Bank20New", 20, false},
                                           CctagGoldenCase{"Bank14New", 14, false},
                                           CctagGoldenCase{"Bank14OverHeldBytes", 14, true}),
                         [](const auto& info) { return std::string(info.param.label); });

// ---- Rewrites and registry values ----

TEST_F(CctagTest, RecordHoldingEveryValueIsNotRewritten) {
    ASSERT_TRUE(refresh(13).written);
    const std::string before = cctag_bytes();
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
    std::filesystem::last_write_time(cctag_file(), old);
    std::filesystem::remove(registry);

    const reg::CctagRefresh r = refresh(13);
    EXPECT_FALSE(r.changed);
    EXPECT_FALSE(r.written);
    EXPECT_FALSE(r.registryWritten);
    EXPECT_EQ(cctag_bytes(), before);
    EXPECT_EQ(std::filesystem::last_write_time(cctag_file()), old);
    EXPECT_FALSE(std::filesystem::exists(registry));
}

TEST_F(CctagTest, RegistryValuesFollowTheProfileNumberOnly) {
    ASSERT_TRUE(refresh(13).registryWritten);
    const std::string path = reg::cctag_path(context);
    {
        const platform::IniFile ini(registry);
        EXPECT_EQ(ini.ReadInteger("CDCA Client\\CDCA Profile", "Host Driver", -1), 13);
        EXPECT_EQ(ini.ReadString("CDCA Client\\CDCA Profile", "CCTAG Name", ""), path);
        EXPECT_EQ(ini.ReadString("CDCA Client\\CDCA Profile", "Custom Display", ""), "0");
    }
    const std::string registry_before = testsupport::read_whole_file(registry);
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
    std::filesystem::last_write_time(registry, old);

    // Only the pinpad's baud rate changes: the record is rewritten, the registry is not.
    fx.set_terminal_number(TermTagField::pp_baud, 38400);
    const reg::CctagRefresh baud = refresh(13);
    EXPECT_TRUE(baud.written);
    EXPECT_FALSE(baud.registryWritten);
    const std::string rewritten = cctag_bytes();
    EXPECT_EQ(platform::get_u32le(testsupport::bytes_of(rewritten) + 1342), 38400u);
    EXPECT_EQ(testsupport::read_whole_file(registry), registry_before);
    EXPECT_EQ(std::filesystem::last_write_time(registry), old);

    // Another network_service changes the profile number and the registry values.
    const reg::CctagRefresh other = refresh(14);
    EXPECT_TRUE(other.registryWritten);
    EXPECT_EQ(platform::IniFile(registry).ReadInteger("CDCA Client\\CDCA Profile", "Host Driver", -1), 14);
}

TEST_F(CctagTest, ModemFieldsStayAsHeldWhenTheModemPortIsZero) {
    CctagImage held(0x00);
    for (std::size_t i = 44; i <= 51; ++i)
        held.byte(i, static_cast<std::uint8_t>(0xA0 + i));
    testsupport::write_binary_file(cctag_file(), held.bytes);
    fx.set_terminal_number(TermTagField::md_port, 0);
    fx.set_terminal_number(TermTagField::md_baud, 1200);
    fx.set_terminal_number(TermTagField::pp_port, 0);
    ASSERT_TRUE(refresh(14).written);

    const std::string got = cctag_bytes();
    for (std::size_t i = 44; i <= 51; ++i)
        EXPECT_EQ(static_cast<int>(static_cast<std::uint8_t>(got[i])), 0xA0 + static_cast<int>(i)) << i;
    // The pinpad's fields stay zero for the same reason; the card terminal number is written.
    for (std::size_t i = 1341; i <= 1348; ++i)
        EXPECT_EQ(got[i], 0) << i;
    EXPECT_EQ(static_cast<std::uint8_t>(got[52]), 1);
    EXPECT_EQ(static_cast<std::uint8_t>(got[53]), 2);
}

TEST_F(CctagTest, TextsPassAsTheRecordsHoldThem) {
    // The settings records hold cp1252 bytes; the profile gets the same bytes.
    fx.set_system_text(SysTagField::company_name, "Caf\u00e9 Lumi\u00e8re");
    ASSERT_TRUE(refresh(13).written);
    EXPECT_EQ(cctag_bytes().substr(139, 13), std::string("Caf\xE9 Lumi\xE8re\0", 13));
}

} // namespace
