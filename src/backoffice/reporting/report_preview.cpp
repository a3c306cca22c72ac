// The report kit's preview window of the back-office programs.
#include "backoffice/reporting/report_preview.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <cmath>

#include "backoffice/reporting/preview_texts.h"
#include "backoffice/reporting/reporting_context.h"
#include "platform/report/preview_window.h"
#include "platform/report/print_output.h"
#include "platform/report/printer.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_service.h"
#include "shared/setup/xml_language.h"

namespace bo {

namespace pr = platform::report;
namespace pui = platform::ui;

namespace {

// Each entry needs its percent sign, since zoom_percent_of tells percentages from the fitting
// entries by it. "100%" must stay in the list because LoadXMLLanguage selects it by its text.
const char* const kZoomPercents[] = {"500%", "200%", "150%", "100%", "75%", "50%", "25%", "10%"};
const char* const kLanguageSection = "D7 Std Report Preview";

// The PDF file proposed for a report: its title without the characters file names cannot hold.
QString pdf_file_name_for(const std::string& title) {
    // Forbidden and control characters become underscores one for one: "Sales 1/2: May" gives
    // "Sales 1_2_ May.pdf". A title of blanks only gives "report.pdf".
    QString name = QString::fromStdString(title).trimmed();
    for (QChar& c : name)
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c < QChar(0x20)) c = QLatin1Char('_');
    return (name.isEmpty() ? QStringLiteral("report") : name) + QStringLiteral(".pdf");
}

} // namespace

// Scales by width first, then corrects for height. With room 800 x 600, a page 1000 x 1500 and a
// scroll bar 16 wide, the width scale 0.8 makes the page 1200 high, so the bar is deducted and 784
// / 1000 gives 78.4 percent. With whole_page the height decides: 600 / 1500 gives 40 percent.
double fitting_zoom(const QScrollArea& area, const pr::PageSetup& page, bool whole_page) {
    // This is the viewport size as if no scroll bars were shown, so the result does not depend on
    // whether the previous zoom needed them.
    const QSize room = area.maximumViewportSize();
    const double page_w = page.width();
    const double page_h = page.height();
    // A page without a size would divide by zero below; it is shown at 100 percent instead.
    if (page_w <= 0 || page_h <= 0) return 100;
    double scale = room.width() / page_w;
    if (whole_page)
        scale = std::min(scale, room.height() / page_h);
    else if (page_h * scale > room.height())
        scale = (room.width() - area.verticalScrollBar()->sizeHint().width()) / page_w;
    // Flooring the scaled width keeps the page from being a fraction of a pixel wider than the
    // room. The result never drops below 1 percent, even when the room is tiny or empty.
    return std::max(1.0, std::floor(scale * page_w) / page_w * 100);
}

void fit_preview_to_screen(QWidget& window, const QScrollArea& area) {
    const QScreen* screen = window.screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect room = screen->availableGeometry();
    // The window's own frame (title bar and borders) once a window manager has put one on.
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    // Both sizes are 0 while the window has no frame yet, so the result is exact only once the
    // window manager has added one.
    const int frame_w = std::max(0, frame.width() - inner.width());
    const int frame_h = std::max(0, frame.height() - inner.height());
    // What the window adds around the page: its layout's margins, the area's frame and the
    // vertical scroll bar.
    int around = 2 * area.frameWidth() + area.verticalScrollBar()->sizeHint().width();
    if (const QLayout* layout = window.layout()) {
        const QMargins m = layout->contentsMargins();
        around += m.left() + m.right();
    }
    // The page widget must already have its zoomed size here, because its current width decides
    // the window's width. Without a widget the minimum size hint or the margins decide.
    const int page_w = area.widget() ? area.widget()->width() : 0;
    // The screen limit is applied last and so wins over both the page and the minimum size hint.
    const int width = std::min(room.width() - frame_w, std::max(window.minimumSizeHint().width(), page_w + around));
    const int height = room.height() - frame_h;
    window.resize(width, height);
    // resize sets the inner size but move places the outer frame, so the frame's width is taken
    // off before centring: on a screen 1920 wide, a window of 900 with a frame of 16 starts 502
    // from the left edge.
    window.move(room.left() + (room.width() - width - frame_w) / 2, room.top());
}

