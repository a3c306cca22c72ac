// Benchmark of add_detail: an item line added to a sale of 440 lines. First on paper type 0
// (the line inserted after the selected first line, so every later line moves; the subtotal
// recomputed; nothing printed), then on paper type 1 in continuous mode (the line appended and
// printed on the fly to a receipt slot set to a file, through a stand-in for the receipt
// formatter). Each run puts the 440-line sale back afterwards; the time of that restore alone is
// measured and taken off. Optional argument: the number of runs (default 5,000).
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_lines.h"
#include "register/sale/sale_transaction.h"
#include "register/sale/subtotal.h"
#include "register/sale/totals_display.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSaleLines = 440;

// Stands in for the receipt formatter: one formatted line on the current stream.
class BenchFeatures : public reg::SaleFeatures {
public:
    void PrintDetailLine(reg::RegisterContext& context, int line_index, std::string_view,
                         std::string_view) override {
        if (std::FILE* out = context.CurrentPrinterStream) {
            const shared::ConstSaleFields line = std::as_const(*context.Transaction).line(line_index);
            std::fprintf(out, "%-30.30s %8.2f\r\n", line.text("desc").c_str(), line.real("amount"));
        }
    }
};

void fill_sale(reg::RegisterContext& context) {
    shared::TransactionBuffer& sale = *context.Transaction;
    sale.new_transaction();
    for (int i = 0; i < kSaleLines; ++i) {
        shared::SaleLine line;
        const shared::SaleFields f = line.fields();
        f.set_integer("type", i % 10 == 3 ? 5 : 0);
        f.set_text("code", "I" + std::to_string(100000 + i));
        f.set_text("desc", "ITEM " + std::to_string(i));
        f.set_text("dept", "10");
        f.set_text("tax", std::to_string(1 + i % 4));
        f.set_real("qty", 1 + i % 3);
        f.set_real("price", 1.99);
        f.set_real("amount", 1.99 * (1 + i % 3));
        sale.add_line(line);
    }
    context.Sale.open = true;
    context.Sale.lineCount = kSaleLines;
}

void set_terminal(testsupport::RegisterFixture& fx, shared::TermTagField id, std::int64_t value) {
    fx.set_terminal_number(id, value);
    fx.context.LoadSettingsRecords();
}

void set_work(reg::RegisterContext& context) {
    context.CurrentLine.clear();
    const shared::SaleFields f = context.CurrentLine.fields();
    f.set_text("code", "NEWITEM");
    f.set_text("desc", "NEW ITEM");
    f.set_text("dept", "10");
    f.set_text("tax", "1");
    f.set_real("qty", 1);
    f.set_real("price", 4.25);
    f.set_real("amount", 4.25);
}

// Microseconds a run of `step`, over `runs` runs.
template <typename Step> double time_runs(long runs, Step step) {
    const auto start = Clock::now();
    for (long i = 0; i < runs; ++i)
        step();
    return std::chrono::duration<double>(Clock::now() - start).count() * 1e6 / static_cast<double>(runs);
}

void run_case(testsupport::RegisterFixture& fx, const char* name, long runs) {
    reg::RegisterContext& context = fx.context;
    fill_sale(context);
    const std::vector<std::uint8_t> saved(context.Transaction->stored_record().begin(),
                                          context.Transaction->stored_record().end());
    auto restore = [&] {
        context.Transaction->load(saved, "bench", 0);
        context.Sale.lineCount = kSaleLines;
        fx.form.clear_calls();
    };
    int result = 0;
    auto add = [&] {
        context.ReceiptGrid = reg::ReceiptGridState{true, kSaleLines - 1, 0};
        set_work(context);
        result = reg::add_detail(context);
    };
    add();
    restore();
    const double both = time_runs(runs, [&] {
        add();
        restore();
    });
    const double restore_only = time_runs(runs, restore);
    add();
    const double totals = time_runs(runs, [&] {
        reg::CalculateSubtotal(context);
        reg::ShowTotals(context);
        fx.form.clear_calls();
    });
    std::printf("%s: %.2f us an add_detail (%.2f us with the restore, %.2f us the restore alone), %ld runs; "
                "result %d, %d lines, subtotal %.2f\n",
                name, both - restore_only, both, restore_only, runs, result,
                context.Transaction->line_count(), context.Sale.totals.subtotal);
    std::printf("  of which %.2f us the subtotal and the totals redraw of the 441 lines\n", totals);
}

} // namespace

int main(int argc, char** argv) {
    const long runs = argc > 1 ? std::atol(argv[1]) : 5'000L;
    char root_template[] = "/tmp/add_detail_bench_XXXXXX";
    if (mkdtemp(root_template) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string root = root_template;
    {
        auto fx = std::make_unique<testsupport::RegisterFixture>(root);
        reg::RegisterContext& context = fx->context;
        context.LoadSettingsRecords();
        context.SaleFeatureHost = std::make_shared<BenchFeatures>();
        // MaxDetails above 440, so that an item line is still taken (the buffer holds 450).
        set_terminal(*fx, shared::TermTagField::pos_max_details, 445);
        if (reg::AllocateTransactionBuffer(context) != 0) return 1;

        set_terminal(*fx, shared::TermTagField::si_paper_type, 0);
        run_case(*fx, "paper type 0, inserted after line 0", runs);

        std::vector<std::uint8_t> printers(reg::kPrintersFileBytes, 0);
        std::span<std::uint8_t> slot2(printers.data() + reg::kPrinterRecordBytes, reg::kPrinterRecordBytes);
        platform::write_text(slot2, reg::printer_field("device"), "RECEIPT.TXT");
        testsupport::write_binary_file(fx->term + "/printers.dat", printers);
        set_terminal(*fx, shared::TermTagField::si_paper_type, 1);
        set_terminal(*fx, shared::TermTagField::print_mode, 0);
        run_case(*fx, "paper type 1, printed on the fly to a file slot", runs);
        context.PrinterSlots.reset();
    }
    std::filesystem::remove_all(root);
    return 0;
}
