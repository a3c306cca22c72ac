// Benchmark of ringing up items through the return-key operation: 200 items entered one after
// another into one sale, against a register item file (the suite's PLU layout) of 100,000
// items. The item input is a small host that prepares the line from the item file, as the
// tests do. Prints the mean time per item of the first 20 and of the last 20 entries, and of
// all of them. Optional arguments: the number of items in the file (default 100,000) and of
// entries (default 200, at most 400).
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/strings.h"
#include "register/core/main_form_tables.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/keys/keys_host.h"
#include "register/keys/return_key_operation.h"
#include "register/sale/product_lookup.h"
#include "register/sale/sale_transaction.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/termtag_layout.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

long argument(int argc, char** argv, int index, long fallback) {
    return argc > index ? std::atol(argv[index]) : fallback;
}

std::string numbered(long n) {
    char text[32];
    std::snprintf(text, sizeof text, "%07ld", n + 1000000);
    return text;
}

class BenchItemInput : public reg::KeysHost {
public:
    int InputDetail(reg::RegisterContext& context, std::string& code, const std::string&,
                    const reg::ItemInputOptions& options) override {
        std::string lookup = code;
        if (reg::load_product(context, lookup, false, true, nullptr, options.quantity) != 1) return -1;
        reg::RecordHandle& items = context.Handles.items;
        reg::RecordView v = context.layer().view(items.handle, items.buffer);
        context.CurrentLine.clear();
        shared::SaleFields line = context.CurrentLine.fields();
        line.set_text("code", platform::trim(v.text("CODE")));
        line.set_text("desc", platform::trim(v.text("DESC")));
        line.set_real("qty", options.quantity);
        line.set_real("price", v.number("PRICE"));
        line.set_real("amount", v.number("PRICE") * options.quantity);
        return 1;
    }
    int RunKeyCustomJob(reg::RegisterContext&, int) override { return 0; }
    int RunCustomJob(reg::RegisterContext&, int) override { return 0; }
};

} // namespace

int main(int argc, char** argv) {
    const long item_count = argument(argc, argv, 1, 100'000L);
    const long entries = std::min(argument(argc, argv, 2, 200L), 400L);

    char root_template[] = "/tmp/return_key_bench_XXXXXX";
    if (mkdtemp(root_template) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string root = root_template;
    double build_seconds = 0;
    std::vector<double> times;
    int lines = 0;
    {
        testsupport::RegisterFixture fx(root);
        reg::RegisterContext& context = fx.context;
        fx.set_terminal_number(shared::TermTagField::pos_max_details, 400);
        context.LoadSettingsRecords();
        context.KeyFunctionHost = std::make_shared<BenchItemInput>();
        if (reg::AllocateTransactionBuffer(context) != 0) return 1;

        auto start = Clock::now();
        fx.make_table("PLU");
        reg::RecordHandle& items = context.Handles.items;
        items.handle = fx.layer.bp_open("PLU");
        if (items.handle < 0) {
            std::fprintf(stderr, "PLU does not open\n");
            return 1;
        }
        items.buffer = fx.layer.bp_alloc_record(items.handle);
        for (long n = 0; n < item_count; ++n) {
            fx.layer.bp_clear_record(items.handle, items.buffer);
            reg::RecordView v = fx.layer.view(items.handle, items.buffer);
            v.set_text("CODE", numbered(n));
            v.set_text("DESC", "ITEM");
            v.set_number("PRICE", 1.0 + n % 100);
            if (fx.layer.bp_append(items.handle, items.buffer) != 1) {
                std::fprintf(stderr, "append %ld failed\n", n);
                return 1;
            }
        }
        fx.layer.bp_select_tag(items.handle, "CODE");
        build_seconds = seconds_since(start);

        for (long i = 0; i < entries; ++i) {
            context.SetEntryText(numbered((i * 7919) % item_count));
            bool refused = false;
            start = Clock::now();
            reg::ReturnKeyOperation(context, refused);
            times.push_back(seconds_since(start));
        }
        lines = context.Transaction->line_count();
        fx.layer.bp_close(items.handle);
        context.SaleTables.reset();
    }
    std::filesystem::remove_all(root);

    const auto mean_us = [&](std::size_t from, std::size_t to) {
        double sum = 0;
        for (std::size_t i = from; i < to; ++i)
            sum += times[i];
        return to > from ? 1e6 * sum / static_cast<double>(to - from) : 0.0;
    };
    const std::size_t n = times.size();
    const std::size_t edge = std::min<std::size_t>(20, n);
    std::printf("items: %ld (built in %.2f s); entries: %zu, lines in the sale: %d\n", item_count, build_seconds,
                n, lines);
    std::printf("first %zu: %.1f us per item\n", edge, mean_us(0, edge));
    std::printf("last %zu:  %.1f us per item\n", edge, mean_us(n - edge, n));
    std::printf("all:       %.1f us per item\n", mean_us(0, n));
    return lines == static_cast<int>(entries) ? 0 : 1;
}
