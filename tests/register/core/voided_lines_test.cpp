// Tests of the voided lines kept for the kitchen tickets: whole copies by value, read back by
// field, until cleared.
#include "register/core/voided_lines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shared/sale/transaction_buffer.h"

namespace {

TEST(voidedLines, KeepWholeCopiesUntilCleared) {
    reg::TVoidedLines voided;
    shared::SaleLine line;
    line.fields().set_text("code", "4011");
    line.fields().set_real("qty", 2.0);
    voided.Add(line.bytes());
    line.fields().set_text("code", "5000"); // the copy does not follow the original
    voided.Add(line.bytes());
    ASSERT_EQ(voided.Count(), 2u);
    EXPECT_EQ(std::memcmp(voided[1].data(), line.bytes().data(), shared::kSaleLineSize), 0);
    EXPECT_EQ(voided.fields(0).text("code"), "4011");
    EXPECT_EQ(voided.fields(0).real("qty"), 2.0);
    voided.Clear();
    EXPECT_EQ(voided.Count(), 0u);
}

TEST(voidedLines, AShortImageIsZeroFilled) {
    reg::TVoidedLines voided;
    const std::vector<std::uint8_t> start{'A', 'B'};
    voided.Add(start);
    ASSERT_EQ(voided.Count(), 1u);
    EXPECT_EQ(voided.fields(0).text("code"), "AB");
    EXPECT_EQ(voided.fields(0).real("qty"), 0.0);
    EXPECT_EQ(voided[0][shared::kSaleLineSize - 1], 0);
}

} // namespace
