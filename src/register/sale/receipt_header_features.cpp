// The receipt header of a new sale, the receipt and the totals block through register/print.
#include "register/sale/receipt_header_features.h"

#include <cstdio>

#include "register/core/journal_files.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/print/card_slip.h"
#include "register/print/kitchen_tickets.h"
#include "register/print/receipt_print.h"

namespace reg {

// Points the context's current printer slot and stream at the wanted output, calls the
// register/print functions that write there, and puts the former pair back. The header method
// chooses among printers, journal and screen copy, while the totals method opens and closes the
// screen copy itself.
bool ReceiptHeaderSaleFeatures::PrintHeaderReceipt(RegisterContext& context, HeaderPrintTarget target) {
    int slot = 0;
    std::FILE* stream = nullptr;
    switch (target) {
    case HeaderPrintTarget::ReceiptPrinter:
        slot = context.PrinterSlotPrimary;
        break;
    case HeaderPrintTarget::RemoteJournal:
        slot = context.PrinterSlotRemote;
        break;
    case HeaderPrintTarget::Journal:
        stream = context.JournalStream;
        break;
    case HeaderPrintTarget::ScreenFile:
        stream = context.ScreenStream;
        break;
    case HeaderPrintTarget::KitchenRemote:
        PrintRemoteHeaderRemote(context);
        return true;
    }
    // Slot 0 marks a file target, whose stream was taken above; a printer's stream stays null when
    // the context has no slot table.
    if (slot != 0) stream = context.PrinterSlots ? context.PrinterSlots->SlotStream(slot) : nullptr;
    const int saved_slot = context.CurrentPrinterSlot;
    std::FILE* const saved_stream = context.CurrentPrinterStream;
    context.CurrentPrinterSlot = slot;
    context.CurrentPrinterStream = stream;
    print_header_receipt(context, copy_kind::First, 0);
    context.CurrentPrinterSlot = saved_slot;
    context.CurrentPrinterStream = saved_stream;
    return true;
}

int ReceiptHeaderSaleFeatures::PrintTransaction(RegisterContext& context, int copy, int flag) {
    // Without the reg:: prefix the name would find this method itself and recurse without end.
    return reg::PrintTransaction(context, copy, flag);
}

void ReceiptHeaderSaleFeatures::PrintTotalsToScreenFile(RegisterContext& context) {
    // The open has to come first, because the stream is read from the context further down.
    if (OpenJournalFile(context, kScreenFile) != 1) {
        context.LogDiagnostic("totals block: the screen copy could not be opened; nothing printed");
        return;
    }
    try {
        // The guard's scope ends with the try block, so it is gone before the file is closed, also
        // when printing throws.
        CurrentPrinterGuard kept(context);
        context.CurrentPrinterSlot = 0;
        context.CurrentPrinterStream = context.ScreenStream;
        PrintReceiptTotals(context, copy_kind::First);
    } catch (...) {
        CloseJournalFile(context, kScreenFile);
        throw;
    }
    CloseJournalFile(context, kScreenFile);
}

} // namespace reg
