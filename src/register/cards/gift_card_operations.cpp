// The gift-card value operations that the tender step, the sale and its void reversal run:
// TForm3::CardValueOperation puts value on a card, TForm3::CardRedeemOperation takes it off.
// Each creates its own dialog, runs the host's steps on it, writes the host's lines into the
// sale and copies the host's result record into the context.
//
// Card numbers in sale lines are masked (the Givex mask for the library hosts, the general
// mask for Mercury and house cards, the ITC mask); the card as entered appears only in the
// dialog's list. Amounts have two decimals, never the locale's separators.
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include "platform/text/format.h"
#include "platform/ui/ui_service.h"
#include "register/cards/gift_card_dialog.h"
#include "register/core/card_masks.h"
#include "register/core/diagnostic_log.h"
#include "register/core/register_context.h"
#include "register/core/terminal_kinds.h"
#include "register/devices/softpay_terminal.h"
#include "register/sale/sale_lines.h"
#include "register/sale/text_lines.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

constexpr const char* kFailedRedemption = "Failed Gift Card Redemption ";
constexpr const char* kPinpadPrompt = "Proceed to pinpad...";
constexpr const char* kHouseLineCode = kHouseGiftCardLineCode;

std::string money(double value) {
    return platform::format_c("%.2f", value);
}

// GC_host picks the branch in both operations: 1 Givex, 2 Eigen, 3 Mercury prepaid, 4 house cards,
// 5 ITC, 6 and 7 the SoftPay terminals. The setting is read again at each call, nothing is kept
// here.
int gift_host(const RegisterContext& context) {
    return static_cast<int>(GiftStoreSetting(context, shared::StoreTagField::GC_host));
}

std::string lower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for a negative char, which
    // a byte above 127 can be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The host's transaction reference of the library's last answer.
std::string library_reference(const TForm3& dialog) {
    // The reference is the text before the first colon of the host message: "123456:10.00" gives
    // "123456". A message without a colon comes back whole, an empty one stays empty.
    return GiftHostReference(dialog.GiftResult.hostMessage());
}

// The dialog shown modally for the clerk to read its list and close it with OK.
void confirm_on_dialog(RegisterContext& context, TForm3& dialog) {
    // Callers may have the dialog on screen without modality, and Qt applies a change of modality
    // only to a window that is hidden first. BitBtn1 is shown here so that the clerk has a button
    // to close the dialog with.
    dialog.hide();
    dialog.BitBtn1->show();
    dialog.BitBtn1->setFocus();
    context.ui().run_modal(dialog);
}

// The store names a library host that could not be loaded: the clerk is told on the dialog.
int host_not_available(RegisterContext& context) {
    // This dialog is separate from the one of the operations, because operation_entry runs before
    // they create theirs. The answer is -1 even when showing the message throws; the exception is
    // only logged.
    TForm3 dialog(context);
    PrepareGiftDialog(context, dialog);
    dialog.AddResultLine(kGiftHostNotAvailable);
    try {
        confirm_on_dialog(context, dialog);
    } catch (const std::exception& e) {
        LogDiagnostic(context, std::string("gift card host not available: ") + e.what());
    }
    RestoreNormalCursor();
    return -1;
}

// The library's receipt block of a successful screen, kept for the receipt.
void keep_receipt_block(RegisterContext& context, const TForm3& dialog) {
    // GiftReceiptLines is empty when no caller collects a receipt block, and then nothing is kept.
    // The list holds just the block at this point, because run_value_screen clears ListBox1 before
    // write_block fills it. Call this before anything else is added to the list.
    auto& pending = context.GiftHost.GiftReceiptLines;
    if (!pending) return;
    for (const std::string& line : dialog.ResultLines()) pending->push_back(line);
}

// Every line of the dialog's list into the sale, the line at card_row replaced by card_line;
// code: the lines' item code (empty for a plain text line).
void copy_list_to_sale(RegisterContext& context, const TForm3& dialog, int card_row, const std::string& card_line,
                       const char* code) {
    // The rows include whatever the host's screen listed earlier, not just the lines the caller
    // added. card_row must therefore be taken as count() - 1 right after the card line was added;
    // a wrong row would put the unmasked card number into the sale.
    const std::vector<std::string> lines = dialog.ResultLines();
    for (int row = 0; row < static_cast<int>(lines.size()); ++row) {
        const std::string& text = row == card_row ? card_line : lines[static_cast<std::size_t>(row)];
        if (code[0] != '\0')
            AddCodedTextLine(context, code, text);
        else
            AddTextLine(context, text);
    }
}

