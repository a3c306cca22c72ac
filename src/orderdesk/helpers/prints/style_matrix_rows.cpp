// The style-matrix rows of the order prints (see style_matrix_rows.h).
#include "orderdesk/helpers/prints/style_matrix_rows.h"

#include <exception>

#include "orderdesk/helpers/data/order_fields.h"
#include "orderdesk/helpers/data/workbench_host.h"
#include "platform/data/dataset.h"
#include "platform/report/report.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "shared/tables/group_fields.h"
#include "shared/tables/history_fields.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/rounding.h"

namespace orderdesk {

namespace pr = platform::report;

namespace {

// A matrix length, stored as a number and read as text: invalid text counts as 0.
int length_of(platform::data::Field& field) {
    return platform::whole_number_or_zero(platform::trim(field.AsString()));
}

// The label keeps the given width whatever its text (auto_size is off) and sits at the top of the
// band, so header and row labels built with the same left and width line up.
pr::Label& column(pr::Band& band, const char* name, double left, double width,
                  pr::HAlign align = pr::HAlign::Left) {
    pr::Label& label = band.add<pr::Label>(name);
    label.left = left;
    label.top = 0;
    label.width = width;
    label.auto_size = false;
    label.alignment = align;
    return label;
}

} // namespace

StyleMatrixRows::StyleMatrixRows(pr::Report& report, pr::Band& detail, WorkbenchHost& host,
                                 const MatrixRowLayout& layout)
    : host_(host) {
    QRSubDetail1 = &report.add_sub_detail("QRSubDetail1", detail, "QRSubDetail1Header");
    QRSubDetail1Header = QRSubDetail1->header;
    for (pr::Band* band : {QRSubDetail1Header, QRSubDetail1}) {
        band->height = 14;
        band->frame.left = band->frame.right = true;
    }
    // The band's tag is the state shared by the methods here: 1 means no rows are left for the
    // current line, 0 means the saved lines stand on a variant still to be handled. Starting at 1
    // keeps the band empty until PrepareLine succeeds.
    QRSubDetail1->tag = 1;

    const char* header_names[] = {"QRLabelComp1", "QRLabelComp2", "QRLabelComp3", "QRLabelComp4",
                                  "QRLabelComp5"};
    for (std::size_t i = 0; i < HeaderCaptions.size(); ++i) {
        HeaderCaptions[i] =
            &column(*QRSubDetail1Header, header_names[i], layout.component_left[i], layout.component_width);
        HeaderCaptions[i]->font.size = 8;
        HeaderCaptions[i]->font.bold = true;
    }
    RowCode = &column(*QRSubDetail1, "QRLabelVariantCode", layout.code_left, layout.code_width);
    RowCode->enabled = layout.show_code;
    const char* row_names[] = {"QRLabelRowComp1", "QRLabelRowComp2", "QRLabelRowComp3", "QRLabelRowComp4"};
    for (std::size_t i = 0; i < RowComponents.size(); ++i)
        RowComponents[i] =
            &column(*QRSubDetail1, row_names[i], layout.component_left[i], layout.component_width);
    RowEmpty = &column(*QRSubDetail1, "QRLabelRowEmpty", layout.empty_left, layout.empty_width);
    RowQuantity = &column(*QRSubDetail1, "QRLabelRowQty", layout.quantity_left, layout.quantity_width,
                          pr::HAlign::Right);
    for (pr::Label* label : {RowCode, RowComponents[0], RowComponents[1], RowComponents[2], RowComponents[3],
                             RowEmpty, RowQuantity})
        label->font.size = 8;

    // The row is filled while data is asked for, and the saved lines have already moved on by the
    // time the band prints. The before_print handler therefore only passes on row_printed_;
    // filling there would show the next variant.
    QRSubDetail1->on_need_data = [this](pr::Band&, bool& more) { QRSubDetail1NeedData(more); };
    QRSubDetail1->before_print = [this](pr::Band&, bool& print) { print = row_printed_; };
}

// Without a matrix PrepareLine gives no rows. With a matrix but no lookup the rows still print,
// showing component codes instead of descriptions.
void StyleMatrixRows::Attach(bo::TMatrix_Tablefields* matrix, bo::TMatrixLookup_Tablefields* lookup) {
    matrix_ = matrix;
    lookup_ = lookup;
}

void StyleMatrixRows::NoRows() {
    QRSubDetail1->tag = 1;
}

bool StyleMatrixRows::on_variant() {
    TPDetailsTablefields& saved = host_.SavedLines();
    return saved.Table && !saved.Table->Eof() && saved.StyleItemMatches(style_);
}

// Steps at least once, so the current row is never kept. A caller that may already be on a variant
// has to test on_variant first.
void StyleMatrixRows::seek_variant() {
    platform::data::DataSet* rows = host_.SavedLines().Table;
    if (!rows) return;
    do
        rows->Next();
    while (!rows->Eof() && !on_variant());
}

void StyleMatrixRows::PrepareLine() {
    // Set before any test, so that each early return below leaves the line without rows.
    QRSubDetail1->tag = 1;
    TPWDet_Tablefields& line = host_.WorkingLines();
    if (!matrix_ || line.LINETYPE_().AsInteger() != 2) return;
    // on_variant compares with style_, so it has to be set before the search through the saved
    // lines starts.
    style_ = line.STYLE_().AsString();

    platform::data::DataSet* rows = host_.SavedLines().Table;
    if (!rows || !rows->Active()) return;
    // The saved lines are shared and stand wherever the previous style line left them, so the
    // search restarts at the first row.
    rows->First();
    if (!rows->Eof() && !on_variant()) seek_variant();
    if (rows->Eof()) return;

    bo::TStyle_Tablefields& styles = host_.Styles();
    if (!styles.CODE_Exists(style_)) return;
    // The captions and lengths below, and later ComponentDescription, read the matrix record found
    // here.
    if (!matrix_->CODE_Exists(styles.MATRX_CODE().AsString())) return;
    if (length_of(matrix_->XCOMPLEN()) < 1) return;

    HeaderCaptions[0]->caption = matrix_->XCOMPDESC().AsString();
    struct Axis {
        platform::data::Field& length;
        platform::data::Field& text;
    };
    const Axis axes[] = {{matrix_->YCOMPLEN(), matrix_->YCOMPDESC()},
                         {matrix_->Z1COMPLEN(), matrix_->Z1COMPDESC()},
                         {matrix_->Z2COMPLEN(), matrix_->Z2COMPDESC()},
                         {matrix_->Z3COMPLEN(), matrix_->Z3COMPDESC()}};
    // Entry i drives header caption i + 1; the first component is never switched. With a Y length
    // of 2 and a Z1 length of 0, caption 1 and row column 1 show, while caption 2 is blanked and
    // hidden together with row column 2.
    for (std::size_t i = 0; i < 4; ++i) {
        const bool shown = length_of(axes[i].length) > 0;
        HeaderCaptions[i + 1]->enabled = shown;
        HeaderCaptions[i + 1]->caption = shown ? axes[i].text.AsString() : std::string();
        if (i < 3) RowComponents[i + 1]->enabled = shown; // the fifth caption has no row column
    }
    // Cleared last, once the style, its matrix and a first variant row are all known to exist.
    QRSubDetail1->tag = 0;
}

// Fills the current variant, then moves ahead to learn whether another follows. With two variants
// of which the first is dropped, one call fills and skips the first, fills the second, reaches the
// end, sets the tag to 1 and still answers true; the next call answers false at once.
void StyleMatrixRows::QRSubDetail1NeedData(bool& more) {
    more = false;
    if (QRSubDetail1->tag == 1) return;
    platform::data::DataSet* rows = host_.SavedLines().Table;
    // Rows that would not print are passed over here, so that a style with no row left
    // prints no header either.
    for (;;) {
        if (!rows || rows->Eof()) {
            QRSubDetail1->tag = 1;
            return;
        }
        if (on_variant()) {
            QRSubDetail1BeforePrint();
            more = row_printed_;
        }
        seek_variant();
        if (rows->Eof()) QRSubDetail1->tag = 1;
        if (more || QRSubDetail1->tag == 1) return;
    }
}

void StyleMatrixRows::QRSubDetail1BeforePrint() {
    TPDetailsTablefields& saved = host_.SavedLines();
    const std::int64_t status = host_.OrderHeader().STATUS().AsInteger();
    const double ordered = saved.ORDERED().AsFloat(), received = saved.RECEIVED().AsFloat();
    // With 10 ordered and 4 received, status 1 gives 6, status 2 gives 4 and any other status
    // gives 10.
    double quantity = status == 1 ? ordered - received : status == 2 ? received : ordered;
    // Rounding comes before the test for zero, so a remainder such as 0.0004 counts as nothing
    // outstanding. An over-received variant gives a negative quantity, which is not zero and still
    // prints.
    quantity = bo::RoundToDecimals(3, quantity);
    row_printed_ = !(PrintOutstanding && status == 1 && quantity == 0);
    RowQuantity->caption = platform::float_to_str(quantity);
    // Replaces the quantity and the print decision made above, so a row with zero quantities
    // prints too. RowOrdered may be null, in which case only the received quantity shows.
    if (ReceiptQuantities) {
        if (RowOrdered) RowOrdered->caption = platform::float_to_str(bo::RoundToDecimals(3, ordered));
        RowQuantity->caption = platform::float_to_str(bo::RoundToDecimals(3, received));
        row_printed_ = true;
    }

    const std::string code = saved.CODE().AsString();
    RowCode->caption = code;
    // The labels are reused from row to row. Clearing them before the look-up keeps the previous
    // variant's descriptions off a row whose item is not found; such a row shows just its code and
    // quantity.
    RowEmpty->caption.clear();
    for (pr::Label* label : RowComponents)
        label->caption.clear();

    bo::TPLU_Tablefields& items = host_.Items();
    bool found = false;
    try {
        found = items.CODE_Exists(code);
    } catch (const std::exception&) {
        found = false; // a failed look-up finds nothing
    }
    if (!found) return;
    RowComponents[0]->caption = ComponentDescription(0, items.COMPCODE00().AsString());
    RowComponents[1]->caption = ComponentDescription(1, items.COMPCODE01().AsString());
    RowComponents[2]->caption = ComponentDescription(2, items.COMPCODE02().AsString());
}

// Each character of the matrix's Z3COMPDESC names the kind of one column. With "CSW", column 0 is
// looked up in COLOUR.DBF by the item's COMPCODE01, although the caller passed COMPCODE00; the
// passed code is only the fallback text. The item table must stand on the variant's item.
std::string StyleMatrixRows::ComponentDescription(int position, const std::string& code) {
    if (!matrix_ || !lookup_ || position < 0) return code;
    const std::string kinds = matrix_->Z3COMPDESC().AsString();
    // A text shorter than three characters is not read as kinds at all, and a position past its
    // end has no kind; both give the plain code.
    if (kinds.size() < 3 || static_cast<std::size_t>(position) >= kinds.size()) return code;

    // The item's own code of the kind is looked up, whatever the column.
    bo::TPLU_Tablefields& items = host_.Items();
    const char* list = nullptr;
    std::string item_code;
    switch (kinds[static_cast<std::size_t>(position)]) {
    case 'C':
        list = "COLOUR.DBF";
        item_code = items.COMPCODE01().AsString();
        break;
    case 'S':
        list = "SIZE.DBF";
        item_code = items.COMPCODE00().AsString();
        break;
    case 'W':
        list = "WIDTH.DBF";
        item_code = items.COMPCODE02().AsString();
        break;
    default:
        return code;
    }
    try {
        // The list has to be chosen before the search, since one accessor serves all three lists.
        // A code that is absent or a look-up that throws falls through to the plain code.
        lookup_->SetListTable(list);
        if (lookup_->CODE_Exists(item_code)) return lookup_->DESC().AsString();
    } catch (const std::exception&) {
        // a failed look-up finds nothing
    }
    return code;
}

} // namespace orderdesk
