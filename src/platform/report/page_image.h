// Prepared pages: each page of a laid-out report as a list of drawing operations in design
// units from the paper's top left corner. Every output (preview, printer, PDF, text) draws
// the same pages.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/report/page_setup.h"

class QImage;

namespace platform::report {

enum class HAlign { Left, Right, Center };

// A line of text drawn in the box (x, y, width, height), aligned horizontally in it; the
// text starts at the box's top. With clip set nothing is drawn outside the box.
struct TextOp {
    double x = 0, y = 0, width = 0, height = 0;
    HAlign align = HAlign::Left;
    FontSpec font;
    std::string text; // UTF-8, one line
    bool clip = false;
};

struct LineOp {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double pen_width = 1;
    Rgb color = kBlack;
};

// A rectangle or an ellipse in the box; no pen or no fill draws only the other.
struct RectOp {
    double x = 0, y = 0, width = 0, height = 0;
    bool ellipse = false;
    double pen_width = 1;
    std::optional<Rgb> pen;
    std::optional<Rgb> fill;
};

// A picture in the box: stretched to it, or at its natural size (1 image pixel = 1 design
// unit) at the top left or centred, clipped to the box.
struct ImageOp {
    double x = 0, y = 0, width = 0, height = 0;
    std::shared_ptr<const QImage> image;
    bool stretch = false;
    bool center = false;
};

using DrawOp = std::variant<TextOp, LineOp, RectOp, ImageOp>;

enum class BandKind {
    Title,
    PageHeader,
    ColumnHeader,
    GroupHeader,
    Detail,
    GroupFooter,
    Child,
    Summary,
    PageFooter,
    SubDetail,
    SubDetailHeader
};
const char* band_kind_name(BandKind kind);

// Where a band was printed on its page (for tests and for callers that count rows per page).
struct PlacedBand {
    BandKind kind = BandKind::Detail;
    std::string name;
    int tag = 0;
    double top = 0;
    double height = 0;
    bool clipped = false; // taller than the space left on a fresh page: cut at the page end
};

struct PageImage {
    int number = 0; // 1-based
    std::vector<PlacedBand> bands;
    std::vector<DrawOp> ops;
};

// A report laid out into pages: what the outputs draw.
struct PreparedReport {
    std::string title;
    PageSetup page;
    FontSpec font; // the report's font (the text export's character grid follows its size)
    std::vector<PageImage> pages;
};

} // namespace platform::report
