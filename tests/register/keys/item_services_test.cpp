// Tests of repeating a customer's earlier order over real profile.dbf, plu.dbf and dept.dbf
// tables (the rows entered, skipped, refused and missing; the request emptied by the message
// handler) and of the transaction validation without TRANSNUM.DBF. The item input is a fake
// host that records what it is asked and prepares the work line.
#include "register/keys/item_services.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fake_keys_host.h"
#include "keys_fixture.h"
#include "platform/data/table.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "register/core/register_context.h"
#include "shared/sale/transaction_buffer.h"

namespace {

using platform::data::Table;
using shared::StoreTagField;

// Repeats earlier orders from real tables and compares two records: what the item input was asked
// for and which lines reached the transaction. A test writes rows with history(), names customer
// and posnum with request(), then calls RepeatLastOrder or RepeatOrderMessage. This host stands in
// for the item input, noting each call in entries before it either refuses or fills
// context.CurrentLine. A row found only in entries was refused, and a row in neither list was
// skipped before the input was asked.
class repeat_Host : public keystest::RecordingKeysHost {
public:
    std::vector<std::string> entries; // "code|department|quantity|price"
    std::set<std::string> refused;
    int InputDetail(reg::RegisterContext& context, std::string& code, const std::string& department,
                    const reg::ItemInputOptions& options) override {
        entries.push_back(code + "|" + department + "|" + platform::format_c("%.1f", options.quantity) + "|" +
                          platform::format_c("%.2f", options.pendingAmount));
        // Looks up the code, or the department when the code is empty. Returning before
        // CurrentLine is touched leaves the previous content there, so a caller that ignored the
        // -1 would add a stale line.
        if (refused.count(code.empty() ? department : code)) return -1;
        // Cleared first so that no field of the item before it survives into this one.
        context.CurrentLine.clear();
        shared::SaleFields line = context.CurrentLine.fields();
        // Department rows get a made-up code, "2" becoming "D2", so that line_codes() can tell
        // them from items.
        line.set_text("code", code.empty() ? "D" + department : code);
        line.set_real("qty", options.quantity);
        line.set_real("price", options.pendingAmount);
        line.set_real("amount", options.pendingAmount * options.quantity);
        return 1;
    }
};

struct ProfileRow {
    std::string customer, posnum, code;
    // 0 means an item row; history() then leaves the dept column unwritten.
    int dept;
    double qty;
};

class repeat_Test : public keystest::KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        input = std::make_shared<repeat_Host>();
        context.KeyFunctionHost = input;
        const std::string terminal_dir = fx.root + "/T1";
        testsupport::make_dirs(terminal_dir);
        // The store texts are written before LoadSettingsRecords so that the loaded settings
        // contain them.
        fx.set_store_text(StoreTagField::TerminalDirs, terminal_dir);
        fx.set_store_text(StoreTagField::cash_rounding_product_code, "RND");
        context.LoadSettingsRecords();
        context.Cashier = 5;
        ASSERT_NE(fx.totals.open_totals(0), nullptr);
        open_sale(0);

        fx.make_table("PLU");
        // RND gets a row here too, so when it is left out of an order the reason cannot be that
        // the item is missing.
        for (const auto& [code, price] :
             {std::pair{"100", 5.00}, std::pair{"300", 1.25}, std::pair{"RND", 0.0}})
            fx.add_row(fx.own, "plu.dbf", [&](Table& t) {
                t.FieldByName("code").SetAsString(code);
                t.FieldByName("price").SetAsFloat(price);
            });
        fx.make_table("DEPT");
        // Department 2 is the only one in the table, which makes a row for any other department
        // one without a match.
        fx.add_row(fx.own, "dept.dbf", [](Table& t) { t.FieldByName("code").SetAsInteger(2); });
        fx.make_table("PROFILE", fx.sharedData);
    }
    // Appends the rows in the order given; the expected entries and lines in the tests follow that
    // order.
    void history(const std::vector<ProfileRow>& rows) {
        for (const ProfileRow& r : rows)
            fx.add_row(fx.sharedData, "profile.dbf", [&](Table& t) {
                t.FieldByName("cust_id").SetAsString(r.customer);
                t.FieldByName("posnum").SetAsString(r.posnum);
                t.FieldByName("code").SetAsString(r.code);
                if (r.dept != 0) t.FieldByName("dept").SetAsString(std::to_string(r.dept));
                t.FieldByName("qty").SetAsFloat(r.qty);
            });
    }
    void request(const std::string& customer, const std::string& posnum) {
        context.RepeatOrder.customerCode = customer;
        context.RepeatOrder.posnum = posnum;
    }
    std::vector<std::string> line_codes() const {
        std::vector<std::string> out;
        for (int i = 0; i < context.Transaction->line_count(); ++i)
            out.push_back(platform::trim(context.Transaction->line(i).text("code")));
        return out;
    }

    std::shared_ptr<repeat_Host> input;
};

