// Tests of the text label printer on a page canvas: text lines drawn on an image one line
// height apart, long lines cut at the page's columns, page breaks, and the label preview
// window (its first page, Escape, the arrow keys) run modally through the scripted UI.
#include "backoffice/labels/label_canvas.h"

#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "backoffice/labels/label_preview.h"
#include "backoffice/labels/text_label_printer.h"
#include "label_test_support.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"

namespace bo {
namespace {

using label_test::LabelFormatTest;

// A painter canvas that also notes what it was asked to draw and the page breaks.
class RecordingLabelCanvas : public PainterLabelCanvas {
public:
    using PainterLabelCanvas::PainterLabelCanvas;
    struct Drawn {
        QPoint at;
        std::string text;
        int page;
    };
    // Empty texts are left out of the record but still passed on, so the image receives the same
    // text calls that a plain PainterLabelCanvas would.
    void draw_text(QPoint top_left, std::string_view bytes) override {
        if (!bytes.empty()) drawn.push_back({top_left, std::string(bytes), page});
        PainterLabelCanvas::draw_text(top_left, bytes);
    }
    // The two page overrides count and do not call the base class, so after a break the drawing
    // goes on over the same image. Pixels cannot tell the pages apart then; the page number stored
    // in Drawn can.
    void end_page() override { ++ended; }
    void begin_page() override { ++page; }
    std::vector<Drawn> drawn;
    // Starts at 1 because begin_page is expected at a break, not for the first sheet.
    int page = 1;
    int ended = 0;
};

// Whether any pixel of the rows [top, bottom) is darker than mid grey.
bool has_ink(const QImage& image, int top, int bottom) {
    // Both ends are clamped to the image, so a range past the last row is allowed, and an empty
    // range counts as no ink.
    for (int y = std::max(0, top); y < std::min(bottom, image.height()); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) return true;
    return false;
}

TEST_F(LabelFormatTest, TwoLabelsOfThreeLinesDrawSixLinesOnTheImage) {
    write_format("", "[DESC]1\\n[DESC]2\\n[DESC]3\n");
    QImage image(600, 800, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    RecordingLabelCanvas canvas(painter);
    const int line_height = canvas.line_height();
    {
        // The inner scope destroys the printer before painter.end(), so anything it draws on its
        // way out still reaches an active painter and is in the list counted below.
        TTextBarcodePrn printer(setup, &canvas, "", "SHELF", values.number_callback(),
                                values.text_callback());
        EXPECT_EQ(printer.preview(), nullptr);
        EXPECT_EQ(printer.lines_per_page(), 800 / line_height);
        EXPECT_EQ(printer.chars_per_line(), 600 / canvas.char_width());
        printer.PrintLabels(1);
        printer.PrintLabels(1);
        // current_line counts from 1 and names the line to be filled next: two labels of three
        // lines fill 1 to 6, which leaves 7.
        EXPECT_EQ(printer.current_line(), 7);
    }
    painter.end();
    // This must be an ASSERT: the loop below indexes texts by the recorded count, and an eighth
    // entry would read past the array.
    ASSERT_EQ(canvas.drawn.size(), 7u) << "six lines and the closing blank";
    const char* const texts[] = {"ABC1", "ABC2", "ABC3", "ABC1", "ABC2", "ABC3", " "};
    for (std::size_t i = 0; i < canvas.drawn.size(); ++i) {
        EXPECT_EQ(canvas.drawn[i].text, texts[i]) << i;
        EXPECT_EQ(canvas.drawn[i].at, QPoint(1, static_cast<int>(i) * line_height)) << i;
    }
    for (int line = 0; line < 6; ++line)
        EXPECT_TRUE(has_ink(image, line * line_height, (line + 1) * line_height)) << "line " << line + 1;
    // The closing blank lands on the seventh line but leaves no dark pixel, so the rows from 6 *
    // line_height down stay white.
    EXPECT_FALSE(has_ink(image, 6 * line_height, image.height())) << "nothing below the sixth line";
    EXPECT_EQ(canvas.ended, 0);
}

TEST_F(LabelFormatTest, CanvasLinesAreCutAtTheColumnsAndPagesBreak) {
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    RecordingLabelCanvas probe(painter);
    // A page of five columns and three lines of the painter's font.
    QImage page(probe.char_width() * 5, probe.line_height() * 3, QImage::Format_RGB32);
    // A QPainter can be active on one device at a time, so it has to leave the probe image before
    // begin() on the page can succeed.
    painter.end();
    page.fill(Qt::white);
    painter.begin(&page);
    RecordingLabelCanvas canvas(painter);
    // Twelve letters at five columns split into 5 + 5 + 2 and fill the three lines of page one, so
    // M becomes the first text of page two.
    write_format("", "ABCDEFGHIJKL\\nM\n");
    {
        TTextBarcodePrn printer(setup, &canvas, "", "SHELF", values.number_callback(),
                                values.text_callback());
        ASSERT_EQ(printer.lines_per_page(), 3);
        ASSERT_EQ(printer.chars_per_line(), 5);
        printer.PrintLabels(1);
    }
    const int h = canvas.line_height();
    painter.end();
    ASSERT_EQ(canvas.drawn.size(), 5u);
    const struct {
        const char* text;
        int y;
        int page;
    } expected[] = {{"ABCDE", 0, 1}, {"FGHIJ", h, 1}, {"KL", 2 * h, 1}, {"M", 0, 2}, {" ", h, 2}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(canvas.drawn[i].text, expected[i].text) << i;
        EXPECT_EQ(canvas.drawn[i].at.y(), expected[i].y) << i;
        EXPECT_EQ(canvas.drawn[i].page, expected[i].page) << i;
    }
    // The break before M is counted; the last page gets no end_page, although the printer is gone
    // by now.
    EXPECT_EQ(canvas.ended, 1);
}

// The text of each page of a PDF file (pdftotext; pages end with a form feed).
std::vector<std::string> label_pdf_pages(const std::string& path) {
    QProcess process;
    process.start("pdftotext", {"-layout", QString::fromStdString(path), "-"});
    // False covers a program that could not be started as well as a timeout; the empty result then
    // fails the caller's check of the page count.
    if (!process.waitForFinished(60000)) return {};
    const std::string text = process.readAllStandardOutput().toStdString();
    std::vector<std::string> pages;
    std::size_t start = 0;
    // Text behind the last form feed is dropped: two pages that each end in a form feed give two
    // entries, with no empty third.
    for (std::size_t end; (end = text.find('\f', start)) != std::string::npos; start = end + 1)
        pages.push_back(text.substr(start, end - start));
    return pages;
}

TEST_F(LabelFormatTest, PagedPrinterGetsANewSheetAfterTheLastLine) {
    const std::string path = dir.file("labels.pdf");
    int item = 0;
    int lines_per_page = 0;
    {
        QPdfWriter pdf(QString::fromStdString(path));
        // Three by two inches at 300 dots per inch without margins gives 900 by 600 dots. This is
        // set before the painter begins, so that the first page already uses it.
        pdf.setPageSize(QPageSize(QSizeF(3, 2), QPageSize::Inch));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setResolution(300);
        QPainter painter(&pdf);
        PainterLabelCanvas canvas(painter);
        write_format("", "[DESC]\n");
        {
            TTextBarcodePrn printer(setup, &canvas, "", "SHELF", values.number_callback(),
                                    [&](const std::string&, int) { return "ITEM" + std::to_string(++item); });
            lines_per_page = printer.lines_per_page();
            ASSERT_GT(lines_per_page, 2);
            // One label more than fits: with 10 lines per page, ITEM1 to ITEM10 fill the first
            // page and ITEM11 opens the second.
            for (int i = 0; i < lines_per_page + 1; ++i)
                printer.PrintLabels(1);
        }
        // Ending the painter, and then leaving the writer's scope, completes the file before
        // pdftotext reads it.
        painter.end();
    }
    const std::vector<std::string> pages = label_pdf_pages(path);
    ASSERT_EQ(pages.size(), 2u);
    // The line end in the pattern matters, since ITEM1 alone would also match ITEM10.
    EXPECT_THAT(pages[0], ::testing::HasSubstr("ITEM1\n"));
    EXPECT_THAT(pages[0], ::testing::HasSubstr("ITEM" + std::to_string(lines_per_page) + "\n"));
    EXPECT_THAT(pages[1], ::testing::HasSubstr("ITEM" + std::to_string(lines_per_page + 1)));
    EXPECT_THAT(pages[1], ::testing::Not(::testing::HasSubstr("ITEM1\n")));
}

TEST_F(LabelFormatTest, PreviewShowsTheFirstPageAndClosesOnEscape) {
    write_format("", "FIRST LABEL\\n[DESC]\n");
    platform::ui::ScriptedUi ui;
    bool script_ran = false;
    {
        TTextBarcodePrn printer(setup, nullptr, "", "SHELF", values.number_callback(), values.text_callback(),
                                &ui);
        TFormTxtunit* preview = printer.preview();
        ASSERT_NE(preview, nullptr);
        // At 96 dots per inch, 8.54 * 96 = 819.84 rounds to a width of 820, and the height is 12 *
        // 96 = 1152.
        const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInch();
        const QSize page(qRound(8.54 * dpi), qRound(12 * dpi));
        EXPECT_EQ(preview->shown_page().size(), page);
        EXPECT_EQ(printer.lines_per_page(), page.height() / preview->canvas().line_height());
        EXPECT_EQ(printer.chars_per_line(), page.width() / preview->canvas().char_width());

        // Enough labels to pass the first page: the window keeps showing the first one.
        const int labels = printer.lines_per_page() / 2 + 1;
        // A label takes two lines, so 50 lines per page give 26 labels and 52 lines; 51 lines per
        // page give the same. Either way there is one page break.
        for (int i = 0; i < labels; ++i)
            printer.PrintLabels(1);
        EXPECT_EQ(preview->page_count(), 2);
        const int line_height = preview->canvas().line_height();
        // After a break Image2 takes over with the finished first page; until then Image1 is the
        // visible picture, as the next test checks.
        EXPECT_TRUE(preview->Image2->isVisibleTo(preview));
        EXPECT_FALSE(preview->Image1->isVisibleTo(preview));
        EXPECT_TRUE(has_ink(preview->shown_page(), 0, line_height)) << "the first page's first line";

        // Registered before the printer goes out of scope, because its destruction opens the
        // dialog and the script must be waiting by then.
        ui.expect_dialog([&](QDialog& shown) {
            script_ran = true;
            EXPECT_EQ(&shown, preview);
            EXPECT_EQ(shown.objectName(), "FormTxtunit");
            EXPECT_EQ(preview->Caption(), "Label Preview");
            // The window has to be visible here: being laid out gives the scroll bars their
            // ranges, and the Escape check needs a visible window to close.
            shown.show();
            QScrollBar* horizontal = preview->ScrollBox1->horizontalScrollBar();
            QScrollBar* vertical = preview->ScrollBox1->verticalScrollBar();
            platform::ui::press_key(shown, platform::ui::vk::Right);
            // Right moves by two single steps, while Down and Up move by five, so two presses of
            // Down reach ten and one Up returns to five.
            EXPECT_EQ(horizontal->value(), 2 * horizontal->singleStep());
            platform::ui::press_key(shown, platform::ui::vk::Down);
            platform::ui::press_key(shown, platform::ui::vk::Down);
            EXPECT_EQ(vertical->value(), 10 * vertical->singleStep());
            platform::ui::press_key(shown, platform::ui::vk::Up);
            EXPECT_EQ(vertical->value(), 5 * vertical->singleStep());
            platform::ui::press_key(shown, platform::ui::vk::Left);
            EXPECT_EQ(horizontal->value(), 0);
            EXPECT_TRUE(shown.isVisible());
            platform::ui::press_key(shown, platform::ui::vk::Escape);
            EXPECT_FALSE(shown.isVisible()) << "Escape closes the preview";
            return preview->GetModalResult();
        });
    }
    EXPECT_TRUE(script_ran) << "the preview is shown when the printer object goes";
    const auto dialogs = ui.calls_of(platform::ui::CallKind::Dialog);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].caption, "Label Preview");
}

// Before any page break the window shows the page being drawn, as drawn so far.
TEST_F(LabelFormatTest, PreviewWindowPictureShowsTheTextDrawn) {
    TFormTxtunit preview;
    preview.StartPreview();
    EXPECT_EQ(preview.page_count(), 1);
    EXPECT_FALSE(has_ink(preview.Image1->grab().toImage(), 0, preview.Image1->height()))
        << "a fresh, white page";
    preview.canvas().draw_text(QPoint(1, 0), "HELLO");
    preview.show();
    const QImage picture = preview.Image1->grab().toImage();
    EXPECT_TRUE(has_ink(picture, 0, preview.canvas().line_height()));
    EXPECT_TRUE(preview.Image1->isVisibleTo(&preview));
    EXPECT_FALSE(preview.Image2->isVisibleTo(&preview));
    // Starting again on the same window has to discard HELLO, not draw the new page over it.
    preview.StartPreview();
    EXPECT_FALSE(has_ink(preview.shown_page(), 0, preview.shown_page().height())) << "started afresh";
}

} // namespace
} // namespace bo
