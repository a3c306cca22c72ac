// TENDER_1 to TENDER_12, the cash keys and AUTHORIZE.
#include "register/keys/tender_keys.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/ui_service.h"
#include "register/core/register_context.h"
#include "register/core/sale_text.h"
#include "register/core/setting_numbers.h"
#include "register/data/settings_files.h"
#include "register/keys/function_dispatch.h"
#include "register/keys/function_prompt.h"
#include "register/keys/keys_host.h"
#include "register/keys/sale_state_keys.h"
#include "register/sale/sale_transaction.h"
#include "register/tender/tender_features.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

using shared::StoreTagField;

constexpr int kTenderEscapeKey = 27;
constexpr int kTenderEnterKey = 13;
constexpr int kTenderSwipeKey = 16385;
constexpr int kTenderNoCardKey = 156;

// Dereferences the transaction without a test, so AuthorizeKey checks context.Transaction earlier
// in the same condition. The const access reads the header without asking for a writable one.
int tender_header_integer(const RegisterContext& context, const char* field) {
    return static_cast<int>(std::as_const(*context.Transaction).header().integer(field));
}

// A box with the given buttons; answers the button it closed with.
platform::ui::ModalResult tender_box(RegisterContext& context, platform::ui::DialogType type,
                                     const std::string& text, platform::ui::Buttons buttons,
                                     platform::ui::ModalResult default_button) {
    platform::ui::MessageBoxRequest box;
    box.type = type;
    box.text = text;
    box.buttons = buttons;
    box.default_button = default_button;
    // Escape must not count as consent: in a box whose default is OK it answers Abort, otherwise
    // it answers the default button.
    box.escape_button =
        default_button == platform::ui::ModalResult::OK ? platform::ui::ModalResult::Abort : default_button;
    return context.ui().show_box(box);
}

// AUTHORIZE in the digest mode: the card of a sale missing from the saved-card list asked for again
// and added to the list. False ends the function.
bool authorize_ask_card(RegisterContext& context, FunctionCall& call, KeysHost& host,
                        const std::string& posnum) {
    using platform::ui::ModalResult;
    const ModalResult again =
        tender_box(context, platform::ui::DialogType::Information, kCardNoLongerAvailable,
                   platform::ui::Buttons{ModalResult::OK, ModalResult::Abort}, ModalResult::OK);
    if (again != ModalResult::OK) return false;

    FunctionPrompt card_prompt;
    card_prompt.caption = kAuthorizeCardCaption;
    card_prompt.maxLength = 22;
    card_prompt.inputKind = '7';
    card_prompt.exitKeys = {kTenderSwipeKey, kTenderNoCardKey};
    card_prompt.deviceKeys = true;
    const int key = host.ReadPrompt(context, card_prompt);
    if (key == kTenderEscapeKey) return false;
    // A swipe ends AUTHORIZE without saving a card or capturing anything. Only the bit of value 2
    // is passed on to the caller: register flags 3 give 2, flags 1 give 0.
    if (key == kTenderSwipeKey) {
        call.tenderFlags = (host.RegisterTenderFlags(context) & 2) != 0 ? 2 : 0;
        return false;
    }

    std::string card = platform::trim(card_prompt.text);
    std::string expiry;
    // The card number is wiped from the prompt as soon as it is copied. The paths below wipe their
    // own copies too, so a new exit must do the same.
    WipeText(card_prompt.text);
    // Enter on an empty answer means that the card is to be read from the device, and the track
    // then supplies number and expiry together.
    if (card.empty() && key == kTenderEnterKey) {
        std::string track = host.ReadCardTrack(context);
        if (track.empty()) {
            tender_box(context, platform::ui::DialogType::Warning, kUnableToReadCard,
                       platform::ui::Buttons{ModalResult::Abort}, ModalResult::Abort);
            return false;
        }
        ParseCardTrack(track, card, expiry);
        WipeText(track);
    } else if (!card.empty()) {
        // A typed number brings no expiry with it, so a second prompt asks for it. Escape there
        // wipes the number and leaves the saved-card list as it was.
        ClearEntryField(context);
        FunctionPrompt expiry_prompt;
        expiry_prompt.caption = context.LanguageTexts.TextAt(kAuthorizeExpiryText) + " :";
        expiry_prompt.maxLength = 20;
        expiry_prompt.inputKind = '7';
        if (host.ReadPrompt(context, expiry_prompt) == kTenderEscapeKey) {
            WipeText(card);
            return false;
        }
        expiry = platform::trim(expiry_prompt.text);
        WipeText(expiry_prompt.text);
    }
    // Stored under the sale's posnum, the same key with which AuthorizeKey fetches the card right
    // after this function answers true.
    host.savedCards.Add(posnum, card, expiry);
    WipeText(card);
    WipeText(expiry);
    return true;
}

