// The sale-state and tender key operations of the register functions.
#include "register/core/supervisor_caption.h"
#include "register/keys/sale_state_keys.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "register/core/form_predicates.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/core/register_options.h"
#include "register/core/sale_text.h"
#include "register/core/setting_numbers.h"
#include "register/data/data_context.h"
#include "register/data/messages.h"
#include "register/data/record_view.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/keys/keys_host.h"
#include "register/sale/customer_prompts.h"
#include "register/sale/sale_display.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_lines.h"
#include "register/sale/sale_routines.h"
#include "register/sale/sale_transaction.h"
#include "register/sale/subtotal.h"
#include "register/signin/jenter.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

// The header's status as the operations here read it: types 2, 3, 15, 16 and 19 count as 1.
int effective_status(const shared::TransactionBuffer& buffer) {
    // Reads through a const view and returns the type-based answer first, so the stored status
    // counts only for other types. A header of type 15 whose status is 0 answers 1, and
    // RefreshSaleHeader then clears that sale instead of resuming it as a recalled one.
    const shared::ConstSaleFields header = buffer.header();
    switch (header.integer("type")) {
    case 2:
    case 3:
    case 15:
    case 16:
    case 19:
        return 1;
    default:
        return static_cast<int>(header.integer("status"));
    }
}

void ask_supervisor_caption(RegisterContext& context) {
    ShowSupervisorCaption(context);
}

// The signed-in user's security byte of a slot; 0 while nobody is signed in.
int signed_in_level(RegisterContext& context, int slot) {
    // Answers 0 at the first thing that is absent: no user file, no current record, or user number
    // 0. Since 0 is below the level 1 that CheckItemNeedsManager asks for, a terminal with nobody
    // signed in goes on to the supervisor sign-in.
    Jenter& jenter = context.jenter();
    if (jenter.user_file() < 0) return 0;
    BpRecord& current = jenter.current_user_record();
    if (current.empty() || jenter.user_number(current) == 0) return 0;
    return jenter.security_level(current, slot);
}

// [vivevuvazi] tender<n> of tillpoint.INI up to its first comma.
std::string itc_tender_value(RegisterContext& context, int pay_type) {
    const std::string value =
        RegisterOptionReader(context.data()).Text("vivevuvazi", "tender" + std::to_string(pay_type), "");
    // With no comma, find gives npos and substr keeps the whole text, so "1,0" and "1" both answer
    // "1". An absent entry answers the empty default.
    return value.substr(0, value.find(','));
}

// Clears the hosted gift-card control's tendering flag when the step ends, also by an error.
class GiftCardTendering {
public:
    // With `on` false both constructor and destructor do nothing, so TenderKey can declare the
    // object for each tender without a branch.
    GiftCardTendering(RegisterContext& context, bool on) : context_(context), on_(on) {
        if (on_) keys_host(context_).SetGiftCardTendering(context_, true);
    }
    ~GiftCardTendering() {
        if (on_) keys_host(context_).SetGiftCardTendering(context_, false);
    }
    // A copy would clear the flag a second time, possibly while the original step still runs.
    GiftCardTendering(const GiftCardTendering&) = delete;
    GiftCardTendering& operator=(const GiftCardTendering&) = delete;

private:
    RegisterContext& context_;
    bool on_;
};

} // namespace

void ClearEntryField(RegisterContext& context) {
    context.form().ClearEntryField();
}

int RefreshSaleHeader(RegisterContext& context) {
    // The first branch settles what happens to an open sale. A recalled sale goes from 0 to 3
    // here, so the held entry is dropped on the first call only; later calls see 3 and leave the
    // sale as it is.
    if (context.Sale.open && context.Transaction) {
        const int status = effective_status(*context.Transaction);
        if (status == 0) {
            context.Transaction->header().set_integer("status", 3);
            ShowTransactionInfoLine(context);
            keys_host(context).DropRecalledHold(context);
        } else if (status != 2 && status != 3) {
            ClearSale(context);
            // The finished or voided sale leaves the screen with it.
            ResetHeaderDefault(context, 0);
        }
    } else if (context.Sale.open) {
        // The sale is marked open but has no transaction buffer, so there is no status to read and
        // the sale is cleared.
        ClearSale(context);
        ResetHeaderDefault(context, 0);
    }
    // Tested afresh, not as an else, because the branches above may just have closed the sale. A
    // finished sale is thus cleared and its empty header stamped with the current date and time in
    // the same call.
    if (!context.Sale.open) {
        if (context.Transaction) {
            const platform::TDateTime now = context.clock().now();
            shared::SaleFields header = context.Transaction->header();
            header.set_integer("date", shared::sale_day_number(now));
            header.set_time("time", platform::time_of(now));
        }
        keys_host(context).ClearSaleCardList(context);
        // Replaces the terminal default that ClearSale may have set a moment before, so the time
        // of day decides the price level of the next sale.
        context.Sale.priceLevel = static_cast<std::uint8_t>(sale_features(context).PriceTypeByTime(context));
    }
    return 0;
}

