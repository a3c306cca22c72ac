// The customer sales analysis report: bands, headings, range lines and the level totals
// (see customer_sales_analysis_form.h). Positions are in report units (1/96 inch) on a 720-unit line.
#include <QCheckBox>

#include <charconv>
#include <cmath>
#include <cstdio>

#include "backoffice/customers/customer_sales_analysis_form.h"
#include "platform/data/field.h"
#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/report/report.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/time/short_date.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/sys_text.h"
#include "shared/tables/item_fields.h"

namespace bo {

namespace rpt = platform::report;

namespace {

constexpr double kLine = 16;       // one label line
constexpr double kLevelBand = 30;  // a printed level's bands
constexpr double kIndentStep = 8;  // each deeper level
constexpr double kRangeLine = 15;  // range lines

// Position and width of one report column in report units. A heading and the values below it are
// built from the same constant, so both move together when a column changes.
struct CsColumn {
    double left, width;
};
// The columns follow each other with a gap of 2 and fill the line exactly: 0+110 is followed by
// 112, 112+130 by 244, and the last one ends at 652+68 = 720. Widening one column means shifting
// or narrowing those to its right.
constexpr CsColumn kColValue{0, 110};
constexpr CsColumn kColDesc{112, 130};
constexpr CsColumn kColPrice{244, 48};
constexpr CsColumn kColQty{294, 40};
constexpr CsColumn kColAmount{336, 58};
constexpr CsColumn kColShare{396, 44};
constexpr CsColumn kColCost{442, 46};
constexpr CsColumn kColAtCost{490, 60};
constexpr CsColumn kColProfit{552, 52};
constexpr CsColumn kColGp{606, 44};
constexpr CsColumn kColOnHand{652, 68};

// Strips blanks only, not tabs or line ends. A text of nothing but blanks comes back empty, which
// the callers use as their test for "no value".
std::string cs_trim(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Adds a one-line label to a band. The size is fixed (auto_size off), so right-aligned figures of
// different lengths share one right edge. Right alignment is the default because most callers
// place figures.
rpt::Label& cs_label(rpt::Band& band, const std::string& name, CsColumn column, double top,
                     rpt::HAlign align = rpt::HAlign::Right, const std::string& caption = {}) {
    rpt::Label& label = band.add<rpt::Label>(name);
    label.left = column.left;
    label.width = column.width;
    label.top = top;
    label.height = kLine;
    label.auto_size = false;
    label.alignment = align;
    label.caption = caption;
    return label;
}

} // namespace

// to_chars does not consult the locale, so the decimal point stays "." whatever the regional
// settings are. A value of -0.004 would round to "-0.00"; the check turns it into "0.00".
std::string CustSalesMoney(double value) {
    if (std::fabs(value) < 0.005) value = 0; // no "-0.00"
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return std::string(buffer, result.ptr);
}

// Trailing zeros are dropped and rounding noise beyond the 15th digit disappears: 12.0 gives "12",
// 2.50 gives "2.5" and 0.1 + 0.2 gives "0.3".
std::string CustSalesQuantity(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return std::string(buffer, result.ptr);
}

// Entries 1 to 5 are the breakout levels and 6 is the grand total. The cast is unchecked, so the
// selected breakout must hold TCustSalesDetailInfo objects. With no breakout selected, all callers
// share one static dummy entry, so they need no null test.
TCustSalesDetailInfo& TFormCustsl1::Entry(int n) const {
    static TCustSalesDetailInfo none;
    TCombobox3Info* order = const_cast<TFormCustsl1*>(this)->SelectedBreakout();
    if (!order) return none;
    return static_cast<TCustSalesDetailInfo&>(order->DetailInfo(n));
}

// Builds the fixed layout and connects the band events; which levels appear and where their labels
// stand is decided later by QuickRep1SetDefaults. The form keeps plain pointers to bands and
// labels that the report holds, so these are valid only as long as QuickRep1 exists.
void TFormCustsl1::build_report() {
    rpt::Report& r = *QuickRep1;
    r.page.paper = rpt::PaperSize::Letter;
    r.page.orientation = rpt::Orientation::Portrait;
    // 12.7 mm is half an inch, so a Letter page keeps 8.5 - 1 = 7.5 inches, which is the 720 units
    // of the line at 96 per inch. Other margins or paper would need other column positions.
    r.page.top_mm = r.page.bottom_mm = r.page.left_mm = r.page.right_mm = 12.7;
    r.first_page_header = true;
    r.last_page_footer = true;
    r.font.size = 8;
    const double width = 720;

    rpt::Band& header = r.add_band(rpt::BandKind::PageHeader, "PageHeaderBand1");
    PageHeaderBand1 = &header;
    header.height = 100;
    HeadProgram = &cs_label(header, "QRLabelProgram", {0, 240}, 0, rpt::HAlign::Left);
    HeadStore = &cs_label(header, "QRLabelStore", {0, 240}, kLine, rpt::HAlign::Left);
    HeadComments = &cs_label(header, "QRLabelStore2", {0, 240}, 2 * kLine, rpt::HAlign::Left);
    HeadTitle = &cs_label(header, "QRLabelTitle", {150, 420}, kLine, rpt::HAlign::Center);
    HeadTitle->font.size = 10;
    HeadTitle->font.bold = true;
    HeadCompany = &cs_label(header, "QRLabelCompany", {480, 240}, 0);
    HeadDate = &cs_label(header, "QRLabelDateTime", {480, 240}, kLine);
    rpt::SystemData& page = header.add<rpt::SystemData>("QRSysData1");
    page.kind = rpt::SystemDataKind::PageNumber;
    page.text = "Page ";
    page.left = 560;
    page.width = 160;
    page.top = 2 * kLine;
    page.height = kLine;
    page.alignment = rpt::HAlign::Right;
    page.auto_size = false;
    rpt::Shape& rule = header.add<rpt::Shape>();
    rule.kind = rpt::ShapeKind::HorizontalLine;
    rule.top = 3 * kLine + 4;
    rule.width = width;
    rule.height = 1;
    // Two heading rows start at 58 and 74 and end at 90, inside the header height of 100.
    const double heading = 3 * kLine + 10;
    ColValue = &cs_label(header, "QRLabelLevel", kColValue, heading + kLine, rpt::HAlign::Left);
    ColDesc = &cs_label(header, "QRLabelDesc", kColDesc, heading + kLine, rpt::HAlign::Left, "Description");
    ColOnHand = &cs_label(header, "QRLabelOnHand", kColOnHand, heading + kLine, rpt::HAlign::Right, "Qty on Hand");
    ColPrice = &cs_label(header, "QRLabelPrice", kColPrice, heading + kLine, rpt::HAlign::Right, "Price");
    cs_label(header, "QRLabelQty", kColQty, heading + kLine, rpt::HAlign::Right, "Qty");
    cs_label(header, "QRLabelAmount", kColAmount, heading + kLine, rpt::HAlign::Right, "Amount");
    // The wide headings stand on two lines.
    cs_label(header, "QRLabelShareUpper", kColShare, heading, rpt::HAlign::Right, "% of");
    cs_label(header, "QRLabelShare", kColShare, heading + kLine, rpt::HAlign::Right, "Total");
    ColCost = &cs_label(header, "QRLabelCost", kColCost, heading + kLine, rpt::HAlign::Right, "Cost");
    cs_label(header, "QRLabelAtCostUpper", kColAtCost, heading, rpt::HAlign::Right, "Amount");
    cs_label(header, "QRLabelAtCost", kColAtCost, heading + kLine, rpt::HAlign::Right, "@ Cost");
    cs_label(header, "QRLabelProfit", kColProfit, heading + kLine, rpt::HAlign::Right, "Profit");
    cs_label(header, "QRLabelGP", kColGp, heading + kLine, rpt::HAlign::Right, "GP%");
    // The upper line of a two-line level caption.
    rpt::Label& upper = cs_label(header, "QRLabelLevelUpper", kColValue, heading, rpt::HAlign::Left);
    // No member points to this label; QuickRep1SetDefaults finds it by its name
    // "QRLabelLevelUpper", so the name must stay the same in both places.
    upper.tag_text = "upper";

    rpt::Band& title = r.add_band(rpt::BandKind::Title, "TitleBand1");
    TitleBand1 = &title;
    RangeMemo1 = &title.add<rpt::Memo>("QRMemo1");
    RangeMemo1->width = 150;
    RangeMemo2 = &title.add<rpt::Memo>("QRMemo2");
    RangeMemo2->left = 150;
    RangeMemo2->width = width - 150;

    // Creates the same set of total labels for the five group footers and the summary, so that
    // their figures stand in the same columns. The suffix keeps the label names distinct.
    const auto add_totals = [&](rpt::Band& band, FooterLabels& labels, const std::string& suffix) {
        labels.value = &cs_label(band, "QRLabelValue" + suffix, kColValue, 0, rpt::HAlign::Left);
        labels.value->width = kColDesc.left - 2;
        labels.desc = &cs_label(band, "QRLabelDescr" + suffix, kColDesc, 0, rpt::HAlign::Left);
        labels.on_hand = &cs_label(band, "QRLabelOnHand" + suffix, kColOnHand, 0);
        labels.price = &cs_label(band, "QRLabelPrice" + suffix, kColPrice, 0);
        labels.qty = &cs_label(band, "QRLabelQty" + suffix, kColQty, 0);
        labels.amount = &cs_label(band, "QRLabelAmount" + suffix, kColAmount, 0);
        labels.share = &cs_label(band, "QRLabelShare" + suffix, kColShare, 0);
        labels.cost = &cs_label(band, "QRLabelCost" + suffix, kColCost, 0);
        labels.at_cost = &cs_label(band, "QRLabelAtCost" + suffix, kColAtCost, 0);
        labels.profit = &cs_label(band, "QRLabelProfit" + suffix, kColProfit, 0);
        labels.gp = &cs_label(band, "QRLabelGP" + suffix, kColGp, 0);
    };
    for (int n = 1; n <= 5; ++n) {
        const std::size_t i = static_cast<std::size_t>(n - 1);
        // The group is created with an empty expression; QuickRep1AdjustBandHeight puts in the
        // field name once the breakout is known. The footer is created along with the group and
        // reached through group.footer.
        rpt::Band& group = r.add_group("QRGroup" + std::to_string(n), "", "QRGFooter" + std::to_string(n));
        // The tag carries the level number, which lets one handler serve all five groups and one
        // handler all five footers. The handlers index the arrays with tag - 1, so it must stay
        // within 1 to 5.
        group.tag = n;
        QRGroup[i] = &group;
        QRGFooter[i] = group.footer;
        group.footer->tag = n;
        GroupText[i] = &cs_label(group, "QRLabelGroup" + std::to_string(n), {0, 700}, 0, rpt::HAlign::Left);
        add_totals(*group.footer, Footer[i], std::to_string(n));
        group.before_print = [this](rpt::Band& band, bool& print) { QRGroup1BeforePrint(band, print); };
        group.footer->before_print = [this](rpt::Band& band, bool& print) { QRGFooter1BeforePrint(band, print); };
    }

    rpt::Band& detail = r.add_band(rpt::BandKind::Detail, "DetailBand1");
    DetailBand1 = &detail;
    detail.height = kLine;
    detail.before_print = [this](rpt::Band&, bool& print) { DetailBand1BeforePrint(print); };

    rpt::Band& summary = r.add_band(rpt::BandKind::Summary, "SummaryBand1");
    SummaryBand1 = &summary;
    summary.height = kLine + 12;
    add_totals(summary, Summary, "Total");
    // The labels move down to 6 to make room for the rule above them.
    for (auto* label : {Summary.value, Summary.desc, Summary.on_hand, Summary.price, Summary.qty, Summary.amount,
                        Summary.share, Summary.cost, Summary.at_cost, Summary.profit, Summary.gp})
        label->top = 6;
    // A rule at 3 and another at 24 enclose the labels, which reach from 6 to 22. Each rule starts
    // 4 units inside its column but ends at the column's right edge, so neighbouring rules do not
    // touch. Price, cost and quantity on hand have no grand total and get no rules.
    for (const CsColumn& column : {kColQty, kColAmount, kColShare, kColAtCost, kColProfit, kColGp})
        for (double y : {3.0, kLine + 8}) {
            rpt::Shape& line = summary.add<rpt::Shape>();
            line.kind = rpt::ShapeKind::HorizontalLine;
            line.left = column.left + 4;
            line.width = column.width - 4;
            line.top = y;
            line.height = 1;
        }
    summary.before_print = [this](rpt::Band&, bool& print) { SummaryBand1BeforePrint(print); };
    r.before_print = [this](rpt::Report&, bool& print) { QuickRep1BeforePrint(print); };
}

// --- band set-up ---

void TFormCustsl1::QuickRep1SetDefaults() {
    for (std::size_t i = 0; i < 5; ++i) {
        QRGroup[i]->enabled = false;
        QRGroup[i]->expression.clear();
        QRGroup[i]->force_new_page = false;
        QRGFooter[i]->enabled = false;
        Footer[i].value->enabled = true;
        Footer[i].desc->enabled = false;
    }
    ColValue->enabled = false;
    ColDesc->enabled = false;
    if (auto* upper = dynamic_cast<rpt::Label*>(PageHeaderBand1->find_item("QRLabelLevelUpper")))
        upper->enabled = false;
    ColOnHand->enabled = ColPrice->enabled = ColCost->enabled = false;
    TCombobox3Info* order = SelectedBreakout();
    if (!order) return;
    // All six entries are reset, also those beyond FieldCount, so no LastBand mark from an earlier
    // run survives.
    for (int n = 1; n <= 6; ++n) {
        order->DetailInfo(n).Visible = false;
        order->DetailInfo(n).LastBand = false;
    }
    for (int n = 1; n <= order->FieldCount && n <= 5; ++n)
        QuickRep1AdjustBandHeight(n);
    // Finds the innermost checked level, which need not be the last field: with levels 1 and 2
    // checked out of three, last is 2. It relies on the Visible flags that
    // QuickRep1AdjustBandHeight has just set.
    int last = 0;
    for (int n = 1; n <= order->FieldCount && n <= 5; ++n)
        if (order->DetailInfo(n).Visible) last = n;
    // Without a printed level there is no level caption to set up; the level headings and all
    // groups stay switched off.
    if (last == 0) return;
    TCombobox3DetailInfo& level = order->DetailInfo(last);
    level.LastBand = true;
    const std::size_t i = static_cast<std::size_t>(last - 1);
    // The innermost level prints one line after another, so its bands shrink from 30 to 14 units
    // and its labels go to the top.
    QRGroup[i]->height = kLine - 2;
    QRGFooter[i]->height = kLine - 2;
    GroupText[i]->top = 0;
    // Takes back the wide value label set in QuickRep1AdjustBandHeight, because the description
    // now has its own column. At level 3 the label starts at 16 and is 110 - 16 = 94 wide, so it
    // still ends at 110.
    Footer[i].value->width = kColDesc.left - 2 - kIndentStep * (last - 1);
    for (auto* label : {Footer[i].value, Footer[i].desc, Footer[i].on_hand, Footer[i].price, Footer[i].qty,
                        Footer[i].amount, Footer[i].share, Footer[i].cost, Footer[i].at_cost, Footer[i].profit,
                        Footer[i].gp})
        label->top = 0;
    const double indent = kIndentStep * (last - 1);
    auto* upper = dynamic_cast<rpt::Label*>(PageHeaderBand1->find_item("QRLabelLevelUpper"));
    // The caption is split at its first blank only: "Sub Department" puts "Sub" on the upper line
    // and "Department" on the lower, and any further words stay on the lower line. A caption of
    // one word uses the lower line alone.
    const auto blank = level.Caption.find(' ');
    if (blank != std::string::npos && upper) {
        upper->caption = level.Caption.substr(0, blank);
        upper->left = indent;
        upper->enabled = true;
        ColValue->caption = level.Caption.substr(blank + 1);
    } else {
        ColValue->caption = level.Caption;
    }
    ColValue->left = indent;
    ColValue->enabled = true;
    if (level.myHasDesc) {
        ColDesc->enabled = true;
        Footer[i].desc->enabled = true;
    }
}

// Sets up group and footer n as an ordinary outer level. The group breaks on the level's field
// name; an unchecked level gets an empty expression and both its bands are disabled. It expects n
// from 1 to 5.
void TFormCustsl1::QuickRep1AdjustBandHeight(int n) {
    TCombobox3Info* order = SelectedBreakout();
    if (!order) return;
    TCombobox3DetailInfo& level = order->DetailInfo(n);
    const std::size_t i = static_cast<std::size_t>(n - 1);
    level.Visible = PanelLevelCheckBox1[i]->isChecked();
    rpt::Band& group = *QRGroup[i];
    rpt::Band& footer = *QRGFooter[i];
    group.expression = level.Visible ? level.FieldName : std::string();
    group.enabled = level.Visible;
    group.height = kLevelBand;
    // A page break needs the level itself to be printed as well; the second check box alone has no
    // effect.
    group.force_new_page = level.Visible && PanelLevelCheckBox2[i]->isChecked();
    footer.enabled = level.Visible;
    footer.height = kLevelBand;
    // Centres the 16-unit line in the 30-unit band, which puts it at 7.
    const double top = (kLevelBand - kLine) / 2;
    const double indent = kIndentStep * (n - 1);
    GroupText[i]->top = top;
    GroupText[i]->left = indent;
    for (auto* label : {Footer[i].value, Footer[i].desc, Footer[i].on_hand, Footer[i].price, Footer[i].qty,
                        Footer[i].amount, Footer[i].share, Footer[i].cost, Footer[i].at_cost, Footer[i].profit,
                        Footer[i].gp})
        label->top = top;
    Footer[i].value->left = indent;
    // "Total for ..." with its description reaches up to the price column.
    Footer[i].value->width = kColPrice.left - 2 - indent;
    // The description is indented but keeps its right edge: at level 2 it starts at 120 and is 122
    // wide, ending at 242 as without indent.
    Footer[i].desc->left = kColDesc.left + indent;
    Footer[i].desc->width = kColDesc.width - indent;
    // These headings are only switched on here, never off, so one item-code level is enough to
    // show them. QuickRep1SetDefaults has to clear them before it goes through the levels.
    if (level.myIsCode) ColOnHand->enabled = ColPrice->enabled = ColCost->enabled = true;
}

// --- headings and ranges ---

void TFormCustsl1::SetReportHeading() {
    const shared::SetupContext& setup = Setup();
    HeadProgram->caption = setup.SysProgramName;
    HeadStore->caption = StoreText;
    HeadComments->caption = StoreComments;
    // Without a selected breakout the title is left empty.
    const TCombobox3Info* order = SelectedBreakout();
    HeadTitle->caption = order ? ReportTitle(*order) : std::string();
    HeadCompany->caption = setup.SysCompanyName;
    HeadDate->caption = platform::format_date_time("mmm dd/yyyy   h:nnampm", Env().clock->now());
    QuickRep1FillRanges();
}

// Builds the two memos of the title band, names on the left and values on the right. They are
// matched only by line number, so every line added to one list needs its partner in the other.
void TFormCustsl1::QuickRep1FillRanges() {
    std::vector<std::string> left, right;
    const platform::TDateTime today = platform::date_of(Env().clock->now());
    for (const auto& row : FilterGroupList) {
        if (!row->readChecked() || row->myAlias.empty()) continue;
        const std::string lo_text = cs_trim(row->readLoText());
        const std::string hi_text = cs_trim(row->readHiText());
        // A checked row with both bounds blank gives no line. From here on at least one bound has
        // text.
        if (lo_text.empty() && hi_text.empty()) continue;
        std::string lo, hi;
        switch (row->myDataType) {
        case 2:
        case 3:
        case 4: {
            long value = 0;
            // A bound that cannot be read as a whole number is shown as 0 on the lower side and
            // 999 on the upper. These are display values only; nothing is written back to the
            // filter row.
            lo = std::to_string(shared::ini_text_to_integer(lo_text, value) ? value : 0);
            hi = std::to_string(shared::ini_text_to_integer(hi_text, value) ? value : 999);
            break;
        }
        case 6:
        case 7: {
            const auto read = [](const std::string& text, double def) {
                if (text.empty()) return 0.0;
                return shared::StrToFloatDef(text, def);
            };
            lo = CustSalesMoney(read(lo_text, 0));
            hi = CustSalesMoney(read(hi_text, 999));
            break;
        }
        case 9:
        case 11: {
            platform::TDateTime date = 0;
            const std::string& format = Setup().ShortDateFormat;
            // An unreadable lower date is shown as the first of January 1980 and an unreadable
            // upper date as today. The conditional tests the result of read_short_date before it
            // uses date, so a value left from the other bound is not shown.
            lo = platform::format_date_time(
                "mmm dd/yyyy", platform::read_short_date(lo_text, format, *Env().clock, date)
                                   ? date
                                   : platform::encode_date(1980, 1, 1));
            hi = platform::format_date_time(
                "mmm dd/yyyy", platform::read_short_date(hi_text, format, *Env().clock, date) ? date : today);
            break;
        }
        default:
            lo = lo_text;
            hi = hi_text;
            break;
        }
        left.push_back(row->Name);
        // Equal bounds are printed once: 5 and 5 give ": 5", while 5 and 9 give ": 5 - 9".
        right.push_back(": " + lo + (lo != hi ? " - " + hi : ""));
    }
    std::string types;
    // The list is collected only while GroupBox2CheckBox1 is unchecked. Missing, hidden and
    // unchecked boxes are passed over, and when nothing is collected the line reads "All". The
    // numbers in the loop set the order in which the types are listed.
    if (!GroupBox2CheckBox1->isChecked())
        for (int number : {1, 6, 2, 3, 4, 5}) {
            const QCheckBox* box = TypeBox(number);
            if (box && !box->isHidden() && box->isChecked())
                types += (types.empty() ? "" : ", ") + box->text().toStdString();
        }
    // Added on each run whatever the filters are, so the title band has at least this one line.
    left.push_back("Transactions");
    right.push_back(": " + (types.empty() ? std::string("All") : types));
    RangeMemo1->lines = left;
    RangeMemo2->lines = right;
    // Both memos get the same height so that their lines stay level: three lines give 45 units and
    // a band of 49.
    RangeMemo1->height = RangeMemo2->height = kRangeLine * static_cast<double>(left.size());
    TitleBand1->height = RangeMemo2->height + 4;
    TitleBand1->enabled = !left.empty();
}

// --- band events ---

void TFormCustsl1::QuickRep1BeforePrint(bool&) {
    for (int n = 1; n <= 6; ++n)
        Entry(n).ClearTotals();
    for (auto& labels : Footer)
        labels.on_hand->caption = labels.price->caption = labels.cost->caption = std::string();
}

// Adds the current query row to one entry. Amount, Qty and AmountAtCost are summed, whereas Price,
// Cost and QtyOnHand are overwritten and hold the values of the latest row. Those three therefore
// mean something only where all rows of a group share one item code, and LevelTotalTexts prints
// them only there.
void TFormCustsl1::add_row_to(TCustSalesDetailInfo& entry) {
    platform::data::Query& q = *Query1;
    const double qty = q.FieldByName("QTY").AsFloat();
    const double amount = q.FieldByName("AMOUNT").AsFloat();
    const std::string code = cs_trim(q.FieldByName("CODE").AsString());
    entry.Amount += amount;
    entry.Qty += qty;
    const bool head_office = Setup().SysHeadOffice;
    int store = 0;
    // STORE_ is optional in the selection; without it the store number stays 0.
    if (platform::data::Field* field = q.FindField("STORE_")) store = static_cast<int>(field->AsInteger());
    // Reads the quantity on hand from the per-store table by item code and store. A closed table,
    // a missing record and a failing look-up all give 0, so one bad record does not stop the
    // report.
    const auto other_store_on_hand = [&]() -> double {
        if (!TablePLUStore->Active()) return 0;
        try {
            if (TablePLUStore->FindKey({code, static_cast<std::int64_t>(store)}))
                return TablePLUStore->FieldByName("OH_QTY").AsFloat();
        } catch (const std::exception&) {
        }
        return 0;
    };
    // CODE_Exists must run before the PLUFields calls below, since these take no code themselves.
    if (!code.empty() && TablePLU->Active() && PLUFields->CODE_Exists(code)) {
        entry.Price = PLUFields->GetNetPrice(TableDept->Active() ? TableDept.get() : nullptr);
        entry.Cost = PLUFields->COST().AsFloat();
        // The cost comes from the item record, not from the sales row: a quantity of 3 at a cost
        // of 2.50 adds 7.50.
        entry.AmountAtCost += qty * PLUFields->GetCost(false, false);
        if (head_office && store != StoreNum)
            entry.QtyOnHand = other_store_on_hand();
        else
            entry.QtyOnHand = PLUFields->OH_QTY().AsFloat();
    } else {
        // Without an item record the price is worked out from the row: an amount of 30 for a
        // quantity of 4 gives 7.50, and a quantity of 0 shows the amount itself. AmountAtCost is
        // left alone, so the whole amount of such a row counts as profit.
        entry.Price = qty != 0 ? amount / qty : amount;
        entry.Cost = 0;
        entry.QtyOnHand = head_office && store != StoreNum && !code.empty() ? other_store_on_hand() : 0;
    }
}

// Each row goes into all six entries, so an outer level never has to add up its inner ones and
// entry 6 becomes the grand total. Setting print to false keeps the row itself off the paper.
void TFormCustsl1::DetailBand1BeforePrint(bool& print) {
    for (int n = 1; n <= 6; ++n)
        add_row_to(Entry(n));
    print = false;
}

// Text of the level's field in the current query row, or an empty text when the selection lacks
// the field. JDATE gets the same date format as the range lines, and a null date stays blank.
std::string TFormCustsl1::level_value(const TCombobox3DetailInfo& level) const {
    platform::data::Field* field = Query1->FindField(level.FieldName);
    if (!field) return {};
    if (level.FieldName == "JDATE") {
        if (field->IsNull()) return {};
        return platform::format_date_time("mmm dd/yyyy", field->AsDate());
    }
    return cs_trim(field->Text());
}

// Finds the description for the level's current value. A master field without a look-up table has
// its description in the query row; otherwise the value is looked up by key. Any failure gives an
// empty text, which QRGroup1BeforePrint treats as having no description.
std::string TFormCustsl1::level_description(const TCombobox3DetailInfo& level) const {
    if (!level.myHasDesc || level.MasterIndex < 0 || level.MasterIndex >= MasterFieldsList.Count()) return {};
    const TMasterFieldInfo& master = *MasterFieldsList.Objects(level.MasterIndex);
    platform::data::Query& q = *Query1;
    if (master.LookUpTable.empty()) {
        try {
            return cs_trim(q.FieldByName(master.LookUpListField).DisplayText());
        } catch (const std::exception&) {
            return {};
        }
    }
    platform::data::Table* table = look_up_table(master.LookUpTable);
    platform::data::Field* key = q.FindField(master.Name);
    bool found = false;
    std::string text;
    if (table && table->Active() && key) {
        try {
            platform::data::FieldValue value;
            // The key is passed in the form that suits the field's type: a whole number, a
            // floating value (also for the types that QuickRep1FillRanges shows as dates) or
            // trimmed text.
            switch (master.DataType) {
            case 2:
            case 3:
            case 4:
                value = static_cast<std::int64_t>(key->AsInteger());
                break;
            case 6:
            case 7:
            case 9:
            case 11:
                value = key->AsFloat();
                break;
            default:
                value = cs_trim(key->AsString());
                break;
            }
            if (table->FindKey({value})) {
                found = true;
                text = cs_trim(table->FieldByName(master.LookUpListField).DisplayText());
            }
        } catch (const std::exception&) {
        }
    }
    // Rows without an item code have no item to look up, so an item-code level shows the name of
    // the row's department instead. A row that has a code but no item record keeps an empty
    // description.
    if (!found && level.myIsCode) {
        platform::data::Field* code = q.FindField("CODE");
        if (code && cs_trim(code->AsString()).empty() && TableDept->Active()) {
            try {
                if (TableDept->FindKey({static_cast<std::int64_t>(q.FieldByName("DEPT").AsInteger())}))
                    text = cs_trim(TableDept->FieldByName("NAME").DisplayText());
            } catch (const std::exception&) {
            }
        }
    }
    return text;
}

// Sets the texts of the group header and also those of its footer, while the query stands on a row
// of the group; QRGFooter1BeforePrint fills in only the figures. For caption "Department", value 5
// and description "Shoes", an outer level shows "Department 5   (Shoes)" and "Total for Department
// 5   (Shoes)". The innermost level shows just "5", with "Shoes" in the description column.
void TFormCustsl1::QRGroup1BeforePrint(rpt::Band& band, bool& print) {
    const int n = band.tag;
    const std::size_t i = static_cast<std::size_t>(n - 1);
    const TCombobox3DetailInfo& level = Entry(n);
    const std::string value = level_value(level);
    std::string header = level.Caption + " " + value;
    std::string total = level.LastBand ? value : "Total for " + level.Caption + " " + value;
    const std::string desc = level.myHasDesc ? level_description(level) : std::string();
    if (desc.empty()) {
        Footer[i].desc->caption.clear();
    } else if (level.LastBand) {
        Footer[i].desc->caption = desc;
    } else {
        header += "   (" + desc + ")";
        total += "   (" + desc + ")";
        Footer[i].desc->caption.clear();
    }
    GroupText[i]->caption = header;
    Footer[i].value->caption = total;
    // The innermost level prints no header because its footer is already the line of that value.
    print = !level.LastBand;
}

// Turns an entry into texts without changing it. With an amount of 200, a cost amount of 120 and a
// grand total of 800, the share is 25.00, the profit 80.00 and the GP 40.00. GrandTotalAmount must
// be known before the first footer prints, since entry 6 is complete only after the last row.
TFormCustsl1::TotalTexts TFormCustsl1::LevelTotalTexts(int n) const {
    const TCustSalesDetailInfo& e = Entry(n);
    TotalTexts t;
    const bool code_level = n <= 5 && e.myIsCode;
    if (code_level) {
        t.price = CustSalesMoney(e.Price);
        t.cost = CustSalesMoney(e.Cost);
        t.on_hand = CustSalesMoney(e.QtyOnHand);
    }
    // A zero quantity or amount is left blank, but amount at cost and profit print "0.00". The
    // zero tests for share and GP also prevent a division by zero.
    t.qty = e.Qty == 0 ? std::string() : CustSalesQuantity(e.Qty);
    t.amount = e.Amount == 0 ? std::string() : CustSalesMoney(e.Amount);
    t.share = GrandTotalAmount == 0 ? std::string() : CustSalesMoney(e.Amount / GrandTotalAmount * 100);
    t.at_cost = CustSalesMoney(e.AmountAtCost);
    t.profit = CustSalesMoney(e.Amount - e.AmountAtCost);
    t.gp = e.Amount == 0 ? std::string() : CustSalesMoney((e.Amount - e.AmountAtCost) / e.Amount * 100);
    return t;
}

// Prints the totals of one level and then starts them afresh for the next group. The texts must be
// taken before the reset.
void TFormCustsl1::QRGFooter1BeforePrint(rpt::Band& band, bool& print) {
    const int n = band.tag;
    FooterLabels& labels = Footer[static_cast<std::size_t>(n - 1)];
    const TotalTexts t = LevelTotalTexts(n);
    labels.price->caption = t.price;
    labels.cost->caption = t.cost;
    labels.on_hand->caption = t.on_hand;
    labels.qty->caption = t.qty;
    labels.amount->caption = t.amount;
    labels.share->caption = t.share;
    labels.at_cost->caption = t.at_cost;
    labels.profit->caption = t.profit;
    labels.gp->caption = t.gp;
    TCustSalesDetailInfo& e = Entry(n);
    // Only this level's sums are cleared, so the outer levels and the grand total keep running.
    // Price, Cost and QtyOnHand need no reset because the next row overwrites them.
    e.Amount = e.Qty = e.AmountAtCost = 0;
    print = true;
}

// Prints entry 6. Its price, cost and on-hand labels are not filled, as these figures cannot be
// added up over different items.
void TFormCustsl1::SummaryBand1BeforePrint(bool& print) {
    const TotalTexts t = LevelTotalTexts(6);
    Summary.value->caption = "Grand Total :";
    Summary.qty->caption = t.qty;
    Summary.amount->caption = t.amount;
    Summary.share->caption = t.share;
    Summary.at_cost->caption = t.at_cost;
    Summary.profit->caption = t.profit;
    Summary.gp->caption = t.gp;
    print = true;
}

// --- display texts ---

void TFormCustsl1::TablePLUDESCGetText(std::string& text) {
    const std::string desc = cs_trim(TablePLU->FieldByName("DESC").AsString());
    platform::data::Field* size = TablePLU->FindField("SIZE");
    const std::string size_text = size ? cs_trim(size->AsString()) : std::string();
    text = size_text.empty() ? desc : size_text + "  " + desc;
}

// Joins both names as "LAST,FIRST". If one is empty the other stands alone without the comma, and
// a table without a FIRSTNAME field is treated like an empty first name.
void TFormCustsl1::TableCustLASTNAMEGetText(std::string& text) {
    const std::string last = cs_trim(TableCust->FieldByName("LASTNAME").AsString());
    platform::data::Field* first_field = TableCust->FindField("FIRSTNAME");
    const std::string first = first_field ? cs_trim(first_field->AsString()) : std::string();
    if (!last.empty() && !first.empty())
        text = last + "," + first;
    else
        text = last.empty() ? first : last;
}

// Shows the caption of the transaction type. A null type counts as 0, and a number missing from
// TransTypeInfoList is shown as the number itself, so the text is never taken from a negative
// index.
void TFormCustsl1::Query1TYPEGetText(std::string& text) {
    platform::data::Field& field = Query1->FieldByName("TYPE");
    const long type = field.IsNull() ? 0 : static_cast<long>(field.AsInteger());
    const int index = TransTypeInfoList.IndexOf(std::to_string(type));
    text = index >= 0 ? TransTypeInfoList.Objects(index)->Caption : std::to_string(type);
}

} // namespace bo
