// The gift-card stages of the tender step: the sale's own gift-card lines (activated or
// redeemed with the store's gift-card host before the tender) and the gift-card tenders of the
// hosts, with the SoftPay terminal's gift cards before them.
//
// A host operation confirmed here stays done, with its reference row, whatever later ends the
// tender: the void of the sale reverses them (register/cards/gift_void_reversal.h), nothing
// here does.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/ui/ui_service.h"
#include "register/cards/gift_card_dialog.h"
#include "register/cards/gift_void_reversal.h"
#include "register/core/diagnostic_log.h"
#include "register/core/option_readers.h"
#include "register/core/register_context.h"
#include "register/core/sale_text.h"
#include "register/core/setting_numbers.h"
#include "register/core/tender_facts.h"
#include "register/core/terminal_kinds.h"
#include "register/data/messages.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/devices/softpay_terminal.h"
#include "register/print/card_slip.h"
#include "register/sale/item_input.h"
#include "register/sale/sale_lines.h"
#include "register/signin/jinput.h"
#include "register/tables/orvanta_queries.h"
#include "register/tender/card_tenders.h"
#include "register/tender/tender_features.h"
#include "register/tender/tender_stages.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

using shared::StoreTagField;

constexpr std::int64_t kGiftTextLine = 5;
constexpr const char* kLineTagField = "dept";    // a text line's code
constexpr const char* kActivatedField = "stock"; // set once the host carried out the line
// The kind handed to the host operations for a gift-card tender; sale lines pass their own trimmed
// code instead.
constexpr const char* kGiftKind = "GC";
constexpr const char* kUnableToProcess = "Unable to Process Card: ";

// SoftPay terminal answer tags.
constexpr int kTerminalCardTag = 11001;
// The text under this tag is read as a whole number of cents.
constexpr int kTerminalAmountTag = 11003;
constexpr int kTerminalAuthorizationTag = 11004;

// The values are compared with the GC_host setting, so they must keep their numbers.
enum GiftHost { Givex = 1, Eigen = 2, Mercury = 3, House = 4, Itc = 5, PaymentechSoftPay = 7 };

std::string posnum(const RegisterContext& context) {
    return SaleHeaderText(context, "posnum");
}

std::string cut(std::string text, std::size_t n) {
    if (text.size() > n) text.resize(n);
    return text;
}

// The card number passes through MaskCardNumber before it reaches the log; keep it so for new
// callers.
void log_activation(RegisterContext& context, const std::string& card, double amount, const char* source) {
    context.LogDiagnostic(platform::format_c("tillpoint5(receive_payment) : activated giftcard (%s:%.2f) based on %s",
                                             MaskCardNumber(card).c_str(), amount, source));
}

// The reference row of a card sold or loaded by the sale (line: its index in the sale).
void insert_purchase_reference(RegisterContext& context, int host, const std::string& card, double amount, int line) {
    // Givex and Mercury rows take their reference from the last result kept in context.GiftHost,
    // so the row must be written right after the host operation, before another one replaces that
    // result. Givex gets the amount without its sign, the other hosts get it signed. A host
    // without a case here, such as Itc, gets no row.
    RegisterSettings& settings = context.settings();
    const std::string number = posnum(context);
    switch (host) {
    case Givex:
        MakeGivexPurchaseQuery(context)->Insert(
            number, card, GiftHostReference(context.GiftHost.LastGivexResult.hostMessage()), "", std::fabs(amount));
        break;
    case Mercury: {
        const MercuryPrepaidResponse& last = context.GiftHost.LastPrepaidResult;
        TQryZuzPrePaidTransRefPurchase(settings).Insert(number, card, last.refNo(), last.authCode(), amount,
                                                        last.newIssue());
        break;
    }
    case Eigen:
        TQryEigenGcTransRefPurchase(settings).Insert(number, card, "", "", amount);
        break;
    case House:
        // For House the index of the sale line serves as the reference text, which ties the row to
        // its line; the tender row below has no line and passes an empty text.
        TQryOrvantaGcTransRefPurchase(settings).Insert(number, card, std::to_string(line), "", amount, false);
        break;
    default:
        break;
    }
}

