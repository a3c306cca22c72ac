// The store settings record: field table, size rule, the four-tax accessors, paired flags,
// closing time, deposit department, points type, private file mode and fields at their
// offsets.
#include "shared/settings/storetag.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "temp_dir.h"

namespace {

using platform::get_u16le;
using platform::get_u32le;
using shared::TStoreTag;
using testsupport::read_whole_file;
using testsupport::write_binary_file;

using testsupport::bytes_of;

float float_at(const std::string& s, std::size_t offset) {
    const std::uint32_t bits = get_u32le(bytes_of(s) + offset);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

double double_at(const std::string& s, std::size_t offset) {
    const std::uint64_t bits = platform::get_u64le(bytes_of(s) + offset);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

class StoreTagTest : public testsupport::DataDirTest {
protected:
    std::string file() const { return dir.file("STORETAG.DAT"); }
    std::string posted(TStoreTag& rec) {
        EXPECT_TRUE(rec.Post());
        return read_whole_file(file());
    }
};

TEST(StoreTagLayout, FieldsAreContiguousAndFillTheRecord) {
    const auto& layout = shared::storetag_layout();
    EXPECT_EQ(layout.check_contiguous(), "");
    std::size_t sum = 0;
    for (const auto& f : layout.fields())
        sum += f.size();
    EXPECT_EQ(sum, 6740u);
}

TEST_F(StoreTagTest, MissingFileReadsAsZero) {
    TStoreTag rec(dir.path(), "STORETAG.DAT");
    EXPECT_FALSE(rec.Valid());
    EXPECT_FALSE(rec.readlocation());
    EXPECT_FALSE(rec.readtax_item(3, 9));
    EXPECT_EQ(rec.readstore_num(), 0);
    EXPECT_EQ(rec.readtax_rate(2, 0), 0.0f);
    EXPECT_EQ(rec.readcomments(), "");
    EXPECT_EQ(rec.readTerminalDirs(0), "");
    EXPECT_EQ(rec.readCloseStoreTime(), platform::encode_time(23, 0, 0));
    EXPECT_EQ(rec.readbottle_deposit_dept(), 0);
    TStoreTag unnamed(dir.path(), "");
    EXPECT_FALSE(unnamed.Valid());
    EXPECT_EQ(unnamed.size(), 6740);
}

TEST_F(StoreTagTest, SizeRule) {
    struct Case {
        std::size_t size;
        bool valid;
        std::size_t posted;
    } cases[] = {{6739, false, 6740}, {6740, true, 6740}, {6800, true, 6800}};
    for (const Case& c : cases) {
        write_binary_file(file(), std::vector<std::uint8_t>(c.size, 0x41));
        TStoreTag rec(dir.path(), "STORETAG.DAT");
        EXPECT_EQ(rec.Valid(), c.valid) << c.size;
        const std::string out = posted(rec);
        ASSERT_EQ(out.size(), c.posted) << c.size;
        EXPECT_EQ(out.substr(0, c.size), std::string(c.size, 'A')) << c.size;
    }
}

// The account matching program's view: only the first 6656 bytes count.
TEST_F(StoreTagTest, MatchingProgramSizeRule) {
    struct Case {
        std::size_t size;
        bool valid;
        std::size_t posted;
    } cases[] = {{0, false, 6656}, {6655, false, 6656}, {6656, true, 6656}, {6740, true, 6740}};
    for (const Case& c : cases) {
        write_binary_file(file(), std::vector<std::uint8_t>(c.size, 0x41));
        TStoreTag rec(dir.path(), "STORETAG.DAT", shared::kStoreTagMatchingSize);
        EXPECT_EQ(rec.Valid(), c.valid) << c.size;
        EXPECT_EQ(static_cast<std::size_t>(rec.size()), c.posted) << c.size;
        const std::string out = posted(rec);
        ASSERT_EQ(out.size(), c.posted) << c.size;
        EXPECT_EQ(out.substr(0, c.size), std::string(c.size, 'A')) << c.size;
    }
}

TEST_F(StoreTagTest, MatchingProgramSeesNoFieldPastItsPart) {
    TStoreTag rec(dir.path(), "STORETAG.DAT", shared::kStoreTagMatchingSize);
    rec.writeCustomerPriceOverrideSalePrice(true); // at offset 6656: outside the image
    EXPECT_FALSE(rec.readCustomerPriceOverrideSalePrice());
    EXPECT_EQ(posted(rec).size(), 6656u);
}

TEST_F(StoreTagTest, ANewFileIsPrivateToTheSuitesUserAndGroup) {
    TStoreTag rec(dir.path(), "STORETAG.DAT");
    rec.writeGC_userpin("1234");
    ASSERT_TRUE(rec.Post());
    struct stat st {};
    ASSERT_EQ(::stat(file().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ASSERT_TRUE(rec.Post()); // rewriting keeps the mode
    ASSERT_EQ(::stat(file().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(StoreTagTest, PostIntoAMissingFolderAnswersFalse) {
    TStoreTag rec(dir.file("gone"), "STORETAG.DAT");
    EXPECT_FALSE(rec.Post());
}

TEST_F(StoreTagTest, IndexedTexts) {
    write_binary_file(file(), std::vector<std::uint8_t>(6740, 0x7E));
    TStoreTag rec(dir.path(), "STORETAG.DAT");
    rec.writeTerminalDirs(15, std::string(60, 't'));
    rec.writeTerminalDirs(16, "nothing");
    rec.writesi_frequent_shopper_message(3, "Line 3");
    rec.writestaffsale_category("ABCDEFGHIJKL");
    const std::string out = posted(rec);
    EXPECT_EQ(out.substr(1795 + 15 * 51, 51), std::string(50, 't') + '\0');
    EXPECT_EQ(out[2611], '\x7E');
    EXPECT_EQ(rec.readTerminalDirs(15), std::string(50, 't'));
    EXPECT_EQ(rec.readTerminalDirs(16), "");
    EXPECT_EQ(rec.readsi_frequent_shopper_message(3), "Line 3");
    EXPECT_EQ(rec.readsi_frequent_shopper_message(4), "");
    EXPECT_EQ(out.substr(6381, 10), "ABCDEFGHI" + std::string(1, '\0'));
    EXPECT_EQ(out[6391], '\x7E');
    EXPECT_EQ(rec.readstaffsale_category(), "ABCDEFGHI");
}

TEST_F(StoreTagTest, FourTaxAccessorsReachBothHalvesOfTheRecord) {
    TStoreTag rec(dir.path(), "STORETAG.DAT");
    struct Case {
        int tax;
        std::size_t name_offset, rate_row, min_row, shift_row, retro, item, suppress, special, precision;
    } cases[] = {
        {0, 61, 71, 167, 1696, 3685, 3707, 3705, 5253, 5255},
        {1, 66, 71 + 48, 167 + 48, 1696 + 48, 3695, 3717, 3706, 5254, 5257},
        {2, 5978, 6056, 6248, 6152, 6036, 6016, 5988, 5994, 5990},
        {3, 5983, 6056 + 48, 6248 + 48, 6152 + 48, 6046, 6026, 5989, 5995, 5992},
    };
    for (const Case& c : cases) {
        rec.writetax_name(c.tax, "GST" + std::to_string(c.tax) + "X");
        rec.writetax_rate(c.tax, 5, 7.5f + c.tax);
        rec.writetax_min(c.tax, 9, 0.25f);
        rec.writeshift_tax_rate(c.tax, 11, 1.5f);
        rec.writetax_retro_tax(c.tax, 9, true);
        rec.writetax_item(c.tax, 0, true);
        rec.writetax_suppress_zero(c.tax, true);
        rec.writetax_special_rounding(c.tax, true);
        rec.writetax_rounding_precision(c.tax, static_cast<std::int16_t>(-5 - c.tax));
    }
    const std::string out = posted(rec);
    for (const Case& c : cases) {
        SCOPED_TRACE("tax " + std::to_string(c.tax));
        EXPECT_EQ(out.substr(c.name_offset, 5), "GST" + std::to_string(c.tax) + std::string(1, '\0'));
        EXPECT_EQ(float_at(out, c.rate_row + 4 * 5), 7.5f + c.tax);
        EXPECT_EQ(float_at(out, c.min_row + 4 * 9), 0.25f);
        EXPECT_EQ(float_at(out, c.shift_row + 4 * 11), 1.5f);
        EXPECT_EQ(out[c.retro + 9], 1);
        EXPECT_EQ(out[c.item], 1);
        EXPECT_EQ(out[c.suppress], 1);
        EXPECT_EQ(out[c.special], 1);
        EXPECT_EQ(static_cast<std::int16_t>(get_u16le(bytes_of(out) + c.precision)), -5 - c.tax);
        EXPECT_EQ(rec.readtax_name(c.tax), "GST" + std::to_string(c.tax));
        EXPECT_EQ(rec.readtax_rate(c.tax, 5), 7.5f + c.tax);
        EXPECT_EQ(rec.readtax_min(c.tax, 9), 0.25f);
        EXPECT_EQ(rec.readshift_tax_rate(c.tax, 11), 1.5f);
        EXPECT_TRUE(rec.readtax_retro_tax(c.tax, 9));
        EXPECT_TRUE(rec.readtax_item(c.tax, 0));
        EXPECT_TRUE(rec.readtax_suppress_zero(c.tax));
        EXPECT_TRUE(rec.readtax_special_rounding(c.tax));
        EXPECT_EQ(rec.readtax_rounding_precision(c.tax), -5 - c.tax);
    }
}

TEST_F(StoreTagTest, FourTaxAccessorsRefuseIndexesOutOfRange) {
    TStoreTag rec(dir.path(), "STORETAG.DAT");
    const std::string before(rec.image().begin(), rec.image().end());
    rec.writetax_rate(4, 0, 1.0f);
    rec.writetax_rate(-1, 0, 1.0f);
    rec.writetax_rate(0, 12, 1.0f);
    rec.writetax_min(0, 10, 1.0f);
    rec.writetax_min(2, 11, 1.0f);
    rec.writeshift_tax_rate(3, -1, 1.0f);
    rec.writetax_name(4, "BAD");
    rec.writetax_retro_tax(0, 10, true);
    rec.writetax_item(4, 0, true);
    rec.writetax_suppress_zero(-1, true);
    rec.writetax_special_rounding(4, true);
    rec.writetax_rounding_precision(5, 9);
    rec.writetax_included_pricing2(10, true);
    rec.writeprices_include_bottle_deposit2(-1, true);
    EXPECT_EQ(std::string(rec.image().begin(), rec.image().end()), before);

    rec.writetax_rate(0, 0, 2.0f);
    rec.writetax_min(0, 0, 3.0f);
    rec.writetax_name(0, "TAX");
    EXPECT_EQ(rec.readtax_rate(4, 0), 0.0f);
    EXPECT_EQ(rec.readtax_min(0, 10), 0.0f);
    EXPECT_EQ(rec.readtax_name(-1), "");
    EXPECT_FALSE(rec.readtax_item(0, 10));
}

TEST_F(StoreTagTest, PairedTaxIncludedFlags) {
    struct Case {
        void (TStoreTag::*write)(int, bool);
        bool (TStoreTag::*read)(int) const;
        std::size_t single, array;
    } cases[] = {
        {&TStoreTag::writetax_included_pricing2, &TStoreTag::readtax_included_pricing2, 5417, 5996},
        {&TStoreTag::writeprices_include_bottle_deposit2, &TStoreTag::readprices_include_bottle_deposit2,
         5826, 6006},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> raw(6740, 0);
        write_binary_file(file(), raw);
        TStoreTag rec(dir.path(), "STORETAG.DAT");
        (rec.*c.write)(0, true);
        (rec.*c.write)(9, true);
        std::string out = posted(rec);
        EXPECT_EQ(out[c.single], 1);
        EXPECT_EQ(out[c.array], 1);
        EXPECT_EQ(out[c.array + 9], 1);
        EXPECT_TRUE((rec.*c.read)(0));
        EXPECT_TRUE((rec.*c.read)(9));
        EXPECT_FALSE((rec.*c.read)(10));
        // Index 0 reads the single flag, never element 0 of the array.
        raw[c.array] = 1;
        write_binary_file(file(), raw);
        TStoreTag other(dir.path(), "STORETAG.DAT");
        EXPECT_FALSE((other.*c.read)(0));
    }
    TStoreTag rec(dir.path(), "STORETAG.DAT");
    rec.writetax_included_pricing(true);
    EXPECT_TRUE(rec.readtax_included_pricing2(0));
}

TEST_F(StoreTagTest, CloseStoreTime) {
    struct Case {
        const char* what;
        int hour, minute;
        char separator;
        const char* stored;
        int read_hour, read_minute;
    } cases[] = {
        {"evening", 22, 30, ':', "10:30 PM", 22, 30},
        {"midnight", 0, 5, ':', "12:05 AM", 0, 5},
        {"noon", 12, 0, ':', "12:00 PM", 12, 0},
        {"morning", 9, 15, ':', "09:15 AM", 9, 15},
        {"another separator holds no colon", 22, 30, '.', "10.30 PM", 23, 0},
    };
    for (const Case& c : cases) {
        TStoreTag rec(dir.path(), "STORETAG.DAT");
        rec.writeCloseStoreTime(platform::encode_time(c.hour, c.minute, 0), c.separator);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(rec.image().data()) + 5681), c.stored) << c.what;
        EXPECT_EQ(rec.readCloseStoreTime(':'), platform::encode_time(c.read_hour, c.read_minute, 0))
            << c.what;
    }
}

TEST_F(StoreTagTest, CloseStoreTimeThatDoesNotParseReadsAsElevenPm) {
    struct Case {
        const char* text;
        char separator;
        int hour, minute;
    } cases[] = {
        {"", ':', 23, 0},       {"closing", ':', 23, 0},  {"25:00", ':', 23, 0},    {"7:45 pm", ':', 19, 45},
        {"18:20", ':', 18, 20}, {"10:30 PM", '.', 23, 0}, {"13:00 PM", ':', 23, 0}, {"10:7x", ':', 23, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> raw(6740, 0);
        std::memcpy(raw.data() + 5681, c.text, std::strlen(c.text));
        write_binary_file(file(), raw);
        TStoreTag rec(dir.path(), "STORETAG.DAT");
        EXPECT_EQ(rec.readCloseStoreTime(c.separator), platform::encode_time(c.hour, c.minute, 0))
            << "'" << c.text << "'";
    }
}

TEST_F(StoreTagTest, DepositDepartmentPointsTypeAndYearStart) {
    struct Dept {
        std::int16_t value;
        const char* stored;
        std::int16_t read;
    } depts[] = {{12345, "1234", 1234}, {7, "7", 7}, {-12, "-12", -12}, {-1234, "-123", -123}, {0, "0", 0}};
    for (const Dept& d : depts) {
        TStoreTag rec(dir.path(), "STORETAG.DAT");
        rec.writebottle_deposit_dept(d.value);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(rec.image().data()) + 5766), d.stored);
        EXPECT_EQ(rec.readbottle_deposit_dept(), d.read) << d.value;
    }
    std::vector<std::uint8_t> raw(6740, 0);
    std::memcpy(raw.data() + 5766, "12a", 3);
    write_binary_file(file(), raw);
    EXPECT_EQ(TStoreTag(dir.path(), "STORETAG.DAT").readbottle_deposit_dept(), 0);

    TStoreTag rec(dir.path(), "STORETAG.DAT");
    rec.writepoints_type(-1);
    rec.writestart_of_year(0x0103);
    const std::string out = posted(rec);
    EXPECT_EQ(get_u16le(bytes_of(out) + 5740), 0xFFFF);
    EXPECT_EQ(static_cast<std::uint8_t>(rec.readpoints_type()), 0xFF);
    EXPECT_EQ(out[5693], 3);
    EXPECT_EQ(out[5694], 0);
    EXPECT_EQ(rec.readstart_of_year(), 3);
}

TEST_F(StoreTagTest, FieldsLieAtTheirOffsets) {
    {
        TStoreTag rec(dir.path(), "STORETAG.DAT");
        rec.writestore_num(42);
        rec.writenext_plu_number(123456789.0);
        rec.writepay_type(11, "VISA");
        rec.writepay_open_drawer(3, -1);
        rec.writefloor_limit(2, 50.5f);
        rec.writeprogram_SecLev(99, 7);
        rec.writepay_copies(11, 3);
        rec.writeCC_RoutingAddress("ROUTE");
        rec.writeGC_host(4);
        rec.writeGC_usernum("USER-14-CHARSX");
        rec.writetax_code_override(9, 100000);
        rec.writeMaxPriceOverrideNegativeAmount(-9.5f);
        rec.writeprescription_product_code("RX");
        rec.writenetwork_option(11, 260);
        const std::string out = posted(rec);
        const std::uint8_t* p = bytes_of(out);
        EXPECT_EQ(get_u16le(p + 1003), 42);
        EXPECT_EQ(double_at(out, 1051), 123456789.0);
        EXPECT_EQ(out.substr(501 + 11 * 6, 6), std::string("VISA\0\0", 6));
        EXPECT_EQ(static_cast<std::uint8_t>(out[1039 + 3]), 0xFF);
        EXPECT_EQ(float_at(out, 1527 + 8), 50.5f);
        EXPECT_EQ(out[3172 + 99], 7);
        EXPECT_EQ(get_u16le(p + 4418 + 22), 3);
        EXPECT_EQ(out.substr(5393, 6), std::string("ROUTE\0", 6));
        EXPECT_EQ(out[5894], 4);
        EXPECT_EQ(out.substr(5947, 15), std::string("USER-14-CHARSX\0", 15));
        EXPECT_EQ(get_u32le(p + 6518 + 36), 100000u);
        EXPECT_EQ(float_at(out, 6683), -9.5f);
        EXPECT_EQ(out.substr(6687, 3), std::string("RX\0", 3));
        EXPECT_EQ(out[1515 + 11], 4);
    }
    std::vector<std::uint8_t> raw(6740, 0);
    std::memcpy(raw.data(), "Main street", 11);
    raw[52] = 1;
    raw[60] = 0xFE;
    platform::put_u16le(raw.data() + 2640, 3);
    std::memcpy(raw.data() + 2704 + 4, "\x00\x00\x48\x42", 4); // 50.0f
    raw[2752 + 11] = 1;
    raw[3940 + 5] = 1;
    std::memcpy(raw.data() + 4726 + 16 * 31, "T17", 3);
    raw[5489] = 3;
    std::memcpy(raw.data() + 5962, "PIN", 3);
    raw[6678] = 1;
    raw[6578] = 1;
    std::memcpy(raw.data() + 6661, "CASHRND", 7);
    write_binary_file(file(), raw);
    TStoreTag rec(dir.path(), "STORETAG.DAT");
    EXPECT_EQ(rec.readcomments(), "Main street");
    EXPECT_TRUE(rec.readsuggest_refund_price());
    EXPECT_EQ(rec.readtrans_num_location(), -2);
    EXPECT_EQ(rec.readcoupon1_tax_code(), 3);
    EXPECT_EQ(rec.readtender_maximum(1), 50.0f);
    EXPECT_TRUE(rec.readforce_tender(11));
    EXPECT_TRUE(rec.readdouble_width_message(5));
    EXPECT_EQ(rec.readTerminalDirsMore(16), "T17");
    EXPECT_EQ(rec.readsupport_network_offline(), 3);
    EXPECT_EQ(rec.readGC_userpin(), "PIN");
    EXPECT_TRUE(rec.readAllowUser99());
    EXPECT_EQ(rec.readSnSyncMethod(), 1);
    EXPECT_EQ(rec.readCashRoundingProductCode(), "CASHRND");
}

} // namespace
