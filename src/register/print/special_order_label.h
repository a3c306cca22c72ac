// TFormSpecialOrderLabel: the label of an item sold on a special order. A small borderless
// white form, 376 x 193 pixels, with five labels in Tahoma bold of 19 pixels on a transparent
// background, filled for one label and printed as the form's image on a page printer:
//
//   label            left, top   design text       filled with
//   lblCustomerName  5, 15       "CustomerName"    the sale's customer name
//   lblOrderNum      5, 71       "Order #"         "Order # " and the transaction number
//   lblDateTime      161, 71     "Date and Time"   "mmm dd/yyyy  hh:nn" of the print's start
//   lblDescription   5, 113      "Description"     the item's description
//   lblPageNum       156, 159    "1 of 1"          "k of n" within the item's labels
//
// The image is the form's client area as a page of its own size (1 pixel = 1 report unit),
// each shown label drawn as text at its place in its font; the printer scales the page as
// it scales any report page, keeping the proportions.
#pragma once

#include <QLabel>

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/report/report.h"
#include "platform/ui/form.h"

namespace shared {
class TransactionBuffer;
}

namespace reg {

class PageReportPrinter;
class RegisterContext;
class TTablePlu;

inline constexpr int kSpecialOrderLabelWidth = 376;
inline constexpr int kSpecialOrderLabelHeight = 193;
inline constexpr int kSpecialOrderLabelFontPixels = 19;
inline constexpr const char* kSpecialOrderLabelFont = "Tahoma";

// No signals or slots of its own: the library builds without the meta-object compiler.
class TFormSpecialOrderLabel : public platform::ui::Form {
public:
    explicit TFormSpecialOrderLabel(QWidget* owner = nullptr);

    QLabel* lblCustomerName = nullptr;
    QLabel* lblOrderNum = nullptr;
    QLabel* lblDateTime = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* lblPageNum = nullptr;

    // Set by the form's user (not owned).
    TTablePlu* Products = nullptr;
    shared::TransactionBuffer* Transaction = nullptr;

    // Sets a label's caption (UTF-8) and sizes the label to it.
    static void SetCaption(QLabel& label, const std::string& text);
    // The five labels in the order above.
    std::array<QLabel*, 5> Labels() const;

    // The form's image as a one-page report.
    std::unique_ptr<platform::report::Report> PageImage() const;
    // Prints the image on the printer's selected printer.
    void Print(PageReportPrinter& printer) const;
};

// Prints the form once on the page printer named by the fourth printer slot: nothing when
// that name is empty or is not exactly an installed printer's. The printer selection is put
// back afterwards. Answers whether it printed.
bool PrintSpecialOrderLabel(RegisterContext& context, const TFormSpecialOrderLabel& form);

// "k of n".
std::string LabelCopyText(int copy, int count);
// "mmm dd/yyyy", two blanks, "hh:nn".
std::string LabelDateTimeText(double moment);
// "Order # " and the number.
std::string LabelOrderText(std::string_view number);

// The labels of the open sale on the page printer the fourth slot names: for each line that
// is not a text line and whose item is found in the item file (which must have a `solabels`
// field), the item's `solabels` labels once per whole unit of the line's quantity, each
// with the sale's customer name, order number, the item's description, "k of n" and the
// moment the run began. Nothing without a fourth printer name or when that printer is not
// installed. The printer selection is put back afterwards. Answers the labels printed.
int PrintSpecialOrderLabels(RegisterContext& context);

} // namespace reg
