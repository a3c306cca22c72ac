// The quick add and quick edit register functions.
#include "register/core/supervisor_caption.h"
#include "register/keys/quick_add_keys.h"

#include "register/core/language_block.h"
#include "register/core/register_context.h"
#include "register/keys/function_dispatch.h"
#include "register/keys/function_patterns.h"
#include "register/keys/keys_host.h"

namespace reg {

namespace {

bool quick_add_allowed(RegisterContext& context) {
    ShowSupervisorCaption(context);
    return keys_host(context).SupervisorApproval(context, kQuickAddSecurityPosition, kQuickAddSecurityLevel,
                                                 false) > 0;
}

} // namespace

void QuickAddKey(RegisterContext& context, FunctionCall&) {
    if (!quick_add_allowed(context)) return;
    keys_host(context).QuickAddProduct(context, "");
}

void QuickEditKey(RegisterContext& context, FunctionCall&) {
    if (!quick_add_allowed(context)) return;
    if (RefreshHeaderSaleOpen(context)) {
        keys_host(context).QuickEditSaleLine(context);
    } else {
        RefuseFunction(context);
    }
}

} // namespace reg
