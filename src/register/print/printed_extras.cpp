// The small printed pieces of receipts, invoices and card slips (see printed_extras.h).
#include "register/print/printed_extras.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>

#include "platform/text/strings.h"
#include "register/core/card_slip_sources.h"
#include "register/core/journal_files.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/core/sale_lookups.h"
#include "register/print/card_slip.h"
#include "register/print/page_invoice.h"
#include "register/print/receipt_print.h"
#include "register/print/receipt_support.h"
#include "register/print/text_file_print.h"

namespace reg {

using receipt::crlf;
using receipt::F;
using receipt::S;

namespace {

// Builds and prints the small pieces that receipts, invoices and card slips share. The text
// builders only return strings, while the printing routines write to the context's current printer
// slot and stream, so a caller sets both first. The card slip with its journal copy chooses both
// itself, and OnPrinterChannel sets them for a scope. The helpers that read the open sale answer
// 0, false or an empty list when there is none, so they can be called before a sale exists.
constexpr int kTextLineType = 5;
constexpr std::size_t kHeadingEntries = 10;

// Null when the context has no slot table. The result may be stored as the current stream as it
// is, because print_text writes nothing to a null stream.
std::FILE* stream_of(const RegisterContext& context, int slot) {
    return context.PrinterSlots ? context.PrinterSlots->SlotStream(slot) : nullptr;
}

} // namespace

// ---- Invoice column headings ----

std::string HeadingTopPart(std::string_view item) {
    // Only the first bar divides an item: "Unit|Price|Net" gives "Unit" here and "Price|Net" from
    // HeadingBottomPart.
    const std::size_t bar = item.find('|');
    return bar == std::string_view::npos ? std::string() : std::string(item.substr(0, bar));
}

// Without a bar the whole item goes to the bottom row, where HeadingTopPart answers empty. The two
// defaults have to stay opposite, or a one-row heading would print twice or not at all.
std::string HeadingBottomPart(std::string_view item) {
    const std::size_t bar = item.find('|');
    return bar == std::string_view::npos ? std::string(item) : std::string(item.substr(bar + 1));
}

void SplitHeadingTexts(std::string_view first, std::string_view second, std::vector<std::string>& top,
                       std::vector<std::string>& bottom) {
    // The first text alone decides. A comma found only in the second text does not switch the
    // separator, so it stays inside its item.
    const char separator = first.find(',') != std::string_view::npos ? ',' : ' ';
    // For example "Qty|Ord,Item" and "Price" join to "Qty|Ord,Item,Price" and give three items.
    // The top row receives "Qty" and two empty texts, the bottom row "Ord", "Item" and "Price",
    // and seven blanks pad each list to ten.
    std::string joined = std::string(first) + separator + std::string(second);
    // Every separator but a final one ends an item.
    for (std::size_t i = 0; i + 1 < joined.size(); ++i)
        if (joined[i] == separator) joined[i] = '\n';
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start < joined.size()) {
        const std::size_t end = joined.find('\n', start);
        if (end == std::string::npos) {
            items.push_back(joined.substr(start));
            break;
        }
        items.push_back(joined.substr(start, end - start));
        start = end + 1;
    }
    // Splitting at blanks makes an empty item of each extra blank, so those go. Between commas an
    // empty item is kept, since it holds the place of a column without a heading.
    if (separator == ' ')
        std::erase_if(items, [](const std::string& item) { return platform::trim(item).empty(); });
    // Each item adds one entry to both lists, so lists that start out equally long keep the same
    // index for the same column.
    for (const std::string& item : items) {
        top.push_back(HeadingTopPart(item));
        bottom.push_back(HeadingBottomPart(item));
    }
    // The padding counts entries the list already held on entry. More than ten items are all kept,
    // so ten is a minimum and not a limit.
    while (top.size() < kHeadingEntries)
        top.emplace_back(" ");
    while (bottom.size() < kHeadingEntries)
        bottom.emplace_back(" ");
}

