// The neutral store features of the tender step (see tender_features.h).
#include "register/tender/tender_features.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/binary/record_image.h"
#include "register/cards/gift_card_dialog.h"
#include "register/core/age_check.h"
#include "register/core/customer_receipts_record.h"
#include "register/core/memberships.h"
#include "register/core/register_context.h"
#include "register/core/tender_facts.h"
#include "register/core/terminal_kinds.h"
#include "register/core/text_routines_core.h"
#include "register/data/settings_files.h"
#include "register/print/validation_print.h"
#include "register/sale/customer_prompts.h"
#include "register/sale/sale_hosts.h"
#include "register/tender/credit_auth_form.h"
#include "register/tender/mercury_flows.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

int TenderFeatures::PinpadCardType(RegisterContext&, int) {
    return 0;
}

// Each semi-integrated terminal names the special tenders by the store's pay-type names and
// every other one by its own name.
std::string TenderFeatures::PinpadPayTypeName(RegisterContext& context, int pay_type) {
    if (IsAuthSoftPay(context)) return TenderNameOrSoftPay(context, pay_type);
    if (UsesGlobalTelium(context)) return TenderNameOrTelium(context, pay_type);
    if (IsAuthMonerisPospad(context)) return TenderNameOrMoneris(context, pay_type);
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
    return AccountFromTrack2(ReadCardThroughPinpad(context));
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

int TenderFeatures::AuthorizeCardTender(RegisterContext& context, int, int swipe_flags) {
    return reg::AuthorizeCardTender(context, swipe_flags);
}

int TenderFeatures::MercuryVoiceAuth(RegisterContext& context, CardAuthBlock& block, bool swiped,
                                     const std::string& auth_number) {
    return mercury_voice_auth(context, block, swiped, auth_number);
}

void TenderFeatures::RunSaleEndJob(RegisterContext& context, SaleEndJob job) {
    switch (job) {
    case SaleEndJob::MemberUpdate: {
        // The customer created during the sale goes to head office once the sale is paid.
        const std::string code = NewCustomerCode(context);
        if (!code.empty()) WriteCustomerReceiptsRecord(context, code);
        SetNewCustomerCode(context, "");
        break;
    }
    case SaleEndJob::Memberships:
        ProcessMemberships(context);
        break;
    case SaleEndJob::EmailReceipt:
        if (context.Options.Email.SupportSendReceiptByEmail) EmailReceipt(context);
        break;
    case SaleEndJob::AgeCheck:
        WriteAgeCheckRecordIfComplete(context);
        break;
    default:
        break;
    }
}

void TenderFeatures::PrintReceiptTrailer(RegisterContext& context) {
    PrintValidation(context);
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

MercuryState& mercury_state(RegisterContext& context) {
    return tender_features(context).mercury;
}

TenderFeatures& tender_features(RegisterContext& context) {
    if (!context.TenderFeatureHost) context.TenderFeatureHost = std::make_shared<TenderFeatures>();
    return *context.TenderFeatureHost;
}

} // namespace reg
