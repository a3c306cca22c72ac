// The terminal summary: the end-of-shift report of one terminal, rebuilt on every run from the
// terminal's SALES.DAT and, for the sales on hold, ONHOLD.DAT. It keeps no running totals.
//
// Three variants share the builder: the terminal summary (no filter), the clerk summary (the
// signed-in clerk's records) and the cashier summary (the signed-in cashier's records).
// Lines go to the window's text area (a sink the window gives), or when printing to the
// primary printer slot, or on terminals of paper type 4 and 5 to the report-line table
// tempvuvodeza.dbf; every line also goes to the video recorder's text overlay.
//
// Labels are summary texts (entry n at byte n of the 1721-byte block "I_SUMM.<language>" with
// an English default, used unless [TERMINAL_SUMMARY_REPORT] USE_LANGUAGE_FILE is on and the
// entry is set), register texts (I_REG, unchanged) or fixed texts.
//
// Records are read into a transaction buffer of the report's own: the open sale's buffer is
// never touched, and the spreading of subtotal discounts changes only that copy.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "register/core/language_block.h"

namespace shared {
class TransactionBuffer;
}

namespace reg {

class RegisterContext;
class TTableTempVuvoDeza;

inline constexpr std::size_t kSummaryTextBytes = 1721;
inline constexpr int kSummaryCaptionWidth = 40;
inline constexpr const char* kOnHoldSummaryFile = "ONHOLD.DAT";

// Positions of the summary texts the report uses.
namespace summary_text {
inline constexpr std::size_t Summary = 0;
inline constexpr std::size_t StoreNumber = 31;
inline constexpr std::size_t ReportDate = 42;
inline constexpr std::size_t ReportTime = 53;
inline constexpr std::size_t GrandTotal = 95;
inline constexpr std::size_t Total = 231;
inline constexpr std::size_t Exchanges = 318;
inline constexpr std::size_t EmployeeSales = 369;
inline constexpr std::size_t FloatOut = 386;
inline constexpr std::size_t FloatIn = 403;
inline constexpr std::size_t SalesIncludingTaxes = 658;
inline constexpr std::size_t Voids = 947;
inline constexpr std::size_t Returns = 964;
inline constexpr std::size_t ReceivedOnAccount = 1049;
inline constexpr std::size_t LayawayPayments = 1100;
inline constexpr std::size_t CompletedLayaways = 1117;
inline constexpr std::size_t SpecialOrderPayments = 1168;
inline constexpr std::size_t NetGrandTotal = 1236;
inline constexpr std::size_t TerminalNumber = 1253;
inline constexpr std::size_t Qty = 1298;
inline constexpr std::size_t Amount = 1315;
inline constexpr std::size_t PreviousSoPayments = 1332;
inline constexpr std::size_t CustomerCount = 1363;
inline constexpr std::size_t HashTotal = 1380;
inline constexpr std::size_t NetSalesNonHash = 1411;
inline constexpr std::size_t NetSales = 1442;
inline constexpr std::size_t CustomerDiscounts = 1473;
inline constexpr std::size_t ClerkDiscounts = 1504;
inline constexpr std::size_t PriceOverrides = 1535;
inline constexpr std::size_t Coupons = 1566;
inline constexpr std::size_t ClerkSales = 1597;
inline constexpr std::size_t CashierSales = 1628;
inline constexpr std::size_t CurrencyExchange = 1659;
inline constexpr std::size_t Caption = 1690;
} // namespace summary_text

// The summary texts with their English defaults.
class SummaryTexts {
public:
    // Loads "I_SUMM.<language descriptor>" ("I_SUMM.ENG" without one) through the register's
    // summary block (load_summary_texts: data folder, else program folder, remembered) and
    // keeps a copy; a missing file leaves every entry empty.
    void Load(RegisterContext& context);
    // The default unless the language file is to be used and the entry is set.
    std::string Text(std::size_t position) const;
    // The entry as it stands in the block (no default).
    std::string Raw(std::size_t position) const;
    bool useLanguageFile = false;

private:
    std::vector<std::uint8_t> block_;
};

// The English default of a summary text ("" for a position without one).
std::string summary_default_text(std::size_t position);

// The date range of a report: day numbers (1 January 1980 is day 1, 0 for no date) and times
// of day in seconds.
struct SummaryDateRange {
    std::int32_t fromDay = 0;
    std::int32_t fromTime = 0;
    std::int32_t toDay = 0;
    std::int32_t toTime = 0;
};

// The dialog's texts as day numbers and times: a date in the register's date order that does
// not convert or lies before 1 January 1980 gives 0; a time "hh:nn" that does not convert 0:00.
std::int32_t summary_day_number(RegisterContext& context, std::string_view date_text);
std::int32_t summary_time_of_day(std::string_view time_text);
// Whether a record of that day and time (seconds of the day) lies inside the range: day
// numbers compared first, the times only on equal days.
bool summary_in_range(const SummaryDateRange& range, std::int32_t day, std::int32_t seconds);

// The label, one blank and "." up to width characters in all (no dots when the label is one
// character shorter than the width, or longer).
std::string PadLabel(std::string_view label, int width);
// While shorter than 40 characters: one "-" in front and, still shorter, one behind.
std::string PadCaption(std::string_view caption);

// One run of the summary. The window (summary_window.h) gives the text-area sink and the
// date-range dialog; tests give their own.
class TerminalSummary {
public:
    explicit TerminalSummary(RegisterContext& context);
    ~TerminalSummary();
    TerminalSummary(const TerminalSummary&) = delete;
    TerminalSummary& operator=(const TerminalSummary&) = delete;

