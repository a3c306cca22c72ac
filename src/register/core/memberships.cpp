// Park memberships and passes (see memberships.h).
#include "register/core/memberships.h"

#include <cmath>
#include <exception>
#include <utility>

#include "platform/core/error.h"
#include "platform/data/field.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "register/core/client_switches.h"
#include "register/core/customer_receipts_record.h"
#include "register/core/main_form_services.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/core/tobacco_tracking.h"
#include "register/data/settings_files.h"
#include "register/tables/table_classes.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

// The "type" value of a sale line that carries text and no item; the membership and pass rules
// skip such lines.
constexpr std::int64_t kTextLine = 5;

// What the membership rules read of one item.
struct ItemFacts {
    // While this is false the other members keep their zero defaults, so callers test it before
    // trusting a 0.
    bool found = false;
    std::int64_t membership = 0;
    std::int64_t membertype = 0;
    std::int64_t serial = 0;
    bool discable = false;
};

// Reads a number whatever the field's type. A missing or null field gives 0, a logical gives 1 or
// 0, and a fraction is cut toward zero: 2.9 becomes 2.
std::int64_t integer_of(platform::data::Field* field) {
    if (field == nullptr || field->IsNull()) return 0;
    if (field->DataType() == platform::data::FieldType::Boolean) return field->AsBoolean() ? 1 : 0;
    return static_cast<std::int64_t>(std::trunc(field->AsFloat()));
}

// Looks the item up in the shared Items table and copies out what the rules need. FindKey moves
// that table, so every return path calls RestorePosition first; a new early return must do the
// same.
ItemFacts item_facts(RegisterContext& context, std::string_view code) {
    TTablePlu& items = main_form_tables(context).Items;
    ItemFacts facts;
    if (platform::trim(code).empty() || !items.FindKey(platform::trim(code))) {
        items.RestorePosition();
        return facts;
    }
    facts.found = true;
    // FindField is used so that an item file lacking one of these fields reads as 0. The copies
    // are taken before RestorePosition because the fields show the current record.
    facts.membership = integer_of(items.FindField("membership"));
    facts.membertype = integer_of(items.FindField("membertype"));
    facts.serial = integer_of(items.FindField("serial_"));
    // A logical in some item files, a small number (0 or 1) in others.
    facts.discable = integer_of(items.FindField("discable")) != 0;
    items.RestorePosition();
    return facts;
}

// The sale's item lines: not text lines, with a code.
template <typename Visit> void for_each_item_line(RegisterContext& context, Visit visit) {
    if (!context.Transaction) return;
    const shared::TransactionBuffer& sale = *context.Transaction;
    const int count = sale.line_count();
    for (int i = 0; i < count; ++i) {
        const shared::ConstSaleFields line = sale.line(i);
        if (line.integer("type") == kTextLine) continue;
        const std::string code = platform::trim(line.text("code"));
        if (code.empty()) continue;
        visit(i, code, line.real("qty"));
    }
}

// Both are needed: the flag that a customer was loaded and a code in the sale header that is not
// blank.
bool customer_on_sale(const RegisterContext& context) {
    return context.Sale.customerLoaded && !platform::trim(SaleCustomerCode(context)).empty();
}

// The sale's customer found in the customer table (left positioned on it).
bool find_sale_customer(RegisterContext& context) {
    // Without a customer on the sale the table is not moved, so its current record then says
    // nothing about this sale.
    if (!customer_on_sale(context)) return false;
    return main_form_tables(context).Customers.FindKey(platform::trim(SaleCustomerCode(context)));
}

std::int64_t customer_integer(RegisterContext& context, const char* name) {
    // Reads the current record, so it is right only after find_sale_customer has returned true and
    // before anything else moves the table.
    return integer_of(main_form_tables(context).Customers.FindField(name));
}

platform::TDateTime today(const RegisterContext& context) {
    // The time of day is dropped so that comparisons with an expiry work on whole days.
    return platform::date_of(context.clock().now());
}

platform::TDateTime add_years(platform::TDateTime date, int years) {
    const platform::DateParts parts = platform::decode_date(date);
    const int year = parts.year + years;
    int day = parts.day;
    // 29 February 2024 plus 1 year gives 28 February 2025, plus 4 years 29 February 2028. Without
    // this step encode_date would be given a day that does not exist.
    if (parts.month == 2 && day == 29 && !platform::is_leap_year(year)) day = 28;
    return platform::encode_date(year, parts.month, day);
}

} // namespace

