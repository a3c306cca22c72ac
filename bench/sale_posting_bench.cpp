// Benchmark of posting a finished sale (LogSale): a 20-line sale with a subtotal discount,
// each posting taking the totals lock, loading both totals files, appending the sale to
// SALES.DAT (open, header lock, write, close), adding it into the totals and writing both
// files back. The register runs over a temporary directory on the local disk with the real
// clock. Prints the mean, median and worst time a posting with the posting record on and, in the
// same run, off (alternate postings), and the flushes a posting makes. Optional argument: the
// number of timed postings of each kind (default 2000).
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "register/core/register_context.h"
#include "register/data/totals_files.h"
#include "platform/fs/files.h"
#include "register/sale/posting_journal.h"
#include "register/sale/sale_posting.h"
#include "register_fixture.h"
#include "shared/sale/totals_records.h"
#include "shared/sale/transaction_buffer.h"

namespace {

using Clock = std::chrono::steady_clock;
using shared::StoreTagField;

void set_store(testsupport::RegisterFixture& fx, StoreTagField id, std::int64_t value, int index = 0) {
    std::span<std::uint8_t> store{fx.context.settings().store_tag_ptr(), reg::kRegStoreTagBytes};
    platform::write_int(store, shared::storetag_field(id), value, static_cast<std::size_t>(index));
}

void set_store_text(testsupport::RegisterFixture& fx, StoreTagField id, const char* text, int index = 0) {
    std::span<std::uint8_t> store{fx.context.settings().store_tag_ptr(), reg::kRegStoreTagBytes};
    platform::write_text(store, shared::storetag_field(id), text, static_cast<std::size_t>(index));
}

// 19 item lines over ten departments (one with a deposit), then a subtotal discount of 5%.
void fill_sale(reg::RegisterContext& context) {
    shared::TransactionBuffer& sale = *context.Transaction;
    sale.new_transaction();
    const shared::SaleFields h = sale.header();
    h.set_text("posnum", "004711");
    h.set_integer("status", 1);
    double sum = 0.0;
    for (int i = 0; i < 19; ++i) {
        shared::SaleLine line;
        const shared::SaleFields f = line.fields();
        const double amount = 1.99 + 0.37 * i;
        f.set_text("code", "I" + std::to_string(100000 + i));
        f.set_text("dept", std::to_string(1 + i % 10));
        f.set_integer("type", i % 7 == 3 ? 2 : 0);
        f.set_text("tax", i % 5 == 0 ? "2" : "1");
        f.set_real("hashprice", i % 5 == 0 ? 0.10f : 0.0f);
        f.set_real("price", amount);
        f.set_real("qty", 1.0);
        f.set_real("amount", amount);
        sale.add_line(line);
        sum += amount;
    }
    shared::SaleLine discount;
    discount.fields().set_integer("type", 4);
    discount.fields().set_integer("disctype", 4);
    discount.fields().set_real("amount", -0.05 * sum);
    sale.add_line(discount);
    const double net = 0.95 * sum;
    h.set_real("taxable", net);
    h.set_real("tax1", 0.05 * net);
    h.set_real("tax2", 0.08 * net);
    h.set_real("total", 1.13 * net);
    h.set_real("payamoun", 1.13 * net - 20.0, 0);
    h.set_real("payamoun", 20.0, 2);
    context.Sale.totals.taxBase = {net, net, 0.0, 0.0};
}

} // namespace

int main(int argc, char** argv) {
    const long runs = argc > 1 ? std::atol(argv[1]) : 2000L;

    char root_template[] = "/var/tmp/sale_posting_bench_XXXXXX";
    if (mkdtemp(root_template) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string root = root_template;
    {
        auto fx = std::make_unique<testsupport::RegisterFixture>(root);
        reg::RegisterContext& context = fx->context;
        const std::string terminal_dir = root + "/TERM0";
        std::filesystem::create_directories(terminal_dir);
        fx->set_store_text(StoreTagField::TerminalDirs, terminal_dir);
        context.LoadSettingsRecords();
        set_store_text(*fx, StoreTagField::pay_type, "CASH", 0);
        set_store_text(*fx, StoreTagField::pay_type, "CHEQ", 1);
        set_store_text(*fx, StoreTagField::pay_type, "VISA", 2);
        set_store_text(*fx, StoreTagField::pay_cc_code, "1", 2);
        set_store(*fx, StoreTagField::cash_type, 1);
        set_store(*fx, StoreTagField::cheque_type, 2);
        set_store_text(*fx, StoreTagField::bottle_deposit_dept, "12");
        set_store(*fx, StoreTagField::prices_include_bottle_deposit2, 1, 1);
        context.Cashier = 5;
        context.Transaction = std::make_unique<shared::TransactionBuffer>(200);
        if (fx->totals.open_totals(0) == nullptr) {
            std::fprintf(stderr, "totals files not opened\n");
            return 1;
        }
        fill_sale(context);

        if (reg::LogSale(context, false) != 0) { // warm-up
            std::fprintf(stderr, "LogSale failed\n");
            return 1;
        }
        struct Kind {
            const char* name;
            bool record;
            std::vector<double> times;
            std::uint64_t flushes = 0;
            std::uint64_t syncs = 0;
        } kinds[] = {{"on", true, {}}, {"off", false, {}}};
        for (Kind& k : kinds)
            k.times.reserve(static_cast<std::size_t>(runs));
        for (long i = 0; i < 2 * runs; ++i) {
            Kind& k = kinds[i % 2];
            reg::SetPostingRecordEnabled(k.record);
            const std::uint64_t flushes = reg::PostingRecordFlushes();
            const std::uint64_t syncs = platform::fs::sync_calls();
            const auto start = Clock::now();
            const int result = reg::LogSale(context, false);
            k.times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            k.flushes += reg::PostingRecordFlushes() - flushes;
            k.syncs += platform::fs::sync_calls() - syncs;
            if (result != 0) {
                std::fprintf(stderr, "LogSale failed at posting %ld\n", i);
                return 1;
            }
        }
        reg::SetPostingRecordEnabled(true);
        double mean[2] = {};
        for (int n = 0; n < 2; ++n) {
            Kind& k = kinds[n];
            double sum = 0.0;
            for (double t : k.times)
                sum += t;
            std::vector<double> sorted = k.times;
            std::sort(sorted.begin(), sorted.end());
            mean[n] = sum / static_cast<double>(runs);
            std::printf("LogSale, %d lines with a subtotal discount, posting record %s: mean %.1f us, median %.1f "
                        "us, 99th percentile %.1f us, worst %.1f us over %ld postings; %.1f flushes a posting "
                        "(%.1f files flushed)\n",
                        context.Transaction->line_count(), k.name, mean[n], sorted[sorted.size() / 2],
                        sorted[sorted.size() * 99 / 100], sorted.back(), runs,
                        static_cast<double>(k.flushes) / static_cast<double>(runs),
                        static_cast<double>(k.syncs) / static_cast<double>(runs));
        }
        std::printf("posting record's cost: on / off = %.2f\n", mean[1] > 0 ? mean[0] / mean[1] : 0.0);
        const shared::ConstTerminalTotals totals(fx->totals.totals_block());
        std::printf("net sales %.2f, cash in drawer %.2f, SALES.DAT %ld bytes\n",
                    totals.amount(shared::TotalsField::net_sales),
                    totals.amount(shared::TotalsField::cash_in_drawer),
                    static_cast<long>(std::filesystem::file_size(terminal_dir + "/SALES.DAT")));
    }
    std::filesystem::remove_all(root);
    return 0;
}
