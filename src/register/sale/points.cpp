// Member points and the redemption of items for points (see points.h).
#include "register/sale/points.h"

#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/core/table_fields.h"
#include "register/core/tax_model.h"
#include "register/data/record_view.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/sale/price_entry.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/subtotal.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

using shared::StoreTagField;

constexpr int kTextLine = 5;
constexpr int kLayawayType = 2;
constexpr int kLayawayPaymentType = 10;
constexpr int kCompletedOrderStatus = 7;
constexpr int kCompletedStatus = 1;
constexpr int kRedeemPriceOption = 5;

double rc(double x) {
    return round_cents(x);
}

// Both base loops use this to pass over lines of other kinds, such as the text lines that
// CalcMemberPoints reads for redeemed points.
bool is_item(int kind) {
    return kind >= 0 && kind <= 3;
}

// Type 10 never earns; a layaway only once it is a completed order.
bool type_earns_points(const shared::ConstSaleFields& header) {
    // The status matters only for a layaway: any other type except 10 earns whatever its status
    // is.
    const auto type = header.integer("type");
    if (type == kLayawayPaymentType) return false;
    if (type == kLayawayType && header.integer("status") != kCompletedOrderStatus) return false;
    return true;
}

// Only the low four bits count, so the multiplier runs from 0 to 15; a stored 0x13 gives 3.
int multiplier(const shared::ConstSaleFields& line) {
    return static_cast<int>(line.integer("pts_item") & 0x0f);
}

// The member base of the item-by-item calculation.
double item_points_base(const RegisterContext& context) {
    const shared::TransactionBuffer& sale = *context.Transaction;
    double base = 0.0;
    for (int i = 0; i < sale.line_count(); ++i) {
        const shared::ConstSaleFields line = sale.line(i);
        if (line.integer("void") != 0 || !is_item(static_cast<int>(line.integer("type")))) continue;
        // A line with multiplier 0 is dropped here together with its deposit, even when the
        // deposit is marked as earning. clerk_points_base differs on this point.
        const int m = multiplier(line);
        if (m == 0) continue;
        double v = line.real("amount");
        const double per_unit = line.real("hashprice");
        if (per_unit != 0.0) {
            // The amount is corrected only where it disagrees with the deposit's own points mark:
            // a deposit inside the price that earns nothing is taken out, one outside the price
            // that earns is added. With an amount of 10.00, two units at 0.05 inside the price and
            // no points on deposits, v becomes 9.90; multiplier 2 then adds 19.80.
            const double deposit = rc(line.real("qty") * per_unit);
            const bool included = StorePricesIncludeBottleDeposit(context, tax_code_value(line.text("tax")));
            if (line.integer("pts_dep") == 0 && included)
                v = rc(v - deposit);
            else if (line.integer("pts_dep") != 0 && !included)
                v = rc(deposit + v);
        }
        if (v != 0.0) base = rc(m * v + base);
    }
    return base;
}

// ---- Clerk points ----

// A staff purchase: the attached customer's record (the customer record file) has the store's
// staff-sale category.
bool staff_purchase(RegisterContext& context) {
    if (!context.Sale.customerLoaded) return false;
    const std::string staff = platform::trim(context.settings().text(
        context.settings().store_block(), shared::storetag_field(StoreTagField::staffsale_category)));
    // Without this test a store with no staff category would match each customer whose category is
    // blank, and their sales would earn the clerk nothing.
    if (staff.empty()) return false;
    RecordHandle& file = context.Handles.customer;
    if (!file.open() || file.buffer.empty()) return false;
    const RecordView view = context.layer().view(file.handle, file.buffer);
    return view.has_field("CATEGORY") && platform::trim(view.text("CATEGORY")) == staff;
}

// The clerk's base: each live item line's amount times its multiplier, plus its deposit when
// the deposit earns points (whatever the multiplier).
double clerk_points_base(const RegisterContext& context) {
    const shared::TransactionBuffer& sale = *context.Transaction;
    double base = 0.0;
    for (int i = 0; i < sale.line_count(); ++i) {
        const shared::ConstSaleFields line = sale.line(i);
        if (line.integer("void") != 0 || !is_item(static_cast<int>(line.integer("type")))) continue;
        // Unlike the member base, the amount is taken as it stands and the deposit is added apart.
        // An amount of 10.00 with multiplier 2 and two earning deposits of 0.05 gives 20.00 + 0.10
        // = 20.10; with multiplier 0 the 0.10 still counts.
        const int m = multiplier(line);
        if (m != 0) base = rc(m * line.real("amount") + base);
        const double per_unit = line.real("hashprice");
        if (per_unit != 0.0 && line.integer("pts_dep") != 0)
            base = rc(rc(per_unit * line.real("qty")) + base);
    }
    return base;
}

