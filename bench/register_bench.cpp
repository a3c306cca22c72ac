// Benchmark of the register over a freshly built demo store, terminal 1, offscreen, wired with
// the program's hosts, the start-up's sign-in answered at once:
//   start-up  the main form's construction and the start-up sequence up to the sign-in prompt;
//   scan      an item code typed and Enter through the key path (the line added, the totals
//             recomputed, the line journalled, the open sale mirrored);
//   posting   the cash tender key on a finished sale of that many lines (the tender step, the
//             sale record, the totals files, the stock of its lines and the journal), with the
//             posting record on and, in the same run, off, and the flushes a posting makes.
// Prints the mean wall time per operation of each, the scans in sales of 20, 200 and 450 lines
// in one run, with the ratio of the longest sale's scan to the shortest's (1 is a scan that
// costs the same in any sale). Optional arguments: the number of sales of 20 lines (default
// 40; the longer sales are fewer, the same number of scans in all), the number of start-ups
// (default 20), then the sale lengths to measure (default 20 200 450).
#include <stdlib.h>

#include <QApplication>
#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "demo_register.h"
#include "platform/fs/files.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "register/app/main_form.h"
#include "register/core/register_context.h"
#include "register/keys/key_input_path.h"
#include "register/sale/posting_journal.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag.h"
#include "shared/settings/termtag.h"

namespace {

using Clock = std::chrono::steady_clock;

// The register function of the first pay type's key (cash in the demo store).
constexpr int kCashTenderFunction = 10;
// Codes rung in turn: untaxed, taxed, the alternate code of an item with a deposit.
const char* const kCodes[] = {"1001", "1002", "1003", "1004", "1005", "712345678904"};

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

long argument(int argc, char** argv, int index, long fallback) {
    return argc > index ? std::atol(argv[index]) : fallback;
}

} // namespace