TEST_F(repeat_Test, AMissingItemIsSkippedWithoutAddingTheRowBeforeItAgain) {
    // GONE has no row in plu.dbf and sits between two good items, so adding the work line again
    // for it would show as a second 100. The last two rows differ from the request in just the
    // customer or just the posnum, and their quantity of 9 would stand out in entries.
    history({{"C1", "T1", "100", 0, 2},
             {"C1", "T1", "GONE", 0, 1},
             {"C1", "T1", "300", 0, 3},
             {"C2", "T1", "300", 0, 9},
             {"C1", "T2", "300", 0, 9}});
    request("C1", "T1");
    reg::RepeatLastOrder(context);
    EXPECT_EQ(input->entries, (std::vector<std::string>{"100||2.0|5.00", "300||3.0|1.25"}))
        << "items at the item table's price, only the request's rows";
    EXPECT_EQ(line_codes(), (std::vector<std::string>{"100", "300"}));
}

TEST_F(repeat_Test, DepartmentRowsNeedTheDepartmentAndRoundingAndRefusedRowsAddNothing) {
    // Of the five rows, department 9 and RND never reach the input, 100 reaches it and is refused,
    // and department 2 and 300 become lines. That makes three entries but two lines, and 300 shows
    // that the order goes on after a refusal.
    history({{"C1", "T1", "", 2, 1},
             {"C1", "T1", "", 9, 1},
             {"C1", "T1", "RND", 0, 1},
             {"C1", "T1", "100", 0, 1},
             {"C1", "T1", "300", 0, 1}});
    input->refused = {"100"};
    request("C1", "T1");
    reg::RepeatLastOrder(context);
    // The department row is passed with an empty code and a price of 0.00, whereas the items carry
    // their plu.dbf price.
    EXPECT_EQ(input->entries, (std::vector<std::string>{"|2|1.0|0.00", "100||1.0|5.00", "300||1.0|1.25"}));
    EXPECT_EQ(line_codes(), (std::vector<std::string>{"D2", "300"})) << "the refused row adds nothing";
}

TEST_F(repeat_Test, AnOrderOfOnlyTheRoundingProductAddsNothing) {
    history({{"C1", "T1", "RND", 0, 1}});
    request("C1", "T1");
    reg::RepeatLastOrder(context);
    EXPECT_TRUE(input->entries.empty());
    EXPECT_EQ(context.Transaction->line_count(), 0);
}

TEST_F(repeat_Test, TheMessageHandlerEmptiesTheRequestSoASecondMessageAddsNothing) {
    history({{"C1", "T1", "100", 0, 1}});
    request("C1", "T1");
    reg::RepeatOrderMessage(context);
    EXPECT_EQ(line_codes(), (std::vector<std::string>{"100"}));
    EXPECT_FALSE(context.RepeatOrder.made());
    // Joined so that one comparison shows both halves of the request to be empty.
    EXPECT_EQ(context.RepeatOrder.customerCode + context.RepeatOrder.posnum, "");
    reg::RepeatOrderMessage(context);
    // The profile row is still in the table, so it is the emptied request alone that keeps the
    // line count at 1.
    EXPECT_EQ(context.Transaction->line_count(), 1);

    request("C1", ""); // half a request does nothing
    reg::RepeatOrderMessage(context);
    EXPECT_EQ(context.Transaction->line_count(), 1);
    // Still the single entry of the first message: neither the repeated nor the half request got
    // as far as the item input.
    EXPECT_EQ(input->entries.size(), 1u);
}

TEST_F(repeat_Test, TheValidationDialogReturnsAtOnceWithoutTransnum) {
    // Called directly and not installed in the context, so repeat_Host plays no part. SetUp makes
    // PLU, DEPT and PROFILE but no TRANSNUM, which is the condition under test.
    testsupport::FakeKeysHost neutral;
    neutral.ValidateTransaction(context);
    EXPECT_TRUE(fx.ui.calls().empty());
    // Searches the log for the dialog's name, since an absent dialog must leave no trace there as
    // well as no call on the screen.
    for (const std::string& line : log_lines())
        EXPECT_EQ(line.find("TFormValidateTransaction"), std::string::npos) << line;
}

} // namespace
