// The page invoice: the finished sale as an 80-column text page on a page printer. A header
// (company block, information line, customer block, title, column headings), one or more
// printed lines per sale line, the totals, tenders and balances of the transaction type, the
// store's messages, the card slip, the contract text and the canned trailer files, and a feed
// to the end of the page. It prints on the context's current slot and stream; every line ends
// with code 8 (CR/LF) and pages end with code 7 (form feed), or 15 (cutter) with auto-cut.
//
// Every routine takes and answers the line counter of the current page. The counter decides
// the page breaks and is not a count of physical lines: item lines (both layouts), deposit
// lines, lines of types 5 to 8 and amount-discount lines count two; subtotal-discount lines,
// percent-discount lines, weight labels, kit components and the blank line after them one.
//
// Print modes (card_slip.h copy_kind): 0 the first print (it stamps the header's time), 1
// and 2 copies, 3 a quotation.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "register/print/grouped_rows.h" // IsItemLineType

namespace reg {

class RegisterContext;

// Register language texts of the page invoice (offsets of its language block).
namespace invoice_text {
inline constexpr std::size_t TransactionLabel = 0;
inline constexpr std::size_t ClerkLabel = 9;
inline constexpr std::size_t CashierLabel = 18;
inline constexpr std::size_t Headings = 27;
inline constexpr std::size_t SecondHeadings = 68;
inline constexpr std::size_t Subtotal = 109;
inline constexpr std::size_t TotalDue = 125;
inline constexpr std::size_t EarlierPayments = 141;
inline constexpr std::size_t BalanceAfterPayments = 157;
inline constexpr std::size_t TenderWord = 173;
inline constexpr std::size_t ExtraTender = 205;
inline constexpr std::size_t TotalTendered = 221;
inline constexpr std::size_t Change = 237;
inline constexpr std::size_t CustomerCode = 317;
inline constexpr std::size_t SupervisorMarker = 349;
inline constexpr std::size_t CopyMarker = 365;
inline constexpr std::size_t FoodStampRemaining = 507;
inline constexpr std::size_t SaleTitle = 681;
inline constexpr std::size_t CreditBalance = 2814;
inline constexpr std::size_t DebitBalance = 2856;
inline constexpr std::size_t FoodStampEligible = 2771;
inline constexpr std::size_t FoodStampTaxForgiven = 2782;
inline constexpr std::size_t ItemCount = 3805;
inline constexpr std::size_t Deposit = 4264;
} // namespace invoice_text

// The title printed for a quotation of a sale (type 0) in print mode 3.
inline constexpr const char* kQuotationTitle = "Quotation";
// Canned files of the page invoice, in the register's data directory ("LOGO.PRN" in the
// working directory).
inline constexpr const char* kContractFile = "CONTRACT.PRN";
inline constexpr const char* kSalesTrailerFile = "SALES.PRN";
inline constexpr const char* kRandomTrailerFile = "RANDOM.PRN";
// The longest contract line read at once.
inline constexpr int kContractLineChars = 130;

// Prints the whole invoice; answers 0. Nothing with the receipt switched off on a slot other
// than 0 and the remote slot. After the trailer files it feeds CR/LF up to the next page
// (page length - counter modulo page length, the trailer files' lines counted) and sends the
// form feed or the cutter.
int PrintPageInvoice(RegisterContext& context, int mode);
// The header; answers the lines it counted.
int PrintPageInvoiceHeader(RegisterContext& context, int mode);
// One sale line (0-based). The texts, when given, replace the computed extension and
// quantity (the grouped body passes its merged values). Adds to the context's invoice
// column totals, and leaves the item and kit record buffers on the line's product.
int PrintPageInvoiceLine(RegisterContext& context, int line, int counter,
                         std::optional<std::string_view> extension = std::nullopt,
                         std::optional<std::string_view> quantity = std::nullopt);
// The body's page break (PageCheck of the card slips, card_slip.h, wraps it): at the limit (si_text_page_len - 1, or si_page_len when that is 0)
// the page ends, the top feeds are sent (not on slot 0 nor with the receipt off) and the
// header printed again unless the terminal's nbliquor_format is on. A limit of 0 or less (no
// page length set) never breaks; nor does TrailerPageCheck's.
int InvoicePageCheck(RegisterContext& context, int counter, int mode);
// The contract text's page break: at si_text_page_len - 1 (si_page_len - 5 when that is 0)
// CR/LF to the page length and the page end; answers the top feeds sent.
int TrailerPageCheck(RegisterContext& context, int counter);
// The tax mark of a sale line: "1", "2", "B" (language texts 2918, 2921, 2924) or empty.
std::string TaxMarkOfLine(RegisterContext& context, int line);
// The text padded to 31 characters with the mark written so that its last character stands
// in column 30.
std::string OverlayRight(std::string_view text, std::string_view mark);

// The grouped body's sort records, one per sale line (text lines tagged "X" have none):
// "%4.4s\t%6.6s\t%16.16s\t%03d\t%03d\t%s\t%s" with the department, family and code keys,
// the line index and type, and for item lines the quantity and amount ("%.03f"). An item
// line takes its keys from the item file when load_product finds it (else its own tag and
// code, no family); any other line the keys of the item line before it.
std::vector<std::string> BuildSmartInvoiceRows(RegisterContext& context);
// Sorts the records as text without regard to case, then folds every later item record of
// the same code (trimmed) into the first: quantities and amounts added.
void SortAndMergeSmartInvoiceRows(std::vector<std::string>& rows);
// The grouped body (terminal si_paper_type 3): the sale lines sorted by department, family
// and item code, one item's lines merged, a bold heading per department and its total line.
// Answers the new counter.
int PrintSmartInvoice(RegisterContext& context, int mode, int counter);

} // namespace reg
