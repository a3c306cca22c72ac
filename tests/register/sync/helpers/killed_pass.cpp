// Test helper: a register's feed pass that is killed (SIGKILL) part-way.
// Usage: killed_pass <register root> <terminal dir> <batch limit> <pump|handler> <line>
// The pass's first handler records field 2 of every line it applies by appending it, with a
// LF, to <terminal dir>/APPLIED.TXT. With "pump" the process kills itself in the pump that
// follows line <line>; with "handler" inside the handler of line <line>, once that line is
// recorded. The register runs over its own directories under <register root>. Prints
// "ERROR <reason>" and exits 2 on a failure; "DONE" when no kill came.
#include <signal.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/fs/files.h"
#include "register/sync/feed_pass.h"
#include "register_fixture.h"

int main(int argc, char** argv) {
    if (argc < 6) {
        std::cerr << "usage: " << argv[0] << " register-root terminal-dir limit pump|handler line\n";
        return 2;
    }
    const std::string root = argv[1];
    const std::string terminal = argv[2];
    const bool in_handler = std::string(argv[4]) == "handler";
    const long kill_line = std::atol(argv[5]);
    try {
        testsupport::RegisterFixture fx(root);
        reg::FeedPass pass(fx.context);
        long lines = 0;
        const std::string applied = terminal + "/APPLIED.TXT";
        pass.Handlers().insert(pass.Handlers().begin(), {"recorder", [&](reg::FeedPass& p) {
                                                             platform::fs::append_file(applied,
                                                                                       p.FieldText(2) + "\n");
                                                             if (in_handler && ++lines == kill_line)
                                                                 ::raise(SIGKILL);
                                                             return 1;
                                                         }});
        reg::FeedPassEnvironment environment;
        environment.terminal_dir = terminal;
        environment.batch_limit = std::atol(argv[3]);
        long pumped = 0;
        environment.pump = [&] {
            if (!in_handler && ++pumped == kill_line) ::raise(SIGKILL);
        };
        pass.ApplyFeed(environment);
    } catch (const std::exception& e) {
        std::cout << "ERROR " << e.what() << std::endl;
        return 2;
    }
    std::cout << "DONE" << std::endl;
    return 0;
}
