// Benchmark of the subtotal (CalculateSubtotal) on a full sale: 450 lines over four tax codes
// with four taxes, deposits, a percent and an amount subtotal discount and a mix-and-match
// group, with compounding and tax-included pricing on one code. Prints the time per run and
// the allocations per run. Optional argument: the number of runs (default 20,000).
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "platform/binary/record_image.h"
#include "register/core/register_context.h"
#include "register/sale/subtotal.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"

namespace {

// The constant initialiser sets this before any dynamic initialisation runs, so operator new can
// already count when other static objects allocate.
std::atomic<long> allocations{0};

using Clock = std::chrono::steady_clock;

// Builds 448 item lines and two discount lines. The attributes repeat at different intervals (4,
// 5, 6, 8, 9, 11, 13, 37), so they meet in many combinations instead of on the same lines.
void fill_sale(reg::RegisterContext& context) {
    shared::TransactionBuffer& sale = *context.Transaction;
    sale.new_transaction();
    for (int i = 0; i < 450; ++i) {
        shared::SaleLine line;
        const shared::SaleFields f = line.fields();
        // One discount stands in the middle of the sale with items after it, the other is the last
        // line. They share their amounts and differ in disctype, 4 against 5.
        if (i == 200 || i == 449) {
            f.set_integer("type", 4);
            f.set_integer("disctype", i == 200 ? 4 : 5);
            f.set_real("discount", 10.0);
            f.set_real("amount", -25.00);
        } else {
            // Codes run from 1 to 4, the range for which fill_taxes sets rates.
            const int code = 1 + i % 4;
            f.set_integer("type", i % 37 == 0 ? 1 : 0);
            f.set_text("code", "I" + std::to_string(100000 + i));
            f.set_text("dept", i % 9 == 0 ? "BD" : "10");
            f.set_text("tax", std::to_string(code));
            f.set_real("qty", 1 + i % 3);
            f.set_real("amount", 1.99 * (1 + i % 3) + 0.01 * (i % 7));
            f.set_real("hashprice", i % 5 == 0 ? 0.10f : 0.0f);
            f.set_integer("nondisc", i % 11 == 0 ? 1 : 0);
            f.set_integer("tax2shift", i % 13 == 0 ? 1 : 0);
            f.set_integer("sale", i % 6 == 0 ? 1 : 0);
            f.set_integer("disctype", i % 8 == 0 ? 9 : 0);
            f.set_real("discount", i % 8 == 0 ? 0.25 : 0.0);
        }
        sale.add_line(line);
    }
}

void fill_taxes(reg::RegisterContext& context) {
    reg::TaxModel& taxes = context.Taxes;
    const double rates[4][4] = {{5, 8, 0, 0}, {5, 9.975, 1, 0}, {5, 0, 0, 2}, {13, 0, 0, 0}};
    for (int c = 1; c <= 4; ++c)
        for (int t = 0; t < 4; ++t) {
            // The local table is indexed by code and then tax, the model by tax and then code, and
            // the model's codes start at 1. So rates[1][1], 9.975, becomes the second tax of code
            // 2, and its shift rate is 4.9875. Element 0 of the model's arrays is left alone.
            taxes.taxes[static_cast<std::size_t>(t)].rate[static_cast<std::size_t>(c)] = rates[c - 1][t];
            taxes.taxes[static_cast<std::size_t>(t)].shiftRate[static_cast<std::size_t>(c)] =
                rates[c - 1][t] / 2;
        }
    taxes.taxes[0].minimum[3] = 4.00;
    taxes.taxes[0].itemFlag[3] = 1;
    taxes.taxIncluded[4] = 1;
    taxes.bottleDepositIncluded[4] = 1;
    taxes.AnyTaxIncludedPricing = true;
    // The third column of the rates is non-zero for code 2 and the fourth for code 3, so both
    // flags are set. They are set by hand and have to follow a change to the table.
    taxes.Tax3InUse = taxes.Tax4InUse = true;
    taxes.depositTaxCode = 2;
    taxes.codeOverride[1] = 2;
    reg::MixMatchSlot slot;
    // 13 is two times the base quantity of 6 and one more, so the group does not divide evenly.
    // The two prices carry different tax codes, 3 and 1.
    slot.quantity = 13;
    slot.baseQty = 6;
    slot.basePrice = 4.99f;
    slot.unitPrice = 0.99f;
    slot.baseTaxCode = "3";
    slot.unitTaxCode = "1";
    context.Sale.mixMatchSlots.push_back(slot);
}

// Writes into the live store tag image through a span over its memory, not into a file. main calls
// it after LoadSettingsRecords, so the values go on top of what was loaded.
void set_store(testsupport::RegisterFixture& fx, shared::StoreTagField id, std::int64_t value) {
    std::span<std::uint8_t> store{fx.context.settings().store_tag_ptr(), reg::kRegStoreTagBytes};
    platform::write_int(store, shared::storetag_field(id), value);
}

} // namespace

