// Packing slips, ticket templates, the group total line and the installed-printer test
// (see packing_slips.h).
#include "register/print/packing_slips.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "register/core/diagnostic_log.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/print/graphics_invoice.h"
#include "register/print/page_printing.h"
#include "register/print/printer_output.h"
#include "register/print/receipt_support.h"
#include "register/print/template_merge.h"
#include "register/tables/orvanta_queries.h"
#include "register/tables/table_classes.h"
#include "shared/sale/transaction_buffer.h"

namespace reg {

using namespace receipt;

namespace {

constexpr int kSpecialOrderType = 3;
constexpr int kQuotationType = 4;
constexpr int kTextLineType = 5;
constexpr int kTicketFeeds = 4;

// The table's data file and its index file.
void delete_work_table(const std::string& path) {
    const std::string stem = path.substr(0, path.size() >= 4 ? path.size() - 4 : path.size());
    for (const std::string& file : {path, stem + ".CDX"})
        if (platform::fs::file_exists(file)) platform::fs::remove_file(file, platform::fs::OnFailure::Throw);
}

bool flag_set(TTablePlu& items, std::string_view flag) {
    platform::data::Field* f = items.FindField(flag);
    return f != nullptr && !f->IsNull() && f->AsBoolean();
}

} // namespace

int PrinterByLocation(const RegisterContext& context, int location) {
    switch (location) {
    case 0:
        return context.PrinterSlotPrimary;
    case 1:
        return context.PrinterSlotSecondary;
    case 2:
        return context.PrinterSlotRemote;
    case 3:
        return context.PrinterSlotExtended;
    case kItemBasedLocation:
        return kItemBasedSlot;
    default:
        return 0;
    }
}

int PrinterForReport(const RegisterContext& context, std::string_view kind) {
    if (kind == kPackingSlipKind)
        return PrinterByLocation(context, static_cast<int>(term(context, F::packing_slip_print_location)));
    const int type = context.Transaction
                         ? static_cast<int>(std::as_const(*context.Transaction).header().integer("type"))
                         : 0;
    if (type == kSpecialOrderType)
        return PrinterByLocation(context, static_cast<int>(term(context, F::special_order_print_location)));
    if (type == kQuotationType)
        return PrinterByLocation(context, static_cast<int>(term(context, F::quotation_print_location)));
    return context.CurrentPrinterSlot > 0 ? context.CurrentPrinterSlot : context.PrinterSlotPrimary;
}

void PrintPackingSlip(RegisterContext& context, PageReportPrinter& printer) {
    const int slot = PrinterForReport(context, kPackingSlipKind);
    LogDiagnostic(context, "packing slip printer #: " + std::to_string(slot));
    if (slot == kItemBasedSlot) {
        LogDiagnostic(context, "PLU based packing slip");
        PrintItemPackingSlips(context, printer);
        return;
    }
    LogDiagnostic(context, "non PLU based packing slip");
    PrintGraphicsInvoice(context, slot, 0, kPackingSlipKind, printer);
}

void PrintPackingSlip(RegisterContext& context) {
    PrintPackingSlip(context, page_report_printer(context));
}

void PrintItemPackingSlips(RegisterContext& context, PageReportPrinter& printer) {
    const std::pair<const char*, int> printers[] = {
        {kPackingSlipPrimaryFlag, context.PrinterSlotPrimary},
        {kPackingSlipSecondaryFlag, context.PrinterSlotSecondary},
        {kPackingSlipRemoteFlag, context.PrinterSlotRemote},
        {kPackingSlipBarFlag, context.PrinterSlotExtended},
    };
    for (const auto& [flag, slot] : printers)
        if (BuildPackingSlipTable(context, flag) > 0)
            PrintGraphicsInvoice(context, slot, 0, kPackingSlipPluKind, printer);
}

void PrintItemPackingSlips(RegisterContext& context) {
    PrintItemPackingSlips(context, page_report_printer(context));
}

int BuildPackingSlipTable(RegisterContext& context, std::string_view flag_field) {
    TQryTempInvoice query(context.settings());
    TTableTempInvoice table(context.settings());
    TTablePlu items(context.settings());
    if (query.Active()) query.Close();
    if (table.Active()) table.Close();
    delete_work_table(query.FullPathToTable());
    query.CreateTable();
    table.EnsureActive();
    if (context.Transaction) {
        const shared::TransactionBuffer& sale = *context.Transaction;
        for (int i = 0; i < sale.line_count(); ++i) {
            const auto line = sale.line(i);
            const int type = static_cast<int>(line.integer("type"));
            const std::string tag = platform::trim(line.stored_text("dept"));
            if (type == kTextLineType && (tag == "X" || tag == "C")) continue;
            if (tag.find('Z') != std::string::npos || tag == "T") continue;
            const std::string code = platform::trim(line.stored_text("code"));
            if (code.empty() || !items.FindCode(code) || !flag_set(items, flag_field)) continue;
            table.Append();
            table.FieldByName("Directive").Clear();
            table.FieldByName("Type").SetAsInteger(type);
            table.FieldByName("Dept").SetAsString(tag.substr(0, 3));
            table.FieldByName("PCode").SetAsString(code);
            table.FieldByName("Descript").SetAsString(line.stored_text("desc"));
            table.FieldByName("Price").SetAsFloat(line.real("price"));
            table.FieldByName("Qty").SetAsFloat(line.real("qty"));
            table.Post();
        }
    }
    const auto rows = static_cast<int>(table.RecordCount());
    table.Close();
    if (items.Active()) items.Close();
    return rows;
}

int CountTicketTags(std::string_view line) {
    const auto opening = std::count(line.begin(), line.end(), '[');
    const auto closing = std::count(line.begin(), line.end(), ']');
    return static_cast<int>(std::min(opening, closing));
}

void PrintTemplateTicket(RegisterContext& context, std::string_view template_path, std::string_view item_code,
                         std::string_view barcode_data, int line_index) {
    const std::string output =
        path_join(system_text(context, shared::SysTagField::alternate_data_directory), kTicketOutputFile);
    try {
        std::vector<std::string> lines = platform::split_text_lines(platform::fs::read_file(template_path));
        for (std::string& line : lines) {
            const int tags = CountTicketTags(line);
            for (int n = 0; n < tags; ++n) {
                const std::string field = ExtractTemplateField(line);
                if (field.empty()) break;
                line = FillTemplateField(
                    line, ResolveTemplateField(context, field, item_code, barcode_data, line_index));
            }
        }
        if (platform::fs::file_exists(output))
            platform::fs::remove_file(output, platform::fs::OnFailure::Throw);
        platform::fs::write_file(output, platform::join_text_lines(lines));
        print_text(context, platform::fs::read_file(output));
    } catch (const std::exception& e) {
        LogDiagnostic(context, std::string("print Except: ") + e.what());
    }
    platform::fs::remove_file(output, platform::fs::OnFailure::Report);
    const int slot = context.CurrentPrinterSlot;
    reg_printer_control_repeat(context, slot, print_code::CrLf, kTicketFeeds);
    if (term(context, F::auto_cutter) != 0) reg_printer_control(context, slot, print_code::Cutter);
}

void ClearListTotals(RegisterContext& context) {
    context.InvoiceColumns = {};
}

std::string ListTotalLineText(const RegisterContext& context) {
    const auto& totals = context.InvoiceColumns;
    const std::string quantity = platform::float_to_str(totals.quantity);
    // The amount column stays blank while its total is 0.
    const std::string amount = totals.price != 0.0 ? fmt("%.2f", totals.price) : std::string();
    if (term(context, F::print_unit_size) != 0) {
        const int w1 = std::clamp(context.ProductCodeLength, 0, 27);
        const int w2 = 27 - w1;
        const std::string last = fmt("%.2f", totals.extension);
        return fmt("%-*.*s %-*.*s %-10.10s %4.4s %8.2f %8.2f %8.8s %8.8s", w1, w1, " ", w2, w2,
                   "Total: ", " ", quantity.c_str(), totals.deposit, totals.tax, amount.c_str(),
                   last.c_str());
    }
    if (context.Sale.giftReceipt)
        return fmt("%-16.16s %-30.30s %13.13s %7.7s   %s", "", "", " ", quantity.c_str(), " ");
    const std::string last = platform::float_to_str(totals.extension);
    return fmt("%-16.16s %-30.30s %13.13s %7.7s   %7.7s", " ", " ", amount.c_str(), quantity.c_str(),
               last.c_str());
}

void PrintListTotalLine(RegisterContext& context) {
    print_text(context, ListTotalLineText(context));
}

} // namespace reg
