// The demo store with the program's hosts, through the key path: a department whose AUTOTYPE
// takes a percent of the subtotal enters that amount without asking a price, an item's volume
// discount becomes its discount line once per break, and a finished sale's leftovers (pricing
// slots, gift cards, a pending volume line, the gift host's card entries) do not reach the next
// sale.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "demo_register.h"
#include "demo_store.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "platform/ui/scripted_ui.h"
#include "register/app/main_form.h"
#include "register/core/register_context.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "shared/sale/transaction_buffer.h"
#include "temp_dir.h"

namespace {

// The touch department key: the pending department text is the department.
constexpr int kDemoDepartmentKey = 181;
constexpr int kDemoTenderKeyBase = 9;
constexpr int kDemoTextLine = 5;

class DemoKeyServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        demo.program_hosts = true;
        form = &demo.open(1, true);
        till = &demo.till();
        const demostore::DemoUser& cashier = demostore::demo_users()[1];
        demo.expect_sign_in(cashier.number, cashier.password);
        ASSERT_EQ(form->begin_stuff(), cashier.number) << till->ui.transcript();
    }

    // The department's AUTOTYPE and AUTO% written into the register's department file.
    void set_auto(const std::string& code, int type, double percent) {
        edit_row(till->context.Handles.dept, code, [&](reg::RecordView& view) {
            view.set_number("AUTOTYPE", type);
            view.set_number("AUTO%", percent);
        });
    }

    // One row of a record file open in the register, changed and written back.
    void edit_row(reg::RecordHandle& file, const std::string& code,
                  const std::function<void(reg::RecordView&)>& change) {
        ASSERT_TRUE(file.open());
        reg::BpLayer& layer = till->context.layer();
        const std::uint32_t count = layer.bp_reccount(file.handle);
        for (std::uint32_t r = 1; r <= count; ++r) {
            ASSERT_EQ(layer.bp_read_record(file.handle, r, file.buffer), 1);
            reg::RecordView view = layer.view(file.handle, file.buffer);
            if (platform::trim(view.text("CODE")) != code) continue;
            change(view);
            ASSERT_EQ(layer.bp_write(file.handle, file.buffer), 1);
            return;
        }
        FAIL() << "no row " << code;
    }

    void department_key(const std::string& department, const std::string& entry) {
        till->context.PendingDepartment = department;
        demo.key(entry, kDemoDepartmentKey);
    }

    // The sale's lines other than text lines: department and amount.
    std::vector<std::pair<std::string, double>> item_lines() const {
        std::vector<std::pair<std::string, double>> out;
        const shared::TransactionBuffer& sale = *till->context.Transaction;
        for (int i = 0; i < sale.line_count(); ++i)
            if (sale.line(i).integer("type") != kDemoTextLine)
                out.emplace_back(platform::trim(sale.line(i).text("dept")), sale.line(i).real("amount"));
        return out;
    }
    std::size_t dialogs() const { return till->ui.calls_of(platform::ui::CallKind::Dialog).size(); }

    testsupport::TempDir tmp;
    testsupport::DemoTill demo{tmp.file("demo"),
                               platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0)};
    testsupport::DemoRegister* till = nullptr;
    reg::TForm1* form = nullptr;
};

TEST_F(DemoKeyServicesTest, APercentOfTheSubtotalIsEnteredWithoutAskingThePrice) {
    ASSERT_NO_FATAL_FAILURE(set_auto("5", 2, 10.0));
    department_key("1", "6.24");
    ASSERT_EQ(item_lines().size(), 1u) << till->ui.transcript();
    EXPECT_NEAR(till->context.Sale.totals.subtotal, 6.24, 0.001);

    const std::size_t before = dialogs();
    department_key("5", "");
    EXPECT_EQ(dialogs(), before); // no price prompt
    const auto lines = item_lines();
    ASSERT_EQ(lines.size(), 2u) << till->ui.transcript();
    EXPECT_EQ(lines[1].first, "5");
    EXPECT_NEAR(lines[1].second, 0.62, 0.001);
    EXPECT_EQ(till->ui.pending_answers(), 0u);
}

