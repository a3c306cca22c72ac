// PARK_SALE and SUBTOTAL.
#include "register/keys/park_subtotal_keys.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/ui/ui_service.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/data/record_file.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/keys/function_dispatch.h"
#include "register/keys/keys_host.h"
#include "register/keys/sale_state_keys.h"
#include "register/print/held_sales.h"
#include "register/print/kitchen_copies.h"
#include "register/sale/line_edit.h"
#include "register/sale/sale_display.h"
#include "register/sale/sale_posting.h"
#include "register/sale/sale_transaction.h"
#include "register/sale/subtotal.h"
#include "register/sale/totals_display.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

// A step without a step text of its own: an exception is logged as "<error> except: "
// followed by its message, and the chain goes on.
void park_guarded(RegisterContext& context, std::string_view error_name, const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string(error_name) + " except: " + e.what());
    }
}

using shared::TermTagField;

// The sale's screen after it left: the info line, the subtotal, the totals and the receipt
// list.
void park_redraw(RegisterContext& context) {
    ShowTransactionInfoLine(context);
    CalculateSubtotal(context);
    ShowTotals(context);
    OpenDetailMenu(context, 0);
}

// The held-sales file's position of the record just written.
std::int64_t park_written_position(RegisterContext& context) {
    const int slot = context.Handles.onHold.handle;
    if (slot < 0) return -1;
    return context.recordFiles().recfile_tell(slot);
}

} // namespace

bool KitchenLinkOn(const RegisterContext& context) {
    return TerminalNumber(context, TermTagField::kitchen_video) != 0 &&
           TerminalNumber(context, TermTagField::kitchen_system) == 1;
}

double AmountDue(double total, double tendered) {
    return round_cents(total - tendered);
}

void ParkSaleKey(RegisterContext& context, FunctionCall& /*call*/) {
    KeysHost& host = keys_host(context);
    context.LogDiagnostic("key park sale");
    if (!context.Sale.open || !context.Transaction) {
        context.LogDiagnostic("not record loaded");
        RefuseFunction(context);
        return;
    }
    context.LogDiagnostic("record loaded");
    shared::TransactionBuffer& sale = *context.Transaction;
    const int status = static_cast<int>(std::as_const(sale).header().integer("status"));
    if (status == 0) {
        // A recalled held sale: only its copy on the screen is dropped.
        context.LogDiagnostic("pos on hold");
        context.HeldCurrent = 0;
        ClearSale(context);
        park_redraw(context);
    } else if (status == 3) {
        context.LogDiagnostic("pos new");
        if (KitchenLinkOn(context)) {
            context.LogDiagnostic("kitchen eNet");
            park_guarded(context, "eNet", [&] { host.SendKitchenOrder(context); });
        }
        sale.header().set_integer("status", 0);
        context.LogDiagnostic("pos on hold");
        ShowOnHoldNotice(context, context.LanguageTexts.TextAt(park_text::OnHoldText));
        context.LogDiagnostic("on hold displayed");
        park_guarded(context, "header update", [&] { SaveHeaderTotals(context); });
        context.LogDiagnostic("header_updateed");

        // The kitchen copies, before the sale is written so that the held sale keeps the lines'
        // sent marks; a sale printed whole below gets them from that print.
        const bool full_print = context.Sale.receiptPrintFlags[0] != 0 &&
                                TerminalNumber(context, TermTagField::auto_copies_onhold) != 0;
        if (!full_print) park_guarded(context, "kitchen copy", [&] { PrintKitchenCopies(context); });

        // The held-sales file. A sale that is not written stays on the screen.
        context.LogDiagnostic("log onhold");
        bool held = false;
        std::int64_t position = -1;
        try {
            held = host.WriteHeldSale(context) == 0;
            if (held) position = park_written_position(context);
        } catch (const std::exception& e) {
            context.LogDiagnostic(std::string("log onhold except: ") + e.what());
            context.ui().error("Hold",
                               std::string("The sale could not be held: it could not be written to ") +
                                   kOnHoldFileName + " (" + e.what() + "). The sale stays open.");
        }
        if (!held) {
            sale.header().set_integer("status", 3);
            context.LogDiagnostic("sale kept: not written to ONHOLD.DAT");
        } else {
            RunStep(context, "add to reclist", "add to reclist", [&] {
                if (position >= 0) PushHeldPosition(context, position);
                context.HeldCurrent = 0;
            });
            const bool print = context.Sale.receiptPrintFlags[0] != 0;
            RunStep(context, "break receipt print", "break receipt print", [&] {
                if (print) {
                    if (TerminalNumber(context, TermTagField::auto_copies_onhold) != 0)
                        host.PrintTransaction(context, 0);
                    else
                        host.BreakReceipt(context, context.LanguageTexts.TextAt(park_text::ParkText));
                }
            });
            context.Sale.receiptPrintFlags[0] = 0;
            RunStep(context, "clear order buffers", "clear order buffer", [&] { ClearSale(context); });
            park_redraw(context);
        }
    } else {
        context.LogDiagnostic("default");
        RefuseFunction(context);
    }

    context.LogDiagnostic("key data key park sale");
    try {
        RunFunctionJob(context, 8);
    } catch (const std::exception& e) {
        context.LogDiagnostic(e.what());
    }
    context.LogDiagnostic("key data key park sale done");
}

void SubtotalKey(RegisterContext& context, FunctionCall& /*call*/) {
    KeysHost& host = keys_host(context);
    context.LogDiagnostic("begin sub total keypress");
    park_guarded(context, "subtotal ensure active order", [&] { RefreshSaleHeader(context); });
    if (!context.Sale.open) {
        park_guarded(context, "beep", [&] { RefuseFunction(context); });
        return;
    }
    if (!host.ProcessCustomerGiftReward(context)) {
        context.LogDiagnostic("proecss customer gc reword failed");
        RefuseFunction(context);
        return;
    }
    const double due = AmountDue(context.Sale.totals.total, context.Sale.payment.tendered);
    context.Sale.payment.amountDue = due;
    park_guarded(context, "Flyer", [&] { host.RunFlyerEvent(context); });
    park_guarded(context, "subtotal calc summary", [&] { CalculateSubtotal(context); });
    const std::string caption = context.LanguageTexts.TextAt(park_text::SubtotalCaption);
    park_guarded(context, "display big amount", [&] { ShowBigAmount(context, caption, due); });
    park_guarded(context, "display current detail",
                 [&] { host.ShowCurrentDetail(context, caption, "", due); });
    park_guarded(context, "key subtotal key data check key", [&] { RunFunctionJob(context, 35); });
    context.AltPromptText = true;
    context.Sale.subtotalPressed = true;
    park_guarded(context, "subtotal confirm customer", [&] {
        if (TerminalNumber(context, TermTagField::mandatory_customer_entry) != 0)
            host.RequireCustomer(context);
    });
    context.LogDiagnostic("done sub total key press");
}

} // namespace reg
