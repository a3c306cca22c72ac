// The on-account and foreign-currency stages of the tender step. An on-account tender needs the
// customer files and an attached customer (and, in one edition, the requisition details); a
// foreign-currency tender with no amount typed proposes the amount due in that currency and
// asks for the amount handed over.
#include <cmath>
#include <string>

#include "platform/binary/record_image.h"
#include "register/core/client_switches.h"
#include "register/core/customer_files.h"
#include "register/core/register_context.h"
#include "register/core/sale_text.h"
#include "register/core/setting_numbers.h"
#include "register/customers/requestor_entry.h"
#include "register/data/messages.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/tender_checks.h"
#include "register/signin/jinput.h"
#include "register/tender/pay_type_settings.h"
#include "register/tender/tender_stages.h"

namespace reg {

namespace {

using shared::StoreTagField;
using namespace paysettings;

// support_network_offline 3 keeps on-account tenders while offline.
constexpr std::int64_t kOfflineOnAccount = 3;
constexpr std::size_t kForeignCashTypes = 6;
constexpr int kForeignAmountChars = 10;
// The register functions of the pay-type keys: pay type n is function 9 + n.
constexpr int kFirstPayTypeFunction = 10;

// The rate of the first foreign_cash_type entry naming the pay type; false when none does.
bool foreign_rate(const RegisterContext& context, int pay, double& rate) {
    const platform::BinaryField& f = shared::storetag_field(StoreTagField::foreign_cash_type);
    const auto block = context.settings().store_block();
    for (std::size_t k = 0; k < kForeignCashTypes; ++k) {
        if (f.offset + k >= block.size() || block[f.offset + k] != pay) continue;
        rate = StoreReal(context, StoreTagField::foreign_exchange_rate, k);
        return true;
    }
    return false;
}

} // namespace

StageExit OnAccountTender(RegisterContext& context, TenderRun& run) {
    const int on_account = pay_type_of(context, StoreTagField::on_acct_type);
    if (on_account == 0 || run.payType != on_account) return StageExit::Continue();
    const std::int64_t offline_support = StoreNumber(context, StoreTagField::support_network_offline);
    if (context.OfflineFlag != 0 && offline_support != kOfflineOnAccount) {
        beep(context.data());
        return StageExit::End(-1, "on acct");
    }
    if (OpenCustomerFiles(context) == -1) return StageExit::End(-1, "unable to open customer files");
    if (offline_support != 0) {
        CloseCustomerFiles(context);
        context.CustomerOpeners.CloseCustomerTables(1);
    }
    if (RequireCustomer(context, 0) != 1) {
        tender_of(context, on_account) = 0.0;
        return StageExit::End(-1, "unable to confirm customer");
    }
    run.amount = std::fabs(context.Sale.totals.balanceDue);
    if (IsClientDunmere(context)) AskRequestor(context);
    return StageExit::Continue();
}

StageExit ForeignAmount(RegisterContext& context, TenderRun& run) {
    const int pay = run.payType;
    double rate = 0.0;
    if (foreign_rate(context, pay, rate)) {
        const double due = context.Sale.payment.amountDue;
        // Up to the next cent of the foreign amount; a quotient a hair above a whole cent from
        // binary arithmetic is not taken as one more cent.
        const double proposed = rate == 0.0 ? 0.0 : round_cents(std::ceil(due / rate * 100.0 - 1e-7) * 0.01);
        run.entry = format_amount(proposed, 2);
        SalePrompt prompt;
        const std::string name = context.Tenders.names[static_cast<std::size_t>(pay - 1)];
        format_string(prompt.prompt, "%5s :", name.c_str());
        prompt.text = run.entry;
        prompt.picture = 'f';
        prompt.maxLength = kForeignAmountChars;
        prompt.exitKeys = function_keys(context, kFirstPayTypeFunction - 1 + pay);
        if (ask(context, prompt) == end_code::Escape) return StageExit::End(0, "key abort 16");
        run.tender = ParseAmountText(prompt.text);
    } else {
        run.tender = context.Sale.payment.amountDue;
    }
    if (pay == pay_type_of(context, StoreTagField::food_stamp_type)) run.tender = context.Sale.totals.foodStampDue;
    return StageExit::Continue();
}

} // namespace reg
