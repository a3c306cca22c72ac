// Benchmark of the inventory check's code search (the typed code normalised, sought in CODE,
// then in the alternate numbers PLU_NUM to PLU_NUM5, and the grid moved to the item) on a
// register item file (the suite's PLU layout) of 100,000 items, offscreen. Prints searches per
// second for codes found by CODE and for codes found only by PLU_NUM3. Optional arguments: the
// number of items (default 100,000) and of searches of each kind (default 20,000).
#include <stdlib.h>

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/data/field.h"
#include "register/customers/inventory_check.h"
#include "register/data/bp_dataset.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

long argument(int argc, char** argv, int index, long fallback) {
    return argc > index ? std::atol(argv[index]) : fallback;
}

std::string numbered(const char* prefix, long n) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%07ld", prefix, n);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const long item_count = argument(argc, argv, 1, 100'000L);
    const long searches = argument(argc, argv, 2, 20'000L);

    char root_template[] = "/tmp/inventory_check_bench_XXXXXX";
    if (mkdtemp(root_template) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string root = root_template;
    double build_seconds = 0, code_seconds = 0, alternate_seconds = 0;
    long found_code = 0, found_alternate = 0;
    {
        testsupport::RegisterFixture fx(root);
        reg::RegisterContext& context = fx.context;
        context.LoadSettingsRecords();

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
            v.set_text("CODE", numbered("I", n));
            v.set_text("PLU_NUM3", numbered("A", n));
            v.set_text("DESC", "ITEM");
            v.set_number("PRICE", 1.0 + n % 100);
            if (fx.layer.bp_append(items.handle, items.buffer) != 1) {
                std::fprintf(stderr, "append %ld failed\n", n);
                return 1;
            }
        }
        fx.layer.bp_select_tag(items.handle, "CODE");
        build_seconds = seconds_since(start);

        reg::TJ_invchkForm form(context);
        reg::InventoryCheckOptions options;
        options.searchName = "CODE";
        form.Options = options;
        form.BindRecord(items.handle, items.buffer);
        form.SelectSearchField("CODE");
        form.SetupGrid();
        const auto shown = [&form] { return form.DataSet().FieldByName("CODE").AsString(); };

        start = Clock::now();
        for (long i = 0; i < searches; ++i) {
            const long n = (i * 7919) % item_count;
            form.Search(numbered("I", n));
            found_code += shown() == numbered("I", n);
        }
        code_seconds = seconds_since(start);

        start = Clock::now();
        for (long i = 0; i < searches; ++i) {
            const long n = (i * 7919) % item_count;
            form.Search(numbered("A", n));
            found_alternate += shown() == numbered("I", n);
        }
        alternate_seconds = seconds_since(start);
        form.CloseData();
        fx.layer.bp_close(items.handle);
    }
    std::filesystem::remove_all(root);

    std::printf("items: %ld (built in %.2f s)\n", item_count, build_seconds);
    std::printf("by CODE:     %ld searches, %ld found, %.0f searches/s\n", searches, found_code,
                static_cast<double>(searches) / code_seconds);
    std::printf("by PLU_NUM3: %ld searches, %ld found, %.0f searches/s (after misses in CODE, PLU_NUM, PLU_NUM2)\n",
                searches, found_alternate, static_cast<double>(searches) / alternate_seconds);
    return found_code == searches && found_alternate == searches ? 0 : 1;
}
