// Daily banking end to end on the demo store: a cash sale rung by the real register on
// terminal 1, then the demo manager signs in to the back office, opens "Daily Banking" from
// the menu and balances terminal 1.
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backoffice/daily/banking_form.h"
#include "backoffice/daily/sales_file_reader.h"
#include "backoffice/language/session.h"
#include "backoffice/shell/login_form.h"
#include "backoffice/shell/main_form.h"
#include "backoffice/shell/menu_util.h"
#include "backoffice/shell/storedesk_entry.h"
#include "demo_register.h"
#include "demo_store.h"
#include "platform/text/format.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"
#include "shared/security/password_check.h"
#include "shared/settings/setup_context.h"
#include "temp_dir.h"

namespace shell_test {
namespace {

namespace ui = platform::ui;

// A date value counts days with the time as a fraction, so date and time can be added. The
// register sells at 9:00 and the back office below runs on a clock one hour later.
const platform::TDateTime kNow = platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0);

// The demo cashier rings one bread and pays 20.00 cash; answers the sale's total.
double ring_cash_sale(testsupport::DemoTill& demo) {
    demo.program_hosts = true;
    reg::TForm1& form = demo.open(1, true);
    const demostore::DemoUser& cashier = demostore::demo_users()[1];
    // The sign-in is queued before the timer call below, so that its answer is ready when the
    // register asks for it.
    demo.expect_sign_in(cashier.number, cashier.password);
    form.selectOperation = nullptr;
    form.Timer1Timer();
    demo.key("1001");
    demo.key("20.00", 10);
    // The register is closed before its sales file is opened here for reading.
    demo.close();
    bo::TBF_Table sales;
    sales.DataBaseName = demo.term(1);
    sales.TableName = "Sales.dat";
    sales.SetReadOnly(true);
    sales.Open();
    sales.First();
    // Only a first record of kind 1 is taken as the sale. Anything else answers 0, which the
    // caller's check for an amount above zero turns into a failure.
    return sales.RecordKind() == 1 ? sales.Payment(0) : 0;
}

TEST(BankingDemoStore, TheManagerBalancesTheRegistersCashSale) {
    testsupport::TempDir tmp;
    const std::string store = tmp.file("ds");
    testsupport::DemoTill demo(store, kNow);
    const double cash = ring_cash_sale(demo);
    ASSERT_GT(cash, 0);

    ui::ScriptedUi script;
    ui::ScopedUi scoped(script);
    platform::FixedClock clock(kNow + platform::encode_time(1, 0, 0));
    shared::SetupContext setup;
    setup.current_directory = store + "/office";
    setup.program_file = store + "/programs/storedesk";
    bo::Session session;
    const bo::ShellHooks hooks = bo::StoreDeskHooks();
    const demostore::DemoUser& manager = demostore::demo_users()[0];
    // Queued before the main form is created, because creation opens the login dialog and goes on
    // with the result returned here.
    script.expect_dialog([&manager](QDialog& d) {
        auto& login = static_cast<bo::TForm_Login&>(d);
        login.Edit1->setText(QString::number(manager.number));
        login.Edit2->setText(QString::fromStdString(manager.password));
        login.Button1Click();
        return login.GetModalResult();
    });
    auto main = std::make_unique<bo::TForm1>(setup, clock, script, session, hooks);
    // The register's demo store is built with the smallest hash limits.
    main->Passwords.limits = shared::PasswordHashLimits::minimum();
    ASSERT_TRUE(main->FormCreate()) << script.transcript();
    ASSERT_NE(main->MenuUtil(), nullptr);
    bo::TMenuInfo* entry = nullptr;
    // The entry is looked up by its caption, so the test does not depend on its position in the
    // menu. The pointer refers into the menu's own list.
    for (int i = 0; i < main->MenuUtil()->Count(); ++i)
        if (main->MenuUtil()->Entry(i).Caption == "Daily Banking") entry = &main->MenuUtil()->Entry(i);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(main->IsMenuCodeSupported(bo::kBankingMenuCode));
    auto* banking = dynamic_cast<bo::TFrmBankman*>(main->Dispatch(*entry));
    ASSERT_NE(banking, nullptr) << script.transcript();
    EXPECT_TRUE(banking->MdiWindow()->isMaximized());
    // The one-window rule: the menu brings the open window forward.
    EXPECT_EQ(main->Dispatch(*entry), nullptr);

    ui::click(*banking->RadioGroup1->Button(1));
    banking->ComboBox1->SetItemIndex(banking->ComboBox1->IndexOf("1"));
    ui::click(*banking->Button1);
    // The next click opens a dialog, so its answer has to be waiting. Cancelling it still leads to
    // the input page, as the check after it shows.
    script.expect_dialog([](QDialog&) { return ui::ModalResult::Cancel; });
    ui::click(*banking->Button2);
    ASSERT_EQ(banking->ActivePage(), bo::kInputPage) << script.transcript();
    const int cash_row = banking->TenderRows().cash_row;
    ASSERT_GE(cash_row, 0);
    int key = ui::vk::F9;
    banking->FormKeyDown(key, {});
    // F9 fills in the amounts the register recorded. The grid's first row is taken by headings, so
    // the tender row with index 0 is shown in grid row 1.
    EXPECT_EQ(banking->StringGrid1->Cells(2, cash_row + 1), platform::format_c("%.2f", cash));

    // With fewer than two terminals the file lies in the data folder, otherwise in the first
    // terminal's own folder. The path is worked out while the form is still open.
    const std::string folder =
        banking->Terminals().size() < 2 ? setup.DataDir : banking->Terminals().front().directory;
    // Closing asks a question, so the answer No is queued first. The saved file is read after the
    // main form is gone.
    script.expect(ui::ModalResult::No);
    banking->Close();
    main.reset();
    const std::string saved = testsupport::read_whole_file(folder + "/Banking.dat");
    // The literals are split after each separator because a hex escape takes in every hex digit
    // that follows: "\xBA3" would be read as one longer number. The record holds the tender's row
    // counted from 1 and the amount in cents, and the closing separator keeps a longer amount from
    // matching.
    const std::string record = "\xBA"
                               "3\xBA" +
                               std::to_string(cash_row + 1) +
                               "\xBA"
                               "0\xBA" +
                               std::to_string(bo::AmountInCents(cash)) + "\xBA";
    EXPECT_NE(saved.find(record), std::string::npos) << saved;
}

} // namespace
} // namespace shell_test
