// The tender, card and loyalty functions (card_menu_keys.h).
#include "register/keys/card_menu_keys.h"

#include <QApplication>
#include <QWidget>

#include <array>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "register/core/function_names.h"
#include "register/core/keyboard_mapping.h"
#include "register/core/main_form_services.h"
#include "register/core/pick_list.h"
#include "register/core/popup_keypad.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/core/terminal_kinds.h"
#include "register/core/touch_ini.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/devices/moneris_pospad.h"
#include "register/keys/function_dispatch.h"
#include "register/keys/function_map.h"
#include "register/keys/function_patterns.h"
#include "register/keys/function_prompt.h"
#include "register/keys/keys_host.h"
#include "register/keys/sale_state_keys.h"
#include "register/keys/small_operations.h"
#include "register/sale/tender_checks.h"
#include "register/tender/bank_driver.h"
#include "register/tender/card_tenders.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

// Runs the register's card, gift-card, loyalty and points keys. The card keys and the tender menu
// each settle on a pay type and pass it to the tender key operation; the other keys mainly check
// their conditions and hand over to the keys host. State travels in the register context (entry
// text, tender work area, transaction header), while the FunctionCall carries the key code and the
// authorization mark. Tendering keys refuse when no sale is open, whereas the balance and loyalty
// entry keys start one.
constexpr int kCreditCardFunction = 101;
constexpr int kDebitCashbackFunction = 234;
constexpr int kCreditManualFunction = 235;
// Functions 10 to 21 are the tender keys of pay types 1 to 12, so function minus 9 is the pay
// type: 10 gives 1 and 21 gives 12.
constexpr int kFirstTenderFunction = 10;
constexpr int kLastTenderFunction = 21;
constexpr int kLoyaltyCardChars = 25;
constexpr const char* kPlainCardCaption = "Card#";
constexpr PopupWindowHints kTenderMenuHints = {10, 0, 20, 0, 15, 5};

// The tender key operation for a chosen pay type, with its function.
void tender_pay_type(RegisterContext& context, FunctionCall& call, int pay_type) {
    // The amount handed over is the sale's whole total. authorizationAsked and keyCode are taken
    // as they stand, so a caller that wants them set must do it before this call.
    TenderKey(context, pay_type, pay_type + 9, call.authorizationAsked, call.keyCode,
              context.Sale.totals.total);
}

// Drops everything but 0-9, including a leading card letter: "V41-22" becomes "4122". A text
// without digits becomes empty.
std::string digits_only(std::string_view text) {
    std::string out;
    // The cast keeps a character above 127 from reaching isdigit as a negative number, which is
    // undefined where char is signed.
    for (char c : text)
        if (std::isdigit(static_cast<unsigned char>(c))) out.push_back(c);
    return out;
}

// One card prompt into `text`: Escape answers false.
bool card_prompt(RegisterContext& context, const std::string& caption, int length, std::string& text) {
    ClearEntryField(context);
    FunctionPrompt prompt;
    prompt.caption = caption;
    prompt.maxLength = length;
    prompt.inputKind = 'x';
    // The CREDIT_CARD key also ends the prompt, whichever of the three card functions opened it.
    prompt.exitKeys = {KeyCodeForFunction(context, kCreditCardFunction)};
    // Escape leaves `text` unchanged. Every other ending is accepted, even with nothing typed, and
    // CardTenderKey relies on that: an empty card number has its own meaning there.
    if (RunFunctionPrompt(context, prompt) == 27) return false;
    text = platform::trim(prompt.text);
    return true;
}

// The menu's answer as the key code: a tender function's key gives its pay type.
int tender_menu_touch(RegisterContext& context, QWidget& area) {
    std::array<char, 32> text{};
    int key = 0;
    const int answer = BuildKeypadLayout(context, area, text, kTenderMenuSection, key, kTenderMenuHints);
    if (answer < 0) return key; // 27: escaped, or nothing built
    // An answer without the function tag is returned unchanged. With the tag, the low 16 bits are
    // the function number: 12 gives pay type 3, while 101 lies outside the tender range and gives
    // 0, which TenderMenuKey ignores.
    if ((answer & touch_tag::Function) == 0) return answer;
    const int function = answer & 0xFFFF;
    return function >= kFirstTenderFunction && function <= kLastTenderFunction ? function - 9 : 0;
}

