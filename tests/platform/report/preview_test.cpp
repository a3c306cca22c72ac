// Tests of the preview: the kit's window (pages, buttons, zoom, the page view's picture, PDF
// and printing through scripted dialogs) and the registry of preview interfaces.
#include "platform/report/preview.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <ostream>

#include "platform/report/page_painter.h"
#include "platform/report/preview_window.h"
#include "platform/report/printer.h"
#include "platform/report/report.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "report_test_support.h"
#include "temp_dir.h"

namespace platform::report {
namespace {

using ui::CallKind;
using ui::ModalResult;

// Deletes the windows that closing has scheduled for deletion.
void preview_flush_deletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class PreviewTest : public testsupport::DataDirTest {
protected:
    PreviewTest() : pages(std::make_shared<const PreparedReport>(report_test::sample_pages())) {}
    ~PreviewTest() override {
        delete window.data();
        preview_flush_deletes();
    }

    ReportPreviewWindow& open_window() {
        window = new ReportPreviewWindow(pages);
        window->Show();
        return *window;
    }
    std::string status() const { return ui::shown_text(*window->statusLabel); }

    std::shared_ptr<const PreparedReport> pages;
    QPointer<ReportPreviewWindow> window;
    ui::ScriptedUi scripted;
    ui::ScopedUi scoped{scripted};
};

TEST_F(PreviewTest, ShowsPageOneOfNAndTheButtonsMoveThroughThePages) {
    ReportPreviewWindow& w = open_window();
    EXPECT_EQ(w.objectName(), "ReportPreview");
    EXPECT_EQ(w.Caption(), "Quarterly Sales");
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.page_count(), 3);
    EXPECT_EQ(w.current_page(), 1);
    EXPECT_EQ(status(), "Page 1 of 3");
    EXPECT_EQ(w.zoom(), 100);
    EXPECT_EQ(ui::shown_text(*w.zoomBox), "100%");
    EXPECT_FALSE(w.firstButton->isEnabled());
    EXPECT_FALSE(w.previousButton->isEnabled());

    const struct {
        const char* button;
        const char* status;
    } steps[] = {
        {"nextButton", "Page 2 of 3"},     {"nextButton", "Page 3 of 3"},  {"nextButton", "Page 3 of 3"},
        {"previousButton", "Page 2 of 3"}, {"firstButton", "Page 1 of 3"}, {"lastButton", "Page 3 of 3"},
    };
    for (const auto& step : steps) {
        ui::click(ui::control<QPushButton>(w, step.button));
        EXPECT_EQ(status(), step.status) << "after " << step.button;
    }
    EXPECT_FALSE(w.nextButton->isEnabled());
    EXPECT_FALSE(w.lastButton->isEnabled());

    w.show_page(99);
    EXPECT_EQ(w.current_page(), 3);
    w.show_page(-4);
    EXPECT_EQ(w.current_page(), 1);
    EXPECT_EQ(status(), "Page 1 of 3");

