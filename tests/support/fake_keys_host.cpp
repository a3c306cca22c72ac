#include "fake_keys_host.h"

#include "register/core/register_context.h"

namespace testsupport {

void FakeKeysHost::SearchTransactions(reg::RegisterContext& context, int, std::string_view) {
    context.LogDiagnostic("SearchTransactions not available");
}

void FakeKeysHost::LayawaySpecialMenu(reg::RegisterContext& context, bool, std::string_view) {
    context.LogDiagnostic("LayawaySpecialMenu not available");
}

void FakeKeysHost::ShowDrawerState(reg::RegisterContext& context) {
    context.LogDiagnostic("cash drawer state not available");
}

std::shared_ptr<reg::PartSyncDialog> FakeKeysHost::CreatePartSyncDialog(reg::RegisterContext& context) {
    if (context.PartSyncFactory) return reg::KeysHost::CreatePartSyncDialog(context);
    context.LogDiagnostic("TPartSyncDlg not available");
    return nullptr;
}

} // namespace testsupport
