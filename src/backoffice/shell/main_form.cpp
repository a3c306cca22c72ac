// The back office's main window: start-up, log-off cycle and shut-down (see main_form.h).
#include "backoffice/shell/main_form.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "backoffice/config/tree_node.h"
#include "backoffice/language/session.h"
#include "backoffice/reporting/reporting_context.h"
#include "backoffice/shell/login_form.h"
#include "backoffice/shell/menu_util.h"
#include "backoffice/shell/scan_relay.h"
#include "backoffice/shell/work_lock.h"
#include "platform/core/error.h"
#include "platform/data/field.h"
#include "platform/fs/paths.h"
#include "platform/ini/ini_file.h"
#include "platform/native/process_launcher.h"
#include "platform/report/printer.h"
#include "platform/text/cp1252.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "shared/devices/scanner.h"
#include "shared/devices/scanner_thread.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/sys_file.h"
#include "shared/settings/sys_text.h"
#include "shared/settings/systag.h"
#include "shared/setup/test_setup.h"
#include "shared/setup/xml_language.h"
#include "shared/tables/log_user_inout.h"
#include "shared/tables/orvanta_utils.h"
#include "shared/tables/user_table.h"

namespace bo {

// Runs the program from start-up to shut-down. FormCreate loads the settings, takes the
// working-directory lock and signs the first user in; Dispatch carries out what the menus ask for,
// within the session's security level. Closing the window first closes its children one per timer
// tick, then logs the user off and shows the login again; a refused login or a close for an update
// ends the program. Login, menus, scanner and time-out come in through the hooks. FormDestroy
// undoes the start-up and works only once.
QPoint PlaceLoginWindow(const QRect& main_frame, bool main_maximised_or_minimised, const QSize& login,
                        const QRect& screen) {
    // The login stands 60 to the right of the frame's corner and 66 below it: a frame at (100, 50)
    // gives (160, 116). A maximised or minimised frame has no corner worth following, so the
    // offset itself is the position.
    QPoint at = main_maximised_or_minimised ? QPoint(60, 66) : main_frame.topLeft() + QPoint(60, 66);
    // QRect::right() is the last pixel inside, 1919 on a screen 1920 wide, so the edge is right()
    // + 1. A login 400 wide at x = 1600 would end at 2000 and moves back to 1520. The tests
    // against 0 come last, so a login larger than the screen keeps its top left corner in view.
    if (at.x() + login.width() > screen.right() + 1) at.setX(screen.right() + 1 - login.width());
    if (at.y() + login.height() > screen.bottom() + 1) at.setY(screen.bottom() + 1 - login.height());
    if (at.x() < 0) at.setX(0);
    if (at.y() < 0) at.setY(0);
    return at;
}

// registerEventType hands out a new number at each call; the static keeps the first one, so sender
// and receiver compare the same number for the life of the process.
int RestoreRequestMessage() {
    static const int number = QEvent::registerEventType();
    return number;
}

TForm1::TForm1(shared::SetupContext& setup, platform::Clock& clock, platform::ui::UiService& ui,
               Session& session, ShellHooks hooks)
    : platform::ui::Form(nullptr, "Form1"), setup_(setup), clock_(clock), ui_(ui), session_(session),
      hooks_(std::move(hooks)), services_(setup, clock, ui) {
    // The first form the program makes is the application's main form: settings pages whose
    // controls sit on no form of their own report to it.
    TTreeNodeData::SetApplicationMainForm(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    layout->setMenuBar(MainMenu1);
    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("MdiArea"));
    // A window opened next to the maximised main menu window keeps its own size, in front of
    // it; the main menu window stays maximised behind.
    mdi_->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    layout->addWidget(mdi_, 1);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("StatusBar1"));
    layout->addWidget(status_);
    // None of the timers starts here. Timer1 runs only while a close is under way: FormClose
    // starts it and Timer1Timer stops it.
    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(100);
    connect(timer1_, &QTimer::timeout, this, &TForm1::Timer1Timer);
    auto make_timer = [this](const char* name, int interval) {
        auto* timer = new QTimer(this);
        timer->setObjectName(QString::fromLatin1(name));
        timer->setInterval(interval);
        return timer;
    };
    timer_yakfrm_ = make_timer("TimerI_Yakfrm", 100);
    connect(timer_yakfrm_, &QTimer::timeout, this, &TForm1::TimerI_YakfrmTimer);
    timer_sp_check_ = make_timer("Timer_SP_check", 300);
    connect(timer_sp_check_, &QTimer::timeout, this, &TForm1::Timer_SP_checkTimer);
    tm_time_out_ = make_timer("tmTimeOut", 1000);
    connect(tm_time_out_, &QTimer::timeout, this, &TForm1::CheckInactivity);
    OnClose = [this](platform::ui::CloseAction& action) { FormClose(action); };
    // The windows inside are laid out for an office screen of 1024 x 768: the main window takes
    // the screen's free area when that is at least its designed 1024 x 700.
    resize(1024, 700);
    if (const QScreen* shown_on = screen()) {
        const QRect area = shown_on->availableGeometry();
        if (area.width() >= width() && area.height() >= height()) setGeometry(area);
    }
    // Comes last because the hook receives the form itself and may use its menu bar, window area
    // and timers.
    hooks_.register_windows(*this);
}