    const char* const captions[][2] = {{"firstButton", "First"},    {"previousButton", "Previous"},
                                       {"nextButton", "Next"},      {"lastButton", "Last"},
                                       {"printButton", "Print..."}, {"pdfButton", "PDF..."},
                                       {"closeButton", "Close"}};
    for (const auto& c : captions)
        EXPECT_EQ(ui::shown_text(ui::find_control(w, c[0])), c[1]);
    const QComboBox& zoom = ui::control<QComboBox>(w, "zoomBox");
    QStringList entries;
    for (int i = 0; i < zoom.count(); ++i)
        entries << zoom.itemText(i);
    EXPECT_EQ(entries, (QStringList{"500%", "200%", "150%", "100%", "75%", "50%", "25%", "10%",
                                    "Zoom To Width", "Zoom To Fit"}));
}

TEST_F(PreviewTest, AWindowWithoutPagesShowsNothingToMoveTo) {
    pages = std::make_shared<const PreparedReport>();
    ReportPreviewWindow& w = open_window();
    EXPECT_EQ(w.current_page(), 0);
    EXPECT_EQ(status(), "Page 0 of 0");
    for (QPushButton* b : {static_cast<QPushButton*>(w.nextButton), static_cast<QPushButton*>(w.printButton),
                           static_cast<QPushButton*>(w.pdfButton)})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    w.show_page(2);
    EXPECT_EQ(w.current_page(), 0);
}

// A zoom entry, typed into the zoom box (and Enter) or picked from its list.
struct PreviewZoomCase {
    enum class Expect { Percent, Width, Fit };
    const char* label;
    const char* entry;
    bool typed;
    Expect expect;
    double percent; // Expect::Percent
};

void PrintTo(const PreviewZoomCase& c, std::ostream* out) {
    *out << c.label;
}

class PreviewZoomTest : public PreviewTest, public ::testing::WithParamInterface<PreviewZoomCase> {};

TEST_P(PreviewZoomTest, ZoomsAsTheEntrySays) {
    const PreviewZoomCase& c = GetParam();
    ReportPreviewWindow& w = open_window();
    QComboBox& box = *w.zoomBox;
    if (c.typed) {
        box.lineEdit()->setText(QString::fromUtf8(c.entry));
        ui::press_key(*box.lineEdit(), ui::vk::Return);
    } else {
        const int target = box.findText(QString::fromUtf8(c.entry));
        ASSERT_GE(target, 0);
        while (box.currentIndex() < target)
            ui::press_key(box, ui::vk::Down);
        while (box.currentIndex() > target)
            ui::press_key(box, ui::vk::Up);
    }
    EXPECT_TRUE(w.isVisible()) << "Enter must not close the window";

    const QSize room = w.scrollArea->maximumViewportSize();
    const QSize view = w.pageView->size();
    switch (c.expect) {
    case PreviewZoomCase::Expect::Percent:
        EXPECT_DOUBLE_EQ(w.zoom(), c.percent);
        EXPECT_EQ(view, QSize(static_cast<int>(std::lround(816 * c.percent / 100)),
                              static_cast<int>(std::lround(1056 * c.percent / 100))));
        EXPECT_EQ(ui::shown_text(box), QString::number(c.percent).toStdString() + "%");
        break;
    case PreviewZoomCase::Expect::Width: {
        const int bar = w.scrollArea->verticalScrollBar()->sizeHint().width();
        EXPECT_LE(view.width(), room.width());
        EXPECT_GE(view.width(), room.width() - bar - 1);
        EXPECT_GT(view.height(), room.height()) << "a page at the window's width is taller than the window";
        EXPECT_EQ(ui::shown_text(box), "Zoom To Width");
        break;
    }
    case PreviewZoomCase::Expect::Fit:
        EXPECT_LE(view.width(), room.width());
        EXPECT_LE(view.height(), room.height());
        EXPECT_GE(view.height(), room.height() - 2);
        EXPECT_EQ(ui::shown_text(box), "Zoom To Fit");
        break;
    }
    if (c.expect != PreviewZoomCase::Expect::Percent) {
        EXPECT_NEAR(w.zoom(), 100.0 * view.width() / 816, 0.2);
        // The fitting zoom follows the window's size.
        const double before = w.zoom();
        w.resize(w.width() + 200, w.height() + 200);
        EXPECT_GT(w.zoom(), before);
    }
}

using PreviewZoomExpect = PreviewZoomCase::Expect;
const PreviewZoomCase kPreviewZoomCases[] = {
    {"Typed60Percent", "60%", true, PreviewZoomExpect::Percent, 60},
    {"TypedNumberWithoutPercent", "250", true, PreviewZoomExpect::Percent, 250},
    {"TypedFraction", "62.5%", true, PreviewZoomExpect::Percent, 62.5},
    {"LettersGive100", "abc%", true, PreviewZoomExpect::Percent, 100},
    {"NegativeGives100", "-5%", true, PreviewZoomExpect::Percent, 100},
    {"Picked200", "200%", false, PreviewZoomExpect::Percent, 200},
    {"Picked10", "10%", false, PreviewZoomExpect::Percent, 10},
    {"PickedZoomToWidth", "Zoom To Width", false, PreviewZoomExpect::Width, 0},
    {"PickedZoomToFit", "Zoom To Fit", false, PreviewZoomExpect::Fit, 0},
    {"TypedZoomToFitInAnyCase", "zoom to fit", true, PreviewZoomExpect::Fit, 0},
};

INSTANTIATE_TEST_SUITE_P(Entries, PreviewZoomTest, ::testing::ValuesIn(kPreviewZoomCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Bounds of the pixels darker than mid-grey.
QRect preview_ink(const QImage& image) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

TEST_F(PreviewTest, ThePageViewShowsTheCurrentPage) {
    ReportPreviewWindow& w = open_window();
    ASSERT_TRUE(ui::render_png(*w.pageView, dir.file("view1.png")));
    const QImage first(QString::fromStdString(dir.file("view1.png")));
    EXPECT_EQ(first.size(), QSize(816, 1056));
    const QRect ink = preview_ink(first);
    const QRect expected = preview_ink(render_page(*pages, 0, 1));
    ASSERT_FALSE(ink.isNull()) << "the page view is blank";
    EXPECT_NEAR(ink.left(), expected.left(), 1);
    EXPECT_NEAR(ink.top(), expected.top(), 1);
    EXPECT_NEAR(ink.right(), expected.right(), 1);
    EXPECT_NEAR(ink.bottom(), expected.bottom(), 1);

    // Page 2 has no title: its ink starts lower.
    ui::click(*w.nextButton);
    ASSERT_TRUE(ui::render_png(*w.pageView, dir.file("view2.png")));
    const QRect second = preview_ink(QImage(QString::fromStdString(dir.file("view2.png"))));
    EXPECT_NEAR(second.top(), preview_ink(render_page(*pages, 1, 1)).top(), 1);
    EXPECT_GT(second.top(), ink.top() + 20);
}

TEST_F(PreviewTest, PdfButtonWritesTheFileChosenInTheDialog) {
    ReportPreviewWindow& w = open_window();
    scripted.expect_dialog([&](QDialog& dialog) {
        auto* files = dynamic_cast<QFileDialog*>(&dialog);
        EXPECT_NE(files, nullptr);
        if (!files) return ModalResult::Cancel;
        EXPECT_EQ(files->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_TRUE(files->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(files->defaultSuffix(), "pdf");
        EXPECT_EQ(files->nameFilters(), QStringList{"PDF files (*.pdf)"});
        files->selectFile(QString::fromStdString(dir.file("sales"))); // the suffix is added
        return ModalResult::OK;
    });
    ui::click(*w.pdfButton);
    EXPECT_EQ(scripted.pending_answers(), 0u);
    EXPECT_TRUE(scripted.calls_of(CallKind::Error).empty()) << scripted.transcript();
    EXPECT_EQ(report_test::pdf_info(dir.file("sales.pdf")).pages, 3);
    report_test::expect_rows(report_test::pdf_page_texts(dir.file("sales.pdf")),
                             {"Alpha 10.00", "Bravo 20.00", "Charlie 30.00"});

    // Cancelled: nothing written, no box.
    scripted.expect_dialog([&](QDialog& dialog) {
        static_cast<QFileDialog&>(dialog).selectFile(QString::fromStdString(dir.file("cancelled.pdf")));
        return ModalResult::Cancel;
    });
    ui::click(*w.pdfButton);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(dir.file("cancelled.pdf"))));

    // A file that cannot be written: its error in a box.
    const std::string unwritable = dir.file("missing/sales.pdf");
    scripted.expect_dialog([&](QDialog& dialog) {
        static_cast<QFileDialog&>(dialog).selectFile(QString::fromStdString(unwritable));
        return ModalResult::OK;
    });
    ui::click(*w.pdfButton);
    const auto errors = scripted.calls_of(CallKind::Error);
    ASSERT_EQ(errors.size(), 1u) << scripted.transcript();
    EXPECT_NE(errors[0].text.find("Cannot write the PDF file '" + unwritable + "'"), std::string::npos)
        << errors[0].text;
    EXPECT_TRUE(w.isVisible());
}

TEST_F(PreviewTest, PrintButtonPrintsTheRangeChosenInTheDialog) {
    ReportPreviewWindow& w = open_window();
    const std::string path = dir.file("printed.pdf");
    scripted.expect_dialog([&](QDialog& dialog) {
        auto* print = dynamic_cast<QPrintDialog*>(&dialog);
        EXPECT_NE(print, nullptr);
        if (!print) return ModalResult::Cancel;
        EXPECT_EQ(print->minPage(), 1);
        EXPECT_EQ(print->maxPage(), 3);
        QPrinter* printer = print->printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(path));
        printer->setPrintRange(QPrinter::PageRange);
        printer->setFromTo(2, 3);
        return ModalResult::OK;
    });
    ui::click(*w.printButton);
    EXPECT_EQ(scripted.pending_answers(), 0u);
    EXPECT_TRUE(scripted.calls_of(CallKind::Error).empty()) << scripted.transcript();
    EXPECT_EQ(report_test::pdf_info(path).pages, 2);
    report_test::expect_rows(report_test::pdf_page_texts(path), {"Bravo 20.00", "Charlie 30.00"});

    // The current page only, twice.
    const std::string current = dir.file("current.pdf");
    scripted.expect_dialog([&](QDialog& dialog) {
        QPrinter* printer = static_cast<QPrintDialog&>(dialog).printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(current));
        printer->setPrintRange(QPrinter::CurrentPage);
        printer->setCopyCount(2);
        return ModalResult::OK;
    });
    ui::click(*w.lastButton);
    ui::click(*w.printButton);
    report_test::expect_rows(report_test::pdf_page_texts(current), {"Charlie 30.00", "Charlie 30.00"});

    // A job that cannot start: its error in a box.
    const std::string unwritable = dir.file("missing/printed.pdf");
    scripted.expect_dialog([&](QDialog& dialog) {
        QPrinter* printer = static_cast<QPrintDialog&>(dialog).printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(unwritable));
        return ModalResult::OK;
    });
    ui::click(*w.printButton);
    const auto errors = scripted.calls_of(CallKind::Error);
    ASSERT_EQ(errors.size(), 1u) << scripted.transcript();
    EXPECT_NE(errors[0].text.find(unwritable), std::string::npos) << errors[0].text;
}

