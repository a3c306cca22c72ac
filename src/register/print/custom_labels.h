// The custom date labels of a sale: TFormLabel, one large label per queued item (day, month and
// year, receipt number, the customer's last name, "ELECTRIC" for an electric item), printed as
// the form's image on the Windows barcode printer that "FRNT Settings.ini" names.
//
//   control             left, top  width x height  design text   font
//   LabelElectric       8, 0       370 x 83        "ELECTRIC"    Arial, 75 pixels
//   ShapeDateContainer  56, 72     281 x 217       (rectangle, pen width 2)
//   LabelDay            94, 48     214 x 213       "dd"          Arial, 192 pixels
//   LabelMonthYear      102, 224   205 x 60        "mm/yyyy"     Arial, 53 pixels
//   LabelReceiptNum     6, 296     136 x 37        "Receipt #"   Arial, 32 pixels, italic
//   LabelLastName       6, 336     153 x 36        "Last Name"   Arial, 32 pixels
//
// The form is 384 x 384 pixels, borderless and white, its labels transparent. Its image is the
// client area as a page of its own size (1 pixel = 1 report unit), the shape and each shown
// label at its place; how the page maps onto the label stock is the printer driver's.
//
// "FRNT Settings.ini" (the register's table directory), section "BARCODE PRINTER":
//   "Barcode Printer Name"  the Windows printer's name (default empty)
//   "Barcode Printer Port"  its port (default empty; must be set, the printer is chosen by name)
#pragma once

#include <QFrame>
#include <QLabel>

#include <memory>
#include <string>

#include "platform/data/query.h"
#include "platform/report/report.h"
#include "platform/ui/form.h"
#include "register/core/custom_label.h"

namespace reg {

class PageReportPrinter;
class RegisterContext;

inline constexpr int kCustomLabelSize = 384;
inline constexpr const char* kCustomLabelFont = "Arial";
inline constexpr const char* kCustomLabelSettingsFile = "FRNT Settings.ini";
inline constexpr const char* kCustomLabelSettingsSection = "BARCODE PRINTER";

// No signals or slots of its own: the library builds without the meta-object compiler.
class TFormLabel : public platform::ui::Form {
public:
    // Keeps the label; FormCreate fills the form for it and prints it.
    TFormLabel(RegisterContext& context, CustomLabel label, QWidget* owner = nullptr);

    QLabel* LabelElectric = nullptr;
    QFrame* ShapeDateContainer = nullptr;
    QLabel* LabelDay = nullptr;
    QLabel* LabelMonthYear = nullptr;
    QLabel* LabelReceiptNum = nullptr;
    QLabel* LabelLastName = nullptr;
    // The item table query of the form (PLU.DBF of the table directory).
    platform::data::Query QueryPLU;

    const CustomLabel& Label() const { return label_; }

    // The form's creation step: fills the labels (Fill) and prints the form on the page
    // printer's selected printer. A query or printing failure is raised to the caller.
    void FormCreate(PageReportPrinter& printer);
    // The day, "mm/yyyy", the receipt number, the sale customer's last name, and "ELECTRIC"
    // shown only when the item's ELECTRIC field is true (no record, no field: hidden).
    void Fill();

    // The form's image as a one-page report.
    std::unique_ptr<platform::report::Report> PageImage() const;

private:
    bool item_is_electric();
    std::string customer_last_name() const;

    RegisterContext& context_;
    CustomLabel label_;
};

// Prints every queued label of the sale, in queue order, one page each, on the Windows
// barcode printer of "FRNT Settings.ini". Without both its name and its port: the error box
// "Please configure Windows barcode printer in Terminal Setup." and nothing printed. A printer
// of that name that is not installed, or a failing query or print, raises platform::Error to
// the caller. The queue is left as it is; the page printer's selection is put back.
void print_custom_labels(RegisterContext& context);

} // namespace reg
