// The keyboard's amount limits on the demo store, with the program's hosts: a subtotal discount
// over its limit, keyed through the key path, is refused unless a supervisor signs in for it
// at the prompt line.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>

#include <cstring>
#include <string>
#include <vector>

#include "demo_register.h"
#include "demo_store.h"
#include "platform/fs/files.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "register/app/main_form.h"
#include "register/core/keyboard_record.h"
#include "register/core/register_context.h"
#include "register/data/data_context.h"
#include "register/keys/preset_keys.h"
#include "shared/sale/transaction_buffer.h"
#include "temp_dir.h"

namespace {

// SUBTOTAL_DISCOUNT, and the kind of the line it adds.
constexpr int kSubtotalDiscountFunction = 3;
constexpr int kSubtotalDiscountLineKind = 4;

class DemoAmountLimitTest : public ::testing::Test {
protected:
    void SetUp() override {
        demo.program_hosts = true;
        form = &demo.open(1, true);
        till = &demo.till();
        const demostore::DemoUser& cashier = demostore::demo_users()[1];
        demo.expect_sign_in(cashier.number, cashier.password);
        ASSERT_EQ(form->begin_stuff(), cashier.number) << till->ui.transcript();
    }

    // The layout's limit of a function written into keybdtag.dat and read again.
    void set_limit(int function, double limit) {
        const std::string path = till->context.data().local_file(reg::kKeyboardFileName);
        std::string bytes = platform::fs::read_file(path);
        const std::size_t at = reg::FunctionLimitPos(reg::FunctionLimitSlot(function));
        ASSERT_GE(bytes.size(), at + sizeof limit);
        std::memcpy(bytes.data() + at, &limit, sizeof limit);
        platform::fs::write_file(path, bytes);
        ASSERT_EQ(till->context.KeyboardLayout.Load(path), 0);
    }

    // One question of the prompt line answered: the text typed, then Enter or Escape.
    void answer_prompt(const std::string& typed, bool ok) { demo.expect_prompt_line(typed, ok); }

    // The amounts of the sale's discount lines, in order.
    std::vector<double> discount_lines() const {
        std::vector<double> out;
        const shared::TransactionBuffer& sale = *till->context.Transaction;
        for (int i = 0; i < sale.line_count(); ++i)
            if (sale.line(i).integer("type") == kSubtotalDiscountLineKind)
                out.push_back(sale.line(i).real("amount"));
        return out;
    }
    // The sale's item lines (kinds 0 to 3).
    int item_lines() const {
        const shared::TransactionBuffer& sale = *till->context.Transaction;
        int count = 0;
        for (int i = 0; i < sale.line_count(); ++i)
            if (sale.line(i).integer("type") < kSubtotalDiscountLineKind) ++count;
        return count;
    }
    std::size_t beeps() const { return till->ui.calls_of(platform::ui::CallKind::Beep).size(); }
    // The sign-in questions asked on the prompt line.
    std::size_t sign_in_dialogs() const { return demo.prompt_captions().size(); }
    testsupport::TempDir tmp;
    testsupport::DemoTill demo{tmp.file("demo"),
                               platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0)};
    testsupport::DemoRegister* till = nullptr;
    reg::TForm1* form = nullptr;
};

TEST_F(DemoAmountLimitTest, ASubtotalDiscountOverItsLimitNeedsASupervisor) {
    ASSERT_NO_FATAL_FAILURE(set_limit(kSubtotalDiscountFunction, 0.50));
    demo.key("1001");
    ASSERT_EQ(item_lines(), 1) << till->ui.transcript();
    const std::size_t dialogs_before = sign_in_dialogs();

    // The supervisor is asked at the prompt line; nobody signs in: the discount is refused.
    answer_prompt("", false);
    const std::size_t beeps_before = beeps();
    demo.key("$1.00", kSubtotalDiscountFunction);
    EXPECT_EQ(sign_in_dialogs(), dialogs_before + 1);
    // The sign-in asks for the supervisor.
    EXPECT_EQ(demo.prompt_captions(), std::vector<std::string>{"Supervisor :"});
    EXPECT_TRUE(discount_lines().empty());
    EXPECT_GT(beeps(), beeps_before);

    // The manager signs in (number, then password): the same discount goes through.
    const demostore::DemoUser& manager = demostore::demo_users()[0];
    answer_prompt(std::to_string(manager.number), true);
    answer_prompt(manager.password, true);
    demo.key("$1.00", kSubtotalDiscountFunction);
    EXPECT_EQ(sign_in_dialogs(), dialogs_before + 3);
    EXPECT_EQ(discount_lines(), std::vector<double>{-1.00}) << till->ui.transcript();

    // Within the limit nobody is asked (after another item: a discount line selected takes no
    // further subtotal discount).
    demo.key("1001");
    demo.key("$0.40", kSubtotalDiscountFunction);
    EXPECT_EQ(sign_in_dialogs(), dialogs_before + 3);
    EXPECT_EQ(discount_lines(), (std::vector<double>{-1.00, -0.40}));
    EXPECT_EQ(till->ui.pending_answers(), 0u);
    EXPECT_EQ(demo.pending_prompt_answers(), 0u);
}

} // namespace
