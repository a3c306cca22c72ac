// "Print Purchase Order" in the window on the demo store, offscreen: the order screen's button
// and its Order menu entry open the print of the POFORMAT setting in the report preview (0 the
// standard print, 1 the fashion print, 2 and 3 the alternate layouts).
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
#include "platform/fs/files.h"
#include "platform/report/page_image.h"
#include "platform/report/preview.h"
#include "platform/ui/scripted_ui.h"

namespace orderdesk {
namespace {

namespace pd = platform::data;
namespace pr = platform::report;
namespace pui = platform::ui;

// Each test opens the demo order with one POFORMAT, starts the print and tells the layouts apart
// by the texts and title size on the first page shown.
class PoPrintDispatchWindowTest : public orderdesk_test::DemoStoreTest {
protected:
    pui::ScriptedUi scripted;
    // Built from scripted and declared after it: members are destroyed in reverse order, so
    // scripted outlives this scope.
    pui::ScopedUi scoped{scripted};
    // The window's services hold a raw pointer to this object. The form is a local of the test
    // body and is destroyed before the fixture's members, so the pointer stays valid for the
    // form's whole life.
    std::unique_ptr<bo::ReportingContext> reporting;

    void SetUp() override {
        BuildDemoStore("[PORDERS]\r\n");
        // The program directory inside the test's folder: the PDF copies go beside it.
        setup.winprog = dir.file("prog");
        platform::fs::make_directory(setup.winprog);
    }
    // Runs before the members are destroyed, so the preview registered with *reporting is dropped
    // while that object still exists.
    void TearDown() override { pr::register_preview_interface(nullptr); }

