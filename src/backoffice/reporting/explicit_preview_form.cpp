// The explicit report preview.
#include "backoffice/reporting/explicit_preview_form.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "backoffice/reporting/preview_texts.h"
#include "backoffice/reporting/report_preview.h"
#include "backoffice/reporting/reporting_context.h"
#include "platform/data/dataset.h"
#include "platform/report/preview_window.h"
#include "platform/report/print_output.h"
#include "platform/report/printer.h"
#include "platform/report/report.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_service.h"
#include "shared/setup/xml_language.h"

namespace bo {

namespace pr = platform::report;
namespace pui = platform::ui;

namespace {

// Shows a prepared report in its own window with paging, zoom, scrolling, printing and an optional
// text export button. ShowReportPreview creates the form, hands it the pages and sizes it; after
// that, changes of page or zoom end in refresh, which redraws the page view and the page counter.
// The ReportingContext is the shared state: open_preview lets the progress functions and the
// export hook functions reach the window, and text_export decides whether the export button shows.
// The form keeps a reference to that context, so the context must outlive it.
const char* const kLanguageSection = "D3 Std Report Preview";

QToolButton* speed_button(QWidget* parent, QLayout* bar, const char* name, const char* caption) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(QString::fromLatin1(caption));
    bar->addWidget(button);
    return button;
}

// A hidden bar means there is nothing to scroll in that direction, so the key has no effect.
// QScrollBar limits the value to its own range, so the sum needs no check here.
void scroll_by(QScrollBar* bar, int steps) {
    if (bar->isVisible()) bar->setValue(bar->value() + steps * bar->singleStep());
}

} // namespace

// The hook lives in the context, not in the form, so it can be registered before a preview exists:
// the constructor reads it through UpdateTextFileButton, and an open preview is updated here.
void register_text_export_hook(ReportingContext& context, QObject* owner,
                               std::function<void(QObject*)> procedure) {
    context.text_export = TextExportHook{owner, std::move(procedure)};
    if (context.open_preview) context.open_preview->UpdateTextFileButton();
}

void clear_text_export_hook(ReportingContext& context) {
    context.text_export = TextExportHook{};
    if (context.open_preview) context.open_preview->UpdateTextFileButton();
}