// The reference row of a gift-card tender.
void insert_tender_reference(RegisterContext& context, int host, const std::string& card, double amount) {
    // As with the purchase rows, the last host result must still be the one of this tender. Itc
    // has a case here because it can take a tender, and its table differs from those of the
    // gift-card hosts.
    RegisterSettings& settings = context.settings();
    const std::string number = posnum(context);
    switch (host) {
    case Givex:
        MakeGivexTenderQuery(context)->Insert(
            number, card, GiftHostReference(context.GiftHost.LastGivexResult.hostMessage()), "", std::fabs(amount));
        break;
    case Mercury: {
        const MercuryPrepaidResponse& last = context.GiftHost.LastPrepaidResult;
        TQryZuzPrePaidTransRefTender(settings).Insert(number, card, last.refNo(), last.authCode(), amount, false);
        break;
    }
    case Eigen:
        TQryEigenGcTransRefTender(settings).Insert(number, card, "", "", amount);
        break;
    case House:
        TQryOrvantaGcTransRefTender(settings).Insert(number, card, "", "", amount, false);
        break;
    case Itc:
        TQryVivEvuvaziTransRefTender(settings).Insert(number, card, "", "", amount, false);
        break;
    default:
        break;
    }
}

// A line of the item of the nearest line before `index` that is not a text line, for the
// amount (quantity 1); false when there is no such line or the item refused it.
bool add_offset_line(RegisterContext& context, int index, double amount) {
    const shared::TransactionBuffer& sale = std::as_const(*context.Transaction);
    for (int k = index - 1; k >= 0; --k) {
        const auto line = sale.line(k);
        if (line.integer("type") == kGiftTextLine) continue;
        std::string code = platform::trim(line.text("code"));
        const std::string department = platform::trim(line.text("dept"));
        ItemInputRequest request;
        request.quantity = 1.0;
        request.price = amount;
        // A refusal ends the search at once; no earlier item is tried. add_detail comes after the
        // request was accepted, so a refused item adds no line.
        if (input_detail(context, code, department, request) != kItemInputReady) return false;
        add_detail(context);
        return true;
    }
    return false;
}

// The mark is kept twice, in the tender work area and in the transaction header, and both must
// agree. The header is written only when a transaction is open.
void set_authed(RegisterContext& context) {
    context.Sale.tender.authed = 3;
    if (context.Transaction) context.Transaction->header().set_integer("authed", 3);
}

// What a host's gift-card tender does differently.
struct HostTender {
    int host;
    const char* escapeReason;
    const char* failureReason;
};

// One row for each host that goes through host_tender, with the texts that end the stage after
// Escape and after a refused operation. GiftCardTenders picks the row by host; a host without a
// row is passed over.
constexpr HostTender kHostTenders[] = {
    {Eigen, "key abort 3", "Gift Card"},   {Givex, "key abort 4", "Gift Card 2"}, {Mercury, "key abort 5", "Gift Card 4"},
    {House, "key abort 6", "Gift Card 5"}, {Itc, "key abort 7", "ITC"},
};

