// Helper program for the counter tests: takes numbers from one SYSVARS.DBF counter the way a
// workstation does. Arguments: data directory, counter name, count. Prints "ready", waits
// for a line on stdin (so several takers start together), then prints each code taken, one
// per line ("error <counter>" when a take fails), and "done".
#include <QApplication>

#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/time/clock.h"
#include "platform/ui/record_lock_window.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/history_fields.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/record_lock_wait.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: counter_taker <data directory> <counter> <count>\n";
        return 2;
    }
    // The record-lock window may be shown while the other taker holds the row.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    shared::SetupContext setup;
    setup.DataDir = argv[1];
    platform::SystemClock clock;
    platform::ui::RecordLockNotice notice;
    bo::RecordLockWait wait(
        clock, [](int) {}, notice);
    wait.poll_ms = 1;
    bo::TOrvantaTable table(setup, clock);
    table.SetTableName("SYSVARS.DBF");
    table.SetIndexName("VARCODE");
    try {
        table.Open();
    } catch (const std::exception& e) {
        std::cout << "error " << e.what() << std::endl;
        return 1;
    }
    bo::TSysVars_Tablefields counter(&table, &table, &wait);
    std::cout << "ready" << std::endl;
    std::string go;
    std::getline(std::cin, go);
    const int count = std::atoi(argv[3]);
    for (int i = 0; i < count; ++i) {
        const std::string code = counter.TakeNextCode(argv[2]);
        std::cout << (code.empty() ? std::string("error ") + argv[2] : code) << '\n';
    }
    std::cout << "done" << std::endl;
    return 0;
}
