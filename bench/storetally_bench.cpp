// Benchmark of the store summary: BuildSummary over a year of transactions (by default
// 100,000 "salesdigest" records and 300,000 "PROFILE" lines over 365 days, 40 departments, 9
// clerks). Prints the seconds per report. Optional arguments: the number of transactions (the
// department lines are three times as many) and of timed reports (default 3).
#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/scripted_ui.h"
#include "register/data/data_context.h"
#include "register/data/dates.h"
#include "register/data/launch_params.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/data/settings_files.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag_layout.h"
#include "storetally/register_parts.h"
#include "storetally/summary_window.h"

namespace {

using Clock = std::chrono::steady_clock;

void write_file(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        std::perror(path.c_str());
        std::exit(1);
    }
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::string read_file(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        std::perror(path.c_str());
        std::exit(1);
    }
    std::string out;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        out.append(buffer, n);
    std::fclose(f);
    return out;
}

std::string bytes(const std::vector<std::uint8_t>& v) {
    return std::string(reinterpret_cast<const char*>(v.data()), v.size());
}

} // namespace

int main(int argc, char** argv) {
    const int transactions = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int reports = argc > 2 ? std::atoi(argv[2]) : 3;
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const std::string root = (std::filesystem::temp_directory_path() / "storetally_bench").string();
    std::filesystem::remove_all(root);
    const std::string data = root + "/data";
    std::filesystem::create_directories(data);
    for (const char* name : {"PLU", "DEPT", "SALESDIGEST", "PROFILE", "USER"})
        write_file(data + "/" + name + ".DEF",
                   read_file(std::string(STORETALLY_SCHEMA_DIR) + "/" + name + ".DEF"));
    std::vector<std::uint8_t> sys(reg::kRegSysTagBytes, 0);
    platform::write_text(sys, shared::systag_field(shared::SysTagField::data_directory), data);
    platform::write_text(sys, shared::systag_field(shared::SysTagField::alternate_data_directory), data);
    platform::write_text(sys, shared::systag_field(shared::SysTagField::multi_user), "Y");
    write_file(root + "/systag.dat", bytes(sys));
    std::vector<std::uint8_t> store(reg::kRegStoreTagBytes, 0);
    platform::write_text(store, shared::storetag_field(shared::StoreTagField::pay_type), "CASH", 0);
    platform::write_text(store, shared::storetag_field(shared::StoreTagField::pay_type), "CARD", 1);
    write_file(data + "/storetag.dat", bytes(store));

    platform::SystemClock clock;
    platform::ui::ScriptedUi ui;
    platform::ui::ScopedUi scoped(ui);
    reg::RegisterDataContext context(clock, ui, root);
    context.set_data_dir_mode(true, false);
    reg::RegisterSettings settings(context);
    settings.read_system_tag();
    reg::BpLayer layer(settings);
    reg::LaunchParams launch(settings);
    storetally::RegisterParts parts(context, settings, layer, launch);

    const std::int32_t first_day = reg::packed_to_daynum(reg::pack_date(24, 1, 1));
    const auto fill_start = Clock::now();
    {
        const int h = layer.bp_open("salesdigest");
        reg::BpRecord rec = layer.bp_alloc_record(h);
        for (int i = 0; i < transactions; ++i) {
            layer.bp_clear_record(h, rec);
            reg::RecordView v = layer.view(h, rec);
            v.set_date("JDATE", reg::daynum_to_packed(first_day + i % 365));
            v.set_number("TERMINAL#", 1 + i % 4);
            v.set_number("CLERK#", 1 + i % 9);
            v.set_number("CASHIER#", 1 + i % 5);
            v.set_number("TYPE", i % 50 == 0 ? 1 : 0);
            v.set_number("TAXABLE", 10 + i % 17);
            v.set_number("TAX1", 0.5);
            v.set_number("TOTAL", 10.5 + i % 17);
            v.set_number("PAYAMOUNT", 10.5 + i % 17, i % 2);
            layer.bp_append(h, rec);
        }
        layer.bp_close(h);
        const int p = layer.bp_open("PROFILE");
        reg::BpRecord line = layer.bp_alloc_record(p);
        for (int i = 0; i < 3 * transactions; ++i) {
            layer.bp_clear_record(p, line);
            reg::RecordView v = layer.view(p, line);
            v.set_date("JDATE", reg::daynum_to_packed(first_day + (i / 3) % 365));
            v.set_text("DEPT", std::to_string(1 + i % 40));
            v.set_number("CLERK#", 1 + i % 9);
            v.set_number("QTY", 1);
            v.set_number("AMOUNT", 3 + i % 7);
            layer.bp_append(p, line);
        }
        layer.bp_close(p);
    }
    std::printf("tables filled in %.1f s\n",
                std::chrono::duration<double>(Clock::now() - fill_start).count());

    storetally::SummaryTables tables;
    auto open = [&](const char* name, const char* tag, int& handle, reg::BpRecord& rec) {
        handle = layer.bp_open(name);
        rec = layer.bp_alloc_record(handle);
        layer.bp_select_tag(handle, tag);
    };
    open("PLU", "CODE", tables.plu, tables.plu_rec);
    open("DEPT", "CODE", tables.dept, tables.dept_rec);
    open("salesdigest", "JDATE", tables.sales, tables.sales_rec);
    open("PROFILE", "JDATE", tables.profile, tables.profile_rec);
    double total = 0;
    for (int r = 0; r < reports; ++r) {
        storetally::TFormSummary window(parts.context(), tables, nullptr);
        const auto start = Clock::now();
        window.BuildSummary(1);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        total += seconds;
        std::printf("report %d: %zu lines, %.3f s\n", r + 1, window.Lines().size(), seconds);
    }
    std::printf("BuildSummary over %d transactions and %d department lines: %.3f s per report\n",
                transactions, 3 * transactions, reports > 0 ? total / reports : 0.0);
    for (int* h : {&tables.plu, &tables.dept, &tables.sales, &tables.profile})
        layer.bp_close(*h);
    std::filesystem::remove_all(root);
    return 0;
}
