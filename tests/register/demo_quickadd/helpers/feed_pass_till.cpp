// Helper program for the quick add test: the register on terminal 2 of a demo store built
// before, offscreen, with the program's hosts and synchronisation dialog, through its start-up,
// then one feed pass of its change feed waited for. Prints "applied" when the pass ran, or
// "failed: <why>" and ends with 1. Argument: the store's folder.
#include <QApplication>
#include <QtGlobal>

#include <exception>
#include <iostream>
#include <string>

#include "demo_register.h"
#include "platform/time/datetime.h"
#include "register/keys/escape_exit.h"
#include "register/sync/part_sync_dialog.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: feed_pass_till <store>\n";
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        testsupport::DemoTill demo(testsupport::DemoTill::Existing{}, argv[1],
                                   platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0));
        demo.program_hosts = true;
        demo.part_sync_factory = reg::MakePartSyncDialog;
        reg::TForm1& form = demo.open(2);
        if (form.begin_stuff() <= 0) {
            std::cout << "failed: the start-up of terminal 2 did not sign in" << std::endl;
            return 1;
        }
        reg::RunPartSync(demo.context(), 0, reg::sync_mode::UpdateOnly);
        if (!demo.context().PartSync) {
            std::cout << "failed: no synchronisation dialog" << std::endl;
            return 1;
        }
        std::cout << "applied" << std::endl;
        demo.close();
        return 0;
    } catch (const std::exception& e) {
        std::cout << "failed: " << e.what() << std::endl;
        return 1;
    }
}
