// The tender step's stages until their tenders are built (see tender_stages.h).
#include "register/tender/tender_stages.h"

#include <cstdint>

#include "platform/binary/record_image.h"
#include "register/core/register_context.h"
#include "register/data/settings_files.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/tender_checks.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

StageExit PointsPreCheck(RegisterContext&, TenderRun&) {
    return StageExit::Continue();
}

bool CheckFoodStampWholeAmount(RegisterContext&, const TenderRun&) {
    return true;
}

StageExit RewardGiftCardLines(RegisterContext&, TenderRun&) {
    return StageExit::Continue();
}

bool NeedsReissueApproval(RegisterContext&, const TenderRun&) {
    return false;
}

bool ValidateCardForPayType(RegisterContext&, const TenderRun&) {
    return true;
}

StageExit CardEntry(RegisterContext&, TenderRun&) {
    return StageExit::Continue();
}

StageExit GiftCardTenders(RegisterContext&, TenderRun&) {
    return StageExit::Continue();
}

StageExit ChequeTender(RegisterContext&, TenderRun&) {
    return StageExit::Continue();
}

StageExit OnAccountTender(RegisterContext&, TenderRun&) {
    return StageExit::Continue();
}

StageExit ForeignAmount(RegisterContext& context, TenderRun& run) {
    run.tender = context.Sale.payment.amountDue;
    return StageExit::Continue();
}

int OnAccountCreditCheck(RegisterContext& context, const TenderRun& run) {
    const platform::BinaryField& f = shared::storetag_field(shared::StoreTagField::on_acct_type);
    const auto block = context.settings().store_block();
    const std::int64_t on_account = block.size() >= f.offset + f.width ? platform::read_int(block, f) : 0;
    if (on_account == 0 || run.payType != on_account) return 1;
    return CheckCreditLimit(context);
}

std::string PointsLineCode(RegisterContext&, const TenderRun&) {
    return "T";
}

} // namespace reg
