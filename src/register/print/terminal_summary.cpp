// The terminal summary's builder: the record pass over SALES.DAT, the held sales of
// ONHOLD.DAT, and the report's blocks in their fixed order.
#include "register/print/terminal_summary.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <vector>

#include "platform/fs/files.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/event_pump.h"
#include "register/core/day_close.h"
#include "register/core/dvr_link.h"
#include "register/core/form_predicates.h"
#include "register/core/printer_slots.h"
#include "register/core/register_options.h"
#include "register/core/sales_file.h"
#include "register/core/summary_texts.h"
#include "register/data/dates.h"
#include "register/data/record_file.h"
#include "register/data/record_view.h"
#include "register/data/rounding.h"
#include "register/data/totals_files.h"
#include "register/print/held_sales.h"
#include "register/print/print_host.h"
#include "register/print/receipt_support.h"
#include "register/tables/table_classes.h"
#include "shared/sale/totals_records.h"
#include "shared/sale/transaction_buffer.h"

namespace reg {

using platform::format_c;
using receipt::F;
using receipt::S;
using receipt::store;
using receipt::term;

// ---- Texts ----

namespace {

// A built-in English text with the summary_text position it stands for. The table needs no
// sorting, because summary_default_text searches it from the start; a position without an entry
// yields an empty string.
struct DefaultText {
    std::size_t position;
    const char* text;
};

// clang-format off
constexpr DefaultText kDefaults[] = {
    {summary_text::Summary, "Summary"},
    {summary_text::StoreNumber, "Store #"},
    {summary_text::ReportDate, "Report Date"},
    {summary_text::ReportTime, "Report Time"},
    {summary_text::GrandTotal, "Grand Total"},
    {summary_text::Total, "Total"},
    {summary_text::Exchanges, "Exchanges"},
    {summary_text::EmployeeSales, "Employee Sales"},
    {summary_text::FloatOut, "Float Out"},
    {summary_text::FloatIn, "Float In"},
    {summary_text::SalesIncludingTaxes, "Sales Including Taxes"},
    {summary_text::Voids, "Voids"},
    {summary_text::Returns, "Returns"},
    {summary_text::ReceivedOnAccount, "Received On Account"},
    {summary_text::LayawayPayments, "Layaway Payments"},
    {summary_text::CompletedLayaways, "Completed Layaways"},
    {summary_text::SpecialOrderPayments, "Special Order Payments"},
    {summary_text::NetGrandTotal, "Net Grand Total"},
    {summary_text::TerminalNumber, "Terminal #"},
    {summary_text::Qty, "Qty"},
    {summary_text::Amount, "Amount"},
    {summary_text::PreviousSoPayments, "Previous S/O Payments"},
    {summary_text::CustomerCount, "Customer Count"},
    {summary_text::HashTotal, "Hash Total"},
    {summary_text::NetSalesNonHash, "Net Sales(Non-Hash)"},
    {summary_text::NetSales, "Net Sales"},
    {summary_text::CustomerDiscounts, "Customer Discounts"},
    {summary_text::ClerkDiscounts, "Clerk Discounts"},
    {summary_text::PriceOverrides, "Price Overrides"},
    {summary_text::Coupons, "Coupons"},
    {summary_text::ClerkSales, "Clerk Sales"},
    {summary_text::CashierSales, "Cashier Sales"},
    {summary_text::CurrencyExchange, "Currency Exchange"},
    {summary_text::Caption, " Terminal Summary Report "},
};
// clang-format on

// Register texts of the report.
namespace register_text {
// These positions belong to the register's language texts, read through receipt::lang. They are
// numbered separately from the summary_text positions, which index the summary block, so R() and
// S25() in emit_report must each get their own kind.
constexpr std::size_t ClerkLabel = 9;
constexpr std::size_t CashierLabel = 18;
constexpr std::size_t NewSalesTendered = 173;
constexpr std::size_t CashierTitle = 445;
constexpr std::size_t ClerkTitle = 454;
constexpr std::size_t TaxableSales = 1649;
constexpr std::size_t NonTaxableSales = 1665;
constexpr std::size_t VoidedTransactions = 2201;
constexpr std::size_t NoSales = 2255;
constexpr std::size_t TypeSevenTotal = 2537;
constexpr std::size_t CompletedSpecialOrders = 3753;
constexpr std::size_t GiftCertificates = 4104;
constexpr std::size_t PositiveSales = 4161;
// Ordered like the result of paid_out_index: element 0 belongs to record type 7, elements 1 to 4
// to types 32 to 35.
constexpr std::size_t PaidOut[5] = {2719, 5277, 5303, 5329, 5355};
} // namespace register_text

} // namespace

std::string summary_default_text(std::size_t position) {
    for (const DefaultText& d : kDefaults)
        if (d.position == position) return d.text;
    return {};
}

// The block is zeroed before the file is copied in, so a missing file leaves each position empty
// and Text falls back on the defaults. The language setting becomes the file extension: "FRE" asks
// for I_SUMM.FRE, and an empty setting for I_SUMM.ENG.
void SummaryTexts::Load(RegisterContext& context) {
    const std::string language = platform::trim(context.settings().text(
        context.settings().terminal_block(), shared::termtag_field(F::language_descriptor)));
    const std::string name = language.empty() ? std::string("I_SUMM.ENG") : "I_SUMM." + language;
    block_.assign(kSummaryTextBytes, 0);
    if (const std::uint8_t* block = load_summary_texts(context, name))
        std::copy(block, block + kSummaryTextBlockBytes, block_.begin());
    useLanguageFile =
        RegisterOptionReader(context.data()).Bool("TERMINAL_SUMMARY_REPORT", "USE_LANGUAGE_FILE", "NO");
}

// A position is a byte offset into the block, and the text runs from there to the next zero byte
// or the end of the block. An offset outside it answers an empty text before any pointer is
// formed. The default texts are not consulted here.
std::string SummaryTexts::Raw(std::size_t position) const {
    if (position >= kSummaryTextBytes || position >= block_.size()) return {};
    const auto* start = block_.data() + position;
    std::string text(start, std::find(start, block_.data() + block_.size(), std::uint8_t{0}));
    // The block is 1721 bytes: a text never runs past its end.
    if (position + text.size() > kSummaryTextBytes) text.resize(kSummaryTextBytes - position);
    return text;
}

// The file counts just when USE_LANGUAGE_FILE is on, and an empty entry still falls through to the
// built-in text. A partly filled file therefore gives a report in mixed languages, not one with
// gaps.
std::string SummaryTexts::Text(std::size_t position) const {
    if (useLanguageFile) {
        std::string text = Raw(position);
        if (!text.empty()) return text;
    }
    return summary_default_text(position);
}

// ---- Layout helpers ----

std::string PadLabel(std::string_view label, int width) {
    // With width 25, "Net Sales" becomes its nine characters, a space and fifteen dots, so the
    // colons after the labels line up. A label of width - 1 or more characters comes back
    // unchanged and is not cut, so its amount may stand out of line.
    std::string out(label);
    if (static_cast<int>(out.size()) >= width - 1) return out;
    out += ' ';
    while (static_cast<int>(out.size()) < width)
        out += '.';
    return out;
}

// Dashes are added in turn, left side first, so an odd gap leaves the extra one on the left: a
// caption three short of the width gets two in front and one behind. A caption already at the
// width is unchanged.
std::string PadCaption(std::string_view caption) {
    std::string out(caption);
    while (static_cast<int>(out.size()) < kSummaryCaptionWidth) {
        out.insert(out.begin(), '-');
        if (static_cast<int>(out.size()) < kSummaryCaptionWidth) out += '-';
    }
    return out;
}

// ---- Date range ----

std::int32_t summary_day_number(RegisterContext& context, std::string_view date_text) {
    // Day 0 stands for a text that parse_date could not turn into a date.
    const PackedDate packed = parse_date(context.data(), date_text);
    return packed == 0 ? 0 : packed_to_daynum(packed);
}

// Reads hours and minutes: "9:05" gives 9 * 3600 + 5 * 60 = 32700. A missing colon, a seconds
// part, a non-digit or a number out of range answers 0, which a caller cannot tell from midnight.
std::int32_t summary_time_of_day(std::string_view time_text) {
    const std::string text = platform::trim(std::string(time_text));
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) return 0;
    const std::string h = platform::trim(text.substr(0, colon));
    const std::string m = platform::trim(text.substr(colon + 1));
    auto number = [](const std::string& s) -> int {
        // Length and digits are checked before std::stoi, which throws on an empty or non-numeric
        // text. The -1 then fails the range test below.
        if (s.empty() || s.size() > 2) return -1;
        for (char c : s)
            if (c < '0' || c > '9') return -1;
        return std::stoi(s);
    };
    const int hours = number(h), minutes = number(m);
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59) return 0;
    return hours * 3600 + minutes * 60;
}