void SplitInvoiceHeadings(RegisterContext& context, std::vector<std::string>& top,
                          std::vector<std::string>& bottom) {
    SplitHeadingTexts(receipt::lang(context, invoice_text::Headings),
                      receipt::lang(context, invoice_text::SecondHeadings), top, bottom);
}

// ---- Receipt and slip pieces ----

std::vector<std::string> DepartmentFileNames(RegisterContext& context) {
    std::vector<std::string> names;
    if (!context.Transaction) return names;
    const shared::TransactionBuffer& sale = *context.Transaction;
    for (int i = 0; i < sale.line_count(); ++i) {
        const auto line = sale.line(i);
        if (line.integer("type") == kTextLineType) continue;
        // atoi gives 0 for a tag that does not start with a number, such as "pvb", so tagged lines
        // drop out at the next test. It also makes "07" and "7" the same department.
        const int number = std::atoi(platform::trim(line.text("dept")).c_str());
        if (number == 0) continue;
        const std::string name = "dept" + std::to_string(number) + ".PRN";
        // The duplicate test comes before the table search, so a department already listed is not
        // looked up again.
        if (std::find(names.begin(), names.end(), name) != names.end()) continue;
        if (SeekDepartment(context, std::to_string(number)) != 1) continue;
        names.push_back(name);
    }
    return names;
}

void PrintDepartmentFiles(RegisterContext& context) {
    for (const std::string& name : DepartmentFileNames(context))
        print_text_file(context, context.CurrentPrinterStream, 0.0, false, name);
}

namespace {
// The answer is a fixed 4 and does not depend on what was written. The last line is left open, so
// the caller has to end it.
int retain_copy_notice(RegisterContext& context, std::string_view important, std::string_view retain) {
    crlf(context);
    print_text(context, important);
    crlf(context);
    print_text(context, retain);
    return 4;
}
} // namespace

int PrintRetainCopyNotice(RegisterContext& context) {
    return retain_copy_notice(context, "*Important*", "*Retain this copy for your records*");
}

int PrintRetainCopyNoticeFr(RegisterContext& context) {
    return retain_copy_notice(context, "*IMPORTANT*", "*Conserver cette copie pour vos dossiers*");
}

// A caption "Signature" takes 9 + 3 = 12 columns and gets 26 underscores. A longer caption is
// never cut, it only loses the underline.
std::string SignatureLineText(std::string_view caption) {
    std::string out(caption);
    out += " : ";
    const std::size_t width = kSignatureLineColumns;
    if (out.size() < width) out.append(width - out.size(), '_');
    return out;
}

void PrintSignatureLine(RegisterContext& context, std::string_view caption) {
    print_text(context, SignatureLineText(caption));
}

int PrintCardSlipWithJournalCopy(RegisterContext& context, int copy, int flag) {
    const int primary = context.PrinterSlotPrimary;
    const int feeds = static_cast<int>(receipt::term(context, F::si_line_feeds));
    // Both passes run this one block, so paper and journal get the same content. It prints
    // wherever the current slot and stream point at that moment, which is why they are set before
    // each call.
    auto slip = [&] {
        print_header_receipt(context, copy, flag);
        PrintCardSlip(context, false, 0, false, copy);
        crlf(context, feeds);
    };
    context.CurrentPrinterSlot = primary;
    context.CurrentPrinterStream = stream_of(context, primary);
    slip();
    if (receipt::term(context, F::auto_cutter) != 0)
        reg_printer_control(context, primary, print_code::Cutter);

    int result = 0;
    if (OpenJournalFile(context, kJournalFile) == 1) {
        context.CurrentPrinterSlot = 0;
        // Read only after OpenJournalFile has answered 1, and used only until CloseJournalFile, so
        // the current stream must move off it afterwards.
        context.CurrentPrinterStream = context.JournalStream;
        slip();
        CloseJournalFile(context, kJournalFile);
        result = primary;
    }
    // The stream is looked up again and not kept from the start, because the cutter code can
    // re-open the primary printer and replace its stream. The printer that was current on entry is
    // not restored.
    context.CurrentPrinterSlot = primary;
    context.CurrentPrinterStream = stream_of(context, primary);
    return result;
}

