// Benchmark of the journal viewer's classifier: a journal of 200,000 lines (sales with
// negative lines, page invoices and summary blocks mixed) classified in memory with its
// bookmarks. Prints lines per second. Optional argument: the number of lines.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "backoffice/daily/journal_model.h"

namespace {

// Adds whole blocks until at least the wanted number of lines is reached, so the text may run
// over: a request for 1 line yields the 9 of the first summary block. The true count comes back
// through lines.
std::string make_journal(int wanted, int& lines) {
    std::string text;
    lines = 0;
    // Each call ends its line with CR LF and counts it, blank lines included, so the count equals
    // the number of line ends.
    auto add = [&](const std::string& line) {
        text += line;
        text += "\r\n";
        ++lines;
    };
    for (int n = 0; lines < wanted; ++n) {
        // Of every ten blocks one is a summary, one a page invoice and eight are sales.
        switch (n % 10) {
        case 0:
            add("$$$$$ TERMINAL 1 X READ");
            add("$$$$$ DEPARTMENT SUMMARY");
            for (int d = 0; d < 6; ++d)
                add("DEPT " + std::to_string(d) + "            12.50");
            add("$$$$$ END OF READ");
            break;
        case 5:
            add("CUSTOMER COPY");
            add("INVOICE " + std::to_string(n));
            add("ITEM 1                 4.00");
            add("");
            add("ITEM 2                -1.00");
            add("----------");
            add("TOTAL                  3.00");
            add("");
            break;
        // A sale has 10 lines, plus a coupon when n divides by 3 and a picture line when it
        // divides by 7; n = 21 has both and so 12. The CHANGE line is negative in every sale, with
        // or without a coupon.
        default:
            add("06/15/26 10:" + std::to_string(n % 60) + " #" + std::to_string(n));
            add("CASHIER 1");
            add("");
            add("BREAD                  2.00");
            add("MILK                   1.50");
            if (n % 3 == 0) add("COUPON                -0.50");
            add("----------");
            add("TOTAL                  3.00");
            add("CASH                  20.00");
            add("CHANGE               -17.00");
            add("");
            if (n % 7 == 0) add("[SC_0001.BMP]");
            break;
        }
    }
    return text;
}

} // namespace

int main(int argc, char** argv) {
    const int wanted = argc > 1 ? std::atoi(argv[1]) : 200000;
    int lines = 0;
    // The text is complete before the clock starts, so only the classifying is timed.
    const std::string text = make_journal(wanted, lines);
    bo::journal::JournalReadOptions options;
    const auto start = std::chrono::steady_clock::now();
    const bo::journal::JournalView view =
        bo::journal::ClassifyJournal(text, static_cast<std::int64_t>(text.size()), options);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d lines (%zu transactions, %zu summaries, %zu exceptions) in %.3f s: %.0f lines/s\n", lines,
                view.transactions.size(), view.summaries.size(), view.exceptions.size(), seconds,
                seconds > 0 ? lines / seconds : 0.0);
    // The view must hold exactly one entry per generated line; the line end that closes the text
    // may not add an empty one.
    return view.lines.size() == static_cast<std::size_t>(lines) ? 0 : 1;
}
