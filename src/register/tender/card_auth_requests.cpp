// Card authorization requests (see card_auth_requests.h).
#include "register/tender/card_auth_requests.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "platform/core/error.h"
#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/ui/ui_service.h"
#include "register/core/card_auth_blocks.h"
#include "register/core/card_masks.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/core/terminal_kinds.h"
#include "register/data/data_context.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/devices/card_driver_link.h"
#include "register/devices/moneris_captions.h"
#include "register/devices/moneris_pospad.h"
#include "register/devices/softpay_terminal.h"
#include "register/devices/telium_terminal.h"
#include "register/sale/item_input.h"
#include "register/sale/payment_summary.h"
#include "register/sale/sale_lines.h"
#include "register/sale/subtotal.h"
#include "register/tables/table_classes.h"
#include "register/tender/bank_driver.h"
#include "register/tender/pay_type_settings.h"
#include "register/tender/tender_features.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

using shared::StoreTagField;
using shared::TermTagField;

// Functions 33, 35 and 37 go into the card block, 49 and 50 into the cheque request;
// terminal_request sends none of them and fills in 0.
constexpr int kCreditFunction = 33;
constexpr int kForcePostFunction = 35;
constexpr int kDebitFunction = 37;
constexpr int kChequeCardFunction = 49;
constexpr int kChequeReaderFunction = 50;
constexpr int kSoftPayReadyTries = 2;
constexpr int kSoftPayPauseMs = 500;

