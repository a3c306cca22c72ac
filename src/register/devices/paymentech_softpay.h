// The SoftPay terminal for the Paymentech host (authorization type "b"). It speaks the SoftPay
// protocol of TGlobalSoftPay and differs from the Global terminal in the application code of a
// sale (260), its terminal test ("99" for a vx570, "err" for a vx810 or vx820, answered by
// result 106), the longer transaction code table, the gift-card account type (tag 11006 "12"),
// a refund in a gift-card tender (sent as a gift-card activation, so the money goes back onto
// the card) and the three gift-card operations with Paymentech's response texts.
//
// The gift-card operations take the amount in currency units; the terminal reads the card
// itself. After an approved operation tags 11001 (card number), 11004 (authorization) and
// 11003 (amount in cents) hold what the receipt prints. GUI thread only.
#pragma once

#include <string>
#include <string_view>

#include "register/devices/softpay_terminal.h"

namespace reg {

class TPaymentechSoftPayAuthorize : public TGlobalSoftPay {
public:
    static constexpr int kApplicationId = 260;
    // Tags 10001, 10002 and 10022 of the gift-card operations.
    static constexpr int kGiftApplication = 264;
    static constexpr int kActivateType = 262;
    static constexpr int kReloadType = 261;
    static constexpr int kActivateCode = 1918894209;
    static constexpr int kReloadCode = 1918894085;
    static constexpr int kRedeemType = 1;
    static constexpr int kRedeemCode = 65613;
    static constexpr std::string_view kTestAnswer = "106";

    using TGlobalSoftPay::TGlobalSoftPay;

    // The base table first; for a type it maps to 0, Paymentech's (0, 261 to 265, 268 to 270).
    int TransactionCode(int applicationCode, int transactionType) override;
    // Tag 11006 is "12".
    bool IsGiftCardAccount() override;
    // "99" for a vx570, "err" for a vx810 or vx820, expecting result 106; an unknown model
    // passes at once without an exchange.
    bool SendTest() override;
    // The Global authorization; a refund while GiftTenderActive is set goes out as a gift-card
    // activation (264 / 262) instead of 1 / 16.
    void GetAuthorize(CardAuthBlock& record) override;
    // Gift-card activation, redemption and reload of the amount: true when the terminal
    // approved (tag 11004 not empty, or tag 11011 "A"). No port: false without an exchange.
    bool ActivateGiftCard(double amount) override;
    bool RedeemGiftCard(double amount) override;
    bool AddGiftCardValue(double amount) override;
    int ApplicationId() override { return kApplicationId; }
    // Paymentech's response code texts; empty for another code.
    std::string ResponseCodeText(int code) override;
    // The text of the decline code in tag 11005.
    std::string DeclineText() override;
    // ResponseCodeText of ResponseCodeNumber of the text.
    std::string ResponseText(std::string_view text) override;

private:
    // The shared gift-card procedure: log, request of the three tags with the amount in whole
    // cents and the sale's clerk, the attempts, the answer parsed as received.
    bool GiftCardOperation(std::string_view logText, int application, int type, int code, double amount);
};

} // namespace reg
