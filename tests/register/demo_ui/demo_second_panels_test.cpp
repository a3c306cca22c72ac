// The second receipt and total windows on the demo store, as the program wires the register:
// enabled in the terminal's tillpoint.INI, they follow the sale through the key path (lines
// added and voided, the total), and the next sale starts them empty.
#include <gtest/gtest.h>

#include <QLabel>

#include <string>
#include <vector>

#include "demo_register.h"
#include "demo_store.h"
#include "platform/ini/ini_file.h"
#include "platform/time/datetime.h"
#include "register/app/main_form.h"
#include "register/core/register_context.h"
#include "register/sale/customer_panels.h"
#include "register/sale/receipt_list.h"
#include "shared/sale/transaction_buffer.h"
#include "temp_dir.h"

namespace {

// A function number handed to key(), as is the tender base below plus a tender's number;
// kPanelsTextLine is instead a value of a sale line's "type" field.
constexpr int kPanelsVoidLine = 6;
constexpr int kPanelsTenderKeyBase = 9;
constexpr int kPanelsTextLine = 5;

// Each test gets its own demo store in a temporary directory. tmp is declared before demo because
// demo's initialiser uses it, and it therefore also outlives demo. till and form only point at
// what demo hands out.
class DemoSecondPanelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings are written before demo.open(), so that they are in the file when the
        // register and its windows are made.
        platform::IniFile ini(demo.term(1) + "/tillpoint.INI");
        ini.WriteString("PANEL_RECEIPT_2", "Enabled", "Yes");
        ini.WriteString("PANEL_RECEIPT_2", "LEFT_COLUMN_CHARACTER_WIDTH", "16");
        ini.WriteString("PANEL_RECEIPT_2", "RIGHT_COLUMN_CHARACTER_WIDTH", "7");
        ini.WriteString("PANEL_TOTAL_2", "Enabled", "Yes");
        ini.WriteString("PANEL_TOTAL_2", "LEFT_COLUMN_CHARACTER_WIDTH", "8");
        ini.WriteString("PANEL_TOTAL_2", "RIGHT_COLUMN_CHARACTER_WIDTH", "8");
        demo.program_hosts = true;
        form = &demo.open(1, true);
        till = &demo.till();
        const demostore::DemoUser& cashier = demostore::demo_users()[1];
        // The sign-in answer has to be queued first, since begin_stuff() asks for it while it runs
        // and returns the number of the user signed in.
        demo.expect_sign_in(cashier.number, cashier.password);
        ASSERT_EQ(form->begin_stuff(), cashier.number) << till->ui.transcript();
        ASSERT_TRUE(till->context.ReceiptPanel2);
        ASSERT_TRUE(till->context.TotalPanel2);
    }

    void key(const std::string& entry, int function = 0) { demo.key(entry, function); }
    std::string receipt() const { return till->context.ReceiptPanel2->Text(); }
    // The sale's item lines (text lines aside).
    std::vector<int> item_lines() const {
        // Returns positions in the whole sale buffer, not a count among items, so text lines ahead
        // of the first item shift the result. It needs an existing Transaction.
        const shared::TransactionBuffer& sale = *till->context.Transaction;
        std::vector<int> out;
        for (int i = 0; i < sale.line_count(); ++i)
            if (sale.line(i).integer("type") != kPanelsTextLine) out.push_back(i);
        return out;
    }
    std::string total() const { return till->context.TotalPanel2->Label->text().toStdString(); }

    testsupport::TempDir tmp;
    testsupport::DemoTill demo{tmp.file("demo"),
                               platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0)};
    testsupport::DemoRegister* till = nullptr;
    reg::TForm1* form = nullptr;
};

TEST_F(DemoSecondPanelsTest, TheWindowsFollowTheSaleThroughTheKeyPath) {
    key("1001");
    // The expected row is 24 characters: a left column of 16, one space, and a right column of 7
    // with the price aligned right. The total is built likewise from 8 + 1 + 8.
    EXPECT_EQ(receipt(), "WHITE BREAD         2.49");
    EXPECT_EQ(total(), " Total :    $2.49");

    key("1003");
    EXPECT_EQ(receipt(), "WHITE BREAD         2.49\nCHOCOLATE BAR       1.25");
    // 2.49 + 1.25 = 3.74, and the chocolate bar's two taxes, 0.06 and 0.09, bring it to 3.89. The
    // bread is untaxed.
    EXPECT_EQ(total(), " Total :    $3.89");

    // The bread voided: its reversing line, of quantity -1, follows it.
    till->context.ReceiptGrid.list->SetCurrentRow(item_lines()[0]);
    // The entry is empty, so the row selected just above decides which line is voided.
    key("", kPanelsVoidLine);
    ASSERT_EQ(item_lines().size(), 3u) << till->ui.transcript();
    EXPECT_EQ(receipt(),
              "WHITE BREAD         2.49\n  -1 @ 2.49\nWHITE BREAD        -2.49\nCHOCOLATE BAR       1.25");
    // Voiding the bread takes off exactly 2.49, leaving 1.25 plus 0.15 tax.
    EXPECT_EQ(total(), " Total :    $1.40");

    // 5.00 covers the 1.40 due, so this ends the sale and the next code opens a new one.
    key("5.00", kPanelsTenderKeyBase + demostore::kCashTender);
    key("1003");
    EXPECT_EQ(receipt(), "CHOCOLATE BAR       1.25") << "a new sale starts the window empty";
}

} // namespace
