// The band layout of the definition reports.
#include "orderdesk/helpers/reorder/definition_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "orderdesk/helpers/reorder/definition_report.h"
#include "platform/report/report.h"
#include "platform/report/text_measure.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"

namespace orderdesk {

namespace pr = platform::report;

namespace {

// Creates the bands of a definition report once and then lays them out afresh for each breakout.
// MakeDefinitionBands adds the bands and fixed labels and returns plain pointers to them, so the
// report has to outlive the DefinitionBands. LayOutDefinitionBands switches every level off, turns
// the used ones on, sizes the innermost level and then places the output columns from left to
// right, hanging each column's footer, summary and detail labels under its caption. Column labels
// are looked up by name before one is made, so a repeated layout moves the existing ones. Column
// widths are counted in units, the width of "_" in the report font.
pr::Label& fixed_label(pr::Band& band, const char* name, double left, double top) {
    pr::Label& label = band.add<pr::Label>(name);
    label.left = left;
    label.top = top;
    label.height = 16;
    label.width = 64;
    return label;
}

// The names made here are also the keys for find_item, so a pattern has to be the same where an
// item is looked up and where it is added.
std::string numbered(const char* pattern, int n) {
    return platform::format_bo(pattern, {n});
}

// The label of that name on the band, made when missing; a label made now copies the model's
// width, position and alignment.
pr::Label& column_label(pr::Band& band, const std::string& name, const pr::Label& model, double top,
                        double height) {
    // The cast gives null both for a missing item and for an item of another kind; either way a
    // new label is added.
    auto* label = dynamic_cast<pr::Label*>(band.find_item(name));
    if (!label) {
        label = &band.add<pr::Label>(name);
        label->auto_size = false;
    }
    // An earlier layout may have switched this label off because its column was hidden or was no
    // total, so it is turned on again.
    label->enabled = true;
    label->left = model.left;
    label->width = model.width;
    label->alignment = model.alignment;
    label->top = top;
    label->height = height;
    return *label;
}

// Takes left and width from the column's label, so the rule spans exactly that column. It is found
// by name or made, like column_label, but sets its own kind each time.
pr::Shape& summary_rule(pr::Band& band, const std::string& name, pr::ShapeKind kind, const pr::Label& model,
                        double top, double height) {
    auto* shape = dynamic_cast<pr::Shape*>(band.find_item(name));
    if (!shape) shape = &band.add<pr::Shape>(name);
    shape->kind = kind;
    shape->left = model.left;
    shape->width = model.width;
    shape->top = top;
    shape->height = height;
    // Each layout leaves the rule off, even if it was on before; whoever prints the summary turns
    // it on.
    shape->enabled = false;
    return *shape;
}

// Only ever enlarges: a band 30 high with an item at 8 and 16 high stays 30, while an item at 20
// makes it 36. A band that should start small must have its height set first, as the layout does
// for the detail band.
void grow_to(pr::Band& band, const pr::ReportItem& item) {
    band.height = std::max(band.height, item.top + item.height);
}

// Rounded up so that a fraction of a unit is not cut from the line: 12.3 becomes 13.
double line_height(const pr::TextMeasurer& measurer, const pr::FontSpec& font) {
    return std::ceil(measurer.line_height(font));
}

} // namespace

// Call this once per report. Unlike column_label it adds items without looking for existing names.
DefinitionBands MakeDefinitionBands(pr::Report& report) {
    DefinitionBands bands;
    bands.report = &report;
    bands.page_header = &report.add_band(pr::BandKind::PageHeader, "PageHeaderBand1");
    bands.title = &report.add_band(pr::BandKind::Title, "TitleBand1");
    bands.column_header = &report.add_band(pr::BandKind::ColumnHeader, "ColumnHeaderBand1");
    // No height, because the column captions stand on the page header.
    bands.column_header->height = 0;
    for (int n = 1; n <= kDefinitionLevels; ++n) {
        // The group starts with an empty expression; SetupGroupLevel fills it in when a breakout
        // uses the level. The footer is made together with its header.
        pr::Band& header = report.add_group(numbered("QRGroup%d", n), "", numbered("QRGFooter%d", n));
        // Names, tags and column slots count levels from 1, the arrays from 0: level 3 is at index
        // 2.
        const auto i = static_cast<std::size_t>(n - 1);
        header.tag = n;
        header.footer->tag = n;
        bands.group_headers[i] = &header;
        bands.group_footers[i] = header.footer;
        // Top 7 centres a label 16 high in the default level height of 30; SetupGroupLevel works
        // it out again from the options.
        bands.header_labels[i] = &fixed_label(header, numbered("QRGroupLab%d", n).c_str(), 0, 7);
        bands.footer_labels[i] = &fixed_label(*header.footer, numbered("QRGFootLab%d", n).c_str(), 0, 7);
        bands.footer_name_labels[i] = &fixed_label(*header.footer, numbered("QRGNameLab%d", n).c_str(), 0, 7);
    }
    bands.detail = &report.add_band(pr::BandKind::Detail, "DetailBand1");
    bands.detail_value = &fixed_label(*bands.detail, "QRDetailValue", 0, 0);
    bands.detail_name = &fixed_label(*bands.detail, "QRDetailName", 0, 0);
    bands.summary = &report.add_band(pr::BandKind::Summary, "SummaryBand1");
    bands.summary_caption = &fixed_label(*bands.summary, "QRSummaryCaption", 0, 4);
    bands.field_caption = &fixed_label(*bands.page_header, "QRFieldCaption", 0, 0);
    bands.name_caption = &fixed_label(*bands.page_header, "QRNameCaption", 0, 0);
    bands.range_captions = &bands.title->add<pr::Memo>("QRRangeCaptions");
    bands.range_values = &bands.title->add<pr::Memo>("QRRangeValues");
    bands.range_captions->width = 200;
    bands.range_values->left = 204;
    bands.range_values->width = 400;
    // The layout gives these labels their width and height itself, so they must not size
    // themselves to their text.
    for (pr::Label* label : {bands.detail_value, bands.detail_name, bands.field_caption, bands.name_caption})
        label->auto_size = false;
    for (std::size_t i = 0; i < kDefinitionLevels; ++i)
        bands.footer_name_labels[i]->auto_size = false;
    return bands;
}

// Switches off all levels, not just the unused ones, so that going from four levels to two leaves
// nothing of levels 3 and 4 behind. The columns' own labels are not touched here.
void ResetGroupBands(DefinitionBands& bands) {
    for (std::size_t i = 0; i < kDefinitionLevels; ++i) {
        bands.group_headers[i]->expression.clear();
        bands.group_headers[i]->enabled = false;
        bands.group_footers[i]->enabled = false;
        bands.footer_labels[i]->enabled = true;
        bands.footer_name_labels[i]->enabled = false;
    }
    // LayOutDefinitionBands replaces this text with its option, so it stands only when the reset
    // is called on its own.
    bands.summary_caption->caption = "End of Report:";
}

// The level n is not checked: it must be 1 to kDefinitionLevels, since n - 1 indexes the band
// arrays and n the column's label slots.
void SetupGroupLevel(DefinitionBands& bands, int n, const std::string& field,
                     std::vector<std::unique_ptr<TOutputFieldInfo>>& columns,
                     const DefinitionLayoutOptions& options) {
    const auto i = static_cast<std::size_t>(n - 1);
    pr::Band& header = *bands.group_headers[i];
    pr::Band& footer = *bands.group_footers[i];
    header.enabled = footer.enabled = true;
    header.height = footer.height = options.level_height;
    header.expression = options.group_expression ? options.group_expression(field) : field;
    header.force_new_page = footer.force_new_page = false;
    // Centres each label, but never above the band's top edge: a label 16 high gets 7 in a level
    // of 30 and 0 in a level of 10.
    for (pr::Label* label : {bands.header_labels[i], bands.footer_labels[i], bands.footer_name_labels[i]})
        label->top = std::max(0.0, (options.level_height - label->height) / 2);
    // The slot is null until a layout has made that column's label. On later layouts this removes
    // the value printed last time.
    for (auto& column : columns)
        if (pr::Label* label = column->Labels[static_cast<std::size_t>(n)]) {
            label->caption.clear();
            label->top = std::max(0.0, (options.level_height - label->height) / 2);
        }
}

// The order of the steps matters. Levels come first because the columns are checked against the
// level fields and centred in the footers' heights; the innermost level's captions come next
// because the first column starts where they end.
DefinitionLayout LayOutDefinitionBands(DefinitionBands& bands, const bo::TCombobox3Info& breakout,
                                       const bo::TMasterFieldList& master,
                                       std::vector<std::unique_ptr<TOutputFieldInfo>>& columns,
                                       const DefinitionLayoutOptions& options) {
    pr::Report& report = *bands.report;
    const pr::TextMeasurer& measurer = options.measurer ? *options.measurer : pr::default_measurer();
    DefinitionLayout layout;

    // Levels.
    ResetGroupBands(bands);
    // A breakout can hold six entries, but there are bands for five; a negative count gives no
    // levels.
    layout.levels = std::clamp(breakout.FieldCount, 0, kDefinitionLevels);
    for (int n = 1; n <= layout.levels; ++n) {
        const bo::TCombobox3DetailInfo& level = breakout.DetailInfo(n);
        std::string field = level.FieldName;
        // With a valid master index the master list's field name wins over the name in the
        // breakout entry; otherwise the entry's own name is kept.
        if (level.MasterIndex >= 0 && level.MasterIndex < master.Count())
            field = master.Objects(level.MasterIndex)->FieldName;
        layout.level_fields[static_cast<std::size_t>(n - 1)] = field;
        SetupGroupLevel(bands, n, field, columns, options);
    }
    layout.detail_level = layout.levels;

    // The innermost level prints on the detail band: one label line high.
    const double line = line_height(measurer, bands.detail_value->font);
    for (pr::Label* label : {bands.detail_value, bands.detail_name, bands.field_caption, bands.name_caption})
        label->height = line;
    // Set outright rather than grown, so the detail band's height starts anew on each layout.
    bands.detail->height = line;
    bands.detail_value->top = bands.detail_name->top = 0;
    layout.unit = measurer.text_width(report.font, "_");
    const double unit = layout.unit;

    bands.field_caption->top = bands.name_caption->top = options.caption_top;
    bands.field_caption->font = bands.name_caption->font = bands.detail_value->font;
    bands.field_caption->left = 0;
    // A fallback width; it is replaced below when one of the output columns is the innermost field
    // itself.
    bands.field_caption->width = unit * options.field_caption_units;
    bands.field_caption->alignment = pr::HAlign::Left;
    bands.field_caption->caption.clear();
    bands.name_caption->caption.clear();
    bool innermost_has_name = false;
    std::string innermost_field;
    if (layout.detail_level > 0) {
        const auto i = static_cast<std::size_t>(layout.detail_level - 1);
        const bo::TCombobox3DetailInfo& level = breakout.DetailInfo(layout.detail_level);
        innermost_field = layout.level_fields[i];
        innermost_has_name = level.myHasDesc;
        bands.field_caption->caption = level.Caption;
        if (level.MasterIndex >= 0 && level.MasterIndex < master.Count()) {
            const bo::TMasterFieldInfo& info = *master.Objects(level.MasterIndex);
            // A name is printed when the entry asks for it or when the master field has a look-up
            // list field, so look-ups have to be attached to the master list before the layout.
            innermost_has_name = innermost_has_name || !info.LookUpListField.empty();
            if (innermost_has_name) bands.name_caption->caption = info.LookUpListField;
        }
        // The innermost footer prints like a detail row, so it shrinks from the level height to
        // one line and its labels move to the top. This has to follow SetupGroupLevel, which would
        // set the full height again.
        pr::Band& footer = *bands.group_footers[i];
        footer.height = line;
        bands.footer_labels[i]->top = bands.footer_name_labels[i]->top = 0;
    }

    // Columns.
    report.page.orientation = pr::Orientation::Portrait;
    bands.summary_caption->caption = options.end_caption;
    // Both names are compared, because the master list may have replaced the entry's field name
    // and a column can carry either of them.
    const auto is_level_field = [&](const std::string& name) {
        for (int n = 0; n < layout.levels; ++n) {
            if (platform::same_text(name, layout.level_fields[static_cast<std::size_t>(n)])) return true;
            if (platform::same_text(name, breakout.DetailInfo(n + 1).FieldName)) return true;
        }
        return false;
    };
    // The column of the innermost field is hidden later, but its width and alignment go to the
    // field caption. The sign of Width is the alignment: with a unit of 6, a Width of -12 gives
    // 72, left-aligned, and 12 gives 72, right-aligned.
    for (auto& column : columns)
        if (!innermost_field.empty() && platform::same_text(column->FieldName, innermost_field)) {
            bands.field_caption->width = unit * std::abs(column->Width);
            bands.field_caption->alignment = column->Width < 0 ? pr::HAlign::Left : pr::HAlign::Right;
        }
    // With a unit of 6 and the default options, the field caption ends at 60, the name caption
    // runs from 66 to 216 and the first column starts at 222. Without a name the first column
    // starts at 66.
    bands.name_caption->left = bands.field_caption->left + bands.field_caption->width + unit;
    bands.name_caption->width = innermost_has_name ? unit * options.name_caption_units : 0;
    bands.name_caption->enabled = innermost_has_name;
    const pr::Label& last_caption = innermost_has_name ? *bands.name_caption : *bands.field_caption;
    double position = last_caption.left + last_caption.width + unit;

    // The innermost level's value and name labels stand under the captions.
    bands.detail_value->left = bands.field_caption->left;
    bands.detail_value->width = bands.field_caption->width;
    bands.detail_value->alignment = bands.field_caption->alignment;
    bands.detail_name->left = bands.name_caption->left;
    bands.detail_name->width = bands.name_caption->width;
    // The innermost footer's own labels line up with the detail labels, as both stand for the same
    // field.
    if (layout.detail_level > 0) {
        const auto i = static_cast<std::size_t>(layout.detail_level - 1);
        bands.footer_labels[i]->left = bands.detail_value->left;
        bands.footer_labels[i]->width = bands.detail_value->width;
        bands.footer_labels[i]->alignment = bands.detail_value->alignment;
        bands.footer_labels[i]->auto_size = false;
        bands.footer_name_labels[i]->left = bands.detail_name->left;
        bands.footer_name_labels[i]->width = bands.detail_name->width;
    }

    // Read before the loop, since the loop may turn the page and the test below is against the
    // portrait width.
    const double portrait_width = report.page.content_width();
    const double caption_line = line_height(measurer, report.font);
    for (std::size_t k = 0; k < columns.size(); ++k) {
        TOutputFieldInfo& column = *columns[k];
        // Hidden columns are counted too, so a column keeps its number, and with it its label
        // names, whatever the breakout hides.
        const int number = static_cast<int>(k) + 1;
        column.Shown = !is_level_field(column.FieldName);
        if (!column.Shown) {
            // The field is printed as a level now; labels left from a layout that showed it as a
            // column are switched off.
            for (pr::Label* label : column.Labels)
                if (label) label->enabled = false;
            continue;
        }
        column.DisplayType = OutputDisplayType(column.Definition);
        // 9 is the display type OutputDisplayType returns for "TOTAL"; it is not the field type 9,
        // which stands for a date.
        const bool total = column.DisplayType == 9;
        if (total) {
            layout.any_total = true;
            bands.summary_caption->caption = options.total_caption;
        }

        // The caption on the page header.
        pr::Label* caption =
            dynamic_cast<pr::Label*>(bands.page_header->find_item(numbered("QRHDRLab%d", number)));
        if (!caption) {
            caption = &bands.page_header->add<pr::Label>(numbered("QRHDRLab%d", number));
            caption->left = options.caption_left;
            caption->auto_size = false;
        }
        caption->enabled = true;
        caption->caption = column.Title;
        caption->top = options.caption_top;
        caption->height = options.caption_height;
        caption->width = unit * std::abs(column.Width);
        caption->left = position;
        caption->alignment = column.Width < 0 ? pr::HAlign::Left : pr::HAlign::Right;
        column.Labels[kCaptionSlot] = caption;
        position += caption->width + unit;
        // The position already includes the gap after the column, so a last column that ends less
        // than one unit before the margin also turns the page. Columns already placed do not move.
        if (position > portrait_width && report.page.orientation == pr::Orientation::Portrait)
            report.page.orientation = pr::Orientation::Landscape;

        // Footers and summary.
        for (int n = 1; n <= kDefinitionLevels; ++n) {
            const auto slot = static_cast<std::size_t>(n);
            // A total column gets a label in all five footers, even those switched off; another
            // column gets one at the innermost level only. With three levels, a text column has
            // its label in slot 3 and the other footer slots are disabled.
            const bool wanted = total || n == layout.detail_level;
            if (!wanted) {
                if (column.Labels[slot]) column.Labels[slot]->enabled = false;
                continue;
            }
            pr::Band& footer = *bands.group_footers[static_cast<std::size_t>(n - 1)];
            // The innermost footer is one line high, so its labels start at 0. Elsewhere they are
            // centred: a footer of 30 and a line of 14 give 8.
            const double top =
                n == layout.detail_level ? 0 : std::max(0.0, (footer.height - caption_line) / 2);
            pr::Label& label = column_label(footer, platform::format_bo("QRGR%dLab%d", {n, number}), *caption,
                                            top, caption_line);
            label.caption.clear();
            column.Labels[slot] = &label;
            grow_to(footer, label);
        }
        if (total) {
            // With a line of 14 the label runs from 4 to 18, the upper rule lies at 1 and the
            // lower one at 19 with height 3, so the summary band becomes at least 22 high.
            pr::Label& label =
                column_label(*bands.summary, numbered("QRGRDLab%d", number), *caption, 4, caption_line);
            label.caption.clear();
            column.Labels[kSummarySlot] = &label;
            column.SummaryRules[0] = &summary_rule(*bands.summary, numbered("QRGRDTop%d", number),
                                                   pr::ShapeKind::HorizontalLine, label, 1, 1);
            column.SummaryRules[1] =
                &summary_rule(*bands.summary, numbered("QRGRDBot%d", number), pr::ShapeKind::TopAndBottom,
                              label, label.top + label.height + 1, 3);
            grow_to(*bands.summary, label);
            grow_to(*bands.summary, *column.SummaryRules[1]);
        } else if (column.Labels[kSummarySlot]) {
            // The column may have been a total in an earlier layout and still have its summary
            // label.
            column.Labels[kSummarySlot]->enabled = false;
        }
        // The height is the line of the detail value's font, not that of the report font used in
        // the footers, so the row matches the innermost level's labels.
        pr::Label& detail = column_label(*bands.detail, numbered("QRDTLLab%d", number), *caption, 0, line);
        detail.caption.clear();
        column.Labels[kDetailSlot] = &detail;
        grow_to(*bands.detail, detail);
    }
    grow_to(*bands.page_header, *bands.field_caption);
    // Captions of hidden columns still exist after an earlier layout but must not add to the
    // header's height.
    for (auto& column : columns)
        if (column->Shown && column->Labels[kCaptionSlot])
            grow_to(*bands.page_header, *column->Labels[kCaptionSlot]);
    return layout;
}

} // namespace orderdesk