// The form's busy flag for the length of one driver or terminal call, cleared also when the
// call throws.
class BusyScope {
public:
    explicit BusyScope(CreditAuthForm& form) : form_(form) { form_.Busy = true; }
    // Sets the flag to false, not back to its earlier value, so these scopes must not be nested:
    // the inner one would clear the flag while the outer call is still running.
    ~BusyScope() { form_.Busy = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    CreditAuthForm& form_;
};

// The sale grid's drawing suspended for the length of a terminal exchange.
class GridDrawingPaused {
public:
    explicit GridDrawingPaused(RegisterContext& context) : context_(context) {
        context_.form().EnableReceiptPainting(false);
    }
    // Turns the drawing on whatever it was before, also when the terminal call throws.
    ~GridDrawingPaused() { context_.form().EnableReceiptPainting(true); }
    GridDrawingPaused(const GridDrawingPaused&) = delete;
    GridDrawingPaused& operator=(const GridDrawingPaused&) = delete;

private:
    RegisterContext& context_;
};

// A store text field read up to its first NUL (some of them are byte fields).
std::string store_raw_text(const RegisterContext& context, StoreTagField id, std::size_t index = 0) {
    return stored_block_text(context.settings().store_block(), shared::storetag_field(id), index);
}

// Reads a pay type number from the store settings. A block too short for the field or a number
// outside 1 to kMaxTenders gives 0, which move_tender takes as leaving the tender where it is.
int store_pay_type(const RegisterContext& context, StoreTagField id) {
    const platform::BinaryField& f = shared::storetag_field(id);
    const auto block = context.settings().store_block();
    if (block.size() < f.offset + f.width) return 0;
    const std::int64_t n = platform::read_int(block, f);
    return n >= 1 && n <= kMaxTenders ? static_cast<int>(n) : 0;
}

// The pay type (1..12) whose pay_cc_code is the card code's first character; 0 for none.
int pay_type_of_card_character(const RegisterContext& context, std::string_view card_code) {
    if (card_code.empty()) return 0;
    for (int i = 0; i < kMaxTenders; ++i) {
        const std::string code =
            store_raw_text(context, StoreTagField::pay_cc_code, static_cast<std::size_t>(i));
        // Only the first characters are compared, upper and lower case being different, and the
        // first pay type that matches wins: a pay_cc_code of "V" accepts a card code of "VI".
        if (!code.empty() && code[0] == card_code[0]) return i + 1;
    }
    return 0;
}

// Drops the sign: -1250 cents gives 12.5.
double cents_to_amount(std::int32_t cents) {
    return std::abs(static_cast<double>(cents)) / 100.0;
}

// The tender moves from the form's pay type to the card's: both pay types and the amount.
void move_tender(RegisterContext& context, CreditAuthForm& form, int pay_type, double amount) {
    // Pay type 0 means that no tender was found for the card; the form's pay type and its amount
    // then stay as they were.
    if (pay_type < 1 || pay_type > kMaxTenders) return;
    auto& tendered = context.Sale.totals.tendered;
    // The old entry is cleared before the new one is written. The order matters when the card
    // belongs to the pay type already chosen: the other way round would wipe the amount just
    // stored.
    if (form.PayType >= 1 && form.PayType <= kMaxTenders)
        tendered[static_cast<std::size_t>(form.PayType - 1)] = 0.0;
    tendered[static_cast<std::size_t>(pay_type - 1)] = amount;
    form.NetworkedPayType = pay_type;
    form.PayType = pay_type;
}

// The request fields every card block starts with.
void fill_block_head(RegisterContext& context, CardAuthBlock& block, std::int32_t function,
                     std::int32_t cents) {
    // Clearing wipes the previous answer and all card data, so approval, card and journal text
    // have to be set after this function.
    block.Clear();
    block.SetRequestType(kCardRequestType);
    block.SetFunction(function);
    block.SetTerminalNumber(terminal_text(context, TermTagField::network_terminal_num));
    // This number also tells WriteAuthJournal that the block holds a request.
    block.SetTransactionNumber(SaleTransactionNumber(context));
    block.SetAmount(cents);
}

// The card of a driver request: a swiped card's track, or a keyed card's number and expiry.
void fill_block_card(RegisterContext& context, CardAuthBlock& block, int entry_flags) {
    const TenderWorkArea& tender = context.Sale.tender;
    // The block carries either the track or the number with its expiry, never both, since it was
    // cleared beforehand.
    if ((entry_flags & kEntrySwiped) != 0) {
        block.SetSwiped(true);
        block.SetTrack(tender.track);
    } else {
        block.SetSwiped(false);
        block.SetCardNumber(tender.cardNumber);
        block.SetExpiry(tender.expiry);
    }
    block.SetDriverParameters();
}

std::int32_t driver_call(RegisterContext& context, CreditAuthForm& form, std::span<std::uint8_t> bytes) {
    BusyScope busy(form);
    return bank_driver_request(context, bytes);
}

void take_pinpad_flag(const CardAuthBlock& block, CreditAuthForm& form) {
    // The flag is a character: the digit '1' asks for the pinpad to be initialized, and a byte of
    // value 1 would not.
    form.PinpadInitRequested = block.PinpadFlag() == '1';
}

// ---- Kind 0: the semi-integrated terminals ----

// Fills the extra amounts of a Moneris or Telium approval into sale lines; answers the
// tendered amount with them.
double add_terminal_extras(RegisterContext& context, const CardAuthBlock& block) {
    // Starts from the approved amount and adds each extra to it. An approval of 2000 cents with a
    // tip of 300 and a cashback of 1000 gives 33.00 and calls AddTipLine and AddCashbackLine; the
    // surcharge of 0 is skipped. Every step is rounded to cents so that binary fractions do not
    // build up.
    double tendered = cents_to_amount(block.Amount());
    const struct {
        std::int32_t cents;
        bool (*add)(RegisterContext&, double);
    } extras[] = {{block.Tip(), &AddTipLine},
                  {block.Cashback(), &AddCashbackLine},
                  {block.Surcharge(), &AddSurchargeLine}};
    for (const auto& extra : extras) {
        if (extra.cents == 0) continue;
        const double value = round_cents(cents_to_amount(extra.cents));
        tendered = round_cents(tendered + value);
        extra.add(context, value);
    }
    return tendered;
}

// Answers whether the exchange took place, not whether the card was approved: 1 means GetAuthorize
// ran and the block holds the result, 0 that the terminal was not ready.
int softpay_request(RegisterContext& context, CreditAuthForm& form, TGlobalSoftPay& terminal,
                    CardAuthBlock& block, int entry_flags) {
    bool ready = false;
    {
        // The pause ends with this inner block, so the grid is drawn again before the warning
        // appears.
        GridDrawingPaused paused(context);
        ready = terminal.DetectTerminal(kSoftPayReadyTries);
        terminal.TerminalReady = ready;
    }
    if (!ready) {
        block.SetResult(0);
        // The caller's BusyScope is still open here, so the flag is cleared by hand before the
        // dialog waits for the operator; the scope clearing it again later does no harm.
        form.Busy = false;
        std::string warning(kSoftPayNotReady);
        warning += '\n';
        warning += kRestartPinpad;
        context.ui().message_dlg(warning, platform::ui::DialogType::Warning,
                                 platform::ui::Buttons{platform::ui::ModalResult::Abort});
        return 0;
    }
    context.clock().sleep_ms(kSoftPayPauseMs);
    {
        GridDrawingPaused paused(context);
        form.StatusLine = "Proceed With SoftPay Terminal";
        block.SetSwiped((entry_flags & kEntrySwiped) != 0);
        terminal.GetAuthorize(block);
    }
    TenderWorkArea& tender = context.Sale.tender;
    // The expiry is not taken from the terminal; a fixed mask stands in its place, as for the
    // other two terminals.
    tender.expiry = "****";
    tender.cardNumber = terminal.TagText(11001);
    tender.authNumber = terminal.TagText(11004);
    return 1;
}

// A printing failure is only logged, so it cannot turn a declined card into an exception for the
// caller. A request to end the program is passed on.
void print_declined_slips(RegisterContext& context) {
    try {
        for (int copy = 0; copy < 2; ++copy)
            tender_features(context).PrintCardSlipCopy(context, copy, false);
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("MonPospad: ") + e.what());
    }
}

