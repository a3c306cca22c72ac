// Drawing prepared pages with QPainter: the one painter every page output uses (preview,
// printer, PDF, PNG), and the Qt page size and layout of a page set-up.
#pragma once

#include <string>

#include <QImage>
#include <QPageLayout>
#include <QPageSize>

#include "platform/report/page_image.h"

class QPainter;

namespace platform::report {

// Draws one page with the painter's origin at the paper's top left corner, `scale` device
// pixels to a design unit. Everything is clipped to the page's content area (a band taller
// than the page is cut there). Fonts come out at their real size on any device: a 10-point
// text is 10/72 inch high on paper, in a PDF and on the screen at 100%.
void paint_page(QPainter& painter, const PreparedReport& report, const PageImage& page, double scale);

// The page (0-based index) on a white picture of 96 dpi times zoom (Letter at zoom 1 is
// 816 x 1056 pixels); a null image for an index out of range.
QImage render_page(const PreparedReport& report, int page_index, double zoom);
// Writes render_page as a PNG file (the path is resolved the suite's way); false when the
// page does not exist or the file cannot be written.
bool save_page_png(const PreparedReport& report, int page_index, double zoom, const std::string& path);

// The paper of a set-up as Qt names it (the named size when Qt has one of the same
// dimensions, else a custom size in inches), and the page layout: that paper, the set-up's
// orientation, no margins (the pages place everything from the paper's corner), full-page.
QPageSize qt_page_size(const PageSetup& setup);
QPageLayout qt_page_layout(const PageSetup& setup);

} // namespace platform::report
