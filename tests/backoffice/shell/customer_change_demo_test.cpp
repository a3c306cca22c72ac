// A customer change through the program on the demo store, across programs: the store
// updates customers in real time ("Transfer To Head Office" 3); the manager opens
// "Customers" from the menu, changes C1's phone and saves; the line reaches both demo
// terminals' UPDATES.CUS and UPDATES.PLU, and terminal 1's register feed pass (another
// process) applies it to its own customer record.
#include <QDialog>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backoffice/customers/customer_form.h"
#include "backoffice/language/session.h"
#include "backoffice/shell/login_form.h"
#include "backoffice/shell/main_form.h"
#include "backoffice/shell/menu_util.h"
#include "backoffice/shell/storedesk_entry.h"
#include "build_paths.h"
#include "child_process.h"
#include "demo_register.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"
#include "register/sync/sync_engine.h"
#include "shared/settings/setup_context.h"
#include "temp_dir.h"

namespace shell_test {
namespace {

namespace ui = platform::ui;

TEST(CustomerChangeDemoStore, APhoneChangeReachesTheTerminalsAndTheRegister) {
    testsupport::TempDir tmp;
    const std::string store = tmp.file("ds");
    {
        testsupport::ChildProcess builder;
        builder.start(build_paths::demostore_program(), {store});
        builder.close_stdin();
        while (builder.read_line(60000)) {
        }
        ASSERT_EQ(builder.wait(), 0);
    }
    // Real-time customer updating; the registers keep their own copies of the tables.
    testsupport::make_demo_store_synchronise(store, reg::link_mode::DirectStockAndCustomers);
    testsupport::ChildProcess till;
    till.start(build_paths::item_feed_pass(), {store, "1"});
    ASSERT_EQ(till.read_line(30000), "ready");
    till.write_line("customer C1");
    const auto before = till.read_line(30000);
    ASSERT_TRUE(before.has_value());
    ASSERT_EQ(before->rfind("PHONE ", 0), 0u) << *before;
    ASSERT_NE(*before, "PHONE 555-0142");

    ui::ScriptedUi script;
    ui::ScopedUi scoped(script);
    platform::SystemClock clock;
    shared::SetupContext setup;
    setup.current_directory = store + "/office";
    setup.program_file = store + "/programs/storedesk";
    bo::Session session;
    const bo::ShellHooks hooks = bo::StoreDeskHooks();
    script.expect_dialog([](QDialog& d) {
        auto& login = static_cast<bo::TForm_Login&>(d);
        login.Edit1->setText(QStringLiteral("1"));
        login.Edit2->setText(QStringLiteral("manager1"));
        login.Button1Click();
        return login.GetModalResult();
    });
    auto main = std::make_unique<bo::TForm1>(setup, clock, script, session, hooks);
    ASSERT_TRUE(main->FormCreate()) << script.transcript();
    bo::TMenuInfo* entry = nullptr;
    for (int i = 0; i < main->MenuUtil()->Count(); ++i)
        if (main->MenuUtil()->Entry(i).Caption == "Customers") entry = &main->MenuUtil()->Entry(i);
    ASSERT_NE(entry, nullptr);
    auto* form = dynamic_cast<bo::TFrmCustman*>(main->Dispatch(*entry));
    ASSERT_NE(form, nullptr) << script.transcript();
    ASSERT_EQ(form->Table1->FieldByName("CODE").AsString(), "C1");
    ui::press_key(*form, ui::vk::F3);
    form->DBEdit12->setFocus();
    form->DBEdit12->selectAll();
    ui::type_text(*form->DBEdit12, "555-0142");
    ui::press_key(*form, ui::vk::F2);
    EXPECT_TRUE(script.calls_of(ui::CallKind::Error).empty()) << script.transcript();
    ASSERT_EQ(form->Table1->FieldByName("PHONE").AsString(), "555-0142");

    const std::string line = std::string("183\xBA" "41\xBA" "C1\xBA" "A555-0142\xBA" "K1\r\n");
    for (const char* term : {"term1", "term2"}) {
        SCOPED_TRACE(term);
        const std::string updates = store + "/" + term + "/UPDATES/";
        ASSERT_TRUE(platform::fs::file_exists(updates + "UPDATES.CUS"));
        EXPECT_EQ(testsupport::read_whole_file(updates + "UPDATES.CUS"), line);
        ASSERT_TRUE(platform::fs::file_exists(updates + "UPDATES.PLU"));
        EXPECT_NE(testsupport::read_whole_file(updates + "UPDATES.PLU").find(line), std::string::npos);
    }
    form->Close();
    main.reset();

    // The register's feed pass applies the line to its own customer record.
    till.write_line("pass");
    EXPECT_EQ(till.read_line(60000), "PASSED");
    till.write_line("customer C1");
    EXPECT_EQ(till.read_line(30000), "PHONE 555-0142");
    till.close_stdin();
    EXPECT_EQ(till.wait(), 0);
}

} // namespace
} // namespace shell_test
