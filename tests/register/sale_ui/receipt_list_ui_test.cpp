// The receipt list over a real draw grid, offscreen: the colours a row is drawn in (checked on
// the grid's grabbed image), the printed lines one row apart, suspended drawing, clicks, and the
// pictures of items and departments with the item panel's picture.
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../sale/line_edit_fixture.h"
#include "platform/ui/controls.h"
#include "register/core/line_tags.h"
#include "register/sale/item_panel.h"
#include "register/sale/receipt_list.h"
#include "temp_dir.h"

namespace {

// Drives a receipt list bound to an offscreen draw grid and judges it by the pixels of the grabbed
// viewport. The fixture opens the item and department files into the context, gives the grid its
// own palette and hands its pointer to the list. Tests store lines, call RefreshData to turn them
// into rows, move the cursor, then sample colours, so a row's state can be told only while the
// base, highlight and marked colours stay different. The picture tests write small image files
// into a scratch folder that the list also reads from.
const QColor kGridText(0, 0, 0);
const QColor kGridBase(200, 255, 200);
const QColor kHighlight(0, 0, 128);
const QColor kMarked(255, 255, 0);

class rcptui_Test : public edit_Test {
protected:
    void SetUp() override {
        // The base fixture goes first, because the lines below already use its context and record
        // layer.
        edit_Test::SetUp();
        reg::ReceiptListFiles& files = context.ReceiptList;
        files.itemHandle = fx.layer.bp_open("PLU");
        ASSERT_GE(files.itemHandle, 0);
        files.itemBuffer = fx.layer.bp_alloc_record(files.itemHandle);
        // The CODE tag is selected on both files so that later look-ups go by item code and
        // department code.
        fx.layer.bp_select_tag(files.itemHandle, "CODE");
        files.deptHandle = fx.layer.bp_open("DEPT");
        ASSERT_GE(files.deptHandle, 0);
        files.deptBuffer = fx.layer.bp_alloc_record(files.deptHandle);
        fx.layer.bp_select_tag(files.deptHandle, "CODE");
        images = fx.root + "/IMAGES/";
        testsupport::make_dirs(images);
        files.imagesFolder = images;

        grid = std::make_unique<platform::ui::DrawGrid>(nullptr, "DrawGrid_RCPT");
        grid->resize(320, 240);
        QPalette palette = grid->palette();
        palette.setColor(QPalette::Text, kGridText);
        palette.setColor(QPalette::Base, kGridBase);
        grid->setPalette(palette);
        list = std::make_unique<reg::TRCPTPtrObj>(context, grid.get());
        // The 20 pixels per printed line are also the band height that band_has_text assumes;
        // change both together.
        list->SetDefaultRowHeight(20);
        grid->setColumnWidth(0, 300);
        list->SelectedColours = {QColor(Qt::white), kHighlight};
        list->MarkedColours = {QColor(Qt::blue), kMarked};
    }
    void TearDown() override {
        // The list goes before the grid: it holds the grid's raw pointer, and its destructor still
        // takes its draw handler off the grid.
        list.reset();
        grid.reset();
        // TearDown also runs after a failed assertion in SetUp, so a negative handle from a failed
        // open is skipped.
        for (int handle : {context.ReceiptList.itemHandle, context.ReceiptList.deptHandle})
            if (handle >= 0) fx.layer.bp_close(handle);
    }

    // The colour of the cell's background (a point right of any text).
    QColor background(int row) {
        // Each call grabs a fresh image, so it shows the state after the latest cursor or colour
        // change. The cell has to lie inside the 320 by 240 grid to be sampled.
        const QImage image = grid->viewport()->grab().toImage();
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        return image.pixelColor(cell.right() - 3, cell.top() + 2);
    }
    // Whether the band of the cell's printed line `line` holds a pixel other than the background.
    bool band_has_text(int row, int line) {
        const QImage image = grid->viewport()->grab().toImage();
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        const QColor back = image.pixelColor(cell.right() - 3, cell.top() + 2);
        for (int y = cell.top() + line * 20; y < cell.top() + (line + 1) * 20 && y <= cell.bottom(); ++y)
            for (int x = cell.left(); x < cell.left() + 150; ++x)
                if (image.pixelColor(x, y) != back) return true;
        return false;
    }
    // A failed assertion in here returns from this helper only; the calling test is marked failed
    // but runs on.
    static void write_picture(const std::string& path, int size, const char* format) {
        QImage image(size, size, QImage::Format_RGB32);
        image.fill(QColor(10, 200, 30));
        ASSERT_TRUE(image.save(QString::fromStdString(path), format)) << path;
    }