// The points of the first POINTS row whose AMOUNT is at least |a|, negated for a negative a;
// 0 without such a row and for an amount of 0. The table is made on first use and kept for the run.
double table_points(RegisterContext& context, double a) {
    if (!context.PointsTable)
        context.PointsTable = std::make_shared<TPOINTS_DBF>(context.layer(), "POINTS", "AMOUNT");
    TPOINTS_DBF& table = *context.PointsTable;
    // Nothing to earn on: the nearest row above 0 would otherwise award its points.
    if (a == 0.0 || !table.IsOpen()) return 0.0;
    BpLayer& layer = context.layer();
    const std::span<std::uint8_t> record = table.record();
    // The record buffer doubles as the search key and the result: it is cleared, given the amount,
    // and overwritten by the row the seek finds.
    layer.bp_clear_record(table.handle, record);
    RecordView view = layer.view(table.handle, record);
    // AMOUNT is single precision: the key and the comparison use the same float.
    const float key = static_cast<float>(std::fabs(a));
    view.set_number("AMOUNT", key);
    // With rows at 10, 50 and 100, an amount of 30 takes the points of row 50 and an amount of
    // exactly 50 the same row. An amount of 120 lies above the last row and gets 0 from the check
    // below.
    if (layer.bp_seek_near(table.handle, record) != 1) return 0.0;
    // Past the last key the nearest seek stands on the last row, which lies below the amount.
    if (static_cast<float>(view.number("AMOUNT")) < key) return 0.0;
    const double points = static_cast<float>(view.number("POINTS"));
    return a < 0 ? -points : points;
}

} // namespace

double ApplyPointsThreshold(double base, double threshold) {
    // With a base of 27.50, a threshold of 10 gives 20.00 (two whole steps) and a threshold of -10
    // gives 10. A base of 7.50 holds no whole step and gives 0 with either sign.
    const double t = std::fabs(threshold);
    if (t == 0.0) return base;
    const double n = std::trunc(base / t);
    if (n == 0.0) return 0.0;
    return threshold < 0 ? t : rc(n * t);
}

void CalcMemberPoints(RegisterContext& context) {
    MemberPoints& points = context.Sale.memberPoints;
    // Cleared before the first test, so that leaving early shows no points from an earlier sale or
    // customer.
    points = {};
    if (StoreNumber(context, StoreTagField::points_loyalty_program) == 0 || !context.Transaction) return;

    const shared::ConstSaleFields header = std::as_const(*context.Transaction).header();
    const std::string code = platform::trim(header.text("custcode"));
    TTableCustomer& customers = main_form_tables(context).Customers;
    if (code.empty() || !customers.FindKey(code)) return;
    if (!context.Sale.customerLoaded || !customers.FieldByName("member").AsBoolean()) return;
    // Read here, while the customer row is still current; the table is closed at the end.
    const double balance = customers.FieldByName("pts_bal").AsFloat();

    if (type_earns_points(header)) {
        const double percentage = StoreReal(context, StoreTagField::points_percentage);
        if (percentage != 0.0) {
            double base = 0.0;
            // A setting other than 0 or 1 leaves the base at 0, so nothing is earned.
            switch (StoreNumber(context, StoreTagField::points_calculation_based_on)) {
            case 0:
                base = StoreNumber(context, StoreTagField::taxes_points_eligible) != 0
                           ? context.Sale.totals.total
                           : context.Sale.totals.subtotal;
                break;
            case 1:
                base = item_points_base(context);
                break;
            default:
                break;
            }
            // The threshold acts on the base, before the percentage. A base of 27.50 with
            // threshold 10 and 5 percent earns 0.01 * 20 * 5 = 1.00.
            base = ApplyPointsThreshold(base, StoreReal(context, StoreTagField::points_threshhold));
            points.earned = rc(0.01 * base * percentage);
        }

        const shared::TransactionBuffer& sale = *context.Transaction;
        for (int i = 0; i < sale.line_count(); ++i) {
            const shared::ConstSaleFields line = sale.line(i);
            if (line.integer("type") != kTextLine) continue;
            const std::string dept = line.text("dept");
            if (dept == "T") {
                // A "T" line keeps the points used in its discount field, and their sign follows
                // the sale: with a total above 0 they count as used, otherwise as given back. A
                // "BC" line adds its amount as stored.
                const double used = line.real("discount");
                points.redeemed =
                    context.Sale.totals.total > 0 ? rc(points.redeemed + used) : rc(points.redeemed - used);
            } else if (dept == "BC") {
                points.redeemed = rc(points.redeemed + line.real("amount"));
            }
        }
        // This must follow the loop, which finds out whether anything was redeemed, and precede
        // the balance, which uses the earned figure.
        if (points.redeemed != 0.0 && StoreNumber(context, StoreTagField::award_points_on_redemption) == 0)
            points.earned = 0.0;

        // For a completed sale the stored balance is taken as already holding this sale, so the
        // earlier balance is worked out backwards. With balance 120, earned 15 and redeemed 40, a
        // completed sale shows 145 before and 120 after; an open one shows 120 before and 95
        // after.
        if (header.integer("status") == kCompletedStatus) {
            points.after = balance;
            points.before = rc(points.after - points.earned + points.redeemed);
        } else {
            points.before = balance;
            points.after = rc(points.before + points.earned - points.redeemed);
            const double maximum = StoreReal(context, StoreTagField::points_awarded_total_maximum);
            if (maximum != 0.0 && points.after > maximum) {
                // The cut comes out of this sale's earned points. With 480 before, 30 earned and a
                // maximum of 500, the excess of 10 leaves 20 earned and 500 after. With 600
                // before, the excess of 130 is limited to 30, so nothing is earned and the balance
                // stays at 600.
                double excess = rc(points.after - maximum);
                if (points.earned != 0.0) {
                    if (excess > points.earned) excess = points.earned;
                    points.earned = rc(points.earned - excess);
                    points.after = rc(points.after - excess);
                }
            }
        }
    }
    customers.Close();
}