TEST_F(DemoKeyServicesTest, AVolumeBreakGivesItsDiscountLineOnce) {
    // Pasta at 2.19, 10% off every third unit.
    ASSERT_NO_FATAL_FAILURE(edit_row(till->context.Handles.items, "1005", [](reg::RecordView& view) {
        view.set_number("VD_QTY", 3);
        view.set_number("VD_DISC", 10);
        view.set_text("VD_DESC", "3 FOR 10% OFF");
    }));
    for (int i = 0; i < 4; ++i)
        demo.key("1005");
    // Three units earn 0.66 off (10% of 6.57), entered once after the third; the fourth earns
    // nothing yet. The discount line is the item's, of no quantity.
    const shared::TransactionBuffer& sale = *till->context.Transaction;
    std::vector<double> units;
    std::vector<double> discounts;
    std::vector<std::string> notes;
    std::vector<int> covered; // the units' no-discount marks
    for (int i = 0; i < sale.line_count(); ++i) {
        const auto line = sale.line(i);
        const std::string desc = platform::trim(line.text("desc"));
        if (line.integer("type") == kDemoTextLine) {
            if (desc == "3 FOR 10% OFF") notes.push_back(desc);
            continue;
        }
        ASSERT_EQ(platform::trim(line.text("code")), "1005");
        if (line.real("qty") == 0.0) {
            discounts.push_back(line.real("amount"));
            EXPECT_EQ(line.integer("nondisc"), 1);
        } else {
            units.push_back(line.real("amount"));
            covered.push_back(static_cast<int>(line.integer("nondisc")));
        }
    }
    EXPECT_EQ(units.size(), 4u) << till->ui.transcript();
    // The three units the discount covers take no further discount.
    EXPECT_EQ(covered, (std::vector<int>{1, 1, 1, 0}));
    ASSERT_EQ(discounts.size(), 1u) << till->ui.transcript();
    EXPECT_NEAR(discounts[0], -0.66, 0.001);
    EXPECT_EQ(notes.size(), 1u);
    EXPECT_EQ(till->ui.pending_answers(), 0u);
}

TEST_F(DemoKeyServicesTest, TheNextSaleStartsWithoutTheFinishedSalesLeftovers) {
    demo.key("1001");
    demo.key("5.00", kDemoTenderKeyBase + demostore::kCashTender);
    ASSERT_NE(till->context.Transaction->header().integer("status"), 3) << till->ui.transcript();

    // What the finished sale left behind.
    reg::RegisterContext& context = till->context;
    context.Sale.giftCards = {"6001"};
    context.Sale.mixMatchSlots.resize(1);
    context.Sale.volumeSlots.resize(1);
    context.Sale.volume.pending = true;
    context.Sale.volume.itemCode = "1001";
    context.Sale.volume.description = "VOLUME DISCOUNT";
    context.Sale.volume.amount = 0.50;
    context.GiftHost.GiftHostBound = true;
    context.GiftHost.GiftReceiptLines.emplace(std::vector<std::string>{"Card #: 6001"});

    // The next item clears the finished sale first.
    demo.key("1003");
    EXPECT_EQ(item_lines(), (std::vector<std::pair<std::string, double>>{{"1", 1.25}}))
        << till->ui.transcript();
    // No stray volume line: the text lines are the receipt header's.
    for (int i = 0; i < context.Transaction->line_count(); ++i)
        EXPECT_NE(platform::trim(context.Transaction->line(i).text("desc")), "VOLUME DISCOUNT");
    EXPECT_TRUE(context.Sale.giftCards.empty());
    EXPECT_TRUE(context.Sale.mixMatchSlots.empty());
    EXPECT_TRUE(context.Sale.volumeSlots.empty());
    EXPECT_FALSE(context.Sale.volume.pending);
    ASSERT_TRUE(context.GiftHost.GiftReceiptLines.has_value());
    EXPECT_TRUE(context.GiftHost.GiftReceiptLines->empty());
    context.GiftHost.GiftHostBound = false;
}

} // namespace