// Both ends are inclusive, and a time counts just on its own end day. For day 100 at 36000 to day
// 102 at 64800, any time on day 101 passes, while day 102 at 64801 does not. If both ends are the
// same day, both time tests apply.
bool summary_in_range(const SummaryDateRange& range, std::int32_t day, std::int32_t seconds) {
    if (day < range.fromDay || (day == range.fromDay && seconds < range.fromTime)) return false;
    if (day > range.toDay || (day == range.toDay && seconds > range.toTime)) return false;
    return true;
}

// ---- The report ----

namespace {

// The tender slot (1 to 12) the currency-exchange line follows: the alternate cash type, else
// the first of the six foreign-currency tenders; only a slot with a name is listed. 0 for none.
int currency_exchange_slot(const RegisterContext& context) {
    // The settings count slots from one and pay_type from zero, hence slot - 1. Zero and values
    // above kMaxTenders are refused before the name is looked up.
    const auto named = [&](std::int64_t slot) {
        return slot >= 1 && slot <= kMaxTenders &&
               !receipt::store_text(context, S::pay_type, static_cast<int>(slot - 1)).empty();
    };
    if (const std::int64_t alt = store(context, S::alt_cash_type); named(alt)) return static_cast<int>(alt);
    const platform::BinaryField& foreign = shared::storetag_field(S::foreign_cash_type);
    const auto block = context.settings().store_block();
    // Each byte of this field holds one slot number. The size of the block is tested as well, so a
    // short settings block ends the search instead of being read past its end.
    for (std::size_t k = 0; k < foreign.size() && foreign.offset + k < block.size(); ++k)
        if (named(block[foreign.offset + k])) return block[foreign.offset + k];
    return 0;
}

} // namespace

namespace {

using shared::ConstSaleFields;

constexpr int kTotalsWidth = 25;
constexpr int kCountsWidth = 20;

// Rounding after each step keeps binary fractions from building up over a long sales file, so
// amounts that cancel out really compare equal to zero in the suppress tests.
double add(double a, double b) {
    return round_cents(a + b);
}

struct Tender {
    std::int32_t count = 0;
    double amount = 0;
};

// A row of the clerk or cashier table. count_operator adds it at the operator's first sale, which
// also fixes the order in which the rows are printed.
struct Operator {
    int number = 0;
    std::int32_t count = 0;
    double amount = 0;
};

struct Counted {
    std::int32_t count = 0;
    double amount = 0;
};

// The record's time of day in seconds (hundredths ignored).
std::int32_t record_seconds(const ConstSaleFields& header) {
    // The bytes are ordered minute, hour, hundredths, second, so the hour is t[1]. Bytes 30, 14,
    // 0, 5 give 14 * 3600 + 30 * 60 + 5 = 52205.
    const std::uint8_t* t = header.bytes().data() + header.field("time").offset;
    return t[1] * 3600 + t[0] * 60 + t[3];
}

// Records of these types feed net sales, taxes, the sales tenders and the line pass. Completed
// layaways (11) and special orders (18) are among them, which is why emit_report subtracts their
// gross again in its total.
bool sale_type(int type) {
    return type == 0 || type == 1 || type == 11 || type == 18 || type == 26 || type == 27 || type == 28;
}

// Type 33, for example, gives 2, and a type that is no paid-out gives -1. The result indexes the
// paid arrays, the capture settings and the labels, so all of these must keep the same order.
int paid_out_index(int type) {
    if (type == 7) return 0;
    if (type >= 32 && type <= 35) return type - 31;
    return -1;
}

// Adds one transaction of a clerk or cashier.
void count_operator(std::vector<Operator>& table, int number, double gross) {
    // Sales with operator number 0 get no row, so a table's total can be lower than the sales
    // total.
    if (number == 0) return;
    for (Operator& o : table)
        if (o.number == number) {
            ++o.count;
            o.amount = add(o.amount, gross);
            return;
        }
    // Every operator of the day is kept: a report that silently drops staff is no report.
    table.push_back({number, 1, round_cents(gross)});
}

} // namespace

// The running sums of one report: BuildReport creates them at zero, record_pass fills them and
// emit_report prints them, so nothing carries over to the next report. Voids and returns are
// stored with their sign turned, to suit the "(-)" in their labels.
struct TerminalSummary::Totals {
    double positiveSales = 0, returns = 0, voids = 0, exchanges = 0;
    double layawaysNet = 0, layawaysGross = 0, specialNet = 0, specialGross = 0;
    double taxable = 0, nonTaxable = 0, hash = 0;
    double netSales = 0, tax[4] = {0, 0, 0, 0}, salesWithTaxes = 0;
    double currencyExchange = 0, typeSeven = 0;
    double floatIn = 0, floatOut = 0, onAccount = 0, giftCertificates = 0, layawayPayments = 0,
           specialPayments = 0, previousSpecialPayments = 0;
    double paidNet[5] = {}, paidTax[5][4] = {}, paidGross[5] = {};
    double tips = 0, surcharges = 0, cashBack = 0;
    std::int32_t customers = 0, noSales = 0;
    Counted voided, employee, clerkDiscounts, customerDiscounts, priceOverrides, coupons, voidLines, refunds;
    // Both arrays are indexed by tender slot minus one. The first covers the tendered record types
    // and the cash floats, the second just the sale types.
    Tender totalTendered[kMaxTenders], salesTendered[kMaxTenders];
    std::vector<Operator> clerks, cashiers;
};

// The texts have to be loaded before the caption is looked up in them.
TerminalSummary::TerminalSummary(RegisterContext& context) : context_(context) {
    texts_.Load(context_);
    caption = texts_.Text(summary_text::Caption);
}

// Releases the summary texts that the constructor loaded through the context. CloseReportLines
// catches std::exception itself, so a table that fails to close does not throw out of the
// destructor.
TerminalSummary::~TerminalSummary() {
    CloseReportLines();
    free_summary_texts(context_);
}

