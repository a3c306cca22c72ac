// The back office's main window TForm1: the frame holding every back-office window as an MDI
// child. Its start-up loads the set-up, takes the working-directory lock, reads the options
// and shows the login; closing it logs the user off (closing the children one per tick of
// Timer1) and shows the login again; its destruction releases what the start took.
//
// storedesk_app_state.ini (current directory, written at start, deleted at exit):
//   [general]
//   launched_date=yyyymmdd
//   launched_time=hh:nn:ss
//   application_handle=<the main window's handle in decimal>
//   received_app_restore_request=0
// UserInfo.dat (current directory, rewritten after each sign-in): two lines, CR LF ended,
// the user's number and the user's name.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "backoffice/language/main_services.h"
#include "backoffice/language/shell_host.h"
#include "backoffice/shell/menu_dispatcher.h"
#include "backoffice/shell/shell_hooks.h"
#include "platform/fs/files.h"
#include "platform/ui/form.h"
#include "shared/tables/user_table.h"

class QLabel;
class QMdiArea;
class QMenu;
class QMenuBar;
class QTimer;

namespace platform {
class Clock;
}
namespace platform::native {
class ProcessLauncher;
}
namespace shared {
class TScannerThread;
}
namespace platform::report {
class TPrinter;
}
namespace shared {
class TStoreTag;
class TSysTag;
class TXMLLanguage;
struct SetupContext;
} // namespace shared

namespace bo {

class TForm_Login;
class ScanRelay;
class TMenuUtil;
class TOrvantaUtils;
struct ReportingContext;
struct Session;

inline constexpr const char* kAppStateFileName = "storedesk_app_state.ini";
inline constexpr const char* kUserInfoFileName = "UserInfo.dat";
inline constexpr const char* kApplicationTitle = "Orvanta MANAGER";

// Where the login window goes at log-off: 60 right of and 66 below the main window's corner
// (at 60, 66 when the main window is maximised or minimised), then moved into the screen: a
// negative left or top becomes 0, a window reaching past the right or bottom edge is moved
// left or up until its edge meets it.
QPoint PlaceLoginWindow(const QRect& main_frame, bool main_maximised_or_minimised, const QSize& login,
                        const QRect& screen);

// The number of the window message "wm_request_application_restore", registered once.
int RestoreRequestMessage();

// The inactivity time-out of a TimeoutSeconds value: that many seconds from 1 to 900000,
// otherwise 15 minutes.
std::int64_t InactivityIntervalMs(int timeout_seconds);
// A scanned code cut by `trail` characters at its end, then `lead` at its start; a code
// shorter than either count becomes empty.
std::string StripScannedCode(const std::string& code, int lead, int trail);

class TForm1 : public platform::ui::Form, public ShellHost {
    Q_OBJECT
public:
    // The set-up context, clock, UI service and session are the program's (they outlive the
    // window); the hooks are the entry points the program gives (ShellHooks).
    TForm1(shared::SetupContext& setup, platform::Clock& clock, platform::ui::UiService& ui, Session& session,
           ShellHooks hooks = {});
    // FormDestroy.
    ~TForm1() override;

    // The start-up; false when the program ends (a failed lock or set-up check, no sign-in,
    // no main menu record). A lock that cannot be taken is reported in an error box and ends
    // the program through platform::fatal_exit.
    bool FormCreate();
    // The close of the main window (also OnClose): logs off while children are open or the
    // user signs in again, otherwise lets the close go on and ends the program.
    void FormClose(platform::ui::CloseAction& action);
    // FormDestroy: the lock released, the scanner stopped and every serial port closed, the
    // state file deleted, the records and objects freed. Runs once (also from the destructor).
    void FormDestroy();
    // One tick of the child-closing timer (100 ms): closes the first MDI child, with its Tag
    // set to -1; with none left it stops the timer and closes the main window again.
    void Timer1Timer();
    // Menu code 21: closes the main window.
    void Exit1Click();

