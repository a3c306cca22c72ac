// The custom date label form and the print of the sale's label queue on the barcode printer.
#include "register/print/custom_labels.h"

#include <QFont>

#include <vector>

#include "platform/core/error.h"
#include "platform/data/field.h"
#include "platform/ini/ini_file.h"
#include "platform/report/printer.h"
#include "platform/text/strings.h"
#include "platform/ui/ui_service.h"
#include "register/core/register_context.h"
#include "register/data/record_view.h"
#include "register/print/page_printing.h"
#include "register/tables/orvanta_table.h"

namespace reg {

namespace report = platform::report;

namespace {

constexpr const char* kMissingPrinterText = "Please configure Windows barcode printer in Terminal Setup.";
constexpr const char* kMissingPrinterCaption = "Windows Barcode Printer Error";

// Position and size are pixels in the form's client area, and PageImage later takes each label's
// place from the widget built here.
struct LabelDesign {
    const char* name;
    const char* text;
    int left, top, width, height;
    int font_pixels;
    bool italic;
};

constexpr LabelDesign kElectric{"LabelElectric", "ELECTRIC", 8, 0, 370, 83, 75, false};
// "dd" is design text, as are the texts of the three designs below; Fill replaces them before
// printing. "ELECTRIC" above is the real text, and Fill changes only whether it shows.
constexpr LabelDesign kDay{"LabelDay", "dd", 94, 48, 214, 213, 192, false};
constexpr LabelDesign kMonthYear{"LabelMonthYear", "mm/yyyy", 102, 224, 205, 60, 53, false};
constexpr LabelDesign kReceiptNum{"LabelReceiptNum", "Receipt #", 6, 296, 136, 37, 32, true};
constexpr LabelDesign kLastName{"LabelLastName", "Last Name", 6, 336, 153, 36, 32, false};

// The box runs from 72 to 289 down the form, so the month and year (ending at 284) lie inside it
// and the receipt number (starting at 296) lies below it.
constexpr int kShapeLeft = 56, kShapeTop = 72, kShapeWidth = 281, kShapeHeight = 217, kShapePen = 2;

// The parent widget owns the new label and deletes it, so the returned pointer must not be deleted
// and is valid only as long as the form.
QLabel* make_label(QWidget* parent, const LabelDesign& design) {
    auto* label = new QLabel(QString::fromUtf8(design.text), parent);
    label->setObjectName(design.name);
    QFont font(kCustomLabelFont);
    // The size is set in pixels, not points, so the text keeps its proportion to the fixed
    // geometry at any screen resolution: 75 pixel text in a box 83 high.
    font.setPixelSize(design.font_pixels);
    font.setItalic(design.italic);
    label->setFont(font);
    // Without a background of its own a label cannot paint over a neighbour. LabelElectric reaches
    // down to 83 while the date box starts at 72, so the two overlap.
    label->setAutoFillBackground(false);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setGeometry(design.left, design.top, design.width, design.height);
    return label;
}

// Adds a separator only when the directory lacks one. An empty directory gives the bare file name,
// not a path starting with a backslash.
std::string settings_path(RegisterContext& context) {
    std::string directory = table_directory(context.settings(), TableDirectory::Alternate);
    if (!directory.empty() && directory.back() != '\\' && directory.back() != '/') directory += '\\';
    return directory + kCustomLabelSettingsFile;
}

} // namespace

// The form keeps a reference to the context and the query gets the address of its clock, so the
// context must outlive the form. The label is moved into the form's own member.
TFormLabel::TFormLabel(RegisterContext& context, CustomLabel label, QWidget* owner)
    : Form(owner, "FormLabel"), QueryPLU(&context.clock()), context_(context), label_(std::move(label)) {
    SetCaption("Property Rental Label");
    setWindowFlag(Qt::FramelessWindowHint, true);
    SetColor(Qt::white);
    resize(kCustomLabelSize, kCustomLabelSize);
    LabelElectric = make_label(this, kElectric);
    // Qt stacks later siblings on top, so the frame is created before the day and month labels
    // that are drawn over it.
    ShapeDateContainer = new QFrame(this);
    ShapeDateContainer->setObjectName("ShapeDateContainer");
    ShapeDateContainer->setFrameShape(QFrame::Box);
    ShapeDateContainer->setFrameShadow(QFrame::Plain);
    ShapeDateContainer->setLineWidth(kShapePen);
    ShapeDateContainer->setGeometry(kShapeLeft, kShapeTop, kShapeWidth, kShapeHeight);
    LabelDay = make_label(this, kDay);
    LabelMonthYear = make_label(this, kMonthYear);
    LabelReceiptNum = make_label(this, kReceiptNum);
    LabelLastName = make_label(this, kLastName);
}

// Fill must run first, because PageImage reads the texts and hidden flags from the widgets.
// Calling it again prints another page.
void TFormLabel::FormCreate(PageReportPrinter& printer) {
    Fill();
    const std::unique_ptr<report::Report> page = PageImage();
    printer.Print(*page);
}

void TFormLabel::Fill() {
    LabelDay->setText(QString::fromStdString(label_.Day));
    LabelMonthYear->setText(QString::fromStdString(label_.Month + "/" + label_.Year));
    LabelReceiptNum->setText(QString::fromStdString(label_.TransactionNumber));
    LabelLastName->setText(QString::fromStdString(customer_last_name()));
    // Sets the explicit hidden flag that PageImage tests. The label is hidden or shown anew on
    // each call, so an earlier result does not linger.
    LabelElectric->setHidden(!item_is_electric());
}

// Looks the item up by its code in plu.dbf. The answer is true only if a record exists and its
// ELECTRIC field is present, not null and true.
bool TFormLabel::item_is_electric() {
    const std::string items = table_directory(context_.settings(), TableDirectory::Alternate) + "\\plu.dbf";
    // The query is a member and may still be open from an earlier call that threw, so it is closed
    // before its SQL is replaced.
    if (QueryPLU.Active()) QueryPLU.Close();
    QueryPLU.SQL().Clear();
    // Every field: an item table of an older layout has no ELECTRIC field, which reads as false.
    QueryPLU.SQL().Add("select * from '" + items + "' where code = :code");
    // The code goes in as a parameter, so a quote inside it cannot break the statement.
    QueryPLU.ParamByName("code").SetAsString(label_.ItemCode);
    QueryPLU.Open();
    bool electric = false;
    if (!QueryPLU.Eof()) {
        const platform::data::Field* field = QueryPLU.FindField("ELECTRIC");
        electric = field && !field->IsNull() && field->AsBoolean();
    }
    QueryPLU.Close();
    return electric;
}

// The name comes from the customer record now held in the register's buffer, not from the queued
// label, so labels printed in one run for the same loaded customer carry the same name. No loaded
// customer, a closed file, an empty buffer or a missing field gives an empty line.
std::string TFormLabel::customer_last_name() const {
    const RecordHandle& file = context_.Handles.customer;
    if (!context_.Sale.customerLoaded || !file.open() || file.buffer.empty()) return {};
    BpRecord& buffer = context_.Handles.customer.buffer;
    const RecordView view(context_.layer(), file.handle, buffer);
    if (!view.has_field("LASTNAME")) return {};
    return platform::trim(view.text("LASTNAME"));
}

std::unique_ptr<report::Report> TFormLabel::PageImage() const {
    auto page = std::make_unique<report::Report>("FormImage");
    report::Band& band = AddFormImagePage(*page, *this);
    report::Shape& shape = band.add<report::Shape>(ShapeDateContainer->objectName().toStdString());
    shape.kind = report::ShapeKind::Rectangle;
    shape.left = ShapeDateContainer->x();
    shape.top = ShapeDateContainer->y();
    shape.width = ShapeDateContainer->width();
    shape.height = ShapeDateContainer->height();
    shape.pen_width = ShapeDateContainer->lineWidth();
    for (QLabel* label : {LabelElectric, LabelDay, LabelMonthYear, LabelReceiptNum, LabelLastName}) {
        // isHidden reports the flag set by Fill. isVisible would not do here: it is also false for
        // a child whose form is not on screen, which would drop the other labels too.
        if (label->isHidden()) continue;
        AddFormLabel(band, *label, false);
    }
    return page;
}

// The printer settings are checked before the queue is looked at, so the error box can appear even
// when no label is queued.
void print_custom_labels(RegisterContext& context) {
    const platform::IniFile settings(settings_path(context));
    const std::string name = platform::report::page_printer_name(
        settings.ReadString(kCustomLabelSettingsSection, "Barcode Printer Name", ""));
    const std::string port = settings.ReadString(kCustomLabelSettingsSection, "Barcode Printer Port", "");
    if (name.empty() || port.empty()) {
        context.ui().message_box(kMissingPrinterText, kMissingPrinterCaption,
                                 platform::ui::box_flags::OK | platform::ui::box_flags::IconError);
        return;
    }
    PageReportPrinter& printer = page_report_printer(context);
    // Created before SelectPrinter so that it holds the earlier selection, and as a local object
    // it is also destroyed when a later step throws.
    PrinterSelectionKeeper keep(printer);
    // Tested before the first label, so a wrong name stops the run with nothing printed.
    if (!IsInstalledPrinter(printer, name))
        throw platform::Error("The barcode printer \"" + name + "\" named in " + settings.FileName() +
                              " is not an installed printer");
    printer.SelectPrinter(name);
    // A copy: the queue belongs to the sale and is not changed here.
    const std::vector<CustomLabel> labels = context.CustomLabelQueue;
    // Labels print one at a time. If the third of five throws, two have already gone to the
    // printer and the last two are not tried.
    for (const CustomLabel& label : labels) {
        TFormLabel form(context, label);
        form.FormCreate(printer);
        form.close();
    }
}

} // namespace reg
