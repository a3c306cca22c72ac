// The item panel beside the receipt list: the chosen line's code, description, product number,
// quantity (with the stock on hand when the item is looked up again), price (with the item's
// bottle deposit) and amount in the screen cells of rows 0 to 5 (labels in column 20, values in
// column 30), the item's or its department's picture, and the line on the customer display.
#pragma once

#include <string>

class QImage;
class QLabel;
class QWidget;

namespace reg {

class RegisterContext;

// The screen cell of an item panel row: "scr_pos_<row>_20" (label) and "scr_pos_<row>_30"
// (value).
std::string ItemPanelLabelCell(int row);
std::string ItemPanelValueCell(int row);
inline constexpr int kItemPanelRows = 6;

// Fills the panel for the line of grid row `row` (a text line only clears it). The item is
// looked up again ("scr fill LP") when [PLUSEARCH] SHOW_OHQTY is "1", or when it is not set and
// the signed-in user's security has a third level set; "0" never. The quantity then shows the
// stock on hand ("%-6.6s On Hand: %g", French "En Main:" with language_descriptor "FR"). The
// bottle deposit is shown only when the item record holds this line's item. The row after the
// last line blanks the customer display.
void ShowItemPanel(RegisterContext& context, int row);
// Blanks the twelve cells and clears the picture.
void ClearItemPanel(RegisterContext& context);

// The amount the customer display shows for the line (the deposit rules of the terminal's
// customer_display_price and the tax code's deposit-included pricing); `shown` is false when
// the line shows no amount.
double CustomerDisplayAmount(RegisterContext& context, int line_index, bool& shown);

// Shows a picture in the picture box with the panel in the box's colour, or (picture null or
// empty) clears the box with the panel in its own colour; each widget's colour is its "Tag"
// property (0x00BBGGRR).
void SetPanelPicture(QWidget* panel, QLabel* picture_box, const QImage* picture);

} // namespace reg
