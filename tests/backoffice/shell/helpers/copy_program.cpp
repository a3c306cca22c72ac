// Helper program of the single-copy tests: one copy of the back office run through its entry
// in the current directory given. Arguments: <run dir> <program file> <mode> <login title>.
//   first, mute: a copy that signs in user 1 and runs (mute: never answers a second copy);
//                prints "ready", then answers "count" with the restore requests it answered
//                and ends on "quit".
//   second:      a copy looking for a running one under the title, on a fixed clock; prints
//                "ended <code> <clock ms>" when it ends, or "fatal <code> <clock ms>" and
//                "error <text>" for each error box when the program is ended.
#include <QApplication>
#include <QSocketNotifier>

#include <cstdlib>
#include <iostream>
#include <string>

#include <unistd.h>

#include "backoffice/language/session.h"
#include "backoffice/shell/login_form.h"
#include "backoffice/shell/main_form.h"
#include "backoffice/shell/single_copy.h"
#include "backoffice/shell/storedesk_entry.h"
#include "platform/core/error.h"
#include "platform/time/clock.h"
#include "platform/ui/scripted_ui.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: copy_program <run dir> <program file> first|mute|second <title>\n";
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::string mode = argv[3];
    platform::FixedClock clock(46091.375);
    const std::int64_t start = clock.ticks_ms();
    platform::ui::ScriptedUi ui;
    platform::ui::ScopedUi scoped(ui);
    if (mode == "second") ui.expect(platform::ui::ModalResult::Abort);
    platform::set_fatal_handler([&](int code, const std::string&) {
        std::cout << "fatal " << code << " " << clock.ticks_ms() - start << std::endl;
        for (const auto& call : ui.calls_of(platform::ui::CallKind::Error))
            std::cout << "error " << call.text << std::endl;
        std::_Exit(code);
    });
    bo::StoreDeskRun run;
    run.clock = &clock;
    run.ui = &ui;
    run.current_directory = argv[1];
    run.program_file = argv[2];
    run.search_title = argv[4];
    run.hooks.login = [](bo::TForm1&, bo::TForm_Login&, bo::Session& session) {
        session.SignIn(1, "Owner", 9);
        return true;
    };
    QSocketNotifier* input = nullptr;
    run.started = [&](bo::TForm1& form) {
        if (mode == "mute") form.Login()->Answerer().Answering = false;
        input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &form);
        QObject::connect(input, &QSocketNotifier::activated, &form, [&form] {
            std::string line;
            if (!std::getline(std::cin, line) || line == "quit") {
                QCoreApplication::quit();
                return;
            }
            if (line == "count") std::cout << form.RestoreRequests() << std::endl;
        });
        std::cout << "ready" << std::endl;
    };
    if (mode == "first" || mode == "mute")
        run.search_title = "no copy is looked for: " + std::string(argv[1]);
    const int code = bo::RunStoreDesk(run);
    if (mode == "second") std::cout << "ended " << code << " " << clock.ticks_ms() - start << std::endl;
    return code;
}