// Prompts for the card, settles number and amount, runs the host operation, and then brings the
// run in line with what the host did. Nothing is marked or recorded before the host has answered
// 1, so each earlier exit leaves no reference row.
StageExit host_tender(RegisterContext& context, TenderRun& run, const HostTender& rule) {
    TenderFeatures& features = tender_features(context);
    TenderWorkArea& card = context.Sale.tender;
    const int pay = run.payType;

    CardPrompt prompt;
    // Pay types count from 1 and the names from 0, so payType must be at least 1 here.
    const std::string name = context.Tenders.names[static_cast<std::size_t>(pay - 1)];
    if (rule.host == House) {
        prompt.caption = VoucherPromptCaption(context, pay, name);
    } else {
        // The name is cut or padded to five characters, and " # " is added unless the name has a
        // '#' anywhere: "Gift Card" becomes "Gift  # :".
        prompt.caption = platform::format_c("%5.5s%s:", name.c_str(),
                                            name.find('#') != std::string::npos ? " " : " # ");
    }
    prompt.text = card.cardNumber;
    prompt.inputKind = 'x';
    prompt.exitKeys = {kCardSwipeKey, kCardScanKey, PayTypeKey(context, pay), kCardPromptExitKey};
    const int key = RunCardPrompt(context, prompt);
    if (key == 27) {
        ClearCardFields(context);
        return StageExit::End(-1, rule.escapeReason);
    }
    std::string number = cut(prompt.text, kCardNumberChars);
    if (key == kCardSwipeKey) {
        // The swiped text is stored in the work area first, because GiftCardFromSwipe is handed
        // only the context and the Givex flag, not the text. A scan instead takes its number from
        // the scan buffer and ignores the prompt's text.
        card.cardNumber = number;
        number = GiftCardFromSwipe(context, rule.host == Givex);
    } else if (key == kCardScanKey) {
        number = cut(context.prompts().scan_buffer, kCardNumberChars);
    }
    // Enter on an empty prompt differs by host: Eigen ends the stage, Mercury reads the card
    // through its own feature, and the others go on with an empty number.
    if (number.empty() && key == 13) {
        if (rule.host == Eigen) return StageExit::End(-1, "card swipe");
        if (rule.host == Mercury) number = cut(features.ReadMercuryCard(context), kCardNumberChars);
    }

    run.keptNumber = number;
    card.cardNumber.clear();
    // A tender of 0 means that no amount was given, so the amount due is taken. The sign then
    // comes from the sale's total alone: a tender of 20 becomes 20 on a total of 35.50 and -20 on
    // a total of -35.50. A total of exactly 0 also gives the negative form.
    double amount = run.tender != 0.0 ? run.tender : context.Sale.payment.amountDue;
    amount = context.Sale.totals.total > 0.0 ? std::fabs(amount) : -std::fabs(amount);

    double hosts_amount = 0.0;
    bool done = false;
    // A positive amount is redeemed from the card, and the host may take less than asked. The row
    // and the tender therefore use `redeemed`, not `amount`.
    if (amount > 0.0) {
        double redeemed = 0.0;
        done = features.CardRedeemOperation(context, &run.keptNumber, redeemed, kGiftKind, amount) == 1;
        if (done) {
            set_authed(context);
            card.cardNumber.clear();
            insert_tender_reference(context, rule.host, run.keptNumber, redeemed);
            hosts_amount = redeemed;
        }
    } else {
        const char* kind = rule.host == House ? "" : kGiftKind;
        // The operation expects a positive value, so the negative amount is turned round: -20 puts
        // 20 on the card. House gets an empty kind here, though its redemptions use the common
        // one.
        done = features.CardValueOperation(context, &run.keptNumber, kind, -amount) == 1;
        if (done) {
            set_authed(context);
            card.cardNumber.clear();
            insert_tender_reference(context, rule.host, run.keptNumber, amount);
            hosts_amount = -amount;
            if (rule.host == House) log_activation(context, run.keptNumber, hosts_amount, "Gift Card Tender");
        }
    }
    // The work area's number is cleared on failure as well, so the warning is built from the local
    // copy. Eigen alone shows a message here; the other hosts only beep.
    if (!done) {
        card.cardNumber.clear();
        if (rule.host == Eigen) context.ui().warning("", kUnableToProcess + number);
        beep(context.data());
        return StageExit::End(-1, rule.failureReason);
    }
    // The tender follows the host: with 50 asked and 30 redeemed, run.tender becomes 30 and the
    // entry text is rebuilt to match. The entry is emptied first, so an amount of 0 leaves it
    // blank. `typed` is set so that the amount counts as entered.
    if (hosts_amount != run.tender) {
        run.tender = hosts_amount;
        run.entry.clear();
        if (hosts_amount != 0.0) run.entry = cut(format_amount(hosts_amount, 2), kAmountEntryWidth);
        run.typed = true;
    }
    return StageExit::Continue();
}

StageExit softpay_tender(RegisterContext& context, TenderRun& run) {
    TenderFeatures& features = tender_features(context);
    const double amount = run.tender != 0.0 ? run.tender : context.Sale.payment.amountDue;
    context.Sale.tender.cardNumber.clear();
    std::vector<std::string> slip;

    // `label` doubles as the success flag: it stays null unless the terminal's operation answered
    // 1. Unlike host_tender, a total of exactly 0 goes to the redemption here.
    const char* label = nullptr;
    if (context.Sale.totals.total >= 0.0) {
        double redeemed = 0.0;
        if (features.CardRedeemOperation(context, &run.keptNumber, redeemed, kGiftKind, amount) == 1)
            label = "Redeemed: ";
    } else if (features.CardValueOperation(context, &run.keptNumber, kGiftKind, amount) == 1) {
        label = "Added   : ";
    }
    if (label == nullptr) {
        // A failed operation also drops the amount given before, so the next attempt starts from
        // the amount due.
        run.tender = 0.0;
        return StageExit::End(-1, "");
    }
    TGlobalSoftPay* terminal = context.SoftPayTerminal.get();
    const auto tag = [terminal](int n) { return terminal ? terminal->TagText(n) : std::string(); };
    // The amount comes from the terminal's answer, not from `redeemed`: "2550" gives 25.50. With
    // no terminal object or an empty tag it becomes 0. The tags must be read before another
    // terminal operation replaces them.
    run.tender = std::atoi(tag(kTerminalAmountTag).c_str()) / 100.0;
    set_authed(context);
    run.typed = true;
    slip.emplace_back("");
    slip.push_back("Card #  : " + tag(kTerminalCardTag));
    slip.push_back("Auth #  : " + tag(kTerminalAuthorizationTag));
    // All labels are ten characters wide, so the values line up on the slip.
    slip.push_back(label + platform::format_c("%.2f", run.tender));
    slip.emplace_back("");
    features.PrintTextLines(context, slip);
    return StageExit::Continue();
}

} // namespace