    // The menus after a sign-in: the window-list menu forgotten, the records loaded, the main
    // window's part built and bound, then the update-package check.
    void BuildMenusAfterLogin();
    // Connects the main window's built items to the dispatcher; an empty bar gets "System".
    void BindMenuItems();
    // The dispatcher of the menu items: the entry at that position of the menu loader
    // (negative positions do nothing).
    void opt01Click(int position);
    // The dispatcher's steps for one entry: nothing when the signed-in user's level is below
    // the entry's; otherwise LRUN.SYS written, the sales-update check, the entry's action and
    // a created window added to the open-forms list. Answers the window created (or null).
    platform::ui::Form* Dispatch(const TMenuInfo& entry);
    // True for 3, 16 to 18, 21, 999, 20 while the manual is available, and the registered
    // window codes.
    bool IsMenuCodeSupported(int code) const;
    // The one-window rule for a registered code: when as many windows of its class as its
    // limit are open, the last of them counted is restored, brought forward and answered;
    // otherwise null.
    platform::ui::Form* BringOpenFormToFront(int code);
    // The windows the menus open (registered through the register_windows hook).
    WindowRegistry& Windows() { return windows_; }
    // The launcher of code-3 programs: by default the program directory's, started from the
    // current directory; tests put a recording one in place (not owned).
    platform::native::ProcessLauncher& Launcher();
    void SetLauncher(platform::native::ProcessLauncher* launcher) { launcher_ = launcher; }

    // The sales-update check (one shot after the first login, and before every menu
    // action): I_YAKFRM.PRN of the data directory held by another program shows "Sales
    // Update in Progress".
    void TimerI_YakfrmTimer();
    // The update-package check (one shot after every login): NEW_SP.UPD of the data
    // directory, or of "DATA" beside the current directory, read as a system record; its
    // program (alternate_data_directory, a name inside the package's parent folder; other
    // names are refused and logged) is offered with its message (alternate_program_directory,
    // "|" for line breaks); OK starts it and closes the back office without the log-off cycle.
    void Timer_SP_checkTimer();
    QTimer& TimerI_Yakfrm() { return *timer_yakfrm_; }
    QTimer& Timer_SP_check() { return *timer_sp_check_; }
    // The inactivity time-out (secure mode only). Input anywhere in the application restarts
    // it; its end closes every listed window and the main window (which logs off). The
    // deadline runs on the program's clock; tmTimeOut polls it each second.
    void StartInactivityTimer();
    void StopInactivityTimer();
    void RestartInactivityTimer();
    void CheckInactivity();
    void tmTimeOutTimer();
    bool InactivityRunning() const { return inactivity_running_; }
    std::int64_t InactivityInterval() const { return inactivity_interval_ms_; }
    // The scanner of Terminal.sys (current directory): its port opened and the reader
    // started, posting to this window; 1043 makes the edit box in its first parameter the
    // paste target (starting the scanner when none runs), 1044 clears it, 1046 pastes the
    // cut code at the target's cursor (through the clipboard).
    void StartScanner() override;
    bool ScannerRunning() const override { return scanner_ != nullptr; }
    void StopScanner();
    // The relay for companion programs (scan_relay.h), under the window id of LRUN.SYS.
    void StartScanRelay();
    ScanRelay* Relay() const { return relay_.get(); }
    shared::TScannerThread* Scanner() const { return scanner_.get(); }
    // Called with every pasted code (also with no target): the companions' relay listens here.
    void SetScanPasted(std::function<void(const std::string&)> pasted) { scan_pasted_ = std::move(pasted); }
    // The menu loader (made by the create_menu_loader hook; owned by this window).
    void SetMenuUtil(TMenuUtil* menus) { menu_util_ = menus; }
    TMenuUtil* MenuUtil() const { return menu_util_; }
    QMenuBar* MainMenu1 = nullptr;
    QMenu* WindowMenu() const { return window_menu_; }
    // The system INI of the current language (in the data directory).
    const std::string& SystemIniName() const { return system_ini_name_; }
    // How stored passwords are hashed (tests lower the limits before FormCreate).
    PasswordSettings Passwords;

    // Log-in and log-out records of loginout.dbf (origin "QVM", station 0); failures ignored.
    void LogUserIn(int user, const std::string& name);
    void LogUserOut(int user, const std::string& name);
    // Rewrites UserInfo.dat.
    void WriteUserInfo(int user, const std::string& name);

