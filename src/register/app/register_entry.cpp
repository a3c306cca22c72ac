// The register program's entry (see register_entry.h).
#include "register/app/register_entry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/error.h"
#include "platform/native/process_launcher.h"
#include "platform/native/single_copy.h"
#include "platform/time/clock.h"
#include "platform/ui/desktop_ui.h"
#include "platform/ui/event_pump.h"
#include "register/app/app_customer_host.h"
#include "register/app/app_keys_host.h"
#include "register/app/app_sale_features.h"
#include "register/app/app_tender_features.h"
#include "register/app/main_form.h"
#include "register/app/register_application.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/core/register_ports.h"
#include "register/data/data_context.h"
#include "register/data/launch_params.h"
#include "register/data/record_file.h"
#include "register/data/record_layer.h"
#include "register/data/settings_files.h"
#include "register/data/totals_files.h"
#include "register/devices/serial_obj.h"
#include "register/keys/keys_host.h"
#include "register/quickadd/quick_add_routes.h"
#include "register/sale/sale_print_host.h"
#include "register/signin/jenter.h"
#include "register/signin/jinput.h"
#include "register/tender/mercury_flows.h"
#include "shared/security/password_check.h"
#include "shared/security/password_digest.h"

#include <signal.h>

namespace reg {
namespace {

// The step of the main form's pauses between two event pumps.
constexpr int kPauseStepMs = 50;

// A process id names a running process (one of another user counts too).
bool process_running(std::int64_t pid) {
    if (pid <= 0) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

int run_register(RegisterApplication& application, platform::ui::UiService& ui, platform::Clock& clock,
                 const std::string& working_directory, const std::vector<std::string>& arguments,
                 const PartSyncDialogFactory& part_sync_factory, const QuickAddRoutes& quick_add) {
    RegisterDataContext data{clock, ui, working_directory};
    RegisterSettings settings{data};
    BpLayer layer{settings};
    RecordFiles recordFiles{data};
    TotalsFiles totals{settings};
    LaunchParams launch{settings};
    PromptContext prompts{ui, clock};
    prompts.settings = &settings;
    Jenter jenter(
        settings, layer, launch, prompts,
        shared::PasswordCheckRules(shared::kDefaultScramblerBase, shared::PasswordHashLimits::interactive()));
    NoMainFormServices no_form;
    RegisterContext context(
        RegisterDataObjects{data, settings, layer, recordFiles, totals, launch, prompts, jenter}, no_form);
    context.ProgramFileName = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString();
    context.PartSyncFactory = part_sync_factory;
    context.QuickAdd = quick_add;
    // The serial devices' ports (scanner, pole display, drawers, card and cheque readers), for
    // the whole run: COMn is /dev/ttyS<n-1> unless the till's own INI maps it in [Ports], the
    // "*.DCB" files are read from the working directory, and the ports log to the diagnostic log.
    PortRegistry ports(PortEnvironment{clock, ui, LoadRegisterPortMap(data), working_directory,
                                       [&context](std::string_view line) { context.LogDiagnostic(line); }});
    ScopedPortRegistry installed_ports(ports);

    TForm1 form(context);
    context.setForm(form);
    InstallRegisterHosts(form, context);
    auto launcher = std::make_shared<platform::native::QtProcessLauncher>(
        platform::native::ProgramResolver(QCoreApplication::applicationDirPath().toStdString()), clock, ui);
    launcher->set_step_ms(1000);
    form.launcher = launcher;
    form.processRunning = process_running;
    // A pause runs its whole length on the clock, the interface staying live.
    form.pauseMs = [&ui, &clock](int ms) {
        platform::ui::wait_until(
            clock, ms, [] { return false; }, kPauseStepMs, ui);
    };
    form.Construct(arguments);
    context.PartSync = keys_host(context).CreatePartSyncDialog(context);
    // Frameless: the window has no frame or caption to move or size by mouse.
    form.setWindowFlag(Qt::FramelessWindowHint);
    form.showMaximized();
    const int result = application.exec();
    application.SetRegister(nullptr);
    return result;
}

} // namespace

void InstallRegisterHosts(TForm1& form, RegisterContext& context) {
    // The hosts of the folders below.
    InstallAppSaleFeatures(form);
    InstallAppKeysHost(form);
    InstallAppTenderFeatures(form);
    InstallSalePrintHost(context);
    InstallAppCustomerHost(context);
    context.DevicesHost = std::make_shared<TenderDeviceHost>(context);
    // The item quick add and edit form: QUICK_ADD, QUICK_EDIT, the not-an-item warning's Yes
    // and the inquiry's Quick Edit open it, unless the program handed in routes of its own.
    const QuickAddRoutes built = MakeQuickAddRoutes();
    if (!context.QuickAdd.addProduct) context.QuickAdd.addProduct = built.addProduct;
    if (!context.QuickAdd.editSaleLine) context.QuickAdd.editSaleLine = built.editSaleLine;
    if (!context.QuickAdd.editItem) context.QuickAdd.editItem = built.editItem;
}

int RegisterMain(int argc, char** argv, PartSyncDialogFactory part_sync_factory, QuickAddRoutes quick_add) {
    const std::string working_directory = QDir::currentPath().toStdString();
    platform::native::SingleCopyLock lock(working_directory, kRegisterLockName);
    if (!lock.try_acquire()) return 0;

    RegisterApplication application(argc, argv);
    platform::SystemClock clock;
    platform::ui::DesktopUi ui;
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    try {
        run_register(application, ui, clock, working_directory, arguments, part_sync_factory, quick_add);
    } catch (const std::exception& error) {
        ui.error(kMainFormCaption, error.what());
    }
    return 0;
}

} // namespace reg
