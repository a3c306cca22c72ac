// The sale's host as register/app provides it: the receipt header features of register/sale
// over the main window and its pinpad, and the steps whose routines live above register/sale
// (the keyboard's amount limits and price levels of register/keys, the gift-card operations of
// register/cards, the pinpad card read of register/tender); every other step keeps the answer
// of register/sale's own host.
#pragma once

#include <QPointer>

#include <string>
#include <string_view>

#include "register/app/main_form.h"
#include "register/sale/receipt_header_features.h"
#include "register/sale/sale_hosts.h"

namespace reg {

class AppSaleFeatures : public ReceiptHeaderSaleFeatures {
public:
    explicit AppSaleFeatures(TForm1& form) : form_(&form) {}

    // TForm1::ShowMainMenuPanel (nothing once the window is gone).
    void ShowMainMenuPanel(RegisterContext& context) override;
    // The window's Moneris pinpad forgets the replies of the sale before (none without one).
    void PinpadNewTransaction(RegisterContext& context) override;
    // CheckKeyAmountLimit: an amount over the function's (or the running discount preset's)
    // limit alerts and asks for a supervisor.
    int CheckFunctionLimit(RegisterContext& context, double amount, int function, int preset) override;
    // ApplyLevelPercent of the department at the sale's price level.
    bool DepartmentAutoPrice(RegisterContext& context, double& total, std::string_view department) override;

    // The card number read at the Mercury pinpad: the tender's read (TenderFeatures).
    std::string MercuryCardRead(RegisterContext& context) override;

    // The gift-card host through register/cards: the check of a card being sold
    // (CheckSoldGiftCard), value put back through the SoftPay terminal, the reversal of a card
    // activated in the sale (value taken off the card the terminal reads), and TForm3's value
    // operations.
    // A Givex host's transaction references made again (OpenGivexTransRefs); other hosts keep
    // theirs.
    void ReopenGivexReferences(RegisterContext& context) override;
    int CheckCardForSale(RegisterContext& context, std::string_view card_number, double price) override;
    int SoftPayAddValueDialog(RegisterContext& context, std::string_view card_number, std::string_view kind,
                              double amount) override;
    int GiftCardTransaction(RegisterContext& context, std::string_view code, double amount) override;
    int CardValueOperation(RegisterContext& context, const std::string* card, const std::string& kind,
                           double amount) override;
    int CardRedeemOperation(RegisterContext& context, const std::string* card, double& redeemed,
                            const std::string& kind, double amount) override;

private:
    QPointer<TForm1> form_;
};

// Installs the window's sale host on its context (SaleFeatureHost).
void InstallAppSaleFeatures(TForm1& form);

} // namespace reg