// Builds the widgets, connects them, translates them and only then shows the first page. That
// order matters: translation walks the finished widgets, and the first refresh needs the page
// view, the status bar and the language texts.
TReportPreviewForm::TReportPreviewForm(ReportingContext& context,
                                       std::shared_ptr<const pr::PreparedReport> pages, QWidget* owner)
    : Form(owner, "ReportPreviewForm"), Printer(context.printer), context_(context),
      pages_(std::move(pages)) {
    SetCaption(pages_ ? pages_->title : std::string());
    setWindowState(Qt::WindowMaximized);

    auto* outer = new QVBoxLayout(this);
    reportPreview = new QScrollArea(this);
    reportPreview->setObjectName("reportPreview");
    reportPreview->setBackgroundRole(QPalette::Dark);
    reportPreview->setAlignment(Qt::AlignCenter);
    reportPreview->setWidgetResizable(false);
    reportPreview->setContextMenuPolicy(Qt::CustomContextMenu);
    // Resizes of the area are watched for the fitting zooms. The mode is still Percent while the
    // window is being built, so an early resize does not reach the page view before it exists.
    reportPreview->installEventFilter(this);
    pageView = new pr::ReportPageView;
    // The scroll area takes ownership of the page view, which is why it is created without a
    // parent.
    reportPreview->setWidget(pageView);
    outer->addWidget(reportPreview, 1);

    previewPopup = new QMenu(this);
    previewPopup->setObjectName("previewPopup");
    GoToPage1 = previewPopup->addAction(QStringLiteral("Go To Page ..."));
    GoToPage1->setObjectName("GoToPage1");
    connect(GoToPage1, &QAction::triggered, this, [this] { GoToPageClick(); });
    connect(reportPreview, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { previewPopup->popup(reportPreview->mapToGlobal(at)); });

    auto* footer = new QWidget(this);
    footer->setObjectName("footerPanel");
    auto* bar = new QHBoxLayout(footer);
    zoomLabel = new QLabel(QStringLiteral("Zoom:"), footer);
    zoomLabel->setObjectName("zoomLabel");
    reportZoom = new QComboBox(footer);
    reportZoom->setObjectName("reportZoom");
    reportZoom->setEditable(true);
    // Typed percentages such as "120%" are applied but not added to the list. Without a completer,
    // typing is not filled up to a listed entry, so "5" does not turn into "500%".
    reportZoom->setInsertPolicy(QComboBox::NoInsert);
    reportZoom->setCompleter(nullptr);
    for (const char* entry : kZoomPercents)
        reportZoom->addItem(QString::fromLatin1(entry));
    firstButton = new pui::Button(footer, "firstButton", "First");
    PreviousButton = new pui::Button(footer, "PreviousButton", "Previous");
    nextButton = new pui::Button(footer, "nextButton", "Next");
    lastButton = new pui::Button(footer, "lastButton", "Last");
    topButton = new pui::Button(footer, "topButton", "Top");
    bottomButton = new pui::Button(footer, "bottomButton", "Bottom");
    printButton = new pui::Button(footer, "printButton", "Print...");
    closeButton = new pui::Button(footer, "closeButton", "Close");
    closeButton->Cancel = true;
    bar->addWidget(zoomLabel);
    bar->addWidget(reportZoom);
    for (QWidget* w : {firstButton, PreviousButton, nextButton, lastButton, topButton, bottomButton,
                       printButton, closeButton})
        bar->addWidget(w);
    bar->addStretch(1);
    outer->addWidget(footer);

    mainStatusBar = new pui::StatusBar(this, "mainStatusBar");
    // This first panel has index 0, the one SetPageNumStatusBar writes to.
    mainStatusBar->AddPanel(200);
    outer->addWidget(mainStatusBar);

    connect(firstButton, &QPushButton::clicked, this, [this] { SetCurrentPage(1); });
    // Previous and Next may ask for a page outside the report; SetCurrentPage brings it back into
    // range.
    connect(PreviousButton, &QPushButton::clicked, this, [this] { SetCurrentPage(current_ - 1); });
    connect(nextButton, &QPushButton::clicked, this, [this] { SetCurrentPage(current_ + 1); });
    connect(lastButton, &QPushButton::clicked, this, [this] { SetCurrentPage(numPages); });
    connect(topButton, &QPushButton::clicked, this, [this] {
        reportPreview->verticalScrollBar()->setValue(reportPreview->verticalScrollBar()->minimum());
    });
    connect(bottomButton, &QPushButton::clicked, this, [this] {
        reportPreview->verticalScrollBar()->setValue(reportPreview->verticalScrollBar()->maximum());
    });
    connect(printButton, &QPushButton::clicked, this, [this] { printButtonClick(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { closeButtonClick(); });
    // activated fires only for a choice by the user, so setting the index in code does not change
    // the zoom.
    connect(reportZoom, &QComboBox::activated, this,
            [this](int index) { reportZoomChange(reportZoom->itemText(index).toStdString()); });
    // editingFinished fires on Enter and also when the box loses focus, so the same text can
    // arrive more than once; applying it again gives the same state.
    connect(reportZoom->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { reportZoomChange(reportZoom->lineEdit()->text().toStdString()); });

    // A window shown without waiting lives on the heap and frees itself on closing. A modal one is
    // a local variable of the interface's ShowModal methods and must not be freed here.
    OnClose = [this](pui::CloseAction& action) {
        if (!Modal()) action = pui::CloseAction::Free;
    };

    LoadXMLLanguage();
    reportPreviewPageAvailable(pages_ ? static_cast<int>(pages_->pages.size()) : 0);
}

// Defined here because the header only forward-declares TXMLLanguage, and destroying the
// unique_ptr needs the complete type.
TReportPreviewForm::~TReportPreviewForm() = default;

// Usable only after LoadXMLLanguage has created xmlLanguage, as there is no check for null.
std::string TReportPreviewForm::text(const char* english) const {
    return xmlLanguage->Load(english);
}

// Meant to run once per window, after all widgets exist: a second call would append the two
// fitting entries to the zoom box again.
void TReportPreviewForm::LoadXMLLanguage() {
    xmlLanguage = std::make_unique<shared::TXMLLanguage>(context_.setup, kLanguageSection, this);
    xmlLanguage->LoadAll({"Zoom To Width", "Zoom To Fit", "Page Number", "to", "Go To Page", "Page", "of"});
    // The buttons, "Zoom:", the pop-up menu and the status bar (not the report's title).
    for (pui::Button* button : {firstButton, PreviousButton, nextButton, lastButton, topButton, bottomButton,
                                printButton, closeButton})
        xmlLanguage->Load(static_cast<QAbstractButton*>(button));
    xmlLanguage->Load(zoomLabel);
    xmlLanguage->Load(previewPopup);
    xmlLanguage->Load(mainStatusBar);
    // The translations are kept because they serve twice, as entries of the box and as the texts
    // reportZoomChange compares a choice with.
    zoom_to_width_ = text("Zoom To Width");
    zoom_to_fit_ = text("Zoom To Fit");
    reportZoom->addItem(QString::fromStdString(zoom_to_width_));
    reportZoom->addItem(QString::fromStdString(zoom_to_fit_));
    reportZoom->setCurrentIndex(reportZoom->findText(QStringLiteral("100%")));
}

void TReportPreviewForm::SetPageNumStatusBar(int from_page, int to_page) {
    mainStatusBar->SetPanelText(0, page_status_text(text("Page"), text("of"), from_page, to_page));
}

void TReportPreviewForm::SetPageNumStatusBar() {
    SetPageNumStatusBar(current_, numPages);
}

// n is the number of pages ready, not a page index. A count of 1 puts the zoom back to 100
// percent; other counts leave mode and percentage as they are.
void TReportPreviewForm::reportPreviewPageAvailable(int n) {
    numPages = n;
    if (n == 1) {
        mode_ = ZoomMode::Percent;
        percent_ = 100;
    }
    refresh();
}

void TReportPreviewForm::SetCurrentPage(int page) {
    // The empty report is handled apart because std::clamp requires its lower bound not to exceed
    // the upper one. With 3 pages, 0 becomes 1 and 4 becomes 3.
    current_ = numPages == 0 ? 1 : std::clamp(page, 1, numPages);
    refresh();
}

// An entry with a percent sign is always taken as a percentage, even an unreadable one, which
// means 100. Other text must equal a translated fitting entry exactly; if it matches neither, the
// current zoom stays.
void TReportPreviewForm::reportZoomChange(const std::string& entry) {
    if (const std::optional<int> percent = zoom_percent_of(entry)) {
        mode_ = ZoomMode::Percent;
        percent_ = *percent;
    } else if (entry == zoom_to_width_) {
        mode_ = ZoomMode::Width;
    } else if (entry == zoom_to_fit_) {
        mode_ = ZoomMode::Fit;
    }
    refresh();
}

bool TReportPreviewForm::eventFilter(QObject* watched, QEvent* event) {
    // Only the fitting modes depend on the size of the area, so a fixed percentage needs no
    // redraw. The event is still passed on, and the area handles its resize as usual.
    if (watched == reportPreview && event->type() == QEvent::Resize && mode_ != ZoomMode::Percent) refresh();
    return Form::eventFilter(watched, event);
}

// Brings the view in line with the page, mode and percentage; the methods that change these end by
// calling it. zoom_ is recomputed each time, while percent_ keeps the last percentage chosen.
void TReportPreviewForm::refresh() {
    zoom_ = percent_;
    if (mode_ != ZoomMode::Percent && pages_)
        zoom_ = fitting_zoom(*reportPreview, pages_->page, mode_ == ZoomMode::Fit);
    // current_ counts from 1, the page view's index from 0.
    pageView->set_page(pages_.get(), current_ - 1, zoom_);
    SetPageNumStatusBar();
}

// Prepares a printer, lets the user adjust it in the dialog and prints the chosen pages. Errors
// are caught and shown here, since an exception must not escape from a Qt signal handler.
void TReportPreviewForm::printButtonClick() {
    try {
        if (!pages_ || numPages == 0) return;
        // Without an installed printer the print dialog still offers its file output: the
        // pages go to a PDF file, proposed in the current folder under the report's title.
        const bool no_printer = !Printer || Printer->Printers().empty();
        // Printer is dereferenced only when no_printer is false, which implies that it is not
        // null.
        const std::unique_ptr<QPrinter> target =
            no_printer ? std::make_unique<QPrinter>(QPrinter::HighResolution) : Printer->open(context_.NumberOfCopies);
        QPrinter& printer = *target;
        if (no_printer) printer.setOutputFileName(QDir::current().filePath(pdf_file_name_for(pages_->title)));
        printer.setDocName(QString::fromStdString(pages_->title));
        printer.setCopyCount(context_.NumberOfCopies);
        // The dialog starts with the whole report as its range, and setMinMax below limits what
        // can be entered to the existing pages.
        printer.setFromTo(1, numPages);
        QPrintDialog dialog(&printer, this);
        dialog.setObjectName("PrintDialog");
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        dialog.setMinMax(1, numPages);
        // Cancelling leaves before the choice of printer is passed on and before anything is
        // printed.
        if (pui::ui().run_modal(dialog) != pui::ModalResult::OK) return;
        if (Printer) Printer->choose(printer.printerName().toStdString());
        int from = 1;
        int to = numPages;
        // The dialog's numbers count only when the user selected a page range; otherwise pages 1
        // to numPages are printed.
        if (printer.printRange() == QPrinter::PageRange) {
            from = printer.fromPage();
            to = printer.toPage();
        }
        pr::print_pages(*pages_, printer, from, to);
        pui::ui().pump_events(0);
    } catch (const std::exception& e) {
        pui::ui().message_dlg(e.what(), pui::DialogType::Error, pui::buttons::OK);
    }
}

void TReportPreviewForm::GoToPageClick() {
    const std::string answer = pui::ui().input_box(
        text("Go To Page"), go_to_page_prompt(text("Page Number"), text("to"), numPages), "");
    if (answer.empty()) return;
    // A number outside the report goes to the nearest page, so 7 in a report of 3 pages shows page
    // 3. Text that is not a whole number leaves the page unchanged.
    if (const std::optional<int> page = go_to_page_answer(answer)) SetCurrentPage(*page);
    SetPageNumStatusBar();
}

void TReportPreviewForm::closeButtonClick() {
    Close();
}

void TReportPreviewForm::ModalMinimize() {
    // The minimized flag is added to the existing state, so a maximized main window keeps its
    // maximized flag for when it is restored.
    if (context_.main_window)
        context_.main_window->setWindowState(context_.main_window->windowState() | Qt::WindowMinimized);
}

void TReportPreviewForm::changeEvent(QEvent* event) {
    // This event also reports other changes, such as maximizing, so the new state is tested before
    // the main window is minimized too.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) ModalMinimize();
    Form::changeEvent(event);
}

// --- the kit's interface ---

pui::Form* TQRCustomPreviewInterface::Show(std::shared_ptr<const pr::PreparedReport> pages) {
    // No owner is given and the caller gets a plain pointer: the window frees itself through
    // OnClose, so the pointer must not be used after closing.
    auto* form = new TReportPreviewForm(context_, std::move(pages));
    form->Show();
    return form;
}

pui::ModalResult TQRCustomPreviewInterface::ShowModal(std::shared_ptr<const pr::PreparedReport> pages,
                                                      pui::UiService& ui) {
    // The form lives on the stack until the modal run returns, and its share of the pages is
    // released with it.
    TReportPreviewForm form(context_, std::move(pages));
    return form.ShowModal(ui);
}

pui::ModalResult
TQRCustomPreviewInterface::ShowModalWithPrinter(std::shared_ptr<const pr::PreparedReport> pages,
                                                pui::UiService& ui, pr::TPrinter& printer) {
    TReportPreviewForm form(context_, std::move(pages));
    // Replaces the context's printer before the window opens; printButtonClick reads the pointer
    // at each click. The caller's printer has to last until ShowModal returns.
    form.Printer = &printer;
    return form.ShowModal(ui);
}

void register_report_preview(ReportingContext& context) {
    context.NumberOfCopies = 1;
    // The interface keeps a reference to the context, so a later change to NumberOfCopies takes
    // effect at the next print click, even in a window already open.
    pr::register_preview_interface(std::make_shared<TQRCustomPreviewInterface>(context));
}

} // namespace bo
