// The item tickets of a sale.
#include "register/print/item_tickets.h"

#include <cstdio>
#include <string>

#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "register/core/line_tags.h"
#include "register/core/main_form_tables.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/data/settings_files.h"
#include "register/print/print_host.h"
#include "register/print/shuttle_tickets.h"

namespace reg {

namespace {

constexpr std::int64_t kLastItemKind = 3;

bool is_item_kind(const shared::ConstSaleFields& line) {
    const std::int64_t kind = line.integer("type");
    return kind >= 0 && kind <= kLastItemKind;
}

std::string ticket_template(TTablePlu& items) {
    return items.HasField("TCK_FNAME") ? platform::trim(items.FieldByName("TCK_FNAME").AsString())
                                       : std::string();
}

} // namespace

void PrintItemTickets(RegisterContext& context) {
    const shared::TransactionBuffer* sale = context.Transaction.get();
    if (sale == nullptr) return;
    CurrentPrinterGuard guard(context);
    context.CurrentPrinterSlot = context.PrinterSlotPrimary;
    context.CurrentPrinterStream =
        context.PrinterSlots ? context.PrinterSlots->SlotStream(context.PrinterSlotRemote) : nullptr;
    PrintHost& host = print_host(context);
    TTablePlu& items = main_form_tables(context).Items;
    const int count = sale->line_count();

    bool wanted = false;
    for (int i = 0; i < count && !wanted; ++i) {
        const shared::ConstSaleFields line = sale->line(i);
        if (!is_item_kind(line)) continue;
        context.LogDiagnostic("print ticket LP");
        const std::string code = platform::trim(line.text("code"));
        if (!items.FindCode(code)) continue;
        wanted =
            IsShuttleTicketLine(context, code) || (!ticket_template(items).empty() && line.real("qty") != 0);
    }
    if (!wanted) return;

    std::string kit_item;
    std::string kit_template;
    for (int i = 0; i < count; ++i) {
        context.LogDiagnostic("print ticket LP");
        const shared::ConstSaleFields line = sale->line(i);
        if (line.integer(kTicketPrintedField) != 0) continue;
        if (is_item_kind(line)) {
            const std::string code = platform::trim(line.text("code"));
            if (!items.FindCode(code)) continue;
            if (IsShuttleTicketLine(context, code)) {
                // A voided ride gets no tickets.
                if (line.integer("void") == 1) continue;
                const double quantity = line.real("qty");
                for (int unit = 1; unit <= quantity; ++unit) {
                    PrintTransferSlip(context, i);
                    if (!IsOneWayTicketCode(code)) PrintTransferSlip(context, i);
                }
                PrintTicketReceipt(context, i);
            } else if (std::string file = ticket_template(items); !file.empty()) {
                kit_item = code;
                kit_template = std::move(file);
            }
        } else if (IsKLine(context, i)) {
            std::string serial;
            double q = 0;
            double r = 0;
            if (context.ParseSerialLineText) context.ParseSerialLineText(line.text("desc"), serial, q, r);
            if (kit_item.empty() || kit_template.empty()) continue;
            const std::string path = context.settings().data_path(kit_template);
            if (platform::fs::file_exists(path)) host.PrintTemplateTicket(path, kit_item, serial, i);
        }
    }
}

} // namespace reg
