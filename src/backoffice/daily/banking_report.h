// The banking report: a banking's tenders (counted, expected, over or short), their totals
// and the summary amounts drawn page by page on a printer canvas, and the same lines appended
// to the store journal Journal.Dat of the data directory as tab-placed text.
//
// Page geometry (W, H the page in device pixels), fixed when the report starts:
//   font          a sans-serif family at 10 points; 8 on a narrow page (W / width of
//                 "XXXXXXXXX" below 5, or that width not measurable)
//   line height   text height of "{_}" at 10 points x 1.5, rounded; line n is drawn at
//                 y = n x line height, a rule on line n at y + line height / 2 from 0 to W
//   margin m      W / 100 rounded; the left column is m
//   column 1      m + width of "XXXX XXXX" + m
//   columns A B C normal page: each the one before + width of "XXXXXX XXXXXX" + m, starting
//                 from m + width of "XXXXXX XXXXXX" + m; narrow page: W x 0.5, W x 0.75, W
//   lines a page  H / line height rounded, less 3
// Widths are measured in the report font. Amounts at A, B and C are right-aligned there.
//
// Journal.Dat (created when missing, else appended; cp1252, CR LF): a value placed at position
// p first gets tabs appended until the line holds p of them, then the value and one tab; an
// empty value adds nothing. One block per print, in the order of the page.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "backoffice/daily/banking_files.h"
#include "backoffice/daily/summary_record.h"

namespace platform {
class Clock;
}
namespace platform::report {
class PrinterCanvas;
class TPrinter;
} // namespace platform::report
namespace shared {
class TStoreTag;
}

namespace bo {

class TI_BANKlangtype;
struct ReportingContext;

inline constexpr const char* kJournalFile = "Journal.Dat";
inline constexpr const char* kBankingReportFont = "MS Sans Serif";

// The texts of the report: the banking language texts and the store's tax names.
struct BankingReportTexts {
    std::string report_title, store_label, terminal_label, cashier_label, from_label, to_label;
    std::string tender_heading, counted_heading, expected_heading, over_short_heading;
    std::string totals_caption, summary_heading;
    // The label of each summary amount, by SummaryAmount; an empty label leaves its amount out.
    std::array<std::string, kSummaryAmountCount> amount_labels;
};

// The texts from the language record (as it holds them: banking has no built-in wording) and
// the tax names of the store.
BankingReportTexts BankingReportTextsFrom(const TI_BANKlangtype& lang, const shared::TStoreTag& store);

// The summary amounts in the order the report prints them.
inline constexpr std::array<SummaryAmount, kSummaryAmountCount> kReportAmountOrder = {
    SummaryAmount::Exchange,
    SummaryAmount::FloatIn,
    SummaryAmount::FloatOut,
    SummaryAmount::Taxable,
    SummaryAmount::Tax1,
    SummaryAmount::Tax2,
    SummaryAmount::SalesTotal,
    SummaryAmount::OnAccount,
    SummaryAmount::Gift,
    SummaryAmount::PaidOut1,
    SummaryAmount::SpecialOrderPayment,
    SummaryAmount::LayawayPayment,
    SummaryAmount::DeptPLines,
    SummaryAmount::SpecialOrder,
    SummaryAmount::Layaway,
    SummaryAmount::SpecialOrderComplete,
    SummaryAmount::LayawayComplete,
    SummaryAmount::LayawayCancel,
};

// What the banking form's choices say about whom the report balances.
struct BankingReportChoice {
    BankingKind kind = BankingKind::Store;
    int terminal = 0;   // the chosen terminal; 0 or less: none chosen
    std::string person; // the cashier or clerk number as its box shows it
};

struct BankingReportGeometry {
    int font_size = 10;
    bool narrow = false;
    int line_height = 0;
    int margin = 0;
    int column1 = 0;
    int columnA = 0, columnB = 0, columnC = 0;
    int lines_per_page = 0;
    int page_width = 0;
};

// Sets the report font on the canvas and measures the page.
BankingReportGeometry MeasureBankingPage(platform::report::PrinterCanvas& canvas);

struct BankingReportInput {
    std::string data_directory; // where Journal.Dat is
    std::string company_name;
    BankingReportTexts texts;
    BankingReportChoice choice;
};

// Prints the banking as one job on `canvas` and appends its block to Journal.Dat. The report
// time is read once from the clock. The first page of the first print marks the summary
// printed; every page of a later print shows "Copy". Journal.Dat is opened before the job
// starts: when it cannot be, platform::FileError naming it is thrown and nothing is printed.
// A printer error aborts the job and is thrown; the summary then keeps the mark it had and
// nothing is appended to the journal.
void PrintBanking(platform::report::PrinterCanvas& canvas, platform::Clock& clock,
                  const BankingReportInput& input, TSummary_Record& summary, const TBankTenderRows& rows);

// The same on the program's current printer (a Qt canvas over printer.open()); throws
// platform::report::ReportError "No printer is installed" when there is none.
void PrintBanking(const platform::report::TPrinter& printer, platform::Clock& clock,
                  const BankingReportInput& input, TSummary_Record& summary, const TBankTenderRows& rows);

// The banking window's print within the program: the data directory and company name of the
// program's set-up, on the program's current printer (reporting.printer; the system's
// printers when it has none).
void PrintBanking(const ReportingContext& reporting, platform::Clock& clock, const BankingReportTexts& texts,
                  const BankingReportChoice& choice, TSummary_Record& summary, const TBankTenderRows& rows);

// The journal lines of one print (without line ends), for a report time `now`.
std::vector<std::string> BankingJournalLines(const BankingReportInput& input, const TSummary_Record& summary,
                                             const TBankTenderRows& rows, platform::TDateTime now);

// Places `value` at tab position `position` of `line` (see above).
void PlaceAtTab(std::string& line, int position, const std::string& value);

} // namespace bo
