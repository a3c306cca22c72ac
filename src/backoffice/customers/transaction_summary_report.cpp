// The printed transaction summary (see transaction_summary_form.h): the bands of QuickRep1, the
// running sums of the six levels, the tender (media) lines and the preview.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "backoffice/customers/transaction_summary_form.h"
#include "backoffice/reporting/explicit_preview_form.h"
#include "platform/data/field.h"
#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/report/report.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/time/short_date.h"
#include "platform/ui/controls.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/sys_file.h"
#include "shared/settings/sys_text.h"

#include <QCheckBox>

namespace bo {

namespace {

namespace pr = platform::report;

// Widths, positions and heights below share one unit. The title and the rule under it span this
// whole width, and the right-hand heading labels (left 420, width 300) end exactly on it.
constexpr double kBandWidth = 720;
// Plain height of a group heading, a group total and the grand total. The innermost printed level
// does not keep it: its bands shrink to DetailLineHeight.
constexpr double kGroupHeight = 30;
constexpr double kGroupLabelHeight = 17;
constexpr double kRangeLineHeight = 19;
constexpr double kMediaAmountLineHeight = 19;
constexpr double kRangeSplit = 96; // where the range captions end and their values start
constexpr const char* kGrandTotalText = "Grand Total :";

pr::FontSpec sd_font(double size) {
    pr::FontSpec font;
    // Arial where it is installed; the painter falls back on the system's sans-serif face.
    font.family = "Arial";
    font.size = size;
    return font;
}

// The cast to unsigned char is required: std::toupper is undefined for negative values, which a
// plain char can hold for accented letters.
std::string sd_upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A zero amount prints as an empty cell, so a total line shows figures just in the columns that
// have some.
std::string sd_amount(double value) {
    return value == 0 ? std::string() : platform::format_bo("%f", {value});
}

// A field that the row set lacks and a null field both count as 0, so callers can sum columns
// without testing whether they exist.
double sd_number(const platform::data::DataSet& set, const std::string& name) {
    const platform::data::Field* field = set.FindField(name);
    return field && !field->IsNull() ? field->AsFloat() : 0.0;
}

std::string sd_text(const platform::data::DataSet& set, const std::string& name) {
    const platform::data::Field* field = set.FindField(name);
    return field ? field->AsString() : std::string();
}

// A date that cannot be formatted gives an empty text instead of ending the report with an
// exception.
std::string sd_date(platform::TDateTime value) {
    try {
        return platform::format_date_time("mmm dd/yyyy", value);
    } catch (const std::exception&) {
        return {};
    }
}

// A level's value on the current row as it prints: dates as "mmm dd/yyyy".
std::string sd_value(const platform::data::DataSet& set, const std::string& field_name) {
    const platform::data::Field* field = set.FindField(field_name);
    if (!field) return {};
    // JDATE is matched by name, whatever the letter case; a null date prints as nothing. Other
    // fields take their own text, trimmed.
    if (sd_upper(field_name) == "JDATE") return field->IsNull() ? std::string() : sd_date(field->AsDateTime());
    return platform::trim(field->AsString());
}

// The result tells whether the trimmed text reads as a whole number. Callers must test it and put
// in their own default, as the range lines do with 0 and 999.
bool sd_whole(const std::string& text, long& value) {
    return shared::ini_text_to_integer(platform::trim(text), value);
}

// A width of 0 or less asks for a label that sizes itself to its caption; a positive width fixes
// the column, which right alignment needs.
pr::Label& sd_label(pr::Band& band, const std::string& name, double left, double top, double width,
                    pr::HAlign align = pr::HAlign::Left, const std::string& caption = {}) {
    pr::Label& label = band.add<pr::Label>(name);
    label.left = left;
    label.top = top;
    label.width = width;
    label.height = kGroupLabelHeight;
    label.alignment = align;
    label.auto_size = width <= 0;
    label.caption = caption;
    return label;
}

pr::Memo& sd_memo(pr::Band& band, const std::string& name, double left, double top, double width,
                  pr::HAlign align = pr::HAlign::Left) {
    pr::Memo& memo = band.add<pr::Memo>(name);
    memo.left = left;
    memo.top = top;
    memo.width = width;
    memo.height = kMediaAmountLineHeight;
    memo.alignment = align;
    return memo;
}

// The labels of a total line whose level starts `level` steps in (0 for the first level).
TSalesDigestLine sd_total_line(pr::Band& band, const std::string& prefix, int level) {
    TSalesDigestLine line;
    line.band = &band;
    const double step = 25.0 * level;
    line.First = &sd_label(band, prefix + "Clerk", step, 0, 0);
    line.Value = &sd_label(band, prefix + "Value", 40 + step, 0, 60);
    line.Date = &sd_label(band, prefix + "Date", 205, 0, 65);
    line.Time = &sd_label(band, prefix + "Time", 272, 0, 40);
    line.Type = &sd_label(band, prefix + "Type", 312, 0, 55);
    line.Taxable = &sd_label(band, prefix + "Taxable", 367, 0, 60, pr::HAlign::Right);
    line.Tax1 = &sd_label(band, prefix + "Tax1", 428, 0, 50, pr::HAlign::Right);
    line.Tax2 = &sd_label(band, prefix + "Tax2", 479, 0, 50, pr::HAlign::Right);
    line.Total = &sd_label(band, prefix + "Total", 530, 0, 60, pr::HAlign::Right);
    line.Media = &sd_memo(band, prefix + "Media", 602, 0, 46);
    line.MediaAmount = &sd_memo(band, prefix + "MediaAmount", 650, 0, 50, pr::HAlign::Right);
    return line;
}

// Moves the whole line together. An item added to TSalesDigestLine has to be added to this list
// too, or it stays behind when the line is centred or moved to the top.
void sd_set_top(TSalesDigestLine& line, double top) {
    for (pr::TextItem* item : std::initializer_list<pr::TextItem*>{
             line.First, line.Value, line.Date, line.Time, line.Type, line.Taxable, line.Tax1, line.Tax2,
             line.Total, line.Media, line.MediaAmount})
        item->top = top;
}

// Switches the columns that describe a single transaction. The first text, the amounts and the
// tender memos are left alone, since they also belong on a line that totals many rows.
void sd_columns_on(TSalesDigestLine& line, bool on) {
    line.Value->enabled = on;
    line.Date->enabled = on;
    line.Time->enabled = on;
    line.Type->enabled = on;
}

} // namespace

void TSalesDigestLevel::Reset() {
    TaxableTTL = TotalTTL = Tax1TTL = Tax2TTL = 0;
    MediaTTLs.fill(0);
    RowCount = 0;
}

// Counts from 1, while the arrays of bands and check boxes count from 0, hence the many index + 1
// calls. The result is null when no breakout is selected or when its detail entry is not a
// TSalesDigestLevel, so callers test it.
TSalesDigestLevel* TFormSalesdigest1::Level(int n) {
    TCombobox3Info* order = SelectedBreakout();
    return order ? dynamic_cast<TSalesDigestLevel*>(&order->DetailInfo(n)) : nullptr;
}

// Creates the bands and their items once and wires the handlers. What depends on the user's
// choices (visible levels, group expressions, heights, page breaks, captions) is set at the start
// of a run by QuickRep1BeforePrint, so the values given here are just a starting state.
void TFormSalesdigest1::build_report() {
    pr::Report& report = *QuickRep1;
    report.page = pr::PageSetup{};
    report.page.paper = pr::PaperSize::Letter;
    report.font = sd_font(8);
    report.print_if_empty = false;

    report.font = sd_font(10);
    PageHeaderBand1 = &report.add_band(pr::BandKind::PageHeader, "PageHeaderBand1");
    pr::Band& head = *PageHeaderBand1;
    head.height = 104;
    HeadProgName = &sd_label(head, "QRLabelProgName", 0, 0, 0);
    HeadStore = &sd_label(head, "QRLabelStore", 0, 16, 0);
    HeadComments = &sd_label(head, "QRLabelComments", 0, 32, 0);
    HeadCompany = &sd_label(head, "QRLabelCompany", 420, 0, 300, pr::HAlign::Right);
    HeadTime = &sd_label(head, "QRLabelTime", 420, 16, 300, pr::HAlign::Right);
    HeadPage = &head.add<pr::SystemData>("QRSysData1");
    HeadPage->kind = pr::SystemDataKind::PageNumber;
    HeadPage->text = "Page ";
    HeadPage->left = 420;
    HeadPage->top = 32;
    HeadPage->width = 300;
    HeadPage->height = kGroupLabelHeight;
    HeadPage->alignment = pr::HAlign::Right;
    HeadPage->auto_size = false;
    HeadTitle = &sd_label(head, "QRLabelTitle", 0, 52, kBandWidth, pr::HAlign::Center);
    pr::Shape& rule = head.add<pr::Shape>("QRShape1");
    rule.kind = pr::ShapeKind::HorizontalLine;
    rule.left = 0;
    rule.top = 70;
    rule.width = kBandWidth;
    rule.height = 2;
    HeadClerk = &sd_label(head, "QRLabelClerk", 24, 74, 0, pr::HAlign::Left, "Clerk");
    // A memo rather than a label because the innermost level's caption may need two lines;
    // QuickRep1AdjustHeaderBand fills it.
    HeadValue = &sd_memo(head, "QRMemoValue", 66, 74, 100);
    HeadValue->lines = {"RCPT"};
    HeadValue->height = kGroupLabelHeight;
    HeadDate = &sd_label(head, "QRLabelDate", 205, 74, 65, pr::HAlign::Left, "Date");
    HeadTimeColumn = &sd_label(head, "QRLabelTimeColumn", 272, 74, 40, pr::HAlign::Left, "Time");
    HeadType = &sd_label(head, "QRLabelType", 312, 74, 55, pr::HAlign::Left, "Type");
    HeadTaxable = &sd_label(head, "QRLabelTaxable", 367, 74, 60, pr::HAlign::Right, "Trans Amount");
    HeadTax1 = &sd_label(head, "QRLabelTax1", 428, 74, 50, pr::HAlign::Right);
    HeadTax2 = &sd_label(head, "QRLabelTax2", 479, 74, 50, pr::HAlign::Right);
    HeadTotal = &sd_label(head, "QRLabelTotal", 530, 74, 60, pr::HAlign::Right, "Trans Total");
    HeadMedia = &sd_label(head, "QRLabelMedia", 602, 74, 46, pr::HAlign::Left, "PMT Media");
    HeadMediaAmount = &sd_label(head, "QRLabelMediaAmount", 650, 74, 50, pr::HAlign::Right, "PMT Amount");
    // The column headings take the columns' own size, so that each stays over its column.
    for (pr::Label* label : {HeadClerk, HeadDate, HeadTimeColumn, HeadType, HeadTaxable, HeadTax1, HeadTax2,
                             HeadTotal, HeadMedia, HeadMediaAmount}) {
        label->auto_size = true;
        label->font.size = 8;
    }
    HeadValue->font.size = 8;

    report.font = sd_font(8);
    TitleBand1 = &report.add_band(pr::BandKind::Title, "TitleBand1");
    RangeLeft = &sd_memo(*TitleBand1, "QRMemoRangeCaptions", 0, 0, kRangeSplit, pr::HAlign::Right);
    RangeRight = &sd_memo(*TitleBand1, "QRMemoRangeValues", kRangeSplit, 0, 400);
    ColumnHeaderBand1 = &report.add_band(pr::BandKind::ColumnHeader, "ColumnHeaderBand1");
    ColumnHeaderBand1->height = 8;

    for (int i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i + 1);
        // The grouping expression stays empty here; QuickRep1AdjustBandHeight sets it to the
        // level's field for the run. The call also creates the matching footer, which is filled
        // further down.
        pr::Band& group = report.add_group("QRGroup" + n, "", "QRGFooter" + n);
        // The five groups share one handler, which finds its level from this tag. It counts from
        // 1, and the handler ignores a band whose tag is outside 1 to 5.
        group.tag = i + 1;
        group.height = kGroupHeight;
        group.before_print = [this](pr::Band& band, bool& print) { QRGroup1BeforePrint(band, print); };
        QRGroup[static_cast<std::size_t>(i)] = &group;
        QRGroupLabel[static_cast<std::size_t>(i)] = &sd_label(group, "QRLabelGroup" + n, 25.0 * i, 0, 0);
    }
    DetailBand1 = &report.add_band(pr::BandKind::Detail, "DetailBand1");
    DetailLine = sd_total_line(*DetailBand1, "QRDetail", 0);
    DetailBand1->before_print = [this](pr::Band&, bool& print) { DetailBand1BeforePrint(print); };
    for (int i = 4; i >= 0; --i) {
        pr::Band& footer = *QRGroup[static_cast<std::size_t>(i)]->footer;
        // Same numbering as the group's heading: QRGFooter1BeforePrint takes the level from it.
        footer.tag = i + 1;
        footer.height = kGroupHeight;
        QRGFooter[static_cast<std::size_t>(i)] = sd_total_line(footer, "QRFooter" + std::to_string(i + 1), i);
        footer.before_print = [this](pr::Band& band, bool& print) { QRGFooter1BeforePrint(band, print); };
    }
    pr::Band& summary = report.add_band(pr::BandKind::Summary, "SummaryBand1");
    SummaryLine = sd_total_line(summary, "QRSummary", 0);
    SummaryLine.First->caption = kGrandTotalText;
    sd_set_top(SummaryLine, 8);
    // The grand total covers many transactions, so it has no value, date, time or type of its own.
    sd_columns_on(SummaryLine, false);
    summary.height = 30;
    // Two pairs of rules, above and below the tender columns. Rules 0 and 1 sit at top 2 over the
    // media (602) and amount (650) columns and stay there; rules 2 and 3 start at 26 and are moved
    // by SummaryBand1BeforePrint once the number of tender lines is known.
    for (std::size_t r = 0; r < SummaryMediaRules.size(); ++r) {
        pr::Shape& shape = summary.add<pr::Shape>("QRShapeMedia" + std::to_string(r + 1));
        shape.kind = pr::ShapeKind::HorizontalLine;
        shape.left = r % 2 == 0 ? 602 : 650;
        shape.width = r % 2 == 0 ? 46 : 50;
        shape.top = r < 2 ? 2 : 26;
        shape.height = 2;
        SummaryMediaRules[r] = &shape;
    }
    summary.before_print = [this](pr::Band&, bool& print) { SummaryBand1BeforePrint(print); };

