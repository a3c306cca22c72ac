// The Zebra label forms.
#include "register/print/zebra_label_forms.h"

#include <stdexcept>

#include "platform/text/strings.h"

namespace reg {

namespace report = platform::report;

// Builds a one-band report whose labels are created once, in the constructor, and filled only when
// the report is laid out. The two concrete forms differ just in the width, column positions and
// name suffixes they pass in. The before_print handler points back at the form and columns_ keeps
// pointers to the band's labels, so the form must outlive any print or preview. Assign Lines and
// call ApplyFont before printing: the handler reads Lines afresh, but does not touch fonts.
ZebraLabelForm::ZebraLabelForm(double report_width, const std::vector<double>& column_lefts,
                               const std::vector<std::string>& column_suffixes) {
    report::PageSetup& page = QuickRep.page;
    page.set_custom_size(report_width / report::kUnitsPerInch, kZebraBandHeight / report::kUnitsPerInch);
    page.orientation = report::Orientation::Portrait;
    page.top_mm = page.bottom_mm = page.left_mm = page.right_mm = 0;
    QuickRep.font = report::FontSpec{.family = kZebraFontName, .size = kZebraFontPoints, .bold = true};
    QuickRep.before_print = [this](report::Report& r, bool& print) { QuickRepBeforePrint(r, print); };

    QRBand1 = &QuickRep.add_band(report::BandKind::Detail, "QRBand1");
    QRBand1->height = kZebraBandHeight;
    QRBand1->color = report::kWhite;

    for (std::size_t c = 0; c < column_lefts.size(); ++c) {
        std::array<report::Label*, 3> rows{};
        for (int r = 0; r < 3; ++r) {
            // Row number and suffix make the name, so row 2 in the second column of TFormZebraZm3
            // is QRLabel2b. A suffix is needed for each column left, as both lists are read with
            // one index.
            report::Label& label =
                QRBand1->add<report::Label>("QRLabel" + std::to_string(r + 1) + column_suffixes[c]);
            label.left = column_lefts[c];
            label.top = kZebraRowTops[static_cast<std::size_t>(r)];
            label.width = kZebraLabelWidth;
            label.height = kZebraLabelHeight;
            label.alignment = report::HAlign::Center;
            label.auto_size = false;
            label.color = report::kWhite;
            label.font = QuickRep.font;
            rows[static_cast<std::size_t>(r)] = &label;
        }
        columns_.push_back(rows);
    }
    FormCreate();
}

report::Label& ZebraLabelForm::RowLabel(int column, int row) const {
    if (column < 0 || column >= Columns() || row < 1 || row > 3)
        throw std::out_of_range("no label at column " + std::to_string(column) + ", row " + std::to_string(row));
    return *columns_[static_cast<std::size_t>(column)][static_cast<std::size_t>(row - 1)];
}

std::vector<report::Label*> ZebraLabelForm::AllLabels() const {
    std::vector<report::Label*> out;
    for (const auto& column : columns_)
        out.insert(out.end(), column.begin(), column.end());
    return out;
}

void ZebraLabelForm::FormCreate() {
    Lines.clear();
    WorkingLines.clear();
    for (report::Label* label : AllLabels())
        label->caption.clear();
}

void ZebraLabelForm::ApplyFont() {
    const bool name = !platform::trim(OverrideFont.name).empty();
    // Name and size are taken independently, and QuickRep.font stays as designed; a later change
    // to OverrideFont shows only after another call.
    for (report::Label* label : AllLabels()) {
        if (name) label->font.family = OverrideFont.name;
        if (OverrideFont.size > 0) label->font.size = OverrideFont.size;
    }
}

int ZebraLabelForm::CollectLines() {
    WorkingLines.clear();
    // Blank lines are dropped before counting, so "A", " ", "B" is laid out as two lines, not
    // three.
    for (const std::string& line : Lines)
        if (!platform::trim(line).empty()) WorkingLines.push_back(line);
    return static_cast<int>(WorkingLines.size());
}

void ZebraLabelForm::QuickRepBeforePrint(report::Report& /*report*/, bool& /*print*/) {
    const int n = CollectLines();
    for (int c = 0; c < Columns(); ++c) {
        switch (n) {
        case 1:
            // A single line goes to the middle row, which spans units 15 to 36 of the 48.
            RowLabel(c, 1).enabled = false;
            RowLabel(c, 2).caption = WorkingLines[0];
            RowLabel(c, 3).enabled = false;
            break;
        case 2:
            RowLabel(c, 1).caption = WorkingLines[0];
            RowLabel(c, 2).caption = WorkingLines[1];
            break;
        case 3:
            for (int r = 1; r <= 3; ++r)
                RowLabel(c, r).caption = WorkingLines[static_cast<std::size_t>(r - 1)];
            break;
        default:
            break;
        }
    }
    if (n == 2) TwoLineLayout();
}

void ZebraLabelForm::TwoLineLayout() {
    // Height 48 gives a = 9 and tops 8 and 26; row 2 then ends at 47, still inside the band.
    const int a = static_cast<int>(QRBand1->height) / 5;
    for (int c = 0; c < Columns(); ++c) {
        RowLabel(c, 1).top = a - 1;
        RowLabel(c, 2).top = 3 * a - 1;
        RowLabel(c, 3).enabled = false;
    }
}

void ZebraLabelForm::SetReportWidth(double width) {
    // The label columns keep their positions; a width of 300 is stored as 3.125 inches.
    QuickRep.page.set_custom_size(width / report::kUnitsPerInch, QuickRep.page.custom_height_in);
}

double ZebraLabelForm::ReportWidth() const {
    return QuickRep.page.custom_width_in * report::kUnitsPerInch;
}

TFormZebraZm::TFormZebraZm() : ZebraLabelForm(96, {0}, {""}) {}

TFormZebraZm3::TFormZebraZm3() : ZebraLabelForm(300, {0, 115, 229}, {"", "b", "c"}) {}

} // namespace reg
