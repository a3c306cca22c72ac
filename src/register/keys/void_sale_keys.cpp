// VOID_SALE, VOID_LINE and ITEM_CORRECTION.
#include "register/keys/void_sale_keys.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/strings.h"
#include "platform/ui/ui_service.h"
#include "register/core/client_switches.h"
#include "register/core/dvr_link.h"
#include "register/core/line_tags.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/core/register_options.h"
#include "register/core/setting_numbers.h"
#include "register/core/tender_facts.h"
#include "register/core/terminal_kinds.h"
#include "register/data/data_context.h"
#include "register/data/settings_files.h"
#include "register/keys/escape_exit.h"
#include "register/keys/function_dispatch.h"
#include "register/keys/function_patterns.h"
#include "register/keys/key_input_path.h"
#include "register/keys/keys_host.h"
#include "register/keys/sale_state_keys.h"
#include "register/sale/line_edit.h"
#include "register/sale/sale_display.h"
#include "register/sale/tender_checks.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

// A step without a step text of its own: an exception is logged as "<error> except: "
// followed by its message, and the chain goes on.
void void_guarded(RegisterContext& context, std::string_view error_name, const std::function<void()>& step) {
    // Only exceptions derived from std::exception are caught. What the step changed before it
    // failed stays changed, so a step should hold work that may stop halfway.
    try {
        step();
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string(error_name) + " except: " + e.what());
    }
}

using shared::StoreTagField;
using shared::TermTagField;

// The trim makes a setting of blanks read as empty, which VoidLineKey relies on when it tests
// whether a fines product is set.
std::string void_store_text(const RegisterContext& context, StoreTagField field) {
    RegisterSettings& settings = context.settings();
    return platform::trim(settings.text(settings.store_block(), shared::storetag_field(field)));
}

// Without a transaction the answer is empty, so VoidSaleKey can read its keys before it knows
// whether there is a sale.
std::string void_header_text(const RegisterContext& context, const char* field) {
    return context.Transaction ? platform::trim(std::as_const(*context.Transaction).header().text(field))
                               : std::string();
}

// Without a transaction the answer is 0, which is also a status that VoidSaleKey accepts for
// voiding. A 0 alone therefore does not prove that a sale exists.
int void_header_integer(const RegisterContext& context, const char* field) {
    return context.Transaction ? static_cast<int>(std::as_const(*context.Transaction).header().integer(field))
                               : 0;
}

// The current printer and its output become the primary printer's.
void void_use_primary_printer(RegisterContext& context) {
    // Slot and stream have to change together, or output would go to a printer other than the one
    // the slot names. Without printer slots the stream becomes null.
    context.CurrentPrinterSlot = context.PrinterSlotPrimary;
    context.CurrentPrinterStream =
        context.PrinterSlots ? context.PrinterSlots->SlotStream(context.PrinterSlotPrimary) : nullptr;
}

// The cancellation receipt by print_mode.
void void_cancel_receipt(RegisterContext& context, KeysHost& host, double total) {
    const int paper = static_cast<int>(TerminalNumber(context, TermTagField::si_paper_type));
    // Paper types 1, 2, 6 and above get this receipt. Types 4 and 5 are left out because
    // VoidSaleKey prints the graphics invoice for them.
    const bool paper_prints = paper == 1 || paper == 2 || paper >= 6;
    // In print mode 0 the receipt does not depend on receipt_cancel_sale. In mode 1 with that
    // setting at 0, it is printed only for the one client named here.
    const bool wanted = TerminalNumber(context, TermTagField::receipt_cancel_sale) != 0 ||
                        IsClientLodgeTarr(context) || TerminalNumber(context, TermTagField::print_mode) == 0;
    if (!paper_prints || !wanted) return;
    context.LogDiagnostic("void sale step inner 4x");
    const std::string cancel_text = context.LanguageTexts.TextAt(void_text::CancelText);
    switch (TerminalNumber(context, TermTagField::print_mode)) {
    case 1:
        context.LogDiagnostic("void sale step inner 4a");
        void_use_primary_printer(context);
        // Header, body, text file and break are separate steps, so a failure in one of them does
        // not keep the later ones from running.
        RunStep(context, "void sale step inner 4b", "print header receipt",
                [&] { host.PrintReceiptHeader(context); });
        RunStep(context, "void sale step inner 4c", "print transaction body receipt",
                [&] { host.PrintReceiptBody(context); });
        RunStep(context, "void sale step inner 4d", "print text file",
                [&] { host.PrintTextFile(context, kCancelTextFile, total); });
        RunStep(context, "void sale step inner 4e", "break receipt print",
                [&] { host.BreakReceipt(context, cancel_text); });
        // The journal copy is not wrapped: an exception here ends the void.
        context.LogDiagnostic("void sale step inner 4f");
        // The journal gets the same three parts, but only when it opens; CloseJournal pairs with
        // that successful open.
        if (host.OpenJournal(context)) {
            host.PrintReceiptHeader(context);
            host.PrintReceiptBody(context);
            host.PrintTextFile(context, kCancelTextFile, total);
            host.CloseJournal(context);
        }
        break;
    case 0:
        // Not wrapped either.
        host.PrintTextFile(context, kCancelTextFile, total);
        host.BreakReceipt(context, cancel_text);
        break;
    default:
        break;
    }
}

} // namespace

