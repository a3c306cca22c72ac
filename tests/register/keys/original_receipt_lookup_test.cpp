// The earlier receipt's parts and checks: the answer split at "-", hundredths, the labels, the
// search of the terminals' SALES.DAT files (real record files in their directories, one of
// them damaged) and the clerk check against a real STAFF table.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "keys_fixture.h"
#include "platform/fs/files.h"
#include "register/data/record_file.h"
#include "register/keys/original_receipt_lookup.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"

namespace {

using shared::StoreTagField;

struct lookup_SplitCase {
    const char* name;
    const char* answer;
    const char* receipt;
    const char* clerk;
    double amount;
    double points;
};

void PrintTo(const lookup_SplitCase& c, std::ostream* os) {
    *os << c.name << " \"" << c.answer << "\"";
}

class lookup_SplitTest : public ::testing::TestWithParam<lookup_SplitCase> {};

TEST_P(lookup_SplitTest, SplitsAtTheDashes) {
    const lookup_SplitCase& c = GetParam();
    const reg::OriginalReceipt parts = reg::SplitReceiptAnswer(c.answer);
    EXPECT_EQ(parts.receipt, c.receipt);
    EXPECT_EQ(parts.clerk, c.clerk);
    EXPECT_DOUBLE_EQ(parts.amount, c.amount);
    EXPECT_DOUBLE_EQ(parts.points, c.points);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, lookup_SplitTest,
    ::testing::Values(lookup_SplitCase{"ReceiptClerkAmount", "1234-7-1500", "1234", "7", 15.0, 0.0},
                      lookup_SplitCase{"AllFour", "1234-7-1500-250", "1234", "7", 15.0, 2.5},
                      lookup_SplitCase{"ReceiptAloneIsCut", "123456789012345", "12345678901", "", 0.0, 0.0},
                      lookup_SplitCase{"ClerkOfTwoPartsIsCut", "1234-123456", "1234", "1234", 0.0, 0.0},
                      lookup_SplitCase{"ClerkOfThreePartsStays", "1234-123456-99", "1234", "123456", 0.99,
                                       0.0},
                      lookup_SplitCase{"AmountNotANumber", "55-3-abc", "55", "3", 0.0, 0.0},
                      lookup_SplitCase{"Empty", "", "", "", 0.0, 0.0}),
    [](const ::testing::TestParamInfo<lookup_SplitCase>& info) { return std::string(info.param.name); });

TEST(lookup_Values, HundredthsAndClerkAnswers) {
    EXPECT_DOUBLE_EQ(reg::HundredthsValue("1250"), 12.5);
    EXPECT_DOUBLE_EQ(reg::HundredthsValue(" 7 "), 0.07);
    EXPECT_DOUBLE_EQ(reg::HundredthsValue("x"), 0.0);
    const reg::OriginalReceipt clerk = reg::SplitClerkAnswer("12345-300-40");
    EXPECT_EQ(clerk.clerk, "12345");
    EXPECT_DOUBLE_EQ(clerk.amount, 3.0);
    EXPECT_DOUBLE_EQ(clerk.points, 0.4);
}

class lookup_Test : public keystest::KeysTest {
protected:
    // A terminal directory with a SALES.DAT holding sales of these numbers (and, when
    // `damaged`, a record that is no sale after the first).
    std::string terminal_dir(int terminal, const std::vector<std::string>& numbers, bool damaged = false) {
        const std::string dir = fx.root + "/t" + std::to_string(terminal);
        platform::fs::make_directory(dir);
        fx.set_store_text(StoreTagField::TerminalDirs, dir, static_cast<std::size_t>(terminal));
        reg::RecordFiles& files = context.recordFiles();
        const int slot = files.recfile_open(dir + "/SALES.DAT", 1, true, false, false);
        EXPECT_GE(slot, 0);
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            shared::TransactionBuffer sale(10);
            sale.new_transaction();
            sale.header().set_text("posnum", numbers[i]);
            EXPECT_EQ(files.recfile_append(slot, sale.stored_record()), 0);
            if (damaged && i == 0) {
                const std::vector<std::uint8_t> junk(20, 0x41);
                EXPECT_EQ(files.recfile_append(slot, junk), 0);
            }
        }
        files.recfile_close(slot);
        return dir;
    }
};

TEST_F(lookup_Test, AVoidsReceiptIsFoundInAnyTerminalsSalesFile) {
    terminal_dir(2, {"100", "101"});
    fx.set_store_text(StoreTagField::TerminalDirs, fx.root + "/missing", 3); // no file: skipped
    terminal_dir(4, {"400", "401"}, true);
    terminal_dir(5, {"500", "777"});
    context.LoadSettingsRecords();

    EXPECT_TRUE(reg::ReceiptInTerminalSales(context, "777"));
    EXPECT_TRUE(reg::ReceiptInTerminalSales(context, "101"));
    EXPECT_TRUE(reg::ReceiptInTerminalSales(context, "400"));
    EXPECT_FALSE(reg::ReceiptInTerminalSales(context, "401")) << "the damaged record ends that file's search";
    EXPECT_FALSE(reg::ReceiptInTerminalSales(context, "999"));
    bool damage_logged = false;
    for (const std::string& line : log_lines())
        damage_logged = damage_logged || line.find("has a damaged sale") != std::string::npos;
    EXPECT_TRUE(damage_logged);
}

TEST_F(lookup_Test, WithoutAStaffTableEveryClerkIsAccepted) {
    EXPECT_TRUE(reg::OriginalClerkAccepted(context, "42"));
    EXPECT_TRUE(reg::OriginalClerkAccepted(context, "anyone"));
}

TEST_F(lookup_Test, TheClerkMustBeInTheStaffTableOrSignedIn) {
    fx.make_table("STAFF");
    fx.add_row(fx.own, "STAFF.DBF", [](platform::data::Table& t) { t.FieldByName("USER").SetAsInteger(7); });
    fx.add_row(fx.own, "STAFF.DBF", [](platform::data::Table& t) { t.FieldByName("USER").SetAsInteger(12); });
    context.Clerk = 3;
    EXPECT_TRUE(reg::OriginalClerkAccepted(context, "7"));
    EXPECT_TRUE(reg::OriginalClerkAccepted(context, "12"));
    EXPECT_TRUE(reg::OriginalClerkAccepted(context, "3")) << "the signed-in clerk";
    EXPECT_TRUE(reg::OriginalClerkAccepted(context, "")) << "no clerk given";
    EXPECT_FALSE(reg::OriginalClerkAccepted(context, "8"));
    EXPECT_FALSE(reg::OriginalClerkAccepted(context, "x"));
}

TEST_F(lookup_Test, LabelsFallBackToTheirEnglishTexts) {
    EXPECT_EQ(reg::OriginalReceiptLabel(context, reg::original_receipt_text::Receipt, "Original Rcpt#"),
              "  Original Rcpt# :");
    EXPECT_EQ(reg::OriginalReceiptLabel(context, reg::original_receipt_text::Amount, "A label over sixteen"),
              "A label over six :");
}

} // namespace
