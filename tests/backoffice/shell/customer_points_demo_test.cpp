// Points through the program on the demo store: the manager opens "Customers" from the menu,
// awards 10 points to C1 with the dialog of the Loyalty tab; the tab shows the new balance and
// the demo's AT_POINT.DBF holds one row for it.
#include <QDialog>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backoffice/customers/cust_query_form.h"
#include "backoffice/customers/customer_form.h"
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
#include "platform/ui/db_controls.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/setup_context.h"
#include "temp_dir.h"

namespace shell_test {
namespace {

namespace ui = platform::ui;

// Follows one award from the dialog to the customer record, the box on the tab and the log table.
// The expected balance is worked out from the one read before the award, so the test does not rest
// on the points C1 starts with in the demo data.
TEST(CustomerPointsDemoStore, AwardingPointsToC1ShowsTheBalanceAndLogsOneRow) {
    testsupport::TempDir tmp;
    const std::string store = tmp.file("ds");
    {
        testsupport::ChildProcess builder;
        builder.start(build_paths::demostore_program(), {store});
        builder.close_stdin();
        // Reads until the builder's output ends; the exit code is asked for after that, and the
        // office is started on a finished store.
        while (builder.read_line(60000)) {
        }
        ASSERT_EQ(builder.wait(), 0);
    }
    ui::ScriptedUi script;
    ui::ScopedUi scoped(script);
    platform::SystemClock clock;
    shared::SetupContext setup;
    setup.current_directory = store + "/office";
    setup.program_file = store + "/programs/storedesk";
    bo::Session session;
    const bo::ShellHooks hooks = bo::StoreDeskHooks();
    // Signs in as user 1 when FormCreate shows the login. Without this queued answer the sign-in
    // would have no one to fill it in.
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
    // The tab has to be showing before it is made current, or the button pressed below would not
    // be one the manager can reach.
    ASSERT_TRUE(form->TabShown(form->tsLoyalty));
    form->PageControl1->setCurrentWidget(form->tsLoyalty);
    // Taken before the button is pressed. With a balance of 25 here, the checks below expect 35 in
    // the record, in the box and in the log.
    const double before = form->Table1->FieldByName("PTS_BAL").AsFloat();
    // The quantity goes in as text, as a user types it, so the dialog's own conversion to a number
    // is part of what is tested.
    script.expect_dialog([](QDialog& d) {
        auto& dialog = static_cast<bo::TFormCustQuery1&>(d);
        dialog.edPointsQty->SetText("10");
        dialog.edPointsReason->SetText("demo award");
        dialog.bbtnOkClick();
        return dialog.GetModalResult();
    });
    // click() runs the button's handler before it returns, the scripted dialog included, so the
    // results can be checked on the next lines without waiting for events.
    form->Button5->click();
    EXPECT_TRUE(script.calls_of(ui::CallKind::Error).empty()) << script.transcript();
    EXPECT_EQ(form->Table1->FieldByName("PTS_BAL").AsFloat(), before + 10);
    // The cast to int drops the decimals that std::to_string would write for a double: 35.0
    // becomes "35", not "35.000000".
    EXPECT_EQ(form->dbedPtsBal->text().toStdString(), std::to_string(static_cast<int>(before + 10)));
    // The customer window and the main form are closed before the log is opened, so the rows below
    // are what the program left in the file.
    form->Close();
    main.reset();

    platform::data::Table log;
    log.SetDatabaseName(store + "/data");
    log.SetTableName("AT_POINT.DBF");
    log.Open();
    // An assertion, because the field checks below need a row to stand on. Exactly one row also
    // shows that the award was not logged twice.
    ASSERT_EQ(log.RecordCount(), 1);
    log.First();
    EXPECT_EQ(log.FieldByName("CUSTCODE").AsString(), "C1");
    EXPECT_EQ(log.FieldByName("QTY").AsFloat(), 10);
    EXPECT_EQ(log.FieldByName("NEW_BAL").AsFloat(), before + 10);
    EXPECT_EQ(log.FieldByName("REASON").AsString(), "demo award");
    EXPECT_EQ(log.FieldByName("TYPE").AsInteger(), 2);
}

} // namespace
} // namespace shell_test
