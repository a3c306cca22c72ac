// Benchmark of the register's sale files: add_sales_dat of a 20-line sale into a SALES.DAT
// that already holds 100,000 sales (each append opens the shared file, takes the header lock,
// writes, re-opens and closes), and the rewrite of the current-sale mirror CURRENT.DAT with a
// 100-line sale. Prints the time per operation. Optional argument: the number of timed
// operations of each kind (default 2000).
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/time/clock.h"
#include "platform/ui/scripted_ui.h"
#include "register/core/current_sale_mirror.h"
#include "register/core/sales_file.h"
#include "register/data/data_context.h"
#include "register/data/record_file.h"
#include "register/data/settings_files.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        std::perror(path.c_str());
        std::exit(1);
    }
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// A sale of `lines` lines with a register number and a little in every line.
shared::TransactionBuffer make_sale(int lines, int number) {
    shared::TransactionBuffer sale(lines);
    sale.new_transaction();
    char posnum[16];
    std::snprintf(posnum, sizeof posnum, "%06d", number % 1000000);
    sale.header().set_text("posnum", posnum);
    sale.header().set_integer("status", 1);
    sale.header().set_real("total", 1.25 * lines);
    shared::SaleLine line;
    for (int i = 0; i < lines; ++i) {
        line.fields().set_text("code", "ITEM" + std::to_string(i));
        line.fields().set_text("desc", "Article of the benchmark");
        line.fields().set_real("qty", 1);
        line.fields().set_real("amount", 1.25);
        sale.add_line(line);
    }
    return sale;
}

} // namespace

int main(int argc, char** argv) {
    const int operations = argc > 1 ? std::atoi(argv[1]) : 2000;
    constexpr int kExisting = 100000;

    char tmpl[] = "/tmp/sales_file_bench.XXXXXX";
    if (mkdtemp(tmpl) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string root = tmpl;
    const std::string work = root + "/work";
    const std::string term = root + "/TERM1";
    std::filesystem::create_directories(work);
    std::filesystem::create_directories(term);

    // Terminal 1 of a store whose list entry 1 is TERM1; the data directory is the root.
    std::vector<std::uint8_t> sys(shared::kSysTagSize, 0);
    platform::write_text(sys, shared::systag_field(shared::SysTagField::data_directory), root);
    write_file(work + "/systag.dat", sys);
    std::vector<std::uint8_t> termtag(shared::kTermTagSize, 0);
    platform::write_int(termtag, shared::termtag_field(shared::TermTagField::terminal_num), 1);
    write_file(work + "/termtag.dat", termtag);
    std::vector<std::uint8_t> store(shared::kStoreTagSize, 0);
    platform::write_text(store, shared::storetag_field(shared::StoreTagField::TerminalDirs), term, 1);
    write_file(root + "/storetag.dat", store);

    platform::ui::ScriptedUi ui;
    reg::RegisterDataContext context(platform::system_clock(), ui, work);
    reg::RegisterSettings settings(context);
    settings.read_system_tag();
    settings.terminal_tag();
    settings.store_tag();
    reg::RecordFiles files(context);

    // SALES.DAT with 100,000 sales of 0 to 5 lines, written through one open slot.
    auto start = Clock::now();
    {
        const int slot = files.recfile_open(reg::sales_file_path(settings), 1, true, false, true);
        if (slot < 0) {
            std::fprintf(stderr, "cannot create SALES.DAT in %s\n", term.c_str());
            return 1;
        }
        std::vector<shared::TransactionBuffer> kinds;
        for (int lines = 0; lines <= 5; ++lines)
            kinds.push_back(make_sale(lines, lines));
        for (int i = 0; i < kExisting; ++i) {
            const std::span<const std::uint8_t> record = kinds[i % 6].stored_record();
            if (files.recfile_append(slot, record) != 0) {
                std::fprintf(stderr, "append %d failed\n", i);
                return 1;
            }
        }
        files.recfile_close(slot);
    }
    const double fill_s = seconds_since(start);
    const auto fill_bytes = std::filesystem::file_size(term + "/SALES.DAT");

    // add_sales_dat of a 20-line sale.
    std::int64_t browse = 0;
    int sales_slot = -1;
    reg::SalesFileForm form{.files = files,
                            .settings = settings,
                            .backup_posnum_text = "000001",
                            .backup_posnum = 1,
                            .log = [](std::string_view) {},
                            .report_file_error = {},
                            .browse_position = browse,
                            .sales_slot = sales_slot};
    shared::TransactionBuffer sale20 = make_sale(20, 7);
    start = Clock::now();
    for (int i = 0; i < operations; ++i) {
        if (reg::add_sales_dat(form, sale20) != 0) {
            std::fprintf(stderr, "add_sales_dat %d failed\n", i);
            return 1;
        }
    }
    const double add_s = seconds_since(start);

    // The mirror rewrite of a 100-line sale.
    shared::TransactionBuffer sale100 = make_sale(100, 8);
    const int mirror = files.recfile_open(work + "/CURRENT.DAT", 1, false, true, false);
    if (mirror < 0) {
        std::fprintf(stderr, "cannot create CURRENT.DAT\n");
        return 1;
    }
    start = Clock::now();
    for (int i = 0; i < operations; ++i) {
        if (reg::rewrite_current_transaction(files, mirror, sale100) != 0) {
            std::fprintf(stderr, "rewrite %d failed\n", i);
            return 1;
        }
    }
    const double mirror_s = seconds_since(start);
    files.recfile_close(mirror);

    std::printf("SALES.DAT filled with %d sales (%.1f MB) in %.2f s\n", kExisting, fill_bytes / 1e6, fill_s);
    std::printf("add_sales_dat, 20-line sale (%zu bytes), into 100,000 sales: %.1f us per sale (%d sales)\n",
                sale20.stored_size(), add_s * 1e6 / operations, operations);
    std::printf("mirror rewrite, 100-line sale (%zu bytes): %.1f us per rewrite (%d rewrites)\n",
                sale100.stored_size(), mirror_s * 1e6 / operations, operations);

    std::filesystem::remove_all(root);
    return 0;
}