// Tells whether the touch layout has a tender menu to show. `own` is declared before the reference
// and lives as long, since the ini returned may be the one it holds.
bool tender_menu_has_keys(RegisterContext& context) {
    try {
        std::unique_ptr<TmyIniFile> own;
        TmyIniFile& ini = TouchIniFor(context, TouchLayoutPath(context), own);
        bool has_keys = false;
        ResolveTouchSection(ini, kTenderMenuSection, has_keys);
        return has_keys;
    } catch (const std::exception& e) {
        // A layout that cannot be read counts as one without keys, so the tender menu falls back
        // to the plain list instead of failing the key.
        context.LogDiagnostic(std::string("TENDER_MENU touch layout except: ") + e.what());
        return false;
    }
}

// Menus are windows: without the application's screen (a headless run) none can be shown and
// the menu counts as escaped.
bool screen_available() {
    // Without an application object the result is false too, as qobject_cast of a null pointer
    // gives null.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// Leaves an open sale alone; otherwise the header is refreshed before the sale starts.
void start_sale_when_closed(RegisterContext& context) {
    if (context.Sale.open) return;
    RefreshSaleHeader(context);
    StartSale(context);
}

} // namespace

int CreditCardPayType(RegisterContext& context) {
    // The lookup counts from 0 and its miss value is -1, so adding 1 gives both the pay type and
    // the 0 that callers read as none.
    return PayTypeOfCardCode(context, kCreditCardNetworkCode, -1) + 1;
}

int PayTypeOfCardLetter(const RegisterContext& context, char first) {
    int found = 0;
    const int count = std::min(context.Tenders.count, kMaxTenders);
    // There is no early exit, so a later match replaces an earlier one: a letter shared by pay
    // types 3 and 5 gives 5. Pay types count from 1 and the array from 0, hence the minus 1.
    for (int pay = 1; pay <= count; ++pay)
        if (context.Tenders.cardPrefix[static_cast<std::size_t>(pay - 1)] == first) found = pay;
    return found;
}

std::string GiftCardPromptCaption(RegisterContext& context) {
    const std::int64_t gift_type = StoreNumber(context, shared::StoreTagField::giftcard_type);
    // A gift-card type outside the tender range names no tender, so the plain caption is used.
    if (gift_type < 1 || gift_type > kMaxTenders) return platform::format_c("%s : ", kPlainCardCaption);
    RegisterSettings& settings = context.settings();
    const std::string name =
        settings.text(settings.store_block(), shared::storetag_field(shared::StoreTagField::pay_type),
                      static_cast<int>(gift_type - 1));
    const char* mark = name.find('#') == std::string::npos ? " # " : " ";
    // The name is padded on the left or cut to exactly five characters. "GiftCard" gives "GiftC #
    // :", and "GC#", which already has its mark, gives "  GC# :".
    return platform::format_c("%5.5s%s:", name.c_str(), mark);
}

// Typed and swiped lengths differ only for hosts without a case of their own, where 15 characters
// may be typed and 16 swiped.
void GiftCardPromptLengths(int host, int& length, int& swipe_length) {
    switch (host) {
    case 1:
    case 4:
        length = swipe_length = 22;
        break;
    case 2:
        length = swipe_length = 40;
        break;
    case 3:
        length = swipe_length = 31;
        break;
    case 5:
        length = swipe_length = 20;
        break;
    default:
        length = 15;
        swipe_length = 16;
        break;
    }
}

