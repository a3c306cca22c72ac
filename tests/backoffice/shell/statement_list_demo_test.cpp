// The customer's statements through the program on the demo store: C1's statement is written
// as a PDF into the store's statement folder (as the statement run writes it), the demo
// manager signs in, "Customers" opens C1, the A/R tab's "A/R Statement" lists the statement
// under its date and "View" hands its path to the desktop's handler (the capture double);
// the Custom Data tab shows C1's season from its list and the Image tab C1's picture.
#include <QDialog>
#include <QListWidget>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "backoffice/customers/custom_data_combo.h"
#include "backoffice/customers/customer_form.h"
#include "backoffice/customers/statement_report.h"
#include "backoffice/language/session.h"
#include "backoffice/shell/login_form.h"
#include "backoffice/shell/main_form.h"
#include "backoffice/shell/menu_util.h"
#include "backoffice/shell/storedesk_entry.h"
#include "build_paths.h"
#include "child_process.h"
#include "platform/native/desktop_open.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/record_lock_window.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/setup_context.h"
#include "shared/setup/test_setup.h"
#include "shared/tables/record_lock_wait.h"
#include "temp_dir.h"

namespace shell_test {
namespace {

namespace ui = platform::ui;

// The store is built by a separate program first, because every later step opens files under it.
// The statement is then printed in a block of its own, so the report and the setup it used are
// gone before the main window opens the same store.
TEST(StatementListDemoStore, TheStatementOfC1IsListedAndViewedFromTheArTab) {
    testsupport::TempDir tmp;
    const std::string store = tmp.file("ds");
    {
        testsupport::ChildProcess builder;
        builder.start(build_paths::demostore_program(), {store});
        ASSERT_GT(builder.pid(), 0);
        builder.close_stdin();
        // Reading until no line comes back drains the builder's output. A child whose pipe is left
        // unread can block on a full pipe, and wait() would then never see it end.
        while (builder.read_line(60000)) {
        }
        ASSERT_EQ(builder.wait(), 0) << "the demo store builder failed in " << store;
    }
    platform::SystemClock clock;
    // The day is taken once and serves for the file name, the printing and the expected list text,
    // so the three agree even when midnight passes during the run.
    const platform::TDateTime today = platform::date_of(clock.now());
    const std::string name = "C1~" + platform::format_date_time("yyyymmdd", today) + "~0.PDF";
    // C1's statement, in PDF, into the folder ArStatement.ini names.
    {
        ui::ScriptedUi quiet;
        shared::SetupContext setup;
        setup.current_directory = store + "/office";
        setup.program_file = store + "/programs/storedesk";
        shared::TestSetup(setup, quiet);
        ui::RecordLockNotice notice;
        bo::RecordLockWait wait(clock, [](int) {}, notice);
        bo::StatementEnv env;
        // The environment holds bare pointers to the locals above it. The report is declared after
        // them and is therefore destroyed before them.
        env.setup = &setup;
        env.clock = &clock;
        env.ui = &quiet;
        env.lock_wait = &wait;
        bo::TQrepArColumnStyle report(env);
        report.PdfDir = store + "/statements";
        report.OutputMode = bo::StatementOutput::Pdf;
        const bo::StatementOutcome out = report.PrintStatement("C1", today, false, true);
        ASSERT_TRUE(out.ok) << out.error;
        ASSERT_TRUE(std::filesystem::exists(store + "/statements/" + name));
    }

    ui::ScriptedUi script;
    ui::ScopedUi scoped(script);
    shared::SetupContext setup;
    setup.current_directory = store + "/office";
    setup.program_file = store + "/programs/storedesk";
    bo::Session session;
    const bo::ShellHooks hooks = bo::StoreDeskHooks();
    // The answer has to be queued before FormCreate, which brings up the login. The static_cast
    // checks nothing at run time, so the login must be the first dialog to arrive here.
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
    // Entries are found by caption, and with no break the last match wins. Without a match the
    // pointer stays null and the assertion stops the test before it is dereferenced.
    for (int i = 0; i < main->MenuUtil()->Count(); ++i)
        if (main->MenuUtil()->Entry(i).Caption == "Customers") entry = &main->MenuUtil()->Entry(i);
    ASSERT_NE(entry, nullptr);
    auto* customers = dynamic_cast<bo::TFrmCustman*>(main->Dispatch(*entry));
    ASSERT_NE(customers, nullptr) << script.transcript();
    ASSERT_EQ(customers->Table1->FieldByName("CODE").AsString(), "C1");
    customers->PageControl1->setCurrentWidget(customers->tsAR);
    ASSERT_FALSE(customers->btnArStatement->isHidden());
    EXPECT_EQ(customers->Launcher, &main->Launcher());

    customers->btnArStatement->click();
    ASSERT_EQ(customers->lbxStatements->count(), 1) << customers->StatementPdfDir;
    EXPECT_EQ(customers->lbxStatements->item(0)->text().toStdString(), platform::format_date_time("mmm dd/yyyy", today));
    // The capture has to exist before "View" is clicked, since it takes the URL in place of the
    // real desktop handler.
    platform::native::UrlCapture capture;
    customers->lbxStatements->setCurrentRow(0);
    customers->bbtnViewStatement->click();
    ASSERT_EQ(capture.urls().size(), 1u);
    // Only the expected side is made canonical, so the form must hand over a path with symbolic
    // links already resolved, which matters when the temporary folder lies behind one.
    EXPECT_EQ(std::filesystem::path(capture.urls()[0].toLocalFile().toStdString()),
              std::filesystem::canonical(store + "/statements/" + name));

    // The demo's Custom Data list and picture of C1.
    ASSERT_TRUE(customers->TabShown(customers->tsCustomData));
    EXPECT_EQ(customers->LabelOf(customers->DBEditCustom[1])->text().toStdString(), "Anniversary:");
    EXPECT_EQ(customers->DBEditCustom[1]->currentText().toStdString(), "Summer");
    EXPECT_TRUE(customers->Button4->isEnabled());
    ASSERT_TRUE(customers->TabShown(customers->tsImage));
    customers->PageControl1->setCurrentWidget(customers->tsImage);
    EXPECT_EQ(customers->ImageFrame->width(), 130);
    EXPECT_EQ(customers->ImageFrame->height(), 65);
    // Checked after all the clicks, so an error message raised by any step of the walk fails the
    // test with its own text.
    for (const auto& call : script.calls())
        EXPECT_NE(call.kind, ui::CallKind::Error) << call.text;
    customers->Close();
    // Resetting here takes the main window down while the capture, which is declared later and
    // would otherwise go first, is still in place.
    main.reset();
}

} // namespace
} // namespace shell_test
