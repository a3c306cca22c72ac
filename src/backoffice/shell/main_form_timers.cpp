// The main window's background checks: the sales-update warning, the update package, the
// inactivity time-out, and the application-wide input hook with the scanner's paste.
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

#include <filesystem>

#include "backoffice/shell/main_form.h"
#include "backoffice/shell/scan_relay.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/native/process_launcher.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/ui/window_messages.h"
#include "shared/devices/office_ports.h"
#include "shared/devices/scanner.h"
#include "shared/devices/scanner_thread.h"
#include "shared/settings/appltag.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/systag.h"
#include "shared/settings/termtag.h"

namespace bo {

namespace {

constexpr std::int64_t kDefaultTimeoutMs = 900000;
constexpr int kMaxTimeoutSeconds = 900000;
constexpr double kMsPerDay = 86400000.0;

// True when no other open file holds a lock on the file (a file that cannot be opened for
// reading and writing counts as held).
bool file_free(const std::string& path) {
    try {
        platform::fs::File file(path, platform::fs::OpenMode::ReadWrite);
        return !file.is_locked_by_other(0, 0);
    } catch (const std::exception&) {
        return false;
    }
}

// A program name inside the package's folder: no absolute path, no drive and no ".."
// component (the folder is writable by anyone on the store's network).
bool safe_package_name(const std::string& name) {
    if (name.empty() || name.front() == '\\' || name.front() == '/' || name.find(':') != std::string::npos)
        return false;
    std::string part;
    for (const char c : name + "\\") {
        if (c == '\\' || c == '/') {
            if (part == "..") return false;
            part.clear();
        } else {
            part += c;
        }
    }
    return true;
}

} // namespace

// Input anywhere in the application restarts the inactivity time-out.
class TForm1::InputActivity : public QObject {
public:
    explicit InputActivity(TForm1& main) : main_(main) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
            main_.RestartInactivityTimer();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TForm1& main_;
};

std::int64_t InactivityIntervalMs(int timeout_seconds) {
    if (timeout_seconds >= 1 && timeout_seconds <= kMaxTimeoutSeconds)
        return static_cast<std::int64_t>(timeout_seconds) * 1000;
    return kDefaultTimeoutMs;
}

void TForm1::TimerI_YakfrmTimer() {
    timer_yakfrm_->stop();
    const std::string path = platform::fs::to_native(platform::fs::join(setup_.DataDir, "I_YAKFRM.PRN"));
    if (!platform::fs::file_exists(path) || file_free(path)) return;
    ui_.show_box({platform::ui::DialogType::Warning, "", "Sales Update in Progress",
                  platform::ui::buttons::OK, platform::ui::ModalResult::OK, platform::ui::ModalResult::OK});
}

void TForm1::Timer_SP_checkTimer() {
    timer_sp_check_->stop();
    namespace fs = std::filesystem;
    std::string folder = platform::fs::to_native(setup_.DataDir);
    if (!platform::fs::file_exists((fs::path(folder) / "NEW_SP.UPD").string())) {
        fs::path current(platform::fs::to_native(setup_.current_dir()));
        if (!current.has_filename()) current = current.parent_path();
        folder = (current.parent_path() / "DATA").string();
        if (!platform::fs::file_exists((fs::path(folder) / "NEW_SP.UPD").string())) return;
    }
    shared::TSysTag package(folder, "NEW_SP.UPD");
    const std::string name = platform::trim(package.readalternate_data_directory());
    if (!safe_package_name(name)) {
        services_.WriteDiagnosticLog("Update package refused: program name \"" + name + "\" is outside " +
                                     folder);
        return;
    }
    fs::path base(folder);
    if (!base.has_filename()) base = base.parent_path();
    const std::string program = (base.parent_path() / platform::fs::to_native(name)).string();
    if (!platform::fs::file_exists(program)) return;
    std::string message = package.readalternate_program_directory();
    for (char& c : message)
        if (c == '|') c = '\n';
    const auto answer =
        ui_.show_box({platform::ui::DialogType::Confirmation, "", message, platform::ui::buttons::OKCancel,
                      platform::ui::ModalResult::OK, platform::ui::ModalResult::Cancel});
    if (answer != platform::ui::ModalResult::OK) return;
    try {
        Launcher().start_detached(program, {});
    } catch (const std::exception& error) {
        services_.WriteDiagnosticLog(std::string("Update package did not start: ") + error.what());
        return;
    }
    // The back office ends without the log-off cycle and its log-out record.
    close_for_update_ = true;
    Close();
}

void TForm1::StartInactivityTimer() {
    if (!input_activity_) {
        input_activity_ = std::make_unique<InputActivity>(*this);
        qApp->installEventFilter(input_activity_.get());
    }
    if (!secure_mode_) {
        inactivity_running_ = false;
        return;
    }
    inactivity_interval_ms_ = bo::InactivityIntervalMs(services_.Options().TimeoutSeconds);
    inactivity_running_ = true;
    inactivity_deadline_ = clock_.now() + static_cast<double>(inactivity_interval_ms_) / kMsPerDay;
    tm_time_out_->start();
}

void TForm1::StopInactivityTimer() {
    inactivity_running_ = false;
    tm_time_out_->stop();
}

void TForm1::RestartInactivityTimer() {
    if (!secure_mode_ || !inactivity_running_) return;
    inactivity_deadline_ = clock_.now() + static_cast<double>(inactivity_interval_ms_) / kMsPerDay;
}

void TForm1::CheckInactivity() {
    if (inactivity_running_ && clock_.now() >= inactivity_deadline_) tmTimeOutTimer();
}

void TForm1::tmTimeOutTimer() {
    StopInactivityTimer();
    TListForms& forms = services_.ListForms();
    while (forms.Count() > 0) {
        QWidget* form = forms.Items(0);
        forms.RemoveForm(form);
        try {
            if (auto* listed = qobject_cast<platform::ui::Form*>(form))
                listed->Close();
            else
                form->close();
        } catch (const std::exception&) {
        }
    }
    Close();
}

void TForm1::StartScanner() {
    const std::string current = setup_.current_dir();
    if (!platform::fs::file_exists(platform::fs::to_native(platform::fs::join(current, "Terminal.sys"))))
        return;
    shared::TTermTag term(current, "Terminal.sys");
    try {
        shared::TInventTag appl(setup_.DataDir, shared::kApplTagFileName);
        shared::set_keep_leading_zeros(appl.readallow_leading_zeroes());
    } catch (const std::exception&) {
        shared::set_keep_leading_zeros(false);
    }
    const int port = term.readbc_reader_port();
    if (port == 0) return;
    strip_lead_ = term.readbc_strip_lead();
    strip_trail_ = term.readbc_strip_trail();
    StopScanner();
    shared::set_comm_port_map(shared::LoadOfficePortMap(setup_));
    scanner_port_ = shared::OpenCommPort(port - 1, term.readbc_parity(), term.readbc_data_bits(),
                                         term.readbc_baud(), term.readbc_stop_bits());
    if (scanner_port_ < 0) return;
    scanner_ = std::make_unique<shared::TScannerThread>(scanner_port_, this);
    scanner_->Resume();
}

bool TForm1::RestartScanner(const ScannerPortSettings& settings) {
    strip_lead_ = settings.strip_lead;
    strip_trail_ = settings.strip_trail;
    // The reader ends before its port closes.
    if (scanner_) scanner_->Terminate();
    StopScanner();
    paste_target_ = nullptr;
    if (settings.port_index < 0) return false;
    shared::set_comm_port_map(shared::LoadOfficePortMap(setup_));
    scanner_port_ = shared::OpenCommPort(settings.port_index, settings.parity, settings.data_bits,
                                         settings.baud, settings.stop_bits);
    if (scanner_port_ < 0) return false;
    scanner_ = std::make_unique<shared::TScannerThread>(scanner_port_, this);
    scanner_->Resume();
    return true;
}

void TForm1::StartScanRelay() {
    if (relay_) return;
    relay_ = std::make_unique<ScanRelay>(ScanRelayName(static_cast<std::uint64_t>(Handle())), [this] {
        if (!scanner_) StartScanner();
        paste_target_ = nullptr;
    });
}

void TForm1::StopScanner() {
    scanner_.reset();
    if (scanner_port_ >= 0) shared::CloseCommPort(scanner_port_);
    scanner_port_ = -1;
}

std::string StripScannedCode(const std::string& code, int lead, int trail) {
    if (static_cast<int>(code.size()) < lead || static_cast<int>(code.size()) < trail) return {};
    std::string text = code.substr(0, code.size() - static_cast<std::size_t>(trail));
    if (static_cast<int>(text.size()) < lead) return {};
    return text.substr(static_cast<std::size_t>(lead));
}

void TForm1::PasteScannedCode() {
    if (!scanner_) return;
    const std::string code = StripScannedCode(scanner_->last_scan(), strip_lead_, strip_trail_);
    QApplication::clipboard()->setText(QString::fromStdString(code));
    QCoreApplication::processEvents();
    if (scan_pasted_) scan_pasted_(code);
    if (relay_) relay_->Deliver(code);
    QWidget* target = paste_target_;
    if (!target) return;
    if (auto* line = qobject_cast<QLineEdit*>(target))
        line->insert(QString::fromStdString(code));
    else if (auto* text = qobject_cast<QPlainTextEdit*>(target))
        text->insertPlainText(QString::fromStdString(code));
    else if (auto* rich = qobject_cast<QTextEdit*>(target))
        rich->insertPlainText(QString::fromStdString(code));
    QCoreApplication::processEvents();
}

bool TForm1::event(QEvent* e) {
    using namespace platform::ui;
    const int type = static_cast<int>(e->type());
    if (type == WM_SCAN_FOCUS_ENTERED || type == WM_SCAN_FOCUS_LEFT || type == WM_SCANNER_READ) {
        auto* message = static_cast<WindowMessageEvent*>(e);
        if (type == WM_SCAN_FOCUS_ENTERED) {
            if (!scanner_) StartScanner();
            if (scanner_) {
                paste_target_ = reinterpret_cast<QWidget*>(message->wparam());
                if (relay_) relay_->ClearTarget();
            }
        } else if (type == WM_SCAN_FOCUS_LEFT) {
            if (scanner_) paste_target_ = nullptr;
        } else if (scanner_ && message->wparam() == 1) {
            PasteScannedCode();
        }
        return true;
    }
    return platform::ui::Form::event(e);
}

} // namespace bo