// Leaves the table open and empty: an active table is closed, then emptied, then opened again. A
// failure is logged and not passed on, so the report itself can continue.
void TerminalSummary::ResetReportLines() {
    try {
        if (!reportLines_) reportLines_ = std::make_unique<TTableTempVuvoDeza>(context_.settings());
        if (reportLines_->Active()) reportLines_->Close();
        reportLines_->EmptyTable();
        reportLines_->Open();
    } catch (const std::exception& e) {
        context_.LogDiagnostic(std::string("summary report lines except: ") + e.what());
    }
}

// Creates the table on demand but does not open it; that is left to ResetReportLines, which
// EmitLine calls when needed.
TTableTempVuvoDeza& TerminalSummary::ReportLines() {
    if (!reportLines_) reportLines_ = std::make_unique<TTableTempVuvoDeza>(context_.settings());
    return *reportLines_;
}

void TerminalSummary::CloseReportLines() {
    try {
        if (reportLines_ && reportLines_->Active()) reportLines_->Close();
    } catch (const std::exception& e) {
        context_.LogDiagnostic(std::string("summary report lines except: ") + e.what());
    }
}

// Report text leaves through here. A false condition drops the line everywhere, which is how
// suppressed zero rows disappear. Otherwise it goes to the memo callback when not printing, to the
// report-lines table for paper types 4 and 5, or to the primary printer, and in each case to
// DvrShowText too.
void TerminalSummary::EmitLine(std::string_view text, bool condition) {
    if (!condition) return;
    if (!print_) {
        if (memoLine) memoLine(text);
    } else {
        const std::int64_t paper = term(context_, F::si_paper_type);
        if (paper == 4 || paper == 5) {
            try {
                // An inactive table is emptied and opened at the first line; while it stays
                // active, further lines are appended to what it holds.
                if (!reportLines_ || !reportLines_->Active()) ResetReportLines();
                reportLines_->Append();
                reportLines_->FieldByName("line").SetAsString(std::string(text));
                reportLines_->Post();
            } catch (const std::exception& e) {
                context_.LogDiagnostic(std::string("summary report line except: ") + e.what());
            }
        } else {
            print_primary_line(context_, text);
        }
    }
    DvrShowText(context_, text);
}

// An unknown user or a failed lookup gives an empty name, and the operator table then shows the
// number by itself.
std::string TerminalSummary::user_name(int user) {
    try {
        TTableUser users(context_.settings());
        if (users.FindCode(user)) return platform::trim(users.FieldByName("name").AsString());
    } catch (const std::exception& e) {
        context_.LogDiagnostic(std::string("summary user except: ") + e.what());
    }
    return {};
}

// The answer is true just when the current clerk is found and security02 is non-zero. A missing
// user or a failed lookup counts as no permission, so the grand totals stay hidden.
bool TerminalSummary::user_sees_grand_totals() {
    try {
        TTableUser users(context_.settings());
        if (!users.FindCode(context_.Clerk)) return false;
        return users.FieldByName("security02").AsInteger() != 0;
    } catch (const std::exception& e) {
        context_.LogDiagnostic(std::string("summary user except: ") + e.what());
    }
    return false;
}