TEST_F(PreviewTest, PrintStartsFromTheProgramsCurrentPrinter) {
    ReportPreviewWindow& w = open_window();
    auto installed = std::make_shared<FakeInstalledPrinters>(
        std::vector<std::string>{"HP LaserJet", "Zebra LP2844"}, "HP LaserJet", dir.path());
    TPrinter printer(installed);
    ASSERT_TRUE(printer.choose("Zebra LP2844"));
    w.Printer = &printer;
    scripted.expect_dialog([&](QDialog& dialog) {
        const QPrinter* target = static_cast<QPrintDialog&>(dialog).printer();
        EXPECT_EQ(target->outputFileName().toStdString(), installed->pdf_file("Zebra LP2844"));
        return ModalResult::OK;
    });
    ui::click(*w.printButton);
    EXPECT_TRUE(scripted.calls_of(CallKind::Error).empty()) << scripted.transcript();
    EXPECT_EQ(report_test::pdf_info(installed->pdf_file("Zebra LP2844")).pages, 3);
    EXPECT_EQ(printer.PrinterName(), "Zebra LP2844");
    EXPECT_EQ(installed->default_name(), "HP LaserJet");
}

TEST_F(PreviewTest, PrintCancelledPrintsNothing) {
    ReportPreviewWindow& w = open_window();
    const std::string path = dir.file("cancelled.pdf");
    scripted.expect_dialog([&](QDialog& dialog) {
        QPrinter* printer = static_cast<QPrintDialog&>(dialog).printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(path));
        return ModalResult::Cancel;
    });
    ui::click(*w.printButton);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path)));
    EXPECT_TRUE(scripted.calls_of(CallKind::Error).empty());
}

