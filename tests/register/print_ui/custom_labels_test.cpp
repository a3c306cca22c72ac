// Tests of the custom date labels: the label form's design and filling (the "ELECTRIC" line only
// for an item whose ELECTRIC field is true), and the print of the sale's label queue on the
// barcode printer of "FRNT Settings.ini" (the error box without name or port, one page per
// label in queue order, the printer selection put back).
#include "register/print/custom_labels.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/report/pdf_output.h"
#include "recording_page_printer.h"
#include "register/core/register_context.h"
#include "register/data/record_view.h"
#include "register/print/page_printing.h"
#include "register_fixture.h"

namespace {

namespace report = platform::report;
namespace ui = platform::ui;

// Keeps every page it was asked to print, with the printer selected for it.
struct clabel_Printer : testsupport::RecordingPagePrinter {
    // Two printers are installed and the one not meant for labels is selected at first, so both
    // the switch to the barcode printer and the return can be seen.
    clabel_Printer() : RecordingPagePrinter({"Office Laser", "Zebra GK420"}, "Office Laser") {}
};

// Collects the texts of a page in drawing order. Other drawing operations, such as lines or boxes,
// are skipped, so the tests compare wording and order but not graphics.
std::vector<std::string> clabel_texts(const report::PageImage& page) {
    std::vector<std::string> out;
    for (const auto& op : page.ops)
        if (const auto* t = std::get_if<report::TextOp>(&op)) out.push_back(t->text);
    return out;
}

// Fixture for the label form and the label queue. It holds a PLU table with two electric items and
// one that is not, and a page printer that records jobs in place of printing them. Tests add a
// customer or the barcode printer's settings only where they need them.
class clabel_Test : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        context.LoadSettingsRecords();
        // Page output of the context goes to the recording printer; the tests keep the same object
        // to inspect its jobs.
        context.PageReports = printer;
        fx.make_table("PLU");
        add_item("HALL1", true);
        add_item("BOOTH2", false);
        add_item("TENT3", true);
    }
    void add_item(const std::string& code, bool electric) {
        fx.add_row(fx.own, "plu.dbf", [&](platform::data::Table& t) {
            t.FieldByName("code").SetAsString(code);
            t.FieldByName("electric").SetAsBoolean(electric);
        });
    }
    // Writes both keys every time, so an empty argument also replaces a value left by an earlier
    // call.
    void barcode_printer(const std::string& name, const std::string& port) {
        platform::IniFile ini(fx.own + "/FRNT Settings.ini");
        ini.WriteString("BARCODE PRINTER", "Barcode Printer Name", name);
        ini.WriteString("BARCODE PRINTER", "Barcode Printer Port", port);
    }
    // The sale's customer, loaded from the customer record file.
    void load_customer(const std::string& last_name) {
        fx.make_table("CUSTOMER");
        // A reference into the context, so the handle opened here is the one that the form reads
        // and TearDown closes.
        reg::RecordHandle& customer = context.Handles.customer;
        customer.handle = fx.layer.bp_open("CUSTOMER");
        // A failed assertion in a helper returns from the helper only; the test that called it
        // goes on.
        ASSERT_GE(customer.handle, 0);
        customer.buffer = fx.layer.bp_alloc_record(customer.handle);
        // The name is put straight into the record buffer; no row is added to the customer table
        // for it.
        reg::RecordView(fx.layer, customer.handle, customer.buffer).set_text("LASTNAME", last_name);
        context.Sale.customerLoaded = true;
    }
    void TearDown() override {
        // Only an open handle is closed, and -1 then marks it as closed.
        if (context.Handles.customer.handle >= 0) fx.layer.bp_close(context.Handles.customer.handle);
        context.Handles.customer.handle = -1;
    }

    std::shared_ptr<clabel_Printer> printer = std::make_shared<clabel_Printer>();
};