TMyPrevForm::TMyPrevForm(ReportingContext& context, QWidget* owner)
    : Form(owner, "MyPrevForm"), context_(context) {
    auto* outer = new QVBoxLayout(this);
    auto* top = new QWidget(this);
    top->setObjectName("ButtonBar");
    auto* bar = new QHBoxLayout(top);
    FirstButton = speed_button(top, bar, "FirstButton", "First");
    NextButton = speed_button(top, bar, "NextButton", "Next");
    PrevButton = speed_button(top, bar, "PrevButton", "Prev");
    LastButton = speed_button(top, bar, "LastButton", "Last");
    ZoomButton = speed_button(top, bar, "ZoomButton", "&Zoom");
    PrintButton = speed_button(top, bar, "PrintButton", "&Print");
    CloseButton = speed_button(top, bar, "CloseButton", "&Close");
    TopButton = speed_button(top, bar, "TopButton", "&Top");
    BottomButton = speed_button(top, bar, "BottomButton", "&Bottom");
    TextFileButton = speed_button(top, bar, "TextFileButton", "Text File");
    TextFileButton->setVisible(false);
    PagePanel = new pui::Panel(top, "PagePanel");
    PagePanel->setMinimumWidth(120);
    bar->addWidget(PagePanel);
    bar->addStretch(1);
    outer->addWidget(top);
    // A child of the button bar that is deliberately in no layout; place_status positions it by
    // hand, so it must be called whenever the text or the window size changes.
    StatusLabel = new QLabel(top);
    StatusLabel->setObjectName("StatusLabel");

    QRPreview = new QScrollArea(this);
    QRPreview->setObjectName("QRPreview");
    QRPreview->setBackgroundRole(QPalette::Dark);
    QRPreview->setAlignment(Qt::AlignCenter);
    // The page view keeps the size its zoom gives it and scrolls, instead of being stretched to
    // the viewport.
    QRPreview->setWidgetResizable(false);
    pageView = new pr::ReportPageView;
    QRPreview->setWidget(pageView);
    outer->addWidget(QRPreview, 1);

    connect(FirstButton, &QToolButton::clicked, this, [this] { SetPage(1); });
    connect(NextButton, &QToolButton::clicked, this, [this] { SetPage(current_ + 1); });
    connect(PrevButton, &QToolButton::clicked, this, [this] { SetPage(current_ - 1); });
    connect(LastButton, &QToolButton::clicked, this, [this] { SetPage(total_pages_); });
    connect(ZoomButton, &QToolButton::clicked, this, [this] { ZoomButtonClick(); });
    connect(PrintButton, &QToolButton::clicked, this, [this] { PrintButtonClick(); });
    connect(CloseButton, &QToolButton::clicked, this, [this] { Close(); });
    connect(TopButton, &QToolButton::clicked, this,
            [this] { QRPreview->verticalScrollBar()->setValue(QRPreview->verticalScrollBar()->minimum()); });
    connect(BottomButton, &QToolButton::clicked, this,
            [this] { QRPreview->verticalScrollBar()->setValue(QRPreview->verticalScrollBar()->maximum()); });
    connect(TextFileButton, &QToolButton::clicked, this, [this] {
        // Tested again at the click because the hook is looked up in the context each time, not
        // captured when the button is connected.
        if (context_.text_export) context_.text_export.procedure(context_.text_export.owner);
    });

    // The view was given a raw pointer into pages_, so it is cleared before pump_events can run a
    // repaint. open_preview is reset only if it still names this form, since a later preview may
    // have taken its place.
    OnClose = [this](pui::CloseAction& action) {
        pages_.reset();
        pageView->set_page(nullptr, -1, zoom_);
        pui::ui().pump_events(0);
        if (context_.open_preview == this) context_.open_preview = nullptr;
        action = pui::CloseAction::Free;
    };

    // Must exist before refresh runs below, because the page counter text goes through Translated,
    // which uses this object.
    xmlLanguage = std::make_unique<shared::TXMLLanguage>(context_.setup, kLanguageSection, this);
    xmlLanguage->LoadAll({"Page", "... Processing ...", "complete"});
    for (QToolButton* button : {FirstButton, NextButton, PrevButton, LastButton, ZoomButton, PrintButton,
                                CloseButton, TopButton, BottomButton, TextFileButton})
        xmlLanguage->Load(static_cast<QAbstractButton*>(button));

    total_pages_ = 1;
    SetStatus("");
    UpdateTextFileButton();
    refresh();
}

TMyPrevForm::~TMyPrevForm() {
    if (context_.open_preview == this) context_.open_preview = nullptr;
}

std::string TMyPrevForm::Translated(const char* english) const {
    return xmlLanguage->Load(english);
}

// Shares ownership of the pages, so the caller may drop its pointer. A null or empty report still
// counts as one page, which keeps the counter at a valid total.
void TMyPrevForm::Attach(std::shared_ptr<const pr::PreparedReport> pages) {
    pages_ = std::move(pages);
    PageAvailable(pages_ ? std::max(1, static_cast<int>(pages_->pages.size())) : 1);
}

int TMyPrevForm::normal_zoom() const {
    int width = context_.screen_width;
    if (width <= 0)
        if (const QScreen* screen = QGuiApplication::primaryScreen()) width = screen->geometry().width();
    return normal_zoom_for_screen(width);
}

// Only the first call sets the normal zoom; later calls change the total and leave the zoom the
// user has chosen.
void TMyPrevForm::PageAvailable(int n) {
    total_pages_ = n;
    if (first_page_) {
        first_page_ = false;
        mode_ = ZoomMode::Percent;
        percent_ = normal_zoom();
    }
    refresh();
}

void TMyPrevForm::SetPage(int page) {
    // Next on page 7 of 7 asks for 8 and stays on 7; Prev on page 1 asks for 0 and stays on 1. The
    // inner max keeps the upper bound from falling below 1, which std::clamp requires.
    current_ = std::clamp(page, 1, std::max(1, total_pages_));
    refresh();
}

// Cycles from the normal zoom to 100 percent, then to page width, then back to normal. From the
// Fit mode of Alt+O the last branch applies, giving 100 percent.
void TMyPrevForm::ZoomButtonClick() {
    if (mode_ == ZoomMode::Width) {
        mode_ = ZoomMode::Percent;
        percent_ = normal_zoom();
    } else if (mode_ == ZoomMode::Percent && percent_ == 100) {
        mode_ = ZoomMode::Width;
    } else {
        mode_ = ZoomMode::Percent;
        percent_ = 100;
    }
    refresh();
}

