// The kit's preview window.
#include "platform/report/preview_window.h"

#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "platform/report/page_painter.h"
#include "platform/report/pdf_output.h"
#include "platform/report/print_output.h"
#include "platform/report/printer.h"
#include "platform/ui/controls.h"

namespace platform::report {

namespace {

constexpr double kMinZoom = 1;
constexpr double kMaxZoom = 1000;

const char* const kZoomEntries[] = {"500%", "200%", "150%", "100%",          "75%",
                                    "50%",  "25%",  "10%",  "Zoom To Width", "Zoom To Fit"};
constexpr const char* kZoomToWidth = "Zoom To Width";
constexpr const char* kZoomToFit = "Zoom To Fit";

QString percent_text(double percent) {
    return QString::number(percent, 'g', 6) + QLatin1Char('%');
}

// A name for the PDF file from the report's title, without the characters file names
// cannot hold.
QString file_name_for(const std::string& title) {
    QString name = QString::fromStdString(title).trimmed();
    for (QChar& c : name)
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c < QChar(0x20)) c = QLatin1Char('_');
    return (name.isEmpty() ? QStringLiteral("report") : name) + QStringLiteral(".pdf");
}

} // namespace

// --- ReportPageView ---

ReportPageView::ReportPageView(QWidget* parent) : QWidget(parent) {
    setObjectName("pageView");
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

void ReportPageView::set_page(const PreparedReport* report, int index, double zoom_percent) {
    report_ = report;
    index_ = index;
    zoom_ = zoom_percent;
    const double scale = zoom_ / 100;
    if (report_)
        setFixedSize(std::max(1, static_cast<int>(std::lround(report_->page.width() * scale))),
                     std::max(1, static_cast<int>(std::lround(report_->page.height() * scale))));
    update();
}

void ReportPageView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
    if (!report_ || index_ < 0 || index_ >= static_cast<int>(report_->pages.size())) return;
    paint_page(painter, *report_, report_->pages[static_cast<std::size_t>(index_)], zoom_ / 100);
}

// --- ReportPreviewWindow ---

ReportPreviewWindow::ReportPreviewWindow(std::shared_ptr<const PreparedReport> pages, QWidget* parent)
    : Form(parent, "ReportPreview"), pages_(std::move(pages)) {
    SetCaption(pages_ && !pages_->title.empty() ? pages_->title : std::string("Preview"));

    auto* outer = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    outer->addLayout(bar);
    firstButton = new ui::Button(this, "firstButton", "First");
    previousButton = new ui::Button(this, "previousButton", "Previous");
    nextButton = new ui::Button(this, "nextButton", "Next");
    lastButton = new ui::Button(this, "lastButton", "Last");
    zoomBox = new QComboBox(this);
    zoomBox->setObjectName("zoomBox");
    zoomBox->setEditable(true);
    zoomBox->setInsertPolicy(QComboBox::NoInsert);
    zoomBox->setCompleter(nullptr);
    for (const char* entry : kZoomEntries)
        zoomBox->addItem(QString::fromLatin1(entry));
    zoomBox->setCurrentIndex(zoomBox->findText(QStringLiteral("100%")));
    zoomBox->setMinimumContentsLength(13);
    printButton = new ui::Button(this, "printButton", "Print...");
    pdfButton = new ui::Button(this, "pdfButton", "PDF...");
    closeButton = new ui::Button(this, "closeButton", "Close");
    closeButton->Cancel = true;
    statusLabel = new QLabel(this);
    statusLabel->setObjectName("statusLabel");
    for (QWidget* w : {static_cast<QWidget*>(firstButton), static_cast<QWidget*>(previousButton),
                       static_cast<QWidget*>(nextButton), static_cast<QWidget*>(lastButton),
                       static_cast<QWidget*>(zoomBox), static_cast<QWidget*>(printButton),
                       static_cast<QWidget*>(pdfButton), static_cast<QWidget*>(closeButton)})
        bar->addWidget(w);
    bar->addStretch(1);
    bar->addWidget(statusLabel);

    scrollArea = new QScrollArea(this);
    scrollArea->setObjectName("scrollArea");
    scrollArea->setBackgroundRole(QPalette::Dark);
    scrollArea->setAlignment(Qt::AlignCenter);
    scrollArea->setWidgetResizable(false);
    pageView = new ReportPageView;
    scrollArea->setWidget(pageView);
    scrollArea->installEventFilter(this);
    outer->addWidget(scrollArea, 1);

    connect(firstButton, &QPushButton::clicked, this, [this] { show_page(1); });
    connect(previousButton, &QPushButton::clicked, this, [this] { show_page(current_ - 1); });
    connect(nextButton, &QPushButton::clicked, this, [this] { show_page(current_ + 1); });
    connect(lastButton, &QPushButton::clicked, this, [this] { show_page(page_count()); });
    connect(closeButton, &QPushButton::clicked, this, [this] { Close(); });
    connect(printButton, &QPushButton::clicked, this, [this] { print_clicked(); });
    connect(pdfButton, &QPushButton::clicked, this, [this] { pdf_clicked(); });
    connect(zoomBox, &QComboBox::activated, this,
            [this](int index) { set_zoom_text(zoomBox->itemText(index).toStdString()); });
    connect(zoomBox->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { set_zoom_text(zoomBox->lineEdit()->text().toStdString()); });

    OnClose = [this](ui::CloseAction& action) {
        if (!Modal() && FreeOnClose) action = ui::CloseAction::Free;
    };

    resize(900, 700);
    current_ = page_count() > 0 ? 1 : 0;
    refresh();
}

