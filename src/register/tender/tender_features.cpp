// The neutral store features of the tender step (see tender_features.h).
#include "register/tender/tender_features.h"

#include <memory>

#include "register/cards/gift_card_dialog.h"
#include "register/core/register_context.h"
#include "register/sale/sale_hosts.h"

namespace reg {

int TenderFeatures::PinpadCardType(RegisterContext&, int) {
    return 0;
}

std::string TenderFeatures::PinpadPayTypeName(RegisterContext& context, int pay_type) {
    if (pay_type < 1 || pay_type > static_cast<int>(context.Tenders.names.size())) return {};
    return context.Tenders.names[static_cast<std::size_t>(pay_type - 1)];
}

void TenderFeatures::WriteJournalLine(RegisterContext& context, std::string_view) {
    LogNotAvailable(context, "journal line");
}

void TenderFeatures::AddReceiptPanelEntry(RegisterContext&, std::string_view) {}
void TenderFeatures::ShowAmountLine(RegisterContext&, std::string_view, double) {}
void TenderFeatures::ClearPinpadResponses(RegisterContext&) {}
void TenderFeatures::ProcesPostTransFlags(RegisterContext&) {}

void TenderFeatures::PrintCardSlipCopy(RegisterContext& context, int, bool) {
    LogNotAvailable(context, "card slip copy");
}

int TenderFeatures::ReadMagCard(RegisterContext& context, int) {
    LogNotAvailable(context, "ReadMagCard");
    return 0;
}

std::string TenderFeatures::ReadMercuryCard(RegisterContext& context) {
    return sale_features(context).MercuryCardRead(context);
}

int TenderFeatures::CardValueOperation(RegisterContext& context, const std::string* card, const std::string& kind,
                                       double amount) {
    return TForm3::CardValueOperation(context, card, kind, amount);
}

int TenderFeatures::CardRedeemOperation(RegisterContext& context, const std::string* card, double& redeemed,
                                        const std::string& kind, double amount) {
    return TForm3::CardRedeemOperation(context, card, redeemed, kind, amount);
}

void TenderFeatures::PrintTextLines(RegisterContext& context, const std::vector<std::string>&) {
    LogNotAvailable(context, "PrintTextLines");
}

TenderFeatures& tender_features(RegisterContext& context) {
    if (!context.TenderFeatureHost) context.TenderFeatureHost = std::make_shared<TenderFeatures>();
    return *context.TenderFeatureHost;
}

} // namespace reg
