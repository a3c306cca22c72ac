// Record images: field tables, little-endian accessors, arrays, short images, contiguity.
#include "platform/binary/record_image.h"

#include "platform/core/error.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::BinaryLayout;
using platform::FieldKind;

// A small record with every kind of field, two arrays included (64 bytes):
//   0 name    text 11      11 code  char     12 active flag    13 level int8
//  14 count   int16        16 port  uint16   18 total  int32   22 rate  float
//  26 amount  double       34 slots int16 x4 42 labels text 6 x3
//  60 raw     bytes 4
const BinaryLayout& sample_layout() {
    static const BinaryLayout layout("SAMPLE.DAT", 64,
                                     {
                                         {"name", 0, 11, FieldKind::Text},
                                         {"code", 11, 1, FieldKind::Char},
                                         {"active", 12, 1, FieldKind::Flag},
                                         {"level", 13, 1, FieldKind::Int8},
                                         {"count", 14, 2, FieldKind::Int16},
                                         {"port", 16, 2, FieldKind::UInt16},
                                         {"total", 18, 4, FieldKind::Int32},
                                         {"rate", 22, 4, FieldKind::Float},
                                         {"amount", 26, 8, FieldKind::Double},
                                         {"slots", 34, 2, FieldKind::Int16, 4},
                                         {"labels", 42, 6, FieldKind::Text, 3},
                                         {"raw", 60, 4, FieldKind::Bytes},
                                     });
    return layout;
}

class RecordImage : public ::testing::Test {
protected:
    const BinaryLayout& layout = sample_layout();
    std::vector<std::uint8_t> image = std::vector<std::uint8_t>(64, 0);
    const platform::BinaryField& f(std::string_view name) { return layout.field(name); }
};

TEST_F(RecordImage, SampleLayoutIsContiguous) {
    EXPECT_EQ(layout.check_contiguous(), "");
}

TEST_F(RecordImage, ValuesLandLittleEndianAtTheirOffsets) {
    platform::write_text(image, f("name"), "Store 1");
    platform::write_text(image, f("code"), "\u00E9");
    platform::write_flag(image, f("active"), true);
    platform::write_int(image, f("level"), -3);
    platform::write_int(image, f("count"), -2);
    platform::write_int(image, f("port"), 0xFFFF);
    platform::write_int(image, f("total"), 0x01020304);
    platform::write_real(image, f("rate"), 1.5);
    platform::write_real(image, f("amount"), -2.25);
    platform::write_bytes(image, f("raw"), "\x01\x02");

    const std::vector<std::uint8_t> expected_head = {'S',  't',  'o',  'r',  'e',  ' ',  '1',  0,
                                                     0,    0,    0,                            // name
                                                     0xE9, 1,    0xFD, 0xFE, 0xFF, 0xFF, 0xFF, // code..port
                                                     0x04, 0x03, 0x02, 0x01,                   // total
                                                     0x00, 0x00, 0xC0, 0x3F,                   // rate 1.5f
                                                     0,    0,    0,    0,    0,    0,    0x02, 0xC0}; // -2.25
    EXPECT_EQ(std::vector<std::uint8_t>(image.begin(), image.begin() + 34), expected_head);
    EXPECT_EQ(std::vector<std::uint8_t>(image.begin() + 60, image.end()),
              (std::vector<std::uint8_t>{1, 2, 0, 0}));

    EXPECT_EQ(platform::read_text(image, f("name")), "Store 1");
    EXPECT_EQ(platform::read_text(image, f("code")), "\u00E9");
    EXPECT_TRUE(platform::read_flag(image, f("active")));
    EXPECT_EQ(platform::read_int(image, f("level")), -3);
    EXPECT_EQ(platform::read_int(image, f("count")), -2);
    EXPECT_EQ(platform::read_int(image, f("port")), 65535); // unsigned widens without sign
    EXPECT_EQ(platform::read_int(image, f("total")), 0x01020304);
    EXPECT_EQ(platform::read_real(image, f("rate")), 1.5);
    EXPECT_EQ(platform::read_real(image, f("amount")), -2.25);
    EXPECT_EQ(platform::read_bytes(image, f("raw")), std::string("\x01\x02\0\0", 4));
}

TEST_F(RecordImage, FlagIsTrueForAnyNonzeroByte) {
    image[12] = 2;
    EXPECT_TRUE(platform::read_flag(image, f("active")));
    platform::write_flag(image, f("active"), false);
    EXPECT_EQ(image[12], 0);
    EXPECT_FALSE(platform::read_flag(image, f("active")));
}

TEST_F(RecordImage, ArrayElementsFollowEachOther) {
    for (int i = 0; i < 4; ++i)
        platform::write_int(image, f("slots"), 100 + i, i);
    EXPECT_EQ(image[34], 100);
    EXPECT_EQ(image[40], 103);
    EXPECT_EQ(platform::read_int(image, f("slots"), 3), 103);

    platform::write_text(image, f("labels"), "first", 0);
    platform::write_text(image, f("labels"), "a longer label", 1); // five characters and a zero
    platform::write_text(image, f("labels"), "x", 2);
    EXPECT_EQ(platform::read_text(image, f("labels"), 0), "first");
    EXPECT_EQ(platform::read_text(image, f("labels"), 1), "a lon");
    EXPECT_EQ(platform::read_text(image, f("labels"), 2), "x");
    EXPECT_EQ(image[59], 0); // the last element stays inside its six bytes
}

