// Cloth and sticky labels of the sale's label lines.
#include "register/customers/cloth_labels.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <utility>

#include "platform/core/error.h"
#include "platform/text/cp1252.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/core/screen_options.h"
#include "register/customers/customer_data_form.h"
#include "register/customers/customer_edit.h"
#include "register/data/messages.h"
#include "register/print/page_printing.h"
#include "register/print/printer_output.h"
#include "register/print/zebra_label_forms.h"
#include "register/signin/jinput.h"
#include "shared/sale/transaction_buffer.h"

namespace reg {

namespace {

ClothPadding centred(int length) {
    ClothPadding p;
    p.left = (kClothCellWidth - length) / 2;
    p.right = kClothCellWidth - p.left - length;
    if (p.left > p.right) std::swap(p.left, p.right);
    return p;
}

void exchange(ClothPadding& p) {
    std::swap(p.left, p.right);
}

// Opens the customer data form as the label-text dialog and answers its result (1 for OK).
int run_label_dialog(RegisterContext& context, int lines, int length, std::vector<std::string>& texts) {
    TCust_DataForm form(context, context.prompts().host().MainForm());
    if (PrepareCustomerDataForm(context, form)) {
        form.LabelTextMode = true;
        form.LabelTextLines = lines;
    }
    if (length > 0) form.LabelTextLength = length;
    const int result = form.Execute();
    if (result == 1)
        for (int i = 0; i < 3; ++i)
            texts.push_back(form.Edits[static_cast<std::size_t>(i)]->Text());
    return result;
}

void print_cloth_labels(RegisterContext& context) {
    std::string first, second;
    try {
        if (AskClothLabelText(context, first, second, kClothLabelTextLength) != 0) return;
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception&) {
        return;
    }
    CurrentPrinterGuard keep(context);
    std::FILE* stream = open_printer(context, kClothLabelSlot, false);
    if (!stream) {
        error_box(context.data(), "Couldn't open output file.");
        return;
    }
    context.CurrentPrinterSlot = kClothLabelSlot;
    context.CurrentPrinterStream = stream;
    try {
        PrintClothLabelSheet(context, first, second);
    } catch (...) {
        close_printer(context, kClothLabelSlot);
        throw;
    }
    close_printer(context, kClothLabelSlot);
}

void print_sticky_labels(RegisterContext& context, const std::string& printer, double quantity) {
    std::vector<std::string> lines;
    if (!AskStickyLabelText(context, lines, kStickyLabelLines)) return;
    PrintStickyLabels(context, printer, quantity, lines);
}

} // namespace

int PrintClothLabels(RegisterContext& context, int event, int argument) {
    if (event != register_event::LineAdded) return 1;
    try {
        PrintLineLabels(context, argument);
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("print cloth labels except: ") + e.what());
    }
    return 1;
}

void PrintLineLabels(RegisterContext& context, int line) {
    if (!context.Transaction || line < 0 || line >= context.Transaction->capacity_lines()) return;
    const shared::ConstSaleFields fields = std::as_const(*context.Transaction).line(line);
    if (fields.integer("type") != 0 || fields.real("qty") < 1) return;
    const std::string code = platform::trim(fields.text("code"));
    int slot = 0;
    if (code == kClothLabelCode)
        slot = kClothLabelSlot;
    else if (code == kStickyLabelCode)
        slot = kStickyLabelSlot;
    else
        return;
    const std::string printer = SlotPrinterName(context, slot);
    if (printer.empty()) return;
    if (printer.find('.') != std::string::npos) {
        context.LogDiagnostic("xx printer name has period, return  " + printer);
        return;
    }
    if (slot == kClothLabelSlot)
        print_cloth_labels(context);
    else
        print_sticky_labels(context, printer, fields.real("qty"));
}

int AskClothLabelText(RegisterContext& context, std::string& first, std::string& second, int length) {
    std::vector<std::string> texts;
    if (run_label_dialog(context, 2, length, texts) != 1) return -1;
    first = texts[0];
    second = texts[1];
    return 0;
}

