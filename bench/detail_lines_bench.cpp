// Benchmark of the receipt text of sale lines: print_detail of one item line to the receipt
// list's rows (what every line added to a sale costs, the item look-up in the record layer's
// item file included) over an item table of 100,000 items, and a 450-line receipt printed with
// printer_detail to a file slot. Prints lines per second of each. Optional arguments: the
// number of items (default 100,000), list calls (default 20,000) and receipts (default 20).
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
#include "register/data/record_view.h"
#include "register/print/detail_lines.h"
#include "register/print/print_host.h"
#include "register/print/printer_detail.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/systag_layout.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

long argument(int argc, char** argv, int index, long fallback) {
    return argc > index ? std::atol(argv[index]) : fallback;
}

std::string item_code(long n) {
    char text[32];
    std::snprintf(text, sizeof text, "I%07ld", n);
    return text;
}

// The sale's item look-up: an exact seek of the item file's CODE tag.
class BenchHost : public reg::PrintHost {
public:
    explicit BenchHost(reg::RegisterContext& context) : context_(context) {}
    int load_product(std::string_view code) override {
        reg::RecordHandle& items = context_.Handles.items;
        reg::BpLayer& layer = context_.layer();
        layer.bp_clear_record(items.handle, items.buffer);
        layer.view(items.handle, items.buffer).set_text("CODE", code);
        return layer.bp_seek(items.handle, items.buffer) == 1 ? 1 : 0;
    }

private:
    reg::RegisterContext& context_;
};

} // namespace

int main(int argc, char** argv) {
    const long item_count = argument(argc, argv, 1, 100'000L);
    const long list_calls = argument(argc, argv, 2, 20'000L);
    const long receipts = argument(argc, argv, 3, 20L);
    constexpr int kSaleLines = 450;

    char root_template[] = "/tmp/detail_lines_bench_XXXXXX";
    if (mkdtemp(root_template) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string root = root_template;
    double build_seconds = 0, list_seconds = 0, receipt_seconds = 0;
    std::size_t list_rows = 0, receipt_bytes = 0;
    long found = 0;
    {
        testsupport::RegisterFixture fx(root);
        reg::RegisterContext& context = fx.context;
        fx.set_system_text(shared::SysTagField::multi_user, "Y");
        context.LoadSettingsRecords();

        auto start = Clock::now();
        fx.make_table("PLU");
        {
            platform::data::Table table(&fx.clock);
            table.SetDatabaseName(fx.own);
            table.SetTableName("plu.dbf");
            table.Open();
            for (long n = 0; n < item_count; ++n) {
                table.Append();
                table.FieldByName("code").SetAsString(item_code(n));
                table.FieldByName("desc").SetAsString("ITEM " + std::to_string(n));
                table.FieldByName("dept").SetAsInteger(1 + n % 50);
                table.FieldByName("price").SetAsFloat(1.0 + n % 100);
                table.FieldByName("tax_code").SetAsString("1");
                table.Post();
            }
            table.Close();
        }
        reg::BpLayer& layer = context.layer();
        reg::RecordHandle& items = context.Handles.items;
        items.handle = layer.bp_open("PLU");
        items.buffer = layer.bp_alloc_record(items.handle);
        layer.bp_select_index(items.handle, layer.bp_tag_index(items.handle, "CODE"));
        context.PrintingHost = std::make_shared<BenchHost>(context);
        context.Taxes.taxes[0].rate[1] = 5.0;

        // printers.dat: slot 2 writes to p2.prn; CR/LF is its code 8.
        std::vector<std::uint8_t> printers(reg::kPrintersFileBytes, 0);
        for (int i = 0; i < 4; ++i) {
            std::span<std::uint8_t> record(printers.data() +
                                               reg::kPrinterRecordBytes * static_cast<std::size_t>(i),
                                           reg::kPrinterRecordBytes);
            platform::write_text(record, reg::printer_field("device"), "p" + std::to_string(i + 1) + ".prn");
            platform::write_bytes(record, reg::printer_field("control_sequences"), std::string("\x02\r\n", 3),
                                  8);
        }
        fx.write_file(fx.term, "printers.dat", printers);

        // A sale of 450 item lines spread over the table, rung up through item input.
        context.Transaction = std::make_unique<shared::TransactionBuffer>(400);
        for (int i = 0; i < kSaleLines; ++i) {
            const long n = (static_cast<long>(i) * 211) % item_count;
            shared::SaleLine line;
            auto f = line.fields();
            f.set_text("code", item_code(n));
            f.set_text("desc", "ITEM " + std::to_string(n));
            f.set_real("price", 1.0 + n % 100);
            f.set_real("qty", 1 + i % 3);
            f.set_real("amount", (1.0 + n % 100) * (1 + i % 3));
            f.set_integer("stock", 1);
            f.set_text("tax", "1");
            if (i % 10 == 0) {
                f.set_integer("disctype", 2);
                f.set_real("discount", 0.5);
            }
            context.Transaction->add_line(line);
        }
        build_seconds = seconds_since(start);

        std::vector<std::string> rows;
        start = Clock::now();
        for (long i = 0; i < list_calls; ++i) {
            rows.clear();
            found += reg::print_detail(context, static_cast<int>(i % kSaleLines), rows);
            list_rows += rows.size();
        }
        list_seconds = seconds_since(start);

        context.CurrentPrinterStream = reg::open_printer(context, 2, false);
        context.CurrentPrinterSlot = 2;
        start = Clock::now();
        for (long r = 0; r < receipts; ++r) {
            std::rewind(context.CurrentPrinterStream);
            for (int i = 0; i < kSaleLines; ++i)
                reg::printer_detail(context, i);
        }
        std::fflush(context.CurrentPrinterStream);
        receipt_seconds = seconds_since(start);
        receipt_bytes = std::filesystem::file_size(fx.term + "/p2.prn");
        context.PrinterSlots.reset();
        layer.bp_close(items.handle);
    }
    std::filesystem::remove_all(root);

    std::printf("item table of %ld items and sale of %d lines built in %.2f s\n", item_count, kSaleLines,
                build_seconds);
    std::printf(
        "print_detail to the receipt list: %ld lines (%zu rows) in %.3f s = %.0f lines/s, %.1f us per line\n",
        list_calls, list_rows, list_seconds, list_calls / list_seconds, list_seconds * 1e6 / list_calls);
    std::printf("printer_detail of a %d-line receipt to a file slot: %ld receipts in %.3f s = %.0f lines/s, "
                "%.2f ms per receipt (%zu bytes)\n",
                kSaleLines, receipts, receipt_seconds, receipts * kSaleLines / receipt_seconds,
                receipt_seconds * 1e3 / receipts, receipt_bytes);
    return found == list_calls ? 0 : 1;
}
