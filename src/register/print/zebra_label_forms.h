// The Zebra label forms: one to three lines of text on a small label for a Zebra printer,
// laid out on a report of one band. TFormZebraZm has one column of labels (report 96 x 48),
// TFormZebraZm3 three (report 300 x 48, columns at 0, 115 and 229); both otherwise alike.
//
// Layout, in report units (1/96 inch): no margins, one band QRBand1 of height 48, white. Each
// column holds three labels, 103 x 21, at tops -1, 15 and 30 (rows 1 to 3), text centred,
// white and opaque, cut at their edges, "Helvetica Narrow" bold of 15 pixels (11.25 points).
// Their captions start empty.
//
// The caller assigns the label lines to Lines, may set OverrideFont and call ApplyFont, sets
// the report's printer and copies, and prints or previews QuickRep; the lines are placed
// each time the report is laid out (QuickRepBeforePrint). A form serves one print: a row
// disabled by one layout stays disabled.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/report/report.h"

namespace reg {

// The label font of the design.
inline constexpr const char* kZebraFontName = "Helvetica Narrow";
inline constexpr double kZebraFontPoints = 11.25; // 15 pixels
inline constexpr double kZebraBandHeight = 48;
inline constexpr double kZebraLabelWidth = 103;
inline constexpr double kZebraLabelHeight = 21;
inline constexpr std::array<double, 3> kZebraRowTops{-1, 15, 30};

class ZebraLabelForm {
public:
    ZebraLabelForm(const ZebraLabelForm&) = delete;
    ZebraLabelForm& operator=(const ZebraLabelForm&) = delete;
    virtual ~ZebraLabelForm() = default;

    // The font the caller wants: an empty name (after trimming) keeps the design font, a size
    // of 0 or less the design size (points).
    struct Font {
        std::string name;
        double size = 0;
    };

    platform::report::Report QuickRep{"QuickRep"};
    platform::report::Band* QRBand1 = nullptr;
    Font OverrideFont;
    // The label lines the caller assigns.
    std::vector<std::string> Lines;
    // The non-blank lines of the last layout.
    std::vector<std::string> WorkingLines;

    int Columns() const { return static_cast<int>(columns_.size()); }
    // The label of a row (1..3) in a column (0-based).
    platform::report::Label& RowLabel(int column, int row) const;
    // Every label of the form, column by column.
    std::vector<platform::report::Label*> AllLabels() const;

    // Creates the lists' contents afresh and clears every caption.
    void FormCreate();
    // Every label takes the override font's name when it is not blank, and its size when it
    // is above 0.
    void ApplyFont();
    // WorkingLines = the lines of Lines that are not blank after trimming (kept untrimmed);
    // answers their number.
    int CollectLines();
    // Places the working lines by their number n (every column alike): 1 in row 2 (rows 1
    // and 3 disabled); 2 in rows 1 and 2 through TwoLineLayout; 3 in rows 1 to 3; any other
    // number leaves the labels as they are.
    void QuickRepBeforePrint(platform::report::Report& report, bool& print);
    // Rows 1 and 2 moved to tops a - 1 and 3a - 1 (a = the band height / 5, remainder
    // dropped), row 3 disabled, in every column.
    void TwoLineLayout();

    // The report's width in units (the page is as wide; its height stays the band's).
    void SetReportWidth(double width);
    double ReportWidth() const;

protected:
    ZebraLabelForm(double report_width, const std::vector<double>& column_lefts,
                   const std::vector<std::string>& column_suffixes);

private:
    std::vector<std::array<platform::report::Label*, 3>> columns_;
};

class TFormZebraZm final : public ZebraLabelForm {
public:
    TFormZebraZm();
};

class TFormZebraZm3 final : public ZebraLabelForm {
public:
    TFormZebraZm3();
};

} // namespace reg
