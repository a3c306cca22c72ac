/*
 * Turns the quantities, costs and tax rates of a receipt line into the figures and strings that
 * the full-page prints show. The quantity and the unit costs of a line are worked out first; both
 * then feed the cell texts and the running totals, so a detail row and the summary rest on the
 * same numbers. The totals object holds the only state, and its sums become text when the summary
 * is asked for.
 */
#include "receivedesk/app/receipt_print_totals.h"

#include <cstdlib>

#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "shared/tables/rounding.h"

namespace receivedesk {

namespace {

std::string amount(double value) {
    return platform::format_bo("%f", {value});
}

std::string quantity(double value) {
    return platform::format_bo("%g", {value});
}

// A printed number read back; a text that is no number counts as 0.
double printed_value(const std::string& text) {
    // Both ends are trimmed because a trailing blank would stop strtod short of the terminator and
    // make a good number count as 0.
    const std::string trimmed = platform::trim(text);
    if (trimmed.empty()) return 0;
    char* end = nullptr;
    const double value = std::strtod(trimmed.c_str(), &end);
    return end && *end == '\0' ? value : 0;
}

} // namespace

double ReceiptLineQuantity(ReceiptPrintKind kind, int type, int status, const ReceiptPrintLine& line) {
    const double moved = type == 1 ? line.received : line.xfer_qty;
    // A transfer on the style print leaves here, before the status is looked at.
    if (kind == ReceiptPrintKind::Fashion && type != 1) return line.xfer_qty;
    // With 3 not yet posted and 5 received on a type 1 receipt, status 1 prints 8, status 2 prints
    // 5 and the other states print 3.
    if (status == 1) return line.unp_rcpt + moved;
    if (status == 2) return moved;
    return line.unp_rcpt;
}

std::string ReceiptLineDescription(const ReceiptPrintItem& item) {
    if (!item.exists) return {};
    const std::string size = platform::trim(item.size);
    const std::string desc = platform::trim(item.desc);
    if (desc.empty()) return size;
    if (size.empty()) return desc;
    return size + ", " + desc;
}

ReceiptLineCosts ComputeReceiptLineCosts(ReceiptPrintKind kind, const ReceiptPrintLine& line,
                                         const ReceiptPrintItem& item, bool use_actual_cost) {
    ReceiptLineCosts c;
    // A line without an item keeps every unit amount at 0, so it adds its quantity to the totals
    // but no money.
    if (!item.exists) return c;
    // An actual cost of 0 counts as not entered and gives way to the unit cost.
    const double actual = line.actual_cost != 0 ? line.actual_cost : line.unit_cost;
    switch (kind) {
    case ReceiptPrintKind::Standard:
        c.cost = use_actual_cost && line.actual_cost != 0 ? line.actual_cost : line.unit_cost;
        c.actual = c.cost;
        break;
    case ReceiptPrintKind::ActualCost:
        c.cost = line.unit_cost;
        c.actual = actual;
        break;
    case ReceiptPrintKind::Fashion:
        c.cost = line.unit_cost;
        c.actual = c.cost;
        break;
    }
    // The cost the net cost and the tax are taken from.
    const double base = c.actual;
    double net = base;
    // The order matters: unit conversion with rounding, then the deposit off, then the tax divided
    // out. A base of 11 with uom_conv 1, an included deposit of 0.50 and a first rate of 12.5
    // gives 5, then 4.50, then 4.
    if (item.uom_conv == 1)
        net = bo::RoundToDecimals(3, net / 2.2);
    else if (item.uom_conv == 2)
        net = bo::RoundToDecimals(3, net * 2.2);
    if (item.cost_includes_deposit) net -= item.included_deposit;
    if (item.cost_includes_tax) net /= 1 + item.rates[0] / 100;
    c.net_cost = net;
    c.deposit = item.bottle_dep;

    const double included_deposit = item.cost_includes_deposit ? item.included_deposit : 0;
    if (kind == ReceiptPrintKind::Fashion) {
        const double rate = item.rates[0];
        if (rate != 0)
            c.tax_per_unit = item.cost_includes_tax ? base - net - included_deposit : rate / 100 * base;
        return c;
    }
    const double rate = item.rates[0] + item.rates[1] + item.rates[2] + item.rates[3];
    if (rate == 0) return c;
    // For a cost without tax the four rates add up on the same base: 5 and 7 percent on 10.00 give
    // 1.20 a unit.
    if (!item.cost_includes_tax)
        c.tax_per_unit = base * rate / 100;
    else if (kind == ReceiptPrintKind::ActualCost)
        c.tax_per_unit = base - net - included_deposit;
    else if (item.cost_includes_deposit)
        c.tax_per_unit = rate * net / 100;
    else
        c.tax_per_unit = base - net;
    return c;
}

void ReceiptPrintTotals::Reset() {
    quantity_ = deposit_ = gross_ = tax_ = net_ = 0;
}

void ReceiptPrintTotals::Add(double q, const ReceiptLineCosts& costs) {
    quantity_ += q;
    deposit_ += q * costs.deposit;
    // Gross sums the printed cost, whereas a row's amount cell uses the actual cost, so the two
    // can differ on the actual-cost print.
    gross_ += q * costs.cost;
    tax_ += q * costs.tax_per_unit;
    net_ += q * costs.net_cost;
}

ReceiptSummaryTexts ReceiptPrintTotals::Summary() const {
    ReceiptSummaryTexts s;
    s.quantity = quantity(bo::RoundToDecimals(3, quantity_));
    s.subtotal = amount(net_);
    s.tax = amount(tax_);
    // Adding the printed texts makes the total agree with the two figures above it. Leaving here
    // also keeps the deposit text empty.
    if (kind_ == ReceiptPrintKind::Fashion) {
        // The total is the subtotal and the tax as printed.
        s.total = platform::format_bo("%.2f", {printed_value(s.subtotal) + printed_value(s.tax)});
        return s;
    }
    // Without the deposit column the deposit stays out of the total too, so the page's figures
    // still add up.
    const double deposit = deposit_column_ ? deposit_ : 0;
    if (deposit_column_) s.deposit = amount(deposit_);
    s.total = amount(net_ + tax_ + deposit);
    return s;
}

bool ItemNeedsDepositColumn(const ReceiptPrintItem& item) {
    return item.exists && (bo::RoundToCents(item.bottle_dep) != 0 || item.cost_includes_deposit);
}

ReceiptLineCells ReceiptLineCellTexts(ReceiptPrintKind kind, const ReceiptPrintLine& line,
                                      const ReceiptPrintItem& item, const ReceiptLineCosts& costs, double q,
                                      bool alt_code_shown, bool deposit_column) {
    ReceiptLineCells cells;
    // With the ALT-CODE column on, a missing item leaves the code blank; it does not fall back to
    // the line's own code.
    if (kind != ReceiptPrintKind::Fashion && alt_code_shown)
        cells.code = item.exists ? platform::trim(item.vendcode1) : std::string();
    else
        cells.code = platform::trim(line.code);
    cells.description = ReceiptLineDescription(item);
    cells.quantity = quantity(q);
    cells.unit_cost = amount(costs.cost);
    if (deposit_column && kind != ReceiptPrintKind::Fashion) cells.deposit = amount(costs.deposit);
    cells.amount = amount(q * costs.actual);
    if (kind == ReceiptPrintKind::ActualCost) {
        cells.disc_perc = amount(line.disc_perc);
        cells.actual = amount(costs.actual);
    }
    if (kind == ReceiptPrintKind::Fashion) {
        cells.style = platform::trim(item.style);
        cells.size = platform::trim(item.size_code);
        cells.colour = platform::trim(item.colour_code);
        cells.unit_price = platform::format_bo("%.2f", {item.price});
        cells.total_price = platform::format_bo("%.2f", {item.price * q});
    }
    return cells;
}

std::string ReceiptDateText(double day) {
    return day == 0 ? std::string() : platform::format_date_time("mmm dd/yyyy", day);
}

} // namespace receivedesk