int main(int argc, char** argv) {
    const long short_sales_wanted = argument(argc, argv, 1, 40);
    const long starts = argument(argc, argv, 2, 20);
    std::vector<long> lengths;
    for (int i = 3; i < argc; ++i)
        lengths.push_back(std::atol(argv[i]));
    if (lengths.empty()) lengths = {20, 200, 450};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    char root_template[] = "/tmp/register_bench_XXXXXX";
    if (mkdtemp(root_template) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string root = root_template;
    const std::string store = root + "/demo";
    double start_seconds = 0;
    long short_sales = 0;
    struct Posting {
        double seconds = 0;
        long count = 0;
        std::uint64_t flushes = 0; // the posting record's flushes
        std::uint64_t syncs = 0;   // files flushed (each fsync or fdatasync)
        double ms() const { return count > 0 ? seconds * 1e3 / static_cast<double>(count) : 0.0; }
        double per(std::uint64_t n) const { return count > 0 ? static_cast<double>(n) / static_cast<double>(count) : 0.0; }
    };
    // The scans and postings of the sales of one length.
    struct Run {
        long length = 0;
        double scan_seconds = 0;
        long scans = 0;
        Posting with_record, without_record;
        double scan_us() const { return scans > 0 ? scan_seconds * 1e6 / static_cast<double>(scans) : 0.0; }
    };
    std::vector<Run> runs;
    std::uintmax_t sales_bytes = 0, journal_bytes = 0;
    {
        testsupport::DemoTill demo(store,
                                   platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0));
        demo.program_hosts = true;

        // Start-up to the sign-in prompt; the first start warms up and is not counted.
        for (long s = 0; s <= starts; ++s) {
            Clock::time_point begin = Clock::now();
            double until_sign_in = -1;
            reg::TForm1& form = demo.open(1);
            const double constructed = seconds_since(begin);
            begin = Clock::now();
            form.startUpSignIn = [&](int, int) {
                until_sign_in = seconds_since(begin);
                return 2;
            };
            form.begin_stuff();
            if (until_sign_in < 0) {
                std::fprintf(stderr, "the start-up did not ask for the sign-in\n");
                return 1;
            }
            if (s > 0) start_seconds += constructed + until_sign_in;
        }

        // Sales: the scans, then the cash tender that posts the sale; sale 0 warms up. The
        // posting record is on for the even sales and off for the odd ones, so that both see the
        // same files grow. A sale may hold the longest length asked for.
        {
            shared::TTermTag terminal(demo.term(1), "termtag.dat");
            long longest = 0;
            for (long n : lengths)
                longest = std::max(longest, n);
            terminal.writepos_max_details(static_cast<std::int16_t>(std::max(200L, longest + 10)));
            terminal.Post();
        }
        reg::TForm1& form = demo.open(1);
        form.Timer1Timer();
        reg::RegisterContext& context = demo.context();
        for (const long scans_per_sale : lengths) {
            Run run;
            run.length = scans_per_sale;
            const long sales = std::max(2L, short_sales_wanted * 20 / std::max(1L, scans_per_sale));
            for (long s = 0; s <= 2 * sales; ++s) {
                const bool record = s % 2 == 0;
                reg::SetPostingRecordEnabled(record);
                const Clock::time_point scan_start = Clock::now();
                for (long i = 0; i < scans_per_sale; ++i)
                    demo.key(kCodes[static_cast<std::size_t>(i) % std::size(kCodes)]);
                const double scanned = seconds_since(scan_start);
                // The receipt header's text lines come before the items.
                if (!context.Transaction || context.Transaction->line_count() < scans_per_sale) ++short_sales;
                const double total = context.Sale.totals.total;
                const std::uint64_t flushes_before = reg::PostingRecordFlushes();
                const std::uint64_t syncs_before = platform::fs::sync_calls();
                const Clock::time_point post_start = Clock::now();
                demo.key(platform::format_c("%.2f", total + 10.0), kCashTenderFunction);
                const double tendered = seconds_since(post_start);
                if (s < 2) continue;
                run.scan_seconds += scanned;
                run.scans += scans_per_sale;
                Posting& kind = record ? run.with_record : run.without_record;
                kind.seconds += tendered;
                ++kind.count;
                kind.flushes += reg::PostingRecordFlushes() - flushes_before;
                kind.syncs += platform::fs::sync_calls() - syncs_before;
            }
            runs.push_back(run);
        }
        reg::SetPostingRecordEnabled(true);
        demo.close();
        std::error_code ec;
        sales_bytes = std::filesystem::file_size(demo.term(1) + "/SALES.DAT", ec);
        journal_bytes = std::filesystem::file_size(demo.term(1) + "/JOURNAL.DAT", ec);
    }
    std::filesystem::remove_all(root);
    if (short_sales != 0) std::fprintf(stderr, "%ld sales missed lines\n", short_sales);
    std::printf("start-up to the sign-in prompt: %.2f ms a start over %ld starts\n",
                starts > 0 ? start_seconds * 1e3 / static_cast<double>(starts) : 0.0, starts);
    for (const Run& run : runs) {
        const long scans_per_sale = run.length;
        const Posting& with_record = run.with_record;
        const Posting& without_record = run.without_record;
        std::printf("item scan, key to updated sale: %.1f us a scan over %ld scans (%ld items a sale)\n", run.scan_us(),
                    run.scans, scans_per_sale);
        std::printf("posting a finished sale of %ld lines (cash tender), posting record on: %.2f ms a sale over %ld "
                    "sales, %.1f flushes a posting (%.1f files flushed)\n",
                    scans_per_sale, with_record.ms(), with_record.count, with_record.per(with_record.flushes),
                    with_record.per(with_record.syncs));
        std::printf("posting a finished sale of %ld lines (cash tender), posting record off: %.2f ms a sale over %ld "
                    "sales, %.1f flushes a posting (%.1f files flushed)\n",
                    scans_per_sale, without_record.ms(), without_record.count,
                    without_record.per(without_record.flushes), without_record.per(without_record.syncs));
        std::printf("posting record's cost: on / off = %.2f\n",
                    without_record.ms() > 0 ? with_record.ms() / without_record.ms() : 0.0);
    }
    if (runs.size() > 1 && runs.front().scan_us() > 0)
        std::printf("scan in a sale of %ld lines / scan in a sale of %ld lines = %.2f\n", runs.back().length,
                    runs.front().length, runs.back().scan_us() / runs.front().scan_us());
    std::printf("SALES.DAT %ju bytes, JOURNAL.DAT %ju bytes\n", sales_bytes, journal_bytes);
    return 0;
}
