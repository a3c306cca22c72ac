// The electronic journal viewer end to end on the demo store: the real register rings a cash
// sale on terminal 1 and writes its journal; the day's journal file is put beside it under its
// daily name, and the demo manager opens "Electronic Journal" from the back-office menu.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "backoffice/daily/journal_form.h"
#include "backoffice/language/session.h"
#include "backoffice/shell/login_form.h"
#include "backoffice/shell/main_form.h"
#include "backoffice/shell/menu_util.h"
#include "backoffice/shell/storedesk_entry.h"
#include "demo_register.h"
#include "demo_store.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/scripted_ui.h"
#include "shared/security/password_check.h"
#include "shared/settings/setup_context.h"
#include "temp_dir.h"

namespace shell_test {
namespace {

namespace ui = platform::ui;

const platform::TDateTime kJournalDay = platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0);

std::string find_journal(const std::string& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        std::string upper = name;
        std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
        if (upper == "JOURNAL.DAT") return entry.path().string();
    }
    return {};
}

TEST(JournalDemoStore, TheManagerReadsTheRegistersJournalFromTheMenu) {
    testsupport::TempDir tmp;
    const std::string store = tmp.file("ds");
    testsupport::DemoTill demo(store, kJournalDay);
    demo.program_hosts = true;
    demo.open(1, true);
    const demostore::DemoUser& cashier = demostore::demo_users()[1];
    demo.expect_sign_in(cashier.number, cashier.password);
    reg::TForm1& till = demo.form();
    till.selectOperation = nullptr;
    till.Timer1Timer();
    demo.key("1001");
    demo.key("20.00", 10);
    demo.close();
    const std::string written = find_journal(demo.term(1));
    ASSERT_FALSE(written.empty()) << "the register wrote no journal in " << demo.term(1);
    std::filesystem::copy_file(written, demo.term(1) + "/J260615.001");

    ui::ScriptedUi script;
    ui::ScopedUi scoped(script);
    platform::FixedClock clock(kJournalDay + platform::encode_time(1, 0, 0));
    shared::SetupContext setup;
    setup.current_directory = store + "/office";
    setup.program_file = store + "/programs/storedesk";
    bo::Session session;
    const demostore::DemoUser& manager = demostore::demo_users()[0];
    script.expect_dialog([&manager](QDialog& d) {
        auto& login = static_cast<bo::TForm_Login&>(d);
        login.Edit1->setText(QString::number(manager.number));
        login.Edit2->setText(QString::fromStdString(manager.password));
        login.Button1Click();
        return login.GetModalResult();
    });
    auto main = std::make_unique<bo::TForm1>(setup, clock, script, session, bo::StoreDeskHooks());
    main->Passwords.limits = shared::PasswordHashLimits::minimum();
    ASSERT_TRUE(main->FormCreate()) << script.transcript();
    bo::TMenuInfo* entry = nullptr;
    for (int i = 0; i < main->MenuUtil()->Count(); ++i)
        if (main->MenuUtil()->Entry(i).Caption == "Electronic Journal") entry = &main->MenuUtil()->Entry(i);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(main->IsMenuCodeSupported(bo::kJournalMenuCode));
    ASSERT_TRUE(main->IsMenuCodeSupported(bo::kJournalLogMenuCode));
    auto* viewer = dynamic_cast<bo::TJrnl_frm*>(main->Dispatch(*entry));
    ASSERT_NE(viewer, nullptr) << script.transcript();
    EXPECT_TRUE(viewer->MdiWindow()->isMaximized());
    EXPECT_EQ(viewer->FileMask, "J*.*");
    // The one-window rule: the menu brings the open viewer forward.
    EXPECT_EQ(main->Dispatch(*entry), nullptr);

    viewer->Activation_timerTimer();
    ASSERT_EQ(viewer->TreeView->topLevelItemCount(), 1) << viewer->Edit1->Text();
    EXPECT_EQ(viewer->TreeView->topLevelItem(0)->text(0).toStdString().rfind("Jun 15 26   ", 0), 0u);
    const bo::journal::JournalView& view = viewer->View();
    ASSERT_FALSE(view.lines.empty());
    EXPECT_FALSE(view.plain);
    EXPECT_EQ(viewer->ShownStore(), 1);
    bool cash_shown = false;
    for (const bo::journal::JournalLine& line : view.lines)
        if (line.text.find("20.00") != std::string::npos) cash_shown = true;
    EXPECT_TRUE(cash_shown);
    ASSERT_EQ(view.transactions.size(), 1u);
    EXPECT_EQ(view.lines[static_cast<std::size_t>(view.transactions[0])].cls, bo::journal::LineClass::Header);
    viewer->Close();
    main.reset();
}

} // namespace
} // namespace shell_test