TEST_F(clabel_Test, TheDesignIsASquareWhiteFormOfFiveArialLabelsAndTheDateBox) {
    // Fill is not called here, so the labels still show their design texts and not the values
    // passed in.
    reg::TFormLabel form(context, reg::CustomLabel("HALL1", "07", "09", "2031", "004417"));
    EXPECT_EQ(form.windowTitle().toStdString(), "Property Rental Label");
    EXPECT_EQ(form.size(), QSize(384, 384));
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form.Color(), QColor(Qt::white));
    struct Design {
        QLabel* label;
        const char* text;
        QRect place;
        int pixels;
        bool italic;
    };
    // Each place is left, top, width and height on the 384 by 384 form. The ELECTRIC line, for
    // example, starts at 8 and is 370 wide, so it ends at 378, just inside the right edge.
    const Design designs[] = {{form.LabelElectric, "ELECTRIC", {8, 0, 370, 83}, 75, false},
                              {form.LabelDay, "dd", {94, 48, 214, 213}, 192, false},
                              {form.LabelMonthYear, "mm/yyyy", {102, 224, 205, 60}, 53, false},
                              {form.LabelReceiptNum, "Receipt #", {6, 296, 136, 37}, 32, true},
                              {form.LabelLastName, "Last Name", {6, 336, 153, 36}, 32, false}};
    for (const Design& d : designs) {
        SCOPED_TRACE(d.text);
        EXPECT_EQ(d.label->text().toStdString(), d.text);
        EXPECT_EQ(d.label->geometry(), d.place);
        EXPECT_EQ(d.label->font().family().toStdString(), "Arial");
        // Qt returns -1 here for a font sized in points, so this also checks that the sizes are
        // set in pixels and do not vary with the screen's resolution.
        EXPECT_EQ(d.label->font().pixelSize(), d.pixels);
        EXPECT_EQ(d.label->font().italic(), d.italic);
    }
    // The box spans 56 to 337 across and 72 to 289 down. The month line ends at 284, inside it,
    // and the receipt number starts at 296, below it.
    EXPECT_EQ(form.ShapeDateContainer->geometry(), QRect(56, 72, 281, 217));
    EXPECT_EQ(form.ShapeDateContainer->lineWidth(), 2);
}

