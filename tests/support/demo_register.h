// A register over one terminal of a freshly built demo store, as the program makes it, with a
// fixed clock and the scripted UI; the end-to-end tests and the register benchmark use it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fake_main_form.h"
#include "platform/native/single_copy.h"
#include "platform/time/clock.h"
#include "platform/ui/scripted_ui.h"
#include "register/app/main_form.h"
#include "register/core/register_context.h"
#include "register/data/data_context.h"
#include "register/data/launch_params.h"
#include "register/data/record_file.h"
#include "register/data/record_layer.h"
#include "register/data/settings_files.h"
#include "register/data/totals_files.h"
#include "register/devices/serial_obj.h"
#include "register/signin/jenter.h"
#include "register/signin/jinput.h"

namespace testsupport {

// A clock that starts at a given time and then runs in real time: real ticks and real sleeps,
// so that a register on it waits for a lock held by another program as the program does, on
// the dates a demo store was built for.
class RunningClock final : public platform::Clock {
public:
    explicit RunningClock(platform::TDateTime start);
    platform::TDateTime now() const override;
    std::int64_t ticks_ms() const override;
    std::int64_t coarse_ticks_ms() const override;
    void sleep_ms(int ms) override;

private:
    platform::TDateTime start_;
    std::int64_t start_ticks_;
};

// The register's data objects and context over the terminal directory `term`, on the fixed
// clock `clock` standing at `now`, or with `running` on a clock that starts there and runs.
struct DemoRegister {
    explicit DemoRegister(const std::string& term, platform::TDateTime now, bool running = false);

    platform::FixedClock clock;
    RunningClock running_clock;
    // The clock the register runs on: `clock`, or `running_clock` for a running register.
    platform::Clock& register_clock;
    platform::ui::ScriptedUi ui;
    FakeMainForm placeholder;
    reg::RegisterDataContext data;
    reg::RegisterSettings settings;
    reg::BpLayer layer;
    reg::RecordFiles recordFiles;
    reg::TotalsFiles totals;
    reg::LaunchParams launch;
    reg::PromptContext prompts;
    reg::Jenter jenter;
    // The serial ports as the program installs them, unless the test installed its own; each
    // COM port names a device that is not there. They outlive the context's devices.
    std::unique_ptr<reg::PortRegistry> ports;
    std::unique_ptr<reg::ScopedPortRegistry> installedPorts;
    reg::RegisterContext context;
};

// Makes the demo store in `store` synchronise: the store record's link mode `link_mode`, stock
// changes relayed and feed passes of up to 1000 lines; each terminal gets its own tables in a
// copy of the store's data directory (<store>/own<n>), named as its alternate_data_directory.
void make_demo_store_synchronise(const std::string& store, int link_mode);

// The records of a record file (SALES.DAT, CURRENT.DAT, ONHOLD.DAT, ...) in file order, read
// through the register's record layer; freed blocks are passed over. Empty when the file is
// missing or cannot be opened.
std::vector<std::vector<std::uint8_t>> record_file_records(const std::string& path);

// A demo store built in a folder, and the register's main form on one of its terminals, run in
// that terminal's directory (the current directory is restored at the end).
class DemoTill {
public:
    // Names a demo store built before (by another process) that a DemoTill opens as it is.
    struct Existing {};

    // Builds the demo store in `store` (minimum password hash limits) dated `now`, with linked
    // registers on terminals 3 and 4 when `linked` is set; throws std::runtime_error with the
    // builder's message when it refuses.
    DemoTill(const std::string& store, platform::TDateTime now, bool linked = false);
    // Opens the demo store already in `store` without building anything; throws
    // std::runtime_error when the folder holds no demo store.
    DemoTill(Existing, const std::string& store, platform::TDateTime now);
    ~DemoTill();
    DemoTill(const DemoTill&) = delete;
    DemoTill& operator=(const DemoTill&) = delete;

    const std::string& store() const { return store_; }
    // The store's folder of terminal `number` (its store record entry), and the folder its
    // register runs in: the same, or a linked register's own folder (demostore --linked).
    std::string term(int number) const { return store_ + "/term" + std::to_string(number); }
    std::string register_folder(int number) const;

    // Makes the register for terminal `number` (1 to demostore::kTerminalCount) in its register
    // folder and constructs its main form offscreen.
    // With `real_sign_in` off, the start-up's sign-in answers cashier 2 at once and the slot
    // and level asked are kept in sign_ins.
    reg::TForm1& open(int number = 1, bool real_sign_in = false);
    // Ends the register (form and objects) without finishing anything, as a closed program.
    void close();

    DemoRegister& till() { return *till_; }
    reg::TForm1& form() { return *form_; }
    reg::RegisterContext& context() { return till_->context; }

    // Queues the answer to the next sign-in dialog: the user's number and password typed and OK
    // pressed.
    void expect_sign_in(int number, const std::string& password);
    // The entry line typed, then Enter (function 0) or the key of register function `function`,
    // through the register's key path.
    void key(const std::string& entry, int function = 0);

    // The child programs' start: terminal `number` opened as the program runs it (its hosts
    // wired, the terminal's single-copy lock taken and kept while this lives) and the demo
    // cashier signed in through the start-up's own prompt. Empty when signed in, else why not.
    std::string open_signed_in(int number = 1);

    // Every box the register showed (dialogs and beeps aside).
    std::vector<std::string> box_texts() const;

    // The answers to the next questions the register asks on its prompt line, in order: once a
    // question reads there (its panel on the line), `answer` is called with it and types into it and
    // ends it as the clerk would (from the event loop the question's read keeps running).
    void expect_prompt_line(std::function<void(reg::T_atget_field& question)> answer);
    // The text typed into the question, then Enter (or Escape).
    void expect_prompt_line(const std::string& typed, bool enter = true);
    // The answers to a sign-in on the prompt line: the user's number, then the password.
    void expect_sign_in_on_prompt_line(int number, const std::string& password);
    // The answers not taken yet, and the prompt captions of the questions answered.
    std::size_t pending_prompt_answers() const { return prompt_answers_.size(); }
    const std::vector<std::string>& prompt_captions() const { return prompt_captions_; }

    std::vector<std::pair<int, int>> sign_ins;
    // When set, open() makes the register on a clock that runs from the DemoTill's time in real
    // time (real waits on other programs' locks) instead of the fixed clock.
    bool running_clock = false;
    // When set, open() wires the hosts of the register's folders as the program does (the
    // receipt header lines, the journal, the printers, the devices); otherwise the register
    // runs with each folder's neutral host.
    bool program_hosts = false;
    // The synchronisation dialog's factory the register opens with (the program's own, for a
    // test that links it; none by default).
    std::function<std::shared_ptr<reg::PartSyncDialog>(reg::RegisterContext&)> part_sync_factory;
    // The item quick add and edit form's routes the register opens with (the program's own, for
    // a test that links them; none by default).
    reg::QuickAddRoutes quick_add_routes;

private:
    std::string store_;
    platform::TDateTime now_;
    std::filesystem::path previous_directory_;
    std::unique_ptr<DemoRegister> till_;
    std::unique_ptr<reg::TForm1> form_;
    std::unique_ptr<platform::native::SingleCopyLock> lock_;
    std::vector<std::function<void(reg::T_atget_field&)>> prompt_answers_;
    std::vector<std::string> prompt_captions_;
    std::unique_ptr<QObject> prompt_watch_;
};

// Keys typed into a widget as the window system delivers them (through the application, so
// that its event filters see them): the text's characters, then Return or Escape.
void type_into(QWidget& widget, const std::string& text);
void press_key(QWidget& widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

} // namespace testsupport
