// The transaction summary through the program on the demo store: the demo manager signs in,
// "Customers" opens C1, and the A/R tab's "Sales History" opens "Transaction Summary Report"
// with only the Customer row checked on C1; "&View" previews C1's two sales and the form
// closes.
#include <QDialog>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backoffice/customers/customer_form.h"
#include "backoffice/customers/transaction_summary_form.h"
#include "backoffice/language/session.h"
#include "backoffice/reporting/explicit_preview_form.h"
#include "backoffice/reporting/reporting_context.h"
#include "backoffice/shell/login_form.h"
#include "backoffice/shell/main_form.h"
#include "backoffice/shell/menu_util.h"
#include "backoffice/shell/storedesk_entry.h"
#include "build_paths.h"
#include "child_process.h"
#include "platform/report/text_export.h"
#include "platform/time/clock.h"
#include "platform/ui/controls.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/setup_context.h"
#include "temp_dir.h"

namespace shell_test {
namespace {

namespace ui = platform::ui;

// Runs one path through the real program on a freshly built store: sign-in, the customer window,
// the report dialog, and the preview it leaves open. The helper builds the store in a child
// program and must succeed before the main form starts. Dialog handlers are queued ahead of the
// calls that open them, and the report is checked inside its handler while it is still open. The
// preview outlives that dialog, so it is reached through the main form's reporting context and its
// pages are exported as text to be searched.
void build_sales_history_demo_store(const std::string& store) {
    testsupport::ChildProcess builder;
    builder.start(build_paths::demostore_program(), {store});
    builder.close_stdin();
    while (builder.read_line(60000)) {
    }
    // A fatal failure here returns from this helper only, so the caller wraps the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_EQ(builder.wait(), 0) << "the demo store builder failed in " << store;
}

TEST(SalesHistoryDemoStore, SalesHistoryOpensTheTransactionSummaryOnTheCustomer) {
    testsupport::TempDir tmp;
    const std::string store = tmp.file("ds");
    ASSERT_NO_FATAL_FAILURE(build_sales_history_demo_store(store));

    ui::ScriptedUi script;
    ui::ScopedUi scoped(script);
    platform::SystemClock clock;
    shared::SetupContext setup;
    setup.current_directory = store + "/office";
    setup.program_file = store + "/programs/storedesk";
    bo::Session session;
    const bo::ShellHooks hooks = bo::StoreDeskHooks();
    // Queued before FormCreate, which opens the login.
    script.expect_dialog([](QDialog& d) {
        auto& login = static_cast<bo::TForm_Login&>(d);
        login.Edit1->setText(QStringLiteral("1"));
        login.Edit2->setText(QStringLiteral("manager1"));
        login.Button1Click();
        return login.GetModalResult();
    });
    // Held by pointer so the test can end the form explicitly while the script, clock and session
    // still exist.
    auto main = std::make_unique<bo::TForm1>(setup, clock, script, session, hooks);
    ASSERT_TRUE(main->FormCreate()) << script.transcript();
    bo::TMenuInfo* entry = nullptr;
    // Finds the entry by its caption instead of a fixed position; the pointer stays null when no
    // caption matches.
    for (int i = 0; i < main->MenuUtil()->Count(); ++i)
        if (main->MenuUtil()->Entry(i).Caption == "Customers") entry = &main->MenuUtil()->Entry(i);
    ASSERT_NE(entry, nullptr);
    auto* customers = dynamic_cast<bo::TFrmCustman*>(main->Dispatch(*entry));
    ASSERT_NE(customers, nullptr) << script.transcript();
    ASSERT_EQ(customers->Table1->FieldByName("CODE").AsString(), "C1");
    customers->PageControl1->setCurrentWidget(customers->tsAR);
    ASSERT_NE(customers->Button2, nullptr);
    // isHidden tells whether the button itself was hidden, whereas isVisible would also depend on
    // its parent windows being shown.
    EXPECT_FALSE(customers->Button2->isHidden());

    // Set inside the handler, so a click that opens no dialog fails the test instead of skipping
    // the checks.
    bool shown = false;
    script.expect_dialog([&](QDialog& d) {
        shown = true;
        auto& report = dynamic_cast<bo::TFormSalesdigest1&>(d);
        EXPECT_NE(report.windowTitle().toStdString().find("Transaction Summary Report"), std::string::npos);
        std::vector<std::string> checked;
        for (const auto& row : report.FilterGroupList)
            if (row->readChecked()) checked.push_back(row->Name);
        // Comparing the whole list shows both that Customer is checked and that no other row is.
        EXPECT_EQ(checked, std::vector<std::string>{"Customer"});
        // The same code at both ends narrows the range to a single customer.
        EXPECT_EQ(report.FilterRow("Customer")->readLoText(), "C1");
        EXPECT_EQ(report.FilterRow("Customer")->readHiText(), "C1");
        // This sort order comes back in the preview's title, checked after the dialog has ended.
        EXPECT_EQ(report.ComboBox3->currentText().toStdString(), "Date/Receipt#");
        report.Panel2Button1Click();
        EXPECT_EQ(report.OutputsDone, 1) << script.transcript();
        EXPECT_TRUE(report.CloseRequested);
        return ui::ModalResult::Cancel;
    });
    customers->Button2->click();
    EXPECT_TRUE(shown);
    // The script is not cleared after the sign-in, so this covers every call recorded since the
    // start.
    for (const auto& call : script.calls())
        EXPECT_NE(call.kind, ui::CallKind::Error) << call.text;
    ASSERT_NE(main->Reporting().open_preview, nullptr);
    EXPECT_NE(main->Reporting().open_preview->windowTitle().toStdString().find("Transaction Summary Report by "
                                                                               "Date/Receipt#"),
              std::string::npos);
    // The preview's pages: C1's two invoice summaries, each on its own line, and their total.
    const auto pages = main->Reporting().open_preview->pages();
    ASSERT_NE(pages, nullptr);
    platform::report::TextExportOptions as_utf8;
    as_utf8.encoding = platform::report::TextEncoding::Utf8;
    // Bare newlines let the search below cut out single lines.
    as_utf8.line_end = "\n";
    const std::string text = platform::report::text_export(*pages, as_utf8);
    for (const char* invoice : {"1001", "1007"}) {
        const std::size_t at = text.find(invoice);
        ASSERT_NE(at, std::string::npos) << invoice << "\n" << text;
        // rfind gives the newline before the invoice number, and adding one steps past it: a
        // newline at 40 starts the line at 41. On the first line rfind gives npos, which wraps to
        // 0 when one is added, so the line starts at the beginning of the text.
        const std::size_t line_start = text.rfind('\n', at) + 1;
        const std::string line = text.substr(line_start, text.find('\n', at) - line_start);
        EXPECT_NE(line.find(":"), std::string::npos) << line; // its hh:mm time
    }
    // Searched in the whole text, so the number may not turn up on any line or page.
    EXPECT_EQ(text.find("1002"), std::string::npos) << text;
    EXPECT_NE(text.find("Grand Total : (2 Transactions)"), std::string::npos) << text;
    EXPECT_NE(text.find("Customer : C1"), std::string::npos) << text;
    // Windows are closed from the inside out: the preview, then the customer form, then the main
    // form that gave access to both.
    main->Reporting().open_preview->close();
    customers->Close();
    main.reset();
}

} // namespace
} // namespace shell_test