    report.before_print = [this](pr::Report&, bool& print) { QuickRep1BeforePrint(print); };
    report.on_progress = [this](pr::Report&, int) {
        if (Env().reporting && Query1) PreviewProgressStep(*Env().reporting, *Query1);
    };
}

// --- the report start ---

void TFormSalesdigest1::QuickRep1BeforePrint(bool& print) {
    (void)print;
    // Start of a run. The captions come first, then the defaults that undo the previous run, then
    // the levels of the selected breakout on top of those defaults. Calling QuickRep1SetDefaults
    // after the level loop would disable the groups again.
    const shared::SetupContext& setup = Setup();
    HeadProgName->caption = setup.SysProgramName;
    HeadStore->caption = StoreText;
    HeadComments->caption = StoreComments;
    HeadCompany->caption = setup.SysCompanyName;
    try {
        ReportTimeText = platform::format_date_time("mmm dd/yyyy   h:nnampm", Env().clock->now());
    } catch (const std::exception&) {
        ReportTimeText.clear();
    }
    HeadTime->caption = ReportTimeText;
    HeadTitle->caption = QuickRep1->title;

    QuickRep1FillRanges();
    QuickRep1SetDefaults();

    TCombobox3Info* order = SelectedBreakout();
    InnermostLevel = -1;
    if (order) {
        // All five levels are cleared first because the loop below stops at the breakout's own
        // field count.
        for (int i = 0; i < 5; ++i) {
            order->DetailInfo(i + 1).Visible = false;
            order->DetailInfo(i + 1).LastBand = false;
        }
        // The innermost level is the last checked one, not the last one of the breakout. With
        // levels 1 and 3 checked out of three, InnermostLevel ends as 2 and the second group stays
        // disabled. With none checked it stays -1: rows are still summed, but just the grand total
        // has something to show.
        for (int i = 0; i < std::min(order->FieldCount, 5); ++i) {
            order->DetailInfo(i + 1).Visible = PanelLevelCheckBox1[static_cast<std::size_t>(i)]->isChecked();
            QuickRep1AdjustBandHeight(i);
            if (order->DetailInfo(i + 1).Visible) InnermostLevel = i;
        }
        if (InnermostLevel >= 0) {
            const auto idx = static_cast<std::size_t>(InnermostLevel);
            // The innermost level prints as a dense list instead of spaced totals: its bands
            // shrink from 30 to 15, its items move to the top and its value, date, time and type
            // columns are switched on. This must follow QuickRep1AdjustBandHeight, which gives the
            // same bands the full height and centred items.
            QRGroup[idx]->height = DetailLineHeight;
            QRGroup[idx]->footer->height = DetailLineHeight;
            sd_set_top(QRGFooter[idx], 0);
            QRGroupLabel[idx]->top = 0;
            sd_columns_on(QRGFooter[idx], true);
            DetailBand1->height = DetailLineHeight;
            sd_columns_on(DetailLine, true);
            QuickRep1AdjustHeaderBand(InnermostLevel);
            order->DetailInfo(InnermostLevel + 1).LastBand = true;
            const bool page_break = PanelLevelCheckBox2[idx]->isChecked();
            if (page_break) {
                // The page break goes to the band that prints the innermost line. For POSNUM that
                // is the detail band, as the footer of a receipt level is suppressed; for another
                // field it is the group's footer.
                if (sd_upper(order->DetailInfo(InnermostLevel + 1).FieldName) == "POSNUM")
                    DetailBand1->force_new_page = true;
                else
                    QRGroup[idx]->footer->force_new_page = true;
            }
        }
        // Runs through the sixth level as well. The printed levels are emptied whenever their
        // total is filled in, but the grand total is emptied nowhere else, so without this a
        // second preview would add to the first one's sums.
        for (int n = 1; n <= TCombobox3Info::DetailCount; ++n)
            if (TSalesDigestLevel* level = Level(n)) {
                level->Reset();
                level->ReceiptLevel = sd_upper(level->FieldName) == "POSNUM";
            }
    }
    const bool media = CheckBox1->isChecked();
    for (pr::Shape* rule : SummaryMediaRules)
        rule->enabled = media;
    // Removes the total texts of the previous run; QRGroup1BeforePrint writes new ones as groups
    // begin.
    for (TSalesDigestLine& line : QRGFooter)
        line.First->caption.clear();
}

