// A keys host for tests of the register functions without the main window: every member runs
// the keys folder's routine, and the calls that need the window's own objects log
// "<name> not available" in the diagnostic log. In a test without a widget application the
// members that show a dialog answer as cancelled and log "<dialog> not available"; with one
// they show the real dialog.
#pragma once

#include <memory>
#include <string_view>

#include "register/keys/keys_host.h"

namespace testsupport {

class FakeKeysHost : public reg::KeysHost {
public:
    // "SearchTransactions not available".
    void SearchTransactions(reg::RegisterContext& context, int function, std::string_view entry) override;
    // "LayawaySpecialMenu not available".
    void LayawaySpecialMenu(reg::RegisterContext& context, bool layaway, std::string_view entry) override;
    // "cash drawer state not available".
    void ShowDrawerState(reg::RegisterContext& context) override;
    // The dialog of the context's PartSyncFactory; without one "TPartSyncDlg not available"
    // and none.
    std::shared_ptr<reg::PartSyncDialog> CreatePartSyncDialog(reg::RegisterContext& context) override;

    // The dialogs: "TFormExpDate", "TFormValidateTransaction", "TFormMonerisIpp320Config" and
    // "cash-in-drawer warning" without a widget application.
    bool ExpiryDate(reg::RegisterContext& context, std::string_view item_code, int days) override;
    void ValidateTransaction(reg::RegisterContext& context) override;
    void PinpadConfigure(reg::RegisterContext& context) override;
    bool CashDrawerWarning(reg::RegisterContext& context, std::string_view caption, std::string_view line) override;
};

} // namespace testsupport
