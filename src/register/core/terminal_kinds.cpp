// Payment terminal kinds, gift-card hosts and the card flows' questions about the sale.
#include "register/core/terminal_kinds.h"

#include "platform/text/strings.h"
#include "register/core/form_predicates.h"
#include "register/core/register_context.h"
#include "register/core/register_options.h"
#include "register/core/setting_numbers.h"
#include "register/data/settings_files.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

bool network_is(const RegisterContext& context, std::int8_t code) {
    return NetworkService(context) == code;
}

std::int64_t header_value(const RegisterContext& context, std::string_view field) {
    return context.Transaction ? context.Transaction->header().integer(field) : 0;
}

std::int64_t gift_host(const RegisterContext& context) {
    return StoreNumber(context, shared::StoreTagField::GC_host);
}

} // namespace

std::int8_t NetworkService(const RegisterContext& context) {
    return static_cast<std::int8_t>(TerminalNumber(context, shared::TermTagField::network_service));
}

bool IsAuthGlobalSoftPay(const RegisterContext& context) {
    return network_is(context, kAuthGlobalSoftPay);
}
bool IsAuthMonerisVx810(const RegisterContext& context) {
    return network_is(context, kAuthMonerisVx810);
}
bool IsAuthPaymentechSoftPay(const RegisterContext& context) {
    return network_is(context, kAuthPaymentechSoftPay);
}
bool IsAuthGlobalTelium(const RegisterContext& context) {
    return network_is(context, kAuthGlobalTelium);
}
bool TeliumSelected(const RegisterContext& context) {
    return IsAuthGlobalTelium(context);
}
bool UsesGlobalTelium(const RegisterContext& context) {
    return IsAuthGlobalTelium(context);
}
bool IsAuthMonerisIpp320(const RegisterContext& context) {
    return network_is(context, kAuthMonerisIpp320);
}

bool IsAuthMonerisPospad(const RegisterContext& context) {
    return IsAuthMonerisVx810(context) || IsAuthMonerisIpp320(context);
}

bool IsAuthSoftPay(const RegisterContext& context) {
    return IsAuthGlobalSoftPay(context) || IsAuthPaymentechSoftPay(context);
}

bool IsAuthMercury(const RegisterContext& context) {
    return network_is(context, kAuthMercury) || network_is(context, kAuthMercuryAlternate);
}

bool HasSemiIntegratedTerminal(const RegisterContext& context) {
    return IsAuthSoftPay(context) || IsAuthMonerisPospad(context) || IsAuthGlobalTelium(context);
}

bool UsesSemiIntegratedTerminal(const RegisterContext& context) {
    return HasSemiIntegratedTerminal(context);
}

bool MercuryPreAuthMode(const RegisterContext& context) {
    return TerminalNumber(context, shared::TermTagField::pre_auth_mode) != 0 && IsAuthMercury(context);
}

bool SaleIsPreAuthCapture(const RegisterContext& context) {
    return header_value(context, "authed") == 5;
}

bool MercuryPreAuthPending(const RegisterContext& context) {
    return MercuryPreAuthMode(context) && header_value(context, "authed") == 3 &&
           header_value(context, "status") == 1;
}

bool MercuryLoyaltyEnabled(RegisterContext& context) {
    return IsAuthMercury(context) && RegisterOptionReader(context.data()).Bool("Mercury", "Loyalty", "");
}

int ProgramVersionNumber() {
    return 510;
}
std::string ProgramVersionText() {
    return std::to_string(ProgramVersionNumber());
}

bool IsGiftHostGivex(const RegisterContext& context) {
    return gift_host(context) == 1;
}
bool IsGiftHostEigen(const RegisterContext& context) {
    return gift_host(context) == 2;
}
bool IsGiftHostMercury(const RegisterContext& context) {
    return gift_host(context) == 3;
}
bool IsGiftHostHouse(const RegisterContext& context) {
    return gift_host(context) == 4;
}
bool IsGiftHostItc(const RegisterContext& context) {
    return gift_host(context) == 5;
}

bool IsCashier99(const RegisterContext& context) {
    return context.Cashier == 99;
}

bool IsGiftCardLineCode(std::string_view tag) {
    const std::string trimmed = platform::trim(tag);
    return trimmed == "GC" || trimmed == "GR";
}

bool IsGiftCardPayType(const RegisterContext& context, int pay_type) {
    const std::int64_t type = StoreNumber(context, shared::StoreTagField::giftcard_type);
    return type != 0 && type == pay_type;
}

bool IsRefundTransaction(const RegisterContext& context) {
    return context.Transaction && IsPaidOutType(static_cast<std::uint8_t>(header_value(context, "type")));
}

} // namespace reg