// Runs one exchange with the terminal the register is set up for and then books an approval. It
// answers the block's result, 0 for a SoftPay terminal that is not ready, or -1 when there is no
// terminal to ask.
int terminal_request(RegisterContext& context, CreditAuthForm& form, int entry_flags, double amount) {
    CardAuthBlock& block = context.CardAuth;
    const std::int32_t cents = AmountToCents(amount);
    fill_block_head(context, block, 0, cents);
    block.SetDriverParameters();
    // The result starts at 0, so an exchange that sets none is not taken for an approval.
    block.SetResult(0);
    form.ForcedTenderCents = static_cast<double>(cents);
    TenderWorkArea& tender = context.Sale.tender;

    // A pointer stays null when the terminal is of another type or its object does not exist; with
    // all three null the request ends with -1 below.
    TGlobalSoftPay* softpay = IsAuthSoftPay(context) ? context.SoftPayTerminal.get() : nullptr;
    TMonerisPospad* moneris = IsAuthMonerisPospad(context) ? MonerisPospadOf(context) : nullptr;
    TTelium* telium = IsAuthGlobalTelium(context) ? context.TeliumTerminal.get() : nullptr;

    try {
        // Declared inside the try block, so the busy flag is already cleared when the handler
        // below runs.
        BusyScope busy(form);
        if (softpay != nullptr) {
            if (softpay_request(context, form, *softpay, block, entry_flags) == 0) {
                form.StatusLine = block.ResponseText();
                return 0;
            }
        } else if (moneris != nullptr) {
            form.StatusLine = "Proceed With Moneris Terminal";
            moneris->Purchase(block);
            tender.expiry = "****";
            tender.cardNumber = moneris->PurchaseReply.Get(MonPurchaseField::CardNumber);
            tender.authNumber = moneris->PurchaseReply.Get(MonPurchaseField::AuthNumber);
        } else if (telium != nullptr) {
            form.StatusLine = "Proceed With Telium Terminal";
            telium->GetAuthorize(block);
            tender.expiry = "****";
            tender.cardNumber = telium->TagValue(302);
            tender.authNumber = telium->TagValue(400);
        } else {
            form.StatusLine = block.ResponseText();
            return -1;
        }
    } catch (...) {
        // The terminal's text reaches the form on this path too, before the exception goes on to
        // the caller.
        form.StatusLine = block.ResponseText();
        throw;
    }

    take_pinpad_flag(block, form);
    const std::int32_t result = block.Result();
    // Only 1 is an approval. Just then is the tender marked as authorized and moved to the pay
    // type of the card used, which may differ from the one the operator chose.
    if (result == 1) {
        tender.authed = 1;
        if (softpay != nullptr) {
            int to = 0;
            // The card brand (tag 11031) names the credit tender by its card code.
            if (softpay->IsCreditAccount())
                to = pay_type_of_card_character(context, softpay->TagText(11031));
            else if (softpay->IsDebitAccount())
                to = store_pay_type(context, StoreTagField::debit_type);
            else if (softpay->IsGiftCardAccount())
                to = store_pay_type(context, StoreTagField::giftcard_type);
            // SoftPay books the approved amount alone; tip, cashback and surcharge are added only
            // for Moneris and Telium.
            move_tender(context, form, to, cents_to_amount(block.Amount()));
        } else if (moneris != nullptr) {
            const double tendered = add_terminal_extras(context, block);
            int to = 0;
            // The index counts from 0 and pay types from 1, hence the added 1. A card that is
            // neither credit nor debit leaves 0, and the tender does not move.
            if (moneris->PurchaseReply.IsCreditCard())
                to = CardPayTypeIndex(moneris->PurchaseReply, context.settings().store_block()) + 1;
            else if (moneris->PurchaseReply.IsDebitCard())
                to = store_pay_type(context, StoreTagField::debit_type);
            move_tender(context, form, to, tendered);
        } else if (telium != nullptr) {
            const double tendered = add_terminal_extras(context, block);
            int to = 0;
            if (telium->IsCreditCard())
                to = telium->TenderIndex() + 1;
            else if (telium->IsDebitCard())
                to = store_pay_type(context, StoreTagField::debit_type);
            move_tender(context, form, to, tendered);
            // The extras may have added sale lines, so the subtotal is worked out again before the
            // payment summary is calculated and shown.
            CalculateSubtotal(context);
            CalcPaymentSummary(context);
            ShowPaymentSummary(context, tendered);
        }
    } else if (result == 0 && moneris != nullptr) {
        // Only a Moneris result of exactly 0 prints the declined slips; other results print
        // nothing here.
        print_declined_slips(context);
    }
    form.StatusLine = block.ResponseText();
    return result;
}

