// The sale screen's receipt list: one grid row per line of the open sale, drawn with the text
// the receipt prints for that line (print_detail), so the clerk sees the receipt grow; and the
// picture caches of items and departments that the item panel (item_panel.h) shows.
//
// TRCPTPtrObj works over the main form's draw grid "DrawGrid_RCPT" when it is given one; without
// a grid it keeps the same rows, heights and selection, so the layout and the navigation run
// without a screen. The rows' markers and the selected row live in context.ReceiptGrid, where
// the line look-ups of register/core (SelectedLineIndex) read them; the object registers itself
// there (context.ReceiptGrid.list) for the line editing of line_edit.h.
#pragma once

#include <QColor>
#include <QImage>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QPainter;
class QRect;

namespace platform::ui {
class DrawGrid;
}

namespace reg {

class RegisterContext;

// Virtual keys of the list's cursor navigation.
inline constexpr int kReceiptKeyEnd = 35;
inline constexpr int kReceiptKeyUp = 38;
inline constexpr int kReceiptKeyDown = 40;
// The least height of a row that prints something for an item line.
inline constexpr int kItemRowMinHeight = 32;
// The height of a row that prints nothing.
inline constexpr int kHiddenRowHeight = 1;
// The characters of an item's product number kept for the panel.
inline constexpr std::size_t kItemInfoTextChars = 15;
// The size of the small picture made when a picture has no small file.
inline constexpr int kSmallPictureSize = 32;

// The small picture's file of a picture: the name with "_sm.BMP" in place of its extension;
// a name that, upper-cased, already contains "_SM.BMP" is its own small picture.
std::string SmallPictureFile(std::string_view picture_file);

// The cached picture of an item or department: its text (for items the product number, cut to
// 15 characters), the picture file, the picture and the small picture (the "_sm.BMP" file, or
// the picture stretched into 32 x 32 when that file does not exist). A picture file that is
// missing or does not load gives an empty picture, without a message.
class TItem_Info {
public:
    TItem_Info(std::string picture_file, std::string_view text);
    const std::string& GetText() const { return text_; }
    const std::string& PictureFile() const { return pictureFile_; }
    const QImage& Picture() const { return picture_; }
    const QImage& SmallPicture() const { return smallPicture_; }

private:
    std::string text_;
    std::string pictureFile_;
    QImage picture_;
    QImage smallPicture_;
};

// A text colour and a background colour.
struct ReceiptColours {
    QColor text;
    QColor background;
    friend bool operator==(const ReceiptColours&, const ReceiptColours&) = default;
};

// A colour of the layout files: a colour name ("clWhite", "clBlue", ...; case ignored), a
// "$00BBGGRR" hex value or a decimal 0x00BBGGRR value. False when it is not recognised.
bool ParseLayoutColour(std::string_view text, QColor& colour);

class TRCPTPtrObj {
public:
    // Installs itself as the grid's cell-draw and click handlers (grid may be null) and in
    // context.ReceiptGrid; the default row height is the text height of "|Yy" in the grid's
    // font (16 without a grid). The selected colours start as the system's highlight colours,
    // the marked colours black on black (which marks nothing).
    TRCPTPtrObj(RegisterContext& context, platform::ui::DrawGrid* grid);
    ~TRCPTPtrObj();
    TRCPTPtrObj(const TRCPTPtrObj&) = delete;
    TRCPTPtrObj& operator=(const TRCPTPtrObj&) = delete;

    // The folder of the pictures (the data directory's sibling "IMAGES"); taken from
    // context.ReceiptList at creation.
    void SetImagesFolder(std::string folder) { imagesFolder_ = std::move(folder); }
    const std::string& ImagesFolder() const { return imagesFolder_; }

    // Rebuilds the rows and their heights from context.Transaction: a row per line; the
    // receipt header text lines ("X...") are never selectable; other text lines and coupon and
    // manual-tax lines are selectable rows; item lines are item rows, their height the printed
    // lines times the default row height (at least 32), and their pictures are cached. A row
    // printing nothing is 1 pixel high. Without selectable rows both picture caches are
    // emptied; the row count is cut after the last row that shows something (a row with a
    // description, or one with an amount, which changes the total, without one). A formatting
    // failure ends the refresh where it is. Returns the row count.
    int RefreshData();