TForm1::~TForm1() {
    FormDestroy();
    // Another form may have been registered since, so the pointer is cleared only when it still
    // names this one.
    if (TTreeNodeData::ApplicationMainForm() == this) TTreeNodeData::SetApplicationMainForm(nullptr);
}

std::string TForm1::current_file(const char* name) const {
    return shared::SysAddBackSlash(setup_.current_dir()) + name;
}

long long TForm1::Handle() const {
    return static_cast<long long>(reinterpret_cast<quintptr>(this));
}

int TForm1::RestoreRequests() const {
    return login_ ? login_->Answerer().RestoreRequests() : 0;
}

void TForm1::end_program() {
    ended_ = true;
    // As a posted quit: a message loop that runs later ends at once.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

// Each false return has queued the program's end first. The steps depend on each other: the system
// record names the folder of the store record, the language object is needed to read the system
// INI, and that INI supplies the login title and tells whether the menu section is filled.
bool TForm1::FormCreate() {
    // 1. Directories, names and the company from the set-up loader; level 9 until a login.
    shared::TestSetup(setup_, ui_);
    // Dates in the data windows are shown and read in the set-up's short-date order.
    platform::data::set_field_date_format(shared::widen_short_date_format(setup_.ShortDateFormat));
    session_.SecurityLevel = setup_.SecLevel;

    // 2. Shared utilities, secure mode, the open-forms list, the settings records.
    utils_ = std::make_unique<TOrvantaUtils>(setup_, clock_);
    secure_mode_ = services_.IsSecureLogin();
    systag_ = std::make_unique<shared::TSysTag>(setup_.current_dir(), "systag.dat");
    // systag_ has to be open by now, since it supplies the data directory in which storetag.dat is
    // looked for.
    storetag_ = std::make_unique<shared::TStoreTag>(systag_->readdata_directory(), "storetag.dat");
    services_.SetStoreTag(storetag_.get());
    printer_ = std::make_unique<platform::report::TPrinter>();
    reporting_ = std::make_unique<ReportingContext>(setup_);
    reporting_->main_window = this;
    reporting_->printer = printer_.get();

    // 3. The options; the marine edition's category codes from storedesk.INI.
    services_.ReadMainIniOptions();
    if (services_.isClientTidemoor()) services_.CreateTidemoor();

    // 4. The restore request's message number.
    RestoreRequestMessage();

    // 7. The working-directory lock, before the state file: a second copy stopping here must
    // not overwrite the running copy's state file.
    try {
        // The lock is held through work_lock_ until FormDestroy closes it.
        work_lock_ = TakeWorkingDirectoryLock(setup_.current_dir());
    } catch (const std::exception&) {
        const std::string text = WorkLockFailureText(services_.MainIniPath());
        ui_.show_box({platform::ui::DialogType::Error,
                      "",
                      text,
                      {platform::ui::ModalResult::Abort},
                      platform::ui::ModalResult::Abort,
                      platform::ui::ModalResult::Abort});
        ended_ = true;
        platform::fatal_exit(1, text);
    }

    // 5. The state file; 6. no scanner yet.
    write_app_state();
    paste_target_ = nullptr;

    // 8. The login window and the initial set-up check.
    login_ = new TForm_Login(this, [this] { restore_from_request(); });
    if (!hooks_.initial_setup_check(*this)) {
        end_program();
        return false;
    }

    // 9, 10. The language object, the start directory and the system INI's values.
    xml_language_ = new shared::TXMLLanguage(setup_, this);
    start_directory_ = platform::upper_text(setup_.current_dir());
    read_system_ini();

    // 11. Titles and caption.
    QApplication::setApplicationName(QString::fromStdString(setup_.SysProgramName));
    QApplication::setApplicationDisplayName(QString::fromStdString(setup_.SysProgramName));
    login_->SetLoginTitle(login_name_);
    // The company name is padded to 45 characters and a blank follows: a name of 20 characters
    // gets 25 blanks of padding. A longer name is not cut. An empty program name has already been
    // replaced by read_system_ini.
    SetCaption(platform::format_bo("%-45s %s", {setup_.SysCompanyName, setup_.SysProgramName}));

    // 12. The menu loader.
    hooks_.create_menu_loader(*this);

    // 13. The login.
    if (!sign_in()) {
        end_program();
        return false;
    }
    login_->Button3->setText(QStringLiteral("Close"));
    // Set by read_system_ini when entry "2" of the MMENU section is empty. The program then ends
    // although the login succeeded.
    if (mmenu_empty_) {
        end_program();
        return false;
    }
    try {
        hooks_.start_scanner(*this);
    } catch (const std::exception&) {
        // The scanner stays off.
    }
    hooks_.enable_sales_update_timer(*this);

    // 14. The inactivity time-out.
    hooks_.start_inactivity_timeout(*this);
    return true;
}

void TForm1::read_system_ini() {
    const std::string name = xml_language_->ConvertOldIniFileFormat(setup_.CompFile);
    system_ini_name_ = name;
    shared::TSysFile sys(name, setup_.DataDir);
    login_name_ = sys.RString("LoginName");
    const std::string graphic = sys.RString("GraphicName");
    long background = -1;
    // Text that is not a whole number gives -1, set again here in case the failed conversion
    // changed the variable.
    if (!shared::ini_text_to_integer(platform::trim(sys.RString("BACKGROUND")), background)) background = -1;
    background_ = static_cast<int>(background);
    // Selects the section for the read of entry "2", so the reads above have to stay in front of
    // it.
    sys.SSectName(3, "MMENU");
    mmenu_empty_ = sys.RString("2").empty();

    if (login_name_.empty()) login_name_ = kDefaultLoginTitle;
    if (setup_.SysProgramName.empty()) setup_.SysProgramName = "Orvanta POS";
    picture_path_ = graphic;
    // A bare name such as LOGO.BMP is looked for in the program folder and dropped when no such
    // file exists. A name with "\" or ":" is kept as it stands, without a test for the file.
    if (!graphic.empty() && graphic.find('\\') == std::string::npos &&
        graphic.find(':') == std::string::npos) {
        picture_path_ = shared::SysAddBackSlash(setup_.winprog) + graphic;
        if (!platform::fs::file_exists(picture_path_)) picture_path_.clear();
    }
}

void TForm1::write_app_state() {
    // One reading of the clock serves both entries, so date and time cannot fall on different
    // sides of midnight.
    const platform::TDateTime now = clock_.now();
    platform::IniFile state(current_file(kAppStateFileName));
    state.WriteString("general", "launched_date", platform::format_date_time("yyyymmdd", now));
    // In these format strings "nn" is the minutes; "mm" is the month, as in the line above.
    state.WriteString("general", "launched_time", platform::format_date_time("hh:nn:ss", now));
    state.WriteString("general", "application_handle", std::to_string(Handle()));
    state.WriteString("general", "received_app_restore_request", "0");
    // FormDestroy removes the state file only when this is set, so a copy stopped by the
    // working-directory lock leaves the running copy's file in place.
    state_written_ = true;
}

void TForm1::restore_from_request() {
    // Raising a minimised window would leave it minimised, so it is shown first.
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
}

// The login hook fills the session, so the log and the user file are written after it. Both writes
// swallow their own failures; the answer depends on the login alone.
bool TForm1::sign_in() {
    if (!hooks_.login(*this, *login_, session_)) return false;
    LogUserIn(session_.UserNumber, session_.UserName);
    WriteUserInfo(session_.UserNumber, session_.UserName);
    return true;
}

bool TForm1::user_table_has_users() {
    try {
        TTableUser users(setup_, clock_);
        users.EnsureActive();
        return users.RecordCount() > 0;
    } catch (const std::exception&) {
        return false;
    }
}

// Hidden windows are left out, as in Timer1Timer. If they counted here only, FormClose would keep
// starting the timer with nothing left for it to close.
int TForm1::OpenChildCount() const {
    int count = 0;
    for (QMdiSubWindow* sub : mdi_->subWindowList(QMdiArea::CreationOrder))
        if (!sub->isHidden()) ++count;
    return count;
}

// Runs at least twice for one log-off when children are open: the first pass refuses the close and
// starts timer1_, whose last tick calls Close again. Only a pass without visible children and with
// the timer stopped gets to the log-off.
void TForm1::FormClose(platform::ui::CloseAction& action) {
    hooks_.stop_inactivity_timeout(*this);
    if (close_for_update_) {
        // The update package runs: the program ends without logging off.
        action = platform::ui::CloseAction::Hide;
        end_program();
        return;
    }
    if (OpenChildCount() > 0 || timer1_->isActive()) {
        timer1_->start();
        action = platform::ui::CloseAction::None;
        return;
    }
    if (login_) {
        const QRect screen = QRect(QPoint(0, 0), QSize(1920, 1080));
        const QRect available = this->screen() ? this->screen()->availableGeometry() : screen;
        // Placed now, while the main window's frame is still on the screen; ShowLogin hides it
        // before the login appears.
        login_->move(PlaceLoginWindow(frameGeometry(), isMaximized() || isMinimized(),
                                      login_->frameGeometry().size(), available));
    }
    // Has to come before sign_in, which puts the next user into the session.
    LogUserOut(session_.UserNumber, session_.UserName);
    // With an empty user table ShowLogin succeeds without showing a window. Without the second
    // test such an installation would sign in again at each close and could not be ended from its
    // window.
    if (login_ && sign_in() && user_table_has_users()) {
        hooks_.create_main_menu(*this);
        action = platform::ui::CloseAction::None;
        hooks_.start_inactivity_timeout(*this);
        return;
    }
    // Reached when the login was refused or cancelled, or when the user table is empty or cannot
    // be opened.
    action = platform::ui::CloseAction::Hide;
    end_program();
}

// Closes one visible child and returns, so that its close handling is finished before the next
// tick takes the following one. The list is fetched anew each time, because a close can change it.
// A child that stays open is met again at the next tick.
void TForm1::Timer1Timer() {
    for (QMdiSubWindow* sub : mdi_->subWindowList(QMdiArea::CreationOrder)) {
        if (sub->isHidden()) continue;
        if (QWidget* child = sub->widget()) child->setProperty("Tag", -1);
        // Forms are closed through their own Close; a subwindow around another kind of widget is
        // closed directly.
        if (auto* form = qobject_cast<platform::ui::Form*>(sub->widget()))
            form->Close();
        else
            sub->close();
        return;
    }
    // Stopped before Close, because FormClose puts the close off as long as this timer is active.
    timer1_->stop();
    Close();
}

void TForm1::Exit1Click() {
    Close();
}

// Runs after each successful login, so the menu bar is rebuilt for each user. The old window menu
// pointer is dropped first and set again by BindMenuItems, which needs the entries loaded and the
// bar built.
void TForm1::BuildMenusAfterLogin() {
    window_menu_ = nullptr;
    if (menu_util_) {
        menu_util_->LoadMenus(setup_.DataDir, system_ini_name_);
        menu_util_->BuildMenu(*MainMenu1, 1);
        BindMenuItems();
    }
    hooks_.check_update_package(*this);
}

void TForm1::BindMenuItems() {
    if (!menu_util_) return;
    window_menu_ = BindMenuBar(
        *menu_util_, *MainMenu1, [this](int position) { opt01Click(position); },
        [this](int code) { return IsMenuCodeSupported(code); });
    // A bar without entries still gets one menu. Its tag -1 lies outside the positions opt01Click
    // accepts.
    if (MainMenu1->actions().isEmpty()) {
        QMenu* system = MainMenu1->addMenu(QStringLiteral("System"));
        system->menuAction()->setProperty("Tag", -1);
    }
}

void TForm1::opt01Click(int position) {
    if (!menu_util_ || position < 0 || position >= menu_util_->Count()) return;
    Dispatch(menu_util_->Entry(position));
}

// Returns a form only when this call created it. Null covers the rest: a refused level, a started
// program, a window command, an unknown code and a form that was already open and came to the
// front.
platform::ui::Form* TForm1::Dispatch(const TMenuInfo& entry) {
    // Items above the user's level are disabled already; this refuses a stray activation.
    if (entry.SecurityLevel > session_.SecurityLevel) return nullptr;
    // Written after the level test but before the action, so a refused entry leaves no record
    // while one whose window is not registered does.
    WriteLaunchRecord(*this, entry);
    TimerI_YakfrmTimer();
    platform::ui::Form* created = nullptr;
    switch (const int code = entry.Kind) {
    case kMenuKindExe:
        StartMenuProgram(*this, entry);
        break;
    case kMenuCodeCascade:
        mdi_->cascadeSubWindows();
        break;
    case kMenuCodeTile:
        mdi_->tileSubWindows();
        break;
    case kMenuCodeArrangeIcons:
        for (QMdiSubWindow* sub : mdi_->subWindowList())
            if (sub->isMinimized()) sub->showMinimized();
        break;
    case kMenuCodeManual:
        OpenManual(*this, entry);
        break;
    case kMenuCodeExit:
        Exit1Click();
        break;
    case kMenuCodeNothing:
        break;
    default: {
        const WindowClass* window = windows_.Find(code);
        if (!window) break;
        // A form found here is used in place of a new one, which is how a class keeps to its
        // limit. Its optional brought_forward callback can then refresh it.
        if (platform::ui::Form* open = BringOpenFormToFront(code)) {
            if (window->brought_forward) window->brought_forward(*this, *open);
            break;
        }
        // A special opener does the whole job, as the journal viewer's does: it sets the form up
        // and adds it to the window area. A plain create only makes the form, so the help context
        // and the adding follow here.
        if (window->special) {
            created = window->special(*this, entry);
        } else if (window->create) {
            created = window->create(*this, true);
            if (created) {
                created->setProperty("HelpContext", entry.HelpContext);
                platform::ui::add_mdi_child(*mdi_, *created);
            }
        }
        break;
    }
    }
    // Only new forms are entered; one that was brought to the front went into the list when it was
    // created.
    if (created) services_.ListForms().AddForm(created);
    return created;
}

// Has to agree with the switch in Dispatch: a code handled there but missing here would be
// reported to the menu binding as unsupported.
bool TForm1::IsMenuCodeSupported(int code) const {
    switch (code) {
    case kMenuKindExe:
    case kMenuCodeCascade:
    case kMenuCodeTile:
    case kMenuCodeArrangeIcons:
    case kMenuCodeExit:
    case kMenuCodeNothing:
        return true;
    case kMenuCodeManual:
        // ManualAvailable takes a non-const form, hence the cast in this const method.
        return ManualAvailable(const_cast<TForm1&>(*this));
    default:
        return windows_.Contains(code);
    }
}

platform::ui::Form* TForm1::BringOpenFormToFront(int code) {
    const WindowClass* window = windows_.Find(code);
    if (!window) return nullptr;
    return platform::ui::bring_open_form_to_front(*mdi_, window->is_of_class, window->limit);
}

// A launcher set from outside comes first. Otherwise one is built at the first request and kept,
// so the [Programs] map is the one read at that moment.
platform::native::ProcessLauncher& TForm1::Launcher() {
    if (launcher_) return *launcher_;
    if (!own_launcher_) {
        // Names with a path are started only through the [Programs] map of storedesk.INI.
        const platform::IniFile ini(services_.MainIniPath());
        own_launcher_ = std::make_unique<platform::native::QtProcessLauncher>(
            platform::native::ProgramResolver::from_ini(platform::fs::to_native(setup_.winprog), ini), clock_,
            ui_);
    }
    return *own_launcher_;
}

namespace {

// Writes the sign-in log record of the user; a missing or busy log does not stop the program.
void write_user_log(const shared::SetupContext& setup, platform::Clock& clock, int user,
                    const std::string& name, bool log_in) {
    try {
        TLogUserInOut log(setup, clock);
        log.User = user;
        log.Name = name;
        log.Orig = "QVM";
        log.Station = 0;
        if (log_in) {
            log.LogIn();
        } else {
            log.LogOut();
        }
    } catch (const std::exception&) {
    }
}

} // namespace

void TForm1::LogUserIn(int user, const std::string& name) {
    write_user_log(setup_, clock_, user, name, true);
}

void TForm1::LogUserOut(int user, const std::string& name) {
    write_user_log(setup_, clock_, user, name, false);
}

void TForm1::WriteUserInfo(int user, const std::string& name) {
    try {
        // Two lines, number and name, each ended by CR LF. The name is converted to code page
        // 1252, so "é" is the single byte 0xE9 and not two bytes of UTF-8.
        platform::fs::write_file(current_file(kUserInfoFileName),
                                 std::to_string(user) + "\r\n" + platform::utf8_to_cp1252(name) + "\r\n");
    } catch (const std::exception&) {
        // Only companions read it; the program goes on.
    }
}

// Opens a window for a caller that has no menu entry. Apart from the exit code only registered
// window codes are accepted; the cascade and tile commands, for example, give false unless a
// window is registered under them.
bool TForm1::OpenWindowByMenuCode(int menu_code) {
    if (menu_code == kMenuCodeExit) {
        Exit1Click();
        return true;
    }
    const WindowClass* window = windows_.Find(menu_code);
    if (!window) return false;
    // Tested before Dispatch, which answers null for a form that is already open; here that would
    // read as a failure.
    if (BringOpenFormToFront(menu_code)) return true;
    TMenuInfo entry;
    entry.Kind = menu_code;
    // Level 0 lets the entry through the level test in Dispatch for a session at level 0 or above.
    entry.SecurityLevel = 0;
    return Dispatch(entry) != nullptr;
}

void TForm1::SetStatusText(const std::string& text) {
    status_->setText(QString::fromStdString(text));
}

std::string TForm1::StatusText() const {
    return status_->text().toStdString();
}

void TForm1::SetScannerPasteTarget(QWidget* target) {
    paste_target_ = target;
}

void TForm1::FormDestroy() {
    // The destructor calls this method too, so a second run must find nothing to do.
    if (destroyed_) return;
    destroyed_ = true;
    timer1_->stop();
    work_lock_.close();
    try {
        // This can run inside the destructor, where an escaping exception would end the process.
        // Catching it also lets the rest of the shut-down go on.
        hooks_.stop_scanner(*this);
    } catch (const std::exception&) {
    }
    StopScanner();
    relay_.reset();
    StopInactivityTimer();
    shared::CloseCommPort(-1);
    if (state_written_)
        platform::fs::remove_file(current_file(kAppStateFileName), platform::fs::OnFailure::Report);
    storetag_.reset();
    systag_.reset();
    utils_.reset();
    services_.FreeTidemoor();
}

} // namespace bo
