// The vendor on the purchase order prints, in the window on the demo store, offscreen: whichever
// order was on the screen before, each print's "To:" box names the order's own vendor (code,
// name and address) and shows the alternate currency only for the vendor billed in it.
#include <QAction>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "../support/demo_store_fixture.h"
#include "backoffice/reporting/report_preview.h"
#include "backoffice/reporting/reporting_context.h"
#include "orderdesk/workbench/order_window.h"
#include "orderdesk/workbench/order_workbench.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/report/preview.h"
#include "platform/ui/scripted_ui.h"

namespace orderdesk {
namespace {

namespace pd = platform::data;
namespace pr = platform::report;
namespace pui = platform::ui;

// What one print of an order must and must not show.
struct VendorPrintCase {
    const char* ponum;
    int poformat;
    const char* expected[3]; // code in brackets, name, first address line
    const char* foreign[2];  // the other vendor's name and address
    bool currency;           // the alternate currency code "USD" is on the page
};

void PrintTo(const VendorPrintCase& c, std::ostream* out) {
    *out << c.ponum << " with POFORMAT " << c.poformat;
}

// The demo's orders in the order the road takes them: the printed order of the vendor billed in
// the alternate currency first, then the open order of the other vendor, then the first again.
const VendorPrintCase kRoad[] = {
    {"PO-00002", 0, {"(V200)", "Northern Imports", "9 Harbour Road"}, {"Acme Foods", "1 Market Street"}, true},
    {"PO-00001", 0, {"(V100)", "Acme Foods", "1 Market Street"}, {"Northern Imports", "9 Harbour Road"}, false},
    {"PO-00002", 0, {"(V200)", "Northern Imports", "9 Harbour Road"}, {"Acme Foods", "1 Market Street"}, true},
};

class PoPrintVendorWindowTest : public orderdesk_test::DemoStoreTest {
protected:
    pui::ScriptedUi scripted;
    pui::ScopedUi scoped{scripted};
    std::unique_ptr<bo::ReportingContext> reporting;
    std::unique_ptr<TForm1> form;

    void SetUp() override {
        BuildDemoStore("[PORDERS]\r\n");
        setup.winprog = dir.file("prog");
        platform::fs::make_directory(setup.winprog);
    }
    void TearDown() override { pr::register_preview_interface(nullptr); }

