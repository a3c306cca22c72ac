// The style-matrix rows under a style line of the order prints: a header band naming the
// components of the style's matrix and a sub-detail band with one row per variant item of the
// style on the order (its code, its component descriptions and its quantity). Each print form
// attaches one to its own detail band with its own column positions.
#pragma once

#include <array>
#include <string>

namespace bo {
class TMatrix_Tablefields;
class TMatrixLookup_Tablefields;
} // namespace bo
namespace platform::report {
class Band;
class Label;
class Report;
} // namespace platform::report

namespace orderdesk {

class WorkbenchHost;

// Positions (left, width) of the bands' columns, in report units.
struct MatrixRowLayout {
    bool show_code = true; // the variant's code column
    double code_left = 111, code_width = 96;
    // Component columns 1 to 4 (header and row) and the header's fifth caption.
    std::array<double, 5> component_left{208, 270, 332, 394, 455};
    double component_width = 62;
    double empty_left = 469, empty_width = 45;
    double quantity_left = 522, quantity_width = 44;
};

class StyleMatrixRows {
public:
    // Adds the header band QRSubDetail1Header and the sub-detail band QRSubDetail1 under
    // `detail` to the report.
    StyleMatrixRows(platform::report::Report& report, platform::report::Band& detail, WorkbenchHost& host,
                    const MatrixRowLayout& layout = {});

    // The matrix table and the component-list accessor while the print runs (not owned);
    // without them no line has matrix rows.
    void Attach(bo::TMatrix_Tablefields* matrix, bo::TMatrixLookup_Tablefields* lookup);
    // Marks the current line as having no rows.
    void NoRows();
    // For the current working line, at the end of the detail band's handler: a style line
    // (LINETYPE_ 2) whose style, matrix and first component exist fills the header captions
    // and leaves the saved lines on the first variant row of the style.
    void PrepareLine();
    // Whether another variant row follows; when one does it is filled.
    void QRSubDetail1NeedData(bool& more);
    // Fills the row of the current variant.
    void QRSubDetail1BeforePrint();
    // The text of component column `position` (0-based) for a component code of the item.
    std::string ComponentDescription(int position, const std::string& code);

    bool PrintOutstanding = false; // the outstanding print: empty rows of a printed order drop
    // The receipt's rows: RowOrdered (added by the print) shows the saved line's ORDERED and
    // RowQuantity its RECEIVED, each rounded to 3 decimals, whatever the order's state; every
    // row prints.
    bool ReceiptQuantities = false;
    platform::report::Label* RowOrdered = nullptr;

    platform::report::Band* QRSubDetail1Header;
    platform::report::Band* QRSubDetail1;
    std::array<platform::report::Label*, 5> HeaderCaptions{};
    platform::report::Label* RowCode;
    std::array<platform::report::Label*, 4> RowComponents{};
    platform::report::Label* RowEmpty;
    platform::report::Label* RowQuantity;

private:
    // Whether the saved lines' current row is a variant of the line's style.
    bool on_variant();
    // Moves the saved lines forward to the next variant row (or their end).
    void seek_variant();

    WorkbenchHost& host_;
    bo::TMatrix_Tablefields* matrix_ = nullptr;
    bo::TMatrixLookup_Tablefields* lookup_ = nullptr;
    std::string style_;
    bool row_printed_ = true;
};

} // namespace orderdesk
