// The receiving program's quick item form and label dialog over a demo store, with the set-up
// loaded as the program loads it from its back-office start directory: a new item saved into
// the store's item file, and the labels of receipt 000001's three lines on a label printer.
#include <QApplication>
#include <QDialog>
#include <QRadioButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backoffice/labels/driver_label_printer.h"
#include "companion_office.h"
#include "orderdesk/helpers/forms/quick_plu_rules.h"
#include "platform/data/dataset.h"
#include "platform/report/printer.h"
#include "platform/time/clock.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"
#include "receivedesk/forms/quick_plu_form.h"
#include "receivedesk/forms/receipt_label_dlg.h"
#include "recording_label_page_printer.h"
#include "shared/settings/setup_context.h"
#include "shared/setup/test_setup.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/table_classes.h"

namespace receivedesk {
namespace {

namespace pui = platform::ui;

// Both tests run over the store that build_office makes, with the set-up loaded from it by
// TestSetup, so the forms find their directories as in the running program. Each test queues a
// handler on the scripted UI, calls the function that opens the dialog, and then checks what the
// dialog left in the tables, the printer or the job log.
class ReceivingDemoStoreTest : public testsupport::CompanionOfficeTest {
protected:
    void SetUp() override {
        // An ASSERT that fails inside a helper returns from the helper alone; this wrapper stops
        // SetUp as well, so nothing goes on with half an office.
        ASSERT_NO_FATAL_FAILURE(build_office());
        // Set before TestSetup, which loads the set-up by way of this directory.
        setup.current_directory = office;
        shared::TestSetup(setup, scripted);
        // The tests write and open their files through data while the forms go by setup.DataDir;
        // if the two differed, the checks would look at the wrong store.
        ASSERT_EQ(setup.DataDir, data);
    }

