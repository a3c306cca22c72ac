/*
 * Lets the register's key functions run in tests without the program's full set of screens. Some
 * functions only log that they are not available; the others pass to reg::KeysHost once a check
 * finds what they need, which for most is a QApplication. DemoTill::open installs this host when
 * program_hosts is off.
 */
#include "fake_keys_host.h"

#include <QApplication>
#include <QCoreApplication>

#include <string>

#include "register/core/register_context.h"
#include "register/sale/customer_panels.h"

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

// The base class is asked only when the context has a factory; otherwise the caller gets null and
// must cope without a dialog.
std::shared_ptr<reg::PartSyncDialog> FakeKeysHost::CreatePartSyncDialog(reg::RegisterContext& context) {
    if (context.PartSyncFactory) return reg::KeysHost::CreatePartSyncDialog(context);
    context.LogDiagnostic("TPartSyncDlg not available");
    return nullptr;
}

namespace {

// Whether a dialog can be shown; else its name logged as not available.
bool dialog_possible(reg::RegisterContext& context, const char* dialog) {
    // Widgets need a QApplication; under a plain QCoreApplication, or with no application object,
    // the cast gives null.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) return true;
    context.LogDiagnostic(std::string(dialog) + " not available");
    return false;
}

} // namespace

bool FakeKeysHost::ExpiryDate(reg::RegisterContext& context, std::string_view item_code, int days) {
    return dialog_possible(context, "TFormExpDate") && reg::KeysHost::ExpiryDate(context, item_code, days);
}

void FakeKeysHost::ValidateTransaction(reg::RegisterContext& context) {
    // Without the table it returns silently, before the dialog check can log anything.
    if (!reg::TFormValidateTransaction::TransNumTableExists(context)) return;
    if (dialog_possible(context, "TFormValidateTransaction")) reg::KeysHost::ValidateTransaction(context);
}

void FakeKeysHost::PinpadConfigure(reg::RegisterContext& context) {
    if (dialog_possible(context, "TFormMonerisIpp320Config")) reg::KeysHost::PinpadConfigure(context);
}

bool FakeKeysHost::CashDrawerWarning(reg::RegisterContext& context, std::string_view caption,
                                     std::string_view line) {
    // With no dialog possible the answer is false, the same value the base class may return.
    return dialog_possible(context, "cash-in-drawer warning") &&
           reg::KeysHost::CashDrawerWarning(context, caption, line);
}

} // namespace testsupport