// Lists the active filters at the top of the report, one line in each of the two memos, so
// captions and values must be added in pairs to stay level. The values are shown as the bounds are
// understood, with defaults in place of bounds that cannot be read.
void TFormSalesdigest1::QuickRep1FillRanges() {
    RangeLeft->lines.clear();
    RangeRight->lines.clear();
    TitleBand1->enabled = true;
    platform::TDateTime today = platform::date_of(Env().clock->now());
    for (const auto& row_ptr : FilterGroupList) {
        const TFilterGroupInfo& row = *row_ptr;
        if (!row.readChecked()) continue;
        const std::string lo_text = row.readLoText(), hi_text = row.readHiText();
        // A checked row with both bounds blank sets no limit worth printing. With one bound filled
        // in, the line is printed.
        if (platform::trim(lo_text).empty() && platform::trim(hi_text).empty()) continue;
        std::string lo, hi;
        switch (row.myDataType) {
        case 2:
        case 3:
        case 4: {
            // Whole numbers: an unreadable or blank lower bound shows as 0 and an upper one as
            // 999. A row with 12 and a blank thus prints ": 12 - 999".
            long lo_value = 0, hi_value = 0;
            lo = std::to_string(sd_whole(lo_text, lo_value) ? lo_value : 0);
            hi = std::to_string(sd_whole(hi_text, hi_value) ? hi_value : 999);
            break;
        }
        case 6:
        case 7: {
            const auto number = [](const std::string& text, double def) {
                try {
                    std::size_t used = 0;
                    const std::string t = platform::trim(text);
                    const double value = std::stod(t, &used);
                    // std::stod stops at the first character it cannot use, so the count must
                    // cover the whole text. "12x" uses 2 of 3 characters and gives the default;
                    // blank text throws and ends in the same default.
                    return used == t.size() ? value : def;
                } catch (const std::exception&) {
                    return def;
                }
            };
            lo = platform::format_bo("%f", {number(lo_text, 0)});
            hi = platform::format_bo("%f", {number(hi_text, 999)});
            break;
        }
        case 9:
        case 11: {
            platform::TDateTime lo_date = 0, hi_date = 0;
            // An unreadable start date shows as 1 January 1980 and an unreadable end date as
            // today, taken from the form's clock.
            if (!platform::read_short_date(lo_text, Setup().ShortDateFormat, *Env().clock, lo_date))
                lo_date = platform::encode_date(1980, 1, 1);
            if (!platform::read_short_date(hi_text, Setup().ShortDateFormat, *Env().clock, hi_date))
                hi_date = today;
            lo = sd_date(lo_date);
            hi = sd_date(hi_date);
            break;
        }
        default:
            lo = lo_text;
            hi = hi_text;
            break;
        }
        RangeLeft->lines.push_back(row.Name);
        // The bounds are compared after formatting, so equal values collapse to one even if typed
        // differently: "7" and " 7" in a whole number row print ": 7", while 7 and 9 print ": 7 -
        // 9".
        RangeRight->lines.push_back(": " + lo + (hi != lo ? " - " + hi : std::string()));
    }
    // The band grows with the list: three filters take 3 * 19 = 57. With no lines it is disabled
    // below, which is why it has to be enabled again at the top of this method.
    const double height = kRangeLineHeight * static_cast<double>(RangeRight->lines.size());
    RangeRight->height = height;
    RangeLeft->height = height;
    TitleBand1->height = height;
    if (RangeRight->lines.empty()) TitleBand1->enabled = false;
}

