// A register over a demo store (see demo_register.h).
#include "demo_register.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "demo_store.h"
#include "fake_keys_host.h"
#include "fake_sale_hosts.h"
#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "register/app/register_entry.h"
#include "register/keys/key_input_path.h"
#include "register/signin/enter_exit_dlg.h"
#include "shared/security/password_check.h"
#include "shared/security/password_digest.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag.h"

namespace testsupport {

// Patches three integer fields in the store's record, then gives each terminal its own copy of the
// data directory and names that copy in the terminal's system record. It needs a store that is
// already built, and it throws when a system record cannot be written.
void make_demo_store_synchronise(const std::string& store, int link_mode) {
    const std::string data = store + "/data";
    const std::string path = data + "/storetag.dat";
    const std::string text = platform::fs::read_file(path);
    std::vector<std::uint8_t> record(text.begin(), text.end());
    for (const auto& [field, value] : {std::pair{shared::StoreTagField::support_network_offline, link_mode},
                                       std::pair{shared::StoreTagField::offline_update_onhands, 1},
                                       std::pair{shared::StoreTagField::offline_update_iterations, 1000}})
        platform::write_int(record, shared::storetag_field(field), value);
    platform::fs::write_file(path, std::string(record.begin(), record.end()));
    for (int terminal = 1; terminal <= demostore::kTerminalCount; ++terminal) {
        const std::string own = store + "/own" + std::to_string(terminal);
        // The copy carries the patched storetag.dat along, so the record has to be written before
        // this loop. No overwrite option is given: a second call on the same store throws at the
        // files already in own1.
        std::filesystem::copy(data, own, std::filesystem::copy_options::recursive);
        shared::TSysTag sys(store + "/term" + std::to_string(terminal), "systag.dat");
        sys.writealternate_data_directory(own);
        if (!sys.Post())
            throw std::runtime_error("cannot write the system record of terminal " +
                                     std::to_string(terminal));
    }
}

// The start time and the tick count are taken together, so now() depends only on the ticks passed
// since, not on the machine's date.
RunningClock::RunningClock(platform::TDateTime start)
    : start_(start), start_ticks_(platform::system_clock().ticks_ms()) {}

platform::TDateTime RunningClock::now() const {
    // A TDateTime counts days, so elapsed milliseconds are divided by 86,400,000: 21,600,000 ms
    // after the start adds 0.25, six hours.
    constexpr double kMsPerDay = 24.0 * 60 * 60 * 1000;
    return start_ + static_cast<double>(ticks_ms() - start_ticks_) / kMsPerDay;
}

std::int64_t RunningClock::ticks_ms() const {
    return platform::system_clock().ticks_ms();
}

std::int64_t RunningClock::coarse_ticks_ms() const {
    return platform::system_clock().coarse_ticks_ms();
}

void RunningClock::sleep_ms(int ms) {
    platform::system_clock().sleep_ms(ms);
}

// Members are initialised in their declaration order, and each object takes references to earlier
// ones, so the clocks and the UI must stay declared before the data objects. The cast gives both
// branches of the conditional the type platform::Clock&; without it the two clock classes have no
// common type. The context starts on the placeholder form until setForm names a real one.
DemoRegister::DemoRegister(const std::string& term, platform::TDateTime now, bool running)
    : clock(now), running_clock(now), register_clock(running ? static_cast<platform::Clock&>(running_clock) : clock),
      data(register_clock, ui, term), settings(data), layer(settings), recordFiles(data), totals(settings),
      launch(settings), prompts(ui, register_clock),
      jenter(
          settings, layer, launch, prompts,
          shared::PasswordCheckRules(shared::kDefaultScramblerBase, shared::PasswordHashLimits::minimum())),
      context(reg::RegisterDataObjects{data, settings, layer, recordFiles, totals, launch, prompts, jenter},
              placeholder) {
    prompts.settings = &settings;
    // The neutral sale, tender and printing hosts; a till with the program's hosts replaces them.
    InstallFakeSaleHosts(context);
    // Setting the registry returns the one it replaces, so swapping in null and putting the old
    // one back reads which registry is installed now.
    reg::PortRegistry* const installed = reg::set_port_registry(nullptr);
    reg::set_port_registry(installed);
    if (!installed) {
        ports = std::make_unique<reg::PortRegistry>(reg::PortEnvironment{register_clock, ui, {}, term, {}});
        // No port of this machine: every COM port names a device that is not there.
        for (int number = 1; number <= 99; ++number)
            ports->Environment().map.set_device(number, term + "/no-device-COM" + std::to_string(number));
        // Declared after ports and before context, so at destruction the context goes first, then
        // this installation, then the registry it refers to.
        installedPorts = std::make_unique<reg::ScopedPortRegistry>(*ports);
    }
}

// Only remembers the current directory; open() is what changes it. The build clock is a local,
// used for the build alone.
DemoTill::DemoTill(const std::string& store, platform::TDateTime now, bool linked)
    : store_(store), now_(now) {
    platform::FixedClock build_clock(now);
    demostore::BuildOptions options;
    options.linked = linked;
    options.clock = &build_clock;
    options.minimum_hash_limits = true;
    const demostore::BuildResult built = demostore::build_demo_store(store, options);
    if (!built.ok) throw std::runtime_error(built.message);
    previous_directory_ = std::filesystem::current_path();
}

// The marker file is the only thing checked; the store's contents are taken as they stand.
DemoTill::DemoTill(Existing, const std::string& store, platform::TDateTime now) : store_(store), now_(now) {
    if (!std::filesystem::exists(std::filesystem::path(store) / demostore::kMarkerName))
        throw std::runtime_error("no demo store in " + store);
    previous_directory_ = std::filesystem::current_path();
}

// The register is ended while its own folder is still current, and only then is the old directory
// restored. The error_code overload keeps a directory that has since vanished from throwing out of
// the destructor.
DemoTill::~DemoTill() {
    close();
    std::error_code ec;
    std::filesystem::current_path(previous_directory_, ec);
}

std::string DemoTill::register_folder(int number) const {
    return demostore::register_folder(store_, number);
}

// Ends a register that is still open, then builds the new one. The public switches and factories
// are read here, so they must be set before the call. The returned form lives until the next
// open() or close().
reg::TForm1& DemoTill::open(int number, bool real_sign_in) {
    close();
    // The register runs in its terminal's working directory.
    const std::string folder = register_folder(number);
    std::filesystem::current_path(folder);
    till_ = std::make_unique<DemoRegister>(folder, now_, running_clock);
    form_ = std::make_unique<reg::TForm1>(till_->context);
    till_->context.setForm(*form_);
    till_->context.PartSyncFactory = part_sync_factory;
    till_->context.QuickAdd = quick_add_routes;
    if (program_hosts) reg::InstallRegisterHosts(*form_, till_->context);
    // Without the program's hosts, the neutral keys host.
    if (!program_hosts) till_->context.KeyFunctionHost = std::make_shared<FakeKeysHost>();
    form_->resize(800, 600);
    // These replacements go in before Construct, so the start-up already meets them: no process
    // counts as running, pauses take no time and a chained program yields -1.
    form_->processRunning = [](std::int64_t) { return false; };
    form_->pauseMs = [](int) {};
    form_->programChainExit = [](std::string_view) { return -1; };
    if (!real_sign_in)
        form_->startUpSignIn = [this](int slot, int level) {
            sign_ins.emplace_back(slot, level);
            return 2;
        };
    form_->closeMainForm = [] {};
    form_->selectOperation = [] { return 0; };
    form_->flushKeyboard = [] {};
    form_->Construct({});
    return *form_;
}

// The form was built on the till's context, so it is destroyed before the till, and the info line
// is released before both. With nothing open this does nothing. The single-copy lock and the
// queued prompt answers are kept.
void DemoTill::close() {
    if (till_) till_->context.InfoLine.reset();
    form_.reset();
    till_.reset();
}

// Uses a clock, UI and data context of its own, so no till has to be open.
std::vector<std::vector<std::uint8_t>> record_file_records(const std::string& path) {
    std::vector<std::vector<std::uint8_t>> out;
    if (!platform::fs::file_exists(path)) return out;
    platform::FixedClock clock(platform::encode_date(2026, 6, 15));
    platform::ui::ScriptedUi ui;
    reg::RegisterDataContext data(clock, ui, std::filesystem::path(path).parent_path().string());
    reg::RecordFiles files(data);
    const int slot = files.recfile_open(path, 0, true, false, false);
    if (slot < 0) return out;
    // 1 a record, 0 a freed block or the end of the file, below 0 an error.
    const std::int64_t size = platform::fs::file_size(path);
    std::vector<std::uint8_t> record;
    int r = files.recfile_first(slot, record);
    // A result of 0 ends the loop only once the position has reached the file size. Record, freed
    // block, record gives 1, 0, 1, 0: the first 0 is passed over, the second stops, and two
    // records are returned. The guard ends the walk after 10000 steps, freed blocks included.
    for (int guard = 0; r >= 0 && guard < 10000; ++guard) {
        if (r == 1) out.push_back(record);
        if (r == 0 && files.recfile_tell(slot) >= size) break;
        record.clear();
        r = files.recfile_next(slot, record);
    }
    files.recfile_close(slot);
    return out;
}

// Needs an open till. The number and password are captured by value because the dialog comes
// later; a dialog of another class makes the cast throw std::bad_cast.
void DemoTill::expect_sign_in(int number, const std::string& password) {
    till_->ui.expect_dialog([number, password](QDialog& dialog) {
        auto& sign_in = dynamic_cast<reg::TEnterExitDlg&>(dialog);
        platform::ui::type_text(*sign_in.Edit1, std::to_string(number));
        platform::ui::type_text(*sign_in.Edit2, password);
        sign_in.Button2->click();
        return sign_in.GetModalResult();
    });
}

void DemoTill::key(const std::string& entry, int function) {
    till_->context.SetEntryText(entry);
    // Function 0 sends the Enter key code; function 7, say, sends key code 0 with function 7.
    reg::RunKeyPath(till_->context, function == 0 ? reg::key_code::Enter : 0, function);
}

// On a refused lock no register is open afterwards. program_hosts stays set, so later open() calls
// wire the program's hosts too.
std::string DemoTill::open_signed_in(int number) {
    close();
    lock_.reset();
    lock_ =
        std::make_unique<platform::native::SingleCopyLock>(register_folder(number), reg::kRegisterLockName);
    if (!lock_->try_acquire()) return "another register runs on terminal " + std::to_string(number);
    program_hosts = true;
    reg::TForm1& form = open(number, true);
    const demostore::DemoUser& cashier = demostore::demo_users()[1];
    expect_sign_in(cashier.number, cashier.password);
    // The start-up's own first select-operation prompt.
    form.selectOperation = nullptr;
    // Called directly instead of waiting for the timer. The sign-in answer has to be queued by
    // now, since the dialog is asked for during this call.
    form.Timer1Timer();
    if (till_->context.Cashier == cashier.number) return {};
    return "no sign-in (" + std::to_string(till_->context.Cashier) + "): " + till_->ui.transcript();
}

// Both events are delivered before the function returns, so the widget must survive the handling
// of the press to receive the release.
void press_key(QWidget& widget, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(&widget, &release);
}

void type_into(QWidget& widget, const std::string& text) {
    for (const QChar ch : QString::fromStdString(text)) {
        // Key codes of letters are those of the capitals, while the event's text keeps the case:
        // "a" goes out as Qt::Key_A with the text "a".
        const Qt::Key key = ch == QLatin1Char('.') ? Qt::Key_Period : static_cast<Qt::Key>(ch.toUpper().unicode());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(&widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(&widget, &release);
    }
}

// One timer serves the whole queue: the first call starts it, later calls only append.
void DemoTill::expect_prompt_line(std::function<void(reg::T_atget_field&)> answer) {
    prompt_answers_.push_back(std::move(answer));
    if (prompt_watch_) return;
    auto* timer = new QTimer;
    prompt_watch_.reset(timer);
    timer->setInterval(2);
    QObject::connect(timer, &QTimer::timeout, timer, [this] {
        if (!till_ || prompt_answers_.empty()) return;
        reg::T_atget_field* question = till_->context.prompts().reading;
        // An answer is spent only on a question ready on the line. One with an end key has
        // finished but may still be registered as reading. isHidden() looks at the panel's own
        // state, so a form never shown does not hold the answer back.
        if (!question || question == till_->context.InfoLine.get() || question->EndKey() != 0 ||
            !question->Edit() || question->Dialog() || !question->Panel() || question->Panel()->isHidden() ||
            !question->Panel()->parentWidget())
            return;
        // Taken off the queue before it runs, because answering may queue more answers or let the
        // timer fire again for the next question.
        auto answer = std::move(prompt_answers_.front());
        prompt_answers_.erase(prompt_answers_.begin());
        prompt_captions_.push_back(question->PromptLabel() ? question->PromptLabel()->text().toStdString() : "");
        question->Edit()->setFocus(Qt::OtherFocusReason);
        answer(*question);
    });
    timer->start();
}

void DemoTill::expect_prompt_line(const std::string& typed, bool enter) {
    expect_prompt_line([typed, enter](reg::T_atget_field& question) {
        type_into(*question.Edit(), typed);
        press_key(*question.Edit(), enter ? Qt::Key_Return : Qt::Key_Escape);
    });
}

// Queues two answers, each ended with Enter, so both questions must come in this order.
void DemoTill::expect_sign_in_on_prompt_line(int number, const std::string& password) {
    expect_prompt_line(std::to_string(number));
    expect_prompt_line(password);
}

// The calls belong to the current till's UI, so reopening starts an empty list and a closed till
// gives none.
std::vector<std::string> DemoTill::box_texts() const {
    std::vector<std::string> out;
    if (!till_) return out;
    for (const auto& call : till_->ui.calls())
        if (call.kind != platform::ui::CallKind::Dialog && call.kind != platform::ui::CallKind::Beep)
            out.push_back(call.text);
    return out;
}

} // namespace testsupport