// Whether a host response tells that the card is gone: "invalid" or "no live card", any case.
bool authorize_card_gone(const std::string& response) {
    // The words may stand anywhere in the response: "Card INVALID" counts as gone, while
    // "Declined" does not, and the saved card is then kept for another try.
    const std::string lower = platform::lower_text(response);
    return lower.find("invalid") != std::string::npos || lower.find("no live card") != std::string::npos;
}

} // namespace

// Both outputs are cleared first, so nothing from an earlier card survives a failed parse.
// Example: ";12345=2512101?" gives card "12345" and expiry "2512"; "%B12345^NAME^2512101?" gives
// the same after the "%", the "B" and the name are skipped.
bool ParseCardTrack(std::string_view track, std::string& card, std::string& expiry) {
    card.clear();
    expiry.clear();
    std::string_view text = track;
    while (!text.empty() && (text.front() == ';' || text.front() == '%' || text.front() == ' '))
        text.remove_prefix(1);
    if (!text.empty() && (text.front() == 'B' || text.front() == 'b')) text.remove_prefix(1);
    // Without any of the three marks the position is npos, so the whole remaining text becomes the
    // card number and the expiry stays empty.
    const std::size_t end = text.find_first_of("=^?");
    card = std::string(text.substr(0, end));
    if (end != std::string_view::npos) {
        std::string_view rest = text.substr(end + 1);
        if (text[end] == '^') {
            // On track 1 the expiry follows the name; when the second "^" is missing there is
            // nowhere to take it from and it stays empty.
            const std::size_t name_end = rest.find('^');
            rest = name_end == std::string_view::npos ? std::string_view() : rest.substr(name_end + 1);
        } else if (text[end] == '?') {
            rest = {};
        }
        expiry = std::string(rest.substr(0, 4));
    }
    return !card.empty();
}

void TenderNumberKey(RegisterContext& context, FunctionCall& call) {
    KeysHost& host = keys_host(context);
    // Function 10 gives pay type 1 and function 21 gives 12. The authorization test below takes
    // the type counted from zero, hence pay_type - 1.
    const int pay_type = call.function - 9;
    host.marks.authorizationPending = false;
    if (host.IsTenderAuthNumberRequired(context, pay_type - 1)) {
        call.authorizationAsked = 1;
        // The mark is up only while the number is asked for and the tender runs. Each way out of
        // this function lowers it again, and a new early return has to do so too.
        host.marks.authorizationPending = true;
        const std::string number = host.PromptAuthorizationNumber(context);
        // An empty number means that no authorization was given, so the sale is not tendered.
        if (number.empty()) {
            host.marks.authorizationPending = false;
            return;
        }
        // The number is put both in the sale's tender data and in the finishing state before
        // TenderKey runs, so it is in place when the tender starts.
        context.Sale.tender.authNumber = number;
        sale_finish(context).forcedAuthNumber = number;
    }
    TenderKey(context, pay_type, call.function, call.authorizationAsked, call.tenderFlags,
              context.Sale.totals.total);
    host.marks.authorizationPending = false;
}

void CashAmountKey(RegisterContext& context, FunctionCall& call) {
    static constexpr int kDenominations[] = {5, 10, 20, 50, 100};
    RunFunctionJob(context, call.function);
    const bool alternate = call.function >= 50;
    // The store setting is read for each key press; functions 50 and up use the alternate cash
    // type.
    const int pay_type = static_cast<int>(
        StoreNumber(context, alternate ? StoreTagField::alt_cash_type : StoreTagField::cash_type));
    // The remainder lets both key groups share one table: 45 gives index 0 (5), 49 gives 4 (100),
    // 50 gives 0 again (5) and 53 gives 3 (50).
    CashKey(context, pay_type, kDenominations[(call.function - 45) % 5]);
}

