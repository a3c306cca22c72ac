// The item list engine's run: the listing laid out from the definition, its group and summary
// totals, the preview or print, and the hand-over lines of the listed items.
#include <algorithm>

#include "platform/data/field.h"
#include "platform/data/query.h"
#include "platform/report/report.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/ui_service.h"
#include "receivedesk/itemlist/item_list.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/sys_text.h"
#include "shared/tables/orvanta_query.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/rounding.h"

namespace receivedesk {

namespace pr = platform::report;
using orderdesk::TCombobox3Info;
using platform::data::Field;

namespace {

// Produces the item listing from an engine whose definition is loaded. RunReport builds and opens
// the query, lays out the bands and starts the output; the band handlers then fill the labels as
// the records pass. The detail handler adds each record to the totals, and the footers and the
// summary print them. The handlers read layout_ and detailed_, so QuickRep1BeforePrint must run
// before generation. Item lines reach the hand-over list only from a detailed breakout with a CODE
// column; otherwise the list holds just its header.
constexpr double kCaptionTop = 84; // column and field captions, under the double rule
// Totals are indexed by level - 1, so the summary uses the sixth slot, index 5, after the slots of
// the five group levels.
constexpr int kGrandTotal = 6;
constexpr int kTotalType = 9;

// A name in parentheses stands for a value worked out in code, so it must not be looked up as a
// field of the query.
bool is_computed(const std::string& name) {
    return !name.empty() && name.front() == '(';
}

// Drops trailing zeros, so 12.0 shows as 12 and 2.5 as 2.5.
std::string general(double value) {
    return platform::format_bo("%g", {value});
}

// A transaction's REFERENCE groups by its date when it is of type 3.
std::string group_expression(std::string_view field) {
    return platform::same_text(field, "REFERENCE") ? std::string("IF(TYPE=3,TRANSDATE,REFERENCE)")
                                                   : std::string(field);
}

} // namespace

void TFormCustList2::make_report() {
    // The report comes first because this call fills bands_, and the page header and the handlers
    // are attached to those bands.
    quick_rep_ = orderdesk::MakeDefinitionReport(BodyFont, clock_, bands_);
    header_ =
        orderdesk::MakeDefinitionPageHeader(*bands_.page_header, PageHeaderFont, TitleFont, kCaptionTop);
    orderdesk::ConnectDefinitionHandlers(*quick_rep_, bands_, *this);
    HeaderTexts = orderdesk::ReadDefinitionHeaderTexts(setup_, DataDir, HeadOffice);
}

std::string TFormCustList2::ReportTitle() {
    const TCombobox3Info* breakout = selected_breakout();
    return TitlePrefix + (breakout ? breakout->Caption : std::string());
}

// --- the run ---

bool TFormCustList2::RunReport(int mode) {
    // Saved before anything can fail, so the chosen order and ranges are kept even when the query
    // is refused or cannot be opened.
    SaveSettings();
    selected_breakout();
    bool ok = BuildReportQuery();
    ui_.pump_events(0);
    // Must come before the report query is opened, because that query joins the working table and
    // needs its file in place.
    if (ok && UsesWorkingTable) PrepareWorkingTable();
    if (ok) {
        try {
            report_query_->Open();
        } catch (const std::exception&) {
            ok = false; // no report and no message
        }
    }
    if (ok) {
        report_query_->First();
        QuickRep1BeforePrint();
        pr::Report& report = *quick_rep_;
        report.set_data_set(report_query_.get());
        report.set_measurer(Measurer);
        ok = orderdesk::OutputDefinitionReport(
            report, mode, orderdesk::DefinitionOutput{Reporting, Inputs.PrinterIndex, "item list"}, clock_,
            ui_);
    }
    // A run that stops partway may already have added the header and some items. Emptying the list
    // keeps the caller from taking a partial result as receipt lines.
    if (!ok && Inputs.HandOver) Inputs.HandOver->clear();
    if (report_query_->Active()) report_query_->Close();
    if (working_table_->Active()) working_table_->Close();
    ui_.pump_events(0);
    return ok;
}

void TFormCustList2::QuickRep1Preview() {
    orderdesk::PreviewDefinitionReport(*quick_rep_, Reporting, clock_, ui_);
}

// --- layout ---

void TFormCustList2::AddRangeLine() {
    orderdesk::ShowRangeLines(bands_, orderdesk::FilterRangeLines(Inputs.FilterGroups, Inputs.AnyIncluded,
                                                                  setup_.ShortDateFormat, clock_));
}

void TFormCustList2::ResetGroupBands() {
    orderdesk::ResetGroupBands(bands_);
}

void TFormCustList2::SetupGroupLevel(int n, const std::string& field) {
    orderdesk::DefinitionLayoutOptions options;
    options.group_expression = group_expression;
    orderdesk::SetupGroupLevel(bands_, n, field, OutputFields, options);
}

void TFormCustList2::PlaceHeaderFieldLabels(int level, const std::string& title) {
    bands_.field_caption->caption = title;
    bands_.name_caption->enabled = false; // no looked-up names in this listing
    bands_.detail_name->enabled = false;
    // Levels start at 1 and the label array at 0; the test keeps a level outside the range from
    // reaching past the array.
    if (level >= 1 && level <= orderdesk::kDefinitionLevels)
        bands_.footer_name_labels[static_cast<std::size_t>(level - 1)]->enabled = false;
}

void TFormCustList2::QuickRep1BeforePrint() {
    pr::Report& report = *quick_rep_;
    report.font = orderdesk::ReportFontOf(BodyFont);
    orderdesk::SetDefinitionHeaderCaptions(header_, report, HeaderTexts, ReportTitle(), clock_);
    AddRangeLine();
    TCombobox3Info* breakout = selected_breakout();
    // Set ahead of the early return, so the handlers do not work with the value of an earlier run
    // when there is no breakout.
    detailed_ = breakout && breakout->Detailed;
    if (!breakout) {
        ResetGroupBands();
        return;
    }
    orderdesk::DefinitionLayoutOptions options;
    options.measurer = Measurer;
    options.caption_top = kCaptionTop;
    options.group_expression = group_expression;
    layout_ = orderdesk::LayOutDefinitionBands(bands_, *breakout, MasterFieldList, OutputFields, options);
    breakout->DetailIndex = layout_.detail_level;
    if (layout_.detail_level > 0)
        PlaceHeaderFieldLabels(layout_.detail_level, breakout->DetailInfo(layout_.detail_level).Caption);
    orderdesk::PlaceDefinitionPageHeader(header_, report);
}

// --- generation ---

void TFormCustList2::QuickRep1BeforePrintb(bool&) {
    // The columns outlive a run, so sums left from the last one would be carried into this one.
    // Other display types are skipped because AccumulateColumn never adds to them.
    for (auto& column : OutputFields)
        if (column->DisplayType == kTotalType) column->Totals.fill(0);
    HandOverHeader();
}

std::string TFormCustList2::level_value_text(int level) {
    // The level must lie between 1 and the number of levels laid out; QRGroup1BeforePrint checks
    // this before it calls. A level without a field, or with one missing from the query, gives an
    // empty text.
    const std::string& name = layout_.level_fields[static_cast<std::size_t>(level - 1)];
    if (name.empty()) return {};
    Field* field = report_query_->FindField(name);
    if (!field) return {};
    if (platform::same_text(name, "JDATE"))
        return field->IsNull() ? std::string()
                               : platform::format_date_time("mmm dd/yyyy", field->AsDateTime());
    return field->DisplayText();
}

void TFormCustList2::QRGroup1BeforePrint(pr::Band& band, bool& print) {
    const int n = band.tag;
    const TCombobox3Info* breakout = selected_breakout();
    // The band's tag is its level number. For a level not in use the method leaves both the labels
    // and the print flag as they were.
    if (!breakout || n < 1 || n > layout_.levels) return;
    const auto i = static_cast<std::size_t>(n - 1);
    const bool innermost = n == layout_.detail_level;
    const std::string title = breakout->DetailInfo(n).Caption;
    const std::string value = level_value_text(n);
    // In a detailed report the innermost value stands on the detail line, otherwise on that
    // level's footer. With the title Department and the value 12, an outer level shows "Department
    // 12" above and "Total for Department 12" below, while the innermost shows only 12 and prints
    // no header.
    pr::Label* footer = innermost && detailed_ ? bands_.detail_value : bands_.footer_labels[i];
    bands_.header_labels[i]->caption = platform::format_bo("%s %s", {title, value});
    footer->caption = innermost ? value : platform::format_bo("Total for %s %s", {title, value});
    print = !innermost;
}

void TFormCustList2::DetailBand1BeforePrint(bool& print) {
    // Runs for every record even when the detail band is not printed, since the footers and the
    // summary take their sums from here.
    for (auto& column : OutputFields)
        AccumulateColumn(*column);
    // Without a detail level the layout reports 0; level 1 is used instead so that level - 1 stays
    // a valid index.
    const int level = std::max(1, layout_.detail_level);
    if (detailed_) {
        for (auto& column : OutputFields) {
            if (pr::Label* label = column->Labels[orderdesk::kDetailSlot]) {
                if (column->Shown)
                    SetCellText(*label, *column, level);
                else
                    label->enabled = false;
            }
            if (column->FieldName == "CODE") HandOverLine();
        }
        // The row has just been shown, so its own level starts again from 0 while the other levels
        // keep their sums. At detail level 3, a quantity of 1 goes into all six slots and is then
        // cleared from index 2.
        for (auto& column : OutputFields)
            if (column->Labels[orderdesk::kDetailSlot])
                column->Totals[static_cast<std::size_t>(level - 1)] = 0;
    }
    print = detailed_;
}

void TFormCustList2::QRGFooter1BeforePrint(pr::Band& band, bool& print) {
    const int n = band.tag;
    if (n < 1 || n > orderdesk::kDefinitionLevels) return;
    // The shared footer code decides whether the band prints and calls back for each text, so
    // footers follow the same rules as the detail line.
    print = orderdesk::FillGroupFooter(
        OutputFields, n, layout_.detail_level, detailed_,
        [this](pr::Label& label, TOutputFieldInfo& column, int level) { SetCellText(label, column, level); });
}

void TFormCustList2::SummaryBand1BeforePrint(bool&) {
    for (auto& column : OutputFields) {
        pr::Label* label = column->Labels[orderdesk::kSummarySlot];
        if (!label) continue;
        if (column->Shown)
            SetCellText(*label, *column, kGrandTotal);
        else
            label->enabled = false;
    }
}

std::string TFormCustList2::ComputedColumnText(const std::string& name) {
    return platform::same_text(name, "(QTY)") ? general(1) : std::string();
}

double TFormCustList2::ComputedColumnValue(const std::string& name) {
    return platform::same_text(name, "(QTY)") ? 1 : 0;
}

void TFormCustList2::AccumulateColumn(TOutputFieldInfo& column) {
    if (column.DisplayType != kTotalType) return;
    double value = 0;
    if (is_computed(column.FieldName)) {
        value = ComputedColumnValue(column.FieldName);
    } else if (Field* field = report_query_->FindField(column.FieldName)) {
        // The number is taken from the displayed text, so a total adds up what the reader sees;
        // text that is not a number counts as 0.
        value = shared::StrToFloatDef(platform::trim(field->DisplayText()), 0);
    } else {
        return;
    }
    // Each record goes into all levels at once, so no level has to be added into the next when a
    // group ends.
    for (double& total : column.Totals)
        total += value;
}

void TFormCustList2::SetCellText(pr::Label& label, TOutputFieldInfo& column, int level) {
    const bool total = column.DisplayType == kTotalType;
    std::string text;
    // Row values appear at the innermost level, but a total column does so only in a detailed
    // report. In a summarised one with detail level 3 it prints Totals[2] instead. At the outer
    // levels and in the summary, a column that is not a total stays blank.
    if (level == std::max(1, layout_.detail_level) && (!total || detailed_)) {
        text = ComputedColumnText(column.FieldName);
        Field* field = text.empty() && !is_computed(column.FieldName)
                           ? report_query_->FindField(column.FieldName)
                           : nullptr;
        if (field && column.DisplayType == 2) {
            text = platform::format_bo("%f", {orderdesk::FieldNumber(*field)});
        } else if (field && total) {
            const double value = shared::StrToFloatDef(platform::trim(field->DisplayText()), 0);
            // A zero is left blank, here as in the totals below.
            if (value != 0) text = general(value);
        } else if (field) {
            text = field->DisplayText();
        }
    } else if (total) {
        const double value = column.Totals[static_cast<std::size_t>(level - 1)];
        if (value != 0) text = general(value);
        // The rules around a grand total follow its text, so a blank total leaves no lines
        // standing alone.
        if (level == kGrandTotal)
            for (pr::Shape* rule : column.SummaryRules)
                if (rule) rule->enabled = !text.empty();
    }
    label.enabled = true;
    label.caption = text;
}

// --- hand-over ---

void TFormCustList2::HandOverHeader() {
    if (!Inputs.HandOver) return;
    // Starting afresh means that generating the report again replaces the list instead of adding
    // the items a second time.
    Inputs.HandOver->clear();
    Inputs.HandOver->push_back(platform::format_bo("{CODE}%s{QTY}%s{DESC}", {"\t", "\t"}));
}

std::string TFormCustList2::text_of(const char* name) {
    Field* field = report_query_->FindField(name);
    return field && !field->IsNull() ? platform::trim(field->AsString()) : std::string();
}

void TFormCustList2::HandOverLine() {
    if (!Inputs.HandOver) return;
    // A query without Size or DESC hands over that part empty.
    const std::string size = text_of("Size");
    const std::string desc = text_of("DESC");
    // The blank is added only when both parts are present: "750 ml" and "Red Wine" give "750 ml
    // Red Wine", and a lone part stands without a stray blank.
    const std::string description = size.empty() ? desc : desc.empty() ? size : size + " " + desc;
    // The texts are passed as arguments and not built into the format, so a percent sign in a
    // description stays plain text. Code 1001 gives 1001, a tab, 1, a tab and the description.
    Inputs.HandOver->push_back(platform::format_bo(
        "%s%s%g%s%s", {text_of("Code"), "\t", bo::RoundToDecimals(3, 1.0), "\t", description}));
}

// --- band controls ---

pr::ReportItem* TFormCustList2::FindBandControl(pr::Band& band, const std::string& name) {
    return band.find_item(name);
}

pr::Label* TFormCustList2::EnsureBandLabel(pr::Band& band, const std::string& name) {
    // The cast gives null for a missing item and also for an item of this name that is not a
    // label; either way a new label is added to the band. Height and sizing are set only then, so
    // a label found again keeps what the layout gave it.
    auto* label = dynamic_cast<pr::Label*>(FindBandControl(band, name));
    if (!label) {
        label = &band.add<pr::Label>(name);
        label->height = 15;
        label->auto_size = false;
    }
    return label;
}

pr::Shape* TFormCustList2::EnsureBandShape(pr::Band& band, const std::string& name) {
    auto* shape = dynamic_cast<pr::Shape*>(FindBandControl(band, name));
    if (!shape) {
        shape = &band.add<pr::Shape>(name);
        shape->kind = pr::ShapeKind::HorizontalLine;
        shape->height = 2;
    }
    return shape;
}

} // namespace receivedesk
