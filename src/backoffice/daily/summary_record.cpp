// The banking summary's arithmetic: tender rows, clearing and adding one sale by its type.
#include "backoffice/daily/summary_record.h"

#include <cmath>
#include <string>

#include "backoffice/daily/sales_file_reader.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "shared/settings/storetag.h"

namespace bo {

// Blank names are skipped, so a row's index is not its tender number less one: with tender 2
// blank, tender 3 lands in row 1. Code that goes from a row to a payment must use tender_number.
TBankTenderRows BuildBankTenderRows(const shared::TStoreTag& store) {
    TBankTenderRows out;
    const int cash = store.readcash_type();
    for (int n = 1; n <= kBankTenderCount; ++n) {
        std::string name = platform::trim_right(store.readpay_type(n - 1));
        if (name.empty()) continue;
        // Count() is read before the push, so it is the index the row below is about to take. A
        // cash tender with a blank name never gets here and cash_row stays -1.
        if (n == cash) out.cash_row = out.Count();
        out.rows.push_back({std::move(name), n});
    }
    return out;
}

long long AmountInCents(double amount) {
    // nearbyint rounds in the default mode: to the nearest, halves to the even neighbour.
    return static_cast<long long>(std::nearbyint(amount * 100.0));
}

// Each addition is rounded by itself, so fractions of a cent do not build up: adding 0.004 twice
// to 0 leaves 0, and 0 plus 0.125 gives 0.12.
double AddRoundedToCents(double amount, double value) {
    return std::nearbyint((amount + value) * 100.0) / 100.0;
}

TSummary_Record::TSummary_Record(const shared::SetupContext& setup, platform::Clock& clock) : clock_(clock) {
    TransTypeInfoSetDefaults(&trans_types, setup);
    Clear();
}

void TSummary_Record::Clear() {
    store_number = 0;
    person_number = 0;
    terminal_number = 0;
    expected.fill(0);
    counted.fill(0);
    amounts.fill(0);
    // One reading of the clock serves both date and time; two readings could fall on either side
    // of midnight.
    const platform::TDateTime now = clock_.now();
    banking_date = 0;
    date_from = date_to = platform::date_of(now);
    time_from = time_to = platform::time_of(now);
    printed = false;
}

void TSummary_Record::add(SummaryAmount a, double value) {
    amount(a) = AddRoundedToCents(amount(a), value);
}

// expected is indexed by row, while Payment takes the tender number less one. Sales added between
// two clearings need the same rows, or one slot would mix different tenders.
void TSummary_Record::add_tenders(const TBF_Table& table, const TBankTenderRows& rows) {
    for (std::size_t r = 0; r < rows.rows.size() && r < expected.size(); ++r)
        expected[r] = AddRoundedToCents(expected[r], table.Payment(rows.rows[r].tender_number - 1));
}

void TSummary_Record::add_sales_amounts(const TBF_Table& table) {
    add(SummaryAmount::Taxable, table.Taxable());
    add(SummaryAmount::Tax1, table.Tax1());
    add(SummaryAmount::Tax2, table.Tax2());
    add(SummaryAmount::SalesTotal, table.Total());
}

// Moves the table's detail cursor and leaves it past the last line, so a caller's place in the
// lines is lost.
void TSummary_Record::add_dept_p_lines(TBF_Table& table) {
    TBF_RecSalDetail& lines = table.Details();
    for (lines.FirstLine(); !lines.Eof(); lines.NextLine())
        if (lines.LineKind() == 5 && lines.LineDept() == "P")
            add(SummaryAmount::DeptPLines, lines.LineAmount());
}

namespace {

// How a transaction type feeds the summary besides its own amount (the sale's total).
enum class Feed {
    TotalOnly, // the amount only
    PaidIn,    // the tenders and the exchange amount too
    CashIn,    // the cash row's expected amount too
    CashOut,   // the cash row's expected amount less the total
    Completed, // the sales amounts and the department-P lines too
};

struct TypeRule {
    int type;
    SummaryAmount amount;
    Feed feed;
};

// A type listed here is handled by its row whatever its Accumulate flag says. AddSale stops at the
// first match, so each type may appear only once.
constexpr TypeRule kTypeRules[] = {
    {2, SummaryAmount::Layaway, Feed::TotalOnly},
    {3, SummaryAmount::SpecialOrder, Feed::TotalOnly},
    {6, SummaryAmount::OnAccount, Feed::PaidIn},
    {7, SummaryAmount::PaidOut1, Feed::PaidIn},
    {8, SummaryAmount::FloatIn, Feed::CashIn},
    {9, SummaryAmount::FloatOut, Feed::CashOut},
    {10, SummaryAmount::LayawayPayment, Feed::PaidIn},
    {11, SummaryAmount::LayawayComplete, Feed::Completed},
    {12, SummaryAmount::LayawayCancel, Feed::TotalOnly},
    {13, SummaryAmount::SpecialOrderPayment, Feed::PaidIn},
    {18, SummaryAmount::SpecialOrderComplete, Feed::Completed},
    {23, SummaryAmount::Gift, Feed::PaidIn},
};

} // namespace

void TSummary_Record::add_cash(const TBankTenderRows& rows, double value) {
    // Tested before the cast below, which would turn -1 into a huge index.
    if (rows.cash_row < 0 || rows.cash_row >= kBankTenderCount) return; // no cash row
    double& cash = expected[static_cast<std::size_t>(rows.cash_row)];
    cash = AddRoundedToCents(cash, value);
}

void TSummary_Record::AddSale(TBF_Table& table, const TBankTenderRows& rows) {
    const int type = table.TransType();
    const double total = table.Total();
    for (const TypeRule& rule : kTypeRules) {
        if (rule.type != type) continue;
        switch (rule.feed) {
        case Feed::TotalOnly:
            break;
        case Feed::PaidIn:
            add_tenders(table, rows);
            add(SummaryAmount::Exchange, table.Exchange());
            break;
        case Feed::CashIn:
            add_cash(rows, total);
            break;
        case Feed::CashOut:
            // Only the cash row goes down; the type's own amount still grows by the total. After a
            // type 8 sale of 50.00, a type 9 sale of 20.00 leaves 30.00 expected in cash and 20.00
            // in FloatOut.
            add_cash(rows, -total);
            break;
        case Feed::Completed:
            // The total enters SalesTotal here and the type's own amount below, while the expected
            // tenders stay as they were.
            add_sales_amounts(table);
            add_dept_p_lines(table);
            break;
        }
        add(rule.amount, total);
        return;
    }
    // Any other type adds when the type list accumulates it.
    const int index = trans_types.IndexOf(std::to_string(type));
    // A type missing from the list gives a negative index, which must be ruled out before Objects
    // is asked for it. Such a sale adds nothing.
    if (index < 0 || !trans_types.Objects(index)->Accumulate) return;
    add_tenders(table, rows);
    add_sales_amounts(table);
    add(SummaryAmount::Exchange, table.Exchange());
    add_dept_p_lines(table);
}

} // namespace bo
