// The banking report: page geometry, page heading, body and the journal copy.
#include "backoffice/daily/banking_report.h"

#include <cmath>
#include <exception>

#include <QPrinter>

#include "backoffice/language/lang_records.h"
#include "backoffice/reporting/reporting_context.h"
#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/report/printer.h"
#include "platform/report/printer_canvas.h"
#include "platform/report/report.h"
#include "platform/text/cp1252.h"
#include "platform/text/format.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"

namespace bo {

namespace {

using platform::report::PrinterCanvas;

// The run of spaces keeps the date and the time apart within one text. The two window patterns
// below are drawn in separate columns instead and leave out the seconds.
constexpr const char* kReportTimePattern = "mmm d yyyy       hh:nn:ss a/p";
constexpr const char* kWindowDatePattern = "mmm d yyyy";
constexpr const char* kWindowTimePattern = "hh:nn a/p";

// The class library's Round: to the nearest integer, halves to even.
int round_even(double value) {
    // In the default rounding mode, 2.5 becomes 2 and 3.5 becomes 4. The result must fit an int;
    // the callers pass page measures only.
    return static_cast<int>(std::nearbyint(value));
}

std::string amount_text(double value) {
    // Adding 0.0 turns a negative zero into a plain zero, so that it is not printed with a minus
    // sign.
    return platform::format_bo("%.2f", {value + 0.0});
}

// Takes a sum through AmountInCents and back, so that what adding doubles leaves behind the cents
// does not reach the totals.
double to_cents(double value) {
    return static_cast<double>(AmountInCents(value)) / 100.0;
}

std::string number_after(const std::string& label, int number) {
    return label + "  " + std::to_string(number);
}

std::string title_line(const BankingReportTexts& texts, const TSummary_Record& summary) {
    return texts.report_title + " " + texts.store_label + " " + std::to_string(summary.store_number);
}

// The lines that say whom the banking balances and when the report was made.
std::vector<std::string> mode_lines(const BankingReportInput& input, platform::TDateTime now) {
    const BankingReportTexts& texts = input.texts;
    const BankingReportChoice& choice = input.choice;
    const std::string time = platform::format_date_time(kReportTimePattern, now);
    // Gives one line or two, and the page heading moves down by as many lines as it gets.
    switch (choice.kind) {
    case BankingKind::Store:
        return {time};
    case BankingKind::Terminal:
        // A terminal number of 0 or less names no terminal, so only the time line is left.
        if (choice.terminal > 0) return {time, number_after(texts.terminal_label, choice.terminal)};
        return {time};
    case BankingKind::Cashier:
    case BankingKind::Clerk:
        break;
    }
    // For a person the terminal and the time share the first line. Without a terminal that line
    // starts with the seven spaces put before the time.
    std::string first =
        choice.terminal > 0 ? number_after(texts.terminal_label, choice.terminal) : std::string();
    first += platform::format_date_time(std::string("       ") + kReportTimePattern, now);
    // The clerk's label is a fixed text, whereas the cashier's comes with the report texts.
    const std::string person_label = choice.kind == BankingKind::Clerk ? "Clerk #" : texts.cashier_label;
    return {first, person_label + "  " + choice.person};
}

struct Totals {
    double counted = 0, expected = 0, difference = 0;
};

// Adds the raw amounts and goes to cents only at the end, also for the difference, which is taken
// from the raw sums. The second bound of the loop keeps the index within the tenders the summary
// holds, even if there are more rows. The page and the journal both use this, so their totals
// agree.
Totals tender_totals(const TSummary_Record& summary, const TBankTenderRows& rows) {
    double counted = 0, expected = 0;
    for (int i = 0; i < rows.Count() && i < kBankTenderCount; ++i) {
        counted += summary.counted[static_cast<std::size_t>(i)];
        expected += summary.expected[static_cast<std::size_t>(i)];
    }
    return {to_cents(counted), to_cents(expected), to_cents(counted - expected)};
}

// Draws the pages of one print.
class BankingPages {
public:
    // Keeps references to the canvas, the input and the summary, so all three must outlive the
    // object.
    BankingPages(PrinterCanvas& canvas, const BankingReportInput& input, TSummary_Record& summary,
                 platform::TDateTime now, bool copy)
        : canvas_(canvas), input_(input), texts_(input.texts), summary_(summary), now_(now), copy_(copy) {}

