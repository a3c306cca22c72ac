// Benchmark of the report kit: a grouped report over 10,000 in-memory rows (store and clerk
// groups with totals kept by the band handlers, page header, page footer with "Page n of m")
// is prepared, then written as PDF and as the text export. Prints the time and the pages per
// second of each step. The first argument overrides the row count.
#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/data/dataset.h"
#include "platform/data/memory_row_source.h"
#include "platform/report/pdf_output.h"
#include "platform/report/report.h"
#include "platform/report/text_export.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace platform::report;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::unique_ptr<platform::data::DataSet> rows(int count) {
    using platform::data::FieldDef;
    using platform::data::FieldType;
    auto source = std::make_unique<platform::data::MemoryRowSource>(std::vector<FieldDef>{
        {"STORE_", FieldType::Integer, 4}, {"CLERK_", FieldType::Integer, 4}, {"NAME", FieldType::String, 30},
        {"AMOUNT", FieldType::Float, 12, 2}});
    for (int i = 0; i < count; ++i)
        source->add_row({std::int64_t{i / 1000 + 1}, std::int64_t{(i / 50) % 20 + 1},
                         "Item number " + std::to_string(i), (i % 977) * 1.25});
    return std::make_unique<platform::data::DataSet>(std::move(source));
}

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    auto data = rows(count);

    Report report("Bench");
    report.title = "Sales by store and clerk";
    report.set_data_set(data.get());
    Band& header = report.add_band(BandKind::PageHeader, "Header");
    header.height = 40;
    header.add<SystemData>("Title").kind = SystemDataKind::ReportTitle;
    Band& store = report.add_group("Store", "STORE_", "StoreFooter");
    auto& store_text = store.add<DataText>("StoreText");
    store_text.expression = "'Store ' + LTRIM(STR(STORE_))";
    Band& clerk = report.add_group("Clerk", "CLERK_", "ClerkFooter");
    clerk.add<DataText>("ClerkText").expression = "'Clerk ' + LTRIM(STR(CLERK_))";
    Band& detail = report.add_band(BandKind::Detail, "Detail");
    detail.height = 16;
    detail.add<DataText>("Name").field = "NAME";
    auto& amount = detail.add<DataText>("Amount");
    amount.field = "AMOUNT";
    amount.left = 400;
    amount.width = 100;
    amount.alignment = HAlign::Right;
    double clerk_sum = 0, store_sum = 0;
    detail.after_print = [&](Band&, bool) {
        const double a = data->FieldByName("AMOUNT").AsFloat();
        clerk_sum += a;
        store_sum += a;
    };
    auto& clerk_total = clerk.footer->add<Label>("ClerkTotal");
    clerk.footer->before_print = [&](Band&, bool&) {
        clerk_total.caption = "Clerk total " + std::to_string(clerk_sum);
        clerk_sum = 0;
    };
    auto& store_total = store.footer->add<Label>("StoreTotal");
    store.footer->before_print = [&](Band&, bool&) {
        store_total.caption = "Store total " + std::to_string(store_sum);
        store_sum = 0;
    };
    Band& footer = report.add_band(BandKind::PageFooter, "Footer");
    footer.height = 24;
    footer.add<SystemData>("Pages").kind = SystemDataKind::PageOfPages;

    auto start = Clock::now();
    auto pages = report.prepare();
    const double prepare_s = seconds_since(start);
    const double n = static_cast<double>(pages->pages.size());

    const auto dir = std::filesystem::temp_directory_path() / ("report_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    start = Clock::now();
    write_pdf(*pages, (dir / "bench.pdf").string());
    const double pdf_s = seconds_since(start);
    start = Clock::now();
    write_text_export(*pages, (dir / "bench.txt").string());
    const double text_s = seconds_since(start);
    std::printf("rows %d, pages %.0f\n", count, n);
    std::printf("prepare  %8.3f s  %10.1f pages/s\n", prepare_s, n / prepare_s);
    std::printf("pdf      %8.3f s  %10.1f pages/s  (%ju bytes)\n", pdf_s, n / pdf_s,
                static_cast<std::uintmax_t>(std::filesystem::file_size(dir / "bench.pdf")));
    std::printf("text     %8.3f s  %10.1f pages/s  (%ju bytes)\n", text_s, n / text_s,
                static_cast<std::uintmax_t>(std::filesystem::file_size(dir / "bench.txt")));
    std::filesystem::remove_all(dir);
    return 0;
}