// Replaces the global operator new for the whole program. The standard array form forwards to it,
// so arrays are counted too, while direct malloc calls are not. A size of 0 asks for one byte,
// because malloc(0) may answer null and new must not. Relaxed order is enough, since only the
// count is used.
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The memory comes from malloc, so each replaced form of delete has to give it back with free.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

int main(int argc, char** argv) {
    const long runs = argc > 1 ? std::atol(argv[1]) : 20'000L;

    char root_template[] = "/tmp/subtotal_bench_XXXXXX";
    if (mkdtemp(root_template) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string root = root_template;
    {
        // The fixture lives in this block so that it is destroyed before its directory is removed.
        auto fx = std::make_unique<testsupport::RegisterFixture>(root);
        reg::RegisterContext& context = fx->context;
        context.LoadSettingsRecords();
        context.Transaction = std::make_unique<shared::TransactionBuffer>(400);
        set_store(*fx, shared::StoreTagField::compound_taxes, 1);
        set_store(*fx, shared::StoreTagField::subtotal_discount_calculation, 1);
        set_store(*fx, shared::StoreTagField::food_stamp_type, 3);
        set_store(*fx, shared::StoreTagField::tax_forgiveness_food_stamps, 1);
        set_store(*fx, shared::StoreTagField::tax_eligible_food_stamps, 3);
        context.Sale.totals.tendered[2] = 20.00;
        fill_sale(context);
        fill_taxes(context);

        // The first run can allocate storage that later runs reuse. Taking the baseline after it
        // keeps that out of the allocations per run.
        reg::CalculateSubtotal(context); // warm-up
        const long before = allocations.load();
        const auto start = Clock::now();
        for (long i = 0; i < runs; ++i)
            reg::CalculateSubtotal(context);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        // Read before the printing below, so allocations made there are not counted.
        const long allocated = allocations.load() - before;

        const reg::WorkingTotals& t = context.Sale.totals;
        // Seconds times 1e6 over the runs: 20,000 runs in 0.4 s would print 20.00 us.
        std::printf("CalculateSubtotal, %d lines: %.2f us a run over %ld runs, %.2f allocations a run\n",
                    context.Transaction->line_count(), seconds * 1e6 / static_cast<double>(runs), runs,
                    static_cast<double>(allocated) / static_cast<double>(runs));
        // The sale and the taxes are fixed above, so these totals should not change with the
        // number of runs. A difference after an edit means that the calculation gives another
        // result, not just another speed.
        std::printf("subtotal %.2f taxes %.2f %.2f %.2f %.2f total %.2f deposit %.2f items %.0f\n",
                    t.subtotal, t.tax[0], t.tax[1], t.tax[2], t.tax[3], t.total, t.deposit, t.itemCount);
    }
    std::filesystem::remove_all(root);
    return 0;
}