// Returns the layout to a neutral state, since the same bands serve run after run and keep the
// heights, page breaks and positions of the last one. The groups end up disabled;
// QuickRep1AdjustBandHeight enables those that are checked.
void TFormSalesdigest1::QuickRep1SetDefaults() {
    // 17 - 2 = 15, the height of one dense line. The tender heights are computed from it too, so
    // it has to be set before a line is filled.
    DetailLineHeight = kGroupLabelHeight - 2;
    for (int i = 0; i < 5; ++i) {
        const auto idx = static_cast<std::size_t>(i);
        QRGroup[idx]->expression.clear();
        QRGroup[idx]->enabled = false;
        QRGroup[idx]->force_new_page = false;
        QRGroup[idx]->height = kGroupHeight;
        QRGroupLabel[idx]->top = 0;
        pr::Band& footer = *QRGroup[idx]->footer;
        footer.enabled = false;
        footer.force_new_page = false;
        footer.height = kGroupHeight;
        TSalesDigestLine& line = QRGFooter[idx];
        line.First->enabled = true;
        sd_columns_on(line, false);
        sd_set_top(line, 0);
    }
    DetailBand1->force_new_page = false;
    DetailBand1->height = DetailLineHeight;
    sd_columns_on(DetailLine, false);
    // Without a printed level the detail line has nothing to show.
    DetailLine.First->left = 0;
    DetailLine.Value->left = 40;
    SummaryLine.First->caption = kGrandTotalText;
    HeadTax1->caption = TaxNames[0];
    HeadTax2->caption = TaxNames[1];
    SummaryLine.Media->lines.clear();
    SummaryLine.MediaAmount->lines.clear();
    const bool media = CheckBox1->isChecked();
    HeadMedia->enabled = media;
    HeadMediaAmount->enabled = media;
    // Heading positions for a run without a printed level; QuickRep1AdjustHeaderBand moves them
    // over the innermost level's columns otherwise.
    HeadClerk->left = 24;
    HeadValue->left = 66;
    HeadValue->top = 74;
    HeadValue->lines = {"RCPT"};
    HeadValue->height = kGroupLabelHeight;
}

