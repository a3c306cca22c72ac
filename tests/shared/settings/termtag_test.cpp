// The terminal settings record: field table, size rule, the accessor forms (texts, flags,
// num8, chars, indexed slots, the sentinel character) and fields at their offsets.
#include "shared/settings/termtag.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "temp_dir.h"

namespace {

using platform::get_u16le;
using platform::get_u32le;
using platform::get_u64le;
using shared::TTermTag;
using testsupport::read_whole_file;
using testsupport::write_binary_file;

using testsupport::bytes_of;

class TermTagTest : public testsupport::DataDirTest {
protected:
    std::string file() const { return dir.file("TermTag.Dat"); }
    std::string posted(TTermTag& rec) {
        EXPECT_TRUE(rec.Post());
        return read_whole_file(file());
    }
};

TEST(TermTagLayout, FieldsAreContiguousAndFillTheRecord) {
    const auto& layout = shared::termtag_layout();
    EXPECT_EQ(layout.check_contiguous(), "");
    std::size_t sum = 0;
    for (const auto& f : layout.fields())
        sum += f.size();
    EXPECT_EQ(sum, 1406u);
    // The register's reader takes the first 1405 bytes: every field but the filler ends there.
    for (const auto& f : layout.fields())
        if (f.name != "filler") {
            EXPECT_LE(f.offset + f.size(), 1405u) << f.name;
        }
}

TEST_F(TermTagTest, MissingFileReadsAsZeroAndPostsAWholeRecord) {
    TTermTag rec(dir.path(), "TermTag.Dat");
    EXPECT_FALSE(rec.Valid());
    EXPECT_FALSE(rec.readmandatory_clerk_login());
    EXPECT_FALSE(rec.readio_location(3));
    EXPECT_EQ(rec.readterminal_num(), 0);
    EXPECT_EQ(rec.readcash_in_drawer_limit(), 0.0);
    EXPECT_EQ(rec.readcomments(), "");
    EXPECT_EQ(rec.readKitchenIp(), "");
    EXPECT_STREQ(rec.readcd_select(), "");
    rec.writeterminal_num(3);
    const std::string out = posted(rec);
    ASSERT_EQ(out.size(), 1406u);
    std::string expected(1406, '\0');
    expected[51] = 3;
    EXPECT_EQ(out, expected);
}

TEST_F(TermTagTest, SizeRule) {
    struct Case {
        std::size_t size;
        bool valid;
        std::size_t posted;
    } cases[] = {{1405, false, 1406}, {1406, true, 1406}, {1500, true, 1500}};
    for (const Case& c : cases) {
        write_binary_file(file(), std::vector<std::uint8_t>(c.size, 0x41));
        TTermTag rec(dir.path(), "TermTag.Dat");
        EXPECT_EQ(rec.Valid(), c.valid) << c.size;
        const std::string out = posted(rec);
        ASSERT_EQ(out.size(), c.posted) << c.size;
        EXPECT_EQ(out.substr(0, c.size), std::string(c.size, 'A')) << c.size;
        if (c.size < 1406) {
            EXPECT_EQ(out[1405], '\0');
        }
    }
}

TEST_F(TermTagTest, AccessorForms) {
    write_binary_file(file(), std::vector<std::uint8_t>(1406, 0x7E));
    TTermTag rec(dir.path(), "TermTag.Dat");
    rec.writecomments(std::string(60, 'c'));
    rec.writeRemoteCaption("ABCDEFGHIJKL");
    rec.writeio_setup2(4, std::string(40, 's'));
    rec.writeio_setup2(5, "nothing");
    rec.writeremote_printer(300);
    rec.writead_control(7, "XX");
    rec.writead_control(6, "ESC-SEQUENCE");
    rec.writemsr_User_Sentinel("");
    rec.writenetwork_service(-2);
    rec.writemandatory_clerk_login(true);
    rec.writecd_status(1, 0xC8);
    rec.writecd_status(2, 0x11);
    const std::string out = posted(rec);
    EXPECT_EQ(out.substr(0, 51), std::string(50, 'c') + '\0');
    EXPECT_EQ(rec.readcomments(), std::string(50, 'c'));
    EXPECT_EQ(out.substr(1312, 10), "ABCDEFGHI" + std::string(1, '\0'));
    EXPECT_EQ(out[1322], '\x7E'); // always_record_void_line unchanged
    EXPECT_EQ(out.substr(524 + 4 * 24, 24), std::string(23, 's') + '\0');
    EXPECT_EQ(out.substr(644, 4), std::string(4, '\x7E')); // after io_setup2: untouched
    EXPECT_EQ(rec.readio_setup2(5), "");
    EXPECT_EQ(rec.readio_setup2(-1), "");
    EXPECT_EQ(static_cast<std::uint8_t>(out[654]), 44);
    EXPECT_EQ(rec.readremote_printer(), 44);
    EXPECT_EQ(rec.readad_control(7), nullptr);
    EXPECT_EQ(rec.readad_control(-1), nullptr);
    EXPECT_EQ(out.substr(86 + 6 * 7, 7), std::string("ESC-SE\0", 7));
    EXPECT_STREQ(rec.readad_control(6), "ESC-SE");
    EXPECT_EQ(out[1125], '\0');
    EXPECT_EQ(rec.readmsr_User_Sentinel(), "");
    EXPECT_EQ(static_cast<std::uint8_t>(out[265]), 0xFE);
    EXPECT_EQ(rec.readnetwork_service(), -2);
    EXPECT_EQ(out[73], 1);
    EXPECT_EQ(static_cast<std::uint8_t>(out[312]), 0xC8);
    EXPECT_EQ(out[313], '\x7E'); // cd_status has two slots only
    EXPECT_EQ(rec.readcd_status(2), 0);
    rec.writemsr_User_Sentinel("%B");
    EXPECT_EQ(rec.readmsr_User_Sentinel(), "%");
}

TEST_F(TermTagTest, ReadAtMostLimitsTheText) {
    std::vector<std::uint8_t> raw(1406, 0);
    std::memset(raw.data() + 1170, 'T', 13); // chk_terminal_num without a zero byte
    std::memset(raw.data() + 1198, 'S', 3);  // chk_def_state_code
    std::memset(raw.data() + 213, 'O', 16);  // select_special_order_name, read at most 16
    write_binary_file(file(), raw);
    TTermTag rec(dir.path(), "TermTag.Dat");
    EXPECT_EQ(rec.readchk_terminal_num(), std::string(12, 'T'));
    EXPECT_EQ(rec.readchk_def_state_code(), "SS");
    EXPECT_EQ(rec.readselect_special_order_name(), std::string(16, 'O'));
}

TEST_F(TermTagTest, FieldsLieAtTheirOffsets) {
    {
        TTermTag rec(dir.path(), "TermTag.Dat");
        rec.writeterminal_num(-7);
        rec.writebc_baud(9600);
        rec.writeio_address(0xBEEF);
        rec.writelanguage_descriptor("FRA");
        rec.writecash_in_drawer_limit(1234.5);
        rec.writepos_max_details(400);
        rec.writesales_directory("C:\\SALES");
        rec.writecc_auxinfo(5, "AUX5");
        rec.writeKitchenPort(8080);
        rec.writeRemoteDetails_dw(true);
        rec.writeWorkAloneEscalate(-15);
        rec.writeprescription_cents_start_position(9);
        rec.writeterminal_summary_print_product_sales(true);
        rec.writechkbxAutoGiftReceipt(true);
        const std::string out = posted(rec);
        const std::uint8_t* p = bytes_of(out);
        EXPECT_EQ(static_cast<std::int16_t>(get_u16le(p + 51)), -7);
        EXPECT_EQ(get_u32le(p + 64), 9600u);
        EXPECT_EQ(get_u16le(p + 377), 0xBEEF);
        EXPECT_EQ(out.substr(644, 4), std::string("FRA\0", 4));
        double limit;
        const std::uint64_t bits = get_u64le(p + 944);
        std::memcpy(&limit, &bits, 8);
        EXPECT_EQ(limit, 1234.5);
        EXPECT_EQ(get_u16le(p + 939), 400);
        EXPECT_EQ(out.substr(972, 9), std::string("C:\\SALES\0", 9));
        EXPECT_EQ(out.substr(741 + 5 * 31, 5), std::string("AUX5\0", 5));
        EXPECT_EQ(get_u32le(p + 1294), 8080u);
        EXPECT_EQ(out[1311], 1);
        EXPECT_EQ(static_cast<std::int16_t>(get_u16le(p + 1331)), -15);
        EXPECT_EQ(out[1346], 9);
        EXPECT_EQ(out[1348], 1);
        EXPECT_EQ(out[1252], 1);
    }
    std::vector<std::uint8_t> raw(1406, 0);
    platform::put_u16le(raw.data() + 51, 12);
    platform::put_u32le(raw.data() + 731, 115200);
    platform::put_u16le(raw.data() + 739, 0x3F8);
    std::memcpy(raw.data() + 1279, "10.0.0.5", 9);
    platform::put_u32le(raw.data() + 1298, static_cast<std::uint32_t>(-4));
    raw[1213] = 1;
    raw[1265] = 2;
    std::memcpy(raw.data() + 394 + 9 * 13, "SLOT9", 6);
    raw[364 + 11] = 1;
    std::memcpy(raw.data() + 955, "\x1B\x70\x00", 3);
    platform::put_u16le(raw.data() + 1275, 90);
    raw[694] = 2;
    const double negative = -250.75;
    std::uint64_t bits;
    std::memcpy(&bits, &negative, 8);
    platform::put_u64le(raw.data() + 1048, bits);
    write_binary_file(file(), raw);
    TTermTag rec(dir.path(), "TermTag.Dat");
    EXPECT_EQ(rec.readterminal_num(), 12);
    EXPECT_EQ(rec.readpp_baud(), 115200);
    EXPECT_EQ(rec.readpp_address(), 0x3F8);
    EXPECT_EQ(rec.readKitchenIp(), "10.0.0.5");
    EXPECT_EQ(rec.readKitchenId(), -4);
    EXPECT_TRUE(rec.readSingleItemGiftReceipt());
    EXPECT_EQ(rec.readDvrPosEmulation(), 2);
    EXPECT_EQ(rec.readio_setup(9), "SLOT9");
    EXPECT_TRUE(rec.readio_location(11));
    EXPECT_FALSE(rec.readio_location(12));
    EXPECT_STREQ(rec.readcd_select(), "\x1B\x70");
    EXPECT_EQ(rec.readClerkTimeout(), 90);
    EXPECT_EQ(rec.readfrequent_shopper_savings(), 2);
    EXPECT_EQ(rec.readnegative_limit(), -250.75);
}

} // namespace