// Printing and showing on screen share the whole sequence; they differ in where EmitLine sends the
// text and in the closing steps. The answer is false when the terminal requires a date range and
// none was given, and by then nothing but the pitch set-up can have been sent.
bool TerminalSummary::BuildReport(bool print) {
    print_ = print;
    saleApplied_ = false;

    // 1. Pitch set-up; the date range starts unset.
    if (print && context_.Options.ReceiptPrinter.CasualInit) send_pitch_setup(context_);
    range_.reset();

    // 2. The date range.
    if (term(context_, F::terminal_summary_date_range) != 0) {
        // Without an askDateRange callback the result is the same as for a cancelled question: no
        // report is made.
        range_ = askDateRange ? askDateRange() : std::nullopt;
        if (!range_) return false;
    }

    // 3. The time of the report.
    const platform::TDateTime now = context_.clock().now();
    const platform::TimeParts clock_time = platform::decode_time(now);

    // 4. Company lines.
    auto centred = [&](const std::string& text) {
        // The text is centred on 39 columns by halves: eleven characters get 19 - 5 = 14 blanks.
        // From 38 characters on, no blanks are left to add and the text starts at the left edge.
        const int blanks = 39 / 2 - static_cast<int>(text.size()) / 2;
        EmitLine((blanks > 0 ? std::string(static_cast<std::size_t>(blanks), ' ') : std::string()) + text);
    };
    centred(receipt::system_text(context_, shared::SysTagField::company_name));
    for (const auto field : {shared::SysTagField::address1, shared::SysTagField::address2,
                             shared::SysTagField::address3, shared::SysTagField::address4}) {
        const std::string text = receipt::system_text(context_, field);
        if (!text.empty()) centred(text);
    }

    // 5. The caption.
    EmitLine("");
    EmitLine(PadCaption(caption));
    EmitLine("");

    // 6. Header block.
    auto label25 = [](const std::string& label) { return PadLabel(label, kTotalsWidth); };
    EmitLine(format_c("%s : %12i", label25(texts_.Text(summary_text::StoreNumber)).c_str(),
                      static_cast<int>(store(context_, S::store_num))));
    EmitLine(format_c("%s : %12i", label25(texts_.Text(summary_text::TerminalNumber)).c_str(),
                      static_cast<int>(term(context_, F::terminal_num))));
    auto date_text = [&](std::int32_t day) {
        std::string out;
        format_date(context_.data(), out, daynum_to_packed(day), 7);
        return out;
    };
    const std::int32_t today = packed_to_daynum(today_packed(context_.data()));
    EmitLine(format_c("%s : %12s", label25(texts_.Text(summary_text::ReportDate)).c_str(),
                      date_text(today).c_str()));
    EmitLine(
        format_c("%s : %12s", label25(texts_.Text(summary_text::ReportTime)).c_str(),
                 format_c("%02d:%02d:%02d", clock_time.hour, clock_time.minute, clock_time.second).c_str()));

    // 7. Operator line.
    if (cashierFilter >= 0) {
        EmitLine("");
        EmitLine(format_c("%s : %12.12s",
                          label25(receipt::lang(context_, register_text::CashierLabel)).c_str(),
                          context_.CashierName.c_str()));
    } else {
        // This branch also serves a report without any filter, which names the context's clerk but
        // omits the blank line before it. With both filters set, the cashier branch wins.
        if (clerkFilter >= 0) EmitLine("");
        EmitLine(format_c("%s : %12.12s", label25(receipt::lang(context_, register_text::ClerkLabel)).c_str(),
                          context_.ClerkName.c_str()));
    }
    EmitLine("");

    // 8. The date range.
    if (range_) {
        // 45000 seconds print as 12:30:00: 45000 / 3600 is 12, 45000 / 60 is 750 and 750 % 60 is
        // 30, and 45000 % 60 is 0.
        auto time_text = [](std::int32_t seconds) {
            return format_c("%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
        };
        const std::string date_label = label25(texts_.Raw(summary_text::ReportDate));
        const std::string time_label = label25(texts_.Raw(summary_text::ReportTime));
        EmitLine(format_c("%s : %12s", date_label.c_str(), date_text(range_->fromDay).c_str()));
        EmitLine(format_c("%s : %12s", time_label.c_str(), time_text(range_->fromTime).c_str()));
        EmitLine(format_c("%s : %12s", date_label.c_str(), date_text(range_->toDay).c_str()));
        EmitLine(format_c("%s : %12s", time_label.c_str(), time_text(range_->toTime).c_str()));
        EmitLine("");
    }

    // 9 to 11. The record pass, the day-close check.
    Totals totals;
    // This comes before the pass because apply_record hands the sales to applySale one by one.
    // Sums left from an earlier report would otherwise be added to.
    if (clearSaleTotals) clearSaleTotals();
    record_pass(totals);
    LoadTotalsAfterDayClose(context_, false);
    // Type 7 lines are taken out of net sales once, after the whole pass: 100.00 with 5.00 of them
    // leaves 95.00. Sales including taxes and the taxable split keep them.
    if (totals.typeSeven != 0) totals.netSales = round_cents(totals.netSales - totals.typeSeven);

    // 12 to 15.
    emit_report(totals);

    // 16. Held sales; 17. grand totals.
    held_sales();
    grand_totals();

    // 18. The end.
    DvrShowText(context_, "");
    if (print) {
        // The blank lines go through EmitLine, so they reach the same destination as the text.
        // They come before the cut so that the last rows are moved past the cutter.
        for (int i = 0; i < 8; ++i)
            EmitLine("");
        if (term(context_, F::auto_cutter) != 0)
            reg_printer_control(context_, context_.CurrentPrinterSlot, print_code::Cutter);
        const std::int64_t paper = term(context_, F::si_paper_type);
        if (context_.Options.PrintDirect && context_.CurrentPrinterSlot == context_.PrinterSlotPrimary &&
            (paper == 1 || paper == 2))
            reopen_primary_direct(context_);
    } else if (showWindow) {
        showWindow();
    }
    return true;
}

void TerminalSummary::record_pass(Totals& t) {
    int slot = -1;
    SalesFileForm form = RegisterSalesFileForm(context_, slot);
    // A sales file that does not open leaves the totals at zero, and the report is still produced.
    if (OpenSalesFile(form) != 0) return;
    RecordFiles& files = context_.recordFiles();
    shared::TransactionBuffer sale = shared::TransactionBuffer::for_reading();
    std::vector<std::uint8_t> record;
    std::int64_t position = 0;
    for (int r = files.recfile_first(slot, record); r >= 1; r = files.recfile_next(slot, record)) {
        position = files.recfile_tell(slot);
        try {
            // A false answer skips one record, while an exception ends the pass. What was added up
            // to then stays in the totals, and the file is closed on both paths.
            if (!sale.load(record, kSalesFileName, position)) continue;
        } catch (const std::exception& e) {
            context_.LogDiagnostic(std::string("summary record except: ") + e.what());
            break;
        }
        apply_record(t, sale);
    }
    CloseSalesFile(form);
}

// The order of the steps matters. Out-of-range records leave first; subtotal discounts are spread
// next so that applySale sees the adjusted lines; the operator filter takes effect after that.
// Records of other operators therefore reach applySale but are not counted in t.
void TerminalSummary::apply_record(Totals& t, shared::TransactionBuffer& sale) {
    const auto header = sale.header();
    const int type = static_cast<int>(header.integer("type"));
    const int state = static_cast<int>(header.integer("status"));
    const int clerk = static_cast<int>(header.integer("clerk"));
    const int cashier = static_cast<int>(header.integer("cashier"));

    // 1. The date range.
    if (range_ &&
        !summary_in_range(*range_, static_cast<std::int32_t>(header.integer("date")), record_seconds(header)))
        return;
    // A negative filter accepts every operator. The result is worked out this early because the
    // spreading step needs it before the filter itself is applied.
    const bool passes =
        (clerkFilter < 0 || clerk == clerkFilter) && (cashierFilter < 0 || cashier == cashierFilter);
    const int lines = sale.line_count();
    // What spreading added to each line's amount: the line pass takes it out again where it
    // reads a line's own discount from its amount, so that a subtotal discount, counted once
    // at its discount line, is not counted a second time in the lines it was spread over.
    std::vector<double> spread(static_cast<std::size_t>(std::max(lines, 0)), 0.0);
    const auto spread_of = [&spread](int line) -> double& { return spread[static_cast<std::size_t>(line)]; };

    // 2. Spreading subtotal discounts over the lines before them (in this copy only).
    if (store(context_, S::isolate_subtotal_discounts_regular) == 0 &&
        (type == 0 || type == 1 || type == 26 || type == 27)) {
        // running holds the sum of the item lines since the last subtotal discount and start the
        // index where that section begins, so each discount is spread over its own section.
        double running = 0;
        int start = 0;
        for (int i = 0; i < lines; ++i) {
            const auto line = sale.line(i);
            const int kind = static_cast<int>(line.integer("type"));
            if (kind < 4) {
                running = round_cents(running + line.real("amount"));
                continue;
            }
            if (kind != 4) continue;
            const double discount = line.real("amount");
            // A section that sums to zero offers no percentage to spread by, and the test keeps
            // the division below from a zero divisor.
            if (running != 0) {
                // Three lines of 10.00 with a discount of -10.00 give -33.33 percent and a share
                // of -3.33 each. The shares make -9.99, so the remaining -0.01 goes to the third
                // line, which ends at 6.66.
                const double percent = round_cents(discount / running * 100.0);
                double shares = 0;
                int last = -1;
                for (int j = start; j < i; ++j) {
                    const auto target = sale.line(j);
                    // Lines inside the section that are not items were not part of running either,
                    // so they take no share.
                    if (target.integer("type") >= 4) continue;
                    const double share = round_cents(target.real("amount") * percent * 0.01);
                    target.set_real("amount", round_cents(target.real("amount") + share));
                    spread_of(j) = round_cents(spread_of(j) + share);
                    shares = round_cents(shares + share);
                    last = j;
                }
                // The rounding remainder goes to the last line that took a share.
                const double remainder = round_cents(discount - shares);
                if (last >= 0 && remainder != 0) {
                    const auto target = sale.line(last);
                    target.set_real("amount", round_cents(target.real("amount") + remainder));
                    spread_of(last) = round_cents(spread_of(last) + remainder);
                }
                // Spreading is done for all operators, but this count belongs to the filtered
                // figures, so it needs the filter result. The amount is negated: a discount of
                // -10.00 is counted as 10.00.
                if (passes) {
                    ++t.clerkDiscounts.count;
                    t.clerkDiscounts.amount = add(t.clerkDiscounts.amount, -discount);
                }
                // The value now sits in the lines before it. Left in place, it would be taken
                // twice by whatever sums the lines of this copy.
                line.set_real("amount", 0.0);
            }
            running = 0;
            start = i + 1;
        }
    }

    // 3. The department and item totals.
    if (SummaryTypeAccepted(static_cast<std::uint8_t>(type)) && state != 0) {
        if (applySale) applySale(sale);
        // Set whether or not a callback is present. emit_report uses it to decide if the
        // department sections are asked for.
        saleApplied_ = true;
    }

    // 4. The operator filter.
    if (!passes) return;

    // 5. By type.
    const double net = header.real("taxable");
    // net was read from the header's "taxable" field, yet it serves as the sale's whole amount
    // before tax, while gross includes the taxes. The part that is really taxed is worked out from
    // the lines further down.
    const double gross = header.real("total");
    const int paid = paid_out_index(type);
    switch (type) {
    case 0:
        // The sign of the net sorts a type 0 record: positive into sales, negative into returns
        // with the sign turned, zero into the no-sale count. The customer count goes up in all
        // three cases.
        if (net > 0)
            t.positiveSales = add(t.positiveSales, net);
        else if (net < 0)
            t.returns = add(t.returns, -net);
        else
            ++t.noSales;
        ++t.customers;
        {
            // Previous special-order payments: comment lines after the special-order mark.
            bool marked = false;
            for (int i = 0; i < lines; ++i) {
                const auto line = sale.line(i);
                if (line.integer("type") != 5) continue;
                const std::string kind = line.stored_text("dept").substr(0, 1);
                const std::string desc = line.stored_text("desc");
                // The marking line just switches the search on and is not itself a payment. After
                // it, a line counts when its dept starts with "P" and its description has " #"
                // somewhere and a slash within the first eight characters, as in "1/2 #345".
                if (!marked) {
                    marked = kind == "X" && desc.find("SPECIAL ORDER") != std::string::npos;
                    continue;
                }
                if (kind == "P" && desc.find(" #") != std::string::npos &&
                    desc.substr(0, 8).find('/') != std::string::npos)
                    t.previousSpecialPayments = add(t.previousSpecialPayments, line.real("amount"));
            }
        }
        break;
    case 1:
        t.voids = add(t.voids, -net);
        break;
    case 6:
        t.onAccount = add(t.onAccount, gross);
        break;
    case 8:
        t.floatIn = add(t.floatIn, gross);
        break;
    case 9:
        t.floatOut = add(t.floatOut, gross);
        break;
    case 10:
        t.layawayPayments = add(t.layawayPayments, gross);
        break;
    case 11:
        t.layawaysNet = add(t.layawaysNet, net);
        t.layawaysGross = add(t.layawaysGross, gross);
        break;
    case 13:
        t.specialPayments = add(t.specialPayments, gross);
        break;
    case 15:
        // These share one no-sale count with the type 0 records of zero net, but unlike those they
        // do not count as customers.
        ++t.noSales;
        break;
    case 18:
        t.specialNet = add(t.specialNet, net);
        t.specialGross = add(t.specialGross, gross);
        break;
    case 19:
        ++t.voided.count;
        t.voided.amount = add(t.voided.amount, net);
        break;
    case 23:
        t.giftCertificates = add(t.giftCertificates, gross);
        ++t.customers;
        break;
    case 2:
    case 3:
    case 28:
        ++t.customers;
        break;
    case 26:
        t.returns = add(t.returns, -net);
        ++t.customers;
        break;
    case 27:
        t.exchanges = add(t.exchanges, net);
        ++t.customers;
        break;
    default:
        break;
    }
    // Paid-outs have no case in the switch and are handled here for all five types. With tax
    // capture on, net and the four taxes are kept apart; with it off, paidNet receives the gross,
    // so that emit_report can print it as the one row.
    if (paid >= 0) {
        static constexpr S capture[5] = {S::paidout_1_capture_taxes, S::paidout_2_capture_taxes,
                                         S::paidout_3_capture_taxes, S::paidout_4_capture_taxes,
                                         S::paidout_5_capture_taxes};
        t.paidGross[paid] = add(t.paidGross[paid], gross);
        if (store(context_, capture[paid]) != 0) {
            t.paidNet[paid] = add(t.paidNet[paid], net);
            const char* names[4] = {"tax1", "tax2", "tax3", "tax4"};
            for (int k = 0; k < 4; ++k)
                t.paidTax[paid][k] = add(t.paidTax[paid][k], header.real(names[k]));
        } else {
            t.paidNet[paid] = add(t.paidNet[paid], gross);
        }
    }

    // As many tenders are read as the store has set up, capped at the size of the tender arrays. A
    // count of zero falls back on all slots instead of reading none.
    const int tender_count =
        context_.Tenders.count > 0 ? std::min(context_.Tenders.count, kMaxTenders) : kMaxTenders;

    // 6. Sale-type records.
    if (sale_type(type)) {
        for (int n = 0; n < tender_count; ++n) {
            const double amount = header.real("payamoun", static_cast<std::size_t>(n));
            t.salesTendered[n].amount = add(t.salesTendered[n].amount, amount);
            // The count is of records in which the tender was used, so a zero amount does not
            // raise it.
            if (amount != 0) ++t.salesTendered[n].count;
        }
        t.netSales = add(t.netSales, net);
        t.tax[0] = add(t.tax[0], header.real("tax1"));
        t.tax[1] = add(t.tax[1], header.real("tax2"));
        t.tax[2] = add(t.tax[2], header.real("tax3"));
        t.tax[3] = add(t.tax[3], header.real("tax4"));
        t.salesWithTaxes = add(t.salesWithTaxes, gross);
        if (header.integer("empl_sale") != 0) {
            ++t.employee.count;
            t.employee.amount = add(t.employee.amount, net);
        }

        // The line pass.
        const std::string tips = receipt::store_bytes(context_, S::tips_product_code);
        const std::string cash_back = receipt::store_bytes(context_, S::cashback_product_code);
        const std::string surcharge = receipt::store_bytes(context_, S::surcharge_product_code);
        // All four exemption numbers must be filled in for the sale to count as exempt. With one
        // of them blank, the tax flags of the lines decide.
        const bool exempt = !platform::trim(header.stored_text("gstexmpt")).empty() &&
                            !platform::trim(header.stored_text("pstexmpt")).empty() &&
                            !platform::trim(header.stored_text("tax3exmpt")).empty() &&
                            !platform::trim(header.stored_text("tax4exmpt")).empty();
        double taxable = 0, non_taxable = 0;
        auto taxed = [&](const ConstSaleFields& line) {
            return !exempt && (line.integer("gst") != 0 || line.integer("pst") != 0 ||
                               line.integer("tax3") != 0 || line.integer("tax4") != 0);
        };
        for (int i = 0; i < lines; ++i) {
            // Each line has its own try, so a field that fails costs the rest of that line and not
            // the rest of the sale. Sums already added from the line stay.
            try {
                const auto line = sale.line(i);
                const int kind = static_cast<int>(line.integer("type"));
                const double amount = line.real("amount");
                if (kind <= 3) {
                    const std::string code = line.stored_text("code");
                    // Lines with one of the three special product codes leave the pass here, so
                    // they add nothing to the taxable part, the hash total or the discount counts.
                    // An unset code is tested for first, because it would otherwise match a line
                    // that has no code.
                    if (!tips.empty() && code == tips) {
                        t.tips = add(t.tips, amount);
                        continue;
                    }
                    if (!cash_back.empty() && code == cash_back) {
                        t.cashBack = add(t.cashBack, amount);
                        continue;
                    }
                    if (!surcharge.empty() && code == surcharge) {
                        t.surcharges = add(t.surcharges, amount);
                        continue;
                    }
                    const double qty = line.real("qty");
                    // Kinds 2 and 3 form the hash total. The line still goes on to the taxable
                    // split and the discount checks, so the amount is a subset of net sales and
                    // not an addition.
                    if (kind >= 2) t.hash = add(t.hash, amount);
                    // The flag by itself is not enough; the quantity must be negative as well. The
                    // amount is negated so that a voided -5.00 is reported as 5.00, and the refund
                    // test below works the same way.
                    if (line.integer("void") != 0 && qty < 0) {
                        ++t.voidLines.count;
                        t.voidLines.amount = add(t.voidLines.amount, -amount);
                    }
                    if (line.integer("refund") != 0 && qty < 0) {
                        ++t.refunds.count;
                        t.refunds.amount = add(t.refunds.amount, -amount);
                    }
                    if (taxed(line))
                        taxable = add(taxable, amount);
                    else
                        non_taxable = add(non_taxable, amount);
                    if (line.integer("priceover") != 0) {
                        // The override is measured against the item's price at report time, so a
                        // later price change alters the figure. The lookup loads the product into
                        // the context's shared item buffer and replaces what it held.
                        if (line.integer("stock") == 1) {
                            double current = 0;
                            RecordHandle& items = context_.Handles.items;
                            if (print_host(context_).load_product(code) == 1 && items.open() &&
                                !items.buffer.empty())
                                current = context_.layer().view(items.handle, items.buffer).number("PRICE");
                            const double difference = round_cents(line.real("price") - current);
                            if (difference != 0) {
                                // A price of 8.00 against 10.00 for a quantity of 3 gives a
                                // difference of -2.00 and adds 6.00; a price above the current one
                                // lowers the sum. The count takes the whole part of the quantity.
                                t.priceOverrides.count += static_cast<std::int32_t>(qty);
                                t.priceOverrides.amount =
                                    add(t.priceOverrides.amount, round_cents(-difference * qty));
                            }
                        }
                    } else {
                        // The amount before discount: orig_amt where a sale quantity is recorded,
                        // otherwise price times quantity.
                        const double base = line.real("saleqty") != 0 ? line.real("orig_amt")
                                                                      : round_cents(line.real("price") * qty);
                        const double discount = line.real("discount");
                        // Together with the negation below, this adds the discount on a sale and
                        // takes it off on a return: a stored 1.50 adds 1.50 when the line amount
                        // is positive and -1.50 when it is negative.
                        const double signed_discount = amount >= 0 ? -discount : discount;
                        const int disc_kind = static_cast<int>(line.integer("disctype"));
                        Counted* target = disc_kind == 1 || disc_kind == 2   ? &t.clerkDiscounts
                                          : disc_kind == 6 || disc_kind == 7 ? &t.customerDiscounts
                                                                             : nullptr;
                        if (target) {
                            target->count += static_cast<std::int32_t>(qty);
                            // Kind 1 is measured from the line as it stood before spreading. A
                            // 10.00 item sold at 9.00 with a spread of -0.90 now reads 8.10, and
                            // 10.00 - (8.10 + 0.90) = 1.00. The 0.90 was already counted with the
                            // subtotal discount.
                            if (disc_kind == 1)
                                target->amount = add(target->amount,
                                                     round_cents(base - round_cents(amount - spread_of(i))));
                            else
                                target->amount = add(target->amount, -signed_discount);
                        }
                    }
                } else if (kind == 4) {
                    // With this setting on, nothing was spread earlier, so the discount line still
                    // has its amount and is counted here for the first time.
                    if (store(context_, S::isolate_subtotal_discounts_regular) != 0) {
                        ++t.clerkDiscounts.count;
                        t.clerkDiscounts.amount = add(t.clerkDiscounts.amount, -amount);
                        non_taxable = add(non_taxable, amount);
                    }
                } else if (kind == 6 || kind == 8) {
                    ++t.coupons.count;
                    t.coupons.amount = add(t.coupons.amount, -amount);
                    if (taxed(line))
                        taxable = add(taxable, amount);
                    else
                        non_taxable = add(non_taxable, amount);
                } else if (kind == 7) {
                    // Kept for a row of its own, and so that BuildReport can take the sum out of
                    // net sales after the pass.
                    t.typeSeven = add(t.typeSeven, amount);
                    non_taxable = add(non_taxable, amount);
                }
            } catch (const std::exception& e) {
                context_.LogDiagnostic(std::string("summary line except: ") + e.what());
            }
        }
        // The taxable part may not exceed the net in size. Taxed lines of 50.00 in a sale with a
        // net of 45.00 are cut to 45.00, which leaves 0.00 non-taxable instead of -5.00. The
        // second test does the same for negative sales.
        if (taxable >= 0 && net > 0 && taxable > net)
            taxable = net;
        else if (taxable < 0 && net < 0 && std::fabs(taxable) > std::fabs(net))
            taxable = net;
        // Taking the remainder makes the two figures add up to the net to the cent. Whatever the
        // line pass did not class as taxable falls in here.
        non_taxable = round_cents(net - taxable);
        t.taxable = add(t.taxable, taxable);
        t.nonTaxable = add(t.nonTaxable, non_taxable);

        // The same gross is credited to the clerk and to the cashier, so the two tables are
        // parallel views of the sales and not parts of one sum.
        count_operator(t.clerks, clerk, gross);
        count_operator(t.cashiers, cashier, gross);
    }

    // 7. Tendered records, float in and out.
    if (IsTenderedType(type)) {
        // A record can count both here and in salesTendered, so the two tender blocks overlap. The
        // currency exchange is collected here alone, yet both blocks print it.
        for (int n = 0; n < tender_count; ++n) {
            const double amount = header.real("payamoun", static_cast<std::size_t>(n));
            t.totalTendered[n].amount = add(t.totalTendered[n].amount, amount);
            if (amount != 0) ++t.totalTendered[n].count;
        }
        t.currencyExchange = add(t.currencyExchange, header.real("exchange"));
    } else if (type == 8 || type == 9) {
        const int cash = static_cast<int>(store(context_, S::cash_type));
        // Floats move the cash tender: a float in of 200.00 adds to its slot and a float out takes
        // its amount off. cash_type counts from one; a value out of range leaves the tenders as
        // they are, while floatIn and floatOut were already updated above.
        if (cash >= 1 && cash <= kMaxTenders) {
            Tender& slot = t.totalTendered[cash - 1];
            slot.amount = add(slot.amount, type == 8 ? gross : -gross);
            ++slot.count;
        }
    }
}

void TerminalSummary::emit_report(Totals& t) {
    const bool suppress = term(context_, F::suppress_summary_zero_totals) != 0;
    // z judges a row by its amount and zc by its count as well, so a tender whose amounts cancel
    // out keeps its row. With the setting off, both answer true.
    auto z = [&](double amount) { return !suppress || amount != 0; };
    auto zc = [&](std::int32_t count, double amount) { return !suppress || count != 0 || amount != 0; };
    auto S25 = [&](std::size_t position) { return texts_.Text(position); };
    auto R = [&](std::size_t position) { return receipt::lang(context_, position); };
    auto money = [&](const std::string& label, double amount, bool condition) {
        EmitLine(format_c("%s : %12.2f", PadLabel(label, kTotalsWidth).c_str(), amount), condition);
    };

    // 12. Totals block.
    money(R(register_text::PositiveSales), t.positiveSales, z(t.positiveSales));
    money(S25(summary_text::Voids) + " (-)", t.voids, z(t.voids));
    money(S25(summary_text::Returns) + " (-)", t.returns, z(t.returns));
    money(S25(summary_text::Exchanges) + " (+/-)", t.exchanges, z(t.exchanges));
    money(S25(summary_text::CompletedLayaways), t.layawaysNet, z(t.layawaysNet));
    money(R(register_text::CompletedSpecialOrders), t.specialNet, z(t.specialNet));
    EmitLine("");
    money(R(register_text::TaxableSales), t.taxable, z(t.taxable));
    money(R(register_text::NonTaxableSales), t.nonTaxable, z(t.nonTaxable));
    EmitLine("");
    // Both rows depend on there being a hash total, whatever the suppress setting says. netSales
    // no longer contains the type 7 lines at this point: with 95.00 left and a hash total of
    // 20.00, the first row shows 75.00.
    if (t.hash != 0) {
        const double non_hash = round_cents(t.netSales - t.hash);
        money(S25(summary_text::NetSalesNonHash), non_hash, z(non_hash));
        money(S25(summary_text::HashTotal), t.hash, z(t.hash));
    }
    // Passes true, as do the sales including taxes below, so these two rows appear even at zero
    // under the suppress setting.
    money(S25(summary_text::NetSales), t.netSales, true);
    if (t.typeSeven != 0) money(R(register_text::TypeSevenTotal), t.typeSeven, z(t.typeSeven));
    const std::string tax_names[4] = {
        receipt::store_text(context_, S::tax_name, 0), receipt::store_text(context_, S::tax_name, 1),
        receipt::store_text(context_, S::tax_name2, 0), receipt::store_text(context_, S::tax_name2, 1)};
    money(tax_names[0], t.tax[0], z(t.tax[0]));
    money(tax_names[1], t.tax[1], z(t.tax[1]));
    if (context_.Taxes.Tax3InUse) money(tax_names[2], t.tax[2], z(t.tax[2]));
    if (context_.Taxes.Tax4InUse) money(tax_names[3], t.tax[3], z(t.tax[3]));
    money(S25(summary_text::SalesIncludingTaxes), t.salesWithTaxes, true);
    money(S25(summary_text::FloatIn), t.floatIn, z(t.floatIn));
    money(S25(summary_text::FloatOut) + " (-)", t.floatOut, z(t.floatOut));
    money(S25(summary_text::ReceivedOnAccount), t.onAccount, z(t.onAccount));
    money(R(register_text::GiftCertificates), t.giftCertificates, z(t.giftCertificates));
    static constexpr const char* kPaidOutDefaults[5] = {"Paid Out 1", "Paid Out 2", "Paid Out 3",
                                                        "Paid Out 4", "Paid Out 5"};
    static constexpr S capture[5] = {S::paidout_1_capture_taxes, S::paidout_2_capture_taxes,
                                     S::paidout_3_capture_taxes, S::paidout_4_capture_taxes,
                                     S::paidout_5_capture_taxes};
    for (int n = 0; n < 5; ++n) {
        // The register's own text is used just when the language-file option is on and the text is
        // not empty; otherwise the fixed English label stands.
        std::string label = R(register_text::PaidOut[n]);
        if (!texts_.useLanguageFile || label.empty()) label = kPaidOutDefaults[n];
        const std::string paid_label = label + " (-)";
        // Without tax capture paidNet holds the gross, so one row covers the whole paid-out. With
        // it, net, taxes and gross get separate rows, and the net alone decides whether the group
        // is shown.
        if (store(context_, capture[n]) == 0) {
            money(paid_label, t.paidNet[n], z(t.paidNet[n]));
            continue;
        }
        const bool shown = z(t.paidNet[n]);
        money(paid_label, t.paidNet[n], shown);
        // A tax without a name gets no row, though its amount remains part of the gross row that
        // follows.
        for (int k = 0; k < 4; ++k)
            if (!tax_names[k].empty()) money(" " + tax_names[k], t.paidTax[n][k], shown);
        money(" " + paid_label + " " + S25(summary_text::Total), t.paidGross[n], shown);
    }
    money(S25(summary_text::SpecialOrderPayments), t.specialPayments, z(t.specialPayments));
    money(S25(summary_text::PreviousSoPayments) + " (-)", t.previousSpecialPayments,
          z(t.previousSpecialPayments));
    money(S25(summary_text::LayawayPayments), t.layawayPayments, z(t.layawayPayments));
    money(S25(summary_text::CompletedLayaways) + " (-)", t.layawaysGross, z(t.layawaysGross));
    money(R(register_text::CompletedSpecialOrders) + " (-)", t.specialGross, z(t.specialGross));
    money("Tips", t.tips, z(t.tips));
    money("Surcharge", t.surcharges, z(t.surcharges));
    // Completed layaways and special orders are in salesWithTaxes in full, so their gross comes
    // off below and the payments are added instead. A 100.00 layaway completed with a 60.00
    // payment in the same report gives 100.00 - 100.00 + 60.00 = 60.00.
    double total =
        t.salesWithTaxes + t.floatIn - t.floatOut + t.onAccount + t.giftCertificates + t.tips + t.surcharges;
    // Paid-outs come off with their gross, whether or not their taxes were captured.
    for (double paid : t.paidGross)
        total -= paid;
    total +=
        t.specialPayments - t.previousSpecialPayments + t.layawayPayments - t.layawaysGross - t.specialGross;
    total = round_cents(total);
    money("Total", total, z(total));
    // Stands after the total because it is not part of it, unlike tips and surcharges, which were
    // added in.
    money("Cash Back", t.cashBack, z(t.cashBack));

    // 13. Counts block.
    auto label20 = [](const std::string& label) { return PadLabel(label, kCountsWidth); };
    // The caller decides the condition. The rows from customer discounts down to employee sales
    // pass the amount alone, so with suppression on they vanish when their amounts cancel out,
    // even if the count is not zero.
    auto counted = [&](const std::string& label, const Counted& c, bool condition) {
        EmitLine(format_c("%s : %4ld %12.2f", label20(label).c_str(), static_cast<long>(c.count), c.amount),
                 condition);
    };
    EmitLine("");
    EmitLine(format_c("%s : %4ld", label20(S25(summary_text::CustomerCount)).c_str(),
                      static_cast<long>(t.customers)),
             zc(t.customers, 0));
    counted(R(register_text::VoidedTransactions), t.voided, zc(t.voided.count, t.voided.amount));
    EmitLine(format_c("%s : %4ld", label20(R(register_text::NoSales)).c_str(), static_cast<long>(t.noSales)),
             zc(t.noSales, 0));
    counted(S25(summary_text::CustomerDiscounts), t.customerDiscounts, z(t.customerDiscounts.amount));
    counted(S25(summary_text::ClerkDiscounts), t.clerkDiscounts, z(t.clerkDiscounts.amount));
    counted(S25(summary_text::PriceOverrides), t.priceOverrides, z(t.priceOverrides.amount));
    counted(S25(summary_text::Coupons), t.coupons, z(t.coupons.amount));
    counted(S25(summary_text::Voids), t.voidLines, z(t.voidLines.amount));
    counted("Refunds", t.refunds, z(t.refunds.amount));
    counted(S25(summary_text::EmployeeSales), t.employee, z(t.employee.amount));

    // 14. Tender blocks. Foreign-currency tenders count at their face value in their slots;
    // the currency-exchange line after the alternate-currency slot turns them into the home
    // currency. The slot is the store's alternate cash type, else its first foreign-currency
    // tender; with neither the line stands before the block's total, so that the total is
    // always in the home currency.
    const int alt_cash = currency_exchange_slot(context_);
    auto tender_block = [&](const char* title, const Tender* slots, bool sales) {
        EmitLine("");
        EmitLine(title);
        EmitLine("");
        double amount_total = 0, new_sales = 0;
        std::int32_t count_total = 0;
        // Gift certificates, points and credit notes are kept out of the new-sales figure, though
        // they stay in the block's total. The settings count slots from one, as n + 1 does below,
        // so a setting of 0 excludes nothing.
        const int excluded[3] = {static_cast<int>(store(context_, S::gift_certificate_type)),
                                 static_cast<int>(store(context_, S::points_type)),
                                 static_cast<int>(store(context_, S::credit_note_type))};
        for (int n = 0; n < kMaxTenders; ++n) {
            const std::string name = receipt::store_text(context_, S::pay_type, n);
            // A slot without a name is skipped as a whole: it gets no row and adds nothing to the
            // totals.
            if (name.empty()) continue;
            const Tender& slot = slots[n];
            EmitLine(format_c("%s : %4ld %12.2f", label20(name).c_str(), static_cast<long>(slot.count),
                              slot.amount),
                     zc(slot.count, slot.amount));
            amount_total = add(amount_total, slot.amount);
            count_total += slot.count;
            if (sales && std::find(std::begin(excluded), std::end(excluded), n + 1) == std::end(excluded))
                new_sales = add(new_sales, slot.amount);
            // With 100.00 at face value in this slot and an exchange of 35.00, the total moves by
            // 135.00. One slot at most matches, so the exchange is added once.
            if (alt_cash != 0 && n + 1 == alt_cash) {
                EmitLine(format_c("%s :      %12.2f",
                                  label20("   " + S25(summary_text::CurrencyExchange)).c_str(),
                                  t.currencyExchange),
                         z(t.currencyExchange));
                amount_total = add(amount_total, t.currencyExchange);
            }
        }
        // The row depends on the amount itself and not on the suppress setting, so a store without
        // foreign tenders does not get an exchange row of zero.
        if (alt_cash == 0) {
            EmitLine(format_c("%s :      %12.2f", label20("   " + S25(summary_text::CurrencyExchange)).c_str(),
                              t.currencyExchange),
                     t.currencyExchange != 0.0);
            amount_total = add(amount_total, t.currencyExchange);
        }
        EmitLine(format_c("%s : %4ld %12.2f", label20("Total").c_str(), static_cast<long>(count_total),
                          amount_total));
        if (sales) {
            // Added outside the loop, so that new sales include the exchange once whether or not a
            // slot was found for it.
            new_sales = add(new_sales, t.currencyExchange);
            EmitLine("");
            EmitLine(format_c("%s : %12.2f",
                              PadLabel(R(register_text::NewSalesTendered), kTotalsWidth).c_str(), new_sales),
                     z(new_sales));
            EmitLine("");
        }
    };
    tender_block("Total Tendered :", t.totalTendered, false);
    tender_block("Sales Tendered :", t.salesTendered, true);

    // 15. Clerk and cashier tables, then the department and product sections.
    auto operator_table = [&](std::size_t title, const std::vector<Operator>& table) {
        EmitLine(format_c("%-22.22s", S25(title).c_str()) + "  " + S25(summary_text::Qty) + "       " +
                 S25(summary_text::Amount));
        EmitLine("");
        float count_total = 0;
        double amount_total = 0;
        for (const Operator& o : table) {
            // A number of up to four digits, a blank and a name cut to eleven characters make
            // sixteen, which label20 then fills to its twenty columns.
            const std::string label = format_c("%4i %-11.11s", o.number, user_name(o.number).c_str());
            EmitLine(
                format_c("%s :%5ld %12.2f", label20(label).c_str(), static_cast<long>(o.count), o.amount));
            count_total += static_cast<float>(o.count);
            amount_total = add(amount_total, o.amount);
        }
        EmitLine(format_c("%22s ----   ----------", ""));
        EmitLine(format_c("%s :%5.0f %12.2f", label20("Total").c_str(), static_cast<double>(count_total),
                          amount_total));
        EmitLine("");
    };
    // A value of 1 prints the clerks, 2 the cashiers and 3 both; with another value neither table
    // appears.
    const std::int64_t clerk_report = store(context_, S::EJ_clerk_report);
    if (clerk_report == 1 || clerk_report == 3) operator_table(summary_text::ClerkSales, t.clerks);
    if (clerk_report == 2 || clerk_report == 3) operator_table(summary_text::CashierSales, t.cashiers);
    // The sections make sense just when at least one sale was accepted in the pass. The callback
    // is handed this summary object.
    if (saleApplied_) {
        if (departmentSections) departmentSections(*this);
    }
}

// Held sales are listed with a total of their own and do not enter Totals. The date range applies
// to them, the clerk and cashier filters do not.
void TerminalSummary::held_sales() {
    RecordFiles& files = context_.recordFiles();
    const RecordHandle& held = context_.Handles.onHold;
    int slot = held.handle;
    bool opened = false;
    // If the register already has the on-hold file open, its handle is used and left open. opened
    // records that this method opened the file itself and must close it. A missing path or file
    // ends the section without a message.
    if (slot < 0) {
        const std::string path = HeldSalesFilePath(context_);
        if (path.empty()) return;
        if (!platform::fs::file_exists(path)) return;
        slot = files.recfile_open(path, 0, store(context_, S::support_network_offline) == 0, true, true);
        if (slot < 0) return;
        opened = true;
    }
    shared::TransactionBuffer sale = shared::TransactionBuffer::for_reading();
    std::vector<std::uint8_t> record;
    double total = 0;
    bool any = false;
    for (int r = files.recfile_first(slot, record); r >= 1; r = files.recfile_next(slot, record)) {
        try {
            if (!sale.load(record, kOnHoldSummaryFile, files.recfile_tell(slot))) continue;
        } catch (const std::exception& e) {
            context_.LogDiagnostic(std::string("summary held record except: ") + e.what());
            break;
        }
        const auto header = sale.header();
        if (range_ && !summary_in_range(*range_, static_cast<std::int32_t>(header.integer("date")),
                                        record_seconds(header)))
            continue;
        // A held sale has type 0 and status 0, and that status is the one apply_record keeps away
        // from applySale.
        if (header.integer("type") != 0 || header.integer("status") != 0) continue;
        // The heading waits for the first match, so nothing is printed when no held sale
        // qualifies.
        if (!any) {
            EmitLine("");
            EmitLine("");
            EmitLine("Transactions On Hold");
            EmitLine("");
            EmitLine("Trans#      Amount");
            EmitLine("------      ------");
            any = true;
        }
        const double net = header.real("taxable");
        EmitLine(format_c("%-6.6s  %10.2f", header.stored_text("posnum").c_str(), net));
        total = add(total, net);
    }
    // Closing comes before the early return, so the file is released even when nothing matched.
    if (opened) files.recfile_close(slot);
    if (!any) return;
    EmitLine("------      ------");
    EmitLine(format_c("%-6.6s  %10.2f", "Total", total));
    EmitLine("======      ======");
    EmitLine("");
    EmitLine("");
}

void TerminalSummary::grand_totals() {
    // The grand totals are not divided by operator, so they are left out of a report filtered by
    // clerk or cashier. The cheap tests come first, which spares the user lookup when the answer
    // is already no.
    if (term(context_, F::hide_summary_grand_totals) != 0 || clerkFilter >= 0 || cashierFilter >= 0) return;
    if (!user_sees_grand_totals()) return;
    // The block must have its full size before the field view is laid over it, as the view could
    // otherwise read past its end. A shorter block leaves the section out.
    if (context_.totals().grand_block().size() < shared::kGrandTotalsSize) return;
    const shared::ConstGrandTotals grand(context_.totals().grand_block());
    const std::string label = texts_.Text(summary_text::GrandTotal);
    EmitLine("");
    EmitLine(format_c("%s : %12.2f", PadLabel(label + " (+)", kTotalsWidth).c_str(),
                      grand.amount(shared::GrandField::positive_sales)));
    EmitLine(format_c("%s : %12.2f", PadLabel(label + " (-)", kTotalsWidth).c_str(),
                      grand.amount(shared::GrandField::negative_sales)));
    EmitLine(format_c("%s : %12.2f", PadLabel(texts_.Text(summary_text::NetGrandTotal), kTotalsWidth).c_str(),
                      grand.amount(shared::GrandField::net_sales)));
}

} // namespace reg
