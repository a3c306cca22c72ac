// Test helper: takes a record lock through the register's record layer and writes the record
// when told. Arguments: working directory (with systag.dat), file name, record number.
// Prints "locked" (or "failed <status>") after bp_lock_check; then, for each stdin line:
// "write" rewrites the record and prints "written <result>"; "quit" (or end of input) ends.
#include <iostream>
#include <string>

#include "platform/time/clock.h"
#include "platform/ui/scripted_ui.h"
#include "register/data/data_context.h"
#include "register/data/record_layer.h"
#include "register/data/settings_files.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: bp_record_locker working_dir file recno\n";
        return 2;
    }
    platform::ui::ScriptedUi ui;
    reg::RegisterDataContext context(platform::system_clock(), ui, argv[1]);
    reg::RegisterSettings settings(context);
    settings.read_system_tag();
    reg::BpLayer layer(settings);
    const int handle = layer.bp_open(argv[2]);
    if (handle < 0) {
        std::cout << "failed open" << std::endl;
        return 1;
    }
    reg::BpRecord rec = layer.bp_alloc_record(handle);
    if (layer.bp_read_record(handle, static_cast<std::uint32_t>(std::stoul(argv[3])), rec) != 1) {
        std::cout << "failed read" << std::endl;
        return 1;
    }
    const int status = layer.bp_lock_check(handle, rec, "test");
    std::cout << (status == 1 ? "locked" : "failed " + std::to_string(status)) << std::endl;
    std::string line;
    while (std::getline(std::cin, line) && line != "quit") {
        if (line == "write") std::cout << "written " << layer.bp_write(handle, rec) << std::endl;
    }
    layer.bp_close(handle);
    return 0;
}
