// The report preview the report kit opens for every preview once the program has registered
// it at start: page buttons, a zoom box, a "Go To Page ..." pop-up, printing through the print
// dialog and a status bar, with its texts from the language section
// "D7 Std Report Preview".
#pragma once

#include <memory>
#include <string>

#include "platform/report/page_image.h"
#include "platform/report/preview.h"
#include "platform/ui/form.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QScrollArea;

namespace platform::report {
class ReportPageView;
class TPrinter;
} // namespace platform::report
namespace platform::ui {
class Button;
class StatusBar;
} // namespace platform::ui
namespace shared {
class TXMLLanguage;
}

namespace bo {

struct ReportingContext;

// The zoom (percent) at which the page fits the scroll area's room: its width, or with
// whole_page its width and height; rounded down to whole pixels.
double fitting_zoom(const QScrollArea& area, const platform::report::PageSetup& page, bool whole_page);

// Sizes a preview window on the screen it opens on: the screen's whole working height, and the
// width that shows the area's page whole beside its vertical scroll bar (the screen's width when
// the page is wider); the window is kept on the screen.
void fit_preview_to_screen(QWidget& window, const QScrollArea& area);

class TReportPreviewForm : public platform::ui::Form {
    Q_OBJECT
public:
    enum class ZoomMode { Percent, Width, Fit };

    TReportPreviewForm(ReportingContext& context,
                       std::shared_ptr<const platform::report::PreparedReport> pages,
                       QWidget* owner = nullptr);
    ~TReportPreviewForm() override;

    // Opens the language texts and translates the window.
    void LoadXMLLanguage();
    // The status text for the pages; without arguments the current page and numPages.
    void SetPageNumStatusBar(int from_page, int to_page);
    void SetPageNumStatusBar();
    // The report has n pages ready.
    void reportPreviewPageAvailable(int n);
    // Applies an entry of the zoom box.
    void reportZoomChange(const std::string& entry);
    void printButtonClick();
    void GoToPageClick();
    void closeButtonClick();
    // The minimize command: the main window is minimized with it.
    void ModalMinimize();

    int CurrentPage() const { return current_; }
    void SetCurrentPage(int page);
    double Zoom() const { return zoom_; }
    ZoomMode zoom_mode() const { return mode_; }
    const std::shared_ptr<const platform::report::PreparedReport>& fQRPrinter() const { return pages_; }

    int numPages = 0;
    // The printer the print dialog starts from (the context's unless a caller gives one).
    platform::report::TPrinter* Printer = nullptr;

    platform::ui::StatusBar* mainStatusBar;
    QLabel* zoomLabel;
    QComboBox* reportZoom;
    platform::ui::Button* firstButton;
    platform::ui::Button* PreviousButton;
    platform::ui::Button* nextButton;
    platform::ui::Button* lastButton;
    platform::ui::Button* topButton;
    platform::ui::Button* bottomButton;
    platform::ui::Button* printButton;
    platform::ui::Button* closeButton;
    QScrollArea* reportPreview;
    platform::report::ReportPageView* pageView;
    QMenu* previewPopup;
    QAction* GoToPage1;

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::string text(const char* english) const;
    void refresh();

    ReportingContext& context_;
    std::shared_ptr<const platform::report::PreparedReport> pages_;
    std::unique_ptr<shared::TXMLLanguage> xmlLanguage;
    std::string zoom_to_width_ = "Zoom To Width";
    std::string zoom_to_fit_ = "Zoom To Fit";
    int current_ = 1;
    ZoomMode mode_ = ZoomMode::Percent;
    double percent_ = 100;
    double zoom_ = 100;
};

// The kit's preview interface over TReportPreviewForm.
class TQRCustomPreviewInterface final : public platform::report::PreviewInterface {
public:
    explicit TQRCustomPreviewInterface(ReportingContext& context) : context_(context) {}
    platform::ui::Form* Show(std::shared_ptr<const platform::report::PreparedReport> pages) override;
    platform::ui::ModalResult ShowModal(std::shared_ptr<const platform::report::PreparedReport> pages,
                                        platform::ui::UiService& ui) override;
    platform::ui::ModalResult
    ShowModalWithPrinter(std::shared_ptr<const platform::report::PreparedReport> pages,
                         platform::ui::UiService& ui, platform::report::TPrinter& printer) override;

private:
    ReportingContext& context_;
};

// Registers TReportPreviewForm as the kit's preview (the context must outlive it) and sets
// the default copies to 1. Each program calls it once at start.
void register_report_preview(ReportingContext& context);

} // namespace bo
