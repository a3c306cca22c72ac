// Test helper: a register process appending sales to its SALES.DAT through add_sales_dat.
// Arguments: the register's working directory (with its settings records), a count and a
// tag. Prints "ready", waits for a line on stdin, appends `count` sales built by
// saletest::appender_sale(tag, n), n from 0, and prints "done <failures>".
#include <cstdio>
#include <iostream>
#include <string>

#include "../sale_store.h"
#include "platform/time/clock.h"
#include "platform/ui/scripted_ui.h"
#include "register/core/sales_file.h"
#include "register/data/data_context.h"
#include "register/data/record_file.h"
#include "register/data/settings_files.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: sales_appender working-directory count tag\n");
        return 2;
    }
    platform::ui::ScriptedUi ui;
    reg::RegisterDataContext context(platform::system_clock(), ui, argv[1]);
    reg::RegisterSettings settings(context);
    settings.read_system_tag();
    settings.terminal_tag();
    settings.store_tag();
    reg::RecordFiles files(context);
    std::int64_t browse = 0;
    int slot = -1;
    reg::SalesFileForm form{.files = files,
                            .settings = settings,
                            .backup_posnum_text = {},
                            .backup_posnum = 0,
                            .log = {},
                            .report_file_error = {},
                            .browse_position = browse,
                            .sales_slot = slot};
    std::cout << "ready" << std::endl;
    std::string line;
    std::getline(std::cin, line);
    const int count = std::stoi(argv[2]);
    const std::string tag = argv[3];
    int failures = 0;
    for (int n = 0; n < count; ++n) {
        std::vector<std::uint8_t> sale = saletest::appender_sale(tag, n);
        if (reg::add_sales_dat(form, sale.data(), sale.size()) != 0) ++failures;
    }
    std::cout << "done " << failures << std::endl;
    return 0;
}
