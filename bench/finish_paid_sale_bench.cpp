// Benchmark of the finishing of a paid sale: a 450-line cash sale (449 item lines and the
// tender line) finished by FinishPaidSale, with the receipt printed to a file slot and the
// sale posted through LogSale to SALES.DAT and the totals. Prints the time per sale. Optional
// argument: the number of sales (default 50). With FINISH_BENCH_LOG set the diagnostic log is
// on and the temporary directory is kept, to see what the finishing logged.
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/data/settings_files.h"
#include "register/data/totals_files.h"
#include "register/sale/receipt_header_features.h"
#include "register/sale/sale_lines.h"
#include "register/tender/tender_stages.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kItemLines = 449;

void fill_sale(reg::RegisterContext& context, int number) {
    shared::TransactionBuffer& sale = *context.Transaction;
    sale.new_transaction();
    auto header = sale.header();
    header.set_text("posnum", std::to_string(100000 + number));
    double total = 0;
    for (int i = 0; i < kItemLines; ++i) {
        shared::SaleLine line;
        const shared::SaleFields f = line.fields();
        f.set_integer("type", 0);
        f.set_text("code", "I" + std::to_string(100000 + i));
        f.set_text("desc", "ITEM " + std::to_string(i));
        f.set_text("dept", "10");
        f.set_text("tax", "1");
        f.set_real("qty", 1);
        f.set_real("price", 1.0 + i % 100);
        f.set_real("amount", 1.0 + i % 100);
        total += 1.0 + i % 100;
        sale.add_line(line);
    }
    context.Sale.open = true;
    context.Sale.totals = {};
    context.Sale.totals.subtotal = total;
    context.Sale.totals.total = total;
    context.Sale.totals.tendered[0] = total;
    reg::BuildDetailLine(context, "CASH TENDER", total, "T");
    context.Sale.lineCount = sale.line_count();
}

} // namespace

int main(int argc, char** argv) {
    const long sales = argc > 1 ? std::atol(argv[1]) : 50L;

    char root_template[] = "/tmp/finish_paid_sale_bench_XXXXXX";
    if (mkdtemp(root_template) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string root = root_template;
    double seconds = 0;
    std::uintmax_t sales_bytes = 0, receipt_bytes = 0;
    {
        testsupport::RegisterFixture fx(root);
        reg::RegisterContext& context = fx.context;
        fx.make_table("PLU");
        const std::string terminal_dir = root + "/TERM0";
        std::filesystem::create_directories(terminal_dir);
        fx.set_store_text(shared::StoreTagField::TerminalDirs, terminal_dir);
        fx.set_store_text(shared::StoreTagField::pay_type, "CASH", 0);
        fx.set_store_number(shared::StoreTagField::cash_type, 1);
        fx.set_terminal_number(shared::TermTagField::si_paper_type, 1);
        context.LoadSettingsRecords();
        context.Tenders.count = 1;
        context.Tenders.names[0] = "CASH";
        context.Cashier = 5;
        context.OfflineFlag = 1;
        context.Options.DiagnosticLog = std::getenv("FINISH_BENCH_LOG") != nullptr;
        context.DiagnosticSwitchRead = true;
        if (fx.totals.open_totals(0) == nullptr) {
            std::fprintf(stderr, "totals not opened\n");
            return 1;
        }
        context.SaleFeatureHost = std::make_shared<reg::ReceiptHeaderSaleFeatures>();

        // printers.dat: slot 2, the primary printer, writes to p2.prn.
        std::vector<std::uint8_t> printers(reg::kPrintersFileBytes, 0);
        for (int i = 0; i < 4; ++i) {
            std::span<std::uint8_t> record(printers.data() +
                                               reg::kPrinterRecordBytes * static_cast<std::size_t>(i),
                                           reg::kPrinterRecordBytes);
            platform::write_text(record, reg::printer_field("device"), "p" + std::to_string(i + 1) + ".prn");
        }
        fx.write_file(fx.term, "printers.dat", printers);
        reg::open_printer(context, 2, false);

        context.Transaction = std::make_unique<shared::TransactionBuffer>(460);
        for (long s = 0; s <= sales; ++s) {
            fill_sale(context, static_cast<int>(s));
            reg::TenderRun run;
            run.payType = 1;
            run.amount = context.Sale.totals.total;
            const auto start = Clock::now();
            reg::FinishPaidSale(context, run);
            if (s > 0)
                seconds += std::chrono::duration<double>(Clock::now() - start).count(); // sale 0 warms up
        }
        std::fflush(context.PrinterSlots->SlotStream(2));
        sales_bytes = std::filesystem::file_size(terminal_dir + "/SALES.DAT");
        receipt_bytes = std::filesystem::file_size(fx.term + "/p2.prn");
        context.PrinterSlots.reset();
    }
    if (std::getenv("FINISH_BENCH_LOG") == nullptr) std::filesystem::remove_all(root);
    std::printf("FinishPaidSale of a %d-line cash sale: %.2f ms a sale over %ld sales (SALES.DAT %ju bytes, "
                "receipts %ju bytes)\n",
                kItemLines + 1, seconds * 1e3 / static_cast<double>(sales), sales, sales_bytes,
                receipt_bytes);
    return 0;
}
