// The account statement's bands: Letter, portrait, 12.7 mm margins (a 720-unit line), the
// title on the first page, the page header from page 2, the column header on every page, one
// detail row per A/R line and the summary with the message boxes, the totals and the aging.
#include <cmath>

#include "backoffice/customers/statement_report.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/report/report.h"
#include "platform/time/datetime.h"
#include "shared/settings/setup_context.h"
#include "shared/setup/xml_language.h"

namespace bo {

namespace rpt = platform::report;

namespace {

constexpr double kSmLine = 16;
// Letter paper is 215.9 mm wide; less two margins of 12.7 mm, 190.5 mm or 7.5 inches remain, so
// 720 units mean 96 units to the inch. Page margins and this width belong together: a wider margin
// without a smaller width would push the right-hand columns and boxes over the printable edge.
constexpr double kSmWidth = 720;

// One column of the detail table. The headings, the detail labels and the vertical rules take
// their positions from the same constants, so the three stay aligned when a column is changed
// here.
struct SmColumn {
    double left, width;
};
// Detail columns: date, type, transaction number, amount, tax 1, tax 2, total, payment.
constexpr SmColumn kSmDate{0, 72};
// The columns abut: each left is the previous left plus the previous width (72 + 120 = 192 for the
// next one), and the last ends at 624 + 96 = 720, the full line. Widening one column means moving
// those to its right and taking the space from another.
constexpr SmColumn kSmType{72, 120};
constexpr SmColumn kSmTrans{192, 80};
constexpr SmColumn kSmAmount{272, 96};
constexpr SmColumn kSmTax1{368, 80};
constexpr SmColumn kSmTax2{448, 80};
constexpr SmColumn kSmTotal{528, 96};
constexpr SmColumn kSmPayment{624, 96};

// Adds a one-line label to the band and returns a reference to it; the band holds the item, so the
// pointers kept in the members stay good as long as the report does. Automatic sizing is off
// because centred and right-aligned captions need the fixed width to align in.
rpt::Label& sm_label(rpt::Band& band, const std::string& name, double left, double width, double top,
                     rpt::HAlign align = rpt::HAlign::Left, const std::string& caption = {}) {
    rpt::Label& label = band.add<rpt::Label>(name);
    label.left = left;
    label.width = width;
    label.top = top;
    label.height = kSmLine;
    label.auto_size = false;
    label.alignment = align;
    label.caption = caption;
    return label;
}

// Adds a plain rectangle. Callers that want its pen width switched by SetBoxPenWidth put the
// returned address into thick_boxes_ themselves; the boxes of the page header are not put there
// and keep their pen.
rpt::Shape& sm_box(rpt::Band& band, double left, double top, double width, double height) {
    rpt::Shape& box = band.add<rpt::Shape>();
    box.kind = rpt::ShapeKind::Rectangle;
    box.left = left;
    box.top = top;
    box.width = width;
    box.height = height;
    return box;
}

} // namespace

// Builds the bands once and leaves the texts that differ per customer to the before_print
// handlers, which read the members when a band is printed. The same report can thus serve one
// customer after another without being rebuilt. Labels that are changed later are kept in labels_
// under a key. A lookup with operator[] on an unknown key would add a null pointer, so the keys
// used in the handlers, apply_texts and apply_styles must match those written here.
void TQrepArColumnStyle::build_report() {
    rpt::Report& r = *report_;
    r.title = kReportTitle;
    r.page.paper = rpt::PaperSize::Letter;
    r.page.orientation = rpt::Orientation::Portrait;
    r.page.top_mm = r.page.bottom_mm = r.page.left_mm = r.page.right_mm = 12.7;
    // The first page carries the title band, which already names the account; the shorter page
    // header repeats code, date and name on the pages after it.
    r.first_page_header = false;
    r.font.size = 9;
    const shared::SetupContext& setup = *env_.setup;

    // Title (first page).
    rpt::Band& title = r.add_band(rpt::BandKind::Title, "TitleBand1");
    title_ = &title;
    // Company name and address are filled in here and in no handler, so they show the setup as it
    // was when the report was built.
    labels_["CompanyName"] = &sm_label(title, "QRLabelCompany", 0, 380, 0, rpt::HAlign::Left, setup.SysCompanyName);
    labels_["CompanyName"]->font.bold = true;
    const std::string* address[] = {&setup.SysAddress1, &setup.SysAddress2, &setup.SysAddress3, &setup.SysAddress4};
    for (int i = 0; i < 4; ++i)
        sm_label(title, "QRLabelAddress" + std::to_string(i + 1), 0, 380, kSmLine * (i + 1), rpt::HAlign::Left,
                 *address[i]);
    for (int i = 0; i < 8; ++i)
        block_labels_[i] = &sm_label(title, "QRLabelBlock" + std::to_string(i + 1), 0, 380, kSmLine * (6 + i));
    rpt::Label& heading = sm_label(title, "QRLabelTitle", 460, 260, 0, rpt::HAlign::Right, kReportTitle);
    heading.font.size = 16;
    heading.font.bold = true;
    // The larger font does not fit the 16-unit height that sm_label sets, so the height is raised
    // after the call.
    heading.height = 28;
    // Date and account boxes, the balance box and the amount paid box.
    thick_boxes_.push_back(&sm_box(title, 460, 40, 130, 40));
    thick_boxes_.push_back(&sm_box(title, 590, 40, 130, 40));
    labels_["Date:"] = &sm_label(title, "QRLabelDateHead", 464, 122, 42, rpt::HAlign::Center, "Date:");
    labels_["Account No:"] = &sm_label(title, "QRLabelAcctHead", 594, 122, 42, rpt::HAlign::Center, "Account No:");
    labels_["TitleDate"] = &sm_label(title, "QRLabelTitleDate", 464, 122, 60, rpt::HAlign::Center);
    labels_["TitleCode"] = &sm_label(title, "QRLabelTitleCode", 594, 122, 60, rpt::HAlign::Center);
    thick_boxes_.push_back(&sm_box(title, 460, 90, 260, 24));
    // The keys are the English captions, colon included. That colon keeps this label apart from
    // the aging column "Balance", which is stored under prefixed keys.
    labels_["Balance:"] = &sm_label(title, "QRLabelBalHead", 464, 120, 94, rpt::HAlign::Left, "Balance:");
    labels_["TitleBalance"] = &sm_label(title, "QREBal1", 590, 126, 94, rpt::HAlign::Right);
    thick_boxes_.push_back(&sm_box(title, 460, 124, 130, 24));
    thick_boxes_.push_back(&sm_box(title, 590, 124, 130, 24));
    labels_["Amount Paid:"] = &sm_label(title, "QRLabelPaidHead", 464, 122, 128, rpt::HAlign::Left, "Amount Paid:");
    title.height = kSmLine * 14 + 8;

    // Page header (later pages).
    rpt::Band& header = r.add_band(rpt::BandKind::PageHeader, "PageHeaderBand1");
    page_header_ = &header;
    sm_label(header, "QRLabelCompany2", 0, 380, 0, rpt::HAlign::Left, setup.SysCompanyName).font.bold = true;
    struct HeaderBox {
        const char* key;
        double left, width;
    };
    // Boxes of 140, 120 and 300 units side by side end at 560, which leaves room for the page
    // number from 580. The left edge also makes the label names distinct: QRLabelPH0, QRLabelPH140
    // and QRLabelPH260.
    const HeaderBox boxes[] = {{"   Account #      ", 0, 140},
                               {"    Date             ", 140, 120},
                               {"   Account Name                                             ", 260, 300}};
    for (const HeaderBox& box : boxes) {
        sm_box(header, box.left, 20, box.width, 36);
        sm_label(header, std::string("QRLabelPH") + std::to_string(static_cast<int>(box.left)), box.left + 2,
                 box.width - 4, 22, rpt::HAlign::Left, box.key);
    }
    labels_["HeaderCode"] = &sm_label(header, "QRLabelPHCode", 4, 132, 38);
    labels_["HeaderDate"] = &sm_label(header, "QRLabelPHDate", 144, 112, 38);
    labels_["HeaderName"] = &sm_label(header, "QRLabelPHName", 264, 292, 38);
    labels_["Page No:"] = &sm_label(header, "QRLabelPageNo", 580, 70, 22, rpt::HAlign::Left, "Page No:");
    // The page number is a system item that needs no handler; it is placed right of the "Page No:"
    // label, which ends at 580 + 70 = 650.
    rpt::SystemData& page = header.add<rpt::SystemData>("QRSysDataPage");
    page.kind = rpt::SystemDataKind::PageNumber;
    page.left = 650;
    page.width = 70;
    page.top = 22;
    page.height = kSmLine;
    page.auto_size = false;
    page.alignment = rpt::HAlign::Right;
    header.height = 62;

    // Column header (every page).
    rpt::Band& columns = r.add_band(rpt::BandKind::ColumnHeader, "ColumnHeaderBand1");
    column_header_ = &columns;
    const std::pair<const char*, SmColumn> headings[] = {
        {"Date", kSmDate},   {"Receipt Type", kSmType}, {"Trans #", kSmTrans}, {"Amount", kSmAmount},
        {"Tax1", kSmTax1},   {"Tax2", kSmTax2},         {"Total", kSmTotal},   {"PAYMENT", kSmPayment}};
    for (const auto& [caption, col] : headings) {
        // Three units are left free on each side of a column, as in the detail labels, so the
        // texts keep clear of the rules: the 96-unit amount column at 272 gets a label from 275
        // that is 90 wide.
        rpt::Label& l = sm_label(columns, std::string("QRLabelCol") + caption, col.left + 3, col.width - 6, 4,
                                 rpt::HAlign::Left, caption);
        l.font.bold = true;
        l.tag_text = caption;
        // The "Col:" prefix is needed because several headings, such as "Date" and "Total",
        // resemble keys or captions of other bands; apply_texts and apply_styles build the same
        // key.
        labels_[std::string("Col:") + caption] = &l;
    }
    columns.frame.top = columns.frame.bottom = true;
    columns.height = 24;

    // Detail.
    rpt::Band& detail = r.add_band(rpt::BandKind::Detail, "DetailBand1");
    detail_ = &detail;
    detail.height = 18;
    labels_["DetDate"] = &sm_label(detail, "QRDBTextDate", kSmDate.left + 3, kSmDate.width - 6, 1);
    labels_["DetType"] = &sm_label(detail, "QRDBTextType", kSmType.left + 3, kSmType.width - 6, 1);
    labels_["DetRef"] = &sm_label(detail, "QRDBTextRef", kSmTrans.left + 3, kSmTrans.width - 6, 1);
    // Amount and the two taxes are kept in members of their own because apply_styles switches them
    // off when their space goes to the description.
    detail_amount_ = &sm_label(detail, "QRDBTextAmount", kSmAmount.left + 3, kSmAmount.width - 6, 1, rpt::HAlign::Right);
    detail_tax1_ = &sm_label(detail, "QRDBTextTax1", kSmTax1.left + 3, kSmTax1.width - 6, 1, rpt::HAlign::Right);
    detail_tax2_ = &sm_label(detail, "QRDBTextTax2", kSmTax2.left + 3, kSmTax2.width - 6, 1, rpt::HAlign::Right);
    // The description lies over the amount and both tax columns: it starts at 273 and is 448 + 80
    // - 272 - 2 = 254 wide, so it ends at 527, just before the total column at 528. It and the
    // three labels under it must not be enabled together; apply_styles sees to that.
    rpt::Label& desc = sm_label(detail, "QRDBTextDesc", kSmAmount.left + 1, kSmTax2.left + kSmTax2.width - kSmAmount.left - 2, 1);
    desc.frame.set_all(true);
    detail_desc_ = &desc;
    labels_["DetCharge"] = &sm_label(detail, "QRDBTextCharge", kSmTotal.left + 3, kSmTotal.width - 6, 1, rpt::HAlign::Right);
    labels_["DetPayment"] = &sm_label(detail, "QRDBTextPayment", kSmPayment.left + 3, kSmPayment.width - 6, 1, rpt::HAlign::Right);
    // Nine rules: one at the left of each column and one at the right edge, 720. Each is as high
    // as the band, so the pieces of consecutive rows join into unbroken lines; a change of the
    // detail height must come before this loop.
    for (double x : {0.0, kSmType.left, kSmTrans.left, kSmAmount.left, kSmTax1.left, kSmTax2.left, kSmTotal.left,
                     kSmPayment.left, kSmWidth}) {
        rpt::Shape& rule = detail.add<rpt::Shape>();
        rule.kind = rpt::ShapeKind::VerticalLine;
        rule.left = x;
        rule.top = 0;
        rule.width = 1;
        rule.height = detail.height;
        rules_.push_back(&rule);
        // These two rules would run through the merged description, so they are remembered for
        // apply_styles to hide. The exact comparison of doubles holds because x is copied from the
        // very constants it is compared with.
        if (x == kSmTax1.left || x == kSmTax2.left) tax_rules_.push_back(&rule);
    }
    // Fills one row from the current record of table_ar_; moving from record to record is not done
    // here. The Disp fields, and the payment, arrive as finished fields of the set, so no amounts
    // are worked out in the band.
    detail.before_print = [this](rpt::Band&, bool& print) {
        platform::data::Table& t = *table_ar_;
        // Without a record there is nothing to read, so the row is suppressed instead of being
        // printed blank.
        if (t.IsEmpty()) {
            print = false;
            return;
        }
        labels_["DetDate"]->caption = platform::format_date_time(env_.setup->ShortDateFormat, t.FieldByName("JDATE").AsDate());
        labels_["DetType"]->caption = t.FieldByName("DispTrans").AsString();
        labels_["DetRef"]->caption = t.FieldByName("REFERENCE").AsString();
        const bool credit = t.FieldByName("DR_CR").AsInteger() != 0;
        static_cast<rpt::Label*>(detail_amount_)->caption = t.FieldByName("DispAmount").AsString();
        // A line with a nonzero DR_CR is a credit, and its two tax cells stay blank.
        static_cast<rpt::Label*>(detail_tax1_)->caption = credit ? std::string() : t.FieldByName("DispTax1").AsString();
        static_cast<rpt::Label*>(detail_tax2_)->caption = credit ? std::string() : t.FieldByName("DispTax2").AsString();
        // The text is filled only for AmountOnly. With AmountNoDescription the same merged cell is
        // enabled but stays empty.
        static_cast<rpt::Label*>(detail_desc_)->caption = AmountOnly ? t.FieldByName("NARRATIVE").AsString() : std::string();
        labels_["DetCharge"]->caption = t.FieldByName("DispCharge").AsString();
        const double payment = t.FieldByName("Payment").AsFloat();
        // The limit is half a cent: 0.004 would print as 0.00 and leaves the cell blank, while
        // 0.005 or more in size, positive or negative, is shown.
        labels_["DetPayment"]->caption = std::fabs(payment) >= 0.005 ? Money(payment) : std::string();
    };

    // Summary.
    rpt::Band& summary = r.add_band(rpt::BandKind::Summary, "SummaryBand2");
    summary_ = &summary;
    summary.frame.top = true;
    // Each pass sets up one message line: boxes at 6 and 28, each 20 high, so the second ends at
    // 48, above the totals at 52. Box and label share the tag "message", by which SetMessageLines
    // finds them among the band's items.
    for (int i = 0; i < 2; ++i) {
        rpt::Shape& box = sm_box(summary, 0, 6 + 22 * i, kSmWidth, 20);
        thick_boxes_.push_back(&box);
        rpt::Label& l = sm_label(summary, "QRLabelMessage" + std::to_string(i + 1), 4, kSmWidth - 8, 8 + 22 * i);
        labels_["Message" + std::to_string(i + 1)] = &l;
        l.tag_text = "message";
        message_items_.push_back(&l);
        box.tag_text = "message";
    }
    const char* totals[] = {"Previous Balance :", "Payments", "Charges", "Final Balance"};
    // Four boxes of 180 units fill the 720-unit line. The heading is stored under its bare caption
    // for translation, the figure under the same caption with "Tot:" in front.
    for (int i = 0; i < 4; ++i) {
        const double left = 180.0 * i;
        rpt::Shape& box = sm_box(summary, left, 52, 180, 40);
        thick_boxes_.push_back(&box);
        rpt::Label& head = sm_label(summary, std::string("QRLabelTot") + std::to_string(i), left + 4, 172, 54,
                                    rpt::HAlign::Center, totals[i]);
        labels_[totals[i]] = &head;
        rpt::Label& value = sm_label(summary, std::string("QRLabelTotVal") + std::to_string(i), left + 4, 172, 72,
                                     rpt::HAlign::Center);
        labels_[std::string("Tot:") + totals[i]] = &value;
        totals_items_.push_back(&head);
        totals_items_.push_back(&value);
    }
    const char* aging[] = {"Current", "31-60", "61-90", "Over 90", "Balance"};
    // Five columns at steps of 144 also make 720. "AgeHead:" and "Age:" keep heading and figure
    // apart, and both go into aging_items_ so that SetAgingSummary can hide them as a whole.
    for (int i = 0; i < 5; ++i) {
        const double left = 144.0 * i;
        rpt::Label& head = sm_label(summary, std::string("QRLabelAge") + std::to_string(i), left + 4, 136, 102,
                                    rpt::HAlign::Center, aging[i]);
        head.frame.set_all(true);
        labels_[std::string("AgeHead:") + aging[i]] = &head;
        rpt::Label& value = sm_label(summary, std::string("QRLabelAgeVal") + std::to_string(i), left + 4, 136, 120,
                                     rpt::HAlign::Center);
        value.frame.set_all(true);
        labels_[std::string("Age:") + aging[i]] = &value;
        aging_items_.push_back(&head);
        aging_items_.push_back(&value);
    }
    summary.height = 142;
    // Records the designed position of each summary item. This must follow the last item added and
    // precede the first SetMessageLines, which works from these values and not from the current
    // ones.
    for (const auto& item : summary.items())
        summary_tops_[item.get()] = item->top;
    // Reads totals and aging at print time, so the figures of the current statement must be
    // complete before the report is put out.
    summary.before_print = [this](rpt::Band&, bool&) {
        labels_["Message1"]->caption = MessageLine1;
        labels_["Message2"]->caption = MessageLine2;
        labels_["Tot:Previous Balance :"]->caption = Money(prev_balance_);
        // The sign of the payments total is turned for display: -150 is shown as 150.00.
        labels_["Tot:Payments"]->caption = Money(-payments_total_);
        labels_["Tot:Charges"]->caption = Money(charges_total_);
        labels_["Tot:Final Balance"]->caption = Money(balance_);
        labels_["Age:Current"]->caption = Money(aging_.amount[TStatementAging::Current]);
        labels_["Age:31-60"]->caption = Money(aging_.amount[TStatementAging::Days31To60]);
        labels_["Age:61-90"]->caption = Money(aging_.amount[TStatementAging::Days61To90]);
        labels_["Age:Over 90"]->caption = Money(aging_.amount[TStatementAging::Over90]);
        labels_["Age:Balance"]->caption = Money(aging_.balance);
    };

    // Title and page header texts of each statement.
    title.before_print = [this](rpt::Band&, bool&) {
        const std::string date = platform::format_date_time(env_.setup->ShortDateFormat, cutoff_);
        labels_["TitleDate"]->caption = date;
        labels_["TitleCode"]->caption = code_;
        // The final balance stands in the title, ahead of the detail rows, so it has to be worked
        // out before the output starts and cannot be summed up while rows are printed.
        labels_["TitleBalance"]->caption = Money(balance_);
        for (int i = 0; i < 8; ++i)
            block_labels_[i]->caption = block_[i];
    };
    header.before_print = [this](rpt::Band&, bool&) {
        labels_["HeaderCode"]->caption = code_;
        labels_["HeaderDate"]->caption = platform::format_date_time(env_.setup->ShortDateFormat, cutoff_);
        labels_["HeaderName"]->caption = account_name_;
    };
}

// Puts the translated captions on the fixed headings. The English wording serves both as the key
// of the label and as the text to look up, so a heading renamed in build_report must be renamed
// here too. It also rewrites the column headings, so apply_styles has to run after it for a merged
// layout.
void TQrepArColumnStyle::apply_texts() {
    for (const char* key : {"Date:", "Account No:", "Balance:", "Amount Paid:", "Previous Balance :", "Payments",
                            "Charges", "Final Balance", "Page No:"})
        labels_[key]->caption = text(key);
    for (const char* key : {"Current", "31-60", "61-90", "Over 90", "Balance"})
        labels_[std::string("AgeHead:") + key]->caption = text(key);
    for (const char* key : {"Date", "Receipt Type", "Trans #", "Amount", "Tax1", "Tax2", "Total", "PAYMENT"})
        labels_[std::string("Col:") + key]->caption = text(key);
}

// The column style, the message lines and the aging box of the run, before each output.
void TQrepArColumnStyle::apply_styles() {
    // Both styles give the amount and tax columns to one wide cell. With neither flag set, the
    // separate amount and tax columns are shown, whatever AmountAndTaxes says.
    const bool merged = AmountOnly || AmountNoDescription;
    // AmountOnly wins if both merged styles are set. The unmerged case writes the normal heading
    // back, which matters when the same report is used again with another style.
    labels_["Col:Amount"]->caption = AmountOnly ? "Description" : merged ? "" : text("Amount");
    labels_["Col:Tax1"]->enabled = !merged;
    labels_["Col:Tax2"]->enabled = !merged;
    // In a merged layout the separate amount is hidden, so the total column is the one that
    // carries the heading "Amount".
    labels_["Col:Total"]->caption = merged ? "Amount" : text("Total");
    detail_amount_->enabled = !merged;
    detail_tax1_->enabled = !merged;
    detail_tax2_->enabled = !merged;
    detail_desc_->enabled = merged;
    for (rpt::Shape* rule : tax_rules_)
        rule->enabled = !merged;
    detail_->enabled = true;
    SetMessageLines(MessagePresent);
    SetAgingSummary(AgingSummary);
}

// Shows or hides the message boxes and places everything else in the summary relative to its
// designed top. Because the shift is taken from the recorded position, repeated calls do not add
// up: the totals at 52 go to 8, and to 8 again on the next call.
void TQrepArColumnStyle::SetMessageLines(bool present) {
    // Without message lines the totals and the aging move up into the boxes' place.
    constexpr double shift = 44;
    for (const auto& item : summary_->items()) {
        if (item->tag_text == "message") {
            item->enabled = present;
            continue;
        }
        const auto designed = summary_tops_.find(item.get());
        if (designed != summary_tops_.end()) item->top = present ? designed->second : designed->second - shift;
    }
    // The tag tells SetAgingSummary which height applies, so it must be set before the call below.
    summary_->tag = present ? 1 : 0;
    SetAgingSummary(AgingSummary);
}

void TQrepArColumnStyle::SetAgingSummary(bool on) {
    for (rpt::TextItem* item : aging_items_)
        item->enabled = on;
    // The full height is 142 with message lines and 142 - 44 = 98 without. Hiding the aging takes
    // off another 44, the space of its two rows, so the four heights are 142, 98, 98 and 54. In
    // the last case the totals boxes end at 8 + 40 = 48 and still fit.
    const double full = summary_->tag ? 142 : 98;
    summary_->height = on ? full : full - 44;
}

// Applies to the boxes collected in thick_boxes_: those of the title, the message lines and the
// totals.
void TQrepArColumnStyle::SetBoxPenWidth(bool thick) {
    for (rpt::Shape* box : thick_boxes_)
        box->pen_width = thick ? 6 : 1;
}

} // namespace bo
