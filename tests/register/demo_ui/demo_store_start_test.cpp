// The register over a freshly built demo store: the main form is built offscreen on terminal 1
// and the start-up runs to the sign-in without a single error box.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "demo_store.h"
#include "fake_main_form.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "register/app/main_form.h"
#include "register/core/register_context.h"
#include "register/data/data_context.h"
#include "register/data/launch_params.h"
#include "register/data/record_file.h"
#include "register/data/record_layer.h"
#include "register/data/settings_files.h"
#include "register/data/totals_files.h"
#include "register/keys/key_input_path.h"
#include "register/signin/enter_exit_dlg.h"
#include "register/signin/jenter.h"
#include "register/signin/jinput.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/security/password_check.h"
#include "shared/security/password_digest.h"
#include "temp_dir.h"

namespace {

// The register's objects over one terminal of a demo store, as the program makes them, with
// the fixed clock and the scripted UI.
struct DemoRegister {
    explicit DemoRegister(const std::string& term)
        : data(clock, ui, term), settings(data), layer(settings), recordFiles(data), totals(settings),
          launch(settings), prompts(ui, clock),
          jenter(settings, layer, launch, prompts,
                 shared::PasswordCheckRules(shared::kDefaultScramblerBase,
                                            shared::PasswordHashLimits::minimum())),
          context(
              reg::RegisterDataObjects{data, settings, layer, recordFiles, totals, launch, prompts, jenter},
              placeholder) {
        prompts.settings = &settings;
    }

    platform::FixedClock clock{platform::encode_date(2026, 6, 15) + platform::encode_time(10, 0, 0)};
    platform::ui::ScriptedUi ui;
    testsupport::FakeMainForm placeholder;
    reg::RegisterDataContext data;
    reg::RegisterSettings settings;
    reg::BpLayer layer;
    reg::RecordFiles recordFiles;
    reg::TotalsFiles totals;
    reg::LaunchParams launch;
    reg::PromptContext prompts;
    reg::Jenter jenter;
    reg::RegisterContext context;
};

class DemoStoreStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        demostore::BuildOptions options;
        options.clock = &clock;
        options.minimum_hash_limits = true;
        const demostore::BuildResult built = demostore::build_demo_store(store, options);
        ASSERT_TRUE(built.ok) << built.message;
        // The register runs in its terminal's working directory.
        previous_directory = std::filesystem::current_path();
        std::filesystem::current_path(store + "/term1");
        till = std::make_unique<DemoRegister>(store + "/term1");
    }
    void TearDown() override {
        if (till) till->context.InfoLine.reset();
        form.reset();
        till.reset();
        if (!previous_directory.empty()) std::filesystem::current_path(previous_directory);
    }

    // real_sign_in: the start-up's own sign-in prompt, answered by the scripted UI.
    reg::TForm1& construct(bool real_sign_in = false) {
        form = std::make_unique<reg::TForm1>(till->context);
        till->context.setForm(*form);
        form->resize(800, 600);
        form->processRunning = [](std::int64_t) { return false; };
        form->pauseMs = [](int) {};
        form->programChainExit = [](std::string_view) { return -1; };
        if (!real_sign_in)
            form->startUpSignIn = [this](int slot, int level) {
                sign_ins.emplace_back(slot, level);
                return 2;
            };
        form->closeMainForm = [] {};
        form->selectOperation = [] { return 0; };
        form->flushKeyboard = [] {};
        form->Construct({});
        return *form;
    }

    // Every box the register showed (dialogs and beeps aside).
    std::vector<std::string> box_texts() const {
        std::vector<std::string> out;
        for (const auto& call : till->ui.calls())
            if (call.kind != platform::ui::CallKind::Dialog && call.kind != platform::ui::CallKind::Beep)
                out.push_back(call.text);
        return out;
    }

    testsupport::TempDir tmp;
    std::string store = tmp.file("demo");
    platform::FixedClock clock{platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0)};
    std::unique_ptr<DemoRegister> till;
    std::unique_ptr<reg::TForm1> form;
    std::filesystem::path previous_directory;
    std::vector<std::pair<int, int>> sign_ins;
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
    till->context.SetEntryText("1001");
    reg::RunKeyPath(till->context, reg::key_code::Enter, 0);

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
