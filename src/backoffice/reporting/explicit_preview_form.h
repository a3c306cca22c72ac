// The explicit report preview a report opens with ShowReportPreview: speed buttons for the
// pages, zoom, print and close, a page text, a status label that shows progress while the
// report is generated, and a "Text File" button shown while a text-export hook is
// registered. Texts from the language section "D3 Std Report Preview". The window owns the
// report's pages from ShowReportPreview on and frees them when it closes.
#pragma once

#include <memory>
#include <string>

#include "platform/report/page_image.h"
#include "platform/ui/form.h"

class QLabel;
class QScrollArea;
class QToolButton;

namespace platform::data {
class DataSet;
}
namespace platform::report {
class ReportPageView;
}
namespace platform::ui {
class Panel;
}
namespace shared {
class TXMLLanguage;
}

namespace bo {

struct ReportingContext;

class TMyPrevForm : public platform::ui::Form {
    Q_OBJECT
public:
    enum class ZoomMode { Percent, Width, Fit };

    TMyPrevForm(ReportingContext& context, QWidget* owner);
    ~TMyPrevForm() override;

    // Attaches the report's pages (the window owns them from now on).
    void Attach(std::shared_ptr<const platform::report::PreparedReport> pages);
    // The report has n pages ready: the page text; the first time, the normal zoom.
    void PageAvailable(int n);
    void SetPage(int page);
    void ZoomButtonClick();
    void PrintButtonClick();
    void SetStatus(const std::string& text);
    // Shows the "Text File" button while the context has a text-export hook.
    void UpdateTextFileButton();
    // The translated text of an English one.
    std::string Translated(const char* english) const;

    int CurrentPage() const { return current_; }
    int TotalPages() const { return total_pages_; }
    double Zoom() const { return zoom_; }
    ZoomMode zoom_mode() const { return mode_; }
    const std::shared_ptr<const platform::report::PreparedReport>& pages() const { return pages_; }

    QScrollArea* QRPreview;
    platform::report::ReportPageView* pageView;
    QToolButton* FirstButton;
    QToolButton* NextButton;
    QToolButton* PrevButton;
    QToolButton* LastButton;
    QToolButton* ZoomButton;
    QToolButton* PrintButton;
    QToolButton* CloseButton;
    QToolButton* TopButton;
    QToolButton* BottomButton;
    QToolButton* TextFileButton;
    platform::ui::Panel* PagePanel;
    QLabel* StatusLabel;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();
    void place_status();
    int normal_zoom() const;

    ReportingContext& context_;
    std::shared_ptr<const platform::report::PreparedReport> pages_;
    std::unique_ptr<shared::TXMLLanguage> xmlLanguage;
    int total_pages_ = 1;
    int current_ = 1;
    bool first_page_ = true;
    ZoomMode mode_ = ZoomMode::Percent;
    double percent_ = 100;
    double zoom_ = 100;
};

// Creates the explicit preview owned by the main window, remembers it as the open preview,
// attaches the pages, sets the caption and shows it without waiting.
TMyPrevForm* ShowReportPreview(ReportingContext& context,
                               std::shared_ptr<const platform::report::PreparedReport> pages,
                               const std::string& caption);
// While the data set is not at its end and a preview is open: status "... Processing ...".
void PreviewProgressStep(ReportingContext& context, const platform::data::DataSet& data_set);
// While a preview is open: status "complete".
void PreviewProgressDone(ReportingContext& context);

} // namespace bo
