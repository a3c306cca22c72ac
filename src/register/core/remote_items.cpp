// Remote items of the sale (see remote_items.h).
#include "register/core/remote_items.h"

#include <exception>
#include <string>
#include <utility>

#include "platform/core/error.h"
#include "platform/data/field.h"
#include "platform/text/strings.h"
#include "register/core/register_context.h"
#include "register/tables/table_classes.h"
#include "shared/sale/transaction_buffer.h"

namespace reg {

namespace {

constexpr int kTextLineType = 5;

} // namespace

bool IsNonItemTag(std::string_view tag) {
    return tag == "X" || tag == "C" || tag == "T";
}

bool SaleHasRemoteItems(RegisterContext& context, const NoRemoteLookup& lookup) {
    if (!context.Transaction) return false;
    try {
        const shared::TransactionBuffer& sale = std::as_const(*context.Transaction);
        for (int i = 0; i < sale.line_count(); ++i) {
            const shared::ConstSaleFields line = sale.line(i);
            if (line.integer("type") == kTextLineType) continue;
            const std::string code = platform::trim(line.text("code"));
            if (code.empty() || IsNonItemTag(platform::trim(line.text("dept")))) continue;
            const std::optional<bool> no_remote = lookup(code);
            if (no_remote && !*no_remote) return true;
        }
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception&) {
        // A missing table or field answers false, as any other error does.
    }
    return false;
}

bool SaleHasRemoteItems(RegisterContext& context) {
    try {
        TTablePlu items(context.settings());
        return SaleHasRemoteItems(context, [&](std::string_view code) -> std::optional<bool> {
            if (!items.FindCode(code)) return std::nullopt;
            return items.FieldByName("noremote").AsBoolean();
        });
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace reg