int PrintTerminalReceiptTexts(RegisterContext& context, bool third_block) {
    const TeliumSlipSource* terminal = context.TeliumSlip;
    if (terminal == nullptr) return 0;
    int ends = 0;
    // Returns nothing but adds to the count: blocks of 3, 0 and 2 lines give 3 + 1 + 0 + 2 = 6
    // line ends, since the empty block gets no extra one.
    auto block = [&](int list, bool extra_end) {
        const std::vector<std::string> lines = terminal->ReceiptTexts(list);
        for (const std::string& text : lines) {
            print_text(context, text);
            crlf(context);
            ++ends;
        }
        if (extra_end && !lines.empty()) {
            crlf(context);
            ++ends;
        }
    };
    block(0, true);
    block(1, true);
    if (third_block) block(2, false);
    return ends;
}

// ---- Previous balance ----

double RoaAmount(const RegisterContext& context) {
    if (!context.Transaction) return 0.0;
    const auto header = std::as_const(*context.Transaction).header();
    return header.integer("type") == 6 ? header.real("total") : 0.0;
}

double OnAccountTenderAmount(const RegisterContext& context) {
    if (!context.Transaction) return 0.0;
    const std::int64_t pay_type = receipt::store(context, S::on_acct_type);
    // Pay types count from 1 and the header's tender entries from 0. The range test keeps an unset
    // type 0 from becoming index -1.
    if (pay_type < 1 || pay_type > 12) return 0.0;
    return std::as_const(*context.Transaction)
        .header()
        .real("payamoun", static_cast<std::size_t>(pay_type - 1));
}

bool HasOnAccountTender(const RegisterContext& context) {
    return OnAccountTenderAmount(context) != 0.0;
}

namespace {
// The first line tagged "pvb", or -1.
int previous_balance_line(const RegisterContext& context) {
    if (!context.Transaction) return -1;
    const shared::TransactionBuffer& sale = *context.Transaction;
    for (int i = 0; i < sale.line_count(); ++i)
        if (platform::trim(sale.line(i).text("dept")) == "pvb") return i;
    return -1;
}
} // namespace

double PreviousBalanceLineAmount(const RegisterContext& context) {
    // The index is -1 without a sale too, so the transaction is read only when it exists.
    const int index = previous_balance_line(context);
    return index < 0 ? 0.0 : std::as_const(*context.Transaction).line(index).real("amount");
}

bool HasPreviousBalanceLine(const RegisterContext& context) {
    return previous_balance_line(context) >= 0;
}

bool PrintsPreviousBalance(const RegisterContext& context) {
    if (!context.Transaction) return false;
    const bool customer =
        !platform::trim(std::as_const(*context.Transaction).header().text("custcode")).empty();
    return customer && receipt::term(context, F::double_width_on_acct_trans) != 0 &&
           receipt::term(context, F::double_width_on_acct_balance) != 0;
}

double CustomerPreviousBalance(const RegisterContext& context) {
    return context.CustomerBalance;
}

// ---- Kitchen print ----

int KitchenPrinterNumber(int kind) {
    switch (kind) {
    case 0:
        return 0;
    case 1:
        return 2;
    case 2:
        return 1;
    case 4:
        return 4;
    default:
        return 3;
    }
}

// Takes numbers as KitchenPrinterNumber gives them, where 0 means that nothing prints. Kinds 1 and
// 2 are crossed over there, so a raw kind passed here would pick the wrong printer.
std::FILE* PrinterChannel(const RegisterContext& context, int printer) {
    if (printer == 0) return nullptr;
    if (printer == 1 || printer == 2 || printer == 4) return stream_of(context, printer);
    return stream_of(context, 3);
}

// The base class is constructed before this body runs, so it has saved the old slot and stream by
// the time they are replaced.
OnPrinterChannel::OnPrinterChannel(RegisterContext& context, int printer) : CurrentPrinterGuard(context) {
    context.CurrentPrinterSlot = printer;
    context.CurrentPrinterStream = PrinterChannel(context, printer);
}

} // namespace reg