    // What the window gives: its text area's line append, the date-range dialog (none: the
    // report is not confirmed), and its modal showing at the end of a screen report.
    std::function<void(std::string_view)> memoLine;
    std::function<std::optional<SummaryDateRange>()> askDateRange;
    std::function<void()> showWindow;
    // The later sections: the department and product totals (step 15, given whether a sale
    // was applied) and the page print of paper types 4 and 5. The summary window sets both
    // (AttachSummaryTotals and its page printer); a report made without them leaves them out.
    std::function<void(TerminalSummary&)> departmentSections;
    std::function<void(TerminalSummary&)> pagePrint;
    // The department and item totals behind those sections: emptied before the record pass
    // and given every sale the pass applies (the report's own copy of the record, which they
    // may change). Unset: nothing is kept.
    std::function<void()> clearSaleTotals;
    std::function<void(shared::TransactionBuffer&)> applySale;

    // Clerk and cashier filter: a user number or -1 for none.
    int clerkFilter = -1;
    int cashierFilter = -1;
    // The window caption (summary text 1690 for the terminal summary).
    std::string caption;

    // Builds the whole report; false when the date-range dialog was not confirmed (nothing
    // emitted).
    bool BuildReport(bool print);
    // Emits one line when the condition holds (see the file comment).
    void EmitLine(std::string_view text, bool condition = true);

    // The report-line table of paper types 4 and 5: closed, emptied and opened again; and
    // closed after the report.
    void ResetReportLines();
    void CloseReportLines();
    // The report-line table itself (made, not opened, when there is none yet).
    TTableTempVuvoDeza& ReportLines();

    const SummaryTexts& texts() const { return texts_; }
    bool printing() const { return print_; }
    // A sale was applied to the department totals in the record pass.
    bool saleApplied() const { return saleApplied_; }
    const std::optional<SummaryDateRange>& dateRange() const { return range_; }

private:
    struct Totals;
    void record_pass(Totals& t);
    void apply_record(Totals& t, shared::TransactionBuffer& sale);
    void emit_report(Totals& t);
    void held_sales();
    void grand_totals();
    std::string user_name(int user);
    bool user_sees_grand_totals();

    RegisterContext& context_;
    SummaryTexts texts_;
    bool print_ = false;
    bool saleApplied_ = false;
    std::optional<SummaryDateRange> range_;
    std::unique_ptr<TTableTempVuvoDeza> reportLines_;
};

} // namespace reg
