// Helper program for the peer channel tests: listens under <name> (after switching to the
// user id <uid> when one is given), prints "listening" (or "not listening"), then
// "got <line>" for every message, and ends when its stdin ends.
#include <QCoreApplication>
#include <QSocketNotifier>

#include <iostream>
#include <string>

#include <unistd.h>

#include "platform/native/peer_channel.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: peer_listener <name> [<uid>]\n";
        return 2;
    }
    if (argc == 3 && ::setuid(static_cast<uid_t>(std::stoul(argv[2]))) != 0) {
        std::cerr << "cannot switch to user " << argv[2] << "\n";
        return 3;
    }
    QCoreApplication app(argc, argv);
    platform::native::PeerListener listener(argv[1], [](const platform::native::PeerMessage& m) {
        std::cout << "got " << platform::native::peer_line(m) << std::endl;
    });
    std::cout << (listener.Listening() ? "listening" : "not listening") << std::endl;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) app.quit();
    });
    return app.exec();
}