    void OpenWindow(int poformat) {
        testsupport::write_text_file(data + "/Rarevova.ini",
                                     "[PORDERS]\r\nPOFORMAT=" + std::to_string(poformat) + "\r\n");
        reporting = std::make_unique<bo::ReportingContext>(setup);
        bo::register_report_preview(*reporting);
        OrderDeskServices services{setup, scripted, clock};
        services.current_directory = dir.path();
        services.reporting = reporting.get();
        form = std::make_unique<TForm1>(std::move(services));
        form->Show();
        form->ApplyView(OrderView::All);
    }
    QPushButton* Button(OrderControl control) {
        return form->Panel23b->findChild<QPushButton*>(ControlInfo(control).name);
    }
    // From the list: the order's details by "Edit".
    void OpenOrder(const std::string& ponum) {
        ASSERT_TRUE(form->TablePORDERS->FindKey({pd::FieldValue{ponum}})) << ponum;
        form->ButtonP8B8->click(); // "Edit"
        ASSERT_EQ(form->PageControl3->currentWidget(), form->Viewing) << ponum;
    }
    // The Order menu entry's preview closed; the texts of its first page (none: no preview).
    std::vector<std::string> PreviewWords(OrderControl entry) {
        std::shared_ptr<const pr::PreparedReport> pages;
        scripted.expect_dialog([&](QDialog& dialog) {
            pages = dynamic_cast<bo::TReportPreviewForm&>(dialog).fQRPrinter();
            return pui::ModalResult::Cancel;
        });
        form->OrderAction(entry)->trigger();
        std::vector<std::string> words;
        if (!pages) return words;
        for (const pr::DrawOp& op : pages->pages.at(0).ops)
            if (const auto* text = std::get_if<pr::TextOp>(&op); text && !text->text.empty())
                words.push_back(text->text);
        return words;
    }
    std::vector<std::string> PrintedWords() { return PreviewWords(OrderControl::MenuPrintPurchaseOrder); }
    static bool Has(const std::vector<std::string>& words, const std::string& text) {
        return std::find(words.begin(), words.end(), text) != words.end();
    }
    // The page's texts in one line, for a failure's message.
    static std::string Joined(const std::vector<std::string>& words) {
        std::string out;
        for (const std::string& word : words)
            out += (out.empty() ? "" : " | ") + word;
        return out;
    }
    void CheckPrint(const VendorPrintCase& c) {
        SCOPED_TRACE(testing::PrintToString(c));
        ASSERT_NO_FATAL_FAILURE(OpenOrder(c.ponum));
        const std::vector<std::string> words = PrintedWords();
        ASSERT_FALSE(words.empty()) << scripted.transcript();
        EXPECT_TRUE(Has(words, c.ponum));
        for (const char* text : c.expected)
            EXPECT_TRUE(Has(words, text)) << text << " on " << Joined(words);
        for (const char* text : c.foreign)
            EXPECT_FALSE(Has(words, text)) << text << " on " << Joined(words);
        EXPECT_EQ(Has(words, "USD"), c.currency) << Joined(words);
        // The order's report reads the vendor too, and leaves the vendor table on this vendor
        // for the next order's print.
        EXPECT_TRUE(Has(PreviewWords(OrderControl::MenuPurchaseOrderReport), c.expected[1]))
            << scripted.transcript();
        Button(OrderControl::Close)->click();
        ASSERT_EQ(form->PageControl3->currentWidget(), form->Opening);
    }
};

// The standard print and the two alternate layouts, one after the other in one session.
TEST_F(PoPrintVendorWindowTest, EveryPrintNamesTheOrdersOwnVendorWhicheverOrderCameBefore) {
    for (const int poformat : {0, 2, 3}) {
        SCOPED_TRACE("POFORMAT " + std::to_string(poformat));
        OpenWindow(poformat);
        for (VendorPrintCase c : kRoad) {
            c.poformat = poformat;
            CheckPrint(c);
        }
        form.reset();
        pr::register_preview_interface(nullptr);
    }
    EXPECT_TRUE(scripted.calls_of(pui::CallKind::Error).empty()) << scripted.transcript();
}

// A vendor code the vendor table does not hold: the box shows the vendor field's text alone, in
// brackets, and neither the name, the address nor the currency of the vendor read before.
TEST_F(PoPrintVendorWindowTest, AnOrderOfAnUnknownVendorPrintsNoOtherVendorsNameOrCurrency) {
    OpenWindow(0);
    pd::Table& orders = *form->TablePORDERS;
    ASSERT_TRUE(orders.FindKey({pd::FieldValue{"PO-00001"}}));
    orders.Edit();
    orders.FieldByName("VENDOR").SetAsString("V999");
    orders.Post();
    CheckPrint(kRoad[0]); // the vendor table and the currency on V200
    ASSERT_NO_FATAL_FAILURE(OpenOrder("PO-00001"));
    const std::vector<std::string> words = PrintedWords();
    ASSERT_FALSE(words.empty()) << scripted.transcript();
    for (const char* text : {"Northern Imports", "9 Harbour Road", "(V200)", "USD", "Acme Foods"})
        EXPECT_FALSE(Has(words, text)) << text << " on " << Joined(words);
    const std::string shown = form->Workbench()->HeaderDisplayText("VENDOR");
    if (!shown.empty()) EXPECT_TRUE(Has(words, "(" + shown + ")")) << shown << " on " << Joined(words);
}

} // namespace
} // namespace orderdesk
