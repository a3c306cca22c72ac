// The special-order label form.
#include "register/print/special_order_label.h"

#include <QFont>

#include <cmath>

#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "register/core/register_context.h"
#include "register/core/sale_lookups.h"
#include "register/print/page_printing.h"
#include "shared/sale/transaction_buffer.h"

namespace reg {

namespace report = platform::report;

namespace {

// Builds the special-order label as a small Qt form, turns it into a one-page report and prints it
// on the printer named by the extended slot. PrintSpecialOrderLabels walks the open sale, refills
// the captions of a single form for each label and prints it, while PrintSpecialOrderLabel prints
// a form the caller has filled. Both check that the printer is installed before selecting it, and
// hold a keeper that puts the earlier selection back.
QLabel* make_label(QWidget* parent, const char* name, const char* text, int left, int top) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    QFont font(kSpecialOrderLabelFont);
    // A size in pixels does not vary with the screen's resolution, as one in points would, so the
    // text keeps its proportion to the form's pixel layout.
    font.setPixelSize(kSpecialOrderLabelFontPixels);
    font.setBold(true);
    label->setFont(font);
    label->setAutoFillBackground(false);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->move(left, top);
    // Comes after the font is set, because sizing the label to its text measures with the current
    // font.
    TFormSpecialOrderLabel::SetCaption(*label, text);
    return label;
}

} // namespace

TFormSpecialOrderLabel::TFormSpecialOrderLabel(QWidget* owner) : Form(owner, "FormSpecialOrderLabel") {
    setWindowFlag(Qt::FramelessWindowHint, true);
    SetColor(Qt::white);
    QFont font(kSpecialOrderLabelFont);
    setFont(font);
    resize(kSpecialOrderLabelWidth, kSpecialOrderLabelHeight);
    // The labels are children of the form, so Qt deletes them with it and the member pointers own
    // nothing.
    lblCustomerName = make_label(this, "lblCustomerName", "CustomerName", 5, 15);
    lblOrderNum = make_label(this, "lblOrderNum", "Order #", 5, 71);
    lblDateTime = make_label(this, "lblDateTime", "Date and Time", 161, 71);
    lblDescription = make_label(this, "lblDescription", "Description", 5, 113);
    lblPageNum = make_label(this, "lblPageNum", "1 of 1", 156, 159);
}

void TFormSpecialOrderLabel::SetCaption(QLabel& label, const std::string& text) {
    label.setText(QString::fromStdString(text));
    // Without this the label would keep the size of its previous caption, and a longer text would
    // not fit in it.
    label.adjustSize();
}

std::array<QLabel*, 5> TFormSpecialOrderLabel::Labels() const {
    return {lblCustomerName, lblOrderNum, lblDateTime, lblDescription, lblPageNum};
}

std::unique_ptr<report::Report> TFormSpecialOrderLabel::PageImage() const {
    auto page = std::make_unique<report::Report>("FormImage");
    report::Band& band = AddFormImagePage(*page, *this);
    for (QLabel* label : Labels()) {
        // isHidden is true only for a label that was itself hidden. isVisible would not do here:
        // it is false for each child of a form that is not on screen, and this form is printed
        // without being shown.
        if (label->isHidden()) continue;
        AddFormLabel(band, *label, true);
    }
    return page;
}

void TFormSpecialOrderLabel::Print(PageReportPrinter& printer) const {
    const std::unique_ptr<report::Report> page = PageImage();
    printer.Print(*page);
}

bool PrintSpecialOrderLabel(RegisterContext& context, const TFormSpecialOrderLabel& form) {
    const std::string name = SlotPrinterName(context, context.PrinterSlotExtended);
    if (name.empty()) return false;
    PageReportPrinter& printer = page_report_printer(context);
    // Stands before SelectPrinter so that the selection to restore is the one from before the
    // change; it also covers the early return below.
    PrinterSelectionKeeper keep(printer);
    if (!IsInstalledPrinter(printer, name)) return false;
    printer.SelectPrinter(name);
    form.Print(printer);
    return true;
}

std::string LabelCopyText(int copy, int count) {
    return std::to_string(copy) + " of " + std::to_string(count);
}

std::string LabelDateTimeText(double moment) {
    return platform::format_date_time("mmm dd/yyyy", moment) + "  " +
           platform::format_date_time("hh:nn", moment);
}

std::string LabelOrderText(std::string_view number) {
    return "Order # " + std::string(number);
}

int PrintSpecialOrderLabels(RegisterContext& context) {
    const std::string name = SlotPrinterName(context, context.PrinterSlotExtended);
    if (name.empty() || !context.Transaction) return 0;
    PageReportPrinter& printer = page_report_printer(context);
    PrinterSelectionKeeper keep(printer);
    if (!IsInstalledPrinter(printer, name)) return 0;
    // Read once for the whole run, so all its labels show the same time even if printing passes
    // into the next minute.
    const double started = context.clock().now();
    printer.SelectPrinter(name);

    TFormSpecialOrderLabel form;
    const shared::TransactionBuffer& sale = *context.Transaction;
    const auto header = sale.header();
    int printed = 0;
    for (int i = 0; i < sale.line_count(); ++i) {
        const auto line = sale.line(i);
        if (line.integer("type") == 5) continue;
        // A successful seek leaves the item's record in the table buffer, which the view below
        // reads. The view is therefore made anew for each line, after its seek.
        if (SeekLocalItem(context, platform::trim(line.text("code"))) != 1) continue;
        RecordHandle& items = context.Handles.items;
        const RecordView item = context.layer().view(items.handle, items.buffer);
        // Tables without this column give no labels. A value of zero or less gives none either, as
        // the inner loop then does not run.
        if (!item.has_field("SOLABELS")) continue;
        const int count = static_cast<int>(item.number("SOLABELS"));
        // Only whole units count: a quantity of 2.75 gives 2 copies, while 0.5 or a negative
        // quantity such as -1 gives none.
        const double copies = std::trunc(line.real("qty"));
        for (int copy = 1; copy <= copies; ++copy) {
            // The numbering starts again for each unit. With 2 units and a SOLABELS value of 3,
            // six labels are printed: "1 of 3" to "3 of 3", twice.
            for (int k = 1; k <= count; ++k) {
                TFormSpecialOrderLabel::SetCaption(*form.lblCustomerName,
                                                   platform::trim(header.text("custname")));
                TFormSpecialOrderLabel::SetCaption(*form.lblOrderNum, LabelOrderText(header.text("posnum")));
                TFormSpecialOrderLabel::SetCaption(*form.lblDescription, platform::trim(item.text("DESC")));
                TFormSpecialOrderLabel::SetCaption(*form.lblPageNum, LabelCopyText(k, count));
                TFormSpecialOrderLabel::SetCaption(*form.lblDateTime, LabelDateTimeText(started));
                form.Print(printer);
                ++printed;
            }
        }
    }
    return printed;
}

} // namespace reg