// Only fills the list and readies the button; showing the dialog modally is left to the caller.
// For a value operation CardValueOperation does it at its end, while softpay_redeem does it
// itself. Without a terminal object the decline line is empty.
void softpay_decline(RegisterContext& context, TForm3& dialog) {
    dialog.BitBtn1->show();
    dialog.BitBtn1->setFocus();
    dialog.AddResultLine("Unable to Complete");
    TGlobalSoftPay* terminal = context.SoftPayTerminal.get();
    dialog.AddResultLine(terminal != nullptr ? terminal->DeclineText() : std::string());
}

// ---- Putting value on a card ----

void givex_value(RegisterContext& context, TForm3& dialog, const std::string& card, const std::string& reference,
                 double amount, int& result) {
    // Tries to add value first and turns to activation only when the host's result code asks for
    // it. Both calls write the same dialog.GiftResult, so LastGivexResult is copied after each of
    // them and ends up holding the answer of the last call made.
    GiftHostState& state = context.GiftHost;
    const bool added = dialog.AddCardValue(card, reference, amount);
    state.LastGivexResult = dialog.GiftResult;
    const std::string masked = MaskGivexCard(card);
    // The lambda reads dialog.GiftResult when it is called, so after an activation it prints the
    // activation's balance and not that of the refused increment. Amounts arrive in cents: 1250
    // becomes "12.50".
    auto balance_lines = [&] {
        AddTextLine(context, "Balance: " + money(dialog.GiftResult.balanceCents() * 0.01));
        AddTextLine(context, "Expiry: " + dialog.GiftResult.expiry());
        AddTextLine(context, "Ref: " + library_reference(dialog));
    };
    // Both tests are needed: the library call can succeed while the host's result code is not 0,
    // and the call can fail before the host has set a code. With added true and code 40 the card
    // goes on to activation below.
    const int code = dialog.GiftResult.resultCode();
    if (added && code == 0) {
        result = 1;
        AddTextLine(context, "Increment GiveX Card Value");
        AddTextLine(context, "GiveX: " + masked);
        balance_lines();
        dialog.hide();
    } else if (code == 40 || code == 19) {
        // A card that is not active yet: activated with the same amount.
        const bool activated = dialog.ActivateCard(card, reference, amount);
        state.LastGivexResult = dialog.GiftResult;
        if (activated) {
            result = 1;
            AddTextLine(context, "Activate GiveX New Card");
            AddTextLine(context, masked);
            balance_lines();
        } else {
            AddTextLine(context, "Failed Active GiveX New Card");
            AddTextLine(context, masked);
            AddTextLine(context, "Ref: " + library_reference(dialog));
        }
        // Hidden after a failed activation too; result is still -1 then, so CardValueOperation
        // brings the dialog back modally.
        dialog.hide();
    } else {
        // The sale gets the masked number, the dialog the number as entered, so the clerk can
        // compare it with the card in hand.
        const std::string ref = library_reference(dialog);
        AddTextLine(context, "Failed Process GiveX Card");
        AddTextLine(context, masked);
        AddTextLine(context, "Ref: " + ref);
        dialog.AddResultLine("Unable to Process Card");
        dialog.AddResultLine(card);
        dialog.AddResultLine("Ref: " + ref);
    }
}

// Activation is the one call used to put value on an Eigen card, be it new or already in use.
// ActivateCard also returns false without reaching the host when the clerk is kGiftHostClerkNone
// or the card is empty. A refusal writes nothing to the sale; the caller shows the dialog.
void eigen_value(RegisterContext& context, TForm3& dialog, const std::string& card, const std::string& reference,
                 double amount, int& result) {
    if (dialog.ActivateCard(card, reference, amount)) {
        result = 1;
        keep_receipt_block(context, dialog);
        dialog.hide();
        AddTextLine(context, "Gift Card: " + MaskGivexCard(card));
        AddTextLine(context, " Added Value: " + money(amount));
        AddTextLine(context, " Balance: " + money(dialog.GiftResult.balanceCents() * 0.01));
    }
    // Copied on success and on refusal alike.
    context.GiftHost.LastEigenResult = dialog.GiftResult;
}