// Needs a selected breakout, which it does not test, and the level's Visible flag already set for
// this run. The heading and footer are enabled together, and the group breaks when the level's
// field changes.
void TFormSalesdigest1::QuickRep1AdjustBandHeight(int index) {
    const auto idx = static_cast<std::size_t>(index);
    TCombobox3Info* order = SelectedBreakout();
    const TCombobox3DetailInfo& level = order->DetailInfo(index + 1);
    pr::Band& group = *QRGroup[idx];
    pr::Band& footer = *group.footer;
    group.enabled = footer.enabled = level.Visible;
    group.height = footer.height = kGroupHeight;
    group.expression = level.FieldName;
    group.force_new_page = level.Visible && PanelLevelCheckBox2[idx]->isChecked();
    // Centres a 17 high label in a 30 high band: 13 / 2 = 6.5, rounded away from zero to 7.
    const double top = std::max(0.0, std::round((kGroupHeight - kGroupLabelHeight) / 2));
    QRGroupLabel[idx]->top = top;
    sd_set_top(QRGFooter[idx], top);
}

// Fits the column headings and the detail line to the innermost level. The caller makes sure that
// a breakout is selected and the index is 0 to 4.
void TFormSalesdigest1::QuickRep1AdjustHeaderBand(int index) {
    const auto idx = static_cast<std::size_t>(index);
    const std::string caption = SelectedBreakout()->DetailInfo(index + 1).Caption;
    const std::size_t blank = caption.find(' ');
    if (blank != std::string::npos) {
        // The two-line heading box: the caption wraps at its first blank.
        HeadValue->lines = {caption.substr(0, blank), platform::trim(caption.substr(blank + 1))};
        HeadValue->height = 2 * kGroupLabelHeight;
    } else {
        HeadValue->lines = {caption};
        HeadValue->height = kGroupLabelHeight;
    }
    // The detail line was built at step 0, so it takes the indent of the level it prints for. With
    // index 2 the clerk goes to 50 and the value to 90, for the headings as for the rows.
    HeadClerk->left = QRGFooter[idx].First->left;
    HeadValue->left = QRGFooter[idx].Value->left;
    DetailLine.First->left = QRGFooter[idx].First->left;
    DetailLine.Value->left = QRGFooter[idx].Value->left;
}

