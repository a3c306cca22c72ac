// The tender totals and the payment summary (see payment_summary.h).
#include "register/sale/payment_summary.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "platform/binary/record_image.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/data/settings_files.h"
#include "register/data/messages.h"
#include "register/data/rounding.h"
#include "register/sale/sale_transaction.h"
#include "register/sale/subtotal_hooks.h"
#include "register/sale/totals_display.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

namespace {

using shared::StoreTagField;

// The slot index, 0 to 5, is shared by the pay-type bytes read in foreign_pay_type and by the
// exchange rates, so slot k's rate belongs to slot k's pay type.
constexpr int kForeignTenders = 6;
// The last summary line the payment summary writes.
constexpr int kLastPaymentLine = 10;

// Language texts of the summary's labels.
namespace summary_text {
// These numbers are positions handed to LanguageTexts.TextAt through lang(), so they have to stay
// in step with the language texts.
inline constexpr std::size_t Amount = 485;
inline constexpr std::size_t Adjustment = 518;
inline constexpr std::size_t Tendered = 529;
inline constexpr std::size_t BalanceDue = 540;
inline constexpr std::size_t Change = 551;
inline constexpr std::size_t FoodStampEligible = 2771;
inline constexpr std::size_t FoodStampExcess = 2782;
} // namespace summary_text

double rc(double x) {
    return round_cents(x);
}

const platform::BinaryField& field(StoreTagField id) {
    return shared::storetag_field(id);
}

// A store field naming a pay type (1..12); 0 when unset or out of range.
int pay_type_of(const RegisterContext& context, StoreTagField id) {
    const std::int64_t n = StoreNumber(context, id);
    // Folding out-of-range settings to 0 lets callers pass the result straight to tender_of, which
    // treats 0 as no tender.
    return n >= 1 && n <= kSaleTenderCount ? static_cast<int>(n) : 0;
}

// The pay type of foreign tender k (0..5); 0 for none.
int foreign_pay_type(const RegisterContext& context, int k) {
    const platform::BinaryField& f = field(StoreTagField::foreign_cash_type);
    const auto block = context.settings().store_block();
    // The setting holds one byte per foreign tender, side by side; a slot beyond the end of the
    // store block counts as unset.
    const std::size_t at = f.offset + static_cast<std::size_t>(k);
    if (at >= block.size()) return 0;
    const int n = block[at];
    return n >= 1 && n <= kSaleTenderCount ? n : 0;
}

double tender_of(const WorkingTotals& t, int pay_type) {
    // Pay types count from 1 and the array from 0. The upper end is not checked here, so callers
    // must pass a pay type that the array holds.
    return pay_type == 0 ? 0.0 : t.tendered[static_cast<std::size_t>(pay_type - 1)];
}

// The change goes to a reissued voucher: the voucher pays more than the sale, the sale is no
// refund, the reissue threshold is 0 or below the change, and it is the only tender.
bool reissues(const RegisterContext& context, int pay_type, StoreTagField threshold_field, double change,
              int tenders) {
    const WorkingTotals& t = context.Sale.totals;
    if (pay_type == 0 || t.total < 0 || !(tender_of(t, pay_type) > t.total)) return false;
    const double threshold = rc(StoreReal(context, threshold_field));
    // The threshold comparison is strict: with change of 30.00, a threshold of 25.00 reissues the
    // voucher and one of 30.00 does not.
    return (threshold <= 0.0 || threshold < change) && tenders <= 1;
}

std::string money(double amount) {
    std::string text;
    format_string(text, "%.2f", amount);
    return text;
}

std::string lang(const RegisterContext& context, std::size_t position) {
    return context.LanguageTexts.TextAt(position);
}

} // namespace

double RoundFoodStamp(const RegisterContext& context, double amount) {
    if (StoreNumber(context, StoreTagField::allow_exact_food_stamp_tendering) != 0) return amount;
    // Whole units up; an amount already whole stays.
    return std::ceil(rc(amount) - 0.001);
}