// The amount comes from the host's answer and not from the request, so the receipt shows what was
// authorised. PrepaidResult must still hold the answer of the call that succeeded.
void prepaid_value_block(RegisterContext& context, const TForm3& dialog, const char* heading,
                         const std::string& card) {
    const MercuryPrepaidResponse& answer = dialog.PrepaidResult;
    AddTextLine(context, heading);
    AddTextLine(context, "Card     : " + MaskMercuryCard(card));
    AddTextLine(context, "Amount   : " + money(answer.authorizedAmount()));
    AddTextLine(context, "Balance  : " + money(answer.balance()));
    AddTextLine(context, "Host     : " + answer.textResponse());
    AddTextLine(context, "RefNo    : " + answer.refNo());
    AddTextLine(context, "AuthCode : " + answer.authCode());
    AddTextLine(context, "");
}

// Tries a reload first and issues the card when the reload is refused, so the caller need not know
// whether the card is new. Both calls answer into PrepaidResult, hence the refusal text printed
// below belongs to the last call made.
void prepaid_value(RegisterContext& context, TForm3& dialog, const std::string& card, const std::string& reference,
                   double amount, int& result) {
    if (dialog.PrepaidReload(card, reference, amount)) {
        result = 1;
        // The flag tells a reload from an issue in the record, and has to be set before
        // CardValueOperation passes the dialog to CopyGiftResult.
        dialog.PrepaidResult.setNewIssue(false);
        prepaid_value_block(context, dialog, "Increment Gift Card Value", card);
        return;
    }
    const char* heading = "Unable Load Gift Card";
    // A reload refused for its amount is not turned into an issue.
    if (lower(dialog.PrepaidResult.textResponse()).find("amount exceeds") == std::string::npos) {
        // The issue uses the same card, reference and amount as the refused reload. The heading
        // changes only after the issue has failed as well, so "Unable Load Gift Card" remains for
        // a reload refused for its amount.
        if (dialog.PrepaidIssue(card, reference, amount)) {
            result = 1;
            dialog.PrepaidResult.setNewIssue(true);
            prepaid_value_block(context, dialog, "Issue Gift Card", card);
            return;
        }
        heading = "Unable Issue Gift Card";
    }
    dialog.AddResultLine(heading);
    const std::string card_line = "Card     : " + card;
    dialog.AddResultLine(card_line);
    // Taken before the next lines are added, while the card line is still the last row.
    const int card_row = dialog.ListBox1->count() - 1;
    dialog.AddResultLine("Host     : " + dialog.PrepaidResult.textResponse());
    dialog.AddResultLine("");
    // The card line is masked as a whole: its first six and last four characters stay.
    copy_list_to_sale(context, dialog, card_row, MaskMercuryCard(card_line), "");
}

