// Benchmark of item pricing (PriceItem): an item with its own cumulative price steps (method 3),
// priced in a sale that already holds 200 mix-and-match slots and 20 volume-discount groups, so
// that the mix-and-match search walks the whole list (a step-priced item earns no volume
// discount, so the volume list is only held). The item is
// priced alternately for +1 and -1 units, so the slots stay the same size. Prints the time
// per call. Optional argument: the number of calls (default 200,000).
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "register/core/register_context.h"
#include "register/core/table_fields.h"
#include "register/tables/table_classes.h"
#include "register/core/sale_lookups.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/sale/item_pricing.h"
#include "register/sale/sale_transaction.h"
#include "register_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string numbered(const char* prefix, int n) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%03d", prefix, n);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    const long calls = argc > 1 ? std::atol(argv[1]) : 200'000L;
    char root_template[] = "/tmp/item_pricing_bench_XXXXXX";
    if (mkdtemp(root_template) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    double seconds = 0.0;
    double checksum = 0.0;
    {
        testsupport::RegisterFixture fx(root_template);
        reg::RegisterContext& context = fx.context;
        context.LoadSettingsRecords();
        if (reg::AllocateTransactionBuffer(context) != 0) return 1;
        context.MaxDetailLines = 400;

        fx.make_tables({"PLU", "VOLDISC"});
        reg::RecordHandle& items = context.Handles.items;
        items.handle = fx.layer.bp_open("PLU");
        items.buffer = fx.layer.bp_alloc_record(items.handle);
        fx.layer.bp_clear_record(items.handle, items.buffer);
        reg::RecordView item = fx.layer.view(items.handle, items.buffer);
        item.set_text("CODE", "STEPS");
        item.set_text("DEPT", "10");
        item.set_number("PRICE", 1.00);
        item.set_number("TYPE", 3);
        item.set_text("VD_GROUP", "G020");
        for (int step = 0; step < 3; ++step) {
            item.set_number("STEP_QTY", step == 2 ? 0 : 5 * (step + 1), step);
            item.set_number("STEP_PRICE", 1.00 - 0.10 * step, step);
        }
        fx.layer.bp_append(items.handle, items.buffer);
        fx.layer.bp_select_tag(items.handle, "CODE");

        const int voldisc = fx.layer.bp_open("VOLDISC");
        reg::BpRecord row = fx.layer.bp_alloc_record(voldisc);
        fx.layer.bp_clear_record(voldisc, row);
        reg::RecordView group = fx.layer.view(voldisc, row);
        group.set_text("CODE", "G020");
        group.set_number("THRESH_QTY", 4);
        group.set_number("DISCOUNT", 10);
        fx.layer.bp_append(voldisc, row);
        fx.layer.bp_close(voldisc);

        for (int n = 1; n <= 200; ++n) {
            reg::MixMatchSlot slot;
            slot.itemCode = numbered("X", n);
            slot.kind = 3;
            context.Sale.mixMatchSlots.push_back(slot);
        }
        for (int n = 1; n <= 20; ++n) {
            reg::VolumeSlot slot;
            slot.group = numbered("G", n);
            slot.threshold = 4;
            context.Sale.volumeSlots.push_back(slot);
        }

        reg::SeekLocalItem(context, "STEPS");
        double total = 0.0;
        reg::PriceItem(context, 1.0, nullptr, nullptr, &total); // makes the 201st slot
        const auto start = Clock::now();
        for (long n = 0; n < calls; ++n) {
            reg::PriceItem(context, n % 2 == 0 ? 1.0 : -1.0, nullptr, nullptr, &total);
            checksum += total;
        }
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        std::printf("slots: %zu mix-and-match, %zu volume groups\n", context.Sale.mixMatchSlots.size(),
                    context.Sale.volumeSlots.size());
        context.VolumeDiscountRecord.reset();
        fx.layer.bp_close(items.handle);
    }
    std::printf("PriceItem, method 3: %ld calls, %.2f us per call (checksum %.2f)\n", calls,
                seconds * 1e6 / static_cast<double>(calls), checksum);
    std::error_code ignored;
    std::filesystem::remove_all(root_template, ignored);
    return 0;
}
