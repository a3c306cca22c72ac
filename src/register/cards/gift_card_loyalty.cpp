// Mercury loyalty points through the gift and loyalty card dialog: the points balance (its
// screen and dialog, and the card and balance on the receipt) and the points redemption of the
// tender step. Each request runs on a payment form of its own; the dialog's answer is copied
// whole into the context after every run, where the receipt's points box reads it.
#include <exception>
#include <memory>
#include <string>

#include <QPushButton>

#include "platform/text/format.h"
#include "platform/ui/ui_service.h"
#include "register/cards/dsi_client_x_form.h"
#include "register/cards/gift_card_dialog.h"
#include "register/cards/mercury_responses.h"
#include "register/core/card_masks.h"
#include "register/core/register_context.h"
#include "register/data/data_context.h"
#include "register/sale/sale_lines.h"

namespace reg {

namespace {

using DSIClientX::XMLSnippet;
using LoyaltyRequest = XMLSnippet (TDSIClientXForm::*)(const std::string&, const std::string&, double,
                                                       const std::string&, const std::string&);

std::string whole(double value) {
    return platform::format_c("%.0f", value);
}

// One request: a payment form pointed at the prepaid hosts; the card, an empty expiry, the
// points, the invoice ("0" when empty) and the operator "1"; the answer read into the record.
void loyalty_request(RegisterContext& context, LoyaltyRequest request, const std::string& card,
                     const std::string& invoice, double points, MercuryLoyaltyResponse& record) {
    const auto form = std::make_unique<TDSIClientXForm>(context, context.data().working_directory());
    form->ServerIPConfig(form->Settings.PrepaidHosts, 0);
    const XMLSnippet reply =
        ((*form).*request)(card, std::string(), points, invoice.empty() ? "0" : invoice, "1");
    ReadLoyaltyResponse(*form, record, reply, points);
}

} // namespace

void TForm3::LoyaltyBalanceRequest(const std::string& card, const std::string& invoice,
                                   MercuryLoyaltyResponse& result) {
    loyalty_request(context_, &TDSIClientXForm::LoyaltyBalance, card, invoice, 0.0, result);
}

bool TForm3::LoyaltySubtractRequest(const std::string& card, const std::string& invoice, double points) {
    loyalty_request(context_, &TDSIClientXForm::LoyaltySubtract, card, invoice, points, LoyaltyResult);
    return CmdStatusApproved(LoyaltyResult.cmdStatus());
}

void TForm3::LoyaltyBalanceScreen() {
    BeginScreen();
    if (CardNumber.empty()) {
        SetStatus("Invalid Card #");
        AddResultLine(StatusHistory().front());
    } else {
        try {
            AddResultLine("Card   :" + CardFromTrack(CardNumber));
            LoyaltyBalanceRequest(CardNumber, Reference, LoyaltyResult);
            SetStatus("Card:" + CardNumber + " Balance Read OK");
            AddResultLine("");
            AddResultLine("Balance:  " + whole(LoyaltyResult.totalPointsBalance()));
            AddResultLine("Status :  " + LoyaltyResult.cmdStatus());
            AddResultLine("Host   :  " + LoyaltyResult.textResponse());
        } catch (const std::exception&) {
            context_.ui().show_message("Unable to retrieve card balance, try again");
        }
        SetStatus("");
    }
    EndScreen();
}

bool TForm3::LoyaltyBalanceDialog(const std::string& card, const std::string& invoice, std::string&) {
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    show();
    if (card.empty()) return false;
    CardNumber = card;
    Reference = invoice;
    LoyaltyBalanceScreen();
    bitbtnInfoOnReceipt->show();
    hide();
    return context_.ui().run_modal(*this) == platform::ui::ModalResult::OK;
}

int LoyaltyPointsBalance(RegisterContext& context, std::string* card_field) {
    if (card_field == nullptr) return 0;
    TForm3 dialog(context);
    try {
        dialog.PointsCaption = "Card #:";
        dialog.PointsBalanceCaption = "Points Balance:";
        dialog.setWindowTitle(QStringLiteral("Loyalty Points"));
        dialog.LoyaltyBalanceDialog(*card_field, SaleHeaderText(context, "posnum"), *card_field);
    } catch (const std::exception&) {
        // The dialog part ends; the answer so far is still copied.
    }
    RestoreNormalCursor();
    context.GiftHost.LastLoyaltyResponse = dialog.LoyaltyResult;
    if (dialog.InfoOnReceipt) {
        AddTextLine(context, "Loyalty: " + MaskMercuryCard(*card_field));
        AddTextLine(context, "Balance: " + whole(dialog.LoyaltyResult.totalPointsBalance()));
    }
    return 1;
}

int RedeemLoyaltyPoints(RegisterContext& context, const std::string& card, const std::string& invoice,
                        double points) {
    int result = -1;
    TForm3 dialog(context);
    try {
        PrepareGiftDialog(context, dialog);
        if (GiftStoreSetting(context, shared::StoreTagField::giftcard_type) != 0)
            dialog.setWindowTitle(QStringLiteral("Loyalty Card"));
        dialog.show();
        if (dialog.LoyaltySubtractRequest(card, invoice, points)) {
            result = 1;
            const MercuryLoyaltyResponse& answer = dialog.LoyaltyResult;
            for (const std::string& line :
                 {std::string(), std::string("Redeem Points"), MaskMercuryCard(card),
                  "Points   : " + whole(points), "Balance  : " + whole(answer.totalPointsBalance()),
                  "Host     : " + answer.textResponse(), "RefNo    : " + answer.refNo(),
                  "AuthCode : " + answer.authCode(), std::string()})
                AddTextLine(context, line);
        } else {
            // The clerk reads the refusal and closes the dialog.
            dialog.hide();
            dialog.BitBtn1->show();
            dialog.BitBtn1->setFocus();
            context.ui().run_modal(dialog);
        }
    } catch (const std::exception&) {
        // Dropped: the redemption counts as not approved.
    }
    RestoreNormalCursor();
    context.GiftHost.LastLoyaltyResponse = dialog.LoyaltyResult;
    return result;
}

} // namespace reg
