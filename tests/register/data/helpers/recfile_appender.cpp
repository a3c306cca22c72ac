// Test helper: appends records to a shared record file. Arguments: path, count, tag.
// Prints "ready", waits for a line on stdin, opens the file (created when missing), appends
// `count` records "<tag>-<n>" and prints "done <failures>" ("open failed" when it cannot open).
#include <cstdio>
#include <iostream>
#include <string>

#include "platform/time/clock.h"
#include "platform/ui/scripted_ui.h"
#include "register/data/data_context.h"
#include "register/data/record_file.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: recfile_appender path count tag\n");
        return 2;
    }
    platform::ui::ScriptedUi ui;
    reg::RegisterDataContext context(platform::system_clock(), ui);
    reg::RecordFiles files(context);
    std::cout << "ready" << std::endl;
    std::string line;
    std::getline(std::cin, line);
    // Opened after the signal, so that two helpers may create a missing file at once.
    const int slot = files.recfile_open(argv[1], 1, true, true, false);
    if (slot < 0) {
        std::cout << "open failed" << std::endl;
        return 1;
    }
    const int count = std::stoi(argv[2]);
    int failures = 0;
    for (int i = 0; i < count; ++i) {
        const std::string record = std::string(argv[3]) + "-" + std::to_string(i);
        if (files.recfile_append(slot,
                                 {reinterpret_cast<const std::uint8_t*>(record.data()), record.size()}) != 0)
            ++failures;
    }
    files.recfile_close(slot);
    std::cout << "done " << failures << std::endl;
    return 0;
}
