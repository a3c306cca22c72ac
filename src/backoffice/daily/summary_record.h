// The banking summary: the register sales of one banking window added up per tender row and
// per transaction kind, and the tender rows and terminal list of daily banking.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "backoffice/reporting/analysis_common.h"
#include "platform/time/datetime.h"

namespace platform {
class Clock;
}
namespace shared {
class TStoreTag;
struct SetupContext;
} // namespace shared

namespace bo {

class TBF_Table;

inline constexpr int kBankTenderCount = 12;

// One row of the tender grid: a named tender of the store.
struct TBankTenderRow {
    std::string name;      // the tender name, trailing blanks removed (at most 6 characters)
    int tender_number = 0; // 1 to 12
};

// The rows in tender order (a row for each tender 1 to 12 whose name is not blank) and the
// cash row: the row whose tender number is the store's cash tender, -1 when none is.
struct TBankTenderRows {
    std::vector<TBankTenderRow> rows;
    int cash_row = -1;

    int Count() const { return static_cast<int>(rows.size()); }
};

TBankTenderRows BuildBankTenderRows(const shared::TStoreTag& store);

// The summary amounts, in the summary's order.
enum class SummaryAmount : int {
    Taxable,
    Tax1,
    Tax2,
    SalesTotal,
    Exchange,
    FloatIn,
    FloatOut,
    OnAccount,
    Gift,
    PaidOut1,
    SpecialOrderPayment,
    LayawayPayment,
    DeptPLines,
    Layaway,
    LayawayComplete,
    SpecialOrderComplete,
    LayawayCancel,
    SpecialOrder,
};
inline constexpr int kSummaryAmountCount = 18;

// Where each amount is shown and written: its row of the summary grid (-1: the exchange box),
// whether blind balancing masks it, and its item number among the banking records.
struct SummaryAmountInfo {
    SummaryAmount amount;
    int grid_row;
    bool blind_masked;
    int item;
};

// clang-format off
inline constexpr SummaryAmountInfo kSummaryAmounts[kSummaryAmountCount] = {
    {SummaryAmount::Taxable,              2,  false, 3},
    {SummaryAmount::Tax1,                 3,  true,  4},
    {SummaryAmount::Tax2,                 4,  true,  5},
    {SummaryAmount::SalesTotal,           5,  true,  6},
    {SummaryAmount::Exchange,             -1, false, 7},
    {SummaryAmount::FloatIn,              0,  false, 1},
    {SummaryAmount::FloatOut,             1,  false, 2},
    {SummaryAmount::OnAccount,            6,  true,  8},
    {SummaryAmount::Gift,                 7,  true,  18},
    {SummaryAmount::PaidOut1,             8,  true,  9},
    {SummaryAmount::SpecialOrderPayment,  9,  false, 10},
    {SummaryAmount::LayawayPayment,       10, false, 11},
    {SummaryAmount::DeptPLines,           11, false, 12},
    {SummaryAmount::Layaway,              13, false, 13},
    {SummaryAmount::LayawayComplete,      15, false, 14},
    {SummaryAmount::SpecialOrderComplete, 14, false, 15},
    {SummaryAmount::LayawayCancel,        16, false, 16},
    {SummaryAmount::SpecialOrder,         12, false, 17},
};
// clang-format on

// amount + value to the nearest cent, halves to even: the rounding of every addition.
double AddRoundedToCents(double amount, double value);
// An amount in whole cents: amount x 100 to the nearest integer, halves to even.
long long AmountInCents(double amount);

class TSummary_Record {
public:
    // Builds the transaction-type list (TransTypeInfoSetDefaults) and clears the amounts.
    TSummary_Record(const shared::SetupContext& setup, platform::Clock& clock);

    int store_number = 0;
    platform::TDateTime banking_date = 0;
    int person_number = 0;   // cashier or clerk; 0 the store; -1 a terminal
    int terminal_number = 0; // 0 or less: every terminal
    std::array<double, kBankTenderCount> expected{};
    std::array<double, kBankTenderCount> counted{};
    platform::TDateTime date_from = 0, time_from = 0, date_to = 0, time_to = 0;
    std::array<double, kSummaryAmountCount> amounts{};
    bool printed = false;
    TTransTypeList trans_types;

    double& amount(SummaryAmount a) { return amounts[static_cast<std::size_t>(a)]; }
    double amount(SummaryAmount a) const { return amounts[static_cast<std::size_t>(a)]; }

    // Every amount and number to zero, the window to the clock's date and time, not printed;
    // the transaction-type list stays.
    void Clear();
    // Adds the sale the table is on (a sale header) by its transaction type. Walks the sale's
    // detail lines through the table's detail cursor.
    void AddSale(TBF_Table& table, const TBankTenderRows& rows);

private:
    void add(SummaryAmount a, double value);
    void add_tenders(const TBF_Table& table, const TBankTenderRows& rows);
    void add_cash(const TBankTenderRows& rows, double value);
    void add_sales_amounts(const TBF_Table& table);
    void add_dept_p_lines(TBF_Table& table);

    platform::Clock& clock_;
};

} // namespace bo
