// Test helper: a second register redeeming from one house gift card. Arguments: the test's
// register root (as the register fixture lays it out), card number, amount in cents, count.
// Prints "ready" once its register is set up and waits for a line on stdin; then redeems the
// amount `count` times with kind "GC" (an attempt that meets the card locked by the other
// register past the table layer's retries is tried again) and prints
// "done <cents redeemed> <attempts tried again>".
#include <QApplication>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "register/cards/gift_card_dialog.h"
#include "register/data/rounding.h"
#include "register_fixture.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: house_redeemer root card cents count\n";
        return 2;
    }
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qt_argc = 1;
    QApplication app(qt_argc, argv);

    testsupport::RegisterFixture fx(argv[1]);
    fx.context.LoadSettingsRecords();
    const std::string card = argv[2];
    const double amount = std::stoi(argv[3]) / 100.0;
    const int count = std::stoi(argv[4]);
    std::cout << "ready" << std::endl;
    std::string line;
    std::getline(std::cin, line);

    reg::TForm3 dialog(fx.context);
    dialog.CardKind = "GC";
    long long cents = 0;
    int retried = 0;
    for (int i = 0; i < count; ++i) {
        for (;;) {
            try {
                if (dialog.HouseRedeem(card, "H", amount))
                    cents += static_cast<long long>(
                        reg::round_cents(dialog.HouseResult.redeemedAmount()) * 100 + 0.5);
                break;
            } catch (const std::exception& e) {
                if (++retried > 2000) {
                    std::cout << "failed " << e.what() << std::endl;
                    return 1;
                }
            }
        }
    }
    std::cout << "done " << cents << " " << retried << std::endl;
    return 0;
}
