// The numbers and cell texts of the full-page receipt and transfer prints, apart from any
// painting: each line's quantity, description, costs and tax, the running totals and the
// summary texts. The print forms only place these texts on their bands.
#pragma once

#include <array>
#include <string>

namespace receivedesk {

// The three full-page prints: the standard one, the one with list cost, discount and actual
// cost, and the style print with size, colour and price columns.
enum class ReceiptPrintKind { Standard, ActualCost, Fashion };

// One receipt line as the prints read it.
struct ReceiptPrintLine {
    std::string code;
    double xfer_qty = 0;
    double received = 0;
    double unp_rcpt = 0;
    double unit_cost = 0;
    double actual_cost = 0;
    double disc_perc = 0;
};

// What the prints read of a line's item.
struct ReceiptPrintItem {
    bool exists = false;
    std::string desc;
    std::string size;
    std::string vendcode1;
    std::string style;
    std::string size_code;   // COMPCODE00
    std::string colour_code; // COMPCODE01
    double price = 0;
    double bottle_dep = 0;
    // The deposit the cost carries when it includes it: BOTTLE_DEP, or when that rounds to 0
    // the price of the tag-along item in the deposit department.
    double included_deposit = 0;
    bool cost_includes_tax = false;
    bool cost_includes_deposit = false;
    int uom_conv = 0;              // 1: cost / 2.2, 2: cost x 2.2
    std::array<double, 4> rates{}; // taxes 1 to 4, percent
};

// The quantity a line prints: by the receipt's TYPE and STATUS (posted: the not yet posted
// quantity plus the received or sent one; received: the received or sent one; otherwise the
// not yet posted one). The style print shows a transfer's XFER_QTY whatever its status.
double ReceiptLineQuantity(ReceiptPrintKind kind, int type, int status, const ReceiptPrintLine& line);

// SIZE alone when DESC is empty, DESC alone when SIZE is empty, else SIZE, ", " and DESC;
// empty when the item does not exist.
std::string ReceiptLineDescription(const ReceiptPrintItem& item);

// A line's unit amounts: the cost printed, the cost used for the amount (the actual cost of
// the actual-cost print), the net cost, the deposit and the tax per unit.
struct ReceiptLineCosts {
    double cost = 0;
    double actual = 0;
    double net_cost = 0;
    double deposit = 0;
    double tax_per_unit = 0;
};
ReceiptLineCosts ComputeReceiptLineCosts(ReceiptPrintKind kind, const ReceiptPrintLine& line,
                                         const ReceiptPrintItem& item, bool use_actual_cost);

// The texts of one detail line.
struct ReceiptLineCells {
    std::string code;
    std::string description;
    std::string quantity;
    std::string unit_cost;
    std::string disc_perc;
    std::string actual;
    std::string deposit;
    std::string amount;
    // The style print.
    std::string style;
    std::string size;
    std::string colour;
    std::string unit_price;
    std::string total_price;
};

// The summary's texts.
struct ReceiptSummaryTexts {
    std::string quantity;
    std::string subtotal;
    std::string tax;
    std::string deposit;
    std::string total;
};

// The running totals of one run of a print.
class ReceiptPrintTotals {
public:
    ReceiptPrintTotals(ReceiptPrintKind kind, bool deposit_column)
        : kind_(kind), deposit_column_(deposit_column) {}

    void Reset();
    // Counts a line of quantity q.
    void Add(double q, const ReceiptLineCosts& costs);
    ReceiptSummaryTexts Summary() const;

    double Quantity() const { return quantity_; }
    double DepositAmount() const { return deposit_; }
    double Gross() const { return gross_; }
    double Tax() const { return tax_; }
    double Net() const { return net_; }

private:
    ReceiptPrintKind kind_;
    bool deposit_column_;
    double quantity_ = 0, deposit_ = 0, gross_ = 0, tax_ = 0, net_ = 0;
};

// Whether a line's item turns the deposit column on: it exists and its deposit, rounded to
// cents, is not 0, or its cost includes the deposit.
bool ItemNeedsDepositColumn(const ReceiptPrintItem& item);

// The cells of a line: the code shown (the item's vendcode1 when the ALT-CODE column shows,
// except on the style print), the description, the numbers ("%g" quantities, "%f" amounts).
ReceiptLineCells ReceiptLineCellTexts(ReceiptPrintKind kind, const ReceiptPrintLine& line,
                                      const ReceiptPrintItem& item, const ReceiptLineCosts& costs, double q,
                                      bool alt_code_shown, bool deposit_column);

// "mmm dd/yyyy" with English month names; empty for 0.
std::string ReceiptDateText(double day);

} // namespace receivedesk
