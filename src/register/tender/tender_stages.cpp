// The on-account credit check of the tender step (see tender_stages.h).
#include "register/tender/tender_stages.h"

#include <cstdint>

#include "platform/binary/record_image.h"
#include "register/core/register_context.h"
#include "register/data/settings_files.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/tender_checks.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

// The setting is compared as a pay-type number: set to 5, a run of pay type 5 goes on to
// CheckCreditLimit while a run of type 3 passes with 1. A store block too short to hold the field
// reads as 0 and passes too.
int OnAccountCreditCheck(RegisterContext& context, const TenderRun& run) {
    const platform::BinaryField& f = shared::storetag_field(shared::StoreTagField::on_acct_type);
    const auto block = context.settings().store_block();
    const std::int64_t on_account = block.size() >= f.offset + f.width ? platform::read_int(block, f) : 0;
    if (on_account == 0 || run.payType != on_account) return 1;
    return CheckCreditLimit(context);
}

} // namespace reg
