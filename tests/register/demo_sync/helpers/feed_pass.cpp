// Test helper: a terminal's feed pass on a demo store built before, run by the program's
// synchronisation dialog as its feed timer runs it, and the register's item look-up.
// Usage: feed_pass <store folder> [<terminal number>, default 2]
// Prints "ready" once the dialog is prepared; then each line "pass" on stdin runs one feed
// pass and prints "PASSED", and "price <code>" prints "PRICE <price>" from the register's item
// table, or "MISSING"; "customer <code>" prints "PHONE <phone>" from the register's customer
// table, or "MISSING"; "settings" prints "LINK <link mode> BATCH <feed batch limit>" as the
// synchronisation reads them from the store record; "tax <tax> <code>" prints "TAX <rate>" from
// the store record the register's settings reader loads; "relay" prints "RELAY STOCK <0 or 1>",
// whether the synchronisation relays stock changes; "mix <group>" prints the register's
// mix-and-match group. Prints "failed: <why>" and exits 1 on a failure. The end of input ends
// the process. "item <code>" prints "ITEM <description>|<department>|<tax code>|<price>"
// from the register's item table, or "MISSING".
#include <QApplication>
#include <QtGlobal>

#include <unistd.h>

#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "demo_register.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "register/core/setting_numbers.h"
#include "register/sync/part_sync_dialog.h"
#include "register/sync/relay_to_terminals.h"
#include "register/sync/sync_engine.h"
#include "register/tables/orvanta_table.h"
#include "register/tables/table_classes.h"
#include "shared/settings/storetag_layout.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::cerr << "usage: feed_pass <store> [<terminal>]\n";
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        const std::string term = std::string(argv[1]) + "/term" + (argc == 3 ? argv[2] : "2");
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
            } else if (line == "settings") {
                std::cout << "LINK " << dialog->Engine().LinkMode() << " BATCH "
                          << reg::StoreNumber(dialog->Engine().context(),
                                              shared::StoreTagField::offline_update_iterations)
                          << std::endl;
            } else if (line == "relay") {
                // "relay": whether the synchronisation relays this terminal's stock changes.
                std::cout << "RELAY STOCK "
                          << (reg::RelayWanted(dialog->Engine(), reg::relay_kind::Stock, {}) ? 1 : 0) << std::endl;
            } else if (line.rfind("tax ", 0) == 0) {
                // "tax <tax 1 or 2> <tax code 1 to 10>": the rate as the register's settings
                // reader has it in the store record.
                const int tax = std::stoi(line.substr(4, 1)) - 1;
                const int code = std::stoi(line.substr(6)) - 1;
                const std::uint8_t* block = till.settings.store_tag();
                const platform::BinaryField& rates = shared::storetag_field(shared::StoreTagField::tax_rate);
                float rate = 0;
                if (block) std::memcpy(&rate, block + rates.offset + 4 * (tax * 12 + code), sizeof rate);
                std::cout << "TAX " << platform::float_to_str(rate) << std::endl;
            } else if (line.rfind("customer ", 0) == 0) {
                // "customer <code>": the phone of the register's customer record.
                reg::TTableCustomer customers(till.settings);
                customers.Open();
                if (customers.FindKey(line.substr(9)))
                    std::cout << "PHONE " << customers.FieldByName("PHONE").AsString() << std::endl;
                else
                    std::cout << "MISSING" << std::endl;
                customers.Close();
            } else if (line.rfind("mix ", 0) == 0) {
                // "mix <group>": "MIX <type> <base qty> <base price> <unit price> <method>" from
                // the register's mix-and-match file, or "MISSING".
                reg::TOrvantaTable groups(till.settings, "mixmatch.dbf");
                groups.Open();
                if (groups.Locate("CODE", {platform::data::FieldValue(std::int64_t(std::stoi(line.substr(4))))})) {
                    std::cout << "MIX";
                    for (const char* name : {"TYPE", "BASE_QTY", "BASE_PRICE", "UNIT_PRICE", "METHOD"})
                        std::cout << " " << platform::float_to_str(groups.FieldByName(name).AsFloat());
                    std::cout << std::endl;
                } else {
                    std::cout << "MISSING" << std::endl;
                }
                groups.Close();
            } else if (line.rfind("item ", 0) == 0) {
                // "item <code>": "ITEM <description>|<department>|<tax code>|<price>" from the
                // register's item table, or "MISSING".
                reg::TTablePlu items(till.settings);
                items.Open();
                if (items.FindCode(line.substr(5)))
                    std::cout << "ITEM " << platform::trim(items.FieldByName("DESC").AsString()) << "|"
                              << items.FieldByName("DEPT").AsInteger() << "|"
                              << platform::trim(items.FieldByName("TAX_CODE").AsString()) << "|"
                              << platform::float_to_str(items.FieldByName("PRICE").AsFloat()) << std::endl;
                else
                    std::cout << "MISSING" << std::endl;
                items.Close();
            } else if (line.rfind("price ", 0) == 0) {
                reg::TTablePlu items(till.settings);
                items.Open();
                if (items.FindCode(line.substr(6)))
                    std::cout << "PRICE " << platform::float_to_str(items.FieldByName("PRICE").AsFloat())
                              << std::endl;
                else
                    std::cout << "MISSING" << std::endl;
                items.Close();
            }
        }
    } catch (const std::exception& e) {
        std::cout << "failed: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