// Asks first whether the card still needs activation and then calls either HouseActivate or
// HouseAddValue. Sale lines carry the house gift card code, unlike the plain text lines of the
// other hosts.
void house_value(RegisterContext& context, TForm3& dialog, const std::string& card, const std::string& reference,
                 double amount, int& result) {
    const bool not_activated = dialog.HouseNotActivated(card);
    bool loaded = false;
    const bool done = not_activated ? dialog.HouseActivate(card, reference, amount, dialog.HouseResult, &loaded)
                                    : dialog.HouseAddValue(card, reference, amount, dialog.HouseResult);
    // result stays -1, so CardValueOperation shows the dialog for the clerk; the sale gets no
    // lines from here.
    if (!done) return;
    // A card another register activated meanwhile took the amount as added value: the lines
    // say so.
    const bool activation = not_activated && !loaded;
    // With not_activated true and loaded true, activation is false and the heading reads "Gift
    // Card Add Value", although HouseActivate was the call made.
    result = 1;
    const HouseResultRecord& house = dialog.HouseResult;
    const bool reward = dialog.CardKind == "GR";
    // The option replaces the closing balance and effective date with the pending reward lines,
    // and for a reward card it also drops the "Rewarded" line. A card of another kind keeps its
    // "Added" line either way.
    const bool dated_rewards = context.Options.RewardsMultipleEffectiveDates;
    auto line = [&](const std::string& text) { AddCodedTextLine(context, kHouseLineCode, text); };
    if (reward)
        line(activation ? "Gift Card Reward Activation" : "Gift Card Reward Value");
    else
        line(activation ? "Gift Card Activation" : "Gift Card Add Value");
    line("Card    : " + MaskMercuryCard(card));
    // The balance before the operation. The second "Balance" line further down is the one after
    // it, so a card with 20.00 that takes 10.00 prints 20.00, 10.00 and 30.00.
    line("Balance : " + money(house.previousBalance()));
    if (!reward)
        line("Added   : " + money(house.appliedAmount()));
    else if (!dated_rewards)
        line("Rewarded: " + money(house.appliedAmount()));
    if (dated_rewards) {
        dialog.AddPendingRewardLines(card);
    } else {
        line("Balance : " + money(house.balance()));
        line("Effective Date: " + TForm3::FormatCardDate(house.effectiveDate()));
    }
    AddTextLine(context, "");
}

// itc is a reference to the record that ItcIncrement fills, so the lines below read the new answer
// although it is bound before the call. On refusal only the dialog is written, with the card as
// entered, and the sale stays unchanged.
void itc_value(RegisterContext& context, TForm3& dialog, const std::string& card, const std::string& reference,
               double amount, int& result) {
    const ItcResultRecord& itc = dialog.ItcResult;
    if (dialog.ItcIncrement(card, reference, amount, dialog.ItcResult)) {
        result = 1;
        AddTextLine(context, "Card Add Value");
        AddTextLine(context, "Card   : " + MaskItcCard(card));
        AddTextLine(context, "Added  : " + money(itc.incrementAmount()));
        AddTextLine(context, "Balance: " + money(itc.availableBalance()));
        AddTextLine(context, itc.displayMessage());
        AddTextLine(context, "");
    } else {
        dialog.AddResultLine("Unable Deposit Card Value");
        dialog.AddResultLine("Card : " + card);
        dialog.AddResultLine("Host : " + itc.displayMessage());
        dialog.AddResultLine("");
    }
}

// The card may be an empty string here, since operation_entry lets a missing card through for
// SoftPay. The list shows the amount without its sign, while SoftPayActivate receives it as passed
// in.
void softpay_value(RegisterContext& context, TForm3& dialog, const std::string& card, const std::string& reference,
                   double amount, int& result) {
    dialog.show();
    dialog.AddResultLine("Activate Add Value");
    dialog.AddResultLine("Amount  : " + money(std::fabs(amount)));
    dialog.AddResultLine(kPinpadPrompt);
    if (dialog.SoftPayActivate(card, reference, amount))
        result = 1;
    else
        softpay_decline(context, dialog);
}

// ---- Taking value off a card ----

void givex_redeem(RegisterContext& context, TForm3& dialog, const std::string& card, const std::string& reference,
                  double requested, double& redeemed, int& result) {
    // The requested amount goes to the host without a balance read first. On refusal redeemed
    // keeps the value the caller passed in.
    const bool done = dialog.RedeemCard(card, reference, requested);
    dialog.hide();
    const std::string masked = MaskGivexCard(card);
    const std::string ref = library_reference(dialog);
    if (done) {
        result = 1;
        // What the host took off, in cents, which is what the tender must count and not the amount
        // requested.
        redeemed = dialog.GiftResult.redeemedCents() * 0.01;
        AddTextLine(context, "GiveX: " + masked);
        AddTextLine(context, "Redeemed: " + money(redeemed));
        AddTextLine(context, "Balance: " + money(dialog.GiftResult.balanceCents() * 0.01));
        AddTextLine(context, "Expiry: " + dialog.GiftResult.expiry());
        AddTextLine(context, "Ref: " + ref);
        return;
    }
    // A refused redemption is the one value screen that does not list the host's message, so the
    // reference is added here to give the clerk something to read.
    dialog.AddResultLine("");
    dialog.AddResultLine(ref);
    AddTextLine(context, "GiveX: " + masked);
    AddTextLine(context, "Ref: " + ref);
    AddTextLine(context, kFailedRedemption);
    confirm_on_dialog(context, dialog);
}