void EnsureSaleStarted(RegisterContext& context) {
    // Must come before the open test: a finished sale still counts as open until this call clears
    // it, and the new item would otherwise join it.
    RefreshSaleHeader(context);
    if (context.Sale.open) return;
    add_filesys_rec(context, true);
    sale_features(context).OpenDetailMenu(context, 0);
    context.SaleHeaderPrinted = true;
    PrintHeaderToScreenFile(context);
}

bool IsSaleClosed(const RegisterContext& context) {
    if (!context.Sale.open || !context.Transaction) return true;
    // Tests the stored status, not effective_status, so the header's type plays no part here. A
    // type 2 header with status 3 is not closed by this test, although RefreshSaleHeader would
    // clear it.
    return SaleStatusClosed(std::as_const(*context.Transaction).header().integer("status"));
}

int ClearSale(RegisterContext& context) {
    SaleState& sale = context.Sale;
    sale.open = false;
    sale.customerLoaded = false;
    // Level 0 is left at 0; any other level falls back to the terminal's default and its name is
    // shown again.
    if (sale.priceLevel != 0) {
        sale.priceLevel =
            static_cast<std::uint8_t>(TerminalNumber(context, shared::TermTagField::price_type_default));
        sale_features(context).ShowPriceLevelName(context);
    }
    sale.lineCount = 0;
    ClearSaleFigures(context);
    // The customer display blanked once the figures are: its total row shows no amount, not
    // the sale that ended.
    ShowItemOnDisplay(context, "", "", 0.0);
    if (context.Transaction) {
        context.Transaction->new_transaction();
        context.Transaction->set_line_count(0);
    }
    sale.extraTender = 0.0;
    sale.extraTenderSecond = 0.0;
    for (std::string& value : context.PresetPromptValues)
        value.clear();
    keys_host(context).ResetSaleState(context);
    return 0;
}

// Answers 1 when no item record is loaded or the layout has no MANAGER? field: only a flag that is
// present and set can hold an item back.
int CheckItemNeedsManager(RegisterContext& context, int slot) {
    RecordHandle& items = context.Handles.items;
    if (!items.open() || items.buffer.empty()) return 1;
    RecordView view = context.layer().view(items.handle, items.buffer);
    if (!view.has_field("MANAGER?")) return 1;
    // The flag is a one-byte number in the suite's item layout, a text in older ones.
    bool set = false;
    if (view.field("MANAGER?").type == 0) {
        set = view.number("MANAGER?") != 0.0;
    } else {
        const std::string flag = view.text("MANAGER?");
        // A text that begins with a zero byte counts as not set, even though the string itself is
        // not empty.
        set = !flag.empty() && flag[0] != '\0';
    }
    if (!set) return 1;
    if (signed_in_level(context, slot) >= 1) return 1;
    ask_supervisor_caption(context);
    return keys_host(context).SupervisorApproval(context, slot, 1, true) > 0 ? 1 : -1;
}

bool ApproveNegativeTender(RegisterContext& context, int pay_type, double amount) {
    // Zero and positive amounts pass without a prompt, as does any amount in other editions.
    if (amount >= 0.0 || !context.Client.IsClientCasavel()) return true;
    if (pay_type == StoreNumber(context, shared::StoreTagField::credit_note_type)) return true;
    ask_supervisor_caption(context);
    return keys_host(context).SupervisorApproval(context, 2, 1, false) > 0;
}

namespace {

// The sale total less the payments its payment lines record.
double still_to_pay(const RegisterContext& context, double sale_total) {
    // A total of 50.00 with 20.00 in prior payments leaves 30.00. Rounding to cents removes the
    // binary residue of the subtraction.
    return round_cents(sale_total - context.Sale.totals.priorPayments);
}

} // namespace