// A single finished gift-card line is enough. The department text must be exactly "GC" or "GR"
// once trimmed, in capitals, and GiftCardLineDone must confirm the line.
bool HasActiveGiftCardLine(const RegisterContext& context) {
    const shared::TransactionBuffer* sale = context.Transaction.get();
    if (!sale) return false;
    for (int i = 0; i < sale->line_count(); ++i) {
        const std::string tag = platform::trim(sale->line(i).text("dept"));
        if ((tag == "GC" || tag == "GR") && GiftCardLineDone(context, i)) return true;
    }
    return false;
}

// VoidSaleKey asks once and keeps the answer, using it for the reopening before the receipt and
// for the one after the cancel lines.
bool NeedsPrinterReopen(const RegisterContext& context) {
    const std::int64_t paper = TerminalNumber(context, TermTagField::si_paper_type);
    return TerminalNumber(context, TermTagField::spooled_printer) != 0 && (paper == 1 || paper == 2);
}

// The three steps share one list object and run in order: the list is loaded, the files it names
// are deleted, then the list file itself goes. Each is guarded alone, so the list file is removed
// even when some job files could not be deleted.
void CleanUpJobFiles(RegisterContext& context, std::string_view folder, std::string_view posnum) {
    TListJobFileNames list;
    RunStep(context, "void sale step 13", "list saved job file", [&] {
        list.SetFileName(TListJobFileNames::FileNameFor(folder, posnum));
        // A failed load is tried once more at once; a second failure leaves the lambda and is
        // handled by the step around it.
        try {
            list.Load();
        } catch (const std::exception&) {
            list.Load();
        }
    });
    void_guarded(context, "Job file load from file", [&] {
        // The entries that come back are the ones still on disk, and each is logged.
        for (const std::string& entry : DeleteListedJobFiles(folder, list.Entries))
            context.LogDiagnostic("job file not deleted: " + entry);
    });
    RunStep(context, "void sale step 13", "delete list of files", [&] {
        list.Entries.clear();
        // The name is still empty when the first step failed before setting it, and then there is
        // no file to remove.
        if (!list.FileName().empty())
            platform::fs::remove_file(list.FileName(), platform::fs::OnFailure::Report);
    });
}

