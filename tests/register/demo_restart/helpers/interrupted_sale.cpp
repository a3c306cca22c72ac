// Helper program for the restart test: the register on terminal 1 of a demo store built
// before, offscreen, as the program runs it (the single-copy lock of the terminal's
// directory, the program's hosts, the main form, the start-up with the cashier's sign-in
// typed into its dialog), then the item codes of the arguments typed and entered through the
// key path. Prints "open <posnum> <lines> <total>" (lines: all of the sale's lines, the
// receipt header's text lines too) once the sale is open with its items and waits for its
// stdin to end; the test kills it before that. Prints "failed: <why>" and ends with 1 when
// something on the way does not work. Arguments: the store's folder, then the item codes; an
// argument "cash:<amount>" tenders that amount with the first pay type's key instead (a part
// payment that leaves the sale open).
#include <QApplication>
#include <QtGlobal>

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>

#include "demo_register.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "register/keys/key_input_path.h"
#include "register/signin/enter_exit_dlg.h"
#include "shared/sale/transaction_buffer.h"

namespace {

// The entry that tenders an amount, and the register function of the first pay type's key.
constexpr const char* kCashPrefix = "cash:";
constexpr int kFirstTenderFunction = 10;

int fail(const std::string& why) {
    std::cout << "failed: " << why << std::endl;
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: interrupted_sale <store> <item code>...\n";
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        const std::string store = argv[1];
        testsupport::DemoTill demo(testsupport::DemoTill::Existing{}, store,
                                   platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0));
        if (const std::string refused = demo.open_signed_in(); !refused.empty()) return fail(refused);
        testsupport::DemoRegister& till = demo.till();

        int typed_items = 0;
        for (int i = 2; i < argc; ++i) {
            const std::string entry = argv[i];
            if (entry.starts_with(kCashPrefix)) {
                till.context.SetEntryText(entry.substr(std::string_view(kCashPrefix).size()));
                reg::RunKeyPath(till.context, 0, kFirstTenderFunction);
                continue;
            }
            till.context.SetEntryText(entry);
            reg::RunKeyPath(till.context, reg::key_code::Enter, 0);
            ++typed_items;
        }
        // The sale's item lines (the receipt header's text lines aside).
        const shared::TransactionBuffer& sale = *till.context.Transaction;
        int items = 0;
        for (int i = 0; i < sale.line_count(); ++i)
            if (sale.line(i).integer("type") == 0 && !sale.line(i).text("code").empty()) ++items;
        if (!till.context.Sale.open || items != typed_items)
            return fail("the sale holds " + std::to_string(items) + " item lines of " +
                        std::to_string(sale.line_count()));
        std::cout << "open " << platform::trim(sale.header().text("posnum")) << ' ' << sale.line_count()
                  << ' ' << platform::format_c("%.2f", sale.header().real("total")) << std::endl;

        // Still running, the register open and the sale in it: the test ends this process.
        std::string line;
        while (std::getline(std::cin, line)) {
        }
    } catch (const std::exception& error) {
        return fail(error.what());
    }
    return 0;
}
