// Tests of the two report previews over reports prepared by the report kit: their small
// texts, page buttons, zoom, "Go To Page", printing to PDF through a scripted print dialog,
// the language texts, the kit's preview registration, progress texts, closing and the
// text-export button.
#include "backoffice/reporting/report_preview.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QScrollArea>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "../../platform/report/report_test_support.h"
#include "backoffice/reporting/explicit_preview_form.h"
#include "backoffice/reporting/preview_texts.h"
#include "backoffice/reporting/reporting_context.h"
#include "platform/data/table.h"
#include "platform/report/preview.h"
#include "platform/report/preview_window.h"
#include "platform/report/printer.h"
#include "platform/report/report.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "platform/xbase/dbf_table.h"
#include "shared/settings/setup_context.h"
#include "temp_dir.h"

namespace bo {
namespace {

namespace pr = platform::report;
namespace pui = platform::ui;

// --- headless texts ---

struct ZoomCase {
    // Becomes the last part of the generated test name, so it has to be unique among the cases and
    // hold only letters and digits.
    const char* name;
    const char* entry;
    // Holds nullopt for an entry that is no percentage at all. That differs from an unusable
    // number before the sign, which gives 100.
    std::optional<int> percent;
};

// GoogleTest finds this overload through the type's namespace and prints the case's name in a
// failure instead of the raw bytes of the struct.
void PrintTo(const ZoomCase& c, std::ostream* os) {
    *os << c.name;
}

class ZoomEntryTest : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(ZoomEntryTest, GivesTheNumberBeforeTheLastPercentSign) {
    EXPECT_EQ(zoom_percent_of(GetParam().entry), GetParam().percent);
}

// The text before the last percent sign must be a whole number above zero, otherwise the answer is
// 100. "75 %" still gives 75 because the space is tolerated, "12%5%" leaves "12%5", which is no
// number, and "60.5%" is refused rather than cut to 60. "Zoom To Fit" has no percent sign and so
// gives no number.
INSTANTIATE_TEST_SUITE_P(Cases, ZoomEntryTest,
                         ::testing::Values(ZoomCase{"Sixty", "60%", 60}, ZoomCase{"Letters", "ab%", 100},
                                           ZoomCase{"FiveHundred", "500%", 500},
                                           ZoomCase{"SpaceBeforeSign", "75 %", 75},
                                           ZoomCase{"TwoSigns", "12%5%", 100}, ZoomCase{"Zero", "0%", 100},
                                           ZoomCase{"Fraction", "60.5%", 100},
                                           ZoomCase{"FitEntry", "Zoom To Fit", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PreviewTextsTest, PageAnswersAndTexts) {
    // Blanks around the digits are accepted, but trailing letters are not: " 3 " gives page 3,
    // while "2b" gives nothing instead of page 2.
    const struct {
        const char* answer;
        std::optional<int> page;
    } answers[] = {{"", std::nullopt}, {"x", std::nullopt}, {"2", 2}, {" 3 ", 3}, {"2b", std::nullopt}};
    for (const auto& a : answers)
        EXPECT_EQ(go_to_page_answer(a.answer), a.page) << a.answer;
    EXPECT_EQ(page_status_text("Page", "of", 1, 3), "Page 1 of 3");
    EXPECT_EQ(go_to_page_prompt("Page Number", "to", 3), "Page Number: (1 to 3)");
    EXPECT_EQ(page_of_total_text("Page", 2, 5), "Page 2 / 5");
    // The limit lies at 640 inclusive: a screen 640 wide still gets 80, one pixel more gets 100.
    EXPECT_EQ(normal_zoom_for_screen(640), 80);
    EXPECT_EQ(normal_zoom_for_screen(600), 80);
    EXPECT_EQ(normal_zoom_for_screen(641), 100);
}

// --- the windows ---

void flush_deletes() {
    // Qt leaves a deferred delete waiting until control returns to a suitable event loop, and a
    // test body has none running. Sending this event type explicitly destroys the closed windows
    // now; the null receiver means those of all objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Gives each test its own data folder, a reporting context over its settings and a scripted user
// interface that answers the dialogs. A test queues an answer first and then triggers the action
// that opens the dialog, because the dialog is answered while that action runs.
class PreviewFormTest : public testsupport::DataDirTest {
protected:
    PreviewFormTest() {
        setup.DataDir = dir.path();
        setup.Lang_Ext = "ENG";
    }
    // The preview registration belongs to the kit and would outlast the context it was made with,
    // so it is taken back here. Pending windows are then deleted while the context, the settings
    // and the scripted interface still exist, since members are destroyed after this body.
    ~PreviewFormTest() override {
        pr::register_preview_interface(nullptr);
        flush_deletes();
    }

    // A report of `count` pages laid out by the kit: one detail row a page.
    std::shared_ptr<const pr::PreparedReport> prepared(int count,
                                                       const std::string& title = "Quarterly Sales") {
        pr::Report report;
        report.title = title;
        pr::Band& detail = report.add_band(pr::BandKind::Detail, "Detail");
        // A row one unit lower than the page's content area fits once, but leaves no room for a
        // second row. That is what makes the number of rows equal the number of pages.
        detail.height = report.page.content_height() - 1;
        int rows = 0;
        // The counter is compared before it is raised: with a count of 3 the calls see 0, 1 and 2
        // and announce a row, and the fourth sees 3 and ends the data. The lambda refers to a
        // local counter, so the report must be prepared before this function returns.
        report.on_need_data = [&rows, count](pr::Report&, bool& more) { more = rows++ < count; };
        return report.prepare();
    }

    std::string status(const TReportPreviewForm& w) const { return w.mainStatusBar->PanelText(0); }

    // The order of these members matters: the context is built over the settings and the scope
    // over the scripted interface, and destruction runs in reverse, so each user goes before what
    // it uses.
    shared::SetupContext setup;
    ReportingContext context{setup};
    pui::ScriptedUi scripted;
    pui::ScopedUi scoped{scripted};
};

TEST_F(PreviewFormTest, PagesZoomAndGoToPageOfTheReportPreview) {
    TReportPreviewForm w(context, prepared(3));
    w.Show();
    EXPECT_EQ(w.Caption(), "Quarterly Sales");
    EXPECT_EQ(w.numPages, 3);
    EXPECT_EQ(status(w), "Page 1 of 3");
    EXPECT_EQ(pui::shown_text(*w.reportZoom), "100%");
    // Eight entries come before the two fitting modes, which therefore sit at indexes 8 and 9.
    ASSERT_EQ(w.reportZoom->count(), 10);
    EXPECT_EQ(w.reportZoom->itemText(8), "Zoom To Width");
    EXPECT_EQ(w.reportZoom->itemText(9), "Zoom To Fit");

    // The third step presses Next on the last page and expects to stay there. The walk ends on
    // page 1, which the refused "Go To Page" answers further down rely on.
    const struct {
        pui::Button* button;
        const char* status;
    } steps[] = {{w.nextButton, "Page 2 of 3"},
                 {w.lastButton, "Page 3 of 3"},
                 {w.nextButton, "Page 3 of 3"},
                 {w.PreviousButton, "Page 2 of 3"},
                 {w.firstButton, "Page 1 of 3"}};
    for (const auto& s : steps) {
        pui::click(*s.button);
        EXPECT_EQ(status(w), s.status) << s.button->objectName().toStdString();
    }

    // Setting the text from code does not make Qt report that editing has finished, so the signal
    // is emitted by hand, as Enter or leaving the field would cause it.
    w.reportZoom->lineEdit()->setText("60%");
    Q_EMIT w.reportZoom->lineEdit()->editingFinished();
    EXPECT_EQ(w.Zoom(), 60);
    // The zoom stands at 60 here, so the fallback to 100 shows as a real change and not as a value
    // that was there already.
    w.reportZoomChange("ab%");
    EXPECT_EQ(w.Zoom(), 100);
    // The combo box sends this signal for a choice by the user, not when its index is set from
    // code, so the test sends it itself.
    Q_EMIT w.reportZoom->activated(w.reportZoom->findText("Zoom To Fit"));
    EXPECT_EQ(w.zoom_mode(), TReportPreviewForm::ZoomMode::Fit);
    // This is the viewport's size as if no scroll bars were shown. The page must stay inside it in
    // both directions, and its height may fall short by at most 2 pixels, which shows that the
    // height is the limiting side and leaves room for rounding.
    const QSize room = w.reportPreview->maximumViewportSize();
    EXPECT_LE(w.pageView->width(), room.width());
    EXPECT_LE(w.pageView->height(), room.height());
    EXPECT_GE(w.pageView->height(), room.height() - 2);

    // An empty answer and one that is no number both close the prompt without moving; the page is
    // still 1 from the button walk.
    for (const char* stay : {"", "x"}) {
        scripted.expect_input(stay);
        w.GoToPage1->trigger();
        EXPECT_EQ(w.CurrentPage(), 1) << stay;
    }
    scripted.expect_input("2");
    w.GoToPage1->trigger();
    EXPECT_EQ(w.CurrentPage(), 2);
    EXPECT_EQ(status(w), "Page 2 of 3");
    // Two refused answers and one accepted make three prompts, so a refused answer does not lead
    // to a second question by itself.
    const auto inputs = scripted.calls_of(pui::CallKind::InputQuery);
    ASSERT_EQ(inputs.size(), 3u);
    EXPECT_EQ(inputs[0].caption, "Go To Page");
    EXPECT_EQ(inputs[0].text, "Page Number: (1 to 3)");
}

TEST_F(PreviewFormTest, PrintPrintsTheChosenPagesAndAFailureLeavesTheWindowOpen) {
    // The copy count set here is expected again in the print dialog's printer, checked inside the
    // script below.
    context.NumberOfCopies = 1;
    TReportPreviewForm w(context, prepared(3));
    w.Show();
    const std::string path = dir.file("printed.pdf");
    // The script runs inside the click on the print button and plays the user: it checks what the
    // dialog offers, then sends the output to a PDF file and picks pages. It captures by
    // reference, so the dialog must open while the path is still in scope.
    scripted.expect_dialog([&](QDialog& dialog) {
        auto* print = dynamic_cast<QPrintDialog*>(&dialog);
        EXPECT_NE(print, nullptr);
        // Going on would dereference a null pointer. Cancelling ends the unexpected dialog, and
        // the failed expectation above has already been recorded.
        if (!print) return pui::ModalResult::Cancel;
        EXPECT_EQ(print->minPage(), 1);
        EXPECT_EQ(print->maxPage(), 3);
        QPrinter* printer = print->printer();
        EXPECT_EQ(printer->copyCount(), 1);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(path));
        // Setting the numbers alone is not enough, as the printer's range mode decides whether
        // they count. Pages 2 to 3 of 3 must give a file of two pages.
        printer->setPrintRange(QPrinter::PageRange);
        printer->setFromTo(2, 3);
        return pui::ModalResult::OK;
    });
    pui::click(*w.printButton);
    // No answer left over proves that the dialog did open. Without this check a button that does
    // nothing would first show up at the missing file.
    EXPECT_EQ(scripted.pending_answers(), 0u);
    EXPECT_TRUE(scripted.calls_of(pui::CallKind::Error).empty()) << scripted.transcript();
    EXPECT_EQ(report_test::pdf_info(path).pages, 2);

    // This dialog leaves the page range alone, and all three pages are expected, so the range of 2
    // to 3 from the first print must not carry over to the next.
    const std::string all = dir.file("all.pdf");
    scripted.expect_dialog([&](QDialog& dialog) {
        QPrinter* printer = static_cast<QPrintDialog&>(dialog).printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(all));
        return pui::ModalResult::OK;
    });
    pui::click(*w.printButton);
    EXPECT_EQ(report_test::pdf_info(all).pages, 3);

    // The folder "missing" is never created, so the file cannot be opened for writing. The failure
    // must be reported once, with the path in its text, and the window must stay usable.
    const std::string unwritable = dir.file("missing/printed.pdf");
    scripted.expect_dialog([&](QDialog& dialog) {
        QPrinter* printer = static_cast<QPrintDialog&>(dialog).printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(unwritable));
        return pui::ModalResult::OK;
    });
    pui::click(*w.printButton);
    const auto errors = scripted.calls_of(pui::CallKind::Error);
    ASSERT_EQ(errors.size(), 1u) << scripted.transcript();
    EXPECT_NE(errors[0].text.find(unwritable), std::string::npos) << errors[0].text;
    EXPECT_TRUE(w.isVisible());
}

// A store without an installed printer still prints: the print dialog opens on its file
// output, a PDF named after the report in the current folder, and OK writes it.
TEST_F(PreviewFormTest, WithoutAnInstalledPrinterPrintOffersAPdfFileOfTheReport) {
    // An empty list and an empty default name stand for a machine with no printer. The object is
    // declared before the window that gets a pointer to it, so it is destroyed after that window.
    pr::TPrinter none(std::make_shared<pr::FakeInstalledPrinters>(std::vector<std::string>{}, "", dir.path()));
    TReportPreviewForm w(context, prepared(2, "Purchase Order"));
    w.Printer = &none;
    w.Show();
    const std::string path = dir.file("order.pdf");
    std::string proposed;
    scripted.expect_dialog([&](QDialog& dialog) {
        auto* print = dynamic_cast<QPrintDialog*>(&dialog);
        if (!print) return pui::ModalResult::Cancel;
        EXPECT_EQ(print->printer()->outputFormat(), QPrinter::PdfFormat);
        // The proposed name is noted before it is replaced, because the test checks the proposal
        // but must not write into the current folder.
        proposed = print->printer()->outputFileName().toStdString();
        print->printer()->setOutputFileName(QString::fromStdString(path));
        return pui::ModalResult::OK;
    });
    pui::click(*w.printButton);
    EXPECT_EQ(scripted.pending_answers(), 0u) << scripted.transcript();
    EXPECT_TRUE(scripted.calls_of(pui::CallKind::Error).empty()) << scripted.transcript();
    EXPECT_EQ(proposed, QDir::current().filePath("Purchase Order.pdf").toStdString());
    EXPECT_EQ(report_test::pdf_info(path).pages, 2);
}

TEST_F(PreviewFormTest, TextsComeFromTheLanguageSection) {
    testsupport::make_dirs(dir.file("Language"));
    // A space in a text becomes _x0020_ in its XML node name, so "Zoom To Fit" is looked up as
    // Zoom_x0020_To_x0020_Fit. The file translates just four texts and leaves others out, which
    // the check after the window is gone depends on.
    testsupport::write_text_file(dir.file("Language/D7 Std Report Preview.ENG"),
                                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Configuration><Language>"
                                 "<Page>Seite</Page><of>von</of><Next>Weiter</Next>"
                                 "<Zoom_x0020_To_x0020_Fit>Ganze Seite</Zoom_x0020_To_x0020_Fit>"
                                 "</Language></Configuration>\n");
    {
        TReportPreviewForm w(context, prepared(3));
        EXPECT_EQ(status(w), "Seite 1 von 3");
        EXPECT_EQ(w.nextButton->text(), "Weiter");
        EXPECT_EQ(w.reportZoom->itemText(9), "Ganze Seite");
        // The mode is recognised by the translated entry, so the comparison must use the same text
        // that filled the list.
        w.reportZoomChange("Ganze Seite");
        EXPECT_EQ(w.zoom_mode(), TReportPreviewForm::ZoomMode::Fit);
    }
    // Freeing the window wrote the texts it asked for into the file, not the report's title.
    const std::string saved = testsupport::read_whole_file(dir.file("Language/D7 Std Report Preview.ENG"));
    // None of these nodes was in the file written above, so finding them shows that they were
    // added on saving.
    for (const char* node : {"Zoom_x0020_To_x0020_Width", "Go_x0020_To_x0020_Page", "Page_x0020_Number"})
        EXPECT_NE(saved.find(node), std::string::npos) << node;
    EXPECT_EQ(saved.find("Quarterly"), std::string::npos);
}

TEST_F(PreviewFormTest, TheMinimizeCommandMinimizesTheMainWindow) {
    QWidget main_window;
    context.main_window = &main_window;
    TReportPreviewForm w(context, prepared(1));
    w.ModalMinimize();
    // The window state is a set of flags, so the minimized flag is tested on its own and not
    // compared with the whole value.
    EXPECT_TRUE(main_window.windowState() & Qt::WindowMinimized);
}

TEST_F(PreviewFormTest, RegisteredItOpensForTheReportsPreviews) {
    // Starting from 4 makes it visible that registering resets the number of copies to 1.
    context.NumberOfCopies = 4;
    register_report_preview(context);
    EXPECT_EQ(context.NumberOfCopies, 1);

    pr::Report report;
    report.title = "Registered";
    report.add_band(pr::BandKind::Detail, "Detail");
    // The guarded pointer turns null when the window is deleted, so it can still be asked after
    // the deletion below, where a plain pointer would dangle.
    QPointer<pui::Form> shown = report.preview();
    ASSERT_TRUE(shown);
    EXPECT_NE(dynamic_cast<TReportPreviewForm*>(shown.data()), nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->Caption(), "Registered");
    shown->Close();
    flush_deletes();
    EXPECT_FALSE(shown); // a window shown without waiting frees itself when closed

    // The modal preview is recognised inside the script, because the window may be gone once the
    // call has returned. Cancel ends the wait.
    bool modal_was_ours = false;
    scripted.expect_dialog([&](QDialog& dialog) {
        modal_was_ours = dynamic_cast<TReportPreviewForm*>(&dialog) != nullptr;
        return pui::ModalResult::Cancel;
    });
    report.preview_modal(scripted);
    EXPECT_TRUE(modal_was_ours);

    // When a printer is passed along, the registered window must receive that very object, which
    // is why addresses are compared.
    pr::TPrinter printer(std::make_shared<pr::FakeInstalledPrinters>(std::vector<std::string>{"Office"},
                                                                     "Office", dir.path()));
    pr::TPrinter* printer_of_window = nullptr;
    scripted.expect_dialog([&](QDialog& dialog) {
        printer_of_window = dynamic_cast<TReportPreviewForm&>(dialog).Printer;
        return pui::ModalResult::Cancel;
    });
    report.preview_modal(scripted, printer);
    EXPECT_EQ(printer_of_window, &printer);
}

// --- the explicit preview ---

TEST_F(PreviewFormTest, ExplicitPreviewOpensAtTheScreensZoomAndShowsPageOfTotal) {
    // Width 640 gives the small normal zoom of 80, width 1024 the normal zoom of 100. The width is
    // read when the window opens, so it is set before each opening.
    for (auto [width, zoom] : {std::pair{640, 80}, std::pair{1024, 100}}) {
        SCOPED_TRACE(width);
        context.screen_width = width;
        QPointer<TMyPrevForm> w = ShowReportPreview(context, prepared(5), "Sales by Clerk");
        ASSERT_TRUE(w);
        EXPECT_EQ(context.open_preview, w.data());
        EXPECT_EQ(w->Caption(), "Sales by Clerk");
        EXPECT_EQ(w->Zoom(), zoom);
        EXPECT_EQ(w->PagePanel->Caption(), "Page 1 / 5");
        pui::click(*w->NextButton);
        EXPECT_EQ(w->PagePanel->Caption(), "Page 2 / 5");
        pui::click(*w->LastButton);
        EXPECT_EQ(w->PagePanel->Caption(), "Page 5 / 5");
        // The zoom button: the normal zoom, 100, the page width, and back to the normal zoom.
        const bool small = zoom == 80;
        // Opened at 80, three clicks give 100 percent, page width and 80 percent. Opened at 100,
        // the normal zoom and 100 are the same step, so the clicks give page width, 100 percent
        // and page width again.
        const struct {
            TMyPrevForm::ZoomMode mode;
            double percent;
        } clicks[] = {{small ? TMyPrevForm::ZoomMode::Percent : TMyPrevForm::ZoomMode::Width, 100},
                      {small ? TMyPrevForm::ZoomMode::Width : TMyPrevForm::ZoomMode::Percent, double(zoom)},
                      {small ? TMyPrevForm::ZoomMode::Percent : TMyPrevForm::ZoomMode::Width, double(zoom)}};
        for (const auto& c : clicks) {
            pui::click(*w->ZoomButton);
            EXPECT_EQ(w->zoom_mode(), c.mode);
            // In page width mode the percentage follows from the window's size, so it is compared
            // for the fixed steps alone.
            if (c.mode == TMyPrevForm::ZoomMode::Percent) {
                EXPECT_EQ(w->Zoom(), c.percent);
            }
        }
        pui::press_key(*w, 'O', pui::shift::Alt);
        EXPECT_EQ(w->zoom_mode(), TMyPrevForm::ZoomMode::Fit);
        // Escape closes the window and clears the context's pointer at once, while the object
        // itself lives until the deferred delete is sent.
        pui::press_key(*w, pui::vk::Escape);
        EXPECT_EQ(context.open_preview, nullptr);
        flush_deletes();
        EXPECT_FALSE(w);
    }
}

TEST_F(PreviewFormTest, ExplicitPreviewOpensAsTallAsTheScreenAndShowsThePagesWidth) {
    // At zoom 80 the page fits beside the scroll bar; at 100 it is wider than the screen, and
    // the window takes the screen's width.
    for (int width : {640, 1024}) {
        SCOPED_TRACE(width);
        context.screen_width = width;
        QPointer<TMyPrevForm> w = ShowReportPreview(context, prepared(2), "Fitted");
        ASSERT_TRUE(w);
        // Sizes and scroll bars settle only after the layout has run and its events are handled;
        // measuring earlier could read provisional values.
        w->layout()->activate();
        QCoreApplication::processEvents();
        const QRect room = w->screen()->availableGeometry();
        EXPECT_TRUE(room.contains(w->frameGeometry())) << w->frameGeometry().width() << "x"
                                                       << w->frameGeometry().height();
        EXPECT_EQ(w->frameGeometry().height(), room.height());
        const QWidget* page = w->QRPreview->widget();
        const int shown = w->QRPreview->viewport()->width();
        // The branch is chosen from measured sizes, not from the loop's width, because the screen
        // the test runs on decides whether the page and its scroll bar fit.
        if (page->width() + w->QRPreview->verticalScrollBar()->width() < room.width()) {
            EXPECT_GE(shown, page->width());
            EXPECT_FALSE(w->QRPreview->horizontalScrollBar()->isVisible());
        } else {
            EXPECT_EQ(w->frameGeometry().width(), room.width());
        }
        EXPECT_GT(w->width(), 620); // wider than the window's laid-out size
        w->Close();
        flush_deletes();
    }
}

TEST_F(PreviewFormTest, ProgressTextsNeedAnOpenPreviewAndRowsToCome) {
    platform::xbase::DbfTable::create(dir.file("ROWS.DBF"), {{"CODE", 'C', 4, 0}});
    platform::data::Table rows;
    rows.SetDatabaseName(dir.path());
    rows.SetTableName("ROWS.DBF");
    rows.Open();
    rows.Append();
    rows.FieldByName("CODE").SetAsString("A");
    rows.Post();
    // Moving back to the one row makes it a row still to come, which the first progress step
    // needs.
    rows.First();
    ASSERT_FALSE(rows.Eof());

    PreviewProgressStep(context, rows); // no preview: nothing happens
    PreviewProgressDone(context);

    TMyPrevForm* w = ShowReportPreview(context, prepared(2), "Progress");
    EXPECT_EQ(w->StatusLabel->text(), "");
    PreviewProgressStep(context, rows);
    EXPECT_EQ(w->StatusLabel->text(), "... Processing ...");
    // A marker text tells "left alone" apart from "written again": at the end of the table a step
    // must not touch the label.
    w->SetStatus("before");
    rows.Next();
    ASSERT_TRUE(rows.Eof());
    PreviewProgressStep(context, rows);
    EXPECT_EQ(w->StatusLabel->text(), "before");
    PreviewProgressDone(context);
    EXPECT_EQ(w->StatusLabel->text(), "complete");
    // Placed 10 pixels from the right edge of its bar.
    const QWidget* bar = w->StatusLabel->parentWidget();
    // QRect's right edge is the last pixel inside, left + width - 1, so 1 is added to get the true
    // border.
    EXPECT_EQ(w->StatusLabel->geometry().right() + 1, bar->width() - 10);
    w->Close();
}

TEST_F(PreviewFormTest, ClosingTheExplicitPreviewFreesTheReportAndForgetsTheWindow) {
    std::shared_ptr<const pr::PreparedReport> pages = prepared(2);
    // A weak pointer watches the report without keeping it alive. Together with moving the shared
    // pointer into the call, this leaves the window's side as its holder.
    const std::weak_ptr<const pr::PreparedReport> watch = pages;
    QPointer<TMyPrevForm> w = ShowReportPreview(context, std::move(pages), "Closing");
    EXPECT_FALSE(watch.expired()); // the window holds the report
    pui::click(*w->CloseButton);
    // Checked before the deferred deletes are sent: closing itself releases the report, not the
    // later destruction of the window.
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(context.open_preview, nullptr);
    flush_deletes();
    EXPECT_FALSE(w);
    PreviewProgressDone(context); // nothing open any more
}

TEST_F(PreviewFormTest, ExplicitPreviewPrintsOnTheProgramsPrinter) {
    // The test keeps its own pointer to the fake printers, because it asks them afterwards where
    // the output for "Office" was written.
    auto installed =
        std::make_shared<pr::FakeInstalledPrinters>(std::vector<std::string>{"Office"}, "Office", dir.path());
    pr::TPrinter printer(installed);
    context.printer = &printer;
    TMyPrevForm* w = ShowReportPreview(context, prepared(3), "Printed");
    // No dialog answer is queued here: this button prints all three pages directly on the
    // context's printer.
    pui::click(*w->PrintButton);
    EXPECT_TRUE(scripted.calls_of(pui::CallKind::Error).empty()) << scripted.transcript();
    EXPECT_EQ(report_test::pdf_info(installed->pdf_file("Office")).pages, 3);
    w->Close();
}

TEST_F(PreviewFormTest, TheTextFileButtonShowsOnlyWhileAHookIsRegistered) {
    TMyPrevForm* w = ShowReportPreview(context, prepared(1), "Export");
    EXPECT_TRUE(w->TextFileButton->isHidden());
    QObject owner;
    QObject* called_with = nullptr;
    // The window is already open, so registering must reach it and show the button at once, and
    // clearing must hide it again. The hook gets back the owner given here.
    register_text_export_hook(context, &owner, [&](QObject* o) { called_with = o; });
    EXPECT_FALSE(w->TextFileButton->isHidden());
    pui::click(*w->TextFileButton);
    EXPECT_EQ(called_with, &owner);
    clear_text_export_hook(context);
    EXPECT_TRUE(w->TextFileButton->isHidden());
    w->Close();

    register_text_export_hook(context, &owner, [](QObject*) {});
    TMyPrevForm* again = ShowReportPreview(context, prepared(1), "Export");
    EXPECT_FALSE(again->TextFileButton->isHidden()); // registered before it opened
    again->Close();
}

} // namespace
} // namespace bo
