// Tests of the driver label printer: drawing commands on an image with the printer's own
// scales, the page grid, copies and skipped cells, the preview's page turn, and the default
// label font name.
#include "backoffice/labels/driver_label_printer.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "backoffice/labels/barcode_library.h"
#include "backoffice/labels/label_canvas.h"
#include "backoffice/labels/label_preview.h"
#include "build_paths.h"
#include "fake_barcode/fake_barcode_log.h"
#include "label_test_support.h"
#include "platform/native/native_library.h"
#include "platform/ui/scripted_ui.h"

namespace bo {
namespace {

// The bounding box of the pixels darker than mid grey in [area] (empty when none).
QRect ink_box(const QImage& image, QRect area = {}) {
    // A null rectangle stands for the whole image. Clipping to the image afterwards keeps pixel()
    // from being called with coordinates outside it.
    if (area.isNull()) area = image.rect();
    area &= image.rect();
    QRect box;
    // The box starts null, and uniting a null rectangle with a pixel gives just that pixel, so the
    // first dark pixel needs no special case.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
    return box;
}

bool has_ink(const QImage& image, QRect area) {
    return !ink_box(image, area).isEmpty();
}

// With the default rounding mode halves go to the even neighbour: 12.5 becomes 12 and 13.5 becomes
// 14. Expected positions must round this way to agree with the printer's to the pixel.
int round_even(double value) {
    return static_cast<int>(std::nearbyint(value));
}

// A printer over a white image canvas.
class DriverPrinterTest : public label_test::LabelFormatTest {
protected:
    explicit DriverPrinterTest(QSize page = QSize(800, 1000)) : image(page, QImage::Format_RGB32) {
        image.fill(Qt::white);
        painter.begin(&image);
        canvas = std::make_unique<PainterLabelCanvas>(painter);
    }
    // The printer holds a plain pointer to the canvas, and the canvas refers to the painter, so
    // the printer goes first, while both are still usable.
    ~DriverPrinterTest() override {
        printer.reset();
        painter.end();
    }

    // The new printer is constructed before the assignment destroys the old one. Tests that need a
    // second printer therefore call printer.reset() first, so that the two never exist together.
    TwindrvBarcodePrn& make_printer() {
        printer = std::make_unique<TwindrvBarcodePrn>(setup, canvas.get(), "SHELF", values.number_callback(),
                                                      values.text_callback());
        return *printer;
    }

    // The ink of `text` drawn with `font` at its top-left corner on a white image like ours.
    QRect reference_box(const QFont& font, QPoint at, const std::string& text) const {
        QImage reference(image.size(), QImage::Format_RGB32);
        reference.fill(Qt::white);
        QPainter p(&reference);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QRect(at, QSize(2000, 2000)), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                   QString::fromStdString(text));
        p.end();
        return ink_box(reference);
    }