void AuthorizeKey(RegisterContext& context, FunctionCall& call) {
    using platform::ui::ModalResult;
    KeysHost& host = keys_host(context);
    // A pre-authorized sale on hold.
    if (!context.Sale.open || !context.Transaction || tender_header_integer(context, "type") != 0 ||
        tender_header_integer(context, "status") != 0 || tender_header_integer(context, "authed") != 5) {
        RefuseFunction(context);
        return;
    }
    shared::TransactionBuffer& sale = *context.Transaction;
    // The trimmed number is the key of the saved card: Find, Add, Card and Delete must all get
    // this same text to meet the same entry.
    const std::string posnum = platform::trim(std::as_const(sale).header().text("posnum"));

    // The tip.
    FunctionPrompt tip_prompt;
    tip_prompt.caption = kTipAmountCaption;
    tip_prompt.text = std::string(10, ' ');
    tip_prompt.maxLength = 12;
    tip_prompt.inputKind = 'f';
    tip_prompt.exitKeys = {kTenderEscapeKey, kTenderEnterKey};
    // Department keys end the tip prompt as Enter does, and the amount typed so far is taken; only
    // Escape gives up. A department without a key answers 0 and is left out.
    for (int d = 1; d <= 100; ++d)
        if (const int key = context.KeyboardLayout.DepartmentKey(d); key != 0)
            tip_prompt.exitKeys.push_back(key);
    if (host.ReadPrompt(context, tip_prompt) == kTenderEscapeKey) return;
    const double tip = ParseAmountText(tip_prompt.text);

    // The card of the sale in the digest mode.
    const bool digest = context.SecurePasswordMode;
    // Outside the digest mode the list is not consulted at all. In it, going on from here means
    // that the card was found or has just been added.
    if (digest && !host.savedCards.Find(posnum) && !authorize_ask_card(context, call, host, posnum)) return;

    // The capture.
    std::string card;
    std::string expiry;
    // Outside the digest mode both texts stay empty and are passed to the capture that way.
    if (digest) host.savedCards.Card(posnum, card, expiry);
    std::string response;
    const bool captured = host.CapturePreAuthorization(context, tip, card, expiry, response);
    // Wiped before the result is looked at, so that the refused and the captured path are both
    // covered.
    WipeText(card);
    WipeText(expiry);
    if (!captured) {
        // Refused: a card the host no longer knows is dropped from the list.
        if (digest && authorize_card_gone(response)) host.savedCards.Delete(posnum);
        // This path ends before the header fields below are set, so the function does not mark a
        // refused sale as finished.
        tender_box(context, platform::ui::DialogType::Warning, response,
                   platform::ui::Buttons{ModalResult::Abort}, ModalResult::Abort);
        return;
    }
    RefreshSaleHeader(context);
    host.PrintGratuitySlip(context, tip);
    context.Sale.tender.authed = 3;
    // Taken once, so that the date and the time of the sale come from the same moment.
    const platform::TDateTime now = context.clock().now();
    {
        shared::SaleFields header = sale.header();
        // The sale leaves the on-hold state (status 0, authed 5) that the test at the top
        // requires, so AUTHORIZE refuses it from now on. These fields must be set before LogSale
        // and PrintTransaction.
        header.set_integer("authed", 3);
        header.set_integer("status", 1);
        header.set_integer("date", shared::sale_day_number(now));
        header.set_time("time", platform::time_of(now));
        header.set_integer("cashier", context.Cashier);
    }
    SaveHeaderTotals(context);
    RunFunctionJob(context, 55);
    host.LogSale(context, true);
    host.CheckOnline(context);
    host.UpdateCustomerAccount(context);
    host.AllocateOrderStock(context);
    host.RegisterCardNumber(context);
    // Card number and expiry are read back from the sale with the register's cipher, because the
    // local copies were wiped after the capture.
    context.Sale.tender.cardNumber = sale.card_number(context.CardCipher);
    context.Sale.tender.expiry = sale.card_expiry(context.CardCipher);
    host.PrintTransaction(context, 0);
    // The saved card is dropped last, once the sale is logged and printed.
    if (digest) host.savedCards.Delete(posnum);
}

} // namespace reg
