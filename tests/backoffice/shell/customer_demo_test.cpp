// Customer maintenance through the program on the demo store: the demo manager signs in, the
// "Customers" entry of the menu opens "Customer Maintenance" on C1 (once at a time), and F2
// stores a new customer with its generated code, then, without the number file, with the
// code typed into "New Customer Code".
#include <QDialog>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backoffice/customers/customer_form.h"
#include "backoffice/customers/new_cust_code_form.h"
#include "backoffice/language/session.h"
#include "backoffice/shell/login_form.h"
#include "backoffice/shell/main_form.h"
#include "backoffice/shell/menu_util.h"
#include "backoffice/shell/storedesk_entry.h"
#include "build_paths.h"
#include "child_process.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"
#include "shared/security/password_check.h"
#include "shared/settings/setup_context.h"
#include "temp_dir.h"

namespace shell_test {
namespace {

namespace ui = platform::ui;

// Runs the demo store builder as a child process to fill the store folder. ASSERT_EQ returns from
// this helper alone, so the caller wraps the call in ASSERT_NO_FATAL_FAILURE to stop its own test
// as well.
void build_customer_demo_store(const std::string& store) {
    testsupport::ChildProcess builder;
    builder.start(build_paths::demostore_program(), {store});
    builder.close_stdin();
    // The output is read to its end before the wait, so the builder cannot stall on output that
    // nobody takes.
    while (builder.read_line(60000)) {
    }
    ASSERT_EQ(builder.wait(), 0) << "the demo store builder failed in " << store;
}

// Looks the code up through a table of its own, read-only, so the answer comes from the stored
// file and not from the form's unsaved record. The index is chosen before SetKey; after SetKey the
// field assignment fills the search key, not a record, and GotoKey tells whether a record has it.
bool demo_customer_stored(const std::string& data, const std::string& code) {
    platform::data::Table t;
    t.SetDatabaseName(data);
    t.SetTableName("CUSTOMER.DBF");
    t.SetReadOnly(true);
    t.Open();
    t.SetIndexName("CODE");
    t.SetKey();
    t.FieldByName("CODE").SetAsString(code);
    return t.GotoKey();
}

TEST(CustomerDemoStore, TheManagerOpensCustomersAndAddsOne) {
    testsupport::TempDir tmp;
    const std::string store = tmp.file("ds");
    ASSERT_NO_FATAL_FAILURE(build_customer_demo_store(store));
    const std::string data = store + "/data";

    ui::ScriptedUi script;
    ui::ScopedUi scoped(script);
    platform::SystemClock clock;
    shared::SetupContext setup;
    setup.current_directory = store + "/office";
    setup.program_file = store + "/programs/storedesk";
    bo::Session session;
    const bo::ShellHooks hooks = bo::StoreDeskHooks();
    // The answer is queued before FormCreate because the login dialog comes up inside that call.
    // The handler fills in the form, presses its button and hands back the result that the button
    // set.
    script.expect_dialog([](QDialog& d) {
        auto& login = static_cast<bo::TForm_Login&>(d);
        login.Edit1->setText(QStringLiteral("1"));
        login.Edit2->setText(QStringLiteral("manager1"));
        login.Button1Click();
        return login.GetModalResult();
    });
    auto main = std::make_unique<bo::TForm1>(setup, clock, script, session, hooks);
    ASSERT_TRUE(main->FormCreate()) << script.transcript();
    ASSERT_NE(main->MenuUtil(), nullptr);
    bo::TMenuInfo* entry = nullptr;
    for (int i = 0; i < main->MenuUtil()->Count(); ++i)
        if (main->MenuUtil()->Entry(i).Caption == "Customers") entry = &main->MenuUtil()->Entry(i);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(main->IsMenuCodeSupported(bo::kCustomersMenuCode));
    // Dispatch hands back the window it opened. The same entry dispatched again below gives null,
    // because the open window comes forward instead of a second one being made.
    auto* form = dynamic_cast<bo::TFrmCustman*>(main->Dispatch(*entry));
    ASSERT_NE(form, nullptr) << script.transcript();
    EXPECT_EQ(form->Caption(), "Customer Maintenance");
    EXPECT_TRUE(form->MdiWindow()->isMaximized());
    EXPECT_TRUE(form->OpeningErrors().empty()) << script.transcript();
    EXPECT_EQ(form->Table1->FieldByName("CODE").AsString(), "C1");
    EXPECT_EQ(main->Dispatch(*entry), nullptr); // brought forward

    // The demo's number file gives the code.
    const std::string number = testsupport::read_whole_file(data + "/NextCustomerNum.dat");
    // The code is the prefix plus the file's text up to the first carriage return: "57\r\n" would
    // give "New-Cust 57". The file is read before F2, so the expected code does not depend on what
    // the insert does to it.
    const std::string code = "New-Cust " + number.substr(0, number.find('\r'));
    // F2 does two jobs here: the first press starts a new record with its code filled in, and the
    // press after LASTNAME is set stores it.
    ui::press_key(*form, ui::vk::F2);
    EXPECT_EQ(form->Table1->FieldByName("CODE").AsString(), code);
    form->Table1->FieldByName("LASTNAME").SetAsString("NEWMAN");
    ui::press_key(*form, ui::vk::F2);
    EXPECT_TRUE(demo_customer_stored(data, code));

    // Without the file the code is asked for.
    platform::fs::remove_file(data + "/NextCustomerNum.dat");
    // Queued ahead of the key presses, since the dialog opens while one of them is being handled.
    script.expect_dialog([](QDialog& d) {
        auto& dialog = static_cast<bo::TFormNewCustCode&>(d);
        dialog.edNewCustCode->setText("C9");
        dialog.bbtnOkClick();
        return dialog.GetModalResult();
    });
    ui::press_key(*form, ui::vk::F2);
    ui::press_key(*form, ui::vk::F2);
    EXPECT_TRUE(demo_customer_stored(data, "C9")) << script.transcript();
    form->Close();
    // The main form goes while the script, session, setup and hooks it was given still exist.
    main.reset();
}

} // namespace
} // namespace shell_test