    QImage image;
    QPainter painter;
    std::unique_ptr<PainterLabelCanvas> canvas;
    std::unique_ptr<TwindrvBarcodePrn> printer;
};

TEST_F(DriverPrinterTest, CreationSetsScalesGridAndDefaults) {
    TwindrvBarcodePrn& p = make_printer();
    // The scales come from the font metrics of the canvas, with 0.01 as the lower limit. If "8"
    // were 7 pixels wide and the font 15 high, they would be 7 / 13.25 = 0.53 and 15 / 30 = 0.5,
    // and command coordinates are multiplied by them.
    const QFontMetricsF metrics(QFont("Times New Roman", 10), &image);
    EXPECT_DOUBLE_EQ(p.horizontal_scale(), std::max(0.01, metrics.horizontalAdvance("8") / 13.25));
    EXPECT_DOUBLE_EQ(p.vertical_scale(), std::max(0.01, metrics.height() / 30.0));
    EXPECT_EQ(p.rows(), 1);
    EXPECT_EQ(p.columns(), 1);
    EXPECT_EQ(p.row_top(0), 0);
    // Without a format there is no column pitch yet, so the column after the first starts at 0 as
    // well.
    EXPECT_EQ(p.column_left(1), 0);
    EXPECT_FALSE(p.frame());
    EXPECT_EQ(p.copies(), 0);
    EXPECT_EQ(p.skip_count(), 0);
    EXPECT_EQ(p.default_font_name(), "Times New Roman");
    EXPECT_EQ(p.lines_per_page(), 1000);
    EXPECT_EQ(p.chars_per_line(), 800);
}

TEST(DriverCommandFields, SplitAtCommasOrBytesBAWithQuotesGrouping) {
    using F = std::vector<std::string>;
    EXPECT_EQ(TwindrvBarcodePrn::split_command("A50,20,\"a,b\",x"), (F{"A50", "20", "a,b", "x"}));
    // A separator inside quotes is plain text, and the quotes themselves are dropped. In these
    // literals \xBA must be followed by a character that is not a hex digit, as the quote and the
    // z are here; otherwise the compiler would read it as part of the escape.
    EXPECT_EQ(TwindrvBarcodePrn::split_command("A1\xBA\"x,y\"\xBAz"), (F{"A1", "x,y", "z"}));
    EXPECT_EQ(TwindrvBarcodePrn::split_command("P"), (F{"P"}));
}

// The size field is not simply a point size: "3" gives 10 points and "5" gives 24, while "1" and
// "24" give their own number. The prefix "fs" states the points directly.
struct TextCase {
    const char* name;
    const char* size;  // field 3
    const char* style; // field 6
    int points;
    bool bold;
    bool inverse;
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class TextCommandTest : public DriverPrinterTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextCommandTest, DrawsTheWordInTheDefaultFontAtItsSize) {
    const TextCase& c = GetParam();
    TwindrvBarcodePrn& p = make_printer();
    // For the second case this is the command A50,20,0,fs14,1,1,N,"Word".
    p.Command(std::string("A50,20,0,") + c.size + ",1,1," + c.style + ",\"Word\"");
    // Computed from the printer's own scales, so the test holds for whatever font the machine
    // supplies. With a horizontal scale of 0.25, x would be 50 x 0.25 = 12.5, rounded to 12.
    const QPoint at(round_even(50 * p.horizontal_scale()), round_even(20 * p.vertical_scale()));
    // White text on black cannot be compared with a reference, as the ink box would be that of the
    // background. Instead the background must begin exactly at the point, with the pixel
    // diagonally before it still light.
    if (c.inverse) {
        EXPECT_EQ(qGray(image.pixel(at)), 0) << "a black background";
        EXPECT_GT(qGray(image.pixel(at - QPoint(1, 1))), 200) << "starting at the point";
        return;
    }
    QFont font("Times New Roman", c.points);
    font.setBold(c.bold);
    const QRect drawn = ink_box(image);
    // Very small text may leave no pixel dark enough to count. The printed and the reference box
    // are then both empty and still compare equal.
    if (c.points >= 6) {
        ASSERT_FALSE(drawn.isEmpty());
    }
    EXPECT_EQ(drawn, reference_box(font, at, "Word"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, TextCommandTest,
                         ::testing::Values(TextCase{"Size3Is10Points", "3", "N", 10, false, false},
                                           TextCase{"Fs14", "fs14", "N", 14, false, false},
                                           TextCase{"FsBadNumberIs6", "fsx", "N", 6, false, false},
                                           TextCase{"Size1Is1Point", "1", "N", 1, false, false},
                                           TextCase{"Size5Is24", "5", "N", 24, false, false},
                                           TextCase{"Size24Is24", "24", "N", 24, false, false},
                                           TextCase{"Style2IsBold", "3", "2", 10, true, false},
                                           TextCase{"StyleRIsWhiteOnBlack", "3", "R", 10, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DriverPrinterTest, TextAfterARightAlignedTokenEndsAtX) {
    // The doubled backslash writes a backslash and an n into the format text, not a line break.
    write_format("", "A300,20,0,3,1,1,N,\"[DESC,6,R]\"\\n");
    values.text = "Word";
    TwindrvBarcodePrn& p = make_printer();
    p.PrintLabels(1);
    const int x = round_even(300 * p.horizontal_scale());
    const QRect drawn = ink_box(image);
    ASSERT_FALSE(drawn.isEmpty());
    // Text that started at x would have its right edge beyond x. The lower limit of 10 pixels
    // leaves room for the blank margin of the last glyph.
    EXPECT_LE(drawn.right(), x);
    EXPECT_GT(drawn.right(), x - 10);
}

TEST_F(DriverPrinterTest, BoxesAndLines) {
    TwindrvBarcodePrn& p = make_printer();
    // Different scales show which one each field uses. The box at y 10 starts at 10 x 2 = 20, but
    // its height of 50 is multiplied by the horizontal 1 and stays 50.
    p.set_scales(1, 2);
    p.Command("LB10,10,100,50");
    EXPECT_EQ(ink_box(image), QRect(10, 20, 100, 50)) << "the height comes from the horizontal scale";
    // The white box covers x 20 to 29 and y 40 to 49 inside the black one, so (25, 45) turns white
    // while (35, 55) keeps its ink.
    p.Command("LW20,20,10,10");
    EXPECT_EQ(qGray(image.pixel(25, 45)), 255) << "a white box";
    EXPECT_EQ(qGray(image.pixel(35, 55)), 0);
    p.Command("LS300,300,3,400");
    // The midpoint of that line is (350, 700), the centre of the 5 x 5 area looked at.
    EXPECT_TRUE(has_ink(image, QRect(348, 698, 5, 5))) << "the line runs from (300, 600) to (400, 800)";
    EXPECT_FALSE(has_ink(image, QRect(410, 0, 390, 1000)));
}

// Barcodes through the full stand-in library.
class BarcodeCommandTest : public DriverPrinterTest {
protected:
    // The printer under test draws through barcode, while fake gives access to the log of the same
    // library file; both must therefore name the "full" directory.
    BarcodeCommandTest()
        : fake(platform::native::NativeLibrary::load("BCLW32.DLL",
                                                     build_paths::barcode_test_drivers() + "/full")),
          log(fake.function<FakeBarcodeLog*()>("fake_barcode_log")()),
          barcode(build_paths::barcode_test_drivers() + "/full") {
        log->clear();
    }
    platform::native::NativeLibrary fake;
    FakeBarcodeLog* log;
    TBarcode barcode;
};

TEST_F(BarcodeCommandTest, SelectorsRotationAndSizesReachTheLibrary) {
    TwindrvBarcodePrn& p = make_printer();
    p.set_barcode(&barcode);
    p.set_scales(2, 3);
    struct Selector {
        const char* text;
        int code;
    };
    // Neighbouring selectors must have different codes. TBarcode keeps its definition while the
    // symbology stays the same, so a repeated code would leave creates empty after the clear and
    // fail the count.
    for (const Selector s : {Selector{"E30", 3}, Selector{"QR", 1}, Selector{"K", 9}, Selector{"ZIP", 10},
                             Selector{"CODE128", 8}, Selector{"1", 20}}) {
        SCOPED_TRACE(s.text);
        log->clear();
        p.Command(std::string("B10,20,1,") + s.text + ",0,2,30,N,\"12345\"");
        ASSERT_EQ(log->creates.size(), 1u);
        EXPECT_EQ(log->creates[0].arguments[0], s.code);
        // The rotation in the command and the orientation in the library are numbered differently:
        // 1 arrives as 2.
        EXPECT_EQ(log->creates[0].arguments[1], 2) << "rotation 1";
        EXPECT_EQ(log->creates[0].arguments[3], 4) << "bar width 2 x 2";
        EXPECT_EQ(log->creates[0].arguments[4], 90) << "height 30 x 3";
        ASSERT_EQ(log->draws.size(), 1u);
        EXPECT_EQ(log->draws[0].x, 20);
        EXPECT_EQ(log->draws[0].y, 60);
        EXPECT_EQ(log->draws[0].data, "12345");
    }
}

TEST_F(BarcodeCommandTest, TheDataIsWrittenUnderTheBarcodeUnlessSuppressed) {
    TwindrvBarcodePrn& p = make_printer();
    p.set_barcode(&barcode);
    p.set_scales(1, 1);
    p.Command("B10,10,0,CODE39,0,2,50,N,\"123\"");
    // The bars are 2 x 20 = 40 wide and 50 high from (10, 10), so they end at y 59. The area
    // searched begins at 61 and can contain only text.
    EXPECT_FALSE(has_ink(image, QRect(0, 61, 800, 40))) << "N: no text under the barcode";
    EXPECT_TRUE(has_ink(image, QRect(10, 10, 40, 50))) << "the stand-in's bars";
    // Drawn at y 200 to stay clear of the first barcode; its bars end at 249 and the text is
    // looked for from 251.
    p.Command("B10,200,0,CODE39,0,2,50,B,\"123\"");
    EXPECT_TRUE(has_ink(image, QRect(0, 251, 800, 40)));
}

TEST_F(DriverPrinterTest, WithoutTheLibraryALabelPrintsWithItsBarcodeMissing) {
    platform::ui::ScriptedUi ui;
    // The directory does not exist, so the library cannot load. The label must nevertheless finish
    // with result 0 and its later commands must still be drawn.
    TBarcode barcode(dir.file("no-drivers"));
    write_format("", "B10,10,0,CODE39,0,2,50,N,\"123\"\\nA10,100,0,3,1,1,N,\"Text\"\\n");
    printer = std::make_unique<TwindrvBarcodePrn>(setup, canvas.get(), "SHELF", values.number_callback(),
                                                  values.text_callback(), &ui);
    printer->set_barcode(&barcode);
    printer->set_scales(1, 1);
    EXPECT_EQ(printer->PrintLabels(1), 0);
    EXPECT_EQ(barcode.status(), -1);
    EXPECT_FALSE(has_ink(image, QRect(0, 0, 800, 90)));
    EXPECT_TRUE(has_ink(image, QRect(0, 100, 800, 40)));
    // The printer is a fixture member, but it points to the local ui and barcode, so it has to go
    // before they do. Reading the calls afterwards also covers messages its destructor might show.
    printer.reset();
    EXPECT_TRUE(ui.calls().empty()) << ui.transcript();
}

// The grid on an 800 x 1000 page with scales of 1.
class GridTest : public DriverPrinterTest {
protected:
    // The format is written before the printer is made, and the scales are set before the format
    // is loaded, so that the grid is worked out with one unit per pixel.
    TwindrvBarcodePrn& grid_printer(const std::string& setup_section, const std::string& label_section) {
        write_format(setup_section, label_section);
        TwindrvBarcodePrn& p = make_printer();
        p.set_scales(1, 1);
        return p;
    }
    // Whether the cell's marker box (a black box 20 units inside the cell) was drawn.
    bool marked(int row, int column) const {
        // The pitch of 200 by 300 is fixed here, so this only fits formats with those sizes and no
        // gap. For cell (1, 1) it looks at x 220 to 229 and y 320 to 329.
        return has_ink(image, QRect(column * 200 + 20, row * 300 + 20, 10, 10));
    }
    static constexpr const char* kMarker = "N\\nLB20,20,10,10\\n";
};

TEST_F(GridTest, RowsAreTheRoundedQuotientUpToTheMaximum) {
    struct Case {
        const char* directive;
        int rows;
    };
    // 1000 / 300 = 3.33 gives 3 rows, a maximum of 2 lowers that, and a maximum of 90 does not
    // raise it. 1000 / 10 = 100 stops at 30 even though the directive allows 90.
    for (const Case c : {Case{";;H0,300,5,0\n", 3}, Case{";;H0,300,2,0\n", 2}, Case{";;H0,300,90,0\n", 3},
                         Case{";;H0,10,90,0\n", 30}}) {
        SCOPED_TRACE(c.directive);
        TwindrvBarcodePrn& p = grid_printer(c.directive, "");
        p.LoadFormat();
        EXPECT_EQ(p.rows(), c.rows);
        printer.reset();
    }
    // Start 10, height 300, at most 5 rows, gap 20, frame on. The pitch is 300 + 20 = 320, so the
    // rows start at 10, 330 and 650.
    TwindrvBarcodePrn& p = grid_printer(";;H10,300,5,20,1\n", "");
    p.LoadFormat();
    EXPECT_EQ(p.rows(), 3) << "(1000 + 20 - 10) / 320 = 3.16";
    EXPECT_EQ(p.row_top(0), 10);
    EXPECT_EQ(p.row_top(1), 330);
    // An index equal to the number of rows is accepted too and gives the place where one more row
    // would start: 10 + 3 x 320 = 970.
    EXPECT_EQ(p.row_top(3), 970);
    EXPECT_TRUE(p.frame());
}

TEST_F(GridTest, ColumnsAreTheWholePartOfTheQuotient) {
    TwindrvBarcodePrn& p = grid_printer(";;W0,276,5,0\n", "");
    p.LoadFormat();
    // Rounding 2.9 up would give a third column ending at 828, beyond the 800 pixels of the page.
    EXPECT_EQ(p.columns(), 2) << "800 / 276 = 2.9";
    EXPECT_EQ(p.column_left(1), 276);
    EXPECT_EQ(p.column_left(2), 552);
    printer.reset();
    // 800 / 10 = 80 columns would fit and 50 are allowed, but the count stops at 30, as it does
    // for rows.
    TwindrvBarcodePrn& capped = grid_printer(";;W0,10,50,0\n", "");
    capped.LoadFormat();
    EXPECT_EQ(capped.columns(), 30);
}

TEST_F(GridTest, ThreeCopiesFillThreeConsecutiveCells) {
    // The page holds 800 / 200 = 4 columns, so the second group of three fills the last cell of
    // row 0 and continues in row 1.
    TwindrvBarcodePrn& p = grid_printer(";;H0,300,5,0\n;;W0,200,5,0\n", std::string(kMarker) + "P3\\n");
    p.PrintLabels(1);
    EXPECT_TRUE(marked(0, 0));
    EXPECT_TRUE(marked(0, 1));
    EXPECT_TRUE(marked(0, 2));
    EXPECT_FALSE(marked(0, 3));
    EXPECT_EQ(p.column(), 3) << "the next label starts in the following cell";
    p.PrintLabels(1);
    EXPECT_TRUE(marked(0, 3));
    EXPECT_TRUE(marked(1, 0));
    EXPECT_TRUE(marked(1, 1));
}

TEST_F(GridTest, WithTheHostFlagTheLastCopyStaysInItsCell) {
    TwindrvBarcodePrn& p = grid_printer(";;H0,300,5,0\n;;W0,200,5,0\n", std::string(kMarker) + "P3\\n");
    // Without the flag the column would be 3 here, as in the test before: the advance after the
    // final copy is what it leaves out.
    p.set_stay_in_last_cell(true);
    p.PrintLabels(1);
    EXPECT_EQ(p.row(), 0);
    EXPECT_EQ(p.column(), 2);
}

TEST_F(GridTest, ASkipCountLeavesTheFirstCellsEmpty) {
    TwindrvBarcodePrn& p = grid_printer(";;H0,300,5,0\n;;W0,200,5,0\n", kMarker);
    p.set_skip_count(2);
    p.PrintLabels(1);
    EXPECT_FALSE(marked(0, 0));
    EXPECT_FALSE(marked(0, 1));
    EXPECT_TRUE(marked(0, 2));
    // The count is used up by the first label, so the second one goes straight into the next cell,
    // column 3, and does not skip two more.
    EXPECT_EQ(p.skip_count(), 0);
    p.PrintLabels(1);
    EXPECT_TRUE(marked(0, 3));
}

TEST_F(GridTest, ANewLabelClearsAndFramesItsCell) {
    TwindrvBarcodePrn& p = grid_printer(";;H0,300,5,10,1\n;;W0,200,5,10\n", "");
    p.LoadFormat();
    // Blackened after the format is loaded and before the command, so that whatever N clears shows
    // up as white.
    image.fill(Qt::black);
    p.Command("N");
    EXPECT_EQ(qGray(image.pixel(100, 100)), 255) << "the cell is cleared";
    EXPECT_EQ(qGray(image.pixel(0, 100)), 0) << "the frame's left edge";
    // The column pitch is 200 + 10 = 210. The frame surrounds the 200 without the gap, hence the
    // edge at 199; clearing runs over the gap up to 209, and 215 already belongs to the next cell.
    EXPECT_EQ(qGray(image.pixel(199, 100)), 0) << "the frame's right edge, less the gap";
    EXPECT_EQ(qGray(image.pixel(100, 299)), 0) << "the frame's bottom edge, less the gap";
    EXPECT_EQ(qGray(image.pixel(205, 100)), 255) << "the gap is cleared";
    EXPECT_EQ(qGray(image.pixel(215, 100)), 0) << "the next cell is untouched";
}

class DriverPreviewTest : public label_test::LabelFormatTest {};

TEST_F(DriverPreviewTest, TheAdvancePastTheLastRowTurnsThePreviewPage) {
    // A column wider than the page leaves one column, so each label moves on by a whole row and
    // the third one reaches the end of the three rows.
    write_format(";;H0,300,3,0\n;;W0,2000,1,0\n", "N\nLB20,20,10,10\n");
    platform::ui::ScriptedUi ui;
    bool shown = false;
    {
        // With no canvas given the printer makes a preview of its own. The inner scope matters
        // because the dialog is shown when the printer is destroyed.
        TwindrvBarcodePrn printer(setup, nullptr, "SHELF", values.number_callback(), values.text_callback(),
                                  &ui);
        printer.set_scales(1, 1);
        TFormTxtunit* preview = printer.preview();
        ASSERT_NE(preview, nullptr);
        printer.PrintLabels(1);
        printer.PrintLabels(1);
        EXPECT_EQ(printer.rows(), 3);
        EXPECT_EQ(preview->page_count(), 1);
        printer.PrintLabels(1);
        EXPECT_EQ(preview->page_count(), 2) << "the third row's advance begins a page";
        EXPECT_EQ(printer.row(), 0);
        // Registered before the scope ends, as the destructor is what opens the dialog. The
        // preview pointer is used only inside that call, while the printer is still being
        // destroyed.
        ui.expect_dialog([&](QDialog&) {
            shown = true;
            return preview->GetModalResult();
        });
    }
    EXPECT_TRUE(shown);
}

// Runs the test in a fresh current directory.
class DefaultFontTest : public testsupport::DataDirTest {
protected:
    // The current directory belongs to the whole process, so the old one is remembered here before
    // the change.
    DefaultFontTest() : previous(std::filesystem::current_path()) {
        std::filesystem::current_path(current.path());
    }
    // Restored in the destructor body, which runs before the members are destroyed, so the process
    // has left the temporary directory by the time that goes away.
    ~DefaultFontTest() override { std::filesystem::current_path(previous); }
    static std::string ini(std::string_view font) {
        return "[QPOSBAR]\nDefaultLabelFontName=" + std::string(font) + "\n";
    }
    testsupport::TempDir current;
    std::filesystem::path previous;
};

TEST_F(DefaultFontTest, TheLanguageFileInTheCurrentDirectoryComesFirst) {
    // Only the file in the data directory exists at first, so the lookup for "FRE" falls through
    // to it; once QPOSBAR.FRE is in the current directory, that one wins.
    testsupport::write_text_file(dir.file("QPOSBAR.INI"), ini("DataDir Font"));
    EXPECT_EQ(TwindrvBarcodePrn::read_default_font_name("FRE", dir.path()), "DataDir Font");
    testsupport::write_text_file(current.file("QPOSBAR.FRE"), ini("French Font"));
    EXPECT_EQ(TwindrvBarcodePrn::read_default_font_name("FRE", dir.path()), "French Font");
    // The extension has to match the language asked for: the French file is ignored for "GER",
    // which falls back to the data directory.
    EXPECT_EQ(TwindrvBarcodePrn::read_default_font_name("GER", dir.path()), "DataDir Font");
}

TEST_F(DefaultFontTest, ABlankOrMissingNameIsTimesNewRoman) {
    EXPECT_EQ(TwindrvBarcodePrn::read_default_font_name("ENG", dir.path()), "Times New Roman");
    // A name made only of blanks counts as no name, so the result is the same as with no file at
    // all.
    testsupport::write_text_file(dir.file("QPOSBAR.INI"), ini("  "));
    EXPECT_EQ(TwindrvBarcodePrn::read_default_font_name("ENG", dir.path()), "Times New Roman");
}

} // namespace
} // namespace bo