// Reads the balance first and redeems no more than it holds. Two library sessions are used one
// after the other, one for the balance and one for the redemption.
void eigen_redeem(RegisterContext& context, TForm3& dialog, const std::string& card, const std::string& reference,
                  double requested, double& redeemed, int& result) {
    std::string unused;
    // ReadBalance answers 0 for an empty card, a session that did not open, a refusal and an
    // exception, so 0 does not prove that the card is empty.
    const double balance = dialog.ReadBalance(card, reference, unused);
    dialog.hide();
    if (balance == 0) {
        // A card without value (or a balance that could not be read) is confirmed as it is.
        dialog.AddResultLine("");
        confirm_on_dialog(context, dialog);
        return;
    }
    // A request of 50.00 on a card with 30.00 redeems 30.00. redeemed is set before the host has
    // agreed, so after a refusal it holds the capped amount and only result tells the outcome.
    redeemed = std::min(requested, balance);
    // Reached with 0 when the caller asked for nothing; the operation ends with -1 and no message.
    if (redeemed == 0) return;
    dialog.show();
    // The balance read left its session open; the redemption opens one of its own.
    dialog.CloseHostSession();
    if (dialog.RedeemCard(card, reference, redeemed)) {
        result = 1;
        keep_receipt_block(context, dialog);
        AddTextLine(context, "Gift Card: " + MaskGivexCard(card));
        AddTextLine(context, " Redeemed: " + money(redeemed));
        AddTextLine(context, " Balance: " + money(dialog.GiftResult.balanceCents() * 0.01));
    }
    dialog.hide();
}

void prepaid_redeem(RegisterContext& context, TForm3& dialog, const std::string& card, const std::string& reference,
                    double requested, double& redeemed, int& result) {
    const bool done = dialog.PrepaidRedeem(card, reference, requested);
    dialog.hide();
    const MercuryPrepaidResponse& answer = dialog.PrepaidResult;
    if (done) {
        result = 1;
        // The authorised amount replaces the caller's request, so a smaller amount approved by the
        // host is what gets tendered.
        redeemed = answer.authorizedAmount();
        AddTextLine(context, "Card    : " + MaskMercuryCard(card));
        AddTextLine(context, "Redeemed: " + money(answer.authorizedAmount()));
        AddTextLine(context, "Balance : " + money(answer.balance()));
        return;
    }
    dialog.BitBtn1->show();
    dialog.BitBtn1->setFocus();
    dialog.AddResultLine("Mercury: " + card);
    const int card_row = dialog.ListBox1->count() - 1;
    dialog.AddResultLine(kFailedRedemption);
    dialog.AddResultLine("Reason : " + answer.textResponse());
    // The sale receives the whole refusal, reason included, with just the card row exchanged for
    // its masked form. The copy comes before the modal dialog, so the lines are in the sale while
    // the clerk still reads.
    copy_list_to_sale(context, dialog, card_row, "Card : " + MaskMercuryCard(card), "");
    confirm_on_dialog(context, dialog);
}

// On success redeemed takes the amount from the house record, and the lines show the balance
// before and after. The card kind "GR" changes the wording only. Refusal lines also carry the
// house line code.
void house_redeem(RegisterContext& context, TForm3& dialog, const std::string& card, const std::string& reference,
                  double requested, double& redeemed, int& result) {
    const bool done = dialog.HouseRedeem(card, reference, requested);
    dialog.hide();
    const HouseResultRecord& house = dialog.HouseResult;
    if (done) {
        result = 1;
        redeemed = house.redeemedAmount();
        const bool reward = dialog.CardKind == "GR";
        auto line = [&](const std::string& text) { AddCodedTextLine(context, kHouseLineCode, text); };
        line(reward ? "Gift Card Reward Subtract" : "Gift Card Redeem");
        line("Card    : " + MaskMercuryCard(card));
        line("Balance : " + money(house.previousBalance()));
        line((reward ? "Removed : " : "Redeemed: ") + money(house.redeemedAmount()));
        line("Balance : " + money(house.balance()));
        return;
    }
    dialog.BitBtn1->show();
    dialog.BitBtn1->setFocus();
    dialog.AddResultLine("Gift Card: " + card);
    const int card_row = dialog.ListBox1->count() - 1;
    dialog.AddResultLine(kFailedRedemption);
    dialog.AddResultLine("Reason : " + house.message());
    copy_list_to_sale(context, dialog, card_row, "Card : " + MaskMercuryCard(card), kHouseLineCode);
    confirm_on_dialog(context, dialog);
}

