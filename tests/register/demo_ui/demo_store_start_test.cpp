// The register over a freshly built demo store: the main form is built offscreen on terminal 1
// and the start-up runs to the sign-in without a single error box.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "demo_register.h"
#include "demo_store.h"
#include "platform/fs/files.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "register/app/main_form.h"
#include "register/core/register_context.h"
#include "register/keys/key_input_path.h"
#include "register/signin/enter_exit_dlg.h"
#include "shared/sale/transaction_buffer.h"
#include "temp_dir.h"

namespace {

class DemoStoreStartTest : public ::testing::Test {
protected:
    // real_sign_in: the start-up's own sign-in prompt, answered by the scripted UI.
    reg::TForm1& construct(bool real_sign_in = false) {
        form = &demo.open(1, real_sign_in);
        till = &demo.till();
        return *form;
    }
    std::vector<std::string> box_texts() const { return demo.box_texts(); }

    testsupport::TempDir tmp;
    std::string store = tmp.file("demo");
    testsupport::DemoTill demo{store, platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0)};
    testsupport::DemoRegister* till = nullptr;
    reg::TForm1* form = nullptr;
    std::vector<std::pair<int, int>>& sign_ins = demo.sign_ins;
};

TEST_F(DemoStoreStartTest, MainFormIsBuiltWithoutErrorBoxes) {
    construct();
    const auto boxes = box_texts();
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

TEST_F(DemoStoreStartTest, StartUpRunsToTheSignInOfTerminalOne) {
    construct();
    EXPECT_EQ(form->begin_stuff(), 2);
    ASSERT_EQ(sign_ins.size(), 1u);
    EXPECT_EQ(sign_ins[0].first, 4);
    const auto boxes = box_texts();
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    // The sale files of the terminal are open in its own directory, none in terminal 2's.
    EXPECT_TRUE(till->context.Handles.current.open());
    EXPECT_FALSE(platform::fs::file_exists(store + "/term2/CURRENT.DAT"));
}

TEST_F(DemoStoreStartTest, CashierSignsInWithTheDemoPassword) {
    construct(true);
    const demostore::DemoUser& cashier = demostore::demo_users()[1];
    ASSERT_EQ(cashier.name, "CASHIER");
    // A wrong password first keeps the prompt open; then the right one signs in.
    platform::ui::ModalResult after_wrong = platform::ui::ModalResult::OK;
    till->ui.expect_dialog([&](QDialog& d) {
        auto& dlg = dynamic_cast<reg::TEnterExitDlg&>(d);
        for (const std::string& password : {std::string("wrong"), cashier.password}) {
            dlg.Edit1->clear();
            dlg.Edit2->clear();
            platform::ui::type_text(*dlg.Edit1, std::to_string(cashier.number));
            platform::ui::type_text(*dlg.Edit2, password);
            dlg.Button2->click();
            if (password == "wrong") after_wrong = dlg.GetModalResult();
        }
        return dlg.GetModalResult();
    });
    EXPECT_EQ(form->begin_stuff(), cashier.number) << till->ui.transcript();
    EXPECT_EQ(after_wrong, platform::ui::ModalResult::None);
}

TEST_F(DemoStoreStartTest, AnItemCodeTypedAndEnterRingsTheItem) {
    construct();
    ASSERT_EQ(form->begin_stuff(), 2);
    // The first prompt after the start-up signs the cashier and the clerk in on the prompt line.
    const demostore::DemoUser& cashier = demostore::demo_users()[1];
    demo.expect_sign_in_on_prompt_line(cashier.number, cashier.password);
    till->context.SetEntryText("1001");
    reg::RunKeyPath(till->context, reg::key_code::Enter, 0);
    EXPECT_EQ(demo.pending_prompt_answers(), 0u);
    EXPECT_EQ(demo.prompt_captions().size(), 2u);

    ASSERT_TRUE(till->context.Transaction);
    const shared::TransactionBuffer& sale = *till->context.Transaction;
    ASSERT_EQ(sale.line_count(), 1) << till->ui.transcript();
    EXPECT_EQ(sale.line(0).text("code"), "1001");
    EXPECT_EQ(sale.line(0).text("desc"), "WHITE BREAD");
    EXPECT_DOUBLE_EQ(sale.line(0).real("price"), 2.49);
    EXPECT_DOUBLE_EQ(sale.line(0).real("qty"), 1.0);
    EXPECT_DOUBLE_EQ(sale.line(0).real("amount"), 2.49);
    // Bread is untaxed: the total is its price.
    EXPECT_DOUBLE_EQ(sale.header().real("total"), 2.49);

    // The chocolate bar carries both taxes (5% and 7% of 1.25, each rounded to the cent).
    till->context.SetEntryText("1003");
    reg::RunKeyPath(till->context, reg::key_code::Enter, 0);
    ASSERT_EQ(sale.line_count(), 2) << till->ui.transcript();
    EXPECT_EQ(sale.line(1).text("desc"), "CHOCOLATE BAR");
    EXPECT_NEAR(sale.header().real("total"), 2.49 + 1.25 + 0.06 + 0.09, 0.005);

    // The cola rings by its alternate code.
    till->context.SetEntryText("712345678904");
    reg::RunKeyPath(till->context, reg::key_code::Enter, 0);
    ASSERT_GE(sale.line_count(), 3) << till->ui.transcript();
    EXPECT_EQ(sale.line(2).text("code"), "4001");
    EXPECT_EQ(sale.line(2).text("desc"), "COLA 355ML");
    // The open sale is mirrored in terminal 1's directory only.
    EXPECT_GT(platform::fs::file_size(store + "/term1/CURRENT.DAT"), 0);
    EXPECT_FALSE(platform::fs::file_exists(store + "/term2/CURRENT.DAT"));
}

} // namespace
