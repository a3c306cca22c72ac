// The band layout of the definition-driven report engines: the bands of the listing, and one
// layout step that switches the breakout's levels on, places the output columns on the page
// header, the group footers, the summary and the detail band, and turns the page to landscape
// when the columns do not fit. The engines keep their own band handlers; what differs between
// them is passed in the options.
//
// Bands, top to bottom: page header, title, column header, group headers 1 to 5 (each with its
// footer; band tags 1 to 5), detail, summary. Named labels, n the column's position in the
// definition (from 1):
//   "QRHDRLab%d"  page header: the column's title
//   "QRGR1Lab%d" to "QRGR5Lab%d"  group footers: the level's total (total columns), or at the
//                 innermost level only the column's value (any other shown column)
//   "QRGRDLab%d"  summary: the grand total, with the rules "QRGRDTop%d" (thin, above) and
//                 "QRGRDBot%d" (double, below), hidden until used
//   "QRDTLLab%d"  detail: the row's value
// The labels are made on the first layout and found by name on later ones.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "backoffice/reporting/analysis_common.h"
#include "orderdesk/helpers/data/order_export_file.h"

namespace platform::report {
class Band;
class Label;
class Memo;
class Report;
class TextMeasurer;
} // namespace platform::report

namespace orderdesk {

inline constexpr int kDefinitionLevels = 5;
// The slots of TOutputFieldInfo::Labels.
inline constexpr int kCaptionSlot = 0; // page header; footer level n uses slot n (1 to 5)
inline constexpr int kSummarySlot = 6;
inline constexpr int kDetailSlot = 7;

// The bands and fixed labels of a definition report.
struct DefinitionBands {
    platform::report::Report* report = nullptr;
    platform::report::Band* page_header = nullptr;
    platform::report::Band* title = nullptr;
    platform::report::Band* column_header = nullptr;
    std::array<platform::report::Band*, kDefinitionLevels> group_headers{};
    std::array<platform::report::Band*, kDefinitionLevels> group_footers{};
    platform::report::Band* detail = nullptr;
    platform::report::Band* summary = nullptr;

    // Page header: the title and look-up name captions of the innermost level.
    platform::report::Label* field_caption = nullptr;
    platform::report::Label* name_caption = nullptr;
    // Title band: the filter captions and their ranges.
    platform::report::Memo* range_captions = nullptr;
    platform::report::Memo* range_values = nullptr;
    // Per level: the header's label, the footer's "Total for" label and its name label.
    std::array<platform::report::Label*, kDefinitionLevels> header_labels{};
    std::array<platform::report::Label*, kDefinitionLevels> footer_labels{};
    std::array<platform::report::Label*, kDefinitionLevels> footer_name_labels{};
    // Detail band: the innermost field's value and its look-up name.
    platform::report::Label* detail_value = nullptr;
    platform::report::Label* detail_name = nullptr;
    platform::report::Label* summary_caption = nullptr;
};

// Adds the bands and fixed labels to an empty report (band names "QRGroup%d", "QRGFooter%d",
// "DetailBand1", "SummaryBand1", ...). The page header's own texts are the engine's.
DefinitionBands MakeDefinitionBands(platform::report::Report& report);

// What the engines choose.
struct DefinitionLayoutOptions {
    const platform::report::TextMeasurer* measurer = nullptr; // null: the report kit's default
    // The group expression of a level's field (default: the field name).
    std::function<std::string(std::string_view field)> group_expression;
    double level_height = 30;        // a used level's header and footer
    double caption_top = 0;          // column captions on the page header
    double caption_height = 33;      // column captions' height
    double caption_left = 122;       // where a newly made caption starts before it is placed
    double name_caption_units = 25;  // width of the look-up name caption, in width units
    double field_caption_units = 10; // the field caption's width when no column gives it
    std::string end_caption = "End of Report :";
    std::string total_caption = "Grand Total :";
};

// What the layout found.
struct DefinitionLayout {
    int levels = 0;       // used levels (0 to 5)
    int detail_level = 0; // the innermost used level, printed on the detail band (0: none)
    double unit = 0;      // the width of "_" in the report font
    bool any_total = false;
    std::array<std::string, kDefinitionLevels> level_fields{}; // the data set's field per level
};

// Clears all five levels: no expression, header and footer off, each footer's total label on
// and its name label off, the summary caption "End of Report:".
void ResetGroupBands(DefinitionBands& bands);
// Switches level n (1 to 5) on for `field`: header and footer of the level's height, its
// group expression, no page break, labels centred vertically, each column's footer label of
// that level cleared.
void SetupGroupLevel(DefinitionBands& bands, int n, const std::string& field,
                     std::vector<std::unique_ptr<TOutputFieldInfo>>& columns,
                     const DefinitionLayoutOptions& options);
// The whole layout of a breakout and its columns (the report's page starts portrait).
DefinitionLayout LayOutDefinitionBands(DefinitionBands& bands, const bo::TCombobox3Info& breakout,
                                       const bo::TMasterFieldList& master,
                                       std::vector<std::unique_ptr<TOutputFieldInfo>>& columns,
                                       const DefinitionLayoutOptions& options);

} // namespace orderdesk
