// The terminal and grand totals records: the entry tables against the record sizes, and the
// typed views' reads, writes and refusals.
#include "shared/sale/totals_records.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <ostream>
#include <vector>

#include "platform/core/error.h"

namespace {

using shared::FieldKind;
using shared::GrandField;
using shared::TotalsField;

TEST(TotalsRecordLayout, EveryEntryLiesInsideItsRecordWithoutOverlap) {
    EXPECT_EQ(shared::totals_layout_problem(shared::kTerminalTotalsFields, shared::kTerminalTotalsSize), "");
    EXPECT_EQ(shared::totals_layout_problem(shared::kGrandTotalsFields, shared::kGrandTotalsSize), "");
}

TEST(TotalsRecordLayout, CheckNamesOverlapsEntriesBeyondTheRecordAndWrongWidths) {
    const shared::BinaryField overlapping[] = {{"a", 10, 8, FieldKind::Double},
                                               {"b", 2, 4, FieldKind::Float, 3}};
    EXPECT_EQ(shared::totals_layout_problem(overlapping, 64), "b overlaps a");
    const shared::BinaryField beyond[] = {{"last", 60, 8, FieldKind::Double}};
    EXPECT_EQ(shared::totals_layout_problem(beyond, 64), "last ends at 68, beyond the 64-byte record");
    const shared::BinaryField wide[] = {{"odd", 0, 8, FieldKind::Float}};
    EXPECT_EQ(shared::totals_layout_problem(wide, 64), "odd is neither a 4-byte count nor an 8-byte amount");
}

// Offsets of the entries other parts of the suite rely on, by element.
struct TotalsOffsetCase {
    const char* label;
    TotalsField field;
    int index;
    std::size_t offset;
};

void PrintTo(const TotalsOffsetCase& c, std::ostream* out) {
    *out << c.label;
}

class TotalsOffsets : public ::testing::TestWithParam<TotalsOffsetCase> {};

TEST_P(TotalsOffsets, ElementLandsAtItsOffset) {
    const TotalsOffsetCase& c = GetParam();
    std::vector<std::uint8_t> image(shared::kTerminalTotalsSize, 0);
    const shared::TerminalTotals totals(image);
    const bool is_count = shared::totals_field(c.field).kind == FieldKind::Float;
    if (is_count) {
        totals.set_count(c.field, 3.0f, c.index);
        float stored = 0;
        std::memcpy(&stored, image.data() + c.offset, 4);
        EXPECT_EQ(stored, 3.0f);
    } else {
        totals.set_amount(c.field, -12.34, c.index);
        double stored = 0;
        std::memcpy(&stored, image.data() + c.offset, 8);
        EXPECT_EQ(stored, -12.34);
    }
    const std::size_t width = is_count ? 4 : 8;
    for (std::size_t i = 0; i < image.size(); ++i) {
        if (i >= c.offset && i < c.offset + width) continue;
        ASSERT_EQ(image[i], 0) << "byte " << i;
    }
}

const TotalsOffsetCase kTotalsOffsetCases[] = {
    {"dept1_quantity", TotalsField::dept_quantity, 0, 86},
    {"dept200_quantity", TotalsField::dept_quantity, 199, 882},
    {"dept1_amount", TotalsField::dept_amount, 0, 894},
    {"dept200_amount", TotalsField::dept_amount, 199, 2486},
    {"cash_in_drawer", TotalsField::cash_in_drawer, 0, 2654},
    {"void_hash_amount", TotalsField::void_hash_amount, 0, 2782},
    {"tender12_sales_count", TotalsField::tender_sales_count, 11, 2858},
    {"tender12_sales", TotalsField::tender_sales, 11, 2950},
    {"tender3_completed", TotalsField::completed_tender, 2, 3190},
    {"special_payment", TotalsField::special_payment, 0, 3346},
    {"taxable", TotalsField::taxable, 0, 3358},
    {"no_sale_count", TotalsField::no_sale_count, 0, 3366},
    {"non_add_count", TotalsField::non_add_count, 0, 3370},
};

INSTANTIATE_TEST_SUITE_P(Entries, TotalsOffsets, ::testing::ValuesIn(kTotalsOffsetCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(TotalsViews, CountsAddOneAndAmountsReadBack) {
    std::vector<std::uint8_t> image(shared::kTerminalTotalsSize, 0xAA);
    const shared::TerminalTotals totals(image);
    totals.clear();
    totals.add_one(TotalsField::roa_count);
    totals.add_one(TotalsField::roa_count);
    totals.set_amount(TotalsField::dept_amount, 7.5, 6);
    EXPECT_EQ(totals.count(TotalsField::roa_count), 2.0f);
    EXPECT_EQ(totals.amount(TotalsField::dept_amount, 6), 7.5);
    EXPECT_EQ(totals.amount(TotalsField::dept_amount, 5), 0.0);

    std::vector<std::uint8_t> grand_image(shared::kGrandTotalsSize, 0x11);
    const shared::GrandTotals grand(grand_image);
    grand.set_amount(GrandField::net_sales, 45.0);
    EXPECT_EQ(grand.amount(GrandField::net_sales), 45.0);
    EXPECT_EQ(grand_image[0], 0x11); // bytes outside the entries are carried
    EXPECT_EQ(grand_image[30], 0x11);
}

TEST(TotalsViews, RefusesWrongKindIndexAndRecordSize) {
    std::vector<std::uint8_t> image(shared::kTerminalTotalsSize, 0);
    const shared::TerminalTotals totals(image);
    EXPECT_THROW(totals.count(TotalsField::roa), platform::Error);
    EXPECT_THROW(totals.set_amount(TotalsField::roa_count, 1.0), platform::Error);
    EXPECT_THROW(totals.set_amount(TotalsField::dept_amount, 1.0, 200), platform::Error);
    EXPECT_THROW(totals.amount(TotalsField::tender_sales, -1), platform::Error);
    std::vector<std::uint8_t> short_image(100, 0);
    EXPECT_THROW(shared::TerminalTotals{short_image}, platform::Error);
    EXPECT_THROW(shared::GrandTotals{short_image}, platform::Error);
}

} // namespace
