// The kit's own preview window: one page of a prepared report at a time, with page buttons,
// a zoom box, printing (through the print dialog) and saving as PDF.
#pragma once

#include <QWidget>

#include <memory>
#include <string>

#include "platform/report/page_image.h"
#include "platform/ui/form.h"

class QComboBox;
class QLabel;
class QScrollArea;

namespace platform::ui {
class Button;
}

namespace platform::report {

class TPrinter;

// The widget that shows one page, sized to the page at the zoom.
class ReportPageView : public QWidget {
    Q_OBJECT
public:
    explicit ReportPageView(QWidget* parent = nullptr);
    // The page (0-based index of report's pages; none when out of range) at zoom percent.
    void set_page(const PreparedReport* report, int index, double zoom_percent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const PreparedReport* report_ = nullptr;
    int index_ = -1;
    double zoom_ = 100;
};

// The window (objectName "ReportPreview", caption the report's title). Shown without
// waiting it frees itself when closed (FreeOnClose); run modally it stays for its owner.
class ReportPreviewWindow : public ui::Form {
    Q_OBJECT
public:
    explicit ReportPreviewWindow(std::shared_ptr<const PreparedReport> pages, QWidget* parent = nullptr);
    ~ReportPreviewWindow() override;

    const std::shared_ptr<const PreparedReport>& pages() const { return pages_; }
    // The page shown (1-based; 0 when there are none) and the number of pages.
    int current_page() const { return current_; }
    int page_count() const;
    // Shows page n, clamped to the pages there are.
    void show_page(int n);
    // The zoom in effect, in percent (100 = the paper's real size on a 96 dpi screen); for
    // "Zoom To Width" and "Zoom To Fit" the figure that fits the window now.
    double zoom() const { return zoom_; }
    // Applies a zoom box entry: a percentage ("60%", "60"), "Zoom To Width" or "Zoom To Fit";
    // an entry that is not a positive number (letters before the "%") gives 100%.
    void set_zoom_text(const std::string& text);

    // Closing a window shown without waiting frees it.
    bool FreeOnClose = true;
    // The program's printer (not owned): the print dialog starts from its current printer and
    // a printer picked there becomes current. Null: the system's default printer.
    TPrinter* Printer = nullptr;

    ui::Button* firstButton;
    ui::Button* previousButton;
    ui::Button* nextButton;
    ui::Button* lastButton;
    QComboBox* zoomBox;
    ui::Button* printButton;
    ui::Button* pdfButton;
    ui::Button* closeButton;
    QLabel* statusLabel;
    QScrollArea* scrollArea;
    ReportPageView* pageView;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class ZoomMode { Percent, Width, Fit };

    void print_clicked();
    void pdf_clicked();
    // Recomputes the zoom for the fitting modes and updates the view, the status and buttons.
    void refresh();

    std::shared_ptr<const PreparedReport> pages_;
    int current_ = 0;
    ZoomMode mode_ = ZoomMode::Percent;
    double percent_ = 100; // the zoom asked for in Percent mode
    double zoom_ = 100;    // the zoom in effect
};

} // namespace platform::report
