/*
 * Runs one output of the sales summary. run_report picks the output, and DoReport fills the work
 * table, opens the query over it and previews, prints or exports the TQuickRep1 layout. The detail
 * band prints no rows: it adds them to running totals kept in the chosen order's DetailInfo
 * entries, which the level footers print and reset and the summary prints last. That order object
 * belongs to the settings and outlives the report, so its flags and totals are set anew before
 * printing. Levels are numbered from 1, while the arrays that go with them start at 0.
 */
#include "salesdigest/report_run.h"

#include <QApplication>
#include <QCursor>
#include <QStackedWidget>
#include <QVariant>
#include <algorithm>
#include <cmath>

#include "backoffice/reporting/print_file_rotation.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/report/printer.h"
#include "platform/report/text_measure.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_service.h"
#include "salesdigest/main_window.h"
#include "salesdigest/report_query.h"
#include "salesdigest/report_settings.h"
#include "salesdigest/sales_file.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/sys_file.h"
#include "shared/settings/sys_text.h"
#include "shared/tables/orvanta_string.h"

namespace salesdigest {

namespace rpt = platform::report;
using platform::data::DataSet;
using platform::data::Field;

// --- the running totals ---

namespace {

// The column names need the leading zero: 0 to 11 give PAYAMOUN00 to PAYAMOUN11.
std::string two_digits(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

} // namespace

// Finds the columns once so that they need not be searched by name for every row. TAX3 and TAX4
// are looked up with FindField because a result may lack them; their pointers are then null. The
// pointers refer to fields of the data set, so this object must not be used after those fields are
// gone.
SaleColumns::SaleColumns(const DataSet& r)
    : rows(&r), type(&r.FieldByName("TYPE")), taxable(&r.FieldByName("TAXABLE")),
      total(&r.FieldByName("TOTAL")) {
    tax = {&r.FieldByName("TAX1"), &r.FieldByName("TAX2"), r.FindField("TAX3"), r.FindField("TAX4")};
    for (int i = 0; i < 12; ++i)
        pay[static_cast<std::size_t>(i)] = &r.FieldByName("PAYAMOUN" + two_digits(i));
}

SaleAmounts ReadSaleAmounts(const SaleColumns& columns) {
    // A column that is absent and a value that is null both count as 0, so neither disturbs the
    // sums.
    const auto value = [](const Field* field) { return field && !field->IsNull() ? field->AsFloat() : 0.0; };
    SaleAmounts sale;
    sale.type = static_cast<int>(columns.type->AsInteger());
    sale.taxable = value(columns.taxable);
    for (std::size_t t = 0; t < 4; ++t)
        sale.tax[t] = value(columns.tax[t]);
    sale.total = value(columns.total);
    for (std::size_t i = 0; i < 12; ++i)
        sale.pay[i] = value(columns.pay[i]);
    return sale;
}

// Looks the columns up anew for a single row; the detail band keeps a SaleColumns of its own
// instead.
SaleAmounts ReadSaleAmounts(const DataSet& rows) {
    return ReadSaleAmounts(SaleColumns(rows));
}

// Adds one row to every entry of the order at once. Each level therefore holds its own sums, and a
// footer can reset its level without taking anything from the levels outside it or from the grand
// total.
void AddToTotals(const bo::TTransTypeList& types, const SaleAmounts& sale, bo::TCombobox3Info& order) {
    const int index = types.IndexOf(std::to_string(sale.type));
    // A type that is not in the list gives null and is not a sale. Such a row counts only if it is
    // type 6 or a paid-out type.
    const bo::TTransTypeInfo* type = index >= 0 ? types.Objects(index) : nullptr;
    const bool is_sale = type && type->Sales;
    // A sale type whose Add is 0 is subtracted: a total of 20 lowers Total by 20. TransCnt still
    // goes up by one, so the average is taken over these rows too.
    const double sign = is_sale && type->Add == 0 ? -1.0 : 1.0;
    for (int n = 1; n <= bo::TCombobox3Info::DetailCount; ++n) {
        bo::TCombobox3DetailInfo& entry = order.DetailInfo(n);
        if (is_sale) {
            entry.SubTTL += sign * sale.taxable;
            for (std::size_t t = 0; t < 4; ++t)
                entry.TaxTTLs[t] += sign * sale.tax[t];
            entry.Total += sign * sale.total;
            entry.TransCnt += 1;
            for (std::size_t i = 0; i < 12; ++i) {
                // On a row with a negative total, a positive tender is turned negative to agree
                // with it: total -20 with a tender of 20 counts as -20. A tender that is already
                // negative stays as it is. The type's sign is applied afterwards.
                const double amount = sale.total < 0 && sale.pay[i] > 0 ? -sale.pay[i] : sale.pay[i];
                entry.TenderTTLs[i] += sign * amount;
            }
        } else if (sale.type == 6) {
            // These two sums take the total without a sign and leave the sales sums and the
            // transaction count alone.
            entry.RA_TTL += sale.total;
        } else if (isPosPaidOutType(sale.type)) {
            entry.PO_TTL += sale.total;
        }
    }
}

// Clears what a footer prints. RA_TTL and PO_TTL are left out because no footer shows them;
// ClearAllTotals clears them for a new run.
void ResetLevelTotals(bo::TCombobox3DetailInfo& level) {
    level.SubTTL = 0;
    level.TaxTTLs = {};
    level.Total = 0;
    level.TransCnt = 0;
    level.TenderTTLs = {};
}

// Includes the entry of the grand total, which no footer resets. Without this, a second report on
// the same order would start from the sums of the first.
void ClearAllTotals(bo::TCombobox3Info& order) {
    for (int n = 1; n <= bo::TCombobox3Info::DetailCount; ++n) {
        bo::TCombobox3DetailInfo& entry = order.DetailInfo(n);
        ResetLevelTotals(entry);
        entry.RA_TTL = 0;
        entry.PO_TTL = 0;
    }
}

// --- the texts ---

std::string AmountText(double value) {
    // An amount of 0 gives an empty text, so unused tax and amount columns stay blank.
    return value == 0 ? std::string() : platform::format_bo("%f", {value});
}

TotalsTexts MakeTotalsTexts(const bo::TCombobox3DetailInfo& level, bool show_media,
                            const std::array<std::string, 12>& tender_names, bool excel) {
    TotalsTexts texts;
    texts.count = platform::format_bo("%d", {static_cast<std::int64_t>(level.TransCnt)});
    texts.amount = AmountText(level.SubTTL);
    for (std::size_t t = 0; t < 4; ++t)
        texts.tax[t] = AmountText(level.TaxTTLs[t]);
    texts.total = AmountText(level.Total);
    // The average is the taxable amount per transaction, not the total per transaction: 90 over 3
    // gives 30. Without transactions it is 0, which prints as blank and avoids a division by zero.
    texts.average = AmountText(level.TransCnt != 0 ? level.SubTTL / level.TransCnt : 0.0);
    // Memo lines carry their own commas in an Excel export, because each line must end in one; the
    // label commas are added separately in QuickRep1BeforePrint.
    const std::string end = excel ? "," : "";
    if (show_media) {
        for (std::size_t i = 0; i < 12; ++i) {
            if (level.TenderTTLs[i] == 0) continue;
            texts.media_names.push_back(tender_names[i] + end);
            texts.media_amounts.push_back(platform::format_bo("%f", {level.TenderTTLs[i]}) + end);
            ++texts.media_lines;
        }
    }
    // One blank line keeps both memos one line high, and in an Excel export keeps their two
    // commas. media_lines stays 0, which is how the summary knows that there are no real media
    // lines.
    if (texts.media_lines == 0) {
        texts.media_names = {" " + end};
        texts.media_amounts = {" " + end};
    }
    return texts;
}

// --- the levels ---

int MarkLevels(const ReportSettings& settings, bo::TCombobox3Info& order) {
    // The flags stay in the order between runs, so old ones are cleared first. LastBand then goes
    // to the deepest level whose total is printed: with totals on for levels 1 and 3, level 3 gets
    // it and 3 is returned. 0 means that no level prints and only the grand total remains.
    for (int n = 1; n <= kLevels; ++n) {
        order.DetailInfo(n).Visible = false;
        order.DetailInfo(n).LastBand = false;
    }
    // An order may have fewer fields than there are level boxes; a box checked beyond the last
    // field has no effect.
    const int used = std::min(order.FieldCount, kLevels);
    for (int n = 1; n <= used; ++n)
        order.DetailInfo(n).Visible = settings.PrintTotal[static_cast<std::size_t>(n - 1)];
    for (int n = kLevels; n >= 1; --n) {
        if (!order.DetailInfo(n).Visible) continue;
        order.DetailInfo(n).LastBand = true;
        return n;
    }
    return 0;
}

// An unnamed or absent column gives an empty text instead of an exception. JDATE is written with
// the month's name, and a null date stays blank.
std::string GroupValueText(const DataSet& rows, const std::string& field_name) {
    if (field_name.empty()) return {};
    const Field* field = rows.FindField(field_name);
    if (!field) return {};
    if (platform::same_text(field_name, "JDATE"))
        return field->IsNull() ? std::string() : platform::format_date_time("mmm dd/yyyy", field->AsDate());
    return field->AsString();
}

// The last band prints as one line of the report: its footer holds the bare value, with the
// description in a column of its own. The other levels have a header and a footer. With "Total
// for", caption "Clerk", value "5" and description "Ann", the footer reads "Total for Clerk 5
// (Ann)" and the header "Clerk 5   (Ann)".
GroupTexts MakeGroupTexts(const ReportSettings& settings, const bo::TCombobox3DetailBase& level,
                          const std::string& value, const std::string& description) {
    GroupTexts texts;
    if (level.FieldName.empty()) return texts;
    texts.header = platform::format_bo("%s %s", {level.Caption, value});
    texts.footer = level.LastBand
                       ? value
                       : platform::format_bo("%s %s %s", {settings.TotalForText, level.Caption, value});
    if (description.empty()) return texts;
    if (level.LastBand) {
        texts.description = description;
    } else {
        texts.header = platform::format_bo("%s   (%s)", {texts.header, description});
        texts.footer = platform::format_bo("%s   (%s)", {texts.footer, description});
    }
    return texts;
}

// Centres a label in its band. A band of 17 and a label of 14 give 1.5, rounded to 2; a band of 19
// gives 2.5, also rounded to 2. A label higher than its band starts at 0 instead of above it.
double LabelOffset(double band_height, double label_height) {
    return std::max(
        0.0, std::nearbyint((band_height - label_height) / 2)); // the default mode rounds halves to even
}

// --- the range block ---

namespace {

std::string whole_number_text(const std::string& text, long fallback) {
    long value = 0;
    return std::to_string(shared::ini_text_to_integer(platform::trim(text), value) ? value : fallback);
}

std::string decimal_text(const std::string& text, double fallback) {
    const std::string trimmed = platform::trim(text);
    if (trimmed.empty()) return platform::format_bo("%f", {0.0});
    // This value marks a text that is not a number, so that a typed 0 can be told apart from an
    // unreadable text.
    constexpr double kNotANumber = -1.7e308;
    const double value = shared::StrToFloatDef(trimmed, kNotANumber);
    return platform::format_bo("%f", {value == kNotANumber ? fallback : value});
}

// The fallback date is printed when the text cannot be read as a date. RangeBlock passes 1 January
// 1980 and today, the same substitutes that BuildSQLScript binds.
std::string date_text(const ReportSettings& settings, const std::string& text, platform::TDateTime fallback) {
    platform::TDateTime date = 0;
    if (!ReadFilterDate(settings, text, date)) date = fallback;
    return platform::format_date_time("mmm dd/yyyy", date);
}

} // namespace

// Lists the checked filters that have at least one bound, then the transaction types. The last
// line is added in every case, so the result is never empty.
std::vector<RangeLine> RangeBlock(const ReportSettings& settings, platform::TDateTime today) {
    std::vector<RangeLine> lines;
    if (settings.FilterGroupListChecked()) {
        for (const FilterGroup& group : settings.FilterGroupList) {
            if (!group.Checked) continue;
            if (platform::trim(group.LoText).empty() && platform::trim(group.HiText).empty()) continue;
            std::string low, high;
            switch (group.DataType) {
            case 2:
            case 3:
            case 4:
                // The fallbacks appear in the printed block only. The query's limits come from the
                // filter texts, in BuildSQLScript.
                low = whole_number_text(group.LoText, 0);
                high = whole_number_text(group.HiText, 999);
                break;
            case 6:
            case 7:
                low = decimal_text(group.LoText, 0);
                high = decimal_text(group.HiText, 999);
                break;
            case 9:
            case 11:
                low = date_text(settings, group.LoText, platform::encode_date(1980, 1, 1));
                high = date_text(settings, group.HiText, platform::date_of(today));
                break;
            default:
                low = group.LoText;
                high = group.HiText;
                break;
            }
            // Equal bounds are shown once: 5 and 5 give ": 5", while 5 and 9 give ": 5 - 9". The
            // texts are compared after formatting, so two spellings of the same number also count
            // as equal.
            lines.push_back({group.Name, low == high ? ": " + low : ": " + low + " - " + high});
        }
    }
    std::string types;
    if (!settings.AllTransactionTypes) {
        for (std::size_t i = 0; i < kTransBoxes; ++i) {
            // A box that is checked but not visible is not named in the report.
            if (!settings.TransTypes[i] || !settings.TransTypeVisible[i]) continue;
            types += (types.empty() ? "" : ", ") + settings.TransTypeCaptions[i];
        }
    }
    // With no box checked the query has no type condition either, so the line gives the caption
    // for all types.
    if (types.empty()) types = settings.AllTransactionTypesCaption;
    lines.push_back({settings.TransactionsText, ": " + types});
    return lines;
}

// --- the look-ups ---

LevelLookUps::LevelLookUps(const ReportSettings& settings, platform::Clock& clock, bool head_office)
    : settings_(settings), clock_(clock), head_office_(head_office) {}

// Also closes the tables when a run leaves DoReport before its own call of CloseFiles.
LevelLookUps::~LevelLookUps() {
    CloseFiles();
}

// Opens the look-up table of each level that has descriptions and puts it in slot n - 1 for level
// n. A slot left null makes Describe read the description from the result row itself.
void LevelLookUps::OpenFiles(const bo::TCombobox3Info& order) {
    // A level of the new order may need no table, so tables left from an earlier order must not
    // stay in their slots.
    CloseFiles();
    const int used = std::min(order.FieldCount, kLevels);
    for (int n = 1; n <= used; ++n) {
        const bo::TCombobox3DetailInfo& level = order.DetailInfo(n);
        if (!level.myHasDesc || level.MasterIndex < 0 ||
            level.MasterIndex >= settings_.MasterFieldsList.Count())
            continue;
        const bo::TMasterFieldInfo& master = *settings_.MasterFieldsList.Objects(level.MasterIndex);
        if (master.LookUpTable.empty() || master.LookUpKeyField.empty()) continue;
        auto table = std::make_unique<platform::data::Table>(&clock_);
        table->SetDatabaseName(settings_.Environment().setup->DataDir);
        table->SetTableName(master.LookUpTable);
        try {
            table->Open();
        } catch (const std::exception&) {
            continue; // a missing look-up table leaves the level without descriptions
        }
        // Stored only after Open has succeeded, so a slot that is not null holds a table that was
        // opened.
        tables_[static_cast<std::size_t>(n - 1)] = std::move(table);
    }
}

// May be called repeatedly: empty slots are passed over, and closed ones are emptied. DoReport
// calls it after the output and the destructor calls it again.
void LevelLookUps::CloseFiles() {
    for (auto& table : tables_) {
        if (table && table->Active()) table->Close();
        table.reset();
    }
}

// Gives the description for level n from the current row. A missing field, a key that is not found
// or an exception during the look-up gives an empty text, which MakeGroupTexts treats as no
// description, so the report goes on.
std::string LevelLookUps::Describe(const bo::TCombobox3Info& order, int n, const DataSet& rows) {
    const bo::TCombobox3DetailInfo& level = order.DetailInfo(n);
    if (!level.myHasDesc || level.MasterIndex < 0 || level.MasterIndex >= settings_.MasterFieldsList.Count())
        return {};
    const bo::TMasterFieldInfo& master = *settings_.MasterFieldsList.Objects(level.MasterIndex);
    try {
        platform::data::Table* table = tables_[static_cast<std::size_t>(n - 1)].get();
        if (!table) {
            const Field* own = rows.FindField(master.LookUpListField);
            return own ? own->DisplayText() : std::string();
        }
        const Field* value = rows.FindField(master.FieldName);
        if (!value) return {};
        // Look the row's value up by the key field (and the store at a head office's staff table).
        std::string keys = master.LookUpKeyField;
        std::vector<platform::data::FieldValue> values{value->Value()};
        // The store becomes a second key, so that staff value 5 of store 2 does not find the entry
        // of store 1. Key names and values must be added in the same order, because Locate pairs
        // them by position.
        if (head_office_ && platform::same_text(master.LookUpTable, "STAFF.DBF") &&
            rows.FindField("STORE_")) {
            keys += ";STORE_";
            values.push_back(rows.FieldByName("STORE_").Value());
        }
        if (!table->Locate(keys, values, {})) return {};
        const Field* list = table->FindField(master.LookUpListField);
        return list ? platform::trim_right(list->DisplayText()) : std::string();
    } catch (const std::exception&) {
        return {};
    }
}

// --- the layout ---

namespace {

struct ColumnPlace {
    double left, width;
};
// Headings, level footers and the summary all take their columns from this table, so a change here
// moves a column in all three. From the count to the average each column begins where the last one
// ends: 198 + 40 = 238, 238 + 60 = 298, and so on to 498 + 60 = 558.
constexpr ColumnPlace kCount{198, 40}, kAmount{238, 60}, kTotal{498, 60}, kAverage{558, 60};
constexpr ColumnPlace kTax[4] = {{298, 50}, {348, 50}, {398, 50}, {448, 50}};
constexpr ColumnPlace kMedia{624, 40}, kMediaAmount{660, 55};
// Indexed by level number minus 1. Each level is set in by 25 more, and its description starts 40
// to the right of its indent: level 3 has 50 and 90.
constexpr double kIndent[5] = {0, 25, 50, 75, 100};
constexpr double kDescLeft[5] = {40, 65, 90, 115, 140};
constexpr double kDescWidth = 69;
constexpr double kColumnHeaderTop = 96;

// A width of 0 on a left-aligned label means that it takes the size of its text. Centred and
// right-aligned labels need a real width, because their text is placed within it.
rpt::Label& place(rpt::Label& label, double left, double top, double width, double height,
                  rpt::HAlign align = rpt::HAlign::Left) {
    label.left = left;
    label.top = top;
    label.width = width;
    label.height = height;
    label.alignment = align;
    label.auto_size = align == rpt::HAlign::Left && width == 0;
    return label;
}

// The summary's rule over a column: a line 1 high at 4, inset 2 from the column's left.
rpt::Shape& column_rule(rpt::Band& band, ColumnPlace col) {
    rpt::Shape& rule = band.add<rpt::Shape>();
    rule.kind = rpt::ShapeKind::HorizontalLine;
    rule.left = col.left + 2;
    rule.width = col.width - 2;
    rule.top = 4;
    rule.height = 1;
    return rule;
}

rpt::Label& column_label(rpt::Band& band, const std::string& name, ColumnPlace col, double top) {
    return place(band.add<rpt::Label>(name), col.left, top, col.width, kGroupLabelHeight, rpt::HAlign::Right);
}

} // namespace

// lookups is built from context's members, so context must be declared before lookups in the
// class: members are initialised in the order of their declaration.
TQuickRep1::TQuickRep1(ReportContext ctx)
    : context(std::move(ctx)), lookups(context.settings, context.clock, context.head_office) {
    build();
}

TQuickRep1::~TQuickRep1() = default;

// at() throws when no order is chosen, since an index of -1 becomes a huge unsigned number.
// DoReport sets a valid index before it creates the report.
bo::TCombobox3Info& TQuickRep1::Order() const {
    const ReportSettings& s = context.settings;
    return *s.ComboBox3.at(static_cast<std::size_t>(s.ComboBox3Index)).Info;
}

// The same set of labels serves the level footers and the summary. Names start with the band's
// name to keep them apart. The items belong to the band, and the returned struct only points to
// them. All tops are 0 here and are set later.
TQuickRep1::TotalsLabels TQuickRep1::add_totals(rpt::Band& band) {
    TotalsLabels labels;
    const std::string prefix = band.name() + "_";
    labels.count = &column_label(band, prefix + "Count", kCount, 0);
    labels.amount = &column_label(band, prefix + "Amount", kAmount, 0);
    for (std::size_t t = 0; t < 4; ++t)
        labels.tax[t] = &column_label(band, prefix + "Tax" + std::to_string(t + 1), kTax[t], 0);
    labels.total = &column_label(band, prefix + "Total", kTotal, 0);
    labels.average = &column_label(band, prefix + "Average", kAverage, 0);
    labels.media_names = &band.add<rpt::Memo>(prefix + "MediaNames");
    labels.media_names->left = kMedia.left;
    labels.media_names->width = kMedia.width;
    labels.media_names->height = kMediaLineHeight;
    labels.media_amounts = &band.add<rpt::Memo>(prefix + "MediaAmounts");
    labels.media_amounts->left = kMediaAmount.left;
    labels.media_amounts->width = kMediaAmount.width;
    labels.media_amounts->height = kMediaLineHeight;
    labels.media_amounts->alignment = rpt::HAlign::Right;
    return labels;
}

// A heading is a pair of labels, one above the other. The upper one stays off until set finds that
// the caption needs two lines.
TQuickRep1::ColumnHeading TQuickRep1::add_heading(rpt::Band& band, const std::string& name, double left,
                                                  double width) {
    ColumnHeading heading;
    heading.upper = &place(band.add<rpt::Label>(name + "Upper"), left, kColumnHeaderTop, width,
                           kGroupLabelHeight, rpt::HAlign::Right);
    heading.lower = &place(band.add<rpt::Label>(name), left, kColumnHeaderTop + kGroupLabelHeight, width,
                           kGroupLabelHeight, rpt::HAlign::Right);
    heading.upper->enabled = false;
    return heading;
}

// Splits a caption that is too wide for its column at a blank. If "Average Sale Amount" does not
// fit, "Average Sale" is tried for the upper line first and then "Average"; the rest goes below.
// If no head fits, or the caption has no blank, it all stays on the lower line. A file export sets
// one_line and so skips the split.
void TQuickRep1::ColumnHeading::set(const std::string& caption) {
    const rpt::TextMeasurer& measure = rpt::default_measurer();
    const auto fits = [&](const std::string& text) {
        return measure.text_width(lower->font, text) <= lower->width;
    };
    std::string first, second = caption;
    if (!one_line && !fits(caption)) {
        // The longest run of words that fits goes on the upper line, the rest below.
        for (std::size_t blank = caption.rfind(' '); blank != std::string::npos && blank > 0;
             blank = caption.rfind(' ', blank - 1)) {
            const std::string head = platform::trim_right(caption.substr(0, blank));
            if (!head.empty() && fits(head)) {
                first = head;
                second = platform::trim_left(caption.substr(blank + 1));
                break;
            }
        }
    }
    upper->caption = first;
    lower->caption = second;
    // The upper label follows the lower one, so a heading switched off stays off when its caption
    // changes.
    upper->enabled = lower->enabled && !first.empty();
}

// Works before or after set: the upper label comes on only if it holds text, and set checks the
// lower label in turn.
void TQuickRep1::ColumnHeading::enable(bool on) {
    lower->enabled = on;
    upper->enabled = on && !upper->caption.empty();
}

// Creates the bands and items once, from the constructor. What depends on the settings of a run is
// filled in by QuickRep1BeforePrint. The handlers capture this, so the object must stay at the
// same address as long as its report is used.
void TQuickRep1::build() {
    rpt::Report& r = QuickRep1;
    r.page.paper = rpt::PaperSize::Letter;
    r.page.orientation = rpt::Orientation::Portrait;
    r.page.top_mm = r.page.bottom_mm = r.page.left_mm = r.page.right_mm = 12.7;
    r.first_page_header = true;
    r.font.size = 8;
    // Read after the paper and margins are set, as the content width depends on them.
    const double width = r.page.content_width();

    rpt::Band& header = r.add_band(rpt::BandKind::PageHeader, "PageHeaderBand1");
    PageHeaderBand1 = &header;
    header.height = kColumnHeaderTop + 2 * kGroupLabelHeight + 4;
    QRLabelTitle = &place(header.add<rpt::Label>("QRLabelTitle"), 0, 0, width, 20, rpt::HAlign::Center);
    QRLabelTitle->font.size = 12;
    QRLabelTitle->font.bold = true;
    QRLabelProduct = &place(header.add<rpt::Label>("QRLabelProduct"), 0, 24, 0, kGroupLabelHeight);
    QRLabelStore = &place(header.add<rpt::Label>("QRLabelStore"), 0, 40, 0, kGroupLabelHeight);
    QRLabelStore2 = &place(header.add<rpt::Label>("QRLabelStore2"), 0, 56, 0, kGroupLabelHeight);
    QRLabelCompany = &place(header.add<rpt::Label>("QRLabelCompany"), width - 260, 24, 260, kGroupLabelHeight,
                            rpt::HAlign::Right);
    QRLabelDateTime = &place(header.add<rpt::Label>("QRLabelDateTime"), width - 260, 40, 260,
                             kGroupLabelHeight, rpt::HAlign::Right);
    QRSysDataPage = &header.add<rpt::SystemData>("QRSysDataPage");
    QRSysDataPage->kind = rpt::SystemDataKind::PageNumber;
    QRSysDataPage->left = width - 160;
    QRSysDataPage->top = 56;
    QRSysDataPage->width = 160;
    QRSysDataPage->height = kGroupLabelHeight;
    QRSysDataPage->alignment = rpt::HAlign::Right;
    QRSysDataPage->auto_size = false;
    for (double y : {76.0, 79.0}) {
        rpt::Shape& rule = header.add<rpt::Shape>();
        rule.kind = rpt::ShapeKind::HorizontalLine;
        rule.left = 0;
        rule.top = y;
        rule.width = width;
        rule.height = 1;
    }
    const double top = kColumnHeaderTop;
    QRLabelLevel = &place(header.add<rpt::Label>("QRLabelLevel"), 0, top, 0, kGroupLabelHeight);
    // "Name" stands on the lower line, with the one-line captions of the amount columns.
    QRLabelName = &place(header.add<rpt::Label>("QRLabelName"), kDescLeft[0], top + kGroupLabelHeight, 0,
                         kGroupLabelHeight);
    QRLabelCount = add_heading(header, "QRLabelCount", kCount.left, kCount.width);
    QRLabelAmount = add_heading(header, "QRLabelAmount", kAmount.left, kAmount.width);
    for (std::size_t t = 0; t < 4; ++t)
        QRLabelTax[t] =
            add_heading(header, "QRLabelTax" + std::to_string(t + 1), kTax[t].left, kTax[t].width);
    QRLabelTotal = add_heading(header, "QRLabelTotal", kTotal.left, kTotal.width);
    QRLabelAverage = add_heading(header, "QRLabelAverage", kAverage.left, kAverage.width);
    QRLabelMedia = add_heading(header, "QRLabelMedia", kMedia.left, kMedia.width);
    QRLabelMedia.upper->alignment = QRLabelMedia.lower->alignment = rpt::HAlign::Left;
    QRLabelMediaAmount = add_heading(header, "QRLabelMediaAmount", kMediaAmount.left, kMediaAmount.width);

    rpt::Band& title = r.add_band(rpt::BandKind::Title, "TitleBand1");
    TitleBand1 = &title;
    RangeTitles = &title.add<rpt::Memo>("RangeTitles");
    RangeTitles->width = 150;
    RangeValues = &title.add<rpt::Memo>("RangeValues");
    RangeValues->left = 150;
    RangeValues->width = width - 150;

    r.add_band(rpt::BandKind::ColumnHeader, "ColumnHeaderBand1").height = 8;

    // Groups are added from the outermost level inward. All kLevels of them are created whatever
    // the order; those that it does not use are switched off before each print.
    for (int n = 1; n <= kLevels; ++n) {
        const std::size_t i = static_cast<std::size_t>(n - 1);
        LevelItems& level = levels[i];
        rpt::Band& group = r.add_group("QRGroup" + std::to_string(n), "", "QRGFooter" + std::to_string(n));
        group.tag = n;
        level.header = &group;
        level.footer = group.footer;
        level.footer->tag = n;
        level.header_text = &place(group.add<rpt::Label>("QRLabelHeader" + std::to_string(n)), kIndent[i], 0,
                                   0, kGroupLabelHeight);
        level.footer_text = &place(level.footer->add<rpt::Label>("QRLabelFooter" + std::to_string(n)),
                                   kIndent[i], 0, 0, kGroupLabelHeight);
        level.description = &place(level.footer->add<rpt::Label>("QRLabelDesc" + std::to_string(n)),
                                   kDescLeft[i], 0, kDescWidth, kGroupLabelHeight);
        level.totals = add_totals(*level.footer);
        // n is captured by value, because the handlers run long after this loop has ended. The
        // header's handler decides whether its band prints, while the footer's only fills the
        // band.
        group.before_print = [this, n](rpt::Band&, bool& print) { print = QRGroup1BeforePrint(n); };
        level.footer->before_print = [this, n](rpt::Band&, bool&) { QRGFooter1BeforePrint(n); };
    }

    rpt::Band& detail = r.add_band(rpt::BandKind::Detail, "DetailBand1");
    DetailBand1 = &detail;
    // Each row still passes through the band so that it is counted, but only totals appear on
    // paper.
    detail.before_print = [this](rpt::Band&, bool& print) {
        DetailBand1BeforePrint();
        print = false;
    };

    rpt::Band& summary = r.add_band(rpt::BandKind::Summary, "SummaryBand1");
    SummaryBand1 = &summary;
    SummaryCaption = &place(summary.add<rpt::Label>("SummaryCaption"), 0, 8, 0, kGroupLabelHeight);
    // The local band named summary hides the member of the same name, hence this->.
    this->summary = add_totals(summary);
    // add_totals puts its items at 0; here they move down to 8, clear of the rules drawn at 4 and
    // level with the summary's caption.
    for (rpt::ReportItem* item : std::initializer_list<rpt::ReportItem*>{
             this->summary.count, this->summary.amount, this->summary.tax[0], this->summary.tax[1],
             this->summary.tax[2], this->summary.tax[3], this->summary.total, this->summary.average,
             this->summary.media_names, this->summary.media_amounts})
        item->top = 8;
    for (const ColumnPlace col : {kCount, kAmount, kTax[0], kTax[1], kTax[2], kTax[3], kTotal, kAverage})
        column_rule(summary, col);
    // Kept in a list of their own, because they are switched off without media totals and moved
    // down when the media lines are known.
    for (const ColumnPlace col : {kMedia, kMediaAmount})
        media_rules.push_back(&column_rule(summary, col));
    RACaption = &place(summary.add<rpt::Label>("RACaption"), 0, 0, 0, kGroupLabelHeight);
    RAValue = &place(summary.add<rpt::Label>("RAValue"), kAmount.left, 0, kAmount.width, kGroupLabelHeight,
                     rpt::HAlign::Right);
    POCaption = &place(summary.add<rpt::Label>("POCaption"), 0, 0, 0, kGroupLabelHeight);
    POValue = &place(summary.add<rpt::Label>("POValue"), kAmount.left, 0, kAmount.width, kGroupLabelHeight,
                     rpt::HAlign::Right);
    summary.before_print = [this](rpt::Band&, bool&) { SummaryBand1BeforePrint(); };

    r.before_print = [this](rpt::Report&, bool&) { QuickRep1BeforePrint(); };
}

// Prepares the layout for one run, and the order of the steps matters. QuickRep1SetDefaults
// switches all levels off, MarkLevels decides which ones print, the loop switches those on, and
// only then is the innermost level given its own look. The commas for Excel come last, on top of
// whatever print actions the labels have.
void TQuickRep1::QuickRep1BeforePrint() {
    ReportSettings& s = context.settings;
    columns_.reset(); // the result's columns are found again for this run
    QRLabelTitle->caption = QuickRep1.title;
    QRLabelCompany->caption = context.company_name;
    QRLabelProduct->caption = context.product_title;
    QRLabelStore->caption = s.StoreLine;
    QRLabelStore2->caption = s.StoreLine2;
    QRLabelDateTime->caption = platform::format_date_time("mmm dd/yyyy   h:nnampm", context.clock.now());
    QRSysDataPage->text = s.PageText + " ";

    // A type that is not in the list has no caption, so its line is switched off. The value label
    // beside it follows further down.
    const auto caption_of = [&](int type, rpt::Label& label) {
        const int index = s.TransTypeInfoList.IndexOf(std::to_string(type));
        label.enabled = index >= 0;
        label.caption = index >= 0 ? s.TransTypeInfoList.Objects(index)->Caption + ":" : std::string();
    };
    caption_of(6, *RACaption);
    caption_of(7, *POCaption);

    QuickRep1FillRanges();
    QuickRep1SetDefaults();

    bo::TCombobox3Info& order = Order();
    const int used = std::min(order.FieldCount, kLevels);
    // Must run before the loop, which reads Visible, and before the search for the innermost
    // level, which reads LastBand.
    MarkLevels(s, order);
    for (int n = 1; n <= used; ++n) {
        const bo::TCombobox3DetailInfo& entry = order.DetailInfo(n);
        LevelItems& level = levels[static_cast<std::size_t>(n - 1)];
        level.header->enabled = entry.Visible;
        level.header->expression = entry.FieldName;
        // A page break is made only for a level that prints; a page break box checked for a hidden
        // level has no effect.
        level.header->force_new_page = entry.Visible && s.PageBreak[static_cast<std::size_t>(n - 1)];
        level.footer->enabled = entry.Visible;
        QuickRep1AdjustBandHeight(n, kSummHght);
    }
    innermost_ = 0;
    for (int n = kLevels; n >= 1; --n)
        if (order.DetailInfo(n).LastBand) {
            innermost_ = n;
            break;
        }
    // Comes after the loop, which gives every level the summary height; here the innermost one
    // gets the detail height instead. With no visible level this is skipped, and the page header
    // shows no level caption.
    if (innermost_ > 0) QuickRep1AdjustHeaderBand(innermost_);
    ClearAllTotals(order);

    // The summary: the media rules and the extra lines only with media totals.
    for (rpt::Shape* rule : media_rules)
        rule->enabled = s.ShowMediaTotals;
    const double first_line = 8 + kGroupLabelHeight + 4;
    RACaption->top = RAValue->top = first_line;
    POCaption->top = POValue->top = first_line + kGroupLabelHeight + 2;
    // The extra lines for types 6 and 7 appear only together with media totals. Otherwise they are
    // switched off here, even if the list has captions for them, and the band is just high enough
    // for the grand total.
    if (s.ShowMediaTotals) {
        SummaryBand1->height = POCaption->top + kGroupLabelHeight + 5;
    } else {
        RACaption->enabled = false;
        POCaption->enabled = false;
        SummaryBand1->height = 8 + kGroupLabelHeight + 5;
    }
    // caption_of and the branch above switch only the captions, so the values must be brought into
    // line after both.
    RAValue->enabled = RACaption->enabled;
    POValue->enabled = POCaption->enabled;

    // Print actions of an earlier pass are removed before new ones are added; if they stayed, the
    // wrapper below would be wrapped around them again. Without an Excel export the labels print
    // with no action.
    rpt::clear_label_actions(QuickRep1);
    if (!context.exporting_to_excel) return;
    rpt::append_commas_to_labels(QuickRep1, [this](const rpt::TextItem& item) {
        // The title and the page number are not table columns, and memos already have a comma on
        // each line from MakeTotalsTexts.
        return &item == QRLabelTitle || &item == QRSysDataPage || dynamic_cast<const rpt::Memo*>(&item);
    });
    // A label's own trailing blanks would stand before its comma: they go first.
    for (const auto& band : QuickRep1.bands())
        for (const auto& item : band->items()) {
            auto* text = dynamic_cast<rpt::TextItem*>(item.get());
            if (!text || !text->on_print) continue;
            // The comma action is copied into the new handler. A reference to on_print would end
            // up calling this same handler without end. The result for "12  " is "12,", not "12
            // ,".
            text->on_print = [comma = text->on_print](rpt::TextItem& label, std::string& printed) {
                printed = platform::trim_right(printed);
                comma(label, printed);
            };
        }
}

// Title and value of a range go to the same line number of two memos that stand side by side, so
// the two lists must always grow together.
void TQuickRep1::QuickRep1FillRanges() {
    const std::vector<RangeLine> lines = RangeBlock(context.settings, context.clock.now());
    RangeTitles->lines.clear();
    RangeValues->lines.clear();
    TitleBand1->enabled = true;
    for (const RangeLine& line : lines) {
        RangeTitles->lines.push_back(line.title);
        RangeValues->lines.push_back(line.value);
    }
    const double height = kMediaLineHeight * static_cast<double>(lines.size());
    RangeTitles->height = RangeValues->height = height;
    TitleBand1->height = height + 4;
    if (RangeTitles->lines.empty()) TitleBand1->enabled = false;
}

// Puts levels and headings back to a neutral state, so that nothing stays from an earlier run with
// another order. The level caption and the name heading are filled again only for an innermost
// level.
void TQuickRep1::QuickRep1SetDefaults() {
    ReportSettings& s = context.settings;
    for (LevelItems& level : levels) {
        level.header->enabled = false;
        level.header->expression.clear();
        level.header->force_new_page = false;
        level.footer->enabled = false;
        level.footer_text->enabled = true;
        level.description->enabled = false;
    }
    SummaryCaption->caption = s.GrandTotalText + ":";
    // Set before the captions, since ColumnHeading::set reads one_line to decide whether it may
    // split.
    for (ColumnHeading* heading : {&QRLabelCount, &QRLabelAmount, &QRLabelTotal, &QRLabelAverage, &QRLabelMedia,
                                   &QRLabelMediaAmount, &QRLabelTax[0], &QRLabelTax[1], &QRLabelTax[2], &QRLabelTax[3]})
        heading->one_line = context.file_export;
    QRLabelCount.set(s.MH_Trans_Count);
    QRLabelAmount.set(s.MH_Trans_Amount);
    for (std::size_t t = 0; t < 4; ++t)
        QRLabelTax[t].set(s.TaxNames[t]);
    QRLabelTotal.set(s.MH_Trans_Total);
    QRLabelAverage.set(s.MH_Average_Amount);
    QRLabelName->caption = s.MH_Name;
    QRLabelName->enabled = false;
    QRLabelLevel->caption.clear();
    QRLabelMedia.enable(s.ShowMediaTotals);
    QRLabelMedia.set(s.MH_PMT_Media);
    QRLabelMediaAmount.enable(s.ShowMediaTotals);
    QRLabelMediaAmount.set(s.TenderAmountText);
}

// Gives the level's header and footer one height and centres all their labels in it. Change a
// level's height through this method: if only the band were changed, the labels would keep the
// tops of the old height.
void TQuickRep1::QuickRep1AdjustBandHeight(int n, double height) {
    LevelItems& level = levels[static_cast<std::size_t>(n - 1)];
    level.header->height = height;
    level.footer->height = height;
    const double offset = LabelOffset(height, kGroupLabelHeight);
    level.header_text->top = offset;
    level.footer_text->top = offset;
    level.description->top = offset;
    for (rpt::ReportItem* item : std::initializer_list<rpt::ReportItem*>{
             level.totals.count, level.totals.amount, level.totals.tax[0], level.totals.tax[1],
             level.totals.tax[2], level.totals.tax[3], level.totals.total, level.totals.average,
             level.totals.media_names, level.totals.media_amounts})
        item->top = offset;
}

// The innermost level prints no header of its own, so its caption goes into the page header, above
// the values and at the level's indent.
void TQuickRep1::QuickRep1AdjustHeaderBand(int n) {
    const bo::TCombobox3DetailInfo& entry = Order().DetailInfo(n);
    QuickRep1AdjustBandHeight(n, kDtlHght);
    QRLabelLevel->caption = entry.Caption;
    QRLabelLevel->left = kIndent[n - 1];
    // A caption of two words takes both lines from the top; one word stands on the lower line
    // with the other one-line headings.
    // A file export keeps every heading on the one line.
    const bool two_lines = !context.file_export && entry.Caption.find(' ') != std::string::npos;
    QRLabelLevel->height = two_lines ? 2 * kGroupLabelHeight : kGroupLabelHeight;
    QRLabelLevel->top = two_lines ? kColumnHeaderTop : kColumnHeaderTop + kGroupLabelHeight;
    // Only the innermost level has a description column. Levels further out show the description
    // in brackets within their texts.
    if (entry.myHasDesc) {
        QRLabelName->enabled = true;
        QRLabelName->left = kDescLeft[n - 1];
        levels[static_cast<std::size_t>(n - 1)].description->enabled = true;
    }
}

// Runs for every row of the result. The columns are found on the first row and kept while the data
// set stays the same object.
void TQuickRep1::DetailBand1BeforePrint() {
    const DataSet& rows = *QuickRep1.data_set();
    if (!columns_ || columns_->rows != &rows) columns_ = std::make_unique<SaleColumns>(rows);
    AddToTotals(context.settings.TransTypeInfoList, ReadSaleAmounts(*columns_), Order());
}

// Runs when a group of level n starts. It sets the texts of the footer too, while the data set
// still stands on a row of this group, so the footer does not have to read a row itself.
bool TQuickRep1::QRGroup1BeforePrint(int n) {
    bo::TCombobox3Info& order = Order();
    const bo::TCombobox3DetailInfo& entry = order.DetailInfo(n);
    LevelItems& level = levels[static_cast<std::size_t>(n - 1)];
    const DataSet& rows = *QuickRep1.data_set();
    const std::string value = GroupValueText(rows, entry.FieldName);
    const std::string description = lookups.Describe(order, n, rows);
    const GroupTexts texts = MakeGroupTexts(context.settings, entry, value, description);
    level.header_text->caption = texts.header;
    level.footer_text->caption = texts.footer;
    level.description->caption = texts.description;
    // The last band's header is not printed, but the texts set above are still needed by its
    // footer.
    return !entry.LastBand;
}

// Both memos get a height for the same number of lines. There is at least one, because
// MakeTotalsTexts puts in a blank line when there are no media.
void TQuickRep1::fill_totals(const TotalsLabels& labels, const bo::TCombobox3DetailInfo& entry) {
    const ReportSettings& s = context.settings;
    const TotalsTexts texts =
        MakeTotalsTexts(entry, s.ShowMediaTotals, s.MediaDesc, context.exporting_to_excel);
    labels.count->caption = texts.count;
    labels.amount->caption = texts.amount;
    for (std::size_t t = 0; t < 4; ++t)
        labels.tax[t]->caption = texts.tax[t];
    labels.total->caption = texts.total;
    labels.average->caption = texts.average;
    labels.media_names->lines = texts.media_names;
    labels.media_amounts->lines = texts.media_amounts;
    const double lines = static_cast<double>(texts.media_names.size());
    labels.media_names->height = kMediaLineHeight * lines;
    labels.media_amounts->height = kMediaLineHeight * lines;
}

// Prints the totals of the group that has just ended. The reset must follow fill_totals, which
// reads the sums, and must not be left out, or the next group would start with the amounts of this
// one.
void TQuickRep1::QRGFooter1BeforePrint(int n) {
    bo::TCombobox3DetailInfo& entry = Order().DetailInfo(n);
    LevelItems& level = levels[static_cast<std::size_t>(n - 1)];
    fill_totals(level.totals, entry);
    // The band grows with its media lines.
    const double base = entry.LastBand ? kDtlHght : kSummHght;
    // Starts from the base height each time, so a footer that grew for many media lines shrinks
    // again for the next group. One that holds only the blank line keeps at least its base height.
    level.footer->height =
        std::max(base, level.totals.media_amounts->top + level.totals.media_amounts->height);
    ResetLevelTotals(entry);
}

// Entry 6 is the grand total: it receives every row like the levels do, but lies beyond those that
// have a footer and so is never reset during a run.
void TQuickRep1::SummaryBand1BeforePrint() {
    const ReportSettings& s = context.settings;
    const bo::TCombobox3DetailInfo& entry = Order().DetailInfo(6);
    fill_totals(summary, entry);
    // Made a second time to learn the real number of media lines; the memo itself holds one blank
    // line when there are none.
    const TotalsTexts texts =
        MakeTotalsTexts(entry, s.ShowMediaTotals, s.MediaDesc, context.exporting_to_excel);
    if (texts.media_lines > 0) {
        const double lines = texts.media_lines;
        summary.media_names->height = (kDtlHght + 1) * lines;
        // The media list grows downward, so its rules are moved to 2 below the last amount.
        for (rpt::Shape* rule : media_rules)
            rule->top = summary.media_amounts->top + summary.media_amounts->height + 2;
        const double rules = summary.media_amounts->top + summary.media_amounts->height + 2;
        // Takes the largest of the space for the media lines, the height set before printing and
        // the end of the rules, so the band can only grow here and the extra lines keep their
        // room.
        SummaryBand1->height = std::max({(kDtlHght + 1) * lines + 30, SummaryBand1->height, rules + 5});
    }
    RAValue->caption = RAValue->enabled ? platform::format_bo("%f", {entry.RA_TTL}) : std::string();
    POValue->caption = POValue->enabled ? platform::format_bo("%f", {entry.PO_TTL}) : std::string();
}

} // namespace salesdigest

// --- the run ---

namespace salesdigest {

namespace {

void show_box(TForm1& form, platform::ui::DialogType type, const std::string& text) {
    platform::ui::MessageBoxRequest request;
    request.type = type;
    request.text = text;
    form.Services().ui.show_box(request);
}

// The run's way back to the settings: the "Default" page and the normal cursor.
struct RunPage {
    TForm1& form;
    explicit RunPage(TForm1& f) : form(f) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        form.ProgressBar1->setValue(0);
        form.ProgressBar1->show();
        form.PageControl1->setCurrentWidget(form.QViewPage);
        // Lets the progress page appear before the long work starts, since nothing else is
        // processed until the next pump.
        form.Services().ui.pump_events(0);
    }
    // Runs on every way out of DoReport, early returns and exceptions included, so the window
    // cannot be left on the progress page.
    ~RunPage() {
        form.PageControl1->setCurrentWidget(form.Default);
        QApplication::restoreOverrideCursor();
    }
};

// The file export's face: the font size of every text and a page wide enough for it.
void apply_file_page(rpt::Report& report, const OutputState& state) {
    // Preview, print and PDF keep the page and fonts of the layout.
    if (!state.text_export) return;
    if (report.page.width_in() < 8) report.page.set_custom_size(8.5, 11);
    report.page.right_mm = 0;
    report.font.size = state.font_size;
    // Items may have a font size of their own, as the title does with 12, so changing the report's
    // font alone would not reach them all.
    for (const auto& band : report.bands())
        for (const auto& item : band->items())
            if (auto* text = dynamic_cast<rpt::TextItem*>(item.get())) text->font.size = state.font_size;
}

} // namespace

// Runs one output from the settings to the finished print or file. The result is false only when
// the query does not open or the output throws. A run with no orders, no sales or an empty result
// has nothing to print and counts as completed. aExportFormat 1 means PDF; PreView is tested first
// and wins over it.
bool DoReport(TForm1& form, OutputState& state, bool PreView, int aExportFormat) {
    ReportSettings& s = form.Settings();
    if (s.ComboBox3.empty()) return true;
    // Chosen here, ahead of BuildSQLScript, which makes the same choice; the report title and
    // Order() later index the list with it.
    if (s.ComboBox3Index < 0) s.ComboBox3Index = 0;
    DigestServices& services = form.Services();
    bool completed = true;
    {
        RunPage page(form);
        if (BuildSalesFile(s, form.SalesTables(), form.Feedback()) == 0) return true;
        platform::data::Query& query = form.ReportQuery();
        try {
            BuildSQLScript(s, query, form.Feedback());
            query.Open();
        } catch (const std::exception& error) {
            // The exception's text goes to the log only. The user sees the box below, which tests
            // the query itself and so also covers a failed BuildSQLScript.
            if (services.report) services.report(error.what());
        }
        if (!query.Active()) {
            show_box(form, platform::ui::DialogType::Error,
                     "Unable to open " + shared::SysAddBackSlash(services.setup.DataDir) + kInvoiceTable);
            return false;
        }
        if (query.IsEmpty()) {
            show_box(form, platform::ui::DialogType::Warning, "Result Table is Empty");
            query.Close();
            return true;
        }
        TQuickRep1 report(ReportContext{s, services.clock, services.setup.SysCompanyName,
                                        services.setup.SysHeadOffice, state.flgExportingToExcel,
                                        services.setup.SysProgramName, state.text_export});
        bo::TCombobox3Info& order = report.Order();
        // Must come before the output, because the group headers ask for descriptions while the
        // report prints.
        report.lookups.OpenFiles(order);
        query.First();
        rpt::Report& r = report.QuickRep1;
        r.title = s.ReportTitlePrefix + s.ComboBox3.at(static_cast<std::size_t>(s.ComboBox3Index)).Text;
        r.set_data_set(&query);
        r.set_clock(&services.clock);
        apply_file_page(r, state);
        form.ProgressBar1->hide();
        try {
            if (PreView) {
                // Qt keeps override cursors on a stack. This takes off the wait cursor of RunPage
                // so that the preview has a normal one, and the one set again afterwards is what
                // the destructor of RunPage takes off.
                QApplication::restoreOverrideCursor();
                services.ui.pump_events(0);
                if (services.printer)
                    r.preview_modal(services.ui, *services.printer);
                else
                    r.preview_modal(services.ui);
                QApplication::setOverrideCursor(Qt::WaitCursor);
            } else if (aExportFormat == 1) {
                r.export_pdf(state.FullExportFileNamePdf);
            } else if (state.text_export) {
                r.export_text(state.FullExportFileName);
                // Works on the finished file, so it has to follow export_text.
                if (state.flgExportingToExcel)
                    bo::TOrvantaString::TrimCommaDelimitedFile(state.FullExportFileName);
            } else if (services.printer) {
                r.print(*services.printer);
            } else {
                r.print();
            }
        } catch (const std::exception& error) {
            // A failed output does not return here: the query, the look-up tables and the work
            // table still have to be cleared away below.
            show_box(form, platform::ui::DialogType::Error, error.what());
            completed = false;
        }
        // The query reads the work table, so it is closed before that file is removed.
        query.Close();
        report.lookups.CloseFiles();
        form.PageControl1->setCurrentWidget(form.Default);
        platform::fs::remove_file(s.WorkPath(kWorkTable), platform::fs::OnFailure::Report);
        services.ui.pump_events(0);
    }
    return completed;
}

bool PrintPdf(TForm1& form, OutputState& state) {
    return DoReport(form, state, false, 1);
}

// Asks for a file only when none was given. Cancelling the dialog returns true: the user changed
// their mind, and no output has failed.
bool RunPdfOutput(TForm1& form, const std::string& file) {
    OutputState state;
    state.FullExportFileNamePdf = file;
    if (state.FullExportFileNamePdf.empty()) {
        platform::ui::FileDialogRequest request;
        request.mode = platform::ui::FileDialogMode::Save;
        request.default_ext = "PDF";
        request.filter = "PDF files (*.pdf)|*.PDF";
        const std::optional<std::string> chosen = form.Services().ui.file_dialog(request);
        if (!chosen || chosen->empty()) return true;
        state.FullExportFileNamePdf = *chosen;
    }
    return PrintPdf(form, state);
}

// Chooses the file name for the text and the Excel output and then runs the same export for both.
// A button Tag of 2 avoids the dialog; otherwise the user picks the file, and cancelling counts as
// completed.
bool RunFileOutput(TForm1& form, bool excel) {
    ReportSettings& s = form.Settings();
    OutputState state;
    state.flgExportingToExcel = excel;
    if (form.btnPrintToFile->property("Tag").toInt() == 2) {
        // A run nobody watches writes the layout file's name with ".PRN", keeping the earlier
        // generations.
        const std::string name =
            platform::fs::ChangeFileExt(platform::fs::ExtractFileName(form.RepIniFile()), ".PRN");
        // The folder of the settings comes first, then the current directory. With a layout file
        // SUMMARY.INI and the folder OUT, the export goes to SUMMARY.PRN in OUT; with neither
        // folder the bare name is used.
        const std::string folder =
            s.DefOutPutDir.empty() ? form.Services().current_directory : s.DefOutPutDir;
        state.FullExportFileName = folder.empty() ? name : shared::SysAddBackSlash(folder) + name;
        try {
            // Done before the export starts, so that the earlier file is moved on before its name
            // is used again. If this fails, the run ends before anything is written.
            bo::RotatePrintFiles(state.FullExportFileName);
        } catch (const std::exception& error) {
            show_box(form, platform::ui::DialogType::Error, error.what());
            return false;
        }
    } else {
        platform::ui::FileDialogRequest request;
        request.mode = platform::ui::FileDialogMode::Save;
        request.initial_dir = s.SaveDialogInitialDir;
        request.default_ext = excel ? "CSV" : "TXT";
        request.filter = excel ? "CSV files (*.csv)|*.CSV" : "Text files (*.txt)|*.TXT";
        const std::optional<std::string> chosen = form.Services().ui.file_dialog(request);
        if (!chosen || chosen->empty()) return true;
        state.FullExportFileName = *chosen;
        // Kept in the settings, so the next dialog opens in the same folder. Text and Excel
        // exports share it.
        s.SaveDialogInitialDir = platform::fs::ExtractFilePath(*chosen);
    }
    // An Excel export is a text export too; flgExportingToExcel only adds the commas and the
    // trimming of the finished file.
    state.text_export = true;
    state.font_size = 6;
    return DoReport(form, state, false, 0);
}

// The entry point for every button of the bar. View and Print use the empty state made here, while
// the file outputs fill a state of their own once the name is known. The file argument matters
// only for PDF.
bool run_report(TForm1& form, ReportOutput output, const std::string& file) {
    OutputState state;
    switch (output) {
    case ReportOutput::View:
        return DoReport(form, state, true, 0);
    case ReportOutput::Print:
        return DoReport(form, state, false, 0);
    case ReportOutput::Pdf:
        return RunPdfOutput(form, file);
    case ReportOutput::PrintToFile:
        return RunFileOutput(form, false);
    case ReportOutput::ExportToExcel:
        return RunFileOutput(form, true);
    }
    return true;
}

} // namespace salesdigest