void TMyPrevForm::PrintButtonClick() {
    // Failures in opening the printer or printing end as a message box, so no standard exception
    // leaves the button's slot.
    try {
        if (!pages_) return;
        const std::unique_ptr<QPrinter> printer =
            context_.printer ? context_.printer->open() : pr::make_printer(pr::PrinterChoice{});
        printer->setDocName(QString::fromStdString(pages_->title));
        pr::print_pages(*pages_, *printer);
    } catch (const std::exception& e) {
        pui::ui().message_dlg(e.what(), pui::DialogType::Error, pui::buttons::OK);
    }
}

void TMyPrevForm::SetStatus(const std::string& text) {
    StatusLabel->setText(QString::fromStdString(text));
    // The label must take its new size first, because place_status computes the position from its
    // width.
    StatusLabel->adjustSize();
    place_status();
}

void TMyPrevForm::UpdateTextFileButton() {
    TextFileButton->setVisible(static_cast<bool>(context_.text_export));
}

void TMyPrevForm::place_status() {
    QWidget* bar = StatusLabel->parentWidget();
    // Right-aligned with a 10 pixel margin and centred vertically: a 90 wide label in an 800 wide
    // bar starts at x = 700.
    StatusLabel->move(bar->width() - StatusLabel->width() - 10, (bar->height() - StatusLabel->height()) / 2);
}

void TMyPrevForm::resizeEvent(QResizeEvent* event) {
    Form::resizeEvent(event);
    place_status();
    // A percentage does not depend on the window size, but the Width and Fit zooms do and are
    // computed again.
    if (mode_ != ZoomMode::Percent) refresh();
}

void TMyPrevForm::keyPressEvent(QKeyEvent* event) {
    const bool horizontal = QRPreview->horizontalScrollBar()->isVisible();
    // Cases that return consume the key; those that break, such as O without Alt, pass it on to
    // the base form.
    switch (event->key()) {
    case Qt::Key_Down:
        scroll_by(QRPreview->verticalScrollBar(), 5);
        return;
    case Qt::Key_Up:
        scroll_by(QRPreview->verticalScrollBar(), -5);
        return;
    case Qt::Key_Right:
        scroll_by(QRPreview->horizontalScrollBar(), 2);
        return;
    case Qt::Key_Left:
        scroll_by(QRPreview->horizontalScrollBar(), -2);
        return;
    case Qt::Key_PageUp:
        if (horizontal) SetPage(current_ - 1);
        return;
    case Qt::Key_PageDown:
        if (horizontal) SetPage(current_ + 1);
        return;
    case Qt::Key_Escape:
        Close();
        return;
    case Qt::Key_O:
        if (event->modifiers() & Qt::AltModifier) {
            mode_ = ZoomMode::Fit;
            refresh();
            return;
        }
        break;
    default:
        break;
    }
    Form::keyPressEvent(event);
}

void TMyPrevForm::refresh() {
    // percent_ is the starting value and stays in use while no pages are attached, as there is no
    // page size to fit yet.
    zoom_ = percent_;
    if (mode_ != ZoomMode::Percent && pages_)
        zoom_ = fitting_zoom(*QRPreview, pages_->page, mode_ == ZoomMode::Fit);
    // current_ counts from 1 and the view from 0, so page 3 is index 2.
    pageView->set_page(pages_.get(), current_ - 1, zoom_);
    PagePanel->SetCaption(page_of_total_text(Translated("Page"), current_, total_pages_));
}

TMyPrevForm* ShowReportPreview(ReportingContext& context, std::shared_ptr<const pr::PreparedReport> pages,
                               const std::string& caption) {
    auto* form = new TMyPrevForm(context, context.main_window);
    // Replaces any earlier preview as the target of progress texts and hook updates, without
    // closing that window.
    context.open_preview = form;
    form->Attach(std::move(pages));
    form->SetCaption(caption);
    form->Show();
    fit_preview_to_screen(*form, *form->QRPreview);
    return form;
}

// Does nothing at the end of the data or without an open preview; the closing text comes from
// PreviewProgressDone.
void PreviewProgressStep(ReportingContext& context, const platform::data::DataSet& data_set) {
    if (!data_set.Eof() && context.open_preview)
        context.open_preview->SetStatus(context.open_preview->Translated("... Processing ..."));
}

void PreviewProgressDone(ReportingContext& context) {
    if (context.open_preview) context.open_preview->SetStatus(context.open_preview->Translated("complete"));
}

} // namespace bo