// --- the group headings ---

void TFormSalesdigest1::QRGroup1BeforePrint(pr::Band& band, bool& print) {
    // Runs at the start of a group and prepares the texts for three places: the heading itself,
    // the first text of the group's total line and, for the innermost level, the clerk and value
    // that the detail line copies later. It must therefore do its work even when the heading is
    // not printed.
    const int index = band.tag - 1;
    if (index < 0 || index > 4) return;
    const auto idx = static_cast<std::size_t>(index);
    TSalesDigestLevel* level = Level(index + 1);
    if (!level) return;
    platform::data::Query& query = *Query1;
    TSalesDigestLine& total = QRGFooter[idx];
    // The clerk's text stays just on the innermost level; for an outer level it is replaced by
    // "Total for ..." below.
    total.First->caption = platform::trim(sd_text(query, "CLERK_"));
    const std::string value = sd_value(query, level->FieldName);
    std::string heading = platform::format_bo("%s %s", {level->Caption, value});
    const bool innermost = index == InnermostLevel;
    if (innermost)
        total.Value->caption = value;
    else
        total.First->caption = platform::format_bo("Total for %s %s", {level->Caption, value});

    // Looks up a description for the value, from a separate table when the master field names one
    // with a key, otherwise from a column of the report query itself. A missing table, an inactive
    // one or a missing key column simply leaves the description empty.
    if (level->myHasDesc && level->MasterIndex >= 0 && level->MasterIndex < MasterFieldsList.Count()) {
        const TMasterFieldInfo& master = *MasterFieldsList.Objects(level->MasterIndex);
        std::string description;
        if (!master.LookUpTable.empty() && !master.LookUpKeyField.empty()) {
            platform::data::Table* table = look_up_table(master.LookUpTable);
            const platform::data::Field* column = query.FindField(level->FieldName);
            if (table && table->Active() && column) {
                platform::data::FieldValue key;
                // The key has to be of the kind the looked-up field holds: whole number for types
                // 2 to 4, floating point for 6, 7, 9 and 11, trimmed text for the rest.
                switch (master.DataType) {
                case 2:
                case 3:
                case 4:
                    key = static_cast<std::int64_t>(column->AsInteger());
                    break;
                case 6:
                case 7:
                case 9:
                case 11:
                    key = column->AsFloat();
                    break;
                default:
                    key = platform::trim(column->AsString());
                    break;
                }
                std::string keys = master.LookUpKeyField;
                std::vector<platform::data::FieldValue> values{key};
                // In a head office the staff table may be indexed by store first, and then the
                // clerk's key alone is not enough. The store goes in front of both the field list
                // and the value list; the two must stay in the same order, as Locate pairs them by
                // position.
                if (Setup().SysHeadOffice && sd_upper(master.LookUpTable) == "STAFF.DBF" &&
                    index_of(*table) == "STORE#") {
                    keys = "STORE_;" + keys;
                    values.insert(values.begin(), static_cast<std::int64_t>(sd_number(query, "STORE_")));
                }
                try {
                    // No match leaves the description empty, and an exception from the lookup has
                    // the same effect, so a failed lookup costs the description and not the
                    // report.
                    if (table->Locate(keys, values))
                        if (const platform::data::Field* list = table->FindField(master.LookUpListField))
                            description = list->DisplayText();
                } catch (const std::exception&) {
                    description.clear();
                }
            }
        } else if (const platform::data::Field* list = query.FindField(master.LookUpListField)) {
            description = list->DisplayText();
        }
        description = platform::trim(description);
        // The innermost level has no room for a description: its value sits in a 60 wide column.
        // An outer level shows it in the heading and the total, as in "Store 3   (Main Street)"
        // for caption "Store", value 3.
        if (!description.empty() && !innermost) {
            heading = platform::format_bo("%s   (%s)", {heading, description});
            total.First->caption = platform::format_bo("%s   (%s)", {total.First->caption, description});
        }
    }
    QRGroupLabel[idx]->caption = heading;
    // The innermost heading is suppressed because its value appears on the line itself.
    print = !innermost;
}

// --- the rows ---

