// The register screen preview: the panels of the layout model at their pixels, in their colours
// and fonts, with sample texts. Docking follows the register's main form: the touch panel
// first, then the receipt's top and bottom bars across the width, then the side strip and the
// receipt from the docked side inwards; the status bar keeps the bottom.
#include "termsetup/term_preview.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTableWidget>

#include <algorithm>
#include <array>

#include "platform/ui/ui_service.h"
#include "shared/screen/layout_values.h"
#include "shared/screen/screen_info.h"
#include "termsetup/data_file_base_info.h"
#include "termsetup/term_controls.h"

namespace termsetup {

namespace {

// Pixel widths of the nine status bar sections. They add up to 730, so on a wider form the rest of
// the bar to the right of the last section stays empty.
constexpr std::array<int, 9> kStatusWidths{200, 80, 120, 40, 40, 50, 75, 75, 50};

// One entry per grid row, 21 in total. The columns are lined up with spaces, so prices and amounts
// stand under their headings only in a fixed-pitch font.
constexpr const char* kReceiptRows[] = {
    "",
    "                Orvanta POS",
    "       Thank you for shopping with us",
    "",
    "   Aug 22/2002  11:53:55  #34492  1",
    "   Clerk: Cashier #3  Cashier : Cashier #3",
    "",
    "   Item #         Price     Qty   Amount",
    "   1004            4.69       1     4.69",
    "   Shreddies",
    "                              ----------",
    "                     SubTotal:      4.69",
    "                          GST:      0.00",
    "                          PST:      0.00",
    "                              ----------",
    "                    Total due:      4.69",
    "      Tendered :        Cash :      4.69",
    "",
    "     This is where you enter any messages",
    "     annoucements, greetings or general",
    "      information regarding your store!",
};

// Sets both Window, which plain widgets paint, and Base, which edit fields and item views paint,
// so one colour works for either kind. The fill flag is needed because a child widget otherwise
// shows its parent's background. Starting from the current palette keeps text colours set earlier.
void set_background(QWidget& widget, shared::ScreenColor color) {
    QPalette look = widget.palette();
    look.setColor(QPalette::Window, ToQColor(color));
    look.setColor(QPalette::Base, ToQColor(color));
    widget.setPalette(look);
    widget.setAutoFillBackground(true);
}

// A QFont carries no colour, so the colour of the layout font goes into the palette. Child labels
// that set neither font nor palette inherit both, which is how the cells of a panel get its look
// from one call on the panel.
void set_font(QWidget& widget, const shared::LayoutFont& font) {
    widget.setFont(ToQFont(font));
    QPalette look = widget.palette();
    look.setColor(QPalette::WindowText, ToQColor(font.color));
    look.setColor(QPalette::Text, ToQColor(font.color));
    widget.setPalette(look);
}

// The explicit hide matters: Qt shows children along with their parent unless they were hidden by
// a call, so a panel stays out of sight until the layout step shows it. The parent owns the panel.
QFrame* new_panel(QWidget* parent, const char* name) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameStyle(QFrame::Box | QFrame::Plain);
    panel->setLineWidth(1);
    panel->setMidLineWidth(0);
    panel->hide();
    return panel;
}

QLabel* new_label(QWidget* parent, const QString& name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

// Appends top to bottom, so the index in the vector is the row, which stack_rows and set_texts
// rely on. Names read prefix, row, column: "Summary_4_1" is the fifth row of the right column.
void new_cells(QWidget* parent, std::vector<QLabel*>& cells, const char* prefix, int column, int rows) {
    for (int row = 0; row < rows; ++row)
        cells.push_back(new_label(parent, QString::asprintf("%s_%d_%d", prefix, row, column)));
}

// Measures the font the panel has now, so call it after place_panel has set the layout font.
int text_height(const QWidget& panel) {
    return QFontMetrics(panel.font()).height();
}

// Each cell directly under the one above, with its left, width and height.
void stack_rows(std::vector<QLabel*>& cells) {
    // The caller places cell 0 and the rest copy from it, so a column is laid out by one
    // setGeometry. With cell 0 at top 4 and height 18, the next cells start at 22 and 40. An empty
    // or one-cell column is left as it is.
    for (std::size_t i = 1; i < cells.size(); ++i) {
        const QRect above = cells[i - 1]->geometry();
        cells[i]->setGeometry(above.left(), above.top() + above.height(), above.width(), above.height());
    }
}

// Texts beyond the last cell are dropped, and cells beyond the last text keep what they had.
void set_texts(std::vector<QLabel*>& cells, std::initializer_list<const char*> texts) {
    std::size_t i = 0;
    for (const char* text : texts)
        if (i < cells.size()) cells[i++]->setText(QString::fromLatin1(text));
}

} // namespace

// Builds the whole widget tree once, with no model and no panel positions; those come from
// LayoutPanels on each ShowPreview. The panels are direct children of the form, so the Left and
// Top of a layout are form coordinates. Qt's parent links own the widgets, so the member pointers
// need no delete.
TFormTillpoint::TFormTillpoint(platform::ui::UiService& ui, const shared::ScreenInfo& screen, QWidget* parent)
    : QDialog(parent), ui_(ui), screen_(screen) {
    setObjectName(QStringLiteral("FormTillpoint"));
    setWindowTitle(QString());
    sDrawbox_Customer_Image = new_panel(this, "sDrawbox_Customer_Image");
    sDrawbox_Product_Image = new_panel(this, "sDrawbox_Product_Image");
    sDrawbox_Main_Image = new_panel(this, "sDrawbox_Main_Image");
    sDrawbox_Slide_Show = new_panel(this, "sDrawbox_Slide_Show");
    sDrawbox_17_40 = new_panel(this, "sDrawbox_17_40");
    sDrawbox_17_60 = new_panel(this, "sDrawbox_17_60");
    sDrawbox_7_40 = new_panel(this, "sDrawbox_7_40");
    sDrawbox_10_40 = new_panel(this, "sDrawbox_10_40");
    sDrawbox_Product_Info = new_panel(this, "sDrawbox_Product_Info");
    sDrawbox_Scale = new_panel(this, "sDrawbox_Scale");
    sDrawbox_0_0M = new_panel(this, "sDrawbox_0_0M");
    sDrawbox_0_0t = new_panel(this, "sDrawbox_0_0t");
    sDrawbox_0_0b = new_panel(this, "sDrawbox_0_0b");
    sDrawbox_0_0s = new_panel(this, "sDrawbox_0_0s");
    sDrawbox_0_0 = new_panel(this, "sDrawbox_0_0");
    sDrawbox_0_40 = new_panel(this, "sDrawbox_0_40");

    MenuScrollBox = new QScrollArea(sDrawbox_0_0M);
    MenuScrollBox->setObjectName(QStringLiteral("MenuScrollBox"));
    MenuScrollBox->setFrameStyle(QFrame::NoFrame);
    MenuScrollBox->setWidgetResizable(true);
    // An unfilled viewport lets the colour of the touch panel show behind the scroll box.
    MenuScrollBox->viewport()->setAutoFillBackground(false);

    // A receipt line is one whole row in a single column. With 100 rows against 21 sample lines,
    // the blank rows continue the paper below the text.
    DrawGrid_RCPT = new QTableWidget(100, 1, sDrawbox_0_0);
    DrawGrid_RCPT->setObjectName(QStringLiteral("DrawGrid_RCPT"));
    DrawGrid_RCPT->horizontalHeader()->hide();
    DrawGrid_RCPT->verticalHeader()->hide();
    DrawGrid_RCPT->setSelectionBehavior(QAbstractItemView::SelectRows);
    DrawGrid_RCPT->setShowGrid(false);
    DrawGrid_RCPT->setFrameStyle(QFrame::NoFrame);
    DrawGrid_RCPT->setFocusPolicy(Qt::NoFocus);
    // Without this the 100 rows would usually bring up a vertical bar, which would cover part of
    // the one column, as that is set to the full inner width.
    DrawGrid_RCPT->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DrawGrid_RCPT->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    EntryPrompt = new_label(sDrawbox_0_40, QStringLiteral("EntryPrompt"));
    EntryMarker = new_label(sDrawbox_0_40, QStringLiteral("EntryMarker"));
    EntryEdit = new QLineEdit(sDrawbox_0_40);
    EntryEdit->setObjectName(QStringLiteral("EntryEdit"));
    // The field is a picture of the entry line: without focus it takes no typing, and the keys
    // stay available to close the form.
    EntryEdit->setFocusPolicy(Qt::NoFocus);

    for (int column = 0; column < 2; ++column) {
        new_cells(sDrawbox_17_40, TransInfoCells[column], "TransInfo", column, 5);
        new_cells(sDrawbox_17_60, SummaryCells[column], "Summary", column, 5);
        new_cells(sDrawbox_Product_Info, ProductInfoCells[column], "ProductInfo", column, 6);
    }
    // The first account column has a seventh row with no partner in the other two columns,
    // matching the seven sample texts for it.
    for (int column = 0; column < 3; ++column)
        new_cells(sDrawbox_10_40, AccountCells[column], "Account", column, column == 0 ? 7 : 6);
    TotalCaption = new_label(sDrawbox_7_40, QStringLiteral("TotalCaption"));
    TotalAmount = new_label(sDrawbox_7_40, QStringLiteral("TotalAmount"));
    // Right alignment keeps the end of the amount at the right margin whatever the width of its
    // digits.
    TotalAmount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ScaleLine1 = new_label(sDrawbox_Scale, QStringLiteral("ScaleLine1"));
    ScaleLine2 = new_label(sDrawbox_Scale, QStringLiteral("ScaleLine2"));
    for (QLabel* label : {ScaleLine1, ScaleLine2})
        label->setAlignment(Qt::AlignCenter);
    // Each picture panel gets exactly one label. LayoutPanels looks it up as the panel's first
    // QLabel child, so a second label here could be picked instead.
    CustomerImageCaption = new_label(sDrawbox_Customer_Image, QStringLiteral("CustomerImageCaption"));
    ProductImageCaption = new_label(sDrawbox_Product_Image, QStringLiteral("ProductImageCaption"));
    MainImageCaption = new_label(sDrawbox_Main_Image, QStringLiteral("MainImageCaption"));
    SlideShowCaption = new_label(sDrawbox_Slide_Show, QStringLiteral("SlideShowCaption"));
    for (QLabel* label : {CustomerImageCaption, ProductImageCaption, MainImageCaption, SlideShowCaption})
        label->setAlignment(Qt::AlignCenter);

    StatusBar1 = new QFrame(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    int x = 0;
    // Sections are placed edge to edge: they start at 0, 200, 280, 400 and so on, the last at 680.
    // These positions are final, as later layout moves and widens only the bar around them.
    for (std::size_t i = 0; i < kStatusWidths.size(); ++i) {
        auto* section = new_label(StatusBar1, QStringLiteral("StatusPanel%1").arg(i));
        section->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        section->setGeometry(x, 0, kStatusWidths[i], kStatusBarHeight);
        x += kStatusWidths[i];
    }
}

// Keeps the pointer and not a copy: apply_docking reads the model again on each resize, so it must
// stay alive as long as the form can be resized. A null layout opens nothing and also turns
// docking off.
void TFormTillpoint::ShowPreview(const DataFileBaseInfo* Layout) {
    layout_ = Layout;
    if (!layout_) return;
    LayoutPanels();
    FillSampleTexts();
    // Maximizing changes the size LayoutPanels has just worked out; the resize event that follows
    // docks the panels again to the real size.
    setWindowState(Qt::WindowMaximized);
    ui_.run_modal(*this);
}

// Grows and never shrinks, so the form ends up large enough for the most demanding request, in
// whatever order the panels ask.
void TFormTillpoint::grow_to(int width, int height) {
    resize(std::max(this->width(), width), std::max(this->height(), height));
}

// Moves the panel to its model rectangle and makes the form reach past it: Left 600, Width 200,
// Top 500, Height 90 ask for at least 805 by 605. Because of raise(), a panel placed later covers
// earlier ones where they overlap, so the call order in LayoutPanels is the stacking order.
// Without with_font the panel keeps the inherited form font.
void TFormTillpoint::place_panel(QFrame& panel, const shared::TPanelLayout& layout, bool with_font) {
    set_background(panel, layout.Color);
    panel.setGeometry(layout.Left, layout.Top, layout.Width, layout.Height);
    grow_to(layout.Left + layout.Width + 5, layout.Top + layout.Height + 15);
    if (with_font) set_font(panel, layout.Font);
    panel.show();
    panel.raise();
}

// Places the panels from the model, sizing the form as it goes, and docks last, when the final
// size and both dock sides are known. It can run again for another model: panels now switched off
// are hidden and the dock sides are set anew.
void TFormTillpoint::LayoutPanels() {
    if (!layout_) return;
    const DataFileBaseInfo& m = *layout_;
    // 1. The form.
    setFont(ToQFont(screen_.IconFont()));
    set_background(*this, m.Color);
    set_font(*this, m.Font);
    // Going back to the screen size first drops any growth left from an earlier layout. A layout
    // made for a larger screen then enlarges the form through grow_to.
    resize(screen_.Width(), screen_.Height());

    // Hides a panel that is switched off and tells the caller whether to lay it out. The receipt
    // and the entry line do not go through this check, so they appear whatever their Visible flag
    // says.
    const auto hide_unless = [](QFrame& panel, const shared::TPanelLayout& p) {
        if (!p.Visible) panel.hide();
        return p.Visible;
    };
    // 3. Transaction information and summary: 5 rows of 2 columns.
    const auto text_rows = [&](QFrame& panel, const shared::TPanelLayout& p,
                               std::vector<QLabel*>(&cells)[2]) {
        if (!hide_unless(panel, p)) return;
        place_panel(panel, p, true);
        const int row = text_height(panel) + 2;
        // Stretches a panel too low for its rows: a font height of 16 gives rows of 18, so the
        // panel becomes at least 90 high.
        if (panel.height() < 5 * row) panel.resize(panel.width(), 5 * row);
        // The right column is measured from the right edge and the left one takes what remains. A
        // panel 300 wide with right margin 10, right column 120 and left margin 8 puts the right
        // column at 170 and makes the left one 162 wide.
        const int right_left = panel.width() - p.RightMargin - p.RightColumnWidth;
        cells[1][0]->setGeometry(right_left, p.TopMargin, p.RightColumnWidth, row);
        cells[0][0]->setGeometry(p.LeftMargin, p.TopMargin, right_left - p.LeftMargin, row);
        stack_rows(cells[0]);
        stack_rows(cells[1]);
    };
    text_rows(*sDrawbox_17_40, m.TransInfo, TransInfoCells);
    text_rows(*sDrawbox_17_60, m.Summary, SummaryCells);

    // 4. Total.
    if (hide_unless(*sDrawbox_7_40, m.Total)) {
        place_panel(*sDrawbox_7_40, m.Total, true);
        // QFontInfo gives the pixel size actually in use; QFont's own pixelSize is -1 for a font
        // set in points.
        const int high = QFontInfo(sDrawbox_7_40->font()).pixelSize();
        // Measures the same text that FillSampleTexts puts in the caption, so change both
        // together. The amount begins where this width ends.
        const int caption_width =
            QFontMetrics(sDrawbox_7_40->font()).horizontalAdvance(QStringLiteral("Total:")) + 4;
        TotalCaption->setGeometry(m.Total.LeftMargin, m.Total.TopMargin, caption_width, high);
        const int amount_right = sDrawbox_7_40->width() - m.Total.RightMargin;
        const int amount_left = m.Total.LeftMargin + caption_width;
        TotalAmount->setGeometry(amount_left, m.Total.TopMargin, std::max(0, amount_right - amount_left),
                                 high);
    }

    // 5. Customer account.
    if (hide_unless(*sDrawbox_10_40, m.AccountInfo)) {
        const shared::TPanelLayout& p = m.AccountInfo;
        place_panel(*sDrawbox_10_40, p, true);
        const int row = text_height(*sDrawbox_10_40) + 4;
        // Room for six rows and 5 pixels more: a font height of 16 gives rows of 20 and a minimum
        // of 125.
        if (sDrawbox_10_40->height() < 6 * row + 5)
            sDrawbox_10_40->resize(sDrawbox_10_40->width(), 6 * row + 5);
        const int width = sDrawbox_10_40->width();
        // This column runs on beneath the other two. Their labels were created later and so lie on
        // top, which lets a long customer line pass behind the balance columns.
        AccountCells[0][0]->setGeometry(p.LeftMargin, p.TopMargin, width - p.RightMargin, row);
        // Must be placed before the middle column, which takes its position from this one. With
        // width 400 and right margin 10, this column spans 329 to 390 and the middle one 231 to
        // 329.
        AccountCells[2][0]->setGeometry(width - p.RightMargin - 61, p.TopMargin, 61, row);
        AccountCells[1][0]->setGeometry(AccountCells[2][0]->x() - 98, p.TopMargin, 98, row);
        for (auto& column : AccountCells)
            stack_rows(column);
    }

    // 6. The picture panels.
    const std::pair<QFrame*, const shared::TPanelLayout*> pictures[] = {
        {sDrawbox_Customer_Image, &m.CustomerImage},
        {sDrawbox_Main_Image, &m.TerminalImage},
        {sDrawbox_Slide_Show, &m.SlideShow},
        {sDrawbox_Product_Image, &m.ProductImage}};
    for (const auto& [panel, p] : pictures) {
        if (!hide_unless(*panel, *p)) continue;
        place_panel(*panel, *p, false);
        // The one-pixel inset leaves the panel's frame line visible around the caption; the lower
        // bound keeps tiny panels from giving a negative size.
        if (auto* caption = panel->findChild<QLabel*>())
            caption->setGeometry(1, 1, std::max(0, panel->width() - 2), std::max(0, panel->height() - 2));
    }

    // 7. Item information: 6 rows of 2 columns, no side margins.
    if (hide_unless(*sDrawbox_Product_Info, m.ProductInfo)) {
        const shared::TPanelLayout& p = m.ProductInfo;
        place_panel(*sDrawbox_Product_Info, p, true);
        const int row = text_height(*sDrawbox_Product_Info) + 2;
        if (sDrawbox_Product_Info->height() < 6 * row)
            sDrawbox_Product_Info->resize(sDrawbox_Product_Info->width(), 6 * row);
        const int width = sDrawbox_Product_Info->width();
        // "AAMOUNT:" is only a measuring text for the left column. If it is 80 wide in a 300 wide
        // panel, the right column is 210 wide from 90 on, and the left one 80 wide, with a gap of
        // 10 between them.
        const int right_width =
            width -
            QFontMetrics(sDrawbox_Product_Info->font()).horizontalAdvance(QStringLiteral("AAMOUNT:")) - 10;
        ProductInfoCells[1][0]->setGeometry(width - right_width, p.TopMargin, right_width, row);
        ProductInfoCells[0][0]->setGeometry(0, p.TopMargin, std::max(0, width - right_width - 10), row);
        stack_rows(ProductInfoCells[0]);
        stack_rows(ProductInfoCells[1]);
    }

    // 8. Scale.
    if (hide_unless(*sDrawbox_Scale, m.Scale)) {
        place_panel(*sDrawbox_Scale, m.Scale, true);
        const int row = text_height(*sDrawbox_Scale) + 2;
        const int width = std::max(0, sDrawbox_Scale->width() - 10);
        ScaleLine1->setGeometry(5, m.Scale.TopMargin, width, row);
        // TopMargin serves twice, above the first line and between the two: with margin 6 and rows
        // of 20 the lines start at 6 and 32.
        ScaleLine2->setGeometry(5, m.Scale.TopMargin + row + m.Scale.TopMargin, width, row);
    }

    // 9. Touch screen panel.
    menu_dock_ = 0;
    if (hide_unless(*sDrawbox_0_0M, m.MainMenu)) {
        place_panel(*sDrawbox_0_0M, m.MainMenu, true);
        // Sides 1 to 4 are left, right, top and bottom, as in apply_docking. Any other value means
        // 0, which leaves the panel at its own rectangle.
        menu_dock_ = m.MainMenu.Alignment >= 1 && m.MainMenu.Alignment <= 4 ? m.MainMenu.Alignment : 0;
    }

    // 10. Receipt.
    const shared::TPanelLayout& r = m.Receipt;
    // Docking changes the meaning of the receipt's numbers: Top becomes the height of the top bar,
    // Height that of the bottom bar and Left the width of the side strip, while Width stays the
    // receipt's own. A zero means no such bar. Undocked, the four are a plain rectangle.
    receipt_dock_ = r.Alignment == 1 || r.Alignment == 2 ? r.Alignment : 0;
    sDrawbox_0_0t->setVisible(receipt_dock_ != 0 && r.Top > 0);
    sDrawbox_0_0b->setVisible(receipt_dock_ != 0 && r.Height > 0);
    sDrawbox_0_0s->setVisible(receipt_dock_ != 0 && r.Left > 0);
    for (QFrame* bar : {sDrawbox_0_0t, sDrawbox_0_0b, sDrawbox_0_0s})
        bar->setFrameStyle(QFrame::NoFrame);
    // For a docked receipt this rectangle is provisional, as apply_docking replaces it; the font,
    // colour, showing and raising remain.
    place_panel(*sDrawbox_0_0, r, true);
    const QFont receipt_font = sDrawbox_0_0->font();
    DrawGrid_RCPT->setFont(receipt_font);
    const int receipt_row = QFontMetrics(receipt_font).height();
    // The minimum is lowered first because a larger style default would keep the rows higher than
    // a small font needs.
    DrawGrid_RCPT->verticalHeader()->setMinimumSectionSize(1);
    DrawGrid_RCPT->verticalHeader()->setDefaultSectionSize(receipt_row);
    QPalette grid_look = DrawGrid_RCPT->palette();
    grid_look.setColor(QPalette::Base, ToQColor(r.Color));
    grid_look.setColor(QPalette::Text, ToQColor(r.Font.color));
    DrawGrid_RCPT->setPalette(grid_look);

    // 11. Entry line.
    const shared::TPanelLayout& e = m.Entry;
    place_panel(*sDrawbox_0_40, e, true);
    // Here r.Height is the thickness of the bottom bar, so the form must fit the entry line, that
    // bar and the status bar one below the other. An entry line at 500 and 60 high with a bar of
    // 100 needs 660 plus the status bar.
    if (!sDrawbox_0_0b->isHidden())
        grow_to(e.Left + e.Width + 5, e.Top + e.Height + r.Height + kStatusBarHeight);
    const int high = QFontInfo(sDrawbox_0_40->font()).pixelSize();
    const QFontMetrics entry_metrics(sDrawbox_0_40->font());
    EntryPrompt->setGeometry(5, 1, entry_metrics.horizontalAdvance(QStringLiteral("Scan/Enter Item")) + 4,
                             high);
    EntryMarker->setGeometry(5, 1 + high + 5, entry_metrics.horizontalAdvance(QStringLiteral(">")) + 4, high);
    // The field follows the marker and ends 5 pixels before the panel's right edge: a marker 14
    // wide puts it at 24, and in a 400 wide panel it gets 371.
    const int edit_left = EntryMarker->x() + EntryMarker->width() + 5;
    EntryEdit->setGeometry(edit_left, EntryMarker->y(), std::max(0, e.Width - 5 - edit_left), high + 4);

    // Needed although resizeEvent docks too: Qt holds back resize events while the form is hidden,
    // and a resize to the same size sends none.
    apply_docking();
    // Each placed panel was raised above its siblings, so the bar has to be raised after them.
    StatusBar1->raise();
    // 12. Centred on the screen.
    move((screen_.Width() - width()) / 2, (screen_.Height() - height()) / 2);
}

// Cuts strips off a free rectangle, each docked widget taking its side of what the earlier ones
// left. Thicknesses come from the model and not from the widgets' present size, so repeated runs
// at one size give the same result. Before a layout is set it does nothing.
void TFormTillpoint::apply_docking() {
    if (!layout_) return;
    const shared::TPanelLayout& r = layout_->Receipt;
    StatusBar1->setGeometry(0, height() - kStatusBarHeight, width(), kStatusBarHeight);
    QRect free(0, 0, width(), std::max(0, height() - kStatusBarHeight));
    const auto dock = [&free](QWidget& widget, int side, int size) {
        switch (side) {
        case 3: // top
            widget.setGeometry(free.left(), free.top(), free.width(), size);
            free.setTop(free.top() + size);
            break;
        case 4: // bottom
            // QRect::bottom() is top + height - 1, hence the + 1. With 740 free rows from 0,
            // bottom() is 739; a bar of 100 starts at 640 and the free area then ends at 639. The
            // right side works the same way.
            widget.setGeometry(free.left(), free.bottom() + 1 - size, free.width(), size);
            free.setBottom(free.bottom() - size);
            break;
        case 1: // left
            widget.setGeometry(free.left(), free.top(), size, free.height());
            free.setLeft(free.left() + size);
            break;
        case 2: // right
            widget.setGeometry(free.right() + 1 - size, free.top(), size, free.height());
            free.setRight(free.right() - size);
            break;
        default:
            break;
        }
    };
    if (menu_dock_ != 0) {
        const shared::TPanelLayout& t = layout_->MainMenu;
        // Top and bottom docking use the panel's Height as thickness, left and right its Width;
        // the other dimension comes from the free area.
        dock(*sDrawbox_0_0M, menu_dock_, menu_dock_ >= 3 ? t.Height : t.Width);
    }
    MenuScrollBox->setGeometry(1, 1, std::max(0, sDrawbox_0_0M->width() - 2),
                               std::max(0, sDrawbox_0_0M->height() - 2));
    if (receipt_dock_ != 0) {
        // isHidden() reports the bar's own setting. isVisible() would be false for any bar while
        // the form itself is not yet shown, and the first docking would skip them.
        if (!sDrawbox_0_0t->isHidden()) dock(*sDrawbox_0_0t, 3, r.Top);
        if (!sDrawbox_0_0b->isHidden()) dock(*sDrawbox_0_0b, 4, r.Height);
        // The strip is cut off before the receipt and so lies outside it. On a free width of 1024,
        // docked right with Left 50 and Width 300, the strip starts at 974 and the receipt at 674.
        if (!sDrawbox_0_0s->isHidden()) dock(*sDrawbox_0_0s, receipt_dock_, r.Left);
        dock(*sDrawbox_0_0, receipt_dock_, r.Width);
    }
    DrawGrid_RCPT->setGeometry(1, 1, std::max(0, sDrawbox_0_0->width() - 2),
                               std::max(0, sDrawbox_0_0->height() - 2));
    // The column does not follow the grid's width by itself, so it is set again after each
    // docking.
    DrawGrid_RCPT->setColumnWidth(0, std::max(0, sDrawbox_0_0->width() - 2));
}

void TFormTillpoint::FillSampleTexts() {
    EntryPrompt->setText(QStringLiteral("Scan/Enter Item"));
    EntryMarker->setText(QStringLiteral(">"));
    EntryEdit->clear();
    TotalCaption->setText(QStringLiteral("Total:"));
    TotalAmount->setText(QStringLiteral("0.00"));
    CustomerImageCaption->setText(QStringLiteral("Customer Image"));
    MainImageCaption->setText(QStringLiteral("Main Logo"));
    SlideShowCaption->setText(QStringLiteral("Slide Show"));
    ProductImageCaption->setText(QStringLiteral("Item Image"));
    set_texts(ProductInfoCells[0], {"Item", "Line 2", "Line 3", "Line 4", "Line 5", "Line 6"});
    set_texts(ProductInfoCells[1], {"Info", "0.00", "0.00", "0.00", "0.00", "0.00"});
    set_texts(AccountCells[0],
              {"Customer Account", "Line 2", "Line 3", "Line 4", "Line 5", "Line 6", "Line 7"});
    // The empty texts keep "Total:" in the sixth row, level with its amount in the next column.
    set_texts(AccountCells[1], {"Balance:", "", "", "", "", "Total:"});
    set_texts(AccountCells[2], {"0.00", "", "", "", "", "0.00"});
    set_texts(TransInfoCells[0], {"Trans ", "Line 2:", "Line 3:", "Line 4:", "Line 5:"});
    set_texts(TransInfoCells[1], {"Information", " 0.00", " 0.00", " 0.00", " 0.00"});
    set_texts(SummaryCells[0], {"Transaction ", "Line 2:", "Line 3:", "Line 4:", "Line 5:"});
    set_texts(SummaryCells[1], {"Summry", " 0.00", " 0.00", " 0.00", " 0.00"});
    ScaleLine1->setText(QStringLiteral("Weight"));
    ScaleLine2->setText(QStringLiteral("------"));
    for (int row = 0; row < DrawGrid_RCPT->rowCount(); ++row) {
        // Rows past the end of the sample receipt get an empty text, which also keeps the index
        // within the array.
        const char* text = row < static_cast<int>(std::size(kReceiptRows)) ? kReceiptRows[row] : "";
        // The grid takes ownership of the item and deletes the one it replaces, so filling again
        // on a later preview does not pile up items.
        DrawGrid_RCPT->setItem(row, 0, new QTableWidgetItem(QString::fromLatin1(text)));
    }
}

void TFormTillpoint::keyPressEvent(QKeyEvent* event) {
    // The form has no button for Enter to press, so it is handled here. Escape is caught as well,
    // which makes it end with the accepted result instead of QDialog's rejected one.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Keeps docked panels and the status bar at the edges when the form is maximized or resized;
// undocked panels stay where LayoutPanels put them.
void TFormTillpoint::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    apply_docking();
}

} // namespace termsetup
