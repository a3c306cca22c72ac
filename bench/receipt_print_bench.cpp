// Benchmark of the whole receipt: PrintTransaction of a finished 450-line cash sale (first
// print, continuous mode) to all five destinations on file slots: the primary printer, the
// electronic journal, the remote printer as journal, the screen copy and the receipt text
// copy. Prints receipts per second. Optional argument: the number of receipts (default 50).
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/data/table.h"
#include "register/core/printer_slots.h"
#include "register/print/card_slip.h"
#include "register/print/receipt_print.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace {

using Clock = std::chrono::steady_clock;
using shared::TermTagField;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    const long receipts = argc > 1 ? std::atol(argv[1]) : 50L;
    constexpr int kSaleLines = 450;

    char root_template[] = "/tmp/receipt_print_bench_XXXXXX";
    if (mkdtemp(root_template) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string root = root_template;
    double seconds = 0;
    // The sizes are declared outside the block because the files are deleted before the result is
    // printed.
    std::uintmax_t primary_bytes = 0, journal_bytes = 0;
    {
        testsupport::RegisterFixture fx(root);
        reg::RegisterContext& context = fx.context;
        fx.make_table("PLU");
        // The terminal and store settings are written first, since LoadSettingsRecords is what
        // brings them into the context. The display options are set after it, so loading cannot
        // overwrite them.
        fx.set_terminal_number(TermTagField::si_paper_type, 1);
        fx.set_terminal_number(TermTagField::electronic_journal, 1);
        fx.set_terminal_number(TermTagField::remote_printer, 3);
        fx.set_terminal_number(TermTagField::si_line_feeds, 4);
        fx.set_terminal_number(TermTagField::auto_cutter, 1);
        fx.set_store_number(shared::StoreTagField::support_network_offline, 1);
        context.LoadSettingsRecords();
        context.Options.ShowSubtotal = true;
        context.Options.ShowTax1 = true;
        context.Tenders.count = 1;
        // Tender 0 is the one that takes the whole payment in tendered[0] below.
        context.Tenders.names[0] = "CASH";

        // printers.dat: slot n writes to pn.prn; CR/LF is its code 8.
        std::vector<std::uint8_t> printers(reg::kPrintersFileBytes, 0);
        for (int i = 0; i < 4; ++i) {
            // The span is a window into the zero-filled file image, so the writes land in it
            // directly. Record i starts at i times the record size and gets device number i + 1:
            // the second record names p2.prn, the file measured at the end.
            std::span<std::uint8_t> record(printers.data() +
                                               reg::kPrinterRecordBytes * static_cast<std::size_t>(i),
                                           reg::kPrinterRecordBytes);
            platform::write_text(record, reg::printer_field("device"), "p" + std::to_string(i + 1) + ".prn");
            platform::write_bytes(record, reg::printer_field("control_sequences"), std::string("\x02\r\n", 3),
                                  8);
        }
        fx.write_file(fx.term, "printers.dat", printers);
        // The slots are opened once printers.dat is in place and before the clock starts, so
        // opening the files is not part of the time per receipt.
        reg::open_printer(context, 2, false);
        reg::open_printer(context, 3, false);

        context.Transaction = std::make_unique<shared::TransactionBuffer>(400);
        auto header = context.Transaction->header();
        header.set_text("posnum", "1234");
        header.set_integer("date", 16000);
        header.set_integer("status", 1);
        double total = 0;
        for (int i = 0; i < kSaleLines; ++i) {
            shared::SaleLine line;
            auto f = line.fields();
            f.set_text("code", "I" + std::to_string(100000 + i));
            f.set_text("desc", "ITEM " + std::to_string(i));
            f.set_real("price", 1.0 + i % 100);
            f.set_real("qty", 1);
            f.set_real("amount", 1.0 + i % 100);
            // Prices cycle through 1 to 100. The 450 lines make four full cycles of 5,050 and a
            // half one of 1,275, a total of 21,475.
            total += 1.0 + i % 100;
            context.Transaction->add_line(line);
        }
        // Subtotal, total and cash tendered are the same amount, so the sale carries no tax on top
        // and leaves no change due.
        context.Sale.totals.subtotal = total;
        context.Sale.totals.total = total;
        context.Sale.totals.tendered[0] = total;

        // Every round prints the same finished sale as a first print; nothing in the sale is set
        // up again between rounds.
        const auto start = Clock::now();
        for (long r = 0; r < receipts; ++r)
            reg::PrintTransaction(context, reg::copy_kind::First, 0);
        // The flush lies inside the timed span, so output still buffered for slot 2 is paid for.
        // It also has to come before file_size, which would otherwise miss those bytes.
        std::fflush(context.PrinterSlots->SlotStream(2));
        seconds = seconds_since(start);
        primary_bytes = std::filesystem::file_size(fx.term + "/p2.prn");
        journal_bytes = std::filesystem::file_size(fx.term + "/JOURNAL.TMP");
        // The slots are released before the scratch directory with their output files is removed.
        context.PrinterSlots.reset();
    }
    std::filesystem::remove_all(root);
    // With 50 receipts in 2 s this prints 25.0 receipts/s and 40.00 ms per receipt.
    std::printf("PrintTransaction of a %d-line sale to five destinations: %ld receipts in %.3f s = %.1f "
                "receipts/s, %.2f ms per receipt (primary %ju bytes, journal %ju bytes)\n",
                kSaleLines, receipts, seconds, receipts / seconds, seconds * 1e3 / receipts, primary_bytes,
                journal_bytes);
    return 0;
}