// Finds the pay type in one of three ways: the credit-card pay type for a semi-integrated
// terminal, the card letter for a typed card, or the credit-card pay type again when the card
// prompt is left empty.
void CardTenderKey(RegisterContext& context, FunctionCall& call) {
    if (!RefreshHeaderSaleOpen(context)) {
        RefuseFunction(context);
        return;
    }
    if (IsAuthMonerisIpp320(context)) {
        if (TMonerisPospad* pinpad = MonerisPospadOf(context)) {
            // Emptied first so that a kind set by an earlier cashback or manual key does not carry
            // over into a plain credit-card key.
            pinpad->TransactionKind.clear();
            if (call.function == kDebitCashbackFunction) pinpad->TransactionKind = kCashbackKind;
            if (call.function == kCreditManualFunction) pinpad->TransactionKind = kManualCreditKind;
        }
    }
    // A semi-integrated terminal reads the card itself.
    if (HasSemiIntegratedTerminal(context)) {
        const int pay_type = CreditCardPayType(context);
        call.authorizationAsked = 1;
        // Without a credit-card pay type nothing is tendered, and the key still ends here without
        // a card prompt.
        if (pay_type >= 1) tender_pay_type(context, call, pay_type);
        return;
    }
    // A reference, so the prompts write straight into the sale's work area. That is why both
    // Escape paths have to clear the card fields.
    TenderWorkArea& card = context.Sale.tender;
    // Each refusal starts again at the card number, so the expiry date is asked again as well.
    for (;;) {
        if (!card_prompt(context, kCardTenderCaption, kCardPromptChars, card.cardNumber)) {
            ClearCardFields(context);
            return;
        }
        int pay_type = 0;
        if (!card.cardNumber.empty()) {
            const std::string caption = platform::format_c(
                "%s :", platform::trim(context.LanguageTexts.TextAt(card_text::Expiry)).c_str());
            if (!card_prompt(context, caption, kExpiryPromptChars, card.expiry)) {
                ClearCardFields(context);
                return;
            }
            // The letter must be read before digits_only removes it: "V4122" first selects the pay
            // type of V and only then becomes "4122".
            pay_type = PayTypeOfCardLetter(context, card.cardNumber.front());
            if (pay_type == 0) {
                RefuseFunction(context);
                continue;
            }
            card.cardNumber = digits_only(card.cardNumber);
            // The check is given no card number, so the cleaned digits must already stand in the
            // work area. Only the answer 1 lets the tender go on.
            if (CheckCardForTender(context, pay_type, false) != 1) {
                RefuseFunction(context);
                continue;
            }
        } else {
            pay_type = CreditCardPayType(context);
        }
        call.authorizationAsked = 1;
        // Pay type 0 can arrive here only from an empty card number with no credit-card pay type
        // set up; the card prompt is then shown again.
        if (pay_type >= 1 && pay_type <= kMaxTenders) {
            tender_pay_type(context, call, pay_type);
            return;
        }
    }
}

void TenderMenuKey(RegisterContext& context, FunctionCall& call) {
    if (!RefreshHeaderSaleOpen(context)) {
        RefuseFunction(context);
        return;
    }
    // The key's custom job runs before the menu, so it runs even when the menu is then escaped.
    RunFunctionJob(context, KeyJobNumber(call.function));
    QWidget* area = context.form().MenuAreaWidget();
    if (!screen_available()) {
        // 27 is above the highest pay type, so the range check at the end tenders nothing.
        call.keyCode = 27;
    } else if (context.form().HasTouchPanel() && area != nullptr && tender_menu_has_keys(context)) {
        call.keyCode = tender_menu_touch(context, *area);
    } else {
        std::vector<std::string> names;
        // Names are listed in pay type order from 1, which lets the list's answer be used directly
        // as the pay type.
        const int count = std::min(context.Tenders.count, kMaxTenders);
        for (int pay = 0; pay < count; ++pay)
            names.push_back(context.Tenders.names[static_cast<std::size_t>(pay)]);
        TjmenuForm menu(context, context.prompts().host().MainForm());
        call.keyCode = menu.ShowList(names);
    }
    if (call.keyCode >= 1 && call.keyCode <= kMaxTenders) tender_pay_type(context, call, call.keyCode);
}

void GiftCardBalanceKey(RegisterContext& context, FunctionCall&) {
    const std::int64_t host = StoreNumber(context, shared::StoreTagField::GC_host);
    // With no gift-card host the key ends before a sale is started.
    if (host == 0) return;
    start_sale_when_closed(context);
    // Host 7 with SoftPay skips the prompt, so the balance call may get an empty card. A number
    // already in the entry field skips it for the other hosts too.
    const bool softpay_reads = host == 7 && IsAuthPaymentechSoftPay(context);
    if (!softpay_reads && context.EntryText().empty()) {
        CardNumberPromptOptions options;
        options.caption = GiftCardPromptCaption(context);
        GiftCardPromptLengths(static_cast<int>(host), options.maxLength, options.swipeLength);
        options.pinpadOnEmptyEnter = host == 3;
        RunCardNumberPrompt(context, options);
    }
    std::string card = context.EntryText();
    keys_host(context).GiftCardBalance(context, card);
}