// Runs in four parts: the gift-card guard, the release of what the sale holds outside its buffer,
// the decision between refusing and voiding, and the closing steps. Most steps are wrapped one by
// one so that a failing device or table does not leave the void half done. Two paths return early
// and skip the closing steps: the gift-card guard and a failed release of the gift cards at the
// host.
void VoidSaleKey(RegisterContext& context, FunctionCall& /*call*/) {
    KeysHost& host = keys_host(context);
    context.LogDiagnostic("key void sale");

    // The gift-card guard of the hosted gift-card services.
    const int gift_host = static_cast<int>(StoreNumber(context, StoreTagField::GC_host));
    // All three tests must hold before the cashier is warned. The guard stands before the first
    // release, so a sale stopped here keeps its fines, rentals and serials.
    if ((gift_host == 6 || gift_host == 7) && host.IsHostedGiftHost(context) &&
        HasActiveGiftCardLine(context)) {
        platform::ui::MessageBoxRequest box;
        box.type = platform::ui::DialogType::Warning;
        box.text = kVoidGiftCardWarning;
        box.buttons = platform::ui::buttons::OK;
        context.ui().show_box(box);
        return;
    }

    // Both keys are read now because RefreshSaleHeader below can clear the sale, while posnum is
    // still needed for the video-recorder text and the job files at the end.
    const std::string posnum = void_header_text(context, "posnum");
    const std::string customer = void_header_text(context, "custcode");

    // What the sale holds outside the buffer, the screen's sale state.
    context.LogDiagnostic("void sale step 1");
    RunStep(context, "void sale step 2", "Fines Applied",
            [&] { host.DeleteTransactionFines(context, posnum, customer); });
    context.LogDiagnostic("void sale step 3");
    host.ClearCustomerRentalFlag(context);
    // Rentals are released only when the register has them enabled and the store setting supports
    // them too.
    RunStep(context, "void sale step 4", "Releasse TranAllRentals", [&] {
        if (context.RentalsEnabled && StoreNumber(context, StoreTagField::support_rentals) != 0)
            host.ReleaseTransactionRentals(context, posnum);
    });
    RunStep(context, "void sale step 5", "Release serial", [&] {
        if (StoreNumber(context, StoreTagField::support_serialized_inventory) != 0)
            host.ReleaseSerialReservations(context);
    });
    RunStep(context, "void sale step 6", "show wic", [&] {
        context.WicMode = false;
        ShowWicIndicator(context, 0);
    });
    RunStep(context, "void sale step 7", "clear cust info", [&] { host.ClearAccountCells(context); });
    // A sale of a status the header refresh clears although it is not finished (4, 5): the
    // refusal of another status, with its custom job.
    const bool other_status = context.Sale.open && context.Transaction && [&] {
        // This has to be worked out before the header is refreshed, since the status may be gone
        // afterwards. Example: type 0 with status 5 gives true; type 2 with status 5 gives false
        // because of its type; type 0 with status 3 gives false and can be voided.
        const int status = void_header_integer(context, "status");
        const int type = void_header_integer(context, "type");
        const bool closing_type = type == 2 || type == 3 || type == 15 || type == 16 || type == 19;
        return !closing_type && status != 0 && status != 1 && status != 2 && status != 3 && status != 6 &&
               status != 7;
    }();
    RunStep(context, "void sale step 8", "active order", [&] { RefreshSaleHeader(context); });
    RunStep(context, "void sale step 9", "printer abort", [&] {
        if (TerminalNumber(context, TermTagField::remote_printer) != 0 &&
            StoreNumber(context, StoreTagField::support_modifiers) != 0)
            host.AbortPrintJob(context, context.PrinterSlotRemote);
    });

    // No sale or a closed one, or a sale of another status, is refused; the
    // closing steps still run.
    context.LogDiagnostic("void sale step 10");
    // Turned off only when there was no sale to act on. A sale refused for its status still runs
    // the custom job.
    bool run_job = true;
    // After the refresh a sale of another status can look closed. Testing other_status as well
    // sends it to the refusal below instead of to the no-sale path.
    if (IsSaleClosed(context) && !other_status) {
        context.LogDiagnostic("void sale step 10b");
        RefuseFunction(context);
        context.LogDiagnostic("void sale step 10c");
        run_job = false;
    } else {
        const int status = void_header_integer(context, "status");
        // Only status 0 and 3 can be voided. other_status is needed beside the number because a
        // sale cleared by the refresh reads as status 0.
        if (other_status || (status != 0 && status != 3)) {
            RestoreTermKey(context);
            RefuseFunction(context);
            context.LogDiagnostic("Void Sale inner breakout 2");
            context.CustomLabelQueue.clear();
        } else {
            // The sale's gift-card transactions released at the host.
            context.LogDiagnostic("void sale step inner 1");
            // The host is asked before the header is changed. When it fails, the sale is not
            // marked as voided, printed or logged, and the function ends without its custom job
            // and closing steps.
            if (!host.ReleaseSaleGiftCards(context)) {
                RestoreTermKey(context);
                return;
            }

            // Voided.
            const double total = std::as_const(*context.Transaction).header().real("total");
            // Type 19 with status 7 marks the voided sale. Both must be set before the receipt,
            // the invoice and LogSale, which work on this transaction.
            context.Transaction->header().set_integer("type", 19);
            context.Transaction->header().set_integer("status", 7);
            context.LogDiagnostic("void sale step inner 2");
            const bool reopen = NeedsPrinterReopen(context);
            if (reopen) host.ReopenPrinter(context);
            context.LogDiagnostic("void sale step inner 3");
            void_use_primary_printer(context);
            ShowTransactionInfoLine(context);

            // The graphics invoice of the voided sale.
            context.LogDiagnostic("void sale step inner 4");
            const std::int64_t paper = TerminalNumber(context, TermTagField::si_paper_type);
            // Paper types 4 and 5 print the invoice here, and void_cancel_receipt then does
            // nothing for them, so a voided sale gets at most one of the two.
            if (paper == 4 || paper == 5) {
                void_use_primary_printer(context);
                host.PrintGraphicsInvoice(context, context.PrinterSlotPrimary);
            }

            // The cancellation receipt.
            void_cancel_receipt(context, host, total);

            // The cancel line, the video recorder, the log.
            context.LogDiagnostic("void sale step inner 5");
            // These two lines are added after the receipt and before LogSale, and only for a
            // spooled printer with paper type 1 or 2.
            if (reopen) {
                AddSaleTextLine(context, "", "");
                AddSaleTextLine(context, kCancelSaleLine, "");
                host.ReopenPrinter(context);
            }
            context.LogDiagnostic("void sale step inner 6");
            // For sale 1234 and a language text "Void" the recorder gets "#1234 (Void)". The 19 is
            // the same number as the type of the voided sale.
            if (TerminalNumber(context, TermTagField::dvr_device) != 0)
                host.SendDvrText(context, 1, 19,
                                 "#" + posnum + " (" + context.LanguageTexts.TextAt(void_text::VoidText) +
                                     ")");
            context.LogDiagnostic("void sale step inner 7");
            context.LogDiagnostic("log sale 2");
            // Logging comes after the type, the status and the cancel lines are set, so nothing of
            // the void is added to the sale later.
            host.LogSale(context, false);
            RestoreTermKey(context);
            context.LogDiagnostic("Void Sale early inner breakout 1");
            void_guarded(context, "cust label clear", [&] { context.CustomLabelQueue.clear(); });
        }
    }

    // The modes, then the function's custom job.
    if (run_job) {
        // Void mode and the shift flags are reset before the custom job starts, so the job does
        // not run in the mode of the voided sale. The two are guarded apart, so a failed reset
        // does not hold back the job.
        void_guarded(context, "Cancel Shift", [&] {
            context.VoidMode = false;
            ClearShiftScanFlags(context);
        });
        void_guarded(context, "key data key void sale", [&] { RunFunctionJob(context, 5); });
    }

    // The closing steps.
    RunStep(context, "void sale step 11", "refresh timer", [&] {
        // From here on the steps run after a void and after both refusals alike, so they must not
        // assume that a sale exists.
        if (TerminalNumber(context, TermTagField::refresh_timeout) != 0) host.StartRefreshTimer(context);
    });
    RunStep(context, "void sale step 12", "Compulsory Drawer", [&] {
        if (TerminalNumber(context, TermTagField::compulsory_drawer_close) != 0)
            host.ShowDrawerState(context);
    });
    // Uses the sale number saved at the start, since the header may have been cleared in the
    // meantime.
    CleanUpJobFiles(context, context.data().working_directory(), posnum);
    RunStep(context, "void sale step 14", "delete list file", [&] {
        host.RunPartSync(context, 0, sync_mode::PostAndUpdate);
        // An order is deleted for this client alone, and only when a pending key exists; an empty
        // key means there is nothing to delete.
        if (IsClientQuillan(context)) {
            const std::string key = host.PendingOrderKey(context);
            if (!key.empty()) host.DeletePendingOrder(context, key);
        }
    });
    // The path without a sale has not restored the key state yet; on the other paths this repeats
    // the earlier call.
    RestoreTermKey(context);
    if (TerminalNumber(context, TermTagField::auto_cutter) != 0)
        host.ReopenPrimaryPrinter(context, context.CurrentPrinterSlot, 15);
    // Cleared at the very end, so the next sale starts with no voided lines. The early returns
    // above keep the list, as their sale has not been voided.
    context.Sale.voidedLines.Clear();
    context.LogDiagnostic("End Key Void Sale");
}

