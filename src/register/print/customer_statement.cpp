// The customer statement's date dialog and report.
#include "register/print/customer_statement.h"

#include <QDate>
#include <QFont>
#include <QGuiApplication>
#include <QScreen>

#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/text/cp1252.h"
#include "platform/text/format.h"
#include "platform/time/clock.h"
#include "platform/ui/controls.h"
#include "register/core/register_context.h"
#include "register/print/page_printing.h"
#include "register/print/receipt_support.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/systag_layout.h"

namespace reg {

namespace report = platform::report;

namespace {

// Letter is 8.5 inches, or 816 units at 96 per inch; 12.7 mm is half an inch, or 48 units, so 816
// - 2 * 48 = 720.
constexpr double kContentWidth = 720; // Letter less the two 12.7 mm margins
constexpr double kCompanyLabelWidth = 200;
constexpr double kCompanyLineHeight = 20;
constexpr double kAmountWidth = 70;
constexpr double kRowHeight = 17;

// The columns: left edge and width.
struct Column {
    double left;
    double width;
};
constexpr Column kDateColumn{0, 70};
constexpr Column kPosNumColumn{74, 70};
constexpr Column kDescColumn{148, 184};
// The columns are 75 apart and 70 wide, which leaves a gap of 5. The last ends at 640 + 70 = 710,
// inside the 720 of the page, and the description ends at 332, before the first at 340. Changing
// one width means checking these sums again.
constexpr std::array<double, 5> kAmountLefts{340, 415, 490, 565, 640};

report::FontSpec arial(double points, bool bold = false) {
    return report::FontSpec{.family = "Arial", .size = points, .bold = bold};
}

// The band owns the label, so the returned reference is valid only while the band exists. With
// auto_size the given width is just a start value, which is why some callers pass 0.
report::Label& add_label(report::Band& band, const std::string& name, double left, double top, double width,
                         double height, const report::FontSpec& font, report::HAlign align, bool auto_size,
                         const std::string& caption = {}) {
    report::Label& label = band.add<report::Label>(name);
    label.left = left;
    label.top = top;
    label.width = width;
    label.height = height;
    label.font = font;
    label.alignment = align;
    label.auto_size = auto_size;
    label.caption = caption;
    return label;
}

// A field the table lacks reads as empty text, so its column prints blank instead of failing.
std::string field_text(const platform::data::DataSet& rows, const char* name) {
    const platform::data::Field* field = rows.FindField(name);
    return field ? field->AsString() : std::string();
}

// A missing or null field counts as 0, which StatementAmountText then prints as blank.
double field_amount(const platform::data::DataSet& rows, const char* name) {
    const platform::data::Field* field = rows.FindField(name);
    return field && !field->IsNull() ? field->AsFloat() : 0.0;
}

} // namespace

CompanyIdentity CompanyIdentityOf(const RegisterContext& context) {
    using shared::SysTagField;
    // The settings hold Windows-1252 text while the report captions are UTF-8, so each value is
    // converted once here; without it accented letters in a name or address would come out wrong.
    const auto text = [&](SysTagField field) { return platform::cp1252_to_utf8(receipt::system_text(context, field)); };
    CompanyIdentity company;
    company.name = text(SysTagField::company_name);
    company.address = {text(SysTagField::address1), text(SysTagField::address2), text(SysTagField::address3),
                       text(SysTagField::address4)};
    return company;
}

// The comparison is with exactly 0, before rounding: -12.5 gives "-12.50", and 0.004 gives "0.00",
// not a blank.
std::string StatementAmountText(double amount) {
    if (amount == 0) return {};
    return platform::format_bo("%.2f", {amount});
}

std::string StatementDateText(platform::TDateTime date) {
    // The zero date stands for no date, the same value AskStartDate returns when the dialog is not
    // confirmed.
    if (date == 0) return {};
    return platform::format_date_time("mmm dd/yyyy", date);
}

// ---- The start-date dialog ----

TFormCustStatementDate::TFormCustStatementDate(RegisterContext& context, QWidget* owner)
    : Form(owner, "FormCustStatementDate"), context_(context) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // With no close button or system menu on the frame, the user is led to leave through OK or
    // Cancel, which carry the modal results AskStartDate tests.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setWindowFlag(Qt::WindowSystemMenuHint, false);
    SetCaption("Customer Statement Date");
    resize(330, 150);
    Label1 = new QLabel("Display customer transactions from :", this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(16, 12, 300, 20);
    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setObjectName("DateTimePicker1");
    QFont large("Tahoma");
    large.setPointSize(14);
    DateTimePicker1->setFont(large);
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat("MM/dd/yyyy");
    DateTimePicker1->setGeometry(16, 38, 200, 34);
    // The button holds its modal result itself, so no click handler is needed.
    BitBtn1 = new platform::ui::Button(this, "BitBtn1", "OK", platform::ui::ModalResult::OK);
    BitBtn1->setDefault(true);
    BitBtn1->setGeometry(72, 104, 90, 28);
    BitBtn2 = new platform::ui::Button(this, "BitBtn2", "Cancel", platform::ui::ModalResult::Cancel);
    BitBtn2->Cancel = true;
    BitBtn2->setGeometry(172, 104, 90, 28);
    // Centres the dialog on the primary screen, using the size set by resize above. On a 1920 x
    // 1080 screen the corner lands at (795, 465). With no screen the position is left alone.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    SetDate(platform::date_of(context_.clock().now()));
}

// Only year, month and day are taken over, so a time of day in the value is dropped.
void TFormCustStatementDate::SetDate(platform::TDateTime date) {
    const platform::DateParts d = platform::decode_date(date);
    DateTimePicker1->setDate(QDate(d.year, d.month, d.day));
}

// Built from year, month and day alone, so the result is the start of that day and can serve as
// the lower limit of a date selection.
platform::TDateTime TFormCustStatementDate::Date() const {
    const QDate d = DateTimePicker1->date();
    return platform::encode_date(d.year(), d.month(), d.day());
}

// The caller must test for 0 before using the result as a start date.
platform::TDateTime TFormCustStatementDate::AskStartDate() {
    return ShowModal(context_.ui()) == platform::ui::ModalResult::OK ? Date() : 0.0;
}

// ---- The statement report ----

TFormQrCustStatement::TFormQrCustStatement(RegisterContext& context)
    : StoreSettings(context.StoreSettings), TerminalSettings(context.TerminalSettings), context_(context) {
    SetLetterPageReport(QuickRep);
    QuickRep.font = arial(10);
    // This handler and the one on the detail band capture this, so the object must stay at its
    // address while the report is in use. That is why copying is deleted in the class.
    QuickRep.before_print = [this](report::Report& r, bool& print) { QuickRepBeforePrint(r, print); };

    // Title.
    QRBand1 = &QuickRep.add_band(report::BandKind::Title, "QRBand1");
    // The height must hold the lowest label: the customer name starts at 128 and is 18 high,
    // ending at 146.
    QRBand1->height = 152;
    QRBand1->frame.bottom = true;
    // (720 - 200) / 2 = 260, so the company block spans 260 to 460 and stays clear of the title,
    // which starts at 520.
    const double company_left = (kContentWidth - kCompanyLabelWidth) / 2;
    QRLabelCompany = &add_label(*QRBand1, "QRLabelCompany", company_left, 0, kCompanyLabelWidth, kCompanyLineHeight,
                                arial(12, true), report::HAlign::Center, false);
    // The lines follow the company name at 20, 40, 60 and 80. The fourth ends at 100, just above
    // the customer code at 108.
    for (std::size_t i = 0; i < QRLabelAddress.size(); ++i)
        QRLabelAddress[i] = &add_label(*QRBand1, "QRLabelAddress" + std::to_string(i + 1), company_left,
                                       kCompanyLineHeight * static_cast<double>(i + 1), kCompanyLabelWidth,
                                       kCompanyLineHeight, arial(12, true), report::HAlign::Center, false);
    QRLabelTitle = &add_label(*QRBand1, "QRLabelTitle", kContentWidth - 200, 0, 200, kCompanyLineHeight,
                              arial(12, true), report::HAlign::Right, true, "CUSTOMER STATEMENT");
    // No caption yet: this label and the customer name get theirs in QuickRepBeforePrint, when the
    // sale's header is read.
    QRLabelCustCode = &add_label(*QRBand1, "QRLabelCustCode", 0, 108, 0, 18, arial(10, true),
                                 report::HAlign::Left, true);
    QRLabelCustName = &add_label(*QRBand1, "QRLabelCustName", 0, 128, 0, 18, arial(10, true),
                                 report::HAlign::Left, true);

    // Column headings.
    QRBand2 = &QuickRep.add_band(report::BandKind::ColumnHeader, "QRBand2");
    QRBand2->height = 22;
    QRBand2->frame.bottom = QRBand2->frame.left = QRBand2->frame.right = true;
    // The 2 units keep the text off the frame line at the band's left edge. The date label in the
    // detail band has the same offset so that both line up.
    add_label(*QRBand2, "QRLabelHeadDate", kDateColumn.left + 2, 3, kDateColumn.width, 17, arial(10, true),
              report::HAlign::Left, true, "Date");
    add_label(*QRBand2, "QRLabelHeadPosNum", kPosNumColumn.left, 3, kPosNumColumn.width, 17, arial(10, true),
              report::HAlign::Left, true, "Trans#");
    add_label(*QRBand2, "QRLabelHeadDesc", kDescColumn.left, 3, kDescColumn.width, 17, arial(10, true),
              report::HAlign::Left, true, "Description");
    // The order is tied to kAmountLefts and to the amounts array of the detail band, since all are
    // walked by the same index. A column moved in one must be moved in the others.
    const std::array<const char*, 5> headings{"Sales Charges", "HST", "Total", "Credits", "Balance"};
    for (std::size_t i = 0; i < headings.size(); ++i)
        add_label(*QRBand2, std::string("QRLabelHead") + std::to_string(i + 1), kAmountLefts[i], 3, kAmountWidth,
                  17, arial(10, true), report::HAlign::Right, true, headings[i]);

    // Rows.
    QRBand3 = &QuickRep.add_band(report::BandKind::Detail, "QRBand3");
    // Each row label starts at 1 and is 15 high, which leaves one unit free above and below.
    QRBand3->height = kRowHeight;
    QRBand3->before_print = [this](report::Band& band, bool& print) { QRBand3BeforePrint(band, print); };
    QRLabelDate = &add_label(*QRBand3, "QRLabelDate", kDateColumn.left + 2, 1, kDateColumn.width, 15, arial(9),
                             report::HAlign::Left, false);
    QRLabelPosNum = &add_label(*QRBand3, "QRLabelPosNum", kPosNumColumn.left, 1, kPosNumColumn.width, 15, arial(9),
                               report::HAlign::Left, false);
    QRLabelDesc = &add_label(*QRBand3, "QRLabelDesc", kDescColumn.left, 1, kDescColumn.width, 15, arial(9),
                             report::HAlign::Left, false);
    // Holds the addresses of the member pointers, so the loop below can both create each label and
    // store it in its member.
    std::array<report::Label**, 5> amounts{&QRLabelCharges, &QRLabelHst, &QRLabelTotal, &QRLabelCredits,
                                           &QRLabelBalance};
    const std::array<const char*, 5> amount_names{"QRLabelCharges", "QRLabelHst", "QRLabelTotal", "QRLabelCredits",
                                                  "QRLabelBalance"};
    for (std::size_t i = 0; i < amounts.size(); ++i)
        *amounts[i] = &add_label(*QRBand3, amount_names[i], kAmountLefts[i], 1, kAmountWidth, 15, arial(9),
                                 report::HAlign::Right, false);
}

// Company is read when the report starts, not at construction, so the caller can set it any time
// before the preview or print.
void TFormQrCustStatement::QuickRepBeforePrint(report::Report& /*report*/, bool& /*print*/) {
    QRLabelCompany->caption = Company.name;
    for (std::size_t i = 0; i < QRLabelAddress.size(); ++i)
        QRLabelAddress[i]->caption = Company.address[i];
    std::string code, name;
    // Without a current transaction the two lines still print, with nothing after the colon.
    if (context_.Transaction) {
        code = context_.Transaction->header().text("custcode");
        name = context_.Transaction->header().text("custname");
    }
    QRLabelCustCode->caption = "Customer Code : " + code;
    QRLabelCustName->caption = "Customer Name : " + name;
}

// Runs for each detail row and reads the row the data set stands on. The print flag is left
// untouched, so a row with no amounts is not suppressed here.
void TFormQrCustStatement::QRBand3BeforePrint(report::Band& band, bool& /*print*/) {
    // The labels are reused from row to row. Clearing them first keeps the previous row's date
    // from showing on a row whose JDate is null, because that caption is set only when there is a
    // value. The cast passes over items that are not labels.
    for (const auto& item : band.items())
        if (auto* label = dynamic_cast<report::Label*>(item.get())) label->caption.clear();
    const platform::data::DataSet* rows = QuickRep.data_set();
    // With no data set attached the row stays blank.
    if (!rows) return;
    if (const platform::data::Field* date = rows->FindField("JDate"); date && !date->IsNull())
        QRLabelDate->caption = StatementDateText(date->AsDate());
    QRLabelPosNum->caption = field_text(*rows, "PosNum");
    QRLabelDesc->caption = field_text(*rows, "Desc_");
    QRLabelCharges->caption = StatementAmountText(field_amount(*rows, "Charges"));
    QRLabelHst->caption = StatementAmountText(field_amount(*rows, "HST"));
    QRLabelTotal->caption = StatementAmountText(field_amount(*rows, "Total"));
    QRLabelCredits->caption = StatementAmountText(field_amount(*rows, "Credits"));
    QRLabelBalance->caption = StatementAmountText(field_amount(*rows, "Balance"));
}

} // namespace reg
