// Benchmark of the tender step: a cash tender on a sale of 450 lines (449 item lines and the
// tender line), from StartPayment to the recorded tender line and the drawn payment summary.
// The tender pays part of the sale, so the finishing and printing are left out. Prints the
// time per run. Optional argument: the number of runs (default 2,000).
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/binary/record_image.h"
#include "register/core/register_context.h"
#include "register/data/settings_files.h"
#include "register/sale/subtotal.h"
#include "register/tender/tender_step.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kItemLines = 449;

void fill_sale(reg::RegisterContext& context) {
    shared::TransactionBuffer& sale = *context.Transaction;
    sale.new_transaction();
    for (int i = 0; i < kItemLines; ++i) {
        shared::SaleLine line;
        const shared::SaleFields f = line.fields();
        f.set_integer("type", 0);
        f.set_text("code", "I" + std::to_string(100000 + i));
        f.set_text("dept", "10");
        f.set_text("tax", "1");
        f.set_real("qty", 1 + i % 3);
        f.set_real("amount", 1.99 * (1 + i % 3));
        sale.add_line(line);
    }
    context.Sale.open = true;
    context.Sale.lineCount = sale.line_count();
}

} // namespace

int main(int argc, char** argv) {
    const long runs = argc > 1 ? std::atol(argv[1]) : 2'000L;

    char root_template[] = "/tmp/tender_step_bench_XXXXXX";
    if (mkdtemp(root_template) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string root = root_template;
    {
        auto fx = std::make_unique<testsupport::RegisterFixture>(root);
        reg::RegisterContext& context = fx->context;
        context.LoadSettingsRecords();
        context.Transaction = std::make_unique<shared::TransactionBuffer>(450);
        std::span<std::uint8_t> store{context.settings().store_tag_ptr(), reg::kRegStoreTagBytes};
        platform::write_int(store, shared::storetag_field(shared::StoreTagField::cash_type), 1);
        platform::write_real(store, shared::storetag_field(shared::StoreTagField::tender_maximum), 100000.0);
        context.Tenders.count = 1;
        context.Tenders.names[0] = "CASH";
        context.LanguageTexts.LoadLanguageBlock(context.settings(), "I_REG.E40");
        fill_sale(context);
        reg::CalculateSubtotal(context);

        double seconds = 0.0;
        for (long i = 0; i <= runs; ++i) {
            context.Transaction->set_line_count(kItemLines);
            context.Sale.lineCount = kItemLines;
            context.Sale.totals.tendered = {};
            std::string entry = "10.00";
            const auto start = Clock::now();
            reg::StartPayment(context, std::abs(context.Sale.totals.balanceDue), 1, entry, 0, 10, false);
            if (i > 0) seconds += std::chrono::duration<double>(Clock::now() - start).count(); // run 0 warms up
        }
        std::printf("StartPayment, cash 10.00 on %d item lines: %.2f us a run over %ld runs (lines after: %d)\n",
                    kItemLines, seconds * 1e6 / static_cast<double>(runs), runs, context.Transaction->line_count());
    }
    std::filesystem::remove_all(root);
    return 0;
}