// ---- Kind 1: a cheque through the driver ----

int cheque_request(RegisterContext& context, CreditAuthForm& form, int entry_flags, double amount) {
    // Cheques use their own request block, so the card block keeps whatever the last card request
    // left in it.
    ChequeAuthRequest& request = context.ChequeRequest;
    request.Clear();
    request.SetRequestType(kChequeRequestType);
    request.SetTerminalNumber(terminal_text(context, TermTagField::network_terminal_num));
    request.SetTransactionNumber(SaleTransactionNumber(context));
    request.SetAmount(AmountToCents(amount));
    const ChequeWorkFields& cheque = context.Cheque;
    const TenderWorkArea& tender = context.Sale.tender;
    // Text from the cheque reader takes precedence: the cheque then goes out as function 50 with
    // its codes. Without it a card stands for the customer, swiped or keyed, as function 49.
    if (!cheque.micr.empty()) {
        request.SetFunction(kChequeReaderFunction);
        request.SetMicrText(cheque.micr);
        request.SetChequeCode(cheque.chequeCode);
        request.SetShortCode(cheque.shortCode);
    } else {
        request.SetFunction(kChequeCardFunction);
        if ((entry_flags & kEntrySwiped) != 0) {
            // The request has no track field of its own: the track travels in the
            // identification text.
            request.SetSwiped(true);
            request.SetIdentification(tender.track);
        } else {
            request.SetSwiped(false);
            request.SetCardNumber(tender.cardNumber);
            request.SetExpiry(tender.expiry);
        }
    }
    request.SetDriverParameters();
    driver_call(context, form, request.bytes());
    const std::int32_t result = request.ResultCode();
    // The approval is copied for every result, so a refused cheque also replaces the number held
    // before.
    context.Sale.tender.authNumber = request.Approval();
    return result == 1 ? 1 : result;
}

// ---- Kinds 2, 3 and 254: card requests through the driver ----

int card_request(RegisterContext& context, CreditAuthForm& form, int kind, int entry_flags, double amount) {
    // Credit, debit and force post share this block, and its contents remain for WriteAuthJournal
    // after the return.
    CardAuthBlock& block = context.CardAuth;
    TenderWorkArea& tender = context.Sale.tender;
    const std::int32_t cents = AmountToCents(amount);

    // A force post returns early and leaves the tender area alone, so the authorization number
    // entered by hand is still there when WriteAuthJournal records it.
    if (kind == kAuthForcePost) {
        const std::int8_t service = NetworkService(context);
        // For these two types the receipt copy left by an earlier card is removed before the
        // request is sent.
        if (service == 14 || service == 21)
            platform::fs::remove_file(context.data().local_file(kCardReceiptCopyFile));
        fill_block_head(context, block, kForcePostFunction, cents);
        block.SetJournalText1("");
        // The form's reference comes before the number in the tender area; with neither, the
        // approval stays as the clearing left it.
        if (!form.AuthReference.empty())
            block.SetApproval(form.AuthReference);
        else if (!tender.authNumber.empty())
            block.SetApproval(tender.authNumber);
        fill_block_card(context, block, entry_flags);
        driver_call(context, form, block.bytes());
        take_pinpad_flag(block, form);
        return block.Result();
    }

    fill_block_head(context, block, kind == kAuthCredit ? kCreditFunction : kDebitFunction, cents);
    if (!form.AuthReference.empty()) block.SetApproval(form.AuthReference);
    fill_block_card(context, block, entry_flags);

    std::int32_t result = 0;
    if (kind == kAuthCredit) {
        {
            // The scope is wider than driver_call because the Mercury steps that follow the
            // driver's answer still count as busy.
            BusyScope busy(form);
            bank_driver_request(context, block.bytes());
            if (IsAuthMercury(context)) {
                // Kept apart from StatusLine, which is changed further down only when the response
                // has a text.
                form.LastHostResponse = block.ResponseText();
                if (platform::trim(terminal_text(context, TermTagField::language_descriptor)) == "FR")
                    block.SetFrench(true);
            }
        }
        take_pinpad_flag(block, form);
        result = block.Result();
        // An empty response leaves the status line alone, so a text the driver reported during the
        // call stays visible.
        if (!block.ResponseText().empty()) form.StatusLine = block.ResponseText();
    } else if (IsAuthMercury(context)) {
        driver_call(context, form, block.bytes());
        result = block.Result();
        // The tendered amount is taken over from the block after the call: 1250 cents there become
        // 12.50, even if another amount was asked for. Only an approval does this, and the check
        // keeps the index inside the tender table.
        if (result == 1 && form.PayType >= 1 && form.PayType <= kMaxTenders)
            context.Sale.totals.tendered[static_cast<std::size_t>(form.PayType - 1)] = block.Amount() / 100.0;
    } else if ((context.DriverCapabilityFlags & kDriverReadsCards) != 0) {
        driver_call(context, form, block.bytes());
        take_pinpad_flag(block, form);
        result = block.Result();
    } else {
        // The driver cannot read debit cards, so it is not called; the refusal text goes into the
        // block and the answer is -1.
        result = -1;
        block.SetResponseText(kDebitNotSupported);
    }

    tender.authNumber = block.Approval();
    // A number already entered is kept; the block's number and expiry fill the gap only when the
    // tender has none.
    if (tender.cardNumber.empty()) {
        std::string number = block.CardNumber();
        // A leading semicolon is the start mark of a card's second track, not part of the number:
        // ";1234" becomes "1234".
        if (!number.empty() && number.front() == ';') number.erase(0, 1);
        tender.cardNumber = number;
        tender.expiry = block.Expiry();
    }
    if (block.Swiped()) tender.track = block.Track();
    return result == 1 ? 1 : result;
}

