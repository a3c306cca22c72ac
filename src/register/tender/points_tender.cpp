// The points pay type of the tender step: the points typed are checked against the customer's
// balance and the store's redemption rules, turned into a money value (or into the repricing of
// the point items, or into a transaction discount in one edition), redeemed at the Mercury
// loyalty host when it is on, and named in the tender line's code. Also the supervisor rule of
// a voucher whose over-tender would be reissued.
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/text/strings.h"
#include "register/cards/gift_card_dialog.h"
#include "register/core/client_switches.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/core/sale_text.h"
#include "register/core/setting_numbers.h"
#include "register/core/tender_facts.h"
#include "register/core/terminal_kinds.h"
#include "register/data/messages.h"
#include "register/data/record_layer.h"
#include "register/data/rounding.h"
#include "register/sale/discounts.h"
#include "register/sale/points.h"
#include "register/sale/sale_lines.h"
#include "register/sale/tender_checks.h"
#include "register/tables/table_classes.h"
#include "register/tender/pay_type_settings.h"
#include "register/tender/tender_stages.h"
#include "shared/sale/transaction_buffer.h"

namespace reg {

namespace {

using shared::StoreTagField;
using namespace paysettings;

constexpr int kTextLineKind = 5;

namespace points_error {
inline constexpr int NoCustomer = 1;
inline constexpr int BelowMinimum = 500;
inline constexpr int BeyondBalance = 501;
inline constexpr int NotAMultiple = 502;
inline constexpr int Blocked = 503;
inline constexpr int NotTheItems = 504;
} // namespace points_error

std::string header_text(const RegisterContext& context, std::string_view name) {
    if (!context.Transaction) return {};
    return std::as_const(*context.Transaction).header().text(name);
}

// The points balance of the sale's customer in the customer table (0 when not found).
double customer_points_balance(RegisterContext& context) {
    const std::string code = platform::trim(header_text(context, "custcode"));
    if (code.empty()) return 0.0;
    TTableCustomer& customers = main_form_tables(context).Customers;
    double balance = 0.0;
    if (customers.FindKey(code)) balance = customers.FieldByName("pts_bal").AsFloat();
    customers.Close();
    return balance;
}

// The points the sale's earlier points tenders took (their lines keep them in "discount").
double points_redeemed_so_far(const RegisterContext& context) {
    if (!context.Transaction) return 0.0;
    const shared::TransactionBuffer& sale = *context.Transaction;
    double points = 0.0;
    for (int i = 0; i < sale.line_count(); ++i) {
        const shared::ConstSaleFields line = sale.line(i);
        if (line.integer("type") == kTextLineKind && line.integer("void") == 0 && line.text("dept") == "T")
            points += line.real("discount");
    }
    return points;
}

// The amount of the sale's bottle-deposit lines.
double bottle_deposit_total(const RegisterContext& context) {
    const std::string dept = platform::trim(store_text(context, StoreTagField::bottle_deposit_dept));
    if (dept.empty() || !context.Transaction) return 0.0;
    const shared::TransactionBuffer& sale = *context.Transaction;
    double total = 0.0;
    for (int i = 0; i < sale.line_count(); ++i) {
        const shared::ConstSaleFields line = sale.line(i);
        if (line.integer("void") == 0 && line.integer("type") != kTextLineKind &&
            platform::trim(line.text("dept")) == dept)
            total = round_cents(total + line.real("amount"));
    }
    return total;
}

// The points of the points tender being taken, for its tender line's code: the step's run that
// checked them and their count. The pre-check runs before the line in the same run; the
// register's tender step runs on its GUI thread.
struct CheckedPoints {
    const TenderRun* run = nullptr;
    double points = 0.0;
};
thread_local CheckedPoints checked_points;

// The redemption rules; 0 when the points may be tendered, with `value` their money value.
int check_points(RegisterContext& context, TenderRun& run, double points, double& value) {
    const WorkingTotals& totals = context.Sale.totals;
    const double so_far = points_redeemed_so_far(context);
    const double minimum = StoreReal(context, StoreTagField::points_redemption_minimum);
    const double multiple = StoreReal(context, StoreTagField::points_redemption_multiple);
    if (totals.total > 0.0 && points + so_far > customer_points_balance(context)) return points_error::BeyondBalance;
    if (minimum != 0.0 && std::fabs(points + so_far) < minimum) return points_error::BelowMinimum;
    if (multiple != 0.0 && std::fmod(points, multiple) != 0.0) return points_error::NotAMultiple;
    if (StoreNumber(context, StoreTagField::points_redemption_by_Item) != 0) {
        if (points + so_far != context.Sale.points) return points_error::NotTheItems;
        value = 0.0;
        RedeemPointsItems(context);
        run.amount = std::fabs(context.Sale.totals.balanceDue);
        return 0;
    }
    const double single = StoreReal(context, StoreTagField::points_single_point_value);
    if (single != 0.0) value = round_cents(points * single);
    return 0;
}

} // namespace

StageExit PointsPreCheck(RegisterContext& context, TenderRun& run) {
    checked_points = {&run, 0.0};
    int error = 0;
    double points = 0.0;
    double value = 0.0;
    if (!HasCustomer(context, 0)) {
        error = points_error::NoCustomer;
    } else if (customer_mark_set(context, "BLOCK_RED")) {
        error = points_error::Blocked;
    } else {
        const std::string text = run.entry.empty() ? std::string("1") : run.entry;
        points = std::strtod(text.c_str(), nullptr);
        error = check_points(context, run, points, value);
        const double percentage = StoreReal(context, StoreTagField::points_percentage);
        if (error == 0 && IsClientTinsley(context) && percentage > 0.0) {
            value = 0.0;
            const double taxable = context.Sale.totals.subtotal - bottle_deposit_total(context);
            std::string amount;
            format_string(amount, "%.2f", round_cents(taxable * percentage * 0.01));
            SubtotalAmountDiscount(context, amount);
            run.amount = std::fabs(context.Sale.totals.balanceDue);
        }
    }
    run.entry = value == 0.0 ? std::string("0") : format_amount(value, 2);

    if (error != 0) {
        alert(context);
        AskWarning(context, std::to_string(error), "", false);
        return StageExit::End(-1, "error code: " + std::to_string(error));
    }
    checked_points.points = points;

    // The host keeps the points: a refused subtraction ends the tender (the loyalty dialog has
    // shown the host's answer), so no tender stands for points the customer still holds.
    if (MercuryLoyaltyEnabled(context) && points > 0.0 &&
        RedeemLoyaltyPoints(context, header_text(context, "custname"), header_text(context, "posnum"), points) ==
            -1) {
        checked_points.points = 0.0;
        return StageExit::End(-1, "loyalty points refused");
    }
    return StageExit::Continue();
}

std::string PointsLineCode(RegisterContext& context, const TenderRun& run) {
    if (run.payType != pay_type_of(context, StoreTagField::points_type)) return "T";
    double points = checked_points.run == &run ? checked_points.points : 0.0;
    const double single = StoreReal(context, StoreTagField::points_single_point_value);
    if (points == 0.0 && single != 0.0) points = round_cents(run.tender / single);
    std::string code;
    return format_string(code, "T%.0f", points);
}

bool NeedsReissueApproval(RegisterContext& context, const TenderRun& run) {
    const WorkingTotals& totals = context.Sale.totals;
    return VoucherOverpaymentNeedsApproval(context, run.payType, run.typed ? run.tender : 0.0, totals.tendered,
                                           totals.balanceDue, totals.total);
}

} // namespace reg
