// Small predicates of the main form, the input-busy guard and the paid-out names.
#include "register/core/form_predicates.h"

#include <array>

#include "platform/text/strings.h"
#include "platform/ui/ui_service.h"
#include "register/core/diagnostic_log.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/data/settings_files.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

// Offsets of the paid-out names 1 to 5 in the register's language block.
constexpr std::array<std::size_t, 5> kPaidOutNameOffsets = {2719, 5277, 5303, 5329, 5355};

constexpr std::array kPaidOutTaxFlags = {
    shared::StoreTagField::paidout_1_capture_taxes, shared::StoreTagField::paidout_2_capture_taxes,
    shared::StoreTagField::paidout_3_capture_taxes, shared::StoreTagField::paidout_4_capture_taxes,
    shared::StoreTagField::paidout_5_capture_taxes};

} // namespace

bool IsPaidOutType(std::uint8_t transaction_type) {
    return transaction_type == 7 || (transaction_type >= 32 && transaction_type <= 35);
}

bool IsTenderedType(int transaction_type) {
    switch (transaction_type) {
    case 0:
    case 1:
    case 6:
    case 7:
    case 10:
    case 13:
    case 23:
    case 26:
    case 27:
    case 28:
    case 32:
    case 33:
    case 34:
    case 35:
        return true;
    default:
        return false;
    }
}

bool SupportsKitHandling(const RegisterContext& context) {
    return StoreNumber(context, shared::StoreTagField::support_kit_handling) != 0;
}

bool PrintsSecondDescription(const RegisterContext& context) {
    return TerminalNumber(context, shared::TermTagField::print_desc2) != 0;
}

bool SupportsLayaways(const RegisterContext& context) {
    return StoreNumber(context, shared::StoreTagField::support_layaways) != 0;
}

bool SupportsSpecialOrders(const RegisterContext& context) {
    return StoreNumber(context, shared::StoreTagField::support_special_orders) != 0;
}

bool RentalsInUse(const RegisterContext& context) {
    return context.RentalsEnabled && StoreNumber(context, shared::StoreTagField::support_rentals) != 0;
}

bool KitchenVideoSystem1(const RegisterContext& context) {
    return TerminalNumber(context, shared::TermTagField::kitchen_video) != 0 &&
           TerminalNumber(context, shared::TermTagField::kitchen_system) == 1;
}

bool KitchenVideoSystem0(const RegisterContext& context) {
    return TerminalNumber(context, shared::TermTagField::kitchen_video) != 0 &&
           TerminalNumber(context, shared::TermTagField::kitchen_system) == 0;
}

bool IsNonReceiptPaperType(const RegisterContext& context) {
    switch (TerminalNumber(context, shared::TermTagField::si_paper_type)) {
    case 0:
    case 3:
    case 4:
    case 5:
        return true;
    default:
        return false;
    }
}

bool PaidOutCapturesTaxes(const RegisterContext& context, int paid_out) {
    if (paid_out < 1 || paid_out > 5) return false;
    return StoreNumber(context, kPaidOutTaxFlags[static_cast<std::size_t>(paid_out - 1)]) != 0;
}

bool ShowsBottleDeposit(RegisterContext& context, std::string_view item_code) {
    TTablePlu& items = main_form_tables(context).Items;
    if (!items.FindKey(item_code)) return false;
    auto& deposit = items.FieldByName("bottle_dep");
    if (deposit.IsNull() || deposit.AsFloat() == 0.0) return false;
    return TerminalNumber(context, shared::TermTagField::show_bottle_deposit_details) != 0;
}

bool SaleHasCustomer(const RegisterContext& context) {
    return !platform::trim(SaleCustomerCode(context)).empty();
}

bool SaleCustomerTypeAccepted(RegisterContext& context) {
    if (!SaleHasCustomer(context)) return false;
    TTableCustomer customers(context.settings());
    if (!customers.FindKey(SaleCustomerCode(context))) return false;
    const auto& type = customers.FieldByName("type");
    const std::int64_t value = type.IsNull() ? 0 : type.AsInteger();
    return value == 0 || value == 23;
}

bool StatusIsSet(std::uint8_t status) {
    return status != 0;
}

bool SummaryTypeAccepted(std::uint8_t transaction_type) {
    switch (transaction_type) {
    case 2:
    case 3:
    case 7:
    case 8:
    case 9:
    case 15:
    case 16:
    case 19:
    case 32:
    case 33:
    case 34:
    case 35:
        return false;
    default:
        return true;
    }
}

bool InputBusy(const RegisterContext& context) {
    return context.InputBusy || context.OpenCardAuthorizationForms > 0;
}

void SetInputBusy(RegisterContext& context, bool busy) {
    context.InputBusy = busy;
}

void CardAuthorizationFormOpened(RegisterContext& context) {
    ++context.OpenCardAuthorizationForms;
}
void CardAuthorizationFormClosed(RegisterContext& context) {
    --context.OpenCardAuthorizationForms;
}

bool SaleStatusClosed(std::int64_t status) {
    switch (status) {
    case 1:
    case 2:
    case 6:
    case 7:
        return true;
    default:
        return false;
    }
}

bool ReadyForNewSale(const RegisterContext& context) {
    if (!context.Transaction || context.Transaction->line_count() == 0) return true;
    return SaleStatusClosed(context.Transaction->header().integer("status"));
}

bool item_lookup_must_yield(RegisterContext& context, bool bypass) {
    if (bypass) return false;
    if (TerminalNumber(context, shared::TermTagField::mandatory_clerk_login) == 0 && ReadyForNewSale(context))
        SetInputBusy(context, false);
    if (!InputBusy(context)) return false;
    LogDiagnostic(context, "load_product YIELD");
    return true;
}

void WarnCustomerFirst(RegisterContext& context) {
    platform::ui::MessageBoxRequest box;
    box.type = platform::ui::DialogType::Warning;
    box.text = "Customer must be entered first";
    box.buttons = platform::ui::Buttons{platform::ui::ModalResult::Yes};
    box.default_button = platform::ui::ModalResult::Yes;
    box.escape_button = platform::ui::ModalResult::Yes;
    context.ui().show_box(box);
}

std::string PaidOutName(const RegisterContext& context, int paid_out) {
    if (paid_out < 1 || paid_out > 5) return {};
    return context.LanguageTexts.TextAt(kPaidOutNameOffsets[static_cast<std::size_t>(paid_out - 1)]);
}

} // namespace reg
