// Benchmark of the item look-up (load_product, without serial entry): a code found by CODE,
// and a code found by PLU_NUM3 after the misses in CODE, PLU_NUM and PLU_NUM2, on a register
// item file (the suite's PLU layout, ten index tags) of 100,000 items. Prints the time per
// look-up of each. Optional arguments: the number of items (default 100,000) and of look-ups
// of each kind (default 100,000).
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/sale/product_lookup.h"
#include "register_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

long argument(int argc, char** argv, int index, long fallback) {
    return argc > index ? std::atol(argv[index]) : fallback;
}

// Item 42 gives I0000042 or A0000042, depending on the prefix. The item file and the look-ups both
// use it, so their codes agree.
std::string numbered(const char* prefix, long n) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%07ld", prefix, n);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    const long item_count = argument(argc, argv, 1, 100'000L);
    const long lookups = argument(argc, argv, 2, 100'000L);

    char root_template[] = "/tmp/load_product_bench_XXXXXX";
    if (mkdtemp(root_template) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string root = root_template;
    double build_seconds = 0, code_seconds = 0, alternate_seconds = 0;
    long found_code = 0, found_alternate = 0;
    {
        // The fixture and its open files live in this block, which ends before the directory is
        // removed.
        testsupport::RegisterFixture fx(root);
        reg::RegisterContext& context = fx.context;
        context.LoadSettingsRecords();

        // The build time starts here and so includes creating the table as well as the appends.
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
            // The record buffer is reused, so it is emptied before each item.
            fx.layer.bp_clear_record(items.handle, items.buffer);
            reg::RecordView v = fx.layer.view(items.handle, items.buffer);
            v.set_text("CODE", numbered("I", n));
            // The alternate code differs from CODE in its first letter, so it can never match
            // there. PLU_NUM and PLU_NUM2 are not filled, which leaves PLU_NUM3 as the field that
            // holds it.
            v.set_text("PLU_NUM3", numbered("A", n));
            v.set_text("DESC", "ITEM");
            v.set_number("PRICE", 1.0 + n % 100);
            // A result other than 1 ends the benchmark, because a missing item would turn look-ups
            // into misses.
            if (fx.layer.bp_append(items.handle, items.buffer) != 1) {
                std::fprintf(stderr, "append %ld failed\n", n);
                return 1;
            }
        }
        // Selected after the last append, so the look-ups start with the file on its CODE tag.
        fx.layer.bp_select_tag(items.handle, "CODE");
        build_seconds = seconds_since(start);

        start = Clock::now();
        for (long i = 0; i < lookups; ++i) {
            // Steps through the file in strides of 7,919, wrapping at the item count: look-up 13
            // asks for I0002947 out of 100,000. The remainder keeps each number within the items
            // written.
            std::string code = numbered("I", (i * 7919) % item_count);
            // The comparison adds 1 for a result of exactly 1 and 0 for anything else.
            found_code += reg::load_product(context, code, false, true, nullptr, 1.0) == 1;
        }
        code_seconds = seconds_since(start);

        start = Clock::now();
        for (long i = 0; i < lookups; ++i) {
            // The same sequence of items as in the first loop, so the difference between the two
            // times comes from the way the code is found.
            std::string code = numbered("A", (i * 7919) % item_count);
            found_alternate += reg::load_product(context, code, false, true, nullptr, 1.0) == 1;
        }
        alternate_seconds = seconds_since(start);
        fx.layer.bp_close(items.handle);
    }
    std::filesystem::remove_all(root);

    std::printf("items: %ld (built in %.2f s)\n", item_count, build_seconds);
    std::printf("by CODE:     %ld look-ups, %ld found, %.2f us each\n", lookups, found_code,
                1e6 * code_seconds / static_cast<double>(lookups));
    std::printf(
        "by PLU_NUM3: %ld look-ups, %ld found, %.2f us each (after misses in CODE, PLU_NUM, PLU_NUM2)\n",
        lookups, found_alternate, 1e6 * alternate_seconds / static_cast<double>(lookups));
    // Both kinds must find every code; otherwise the times would include failed searches and the
    // exit status is 1.
    return found_code == lookups && found_alternate == lookups ? 0 : 1;
}