    pui::ScriptedUi scripted;
    pui::ScopedUi scoped{scripted};
    platform::SystemClock clock;
    shared::SetupContext setup;
};

TEST_F(ReceivingDemoStoreTest, TheQuickItemFormSavesANewItemIntoTheStoresItemFile) {
    QuickPluContext context{setup, clock, scripted};
    QWidget owner;
    std::string department;
    // Queued now and run when the form opens modally inside ShowQuickPluEdit. The value it returns
    // is the dialog's modal result.
    scripted.expect_dialog([&](QDialog& d) {
        auto& form = dynamic_cast<TFrmQUKPLU_man&>(d);
        form.show();
        QApplication::processEvents();
        EXPECT_FALSE(form.DBComboDEPT->Items.empty());
        // The department comes from the form's own list, so the test depends on no particular demo
        // code. An ASSERT can't stand here, as the handler returns a value; the test on empty
        // keeps front() away from an empty list.
        if (!form.DBComboDEPT->Items.empty())
            department = orderdesk::LookupItemCode(form.DBComboDEPT->Items.front()).value_or("");
        pui::set_focus(*form.DBEditDESC);
        pui::type_text(*form.DBEditDESC, "Demo new item");
        pui::press_key(*form.DBEditDESC, pui::vk::Return);
        pui::set_focus(*form.DBComboDEPT);
        pui::type_text(*form.DBComboDEPT, department);
        pui::press_key(*form.DBComboDEPT, pui::vk::Return);
        pui::click(*form.BitBtn1);
        return form.GetModalResult();
    });
    EXPECT_TRUE(receivedesk::ShowQuickPluEdit(context, &owner, "NEW1")) << scripted.transcript();
    EXPECT_TRUE(scripted.calls_of(pui::CallKind::Error).empty()) << scripted.transcript();
    // The context points to the form only while it is open.
    EXPECT_EQ(context.FrmQUKPLU_man, nullptr);

    // A table object of its own reads the record back from the file, not from the form's buffer.
    bo::TTablePlu items(setup, clock);
    items.SetDatabaseName(data);
    items.SetIndexName("CODE");
    items.Open();
    ASSERT_TRUE(items.FindRecordByCode("NEW1"));
    EXPECT_EQ(items.FieldByName("DESC").AsString(), "Demo new item");
    EXPECT_EQ(items.FieldByName("DEPT").AsString(), department);
}

TEST_F(ReceivingDemoStoreTest, TheLabelDialogPrintsTheReceiptsThreeLines) {
    // Sheet labels of two columns and three rows on the label printer, in place of the demo's
    // label types (the language's file, which the dialog takes first).
    testsupport::write_text_file(data + "/QPOSBAR.ENG", "[QPOSBAR]\r\nLabelTypeCount=1\r\n"
                                                        "LabelType1=SHEET,Sheet Label\r\nPRINTER=Label1\r\n");
    testsupport::write_text_file(data + "/SHEET.PT0", ";;H 0,300,3,0\n;;W 0,300,2,0\n");
    testsupport::write_text_file(data + "/SHEET.PT1", "A 10,10,0,10,-,-,1,\"ITEM [PLUNUM]\"\n");
    // With two printers installed, ending on Label1 is a real choice; it agrees with the PRINTER
    // line of the language file above.
    auto installed = std::make_shared<platform::report::FakeInstalledPrinters>(
        std::vector<std::string>{"Laser", "Label1"}, "Laser", dir.path());
    platform::report::TPrinter printer(installed);
    testsupport::LabelJobLog jobs;
    bo::LabelDialogContext context{setup, clock, scripted, printer, testsupport::recording_label_page_printers(jobs),
                                   {}};

    bo::TOrvantaTable lines(setup, clock);
    lines.SetDatabaseName(data);
    lines.SetTableName("RECDET.DBF");
    lines.SetIndexName("IDNUM");
    lines.Open();
    // The same value as lower and upper bound leaves just this receipt's lines, by the IDNUM
    // index.
    lines.SetRange({platform::data::FieldValue(std::string("000001"))},
                   {platform::data::FieldValue(std::string("000001"))});
    bo::TTablePlu plu(setup, clock);
    plu.SetDatabaseName(data);
    plu.SetIndexName("CODE");
    plu.Open();
    bo::TPLU_Tablefields items(&plu, &plu);

    // Stays -1, and so fails the check below, if the dialog's label printer is of another class.
    int next_cell = -1;
    scripted.expect_dialog([&](QDialog& d) {
        auto& dialog = dynamic_cast<TOKLabelPrintingDlg&>(d);
        EXPECT_EQ(dialog.CheckBox1->text().toStdString(), "Use Order Qty's");
        pui::click(*dialog.OKBtn);
        // Cells count across, then down: three labels on two columns fill cells 0, 1 and 2, which
        // leaves row 1, column 1, or 1 * 2 + 1 = 3. It is read here because the label printer is
        // reached through the open dialog.
        if (auto* driver = dynamic_cast<bo::TwindrvBarcodePrn*>(dialog.LabelPrinter()))
            next_cell = driver->row() * driver->columns() + driver->column();
        return dialog.GetModalResult();
    });
    QWidget owner;
    // An open purchase-order receipt: "Specific" 1 label a line.
    EXPECT_EQ(ShowReceiptLabelPrinting(context, &owner, lines, items, 1, 0, ""),
              static_cast<int>(pui::ModalResult::OK));
    EXPECT_TRUE(scripted.calls_of(pui::CallKind::Error).empty()) << scripted.transcript();
    EXPECT_EQ(next_cell, 3); // three labels from the sheet's first cell
    // One begin and one end: the three labels go out as a single job.
    EXPECT_EQ(jobs.steps, (std::vector<std::string>{"begin", "end"}));
    EXPECT_GE(jobs.drawn_at_end, 1);
    EXPECT_EQ(printer.PrinterName(), "Label1");
}

} // namespace
} // namespace receivedesk
