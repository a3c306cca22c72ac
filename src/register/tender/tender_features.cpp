// The neutral store features of the tender step (see tender_features.h).
#include "register/tender/tender_features.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "platform/binary/record_image.h"
#include "register/cards/gift_card_dialog.h"
#include "register/core/register_context.h"
#include "register/data/settings_files.h"
#include "register/sale/sale_hosts.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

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

int TenderFeatures::AuthorizeCardTender(RegisterContext& context, int, int) {
    const auto terminal = [&](shared::TermTagField id) {
        const platform::BinaryField& f = shared::termtag_field(id);
        const auto block = context.settings().terminal_block();
        return block.size() < f.offset + f.width ? std::int64_t{0} : platform::read_int(block, f);
    };
    const auto store = [&](shared::StoreTagField id, std::size_t index) {
        const platform::BinaryField& f = shared::storetag_field(id);
        const auto block = context.settings().store_block();
        return block.size() < f.offset + (index + 1) * f.width ? std::int64_t{0}
                                                               : platform::read_int(block, f, index);
    };
    const auto networked = [&](int pay) {
        return context.Sale.totals.tendered[static_cast<std::size_t>(pay - 1)] != 0.0 &&
               store(shared::StoreTagField::network_option, static_cast<std::size_t>(pay - 1)) != 0;
    };
    int found = 0;
    if (terminal(shared::TermTagField::network_service) != 0 && context.Cashier != 99) {
        for (int pay = 1; pay <= std::min(context.Tenders.count, kSaleTenderCount) && found == 0; ++pay)
            if (networked(pay)) found = pay;
    } else if (terminal(shared::TermTagField::chk_service) != 0) {
        const auto cheque = static_cast<int>(store(shared::StoreTagField::cheque_type, 0));
        if (cheque >= 1 && cheque <= kSaleTenderCount && networked(cheque)) found = cheque;
    }
    if (found == 0) return 1;
    finish.networkedPayType = found;
    LogNotAvailable(context, "AuthorizeCardTender");
    return -1;
}

void TenderFeatures::RunSaleEndJob(RegisterContext&, SaleEndJob) {}

void TenderFeatures::PrintReceiptTrailer(RegisterContext& context) {
    LogNotAvailable(context, "PrintReceiptTrailer");
}

void TenderFeatures::PrintDebitReceipt(RegisterContext& context) {
    LogNotAvailable(context, "PrintDebitReceipt");
}

void TenderFeatures::UpdateCustomerDisplay(RegisterContext&) {}

void TenderFeatures::UpdateOrderFromSale(RegisterContext& context, int, double) {
    LogNotAvailable(context, "UpdateOrderFromSale");
}

void TenderFeatures::ReloadPostedSale(RegisterContext& context) {
    LogNotAvailable(context, "ReloadPostedSale");
}

void TenderFeatures::ClearTransaction(RegisterContext& context) {
    LogNotAvailable(context, "ClearTransaction");
}

void TenderFeatures::CancelShift(RegisterContext& context) {
    LogNotAvailable(context, "CancelShift");
}

SaleFinishState& sale_finish(RegisterContext& context) {
    return tender_features(context).finish;
}

TenderFeatures& tender_features(RegisterContext& context) {
    if (!context.TenderFeatureHost) context.TenderFeatureHost = std::make_shared<TenderFeatures>();
    return *context.TenderFeatureHost;
}

} // namespace reg
