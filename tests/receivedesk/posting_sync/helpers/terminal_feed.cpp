// Test helper: a register terminal's feed pass on a demo store built before, run by the
// program's synchronisation dialog as its feed timer runs it, with look-ups in the register's
// own tables. Usage: terminal_feed <store folder> <terminal number>
// Prints "ready" once the dialog is prepared; then, per line on stdin: "pass" runs one feed
// pass and prints "PASSED"; "onhand <code>" prints "ONHAND <quantity>" from the register's
// item table, or "MISSING"; "serial <code> <serial>" prints "KNOWN" or "UNKNOWN" from the
// register's serial master. Prints "failed: <why>" and exits 1 on a failure. The end of input
// ends the process.
#include <QApplication>
#include <QtGlobal>

#include <unistd.h>

#include <exception>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "demo_register.h"
#include "platform/text/format.h"
#include "platform/time/datetime.h"
#include "register/sync/part_sync_dialog.h"
#include "register/sync/sync_engine.h"
#include "register/tables/table_classes.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: terminal_feed <store> <terminal>\n";
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        const std::string term = std::string(argv[1]) + "/term" + argv[2];
        if (::chdir(term.c_str()) != 0) throw std::runtime_error("no folder " + term);
        testsupport::DemoRegister till(term,
                                       platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0));
        till.context.LoadSettingsRecords();
        const auto dialog =
            std::dynamic_pointer_cast<reg::TPartSyncDlg>(reg::MakePartSyncDialog(till.context));
        if (!dialog || dialog->Prepare(till.context) != 0)
            throw std::runtime_error("the dialog is not prepared");
        std::cout << "ready" << std::endl;
        for (std::string line; std::getline(std::cin, line);) {
            if (line == "pass") {
                dialog->Engine().TimerLocalDBTimer();
                std::cout << "PASSED" << std::endl;
            } else if (line.rfind("onhand ", 0) == 0) {
                reg::TTablePlu items(till.settings);
                items.Open();
                if (items.FindCode(line.substr(7)))
                    std::cout << "ONHAND " << platform::float_to_str(items.FieldByName("OH_QTY").AsFloat())
                              << std::endl;
                else
                    std::cout << "MISSING" << std::endl;
                items.Close();
            } else if (line.rfind("serial ", 0) == 0) {
                const std::string rest = line.substr(7);
                const auto blank = rest.find(' ');
                reg::TTableSnMasterFrnt master(till.settings);
                bool known = false;
                try {
                    master.Open();
                    known = blank != std::string::npos &&
                            master.FindCodeEsn(rest.substr(0, blank), rest.substr(blank + 1));
                    master.Close();
                } catch (const std::exception&) {
                    known = false;
                }
                std::cout << (known ? "KNOWN" : "UNKNOWN") << std::endl;
            }
        }
    } catch (const std::exception& e) {
        std::cout << "failed: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
