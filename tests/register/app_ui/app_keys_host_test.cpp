// The register functions' host on the main window: the account cells emptied on the window,
// and the order functions run over the window's own customer table set.
#include "register/app/app_keys_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/native/process_launcher.h"
#include "platform/ui/scripted_ui.h"
#include "register/app/main_form.h"
#include "register/app/main_form_objects.h"
#include "register/app/register_entry.h"
#include "register/core/register_context.h"
#include "register/keys/keys_host.h"
#include "register/sale/order_functions.h"
#include "register/sale/sale_transaction.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag_layout.h"

namespace {

class appkeys_Test : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        fx.set_system_text(shared::SysTagField::multi_user, "Y");
        fx.make_tables({"CUSTOMER"}, fx.sharedData);
        fx.make_tables({"CUSTOMER"}, fx.own);
        fx.set_option("Diagnostic", "LogFile", "yes");
        context.Options.DiagnosticLog = true;
        form = std::make_unique<reg::TForm1>(context);
        context.setForm(*form);
        form->resize(800, 600);
        form->launcher = std::make_shared<platform::native::RecordingLauncher>();
        form->processRunning = [](std::int64_t) { return false; };
        form->pauseMs = [](int) {};
        form->programChainExit = [](std::string_view) { return -1; };
    }
    void TearDown() override {
        context.InfoLine.reset();
        form.reset();
    }
    int logged(std::string_view text) const {
        const auto lines = fx.diagnostic_log_texts();
        return static_cast<int>(std::count(lines.begin(), lines.end(), text));
    }
    int beeps() const { return static_cast<int>(fx.ui.calls_of(platform::ui::CallKind::Beep).size()); }

    std::unique_ptr<reg::TForm1> form;
};

TEST_F(appkeys_Test, AccountCellsAreEmptiedOnTheWindow) {
    form->SetCellText("scr_pos_10_40", "Balance");
    reg::keys_host(context).ClearAccountCells(context);
    EXPECT_EQ(form->CellText("scr_pos_10_40"), "");
}

TEST_F(appkeys_Test, ProgramHostsInstallTheWindowsFunctionHost) {
    reg::InstallRegisterHosts(*form, context);
    EXPECT_NE(dynamic_cast<reg::AppKeysHost*>(&reg::keys_host(context)), nullptr);
}

TEST_F(appkeys_Test, OrderFunctionsRunOverTheWindowsCustomerTables) {
    form->Construct({});
    ASSERT_NE(form->Objects().CustomerTables, nullptr);
    reg::InstallAppKeysHost(*form);
    const int opened_before = logged("customer tables opened");

    // Layaways not supported: the tables are opened afresh and nothing else happens.
    reg::keys_host(context).SearchTransactions(context, reg::kFnLayawaySearchOrderNum, "");
    EXPECT_EQ(logged("customer tables opened"), opened_before + 1);
    EXPECT_EQ(beeps(), 0);

    // Supported, but a sale is in progress: the search is refused with a beep.
    fx.make_tables({"LAYAWAY", "LAYDETS"}, fx.sharedData);
    fx.set_store_number(shared::StoreTagField::support_layaways, 1);
    context.LoadSettingsRecords();
    ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
    context.Transaction->header().set_integer("status", 3);
    context.Sale.open = true;
    reg::keys_host(context).SearchTransactions(context, reg::kFnLayawaySearchOrderNum, "");
    EXPECT_EQ(logged("customer tables opened"), opened_before + 2);
    EXPECT_GT(beeps(), 0);
    EXPECT_EQ(logged("SearchTransactions not available"), 0);
}

TEST_F(appkeys_Test, OrderFunctionsWithoutTheTablesDoNothing) {
    reg::InstallAppKeysHost(*form);
    reg::keys_host(context).SearchTransactions(context, reg::kFnLayawaySearchOrderNum, "");
    EXPECT_EQ(beeps(), 0);
    EXPECT_EQ(logged("SearchTransactions not available"), 0);
}

} // namespace