    std::string images;
    std::unique_ptr<platform::ui::DrawGrid> grid;
    std::unique_ptr<reg::TRCPTPtrObj> list;
};

// Passed to store as the filler that adds discount fields to a line, which is what makes a line
// with a positive amount count as marked.
void rcptui_discounted(const shared::SaleFields& f) {
    f.set_real("discount", 10.0);
    f.set_integer("disctype", 1);
}

TEST_F(rcptui_Test, DiscountedLineIsMarkedAndUnderTheCursorHighlighted) {
    store({0, "A1", 2.0, 5.0, "10", "ITEM", 9.0}, rcptui_discounted);
    store({0, "A1", 1.0, 5.0, "10", "ITEM", 5.0});
    store({0, "A1", -1.0, 5.0, "10", "ITEM", -5.0});
    list->RefreshData();

    list->SetCurrentRow(1);
    EXPECT_EQ(background(0), kMarked);
    EXPECT_EQ(background(1), kHighlight);
    EXPECT_EQ(background(2), kMarked); // a negative amount

    // Row 0 is still discounted, so this shows that the cursor's highlight wins over the mark; row
    // 1, now without the cursor, falls back to the grid's base colour.
    list->SetCurrentRow(0);
    EXPECT_EQ(background(0), kHighlight);
    EXPECT_EQ(background(1), kGridBase);
}

TEST_F(rcptui_Test, IniWithoutNegativeDrawsDiscountedAndNegativeLinesInTheGridsColours) {
    // Only SELECTED is given. clNavy is RGB 0, 0, 128, the same value as kHighlight, which the
    // last check relies on.
    fx.set_option("PANEL_RECEIPT", "SELECTED", "clWhite,clNavy");
    // Black is planted first so that a load which left the marked colours alone would show up as
    // black rows.
    list->MarkedColours = {QColor(Qt::black), QColor(Qt::black)};
    list->LoadPanelColours();
    store({0, "A1", 2.0, 5.0, "10", "ITEM", 9.0}, rcptui_discounted);
    store({0, "A1", -1.0, 5.0, "10", "ITEM", -5.0});
    store({0, "A1", 1.0, 5.0, "10", "ITEM", 5.0});
    list->RefreshData();
    list->SetCurrentRow(2);

    EXPECT_EQ(background(0), kGridBase);
    EXPECT_EQ(background(1), kGridBase);
    EXPECT_EQ(background(2), kHighlight);
}

TEST_F(rcptui_Test, PrintedLinesAreDrawnOneRowApart) {
    store({0, "LONGITEMCODE1234", 2.0, 5.0, "10", "ITEM", 9.0}, rcptui_discounted);
    store_text("X", "THANK YOU FOR SHOPPING WITH US");
    list->RefreshData();
    // Three printed lines of 20 pixels each make 60. The bands below would be meaningless at
    // another height, hence the fatal assertion.
    ASSERT_EQ(grid->rowHeight(0), 60);
    list->SetCurrentRow(1);

    for (int line = 0; line < 3; ++line)
        EXPECT_TRUE(band_has_text(0, line)) << line;
    EXPECT_TRUE(band_has_text(1, 0)); // the header line's own text
}

TEST_F(rcptui_Test, SuspendedDrawingLeavesTheGridToItselfUntilResumed) {
    store({0, "A1", 1.0, 5.0, "10", "ITEM", 5.0});
    list->RefreshData();
    list->SetCurrentRow(0);
    ASSERT_EQ(background(0), kHighlight);

    // The argument tells whether the list draws: false takes its handler off the grid, true puts
    // it back.
    list->SuspendDrawing(false);
    EXPECT_FALSE(grid->OnDrawCell);
    EXPECT_NE(background(0), kHighlight);

    list->SuspendDrawing(true);
    EXPECT_TRUE(grid->OnDrawCell);
    EXPECT_EQ(background(0), kHighlight);
}

TEST_F(rcptui_Test, ClickOnTheGridFillsTheItemPanel) {
    store_text("X", "STORE");
    store({0, "A1", 3.0, 5.0, "10", "ITEM", 15.0});
    list->RefreshData();

    // The signal is emitted directly, with row 1 and column 0, so no mouse position has to be
    // worked out. Row 0 is the text line, which makes the item line index 1.
    Q_EMIT grid->cellClicked(1, 0);

    EXPECT_EQ(reg::SelectedLineIndex(context), 1);
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(form.CellText(reg::ItemPanelValueCell(5)), "15.00");
}

TEST_F(rcptui_Test, DestroyingTheListRemovesItsHandlers) {
    list.reset();
    EXPECT_FALSE(grid->OnDrawCell);
    EXPECT_EQ(context.ReceiptGrid.list, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Pictures

TEST_F(rcptui_Test, PictureLooksForItsSmallBitmapAndElseStretchesItself) {
    write_picture(images + "TSHIRT.JPG", 64, "JPG");
    {
        // This object must be built before the _sm bitmap exists, since it checks the fallback:
        // the 64 pixel picture scaled to kSmallPictureSize.
        const reg::TItem_Info info(images + "TSHIRT.JPG", "");
        EXPECT_EQ(info.Picture().size(), QSize(64, 64));
        EXPECT_EQ(info.SmallPicture().size(), QSize(reg::kSmallPictureSize, reg::kSmallPictureSize));
    }
    write_picture(images + "TSHIRT_sm.BMP", 10, "BMP");
    const reg::TItem_Info info(images + "TSHIRT.JPG", "");
    // The size stays 10 by 10, so a small bitmap found on disk is used as it is and not stretched.
    EXPECT_EQ(info.SmallPicture().size(), QSize(10, 10));
}

TEST_F(rcptui_Test, MissingOrBrokenPictureIsEmptyWithoutAMessage) {
    // Three bytes are no decodable JPEG, so this covers a file that exists but fails to load, next
    // to one that does not exist.
    testsupport::write_binary_file(images + "BROKEN.JPG", std::vector<std::uint8_t>{1, 2, 3});
    for (const char* name : {"NONE.JPG", "BROKEN.JPG"}) {
        const reg::TItem_Info info(images + name, "");
        EXPECT_TRUE(info.Picture().isNull()) << name;
        EXPECT_TRUE(info.SmallPicture().isNull()) << name;
    }
    EXPECT_TRUE(fx.ui.calls().empty());
}

TEST_F(rcptui_Test, PanelShowsTheItemsPictureElseTheDepartments) {
    write_picture(images + "TSHIRT.JPG", 16, "JPG");
    write_picture(images + "DEPT.BMP", 8, "BMP");
    add_item("TS", 9.0, [](reg::RecordView& v) { v.set_text("IMAGE", "TSHIRT.JPG"); });
    add_department("30", 0, [](reg::RecordView& v) { v.set_text("IMAGE", "DEPT.BMP"); });
    store({0, "TS", 1.0, 9.0, "30", "T-SHIRT", 9.0});
    store({0, "A1", 1.0, 5.0, "30", "ITEM", 5.0});
    list->RefreshData();

    reg::ShowItemPanel(context, 0);
    ASSERT_NE(list->ItemInfo("TS"), nullptr);
    // Addresses are compared, not contents: the panel has to point at the picture the list itself
    // keeps, so ItemInfo must return the same object on repeated calls.
    EXPECT_EQ(form.picture, &list->ItemInfo("TS")->Picture());

    reg::ShowItemPanel(context, 1);
    ASSERT_NE(list->DepartmentInfo("30"), nullptr);
    EXPECT_EQ(form.picture, &list->DepartmentInfo("30")->Picture());
    EXPECT_EQ(form.picture->size(), QSize(8, 8));
}

TEST(rcptui_Panel, SetPanelPictureTakesTheColourOfTheBoxOrOfThePanel) {
    QWidget panel;
    QLabel box(&panel);
    // The Tag holds a colour with red in the lowest byte, the reverse of the usual RGB hex order:
    // 0x0000FF gives QColor(255, 0, 0).
    panel.setProperty("Tag", 0x0000FF); // red
    box.setProperty("Tag", 0xFF0000);   // blue
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::green);

    reg::SetPanelPicture(&panel, &box, &picture);
    EXPECT_EQ(panel.palette().color(QPalette::Window), QColor(0, 0, 255));
    EXPECT_FALSE(box.pixmap().isNull());

    // Without a picture the box is emptied and the panel goes back to its own Tag colour, red,
    // after the box's blue.
    reg::SetPanelPicture(&panel, &box, nullptr);
    EXPECT_EQ(panel.palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_TRUE(box.pixmap().isNull());
}

} // namespace
