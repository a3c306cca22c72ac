// Tests of the program, shelf-label and clerk-key functions: the entry line split into a program
// and its arguments without a shell, the shelf label over a real plu.dbf with a fake label
// program that records what it reads (the item's fields put back afterwards), and the preset
// clerks of the clerk keys.
#include "register/keys/program_label_keys.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "function_keys_fixture.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "register/data/data_context.h"
#include "register/keys/clerk_account_keys.h"
#include "register/tables/table_classes.h"
#include "shared/sale/transaction_buffer.h"

namespace {

using keystest::FunctionKeysTest;
using platform::data::Table;

TEST(programlabel_Words, EntryLineSplitsIntoProgramAndArguments) {
    EXPECT_EQ(reg::ProgramEntryWords("report.sh a b"), (std::vector<std::string>{"report.sh", "a", "b"}));
    EXPECT_EQ(reg::ProgramEntryWords("x; rm -rf y"), (std::vector<std::string>{"x;", "rm", "-rf", "y"}));
    EXPECT_EQ(reg::ProgramEntryWords("  lone  "), (std::vector<std::string>{"lone"}));
    EXPECT_TRUE(reg::ProgramEntryWords("   ").empty());
}

TEST(programlabel_Code, LabelCodeCarriesTheCodeAndTheCents) {
    EXPECT_EQ(reg::LabelCode("123", 4.99), "20012300499");
    EXPECT_EQ(reg::LabelCode("12345", 0.0), "21234500000");
    EXPECT_EQ(reg::LabelCode("1", 1234.56), "20000100000") << "six digits of cents are left out";
    EXPECT_EQ(reg::LabelCode("123456", 4.99), "") << "a long code has no label code";
}

class programlabel_Test : public FunctionKeysTest {};

TEST_F(programlabel_Test, ProgramStartsTheFirstWordWithTheOthersAsArguments) {
    press(202, "report.sh a b");
    press(202, "x; rm -rf y");
    press(202, "   ");
    ASSERT_EQ(keys->programs.size(), 2u) << "an empty entry starts nothing";
    EXPECT_EQ(keys->programs[0].first, "report.sh");
    EXPECT_EQ(keys->programs[0].second, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(keys->programs[1].first, "x;");
    EXPECT_EQ(keys->programs[1].second, (std::vector<std::string>{"rm", "-rf", "y"}));
}

// The label program as a fake: what ITEM.LST and the item record held while it ran.
class LabelHost : public keystest::FunctionKeysHost {
public:
    std::string list;
    std::string code5;
    double freight = 0.0;
    double price = 0.0;
    int runs = 0;
    bool RunProgramWait(reg::RegisterContext& context, const std::string& program,
                        const std::vector<std::string>& arguments) override {
        keystest::FunctionKeysHost::RunProgramWait(context, program, arguments);
        ++runs;
        list = platform::fs::read_file(platform::fs::join(context.data().working_directory(), "ITEM.LST"));
        reg::TTableNetPlu items(context.settings());
        if (items.FindCode("123")) {
            code5 = items.FieldByName("plu_num5").AsString();
            freight = items.FieldByName("freight").AsFloat();
            price = items.FieldByName("c_price").AsFloat();
        }
        return true;
    }
};

class programlabel_LabelTest : public FunctionKeysTest {
protected:
    void SetUp() override {
        FunctionKeysTest::SetUp();
        labels = std::make_shared<LabelHost>();
        keys = labels;
        context.KeyFunctionHost = labels;
        host = labels;
        fx.make_table("PLU", fx.sharedData);
        fx.add_row(fx.sharedData, "plu.dbf", [](Table& t) {
            t.FieldByName("code").SetAsString("123");
            t.FieldByName("freight").SetAsFloat(7.5);
            t.FieldByName("c_price").SetAsFloat(3.25);
            t.FieldByName("plu_num5").SetAsString("ALT5");
        });
    }
    void sale_line(const char* code, double qty, double amount) {
        open_sale(3);
        shared::SaleFields line = context.Transaction->line(0);
        line.set_text("code", code);
        line.set_real("qty", qty);
        line.set_real("amount", amount);
        context.Transaction->set_line_count(1);
        context.Sale.lineCount = 1;
        context.ReceiptGrid.hasGrid = true;
        context.ReceiptGrid.lastShownLine = 0;
        context.ReceiptGrid.currentRow = 0;
    }
    std::shared_ptr<LabelHost> labels;
};

TEST_F(programlabel_LabelTest, LabelValuesAreSeenByTheLabelProgramAndPutBackAfterwards) {
    sale_line("123", 2.0, 4.99);
    press(229);
    ASSERT_EQ(labels->runs, 1);
    EXPECT_EQ(keys->programs[0].first, "LABELS.BAT");
    EXPECT_EQ(labels->list, "{CODE},{QTY},{DESC},{VENDOR},{PRICE}\r\n123,1,,,1.00\r\n");
    EXPECT_EQ(labels->code5, "20012300499");
    EXPECT_DOUBLE_EQ(labels->freight, 2.0);
    EXPECT_NEAR(labels->price, 4.99, 1e-6);

    reg::TTableNetPlu items(context.settings());
    ASSERT_TRUE(items.FindCode("123"));
    EXPECT_EQ(items.FieldByName("plu_num5").AsString(), "ALT5");
    EXPECT_DOUBLE_EQ(items.FieldByName("freight").AsFloat(), 7.5);
    EXPECT_DOUBLE_EQ(items.FieldByName("c_price").AsFloat(), 3.25);
}

TEST_F(programlabel_LabelTest, NoLinesOrTheEmptyRowPrintNoLabel) {
    open_sale(3);
    press(229);
    sale_line("123", 1.0, 4.99);
    context.ReceiptGrid.currentRow = 1; // the empty row after the last line
    press(229);
    EXPECT_EQ(labels->runs, 0);
    EXPECT_FALSE(
        platform::fs::file_exists(platform::fs::join(context.data().working_directory(), "ITEM.LST")));
}

TEST(programlabel_Clerks, ClerkKeysRunOneToTwenty) {
    EXPECT_EQ(reg::ClerkKeyNumber(226), 1);
    EXPECT_EQ(reg::ClerkKeyNumber(228), 3);
    EXPECT_EQ(reg::ClerkKeyNumber(237), 4);
    EXPECT_EQ(reg::ClerkKeyNumber(253), 20);
    for (int f = 229; f <= 236; ++f)
        EXPECT_EQ(reg::ClerkKeyNumber(f), 0) << f;
    EXPECT_EQ(reg::ClerkKeyNumber(254), 0);
}

} // namespace
