// Item notes, repeat order and the transaction validation (see item_services.h).
#include "register/keys/item_services.h"

#include <exception>
#include <string>

#include "platform/core/error.h"
#include "platform/text/strings.h"
#include "register/core/cash_rounding.h"
#include "register/core/customer_reward.h"
#include "register/core/line_tags.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/keys/keys_host.h"
#include "register/keys/sale_state_keys.h"
#include "register/sale/notes_forms.h"
#include "register/sale/sale_lines.h"
#include "register/tables/orvanta_queries.h"
#include "register/tables/table_classes.h"
#include "shared/sale/transaction_buffer.h"

namespace reg {

namespace {

// One row of an earlier order entered through the item input: above 0 when the line is ready.
bool enter_row(RegisterContext& context, std::string code, const std::string& department, double quantity,
               double price) {
    if (!context.Sale.open) {
        context.TransactionTypeChoice = 0;
        EnsureSaleStarted(context);
    }
    ItemInputOptions options;
    options.quantity = quantity;
    options.pendingAmount = price;
    return keys_host(context).InputDetail(context, code, department, options) > 0;
}

} // namespace

void ShowItemNotes(RegisterContext& context) {
    const int index = SelectedLineIndex(context);
    if (index < 0 || !IsItemLine(context, index)) return;
    const std::string code = platform::trim(std::as_const(*context.Transaction).line(index).text("code"));
    TTableNetPlu items(context.settings());
    if (!items.FindCode(code)) return;
    TFormPluNotes form(context);
    form.BindItem(items);
    form.ShowModal(context.ui());
}

void RepeatLastOrder(RegisterContext& context) {
    const RepeatOrderRequest request = context.RepeatOrder;
    TQryProfile profile(context.settings());
    TTablePlu items(context.settings());
    TTableDept departments(context.settings());
    profile.SelectSaleItems(request.posnum, request.customerCode);
    for (profile.First(); !profile.Eof(); profile.Next()) {
        const std::string code = platform::trim(profile.FieldByName("Code").AsString());
        const int department =
            platform::whole_number_or_zero(platform::trim(profile.FieldByName("Dept").AsString()));
        const double quantity = profile.FieldByName("Qty").AsFloat();
        if (IsRewardGcProduct(context, code) || IsCashRoundingProduct(context, code)) continue;
        bool entered = false;
        if (code.empty()) {
            if (department > 0 && departments.FindCode(department))
                entered = enter_row(context, std::string(), std::to_string(department), quantity, 0.0);
        } else if (items.FindCode(code)) {
            entered = enter_row(context, code, std::string(), quantity, items.FieldByName("price").AsFloat());
        }
        if (entered) add_detail(context);
    }
}

void RepeatOrderMessage(RegisterContext& context) {
    if (!context.RepeatOrder.made()) return;
    try {
        RepeatLastOrder(context);
    } catch (const platform::FatalExitRequested&) {
        context.RepeatOrder = RepeatOrderRequest{};
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("repeat order except: ") + e.what());
    }
    context.RepeatOrder = RepeatOrderRequest{};
}

void ItemNotesKey(RegisterContext& context, FunctionCall&) {
    try {
        if (ItemTableHasNotes(context)) ShowItemNotes(context);
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("item notes except: ") + e.what());
    }
}

} // namespace reg
