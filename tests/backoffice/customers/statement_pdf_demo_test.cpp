// Statements on an office computer without a printer, on the demo store: Statement Printing's
// "PDF" writes each customer's statement file into the store's statement folder (no printer
// installed, "Preview only" the printer entry), the count box answered by clicking its OK, and
// customer C1's A/R tab lists the new file ("A/R Statement") and "View" opens it.
#include "backoffice/customers/customer_form.h"
#include "backoffice/customers/statement_run_form.h"

#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/language/main_services.h"
#include "build_paths.h"
#include "child_process.h"
#include "platform/native/desktop_open.h"
#include "platform/report/printer.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/desktop_ui.h"
#include "platform/ui/record_lock_window.h"
#include "shared/settings/setup_context.h"
#include "shared/setup/test_setup.h"
#include "shared/tables/record_lock_wait.h"
#include "temp_dir.h"

namespace {

namespace pu = platform::ui;

// Answers the windows a run opens as a user would, polling every few ms: a message box gets
// its OK clicked (its text kept); any other modal window (a preview) is recorded and closed,
// so a run that previews fails instead of waiting for ever.
class ModalAnswerer {
public:
    ModalAnswerer() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                boxes.push_back(box->text().toStdString());
                if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                    ok->click();
                else
                    box->reject();
            } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                others.push_back(dialog->metaObject()->className());
                dialog->reject();
            } else {
                others.push_back(modal->metaObject()->className());
                modal->close();
            }
        });
        timer_.start(5);
    }
    std::vector<std::string> boxes;
    std::vector<std::string> others;

private:
    QTimer timer_;
};

std::vector<std::string> boxes_left_open() {
    std::vector<std::string> texts;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) texts.push_back(box->text().toStdString());
    return texts;
}

TEST(StatementPdfDemoStore, PdfWithoutAPrinterWritesC1sStatementAndTheArTabListsIt) {
    testsupport::TempDir tmp;
    const std::string store = tmp.file("ds");
    {
        testsupport::ChildProcess builder;
        builder.start(build_paths::demostore_program(), {store});
        ASSERT_GT(builder.pid(), 0);
        builder.close_stdin();
        while (builder.read_line(60000)) {
        }
        ASSERT_EQ(builder.wait(), 0) << "the demo store builder failed in " << store;
    }
    pu::DesktopUi desktop;
    pu::ScopedUi scoped{desktop};
    shared::SetupContext setup;
    setup.current_directory = store + "/office";
    setup.program_file = store + "/programs/storedesk";
    shared::TestSetup(setup, desktop);
    platform::SystemClock clock;
    bo::MainServices services(setup, clock, desktop);
    services.ReadMainIniOptions();
    ASSERT_FALSE(services.Options().StatementPdfDir.empty());

    // No printer installed: the window's printer list holds "Preview only" alone.
    auto printer = std::make_unique<platform::report::TPrinter>(
        std::make_shared<platform::report::FakeInstalledPrinters>(std::vector<std::string>{}, std::string(),
                                                                   tmp.file("printed")));
    pu::RecordLockNotice notice;
    bo::RecordLockWait wait(clock, [](int) {}, notice);
    std::vector<std::string> trace;
    {
        bo::StatementRunEnv env;
        env.setup = &setup;
        env.clock = &clock;
        env.ui = &desktop;
        env.lock_wait = &wait;
        env.printer = printer.get();
        env.diagnostic_log = [&](std::string_view line) { trace.emplace_back(line); };
        bo::TFormStatmast::SetCalledFromMenu(true);
        auto run = std::make_unique<bo::TFormStatmast>(std::move(env));
        run->setAttribute(Qt::WA_DeleteOnClose, false);
        run->show();
        ASSERT_EQ(run->ComboBox1->count(), 1);
        EXPECT_EQ(run->ComboBox1->currentText().toStdString(), "Preview only");
        // The folder comes from the store's statement settings.
        EXPECT_EQ(std::filesystem::weakly_canonical(run->edPdfDir->Text()),
                  std::filesystem::weakly_canonical(store + "/statements"));
        ModalAnswerer answers;
        run->bbtnPdf->click();
        ASSERT_EQ(answers.boxes.size(), 1u) << "the count box alone";
        EXPECT_NE(answers.boxes[0].find("Active Customers Found"), std::string::npos) << answers.boxes[0];
        EXPECT_TRUE(answers.others.empty()) << "previewed: " << answers.others.front();
        EXPECT_TRUE(boxes_left_open().empty());
        EXPECT_TRUE(run->FailedCustomers.empty());
        EXPECT_TRUE(run->bbtnPdf->isEnabled());
    }

    const platform::TDateTime today = platform::date_of(clock.now());
    const std::string name = "C1~" + platform::format_date_time("yyyymmdd", today) + "~0.PDF";
    const std::string file = store + "/statements/" + name;
    ASSERT_TRUE(std::filesystem::exists(file)) << name;
    {
        testsupport::ChildProcess pdftotext;
        pdftotext.start("/usr/bin/pdftotext", {"-layout", file, tmp.file("c1.txt")});
        ASSERT_GT(pdftotext.pid(), 0);
        ASSERT_EQ(pdftotext.wait(), 0);
        const std::string text = testsupport::read_whole_file(tmp.file("c1.txt"));
        for (const char* part : {"STATEMENT", "JONES", "INV1001", "RCT2001", "25.00"})
            EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    }

    // C1's A/R tab: "A/R Statement" lists today's statement; "View" opens that file.
    bo::TFrmCustman::SetCalledFromMenu(true);
    auto customers = std::make_unique<bo::TFrmCustman>(bo::MaintenanceEnv{&setup, &clock, &desktop, &services});
    customers->setAttribute(Qt::WA_DeleteOnClose, false);
    customers->Show();
    for (customers->Table1->First(); !customers->Table1->Eof(); customers->Table1->Next())
        if (customers->Table1->FieldByName("CODE").AsString() == "C1") break;
    ASSERT_EQ(customers->Table1->FieldByName("CODE").AsString(), "C1");
    customers->PageControl1->setCurrentWidget(customers->tsAR);
    customers->btnArStatement->click();
    ASSERT_FALSE(customers->lbxStatements->isHidden());
    ASSERT_EQ(customers->lbxStatements->count(), 1);
    EXPECT_EQ(customers->lbxStatements->item(0)->text().toStdString(),
              platform::format_date_time("mmm dd/yyyy", today));
    platform::native::UrlCapture capture;
    customers->lbxStatements->setCurrentRow(0);
    customers->bbtnViewStatement->click();
    ASSERT_EQ(capture.urls().size(), 1u);
    EXPECT_EQ(std::filesystem::canonical(capture.urls()[0].toLocalFile().toStdString()),
              std::filesystem::canonical(file));
    customers.reset();
}

} // namespace
