// C1's account statement on the demo store as the back office finds it: the demo builder run
// as a child process, the set-up loaded from the office folder, the PDF folder read from
// ArStatement.ini by the main services, the statement written there and read back with
// pdftotext.
#include "backoffice/customers/statement_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "backoffice/language/main_services.h"
#include "build_paths.h"
#include "child_process.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/record_lock_window.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/setup_context.h"
#include "shared/setup/test_setup.h"
#include "shared/tables/record_lock_wait.h"
#include "temp_dir.h"

namespace {

// Runs end to end against real programs and a real clock: each ASSERT guards something the later
// steps depend on, while the EXPECT checks let the remaining ones still report.
TEST(AccountStatementDemoStore, CustomerC1sStatementIsWrittenAsAPdfInTheStoresFolder) {
    testsupport::TempDir tmp;
    const std::string store = tmp.file("ds");
    {
        testsupport::ChildProcess builder;
        builder.start(build_paths::demostore_program(), {store});
        ASSERT_GT(builder.pid(), 0);
        builder.close_stdin();
        // Reads the builder's output until read_line returns false, and only then waits for the
        // exit code, so a child that prints a lot is not left blocked on a full pipe.
        while (builder.read_line(60000)) {
        }
        ASSERT_EQ(builder.wait(), 0) << "the demo store builder failed in " << store;
    }
    platform::ui::ScriptedUi ui;
    shared::SetupContext setup;
    // Both paths must be set before TestSetup receives the context, and they lie under the same
    // folder that was passed to the builder.
    setup.current_directory = store + "/office";
    setup.program_file = store + "/programs/storedesk";
    shared::TestSetup(setup, ui);
    platform::SystemClock clock;
    bo::MainServices services(setup, clock, ui);
    const std::string folder = services.ReadStatementPdfDir();
    ASSERT_FALSE(folder.empty());

    platform::ui::RecordLockNotice notice;
    // The callback ignores its argument and returns at once, so it adds no real delay.
    bo::RecordLockWait wait(clock, [](int) {}, notice);
    // The environment holds plain pointers to the locals above, which therefore have to outlive
    // the report; being declared earlier, they are destroyed after it.
    bo::StatementEnv env;
    env.setup = &setup;
    env.clock = &clock;
    env.ui = &ui;
    env.lock_wait = &wait;
    bo::TQrepArColumnStyle report(env);
    report.PdfDir = folder;
    report.OutputMode = bo::StatementOutput::Pdf;
    // Taken once and used for both the statement and the expected file name, so a run that crosses
    // midnight still compares the same day.
    const platform::TDateTime today = platform::date_of(clock.now());
    const bo::StatementOutcome out = report.PrintStatement("C1", today, false, true);
    ASSERT_TRUE(out.ok) << out.error;
    // For 5 March 2024 this gives C1~20240305~0.PDF.
    const std::string name = "C1~" + platform::format_date_time("yyyymmdd", today) + "~0.PDF";
    // Built from the store path and not from the folder the services returned, so the check also
    // proves that the configured folder leads to the store's own statements directory.
    const std::string native = store + "/statements/" + name;
    ASSERT_TRUE(std::filesystem::exists(native)) << out.pdf_file;
    EXPECT_EQ(out.detail_lines, 6); // three invoices and three receipts

    testsupport::ChildProcess pdftotext;
    // The text goes to a file in the temporary folder, so there is no output to drain before
    // wait().
    pdftotext.start("/usr/bin/pdftotext", {"-layout", native, tmp.file("c1.txt")});
    ASSERT_GT(pdftotext.pid(), 0);
    ASSERT_EQ(pdftotext.wait(), 0);
    const std::string text = testsupport::read_whole_file(tmp.file("c1.txt"));
    // The six references match the six detail lines counted above; a missing one is reported with
    // the whole extracted text.
    for (const char* reference : {"INV1001", "INV1002", "INV1003", "RCT2001", "RCT2002", "RCT2003", "JONES", "STATEMENT"})
        EXPECT_NE(text.find(reference), std::string::npos) << reference << "\n" << text;
    EXPECT_NE(text.find("25.00"), std::string::npos) << "the final balance\n" << text;
}

} // namespace