    // Draws row `row` into rect (the grid's cell-draw handler; column and the grid's own
    // selected flag are not used): the row's RowLines, one default row height apart.
    void DrawGridDrawCell(QPainter& painter, int column, int row, const QRect& rect);
    // The texts row `row` draws (UTF-8): an item line, and a text line other than a receipt
    // header line, as the receipt prints it (print_detail, the printer's own routine); a
    // receipt header line (tag exactly "X", or a description of 30 characters or more) as its
    // description, code and, when not 0, amount ("%9.2f") on one text. Empty when the row has
    // no line or its formatting fails (logged). Also left in PrintedLines.
    std::vector<std::string> RowLines(int row);
    // The grid's click handler for the current row (row: the clicked row; without a grid the
    // caller gives it).
    void GridClick(int row);
    // The row lies between the first and last selectable rows and inside the grid.
    bool IsSelectableRow(int row) const;
    // End, Up and Down over the rows (kReceiptKey*); other keys do nothing.
    void MoveRow(int key);
    // false: the cell-draw handler is kept aside and the list is not drawn; true: a kept
    // handler is put back (nothing when none is kept).
    void SuspendDrawing(bool resume);
    bool DrawingSuspended() const { return drawingSuspended_; }

    // The rows.
    int RowCount() const;
    int RowHeight(int row) const;
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(int height) { defaultRowHeight_ = height; }
    int CurrentRow() const;
    void SetCurrentRow(int row);

    // The two colour pairs; the grid's own colours are its palette's text and base.
    ReceiptColours SelectedColours;
    ReceiptColours MarkedColours;
    // Reads [PANEL_RECEIPT] SELECTED and NEGATIVE of tillpoint.INI ("text,background"; a
    // colour left out or not recognised keeps its value); without the INI file the selected
    // text becomes white and the marked text blue.
    void LoadPanelColours();

    // The picture caches by item code and department code (null when not cached).
    const TItem_Info* ItemInfo(std::string_view code) const;
    const TItem_Info* DepartmentInfo(std::string_view code) const;
    std::size_t ItemInfoCount() const { return itemPictures_.size(); }
    std::size_t DepartmentInfoCount() const { return departmentPictures_.size(); }

    // The receipt text lines the last measured or drawn row printed.
    const std::vector<std::string>& PrintedLines() const { return printedLines_; }

    // A row's receipt text is kept with the line it was made from and made again only when
    // that line changes (its bytes), the sale changes (its register number) or the gift receipt
    // chooses other lines; so a scan formats the new line, not the whole sale. Off: every row
    // is formatted on every refresh and draw (the full pass the kept texts must equal).
    void SetKeepRowTexts(bool keep);

private:
    // printedLines_ made afresh from the receipt's own text of `row` (print_detail); a failure
    // is logged under `what` and leaves none. The number of lines print_detail answered.
    int print_row(int row, const char* what);
    bool highlighted(int row) const;
    bool marked(int row) const;
    void cache_item(std::string_view code);
    void cache_department(std::string_view code);
    void set_row_count(int count);
    void set_row_height(int row, int height);

    RegisterContext& context_;
    platform::ui::DrawGrid* grid_;
    std::function<void(QPainter&, int, int, const QRect&, bool)> keptDrawHandler_;
    bool drawingSuspended_ = false;
    std::map<std::string, std::unique_ptr<TItem_Info>, std::less<>> departmentPictures_;
    std::map<std::string, std::unique_ptr<TItem_Info>, std::less<>> itemPictures_;
    std::vector<std::string> printedLines_;
    // What a refresh makes of a row: its height and its part in the list.
    struct RowPlace {
        int height = 0;
        bool printed = false;    // formatted as receipt text (an "X" text line is not)
        bool stop = false;       // formatting failed: the refresh stops at this row
        bool selectable = false;
        bool item = false;
        bool shown = false;      // the list reaches down to this row
    };
    // The receipt text of each row as print_detail made it (result 0: none kept), what it was
    // made from, and the row's place as the last refresh made it (placed, with the row height
    // unit it was sized by).
    struct KeptRow {
        std::vector<std::uint8_t> line;
        std::vector<std::string> printed;
        int result = 0;
        bool placed = false;
        int unit = 0;
        RowPlace place;
    };
    // Drops every kept row when the sale or the gift receipt's choice of lines is not the one
    // they were made under.
    void drop_rows_of_another_sale();
    // True when the row's kept entry was made from the row's line as it now stands.
    bool kept_row_current(int row) const;
    // Formats the row (when it is formatted at all) and works out its place.
    RowPlace place_row(int row);
    // Keeps the place of a row that is not formatted, with its line.
    void keep_unprinted_row(int row, const RowPlace& place);
    std::vector<KeptRow> keptRows_;
    std::string keptSale_;       // the register number of the sale the kept rows belong to
    bool keptGiftReceipt_ = false; // the gift receipt's choice of lines the rows were made under
    int keptGiftReceiptLine_ = -1;
    bool keepRowTexts_ = true;
    std::vector<int> heights_;
    int rowCount_ = 0;
    int defaultRowHeight_ = 16;
    std::string imagesFolder_;
};

} // namespace reg
