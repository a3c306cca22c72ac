// The sale's host on the main window (app_sale_features.h).
#include "register/app/app_sale_features.h"

#include <cstdint>
#include <memory>

#include "register/app/main_form_objects.h"
#include "register/cards/gift_card_dialog.h"
#include "register/cards/gift_void_reversal.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/devices/moneris_pospad.h"
#include "register/keys/preset_keys.h"
#include "register/tender/tender_features.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

// The store's GC_host of the Givex host library.
constexpr std::int64_t kGivexGiftHost = 1;

} // namespace

void AppSaleFeatures::ShowMainMenuPanel(RegisterContext&) {
    if (form_) form_->ShowMainMenuPanel();
}

void AppSaleFeatures::PinpadNewTransaction(RegisterContext&) {
    // Both the window and its pinpad may be absent; either case leaves nothing to clear.
    if (form_ && form_->Objects().MonerisPinpad) form_->Objects().MonerisPinpad->ClearAllResponseMembers();
}

int AppSaleFeatures::CheckFunctionLimit(RegisterContext& context, double amount, int function, int preset) {
    return CheckKeyAmountLimit(context, amount, function, preset);
}

// total is passed on by reference, so a price changed by ApplyLevelPercent reaches the caller
// through it, while the bool is that routine's own answer.
bool AppSaleFeatures::DepartmentAutoPrice(RegisterContext& context, double& total,
                                          std::string_view department) {
    return ApplyLevelPercent(context, total, department);
}

std::string AppSaleFeatures::MercuryCardRead(RegisterContext& context) {
    return tender_features(context).ReadMercuryCard(context);
}

void AppSaleFeatures::ReopenGivexReferences(RegisterContext& context) {
    // The setting is read at each call: a GC_host of 1 reopens the references, while 0 or 2
    // returns without touching them.
    if (StoreNumber(context, shared::StoreTagField::GC_host) == kGivexGiftHost) OpenGivexTransRefs(context);
}

int AppSaleFeatures::CheckCardForSale(RegisterContext& context, std::string_view card_number, double price) {
    return CheckSoldGiftCard(context, std::string(card_number), price);
}

int AppSaleFeatures::SoftPayAddValueDialog(RegisterContext& context, std::string_view card_number,
                                           std::string_view kind, double amount) {
    // Without reg:: this would still compile, since both strings convert back to string_view, but
    // it would call this same method endlessly.
    return reg::SoftPayAddValueDialog(context, std::string(card_number), std::string(kind), amount);
}

// The void of a card line sold in this sale takes the line's amount back off the card; the
// terminal reads the card (no number passes), and the whole amount is asked for.
int AppSaleFeatures::GiftCardTransaction(RegisterContext& context, std::string_view code, double amount) {
    // Receives the operation's redeemed amount and is dropped on return, so the caller learns the
    // outcome from the returned int alone.
    double redeemed = 0.0;
    return TForm3::CardRedeemOperation(context, nullptr, redeemed, std::string(code), amount);
}

int AppSaleFeatures::CardValueOperation(RegisterContext& context, const std::string* card,
                                        const std::string& kind, double amount) {
    // The card pointer is passed on unchecked, null included; the TForm3 qualifier picks its
    // static operation over this member of the same name.
    return TForm3::CardValueOperation(context, card, kind, amount);
}

int AppSaleFeatures::CardRedeemOperation(RegisterContext& context, const std::string* card, double& redeemed,
                                         const std::string& kind, double amount) {
    // Unlike in GiftCardTransaction, redeemed is the caller's own variable, so the amount written
    // there survives the call.
    return TForm3::CardRedeemOperation(context, card, redeemed, kind, amount);
}

void InstallAppSaleFeatures(TForm1& form) {
    // Any earlier sale host is replaced. If a shared copy of this one outlives the window, its
    // panel and pinpad calls do nothing, while the card operations still run because they need
    // only the context.
    form.Context().SaleFeatureHost = std::make_shared<AppSaleFeatures>(form);
}

} // namespace reg