// What the line holds elsewhere (fines, rentals, serials, a gift card) is released before the line
// itself is voided, because these calls need its code or the selection. Labels, the custom job and
// the screen flags follow.
void VoidLineKey(RegisterContext& context, FunctionCall& call) {
    KeysHost& host = keys_host(context);
    context.LogDiagnostic("key_void_line");
    // Refreshed before the test below, because the refresh can clear a finished sale, which then
    // has no line to void.
    RefreshSaleHeader(context);
    if (!context.Sale.open || !context.Transaction) {
        RefuseFunction(context);
        return;
    }
    shared::TransactionBuffer& sale = *context.Transaction;
    // The void takes the line the cashier sees: a selected row the receipt does not show (the
    // customer's information lines after the customer entry) gives way to the item line above
    // it; with none, there is nothing on the screen to void.
    if (!SelectShownLine(context)) {
        context.LogDiagnostic("void line refused: no line shown to void");
        RefuseFunction(context);
        return;
    }
    // Read only after SelectShownLine, which may have moved the selection to another line.
    const int selected = SelectedLineIndex(context);
    // Function 199 takes back only the newest line: in a sale of five lines index 4 is accepted
    // and index 3 is refused.
    if (call.function == 199 && selected != sale.line_count() - 1) {
        RefuseFunction(context);
        return;
    }
    // Guards the access to the line: an index outside the sale leaves the code empty and skips the
    // releases that depend on the row.
    const bool row_selected = selected >= 0 && selected < sale.line_count();
    const std::string code =
        row_selected ? platform::trim(std::as_const(sale).line(selected).text("code")) : "";
    const std::string posnum = void_header_text(context, "posnum");

    const std::string fines_code = void_store_text(context, StoreTagField::fines_product_code);
    // The setting is tested for being empty first, or a line without a code would match a store
    // without a fines product. The call takes the sale and the customer, not a line.
    if (!fines_code.empty() && row_selected && fines_code == code)
        host.DeleteTransactionFines(context, posnum, void_header_text(context, "custcode"));
    if (row_selected) {
        if (context.RentalsEnabled && StoreNumber(context, StoreTagField::support_rentals) != 0 &&
            host.IsRentalItem(context, posnum, code))
            host.ReleaseRental(context, posnum, code);
        // A reservation is checked on its own, without the rental settings, since it may exist
        // apart from a rental.
        if (host.IsReservedRental(context, posnum, code))
            host.ReleaseRentalReservation(context, posnum, code);
    }
    // The selected line is examined for serials only when the register holds some reservation.
    if (host.ReservedSerialCount(context) > 0 && host.LineHasSerials(context))
        host.ReleaseLineSerials(context);
    const int gift_host = static_cast<int>(StoreNumber(context, StoreTagField::GC_host));
    if ((gift_host == 1 || gift_host == 3 || gift_host == 2) && host.IsGiftCardLineSelected(context)) {
        // A blocked gift card ends the function before VoidLine, so its line stays in the sale.
        // Otherwise the card is voided first and the line after it.
        if (host.GiftCardLineVoidBlocked(context)) {
            RefuseFunction(context);
            return;
        }
        host.VoidGiftCardLine(context);
    }
    // From paper type 6 on this call is skipped, while the label, job and screen steps below still
    // run.
    if (TerminalNumber(context, TermTagField::si_paper_type) < 6) host.VoidLine(context);

    // The custom labels of the item of the current detail line.
    const std::string current_code = platform::trim(context.CurrentLine.fields().text("code"));
    // Labels are matched by item code and not by line, so all queued labels of that item go,
    // including those queued from another line with the same code.
    std::erase_if(context.CustomLabelQueue,
                  [&](const CustomLabel& label) { return platform::trim(label.ItemCode) == current_code; });

    RunFunctionJob(context, 6);
    // Marks all screen areas as changed after the custom job, so that what the job altered is
    // covered too.
    context.areaChanged.fill(true);
    // Lowered last, so the mark keeps its value while the line is voided and the custom job runs.
    context.Sale.voidingLine = false;
}

} // namespace reg
