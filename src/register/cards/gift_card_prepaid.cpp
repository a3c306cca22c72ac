// TForm3's Mercury prepaid cards: the balance screen and the four requests, each on a payment
// form of its own that lives for that request alone.
#include <exception>
#include <memory>
#include <string>

#include "platform/text/format.h"
#include "platform/ui/ui_service.h"
#include "register/cards/dsi_client_x_form.h"
#include "register/cards/gift_card_dialog.h"
#include "register/cards/mercury_responses.h"
#include "register/core/register_context.h"
#include "register/data/data_context.h"
#include "register/signin/jenter.h"

namespace reg {

namespace {

using DSIClientX::XMLSnippet;
using PrepaidRequest = XMLSnippet (TDSIClientXForm::*)(const std::string&, const std::string&, double,
                                                       const std::string&, const std::string&);

// "1" while the register holds its signed-in user's record, else "0".
std::string operator_text(RegisterContext& context) {
    return context.jenter().current_user_record().empty() ? "0" : "1";
}

// One request: a payment form pointed at the prepaid hosts, the request with the card, an
// empty expiry, the amount, the reference as invoice and the operator, and the answer read
// into the record. The form is freed also when the request fails.
void prepaid_request(RegisterContext& context, PrepaidRequest request, const std::string& card,
                     const std::string& reference, double amount, MercuryPrepaidResponse& record) {
    const auto form = std::make_unique<TDSIClientXForm>(context, context.data().working_directory());
    form->ServerIPConfig(form->Settings.PrepaidHosts, 0);
    const XMLSnippet reply =
        ((*form).*request)(card, std::string(), amount, reference, operator_text(context));
    ReadPrepaidResponse(*form, reply, record);
}

} // namespace

void TForm3::PrepaidBalance(const std::string& card, const std::string& reference,
                            MercuryPrepaidResponse& result) {
    prepaid_request(context_, &TDSIClientXForm::PrePaidBalance, card, reference.empty() ? "0" : reference,
                    0.0, result);
}

bool TForm3::PrepaidIssue(const std::string& card, const std::string& reference, double amount) {
    prepaid_request(context_, &TDSIClientXForm::PrePaidIssue, card, reference, amount, PrepaidResult);
    return CmdStatusApproved(PrepaidResult.cmdStatus());
}

bool TForm3::PrepaidReload(const std::string& card, const std::string& reference, double amount) {
    prepaid_request(context_, &TDSIClientXForm::PrePaidReload, card, reference, amount, PrepaidResult);
    return CmdStatusApproved(PrepaidResult.cmdStatus());
}

bool TForm3::PrepaidRedeem(const std::string& card, const std::string& reference, double amount) {
    prepaid_request(context_, &TDSIClientXForm::PrePaidNoNSFSale, card, reference, amount, PrepaidResult);
    return CmdStatusApproved(PrepaidResult.cmdStatus());
}

void TForm3::PrepaidBalanceScreen() {
    BeginScreen();
    if (CardNumber.empty()) {
        SetStatus("Invalid Card #");
        AddResultLine(StatusHistory().front());
    } else {
        try {
            const std::string shown = CardFromTrack(CardNumber);
            AddResultLine("Card   :" + shown);
            PrepaidBalance(CardNumber, Reference, PrepaidResult);
            SetStatus("Card:" + shown + " Balance Read OK");
            AddResultLine("");
            AddResultLine("Balance:  " + platform::format_c("%.2f", PrepaidResult.balance()));
            AddResultLine("Status :   " + PrepaidResult.cmdStatus());
            AddResultLine("Host   :   " + PrepaidResult.textResponse());
        } catch (const std::exception&) {
            context_.ui().show_message("Unable to retrieve card balance, try again");
        }
    }
    SetStatus("");
    EndScreen();
}

} // namespace reg