void DetectPointsTable(RegisterContext& context) {
    // CalcClerkPoints reads this flag and does not look for the file itself, so the flag has to be
    // set before the first subtotal.
    context.PointsTableInUse = platform::fs::file_exists(context.settings().data_path("POINTS.DEF"));
}

void CalcClerkPoints(RegisterContext& context) {
    // The base and the points land where the receipt barcode reads them.
    double& base_out = context.Sale.pointsEligible;
    double& points_out = context.Sale.pointsAwarded;
    base_out = 0.0;
    points_out = 0.0;
    if (StoreNumber(context, StoreTagField::staff_points_program) == 0 || !context.Transaction) return;
    if (staff_purchase(context)) return;
    if (!type_earns_points(std::as_const(*context.Transaction).header())) return;
    const double percentage = StoreReal(context, StoreTagField::staff_points_percentage);
    // The percentage may be 0 when the POINTS table is in use, since the table alone then decides
    // the points.
    if (percentage == 0.0 && !context.PointsTableInUse) return;

    double a = clerk_points_base(context);
    // Reported before the carried base and the threshold are applied, so it is the base of this
    // sale alone.
    base_out = a;
    // The carried base joins in before the threshold, and the points already given for it come off
    // afterwards. With 40 carried for 4 points, 35 here, threshold 50 and 10 percent, 75 becomes
    // 50, which earns 5 and leaves 1.
    if (context.CarriedClerkBase != 0.0) a = rc(a + context.CarriedClerkBase);
    a = ApplyPointsThreshold(a, StoreReal(context, StoreTagField::staff_points_threshhold));

    double points = context.PointsTableInUse ? table_points(context, a) : rc(a * percentage * 0.01);
    if (context.CarriedClerkPoints != 0.0) points = rc(points - context.CarriedClerkPoints);
    points_out = points;
}

int RedeemPointsItems(RegisterContext& context) {
    if (!context.Transaction) return 0;
    SaleFeatures& host = sale_features(context);
    bool changed = false;
    // Taken once: an override may add the repriced line at the end of the sale.
    const int count = context.Transaction->line_count();
    for (int i = 0; i < count; ++i) {
        // The line is fetched anew on each pass, because the override of an earlier one may have
        // changed the sale's lines.
        const shared::ConstSaleFields line = std::as_const(*context.Transaction).line(i);
        if (line.integer("points_mark") == 0 || line.integer("void") != 0 || line.integer("priceover") != 0)
            continue;
        host.OpenDetailMenu(context, i);
        OverrideLinePrice(context, i, "0.0", kRedeemPriceOption);
        changed = true;
    }
    if (changed) {
        host.CalculateSubtotal(context);
        host.ShowTotals(context);
    }
    return 0;
}

} // namespace reg