bool IsMembershipItemLine(RegisterContext& context, int index) {
    if (!context.Transaction || index < 0 || index >= context.Transaction->line_count()) return false;
    if (!main_form_tables(context).Items.HasField("membership")) return false;
    // as_const selects the read-only view of the line; the sale is only looked at here.
    const shared::ConstSaleFields line = std::as_const(*context.Transaction).line(index);
    if (line.integer("type") == kTextLine) return false;
    const std::string code = platform::trim(line.text("code"));
    if (code.empty()) return false;
    const ItemFacts item = item_facts(context, code);
    return item.found && item.membership > 0;
}

bool SaleHasMembershipItem(RegisterContext& context) {
    if (!context.Transaction) return false;
    for (int i = 0; i < context.Transaction->line_count(); ++i)
        if (IsMembershipItemLine(context, i)) return true;
    return false;
}

platform::TDateTime RenewedExpiry(platform::TDateTime expiry, platform::TDateTime today_date, int years) {
    // With today 1 June 2024 and 1 year, an expiry of 10 March 2024 gives 1 June 2025, while one
    // of 1 September 2024 gives 1 September 2025, so days still left are kept. today_date has to
    // come without a time, or an expiry of today would count as passed.
    const platform::TDateTime from =
        platform::date_of(expiry) < today_date ? today_date : platform::date_of(expiry);
    return add_years(from, years);
}

void ProcessMemberships(RegisterContext& context) {
    if (!context.Transaction) return;
    TTableCustomer& customers = main_form_tables(context).Customers;
    const int count = context.Transaction->line_count();
    for (int i = 0; i < count; ++i) {
        if (!IsMembershipItemLine(context, i)) continue;
        const shared::ConstSaleFields line = std::as_const(*context.Transaction).line(i);
        const ItemFacts item = item_facts(context, platform::trim(line.text("code")));
        // The customer is searched again for each line, because the edit below changes whatever
        // record the shared table is on.
        if (!item.found || !find_sale_customer(context)) continue;
        try {
            customers.Edit();
            customers.FieldByName("membership").SetAsInteger(item.membership);
            customers.FieldByName("membertype").SetAsInteger(item.membertype);
            // Only whole years count: a quantity of 2.7 renews for 2.
            const int years = static_cast<int>(std::trunc(line.real("qty")));
            platform::data::Field& expiry = customers.FieldByName("expiry");
            // A customer without an expiry gets 0.0, a date long past, so RenewedExpiry starts
            // from today.
            const platform::TDateTime current = expiry.IsNull() ? 0.0 : expiry.AsDateTime();
            // Several membership lines add up, since each reads the expiry the line before it
            // posted: from a running expiry of 1 June 2030, quantities 1 and 2 lead to 1 June 2031
            // and then 1 June 2033.
            expiry.SetAsDateTime(RenewedExpiry(current, today(context), years));
            // Posts the edit, so that the receipts record below is written after the customer's
            // new values are stored.
            customers.CheckBrowseMode();
            WriteCustomerReceiptsRecord(context, customers.FieldByName("code").AsString());
        } catch (const platform::FatalExitRequested&) {
            throw;
        } catch (const std::exception& e) {
            context.LogDiagnostic(std::string("process membership QUILLAN except: ") + e.what());
            try {
                // Drops the half-made edit so that the next line does not start inside it. An
                // error of Cancel itself is ignored, which keeps the loop going.
                customers.Cancel();
            } catch (const std::exception&) {
            }
        }
    }
}

bool IsMembershipValidHere(RegisterContext& context) {
    if (!find_sale_customer(context)) return false;
    const std::int64_t membership = customer_integer(context, "membership");
    // Answered before the store table is opened, so this kind does not depend on the store being
    // found.
    if (membership == 1) return true;
    if (membership != 2 && membership != 3) return false;
    const std::int64_t store = context.settings().number(
        context.settings().store_block(), shared::storetag_field(shared::StoreTagField::store_num));
    TTableStores stores(context.settings());
    if (!stores.FindStore(static_cast<int>(store))) return false;
    // Trimmed and raised to upper case, so a stored "elw " still matches.
    const std::string company =
        platform::upper_text(platform::trim(stores.FieldByName("compcode").AsString()));
    return (membership == 2 && company == "ELW") || (membership == 3 && company == "FNWL");
}

int MembershipPriceLevel(RegisterContext& context) {
    if (!find_sale_customer(context)) return 0;
    platform::data::Field* expiry = main_form_tables(context).Customers.FindField("expiry");
    // An expiry of today still counts; a missing field or a null expiry gives the normal level.
    if (expiry == nullptr || expiry->IsNull() || platform::date_of(expiry->AsDateTime()) < today(context))
        return 0;
    return IsMembershipValidHere(context) ? kMemberPriceLevel : 0;
}

