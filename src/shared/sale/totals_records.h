// The terminal's two running totals records, as the register posts them and the terminal
// summary, storetally and the back office read them.
//
// Terminal totals record: 3558 bytes, the whole file summary.dat. Grand totals record: 64
// bytes, the whole file grand.dat. Both little-endian. Counts are IEEE singles (4 bytes),
// raised by 1.0 per posting; amounts are IEEE doubles (8 bytes), each written rounded to the
// cent by the register's money rounding. Bytes that no entry names are carried unchanged.
//
// Terminal totals (offset, width, entry):
//      2  4  alt_cash_sales_count     sale-type postings with an alternate-currency tender
//      6  8  alt_cash_sales           that tender on sales, capped at the sale's total
//     14  8  exchange                 the header's exchange on sales
//     22  4  alt_cash_count           postings of any type with an alternate-currency tender
//     26  8  alt_cash                 alternate-currency tender, any type
//     34  4  roa_alt_cash_count       received on account (type 6) with that tender
//     38  8  roa_alt_cash             that tender on type 6
//     46  4  cleared_count            set to 0 by every posting
//     50  8  cleared_amount           set to 0 by every posting
//     58  4  float_out_count          type 9
//     62  8  float_out                total of type 9
//     70  4  float_in_count           type 8
//     74  8  float_in                 total of type 8
//     86  4 x 200  dept_quantity      quantity sold in department d at 86 + 4(d - 1)
//    894  8 x 200  dept_amount        amount of department d at 894 + 8(d - 1)
//   2494  8  kind0_amount             lines of kind 0 (non-hash plus) and their discount shares
//   2502  8  kind1_amount             kind 1 (non-hash minus)
//   2510  8  non_hash_net             kind0 + kind1
//   2518  8  kind2_amount             kind 2 (hash plus)
//   2526  8  kind3_amount             kind 3 (hash minus)
//   2534  8  tax1_base                tax 1 base of sales
//   2542  8  tax1_positive            positive tax 1
//   2550  8  tax1_negative            negative tax 1
//   2558  8  tax1_net                 positive + negative
//   2566..2590                        the same four for tax 2
//   2598  8  manual_tax               lines of kind 7
//   2606  8  sales_total              total of sale-type postings
//   2614  8  cash_back                cash back on sales (type 0)
//   2622  8  food_stamp_excess        food-stamp tender beyond the total
//   2630  8  roa_cash_back            cash back on type 6
//   2638  8  food_stamps              food-stamp tender, any type
//   2646  8  net_sales                non_hash_net + kind2 + kind3
//   2654  8  cash_in_drawer           completed cash tender + float in - float out
//   2682  4  coupon1_count            lines of kind 6
//   2686  8  coupon1_amount           their amounts, sign reversed
//   2694  4  line_discount_count      discounted item lines (discount type 1 or 2)
//   2698  8  line_discount_amount     full price minus line amount
//   2706  4  coupon2_count            lines of kind 8
//   2710  8  coupon2_amount           their amounts, sign reversed
//   2718  4  subtotal_discount_count  subtotal-discount lines (kind 4)
//   2722  8  subtotal_discount_amount their amounts, sign reversed
//   2730  4  void_count               voided lines of kinds 0 and 1
//   2734  8  void_amount              their amounts
//   2742  4  refund_count             refund-mode lines of kinds 0 and 1 (the item entry)
//   2746  8  refund_amount            their amounts, subtracted
//   2754  4  refund_hash_count        refund-mode lines of kinds 2 and 3
//   2758  8  refund_hash_amount       their amounts, subtracted
//   2778  4  void_hash_count          voided lines of kinds 2 and 3
//   2782  8  void_hash_amount         their amounts
//   2802  4  food_stamp_sales_count   sale-type postings with a food-stamp tender
//   2806  8  food_stamp_sales         that tender on sales, capped at the total
//   2814  4 x 12  tender_sales_count  sale-type postings paid with tender t, at 2814 + 4(t - 1)
//   2862  8 x 12  tender_sales        tender t on sales, at 2862 + 8(t - 1)
//   2958  4  paid_out_count           type 7
//   2962  8  paid_out                 total of type 7
//   2970  4  roa_count                type 6
//   2974  8  roa                      total of type 6
//   2982  4 x 12  roa_tender_count    type-6 postings paid with tender t
//   3030  8 x 12  roa_tender          tender t on type 6
//   3126  4 x 12  completed_tender_count  completed postings (status 1) paid with tender t
//   3174  8 x 12  completed_tender    tender t on completed postings
//   3270  4  layaway_created_count    layaways created
//   3274  8  layaway_created
//   3282  4  layaway_cancelled_count  layaways cancelled
//   3286  8  layaway_cancelled
//   3294  4  layaway_payment_count    type 10
//   3298  8  layaway_payment
//   3306  4  layaway_completed_count  type 11
//   3310  8  layaway_completed
//   3318  4  special_created_count    special orders created
//   3322  8  special_created
//   3330  4  special_cancelled_count  special orders cancelled
//   3334  8  special_cancelled
//   3342  4  special_payment_count    type 13
//   3346  8  special_payment
//   3358  8  taxable                  the header's taxable amount of sales
//   3366  4  no_sale_count            drawer openings by NO_SALE (not by cashier 99)
//   3370  4  non_add_count            comment lines printed by NON_ADD_PRINT (not by cashier 99)
// (the last two take bytes that no other entry names; the register's keys raise them
// directly, under the totals lock, and the posting of a sale leaves them alone)
//
// Grand totals: 6 positive_sales (sum of non-negative sale totals), 14 negative_sales (sum
// of the magnitudes of negative sale totals), 22 net_sales (positive - negative), doubles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>

