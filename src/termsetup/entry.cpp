// termsetup's start and entry.
#include "termsetup/entry.h"

#include <QApplication>
#include <QDir>
#include <QScreen>

#include <iostream>

#include "backoffice/config/tree_node.h"
#include "platform/time/clock.h"
#include "platform/ui/desktop_program.h"
#include "platform/ui/desktop_ui.h"
#include "platform/ui/terminate_close.h"
#include "shared/screen/screen_info.h"
#include "shared/settings/lruntag.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/sys_text.h"
#include "shared/setup/test_setup.h"
#include "shared/signin/companion_sign_in.h"
#include "shared/tables/companion_users.h"
#include "shared/tables/user_table.h"
#include "termsetup/term_preview.h"
#include "termsetup/touch_editor.h"

namespace termsetup {

namespace ui = platform::ui;

TermSetupProgram::TermSetupProgram(platform::Clock& clock, ui::UiService& ui, shared::SetupContext& setup,
                                   const shared::ScreenInfo& screen, std::vector<std::string> arguments,
                                   bool unattended)
    : clock_(clock), ui_(ui), setup_(setup), screen_(screen), arguments_(std::move(arguments)),
      unattended_(unattended) {}

void TermSetupProgram::Report(const std::string& text) {
    std::cerr << text << std::endl;
}

bool TermSetupProgram::sign_in() {
    const shared::CompanionSignInResult result = bo::SignInCompanionUser(
        setup_, clock_, ui_, kSignInPosition, kSignInLevel, kTermSetupTitle, unattended_, &Report);
    if (result.unattended_refusal) exit_code_ = 1;
    return result.user != 0 && !result.cancelled && !result.unattended_refusal;
}

std::unique_ptr<TMan_Term_frm> TermSetupProgram::Start() {
    TermSetupServices services{setup_, ui_, screen_, arguments_, {}, {}, {}};
    services.setup_check = [](shared::SetupContext& setup, ui::UiService& service) {
        shared::TestSetup(setup, service);
    };
    services.show_preview = [](TMan_Term_frm& form, DataFileBaseInfo& layout) {
        TFormTillpoint preview(form.Ui(), form.Screen(), &form);
        preview.ShowPreview(&layout);
    };
    services.touch_editor = [&clock = clock_](TMan_Term_frm& form) -> std::unique_ptr<TouchPanelEditor> {
        return std::make_unique<TForm_TouchScreen>(form.Ui(), form.Screen(), &form,
                                                   TouchEditorSources{&form.Setup(), &clock, form.ImagesDir});
    };
    auto form = std::make_unique<TMan_Term_frm>(std::move(services));
    if (!sign_in()) return nullptr;
    return form;
}

void ShowMaximised(QWidget& form) {
    const QScreen* screen = form.screen() ? form.screen() : QGuiApplication::primaryScreen();
    if (screen) form.setGeometry(screen->availableGeometry());
    form.showMaximized();
}

int TermSetupMain(int argc, char** argv) {
    return ui::RunDesktopProgram(
        argc, argv, kTermSetupTitle, 1, [&argc, argv](platform::Clock& clock, ui::DesktopUi& desktop) {
            shared::SetupContext setup;
            setup.current_directory = QDir::currentPath().toStdString();
            const shared::DesktopScreenInfo screen;
            std::vector<std::string> arguments;
            for (int i = 1; i < argc; ++i)
                arguments.emplace_back(argv[i]);
            TermSetupProgram program(clock, desktop, setup, screen, std::move(arguments),
                                     shared::running_unattended());
            std::unique_ptr<TMan_Term_frm> form = program.Start();
            if (!form) return program.ExitCode();
            bo::TTreeNodeData::SetApplicationMainForm(form.get());
            form->setAttribute(Qt::WA_QuitOnClose, true);
            ui::CloseOnTerminate terminate(*form);
            ShowMaximised(*form);
            QApplication::exec();
            bo::TTreeNodeData::SetApplicationMainForm(nullptr);
            return 0;
        });
}

} // namespace termsetup
