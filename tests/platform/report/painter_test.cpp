// Tests of the page painter: ink where the operations draw and nowhere outside the content
// area, fonts at their real size on any device and zoom, text alignment and clipping,
// pictures, shapes, PNG pictures of pages and the Qt page layout of a set-up.
#include "platform/report/page_painter.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "report_test_support.h"
#include "temp_dir.h"

namespace platform::report {
namespace {

using report_test::one_page;
using report_test::text_at;

// The bounds of the pixels darker than `below` (grey level) inside region; empty when none.
QRect painter_ink(const QImage& image, int below = 250, QRect region = {}) {
    if (region.isNull()) region = image.rect();
    region &= image.rect();
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = region.left(); x <= region.right(); ++x) {
            if (qGray(line[x]) >= below) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

bool painter_is_red(QRgb c) {
    return qRed(c) > 150 && qGreen(c) < 100 && qBlue(c) < 100;
}

QRect painter_red_bounds(const QImage& image) {
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (painter_is_red(image.pixel(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

TEST(PagePainterTest, DrawsInsideTheContentAreaOnly) {
    RectOp band; // a filled band from paper edge to paper edge
    band.x = 0;
    band.y = 500;
    band.width = 816;
    band.height = 40;
    band.fill = kBlack;
    const PreparedReport report = one_page({
        text_at(48, 100, 300, "Inside the margins"),
        text_at(0, 300, 300, "Starts in the left margin"),
        LineOp{48, 200, 768, 200, 2, kBlack},
        LineOp{0, 0, 816, 1056, 1, kBlack}, // corner to corner
        band,
    });
    const QImage image = render_page(report, 0, 1);
    ASSERT_EQ(image.size(), QSize(816, 1056));

    // Content area: 12.7 mm margins = 48 design units = 48 pixels at zoom 1.
    const QRect ink = painter_ink(image);
    EXPECT_GE(ink.left(), 48);
    EXPECT_GE(ink.top(), 48);
    EXPECT_LE(ink.right(), 767);
    EXPECT_LE(ink.bottom(), 1007);

    EXPECT_FALSE(painter_ink(image, 160, QRect(48, 100, 300, 18)).isNull()) << "text";
    EXPECT_FALSE(painter_ink(image, 160, QRect(48, 300, 300, 18)).isNull()) << "cut text";
    EXPECT_EQ(painter_ink(image, 160, QRect(400, 195, 1, 10)), QRect(400, 199, 1, 2)) << "line";
    EXPECT_EQ(painter_ink(image, 160, QRect(0, 520, 816, 1)), QRect(48, 520, 720, 1))
        << "band cut at margins";
    EXPECT_FALSE(painter_ink(image, 160, QRect(595, 765, 12, 12)).isNull()) << "diagonal inside";
}

TEST(PagePainterTest, AFrameOnTheMarginKeepsItsEdgesAtAnyZoom) {
    RectOp frame; // the frame of a band that starts at the content area's left edge
    frame.x = PageSetup{}.content_left();
    frame.y = 150;
    frame.width = 200;
    frame.height = 80;
    frame.pen = kBlack;
    const PreparedReport report = one_page({frame});
    for (const double zoom : {1.0, 0.7, 1.0564, 1.5, 2.3}) {
        const QImage image = render_page(report, 0, zoom);
        const int row = static_cast<int>(190 * zoom);
        const QRect left_edge = painter_ink(image, 160, QRect(0, row, static_cast<int>(100 * zoom), 1));
        EXPECT_FALSE(left_edge.isNull()) << "zoom " << zoom;
        EXPECT_LE(left_edge.left(), static_cast<int>(48 * zoom) + 1) << "zoom " << zoom;
        EXPECT_GE(painter_ink(image).left(), static_cast<int>(48 * zoom) - 1) << "zoom " << zoom;
    }
}

// A 10-point "H" measured on devices of several resolutions at several scales.
struct GlyphCase {
    const char* label;
    int device_dpi;
    double scale; // device pixels per design unit
};

void PrintTo(const GlyphCase& c, std::ostream* out) {
    *out << c.label;
}

class PagePainterGlyphTest : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(PagePainterGlyphTest, TextComesOutAtTheFontsRealSize) {
    const GlyphCase& c = GetParam();
    const PreparedReport report =
        one_page({text_at(100, 100, 400, "H"), text_at(100, 200, 600, "Hello World")});
    QImage image(static_cast<int>(816 * c.scale), static_cast<int>(400 * c.scale), QImage::Format_RGB32);
    const int dpm = static_cast<int>(std::lround(c.device_dpi / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        paint_page(painter, report, report.pages[0], c.scale);
    }
    ASSERT_EQ(image.logicalDpiY(), c.device_dpi);

    // The cap height of the font at 10 points on a 96 dpi device, in design units.
    QImage design(1, 1, QImage::Format_RGB32);
    design.setDotsPerMeterX(3780);
    design.setDotsPerMeterY(3780);
    QFont font("DejaVu Sans");
    font.setPointSizeF(10);
    const QFontMetricsF metrics(font, &design);
    const double cap_height = metrics.capHeight() * c.scale;
    const double hello_width = metrics.horizontalAdvance("Hello World") * c.scale;

    const QRect h = painter_ink(
        image, 128, QRect(0, static_cast<int>(90 * c.scale), image.width(), static_cast<int>(40 * c.scale)));
    ASSERT_FALSE(h.isNull());
    EXPECT_NEAR(h.height(), cap_height, 1.5 + 0.04 * cap_height);
    // The ink of "H" starts a little under the box's top (the ascent above the capitals).
    EXPECT_GE(h.top(), 100 * c.scale - 1);
    EXPECT_LE(h.top(), (100 + 5) * c.scale);

    const QRect hello = painter_ink(
        image, 128, QRect(0, static_cast<int>(190 * c.scale), image.width(), static_cast<int>(40 * c.scale)));
    ASSERT_FALSE(hello.isNull());
    EXPECT_NEAR(hello.width(), hello_width, 2 + 0.05 * hello_width);
}

const GlyphCase kPainterGlyphCases[] = {
    {"Screen96AtZoom1", 96, 1},        {"Screen96AtZoom2", 192, 2},
    {"Device72AtScale1", 72, 1}, // the device's resolution is not what the painter scales by
    {"Device300AtScale3", 300, 3.125}, {"Device120AtScaleHalf", 120, 0.75},
};

INSTANTIATE_TEST_SUITE_P(Devices, PagePainterGlyphTest, ::testing::ValuesIn(kPainterGlyphCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(PagePainterTest, TextWidthScalesWithTheZoom) {
    const PreparedReport report = one_page({text_at(60, 100, 700, "Quarterly Sales Summary 2024")});
    const QRect one = painter_ink(render_page(report, 0, 1), 128);
    const QRect two = painter_ink(render_page(report, 0, 2), 128);
    ASSERT_FALSE(one.isNull());
    ASSERT_FALSE(two.isNull());
    EXPECT_NEAR(two.width(), 2.0 * one.width(), 4);
    EXPECT_NEAR(two.height(), 2.0 * one.height(), 3);
}

// Where a text lands in the box 200..400 (design units, zoom 1) by alignment and clipping.
struct AlignCase {
    const char* label;
    HAlign align;
    bool long_text; // wider than the box
    bool clip;
    int left_min, left_max, right_min, right_max; // bounds of the ink's columns
};

void PrintTo(const AlignCase& c, std::ostream* out) {
    *out << c.label;
}

class PagePainterAlignTest : public ::testing::TestWithParam<AlignCase> {};

TEST_P(PagePainterAlignTest, PlacesTheTextInItsBox) {
    const AlignCase& c = GetParam();
    TextOp op = text_at(200, 300, 200, c.long_text ? std::string(24, 'W') : "WWW", c.align);
    op.clip = c.clip;
    const QImage image = render_page(one_page({op}), 0, 1);
    const QRect ink = painter_ink(image, 160);
    ASSERT_FALSE(ink.isNull());
    EXPECT_GE(ink.left(), c.left_min);
    EXPECT_LE(ink.left(), c.left_max);
    EXPECT_GE(ink.right(), c.right_min);
    EXPECT_LE(ink.right(), c.right_max);
    EXPECT_GE(ink.top(), 300);
}

const AlignCase kPainterAlignCases[] = {
    {"LeftShort", HAlign::Left, false, false, 199, 203, 220, 260},
    {"RightShort", HAlign::Right, false, false, 340, 380, 396, 400},
    {"CenterShort", HAlign::Center, false, false, 260, 290, 310, 340},
    {"LeftLongRunsPastTheBox", HAlign::Left, true, false, 199, 203, 420, 767},
    {"LeftLongClipped", HAlign::Left, true, true, 199, 203, 395, 399},
    {"RightLongRunsPastTheBox", HAlign::Right, true, false, 48, 180, 396, 400},
    {"RightLongClipped", HAlign::Right, true, true, 200, 204, 396, 399},
    {"CenterLongRunsBothWays", HAlign::Center, true, false, 48, 180, 420, 767},
    {"CenterLongClipped", HAlign::Center, true, true, 200, 204, 395, 399},
};

INSTANTIATE_TEST_SUITE_P(Cases, PagePainterAlignTest, ::testing::ValuesIn(kPainterAlignCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(PagePainterTest, ClippedTextIsCutAtTheBoxBottom) {
    TextOp op = text_at(100, 300, 300, "Tall letters");
    op.height = 5;
    op.clip = true;
    const QRect ink = painter_ink(render_page(one_page({op}), 0, 1), 250);
    ASSERT_FALSE(ink.isNull());
    EXPECT_LE(ink.bottom(), 304);
}

// A picture of 20 x 10 (or 100 x 80) red pixels in the box (100, 100, 60, 40).
struct ImageCase {
    const char* label;
    QSize picture;
    bool stretch;
    bool center;
    QRect red; // where the red pixels are at zoom 1
};

void PrintTo(const ImageCase& c, std::ostream* out) {
    *out << c.label;
}

class PagePainterImageTest : public ::testing::TestWithParam<ImageCase> {};

TEST_P(PagePainterImageTest, DrawsThePictureInItsBox) {
    const ImageCase& c = GetParam();
    auto picture = std::make_shared<QImage>(c.picture, QImage::Format_RGB32);
    picture->fill(QColor(220, 20, 20));
    ImageOp op;
    op.x = 100;
    op.y = 100;
    op.width = 60;
    op.height = 40;
    op.image = picture;
    op.stretch = c.stretch;
    op.center = c.center;
    const QImage image = render_page(one_page({op}), 0, 1);
    const QRect red = painter_red_bounds(image);
    EXPECT_NEAR(red.left(), c.red.left(), 1);
    EXPECT_NEAR(red.top(), c.red.top(), 1);
    EXPECT_NEAR(red.right(), c.red.right(), 1);
    EXPECT_NEAR(red.bottom(), c.red.bottom(), 1);
}

const ImageCase kPainterImageCases[] = {
    {"NaturalTopLeft", {20, 10}, false, false, QRect(100, 100, 20, 10)},
    {"NaturalCentred", {20, 10}, false, true, QRect(120, 115, 20, 10)},
    {"Stretched", {20, 10}, true, false, QRect(100, 100, 60, 40)},
    {"LargerCutAtTheBox", {100, 80}, false, false, QRect(100, 100, 60, 40)},
    {"LargerCentredCutAtTheBox", {100, 80}, false, true, QRect(100, 100, 60, 40)},
};

INSTANTIATE_TEST_SUITE_P(Cases, PagePainterImageTest, ::testing::ValuesIn(kPainterImageCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(PagePainterTest, RectanglesAndEllipsesWithOrWithoutPenAndFill) {
    RectOp outline; // pen only
    outline.x = 100;
    outline.y = 100;
    outline.width = 100;
    outline.height = 60;
    outline.pen = kBlack;
    RectOp filled = outline; // fill only
    filled.y = 200;
    filled.pen.reset();
    filled.fill = 0x808080;
    RectOp ellipse = outline;
    ellipse.y = 300;
    ellipse.ellipse = true;
    ellipse.fill = kBlack;
    const QImage image = render_page(one_page({outline, filled, ellipse}), 0, 1);

    EXPECT_LT(qGray(image.pixel(100, 130)), 100) << "outline's left side";
    EXPECT_EQ(image.pixel(150, 130), qRgb(255, 255, 255)) << "outline's inside";
    EXPECT_EQ(qGray(image.pixel(150, 230)), 128) << "fill";
    EXPECT_TRUE(painter_ink(image, 120, QRect(95, 195, 110, 70)).isNull()) << "no pen around the fill";
    EXPECT_LT(qGray(image.pixel(150, 330)), 50) << "ellipse's middle";
    EXPECT_EQ(image.pixel(103, 303), qRgb(255, 255, 255)) << "outside the ellipse in its box's corner";
}

TEST(PagePainterTest, PagePicturesAtTheirSizeAsPngFiles) {
    testsupport::TempDir dir;
    PreparedReport letter = report_test::sample_pages();
    ASSERT_TRUE(save_page_png(letter, 0, 1, dir.file("letter.png")));
    const QImage read(QString::fromStdString(dir.file("letter.png")));
    EXPECT_EQ(read.size(), QSize(816, 1056));
    EXPECT_FALSE(painter_ink(read).isNull());

    PreparedReport a4 = report_test::sample_pages();
    a4.page.paper = PaperSize::A4;
    a4.page.orientation = Orientation::Landscape;
    ASSERT_TRUE(save_page_png(a4, 2, 0.5, dir.file("a4.png")));
    EXPECT_EQ(QImage(QString::fromStdString(dir.file("a4.png"))).size(), QSize(561, 397));

    EXPECT_TRUE(render_page(letter, 3, 1).isNull());
    EXPECT_FALSE(save_page_png(letter, 3, 1, dir.file("none.png")));
    EXPECT_FALSE(save_page_png(letter, 0, 1, dir.file("missing/page.png")));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(dir.file("none.png"))));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(dir.file("missing"))));
}

// The Qt page of a set-up: paper, orientation, size in points, no margins.
struct LayoutCase {
    const char* label;
    PaperSize paper;
    Orientation orientation;
    QPageSize::PageSizeId id;
    QSizeF points; // as oriented
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.label;
}

class PagePainterLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PagePainterLayoutTest, GivesTheQtPageOfTheSetUp) {
    const LayoutCase& c = GetParam();
    PageSetup setup;
    if (c.paper == PaperSize::Custom)
        setup.set_custom_size(4, 6);
    else
        setup.paper = c.paper;
    setup.orientation = c.orientation;
    const QPageLayout layout = qt_page_layout(setup);
    EXPECT_EQ(layout.pageSize().id(), c.id);
    EXPECT_EQ(layout.orientation(),
              c.orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    const QRectF full = layout.fullRect(QPageLayout::Point);
    EXPECT_NEAR(full.width(), c.points.width(), 1);
    EXPECT_NEAR(full.height(), c.points.height(), 1);
    EXPECT_EQ(layout.margins(), QMarginsF(0, 0, 0, 0));
    EXPECT_NEAR(full.width() / 72, setup.width_in(), 0.01);
}

const LayoutCase kPainterLayoutCases[] = {
    {"Letter", PaperSize::Letter, Orientation::Portrait, QPageSize::Letter, {612, 792}},
    {"LetterLandscape", PaperSize::Letter, Orientation::Landscape, QPageSize::Letter, {792, 612}},
    {"Legal", PaperSize::Legal, Orientation::Portrait, QPageSize::Legal, {612, 1008}},
    {"A4", PaperSize::A4, Orientation::Portrait, QPageSize::A4, {595, 842}},
    {"A5Landscape", PaperSize::A5, Orientation::Landscape, QPageSize::A5, {595, 420}},
    {"B5", PaperSize::B5, Orientation::Portrait, QPageSize::B5, {499, 709}},
    {"Executive", PaperSize::Executive, Orientation::Portrait, QPageSize::ExecutiveStandard, {522, 756}},
    {"Custom4x6", PaperSize::Custom, Orientation::Portrait, QPageSize::Custom, {288, 432}},
};

INSTANTIATE_TEST_SUITE_P(Papers, PagePainterLayoutTest, ::testing::ValuesIn(kPainterLayoutCases),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace platform::report
