// Helper program for the random-kill test: the register on terminal 1 of a demo store built
// before, offscreen, as the program runs it, ringing and cash-tendering sales through the key
// path one after another until the test kills it.
//
// Arguments: the store's folder, a seed, and the number of sales to ring (0: only start up,
// with whatever the start-up recovers, and end). It prints, each line written whole at once:
//   "ready"                  the register is up and the cashier signed in
//   "TENDER <posnum>"        the sale's items are rung; the cash tender key is pressed next
//   "TENDERED <posnum>"      the tender key returned and the sale is closed
//   "failed: <why>"          something on the way did not work (the program then ends with 1)
// A sale the start-up resumes (an earlier copy was killed while ringing it) gets more items
// and is tendered like the others.
#include <QApplication>
#include <QtGlobal>

#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <random>
#include <string>

#include "demo_register.h"
#include "demo_store.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "register/keys/sale_state_keys.h"
#include "shared/sale/transaction_buffer.h"

namespace {

// Register functions of the keys pressed (touch keys carry these numbers).
constexpr int kLoopMultiply = 1;
constexpr int kLoopTenderKeyBase = 9; // TENDER_n is 9 + n

// Plain demo items, without deposits: untaxed and taxed, in three departments.
constexpr const char* kLoopItems[] = {"1001", "1002", "1003", "1004", "1005",
                                      "1007", "3001", "3003", "5001", "5002"};

// One whole line in one write, so that a kill never leaves half a line on the pipe.
void say(const std::string& text) {
    const std::string line = text + "\n";
    if (::write(STDOUT_FILENO, line.data(), line.size()) < 0) std::_Exit(3);
}

int fail(const std::string& why) {
    say("failed: " + why);
    return 1;
}

std::string posnum_of(const testsupport::DemoRegister& till) {
    return platform::trim(till.context.Transaction->header().text("posnum"));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: posting_loop <store> <seed> <sales>\n";
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        const std::string store = argv[1];
        std::mt19937 random(static_cast<std::mt19937::result_type>(std::strtoul(argv[2], nullptr, 10)));
        const long sales = std::strtol(argv[3], nullptr, 10);

        testsupport::DemoTill demo(testsupport::DemoTill::Existing{}, store,
                                   platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0));
        if (const std::string refused = demo.open_signed_in(); !refused.empty()) return fail(refused);
        testsupport::DemoRegister& till = demo.till();
        say("ready");

        std::uniform_int_distribution<int> item_count(1, 4);
        std::uniform_int_distribution<int> item(0, static_cast<int>(std::size(kLoopItems)) - 1);
        std::uniform_int_distribution<int> quantity(1, 4);
        std::uniform_int_distribution<int> change(0, 2);
        for (long n = 0; n < sales; ++n) {
            for (int i = item_count(random); i > 0; --i) {
                const int q = quantity(random);
                if (q > 1) demo.key(std::to_string(q), kLoopMultiply);
                demo.key(kLoopItems[item(random)]);
            }
            if (!till.context.Sale.open) return fail("no sale open after the items: " + till.ui.transcript());
            const std::string posnum = posnum_of(till);
            const double due = till.context.Transaction->header().real("total");
            // Exact cash, or a round amount above the total that gives change.
            const double paid = change(random) == 0 ? static_cast<double>(static_cast<long>(due) + 20) : due;
            say("TENDER " + posnum);
            demo.key(platform::format_c("%.2f", paid), kLoopTenderKeyBase + demostore::kCashTender);
            if (!reg::IsSaleClosed(till.context))
                return fail("sale " + posnum + " still open after the cash tender: " + till.ui.transcript());
            say("TENDERED " + posnum);
        }
        demo.close();
    } catch (const std::exception& error) {
        return fail(error.what());
    }
    return 0;
}