// `sale_total` is a working copy: cash rounding and the tax exemptions below change the sale, and
// each reads the total again so that the later steps use the new figure.
void TenderKey(RegisterContext& context, int pay_type, int function, int authorization_asked, int key_code,
               double sale_total) {
    KeysHost& host = keys_host(context);
    const std::string entry = context.EntryText();
    const double typed = round_cents(ParseAmountText(entry));

    // 1. Food stamps: the typed amount and what food stamps already paid within the eligible total.
    if (pay_type == StoreNumber(context, shared::StoreTagField::food_stamp_type) && pay_type >= 1 &&
        pay_type <= kSaleTenderCount) {
        // Pay types count from 1 and the tendered array from 0, hence the range check before the
        // index. With 20.00 eligible and 15.00 already paid, typing 10.00 makes 25.00 and is
        // refused; typing 5.00 passes.
        const double paid = context.Sale.totals.tendered[static_cast<std::size_t>(pay_type - 1)];
        if (round_cents(typed + paid) > round_cents(context.Sale.totals.foodStampDue)) {
            show_message(context.data(), 2, "Food Stamp Over Tender Disallowed!");
            return;
        }
    }
    // 2. The postal code, unless a line of department "PTL" holds it already.
    if (TerminalNumber(context, shared::TermTagField::prompt_postal_code) != 0 &&
        !SaleHasPostalCode(context))
        host.PostalCodeEntry(context);
    // 3. Cash rounding.
    if (pay_type == StoreNumber(context, shared::StoreTagField::cash_type) && context.CashRoundingOn) {
        // Rounding applies only when this payment settles the balance: nothing typed, or an amount
        // that reaches the rounded balance. With 20.03 due and an adjustment of -0.03, typing
        // 20.00 adds the rounding line, while typing 10.00 is a part payment and adds none.
        const double due = context.Sale.totals.balanceDue;
        if (platform::trim(entry).empty() ||
            typed >= round_cents(due + host.CashRoundingAdjustment(context, due)))
            host.AddCashRoundingLine(context);
        sale_total = context.Sale.totals.total;
    }
    // 4. The negative-tender approval; a payment already running.
    if (!ApproveNegativeTender(context, pay_type, sale_total) || context.inPayment) return;
    // 5. The header.
    RefreshSaleHeader(context);
    // RefreshSaleHeader has just cleared a finished sale, so a tender key pressed after the end of
    // a sale stops here with a beep.
    if (!context.Sale.open || !context.Transaction ||
        std::as_const(*context.Transaction).header().integer("authed") == 5) {
        beep(context.data());
        return;
    }
    // 6. ITC stored-value tenders and the hosted gift-card control.
    bool gift_card_tendering = false;
    const std::int64_t gc_host = StoreNumber(context, shared::StoreTagField::GC_host);
    if (gc_host == 5 || context.Client.IsClientLanternby()) {
        // All four exemption marks are set before the subtotal is calculated, and the total is
        // read again because it may have changed without those taxes.
        if (itc_tender_value(context, pay_type) == "1") {
            shared::SaleFields header = context.Transaction->header();
            for (const char* field : {"gstexmpt", "pstexmpt", "tax3exmpt", "tax4exmpt"})
                header.set_text(field, "X");
            CalculateSubtotal(context);
            sale_total = context.Sale.totals.total;
        }
    } else if (gc_host == 7 && TerminalNumber(context, shared::TermTagField::network_service) == 'b' &&
               pay_type == StoreNumber(context, shared::StoreTagField::giftcard_type)) {
        // Only noted here; the flag itself is raised by the guard object below, just before the
        // payment starts.
        gift_card_tendering = true;
    }
    // 7. The tender step, paid when the tenders cover the total less what the sale's payment
    // lines (an activated special order's payments) paid before: the amount it tenders when
    // none is typed.
    GiftCardTendering tendering(context, gift_card_tendering);
    // The amount goes over without its sign, so a refund total of -12.50 becomes 12.50. The entry
    // is passed as typed, leaving the tender step to tell an empty entry from an amount.
    host.StartPayment(context, PaymentRequest{std::fabs(still_to_pay(context, sale_total)), pay_type, entry,
                                              key_code, function, authorization_asked});
}

int CashKey(RegisterContext& context, int pay_type, int denomination) {
    // Checked before the header refresh, so a second press during a payment leaves the running
    // sale untouched.
    if (context.inPayment) return 1;
    RefreshSaleHeader(context);
    if (!context.Sale.open || pay_type == 0) {
        beep(context.data());
        return -1;
    }
    switch (denomination) {
    case 5:
    case 10:
    case 20:
    case 50:
    case 100:
        break;
    default:
        // Another denomination is refused without a beep, unlike the missing sale or pay type
        // above.
        return -1;
    }
    KeysHost& host = keys_host(context);
    if (pay_type == StoreNumber(context, shared::StoreTagField::cash_type) && context.CashRoundingOn) {
        const double due = context.Sale.totals.balanceDue;
        // The note must cover the rounded balance for the rounding line to be added. With 9.98 due
        // and an adjustment of 0.02, a 10 key meets 10.00 exactly and adds it; a 5 key does not.
        if (!(round_cents(due + host.CashRoundingAdjustment(context, due)) > denomination))
            host.AddCashRoundingLine(context);
    }
    // The denomination travels as entry text, 20 becoming "20.", so the tender step receives it in
    // the same field as an amount typed by the cashier. Key code, function and authorization are 0
    // for these keys.
    host.StartPayment(context, PaymentRequest{std::fabs(still_to_pay(context, context.Sale.totals.total)), pay_type,
                                              std::to_string(denomination) + ".", 0, 0, 0});
    return 1;
}

} // namespace reg
