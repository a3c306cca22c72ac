// Helper program for the linked registers test: the register of one terminal of a demo store
// built before, in the folder it runs in (a linked register's own folder), offscreen, as the
// program runs it: the program's synchronisation dialog, a clock that runs from the demo's date,
// and the Qt event loop run between sales, so that the synchronisation the register starts after
// a sale runs as it does in the program.
//
// Arguments: the store's folder and the terminal.
// Each line on stdin "sale <code> [<code> ...]" rings the items through the key path (the code
// typed, Return) and tenders the amount due in cash; then the events are run until the
// register's synchronisation is idle. The end of input ends the program (exit code 0).
// It prints, each line written whole at once:
//   "ready"                             the register is up and the cashier signed in
//   "SOLD <posnum> <total> <offline>"   a sale closed by its tender; <offline> is the register's
//                                       offline flag once its synchronisation is idle
//   "failed: <why>"                     something did not work (the program then ends with 1)
#include <QApplication>
#include <QtGlobal>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "demo_register.h"
#include "demo_store.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "register/keys/escape_exit.h"
#include "register/keys/sale_state_keys.h"
#include "register/sync/part_sync_dialog.h"
#include "shared/sale/transaction_buffer.h"

namespace {

constexpr int kLinkedTenderKeyBase = 9; // TENDER_n is 9 + n
// The longest a synchronisation after a sale may take (real milliseconds).
constexpr int kLinkedSyncLimitMs = 60000;

void say(const std::string& text) {
    const std::string line = text + "\n";
    if (::write(STDOUT_FILENO, line.data(), line.size()) < 0) std::_Exit(3);
}

int fail(const std::string& why) {
    say("failed: " + why);
    return 1;
}

// Runs the event loop until the register's synchronisation dialog has nothing busy, as the
// program's loop does between two sales; false when it is still busy after the limit.
bool run_until_synchronised(testsupport::DemoRegister& till) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLinkedSyncLimitMs);
    // A few rounds even when nothing is busy yet: a pass may be asked for by a posted message.
    for (int round = 0;; ++round) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        const reg::PartSyncDialog* dialog = till.context.PartSync.get();
        const bool busy = dialog && (dialog->PostingBusy() || dialog->UpdatingBusy());
        if (!busy && round >= 10) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: linked_till <store> <terminal>\n";
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        const std::string store = argv[1];
        const int terminal = std::atoi(argv[2]);
        testsupport::DemoTill demo(testsupport::DemoTill::Existing{}, store,
                                   platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0));
        demo.running_clock = true;
        demo.part_sync_factory = reg::MakePartSyncDialog; // as the program opens the register
        if (const std::string refused = demo.open_signed_in(terminal); !refused.empty()) return fail(refused);
        testsupport::DemoRegister& till = demo.till();
        if (!run_until_synchronised(till)) return fail("the start-up's synchronisation did not end");
        say("ready");

        for (std::string line; std::getline(std::cin, line);) {
            std::istringstream words(line);
            std::string word;
            words >> word;
            if (word != "sale") return fail("no such command: " + line);
            for (std::string code; words >> code;)
                demo.key(code);
            if (!till.context.Sale.open) return fail("no sale open after the items: " + till.ui.transcript());
            const std::string posnum = platform::trim(till.context.Transaction->header().text("posnum"));
            const std::string due =
                platform::format_c("%.2f", till.context.Transaction->header().real("total"));
            demo.key(due, kLinkedTenderKeyBase + demostore::kCashTender);
            if (!reg::IsSaleClosed(till.context))
                return fail("sale " + posnum + " still open after the tender: " + till.ui.transcript());
            if (!run_until_synchronised(till))
                return fail("the synchronisation after sale " + posnum + " did not end");
            say("SOLD " + posnum + " " + due + " " + std::to_string(till.context.OfflineFlag));
        }
        demo.close();
    } catch (const std::exception& error) {
        return fail(error.what());
    }
    return 0;
}
