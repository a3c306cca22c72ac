// The statement run through the program on the demo store: the demo manager signs in,
// Reports > "Statement Printing" opens the window (a maximised child of the main window, one
// at a time), and "&View" with "All Customers" finds C1, whose statement the script sees in
// the shared preview and closes; nothing is closed on the account.
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "backoffice/customers/statement_run_form.h"
#include "backoffice/language/session.h"
#include "backoffice/reporting/explicit_preview_form.h"
#include "backoffice/reporting/reporting_context.h"
#include "backoffice/shell/login_form.h"
#include "backoffice/shell/main_form.h"
#include "backoffice/shell/menu_util.h"
#include "backoffice/shell/storedesk_entry.h"
#include "build_paths.h"
#include "child_process.h"
#include "platform/data/table.h"
#include "platform/report/text_export.h"
#include "platform/time/clock.h"
#include "platform/ui/controls.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/setup_context.h"
#include "temp_dir.h"

namespace shell_test {
namespace {

namespace ui = platform::ui;

// It returns void because the ASSERT macros need that. A failed assertion leaves this function but
// not its caller, so the caller wraps the call in ASSERT_NO_FATAL_FAILURE. The builder's output is
// read to its end before wait(), as a child can block on a full pipe.
void build_statement_demo_store(const std::string& store) {
    testsupport::ChildProcess builder;
    builder.start(build_paths::demostore_program(), {store});
    ASSERT_GT(builder.pid(), 0);
    builder.close_stdin();
    while (builder.read_line(60000)) {
    }
    ASSERT_EQ(builder.wait(), 0) << "the demo store builder failed in " << store;
}

// Opens its own table on each call, so the count comes from the data directory and not from a
// table the statement window holds. An empty table gives 0, because the loop body never runs.
int statement_demo_history_lines(const std::string& data) {
    platform::data::Table t;
    t.SetDatabaseName(data);
    t.SetTableName("AR.DBF");
    t.Open();
    int n = 0;
    for (t.First(); !t.Eof(); t.Next())
        if (t.FieldByName("HISTORY").AsBoolean()) ++n;
    return n;
}

TEST(StatementRunDemoStore, ViewFindsC1AndPreviewsItsStatement) {
    testsupport::TempDir tmp;
    const std::string store = tmp.file("ds");
    ASSERT_NO_FATAL_FAILURE(build_statement_demo_store(store));

    ui::ScriptedUi script;
    ui::ScopedUi scoped(script);
    platform::SystemClock clock;
    shared::SetupContext setup;
    setup.current_directory = store + "/office";
    setup.program_file = store + "/programs/storedesk";
    bo::Session session;
    const bo::ShellHooks hooks = bo::StoreDeskHooks();
    // Queued before FormCreate, which shows the login; the dialog is cast without a check, so it
    // must be the first one to come up.
    script.expect_dialog([](QDialog& d) {
        auto& login = static_cast<bo::TForm_Login&>(d);
        login.Edit1->setText(QStringLiteral("1"));
        login.Edit2->setText(QStringLiteral("manager1"));
        login.Button1Click();
        return login.GetModalResult();
    });
    auto main = std::make_unique<bo::TForm1>(setup, clock, script, session, hooks);
    ASSERT_TRUE(main->FormCreate()) << script.transcript();
    const bo::TMenuInfo* entry = nullptr;
    for (int i = 0; i < main->MenuUtil()->Count(); ++i)
        if (main->MenuUtil()->Entry(i).Caption == "Statement Printing") entry = &main->MenuUtil()->Entry(i);
    ASSERT_NE(entry, nullptr) << "Reports > Statement Printing";
    auto* window = dynamic_cast<bo::TFormStatmast*>(main->Dispatch(*entry));
    ASSERT_NE(window, nullptr) << script.transcript();
    ASSERT_NE(window->MdiWindow(), nullptr);
    EXPECT_TRUE(window->MdiWindow()->isMaximized());
    EXPECT_EQ(window->windowTitle().toStdString(), "Statement Printing");
    EXPECT_EQ(window->RadioGroup1->ItemIndex(), 4);
    // The menu brings the open window forward instead of opening another.
    const auto windows = main->MdiArea().subWindowList().size();
    // The number of windows is compared with the count taken just before, not with a fixed figure,
    // because the area may hold other child windows as well.
    main->Dispatch(*entry);
    EXPECT_EQ(main->MdiArea().subWindowList().size(), windows);

    // The preview only: the shared preview window, which the script reads and closes while the
    // run waits for it.
    window->ComboBox1->setCurrentIndex(window->ComboBox1->findText("Preview only"));
    std::string text;
    std::set<const void*> previews;
    // The click further down does not return until the run is over, so the preview has to be read
    // and closed from inside this callback. Events are processed first to let the window appear,
    // and a call that finds no visible preview returns and leaves the work to a later one.
    script.set_pump([&](int) {
        QCoreApplication::processEvents();
        bo::TMyPrevForm* preview = main->Reporting().open_preview;
        if (!preview || !preview->isVisible()) return;
        // A set of addresses counts a window once however many pump calls see it, so the expected
        // size of 1 means one preview and not one call.
        previews.insert(preview);
        platform::report::TextExportOptions as_utf8;
        as_utf8.encoding = platform::report::TextEncoding::Utf8;
        as_utf8.line_end = "\n";
        // The text must be taken before close(), while the preview still has its pages. With no
        // pages the text stays as it was, and the search for its parts below fails.
        if (preview->pages()) text = platform::report::text_export(*preview->pages(), as_utf8);
        preview->close();
        QCoreApplication::processEvents();
    });
    // Ticked on purpose: with closing requested, finding no HISTORY line afterwards shows that the
    // preview itself held the closing back. Unticked, that check would prove nothing.
    window->CheckBoxCloseStatements->setChecked(true);
    script.expect(ui::ModalResult::OK); // "1 Active Customers Found"
    window->Panel2Button1->click();
    EXPECT_EQ(window->LastSelection, std::vector<std::string>{"C1"}) << script.transcript();
    EXPECT_EQ(previews.size(), 1u);
    bool counted = false;
    for (const auto& call : script.calls()) {
        EXPECT_NE(call.kind, ui::CallKind::Error) << call.text;
        EXPECT_NE(call.kind, ui::CallKind::Warning) << call.text;
        if (call.text == "1 Active Customers Found") counted = true;
    }
    EXPECT_TRUE(counted) << script.transcript();
    for (const char* part : {"STATEMENT", "INV1001", "RCT2002", "JONES"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    // Counted after the run has ended. A single AR.DBF line marked as history would make this 1 or
    // more.
    EXPECT_EQ(statement_demo_history_lines(store + "/data"), 0) << "a preview closes nothing";
    window->Close();
    main.reset();
}

} // namespace
} // namespace shell_test