#include "platform/binary/record_image.h"

namespace shared {

inline constexpr std::size_t kTerminalTotalsSize = 3558;
inline constexpr std::size_t kGrandTotalsSize = 64;
inline constexpr int kTotalsDepartments = 200;
inline constexpr int kTotalsTenders = 12;

// The entries of the terminal totals record, in the order of kTerminalTotalsFields.
enum class TotalsField : std::uint8_t {
    alt_cash_sales_count,
    alt_cash_sales,
    exchange,
    alt_cash_count,
    alt_cash,
    roa_alt_cash_count,
    roa_alt_cash,
    cleared_count,
    cleared_amount,
    float_out_count,
    float_out,
    float_in_count,
    float_in,
    dept_quantity,
    dept_amount,
    kind0_amount,
    kind1_amount,
    non_hash_net,
    kind2_amount,
    kind3_amount,
    tax1_base,
    tax1_positive,
    tax1_negative,
    tax1_net,
    tax2_base,
    tax2_positive,
    tax2_negative,
    tax2_net,
    manual_tax,
    sales_total,
    cash_back,
    food_stamp_excess,
    roa_cash_back,
    food_stamps,
    net_sales,
    cash_in_drawer,
    coupon1_count,
    coupon1_amount,
    line_discount_count,
    line_discount_amount,
    coupon2_count,
    coupon2_amount,
    subtotal_discount_count,
    subtotal_discount_amount,
    void_count,
    void_amount,
    refund_count,
    refund_amount,
    refund_hash_count,
    refund_hash_amount,
    void_hash_count,
    void_hash_amount,
    food_stamp_sales_count,
    food_stamp_sales,
    tender_sales_count,
    tender_sales,
    paid_out_count,
    paid_out,
    roa_count,
    roa,
    roa_tender_count,
    roa_tender,
    completed_tender_count,
    completed_tender,
    layaway_created_count,
    layaway_created,
    layaway_cancelled_count,
    layaway_cancelled,
    layaway_payment_count,
    layaway_payment,
    layaway_completed_count,
    layaway_completed,
    special_created_count,
    special_created,
    special_cancelled_count,
    special_cancelled,
    special_payment_count,
    special_payment,
    taxable,
    no_sale_count,
    non_add_count,
};

enum class GrandField : std::uint8_t { positive_sales, negative_sales, net_sales };

using platform::BinaryField;
using platform::FieldKind;

// clang-format off
inline constexpr BinaryField kTerminalTotalsFields[] = {
    {"alt_cash_sales_count",     2,    4, FieldKind::Float},
    {"alt_cash_sales",           6,    8, FieldKind::Double},
    {"exchange",                 14,   8, FieldKind::Double},
    {"alt_cash_count",           22,   4, FieldKind::Float},
    {"alt_cash",                 26,   8, FieldKind::Double},
    {"roa_alt_cash_count",       34,   4, FieldKind::Float},
    {"roa_alt_cash",             38,   8, FieldKind::Double},
    {"cleared_count",            46,   4, FieldKind::Float},
    {"cleared_amount",           50,   8, FieldKind::Double},
    {"float_out_count",          58,   4, FieldKind::Float},
    {"float_out",                62,   8, FieldKind::Double},
    {"float_in_count",           70,   4, FieldKind::Float},
    {"float_in",                 74,   8, FieldKind::Double},
    {"dept_quantity",            86,   4, FieldKind::Float,  kTotalsDepartments},
    {"dept_amount",              894,  8, FieldKind::Double, kTotalsDepartments},
    {"kind0_amount",             2494, 8, FieldKind::Double},
    {"kind1_amount",             2502, 8, FieldKind::Double},
    {"non_hash_net",             2510, 8, FieldKind::Double},
    {"kind2_amount",             2518, 8, FieldKind::Double},
    {"kind3_amount",             2526, 8, FieldKind::Double},
    {"tax1_base",                2534, 8, FieldKind::Double},
    {"tax1_positive",            2542, 8, FieldKind::Double},
    {"tax1_negative",            2550, 8, FieldKind::Double},
    {"tax1_net",                 2558, 8, FieldKind::Double},
    {"tax2_base",                2566, 8, FieldKind::Double},
    {"tax2_positive",            2574, 8, FieldKind::Double},
    {"tax2_negative",            2582, 8, FieldKind::Double},
    {"tax2_net",                 2590, 8, FieldKind::Double},
    {"manual_tax",               2598, 8, FieldKind::Double},
    {"sales_total",              2606, 8, FieldKind::Double},
    {"cash_back",                2614, 8, FieldKind::Double},
    {"food_stamp_excess",        2622, 8, FieldKind::Double},
    {"roa_cash_back",            2630, 8, FieldKind::Double},
    {"food_stamps",              2638, 8, FieldKind::Double},
    {"net_sales",                2646, 8, FieldKind::Double},
    {"cash_in_drawer",           2654, 8, FieldKind::Double},
    {"coupon1_count",            2682, 4, FieldKind::Float},
    {"coupon1_amount",           2686, 8, FieldKind::Double},
    {"line_discount_count",      2694, 4, FieldKind::Float},
    {"line_discount_amount",     2698, 8, FieldKind::Double},
    {"coupon2_count",            2706, 4, FieldKind::Float},
    {"coupon2_amount",           2710, 8, FieldKind::Double},
    {"subtotal_discount_count",  2718, 4, FieldKind::Float},
    {"subtotal_discount_amount", 2722, 8, FieldKind::Double},
    {"void_count",               2730, 4, FieldKind::Float},
    {"void_amount",              2734, 8, FieldKind::Double},
    {"refund_count",             2742, 4, FieldKind::Float},
    {"refund_amount",            2746, 8, FieldKind::Double},
    {"refund_hash_count",        2754, 4, FieldKind::Float},
    {"refund_hash_amount",       2758, 8, FieldKind::Double},
    {"void_hash_count",          2778, 4, FieldKind::Float},
    {"void_hash_amount",         2782, 8, FieldKind::Double},
    {"food_stamp_sales_count",   2802, 4, FieldKind::Float},
    {"food_stamp_sales",         2806, 8, FieldKind::Double},
    {"tender_sales_count",       2814, 4, FieldKind::Float,  kTotalsTenders},
    {"tender_sales",             2862, 8, FieldKind::Double, kTotalsTenders},
    {"paid_out_count",           2958, 4, FieldKind::Float},
    {"paid_out",                 2962, 8, FieldKind::Double},
    {"roa_count",                2970, 4, FieldKind::Float},
    {"roa",                      2974, 8, FieldKind::Double},
    {"roa_tender_count",         2982, 4, FieldKind::Float,  kTotalsTenders},
    {"roa_tender",               3030, 8, FieldKind::Double, kTotalsTenders},
    {"completed_tender_count",   3126, 4, FieldKind::Float,  kTotalsTenders},
    {"completed_tender",         3174, 8, FieldKind::Double, kTotalsTenders},
    {"layaway_created_count",    3270, 4, FieldKind::Float},
    {"layaway_created",          3274, 8, FieldKind::Double},
    {"layaway_cancelled_count",  3282, 4, FieldKind::Float},
    {"layaway_cancelled",        3286, 8, FieldKind::Double},
    {"layaway_payment_count",    3294, 4, FieldKind::Float},
    {"layaway_payment",          3298, 8, FieldKind::Double},
    {"layaway_completed_count",  3306, 4, FieldKind::Float},
    {"layaway_completed",        3310, 8, FieldKind::Double},
    {"special_created_count",    3318, 4, FieldKind::Float},
    {"special_created",          3322, 8, FieldKind::Double},
    {"special_cancelled_count",  3330, 4, FieldKind::Float},
    {"special_cancelled",        3334, 8, FieldKind::Double},
    {"special_payment_count",    3342, 4, FieldKind::Float},
    {"special_payment",          3346, 8, FieldKind::Double},
    {"taxable",                  3358, 8, FieldKind::Double},
    {"no_sale_count",            3366, 4, FieldKind::Float},
    {"non_add_count",            3370, 4, FieldKind::Float},
};

inline constexpr BinaryField kGrandTotalsFields[] = {
    {"positive_sales", 6,  8, FieldKind::Double},
    {"negative_sales", 14, 8, FieldKind::Double},
    {"net_sales",      22, 8, FieldKind::Double},
};
// clang-format on

static_assert(std::size(kTerminalTotalsFields) == static_cast<std::size_t>(TotalsField::non_add_count) + 1);
static_assert(std::size(kGrandTotalsFields) == static_cast<std::size_t>(GrandField::net_sales) + 1);

constexpr const BinaryField& totals_field(TotalsField f) {
    return kTerminalTotalsFields[static_cast<std::size_t>(f)];
}
constexpr const BinaryField& grand_field(GrandField f) {
    return kGrandTotalsFields[static_cast<std::size_t>(f)];
}

// Empty when every entry of `fields` is a Float of 4 bytes or a Double of 8 (each element),
// lies wholly inside a record of `record_size` bytes and shares no byte with another entry;
// otherwise the first fault, naming the entry.
std::string totals_layout_problem(std::span<const BinaryField> fields, std::size_t record_size);

// Typed access to a terminal totals record image. Counts read and write as singles, amounts
// as doubles; `index` is the 0-based element of an array entry (department d is d - 1,
// tender t is t - 1). A count read on an amount entry (or the other way), an index outside the
// entry, or an image of another size throws platform::Error; nothing is written outside the
// entry. The view does no rounding: writers round their amounts first.
class ConstTerminalTotals {
public:
    explicit ConstTerminalTotals(std::span<const std::uint8_t> image);

    float count(TotalsField f, int index = 0) const;
    double amount(TotalsField f, int index = 0) const;
    std::span<const std::uint8_t> bytes() const { return image_; }

protected:
    std::span<const std::uint8_t> image_;
};

class TerminalTotals : public ConstTerminalTotals {
public:
    explicit TerminalTotals(std::span<std::uint8_t> image);

    void set_count(TotalsField f, float value, int index = 0) const;
    void set_amount(TotalsField f, double value, int index = 0) const;
    // The count raised by 1.0.
    void add_one(TotalsField f, int index = 0) const;
    // Every byte of the record to zero.
    void clear() const;

private:
    std::span<std::uint8_t> out_;
};

// The grand totals record in the same way (three amounts).
class ConstGrandTotals {
public:
    explicit ConstGrandTotals(std::span<const std::uint8_t> image);
    double amount(GrandField f) const;
    std::span<const std::uint8_t> bytes() const { return image_; }

protected:
    std::span<const std::uint8_t> image_;
};

class GrandTotals : public ConstGrandTotals {
public:
    explicit GrandTotals(std::span<std::uint8_t> image);
    void set_amount(GrandField f, double value) const;

private:
    std::span<std::uint8_t> out_;
};

} // namespace shared