TEST_F(RecordImage, OutOfRangeIndexLeavesImageAndReadsEmpty) {
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i + 1);
    const std::vector<std::uint8_t> before = image;

    platform::write_int(image, f("slots"), 7, 4);
    platform::write_text(image, f("labels"), "zzz", 3);
    platform::write_real(image, f("amount"), 1.0, 1);
    platform::write_flag(image, f("active"), false, 1);
    platform::write_bytes(image, f("raw"), "abcd", 1);
    EXPECT_EQ(image, before);

    EXPECT_EQ(platform::read_int(image, f("slots"), 4), 0);
    EXPECT_EQ(platform::read_text(image, f("labels"), 3), "");
    EXPECT_EQ(platform::read_real(image, f("amount"), 1), 0.0);
    EXPECT_FALSE(platform::read_flag(image, f("active"), 1));
    EXPECT_EQ(platform::read_bytes(image, f("raw"), 1), "");
}

TEST_F(RecordImage, FieldBeyondAShortImageReadsZeroAndIsNotWritten) {
    std::vector<std::uint8_t> short_image(30, 0x11); // ends inside "amount" (26..33)
    const std::vector<std::uint8_t> before = short_image;
    platform::write_real(short_image, f("amount"), 9.5);
    platform::write_int(short_image, f("slots"), 9, 0);
    EXPECT_EQ(short_image, before);
    EXPECT_EQ(platform::read_real(short_image, f("amount")), 0.0);
    EXPECT_EQ(platform::read_int(short_image, f("slots"), 0), 0);

    platform::write_int(short_image, f("total"), 5); // fields inside still work
    EXPECT_EQ(platform::read_int(short_image, f("total")), 5);
}

TEST_F(RecordImage, MissingFieldNamesLayoutAndField) {
    try {
        layout.field("nothing");
        FAIL() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_NE(std::string(e.what()).find("SAMPLE.DAT"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("nothing"), std::string::npos) << e.what();
    }
}

TEST(BinaryLayoutCheck, FindsTheFirstFault) {
    struct Case {
        const char* name;
        BinaryLayout layout;
        const char* message_part;
    };
    const Case cases[] = {
        {"gap", BinaryLayout("GAP", 8, {{"a", 0, 2, FieldKind::Int16}, {"b", 4, 4, FieldKind::Int32}}),
         "gap of 2 bytes before field b"},
        {"overlap",
         BinaryLayout("OVERLAP", 6, {{"a", 0, 4, FieldKind::Text}, {"b", 3, 2, FieldKind::UInt16}}),
         "field b at offset 3 overlaps field a"},
        {"array overlap",
         BinaryLayout("ARRAY", 10, {{"a", 0, 2, FieldKind::Int16, 3}, {"b", 4, 4, FieldKind::Float}}),
         "field b at offset 4 overlaps field a"},
        {"short total", BinaryLayout("SHORT", 10, {{"a", 0, 8, FieldKind::Double}}),
         "fields end at offset 8 but the record size is 10"},
        {"long total", BinaryLayout("LONG", 4, {{"a", 0, 8, FieldKind::Bytes}}),
         "fields end at offset 8 but the record size is 4"},
        {"width of kind", BinaryLayout("WIDTH", 4, {{"a", 0, 4, FieldKind::Int16}}),
         "field a has width 4, which does not suit its kind int16"},
        {"not from zero", BinaryLayout("START", 4, {{"a", 2, 2, FieldKind::Int16}}),
         "gap of 2 bytes before field a"},
        {"duplicate", BinaryLayout("DUP", 2, {{"a", 0, 1, FieldKind::Flag}, {"a", 1, 1, FieldKind::Flag}}),
         "field a is listed twice"},
    };
    for (const Case& c : cases) {
        const std::string message = c.layout.check_contiguous();
        EXPECT_NE(message.find(c.message_part), std::string::npos) << c.name << ": " << message;
        EXPECT_NE(message.find(c.layout.name()), std::string::npos) << c.name << ": " << message;
    }
    // Listed out of order but contiguous is fine.
    const BinaryLayout unordered("ORDER", 6, {{"b", 2, 4, FieldKind::UInt32}, {"a", 0, 2, FieldKind::Int16}});
    EXPECT_EQ(unordered.check_contiguous(), "");
}

TEST(LittleEndianHelpers, PutAndGet) {
    std::uint8_t buf[8] = {};
    platform::put_u16le(buf, 0x1234);
    EXPECT_EQ(buf[0], 0x34);
    EXPECT_EQ(buf[1], 0x12);
    EXPECT_EQ(platform::get_u16le(buf), 0x1234);
    platform::put_u32le(buf, 0xA1B2C3D4u);
    EXPECT_EQ(buf[0], 0xD4);
    EXPECT_EQ(buf[3], 0xA1);
    EXPECT_EQ(platform::get_u32le(buf), 0xA1B2C3D4u);
    platform::put_u64le(buf, 0x0102030405060708ull);
    EXPECT_EQ(buf[0], 0x08);
    EXPECT_EQ(buf[7], 0x01);
    EXPECT_EQ(platform::get_u64le(buf), 0x0102030405060708ull);
}

} // namespace
