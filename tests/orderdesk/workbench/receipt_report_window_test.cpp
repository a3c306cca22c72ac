// "Print Receipt" and "Purchase Order Report" in the window on the demo store, offscreen: with
// the printed demo order PO-00002 on the order screen, the Order menu's "Purchase Order Report"
// previews the report titled with the order number, and "Print Receipt" (menu and button)
// previews the narrow receipt, or the wide receipt with NARROW_RECEIPT off.
#include <QAction>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "../support/demo_store_fixture.h"
#include "backoffice/reporting/report_preview.h"
#include "backoffice/reporting/reporting_context.h"
#include "orderdesk/workbench/order_window.h"
#include "orderdesk/workbench/order_workbench.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/report/page_image.h"
#include "platform/report/preview.h"
#include "platform/text/strings.h"
#include "platform/ui/scripted_ui.h"

namespace orderdesk {
namespace {

namespace pd = platform::data;
namespace pr = platform::report;
namespace pui = platform::ui;

// Drives the order window up to a report preview and compares the texts drawn on its first page.
// OpenPrintedOrder writes the settings, builds the reporting context and opens the order.
// PreviewOf then queues the answer to the preview dialog, runs the click and hands back the
// prepared pages, which Words flattens to strings for Has. The settings have to be on disk before
// the context and the window are built, and the context has to outlive the window that points to
// it.
class ReceiptReportWindowTest : public orderdesk_test::DemoStoreTest {
protected:
    pui::ScriptedUi scripted;
    pui::ScopedUi scoped{scripted};
    std::unique_ptr<bo::ReportingContext> reporting;

    void SetUp() override { BuildDemoStore("[PORDERS]\r\n"); }
    // The preview was registered with a reference to this test's reporting context. TearDown runs
    // before the fixture's members are destroyed, so the registration is withdrawn while that
    // context still exists.
    void TearDown() override { pr::register_preview_interface(nullptr); }