void TFormSalesdigest1::DetailBand1BeforePrint(bool& print) {
    // Runs for a row of the query whether or not a line is printed, because the sums are built
    // here. Suppressing the line is the normal case; just a receipt level turns it on at the end.
    print = false;
    platform::data::Query& query = *Query1;
    const int type = static_cast<int>(sd_number(query, "TYPE"));
    // A type that is not in the list gives an entry below 0. Such a row is counted but adds
    // nothing to the sums.
    const int entry = TransTypeInfoList.IndexOf(std::to_string(type));
    bool summed = entry >= 0;
    // These type codes are listed but take part in the transaction count only, not in the amounts.
    for (int counted_only : {12, 14, 15, 16, 19, 24})
        if (type == counted_only) summed = false;
    const bool add = summed && TransTypeInfoList.Objects(entry)->Add != 0;
    const double taxable = sd_number(query, "TAXABLE"), tax1 = sd_number(query, "TAX1"),
                 tax2 = sd_number(query, "TAX2"), total = sd_number(query, "TOTAL");
    std::array<double, 12> media{};
    // Builds the field names PAYAMOUN00 to PAYAMOUN11, with two digits; p is also the index into
    // PayTypeNames, so the order must match.
    for (std::size_t p = 0; p < media.size(); ++p)
        media[p] = sd_number(query, platform::format_c("PAYAMOUN%.2d", static_cast<int>(p)));
    // A row goes into all levels at once, the grand total included, rather than being carried
    // upwards from a footer. An inner level can therefore be emptied after its total without loss
    // to the outer ones.
    for (int n = 1; n <= TCombobox3Info::DetailCount; ++n) {
        TSalesDigestLevel* level = Level(n);
        if (!level) continue;
        ++level->RowCount;
        if (!summed) continue;
        // Types whose Add flag is 0 are subtracted: a row of 50 that adds and one of 20 that does
        // not leave a total of 30 with a row count of 2.
        const double sign = add ? 1 : -1;
        level->TaxableTTL += sign * taxable;
        level->Tax1TTL += sign * tax1;
        level->Tax2TTL += sign * tax2;
        level->TotalTTL += sign * total;
        // The tender amounts are added with the sign they have in the row; the sign above applies
        // to the amount, the taxes and the total.
        for (std::size_t p = 0; p < media.size(); ++p)
            level->MediaTTLs[p] += media[p];
    }
    if (InnermostLevel < 0) return;
    TSalesDigestLevel* innermost = Level(InnermostLevel + 1);
    // Single rows print just when the innermost level is the receipt. For other fields the rows
    // only feed the sums and the footer prints one line per group.
    if (!innermost || !innermost->ReceiptLevel) return;
    // Filling the line also empties the innermost level, so the next row starts from 0 and a
    // detail line shows its own row alone.
    fill_total_line(DetailLine, InnermostLevel, true);
    const TSalesDigestLine& total_line = QRGFooter[static_cast<std::size_t>(InnermostLevel)];
    // The clerk and value were prepared by QRGroup1BeforePrint on the footer's labels, which do
    // not print for a receipt level.
    DetailLine.First->caption = total_line.First->caption;
    DetailLine.Value->caption = total_line.Value->caption;
    print = true;
}

// Fills both memos with the tenders that have an amount and returns how many lines that made; the
// callers size their bands from it. With the media box off the memos are empty and the result is
// 0.
int TFormSalesdigest1::fill_media(TSalesDigestLine& line, const TSalesDigestLevel& level) {
    line.Media->lines.clear();
    line.MediaAmount->lines.clear();
    if (!CheckBox1->isChecked()) return 0;
    int count = 0;
    for (std::size_t p = 0; p < level.MediaTTLs.size(); ++p) {
        // Skipping a zero has to skip the name and the amount together, or the two memos would no
        // longer match line by line.
        if (level.MediaTTLs[p] == 0) continue;
        line.Media->lines.push_back(PayTypeNames[p]);
        line.MediaAmount->lines.push_back(platform::format_bo("%f", {level.MediaTTLs[p]}));
        ++count;
    }
    return count;
}