// A preview interface that records what it was asked to show.
class PreviewRecorder final : public PreviewInterface {
public:
    ui::Form* Show(std::shared_ptr<const PreparedReport> p) override {
        shown.push_back(std::move(p));
        return nullptr;
    }
    ui::ModalResult ShowModal(std::shared_ptr<const PreparedReport> p, ui::UiService& ui) override {
        modal.push_back(std::move(p));
        modal_ui = &ui;
        return ModalResult::Yes;
    }
    std::vector<std::shared_ptr<const PreparedReport>> shown, modal;
    ui::UiService* modal_ui = nullptr;
};

// Puts the kit's own interface back however a test ends.
struct PreviewRegistryGuard {
    ~PreviewRegistryGuard() { register_preview_interface(nullptr); }
};

TEST_F(PreviewTest, ARegisteredInterfaceReplacesTheKitsWindowUntilUnregistered) {
    PreviewRegistryGuard guard;
    auto recorder = std::make_shared<PreviewRecorder>();
    EXPECT_EQ(register_preview_interface(recorder), nullptr);
    EXPECT_EQ(&preview_interface(), recorder.get());
    EXPECT_EQ(preview_interface().Show(pages), nullptr);
    EXPECT_EQ(preview_interface().ShowModal(pages, scripted), ModalResult::Yes);
    ASSERT_EQ(recorder->shown.size(), 1u);
    EXPECT_EQ(recorder->shown[0], pages);
    ASSERT_EQ(recorder->modal.size(), 1u);
    EXPECT_EQ(recorder->modal[0], pages);
    EXPECT_EQ(recorder->modal_ui, &scripted);
    EXPECT_TRUE(scripted.calls().empty());

    EXPECT_EQ(register_preview_interface(nullptr), recorder);
    EXPECT_NE(&preview_interface(), recorder.get());

    // The kit's own again: a window shown without waiting, freed when closed.
    QPointer<ui::Form> shown = preview_interface().Show(pages);
    ASSERT_FALSE(shown.isNull());
    auto* kit_window = dynamic_cast<ReportPreviewWindow*>(shown.data());
    ASSERT_NE(kit_window, nullptr);
    EXPECT_TRUE(kit_window->isVisible());
    EXPECT_EQ(kit_window->pages(), pages);
    EXPECT_EQ(recorder->shown.size(), 1u);
    ui::click(*kit_window->closeButton);
    preview_flush_deletes();
    EXPECT_TRUE(shown.isNull()) << "the window was not freed when closed";
}

TEST_F(PreviewTest, TheKitsModalPreviewRunsThroughTheUiAndIsFreedAfter) {
    PreviewRegistryGuard guard;
    register_preview_interface(nullptr);
    QPointer<ReportPreviewWindow> seen;
    scripted.expect_dialog([&](QDialog& dialog) {
        seen = dynamic_cast<ReportPreviewWindow*>(&dialog);
        EXPECT_FALSE(seen.isNull());
        if (!seen) return ModalResult::Cancel;
        EXPECT_TRUE(seen->Modal());
        ui::click(*seen->nextButton);
        EXPECT_EQ(ui::shown_text(*seen->statusLabel), "Page 2 of 3");
        return ModalResult::OK;
    });
    EXPECT_EQ(preview_interface().ShowModal(pages, scripted), ModalResult::OK);
    const auto dialogs = scripted.calls_of(CallKind::Dialog);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].text, "ReportPreview");
    EXPECT_EQ(dialogs[0].caption, "Quarterly Sales");
    preview_flush_deletes();
    EXPECT_TRUE(seen.isNull()) << "the modal window was not freed";
}

} // namespace
} // namespace platform::report