// Works from the tender amounts, total, balance and food-stamp total, and changes none of them.
// Every output is cleared first, so repeated calls do not accumulate and a removed tender leaves
// nothing behind.
void CalcPaymentSummary(RegisterContext& context) {
    WorkingTotals& t = context.Sale.totals;
    PaymentTotals& p = context.Sale.payment;
    p = PaymentTotals{};
    t.cashChange = 0.0;
    t.creditNoteChange = 0.0;
    t.giftCertificateChange = 0.0;
    t.exchange = 0.0;

    const int cash = pay_type_of(context, StoreTagField::cash_type);
    const int food_stamps = pay_type_of(context, StoreTagField::food_stamp_type);
    const int count = TendersInUse(context);
    for (int n = 1; n <= count; ++n) {
        const double amount = tender_of(t, n);
        // Unused pay types must not reach tenderCount, because reissues relies on it to tell
        // whether the voucher is the only tender.
        if (amount == 0.0) continue;
        p.tendered = rc(p.tendered + amount);
        if (n == cash) p.cashTendered = rc(p.cashTendered + amount);
        if (n == food_stamps) p.foodStampsTendered = rc(p.foodStampsTendered + amount);
        for (int k = 0; k < kForeignTenders; ++k) {
            if (foreign_pay_type(context, k) != n) continue;
            p.lastExchangeRate = StoreReal(context, StoreTagField::foreign_exchange_rate, k);
            // Only the difference from face value is kept: 100.00 at a rate of 1.25 adds 25.00.
            // The face value is already in p.tendered, and the adjustment joins it after the loop.
            t.exchange = rc(t.exchange + amount * p.lastExchangeRate - amount);
            // Stopping at the first matching slot keeps a pay type named in two slots from being
            // adjusted twice.
            break;
        }
        ++p.tenderCount;
    }
    p.tendered = rc(p.tendered + t.exchange);
    p.cashTendered = rc(p.cashTendered + t.exchange);

    // Food stamps above the limit do not pay for the sale. With 12.30 eligible and rounding in
    // force the limit is 13.00, so a tender of 15.00 leaves an excess of 2.00. This has to precede
    // the balance comparison, or the excess would come out as change.
    const double food_stamp_limit = RoundFoodStamp(context, std::fabs(t.foodStampDue));
    if (p.foodStampsTendered > food_stamp_limit) {
        p.foodStampExcess = rc(p.foodStampsTendered - food_stamp_limit);
        p.tendered = rc(p.tendered - p.foodStampExcess);
    }

    const double balance = rc(std::fabs(t.balanceDue));
    if (p.tendered > balance) {
        double change = rc(p.tendered - balance);
        // The change goes whole to one place: credit note first, then gift certificate, then cash.
        // A lone credit note of 50.00 on a 20.00 sale, with threshold 0, sets creditNoteChange to
        // 30.00 and leaves cashChange at 0.
        if (reissues(context, pay_type_of(context, StoreTagField::credit_note_type),
                     StoreTagField::credit_note_reissue_threshold, change, p.tenderCount)) {
            t.creditNoteChange = change;
            change = 0.0;
        }
        if (change != 0.0 && reissues(context, pay_type_of(context, StoreTagField::gift_certificate_type),
                                      StoreTagField::gift_certificate_reissue_threshold, change, p.tenderCount)) {
            t.giftCertificateChange = change;
            change = 0.0;
        }
        t.cashChange = change;
    }
    if (balance > p.tendered) p.amountDue = rc(balance - p.tendered);
}

void RecomputeTendered(RegisterContext& context) {
    CalcPaymentSummary(context);
}

std::string MaskSummaryCardNumber(std::string_view number) {
    std::string masked(number);
    // The length is kept, so ten characters become six asterisks and the last four; the size test
    // also prevents the unsigned subtraction from wrapping on shorter text.
    if (masked.size() > 4) masked.replace(0, masked.size() - 4, masked.size() - 4, '*');
    return masked;
}

// Draws from the stored totals without calling CalcPaymentSummary itself, so those totals must be
// current before it runs.
void ShowPaymentSummary(RegisterContext& context, double amount) {
    SaleState& sale = context.Sale;
    const WorkingTotals& t = sale.totals;
    const PaymentTotals& p = sale.payment;
    // Tenders and change are held as positive amounts, so the refund's minus sign is applied only
    // when they are displayed.
    const double sign = t.total < 0 ? -1.0 : 1.0;

    sale.totalsShown = false;
    sale.paymentSummaryShown = true;
    ClearSummaryLines(context, 2);

    int line = sale.summaryShifted ? kFirstTotalsLine + 1 : kFirstTotalsLine;
    SetSummaryLine(context, line++, lang(context, summary_text::Amount), true, money(amount));

    const std::string card = sale.tender.cardNumber.empty() ? context.Cheque.micr
                                                              : MaskSummaryCardNumber(sale.tender.cardNumber);
    if (!card.empty()) SetSummaryLine(context, line++, card, false, "");

    const auto next = [&](std::string_view label, double value) {
        if (line > kLastPaymentLine) return;
        SetSummaryLine(context, line++, label, true, money(value));
    };
    const int food_stamps = pay_type_of(context, StoreTagField::food_stamp_type);
    double food_stamp_tender = 0.0;
    const int count = TendersInUse(context);
    for (int n = 1; n <= count; ++n) {
        const double tender = tender_of(t, n);
        if (tender == 0.0) continue;
        next(context.Tenders.names[static_cast<std::size_t>(n - 1)], sign * tender);
        if (n == food_stamps) food_stamp_tender = tender;
    }
    if (t.exchange != 0.0) next(lang(context, summary_text::Adjustment), sign * t.exchange);
    if (t.exchange != 0.0 || p.tenderCount > 1) next(lang(context, summary_text::Tendered), sign * p.tendered);
    // An amount due equal to `amount` already stands in the first row and is not repeated.
    if (p.amountDue != 0.0 && p.amountDue != amount) next(lang(context, summary_text::BalanceDue), sign * p.amountDue);
    if (t.foodStampDue != 0.0) next("FS DUE", rc(t.foodStampDue - food_stamp_tender));
    if (p.foodStampExcess != 0.0) next(lang(context, summary_text::FoodStampExcess), sign * p.foodStampExcess);
    if (t.cashChange != 0.0) next(lang(context, summary_text::Change), sign * t.cashChange);
    if (t.foodStampDue != 0.0) next(lang(context, summary_text::FoodStampEligible), t.foodStampDue);
}

} // namespace reg
