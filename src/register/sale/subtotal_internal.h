// Shared by the subtotal and the tax computation: direct reads and writes of a line's bytes
// (no name look-up, no allocation) and the store settings the subtotal reads, taken once a run.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "register/core/tax_model.h"
#include "register/data/rounding.h"
#include "shared/sale/transaction_buffer.h"

namespace reg {

class RegisterContext;

namespace subtotal_detail {

consteval const shared::SaleField& line_field(std::string_view name) {
    for (const shared::SaleField& f : shared::kSaleLineFields)
        if (f.name == name) return f;
    throw "no such line field";
}

// One line of the buffer, read.
class LineReader {
public:
    explicit LineReader(const std::uint8_t* bytes) : p_(bytes) {}

    std::uint8_t byte(const shared::SaleField& f) const { return p_[f.offset]; }
    double real(const shared::SaleField& f) const {
        if (f.type == shared::SaleFieldType::Float) {
            float v;
            std::memcpy(&v, p_ + f.offset, sizeof v);
            return v;
        }
        double v;
        std::memcpy(&v, p_ + f.offset, sizeof v);
        return v;
    }
    std::string_view text(const shared::SaleField& f) const {
        const char* s = reinterpret_cast<const char*>(p_ + f.offset);
        return {s, strnlen(s, f.width)};
    }

    std::uint8_t kind() const { return byte(line_field("type")); }
    double amount() const { return real(line_field("amount")); }
    double subdisc() const { return real(line_field("subdisc")); }
    double qty() const { return real(line_field("qty")); }
    double discount() const { return real(line_field("discount")); }
    double deposit_per_unit() const { return real(line_field("hashprice")); }
    std::uint8_t disctype() const { return byte(line_field("disctype")); }
    bool nondisc() const { return byte(line_field("nondisc")) != 0; }
    std::string_view tax() const { return text(line_field("tax")); }
    std::string_view code() const { return text(line_field("code")); }
    std::string_view dept() const { return text(line_field("dept")); }

private:
    const std::uint8_t* p_;
};

// One line of the buffer, read and written.
class LineWriter : public LineReader {
public:
    explicit LineWriter(std::uint8_t* bytes) : LineReader(bytes), w_(bytes) {}
    void set_amount(double v) const { set_real(line_field("amount"), v); }
    void set_subdisc(double v) const { set_real(line_field("subdisc"), v); }

private:
    void set_real(const shared::SaleField& f, double v) const { std::memcpy(w_ + f.offset, &v, sizeof v); }
    std::uint8_t* w_;
};

// The line in slot i of the sale.
inline LineReader line_at(const shared::TransactionBuffer& sale, int i) {
    return LineReader(sale.line(i).bytes().data());
}
inline LineWriter line_at(shared::TransactionBuffer& sale, int i) {
    return LineWriter(sale.line(i).bytes().data());
}

// The store settings the subtotal reads.
struct SubtotalSettings {
    int foodStampType = 0;
    bool taxForgiveness = false;
    int taxEligibleFoodStamps = 0;
    bool compoundTaxes = false;
    std::array<bool, 2> specialRounding{};
    std::array<int, 2> roundingPrecision{};
    int subtotalDiscountCalculation = 0;
    bool allowDiscountsOnSaleItems = false;
    std::string_view depositDept, tipsCode, cashbackCode, surchargeCode;
};
SubtotalSettings subtotal_settings(const RegisterContext& context);

// round_cents, the same result for every double, without its extended-precision floor (the
// subtotal rounds some ten thousand times a run). |x| x 100 is taken exactly as p + e (the
// rounded product and its error, by fused multiply-add). With w = floor(p) and r = p - w
// (exact), |e| is below every nonzero distance between r and 0 or 0.5, so the fraction of
// |x| x 100 reaches 0.5 when r > 0.5, or r = 0.5 and e >= 0; when r = 0 the exact product
// is w or just below it, and rounds to w either way. Amounts from 2^51 / 100 on (and NaN,
// infinities) go to round_cents itself.
inline double cents(double x) {
    if (x == 0.0) return 0.0;
    const double a = std::fabs(x);
    const double p = a * 100.0;
    if (!(p < 0x1p51)) return round_cents(x);
    const double e = std::fma(a, 100.0, -p);
    double whole = std::floor(p);
    const double r = p - whole;
    if (r > 0.5 || (r == 0.5 && e >= 0.0)) whole += 1.0;
    double result = static_cast<double>(static_cast<long double>(whole) / 100.0L);
    if (x < 0) result = -result;
    return result == 0.0 ? 0.0 : result;
}

// A tax code as an index of the tax-code totals: above 10 counts as code 1; below 1 counts as
// `low` (1 in the line pass, 0 in the spreading and the extraction).
inline int code_index(int code, int low) {
    if (code > kTaxCodes) return 1;
    if (code < 1) return low;
    return code;
}

// The sum of the four rates of a code, rounded.
double rate_sum(const TaxModel& taxes, int code);

} // namespace subtotal_detail
} // namespace reg
