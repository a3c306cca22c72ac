// Tests of the store and terminal settings readers: whole numbers and reals of plain and indexed
// fields, text fields, non-finite reals, and records not loaded yet.
#include "register/core/setting_numbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <span>
#include <string>

#include "platform/binary/record_image.h"
#include "register/core/register_context.h"
#include "register/data/settings_files.h"
#include "register_fixture.h"

namespace {

using shared::StoreTagField;
using shared::TermTagField;

class sn_Test : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        fx.set_store_number(StoreTagField::store_num, 1);
        fx.set_terminal_number(TermTagField::terminal_num, 1);
        context.LoadSettingsRecords();
    }
    std::span<std::uint8_t> store() {
        return {context.settings().store_tag_ptr(), context.settings().store_block().size()};
    }
    std::span<std::uint8_t> terminal() { return context.settings().terminal_block(); }
};

// One store field written in memory and what both readers answer for one index.
struct sn_StoreCase {
    const char* name;
    StoreTagField field;
    int index;
    double written;
    std::int64_t number;
    double real;
};
void PrintTo(const sn_StoreCase& c, std::ostream* os) {
    *os << c.name;
}

class sn_StoreTest : public sn_Test, public ::testing::WithParamInterface<sn_StoreCase> {};

TEST_P(sn_StoreTest, ReadsTheField) {
    const sn_StoreCase& c = GetParam();
    const platform::BinaryField& f = shared::storetag_field(c.field);
    if (c.index >= 0 && static_cast<std::size_t>(c.index) < f.count)
        platform::write_real(store(), f, c.written, static_cast<std::size_t>(c.index));
    EXPECT_EQ(reg::StoreNumber(context, c.field, c.index), c.number);
    EXPECT_DOUBLE_EQ(reg::StoreReal(context, c.field, c.index), c.real);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, sn_StoreTest,
    ::testing::Values(sn_StoreCase{"byte", StoreTagField::cash_type, 0, -3, -3, -3.0},
                      sn_StoreCase{"word", StoreTagField::store_num, 0, 1234, 1234, 1234.0},
                      sn_StoreCase{"double", StoreTagField::points_percentage, 0, 2.75, 2, 2.75},
                      sn_StoreCase{"indexed_float", StoreTagField::tender_maximum, 4, 99.5, 99, 99.5},
                      sn_StoreCase{"index_past_count", StoreTagField::tender_maximum, 12, 0, 0, 0.0},
                      sn_StoreCase{"negative_index", StoreTagField::tender_maximum, -1, 0, 0, 0.0},
                      sn_StoreCase{"text", StoreTagField::comments, 0, 0, 0, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(sn_Test, IndexedStoreElementsAreReadApart) {
    const platform::BinaryField& f = shared::storetag_field(StoreTagField::tender_maximum);
    platform::write_real(store(), f, 10.25, 0);
    platform::write_real(store(), f, 20.5, 11);
    EXPECT_DOUBLE_EQ(reg::StoreReal(context, StoreTagField::tender_maximum), 10.25);
    EXPECT_DOUBLE_EQ(reg::StoreReal(context, StoreTagField::tender_maximum, 11), 20.5);
    EXPECT_DOUBLE_EQ(reg::StoreReal(context, StoreTagField::tender_maximum, 5), 0.0);
}

TEST_F(sn_Test, TextFieldsReadZero) {
    platform::write_text(store(), shared::storetag_field(StoreTagField::comments), "12");
    platform::write_text(terminal(), shared::termtag_field(TermTagField::language_descriptor), "7");
    EXPECT_EQ(reg::StoreNumber(context, StoreTagField::comments), 0);
    EXPECT_EQ(reg::TerminalNumber(context, TermTagField::language_descriptor), 0);
    EXPECT_DOUBLE_EQ(reg::TerminalReal(context, TermTagField::language_descriptor), 0.0);
}

TEST_F(sn_Test, TerminalNumbersAndReals) {
    platform::write_int(terminal(), shared::termtag_field(TermTagField::terminal_num), 42);
    platform::write_real(terminal(), shared::termtag_field(TermTagField::cash_in_drawer_limit), 500.75);
    EXPECT_EQ(reg::TerminalNumber(context, TermTagField::terminal_num), 42);
    EXPECT_DOUBLE_EQ(reg::TerminalReal(context, TermTagField::terminal_num), 42.0);
    EXPECT_EQ(reg::TerminalNumber(context, TermTagField::cash_in_drawer_limit), 500);
    EXPECT_DOUBLE_EQ(reg::TerminalReal(context, TermTagField::cash_in_drawer_limit), 500.75);
    EXPECT_EQ(reg::TerminalNumber(context, TermTagField::terminal_num, 1), 0);
}

TEST_F(sn_Test, NonFiniteRealsReadZero) {
    platform::write_real(store(), shared::storetag_field(StoreTagField::points_percentage),
                         std::numeric_limits<double>::quiet_NaN());
    platform::write_real(terminal(), shared::termtag_field(TermTagField::cash_in_drawer_limit),
                         std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(reg::StoreReal(context, StoreTagField::points_percentage), 0.0);
    EXPECT_DOUBLE_EQ(reg::TerminalReal(context, TermTagField::cash_in_drawer_limit), 0.0);
}

TEST_F(sn_Test, ValuesOfTheFilesAfterLoading) {
    fx.set_store_number(StoreTagField::product_code_length, 13);
    fx.set_terminal_number(TermTagField::terminal_num, 7);
    EXPECT_EQ(reg::StoreNumber(context, StoreTagField::product_code_length), 0);
    context.LoadSettingsRecords();
    EXPECT_EQ(reg::StoreNumber(context, StoreTagField::product_code_length), 13);
    EXPECT_EQ(reg::TerminalNumber(context, TermTagField::terminal_num), 7);
}

class sn_NotLoadedTest : public testsupport::RegisterContextTest {};

TEST_F(sn_NotLoadedTest, RecordsNotLoadedReadZero) {
    fx.set_store_number(StoreTagField::store_num, 9);
    EXPECT_EQ(reg::StoreNumber(context, StoreTagField::store_num), 0);
    EXPECT_DOUBLE_EQ(reg::StoreReal(context, StoreTagField::tender_maximum, 3), 0.0);
    EXPECT_EQ(reg::TerminalNumber(context, TermTagField::terminal_num), 0);
}

} // namespace
