// Helper program for the customer form's matching link: stands in for the charges matching
// program. Arguments: the listener name (its AppHandle) and the matching INI's path. Prints
// "listening", then for every message "got <message> <CustCode>" with the code the INI holds
// under [RemoteCaller] when the message arrives; ends when its stdin ends.
#include <QCoreApplication>
#include <QSocketNotifier>

#include <iostream>
#include <string>

#include <unistd.h>

#include "platform/ini/ini_file.h"
#include "platform/native/peer_channel.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: match_listener <name> <ini>\n";
        return 2;
    }
    QCoreApplication app(argc, argv);
    const std::string ini = argv[2];
    platform::native::PeerListener listener(argv[1], [&ini](const platform::native::PeerMessage& m) {
        const std::string code = platform::IniFile(ini).ReadString("RemoteCaller", "CustCode", "(none)");
        std::cout << "got " << m.message << " " << code << std::endl;
    });
    std::cout << (listener.Listening() ? "listening" : "not listening") << std::endl;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) app.quit();
    });
    return app.exec();
}