bool AskStickyLabelText(RegisterContext& context, std::vector<std::string>& lines, int count) {
    std::vector<std::string> texts;
    if (run_label_dialog(context, count > 0 ? count : 2, 0, texts) != 1) return false;
    lines.insert(lines.end(), texts.begin(), texts.end());
    return true;
}

std::pair<ClothPadding, ClothPadding> ClothLabelPaddings(int first_length, int second_length) {
    ClothPadding first = centred(first_length);
    ClothPadding second = centred(second_length);
    if (std::abs(first_length - second_length) == 1) {
        if (first.left != first.right && second.left == first.left + 1) exchange(first);
        if (second.left != second.right && first.left == second.left + 1) exchange(second);
    }
    return {first, second};
}

std::string ClothLabelRow(std::string_view text, ClothPadding padding) {
    const std::string left(static_cast<std::size_t>(std::max(padding.left, 0)), ' ');
    const std::string right(static_cast<std::size_t>(std::max(padding.right, 0)), ' ');
    std::string row;
    for (int cell = 0; cell < kClothCellsPerRow - 1; ++cell)
        row += left + std::string(text) + right;
    return row + left + std::string(text);
}

void PrintClothLabelSheet(RegisterContext& context, const std::string& first, const std::string& second) {
    if (first.empty()) return;
    const std::string one = platform::utf8_to_cp1252(first).substr(0, kClothCellWidth);
    const std::string two = platform::utf8_to_cp1252(second).substr(0, kClothCellWidth);
    const auto [p1, p2] = ClothLabelPaddings(static_cast<int>(one.size()), static_cast<int>(two.size()));
    const std::string row1 = ClothLabelRow(one, p1);
    const std::string row2 = ClothLabelRow(two, p2);
    const int slot = context.CurrentPrinterSlot;
    for (int row = 0; row < kClothSheetRows; ++row) {
        send_printer_control(context, slot, print_code::Pitch12);
        if (two.empty()) {
            reg_printer_control(context, slot, print_code::CrLf);
            print_text(context, row1);
        } else {
            print_text(context, row1);
            reg_printer_control(context, slot, print_code::CrLf);
            print_text(context, row2);
        }
        reg_printer_control(context, slot, print_code::CrLf);
        reg_printer_control(context, slot, print_code::CrLf);
    }
    reg_printer_control(context, slot, print_code::FormFeed);
}

void PrintStickyLabels(RegisterContext& context, const std::string& printer, double quantity,
                       const std::vector<std::string>& lines) {
    const TStickyLabel options = ReadStickyLabelOptions(context);
    auto form = std::make_unique<TFormZebraZm3>();
    form->OverrideFont.name = options.FontName;
    form->OverrideFont.size = options.FontSize;
    form->ApplyFont();
    form->SetReportWidth(kStickyReportWidth);
    form->Lines = lines;
    const int multiplier = options.ForcedMultiplier > 0 ? options.ForcedMultiplier : kStickyStandardMultiplier;
    const auto set_left = [&form](int column, int left) {
        for (int row = 1; row <= 3; ++row)
            form->RowLabel(column, row).left = left;
    };
    if (options.Column1Left != 0) set_left(0, options.Column1Left);
    if (options.Column2Left > 0) set_left(1, options.Column2Left);
    if (options.Column3Left > 0) set_left(2, options.Column3Left);

    PageReportPrinter& pages = page_report_printer(context);
    if (!IsInstalledPrinter(pages, printer)) return;
    PrinterSelectionKeeper keep(pages);
    pages.SelectPrinter(printer);
    const double whole = std::trunc(quantity);
    if (GraphicalInvoicePreviewOption(context)) {
        form->QuickRep.printer.copies = static_cast<int>(whole);
        pages.Preview(form->QuickRep, context.ui());
    } else {
        form->QuickRep.printer.copies = static_cast<int>(std::trunc(whole * multiplier));
        pages.Print(form->QuickRep);
    }
}

} // namespace reg
