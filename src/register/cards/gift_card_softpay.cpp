// Gift cards through the SoftPay terminal: hosts 6 (Global SoftPay) and 7 (Paymentech
// SoftPay) have no library; the terminal of the main form reads the card and carries out the
// operation. Here are the dialog's thin bridges to it, the host-6 balance screen and the
// "Add Value" dialog the sale runs to put an amount back onto a card.
#include <cmath>
#include <cstdio>
#include <exception>

#include <QListWidget>
#include <QPushButton>

#include "platform/ui/ui_service.h"
#include "register/cards/gift_card_dialog.h"
#include "register/core/diagnostic_log.h"
#include "register/core/register_context.h"
#include "register/devices/softpay_terminal.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

constexpr int kPaymentechGiftHost = 7;

TGlobalSoftPay* softpay_terminal_of(RegisterContext& context) {
    return context.SoftPayTerminal.get();
}

} // namespace

bool TForm3::SoftPayActivate(const std::string&, const std::string&, double amount) {
    TGlobalSoftPay* t = softpay_terminal_of(context_);
    return t != nullptr && t->ActivateGiftCard(amount);
}

bool TForm3::SoftPayRedeem(const std::string&, const std::string&, double amount) {
    TGlobalSoftPay* t = softpay_terminal_of(context_);
    return t != nullptr && t->RedeemGiftCard(amount);
}

bool TForm3::SoftPayAddValue(const std::string&, const std::string&, double amount) {
    TGlobalSoftPay* t = softpay_terminal_of(context_);
    return t != nullptr && t->AddGiftCardValue(amount);
}

// The Global SoftPay terminal has no balance request: the screen shows the card line and one
// empty line, asks nothing and shows no balance.
void TForm3::SoftPayBalanceScreen() {
    BeginScreen();
    AddResultLine("Card   :" + CardFromTrack(CardNumber));
    AddResultLine("");
    SetStatus("");
    EndScreen();
}

int SoftPayAddValueDialog(RegisterContext& context, const std::string& card, const std::string&, double amount) {
    if (!context.GiftHost.GiftHostBound) return 1;
    int result = -1;
    TForm3 dialog(context);
    try {
        PrepareGiftDialog(context, dialog);
        dialog.show();
        if (GiftStoreSetting(context, shared::StoreTagField::GC_host) == kPaymentechGiftHost) {
            char line[64];
            std::snprintf(line, sizeof line, "Amount  : %.2f", std::fabs(amount));
            dialog.AddResultLine("Add Value");
            dialog.AddResultLine(line);
            dialog.AddResultLine("Proceed to pinpad...");
            const std::string reference = SaleHeaderText(context, "posnum");
            if (dialog.SoftPayAddValue(card, reference, amount)) {
                result = 1;
            } else {
                dialog.BitBtn1->show();
                dialog.BitBtn1->setFocus();
                dialog.AddResultLine("Unable to Complete");
                TGlobalSoftPay* t = softpay_terminal_of(context);
                dialog.AddResultLine(t != nullptr ? t->DeclineText() : std::string());
                dialog.hide();
                context.ui().run_modal(dialog);
                result = -1;
            }
        }
    } catch (const std::exception& e) {
        LogDiagnostic(context, std::string("SoftPayAddValueDialog except: ") + e.what());
        result = -1;
    }
    RestoreNormalCursor();
    return result;
}

} // namespace reg