// Walks the sale's gift-card text lines: amounts of 0 or more are put on the card, negative ones
// are redeemed. A line carried out is marked in kActivatedField, and marked lines are skipped, so
// a tender started again does not repeat them at the host.
StageExit RewardGiftCardLines(RegisterContext& context, TenderRun&) {
    const int host = static_cast<int>(StoreNumber(context, StoreTagField::GC_host));
    if (host == 0 || host == 6 || host == 7 || !context.Transaction) return StageExit::Continue();
    TenderFeatures& features = tender_features(context);
    shared::TransactionBuffer& sale = *context.Transaction;
    // The line count is read anew on each pass, since add_offset_line can lengthen the sale within
    // the loop.
    for (int i = 0; i < sale.line_count(); ++i) {
        const auto line = std::as_const(sale).line(i);
        if (line.integer("type") != kGiftTextLine || !IsGiftCardLineCode(line.text(kLineTagField)) ||
            line.integer(kActivatedField) != 0)
            continue;
        const std::string desc = line.text("desc");
        // The card number starts at the fourth character of the description; a description of
        // three characters or fewer gives an empty number.
        const std::string card = platform::trim(desc.size() > 3 ? desc.substr(3) : std::string());
        const std::string kind = platform::trim(line.text(kLineTagField));
        const double amount = line.real("amount");
        if (amount >= 0.0) {
            // A refused load does not stop the tender. The line stays unmarked, so a later run of
            // this stage tries it again.
            if (features.CardValueOperation(context, &card, kind, amount) != 1) continue;
            log_activation(context, card, amount, "rewards awarded");
            sale.line(i).set_integer(kActivatedField, 1);
            insert_purchase_reference(context, host, card, amount, i);
            continue;
        }
        const double positive = -amount;
        double redeemed = 0.0;
        if (features.CardRedeemOperation(context, &card, redeemed, kind, positive) == 1) {
            sale.line(i).set_integer(kActivatedField, 1);
            insert_purchase_reference(context, host, card, amount, i);
            // The part the card could not cover becomes a line of its own: a line of -50 with 30
            // redeemed adds -20. Both sides are compared in rounded cents, so a tiny
            // floating-point difference adds no line.
            if (round_cents(redeemed) != round_cents(positive)) add_offset_line(context, i, round_cents(amount + redeemed));
            continue;
        }
        // A refused redemption voids the line, retags it and adds its whole amount on an item
        // line, then ends the tender. Lines done earlier in the loop keep their mark and are not
        // undone.
        sale.line(i).set_text(kLineTagField, "GX");
        sale.line(i).set_integer("void", 1);
        add_offset_line(context, i, amount);
        context.ui().warning("", kUnableToProcess + card);
        beep(context.data());
        return StageExit::End(-1, "Gift Card invalid");
    }
    return StageExit::Continue();
}

// SoftPay is tried first because it has no row in kHostTenders: when its conditions fail, the loop
// finds no match and the tender goes on without a gift card.
StageExit GiftCardTenders(RegisterContext& context, TenderRun& run) {
    const int host = static_cast<int>(StoreNumber(context, StoreTagField::GC_host));
    const std::int64_t gift_type = StoreNumber(context, StoreTagField::giftcard_type);
    const bool gift_pay_type = gift_type != 0 && gift_type == run.payType;
    if (host == PaymentechSoftPay && IsAuthPaymentechSoftPay(context) && gift_pay_type)
        return softpay_tender(context, run);
    for (const HostTender& rule : kHostTenders) {
        if (rule.host != host) continue;
        // Itc is recognised by its own pay-type check and does not depend on the giftcard_type
        // setting. The other hosts need that setting to be non-zero and equal to the pay type in
        // use.
        const bool applies = rule.host == Itc ? !IsItcTender(context, run.payType).empty() : gift_pay_type;
        if (applies) return host_tender(context, run, rule);
    }
    return StageExit::Continue();
}

} // namespace reg
