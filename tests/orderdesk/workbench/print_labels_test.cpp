// The main window's "Print Labels" over a demo store: the label dialog opens on the order the
// list is on, labels that order's lines only and leaves the saved lines as they were.
#include <QAction>
#include <QDialog>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "build_paths.h"
#include "demo_store.h"
#include "orderdesk/helpers/forms/label_printing_dlg.h"
#include "orderdesk/workbench/order_window.h"
#include "platform/data/table.h"
#include "platform/report/printer.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/setup_context.h"
#include "temp_dir.h"

#include <QRadioButton>

namespace orderdesk {
namespace {

namespace pui = platform::ui;

// Prints to a text file instead of a real printer, so that the labels can be read back and
// compared. The test writes a label type and its template into a fresh store, moves the order list
// to PO-00001 and triggers the menu entry. The dialog's answers have to be queued before the
// trigger, because the handler runs inside it. The output file is read afterwards and cut into one
// string per label.
TEST(PrintLabelsCommand, LabelsTheLinesOfTheListedOrder) {
    testsupport::TempDir dir;
    demostore::BuildOptions options;
    options.schema_directory = build_paths::schema_dir();
    options.minimum_hash_limits = true;
    const demostore::BuildResult built = demostore::build_demo_store(dir.file("store"), options);
    ASSERT_TRUE(built.ok) << built.message;
    const std::string data = dir.file("store/data");
    const std::string target = dir.file("labels.prn");
    testsupport::write_text_file(data + "/QPOSBAR.ENG",
                                 "[QPOSBAR]\r\nLabelTypeCount=1\r\nLabelType1=TEXT,Text\r\n"
                                 "TEXTOUTPUT=1\r\nPRINTER=" +
                                     target + "\r\n");
    // The "L:" prefix is the marker the reading loop below looks for, so the template and the loop
    // have to change together.
    testsupport::write_text_file(data + "/TEXT.PT1", "L:[PRODCODE] Q=[QTY]\n");

    pui::ScriptedUi scripted;
    pui::ScopedUi scoped{scripted};
    platform::SystemClock clock;
    shared::SetupContext setup;
    setup.DataDir = data;
    setup.winprog = dir.path();
    setup.current_directory = dir.path();
    setup.CompFile = "Rarevova.ini";
    auto installed = std::make_shared<platform::report::FakeInstalledPrinters>(
        std::vector<std::string>{"Label1"}, "Label1", dir.path());
    platform::report::TPrinter printer(installed);
    OrderDeskServices services{setup, scripted, clock};
    services.current_directory = dir.path();
    // The form gets a plain pointer here. The printer, like the setup, the clock and the scripted
    // UI, is declared before the form and so is destroyed after it.
    services.printer = &printer;
    TForm1 form(std::move(services));
    ASSERT_NE(form.TablePORDERS, nullptr);
    ASSERT_TRUE(form.TablePORDERS->Locate("PONUM", {std::string("PO-00001")}));

    bool shown = false;
    // The handler sets "shown" by reference. Without that flag, a command that opened no dialog
    // would be noticed only later, by its absent labels.
    scripted.expect_dialog([&](QDialog& dialog) {
        auto& labels = dynamic_cast<TOKLabelPrintingDlg&>(dialog);
        shown = true;
        EXPECT_FALSE(labels.itemSelection->isHidden());
        EXPECT_EQ(labels.useOnHandQty->text().toStdString(), "Use Order Qty's");
        // The quantities expected below, 24 and 6, are the ordered ones, so this option is chosen
        // before "OK" is pressed.
        pui::click(*labels.useOnHandQty);
        pui::click(*labels.OKBtn);
        return labels.GetModalResult();
    });
    form.PrintLabels1->trigger();
    ASSERT_TRUE(shown) << scripted.transcript();
    EXPECT_TRUE(scripted.calls_of(pui::CallKind::Error).empty()) << scripted.transcript();

    // Two lines of PO-00001, ordered 24 and 6 (PO-00002 has lines of its own).
    std::vector<std::string> labels;
    std::istringstream in(testsupport::read_whole_file(target));
    // Lines without the marker are skipped, and at + 2 steps over its two characters: "L:X Q=24"
    // is kept as "X Q=24".
    for (std::string line; std::getline(in, line);)
        if (const std::size_t at = line.find("L:"); at != std::string::npos)
            labels.push_back(platform::trim(line.substr(at + 2)));
    // A fatal check, because the next lines index both labels.
    ASSERT_EQ(labels.size(), 2u) << testsupport::read_whole_file(target);
    EXPECT_NE(labels[0].find("Q=24"), std::string::npos) << labels[0];
    EXPECT_NE(labels[1].find("Q=6"), std::string::npos) << labels[1];
    EXPECT_EQ(form.Workbench()->Table(WorkbenchTable::SavedLines)->IndexName(), "CODE");
}

} // namespace
} // namespace orderdesk
