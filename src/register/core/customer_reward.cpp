#include "register/core/customer_reward.h"

#include <exception>
#include <memory>
#include <string>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/ui/ui_service.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/core/terminal_kinds.h"
#include "register/data/settings_files.h"
#include "register/tables/orvanta_queries.h"
#include "register/tables/table_classes.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

using shared::StoreTagField;

constexpr int kTextLineKind = 5;

bool program_on(const RegisterContext& context) {
    return StoreNumber(context, StoreTagField::support_customer_reward_program) != 0;
}

std::string reward_product(const RegisterContext& context) {
    return platform::trim(context.settings().text(
        context.settings().store_block(), shared::storetag_field(StoreTagField::customer_reward_gc_product_code)));
}

int rebate_dept(const RegisterContext& context) {
    return static_cast<int>(StoreNumber(context, StoreTagField::customer_reward_rebate_dept));
}

} // namespace

void OpenRewardReferenceTable(RegisterContext& context) {
    CustomerRewardState& reward = context.Reward;
    reward.referenceQuery = std::make_shared<TQryCustomerGcRewardTransReference>(context.settings());
    CreateTableIfMissing(*reward.referenceQuery);
    reward.referenceTable = std::make_shared<TTableCustomerGcRewardTransReference>(context.settings());
}

bool IsRewardRebateDept(const RegisterContext& context, std::string_view text) {
    return text == std::to_string(rebate_dept(context));
}

bool IsRewardGcProduct(const RegisterContext& context, std::string_view code) {
    return !code.empty() && code == reward_product(context);
}

bool CheckRewardSetup(RegisterContext& context, bool show) {
    if (!program_on(context)) return false;
    bool result = true;
    std::vector<std::string> lines;
    if (!IsGiftHostHouse(context)) {
        lines.push_back("Gift Card host is NOT set to Orvanta");
        lines.emplace_back();
        result = false;
    }
    // A table that cannot be read finds nothing: the set-up is reported as missing.
    const auto found = [&](const char* what, auto&& look_up) {
        try {
            return look_up();
        } catch (const platform::FatalExitRequested&) {
            throw;
        } catch (const std::exception& e) {
            context.LogDiagnostic(std::string(what) + " except: " + e.what());
            return false;
        }
    };
    const std::string product = reward_product(context);
    if (!found("reward product", [&] {
            TTablePlu items(context.settings());
            const bool hit = items.FindCode(product);
            items.Close();
            return hit;
        })) {
        lines.push_back(product);
        lines.push_back(" Reward GC does not exist in PLU");
        lines.emplace_back();
        result = false;
    }
    const int dept = rebate_dept(context);
    if (!found("rebate department", [&] {
            TTableDept departments(context.settings());
            const bool hit = departments.FindCode(dept);
            departments.Close();
            return hit;
        })) {
        lines.push_back(std::to_string(dept));
        lines.push_back("GC Rebate Department does not exist");
        lines.emplace_back();
        result = false;
    }
    if (show && !lines.empty()) ShowSetupWarnings(context, lines);
    return result;
}

void ShowSetupWarnings(RegisterContext& context, const std::vector<std::string>& lines) {
    namespace ui = platform::ui;
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i == 0 ? "" : "\r\n") + lines[i];
    ui::MessageBoxRequest request;
    request.type = ui::DialogType::Warning;
    request.text = text;
    request.buttons = ui::Buttons{ui::ModalResult::Abort};
    request.default_button = ui::ModalResult::Abort;
    request.escape_button = ui::ModalResult::Abort;
    context.ui().show_box(request);
}

std::string CustomerTypeText(int type) {
    if (type >= 1 && type <= 26) return std::string(1, static_cast<char>('A' + type - 1));
    if (type >= 33 && type <= 58) return std::string(2, static_cast<char>('A' + type - 33));
    return "None";
}

void ComputeCustomerReward(RegisterContext& context) {
    context.Reward.earned = 0.0;
    if (!context.Sale.customerLoaded || !context.Transaction) return;
    MainFormTables& tables = main_form_tables(context);
    if (!tables.Customers.FindKey(platform::trim(SaleCustomerCode(context)))) return;
    const std::string type_text =
        CustomerTypeText(static_cast<int>(tables.Customers.FieldByName("type").AsInteger()));
    if (!program_on(context)) return;
    const std::string product = reward_product(context);
    const shared::TransactionBuffer& sale = *context.Transaction;
    TTablePlu& items = tables.Items;
    double earned = 0.0;
    for (int i = 0; i < sale.line_count(); ++i) {
        const auto line = sale.line(i);
        if (line.integer("type") == kTextLineKind) continue;
        const std::string code = platform::trim(line.text("code"));
        if (code == product) continue;
        if (!items.FindCode(code)) continue;
        earned += CustomerRewardForLine(context, items, line.real("amount"), type_text);
    }
    items.RestorePosition();
    context.Reward.earned = earned;
}

double CustomerRewardForLine(RegisterContext& context, TTablePlu& item, double amount, std::string_view type_text) {
    const std::int64_t dept = item.FieldByName("dept").AsInteger();
    TTableDiscTabl rates(context.settings());
    double value = 0.0;
    try {
        rates.EnsureActive();
        rates.SetIndexName("type");
        const auto look_up = [&](bool with_dept) {
            rates.SetKey();
            rates.FieldByName("type").SetAsString(type_text);
            if (with_dept)
                rates.FieldByName("dept").SetAsInteger(dept);
            else
                rates.FieldByName("dept").SetAsString("");
            return rates.GotoKey();
        };
        if (look_up(true) || look_up(false)) {
            const double share = amount * rates.FieldByName("percent").AsFloat() * 0.01;
            const std::int64_t sign = rates.FieldByName("plusminus").AsInteger();
            value = sign == 0 ? share : sign == 1 ? -share : 0.0;
        }
    } catch (...) {
        rates.Close();
        throw;
    }
    rates.Close();
    return value;
}

bool IsRewardLineCode(std::string_view tag) {
    return platform::trim(tag) == "GR";
}

bool SaleHasRewardLine(const RegisterContext& context) {
    if (!context.Transaction) return false;
    const shared::TransactionBuffer& sale = *context.Transaction;
    for (int i = 0; i < sale.line_count(); ++i) {
        const auto line = sale.line(i);
        if (line.integer("void") == 0 && IsRewardLineCode(line.text("dept"))) return true;
    }
    return false;
}

bool IsKnownHouseCard(RegisterContext& context, std::string_view card_number) {
    try {
        TTableGiftCard cards(context.settings());
        const bool known = cards.FindCard(card_number);
        cards.Close();
        return known;
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (...) {
        return false;
    }
}

} // namespace reg
