#include "register/devices/softpay_gift_host.h"

#include <exception>
#include <optional>

#include "platform/core/error.h"
#include "platform/text/strings.h"
#include "register/core/register_context.h"
#include "register/core/terminal_kinds.h"
#include "register/data/settings_files.h"
#include "register/tables/table_classes.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

constexpr std::int64_t kGlobalSoftPayHost = 6;
constexpr std::int64_t kPaymentechSoftPayHost = 7;
constexpr std::int64_t kTextLine = 5;
// Byte 59 of a line: set when the terminal activated the line's gift card.
constexpr const char* kActivatedField = "stock";

std::int64_t gift_host(const RegisterContext& context) {
    RegisterSettings& settings = context.settings();
    return settings.number(settings.store_block(), shared::storetag_field(shared::StoreTagField::GC_host));
}

// The item line at index of the open sale; none for a text line or an index outside the sale.
std::optional<shared::ConstSaleFields> item_line(const RegisterContext& context, int index) {
    const shared::TransactionBuffer* sale = context.Transaction.get();
    if (!sale || index < 0 || index >= sale->line_count()) return std::nullopt;
    shared::ConstSaleFields line = sale->line(index);
    if (line.integer("type") == kTextLine) return std::nullopt;
    return line;
}

bool activated(const shared::ConstSaleFields& line) {
    return line.integer(kActivatedField) != 0;
}

// The line's item is a gift card of the item table (a short-lived one, so the main form's
// item table keeps its record); read errors count as no gift card.
bool is_gift_card_item(RegisterContext& context, const shared::ConstSaleFields& line) {
    try {
        TTablePlu items(context.settings());
        return items.IsGiftCard(platform::trim(line.text("code")));
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

bool IsGiftHostSoftPay(const RegisterContext& context) {
    const std::int64_t host = gift_host(context);
    return (host == kGlobalSoftPayHost && IsAuthGlobalSoftPay(context)) ||
           (host == kPaymentechSoftPayHost && IsAuthPaymentechSoftPay(context));
}

bool IsGiftHostPaymentechSoftPay(const RegisterContext& context) {
    return gift_host(context) == kPaymentechSoftPayHost && IsAuthPaymentechSoftPay(context);
}

bool IsGiftHostGlobalSoftPay(const RegisterContext& context) {
    return gift_host(context) == kGlobalSoftPayHost && IsAuthGlobalSoftPay(context);
}

bool UsesSoftPayGiftHost(const RegisterContext& context) {
    return IsAuthSoftPay(context) &&
           (IsGiftHostPaymentechSoftPay(context) || IsGiftHostGlobalSoftPay(context));
}

bool MatchesTenderKey(int tender, int key) {
    return key != 0 && key == tender;
}

bool IsGiftCardLine(RegisterContext& context, int index) {
    const std::optional<shared::ConstSaleFields> line = item_line(context, index);
    return line && is_gift_card_item(context, *line);
}

bool IsActivatedGiftCardLine(RegisterContext& context, int index) {
    const std::optional<shared::ConstSaleFields> line = item_line(context, index);
    return line && is_gift_card_item(context, *line) && activated(*line);
}

bool HasActivatedGiftCard(RegisterContext& context) {
    if (!IsGiftHostSoftPay(context) || !context.Transaction) return false;
    for (int i = 0; i < context.Transaction->line_count(); ++i) {
        const std::optional<shared::ConstSaleFields> line = item_line(context, i);
        // The flag first: only flagged lines need the item table.
        if (line && activated(*line) && is_gift_card_item(context, *line)) return true;
    }
    return false;
}

} // namespace reg