ReportPreviewWindow::~ReportPreviewWindow() = default;

int ReportPreviewWindow::page_count() const {
    return pages_ ? static_cast<int>(pages_->pages.size()) : 0;
}

void ReportPreviewWindow::show_page(int n) {
    const int count = page_count();
    current_ = count == 0 ? 0 : std::clamp(n, 1, count);
    refresh();
}

void ReportPreviewWindow::set_zoom_text(const std::string& text) {
    const QString entry = QString::fromStdString(text).trimmed();
    if (entry.compare(QLatin1String(kZoomToWidth), Qt::CaseInsensitive) == 0) {
        mode_ = ZoomMode::Width;
        zoomBox->setEditText(QLatin1String(kZoomToWidth));
    } else if (entry.compare(QLatin1String(kZoomToFit), Qt::CaseInsensitive) == 0) {
        mode_ = ZoomMode::Fit;
        zoomBox->setEditText(QLatin1String(kZoomToFit));
    } else {
        QString number = entry;
        if (number.endsWith(QLatin1Char('%'))) number.chop(1);
        bool ok = false;
        const double value = number.trimmed().toDouble(&ok); // C locale: "60.5", never "60,5"
        mode_ = ZoomMode::Percent;
        percent_ = ok && value > 0 ? std::clamp(value, kMinZoom, kMaxZoom) : 100;
        zoomBox->setEditText(percent_text(percent_));
    }
    refresh();
}

bool ReportPreviewWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scrollArea && event->type() == QEvent::Resize && mode_ != ZoomMode::Percent) refresh();
    return Form::eventFilter(watched, event);
}

void ReportPreviewWindow::refresh() {
    const int count = page_count();
    zoom_ = percent_;
    if (mode_ != ZoomMode::Percent && pages_) {
        // The room the page has when no scroll bar is shown.
        const QSize room = scrollArea->maximumViewportSize();
        const double page_w = pages_->page.width();
        const double page_h = pages_->page.height();
        double scale = room.width() / page_w;
        if (mode_ == ZoomMode::Fit)
            scale = std::min(scale, room.height() / page_h);
        else if (page_h * scale > room.height())
            scale = (room.width() - scrollArea->verticalScrollBar()->sizeHint().width()) / page_w;
        // Whole pixels, rounded down, so the page never needs a scroll bar it should not.
        zoom_ = std::clamp(std::floor(scale * page_w) / page_w * 100, kMinZoom, kMaxZoom);
    }
    pageView->set_page(pages_.get(), current_ - 1, zoom_);
    statusLabel->setText(QStringLiteral("Page %1 of %2").arg(current_).arg(count));
    firstButton->setEnabled(current_ > 1);
    previousButton->setEnabled(current_ > 1);
    nextButton->setEnabled(current_ < count);
    lastButton->setEnabled(current_ < count);
    printButton->setEnabled(count > 0);
    pdfButton->setEnabled(count > 0);
}

void ReportPreviewWindow::print_clicked() {
    try {
        const int count = page_count();
        if (count == 0) return;
        const std::unique_ptr<QPrinter> target =
            Printer ? Printer->open() : std::make_unique<QPrinter>(QPrinter::HighResolution);
        QPrinter& printer = *target;
        printer.setDocName(QString::fromStdString(pages_->title));
        QPrintDialog dialog(&printer, this);
        dialog.setObjectName("PrintDialog");
        dialog.setWindowTitle(QStringLiteral("Print"));
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, true);
        dialog.setMinMax(1, count);
        if (ui::ui().run_modal(dialog) != ui::ModalResult::OK) return;
        if (Printer) Printer->choose(printer.printerName().toStdString());
        int from = 1;
        int to = 0;
        if (printer.printRange() == QPrinter::PageRange) {
            from = printer.fromPage();
            to = printer.toPage();
        } else if (printer.printRange() == QPrinter::CurrentPage) {
            from = to = current_;
        }
        print_pages(*pages_, printer, from, to);
    } catch (const std::exception& e) {
        ui::report_error(e);
    }
}

void ReportPreviewWindow::pdf_clicked() {
    try {
        if (page_count() == 0) return;
        QFileDialog dialog(this, QStringLiteral("Save as PDF"));
        dialog.setObjectName("PdfDialog");
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(QStringLiteral("pdf"));
        dialog.setNameFilter(QStringLiteral("PDF files (*.pdf)"));
        dialog.selectFile(file_name_for(pages_->title));
        if (ui::ui().run_modal(dialog) != ui::ModalResult::OK) return;
        const QStringList files = dialog.selectedFiles();
        if (files.isEmpty()) return;
        write_pdf(*pages_, files.front().toStdString());
    } catch (const std::exception& e) {
        ui::report_error(e);
    }
}

} // namespace platform::report