TEST_F(clabel_Test, TheLabelShowsItsDateReceiptAndCustomerAndElectricOnlyForAnElectricItem) {
    load_customer("Tremblay");
    struct Case {
        const char* code;
        bool electric;
    };
    // The third code has no row in the PLU table; a failed look-up must give a plain label, not an
    // error.
    const Case cases[] = {{"HALL1", true}, {"BOOTH2", false}, {"NOSUCH", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        reg::TFormLabel form(context, reg::CustomLabel(c.code, "07", "09", "2031", "004417"));
        form.Fill();
        EXPECT_EQ(form.LabelDay->text().toStdString(), "07");
        EXPECT_EQ(form.LabelMonthYear->text().toStdString(), "09/2031");
        EXPECT_EQ(form.LabelReceiptNum->text().toStdString(), "004417");
        EXPECT_EQ(form.LabelLastName->text().toStdString(), "Tremblay");
        // Reads the texts from the prepared page, so it checks what would be printed and not only
        // what the form's labels hold.
        const std::vector<std::string> texts = clabel_texts(form.PageImage()->prepare()->pages.at(0));
        std::vector<std::string> expected{"07", "09/2031", "004417", "Tremblay"};
        // ELECTRIC is drawn first when wanted. For other items it is missing from the page
        // altogether, not drawn as an empty text.
        if (c.electric) expected.insert(expected.begin(), "ELECTRIC");
        EXPECT_EQ(texts, expected);
        // The form must not leave its query open, whether or not the item was found.
        EXPECT_FALSE(form.QueryPLU.Active()) << "the query is closed after the look-up";
    }
}

TEST_F(clabel_Test, WithoutACustomerTheLastNameIsEmpty) {
    reg::TFormLabel form(context, reg::CustomLabel("HALL1", "07", "09", "2031", "004417"));
    form.Fill();
    // Fill has to clear the design text "Last Name"; otherwise it would be printed as if it were a
    // customer.
    EXPECT_EQ(form.LabelLastName->text().toStdString(), "");
}

TEST_F(clabel_Test, ThreeQueuedLabelsPrintThreePagesInQueueOrderOnTheBarcodePrinter) {
    barcode_printer("Zebra GK420", "USB001");
    // The queue runs in a different order from the PLU rows (HALL1, BOOTH2, TENT3), and each label
    // has its own day, so pages printed in table order would fail.
    context.CustomLabelQueue = {reg::CustomLabel("TENT3", "03", "01", "2027", "000501"),
                                reg::CustomLabel("HALL1", "14", "02", "2027", "000501"),
                                reg::CustomLabel("BOOTH2", "28", "03", "2027", "000501")};
    reg::print_custom_labels(context);
    ASSERT_EQ(printer->jobs.size(), 3u);
    // No customer is loaded, so each page ends with an empty text for the last name. BOOTH2 is not
    // electric and has four texts where the others have five.
    const std::vector<std::vector<std::string>> expected{{"ELECTRIC", "03", "01/2027", "000501", ""},
                                                         {"ELECTRIC", "14", "02/2027", "000501", ""},
                                                         {"28", "03/2027", "000501", ""}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(printer->jobs[i].printer, "Zebra GK420");
        const report::PreparedReport& pages = *printer->jobs[i].pages;
        ASSERT_EQ(pages.pages.size(), 1u);
        // The page has the size of the form, one unit for each of its 384 pixels.
        EXPECT_DOUBLE_EQ(pages.page.width(), 384);
        EXPECT_DOUBLE_EQ(pages.page.height(), 384);
        EXPECT_EQ(clabel_texts(pages.pages[0]), expected[i]);
    }
    // Printing reads the queue and leaves it as it was, so a second call would print the same
    // labels again.
    EXPECT_EQ(context.CustomLabelQueue.size(), 3u) << "the sale empties its own queue";
    EXPECT_EQ(printer->selected, "Office Laser") << "the selection is put back";
    const std::string pdf = fx.term + "/label.pdf";
    // Writes a recorded job to a real PDF, which shows that the prepared page can also be rendered
    // outside the recording printer.
    ASSERT_TRUE(report::write_pdf(*printer->jobs[0].pages, pdf));
    EXPECT_GT(platform::fs::file_size(pdf), 0);
}

TEST_F(clabel_Test, WithoutPrinterNameOrPortTheErrorBoxIsShownAndNothingPrinted) {
    struct Case {
        const char* name;
        const char* port;
    };
    // Either value missing is enough to refuse the print, so each is left out alone and then both
    // together.
    const Case cases[] = {{"Zebra GK420", ""}, {"", "USB001"}, {"", ""}};
    context.CustomLabelQueue = {reg::CustomLabel("HALL1", "07", "09", "2031", "004417")};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "|" + c.port);
        // Forgets the boxes of the case before, so that exactly one error is expected each time.
        fx.ui.clear();
        barcode_printer(c.name, c.port);
        reg::print_custom_labels(context);
        const auto errors = fx.ui.calls_of(ui::CallKind::Error);
        ASSERT_EQ(errors.size(), 1u) << fx.ui.transcript();
        EXPECT_EQ(errors[0].caption, "Windows Barcode Printer Error");
        EXPECT_EQ(errors[0].text, "Please configure Windows barcode printer in Terminal Setup.");
        EXPECT_TRUE(printer->jobs.empty());
        // The refused label stays queued, which is also why the queue is filled only once, before
        // the loop.
        EXPECT_EQ(context.CustomLabelQueue.size(), 1u);
    }
}

TEST_F(clabel_Test, APrinterThatIsNotInstalledRaisesAndPrintsNothing) {
    // Name and port are both set, so the configuration check passes and the failure comes from
    // choosing a printer that is not among the installed ones.
    barcode_printer("Missing Zebra", "USB001");
    context.CustomLabelQueue = {reg::CustomLabel("HALL1", "07", "09", "2031", "004417")};
    EXPECT_THROW(reg::print_custom_labels(context), platform::Error);
    EXPECT_TRUE(printer->jobs.empty());
    // The failed choice must not change the selection, or later reports would go to the wrong
    // printer.
    EXPECT_EQ(printer->selected, "Office Laser");
}

} // namespace
