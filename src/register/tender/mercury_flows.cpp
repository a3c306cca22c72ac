// The Mercury credit flows, the pre-authorized cards, the pinpad card read and the RBA pinpad's
// start-up initialization (see mercury_flows.h), and what the credit and debit flows share.
#include "register/tender/mercury_flows.h"
#include "register/core/setting_numbers.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/error.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/ui/event_pump.h"
#include "register/cards/dsi_client_x_form.h"
#include "register/cards/mercury_responses.h"
#include "register/core/card_auth_blocks.h"
#include "register/core/diagnostic_log.h"
#include "register/core/register_context.h"
#include "register/core/terminal_kinds.h"
#include "register/core/track_text.h"
#include "register/data/data_context.h"
#include "register/print/card_record_lines.h"
#include "register/tender/authorization_dialogs.h"
#include "register/tender/ingenico_rba_form.h"
#include "register/tender/mercury_flow_support.h"
#include "register/tender/pay_type_settings.h"
#include "register/tender/tender_features.h"
#include "register/tender/tender_step.h"
#include "shared/sale/transaction_buffer.h"

namespace reg {

using DSIClientX::XMLSnippet;
using shared::TermTagField;

namespace mercury {

FlowValues flow_values(const RegisterContext& context, const CardAuthBlock& block) {
    FlowValues v;
    // The block counts in cents: 1250 becomes 12.50.
    v.amount = block.Amount() * 0.01;
    v.sequence = std::to_string(block.TransactionNumber());
    v.operatorId = std::to_string(context.Clerk);
    const bool refund = IsRefundTransaction(context);
    // Sign and transaction kind together give the direction. 12.50 on a sale and -12.50 on a
    // refund are purchases; -12.50 on a sale and 12.50 on a refund are returns. Zero is a purchase
    // on a sale and a return on a refund.
    v.purchase = (v.amount >= 0.0 && !refund) || (v.amount < 0.0 && refund);
    return v;
}

TDSIClientXForm& card_payment_form(RegisterContext& context) {
    TDSIClientXForm* form = mercury_state(context).CardPaymentForm;
    // mercury_credit_route and mercury_debit_route turn this error into a refused block.
    if (!form) throw platform::Error("the Mercury card payment form is not available");
    return *form;
}

int cents_from_text(double dollars) {
    // Fifteen digits absorb the binary rounding of the product: 0.29 x 100 is 28.999999999999996
    // in a double, prints as "29" and gives 29 cents, where a plain cast would give 28.
    const std::string text = platform::format_c("%.15g", dollars * 100.0);
    std::size_t used = 0;
    long long value = 0;
    try {
        // stoll stops at the first character that is no digit and reports how far it got. For
        // 12.345 the text is "1234.5" and 4 of 6 characters are used, so the test below rejects
        // it.
        value = std::stoll(text, &used);
    } catch (const std::exception&) {
        // Texts without a number, such as "nan", and values out of range end in the same error as
        // a fraction.
        used = 0;
    }
    if (used == 0 || used != text.size())
        throw platform::Error("'" + text + "' is not a valid integer value");
    return static_cast<int>(value);
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

std::string lower(std::string_view text) {
    return platform::lower_text(text);
}

bool is_stop_text(std::string_view lowered) {
    // The search is case-sensitive, so the caller has to pass the text through lower first.
    return contains(lowered, "cancel") || contains(lowered, "timeout") || contains(lowered, "nak error") ||
           contains(lowered, "does not match");
}

std::string pinpad_type(const TDSIClientXForm& form) {
    const std::string type = platform::trim(form.Settings.CadDebit.PinPadType);
    return type.empty() ? std::string("Mercury1") : type;
}

bool terminal_on(const RegisterContext& context, TermTagField field) {
    // Any number other than zero counts as on.
    return TerminalNumber(context, field) != 0;
}

int pinpad_port(const RegisterContext& context) {
    // ReadCardThroughPinpad and InitIngenicoRba take port 0 as "no pinpad" and do nothing.
    return static_cast<int>(TerminalNumber(context, TermTagField::pp_port));
}

void take_track_card(CardAuthBlock& block, const std::string& track) {
    if (!IsTrackText(track)) return;
    std::string account;
    std::string expiry;
    // Parsed into locals first, so an exception from the parser leaves the block's number and
    // expiry as they were.
    ParseTrack(track, &account, &expiry, nullptr);
    block.SetCardNumber(account);
    block.SetExpiry(expiry);
}

bool rba_reply_accepted(const TResponseRecord& record, CardAuthBlock& block, std::string_view tran_type,
                        std::string_view refusal) {
    // The error test comes first, so a failed exchange shows the pinpad's own text and not the
    // refusal about the transaction type.
    if (record.IsError()) {
        block.SetResult(0);
        block.SetResponseText(record.TextResponse);
        return false;
    }
    // Case-sensitive: in the debit flow a TranType of "Credit" does not contain "Debit" and is
    // refused.
    if (!contains(record.TranType, tran_type)) {
        block.SetResult(0);
        block.SetResponseText(refusal);
        return false;
    }
    return true;
}

} // namespace mercury

using namespace mercury;

namespace {

// The network setting is a number holding a character's code, here 94 for '^' and 95 for '_'.
constexpr std::int64_t kMercuryCanada = '^';
constexpr std::int64_t kMercuryUS = '_';

std::string comma_field(std::string_view entry, int index) {
    // Each round drops one field and its comma. For "17,ACCT,1228" and index 1 the rest is
    // "ACCT,1228", and the text up to the next comma is "ACCT". An entry with too few fields
    // answers an empty string.
    for (int i = 0; i < index; ++i) {
        const std::size_t comma = entry.find(',');
        if (comma == std::string_view::npos) return {};
        entry.remove_prefix(comma + 1);
    }
    return std::string(entry.substr(0, entry.find(',')));
}

bool unattended(const RegisterContext& context) {
    return terminal_on(context, TermTagField::unattended_operation);
}

// The card text of a track read at the pinpad into the block, and its account number and
// expiry into the sale's card fields (a track that does not parse leaves them).
void take_pinpad_track(RegisterContext& context, CardAuthBlock& block, const std::string& track) {
    // The block gets the track as read, sentinels included; mercury_credit_sale cleans it before
    // sending.
    block.SetTrack(track);
    // The account is read from the track without its sentinels.
    std::string bare = track;
    CleanTrackText(bare);
    if (IsTrackText(bare)) {
        try {
            std::string account;
            std::string expiry;
            ParseTrack(bare, &account, &expiry, nullptr);
            context.Sale.tender.cardNumber = account;
            context.Sale.tender.expiry = expiry;
        } catch (const platform::FatalExitRequested&) {
            // Only a request to end the program goes on. A parser error is dropped, because the
            // sale is sent with the track itself and does not need these two fields.
            throw;
        } catch (const std::exception&) {
        }
    }
    // Set even when the track did not parse.
    block.SetSwiped(true);
}

// The pre-authorization's header fields and PreAuthCards entry.
void store_pre_authorization(RegisterContext& context, const TDSIClientXForm& form, const XMLSnippet& reply,
                             CardAuthBlock& block, const std::string& sequence) {
    // Tested before the header and card list are touched, so neither is left half written.
    if (!context.Transaction) throw platform::Error("no sale is open");
    shared::SaleFields header = context.Transaction->header();
    // mercury_preauth_capture reads these header fields back: custname as the reference, authnum
    // as the authorization code and foid as the amount in cents. Changing the use of one here
    // means changing it there.
    header.set_text("custname", platform::trim(form.GetAcqRefData(reply)));
    header.set_integer("authed", 5);
    header.set_text("authnum", form.GetAuthCode(reply));
    // Stored in cents: 1250 here is read back by the capture as 12.50.
    header.set_real("foid", static_cast<double>(block.Amount()));
    // A swiped card may have no number in the block yet, so it is taken from the track before the
    // entry is built. A keyed card without a track keeps the number it has.
    take_track_card(block, block.Track());
    // The key is the transaction number as text; the capture looks the entry up by the sale's
    // trimmed posnum, so the two have to agree character for character. Entries already present
    // under the key are not replaced.
    mercury_state(context).PreAuthCards.push_back(
        MakePreAuthEntry(sequence, block.CardNumber(), block.Expiry()));
}

} // namespace

// ---- Terminal kinds ----

bool IsAuthMercuryCanada(const RegisterContext& context) {
    return TerminalNumber(context, TermTagField::network_service) == kMercuryCanada;
}

bool IsAuthMercuryUS(const RegisterContext& context) {
    return TerminalNumber(context, TermTagField::network_service) == kMercuryUS;
}

// ---- Pre-authorized cards ----

std::string MakePreAuthEntry(std::string_view key, std::string_view account, std::string_view expiry) {
    // The parts are joined as "key,account,expiry" without escaping. A comma inside one of them
    // would shift the fields that PreAuthAccount and PreAuthExpiry read.
    std::string entry(key);
    entry += ',';
    entry += account;
    entry += ',';
    entry += expiry;
    return entry;
}

std::string PreAuthKey(std::string_view entry) {
    return comma_field(entry, 0);
}
std::string PreAuthAccount(std::string_view entry) {
    return comma_field(entry, 1);
}
std::string PreAuthExpiry(std::string_view entry) {
    return comma_field(entry, 2);
}

int FindPreAuthCard(RegisterContext& context, std::string_view key) {
    const std::vector<std::string>& cards = mercury_state(context).PreAuthCards;
    for (std::size_t i = 0; i < cards.size(); ++i)
        if (PreAuthKey(cards[i]) == key) return static_cast<int>(i);
    return -1;
}

void RemovePreAuthCard(RegisterContext& context, std::string_view key) {
    const int index = FindPreAuthCard(context, key);
    // An unknown key is no error.
    if (index < 0) return;
    std::vector<std::string>& cards = mercury_state(context).PreAuthCards;
    std::string& entry = cards[static_cast<std::size_t>(index)];
    // Assigning the same length overwrites the characters in place, so no new buffer is allocated
    // that would leave the old one behind.
    entry.assign(entry.size(), '\0'); // the card number does not linger in freed memory
    // Later entries move down by one, which makes any index kept from an earlier FindPreAuthCard
    // call invalid.
    cards.erase(cards.begin() + index);
}

// ---- Credit ----

void mercury_credit_route(RegisterContext& context, CardAuthBlock& block, bool card_data) {
    try {
        // With neither a number nor a track the card has to be read first. The card read flows
        // call mercury_credit_sale themselves, so this route returns after them. On a terminal of
        // neither Mercury kind the block stays unchanged.
        if (platform::trim(block.CardNumber()).empty() && platform::trim(block.Track()).empty()) {
            if (IsAuthMercuryCanada(context))
                mercury_cad_card_read(context, block);
            else if (IsAuthMercuryUS(context))
                mercury_us_card_read(context, block);
            return;
        }
        mercury_credit_sale(context, block, card_data);
    } catch (const platform::FatalExitRequested&) {
        // Caught ahead of std::exception, so that a request to end the program is passed on and
        // not turned into a refused card.
        throw;
    } catch (const std::exception& e) {
        // A failure outside the flows' own rules (the pinpad form not installed) is no approval.
        context.LogDiagnostic(std::string("Mercury credit except: ") + e.what());
        block.SetResponseText(e.what());
        block.SetResult(0);
    }
}

void mercury_credit_sale(RegisterContext& context, CardAuthBlock& block, bool swiped) {
    const FlowValues v = flow_values(context, block);
    XMLSnippet reply;
    TDSIClientXForm* form = nullptr;
    // For the catch rows below: the form is still null if its lookup threw, and the text is then
    // empty.
    auto reply_text = [&] { return form ? form->GetTextResponse(reply) : std::string(); };
    try {
        std::string track = block.Track();
        CleanTrackText(track);
        // The cleaned track goes back into the block, because store_pre_authorization parses it
        // from there.
        block.SetTrack(track);
        form = &card_payment_form(context);
        const std::string account = block.CardNumber();
        const std::string expiry = block.Expiry();
        const double amount = std::fabs(v.amount);
        const bool preAuth = MercuryPreAuthMode(context);
        // A swiped card is sent by its track, a keyed one by number and expiry. Returns are tested
        // before the pre-authorization mode, so a return is never sent as a pre-authorization.
        if (!v.purchase)
            reply = swiped ? form->CreditReturnTrack2(track, amount, v.sequence, v.operatorId)
                           : form->CreditReturn(account, expiry, amount, v.sequence, v.operatorId);
        else if (preAuth)
            reply = swiped
                        ? form->CreditPreAuthTrack2(track, v.amount, v.amount, v.sequence, v.operatorId)
                        : form->CreditPreAuth(account, expiry, v.amount, v.amount, v.sequence, v.operatorId);
        else
            reply = swiped ? form->CreditSaleTrack2(track, v.amount, v.sequence, v.operatorId)
                           : form->CreditSale(account, expiry, v.amount, v.sequence, v.operatorId);
        // These three are set before the checks, so the block has the reply's values even when
        // CheckAllResponses then throws.
        block.SetApproval(form->GetAuthCode(reply));
        block.SetFrench(form->IsFrench(reply));
        block.SetResponseText(form->GetTextResponse(reply));
        form->CheckAllResponses(reply);
        if (!preAuth) {
            block.SetResult(1);
            return;
        }
        store_pre_authorization(context, *form, reply, block, v.sequence);
        // Result 2 tells a stored pre-authorization from a completed sale, which gives 1.
        block.SetResult(2);
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const DSIClientX::EReferralResponse&) {
        // A referral gives -1 on an attended terminal and a plain refusal on an unattended one.
        block.SetResult(unattended(context) ? 0 : -1);
    } catch (const DSIClientX::EDeclined&) {
        block.SetResponseText(reply_text());
        block.SetResult(0);
    } catch (const DSIClientX::ENoConnection&) {
        block.SetResponseText(reply_text());
        // No connection gives -1 only if the terminal is attended and support_real_time_voice_auth
        // is off; either setting turns it into 0.
        int result = terminal_on(context, TermTagField::support_real_time_voice_auth) ? 0 : -1;
        if (unattended(context)) result = 0;
        block.SetResult(result);
    } catch (const std::exception&) {
        block.SetResponseText(reply_text());
        // The command status has the last word: an approved reply counts even though a later step
        // threw. Without a form there is no reply to ask. An exception from the status itself
        // leaves to the caller, which refuses the block.
        block.SetResult(form && CmdStatusApproved(form->GetCmdStatus(reply)) ? 1 : 0);
    }
}

void MercuryPinpadResetWait(RegisterContext& context) {
    SafeProcessMessages(context);
    ShowPinpadStatus(context);
}

void mercury_cad_card_read(RegisterContext& context, CardAuthBlock& block) {
    const FlowValues v = flow_values(context, block);
    // The form lookup and the pinpad call stand outside the try, so their errors reach
    // mercury_credit_route, which shows their own text instead of the card read message below.
    TDSIClientXForm& form = card_payment_form(context);
    // A debit sale of 0.00 serves only to read the card: its track is taken from the reply, and
    // the real amount is sent by mercury_credit_sale.
    const XMLSnippet reply = form.CADDebitSale(0.0, v.sequence, v.operatorId, pinpad_port(context),
                                               terminal_on(context, TermTagField::debit_gratuity));
    const std::string track = form.GetTrack2(reply);
    const std::string text = lower(form.GetTextResponse(reply));
    // Tested before the track is used, so a cancelled or timed out read sends no credit request.
    if (is_stop_text(text)) {
        if (lower(pinpad_type(form)) == "mercury1" && contains(text, "timeout waiting for pinpad"))
            MercuryPinpadResetWait(context);
        block.SetResponseText(text);
        block.SetResult(0);
        return;
    }
    try {
        take_pinpad_track(context, block, track);
        // Passed as swiped, so the request uses the track and works even if no account number
        // could be parsed.
        mercury_credit_sale(context, block, true);
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception&) {
        block.SetResponseText("Unable to read card, please try again");
        block.SetResult(0);
    }
}

void mercury_us_card_read(RegisterContext& context, CardAuthBlock& block) {
    const FlowValues v = flow_values(context, block);
    TResponseRecord record;
    {
        // The scope ends the pinpad form's life before the credit request is made.
        TDSIIngenicoRbaxForm rba;
        rba.ComPort = pinpad_port(context);
        const XMLSnippet reply = rba.CreditTransaction(v.amount);
        rba.ReadResponse(record, reply);
    }
    // The block already holds the refusal and its text at this point.
    if (!rba_reply_accepted(record, block, "Credit", "Switch from Credit to Debit is not allowed")) return;
    try {
        take_pinpad_track(context, block, record.Track2);
        mercury_credit_sale(context, block, true);
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception&) {
        // mercury_credit_sale settles most failures itself, so this text appears only for an
        // exception that leaves it or take_pinpad_track.
        block.SetResponseText("Unable to process, please try again");
        block.SetResult(0);
    }
}

int mercury_voice_auth(RegisterContext& context, CardAuthBlock& block, bool swiped,
                       const std::string& auth_code) {
    const FlowValues v = flow_values(context, block);
    XMLSnippet reply;
    TDSIClientXForm* form = nullptr;
    try {
        std::string track = block.Track();
        CleanTrackText(track);
        block.SetTrack(track);
        form = &card_payment_form(context);
        // The sign alone picks the code: 12.50 is sent as "VoiceAuth", -12.50 as "Return" with an
        // amount of 12.50.
        const char* tranCode = v.amount >= 0.0 ? "VoiceAuth" : "Return";
        const double amount = std::fabs(v.amount);
        if (swiped) {
            std::string bare;
            // Drops the track 2 start and end sentinels wherever they stand, so ";ACCT=EXP?"
            // becomes "ACCT=EXP".
            for (const char c : track)
                if (c != ';' && c != '?') bare += c;
            reply =
                form->CreditWithAuthCodeTrack2(bare, amount, v.sequence, v.operatorId, auth_code, tranCode);
        } else {
            reply = form->CreditWithAuthCode(block.CardNumber(), block.Expiry(), amount, v.sequence,
                                             v.operatorId, auth_code, tranCode);
        }
        // Set before the check, because the catches below write only the result and leave this
        // text for the operator.
        block.SetResponseText(form->GetTextResponse(reply));
        form->CheckCmdResponse(reply);
        block.SetResult(1);
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const DSIClientX::EDeclined&) {
        block.SetResult(0);
    } catch (const DSIClientX::ENoConnection&) {
        // No connection is a plain 0 here; the -1 of mercury_credit_sale does not occur in this
        // flow.
        block.SetResult(0);
    } catch (const std::exception&) {
        block.SetResult(form && CmdStatusApproved(form->GetCmdStatus(reply)) ? 1 : 0);
    }
    return block.Result();
}

// Works from the open sale's header and the stored card entry, not from a card block. The
// authorized amount is written only on success, so the caller must not use it when the answer is
// false. The card entry stays in the list; removing it is a separate call to RemovePreAuthCard.
bool mercury_preauth_capture(RegisterContext& context, double tip, double& authorized) {
    MercuryState& state = mercury_state(context);
    try {
        if (!context.Transaction) throw platform::Error("no sale is open");
        const shared::ConstSaleFields header = std::as_const(*context.Transaction).header();
        const double amount = header.real("foid") * 0.01;
        const std::string posnum = platform::trim(header.text("posnum"));
        const std::string clerk = std::to_string(header.integer("clerk"));
        const std::string authCode = header.text("authnum");
        const std::string reference = header.text("custname");
        std::string account;
        std::string expiry;
        // If no entry is found, number and expiry go out empty and the request still carries the
        // reference and authorization code from the header.
        if (const int index = FindPreAuthCard(context, posnum); index >= 0) {
            account = PreAuthAccount(state.PreAuthCards[static_cast<std::size_t>(index)]);
            expiry = PreAuthExpiry(state.PreAuthCards[static_cast<std::size_t>(index)]);
        }
        const auto form = std::make_unique<TDSIClientXForm>(context, context.data().working_directory());
        // The condition is never true, so the wait always runs to its time limit.
        platform::ui::wait_until(
            context.clock(), 100, [] { return false; }, 100, context.ui());
        const XMLSnippet reply = form->CreditPreAuthCapture(account, expiry, amount, amount, tip, posnum,
                                                            clerk, authCode, reference);
        // Cleared first, so that a failure while reading the new text does not leave the text of
        // an earlier answer standing.
        state.LastResponseText.clear();
        state.LastResponseText = form->GetTextResponse(reply);
        form->CheckAllResponses(reply);
        authorized = form->GetAuthorizedAmount(reply);
        return true;
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception&) {
        return false;
    }
}

// ---- Pinpad card read and start-up ----

std::string ReadCardThroughPinpad(RegisterContext& context) {
    const int port = pinpad_port(context);
    // Tested before any form is created: without a pinpad port or outside Mercury the answer is an
    // empty track.
    if (port == 0 || !IsAuthMercury(context)) return {};
    try {
        TDSIClientXForm form(context, context.data().working_directory());
        // As in mercury_cad_card_read, a debit sale of zero is used only for its track. There is
        // no block here, so sequence and operator are "0", and the gratuity prompt is off.
        const XMLSnippet reply = form.CADDebitSale(0.0, "0", "0", port, false);
        return form.GetTrack2(reply);
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("ReadCardThroughPinpad except: ") + e.what());
        // A failed read looks the same to the caller as no pinpad; only the log tells them apart.
        return {};
    }
}

void InitIngenicoRba(RegisterContext& context) {
    const int port = pinpad_port(context);
    if (port == 0) return;
    try {
        TDSIIngenicoRbaxForm rba;
        rba.ComPort = port;
        // These names have to match the words rba_reply_accepted looks for in the reply's
        // transaction type, "Credit" and "Debit". Both are set before SendInit.
        rba.TranType1 = "Credit";
        rba.TranType2 = "Debit";
        rba.SendInit();
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        // A pinpad that cannot be initialized is only logged, so start-up goes on.
        context.LogDiagnostic(std::string("InitIngenicoRba except: ") + e.what());
    }
}

void TenderDeviceHost::mercury_credit_route(CardAuthBlock& block, bool card_data) {
    // The qualification is needed: inside the class the plain name finds this member first, not
    // the free function.
    reg::mercury_credit_route(context_, block, card_data);
}

void TenderDeviceHost::mercury_debit_route(CardAuthBlock& block) {
    reg::mercury_debit_route(context_, block);
}

int TenderDeviceHost::StartPayment(double amount, int tender, std::string_view amountText, int reserved,
                                   int tenderIndex, int flag) {
    // StartPayment works on this local copy, so the caller's text stays as it was.
    std::string entry(amountText);
    // The int flag becomes a bool; any value other than zero is true.
    return reg::StartPayment(context_, amount, tender, entry, reserved, tenderIndex, flag != 0);
}

void TenderDeviceHost::PrintTeliumCardRecord() {
    add_card_record_lines(context_);
}

} // namespace reg
