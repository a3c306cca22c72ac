// Tests of the special-order label form: its design, its image as a page (each shown label at
// its place in its font), and printing it on the printer the fourth slot names through a
// recording page printer (printed, no name, not installed; the selection kept).
#include "register/print/special_order_label.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/binary/record_image.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/print/page_printing.h"
#include "register_fixture.h"

namespace {

namespace report = platform::report;

// Keeps every page it was asked to print, with the printer it was selected on.
class solabel_Printer : public reg::PageReportPrinter {
public:
    struct Job {
        std::string printer;
        std::shared_ptr<const report::PreparedReport> pages;
    };
    std::vector<std::string> installed{"Office Laser", "Label Writer"};
    std::string selected = "Office Laser";
    std::vector<Job> jobs;

    std::vector<std::string> InstalledPrinters() override { return installed; }
    void SelectPrinter(std::string_view name) override { selected = std::string(name); }
    std::string SelectedPrinter() const override { return selected; }
    void Print(report::Report& r) override { jobs.push_back({selected, r.prepare()}); }
    void SelectDefaultPrinter() override { selected.clear(); }
};

std::vector<report::TextOp> solabel_texts(const report::PageImage& page) {
    std::vector<report::TextOp> out;
    for (const auto& op : page.ops)
        if (const auto* t = std::get_if<report::TextOp>(&op)) out.push_back(*t);
    return out;
}

class SpecialOrderLabelTest : public testsupport::RegisterContextTest {
protected:
    SpecialOrderLabelTest() { context.PageReports = printer; }
    ~SpecialOrderLabelTest() override { context.PrinterSlots.reset(); }

    void fourth_printer(const std::string& device) {
        std::vector<std::uint8_t> bytes(reg::kPrintersFileBytes, 0);
        std::span<std::uint8_t> record(bytes.data() + reg::kPrinterRecordBytes * 3, reg::kPrinterRecordBytes);
        platform::write_text(record, reg::printer_field("device"), device);
        testsupport::write_binary_file(fx.term + "/printers.dat", bytes);
    }
    void fill(reg::TFormSpecialOrderLabel& form) {
        reg::TFormSpecialOrderLabel::SetCaption(*form.lblCustomerName, "Dupont, Marie");
        reg::TFormSpecialOrderLabel::SetCaption(*form.lblOrderNum, "Order # 004512");
        reg::TFormSpecialOrderLabel::SetCaption(*form.lblDateTime, "Jun 15/2026  14:03");
        reg::TFormSpecialOrderLabel::SetCaption(*form.lblDescription, "Wedding cake, 3 tiers");
        reg::TFormSpecialOrderLabel::SetCaption(*form.lblPageNum, "2 of 3");
    }

    std::shared_ptr<solabel_Printer> printer = std::make_shared<solabel_Printer>();
};

TEST_F(SpecialOrderLabelTest, TheDesignIsASmallWhiteFormOfFiveBoldLabels) {
    reg::TFormSpecialOrderLabel form;
    EXPECT_EQ(form.width(), 376);
    EXPECT_EQ(form.height(), 193);
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form.Color(), QColor(Qt::white));
    const std::string texts[] = {"CustomerName", "Order #", "Date and Time", "Description", "1 of 1"};
    const QPoint places[] = {{5, 15}, {5, 71}, {161, 71}, {5, 113}, {156, 159}};
    for (std::size_t i = 0; i < 5; ++i) {
        const QLabel& label = *form.Labels()[i];
        EXPECT_EQ(label.text().toStdString(), texts[i]);
        EXPECT_EQ(label.pos(), places[i]) << texts[i];
        EXPECT_EQ(label.font().family().toStdString(), "Tahoma");
        EXPECT_EQ(label.font().pixelSize(), 19);
        EXPECT_TRUE(label.font().bold());
    }
}

TEST_F(SpecialOrderLabelTest, TheFilledFormPrintsOnePageOnTheFourthPrinterWithEachTextInPlace) {
    fourth_printer("Label Writer");
    reg::TFormSpecialOrderLabel form;
    fill(form);
    ASSERT_TRUE(reg::PrintSpecialOrderLabel(context, form));
    ASSERT_EQ(printer->jobs.size(), 1u);
    EXPECT_EQ(printer->jobs[0].printer, "Label Writer");
    const report::PreparedReport& pages = *printer->jobs[0].pages;
    ASSERT_EQ(pages.pages.size(), 1u);
    EXPECT_DOUBLE_EQ(pages.page.width(), 376);
    EXPECT_DOUBLE_EQ(pages.page.height(), 193);
    const std::vector<report::TextOp> texts = solabel_texts(pages.pages[0]);
    struct Expected {
        std::string text;
        double x, y;
    };
    const Expected expected[] = {{"Dupont, Marie", 5, 15},
                                 {"Order # 004512", 5, 71},
                                 {"Jun 15/2026  14:03", 161, 71},
                                 {"Wedding cake, 3 tiers", 5, 113},
                                 {"2 of 3", 156, 159}};
    ASSERT_EQ(texts.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(texts[i].text, expected[i].text);
        EXPECT_DOUBLE_EQ(texts[i].x, expected[i].x);
        EXPECT_DOUBLE_EQ(texts[i].y, expected[i].y);
        EXPECT_EQ(texts[i].font.family, "Tahoma");
        EXPECT_DOUBLE_EQ(texts[i].font.size, 14.25) << "19 pixels";
        EXPECT_TRUE(texts[i].font.bold);
    }
    EXPECT_EQ(printer->selected, "Office Laser") << "the selection is put back";
}

TEST_F(SpecialOrderLabelTest, NoNameOrAPrinterNotInstalledPrintsNothing) {
    for (const std::string device : {"", "   ", "Label", "label writer"}) {
        SCOPED_TRACE(device);
        context.PrinterSlots.reset();
        fourth_printer(device);
        reg::TFormSpecialOrderLabel form;
        fill(form);
        EXPECT_FALSE(reg::PrintSpecialOrderLabel(context, form));
        EXPECT_TRUE(printer->jobs.empty());
        EXPECT_EQ(printer->selected, "Office Laser");
    }
}

TEST_F(SpecialOrderLabelTest, AHiddenLabelIsNotOnThePage) {
    reg::TFormSpecialOrderLabel form;
    fill(form);
    form.lblPageNum->hide();
    const auto page = form.PageImage();
    const auto texts = solabel_texts(page->prepare()->pages.at(0));
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts.back().text, "Wedding cake, 3 tiers");
}

} // namespace