    void draw(const TBankTenderRows& rows) {
        // Measuring comes first: every position drawn later depends on the geometry, and it also
        // sets the font on the canvas.
        geometry_ = MeasureBankingPage(canvas_);
        heading();
        const BankingReportGeometry& g = geometry_;
        // The column headings go on the line where heading() stopped. They are drawn here once; a
        // later page repeats the page heading but not these.
        text(g.margin, texts_.tender_heading);
        right(g.columnA, texts_.counted_heading);
        right(g.columnB, texts_.expected_heading);
        right(g.columnC, texts_.over_short_heading);
        for (int i = 0; i < rows.Count() && i < kBankTenderCount; ++i) {
            // Moving on before drawing, not after, means a new page is opened only when there is
            // another line to put on it.
            next_line();
            const double counted = summary_.counted[static_cast<std::size_t>(i)];
            const double expected = summary_.expected[static_cast<std::size_t>(i)];
            text(g.margin, rows.rows[static_cast<std::size_t>(i)].name);
            right(g.columnA, amount_text(counted));
            right(g.columnB, amount_text(expected));
            right(g.columnC, amount_text(counted - expected));
        }
        next_line();
        // The rule takes a line of its own between the last tender and the totals.
        rule();
        next_line();
        const Totals totals = tender_totals(summary_, rows);
        right(g.columnA, amount_text(totals.counted));
        right(g.columnB, amount_text(totals.expected));
        right(g.columnC, amount_text(totals.difference));
        next_line();
        next_line();
        text(g.margin, texts_.summary_heading);
        next_line();
        for (SummaryAmount amount : kReportAmountOrder) {
            const std::string& label = texts_.amount_labels[static_cast<std::size_t>(amount)];
            // An amount without a label is left out and takes up no line; a labelled amount of
            // zero is still printed.
            if (label.empty()) continue;
            next_line();
            right(g.columnA, label);
            right(g.columnB, amount_text(summary_.amount(amount)));
        }
    }

private:
    int y() const { return line_ * geometry_.line_height; }
    void text(int x, const std::string& value) { canvas_.draw_text(x, y(), platform::utf8_to_cp1252(value)); }
    // Here x is the right edge of the text. The width is measured on the same converted bytes that
    // are drawn, so that the amounts line up.
    void right(int x, const std::string& value) {
        const std::string bytes = platform::utf8_to_cp1252(value);
        canvas_.draw_text(x - canvas_.text_width(bytes), y(), bytes);
    }
    void centred(const std::string& value) {
        const std::string bytes = platform::utf8_to_cp1252(value);
        canvas_.draw_text((geometry_.page_width - canvas_.text_width(bytes)) / 2, y(), bytes);
    }
    // Bold is switched on before centred() measures the text, since the width depends on it, and
    // off again so that the lines after it are in normal type.
    void bold_centred(const std::string& value) {
        canvas_.set_bold(true);
        centred(value);
        canvas_.set_bold(false);
    }
    // Drawn half a line height below the line's start, through the middle of a line that holds no
    // text.
    void rule() { canvas_.draw_rule(0, geometry_.page_width, y() + geometry_.line_height / 2); }

    void next_line() {
        ++line_;
        // The line numbered lines_per_page is still used; only the one after it opens a new page.
        // There heading() sets line_ anew, so the caller goes on drawing below the heading.
        if (line_ <= geometry_.lines_per_page) return;
        canvas_.new_page();
        ++page_;
        heading();
    }

    void heading() {
        const BankingReportGeometry& g = geometry_;
        line_ = 1;
        if (page_ > 1) right(g.page_width, "Page No. " + std::to_string(page_));
        line_ = 2;
        // Whether this print is a copy is settled when it starts, so that the later pages of
        // the first print are not taken for a copy.
        if (copy_) right(g.page_width, "Copy");
        // Set at the heading of each page, before the job has ended; PrintBanking puts the old
        // value back when the print fails.
        summary_.printed = true;
        bold_centred(input_.company_name);
        line_ = 3;
        bold_centred(title_line(texts_, summary_));
        line_ = 5;
        rule();
        line_ = 6;
        for (const std::string& mode : mode_lines(input_, now_)) {
            text(g.margin, mode);
            ++line_;
        }
        ++line_;
        window_line(texts_.from_label, summary_.date_from, summary_.time_from);
        ++line_;
        window_line(texts_.to_label, summary_.date_to, summary_.time_to);
        ++line_;
        rule();
        line_ += 2;
    }