    // ShellHost.
    bool OpenWindowByMenuCode(int menu_code) override;
    void SetStatusText(const std::string& text) override;
    void SetScannerPasteTarget(QWidget* target) override;
    bool RestartScanner(const ScannerPortSettings& settings) override;
    int ScannerPortHandle() const override { return scanner_ ? scanner_port_ : -1; }
    QObject* ScannerMessageWindow() override { return this; }

    // The main window's handle as the state file and window messages carry it.
    long long Handle() const;
    bool ProgramEnded() const { return ended_; }
    QMdiArea& MdiArea() { return *mdi_; }
    // MDI children still open (closed ones that wait for deletion are not counted).
    int OpenChildCount() const;
    MainServices& Services() { return services_; }
    TForm_Login* Login() { return login_; }
    QTimer& Timer1() { return *timer1_; }
    Session& CurrentSession() { return session_; }
    platform::Clock& GetClock() { return clock_; }
    platform::ui::UiService& Ui() { return ui_; }
    const ShellHooks& Hooks() const { return hooks_; }
    shared::SetupContext& Setup() { return setup_; }
    ReportingContext& Reporting() { return *reporting_; }
    std::string StatusText() const;
    QWidget* ScannerPasteTarget() const { return paste_target_; }
    // What step 9 and 10 of the start read.
    const std::string& StartDirectory() const { return start_directory_; }
    const std::string& LoginName() const { return login_name_; }
    const std::string& PicturePath() const { return picture_path_; }
    int Background() const { return background_; }
    int RestoreRequests() const;
    bool SecureMode() const { return secure_mode_; }

protected:
    bool event(QEvent* e) override;

private:
    class InputActivity;
    void PasteScannedCode();
    void write_app_state();
    void read_system_ini();
    void restore_from_request();
    bool sign_in();
    bool user_table_has_users();
    void end_program();
    std::string current_file(const char* name) const;

    shared::SetupContext& setup_;
    platform::Clock& clock_;
    platform::ui::UiService& ui_;
    Session& session_;
    ShellHooks hooks_;
    MainServices services_;
    std::unique_ptr<TOrvantaUtils> utils_;
    std::unique_ptr<shared::TSysTag> systag_;
    std::unique_ptr<shared::TStoreTag> storetag_;
    std::unique_ptr<platform::report::TPrinter> printer_;
    std::unique_ptr<ReportingContext> reporting_;
    WindowRegistry windows_;
    std::unique_ptr<platform::native::ProcessLauncher> own_launcher_;
    platform::native::ProcessLauncher* launcher_ = nullptr;
    shared::TXMLLanguage* xml_language_ = nullptr;
    TForm_Login* login_ = nullptr;
    QMdiArea* mdi_ = nullptr;
    QLabel* status_ = nullptr;
    QTimer* timer1_ = nullptr;
    QTimer* timer_yakfrm_ = nullptr;
    QTimer* timer_sp_check_ = nullptr;
    QTimer* tm_time_out_ = nullptr;
    std::unique_ptr<QObject> input_activity_;
    bool inactivity_running_ = false;
    std::int64_t inactivity_interval_ms_ = 0;
    double inactivity_deadline_ = 0;
    bool close_for_update_ = false;
    std::unique_ptr<shared::TScannerThread> scanner_;
    int scanner_port_ = -1;
    int strip_lead_ = 0;
    int strip_trail_ = 0;
    std::function<void(const std::string&)> scan_pasted_;
    std::unique_ptr<ScanRelay> relay_;
    QWidget* paste_target_ = nullptr;
    TMenuUtil* menu_util_ = nullptr;
    QMenu* window_menu_ = nullptr;
    std::string system_ini_name_;
    platform::fs::File work_lock_;
    std::string start_directory_;
    std::string login_name_;
    std::string picture_path_;
    int background_ = -1;
    bool mmenu_empty_ = true;
    bool secure_mode_ = false;
    bool ended_ = false;
    bool destroyed_ = false;
    bool state_written_ = false;
};

} // namespace bo
