// Helper program for the posting crash test: the register on terminal 1 of a demo store built
// before, offscreen, as the program runs it, rings the item codes of its arguments and tenders
// cash, ending itself (_exit 77) at one point of the sale's posting through the posting
// record's crash-point hook. Prints "open <posnum> <total>" before the tender and "finished"
// when the posting was not stopped. Arguments: the store's folder, the crash point's number
// (-1: none), the point's index (the stock write it follows, or the kept change), the cash
// amount, the item codes. The hook is set before the start-up, so that a point of the changes
// kept for busy records, which the start-up tries, stops it there.
#include <QApplication>
#include <QtGlobal>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "demo_register.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "register/keys/key_input_path.h"
#include "register/sale/posting_journal.h"
#include "shared/sale/transaction_buffer.h"

namespace {

constexpr int kFirstTenderFunction = 10;
constexpr int kStoppedCode = 77;

int stop_point = -1;
int stop_index = 0;

void stop_here(reg::PostingPoint point, int index) {
    if (static_cast<int>(point) == stop_point && index == stop_index) {
        std::fflush(nullptr);
        _exit(kStoppedCode);
    }
}

int fail(const std::string& why) {
    std::cout << "failed: " << why << std::endl;
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::cerr << "usage: posting_crash <store> <point> <index> <cash> <item code>...\n";
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        const std::string store = argv[1];
        stop_point = std::atoi(argv[2]);
        stop_index = std::atoi(argv[3]);
        if (stop_point >= 0) reg::SetPostingCrashHook(stop_here);
        testsupport::DemoTill demo(testsupport::DemoTill::Existing{}, store,
                                   platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0));
        if (const std::string refused = demo.open_signed_in(); !refused.empty()) return fail(refused);
        testsupport::DemoRegister& till = demo.till();

        for (int i = 5; i < argc; ++i) {
            till.context.SetEntryText(argv[i]);
            reg::RunKeyPath(till.context, reg::key_code::Enter, 0);
        }
        const shared::TransactionBuffer& sale = *till.context.Transaction;
        std::cout << "open " << platform::trim(sale.header().text("posnum")) << ' '
                  << platform::format_c("%.2f", sale.header().real("total")) << std::endl;

        till.context.SetEntryText(argv[4]);
        reg::RunKeyPath(till.context, 0, kFirstTenderFunction);
        if (till.context.Transaction->header().integer("status") != 1)
            return fail("the sale was not finished: " + till.ui.transcript());
        std::cout << "finished" << std::endl;
    } catch (const std::exception& error) {
        return fail(error.what());
    }
    return 0;
}
