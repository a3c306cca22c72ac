// Small printed pieces of receipts, invoices and card slips: the page invoice's two-row
// column headings, department text files, the retain-copy notice, the signature line, the
// card slip with its journal copy, the card terminal's receipt texts, the previous-balance
// facts of a customer sale and the kitchen printers of print locations.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "register/core/printer_slots.h"

namespace reg {

class RegisterContext;

// ---- Invoice column headings ----

// The part of a heading item before its first "|"; empty when it has none.
std::string HeadingTopPart(std::string_view item);
// The part after the first "|"; the whole item when it has none.
std::string HeadingBottomPart(std::string_view item);
// The two heading texts split into items (at commas when the first text holds one, else at
// blanks, with empty items dropped), their top and bottom parts appended to the lists, each
// list then padded with single blanks to 10 entries.
void SplitHeadingTexts(std::string_view first, std::string_view second, std::vector<std::string>& top,
                       std::vector<std::string>& bottom);
// The same for the register's two invoice heading texts.
void SplitInvoiceHeadings(RegisterContext& context, std::vector<std::string>& top,
                          std::vector<std::string>& bottom);

// ---- Receipt and slip pieces on the current printer ----

// "dept" + number + ".PRN" for each department of the sale's non-text lines that exists in
// the department table, once each in order of first appearance.
std::vector<std::string> DepartmentFileNames(RegisterContext& context);
// Prints those files on the current printer.
void PrintDepartmentFiles(RegisterContext& context);

// CR/LF, "*Important*", CR/LF, "*Retain this copy for your records*" (not ended); 4.
int PrintRetainCopyNotice(RegisterContext& context);
// The French notice; 4.
int PrintRetainCopyNoticeFr(RegisterContext& context);

// Columns the caption, " : " and the underline fill.
inline constexpr int kSignatureLineColumns = 38;
// The caption, " : " and "_" up to 38 characters (none when the caption is 35 or longer).
std::string SignatureLineText(std::string_view caption);
// Prints that line on the current printer, without a line end.
void PrintSignatureLine(RegisterContext& context, std::string_view caption);

// Prints the receipt header and card slip on the primary printer, the feed and the cut, then
// the same on the journal file as printer 0 when it opens. The primary printer is current
// again afterwards. 2, or 0 when the journal did not open.
int PrintCardSlipWithJournalCopy(RegisterContext& context, int copy, int flag);

// The Telium terminal's receipt texts: block 1 and block 2, each line ended and one more line
// end after a block that is not empty, then block 3's lines when asked. The line ends sent
// (0 without a Telium terminal).
int PrintTerminalReceiptTexts(RegisterContext& context, bool third_block);

// ---- Previous balance of a customer sale ----

// The sale total of a received-on-account transaction (type 6), else 0.
double RoaAmount(const RegisterContext& context);
// The sale's tender at the store's on-account pay type.
double OnAccountTenderAmount(const RegisterContext& context);
bool HasOnAccountTender(const RegisterContext& context);
// The amount of the first line tagged "pvb" (0 when none), and whether one exists.
double PreviousBalanceLineAmount(const RegisterContext& context);
bool HasPreviousBalanceLine(const RegisterContext& context);
// A customer is on the sale and the terminal's double_width_on_acct_trans and
// double_width_on_acct_balance are both set.
bool PrintsPreviousBalance(const RegisterContext& context);
// The attached customer's balance before this sale, as the customer was loaded.
double CustomerPreviousBalance(const RegisterContext& context);

// ---- Kitchen print ----

// The printer of an item's kitchen printer kind: 0 none, 1 the primary (2), 2 the secondary
// (1), 3 and 4 themselves, any other the remote printer (3).
int KitchenPrinterNumber(int kind);
// The open channel of a printer: none for 0, printers 1, 2 and 4 their own, any other
// printer 3's.
std::FILE* PrinterChannel(const RegisterContext& context, int printer);

// The printer made the current slot with its channel for the scope's life; the slot and stream
// that were current come back when it ends.
class OnPrinterChannel : public CurrentPrinterGuard {
public:
    OnPrinterChannel(RegisterContext& context, int printer);
};

} // namespace reg