void itc_redeem(RegisterContext& context, TForm3& dialog, const std::string& card, const std::string& reference,
                double requested, double& redeemed, int& result) {
    const bool done = dialog.ItcRedeem(card, reference, requested, dialog.ItcResult);
    dialog.hide();
    // A reference and not a copy, so it shows the answer ItcRedeem has just written.
    const ItcResultRecord& itc = dialog.ItcResult;
    if (done) {
        result = 1;
        redeemed = itc.redemptionAmount();
        AddTextLine(context, "Card Redeem");
        AddTextLine(context, "Card    : " + MaskItcCard(card));
        AddTextLine(context, "Redeemed: " + money(redeemed));
        AddTextLine(context, itc.displayMessage());
        AddTextLine(context, "");
        return;
    }
    dialog.BitBtn1->show();
    dialog.BitBtn1->setFocus();
    dialog.AddResultLine("Card    : " + card);
    const int card_row = dialog.ListBox1->count() - 1;
    dialog.AddResultLine("Failed Redeem");
    dialog.AddResultLine(itc.displayMessage());
    copy_list_to_sale(context, dialog, card_row, "Card    : " + MaskItcCard(card), "");
    // The blank line closes the block in the sale only; the dialog's list does not get it.
    AddTextLine(context, "");
    confirm_on_dialog(context, dialog);
}

// Takes the operation's amount and has no redeemed parameter, so the caller's redeemed is left
// unchanged. RedeemCard hands over to SoftPayRedeem because GC_host is 7 whenever this runs.
void softpay_redeem(RegisterContext& context, TForm3& dialog, const std::string& card, const std::string& reference,
                    double amount, int& result) {
    dialog.show();
    dialog.AddResultLine("Redeem");
    dialog.AddResultLine("Amount  : " + money(std::fabs(amount)));
    dialog.AddResultLine(kPinpadPrompt);
    if (dialog.RedeemCard(card, reference, amount)) {
        result = 1;
        return;
    }
    softpay_decline(context, dialog);
    confirm_on_dialog(context, dialog);
}

// Steps shared by both operations before the host's branch: -1 when nothing can run, 1 when
// there is nothing to do, 0 to go on.
int operation_entry(RegisterContext& context, const std::string* card) {
    // The order matters. A host that could not be loaded is reported before the bound test, which
    // would otherwise answer 1, the same value as a success. A missing card ends the operation
    // unless SoftPay is in use, where the clerk is sent to the pinpad instead.
    if (GiftHostUnavailable(context)) return host_not_available(context);
    if (!context.GiftHost.GiftHostBound) return 1;
    if (card == nullptr && !GiftHostUsesSoftPay(context)) return -1;
    return 0;
}

// The sale's "posnum" serves as the reference of the host calls. The library screens refuse an
// empty one with "Invalid Reference #" before they reach the host.
std::string sale_reference(const RegisterContext& context) {
    return SaleHeaderText(context, "posnum");
}

} // namespace

// True only when host number and terminal kind agree: host 6 with the Global terminal or host 7
// with the Paymentech one. Host 7 with another terminal gives false, and a null card is then
// refused by operation_entry.
bool GiftHostUsesSoftPay(const RegisterContext& context) {
    const int host = gift_host(context);
    return (host == 6 && IsAuthGlobalSoftPay(context)) || (host == 7 && IsAuthPaymentechSoftPay(context));
}

