// What kind of payment terminal and gift-card host the register works with, and the small
// questions about the open sale that the card flows ask.
//
// The terminal settings' network_service is a signed byte: 1 to 93 select a card-authorization
// driver, the letters below a semi-integrated terminal or the Mercury host (compared by their
// codes):
//   96 "`" Global SoftPay        97 "a" Moneris POSPAD Vx810    98 "b" Paymentech SoftPay
//   99 "c" Global Telium        100 "d" Moneris POSPAD iPP320   94 "^", 95 "_" Mercury
// The store settings' GC_host: 1 Givex, 2 Eigen, 3 Mercury prepaid, 4 house cards, 5 ITC.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace reg {

class RegisterContext;

inline constexpr std::int8_t kAuthGlobalSoftPay = 96;
inline constexpr std::int8_t kAuthMonerisVx810 = 97;
inline constexpr std::int8_t kAuthPaymentechSoftPay = 98;
inline constexpr std::int8_t kAuthGlobalTelium = 99;
inline constexpr std::int8_t kAuthMonerisIpp320 = 100;
inline constexpr std::int8_t kAuthMercury = 94;
inline constexpr std::int8_t kAuthMercuryAlternate = 95;

// The loaded terminal settings' network_service.
std::int8_t NetworkService(const RegisterContext& context);

bool IsAuthGlobalSoftPay(const RegisterContext& context);
bool IsAuthMonerisVx810(const RegisterContext& context);
bool IsAuthPaymentechSoftPay(const RegisterContext& context);
bool IsAuthGlobalTelium(const RegisterContext& context);
bool TeliumSelected(const RegisterContext& context);   // IsAuthGlobalTelium
bool UsesGlobalTelium(const RegisterContext& context); // IsAuthGlobalTelium
bool IsAuthMonerisIpp320(const RegisterContext& context);
bool IsAuthMonerisPospad(const RegisterContext& context); // Vx810 or iPP320
bool IsAuthSoftPay(const RegisterContext& context);       // either SoftPay
bool IsAuthMercury(const RegisterContext& context);       // "^" or "_"
// SoftPay, Moneris POSPAD or Global Telium.
bool HasSemiIntegratedTerminal(const RegisterContext& context);
bool UsesSemiIntegratedTerminal(const RegisterContext& context);

// The terminal's pre_auth_mode on a Mercury terminal.
bool MercuryPreAuthMode(const RegisterContext& context);
// The open sale's card status is 5 (a captured pre-authorization).
bool SaleIsPreAuthCapture(const RegisterContext& context);
// Pre-authorization mode, card status 3 and sale status 1.
bool MercuryPreAuthPending(const RegisterContext& context);
// [Mercury] Loyalty of tillpoint.INI, read now; on only on a Mercury terminal.
bool MercuryLoyaltyEnabled(RegisterContext& context);

// The version that payment requests carry ("Version " and the text).
int ProgramVersionNumber();
std::string ProgramVersionText();

// ---- Gift-card host and lines ----
bool IsGiftHostGivex(const RegisterContext& context);
bool IsGiftHostEigen(const RegisterContext& context);
bool IsGiftHostMercury(const RegisterContext& context);
bool IsGiftHostHouse(const RegisterContext& context);
bool IsGiftHostItc(const RegisterContext& context);
// The signed-in cashier is 99.
bool IsCashier99(const RegisterContext& context);
// A line tag, blanks around it removed, is "GC" or "GR" (exact case).
bool IsGiftCardLineCode(std::string_view tag);
// The store's giftcard_type is set and is this pay type.
bool IsGiftCardPayType(const RegisterContext& context, int pay_type);

// The open sale is a paid-out (type 7 or 32 to 35), which the card flows treat as a refund.
bool IsRefundTransaction(const RegisterContext& context);

} // namespace reg