    // The window with the demo order PO-00001 on the order screen, POFORMAT as given (the
    // system INI's section PORDERS, where the options dialog keeps it).
    std::unique_ptr<TForm1> OpenDemoOrder(int poformat) {
        // Has to be written before the window is built below, so that the window starts with this
        // format.
        testsupport::write_text_file(data + "/Rarevova.ini",
                                     "[PORDERS]\r\nPOFORMAT=" + std::to_string(poformat) + "\r\n");
        reporting = std::make_unique<bo::ReportingContext>(setup);
        bo::register_report_preview(*reporting);
        OrderDeskServices services{setup, scripted, clock};
        services.current_directory = dir.path();
        services.reporting = reporting.get();
        auto form = std::make_unique<TForm1>(std::move(services));
        form->Show();
        pd::Table& orders = *form->TablePORDERS;
        // The order matters: the view is set first, then FindKey moves the table to PO-00001, and
        // "Edit" opens the order the table stands on.
        form->ApplyView(OrderView::All);
        EXPECT_TRUE(orders.FindKey({pd::FieldValue{"PO-00001"}}));
        form->ButtonP8B8->click(); // "Edit"
        EXPECT_EQ(form->PageControl3->currentWidget(), form->Viewing);
        return form;
    }
    // Runs `click` with the preview answered; the pages it showed (null: no preview).
    std::shared_ptr<const pr::PreparedReport> PreviewOf(const std::function<void()>& click) {
        std::shared_ptr<const pr::PreparedReport> pages;
        // Must be queued before click() runs, because the preview is answered while the click is
        // still being handled. The captured reference to pages is therefore still valid.
        scripted.expect_dialog([&](QDialog& dialog) {
            // A cast to a reference throws std::bad_cast if some other dialog comes up, so a wrong
            // window cannot pass as the preview. The shared pointer keeps the pages after the
            // dialog has closed.
            pages = dynamic_cast<bo::TReportPreviewForm&>(dialog).fQRPrinter();
            return pui::ModalResult::Cancel;
        });
        click();
        return pages;
    }
    // Looks the button up by the object name that ControlInfo gives, and returns null if the panel
    // has no such child.
    static QPushButton* PrintButton(TForm1& form) {
        return form.Panel23b->findChild<QPushButton*>(ControlInfo(OrderControl::PrintPurchaseOrder).name);
    }
    // Collects the texts of the first page only, one entry per text operation and not split at
    // spaces, so "Acme Foods" is a single entry. A report without pages makes at(0) throw.
    static std::vector<std::string> Words(const pr::PreparedReport& pages) {
        std::vector<std::string> out;
        for (const pr::DrawOp& op : pages.pages.at(0).ops)
            if (const auto* text = std::get_if<pr::TextOp>(&op); text && !text->text.empty())
                out.push_back(text->text);
        return out;
    }
    // Compares whole entries: a text that merely contains the word does not count.
    static bool Has(const std::vector<std::string>& words, const std::string& text) {
        return std::find(words.begin(), words.end(), text) != words.end();
    }
    // The font size of the title "PURCHASE ORDER".
    static double TitleSize(const pr::PreparedReport& pages) {
        // The size helps to tell the layouts apart: 18 on the standard print, 24 on the fashion
        // and alternate ones.
        for (const pr::DrawOp& op : pages.pages.at(0).ops)
            if (const auto* text = std::get_if<pr::TextOp>(&op); text && text->text == "PURCHASE ORDER")
                return text->font.size;
        // No title found; 0 matches neither expected size, so the caller's check fails.
        return 0;
    }
};

TEST_F(PoPrintDispatchWindowTest, TheButtonPrintsTheFirstAlternateLayoutForPoformat2) {
    auto form = OpenDemoOrder(2);
    QPushButton* button = PrintButton(*form);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible()); // an open order
    const auto pages = PreviewOf([&] { button->click(); });
    ASSERT_TRUE(pages) << scripted.transcript();
    const auto w = Words(*pages);
    EXPECT_EQ(TitleSize(*pages), 24);
    EXPECT_TRUE(Has(w, "PO-00001"));
    EXPECT_TRUE(Has(w, "Acme Foods"));
    // The title size of 24 is shared with formats 1 and 3; the missing UOM and Comments texts set
    // this print apart from the standard one, which has both.
    EXPECT_FALSE(Has(w, "UOM")); // no unit-of-measure column
    EXPECT_FALSE(Has(w, "Comments"));
    EXPECT_TRUE(scripted.calls_of(pui::CallKind::Error).empty()) << scripted.transcript();
}

TEST_F(PoPrintDispatchWindowTest, TheButtonPrintsTheStandardPrintForPoformat0) {
    auto form = OpenDemoOrder(0);
    const auto pages = PreviewOf([&] { PrintButton(*form)->click(); });
    ASSERT_TRUE(pages) << scripted.transcript();
    const auto w = Words(*pages);
    EXPECT_EQ(TitleSize(*pages), 18);
    EXPECT_TRUE(Has(w, "UOM"));
    EXPECT_TRUE(Has(w, "Comments"));
    EXPECT_TRUE(Has(w, "PO-00001"));
}

TEST_F(PoPrintDispatchWindowTest, TheOrderMenuEntryPrintsTheSecondAlternateLayoutForPoformat3) {
    auto form = OpenDemoOrder(3);
    // The menu entry is a separate control from the button and must follow the same POFORMAT
    // setting.
    QAction* entry = form->OrderAction(OrderControl::MenuPrintPurchaseOrder);
    ASSERT_NE(entry, nullptr);
    const auto pages = PreviewOf([&] { entry->trigger(); });
    ASSERT_TRUE(pages) << scripted.transcript();
    const auto w = Words(*pages);
    EXPECT_EQ(TitleSize(*pages), 24);
    // Size 24 would also fit format 2, so the column heading is checked as well: "Vendor Code" is
    // there and "Product Code" is not.
    EXPECT_TRUE(Has(w, "Vendor Code"));
    EXPECT_FALSE(Has(w, "Product Code"));
}

TEST_F(PoPrintDispatchWindowTest, TheButtonAndTheMenuEntryPrintTheFashionLayoutForPoformat1) {
    auto form = OpenDemoOrder(1);
    // Both ways of printing run one after the other on the same window, so the second also shows
    // that a closed preview leaves the order ready to print again.
    for (const auto& click : std::vector<std::function<void()>>{
             [&] { PrintButton(*form)->click(); },
             [&] { form->OrderAction(OrderControl::MenuPrintPurchaseOrder)->trigger(); }}) {
        const auto pages = PreviewOf(click);
        ASSERT_TRUE(pages) << scripted.transcript();
        // The landscape page: the style and cost columns of the fashion print, no UOM column.
        EXPECT_GT(pages->page.content_width(), pages->page.content_height());
        const auto w = Words(*pages);
        EXPECT_EQ(TitleSize(*pages), 24);
        for (const char* text : {"PO-00001", "Acme Foods", "Style", "Description", "Cost", "QTY", "Bill To:",
                                 "Demo Store", "Authorized by"})
            EXPECT_TRUE(Has(w, text)) << text;
        EXPECT_FALSE(Has(w, "UOM"));
    }
    // Checked after the loop, so it covers both prints.
    EXPECT_TRUE(scripted.calls_of(pui::CallKind::Information).empty()) << scripted.transcript();
    EXPECT_TRUE(scripted.calls_of(pui::CallKind::Error).empty()) << scripted.transcript();
}

TEST_F(PoPrintDispatchWindowTest, APoformatOutsideZeroToThreePrintsNothingAndSaysSo) {
    auto form = OpenDemoOrder(7);
    // Clicked without PreviewOf, since no preview is expected for this format.
    PrintButton(*form)->click();
    EXPECT_TRUE(scripted.calls_of(pui::CallKind::Information).empty()) << scripted.transcript();
    const auto errors = scripted.calls_of(pui::CallKind::Error);
    // Stops the test here if the count is wrong, because errors[0] below needs an element.
    ASSERT_EQ(errors.size(), 1u) << scripted.transcript();
    EXPECT_EQ(errors[0].text, "POFORMAT 7 is not a print format: nothing was printed");
    // The refused print leaves the order's STATUS at 0.
    EXPECT_EQ(form->TablePORDERS->FieldByName("STATUS").AsInteger(), 0);
}

} // namespace
} // namespace orderdesk