    void window_line(const std::string& label, platform::TDateTime date, platform::TDateTime time) {
        // The time starts at columnA, although for the amounts columnA is a right edge.
        text(geometry_.margin, label);
        text(geometry_.column1, platform::format_date_time(kWindowDatePattern, date));
        text(geometry_.columnA, platform::format_date_time(kWindowTimePattern, time));
    }

    PrinterCanvas& canvas_;
    const BankingReportInput& input_;
    const BankingReportTexts& texts_;
    TSummary_Record& summary_;
    platform::TDateTime now_;
    bool copy_;
    BankingReportGeometry geometry_;
    int page_ = 1;
    int line_ = 1;
};

} // namespace

// Gathers the texts from the language record, except the two tax labels, which are the store's own
// tax names. An amount whose text is empty here drops out of both the page and the journal.
BankingReportTexts BankingReportTextsFrom(const TI_BANKlangtype& lang, const shared::TStoreTag& store) {
    using L = TI_BANKlangtype;
    BankingReportTexts texts;
    texts.report_title = lang.text_at(L::kReportTitle);
    texts.store_label = lang.text_at(L::kStoreLabel);
    texts.terminal_label = lang.text_at(L::kTerminalLabel);
    texts.cashier_label = lang.text_at(L::kCashierLabel);
    texts.from_label = lang.text_at(L::kFromLabel);
    texts.to_label = lang.text_at(L::kToLabel);
    texts.tender_heading = lang.text_at(L::kTenderHeading);
    texts.counted_heading = lang.text_at(L::kCountedHeading);
    texts.expected_heading = lang.text_at(L::kExpectedHeading);
    texts.over_short_heading = lang.text_at(L::kOverShortHeading);
    texts.totals_caption = lang.text_at(L::kTotalsCaption);
    texts.summary_heading = lang.text_at(L::kReportSummaryHeading);
    // Labels are stored by the enum's value, the same index the page and the journal read them by.
    auto set = [&](SummaryAmount amount, std::string label) {
        texts.amount_labels[static_cast<std::size_t>(amount)] = std::move(label);
    };
    set(SummaryAmount::Exchange, lang.text_at(L::kExchangeLabel));
    set(SummaryAmount::FloatIn, lang.text_at(L::kFloatIn));
    set(SummaryAmount::FloatOut, lang.text_at(L::kFloatOut));
    set(SummaryAmount::Taxable, lang.text_at(L::kTaxable));
    set(SummaryAmount::Tax1, store.readtax_name(0));
    set(SummaryAmount::Tax2, store.readtax_name(1));
    set(SummaryAmount::SalesTotal, lang.text_at(L::kSalesTotal));
    set(SummaryAmount::OnAccount, lang.text_at(L::kOnAccount));
    set(SummaryAmount::Gift, lang.text_at(L::kGift));
    set(SummaryAmount::PaidOut1, lang.text_at(L::kPaidOut1));
    set(SummaryAmount::SpecialOrderPayment, lang.text_at(L::kSpecialOrderPayment));
    set(SummaryAmount::LayawayPayment, lang.text_at(L::kLayawayPayment));
    set(SummaryAmount::DeptPLines, lang.text_at(L::kDeptPLines));
    set(SummaryAmount::SpecialOrder, lang.text_at(L::kSpecialOrder));
    set(SummaryAmount::Layaway, lang.text_at(L::kLayaway));
    set(SummaryAmount::SpecialOrderComplete, lang.text_at(L::kSpecialOrderComplete));
    set(SummaryAmount::LayawayComplete, lang.text_at(L::kLayawayComplete));
    set(SummaryAmount::LayawayCancel, lang.text_at(L::kLayawayCancel));
    return texts;
}

// Besides returning the measures, this leaves the canvas in the font and size the report is then
// drawn with.
BankingReportGeometry MeasureBankingPage(PrinterCanvas& canvas) {
    BankingReportGeometry g;
    canvas.set_font(kBankingReportFont, 10);
    canvas.set_bold(false);
    // One and a half text heights, measured at size 10 and kept for narrow pages too. A text
    // height of 15 gives 22.5 and so 22. The minimum of 1 protects the division for lines_per_page
    // below.
    g.line_height = std::max(1, round_even(canvas.text_height("{_}") * 1.5));
    g.page_width = canvas.page_width();
    const int height = canvas.page_height();
    const int nine = canvas.text_width("XXXXXXXXX");
    // Narrow means less than five columns of nine characters: with a width of 90 for nine, a page
    // of 449 is narrow and one of 450 is not.
    g.narrow = nine <= 0 || g.page_width < 5 * nine;
    g.font_size = g.narrow ? 8 : 10;
    // The size must change before the widths below are measured, or the columns would be laid out
    // for the larger type.
    if (g.narrow) canvas.set_font_size(8);
    g.margin = round_even(g.page_width / 100.0);
    const int wide = canvas.text_width("XXXXXX XXXXXX");
    g.column1 = g.margin + canvas.text_width("XXXX XXXX") + g.margin;
    if (g.narrow) {
        g.columnA = round_even(g.page_width * 0.5);
        g.columnB = round_even(g.page_width * 0.75);
        // The last column's right edge is the page edge itself, as the columns are shares of the
        // page here and not text widths.
        g.columnC = g.page_width;
    } else {
        // With a margin of 10 and a wide text of 100, column2 is 120 and the right edges of the
        // amounts are 230, 340 and 450.
        const int column2 = g.margin + wide + g.margin;
        g.columnA = column2 + wide + g.margin;
        g.columnB = g.columnA + wide + g.margin;
        g.columnC = g.columnB + wide + g.margin;
    }
    // Three lines are held back at the bottom: a height of 3300 with lines of 50 gives 66, less 3,
    // so 63.
    g.lines_per_page = round_even(static_cast<double>(height) / g.line_height) - 3;
    return g;
}

// Tabs already in the line count towards the position. "A" at 0 and then "B" at 3 gives A, three
// tabs, B and a closing tab. Values must come in rising positions, as a tab cannot be taken back.
// An empty value adds nothing, and the next one fills in the tabs it left out.
void PlaceAtTab(std::string& line, int position, const std::string& value) {
    if (value.empty()) return;
    int tabs = 0;
    for (char c : line)
        if (c == '\t') ++tabs;
    for (; tabs < position; ++tabs)
        line += '\t';
    line += value;
    line += '\t';
}

// Builds the same content as the page, with tab positions in place of measured columns and without
// page breaks or a copy mark. The summary is only read, so this does not mark it as printed.
std::vector<std::string> BankingJournalLines(const BankingReportInput& input, const TSummary_Record& summary,
                                             const TBankTenderRows& rows, platform::TDateTime now) {
    const BankingReportTexts& texts = input.texts;
    std::vector<std::string> lines;
    auto line = [&lines](std::initializer_list<std::pair<int, std::string>> values) {
        std::string text;
        for (const auto& [position, value] : values)
            PlaceAtTab(text, position, value);
        lines.push_back(std::move(text));
    };
    auto empty = [&lines](int count) {
        lines.insert(lines.end(), static_cast<std::size_t>(count), std::string());
    };

    // Blank lines set this block off from the one before it in the journal.
    empty(2);
    line({{0, input.company_name}});
    line({{0, title_line(texts, summary)}});
    empty(1);
    for (const std::string& mode : mode_lines(input, now))
        line({{0, mode}});
    empty(1);
    line({{0, texts.from_label},
          {1, platform::format_date_time(kWindowDatePattern, summary.date_from)},
          {3, platform::format_date_time(kWindowTimePattern, summary.time_from)}});
    line({{0, texts.to_label},
          {1, platform::format_date_time(kWindowDatePattern, summary.date_to)},
          {3, platform::format_date_time(kWindowTimePattern, summary.time_to)}});
    empty(2);
    line({{1, texts.tender_heading},
          {3, texts.counted_heading},
          {4, texts.expected_heading},
          {5, texts.over_short_heading}});
    for (int i = 0; i < rows.Count() && i < kBankTenderCount; ++i) {
        const double counted = summary.counted[static_cast<std::size_t>(i)];
        const double expected = summary.expected[static_cast<std::size_t>(i)];
        line({{1, rows.rows[static_cast<std::size_t>(i)].name},
              {3, amount_text(counted)},
              {4, amount_text(expected)},
              {5, amount_text(counted - expected)}});
    }
    empty(1);
    const Totals totals = tender_totals(summary, rows);
    // The caption stands only in the journal; the page prints its totals without one.
    line({{1, texts.totals_caption},
          {3, amount_text(totals.counted)},
          {4, amount_text(totals.expected)},
          {5, amount_text(totals.difference)}});
    empty(1);
    line({{0, texts.summary_heading}});
    empty(1);
    for (SummaryAmount amount : kReportAmountOrder) {
        const std::string& label = texts.amount_labels[static_cast<std::size_t>(amount)];
        if (label.empty()) continue;
        // Tab 4 puts the summary amounts under the expected amounts of the tender table.
        line({{1, label}, {4, amount_text(summary.amount(amount))}});
    }
    return lines;
}

void PrintBanking(PrinterCanvas& canvas, platform::Clock& clock, const BankingReportInput& input,
                  TSummary_Record& summary, const TBankTenderRows& rows) {
    // The journal is opened first: when it cannot be, nothing is printed.
    platform::fs::File journal(platform::fs::AddBackSlash(input.data_directory) + kJournalFile,
                               platform::fs::OpenMode::OpenOrCreate);
    // Read once, so that every page and the journal show the same time.
    const platform::TDateTime now = clock.now();
    std::string block;
    for (const std::string& line : BankingJournalLines(input, summary, rows, now))
        block += platform::utf8_to_cp1252(line) + "\r\n";

    // Taken before drawing sets the flag. It decides whether this print is a copy and is the value
    // to go back to after a failure.
    const bool was_printed = summary.printed;
    canvas.begin_job();
    // A job that did not start throws before the summary is touched, so there is nothing to
    // restore.
    if (!canvas.printing()) throw platform::report::ReportError("The printer could not start the print job");
    try {
        BankingPages(canvas, input, summary, now, was_printed).draw(rows);
        canvas.end_job();
    } catch (...) {
        // The job is aborted only while it is still open, as the error may also come from
        // end_job(). The caller gets the original error.
        if (canvas.printing()) canvas.abort_job();
        summary.printed = was_printed;
        throw;
    }
    // Appended at the end of the file and only once the job has ended, so a failed print leaves no
    // entry. It stands outside the try block, so the summary stays marked once the pages are out.
    journal.write_at(journal.size(), block.data(), block.size());
}

void PrintBanking(const platform::report::TPrinter& printer, platform::Clock& clock,
                  const BankingReportInput& input, TSummary_Record& summary, const TBankTenderRows& rows) {
    std::unique_ptr<QPrinter> page_printer = printer.open();
    // The orientation is set before the printer is handed to the canvas, which owns it from then
    // on and measures the page from it.
    page_printer->setPageOrientation(QPageLayout::Portrait);
    const std::unique_ptr<PrinterCanvas> canvas =
        platform::report::make_qt_printer_canvas(std::move(page_printer));
    PrintBanking(*canvas, clock, input, summary, rows);
}

void PrintBanking(const ReportingContext& reporting, platform::Clock& clock, const BankingReportTexts& texts,
                  const BankingReportChoice& choice, TSummary_Record& summary, const TBankTenderRows& rows) {
    // The input is a local that lives until the print returns, which the references held while
    // drawing rely on.
    BankingReportInput input;
    input.data_directory = reporting.setup.DataDir;
    input.company_name = reporting.setup.SysCompanyName;
    input.texts = texts;
    input.choice = choice;
    // The program's own printer is used when there is one; otherwise a default TPrinter made for
    // this print takes its place.
    if (reporting.printer != nullptr) {
        PrintBanking(*reporting.printer, clock, input, summary, rows);
        return;
    }
    const platform::report::TPrinter system_printers;
    PrintBanking(system_printers, clock, input, summary, rows);
}

} // namespace bo
