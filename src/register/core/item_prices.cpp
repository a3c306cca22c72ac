// Item price look-ups (see item_prices.h).
#include "register/core/item_prices.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <exception>
#include <span>
#include <string>

#include "platform/binary/record_image.h"
#include "platform/core/error.h"
#include "platform/data/data_errors.h"
#include "platform/data/field.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "register/core/line_tags.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/core/tax_model.h"
#include "register/core/tobacco_tracking.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/tables/table_classes.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

using platform::data::Field;

constexpr const char* kLevelFields[] = {"A_PRICE", "B_PRICE", "C_PRICE", "D_PRICE", "E_PRICE",
                                        "F_PRICE", "G_PRICE", "H_PRICE", "I_PRICE", "J_PRICE"};

TTablePlu& items_of(RegisterContext& context) {
    return main_form_tables(context).Items;
}

// A number field of the current item; 0 when the table has no such field.
double item_real(TTablePlu& items, std::string_view name) {
    const Field* f = items.FindField(name);
    return f ? f->AsFloat() : 0.0;
}

// Runs a read of the item found by code and puts the table back on its earlier record, also
// when the read raises. `absent` is the answer for an item not found.
template <typename Result, typename Read>
Result read_and_restore(RegisterContext& context, std::string_view code, Result absent, Read&& read) {
    TTablePlu& items = items_of(context);
    Result result = absent;
    try {
        if (items.FindKey(code)) result = read(items);
    } catch (...) {
        items.RestorePosition();
        throw;
    }
    items.RestorePosition();
    return result;
}

// The selected line's code, trimmed; empty when no line is selected.
std::string selected_line_code(const RegisterContext& context) {
    const int index = SelectedLineIndex(context);
    if (!context.Transaction || index < 0 || index >= context.Transaction->line_count()) return {};
    return platform::trim(context.Transaction->line(index).text("code"));
}

// The text without the blanks (and control bytes) around it, as platform::trim cuts them.
std::string_view trimmed(std::string_view text) {
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool plain_ascii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

bool is_pass_kind(std::int64_t kind) {
    return kind == 9 || kind == 10 || kind == 11;
}

} // namespace

double ItemPriceAtLevel(RegisterContext& context, std::string_view code) {
    TTablePlu& items = items_of(context);
    if (!items.FindKey(code)) return 0.0;
    double price = item_real(items, "price");
    if (SaleHasLoadedCustomer(context) && context.Sale.priceLevel >= 1 && context.Sale.priceLevel <= 10)
        price = item_real(items, kLevelFields[context.Sale.priceLevel - 1]);
    // ItemTaxCode finds the same item again, so the item's fields stay readable.
    if (StorePricesIncludeBottleDeposit(context, ItemTaxCode(context, code)))
        price -= item_real(items, "bottle_dep");
    return price;
}

double ItemAmountWithTaxes(RegisterContext& context, double quantity, std::string_view code) {
    if (!items_of(context).FindKey(code)) return 0.0;
    const double price = ItemPriceAtLevel(context, code);
    const int tax_code = ItemTaxCode(context, code);
    if (StoreTaxIncludedPricing(context, tax_code)) return quantity * price;
    const double amount = round_cents(quantity * price);
    double total = amount;
    for (int tax = 1; tax <= kTaxCount; ++tax)
        total += round_cents(amount * StoreTaxRate(context, tax, tax_code) / 100.0);
    return total;
}

bool CurrentSalePrice(RegisterContext& context, std::string_view code) {
    return read_and_restore(context, code, false, [&](TTablePlu& items) {
        const Field* start = items.FindField("sale_sdate");
        if (!start) return false;
        if (item_real(items, "sale_price") == 0.0) return false;
        const Field* end = items.FindField("sale_edate");
        const double today = platform::date_of(context.clock().now());
        const double first = platform::date_of(start->AsDateTime());
        const double last = end ? platform::date_of(end->AsDateTime()) : 0.0;
        return today >= first && today <= last;
    });
}

bool IsItemInEvent(RegisterContext& context, std::string_view code) {
    return read_and_restore(context, code, false, [](TTablePlu& items) {
        const Field* event = items.FindField("event_code");
        return event && !platform::trim(event->AsString()).empty();
    });
}

bool IsItemOnSaleOrEvent(RegisterContext& context, std::string_view code) {
    return CurrentSalePrice(context, code) || IsItemInEvent(context, code);
}

double ItemRegularPrice(RegisterContext& context, std::string_view code) {
    return read_and_restore(context, code, 0.0, [](TTablePlu& items) { return item_real(items, "price"); });
}

double ItemPreEventPrice(RegisterContext& context, std::string_view code) {
    return read_and_restore(context, code, 0.0,
                            [](TTablePlu& items) { return item_real(items, "org_price"); });
}

bool IsCustomerSalePriceOverride(const RegisterContext& context) {
    if (!SaleHasLoadedCustomer(context)) return false;
    return context.settings().number(
               context.settings().store_block(),
               shared::storetag_field(shared::StoreTagField::customer_price_override_Sale_price)) != 0;
}

double QuantityOfItemOnSale(const RegisterContext& context, std::string_view code) {
    if (!context.Transaction) return 0.0;
    // Asked for every line the item input adds: the fields are found once and read in place.
    static const shared::SaleField& code_field = shared::sale_line_field("code");
    static const shared::SaleField& type_field = shared::sale_line_field("type");
    static const shared::SaleField& void_field = shared::sale_line_field("void");
    static const shared::SaleField& qty_field = shared::sale_line_field("qty");
    const shared::TransactionBuffer& sale = *context.Transaction;
    const std::string_view wanted = trimmed(code);
    double quantity = 0.0;
    const int count = sale.line_count();
    for (int i = 0; i < count; ++i) {
        const std::span<const std::uint8_t> line = sale.line(i).bytes();
        if (line[type_field.offset] == 5 || line[void_field.offset] != 0) continue;
        const auto* text = reinterpret_cast<const char*>(line.data() + code_field.offset);
        const std::string_view stored(text, strnlen(text, code_field.width));
        // A code with bytes beyond ASCII is compared as the record's text converts it.
        const bool same = plain_ascii(stored) ? trimmed(stored) == wanted
                                              : platform::trim(sale.line(i).text("code")) == wanted;
        if (!same) continue;
        quantity += std::bit_cast<double>(platform::get_u64le(line.data() + qty_field.offset));
    }
    return quantity;
}

int SerialKindOfLine(RegisterContext& context) {
    const std::string code = selected_line_code(context);
    if (code.empty()) return 0;
    return read_and_restore(context, code, 0, [](TTablePlu& items) {
        const Field* serial = items.FindField("serial_");
        if (!serial) return 0;
        std::int64_t kind = 0;
        try {
            kind = serial->AsInteger();
        } catch (const platform::data::ConversionError&) {
            return 0;
        }
        return is_pass_kind(kind) ? 0 : static_cast<int>(kind);
    });
}

bool IsSerialItemLine(RegisterContext& context) {
    const std::string code = selected_line_code(context);
    if (code.empty()) return false;
    return read_and_restore(context, code, false, [](TTablePlu& items) {
        const Field* serial = items.FindField("serial_");
        if (!serial) return false;
        std::int64_t kind = 0;
        try {
            kind = serial->AsInteger();
        } catch (const platform::data::ConversionError&) {
            try {
                return serial->AsBoolean();
            } catch (const platform::data::ConversionError&) {
                return false;
            }
        }
        return kind > 0 && !is_pass_kind(kind);
    });
}

} // namespace reg