    // Checks with EXPECT rather than ASSERT because the function returns a value, and GoogleTest's
    // ASSERT macros need a void function. A failed step is therefore reported, but the caller
    // still gets the window.
    std::unique_ptr<TForm1> OpenPrintedOrder(bool narrow_receipt) {
        testsupport::write_text_file(data + "/Rarevova.ini", std::string("[PORDERS]\r\nNARROW_RECEIPT=") +
                                                                 (narrow_receipt ? "1" : "0") + "\r\n");
        reporting = std::make_unique<bo::ReportingContext>(setup);
        bo::register_report_preview(*reporting);
        OrderDeskServices services{setup, scripted, clock};
        services.current_directory = dir.path();
        // A plain pointer: the fixture keeps the context as a member, while the window is a local
        // of the test and so goes first.
        services.reporting = reporting.get();
        auto form = std::make_unique<TForm1>(std::move(services));
        form->Show();
        pd::Table& orders = *form->TablePORDERS;
        // PO-00002 is a printed order, not an open one, so the list is switched to the view of all
        // orders before the key is searched.
        form->ApplyView(OrderView::All);
        EXPECT_TRUE(orders.FindKey({pd::FieldValue{"PO-00002"}}));
        form->ButtonP8B8->click(); // "Edit"
        EXPECT_EQ(form->PageControl3->currentWidget(), form->Viewing);
        return form;
    }
    // The pages are held by shared ownership, so they stay readable after the dialog has closed.
    // The pointer stays null when no preview was opened, which is why the tests assert it before
    // using it.
    struct Preview {
        std::shared_ptr<const pr::PreparedReport> pages;
        std::string caption;
    };
    Preview PreviewOf(const std::function<void()>& click) {
        Preview out;
        // The handler writes into the local "out", so the preview has to open while click() is
        // still running. The cast is to a reference: a dialog of another class throws
        // std::bad_cast instead of passing as an empty preview.
        scripted.expect_dialog([&](QDialog& dialog) {
            out.pages = dynamic_cast<bo::TReportPreviewForm&>(dialog).fQRPrinter();
            out.caption = dialog.windowTitle().toStdString();
            return pui::ModalResult::Cancel;
        });
        click();
        return out;
    }
    static std::vector<std::string> Words(const pr::PreparedReport& pages) {
        std::vector<std::string> out;
        // Reads the first page alone, and at(0) throws for a report without pages. Drawing
        // operations that are not text, and empty texts, are left out.
        for (const pr::DrawOp& op : pages.pages.at(0).ops)
            if (const auto* text = std::get_if<pr::TextOp>(&op); text && !text->text.empty())
                out.push_back(text->text);
        return out;
    }
    // Compares whole texts, not parts of them: "3.09" is not found in "-3.09" or "13.09". An
    // expected text must therefore be drawn as one piece.
    static bool Has(const std::vector<std::string>& words, const std::string& text) {
        return std::find(words.begin(), words.end(), text) != words.end();
    }
};

TEST_F(ReceiptReportWindowTest, TheOrderMenuShowsThePurchaseOrderReportOfTheOrder) {
    auto form = OpenPrintedOrder(true);
    QAction* entry = form->OrderAction(OrderControl::MenuPurchaseOrderReport);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text().toStdString(), "Purchase Order Report");
    const Preview preview = PreviewOf([&] { entry->trigger(); });
    ASSERT_TRUE(preview.pages) << scripted.transcript();
    EXPECT_NE(preview.caption.find("Purchase Report (PO# PO-00002)"), std::string::npos) << preview.caption;
    const auto w = Words(*preview.pages);
    for (const char* text : {"Purchase Report (PO# PO-00002)", "Northern Imports", "Total Units:", "Cost:",
                             "Total:", "Conf.", "Rcvd", "Short"})
        EXPECT_TRUE(Has(w, text)) << text;
    EXPECT_TRUE(scripted.calls_of(pui::CallKind::Error).empty()) << scripted.transcript();
}

// A 10% order discount on the report is 10% of the received lines' cost, as the order screen
// works it out for those quantities, not 10.00: PO-00001 with all 24 + 6 received (26.40 +
// 4.50, no tax) has a discount of 3.09 and a total of 27.81.
TEST_F(ReceiptReportWindowTest, ThePurchaseReportTakesAPercentageDiscountOfTheReceivedCost) {
    // Set up here instead of through OpenPrintedOrder, which goes straight into PO-00002. This
    // test has to change PO-00001 and its lines while the list is still showing.
    reporting = std::make_unique<bo::ReportingContext>(setup);
    bo::register_report_preview(*reporting);
    OrderDeskServices services{setup, scripted, clock};
    services.current_directory = dir.path();
    services.reporting = reporting.get();
    auto form = std::make_unique<TForm1>(std::move(services));
    form->Show();
    pd::Table& orders = *form->TablePORDERS;
    form->ApplyView(OrderView::All);
    ASSERT_TRUE(orders.FindKey({pd::FieldValue{"PO-00001"}}));
    orders.Edit();
    orders.FieldByName("DISCOUNT").SetAsFloat(10);
    // With this flag true the 10 in DISCOUNT counts as a percentage; the checks at the end rule
    // out its use as an amount.
    orders.FieldByName("DISCTYPE").SetAsBoolean(true);
    orders.Post();
    pd::Table& lines = *form->Workbench()->Table(WorkbenchTable::SavedLines);
    // The table is walked from its first row to its end, so lines of other orders are skipped by
    // number. The number is trimmed before the comparison, so padding does not matter.
    for (lines.First(); !lines.Eof(); lines.Next()) {
        if (platform::trim(lines.FieldByName("PONUM").AsString()) != "PO-00001") continue;
        lines.Edit();
        lines.FieldByName("RECEIVED").SetAsFloat(lines.FieldByName("ORDERED").AsFloat());
        lines.Post();
    }
    // "Edit" opens the order the list is on, so the position is set again after the changes.
    ASSERT_TRUE(orders.FindKey({pd::FieldValue{"PO-00001"}}));
    form->ButtonP8B8->click(); // "Edit"
    ASSERT_EQ(form->PageControl3->currentWidget(), form->Viewing);
    // The screen's own discount on the ordered quantities.
    EXPECT_EQ(form->TotalsLabels.at("LabelTTLDISC")->text().toStdString(), "-3.09");

    const Preview preview =
        PreviewOf([&] { form->OrderAction(OrderControl::MenuPurchaseOrderReport)->trigger(); });
    ASSERT_TRUE(preview.pages) << scripted.transcript();
    const auto w = Words(*preview.pages);
    EXPECT_TRUE(Has(w, "30.90"));
    EXPECT_TRUE(Has(w, "3.09"));
    EXPECT_TRUE(Has(w, "27.81"));
    // These two would appear if the 10 were taken as an amount: a discount of 10.00 and a total of
    // 30.90 - 10.00 = 20.90.
    EXPECT_FALSE(Has(w, "10.00"));
    EXPECT_FALSE(Has(w, "20.90"));
    EXPECT_TRUE(scripted.calls_of(pui::CallKind::Error).empty()) << scripted.transcript();
}

TEST_F(ReceiptReportWindowTest, PrintReceiptShowsTheNarrowReceiptFromTheMenuAndTheButton) {
    auto form = OpenPrintedOrder(true);
    QAction* entry = form->OrderAction(OrderControl::MenuPrintReceipt);
    ASSERT_NE(entry, nullptr);
    const Preview preview = PreviewOf([&] { entry->trigger(); });
    ASSERT_TRUE(preview.pages) << scripted.transcript();
    const auto w = Words(*preview.pages);
    for (const char* text : {"Purchase Order #:", "PO-00002", "Generated By :", "Delivery :", "***"})
        EXPECT_TRUE(Has(w, text)) << text;
    // Both demo lines, nothing received yet: 24 + 6 ordered.
    EXPECT_TRUE(Has(w, "30"));
    auto* button = form->findChild<QPushButton*>(ControlInfo(OrderControl::PrintReceipt).name);
    ASSERT_NE(button, nullptr);
    // A second PreviewOf queues a second answer, since the first was used up by the menu's
    // preview.
    const Preview again = PreviewOf([&] { button->click(); });
    EXPECT_TRUE(again.pages) << scripted.transcript();
    EXPECT_TRUE(scripted.calls_of(pui::CallKind::Error).empty()) << scripted.transcript();
}

TEST_F(ReceiptReportWindowTest, WithNarrowReceiptOffPrintReceiptShowsTheWideReceipt) {
    auto form = OpenPrintedOrder(false);
    const Preview preview = PreviewOf([&] { form->OrderAction(OrderControl::MenuPrintReceipt)->trigger(); });
    ASSERT_TRUE(preview.pages) << scripted.transcript();
    const auto w = Words(*preview.pages);
    for (const char* text : {"PO Receipt", "PO-00002", "Northern Imports", "Ord'd", "Rec'd", "UOM", "Net Cost"})
        EXPECT_TRUE(Has(w, text)) << text;
    // A printed order with nothing received yet: no line prints, the net cost is 0.00.
    EXPECT_TRUE(Has(w, "0.00"));
    EXPECT_FALSE(Has(w, "Ship To:"));
    EXPECT_FALSE(Has(w, "Purchase Order #:")); // not the narrow receipt
    // An order with nothing received is still previewed, without a message telling the user so.
    EXPECT_TRUE(scripted.calls_of(pui::CallKind::Information).empty()) << scripted.transcript();
    EXPECT_TRUE(scripted.calls_of(pui::CallKind::Error).empty()) << scripted.transcript();
}

} // namespace
} // namespace orderdesk
