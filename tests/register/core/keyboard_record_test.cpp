// Tests of the keyboard layout record over real keybdtag.dat files: every row of the record
// read at its position (odd positions, little-endian, signed levels, texts filling their
// width), the keys of functions 202 to 255 beyond the 8610 bytes of the file, short files, the
// shift-level keys and reads that would leave the block.
#include "register/core/keyboard_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "register_fixture.h"

namespace {

using ctx_Bytes = std::vector<std::uint8_t>;
using reg::KeyboardRecord;

class ctx_KeyboardTest : public testsupport::RegisterContextTest {
protected:
    // Writes keybdtag.dat into the working directory and loads it into the context.
    void load(const ctx_Bytes& file) {
        fx.write_file(fx.term, reg::kKeyboardFileName, file);
        ASSERT_EQ(context.KeyboardLayout.Load(fx.data), 0);
    }
    static void put16(ctx_Bytes& b, std::size_t pos, std::uint16_t v) {
        b[pos] = static_cast<std::uint8_t>(v & 0xFF);
        b[pos + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    static void put_text(ctx_Bytes& b, std::size_t pos, const std::string& text) {
        std::memcpy(b.data() + pos, text.data(), text.size());
    }
};

// One row of the record: where its value is written and how it reads back.
struct ctx_RowCase {
    const char* name;
    std::size_t position;
    std::function<void(ctx_Bytes&, std::size_t)> write;
    std::function<std::string(const KeyboardRecord&)> read;
    std::string expected;
};

void PrintTo(const ctx_RowCase& c, std::ostream* os) { *os << c.name << " at " << c.position; }

std::function<void(ctx_Bytes&, std::size_t)> ctx_u16(std::uint16_t v) {
    return [v](ctx_Bytes& b, std::size_t p) {
        b[p] = static_cast<std::uint8_t>(v & 0xFF);
        b[p + 1] = static_cast<std::uint8_t>(v >> 8);
    };
}
std::function<void(ctx_Bytes&, std::size_t)> ctx_byte(std::uint8_t v) {
    return [v](ctx_Bytes& b, std::size_t p) { b[p] = v; };
}
std::function<void(ctx_Bytes&, std::size_t)> ctx_text(std::string t) {
    return [t](ctx_Bytes& b, std::size_t p) { std::memcpy(b.data() + p, t.data(), t.size()); };
}
std::function<void(ctx_Bytes&, std::size_t)> ctx_float(float v) {
    return [v](ctx_Bytes& b, std::size_t p) { std::memcpy(b.data() + p, &v, 4); };
}
template <typename T>
std::string ctx_str(T v) {
    return std::to_string(v);
}

class ctx_KeyboardRowTest : public ctx_KeyboardTest, public ::testing::WithParamInterface<ctx_RowCase> {};

TEST_P(ctx_KeyboardRowTest, RowReadsItsPosition) {
    const ctx_RowCase& c = GetParam();
    ctx_Bytes file(reg::kKeyboardBlockBytes, 0);
    c.write(file, c.position);
    load(file);
    EXPECT_EQ(c.read(context.KeyboardLayout), c.expected);
}

using ctx_Kb = const KeyboardRecord&;
INSTANTIATE_TEST_SUITE_P(
    Rows, ctx_KeyboardRowTest,
    ::testing::Values(
        ctx_RowCase{"PresetItemCode3", 51, ctx_text("ITEM3"), [](ctx_Kb k) { return k.PresetItemCode(3); }, "ITEM3"},
        ctx_RowCase{"PresetItemCodeFullWidth", 17, ctx_text("ABCDEFGHIJKLMNOPQRS"),
                    [](ctx_Kb k) { return k.PresetItemCode(1); }, "ABCDEFGHIJKLMNOPQ"},
        ctx_RowCase{"PresetItemKey200", 3817, ctx_u16(0x1234), [](ctx_Kb k) { return ctx_str(k.PresetItemKey(200)); },
                    "4660"},
        ctx_RowCase{"DepartmentCode100Fills4", 4219, ctx_text("D123X"), [](ctx_Kb k) { return k.DepartmentCode(100); },
                    "D123"},
        ctx_RowCase{"DepartmentKey1", 4225, ctx_u16(65), [](ctx_Kb k) { return ctx_str(k.DepartmentKey(1)); }, "65"},
        ctx_RowCase{"DiscountKind5", 4440, ctx_byte(2), [](ctx_Kb k) { return ctx_str(int(k.DiscountKind(5))); }, "2"},
        ctx_RowCase{"DiscountValue1", 4445, ctx_float(12.5f), [](ctx_Kb k) { return ctx_str(k.DiscountValue(1)); },
                    ctx_str(12.5f)},
        ctx_RowCase{"DiscountKey2", 4469, ctx_u16(328), [](ctx_Kb k) { return ctx_str(k.DiscountKey(2)); }, "328"},
        ctx_RowCase{"FunctionKeyFirst37", 4551, ctx_u16(13), [](ctx_Kb k) { return ctx_str(k.FunctionKeyFirst(37)); },
                    "13"},
        ctx_RowCase{"DepartmentLevel100Signed", 4779, ctx_byte(0xFD),
                    [](ctx_Kb k) { return ctx_str(int(k.DepartmentLevel(100))); }, "-3"},
        ctx_RowCase{"DiscountLevel1", 4781, ctx_byte(4), [](ctx_Kb k) { return ctx_str(int(k.DiscountLevel(1))); }, "4"},
        ctx_RowCase{"FunctionLevel100", 4886, ctx_byte(9), [](ctx_Kb k) { return ctx_str(int(k.FunctionLevel(100))); },
                    "9"},
        ctx_RowCase{"DepartmentJob1", 4889, ctx_u16(700), [](ctx_Kb k) { return ctx_str(k.DepartmentJob(1)); }, "700"},
        ctx_RowCase{"FunctionJob100", 5301, ctx_u16(5), [](ctx_Kb k) { return ctx_str(k.FunctionJob(100)); }, "5"},
        ctx_RowCase{"PresetItemJob200", 5703, ctx_u16(8), [](ctx_Kb k) { return ctx_str(k.PresetItemJob(200)); }, "8"},
        ctx_RowCase{"FunctionKeySecond254", 5813, ctx_u16(0x2070),
                    [](ctx_Kb k) { return ctx_str(k.FunctionKeySecond(254)); }, "8304"},
        ctx_RowCase{"FunctionKeyThird155", 5815, ctx_u16(0x8087),
                    [](ctx_Kb k) { return ctx_str(k.FunctionKeyThird(155)); }, "32903"},
        ctx_RowCase{"FunctionLevelHigh150", 5957, ctx_byte(3),
                    [](ctx_Kb k) { return ctx_str(int(k.FunctionLevelHigh(150))); }, "3"},
        ctx_RowCase{"FunctionJobHigh101", 6010, ctx_u16(11), [](ctx_Kb k) { return ctx_str(k.FunctionJobHigh(101)); },
                    "11"},
        ctx_RowCase{"ModifierCode200", 8403, ctx_text("MODXYZ"), [](ctx_Kb k) { return k.ModifierCode(200); },
                    "MODXYZ"},
        ctx_RowCase{"ModifierKey200", 8609, ctx_byte(0x7F), [](ctx_Kb k) { return ctx_str(int(k.ModifierKey(200))); },
                    "127"},
        ctx_RowCase{"FunctionKeyExtended255", 8720, ctx_u16(0xABCD),
                    [](ctx_Kb k) { return ctx_str(k.FunctionKeyExtended(255)); }, "43981"},
        ctx_RowCase{"ShiftLevelKey0", 4427, ctx_u16(112), [](ctx_Kb k) { return ctx_str(k.ShiftLevelKey(0)); }, "112"},
        ctx_RowCase{"ShiftLevelKey3", 4433, ctx_u16(115), [](ctx_Kb k) { return ctx_str(k.ShiftLevelKey(3)); }, "115"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ctx_FunctionPosCase {
    int function;
    std::size_t position; // 0: no keyboard key
};

void PrintTo(const ctx_FunctionPosCase& c, std::ostream* os) { *os << "function " << c.function; }

class ctx_FunctionKeyPosTest : public ::testing::TestWithParam<ctx_FunctionPosCase> {};

TEST_P(ctx_FunctionKeyPosTest, FunctionKeyLiesInItsBlock) {
    EXPECT_EQ(KeyboardRecord::FunctionKeyPos(GetParam().function), GetParam().position);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ctx_FunctionKeyPosTest,
    ::testing::Values(ctx_FunctionPosCase{1, 4479}, ctx_FunctionPosCase{100, 4677}, ctx_FunctionPosCase{101, 5707},
                      ctx_FunctionPosCase{103, 5711}, ctx_FunctionPosCase{104, 0}, ctx_FunctionPosCase{154, 0},
                      ctx_FunctionPosCase{155, 5815}, ctx_FunctionPosCase{200, 5905}, ctx_FunctionPosCase{201, 0},
                      ctx_FunctionPosCase{203, 0}, ctx_FunctionPosCase{204, 5713}, ctx_FunctionPosCase{211, 8632},
                      ctx_FunctionPosCase{217, 8644}, ctx_FunctionPosCase{223, 5751}, ctx_FunctionPosCase{224, 8658},
                      ctx_FunctionPosCase{253, 8716}, ctx_FunctionPosCase{254, 5813}, ctx_FunctionPosCase{255, 0},
                      ctx_FunctionPosCase{0, 0}, ctx_FunctionPosCase{-1, 0}),
    [](const auto& info) {
        const int f = info.param.function;
        return f < 0 ? std::string("minus") + std::to_string(-f) : "f" + std::to_string(f);
    });

TEST_F(ctx_KeyboardTest, KeysBeyondTheFileComeOnlyFromALongerFile) {
    ctx_Bytes exact(reg::kKeyboardFileBytes, 0x11);
    load(exact);
    EXPECT_EQ(context.KeyboardLayout.FunctionKeyExtended(230), 0);
    EXPECT_EQ(context.KeyboardLayout.FunctionKey(230), 0);
    EXPECT_EQ(context.KeyboardLayout.U16At(8608), 0x1111); // the file's last two bytes
    EXPECT_EQ(context.KeyboardLayout.ByteAt(8610), 0);

    ctx_Bytes longer(9000, 0);
    put16(longer, 8670, 0x0D0A);
    put16(longer, 8720, 0x7777);
    longer[8722] = 0x55; // beyond the block: never read
    load(longer);
    EXPECT_EQ(context.KeyboardLayout.FunctionKeyExtended(230), 0x0D0A);
    EXPECT_EQ(context.KeyboardLayout.FunctionKey(230), 0x0D0A);
    EXPECT_EQ(context.KeyboardLayout.FunctionKey(255), 0); // no keyboard key for 255
    EXPECT_EQ(context.KeyboardLayout.FunctionKeyExtended(255), 0x7777);
    EXPECT_EQ(context.KeyboardLayout.bytes().size(), reg::kKeyboardBlockBytes);
}

TEST_F(ctx_KeyboardTest, ShortOrMissingFileReadsZerosForTheRest) {
    ctx_Bytes first(4000, 0xFF);
    load(first);
    EXPECT_EQ(context.KeyboardLayout.PresetItemKey(200), 0xFFFF); // 3817, inside the file
    ctx_Bytes shorter(100, 0x41);
    load(shorter); // a second load clears what the first left
    EXPECT_EQ(context.KeyboardLayout.PresetItemCode(5), std::string(15, 'A'));
    EXPECT_EQ(context.KeyboardLayout.PresetItemKey(200), 0);
    EXPECT_EQ(context.KeyboardLayout.DepartmentCode(1), "");
    EXPECT_EQ(context.KeyboardLayout.FunctionLevel(1), 0);
    for (std::size_t i = 100; i < reg::kKeyboardBlockBytes; ++i)
        ASSERT_EQ(context.KeyboardLayout.ByteAt(i), 0) << i;

    KeyboardRecord missing;
    EXPECT_EQ(missing.Load(fx.term + "/nothing/keybdtag.dat"), 1);
    EXPECT_EQ(missing.ShiftLevelKey(1), 0);
}

TEST_F(ctx_KeyboardTest, NoReadLeavesTheBlock) {
    ctx_Bytes file(reg::kKeyboardBlockBytes, 0xFF);
    load(file);
    const KeyboardRecord& k = context.KeyboardLayout;
    EXPECT_EQ(k.U16At(8720), 0xFFFF);
    EXPECT_EQ(k.U16At(8721), 0); // its second byte would lie past the block
    EXPECT_EQ(k.ByteAt(8721), 0xFF);
    EXPECT_EQ(k.ByteAt(8722), 0);
    EXPECT_EQ(k.ShiftLevelKey(4), 0);
    EXPECT_EQ(k.ShiftLevelKey(-1), 0);
    EXPECT_EQ(k.FunctionLevelHigh(3000), 0);
    EXPECT_EQ(k.FunctionKeyExtended(256), 0);
    EXPECT_TRUE(std::isnan(k.DiscountValue(1069))); // 8717..8720: four 0xFF bytes
    EXPECT_EQ(k.DiscountValue(1070), 0.0f);        // 8721: its last three bytes would lie past the block
    EXPECT_EQ(k.TextAt(8718, 17), std::string(4, '\xFF'));
    EXPECT_EQ(k.TextAt(9000, 17), "");

    KeyboardRecord written;
    written.SetU16At(8721, 0x1234);
    written.SetU16At(100000, 0x1234);
    for (std::uint8_t b : written.bytes()) ASSERT_EQ(b, 0);
    written.SetU16At(5813, 0x0201);
    EXPECT_EQ(written.FunctionKey(254), 0x0201);
    EXPECT_EQ(written.FunctionKey(154), 0); // 154 has no key of its own
}

} // namespace