void LoyaltyBalanceKey(RegisterContext& context, FunctionCall&) {
    if (!MercuryLoyaltyEnabled(context)) return;
    start_sale_when_closed(context);
    const std::string code =
        context.Transaction ? platform::trim(std::as_const(*context.Transaction).header().text("custcode"))
                            : "";
    // A non-empty code implies that a transaction exists, so the dereference in this branch needs
    // no test of its own.
    if (context.Sale.customerLoaded && !code.empty()) {
        context.SetEntryText(std::as_const(*context.Transaction).header().text("custname"));
    } else if (context.EntryText().empty()) {
        CardNumberPromptOptions options;
        options.caption = platform::format_c("%s : ", kPlainCardCaption);
        options.maxLength = kLoyaltyCardChars;
        options.swipeLength = kLoyaltyCardChars;
        options.pinpadOnEmptyEnter = true;
        RunCardNumberPrompt(context, options);
    }
    std::string card = context.EntryText();
    keys_host(context).LoyaltyBalance(context, card);
}

void LoyaltyEntryKey(RegisterContext& context, FunctionCall&) {
    start_sale_when_closed(context);
    // A number typed before the key is used as it is. The entry field is read again afterwards,
    // and if it is still empty no line is added.
    if (context.EntryText().empty()) context.SetEntryText(PromptCardNumber(context));
    const std::string number = context.EntryText();
    if (!number.empty()) AddSaleTextLine(context, number, kLoyaltyLineCode);
}

void PinpadInitKey(RegisterContext& context, FunctionCall&) {
    // On a register without this terminal the key does nothing and gives no refusal.
    if (IsAuthMonerisPospad(context)) keys_host(context).MonerisPospadInit(context, 1);
}

void PinpadBatchCloseKey(RegisterContext& context, FunctionCall&) {
    if (IsAuthMonerisPospad(context)) keys_host(context).MonerisBatchClose(context, 1);
}

void NegativeAccountKey(RegisterContext& context, FunctionCall& call) {
    if (RefreshHeaderSaleOpen(context)) {
        const double total =
            context.Transaction ? std::as_const(*context.Transaction).header().real("total") : 0.0;
        // An open sale is accepted only with a customer and a total that rounds to zero cents:
        // 0.004 passes, 0.01 is refused.
        if (!context.Sale.customerLoaded || round_cents(total) != 0.0) {
            RefuseFunction(context);
            return;
        }
    } else {
        StartSale(context);
    }
    // Comes after the sale is open in both branches, so a refusal here leaves that sale open.
    if (RequireCustomer(context, 0) != 1) {
        RefuseFunction(context);
        return;
    }
    RunSpecialAmountEntry(context, 6, true);
    RunFunctionJob(context, KeyJobNumber(call.function));
}

void PinpadConfigureKey(RegisterContext& context, FunctionCall&) {
    if (IsAuthMonerisIpp320(context)) keys_host(context).PinpadConfigure(context);
}

void QuickPointsKey(RegisterContext& context, FunctionCall&) {
    // The current printer is switched to the primary one even when no customer is loaded and the
    // dialog is not opened.
    context.CurrentPrinterSlot = context.PrinterSlotPrimary;
    if (context.PrinterSlots)
        context.CurrentPrinterStream = context.PrinterSlots->SlotStream(context.PrinterSlotPrimary);
    if (context.Sale.customerLoaded) keys_host(context).QuickPoints(context);
}

void AwardPointsKey(RegisterContext& context, FunctionCall&) {
    // Without a transaction the award is still offered, with an empty number and an amount of 0.
    std::string number;
    double subtotal = 0.0;
    if (context.Transaction) {
        const shared::ConstSaleFields header = std::as_const(*context.Transaction).header();
        number = platform::trim(header.text("posnum"));
        subtotal = header.real("subtotal");
    }
    keys_host(context).PontelAwardPoints(context, number, subtotal);
}

} // namespace reg
