// The neutral store features of the tender step (see tender_features.h).
#include "register/tender/tender_features.h"

#include <memory>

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

TenderFeatures& tender_features(RegisterContext& context) {
    if (!context.TenderFeatureHost) context.TenderFeatureHost = std::make_shared<TenderFeatures>();
    return *context.TenderFeatureHost;
}

} // namespace reg
