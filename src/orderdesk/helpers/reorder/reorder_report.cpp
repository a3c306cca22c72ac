// The reorder report engine's run: the listing laid out from the definition, its group and
// summary totals, the preview or print, and the hand-over lines of the detail rows.

#include <algorithm>
#include <cmath>

#include "backoffice/reporting/explicit_preview_form.h"
#include "backoffice/reporting/reporting_context.h"
#include "orderdesk/helpers/reorder/definition_engine.h"
#include "orderdesk/helpers/reorder/reorder_engine.h"
#include "orderdesk/helpers/reorder/reorder_quantities.h"
#include "platform/data/field.h"
#include "platform/data/query.h"
#include "platform/report/printer.h"
#include "platform/report/report.h"
#include "platform/report/text_measure.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/time/short_date.h"
#include "platform/ui/event_pump.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/sys_text.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/orvanta_query.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/rounding.h"

namespace orderdesk {

namespace pr = platform::report;
using platform::data::Field;

namespace {

// Produces the reorder listing in one pass over the report query, adding up totals and writing
// hand-over lines as the bands are printed. RunReport builds and opens the query, opens the
// look-up tables, lays out the bands and then starts the output, during which the band handlers
// fill the labels. The handlers share layout_, detailed_ and the Totals of the columns, so the
// layout must be finished before output begins. A detail row is first added to the totals, then
// shown and handed over, and its own level's slot is cleared last.
constexpr const char* kDateFormat = "mmm dd/yyyy";
constexpr double kCaptionTop = 84; // column and field captions, under the double rule
// A level number counted from 1 like the group levels, so the grand total sits in Totals[5].
constexpr int kGrandTotal = 6;

// The name needs something between the parentheses: "(QTY)" is computed, "()" is not.
bool is_computed(const std::string& name) {
    return name.size() > 2 && name.front() == '(' && name.back() == ')';
}

// A transaction's REFERENCE groups by its date when it is of type 3.
std::string group_expression(std::string_view field) {
    return platform::same_text(field, "REFERENCE") ? std::string("IF(TYPE=3,TRANSDATE,REFERENCE)")
                                                   : std::string(field);
}

std::string general(double value) {
    return platform::format_bo("%g", {value});
}
std::string two_decimals(double value) {
    return platform::format_bo("%f", {value});
}

} // namespace

// --- creation of the listing ---

void TFormReOrd2::make_report() {
    // Must come first: it fills bands_, whose page header the next call dereferences and whose
    // bands the handlers are connected to.
    quick_rep_ = MakeDefinitionReport(BodyFont, clock_, bands_);
    header_ = MakeDefinitionPageHeader(*bands_.page_header, PageHeaderFont, TitleFont, kCaptionTop);
    ConnectDefinitionHandlers(*quick_rep_, bands_, *this);

    // Header lines of this installation.
    HeaderTexts = ReadDefinitionHeaderTexts(setup_, DataDir, HeadOffice);
}

std::string TFormReOrd2::ReportTitle() {
    const TCombobox3Info* breakout = selected_breakout();
    return TitlePrefix + (breakout ? breakout->Caption : std::string());
}

// --- the run ---

bool TFormReOrd2::RunReport(int mode) {
    SaveSettings();
    selected_breakout();
    bool ok = BuildReportQuery();
    ui_.pump_events(0);
    // Runs after the query has been built and before it is opened, and is skipped when the build
    // failed.
    if (ok && UsesWorkingTable) BuildReorderCandidates();
    if (ok) {
        try {
            report_query_->Open();
            // Stays inside the try, so that a failure here ends the run as a failed Open does.
            // HandOverLine later reads its item fields through plu_fields_.
            plu_fields_->IndexChange();
        } catch (const std::exception&) {
            ok = false;
        }
    }
    if (ok) {
        // The group handlers ask for level names while the bands print, so the look-up tables must
        // be open before output_report.
        open_lookups();
        report_query_->First();
        // Sets layout_ and detailed_, which the band handlers read during output; run later, they
        // would work with the layout of an earlier run.
        QuickRep1BeforePrint();
        ok = output_report(mode);
    }
    // A failed run may already have pushed some lines; clearing them keeps the caller from taking
    // a partial order.
    if (!ok && Inputs.HandOver) Inputs.HandOver->clear();
    // The closing steps are shared by success and failure, hence the Active tests: after a failed
    // Open there may be nothing to close.
    if (report_query_->Active()) report_query_->Close();
    close_lookups();
    if (working_table_->Active()) working_table_->Close();
    return ok;
}

bool TFormReOrd2::output_report(int mode) {
    pr::Report& report = *quick_rep_;
    report.set_data_set(report_query_.get());
    report.set_measurer(Measurer);
    report.title = ReportTitle();
    return OutputDefinitionReport(
        report, mode, DefinitionOutput{Reporting, Inputs.PrinterIndex, "reorder report"}, clock_, ui_);
}

void TFormReOrd2::QuickRep1Preview() {
    PreviewDefinitionReport(*quick_rep_, Reporting, clock_, ui_);
}

// --- look-ups of the levels ---

void TFormReOrd2::open_lookups() {
    // Empties the slots of an earlier run first; otherwise a level without a table now would still
    // find the previous breakout's table.
    close_lookups();
    const TCombobox3Info* breakout = selected_breakout();
    if (!breakout) return;
    // Levels count from 1 and the slots from 0. The upper bound keeps n - 1 inside lookup_tables_
    // even when the breakout names more fields.
    for (int n = 1; n <= std::min(breakout->FieldCount, kDefinitionLevels); ++n) {
        const int index = breakout->DetailInfo(n).MasterIndex;
        if (index < 0 || index >= MasterFieldList.Count()) continue;
        const bo::TMasterFieldInfo& info = *MasterFieldList.Objects(index);
        // Not an error: level_name then takes the name from a field of the report row itself.
        if (info.LookUpTable.empty()) continue;
        auto table = std::make_unique<bo::TOrvantaTable>(setup_, clock_);
        table->SetDatabaseName(DataDir);
        table->SetTableName(info.LookUpTable);
        try {
            table->Open();
        } catch (const std::exception&) {
            continue; // no names for this level
        }
        // The table is stored only once it has opened, so an empty slot tells level_name that
        // there is no name to find.
        lookup_tables_[static_cast<std::size_t>(n - 1)] = std::move(table);
    }
    try {
        if (!item_table_->Active()) item_table_->Open();
    } catch (const std::exception&) {
        // The item table is optional for the run: a failed opening is swallowed, and the table is
        // left closed.
        if (item_table_->Active()) item_table_->Close();
    }
}

void TFormReOrd2::close_lookups() {
    for (auto& table : lookup_tables_) {
        if (table && table->Active()) table->Close();
        table.reset();
    }
    if (item_table_->Active()) item_table_->Close();
}

std::string TFormReOrd2::level_value_text(int level) {
    const std::string& name = layout_.level_fields[static_cast<std::size_t>(level - 1)];
    Field* field = report_query_->FindField(name);
    if (!field) return {};
    // A null date gives an empty text, because formatting it would print a date that is not in the
    // data.
    if (platform::same_text(name, "JDATE"))
        return field->IsNull() ? std::string() : platform::format_date_time(kDateFormat, field->AsDateTime());
    return field->DisplayText();
}

std::string TFormReOrd2::level_name(int level) {
    const TCombobox3Info* breakout = selected_breakout();
    if (!breakout) return {};
    const int index = breakout->DetailInfo(level).MasterIndex;
    if (index < 0 || index >= MasterFieldList.Count()) return {};
    const bo::TMasterFieldInfo& info = *MasterFieldList.Objects(index);
    if (info.LookUpListField.empty()) return {};
    Field* value = report_query_->FindField(layout_.level_fields[static_cast<std::size_t>(level - 1)]);
    if (!value) return {};
    // Without a look-up table the list field is read from the current report row, so no key is
    // needed.
    if (info.LookUpTable.empty()) {
        Field* shown = report_query_->FindField(info.LookUpListField);
        return shown ? platform::trim(shown->DisplayText()) : std::string();
    }
    bo::TOrvantaTable* table = lookup_tables_[static_cast<std::size_t>(level - 1)].get();
    if (!table || !table->Active() || value->IsNull()) return {};
    // The key typed by the master field's type.
    platform::data::FieldValue key;
    // Locate gets the key in the kind of value its field holds: a whole number for integer fields,
    // a double for floats and dates, trimmed text for the rest. A numeric 12 is thus sought as 12
    // and not as the text "12".
    if (IsIntegerFieldType(info.DataType))
        key = static_cast<std::int64_t>(std::llround(FieldNumber(*value)));
    else if (IsFloatFieldType(info.DataType) || IsDateFieldType(info.DataType))
        key = value->AsFloat();
    else
        key = platform::trim(value->AsString());
    try {
        if (!table->Locate(info.LookUpKeyField, {key})) return {};
        Field* shown = table->FindField(info.LookUpListField);
        return shown ? platform::trim(shown->DisplayText()) : std::string();
    } catch (const std::exception&) {
        return {}; // a database error counts as a look-up that found nothing
    }
}

// --- layout ---

void TFormReOrd2::set_header_captions() {
    SetDefinitionHeaderCaptions(header_, *quick_rep_, HeaderTexts, ReportTitle(), clock_);
}

void TFormReOrd2::AddRangeLine() {
    RangeLines lines =
        FilterRangeLines(Inputs.FilterGroups, Inputs.AnyIncluded, setup_.ShortDateFormat, clock_);
    if (Inputs.CheckBox9 && !IsBlankDateText(Inputs.MaskEdit1)) {
        platform::TDateTime date = 0;
        // A date that cannot be read adds no line; the listing still prints with its other range
        // lines.
        if (platform::read_short_date(platform::trim(Inputs.MaskEdit1), setup_.ShortDateFormat, clock_, date))
            lines.emplace_back("Delivery Before", ": " + platform::format_date_time(kDateFormat, date));
    }
    ShowRangeLines(bands_, lines);
}

void TFormReOrd2::ResetGroupBands() {
    // The qualifier is needed: inside the class the member of the same name hides the free
    // function, and the call would not compile. SetupGroupLevel below does the same.
    orderdesk::ResetGroupBands(bands_);
}

void TFormReOrd2::SetupGroupLevel(int n, const std::string& field) {
    DefinitionLayoutOptions options;
    // The same expression as in QuickRep1BeforePrint, so that a level set up singly groups
    // REFERENCE in the same way.
    options.group_expression = group_expression;
    orderdesk::SetupGroupLevel(bands_, n, field, OutputFields, options);
}

void TFormReOrd2::QuickRep1BeforePrint() {
    pr::Report& report = *quick_rep_;
    report.font = ReportFontOf(BodyFont);
    set_header_captions();
    AddRangeLine();
    TCombobox3Info* breakout = selected_breakout();
    // Set before the early return below, so that without a breakout the detail band stays hidden.
    detailed_ = breakout && breakout->Detailed;
    if (!breakout) {
        ResetGroupBands();
        return;
    }
    DefinitionLayoutOptions options;
    options.measurer = Measurer;
    options.caption_top = kCaptionTop;
    options.group_expression = group_expression;
    // The result holds the number of levels, the innermost level and the level field names, on
    // which the group, detail and footer handlers depend.
    layout_ = LayOutDefinitionBands(bands_, *breakout, MasterFieldList, OutputFields, options);
    breakout->DetailIndex = layout_.detail_level;

    PlaceDefinitionPageHeader(header_, report);
}

// --- generation ---

void TFormReOrd2::QuickRep1BeforePrintb(bool&) {
    // Sums from an earlier generation must not flow into this one, for example when a preview is
    // followed by a print. The hand-over list is restarted for the same reason.
    for (auto& column : OutputFields)
        if (column->DisplayType == 9) column->Totals.fill(0);
    HandOverHeader();
}

void TFormReOrd2::QRGroup1BeforePrint(pr::Band& band, bool& print) {
    // The band's tag carries its level, counted from 1, so one handler serves the group headers; i
    // is used only after the range test below.
    const int n = band.tag;
    const auto i = static_cast<std::size_t>(n - 1);
    const TCombobox3Info* breakout = selected_breakout();
    if (!breakout || n < 1 || n > layout_.levels) return;
    const bool innermost = n == layout_.detail_level;
    const std::string title = breakout->DetailInfo(n).Caption;
    const std::string value = level_value_text(n);
    pr::Label& header = *bands_.header_labels[i];
    pr::Label* total = bands_.footer_labels[i];
    pr::Label* name_label = bands_.footer_name_labels[i];
    // In a detailed listing the innermost value is shown on the detail row, so its texts go to the
    // detail band's labels instead of the footer's.
    if (innermost && detailed_) {
        total = bands_.detail_value;
        name_label = bands_.detail_name;
    }
    header.caption = platform::format_bo("%s %s", {title, value});
    // With title "Dept" and value "12" an outer level reads "Total for Dept 12", the innermost
    // just "12". A name "Dairy" later makes the outer text "Total for Dept 12   (Dairy)".
    total->caption = innermost ? value : platform::format_bo("Total for %s %s", {title, value});
    const std::string name = level_name(n);
    if (!name.empty()) {
        if (innermost) {
            name_label->enabled = true;
            name_label->caption = name;
        }
        header.caption = platform::format_bo("%s   (%s)", {header.caption, name});
        if (!innermost) total->caption = platform::format_bo("%s   (%s)", {total->caption, name});
    } else {
        // Otherwise the name of the previous group would stay beside a value that has none.
        name_label->caption.clear();
    }
    // The innermost level needs no header of its own, as its value stands on the detail row or in
    // its footer.
    print = !innermost;
}

void TFormReOrd2::DetailBand1BeforePrint(bool& print) {
    // Adding comes before the cells and the hand-over, since HandOverLine takes its quantity from
    // Totals and not from the row.
    for (auto& column : OutputFields)
        if (column->Shown && column->DisplayType == 9) AccumulateColumn(*column);
    const int level = std::max(1, layout_.detail_level);
    if (detailed_) {
        for (auto& column : OutputFields) {
            pr::Label* label = column->Labels[kDetailSlot];
            if (!column->Shown) {
                if (label) label->enabled = false;
                continue;
            }
            if (label) SetCellText(*label, *column, level);
            // Hand-over lines arise here, so they need a detailed listing and a shown "(QTY)"
            // column.
            if (platform::same_text(column->FieldName, "(QTY)")) HandOverLine(*column);
        }
        // A separate loop, so that no slot is cleared while another column may still need it. Just
        // the detail level's slot is reset: rows of 5 and 3 show 5 and 3, while the outer levels
        // go on to 8.
        for (auto& column : OutputFields)
            if (column->Shown) column->Totals[static_cast<std::size_t>(level - 1)] = 0;
    }
    // In a listing without details the rows are still added up but not printed.
    print = detailed_;
}

void TFormReOrd2::QRGFooter1BeforePrint(pr::Band& band, bool& print) {
    const int n = band.tag;
    // A tag outside the levels leaves print as it came in and does not reach the totals.
    if (n < 1 || n > kDefinitionLevels) return;
    print = FillGroupFooter(
        OutputFields, n, layout_.detail_level, detailed_,
        [this](pr::Label& label, TOutputFieldInfo& column, int level) { SetCellText(label, column, level); });
}

void TFormReOrd2::SummaryBand1BeforePrint(bool&) {
    for (auto& column : OutputFields)
        if (pr::Label* label = column->Labels[kSummarySlot]; label && column->Shown)
            SetCellText(*label, *column, kGrandTotal);
}

void TFormReOrd2::AccumulateColumn(TOutputFieldInfo& column) {
    double value = 0;
    if (is_computed(column.FieldName)) {
        // "(CASES)" is still met here, so that "(VALUE)" knows it, but adds nothing.
        value = ComputedColumnValue(column.FieldName, &column, std::max(1, layout_.detail_level));
        if (platform::same_text(column.FieldName, "(CASES)")) return;
    } else if (Field* field = report_query_->FindField(column.FieldName)) {
        // The displayed text is what gets added, so a text that is not a number counts as 0.
        value = shared::StrToFloatDef(platform::trim(field->DisplayText()), 0);
    }
    if (value == 0) return;
    // The value goes into the slots of the group levels and the grand total at once, so no level
    // has to pass its sum on to the next.
    for (double& total : column.Totals)
        total += value;
}

void TFormReOrd2::SetCellText(pr::Label& label, TOutputFieldInfo& column, int level) {
    const bool total = column.DisplayType == 9;
    std::string text;
    // The row's own value is shown at the detail level, except for a totalled column in a listing
    // without details, which takes its sum below. Other columns stay blank at the outer levels.
    if (level == std::max(1, layout_.detail_level) && (!total || detailed_)) {
        text = ComputedColumnText(column.FieldName, &column, level);
        // An empty text from a computed column is final, since its name in parentheses is no field
        // to read from the query.
        if (text.empty() && !is_computed(column.FieldName)) {
            if (Field* field = report_query_->FindField(column.FieldName)) {
                if (column.DisplayType == 2) {
                    text = two_decimals(FieldNumber(*field));
                } else if (total) {
                    const double value = FieldNumber(*field);
                    // Zero stays blank in totalled columns. Columns wider than 6 show two
                    // decimals; narrower ones use the general form to save room.
                    if (value != 0)
                        text = column.Width > 6 ? two_decimals(bo::RoundToCents(value)) : general(value);
                } else {
                    text = field->DisplayText();
                }
            }
        }
    } else if (total) {
        const double value = column.Totals[static_cast<std::size_t>(level - 1)];
        if (value != 0)
            text = column.Kind != 6   ? general(value)
                   : column.Width > 6 ? two_decimals(value)
                                      : general(value);
        // The rules of the summary band appear only together with a grand total, so a blank total
        // leaves no stray lines.
        if (level == kGrandTotal)
            for (pr::Shape* rule : column.SummaryRules)
                if (rule) rule->enabled = !text.empty();
    }
    // Set even for an empty text: the label is reused from row to row and would otherwise keep the
    // previous caption.
    label.enabled = true;
    label.caption = text;
}

// --- hand-over ---

void TFormReOrd2::HandOverHeader() {
    if (!Inputs.HandOver) return;
    Inputs.HandOver->clear();
    // The columns chosen here must match those of HandOverLine in order and conditions, as the
    // fields are told apart by their tabs alone.
    std::string header = Inputs.BreakoutIndex == 1 ? "{VENDOR}\t" : "";
    header += "{CODE}\t{UNITS}\t{QTY}";
    if (Inputs.CheckBoxByHandHld) header += "\t{IMPORTPO}";
    Inputs.HandOver->push_back(header);
}

void TFormReOrd2::HandOverLine(TOutputFieldInfo& column) {
    if (!Inputs.HandOver) return;
    bo::TPLU_Tablefields& row = *plu_fields_;
    const double total = column.Totals[static_cast<std::size_t>(std::max(1, layout_.detail_level) - 1)];
    std::int64_t units = 1;
    double quantity = total;
    // An item ordered in cases is handed over as case size and case count: a total of 30 with 12
    // units gives 12 and 3, since 2.5 is rounded up. Other items give 1 and 30.
    if (FieldFlag(row.O_CASES())) {
        units = RoundToWhole(FieldNumber(row.O_UNITS()));
        if (units <= 0) units = 1; // no case size: single units
        quantity = RoundedUpCount(total / static_cast<double>(units));
    }
    quantity = bo::RoundToDecimals(3, quantity);
    const auto text_of = [this](const char* name) {
        Field* field = report_query_->FindField(name);
        // A missing field gives an empty text, so the line keeps its number of tabs.
        return field ? platform::trim(field->AsString()) : std::string();
    };
    const std::string code = text_of("Code");
    std::string line = Inputs.BreakoutIndex == 1 ? text_of("VENDOR") + "\t" : "";
    line += code + "\t" + std::to_string(units) + "\t" + general(quantity);
    // The {IMPORTPO} column repeats the item code.
    if (Inputs.CheckBoxByHandHld) line += "\t" + code;
    Inputs.HandOver->push_back(line);
}

} // namespace orderdesk
