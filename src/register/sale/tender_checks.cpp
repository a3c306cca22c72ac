// The tender checks and the panel-5 indicators (see tender_checks.h).
#include "register/sale/tender_checks.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "platform/binary/record_image.h"
#include "platform/text/strings.h"
#include "register/core/customer_files.h"
#include "register/core/language_block.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/data/settings_files.h"
#include "register/data/messages.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/rounding.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/subtotal.h"
#include "register/sale/totals_display.h"
#include "register/signin/jenter.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

using shared::StoreTagField;

constexpr int kIndicatorPanel = 5;
// The manager sign-in that allows a tender over the credit limit.
constexpr int kCreditLimitSlot = 2;
constexpr int kCreditLimitLevel = 1;

namespace check_text {
inline constexpr std::size_t LayawaySearch = 615;
inline constexpr std::size_t SpecialOrderSearch = 624;
inline constexpr std::size_t OverCreditLimit = 3539;
} // namespace check_text

std::string header_text(const RegisterContext& context, std::string_view name) {
    if (!context.Transaction) return {};
    return std::as_const(*context.Transaction).header().text(name);
}

// Two beeps: the simple beep and the default sound.
void beep_twice(RegisterContext& context) {
    beep(context.data());
}

// A field of the customer record the main form holds: (present, value).
std::pair<bool, double> customer_number(RegisterContext& context, std::string_view name) {
    const RecordHandle& file = context.Handles.customer;
    if (file.handle < 0 || file.buffer.empty()) return {false, 0.0};
    std::vector<std::uint8_t> copy = file.buffer;
    const RecordView view = context.layer().view(file.handle, copy);
    if (!view.has_field(name)) return {false, 0.0};
    return {true, view.number(name)};
}

} // namespace

bool HasCustomer(const RegisterContext& context, int mode) {
    switch (mode) {
    case 0:
        return context.Sale.customerLoaded;
    case 1:
        return !platform::trim(header_text(context, "custcode")).empty() ||
               !platform::trim(header_text(context, "custname")).empty();
    default:
        return true;
    }
}

int RequireCustomer(RegisterContext& context, int mode) {
    if (HasCustomer(context, mode)) return 1;
    bool opened = false;
    if (!context.CustomerBpOpen) {
        if (OpenCustomerFiles(context) == -1) {
            beep_twice(context);
            return -1;
        }
        opened = true;
    }
    SaleFeatures& features = sale_features(context);
    features.EnterCustomer(context);
    if (opened && StoreNumber(context, StoreTagField::support_network_offline) != 0)
        CloseCustomerFiles(context);
    CalculateSubtotal(context);
    ShowTotals(context);
    if (HasCustomer(context, mode)) return 1;
    beep_twice(context);
    return -1;
}

int CheckCreditLimit(RegisterContext& context) {
    const std::int64_t on_account = StoreNumber(context, StoreTagField::on_acct_type);
    if (on_account < 1 || on_account > kSaleTenderCount) return 1;
    const auto [has_limit, limit] = customer_number(context, "LIMIT");
    const bool respect_zero = StoreNumber(context, StoreTagField::respect_zero_credit_limit) != 0;
    if ((!has_limit || limit == 0.0) && !respect_zero) return 1;

    const WorkingTotals& totals = context.Sale.totals;
    const double tender = totals.tendered[static_cast<std::size_t>(on_account - 1)];
    if (tender == 0.0 || totals.total < 0.0) return 1;
    const double balance = round_cents(tender + customer_number(context, "BALANCE").second);
    if (!(balance > limit)) return 1;

    beep_twice(context);
    if (StoreNumber(context, StoreTagField::disallow_mgr_override_credit_limit) != 0) return -1;

    MainFormServices& form = context.form();
    form.SetStatusPanelText(kIndicatorPanel, context.LanguageTexts.TextAt(check_text::OverCreditLimit));
    std::string caption;
    format_string(caption, "%s :", context.LanguageTexts.Text(LanguageBlock::SupervisorPrompt).c_str());
    form.SetEntryPromptCaption(caption);
    Jenter& jenter = context.jenter();
    const bool opens = jenter.user_file() < 0;
    int user = 0;
    if (!opens || jenter.user_file_open() >= 0) {
        user = jenter.prompt_user_login(kCreditLimitSlot, kCreditLimitLevel, 0);
        if (opens) jenter.user_file_close();
    }
    form.SetStatusPanelText(kIndicatorPanel, "");
    form.RedrawEntryPrompt();
    return user != 0 ? 1 : -1;
}

int CheckPriceLevelChange(RegisterContext& context) {
    // TYPE is the customer's numeric price type; 0 means none.
    if (!context.Sale.customerLoaded || customer_number(context, "TYPE").second == 0.0) return 1;
    beep_twice(context);
    return -1;
}

void ShowWicIndicator(RegisterContext& context, int state) {
    if (state == 0) context.form().SetStatusPanelText(kIndicatorPanel, "");
    else if (state == 1) context.form().SetStatusPanelText(kIndicatorPanel, "WIC");
}

void ShowSearchMode(RegisterContext& context, bool layaway_table, int state) {
    if (state == 0) {
        context.form().SetStatusPanelText(kIndicatorPanel, "");
    } else if (state == 1) {
        const std::size_t text = layaway_table ? check_text::LayawaySearch : check_text::SpecialOrderSearch;
        context.form().SetStatusPanelText(kIndicatorPanel, context.LanguageTexts.TextAt(text));
    }
}

std::string SpecialOrdersOfCustomer(RegisterContext& context) {
    return sale_features(context).ChooseCustomerSpecialOrder(context, header_text(context, "custcode"));
}

} // namespace reg