// The item named by a store field entered as one unit at the amount.
bool add_product_line(RegisterContext& context, StoreTagField id, double amount, const char* what) {
    // Written as a negated comparison so that an amount that is not a number is refused along with
    // zero and negative ones.
    if (!(amount > 0.0)) return false;
    const std::string product = platform::trim(store_raw_text(context, id));
    // A store that names no product for this extra gets no line, and the answer is false.
    if (product.empty()) return false;
    std::string code;
    // The card is already approved at this point, so a failing item table is logged and answered
    // with false instead of breaking off the tender. Only a request to end the program passes
    // through.
    try {
        TTablePlu items(context.settings());
        if (!items.FindCode(product)) return false;
        code = platform::trim(items.FieldByName("code").AsString());
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string(what) + " line except: " + e.what());
        return false;
    }
    ItemInputRequest request;
    request.price = amount;
    request.quantity = 1.0;
    // The line is made in two steps: input_detail prepares the item at the given price, and
    // add_detail enters it in the sale. It is entered only after the first step reports ready.
    if (input_detail(context, code, "", request) != kItemInputReady) return false;
    return add_detail(context) == 1;
}

} // namespace

// The single entry for all kinds of authorization; it passes on the result of the kind's own
// function, where 1 is an approval. An unknown kind gives -1 without calling a terminal or sending
// a request.
int RequestAuthorization(RegisterContext& context, CreditAuthForm& form, int kind, int entry_flags,
                         double amount) {
    form.StatusLine.clear();
    // LoadBankDriver registers the main form's status routine, so the form has to be registered
    // anew for each request to see the driver's texts. The cast to the base form matters: the
    // routine gets the owner as an untyped pointer, and a pointer to the derived form may hold a
    // different address.
    set_driver_status_routine(context, &ChequeFormStatusRoutine,
                              static_cast<ChequeAuthorizationForm*>(&form));
    switch (kind) {
    case kAuthTerminal:
        return terminal_request(context, form, entry_flags, amount);
    case kAuthChequeDriver:
        return cheque_request(context, form, entry_flags, amount);
    case kAuthCredit:
    case kAuthDebit:
    case kAuthForcePost:
        return card_request(context, form, kind, entry_flags, amount);
    default:
        return -1;
    }
}

// This and the next two functions share one signature so that add_terminal_extras can hold them in
// its table; they differ in the product setting and in the word used in the log.
bool AddTipLine(RegisterContext& context, double amount) {
    return add_product_line(context, StoreTagField::tips_product_code, amount, "tip");
}

bool AddCashbackLine(RegisterContext& context, double amount) {
    return add_product_line(context, StoreTagField::cashback_product_code, amount, "cashback");
}

bool AddSurchargeLine(RegisterContext& context, double amount) {
    return add_product_line(context, StoreTagField::surcharge_product_code, amount, "surcharge");
}

} // namespace reg
