// Test helper: a receiving form over a data directory that adds direct receipts on request,
// as a second workstation does. Arguments: DATA_DIR. Each "add" line read from stdin runs
// "Add" once (the new-receipt questions answered for a direct receipt to store 1) and prints
// "added <number>" (the open receipt's number, "-" when none opened); end of input ends it.
// Boxes shown meanwhile go to stderr.
#include <QApplication>

#include <iostream>
#include <string>

#include "platform/time/clock.h"
#include "platform/ui/scripted_ui.h"
#include "receivedesk/app/receive_form.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/orvanta_table.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: receiptadder DATA_DIR\n";
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        shared::SetupContext setup;
        setup.DataDir = argv[1];
        setup.winprog = argv[1];
        setup.current_directory = argv[1];
        platform::SystemClock clock;
        platform::ui::ScriptedUi scripted;
        platform::ui::ScopedUi scoped(scripted);
        receivedesk::ReceiveDeskServices services{setup, scripted, clock};
        services.current_directory = argv[1];
        services.ask_new_receipt = [](const std::string&, receivedesk::NewReceiptValues& values) {
            values.type_code = 0;
            values.to_store = 1;
            values.from_store = 0;
            return true;
        };
        receivedesk::TForm1 form(std::move(services));
        if (form.EndRequested() || !form.TableMaster || !form.TableMaster->Active()) {
            std::cerr << "receiptadder: the form did not start\n" << scripted.transcript();
            return 1;
        }
        std::cout << "ready" << std::endl;
        std::string line;
        while (std::getline(std::cin, line)) {
            if (line != "add") continue;
            form.ButtonP8B9Click();
            const bool opened = form.ReceiptPageShown();
            std::cout << "added " << (opened ? form.ReceiptNumber() : std::string("-")) << std::endl;
            if (opened) form.DMOpeningScreen1Click();
        }
        for (const auto& call : scripted.calls())
            std::cerr << "receiptadder: box: " << call.text << "\n";
    } catch (const std::exception& e) {
        std::cerr << "receiptadder: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