// Answers 1 when value was put on the card or no gift host is bound, otherwise -1. The branches
// report through result and leave showing a refusal to the common step after the switch.
int TForm3::CardValueOperation(RegisterContext& context, const std::string* card, const std::string& kind,
                               double amount) {
    if (const int answer = operation_entry(context, card); answer != 0) return answer;
    const std::string number = card != nullptr ? *card : std::string();
    const std::string reference = sale_reference(context);
    // Declared outside the try block, so a branch that has set it to 1 still counts as done when a
    // later step throws, such as writing a sale line. The host has changed the card by then.
    int result = -1;
    TForm3 dialog(context);
    // Must be set before the branch runs, because house_value reads it to choose between reward
    // and gift card wording.
    dialog.CardKind = kind;
    try {
        PrepareGiftDialog(context, dialog);
        dialog.show();
        switch (gift_host(context)) {
        case 1: givex_value(context, dialog, number, reference, amount, result); break;
        case 2: eigen_value(context, dialog, number, reference, amount, result); break;
        case 3: prepaid_value(context, dialog, number, reference, amount, result); break;
        case 4: house_value(context, dialog, number, reference, amount, result); break;
        case 5: itc_value(context, dialog, number, reference, amount, result); break;
        case 7: softpay_value(context, dialog, number, reference, amount, result); break;
        default: break; // host 6 and unknown hosts: nothing can put value on a card
        }
        if (result != 1) confirm_on_dialog(context, dialog);
        dialog.CloseHostSession();
    } catch (const std::exception& e) {
        LogDiagnostic(context, std::string("CardValueOperation except: ") + e.what());
    }
    RestoreNormalCursor();
    // Runs after refusals and exceptions too, and has to come before the dialog goes out of scope,
    // since the result records live in it.
    CopyGiftResult(context, dialog);
    return result;
}

// redeemed is read as the request on entry and overwritten with the amount taken on success.
// Unlike the value operation there is no common step for a refusal, so each branch decides itself
// whether to show the dialog modally.
int TForm3::CardRedeemOperation(RegisterContext& context, const std::string* card, double& redeemed,
                                const std::string& kind, double amount) {
    if (const int answer = operation_entry(context, card); answer != 0) return answer;
    const std::string number = card != nullptr ? *card : std::string();
    const std::string reference = sale_reference(context);
    // A nonzero redeemed wins over amount: 10.00 with an amount of 25.00 asks for 10.00, and 0
    // with 25.00 asks for 25.00. The SoftPay branch uses amount directly.
    const double requested = redeemed != 0 ? redeemed : amount;
    const int host = gift_host(context);
    int result = -1;
    TForm3 dialog(context);
    dialog.CardKind = kind;
    try {
        PrepareGiftDialog(context, dialog);
        if (host == 7) dialog.setWindowTitle(QString()); // the terminal's dialog keeps its caption
        // Host 7 shows the dialog in its own branch, and for host 6 or an unknown host no window
        // appears.
        if (host >= 1 && host <= 5) dialog.show();
        switch (host) {
        case 1: givex_redeem(context, dialog, number, reference, requested, redeemed, result); break;
        case 2: eigen_redeem(context, dialog, number, reference, requested, redeemed, result); break;
        case 3: prepaid_redeem(context, dialog, number, reference, requested, redeemed, result); break;
        case 4: house_redeem(context, dialog, number, reference, requested, redeemed, result); break;
        case 5: itc_redeem(context, dialog, number, reference, requested, redeemed, result); break;
        case 7: softpay_redeem(context, dialog, number, reference, amount, result); break;
        default: break; // host 6 and unknown hosts: -1 without a word
        }
    } catch (const std::exception& e) {
        LogDiagnostic(context, std::string("CardRedeemOperation except: ") + e.what());
    }
    RestoreNormalCursor();
    CopyGiftResult(context, dialog);
    // Closing has its own try block and comes after the copy, so an exception from it can neither
    // lose the host's record nor change the result.
    try {
        dialog.CloseHostSession();
    } catch (const std::exception& e) {
        LogDiagnostic(context, std::string("CardRedeemOperation close except: ") + e.what());
    }
    return result;
}

} // namespace reg
