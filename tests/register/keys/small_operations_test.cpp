// Tests of the small operations beside the register functions: the field splitter, the line
// tax flag toggle, the single-line transaction and the pinpad track's account part.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "keys_fixture.h"
#include "register/keys/small_operations.h"
#include "shared/sale/transaction_buffer.h"

namespace {

using keystest::KeysTest;

struct SplitCase {
    const char* text;
    int max_fields;
    char end_char;
    std::vector<std::string> fields;
};

TEST(SmallOperationsSplit, FieldsFollowTheFirstSeparatorAndTheLimit) {
    const SplitCase cases[] = {
        {"A,B,C", 2, 0, {"A", "B"}},    {"A,B,C", 5, 0, {"A", "B", "C"}}, {"A;B,C", 5, 0, {"A", "B,C"}},
        {"A,B\nC,D", 5, 0, {"A", "B"}}, {"A,B|C,D", 5, '|', {"A", "B"}},  {"ABC", 3, 0, {"ABC"}},
        {"A,,B", 5, 0, {"A", "", "B"}},
    };
    for (const SplitCase& c : cases) {
        // The text sits in a larger block whose bytes after it must stay as they are.
        std::array<char, 32> block;
        block.fill('#');
        const std::size_t length = std::strlen(c.text);
        std::memcpy(block.data(), c.text, length + 1);
        std::array<char*, 8> fields;
        fields.fill(nullptr);
        const int n = reg::SplitTextFields(std::span<char>(block.data(), length + 1), fields, c.max_fields,
                                           ",;", c.end_char);
        ASSERT_EQ(n, static_cast<int>(c.fields.size())) << c.text << " / " << c.max_fields;
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(std::string(fields[static_cast<std::size_t>(i)]), c.fields[static_cast<std::size_t>(i)])
                << c.text << " field " << i;
        EXPECT_EQ(fields[static_cast<std::size_t>(n)], nullptr) << "no pointer beyond the fields found";
        for (std::size_t i = length + 1; i < block.size(); ++i)
            EXPECT_EQ(block[i], '#') << c.text << ": nothing written after the text";
    }
}

TEST(SmallOperationsSplit, NeverMoreFieldsThanThePointersHold) {
    char text[] = "A,B,C,D";
    std::array<char*, 2> fields{};
    EXPECT_EQ(reg::SplitTextFields(text, fields, 10, ",", 0), 2);
    EXPECT_EQ(std::string(fields[1]), "B");
}

TEST(SmallOperationsTrack, PinpadTrackKeepsTheAccountPart) {
    EXPECT_EQ(reg::PinpadTrackAccount(";4111111111111111=2512?"), "4111111111111111");
    EXPECT_EQ(reg::PinpadTrackAccount("4111111111111111"), "4111111111111111");
    EXPECT_EQ(reg::PinpadTrackAccount(""), "");
}

class SmallOperationsTest : public KeysTest {
protected:
    // Lines of kinds 0 to 5, each with its four shift flags set to a pattern of its own.
    void add_lines() {
        shared::TransactionBuffer& buffer = *context.Transaction;
        for (int kind = 0; kind <= 5; ++kind) {
            shared::SaleFields line = buffer.line(kind);
            line.set_integer("type", kind);
            line.set_integer("tax1shift", kind % 2);
            line.set_integer("tax2shift", 1);
            line.set_integer("tax3shift", 0);
            line.set_integer("tax4shift", (kind + 1) % 2);
        }
        buffer.set_line_count(6);
    }
    std::vector<std::uint8_t> lines() const {
        const auto bytes = context.Transaction->bytes();
        return {bytes.begin() + shared::kSaleHeaderSize,
                bytes.begin() + shared::kSaleHeaderSize + 6 * shared::kSaleLineSize};
    }
};

TEST_F(SmallOperationsTest, TaxFlagsToggleOnMerchandiseLinesOnly) {
    add_lines();
    const std::vector<std::uint8_t> before = lines();
    const char* flags[] = {"tax1shift", "tax2shift", "tax3shift", "tax4shift"};
    for (int kind = 1; kind <= 4; ++kind)
        reg::ToggleLineTaxFlags(context, kind);
    for (int slot = 0; slot <= 5; ++slot) {
        const shared::ConstSaleFields line = std::as_const(*context.Transaction).line(slot);
        const shared::ConstSaleFields was(
            std::span<const std::uint8_t>(before).subspan(
                static_cast<std::size_t>(slot) * shared::kSaleLineSize, shared::kSaleLineSize),
            shared::kSaleLineFields);
        for (const char* flag : flags) {
            const bool toggled = line.integer(flag) != was.integer(flag);
            EXPECT_EQ(toggled, slot < 4) << "line of kind " << slot << " " << flag;
        }
    }
    for (int kind = 1; kind <= 4; ++kind)
        reg::ToggleLineTaxFlags(context, kind);
    EXPECT_EQ(lines(), before) << "toggled twice, every line is as it was";
    reg::ToggleLineTaxFlags(context, 0);
    reg::ToggleLineTaxFlags(context, 5);
    EXPECT_EQ(lines(), before) << "other kinds change nothing";
}

TEST_F(SmallOperationsTest, SingleLineTransactionIsPrintedAndLoggedOnce) {
    EXPECT_EQ(reg::PostSingleLineTransaction(context, 20, "SUMMARY", ""), 0);
    const shared::TransactionBuffer& buffer = *context.Transaction;
    EXPECT_EQ(buffer.header().integer("type"), 20);
    EXPECT_EQ(buffer.header().integer("status"), 7);
    EXPECT_EQ(buffer.header().text("reference"), "");
    ASSERT_EQ(buffer.line_count(), 1);
    EXPECT_EQ(buffer.line(0).integer("type"), 5);
    EXPECT_EQ(buffer.line(0).text("desc"), "SUMMARY");
    EXPECT_DOUBLE_EQ(buffer.line(0).real("price"), 0.0);
    EXPECT_EQ(host->count("PrintTransaction 0"), 1);
    EXPECT_EQ(host->count("LogSale 1"), 1);
    EXPECT_TRUE(context.SaleHeaderPrinted);
}

TEST_F(SmallOperationsTest, SingleLineTransactionKeepsItsReference) {
    reg::PostSingleLineTransaction(context, 22, "CASHIER REPORT", "Z0001");
    EXPECT_EQ(context.Transaction->header().text("reference"), "Z0001");
    EXPECT_EQ(context.Transaction->header().integer("type"), 22);
}

} // namespace
