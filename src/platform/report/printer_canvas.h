// The canvas of an installed page printer as the spool printer (spool_printers.h) uses it: the
// installed printers and fonts, one selected printer, its canvas font (name, size in points,
// bold), text measures and page size in device pixels, print jobs with pages, text and
// pictures. The Qt one prints through QPrinter and QPainter (CUPS); the recording one keeps
// every step for tests, with fixed measures.
#pragma once

class QPrinter;

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::report {

class PrinterCanvas {
public:
    virtual ~PrinterCanvas() = default;

    // Names of the installed printers, in the system's order.
    virtual std::vector<std::string> printers() = 0;
    // Makes printer `index` of printers() the one measured and printed on.
    virtual void select_printer(int index) = 0;
    // Font family names, in the font database's order.
    virtual std::vector<std::string> fonts() = 0;

    virtual std::string font_name() const = 0;
    virtual int font_size() const = 0;
    virtual void set_font(const std::string& name, int size) = 0;
    virtual void set_font_size(int size) = 0;
    virtual bool bold() const = 0;
    virtual void set_bold(bool bold) = 0;

    // Measures of one line of text (bytes in cp1252) in the canvas font, in device pixels.
    virtual int text_height(std::string_view text) = 0;
    virtual int text_width(std::string_view text) = 0;
    virtual int page_width() = 0;
    virtual int page_height() = 0;

    virtual void begin_job() = 0;
    virtual bool printing() const = 0;
    virtual void new_page() = 0;
    virtual void end_job() = 0;
    virtual void abort_job() = 0;
    // Draws text (cp1252 bytes) with its top left corner at x, y.
    virtual void draw_text(int x, int y, std::string_view text) = 0;
    // Draws a thin horizontal line from x1 to x2 at height y.
    virtual void draw_rule(int x1, int x2, int y) = 0;
    // Draws the picture file at its own size with its top left corner at x, y: its height, or
    // none when the file cannot be loaded or drawn.
    virtual std::optional<int> draw_picture(int x, int y, const std::string& path) = 0;
};

// The system's printers through Qt. Without an application object it lists no printers and
// no fonts; without a GUI application it measures nothing (0).
std::unique_ptr<PrinterCanvas> make_qt_printer_canvas();
// The same on a given page printer (such as TPrinter::open's, the program's current printer).
std::unique_ptr<PrinterCanvas> make_qt_printer_canvas(std::unique_ptr<QPrinter> printer);
// A Qt canvas whose jobs write the PDF file at `path` (native), replaced by each job.
std::unique_ptr<PrinterCanvas> make_pdf_printer_canvas(const std::string& path);

// A family that the font database lacks is matched by its kind: a name holding "Courier" or
// "Mono" asks for a fixed-pitch family, "Sans" (or none of these) for a sans-serif one, "Serif"
// or "Roman" for a serif one. Qt takes every measure from the family actually used.

// Records every step; fixed measures: a text is 2 x the font size high and its length x the
// font size wide; pictures are loaded (as images) to know their size.
class RecordingPrinterCanvas final : public PrinterCanvas {
public:
    struct Step {
        std::string kind; // "select", "begin", "text", "rule", "picture", "page", "end", "abort"
        int x = 0;
        int y = 0;
        std::string text; // the text, the picture's path, or the printer's index
        std::string font;
        int size = 0;
        bool bold = false;
        int x_end = 0; // a rule's end
        bool operator==(const Step&) const = default;
    };

    std::vector<std::string> installed;
    std::vector<std::string> families{"Arial", "Courier New", "Courier"};
    int pageWidth = 800;
    int pageHeight = 1000;
    std::vector<Step> steps;
    int selected = -1;

    // The steps of one kind.
    std::vector<Step> steps_of(std::string_view kind) const;

    std::vector<std::string> printers() override { return installed; }
    void select_printer(int index) override;
    std::vector<std::string> fonts() override { return families; }
    std::string font_name() const override { return font_; }
    int font_size() const override { return size_; }
    void set_font(const std::string& name, int size) override;
    void set_font_size(int size) override { size_ = size; }
    bool bold() const override { return bold_; }
    void set_bold(bool bold) override { bold_ = bold; }
    int text_height(std::string_view text) override;
    int text_width(std::string_view text) override;
    int page_width() override { return pageWidth; }
    int page_height() override { return pageHeight; }
    void begin_job() override;
    bool printing() const override { return printing_; }
    void new_page() override;
    void end_job() override;
    void abort_job() override;
    void draw_text(int x, int y, std::string_view text) override;
    void draw_rule(int x1, int x2, int y) override;
    std::optional<int> draw_picture(int x, int y, const std::string& path) override;

private:
    void record(std::string kind, int x = 0, int y = 0, std::string text = {});
    std::string font_ = "Arial";
    int size_ = 10;
    bool bold_ = false;
    bool printing_ = false;
};

} // namespace platform::report