bool IsItemDiscountable(RegisterContext& context, std::string_view code) {
    if (IsClientQuillan(context)) return IsMemberPassDiscountable(context, code);
    const ItemFacts item = item_facts(context, code);
    return item.found && item.discable;
}

bool IsMemberPassDiscountable(RegisterContext& context, std::string_view code) {
    // Relies on the sale's price level having been set already; at any other level no item gets
    // the member discount.
    if (context.Sale.priceLevel != kMemberPriceLevel) return false;
    const ItemFacts item = item_facts(context, code);
    // Items that are not passes end here, so from the next line on a found item is one of the
    // three pass kinds.
    if (item.found && !IsPassKind(context, code, 0)) return item.discable;
    if (!item.found || !item.discable || !find_sale_customer(context)) return false;
    // Read from the record find_sale_customer has just reached in the condition above.
    const std::int64_t type = customer_integer(context, "membertype");
    const std::int64_t kind = item.serial;
    if (type == 1) {
        // Type 1 is allowed one day pass and one season pass, counted apart. The test is for 0
        // already on the sale, so it has to be asked before the new line is added; with one there
        // the answer is false. The second pass kind is never discounted for this type.
        if (kind == kPassKindDay) return PassQuantityOnSale(context, kPassKindDay) == 0;
        if (kind == kPassKindSeason) return PassQuantityOnSale(context, kPassKindSeason) == 0;
        return false;
    }
    if (type == 2) {
        // Day and second passes share one limit of 4: 2 and 1 on the sale make 3, so another is
        // discounted, while 3 and 1 make 4 and it is not. Season passes have a separate limit of
        // 4.
        if (kind == kPassKindDay || kind == kPassKindSecond)
            return PassQuantityOnSale(context, kPassKindDay) + PassQuantityOnSale(context, kPassKindSecond) <
                   4;
        if (kind == kPassKindSeason) return PassQuantityOnSale(context, kPassKindSeason) < 4;
    }
    return false;
}

int PassQuantityOnSale(RegisterContext& context, int kind) {
    double total = 0.0;
    for_each_item_line(context, [&](int, const std::string& code, double quantity) {
        const ItemFacts item = item_facts(context, code);
        // The sum is cut to a whole number after each line, so fractions do not build up: two
        // lines of 1.5 give 1 and then 2, not 3.
        if (item.found && item.serial == kind) total = std::trunc(total + quantity);
    });
    return static_cast<int>(total);
}

bool IsPassKind(RegisterContext& context, std::string_view code, int kind) {
    const ItemFacts item = item_facts(context, code);
    if (!item.found) return false;
    // Zero is not a serial kind here but asks for any of the three passes, so it has to be handled
    // before the plain comparison.
    if (kind == 0)
        return item.serial == kPassKindDay || item.serial == kPassKindSecond ||
               item.serial == kPassKindSeason;
    return item.serial == kind;
}

std::string MembershipSiteName(int site) {
    // Takes the values IsMembershipValidHere tests in the customer's membership field. 0 shows as
    // "N/A", while an unknown number gives an empty text.
    switch (site) {
    case 0:
        return "N/A";
    case 1:
        return "All Parks";
    case 2:
        return "Ellwood";
    case 3:
        return "Stonehollow";
    default:
        return {};
    }
}

std::string MembershipTypeName(int type) {
    // The numbers are those of membertype, whose values 1 and 2 choose the allowance in
    // IsMemberPassDiscountable.
    switch (type) {
    case 0:
        return "N/A";
    case 1:
        return "Individual";
    case 2:
        return "Family";
    default:
        return {};
    }
}

void WidenCustomerPanelRows(RegisterContext& context) {
    MainFormServices& form = context.form();
    for (int row = 13; row <= 15; ++row) {
        const std::string caption = "scr_pos_" + std::to_string(row) + "_60";
        const std::string value = "scr_pos_" + std::to_string(row) + "_70";
        ScreenRect rect = form.CellGeometry(caption);
        // The move is relative to the cell's present place, so a second call would shift the rows
        // by another 80 pixels.
        rect.left -= 80;
        form.SetCellGeometry(caption, rect);
        rect = form.CellGeometry(value);
        rect.left -= 80;
        // Widening by the same amount as the shift keeps the right edge in place: left 300 and
        // width 100 become 220 and 180, both ending at 400.
        rect.width += 80;
        form.SetCellGeometry(value, rect);
    }
}

std::string NewCustomerCode(const RegisterContext& context) {
    return context.Sale.createdCustomerCode;
}

void SetNewCustomerCode(RegisterContext& context, std::string_view code) {
    // Stores a copy, so the caller's text need not outlive the call; an empty code clears the
    // mark.
    context.Sale.createdCustomerCode = std::string(code);
}

} // namespace reg
