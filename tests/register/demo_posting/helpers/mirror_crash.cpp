// Helper program for the open-sale mirror's kill test: the register of a demo store rings the
// item codes of its arguments and ends itself at one write point of the mirror's rewrite.
//
// The register is terminal 1 of a demo store built before, offscreen, as the program runs it; it
// ends itself (_exit 77) at the write point of the rewrite after the last item. Prints "open
// <posnum>" once the sale is open. Arguments: the store's folder, the write point (the count
// SetMirrorWriteHook gives), the item codes.
#include <QApplication>
#include <QtGlobal>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "demo_register.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "register/core/current_sale_mirror.h"
#include "register/keys/key_input_path.h"
#include "shared/sale/transaction_buffer.h"

namespace {

constexpr int kStoppedCode = 77;
int stop_write = 0;

void stop_here(int write) {
    if (write == stop_write) {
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
    if (argc < 4) {
        std::cerr << "usage: mirror_crash <store> <write point> <item code>...\n";
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        stop_write = std::atoi(argv[2]);
        testsupport::DemoTill demo(testsupport::DemoTill::Existing{}, argv[1],
                                   platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0));
        if (const std::string refused = demo.open_signed_in(); !refused.empty()) return fail(refused);
        testsupport::DemoRegister& till = demo.till();
        for (int i = 3; i < argc; ++i) {
            if (i == argc - 1) reg::SetMirrorWriteHook(stop_here);
            till.context.SetEntryText(argv[i]);
            reg::RunKeyPath(till.context, reg::key_code::Enter, 0);
            if (i == 3)
                std::cout << "open " << platform::trim(till.context.Transaction->header().text("posnum"))
                          << std::endl;
        }
    } catch (const std::exception& error) {
        return fail(error.what());
    }
    return 0;
}