// Writes a level's sums to its line, sizes the band for the tenders and then empties the level. It
// can be called just once per group: a second call would find zeros.
void TFormSalesdigest1::fill_total_line(TSalesDigestLine& line, int index, bool innermost) {
    TSalesDigestLevel* level = Level(index + 1);
    if (!level) return;
    line.Taxable->caption = sd_amount(level->TaxableTTL);
    line.Tax1->caption = sd_amount(level->Tax1TTL);
    line.Tax2->caption = sd_amount(level->Tax2TTL);
    line.Total->caption = sd_amount(level->TotalTTL);
    const int lines = fill_media(line, *level);
    if (lines > 0) {
        // A tender line takes 15 + 1. Three tenders make 48 on the innermost level; an outer total
        // adds 30 - 15 to keep its spacing and gets 63.
        double height = (DetailLineHeight + 1) * lines;
        if (!innermost) height += kGroupHeight - DetailLineHeight;
        line.band->height = height;
        line.Media->height = height;
        line.MediaAmount->height = kMediaAmountLineHeight * lines;
    } else {
        // A line without tenders takes its plain height again.
        line.band->height = innermost ? DetailLineHeight : kGroupHeight;
        line.Media->lines = {" "};
        line.MediaAmount->lines = {" "};
        line.Media->height = kMediaAmountLineHeight;
        line.MediaAmount->height = kMediaAmountLineHeight;
    }
    if (innermost) {
        platform::data::Query& query = *Query1;
        const platform::data::Field* date = query.FindField("JDATE");
        line.Date->caption = date && !date->IsNull() ? sd_date(date->AsDateTime()) : std::string();
        const std::string time = sd_text(query, "TIME");
        // The stored time begins with two digits of hours and two of minutes: "0935" prints as
        // "09:35". The length tests keep substr within the text, so a shorter value prints just
        // what it has around the colon.
        line.Time->caption = platform::format_bo("%s:%s", {time.substr(0, std::min<std::size_t>(2, time.size())),
                                                           time.size() > 2 ? time.substr(2, 2) : std::string()});
        const int type = static_cast<int>(sd_number(query, "TYPE"));
        const int entry = TransTypeInfoList.IndexOf(std::to_string(type));
        line.Type->caption = entry >= 0 ? TransTypeInfoList.Objects(entry)->Caption : std::string("???");
    } else {
        // Appends to the text that QRGroup1BeforePrint set for this group, so it relies on that
        // text being written anew when the next group starts.
        line.First->caption = platform::format_bo("%s (%d Transactions)",
                                                  {line.First->caption, static_cast<std::int64_t>(level->RowCount)});
    }
    // The next group of this level has to start from 0. Outer levels and the grand total hold
    // their own sums and are not touched.
    level->Reset();
}

void TFormSalesdigest1::QRGFooter1BeforePrint(pr::Band& band, bool& print) {
    const int index = band.tag - 1;
    if (index < 0 || index > 4) return;
    TSalesDigestLevel* level = Level(index + 1);
    if (!level) return;
    const bool receipt = level->ReceiptLevel;
    // Also runs for a receipt level, whose footer is not printed; its sums were already taken by
    // the detail line.
    fill_total_line(QRGFooter[static_cast<std::size_t>(index)], index, index == InnermostLevel);
    print = !receipt;
}

void TFormSalesdigest1::SummaryBand1BeforePrint(bool& print) {
    (void)print;
    // Ends the progress display before the level is tested, so that it also closes when no
    // breakout is selected.
    if (Env().reporting) PreviewProgressDone(*Env().reporting);
    // The last level receives the rows like the others but has no band of its own; its sums are
    // the grand total. They are not emptied here but at the start of the next run.
    TSalesDigestLevel* level = Level(TCombobox3Info::DetailCount);
    if (!level) return;
    SummaryLine.Taxable->caption = sd_amount(level->TaxableTTL);
    SummaryLine.Tax1->caption = sd_amount(level->Tax1TTL);
    SummaryLine.Tax2->caption = sd_amount(level->Tax2TTL);
    SummaryLine.Total->caption = sd_amount(level->TotalTTL);
    const int lines = fill_media(SummaryLine, *level);
    pr::Band& band = *SummaryLine.band;
    // The lower rules are placed from the line's own top, which build_report set to 8.
    const double top = SummaryLine.Taxable->top;
    if (lines > 0) {
        // Two tenders make 2 * 16 = 32: the band becomes 62 high and the lower rules go to 8 + 32
        // + 2 = 42, right under the last amount.
        const double memo = (DetailLineHeight + 1) * lines;
        band.height = memo + kGroupHeight;
        SummaryLine.Media->height = memo;
        SummaryLine.MediaAmount->height = memo;
        for (std::size_t r = 2; r < SummaryMediaRules.size(); ++r)
            SummaryMediaRules[r]->top = top + memo + 2;
    } else {
        band.height = kGroupHeight;
        SummaryLine.Media->height = kMediaAmountLineHeight;
        SummaryLine.MediaAmount->height = kMediaAmountLineHeight;
        // Without tenders the rules go back to 8 + 19 + 2 = 29, inside the 30 high band; a
        // previous run may have left them lower.
        for (std::size_t r = 2; r < SummaryMediaRules.size(); ++r)
            SummaryMediaRules[r]->top = top + kMediaAmountLineHeight + 2;
    }
    // Built from the constant and not from the current caption, so the count is not appended twice
    // if the band is prepared again.
    SummaryLine.First->caption =
        platform::format_bo("%s (%d Transactions)", {std::string(kGrandTotalText), static_cast<std::int64_t>(level->RowCount)});
}

// --- the preview ---

void TFormSalesdigest1::QuickRep1Preview() {
    pr::Report& report = *QuickRep1;
    // Pages narrower than 8 inches are replaced by 8.5 by 11. This has to come before prepare,
    // which lays out the pages.
    if (report.page.width_in() < 8) report.page.set_custom_size(8.5, 11);
    if (!Env().reporting) return;
    // The argument prepare() runs the report, and with it the handlers above, before the preview
    // is shown. Without a reporting environment neither happens.
    ShowReportPreview(*Env().reporting, report.prepare(), report.title);
    if (Query1) PreviewProgressStep(*Env().reporting, *Query1);
}

void TFormSalesdigest1::PreviewReport(pr::Report&) {
    QuickRep1Preview();
}

} // namespace bo
